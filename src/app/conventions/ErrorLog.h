#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The error log, Bin/error.log under the installation folder: start-up errors, and the
// reasons the store gives when a window's save fails. The Bin folder is never created here.
namespace ErrorLog {

inline constexpr int BoxWidth = 53;

QString LogFile();                       // Bin/error.log under the installation folder
QStringList Banner(const QString &supportEmail);
QStringList Entry(const QDateTime &when, int number, const QString &procedure, const QString &description);

// Appends an entry, writing the banner first when the file is new. Lines end with CR LF,
// UTF-8. False when the file could not be written (nothing is reported).
bool Append(const QString &file, const QDateTime &when, int number, const QString &procedure,
            const QString &description);

} // namespace ErrorLog
