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

namespace {

void logFailure(QWidget *window, const QString &reason)
{
    const QString procedure = window && !window->objectName().isEmpty() ? window->objectName()
                                                                         : QStringLiteral("Turfwise");
    ErrorLog::Append(ErrorLog::LogFile(), Clock::Now(), StoreFailureNumber, procedure, reason);
}

// The store's reason without the operation's name in front of it.
QString plainReason()
{
    const RecordStore *store = modGlobal::Store();
    const QString reason = store ? store->LastReason() : QString();
    return reason.isEmpty() ? StoreFailureReason() : reason.trimmed();
}

} // namespace

void ReportStoreFailure(QWidget *window, const QString &text, MsgIcon icon, const QString &title, const QString &what)
{
    const QString reason = StoreFailureReason();
    logFailure(window, reason);
    const RecordStore *store = modGlobal::Store();
    if (store && store->LastFault() == StoreFault::OutcomeUnknown) {
        ShowMessageWithDetail(window,
                              QStringLiteral("It is not known whether %1 was saved: the connection to the database broke "
                                             "as it was being saved. Check the account before entering it again.")
                                  .arg(what.isEmpty() ? QStringLiteral("the record") : what),
                              reason, MsgIcon::Exclamation, title);
        return;
    }
    if (store && store->LastFault() == StoreFault::ConnectionLost) {
        // Known not stored: the database did not answer.
        ShowMessageWithDetail(window, text + QStringLiteral("\n\n") + ReadFailureText(), reason, icon, title);
        return;
    }
    if (store && store->LastFault() == StoreFault::Busy) {
        // Nothing was stored; what was typed stays, for a save once the other is done.
        ShowMessageWithDetail(window,
                              text + QStringLiteral("\n\nAnother computer is changing the same record. What you "
                                                    "entered is still here; save again in a moment."),
                              reason, icon, title);
        return;
    }
    ShowMessageWithDetail(window, text, reason, icon, title);
}

QString ReadFailureText()
{
    const RecordStore *store = modGlobal::Store();
    if (store && store->Location().IsServer())
        return QStringLiteral("The Turfwise server cannot be reached: %1. Check the network or ask whoever looks after "
                              "the server.")
            .arg(plainReason());
    return QStringLiteral("The database could not be read: %1").arg(plainReason());
}

void ReportReadFailure(QWidget *window)
{
    logFailure(window, StoreFailureReason());
    ShowMessage(window, ReadFailureText(), MsgIcon::Critical);
}
