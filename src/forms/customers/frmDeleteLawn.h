#pragma once

#include <QString>

#include <array>
#include <optional>

#include "app/conventions/TaskWindow.h"
#include "store/StoreResult.h"

class KeyedList;
class QLabel;
class QPushButton;

// The window in which the owner removes customer accounts, chosen from a list.
class frmDeleteLawn : public TaskWindow
{
    Q_OBJECT
public:
    frmDeleteLawn();

    // The accounts; false when there is none to list.
    bool Load() override;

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
    // Asks first, naming the account with its balance and invoices; Yes deletes.
    void Delete();
    void Clear();

protected:
    QWidget *FirstField() const override;

private:
    // The question before deleting the account; empty when the store no longer has the
    // account, nullopt when its balance or invoices could not be read.
    std::optional<QString> DeleteQuestion(const QString &lawnId, StoreResult *why) const;
};
