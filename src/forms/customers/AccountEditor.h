#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

#include "app/conventions/ListLoading.h"
#include "store/Records.h"

class KeyedList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// Fills an account list of the update or the delete window from the store, with the
// customer warnings. An unreadable list is reported and the window stays, with nothing to
// choose; false only when there is no account to list.
bool LoadCustomerList(QWidget *window, KeyedList *list, ListLoading::ListQuery query,
                      const ListLoading::RowTexts &rowTexts);

// The customer-account editor shared by the add and the update window: the same
// controls under the same names, the same checks, and the same packing of the record.
// The two windows differ only in what surrounds the editor and in a few details of
// input (lengths, Enter, tool tips), chosen by the mode.
class AccountEditor : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Add, Update };

    // The schedule words, in the order the list offers them.
    static const QStringList &ScheduleWords();

    // The fee as stored: the typed amount read in the user's locale and rounded to whole
    // cents through the list pattern, so that what is stored is what the lists show.
    static double ConvertFee(const QString &text);

    // Input controls; objectNames are the name with the index ("txtBox3").
    std::array<QLineEdit *, 10> txtBox{};
    std::array<QComboBox *, 2> cboBox{};
    QDateEdit *datBox = nullptr;
    QTextEdit *rtBox = nullptr;
    std::array<QCheckBox *, 14> chkBox{};
    std::array<QLabel *, 15> lblData{};

    QLabel *lblHeader = nullptr;
    QLabel *imgBox = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

    // True when the input may be saved; otherwise the first problem has been reported
    // and the focus is on the field concerned.
    bool ValidateAccount();

    // Fills the Assigned To list with the employees' display names and selects the first.
    void LoadEmployees();

    // The record as the store takes it, from validated input. State and postal code
    // are upper-cased only when asked (the add window does, the update window not).
    struct PackedAccount {
        AccountFields fields;
        double fee = 0;
        QDate startDate;
    };
    PackedAccount PackAccount(const QString &lawnId, bool upperCaseStateAndZip) const;

    // The start date in the box; invalid while the box is blank (an account without one).
    QDate StartDate() const;

    // Asks whether to show the account's profile datasheet and shows it.
    void OfferCustomerDatasheet(const QString &lawnId);

protected:
    // Builds the window: header, the optional list across the width, the editor, the
    // buttons. The window's task goes into the caption.
    AccountEditor(Mode mode, const QString &task, QWidget *list = nullptr, QWidget *parent = nullptr);

    // Empties the inputs and restores the captions; the windows add their own last steps.
    void ClearEditor();

    // Shows a service box's state in its caption: bold blue when checked.
    void RestyleService(int index);

    void SetStartDateToday();
    // Shows a stored start date; an invalid one (none stored) leaves the box blank.
    void ShowStartDate(const QDate &date);

    Mode m_mode;
    QWidget *m_list = nullptr;   // the list above the editor, when the window has one

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    QWidget *BuildInputs();
    QWidget *BuildServicesAndNotes();
    void LinkCaptions();
    void SetDesignedLook();
    QWidget *EnterTarget(int box) const;
};
