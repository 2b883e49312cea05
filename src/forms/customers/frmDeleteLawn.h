#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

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
    // Asks first, naming the account with its balance and invoices; Yes deletes.
    void Delete();
    void Clear();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The question before deleting the account; empty when the store no longer has the
    // account, nullopt when its balance or invoices could not be read.
    std::optional<QString> DeleteQuestion(const QString &lawnId) const;

    // The last name of each listed account, by identifier.
    QHash<QString, QString> m_lastNames;
    bool m_closing = false;
    bool m_shown = false;
};
