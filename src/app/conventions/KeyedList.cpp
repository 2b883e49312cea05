#include "app/conventions/KeyedList.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "app/conventions/WaitCursor.h"

namespace {

constexpr int KeyRole = Qt::UserRole + 1;

// Rows compare by the texts of the sorted column as text, without regard to case, so
// "10" comes before "9" and dates order by their characters.
class KeyedRow : public QTreeWidgetItem
{
public:
    explicit KeyedRow(const QStringList &texts) : QTreeWidgetItem(texts) {}

    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QString mine = text(column);
        const QString theirs = other.text(column);
        const int folded = mine.compare(theirs, Qt::CaseInsensitive);
        if (folded != 0)
            return folded < 0;
        return mine.compare(theirs, Qt::CaseSensitive) < 0;
    }
};

} // namespace

KeyedList::KeyedList(QWidget *parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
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
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        if (item)
            emit RowChosen(KeyOf(item));
    });

    // Keep the key index right however rows leave the list.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parentIndex, int first, int last) {
                if (parentIndex.isValid())
                    return;
                for (int row = first; row <= last; ++row) {
                    if (QTreeWidgetItem *item = topLevelItem(row))
                        m_keys.remove(KeyOf(item));
                }
            });
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_keys.clear(); });
}

KeyedList::~KeyedList()
{
    // The rows go after this part of the object: their removal must not reach the key index.
    disconnect(model(), nullptr, this, nullptr);
}

void KeyedList::SetColumns(const QStringList &headers, const QVector<int> &widths)
{
    setColumnCount(int(headers.size()));
    setHeaderLabels(headers);
    for (qsizetype i = 0; i < widths.size() && i < headers.size(); ++i)
        setColumnWidth(int(i), widths.at(i));
}

bool KeyedList::AddRow(const QString &key, const QStringList &texts)
{
    if (m_keys.contains(key))
        return false;
    auto *item = new KeyedRow(texts);
    item->setData(0, KeyRole, key);
    m_keys.insert(key, item);
    addTopLevelItem(item);
    return true;
}

QString KeyedList::KeyOf(QTreeWidgetItem *item) const
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QTreeWidgetItem *KeyedList::FindKey(const QString &key) const
{
    return m_keys.value(key, nullptr);
}

QString KeyedList::SelectedKey() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? QString() : KeyOf(selected.first());
}

void KeyedList::ClearRows()
{
    clear();
    m_keys.clear();
}

void KeyedList::SortByColumn(int column)
{
    WaitCursor hourglass;
    // One direction for the list, flipped by every click whatever the column.
    m_direction = m_direction == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortItems(column, m_direction);
    header()->setSortIndicatorShown(false);
}

void KeyedList::keyboardSearch(const QString &search)
{
    // Search the row texts, not whichever column a click happened to land in.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.column() != 0)
        selectionModel()->setCurrentIndex(current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
    QTreeWidget::keyboardSearch(search);
}

void KeyedList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit RowChosen(KeyOf(currentItem()));
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
