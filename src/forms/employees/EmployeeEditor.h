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
class QRadioButton;

// The employee fields, composed into the add and the update window: the same boxes
// under the same names, the same checks, the same packing of the record, and the picture
// beside them. The windows differ in the date-of-birth box (masked in the add window,
// plain text in the update window) and in two messages; what surrounds the fields, the
// store call and what is said after it are the windows' own.
class EmployeeEditor : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Add, Update };

    EmployeeEditor(Mode mode, QWidget *parent);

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

    QLabel *imgBox = nullptr;
    QLabel *lblRequired = nullptr;

    // The date-of-birth box: "mskBox", masked, in the add window; "txtBox15", plain
    // text of any length, in the update window.
    QLineEdit *DateBox() const { return m_dateBox; }

    // True when the fields may be saved; otherwise the first problem has been shown over
    // the window and the focus is on its field. A pay rate must lie between 0 and
    // Format::MaxAmount.
    bool ValidateEmployee(QWidget *window);

    // The record as the store takes it, from validated input.
    struct PackedEmployee {
        EmployeeFields fields;
        double payRate = 0;
        QDate dob;
    };
    PackedEmployee PackEmployee(const QString &empId) const;

    // Empties every box, the date box included, and chooses "Hour" again.
    void ClearFields();

    // Shows a stored pay basis: the option whose caption is exactly the text, or none
    // for any other text, which is then kept to be stored again unless the owner
    // chooses an option.
    void ChoosePayBasis(const QString &basis);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildFields();
    void InstallEnterOrder();
    void SetTabOrder();
    // The text read from the date box as a date (with a mask, the mask's separators and
    // placeholders are part of it, so a half-filled box never reads as a date).
    QString DateText() const;

    Mode m_mode;
    QLineEdit *m_dateBox = nullptr;
    QButtonGroup *m_basisGroup = nullptr;
    QString m_shownPayBasis;
};
