#pragma once

#include <QDate>
#include "store/StoreResult.h"
#include <QString>

#include <functional>

#include "app/conventions/TaskWindow.h"
#include "forms/customers/AccountEditor.h"
#include "store/Records.h"

class KeyedList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordStore;

// The frame of the add and the update account window: the heading with the business
// name, the window's list when it has one, the account editor, and Save, Clear and eXit.
// The two windows differ only in what they say and which store call they make.
class AccountWindow : public TaskWindow
{
    Q_OBJECT
public:
    AccountEditor *Editor() const { return m_editor; }

    QLabel *lblHeader = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;
    // How the account is billed: "Monthly" (as every account before) or "Per Visit".
    QComboBox *cboBilling = nullptr;
    // The account's e-mail address, where its invoices and statements are sent; optional.
    QLineEdit *txtEmail = nullptr;

protected:
    AccountWindow(AccountEditor::Mode mode, const QString &task);

    // A window with a list shows it across the width, between the heading and the editor,
    // and first in the Tab order.
    void PlaceList(KeyedList *list);

    // What the window says once the store has answered: the box when it refused, and the
    // question whether to go on with another account.
    struct Outcome {
        QString refused;
        QString refusedTitle;
        QString another;
        QString anotherTitle;
    };
    using AccountWrite = StoreResult (RecordStore::*)(const AccountFields &, double, const QDate &);

    // Hands the checked account to the store's add or update under its identifier (none:
    // nothing to store, refused). Refused: the box with the store's reason, and what was
    // typed stays. Stored: the window's question, Yes readying the window through `again`,
    // then the profile datasheet offer; on No the window closes.
    void StoreAccount(const QString &lawnId, AccountWrite write, const Outcome &outcome,
                      const std::function<void()> &again);

    // Shows how the stored account is billed (Monthly when the store does not say) and its
    // e-mail address; an empty identifier clears both.
    void ShowBilling(const QString &lawnId);

    AccountEditor *m_editor = nullptr;

private:
    // Tab follows the window from top to bottom: the list, the editor's fields as shown,
    // then the buttons from left to right.
    void OrderTabs(QWidget *list);
};
