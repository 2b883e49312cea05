#include "app/StartupError.h"

#include "app/ScreenPointer.h"
#include "app/conventions/Clock.h"
#include "app/conventions/ErrorLog.h"
#include "app/conventions/MessageBox.h"

namespace {
const QString kProcedure = QStringLiteral("SubMain Load Procedure");
}

void StartupErrorHandler(int number, const QString &description)
{
    ScreenPointer::SetHourglass();
    ErrorLog::Append(ErrorLog::LogFile(), Clock::Now(), number, kProcedure, description);
    ScreenPointer::SetNormal();
    ShowMessage(nullptr,
                QStringLiteral("ERROR #") + QString::number(number) + QStringLiteral("\n\n") + description
                    + QStringLiteral("\nIn the: ModMain code module\nProcedure: ") + kProcedure,
                MsgIcon::Critical);
}
