#include "app/conventions/StoreFailure.h"

#include <QWidget>

#include "app/conventions/Clock.h"
#include "app/conventions/ErrorLog.h"
#include "app/conventions/modGlobal.h"

namespace {

// The log's error number for a store failure: the store gives a reason in words, not an
// engine number, so every such entry carries this one.
constexpr int StoreFailureNumber = 3146;

} // namespace

QString StoreFailureReason()
{
    const RecordStore *store = modGlobal::Store();
    const QString reason = store ? store->LastError() : QString();
    return reason.isEmpty() ? QStringLiteral("The database could not be opened.") : reason;
}

void ReportStoreFailure(QWidget *window, const QString &text, MsgIcon icon, const QString &title)
{
    const QString reason = StoreFailureReason();
    const QString procedure = window && !window->objectName().isEmpty() ? window->objectName()
                                                                         : QStringLiteral("Turfwise");
    ErrorLog::Append(ErrorLog::LogFile(), Clock::Now(), StoreFailureNumber, procedure, reason);
    ShowMessageWithDetail(window, text, reason, icon, title);
}
