#pragma once

#include <QWidget>

class EquipmentEditor;
class KeyedList;
class QLabel;
class QPushButton;

// Lists every piece of equipment; the chosen one can be changed and stored again, or
// deleted.
class frmUpdateEquipment : public QWidget
{
    Q_OBJECT
public:
    explicit frmUpdateEquipment(QWidget *parent = nullptr);

    // False when loading found nothing to list; the window is then to be closed.
    bool Loaded() const { return m_loaded; }

    // Fills lvEquip from the store; false when there was no row to show.
    bool LoadEquipmentList();

    EquipmentEditor *Editor() const { return m_editor; }

    QLabel *lblHeader = nullptr;
    KeyedList *lvEquip = nullptr;
    QLabel *lblData10 = nullptr;      // the selected record's identifier, never shown
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    void SelectRecord(const QString &key);
    void Save();
    void Delete();
    void Clear();

    EquipmentEditor *m_editor = nullptr;
    bool m_loaded = false;
};
