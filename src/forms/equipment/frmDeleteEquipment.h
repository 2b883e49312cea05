#pragma once

#include "app/conventions/TaskWindow.h"

#include <array>

class KeyedList;
class QLabel;
class QPushButton;

// Lists the equipment and deletes the chosen piece, showing only what identifies it.
class frmDeleteEquipment : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmDeleteEquipment(QWidget *parent = nullptr);

    // Fills the list; false when there was nothing to list (the owner has been told).
    bool Load() override;

    // Fills lvEquip from the store; false when there was no row to show.
    bool LoadEquipmentDeleteList();

    QLabel *lblHeader = nullptr;
    KeyedList *lvEquip = nullptr;
    std::array<QLabel *, 4> lblData{};   // identifier, type, brand, model of the chosen row
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    // The list: nothing can be changed before a row is chosen.
    QWidget *FirstField() const override;

private:
    void SelectRecord(const QString &key);
    void Delete();
    void Clear();
};
