#pragma once

#include <QRect>
#include <QStringList>
#include <QTreeView>
#include <QVariant>
#include <QVector>

#include "app/conventions/KeyedListModel.h"
#include "exchange/Csv.h"

#include <functional>

// A list view in report view: rows keyed by a text, columns sorted by a click on the
// header. The sort direction flips on every click whatever the column (the first click
// sorts descending); each column sorts by its kind (see KeyedListModel), and rows added
// later stay where they are added. A list may give its rows check boxes and let the owner
// type into one column; checks and typed texts stay with their rows through sorts.
class KeyedList : public QTreeView
{
    Q_OBJECT
public:
    using ColumnKind = KeyedListModel::ColumnKind;

    // One row of the list, as long as the list holds it (until ClearRows); it stays the
    // same row through sorts. False when there is no such row.
    class Row
    {
    public:
        Row() = default;
        explicit operator bool() const { return m_list && m_handle >= 0; }
        // The cell as shown.
        QString text(int column) const;
        bool isSelected() const;
        bool isChecked() const;
        // So that a row reads like the item it stands for: row->text(1).
        const Row *operator->() const { return this; }

    private:
        friend class KeyedList;
        Row(const KeyedList *list, int handle) : m_list(list), m_handle(handle) {}
        const KeyedList *m_list = nullptr;
        int m_handle = -1;
    };

    // The column headings as shown.
    class Header
    {
    public:
        QString text(int column) const;
        const Header *operator->() const { return this; }

    private:
        friend class KeyedList;
        explicit Header(const KeyedList *list) : m_list(list) {}
        const KeyedList *m_list;
    };

    explicit KeyedList(QWidget *parent = nullptr);
    ~KeyedList() override;

    // Headings, widths and kinds (Text where none is given).
    void SetColumns(const QStringList &headers, const QVector<int> &widths = {}, const QVector<ColumnKind> &kinds = {});
    void SetColumnKind(int column, ColumnKind kind);
    // The number pattern an Amount column shows its numbers through ("##,##0.#0" unless set).
    void SetAmountPattern(int column, const QString &pattern);
    void SetCellAlignment(int column, Qt::Alignment alignment);
    void SetHeaderAlignment(int column, Qt::Alignment alignment);

    // Adds a row of ready-made texts, shown as they are; false when the key is already
    // in the list (the row is not added).
    bool AddRow(const QString &key, const QStringList &texts);
    // Adds a row of values, numbers and dates formatted by their column's kind when shown.
    bool AddValues(const QString &key, const QVector<QVariant> &values);
    // Shows the records in place of every row (see KeyedListModel::SetRecords); returns
    // how many were taken before a repeated key.
    int SetRecords(const QVector<QVector<QVariant>> &records, const QVector<int> &fieldOf, int keyField);
    // Shows the store's rows a page at a time in place of every row (see
    // KeyedListModel::SetPages); sorts are then the store's, and an export streams the
    // rows from the store.
    bool SetPages(std::unique_ptr<ListPages> pages, const QVector<int> &fieldOf);
    ListPages *Pages() const;
    // A paged list: a field the store read with the row, shown or not (null: no such row
    // or field).
    QVariant StoredField(const QString &key, const QString &field) const;
    // A check box in the first column of every row, unchecked when the row is added: a
    // click on it or Space on the row flips it.
    void SetCheckable(bool checkable);
    bool IsChecked(const QString &key) const;
    // False when no row has the key, or when checking a locked row; CheckChanged when the
    // state changes.
    bool SetChecked(const QString &key, bool checked);
    // A locked row's check box is empty and cannot be checked (a row the window will not
    // act on, such as an account already billed).
    bool SetCheckLocked(const QString &key, bool locked);
    bool IsCheckLocked(const QString &key) const;
    // The column the owner types into (-1: none): F2 opens a box on the current row's cell,
    // as does a double-click on the cell; Enter (or leaving the box) keeps the text, Escape
    // leaves the cell as it was. The text is held and shown as typed, whatever it is, until
    // the window reads it (Row::text) or sets the cell. The box is named editorName and
    // takes at most maxLength characters (0: no limit). Set after SetColumns.
    void SetEditableColumn(int column, const QString &editorName = QString(), int maxLength = 0);
    int EditableColumn() const;
    // Keeps the text of a box still open as typed, as Enter would.
    void FinishEditing();
    // Replaces one cell's value (a number, a date, a ready-made text; null: empty); false
    // when no row has the key.
    bool SetValue(const QString &key, int column, const QVariant &value);

    QString KeyOf(const Row &row) const;
    Row FindKey(const QString &key) const;
    QString SelectedKey() const;
    void ClearRows();

    // Rows added while a Batch lives are shown together when it goes: one insertion
    // instead of one per row.
    class Batch
    {
    public:
        explicit Batch(KeyedList &list) : m_model(list.m_model) { m_model->BeginBatch(); }
        ~Batch() { m_model->EndBatch(); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        KeyedListModel *m_model;
    };

    int topLevelItemCount() const;
    // The row at a position on screen, counted from the top.
    Row topLevelItem(int position) const;
    Row currentItem() const;
    // Makes the row the current and only selected one, with the focus on its column.
    void setCurrentItem(const Row &row, int column = 0);
    // The row's position on screen, counted from the top; -1 when not shown.
    int indexOfTopLevelItem(const Row &row) const;
    Header headerItem() const { return Header(this); }
    int columnCount() const;
    void scrollToItem(const Row &row);
    // The row's rectangle across its visible columns, in viewport coordinates.
    QRect visualItemRect(const Row &row) const;

    Qt::SortOrder Direction() const { return m_direction; }
    // Sorts as a header click does (flips the direction first).
    void SortByColumn(int column);
    // The rows as shown, in their order on screen, under the visible columns' captions:
    // Amount columns as plain numbers, Date columns as dates, the rest as shown.
    Exchange::CsvSheet Sheet() const;
    // "Export to CSV..." on the context menu: asks for a file and writes Sheet() to it;
    // a file that cannot be written is said so. False when nothing was written.
    bool ExportToCsv();
    // Asks for the CSV file a list is exported to (empty: cancelled). Empty chooser: a
    // file dialog in the folder last saved to. Returns the previous one.
    using CsvFileChooser = std::function<QString(QWidget *parent, const QString &suggestion)>;
    static CsvFileChooser SetCsvFileChooser(CsvFileChooser chooser);

    // Typing jumps to the next row whose first column starts with the typed letters.
    void keyboardSearch(const QString &search) override;

signals:
    // A row was clicked or Enter was pressed on it (arrow keys alone do not load).
    void RowChosen(const QString &key);
    // A row's check changed, by the owner or by SetChecked.
    void CheckChanged(const QString &key, bool checked);
    // The owner typed a new text into the editable column of the row.
    void CellEdited(const QString &key, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    class CellDelegate;
    QModelIndex indexOf(const Row &row, int column = 0) const;

    bool exportPages(const QString &file, QString *error);
    void searchPages(const QString &search);

    KeyedListModel *m_model;
    CellDelegate *m_delegate;
    Qt::SortOrder m_direction = Qt::AscendingOrder;
    // The letters typed so far into a paged list, and when the last came.
    QString m_typed;
    qint64 m_typedAt = 0;
};
