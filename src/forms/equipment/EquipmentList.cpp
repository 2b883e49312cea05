#include "forms/equipment/EquipmentList.h"

#include <QTreeWidgetItem>

#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"

namespace EquipmentList {

namespace {
// The listing could not be read at all, and a key came twice.
constexpr int ListReadError = 3709;
constexpr int DuplicateKeyError = 35602;
} // namespace

QString CellText(const RecordSet &rs, const QString &column)
{
    const QVariant value = rs.Field(column);
    if (value.isNull())
        return QString();
    if (column.compare(QLatin1String("DateAccquired"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("DateNextMaint"), Qt::CaseInsensitive) == 0)
        return Format::ShortDate(value.toDate());
    if (column.compare(QLatin1String("EquipCost"), Qt::CaseInsensitive) == 0)
        return Format::Number(value.toDouble(), QStringLiteral("###,##0.#0"));
    return value.toString();
}

bool Fill(QWidget *window, KeyedList *list, RecordSet (RecordStore::*listing)(), const QStringList &columns)
{
    bool added = false;
    {
        WaitCursor wait;
        list->ClearRows();
        RecordStore *store = modGlobal::Store();
        modGlobal::SharedRecordSet = store ? (store->*listing)() : RecordSet();
    }
    RecordSet &rs = *modGlobal::SharedRecordSet;
    if (!rs.IsOpen()) {
        const QString error = modGlobal::Store() ? modGlobal::Store()->LastError() : QString();
        ShowListError(window, ListReadError, error.isEmpty() ? QStringLiteral("The equipment records could not be read.") : error);
    } else if (rs.IsEOF()) {
        ShowMessage(window, QStringLiteral("No equipment records were found! "), MsgIcon::Exclamation);
    } else {
        WaitCursor wait;
        const int costColumn = int(columns.indexOf(QStringLiteral("EquipCost")));
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            QStringList texts;
            for (const QString &column : columns)
                texts << CellText(rs, column);
            const bool fresh = list->AddRow(texts.first(), texts);
            if (fresh && costColumn >= 0)
                list->FindKey(texts.first())->setTextAlignment(costColumn, Qt::AlignRight | Qt::AlignVCenter);
            if (!fresh) {
                // Two records with one key: stop here, as the list cannot hold both.
                ShowListError(window, DuplicateKeyError, QStringLiteral("Key is not unique in collection"));
                break;
            }
            added = true;
        }
    }
    modGlobal::ReleaseRecordSet();
    return added;
}

} // namespace EquipmentList
