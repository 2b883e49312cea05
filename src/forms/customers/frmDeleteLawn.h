#pragma once

#include <QWidget>

#include <array>

class KeyedList;
class QLabel;
class QPushButton;

// The window in which the owner removes customer accounts, chosen from a list.
class frmDeleteLawn : public QWidget
{
    Q_OBJECT
public:
    explicit frmDeleteLawn(QWidget *parent = nullptr);

    // True when there was nothing to list and the window is to close again.
    bool IsClosing() const { return m_closing; }

    QLabel *lblHeader = nullptr;
    KeyedList *lvLawns = nullptr;
    QLabel *lblID = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label7 = nullptr;
    std::array<QLabel *, 3> lblData{};
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

    // Fills the list from the store; false when it holds no account.
    bool LoadAccountDeleteList();
    void ShowChosenAccount();
    void Delete();
    void Clear();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_closing = false;
    bool m_shown = false;
};
