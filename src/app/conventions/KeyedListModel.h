#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <unordered_map>
#include <vector>

class ListPages;

// The rows of a keyed list, each held once: its key and one value per column. A value
// is a typed value (a number, a date) formatted only when a cell is shown, or a ready-made
// text shown as it is. Rows read from the store are held as the store gave them, shared
// with the record set, each column reading its own field. Rows keep the order they were
// added in until a sort; rows added after a sort go to the end. A list may give each row
// a check box in its first column and let the owner type into one column; a row's check
// and typed text are held with the row, so they follow it through sorts.
//
// A list of a whole table may instead be read from the store a page at a time
// (SetPages): the model then holds only the pages on screen and near it, asks the store
// for the order of a sort, and reads any other row by its key when asked for it.
class KeyedListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // How a column's cells show and sort. Text sorts ignoring case in the user's locale;
    // Amount sorts as numbers (a text in parentheses is a negative amount) and shows a
    // number through the column's pattern; Date sorts as dates and shows a date as the
    // short date; Identifier sorts by its letters, then by its number (C-2 before C-10).
    // Ready-made texts show as they are in every kind.
    enum class ColumnKind { Text, Amount, Date, Identifier };

    explicit KeyedListModel(QObject *parent = nullptr);
    ~KeyedListModel() override;

    // Sets the headers and kinds (Text where none is given); rows already held keep
    // their values in the columns that remain.
    void SetColumns(const QStringList &headers, const QVector<ColumnKind> &kinds = {});
    ColumnKind KindOf(int column) const;
    void SetColumnKind(int column, ColumnKind kind);
    // The number pattern of an Amount column ("##,##0.#0" unless set).
    void SetAmountPattern(int column, const QString &pattern);
    void SetCellAlignment(int column, Qt::Alignment alignment);
    void SetHeaderAlignment(int column, Qt::Alignment alignment);

    // Adds a row; false when the key is already held (nothing is added). Missing values
    // are empty cells; values past the last column are dropped.
    bool AddRow(const QString &key, const QVector<QVariant> &values);
    // Holds the records in place of every row: column c shows field fieldOf[c] of a record
    // (-1: none), the key is the text of field keyField. Records are taken in order up to
    // the first whose key was already taken; returns how many were taken.
    int SetRecords(const QVector<QVector<QVariant>> &records, const QVector<int> &fieldOf, int keyField);
    // Shows the store's rows read a page at a time in place of every row: column c shows
    // field fieldOf[c] of the pages' rows (-1: none), whose first field is the key. The
    // store's count of rows is read now; false when it could not be (the list is empty).
    bool SetPages(std::unique_ptr<ListPages> pages, const QVector<int> &fieldOf);
    bool IsPaged() const { return m_pages != nullptr; }
    ListPages *Pages() const { return m_pages.get(); }
    void Clear();

    // A check box in the first column of every row, unchecked when the row is added.
    void SetCheckable(bool checkable);
    bool IsCheckable() const { return m_checkable; }
    bool IsChecked(int handle) const;
    // False when there is no such row, or when the row is locked and checked is true;
    // CheckChanged when the state changes.
    bool SetChecked(int handle, bool checked);
    // A locked row is unchecked and stays so: neither the owner nor SetChecked checks it.
    bool SetCheckLocked(int handle, bool locked);
    bool IsCheckLocked(int handle) const;
    // The column the owner types into (-1: none). A typed text is held as typed (a
    // ready-made text) until the cell's value is set again.
    void SetEditableColumn(int column);
    int EditableColumn() const { return m_editColumn; }
    // Replaces one cell's value; false when there is no such row or column.
    bool SetValue(int handle, int column, const QVariant &value);

    // While a batch is open, added rows are held but shown only when the batch ends, in
    // one insertion. Batches nest.
    void BeginBatch();
    void EndBatch();

    // Rows are known by a handle that stays the same through sorts until Clear: the
    // place where the row is held. Positions are the rows' places on screen.
    // A paged list looks a key it has not read yet up in the store.
    int HandleOfKey(const QString &key) const;
    int HandleAt(int position) const;
    int PositionOf(int handle) const;
    QString KeyOf(int handle) const;
    // The cell as shown.
    QString Text(int handle, int column) const;
    // The cell's value as held: a number, a date or a ready-made text (null: empty).
    QVariant Value(int handle, int column) const;
    // Paged: a field of the row as the store read it (its index among the pages' fields),
    // shown or not.
    QVariant FieldValue(int handle, int field) const;
    // Paged: the cell of a row read from the store (not held), a typed text first.
    QVariant PagedValue(const QString &key, const QVector<QVariant> &fields, int column) const;
    // A value as a cell of the column shows it.
    QString TextOf(const QVariant &value, int column) const;
    // Paged: the position of the first row from `from` on (after it: !withFrom), then from
    // the top, whose first column starts with the text, ignoring case; -1 when none.
    int FindStartingWith(const QString &text, int from, bool withFrom) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A check flipped by the view, or a text typed into the editable column (a text equal
    // to the one shown changes nothing).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Orders the shown rows by the column's values in the given direction; rows that
    // compare equal keep their order. Selections and the current row follow their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A paged list asks the store for the first row whose first column starts with the
    // text (typing in the list), instead of reading every row.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

signals:
    void CheckChanged(int handle, bool checked);
    void CellEdited(int handle, int column, const QString &text);

private:
    enum class CheckState : char { Unchecked = 0, Checked = 1, Locked = 2 };
    CheckState checkState(int handle) const;
    void storeCheckState(int handle, CheckState state);

    struct Column {
        QString header;
        ColumnKind kind = ColumnKind::Text;
        QString pattern;
        QVariant cellAlignment;
        QVariant headerAlignment;
    };

    // A row's key in the index. Hashed without the process's random seed: the keys are
    // the owner's own identifiers, so the seed guards against nothing here, and the
    // unseeded hash is many times faster (a list of 100,000 rows is indexed as it opens).
    struct Key {
        QString text;
        friend bool operator==(const Key &a, const Key &b) noexcept { return a.text == b.text; }
        friend size_t qHash(const Key &key, size_t) noexcept { return qHash(key.text, size_t(0)); }
    };

    // Indexes a new row's key; false (nothing changed) when the key is already held.
    bool indexKey(const QString &key, int handle);
    const QVariant &value(int handle, int column) const;
    QString textOf(const QVariant &value, const Column &column) const;
    void publish();
    // Lets go of every row; a list that held many gives their memory back to the system.
    void release();

    // Paged: the row at the position, reading its page when it is not held; -1 past the
    // rows the store has.
    int pagedHandleAt(int position) const;
    void sortPaged(int column, Qt::SortOrder direction);
    int handleFor(const QString &key) const;
    void dropPage(int page) const;
    void dropPages() const;
    // The position of a row on screen, when its page is held (paged) or at all.
    int shownPosition(int handle) const;
    // Paged: a row's values and place read again by its key.
    bool reread(int handle) const;

    QVector<Column> m_columns;
    int m_width = 0;                  // columns
    mutable QVector<QString> m_keys;          // by handle
    mutable QVector<QVector<QVariant>> m_rows; // by handle
    QVector<int> m_fieldOf;           // column -> place of its value in a row; empty: the same
    mutable QHash<Key, int> m_handles;        // key -> handle + 1
    std::vector<int> m_order;         // position -> handle, for the shown rows
    mutable std::vector<int> m_position;      // handle -> position
    std::vector<char> m_checked;      // by handle, a CheckState; rows past its end are unchecked
    bool m_checkable = false;
    int m_editColumn = -1;
    int m_batches = 0;

    // Paged (m_pages set): rows are held while their page is; m_rows of a row not held is
    // empty, and m_position -1. Typed texts are held apart, so that they outlive a page.
    struct Page {
        std::vector<int> handles;
    };
    std::unique_ptr<ListPages> m_pages;
    int m_count = 0;                                    // rows, as the store counted them
    mutable QVector<QVariantList> m_places;             // by handle: the row's place in the order
    mutable std::unordered_map<int, Page> m_cache;      // page number -> its rows
    mutable std::vector<int> m_recent;                  // pages held, the most recently used last
    QHash<qint64, QVariant> m_edits;                    // handle * 256 + column -> typed value
};
