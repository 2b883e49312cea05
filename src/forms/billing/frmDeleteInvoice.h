#pragma once

#include <QWidget>

#include <array>

class KeyedList;
class QLabel;
class QPushButton;

// Lists the stored invoices and removes the one chosen.
class frmDeleteInvoice : public QWidget
{
    Q_OBJECT
public:
    explicit frmDeleteInvoice(QWidget *parent = nullptr);

    // Opens the window on a fresh store and fills the invoice list. False when there
    // is no invoice (the window has warned and is to close again).
    bool Load();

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
