#pragma once

#include "app/conventions/TaskWindow.h"

class EquipmentEditor;
class KeyedList;
class QLabel;
class QPushButton;

// Lists every piece of equipment; the chosen one can be changed and stored again, or
// deleted.
class frmUpdateEquipment : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmUpdateEquipment(QWidget *parent = nullptr);

    // Fills the list; false when there was nothing to list (the owner has been told).
    bool Load() override;

    // Fills lvEquip from the store; false when there was no row to show.
    bool LoadEquipmentList();

    EquipmentEditor *Editor() const { return m_editor; }

    QLabel *lblHeader = nullptr;
    KeyedList *lvEquip = nullptr;
    QLabel *lblData10 = nullptr;      // the selected record's identifier, never shown
    QPushButton *cmdMaintDone = nullptr;   // Maintenance Done... for the chosen record
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    // The list: nothing can be changed before a row is chosen.
    QWidget *FirstField() const override;

private:
    void SelectRecord(const QString &key);
    void Save();
    void Delete();
    void MaintenanceDone();
    void Clear();

    EquipmentEditor *m_editor = nullptr;
};
