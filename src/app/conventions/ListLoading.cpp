#include "app/conventions/ListLoading.h"

#include <QTreeWidgetItem>

#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"

namespace ListLoading {

LoadResult LoadKeyedList(QWidget *window, KeyedList *list, const ListSource &source)
{
    int errorNumber = 0;
    QString errorText;
    bool anyRows = false;
    {
        WaitCursor wait;
        list->ClearRows();
        RecordStore *store = modGlobal::Store();
        modGlobal::SharedRecordSet = store && source.query ? (store->*source.query)() : RecordSet();
        RecordSet &rows = *modGlobal::SharedRecordSet;
        if (!rows.IsOpen()) {
            errorNumber = ErrListUnreadable;
            errorText = store && !store->LastError().isEmpty() ? store->LastError() : source.unreadableText;
        } else {
            for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
                const QStringList texts = source.rowTexts(rows);
                const QString key = texts.value(0);
                if (!list->AddRow(key, texts)) {
                    // Two records with one key: the list cannot hold both, so filling stops.
                    errorNumber = ErrDuplicateKey;
                    errorText = QStringLiteral("Key is not unique in collection");
                    break;
                }
                if (QTreeWidgetItem *row = list->FindKey(key)) {
                    for (int column : source.rightAligned)
                        row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
                }
                anyRows = true;
            }
        }
        modGlobal::ReleaseRecordSet();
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
