/*
 * Keeps one cancellable box on the screen while a save waits: the first Waiting call builds it,
 * later calls only change its text, and Done removes it so that the next wait starts afresh.
 */
#include "app/conventions/StoreWait.h"

#include <QApplication>
#include <QProgressDialog>

StoreWait::StoreWait() = default;

StoreWait::~StoreWait()
{
    delete m_dialog.data();
}

QString StoreWait::TextFor(const QString &subject)
{
    return QStringLiteral("Waiting for another computer that is changing %1...")
        .arg(subject.isEmpty() ? QStringLiteral("these records") : subject);
}

bool StoreWait::Waiting(const QString &subject)
{
    if (!m_dialog) {
        // Over the window that saves; application-modal, so nothing else is started
        // while the save is still to be told.
        auto *dialog = new QProgressDialog(TextFor(subject), QStringLiteral("Cancel"), 0, 0, QApplication::activeWindow());
        dialog->setObjectName(QStringLiteral("storeWait"));
        dialog->setWindowTitle(QStringLiteral("Turfwise"));
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setMinimumDuration(0);
        dialog->setMinimumWidth(420);
        dialog->setAutoReset(false);
        dialog->setAutoClose(false);
        dialog->show();
        m_dialog = dialog;
    } else {
        m_dialog->setLabelText(TextFor(subject));
    }
    // Takes in a click on Cancel before the answer is read. The box may also go here with its
    // parent window, which then counts as Cancel.
    QApplication::processEvents();
    return m_dialog && !m_dialog->wasCanceled();
}

void StoreWait::Done()
{
    delete m_dialog.data();
}
