#pragma once

#include <QDate>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>

#include "store/Records.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTextEdit;
class RecordStore;

// The fields of one customer account, composed into the add and the update window: the
// same controls under the same names, the same checks, and the same packing of the
// record. The two windows differ in a few details of input (lengths, Enter, tool tips,
// upper case), chosen by the mode.
class AccountEditor : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Add, Update };

    // Messages about the fields go to the window the editor stands in.
    AccountEditor(Mode mode, QWidget *window);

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
    QLabel *imgBox = nullptr;

    // True when the input may be saved; otherwise the first problem has been reported
    // and the focus is on the field concerned.
    bool ValidateAccount();

    // Fills the Assigned To list with the employees' display names and selects the first.
    void LoadEmployees(RecordStore *store);

    // The record as the store takes it, from validated input. The add window upper-cases
    // state and postal code, the update window stores them as they stand.
    struct PackedAccount {
        AccountFields fields;
        double fee = 0;
        QDate startDate;
    };
    PackedAccount PackAccount(const QString &lawnId) const;

    // The start date in the box; invalid while the box is blank (an account without one).
    QDate StartDate() const;
    // Shows a stored start date; an invalid one (none stored) leaves the box blank.
    void ShowStartDate(const QDate &date);

    // The inputs as the window shows them: down the left column (Schedule before the fee
    // on their shared line), then the services down their columns, then the notes.
    QVector<QWidget *> TabOrder() const;

    // Shows a service box's state in its caption: bold blue when checked.
    void RestyleService(int index);

    // Empties the inputs and restores the captions; the date goes back to today and the
    // lists to their first entries.
    void Clear();
    // Every caption in the design style, as before any input had the focus.
    void ShowDesignedCaptions();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    QWidget *BuildInputs();
    QWidget *BuildServicesAndNotes();
    // Frames, widths, tips and the designed look of the captions.
    void DressCaptions();
    QWidget *EnterTarget(int box) const;

    Mode m_mode;
    QWidget *m_window;
};
