#include "app/conventions/StoreFailure.h"

#include <QWidget>

#include "app/conventions/Clock.h"
#include "app/conventions/ErrorLog.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/modGlobal.h"

namespace {

// The log's error number for a store failure: the store gives a reason in words, not an
// engine number, so every such entry carries this one.
constexpr int StoreFailureNumber = 3146;

void logFailure(QWidget *window, const QString &reason)
{
    const QString procedure = window && !window->objectName().isEmpty() ? window->objectName()
                                                                         : QStringLiteral("Turfwise");
    ErrorLog::Append(ErrorLog::LogFile(), Clock::Now(), StoreFailureNumber, procedure, reason);
}

// The store's words for the log and the detail, or a plain text when it gave none.
QString detailOf(const StoreResult &failure)
{
    const QString message = failure.Message();
    return message.isEmpty() ? QStringLiteral("The database could not be opened.") : message;
}

} // namespace

void ReportStoreFailure(QWidget *window, const StoreResult &failure, const QString &text, MsgIcon icon,
                        const QString &title, const QString &what)
{
    const QString reason = detailOf(failure);
    logFailure(window, reason);
    switch (failure.Kind()) {
    case StoreFault::OutcomeUnknown:
        ShowMessageWithDetail(window,
                              QStringLiteral("It is not known whether %1 was saved: the connection to the database broke "
                                             "as it was being saved. Check the account before entering it again.")
                                  .arg(what.isEmpty() ? QStringLiteral("the record") : what),
                              reason, MsgIcon::Exclamation, title);
        return;
    case StoreFault::ConnectionLost:
        // Known not stored: the database did not answer.
        ShowMessageWithDetail(window, text + QStringLiteral("\n\n") + ReadFailureText(failure), reason, icon, title);
        return;
    case StoreFault::Busy:
        // Nothing was stored; what was typed stays, for a save once the other is done.
        ShowMessageWithDetail(window,
                              text + QStringLiteral("\n\nAnother computer is changing the same record. What you "
                                                    "entered is still here; save again in a moment."),
                              reason, icon, title);
        return;
    default:
        ShowMessageWithDetail(window, text, reason, icon, title);
        return;
    }
}

QString ReadFailureText(const StoreResult &failure)
{
    const RecordStore *store = modGlobal::Store();
    const QString reason = failure.Reason().isEmpty() ? detailOf(failure) : failure.Reason().trimmed();
    if (store && store->Location().IsServer())
        return QStringLiteral("The Turfwise server cannot be reached: %1. Check the network or ask whoever looks after "
                              "the server.")
            .arg(reason);
    return QStringLiteral("The database could not be read: %1").arg(reason);
}

void ReportReadFailure(QWidget *window, const StoreResult &failure)
{
    logFailure(window, detailOf(failure));
    ShowMessage(window, ReadFailureText(failure), MsgIcon::Critical);
}

void ReportListFailure(QWidget *window, const StoreResult &failure)
{
    if (failure.Kind() == StoreFault::ConnectionLost) {
        ReportReadFailure(window, failure);
        return;
    }
    logFailure(window, detailOf(failure));
    ShowListError(window, 0, failure.Message());
}
