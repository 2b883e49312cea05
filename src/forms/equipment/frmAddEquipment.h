#pragma once

#include "app/conventions/TaskWindow.h"

class EquipmentEditor;
class QLabel;
class QPushButton;

// Records a new piece of equipment with its maintenance plan, then offers its datasheet.
class frmAddEquipment : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmAddEquipment(QWidget *parent = nullptr);

    // Nothing is read before the first save, which draws the identifier.
    bool Load() override { return true; }

    // The identifier for the record being saved: one above the highest number in use.
    QString NextEquipmentId();

    EquipmentEditor *Editor() const { return m_editor; }

    QLabel *lblHeader = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    QWidget *FirstField() const override;

private:
    void Save();
    void Clear();

    EquipmentEditor *m_editor = nullptr;
};
