#pragma once

#include <QWidget>

#include <array>

class KeyedList;
class QLabel;
class QPushButton;

// Lists the equipment and deletes the chosen piece, showing only what identifies it.
class frmDeleteEquipment : public QWidget
{
    Q_OBJECT
public:
    explicit frmDeleteEquipment(QWidget *parent = nullptr);

    // False when loading found nothing to list; the window is then to be closed.
    bool Loaded() const { return m_loaded; }

    // Fills lvEquip from the store; false when there was no row to show.
    bool LoadEquipmentDeleteList();

    QLabel *lblHeader = nullptr;
    KeyedList *lvEquip = nullptr;
    std::array<QLabel *, 4> lblData{};   // identifier, type, brand, model of the chosen row
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    void SelectRecord(const QString &key);
    void Delete();
    void Clear();

    bool m_loaded = false;
};
