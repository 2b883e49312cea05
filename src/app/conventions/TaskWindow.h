#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "reports/Reports.h"

class RecordStore;

// The base of every task window the main window opens. A window builds its widgets in
// its constructor and reads the store only in Load(), which says whether there is
// anything to show; OpenTaskWindow is the one way a window is opened.
class TaskWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TaskWindow(QWidget *parent = nullptr);

    // Fills the window from the store. False when there is nothing to show: the window
    // has said so to the owner and is discarded.
    virtual bool Load() = 0;

protected:
    // The field that has the focus when the window opens; nullptr leaves Qt's choice.
    virtual QWidget *FirstField() const { return nullptr; }
    // Puts the focus in the first field once the window is shown.
    void showEvent(QShowEvent *event) override;
    // Called once the first field has the focus after the window was first shown: a window
    // may undo here what the frame's passing activation left (a caption that took the
    // lost-focus style of a box the owner never used).
    virtual void Opened() {}

    // The shared store, made here when it is not there yet: the one place a window gets it.
    static RecordStore *Store();

private:
    bool m_shown = false;
};

// Makes a task window and loads it; nullptr (nothing shown) when it had nothing to show.
template <typename Window>
QWidget *OpenTaskWindow()
{
    auto window = std::make_unique<Window>();
    if (!window->Load())
        return nullptr;
    return window.release();
}

// The exchange after a record was saved, updated or deleted: the window's own question
// ("New Employee Record Saved! \n\nDo you want to add another Employee? ") with its own
// title, No the default. Yes: `again` readies the window for the next record. Either
// way `after` runs next (the datasheet offer, say); on No the window then closes.
// True when the owner goes on with another record.
bool AskAnother(QWidget *window, const QString &question, const QString &title, const std::function<void()> &again,
                const std::function<void()> &after = {});

// Offers the record's datasheet with the window's own question (Yes the default) and,
// on Yes, opens its preview. A sheet that cannot be built ends the offer quietly: opening
// only previews, so there is no printer to fail here.
void OfferDatasheet(QWidget *window, const QString &question, ReportId report, const QString &key);
