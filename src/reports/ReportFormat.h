#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace Reports {

// A field's value through a report format: empty for the general form (the value's own
// text, dates in the short date form), a number pattern such as "0.00;(0.00)", or a
// date pattern such as "MM/dd/yyyy". A null value prints nothing; a text that is not a
// number (or not a date) prints as it is.
QString FormatValue(const QVariant &value, const QString &format, const QLocale &locale = QLocale());

bool IsDatePattern(const QString &format);

} // namespace Reports
