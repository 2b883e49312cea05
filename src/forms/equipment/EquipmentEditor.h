#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

#include "store/Records.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextEdit;

// The fields of one piece of equipment with its maintenance plan, composed into the add
// and the update window: the type list, the text boxes, the two date pickers, the
// schedule options, the notes and the picture, with their captions, limits, focus
// colouring and Enter moves; the checks before a save and the record packed for the store.
class EquipmentEditor : public QWidget
{
    Q_OBJECT
public:
    // The lowest date each picker accepts; both accept up to 31 December 9999.
    EquipmentEditor(const QDate &acquiredMinimum, const QDate &nextMaintMinimum, QWidget *parent);

    static const QStringList &EquipmentTypes();   // the 38 types, "Aerator" first
    static const QStringList &ScheduleWords();    // the six option captions, in order

    // Trims the window's text boxes and the type box (all white space at the ends).
    void TrimFields(QWidget *window);
    // The eight checks, in order; the first that fails is shown and takes the focus.
    // The cost must lie between 0 and Format::MaxAmount; a picker without a date passes
    // its date check.
    bool ValidateEquipment(QWidget *window);

    // The caption of the first chosen schedule option; empty when none is chosen.
    QString ChosenSchedule() const;
    // Shows a stored schedule: the option whose caption is exactly the word, or none
    // for an empty or unknown word, which is then kept to be stored again unless the
    // owner chooses an option.
    void ChooseSchedule(const QString &word);
    // What a save stores: the chosen option's caption, else the word last shown.
    QString ScheduleToStore() const;

    // The record as the store's add and update take it, from validated input; the
    // identifier goes to position 0.
    struct PackedEquipment {
        EquipmentFields fields{};
        EquipmentDates dates{};
        double cost = 0;
    };
    PackedEquipment Pack(const QString &equipId) const;

    // Shows a stored date. A date below the picker's designed minimum widens the range
    // for this record, so that saving it again never moves the date. A missing date
    // (invalid) leaves the picker blank: it then stands one day below its range, where
    // it shows no text, and reads as no date until the owner picks, steps to or types
    // one (a typed character goes into the first part of today's date).
    void ShowStoredDate(int picker, const QDate &date);
    // The picker's date; invalid while it is blank.
    QDate PickedDate(int picker) const;

    // Empties the fields: text boxes, options unchosen with black captions, pickers on
    // today within their designed ranges, notes, the first type; the focus to the type.
    void ClearFields();

    QComboBox *cboBox = nullptr;
    std::array<QLineEdit *, 5> txtBox{};
    std::array<QDateEdit *, 2> datBox{};
    std::array<QRadioButton *, 6> optBox{};
    QTextEdit *rtBox = nullptr;
    std::array<QLabel *, 10> lblData{};
    QLabel *imgBox = nullptr;

    static constexpr int NotesLimit = 254;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    bool isBlank(int picker) const;
    void selectType();
    static void setCaptionLook(QWidget *caption, const QColor &colour, bool bold);

    void unchooseSchedule();

    std::array<QDate, 2> m_designedMinimum;
    QButtonGroup *m_schedule = nullptr;
    QString m_shownSchedule;
};
