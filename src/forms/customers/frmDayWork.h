#pragma once

#include "store/StoreResult.h"
#include "app/conventions/TaskWindow.h"
#include "ledger/DayWork.h"

#include <QDate>

#include <array>

class KeyedList;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Record the Day's Work: the day's visits by crew, each marked done (the default),
// skipped with a reason, or moved to another date, with the time spent; one-off jobs
// added with their account, services and charge; all saved in one transaction. A day
// recorded before opens with what was recorded, for correction.
class frmDayWork : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmDayWork(const QDate &day, QWidget *parent = nullptr);

    // Reads the day's sheet. False when the store cannot be read (after saying so).
    bool Load() override;

    // Opens the window for a day as a child of the main window; false when it had nothing
    // to show.
    static bool OpenFor(const QDate &day);

    enum Column { ColCrew, ColTime, ColAccount, ColCustomer, ColAddress, ColServices, ColOutcome, ColMinutes, ColCharge,
                  ColNote, ColumnCount };

    QLabel *lblHeader = nullptr;
    QLabel *lblDay = nullptr;
    KeyedList *lvVisits = nullptr;
    std::array<QRadioButton *, 3> optBox{};     // Done, Skipped, Moved
    QComboBox *cboReason = nullptr;
    QDateEdit *datMoved = nullptr;
    QSpinBox *txtMinutes = nullptr;
    QLineEdit *txtNote = nullptr;
    QComboBox *cboAccount = nullptr;
    QLineEdit *txtServices = nullptr;
    QLineEdit *txtCharge = nullptr;
    QPushButton *cmdAddJob = nullptr;
    QPushButton *cmdRemoveJob = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

    // Stores the day; false (after saying why) when it was not stored.
    bool Save();
    const DayWork::Day &Sheet() const { return m_day; }

protected:
    QWidget *FirstField() const override;

private:
    StoreResult ReadDay();
    void FillList();
    QString KeyOf(int entry) const;
    int SelectedEntry() const;
    void ShowEntry();
    void EntryEdited();
    void ShowRow(int entry);
    void AddJob();
    void RemoveJob();

    QDate m_date;
    DayWork::Day m_day;
    std::vector<DayWork::Account> m_accounts;
    int m_nextJob = -1;          // jobs not yet stored are told apart by numbers below 0
    bool m_showing = false;      // the editor is being filled from a row
};
