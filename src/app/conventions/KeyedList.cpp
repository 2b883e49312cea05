#include "app/conventions/KeyedList.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include "app/conventions/WaitCursor.h"

QString KeyedList::Row::text(int column) const
{
    return m_list ? m_list->m_model->Text(m_handle, column) : QString();
}

bool KeyedList::Row::isSelected() const
{
    if (!m_list || !m_list->selectionModel())
        return false;
    const int position = m_list->m_model->PositionOf(m_handle);
    return position >= 0 && m_list->selectionModel()->isRowSelected(position);
}

QString KeyedList::Header::text(int column) const
{
    return m_list->m_model->headerData(column, Qt::Horizontal).toString();
}

KeyedList::KeyedList(QWidget *parent)
    : QTreeView(parent), m_model(new KeyedListModel(this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting happens only on a header click; rows added later stay where they are added.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);

    connect(header(), &QHeaderView::sectionClicked, this, &KeyedList::SortByColumn);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit RowChosen(m_model->KeyOf(m_model->HandleAt(index.row())));
    });
}

KeyedList::~KeyedList() = default;

void KeyedList::SetColumns(const QStringList &headers, const QVector<int> &widths, const QVector<ColumnKind> &kinds)
{
    m_model->SetColumns(headers, kinds);
    for (qsizetype i = 0; i < widths.size() && i < headers.size(); ++i)
        setColumnWidth(int(i), widths.at(i));
}

void KeyedList::SetColumnKind(int column, ColumnKind kind)
{
    m_model->SetColumnKind(column, kind);
}

void KeyedList::SetAmountPattern(int column, const QString &pattern)
{
    m_model->SetAmountPattern(column, pattern);
}

void KeyedList::SetCellAlignment(int column, Qt::Alignment alignment)
{
    m_model->SetCellAlignment(column, alignment);
}

void KeyedList::SetHeaderAlignment(int column, Qt::Alignment alignment)
{
    m_model->SetHeaderAlignment(column, alignment);
}

bool KeyedList::AddRow(const QString &key, const QStringList &texts)
{
    QVector<QVariant> values;
    values.reserve(texts.size());
    for (const QString &text : texts)
        values.append(text);
    return m_model->AddRow(key, values);
}

bool KeyedList::AddValues(const QString &key, const QVector<QVariant> &values)
{
    return m_model->AddRow(key, values);
}

int KeyedList::SetRecords(const QVector<QVector<QVariant>> &records, const QVector<int> &fieldOf, int keyField)
{
    return m_model->SetRecords(records, fieldOf, keyField);
}

QString KeyedList::KeyOf(const Row &row) const
{
    return row.m_list == this ? m_model->KeyOf(row.m_handle) : QString();
}

KeyedList::Row KeyedList::FindKey(const QString &key) const
{
    const int handle = m_model->HandleOfKey(key);
    return handle >= 0 ? Row(this, handle) : Row();
}

QString KeyedList::SelectedKey() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? QString() : m_model->KeyOf(m_model->HandleAt(rows.first().row()));
}

void KeyedList::ClearRows()
{
    m_model->Clear();
}

int KeyedList::topLevelItemCount() const
{
    return m_model->rowCount();
}

KeyedList::Row KeyedList::topLevelItem(int position) const
{
    const int handle = m_model->HandleAt(position);
    return handle >= 0 ? Row(this, handle) : Row();
}

KeyedList::Row KeyedList::currentItem() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? topLevelItem(current.row()) : Row();
}

int KeyedList::columnCount() const
{
    return m_model->columnCount();
}

QModelIndex KeyedList::indexOf(const Row &row, int column) const
{
    if (row.m_list != this)
        return QModelIndex();
    const int position = m_model->PositionOf(row.m_handle);
    return position >= 0 ? m_model->index(position, column) : QModelIndex();
}

void KeyedList::scrollToItem(const Row &row)
{
    const QModelIndex index = indexOf(row);
    if (index.isValid())
        scrollTo(index);
}

QRect KeyedList::visualItemRect(const Row &row) const
{
    const QModelIndex base = indexOf(row);
    if (!base.isValid())
        return QRect();
    // From the first to the last column in sight, as the row is drawn.
    const int first = header()->logicalIndexAt(-header()->offset());
    const int last = header()->logicalIndexAt(header()->length() - header()->offset() - 1);
    const QModelIndex left = base.siblingAtColumn(header()->logicalIndex(first));
    const QModelIndex right = base.siblingAtColumn(header()->logicalIndex(last));
    return visualRect(left) | visualRect(right);
}

void KeyedList::SortByColumn(int column)
{
    WaitCursor hourglass;
    // One direction for the list, flipped by every click whatever the column.
    m_direction = m_direction == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sort(column, m_direction);
    header()->setSortIndicatorShown(false);
}

void KeyedList::keyboardSearch(const QString &search)
{
    // Search the row texts, not whichever column a click happened to land in.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.column() != 0)
        selectionModel()->setCurrentIndex(current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
    QTreeView::keyboardSearch(search);
}

void KeyedList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        // The highlighted row is the one chosen, even where the arrow keys only moved the
        // highlight (the first arrow in a list with no current row does not select).
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        emit RowChosen(KeyOf(currentItem()));
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
