#pragma once

#include "app/conventions/TaskWindow.h"

#include <QDate>
#include <QString>

#include <vector>

class DateBox;
class KeyedList;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Employee Hours: each employee's hours of a day, as a start, an end and a break or as
// the hours alone; an employee without hours recorded for the day starts from the time
// the day's visits took.
class frmEmployeeHours : public TaskWindow
{
    Q_OBJECT
public:
    frmEmployeeHours();
    bool Load() override;

    enum Column { ColEmpID, ColEmployee, ColStart, ColEnd, ColBreak, ColHours, ColVisits, ColumnCount };

    QLabel *lblHeader = nullptr;
    DateBox *datBox = nullptr;
    KeyedList *lvHours = nullptr;
    QLineEdit *txtStart = nullptr;
    QLineEdit *txtEnd = nullptr;
    QSpinBox *txtBreak = nullptr;
    QLineEdit *txtHours = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

    // Reads the chosen day; false (after saying why) when it could not be read.
    bool ShowDay();
    // Stores the day's hours; false (after saying why) when they were not stored.
    bool Save();

protected:
    QWidget *FirstField() const override;

private:
    struct Entry {
        QString empId;
        QString name;
        QString start, end;
        int breakMinutes = 0;
        QString hours;        // as typed or worked out
        int visits = 0;
        bool recorded = false;
    };
    int Selected() const;
    void ShowEntry();
    void ShowRow(int entry);
    void TimesEdited();
    void HoursEdited();

    QDate m_day;
    std::vector<Entry> m_entries;
    bool m_showing = false;
};
