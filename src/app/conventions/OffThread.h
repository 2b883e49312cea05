#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// Work that waits on another computer (a mail server) runs on a thread of its own, so that
// the window keeps drawing: the progress bar with Cancel shows `done` of `total` as the work
// counts it, and Cancel calls `cancel` once (the work then ends as soon as it can). Returns
// when the work has ended; true unless Cancel was pressed.
bool RunOffThread(QWidget *window, const QString &text, int total, const std::function<void(std::atomic<int> &done)> &work,
                  const std::function<void()> &cancel);
