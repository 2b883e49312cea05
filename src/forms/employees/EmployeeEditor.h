#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <array>

#include "store/Records.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QLocale;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// The employee fields shared by the add and the update window: the same boxes under the
// same names, the same checks, the same packing of the record and the same datasheet
// offer. The windows differ in the date-of-birth box (masked in the add window, plain
// text in the update window), in two messages, and in what surrounds the fields.
class EmployeeEditor : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Add, Update };

    // The pay-basis captions, in the order of the options.
    static const std::array<QString, 3> &PayBasisCaptions();

    // The masked box's input mask in the locale's day/month/year order: two places for
    // day and month, four for the year, the locale's separator, "_" for an empty place.
    static QString DateMask(const QLocale &locale);

    // Boxes 0 to 13 are one-line boxes; box 14, the notes, is multi-line.
    std::array<QLineEdit *, 14> txtBox{};
    QPlainTextEdit *txtBox14 = nullptr;
    std::array<QRadioButton *, 3> optBox{};
    // Field captions in screen order (the date of birth is the twelfth, the notes last).
    std::array<QLabel *, 16> lblData{};

    QLabel *lblHeader = nullptr;
    QLabel *imgBox = nullptr;
    QLabel *lblRequired = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdDelete = nullptr;   // the update window only
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

    // True when the fields may be saved; otherwise the first problem has been shown and
    // the focus is on its field. A pay rate must lie between 0 and Format::MaxAmount.
    bool ValidateEmployee();

    // The record as the store takes it, from validated input.
    struct PackedEmployee {
        EmployeeFields fields;
        double payRate = 0;
        QDate dob;
    };
    PackedEmployee PackEmployee(const QString &empId) const;

    // Asks whether to show the employee's profile datasheet and shows it.
    void OfferEmployeeDatasheet(const QString &empId);

protected:
    EmployeeEditor(Mode mode, const QString &task, QWidget *parent = nullptr);

    // The date-of-birth box and the text read from it as a date (with a mask, the
    // mask's separators and placeholders are part of it, so a half-filled box never
    // reads as a date).
    QLineEdit *DateBox() const { return m_dateBox; }
    QString DateText() const;

    // Inserts a widget (the update window's list) between the heading and the fields.
    void InsertAboveFields(QWidget *widget);

    // Empties every box, the date box included, and chooses "Hour" again.
    void ClearFields();

    // Shows a stored pay basis: the option whose caption is exactly the text, or none
    // for any other text, which is then kept to be stored again unless the owner
    // chooses an option.
    void ChoosePayBasis(const QString &basis);

private:
    QWidget *BuildFields();
    void InstallEnterOrder();
    void SetTabOrder();

    Mode m_mode;
    QLineEdit *m_dateBox = nullptr;
    QButtonGroup *m_basisGroup = nullptr;
    QString m_shownPayBasis;
    QVBoxLayout *m_outer = nullptr;
};
