/*
 * Fills a list widget either by handing it a pager that reads the store's table as needed, or by
 * running a query into the shared record set and copying its rows across. Both ways leave their
 * outcome in local variables, and a message box follows only after the wait cursor's block has
 * closed. A lost connection is reported first, then any other error, then an empty list.
 */
#include "app/conventions/ListLoading.h"

#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "store/ListPages.h"

namespace ListLoading {

namespace {

// Adds the rows of the record set, from the first; false at a repeated key (the rows
// before it stay).
bool AddRows(KeyedList *list, RecordSet &rows, const ListSource &source, bool &anyRows)
{
    // Without fields the source must supply rowTexts, since calling an empty std::function throws.
    if (!source.fields.isEmpty()) {
        // Each field looked up once; the rows themselves are shared with the list.
        QVector<int> fieldOf;
        for (const ListField &field : source.fields)
            fieldOf << rows.ColumnIndex(field.field);
        // The list stops at the first repeated key, so a short count means a duplicate. With five
        // records whose fourth repeats the second's key, taken is 3: anyRows becomes true and the
        // result is false.
        const int taken = list->SetRecords(rows.Rows(), fieldOf, fieldOf.at(0));
        anyRows = taken > 0;
        return taken == rows.RowCount();
    }
    // Starts where the cursor stands, so the caller moves to the first record beforehand. value(0)
    // gives an empty key when a row has no texts, where at(0) would be out of range.
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const QStringList texts = source.rowTexts(rows);
        if (!list->AddRow(texts.value(0), texts))
            return false;
        anyRows = true;
    }
    return true;
}

} // namespace

LoadResult LoadKeyedList(QWidget *window, KeyedList *list, const ListSource &source)
{
    int errorNumber = 0;
    QString errorText;
    bool anyRows = false;
    StoreResult unreachable;
    {
        // Lives until this block's closing brace, which is why the boxes are shown below it.
        WaitCursor wait;
        list->ClearRows();
        for (qsizetype i = 0; i < source.fields.size(); ++i) {
            list->SetColumnKind(int(i), source.fields[i].kind);
            if (!source.fields[i].pattern.isEmpty())
                list->SetAmountPattern(int(i), source.fields[i].pattern);
        }
        for (int column : source.rightAligned)
            list->SetCellAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        RecordStore *store = modGlobal::Store();
        if (store && !source.pagedTable.isEmpty() && !source.fields.isEmpty()) {
            QStringList names;
            QVector<int> fieldOf;
            for (const ListField &field : source.fields) {
                fieldOf << int(names.size());
                names << field.field;
            }
            // Hidden fields go after the shown ones, so column numbers still match: fields A and B
            // with hidden H give names A, B, H and fieldOf 0, 1, leaving H at index 2 with no
            // column.
            names << source.hiddenFields;
            list->SetPages(std::make_unique<ListPages>(store->Location(), source.pagedTable, names), fieldOf);
            if (list->Pages()->LastError().isEmpty()) {
                anyRows = list->topLevelItemCount() > 0;
            } else {
                // What the pager has to say is copied before ClearRows, because the list owns the
                // pager.
                errorNumber = ErrListUnreadable;
                errorText = list->Pages()->LastError();
                if (list->Pages()->Unreachable())
                    unreachable = StoreResult(StoreFault::ConnectionLost, QStringLiteral("ListPages"), errorText);
                list->ClearRows();
            }
        } else {
            // Without a store or a query an empty record set takes its place, so the IsOpen test
            // below covers that case too.
            modGlobal::SharedRecordSet = store && source.query ? (store->*source.query)() : RecordSet();
            RecordSet &rows = *modGlobal::SharedRecordSet;
            if (!rows.IsOpen()) {
                errorNumber = ErrListUnreadable;
                const StoreResult &why = rows.Outcome();
                errorText = !why.Message().isEmpty() ? why.Message() : source.unreadableText;
                if (why.Kind() == StoreFault::ConnectionLost)
                    unreachable = why;
            } else {
                KeyedList::Batch batch(*list);
                rows.MoveFirst();
                if (!AddRows(list, rows, source, anyRows)) {
                    // Two records with one key: the list cannot hold both, so filling stops.
                    errorNumber = ErrDuplicateKey;
                    errorText = QStringLiteral("Key is not unique in collection");
                }
            }
            modGlobal::ReleaseRecordSet();
        }
    }
    // Must come before the errorNumber test: a lost connection sets errorNumber as well, and would
    // otherwise get the numbered box instead of the logged read failure.
    if (!unreachable) {
        ReportReadFailure(window, unreachable);
        return LoadResult::Failed;
    }
    if (errorNumber != 0) {
        ShowListError(window, errorNumber, errorText);
        return LoadResult::Failed;
    }
    if (!anyRows) {
        ShowMessage(window, source.noRecordsText, MsgIcon::Exclamation);
        return LoadResult::NoRows;
    }
    return LoadResult::Rows;
}

} // namespace ListLoading
