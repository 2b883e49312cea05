/*
 * Shows a flat list of rows addressed by a text key, with the data in a KeyedListModel and this
 * view translating between keys, handles and positions. A handle names a row and survives sorting,
 * while a position is only where the row stands now, so positions are looked up at the moment of
 * use. Clicks, Enter, checks and edits leave as signals carrying the key. Rows are either held by
 * the model or read from a store in pages; typing to search and exporting take separate paths for
 * the two, but both exports build their cells with CellOf.
 */
#include "app/conventions/KeyedList.h"

#include "app/conventions/Clock.h"
#include "app/conventions/TaskWindowFrame.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

#include "app/conventions/MessageBox.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/WorkProgress.h"
#include "format/Format.h"
#include "reports/Reports.h"
#include "store/ListPages.h"

#include <QApplication>
#include <QDateTime>

namespace {

// One chooser shared by all lists, created on first use; while it is empty, ExportToCsv opens the
// file dialog.
KeyedList::CsvFileChooser &Chooser()
{
    static KeyedList::CsvFileChooser chooser;
    return chooser;
}

// A cell as written: numbers and dates typed by their column, whether the list holds them
// as values or as ready-made texts in the owner's forms.
Exchange::CsvCell CellOf(const QVariant &value, const QString &shown, KeyedList::ColumnKind kind)
{
    // A missing amount or date stays an empty cell and does not turn into a zero.
    if (value.isNull() || shown.isEmpty())
        return Exchange::CsvCell::Empty();
    switch (kind) {
    case KeyedList::ColumnKind::Amount: {
        bool ok = false;
        const int type = value.typeId();
        if (type != QMetaType::QString) {
            const double number = value.toDouble(&ok);
            if (ok)
                return Exchange::CsvCell::Amount(number);
        }
        QString text = shown.trimmed();
        // Parentheses mean a negative amount: "(12.50)" is read as 12.50 and written as -12.50.
        const bool negative = text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'));
        if (negative)
            text = text.mid(1, text.size() - 2);
        if (const auto number = Format::ReadNumber(text))
            return Exchange::CsvCell::Amount(negative ? -*number : *number);
        // An amount that cannot be read leaves the switch and is written as the text shown, so
        // nothing is lost from the file.
        break;
    }
    case KeyedList::ColumnKind::Date: {
        // A real date value is taken as it is; a text is tried as an ISO date first and then
        // through Format::ReadDate.
        if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
            return Exchange::CsvCell::Date(value.toDate());
        const QDate iso = QDate::fromString(shown.trimmed(), Qt::ISODate);
        if (iso.isValid())
            return Exchange::CsvCell::Date(iso);
        if (const auto date = Format::ReadDate(shown.trimmed()))
            return Exchange::CsvCell::Date(*date);
        break;
    }
    case KeyedList::ColumnKind::Text:
    // Identifiers go out as text even when they are all digits; as a number, 00123 would lose its
    // leading zeros.
    case KeyedList::ColumnKind::Identifier:
        break;
    }
    return Exchange::CsvCell::Text(shown);
}

// The proposed file: the window's name, without what no file name may hold.
QString ProposedName(const QWidget *list)
{
    // The task of the window the list sits in ("Update Customer Account"), with the day; a
    // list in a frame's child window must not take the frame's caption.
    QString name;
    // The walk starts at the list itself and stops at the nearest ancestor with a task name.
    for (const QWidget *w = list; w && name.isEmpty(); w = w->parentWidget())
        name = w->property(TaskWindowFrame::TaskProperty).toString();
    if (name.isEmpty()) {
        name = list->window()->windowTitle();
        // Keeps what follows the first separator: "A  -  B" gives "B". A title without the
        // separator is used whole, since section would return nothing for it.
        if (name.contains(QLatin1String("  -  ")))
            name = name.section(QStringLiteral("  -  "), 1);
    } else {
        name += QLatin1Char(' ') + Clock::Today().toString(Qt::ISODate);
    }
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : forbidden)
        name.remove(c);
    // Closes the gaps the removed characters leave; a name made of nothing else falls back to
    // "List".
    name = name.simplified();
    if (name.isEmpty())
        name = QStringLiteral("List");
    return name + QStringLiteral(".csv");
}

} // namespace

