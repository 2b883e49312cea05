/*
 * Runs the work on a second thread while the calling thread updates the progress bar and handles
 * events until the work sets a flag.
 */
#include "app/conventions/OffThread.h"

#include "app/conventions/WorkProgress.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <thread>

bool RunOffThread(QWidget *window, const QString &text, int total, const std::function<void(std::atomic<int> &)> &work,
                  const std::function<void()> &cancel)
{
    std::atomic<int> done{0};
    std::atomic<bool> finished{false};
    WorkProgress progress(window, text, total, 0);
    std::thread worker([&] {
        work(done);
        finished = true;
    });
    bool cancelled = false;
    while (!finished) {
        if (!progress.Step(done.load()) && !cancelled) {
            cancelled = true;
            // Runs on the calling thread while the work is still going, so the two must be able to
            // overlap.
            cancel();
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The worker uses this function's locals by reference, so it must end before they go.
    worker.join();
    progress.Close();
    return !cancelled;
}
