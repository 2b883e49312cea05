#pragma once

#include <QString>
#include <QTextStream>

// turfwise-cli payroll: each employee's pay for a range of days.
namespace Cli {

// Why --from and --to cannot be run (wrong usage); empty when they can.
QString PayrollUsageProblem(const QString &from, const QString &to);

// Prints the payroll summary; the exit status.
int RunPayroll(const QString &from, const QString &to, const QString &home, QTextStream &out, QTextStream &err);

} // namespace Cli
