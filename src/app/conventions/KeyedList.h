#pragma once

#include <QHash>
#include <QStringList>
#include <QTreeWidget>

// A list view in report view: rows keyed by a text, columns sorted by a click on the
// header. The sort direction flips on every click whatever the column (the first click
// sorts descending), texts are compared as text, and rows added later stay where they
// are added.
class KeyedList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit KeyedList(QWidget *parent = nullptr);
    ~KeyedList() override;

    void SetColumns(const QStringList &headers, const QVector<int> &widths = {});
    // Adds a row; false when the key is already in the list (the row is not added).
    bool AddRow(const QString &key, const QStringList &texts);
    QString KeyOf(QTreeWidgetItem *item) const;
    QTreeWidgetItem *FindKey(const QString &key) const;
    QString SelectedKey() const;
    void ClearRows();
    Qt::SortOrder Direction() const { return m_direction; }
    // Sorts as a header click does (flips the direction first).
    void SortByColumn(int column);
    // Typing jumps to the next row whose first column starts with the typed letters.
    void keyboardSearch(const QString &search) override;

signals:
    // A row was clicked or Enter was pressed on it (arrow keys alone do not load).
    void RowChosen(const QString &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHash<QString, QTreeWidgetItem *> m_keys;
    Qt::SortOrder m_direction = Qt::AscendingOrder;
};
