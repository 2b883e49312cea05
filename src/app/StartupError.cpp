/*
 * Records a start-up error in the log and then shows it in a critical box. The detail is folded
 * into one line for the log but reaches the box unchanged.
 */
#include "app/StartupError.h"

#include "app/ScreenPointer.h"
#include "app/conventions/Clock.h"
#include "app/conventions/ErrorLog.h"
#include "app/conventions/MessageBox.h"

namespace {
const QString kProcedure = QStringLiteral("SubMain Load Procedure");

// An entry's description is one line of the log.
QString OneLine(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.trimmed();
    // Trimming can empty a part that held only blanks, so a second removal is needed: "a\n \n b"
    // becomes "a; b".
    lines.removeAll(QString());
    return lines.join(QStringLiteral("; "));
}
} // namespace

void StartupErrorHandler(int number, const QString &description, const QString &detail)
{
    ScreenPointer::SetHourglass();
    const QString logged = detail.isEmpty() ? description
                                            : description + QStringLiteral(" (") + OneLine(detail) + QLatin1Char(')');
    ErrorLog::Append(ErrorLog::LogFile(), Clock::Now(), number, kProcedure, logged);
    // Restored before the box opens. This also ends an hourglass the caller had set, as when
    // Startup::Execute cannot make the store.
    ScreenPointer::SetNormal();
    const QString text = QStringLiteral("ERROR #") + QString::number(number) + QStringLiteral("\n\n") + description
                         + QStringLiteral("\nIn the: ModMain code module\nProcedure: ") + kProcedure;
    if (detail.isEmpty())
        ShowMessage(nullptr, text, MsgIcon::Critical);
    else
        ShowMessageWithDetail(nullptr, text, detail, MsgIcon::Critical);
}