// Opens the editable column's box, named and limited as the list asks, aligned as the
// column's cells are; knows the box while it is open.
class KeyedList::CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The name, length limit and alignment apply only to a line edit; an editor of another
        // type is opened as Qt made it.
        if (auto *box = qobject_cast<QLineEdit *>(editor)) {
            if (!editorName.isEmpty())
                box->setObjectName(editorName);
            if (maxLength > 0)
                box->setMaxLength(maxLength);
            const QVariant alignment = index.data(Qt::TextAlignmentRole);
            if (alignment.isValid())
                box->setAlignment(Qt::Alignment(alignment.toInt()));
        }
        // Remembered so that FinishEditing can reach the box.
        open = editor;
        return editor;
    }

    QString editorName;
    int maxLength = 0;
    // Mutable because createEditor is const; the QPointer turns null by itself when the view
    // deletes the box.
    mutable QPointer<QWidget> open;
};

// A default Row has no list and reads as an empty text.
QString KeyedList::Row::text(int column) const
{
    return m_list ? m_list->m_model->Text(m_handle, column) : QString();
}

bool KeyedList::Row::isSelected() const
{
    if (!m_list || !m_list->selectionModel())
        return false;
    // The selection model knows only positions, so the handle is translated afresh each time; a
    // row no longer in the model gives a negative position and counts as not selected.
    const int position = m_list->m_model->PositionOf(m_handle);
    return position >= 0 && m_list->selectionModel()->isRowSelected(position);
}

bool KeyedList::Row::isChecked() const
{
    return m_list && m_list->m_model->IsChecked(m_handle);
}

QString KeyedList::Header::text(int column) const
{
    return m_list->m_model->headerData(column, Qt::Horizontal).toString();
}

KeyedList::KeyedList(QWidget *parent)
    : QTreeView(parent), m_model(new KeyedListModel(this)), m_delegate(new CellDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    // No cell can be edited until SetEditableColumn names a column.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting happens only on a header click; rows added later stay where they are added.
    setSortingEnabled(false);
    // With the view's own sorting off, the header must be made clickable here for sectionClicked
    // to reach SortByColumn.
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);

    connect(header(), &QHeaderView::sectionClicked, this, &KeyedList::SortByColumn);
    // A click in whichever cell announces the row's key; moving with the arrow keys does not pass
    // through here.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit RowChosen(m_model->KeyOf(m_model->HandleAt(index.row())));
    });
    connect(m_model, &KeyedListModel::CheckChanged, this,
            [this](int handle, bool checked) { emit CheckChanged(m_model->KeyOf(handle), checked); });
    // The column is dropped from the signal, as a list has at most one editable column.
    connect(m_model, &KeyedListModel::CellEdited, this,
            [this](int handle, int, const QString &text) { emit CellEdited(m_model->KeyOf(handle), text); });
}

KeyedList::~KeyedList() = default;

