#pragma once

#include <array>

#include "app/conventions/TaskWindow.h"

class KeyedList;
class QLabel;
class QPushButton;

// Lists the stored invoices and removes the one chosen.
class frmDeleteInvoice : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmDeleteInvoice(QWidget *parent = nullptr);

    // Fills the invoice list. False when there is no invoice (the window has warned).
    bool Load() override;

protected:
    // The list: the window has nothing else to fill in.
    QWidget *FirstField() const override;

private:
    bool LoadInvoiceList();
    void SelectInvoice(const QString &invoiceId);
    void Delete();
    void Clear();

    QLabel *lblHeader = nullptr;
    KeyedList *lvInvoices = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label2 = nullptr;
    // 0 the invoice identifier Delete uses, 1 customer, 2 invoice date, 3 total.
    std::array<QLabel *, 4> lblData{};
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;
};
