#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// The progress bar with Cancel of work that may take more than a second: made only from
// `from` steps on (window-modal, shown at once), and drawn every `every` steps and at the
// last, where drawing each step would cost more than the work.
class WorkProgress
{
public:
    WorkProgress(QWidget *window, const QString &text, int total, int from, int every = 1);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // Hears how many steps are done; false once Cancel was pressed.
    bool Step(int done);
    bool Cancelled() const { return m_cancelled; }
    // Takes the bar away, before the outcome is told.
    void Close();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_total = 0;
    int m_every = 1;
    bool m_cancelled = false;
};
