#pragma once

#include "store/RecordStore.h"

#include <QPointer>
#include <QString>

#include <memory>

class QProgressDialog;

// The program's face for a save that waits for another computer: after a second of
// waiting, "Waiting for another computer that is changing C-12..." with Cancel, the
// window staying responsive while the store waits on a thread of its own.
class StoreWait final : public LockWaiter
{
public:
    StoreWait();
    ~StoreWait() override;
    bool Waiting(const QString &subject) override;
    void Done() override;

    // The text shown for what a save changes.
    static QString TextFor(const QString &subject);

private:
    QPointer<QProgressDialog> m_dialog;
};
