#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// What the reports whose rows are worked out share when they read the report's
// connection.
namespace Reports::ComputedRows {

// A stored date: ISO text (with or without a time after it), or a date where the engine
// hands one back. Anything else is an invalid date.
inline QDate StoredDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
}

// The query's failure as the report's error; always false.
inline bool QueryFailed(const QSqlQuery &query, QString *error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

} // namespace Reports::ComputedRows
