/*
 * Gives task windows their first focus and the shared store, and asks the questions that follow a
 * save, acting on the answer through callbacks, by closing the window or by opening a report.
 */
#include "app/conventions/TaskWindow.h"

#include <QTimer>

#include "app/conventions/Clock.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"

TaskWindow::TaskWindow(QWidget *parent)
    : QWidget(parent)
{
}

void TaskWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Set before the timer runs, so that being hidden and shown again neither moves the focus nor
    // calls Opened twice.
    m_shown = true;
    // After the frame has activated the window, which would give the focus to the first
    // control in the tab chain (a button, in some windows).
    QTimer::singleShot(0, this, [this] {
        if (QWidget *first = FirstField())
            first->setFocus(Qt::OtherFocusReason);
        Opened();
    });
}

RecordStore *TaskWindow::Store()
{
    // While there is no store, each call tries again to open one; the result is still null when
    // that fails.
    if (!modGlobal::Store())
        modGlobal::CreateStore();
    return modGlobal::Store();
}

bool AskAnother(QWidget *window, const QString &question, const QString &title, const std::function<void()> &again,
                const std::function<void()> &after)
{
    const bool another = ShowMessage(window, question, MsgIcon::Question, MsgButtons::YesNo, title, MsgAnswer::No)
                         == MsgAnswer::Yes;
    if (another && again)
        again();
    if (after)
        after();
    // The window is closed last, so `after` can still use it.
    if (!another)
        modGlobal::CloseWindow(window);
    return another;
}

void OfferDatasheet(QWidget *window, const QString &question, ReportId report, const QString &key)
{
    Clock::ProcessEvents();
    if (ShowMessage(window, question, MsgIcon::Question, MsgButtons::YesNo, QString(), MsgAnswer::Yes)
        != MsgAnswer::Yes)
        return;
    Clock::ProcessEvents();
    WaitCursor wait;
    Clock::ProcessEvents();
    Reports::OpenReport(report, key);
}
