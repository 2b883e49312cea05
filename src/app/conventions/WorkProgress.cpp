/*
 * Drives a cancellable progress bar: the constructor decides whether there is a bar at all, and
 * Step moves it and passes on Cancel.
 */
#include "app/conventions/WorkProgress.h"

#include <QApplication>
#include <QProgressDialog>

WorkProgress::WorkProgress(QWidget *window, const QString &text, int total, int from, int every)
    : m_total(total), m_every(every < 1 ? 1 : every)
{
    if (total < from)
        return;
    m_dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("Cancel"), 0, total, window);
    m_dialog->setObjectName(QStringLiteral("progress"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::Step(int done)
{
    if (!m_dialog)
        return true;
    // Of steps 1 to 25 with m_every 10, the bar is drawn at 10, 20 and 25. The constructor keeps
    // m_every at 1 or more, so the remainder cannot divide by zero.
    if (done % m_every == 0 || done == m_total) {
        m_dialog->setValue(done);
        QApplication::processEvents();
    }
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}

void WorkProgress::Close()
{
    m_dialog.reset();
}