void KeyedList::SetColumns(const QStringList &headers, const QVector<int> &widths, const QVector<ColumnKind> &kinds)
{
    m_model->SetColumns(headers, kinds);
    // The columns must exist in the model before they can be given widths. Surplus widths are
    // ignored, and columns without one keep the header's default.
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
    // The texts are stored as strings, which is why CellOf has to read amounts and dates back out
    // of them at export.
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

bool KeyedList::SetPages(std::unique_ptr<ListPages> pages, const QVector<int> &fieldOf)
{
    // Letters typed for the earlier rows must not be continued in the new ones.
    m_typed.clear();
    return m_model->SetPages(std::move(pages), fieldOf);
}

ListPages *KeyedList::Pages() const
{
    return m_model->Pages();
}

QVariant KeyedList::StoredField(const QString &key, const QString &field) const
{
    // Only a paged list has stored fields; otherwise, and for a field name the store did not read,
    // the answer is a null value.
    if (!m_model->Pages())
        return QVariant();
    const int index = int(m_model->Pages()->Fields().indexOf(field));
    return index >= 0 ? m_model->FieldValue(m_model->HandleOfKey(key), index) : QVariant();
}

void KeyedList::SetCheckable(bool checkable)
{
    m_model->SetCheckable(checkable);
}

bool KeyedList::IsChecked(const QString &key) const
{
    return m_model->IsChecked(m_model->HandleOfKey(key));
}

bool KeyedList::SetChecked(const QString &key, bool checked)
{
    return m_model->SetChecked(m_model->HandleOfKey(key), checked);
}

bool KeyedList::SetCheckLocked(const QString &key, bool locked)
{
    return m_model->SetCheckLocked(m_model->HandleOfKey(key), locked);
}

bool KeyedList::IsCheckLocked(const QString &key) const
{
    return m_model->IsCheckLocked(m_model->HandleOfKey(key));
}

void KeyedList::SetEditableColumn(int column, const QString &editorName, int maxLength)
{
    // A box still open is finished while its own column is still the editable one, before the
    // column, name and limit change.
    FinishEditing();
    m_model->SetEditableColumn(column);
    m_delegate->editorName = editorName;
    m_delegate->maxLength = maxLength;
    // The triggers follow the column the model holds, so taking the editable column away also
    // stops double-click and F2 from opening a box.
    setEditTriggers(m_model->EditableColumn() >= 0 ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                   : QAbstractItemView::NoEditTriggers);
}

int KeyedList::EditableColumn() const
{
    return m_model->EditableColumn();
}

void KeyedList::FinishEditing()
{
    // Does nothing unless a box is open, so callers need not check first. The text is committed
    // before the box closes, and NoHint keeps the view from opening another cell.
    if (QWidget *editor = m_delegate->open.data(); editor && state() == QAbstractItemView::EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool KeyedList::SetValue(const QString &key, int column, const QVariant &value)
{
    return m_model->SetValue(m_model->HandleOfKey(key), column, value);
}

QString KeyedList::KeyOf(const Row &row) const
{
    // Handles mean something only within their own list, so a Row of another list gives an empty
    // key instead of some unrelated one.
    return row.m_list == this ? m_model->KeyOf(row.m_handle) : QString();
}

KeyedList::Row KeyedList::FindKey(const QString &key) const
{
    // A negative handle means no row has the key, and the Row returned then tests false.
    const int handle = m_model->HandleOfKey(key);
    return handle >= 0 ? Row(this, handle) : Row();
}

QString KeyedList::SelectedKey() const
{
    // Reads the selection, not the current row; the two can differ when the arrow keys have moved
    // only the highlight.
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
    // The position is turned into a handle at once, so the Row returned still names the same row
    // after a sort.
    const int handle = m_model->HandleAt(position);
    return handle >= 0 ? Row(this, handle) : Row();
}

KeyedList::Row KeyedList::currentItem() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? topLevelItem(current.row()) : Row();
}

void KeyedList::setCurrentItem(const Row &row, int column)
{
    const QModelIndex index = indexOf(row, column);
    // A row that is gone or belongs to another list leaves the current row and the selection as
    // they were.
    if (!index.isValid() || !selectionModel())
        return;
    // The Rows flag selects the whole row, while the current cell is the one in the column asked
    // for.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int KeyedList::indexOfTopLevelItem(const Row &row) const
{
    return row.m_list == this ? m_model->PositionOf(row.m_handle) : -1;
}

int KeyedList::columnCount() const
{
    return m_model->columnCount();
}

QModelIndex KeyedList::indexOf(const Row &row, int column) const
{
    // The single place where a Row becomes a model index; setting the current row, scrolling and
    // measuring all depend on its refusing foreign and vanished rows.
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
    // A row not shown has an empty rectangle.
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
    // A text still being typed goes with its row.
    FinishEditing();
    // One direction for the list, flipped by every click whatever the column.
    m_direction = m_direction == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Rows move to new positions but keep their handles, so Row objects, checks and typed texts
    // still belong to the same rows.
    m_model->sort(column, m_direction);
    header()->setSortIndicatorShown(false);
}

void KeyedList::keyboardSearch(const QString &search)
{
    // The base search goes through the model's rows one by one, so a paged list asks its store
    // instead.
    if (m_model->IsPaged()) {
        searchPages(search);
        return;
    }
    // Search the row texts, not whichever column a click happened to land in.
    const QModelIndex current = currentIndex();
    // NoUpdate moves only the current cell to the first column; the selection stays untouched.
    if (current.isValid() && current.column() != 0)
        selectionModel()->setCurrentIndex(current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
    QTreeView::keyboardSearch(search);
}

// As the tree view searches its rows, but asking the store: letters typed in quick
// succession make one text, searched from the current row on; a new text, or the same
// letter again, starts after the current row; the search goes round to the top.
void KeyedList::searchPages(const QString &search)
{
    if (search.isEmpty() || m_model->rowCount() == 0)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // "s" followed in time by "m" searches for "sm" and may stay on the current row if it fits; an
    // "m" that comes later starts a new text behind the current row.
    const bool goOn = !m_typed.isEmpty() && now - m_typedAt <= QApplication::keyboardInputInterval();
    m_typedAt = now;
    m_typed = goOn ? m_typed + search : search;
    QString text = m_typed;
    bool withCurrent = goOn;
    // "aaa": the next row starting with "a".
    if (m_typed.size() > 1 && m_typed.count(m_typed.at(0)) == m_typed.size()) {
        // Repeating one letter steps through the rows that start with it, so a single letter is
        // searched and the current row is skipped.
        text = m_typed.left(1);
        withCurrent = false;
    }
    const QModelIndex current = currentIndex();
    const int from = current.isValid() ? current.row() : 0;
    // With no current row the search starts at row 0 and must count that row too, or a match at
    // the very top would be passed over.
    const int found = m_model->FindStartingWith(text, from, withCurrent || !current.isValid());
    if (found < 0)
        return;
    const QModelIndex index = m_model->index(found, 0);
    // The row found becomes current and selected, but RowChosen is not emitted; that waits for
    // Enter or a click.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void KeyedList::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // While a box is open, Space, F2 and Enter belong to the typed text, so the handling below is
    // skipped.
    const bool editing = state() == QAbstractItemView::EditingState;
    if (!editing && current.isValid() && event->modifiers() == Qt::NoModifier) {
        // The row's check and its editable cell, whichever cell of the row has the focus.
        if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) && m_model->IsCheckable()) {
            const int handle = m_model->HandleAt(current.row());
            // The model may refuse, as for a locked row; the key is used up all the same.
            m_model->SetChecked(handle, !m_model->IsChecked(handle));
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_F2 && m_model->EditableColumn() >= 0) {
            const QModelIndex cell = current.siblingAtColumn(m_model->EditableColumn());
            // The current cell moves to the editable column without changing the selection, so F2
            // works from whichever cell of the row is current.
            selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
            edit(cell);
            event->accept();
            return;
        }
    }
    // Enter in an open box keeps its text (the box's own business), it does not choose the row.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && current.isValid() && !editing) {
        // The highlighted row is the one chosen, even where the arrow keys only moved the
        // highlight (the first arrow in a list with no current row does not select).
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Unlike Space and F2 above, Enter is taken with modifiers held as well. Without a current
        // row it goes on to the base class.
        emit RowChosen(KeyOf(currentItem()));
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

Exchange::CsvSheet KeyedList::Sheet() const
{
    Exchange::CsvSheet sheet;
    QVector<int> columns;
    // Goes by the order on screen: if the third column was dragged to the front, it comes first in
    // the file. Hidden columns are left out of both the captions and the cells.
    for (int visual = 0; visual < m_model->columnCount(); ++visual) {
        const int column = header()->logicalIndex(visual);
        if (column < 0 || isColumnHidden(column))
            continue;
        columns << column;
        sheet.header << m_model->headerData(column, Qt::Horizontal).toString();
    }
    const int count = m_model->rowCount();
    sheet.rows.reserve(size_t(count));
    // Positions run as sorted, so the file has the rows in the order shown.
    for (int position = 0; position < count; ++position) {
        const int handle = m_model->HandleAt(position);
        Exchange::CsvRow row;
        row.reserve(size_t(columns.size()));
        for (int column : columns)
            row.push_back(CellOf(m_model->Value(handle, column), m_model->Text(handle, column),
                                 m_model->KindOf(column)));
        sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

// Every row of a paged list, read from the store in its order a page at a time and
// written as it comes, with a bar and Cancel (the file is then not written); empty
// error when cancelled.
bool KeyedList::exportPages(const QString &file, QString *error)
{
    // The same choice and order of columns as in Sheet, fixed before the reading starts so that
    // captions and cells match.
    QVector<int> columns;
    QStringList header;
    for (int visual = 0; visual < m_model->columnCount(); ++visual) {
        const int column = this->header()->logicalIndex(visual);
        if (column < 0 || isColumnHidden(column))
            continue;
        columns << column;
        header << m_model->headerData(column, Qt::Horizontal).toString();
    }
    // The file counts as written only after Commit at the end; every failure and the cancel return
    // before that.
    Exchange::CsvWriter out(file);
    if (!out.Open(header)) {
        *error = out.Error();
        return false;
    }
    const int total = m_model->rowCount();
    constexpr int pageRows = 2000;
    WorkProgress progress(this, QStringLiteral("Exporting %1 rows...").arg(total), total, 5 * pageRows, pageRows);
    int done = 0;
    bool writeFailed = false;
    bool read = false;
    {
        // The wait cursor ends with this block, before any error is shown.
        WaitCursor wait;
        read = m_model->Pages()->ForEach(
            [&](const QVector<ListPages::Row> &rows) {
                for (const ListPages::Row &row : rows) {
                    Exchange::CsvRow cells;
                    cells.reserve(size_t(columns.size()));
                    // The first field of a store row serves as its key.
                    const QString key = row.values.value(0).toString();
                    for (int column : columns) {
                        const QVariant value = m_model->PagedValue(key, row.values, column);
                        cells.push_back(CellOf(value, m_model->TextOf(value, column), m_model->KindOf(column)));
                    }
                    // Returning false ends the reading; the flag tells a failed write apart from a
                    // cancel or a store error afterwards.
                    if (!out.Write(cells)) {
                        writeFailed = true;
                        return false;
                    }
                }
                done += int(rows.size());
                // The store may deliver more rows than were counted at the start, so the bar is
                // held at the total. With 5000 rows it steps through 2000, 4000 and 5000.
                return progress.Step(std::min(done, total));
            },
            pageRows);
    }
    progress.Close();
    // The order of these checks matters: a reading stopped by a failed write or by Cancel must not
    // be reported as a store error, so the result of the reading is looked at last.
    if (writeFailed) {
        *error = out.Error();
        return false;
    }
    // The error stays empty here, which is how ExportToCsv recognises a cancel and shows no
    // message.
    if (progress.Cancelled())
        return false;
    if (!read) {
        *error = m_model->Pages()->LastError();
        return false;
    }
    // Finishing the file can fail too, and then counts as a failed export with its own error text.
    if (!out.Commit()) {
        *error = out.Error();
        return false;
    }
    return true;
}

KeyedList::CsvFileChooser KeyedList::SetCsvFileChooser(CsvFileChooser chooser)
{
    // The earlier chooser is handed back so that a caller can put it in place again later.
    CsvFileChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

bool KeyedList::ExportToCsv()
{
    const QString suggestion = QDir(Reports::LastPdfFolder()).filePath(ProposedName(this));
    // Whichever way the file is asked for, an empty answer means cancelled.
    QString file = Chooser() ? Chooser()(this, suggestion)
                             : QFileDialog::getSaveFileName(this, tr("Export to CSV"), suggestion,
                                                            tr("CSV files (*.csv)"));
    if (file.isEmpty())
        return false;
    // The ending is added, not exchanged: "list.txt" becomes "list.txt.csv", while "LIST.CSV"
    // stays as it is.
    if (QFileInfo(file).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".csv");
    QString error;
    bool written = false;
    if (m_model->IsPaged()) {
        written = exportPages(file, &error);
        if (!written && error.isEmpty())
            return false;   // cancelled: no file was written
    } else {
        // The rows held by the model are gathered into one sheet and written in a single call,
        // without a progress bar or Cancel.
        WaitCursor wait;
        written = Exchange::WriteCsv(file, Sheet(), &error);
    }
    if (!written) {
        ShowMessage(this, QStringLiteral("The list could not be exported.\n\n%1").arg(error), MsgIcon::Critical);
        return false;
    }
    // The folder is remembered only after a successful export, and it is the same one the reports
    // use for their PDF files.
    Reports::RememberPdfFolder(QFileInfo(file).absolutePath());
    return true;
}

void KeyedList::contextMenuEvent(QContextMenuEvent *event)
{
    // Shown without waiting, so the menu is one more widget of the list's own.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuListContext"));
    // Deletes each menu when it closes; otherwise every right-click would leave one more child on
    // the list.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *exportCsv = menu->addAction(tr("Export to CSV..."));
    exportCsv->setObjectName(QStringLiteral("actExportCsv"));
    connect(exportCsv, &QAction::triggered, this, [this] { ExportToCsv(); });
    menu->popup(event->globalPos());
    event->accept();
}
