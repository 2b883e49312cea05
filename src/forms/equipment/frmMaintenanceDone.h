#pragma once

#include "app/conventions/TaskWindow.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Maintenance Done: records that a piece of equipment was serviced on a day, with a note
// and what it cost, and moves its next maintenance date on by its schedule ("Other": the
// owner names the date).
class frmMaintenanceDone : public TaskWindow
{
    Q_OBJECT
public:
    frmMaintenanceDone(const QString &equipId, const QString &description, const QString &schedule,
                       QWidget *parent = nullptr);
    bool Load() override;

    QLabel *lblHeader = nullptr;
    QLabel *lblEquipment = nullptr;
    QDateEdit *datDone = nullptr;
    QLineEdit *txtNote = nullptr;
    QLineEdit *txtCost = nullptr;
    QDateEdit *datNext = nullptr;
    QLabel *lblNextNote = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

    // Stores it; false (after saying why) when it was not stored.
    bool Save();

signals:
    // The equipment's next date changed.
    void Recorded(const QString &equipId);

protected:
    QWidget *FirstField() const override;

private:
    void DoneChanged();

    QString m_equipId;
    QString m_schedule;
};
