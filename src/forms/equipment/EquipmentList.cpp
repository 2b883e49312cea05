/*
 * Fills a keyed list with equipment records and turns their stored fields into cell texts. Fill
 * describes the listing to the shared loader, which gets each row's cells through a callback to
 * CellText, so the columns passed in decide both content and order.
 */
#include "forms/equipment/EquipmentList.h"

#include "app/conventions/KeyedList.h"
#include "app/conventions/ListLoading.h"
#include "format/Format.h"

namespace EquipmentList {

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
    ListLoading::ListSource source;
    source.query = listing;
    source.noRecordsText = QStringLiteral("No equipment records were found! ");
    source.unreadableText = QStringLiteral("The equipment records could not be read.");
    // indexOf gives -1 when the cost is not among the columns, and nothing is then right-aligned.
    // For EquipID, EquipType, EquipCost it gives 2.
    if (const int costColumn = int(columns.indexOf(QStringLiteral("EquipCost"))); costColumn >= 0)
        source.rightAligned << costColumn;
    // Holds columns by reference, so it must not be used after Fill returns.
    source.rowTexts = [&columns](const RecordSet &rs) {
        QStringList texts;
        for (const QString &column : columns)
            texts << CellText(rs, column);
        return texts;
    };
    ListLoading::LoadKeyedList(window, list, source);
    // Rows read before a repeated key stay in the list.
    return list->topLevelItemCount() > 0;
}

} // namespace EquipmentList
