#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The splash window shown while start-up finishes: a short progress animation paced by
// the clock.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    // Shows the window and runs the whole animation before returning.
    void Load();
    void RunProgress();

    QLabel *lblVersion = nullptr;
    QLabel *imgBox = nullptr;
    QProgressBar *proBar = nullptr;
};
