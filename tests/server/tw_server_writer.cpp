// One of the writers of the concurrency test: posts invoices and payments to the shared
// accounts through its own store, as a copy of the program on another computer would:
// it reads the next number and the balance as the window does, then saves.
//   tw_server_writer FOLDER WRITER COUNT ACCOUNTS
// FOLDER is an installation folder (its lawn/turfwise.server or lawn/turfwise.twd).
#include "store/RecordStore.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        QTextStream(stderr) << "usage: tw_server_writer FOLDER WRITER COUNT ACCOUNTS\n";
        return 2;
    }
    const int writer = args.at(2).toInt();
    const int count = args.at(3).toInt();
    const int accounts = args.at(4).toInt();
    RecordStore::OpenError error;
    std::unique_ptr<RecordStore> store = RecordStore::Open(StoreLocation::ForInstallFolder(args.at(1)), &error);
    if (!store) {
        QTextStream(stderr) << "cannot open the store: " << error.description << "\n";
        return 1;
    }
    const QDate day(2026, 4, 1);
    for (int i = 0; i < count; ++i) {
        const QString lawnId = QStringLiteral("C-%1").arg(1 + (i + writer * 5) % accounts);
        RecordSet last = store->GetLastInvoiceNumber();
        RecordSet balance = store->GetAccountBalance(lawnId);
        if (!last.IsOpen() || !balance.IsOpen() || balance.RowCount() != 1) {
            QTextStream(stderr) << "read failed: " << FirstFailure({&last, &balance}).Message() << "\n";
            return 1;
        }
        const double seen = balance.Field(QStringLiteral("AcctBalance")).toDouble();
        const double charge = 10 + (i % 7) * 0.25 + writer * 0.01;
        InvoiceFields f;
        f[Inv::InvoiceID] = QStringLiteral("I-%1").arg(last.Field(0).toLongLong() + 1);
        f[Inv::LawnID] = lawnId;
        f[Inv::Company] = QStringLiteral("Writer %1").arg(writer);
        InvoiceAmounts a{};
        a[Inv::CurrentCharge] = charge;
        a[Inv::PastDueAmount] = seen;
        a[Inv::InvoiceAmount] = seen + charge;
        a[Inv::AcctBalance] = seen;
        if (const StoreResult added = store->AddInvoice(f, a, day); !added) {
            QTextStream(stderr) << "invoice failed: " << added.Message() << "\n";
            return 1;
        }
        if (const StoreResult paid = store->AddPayment(lawnId, 3 + (i % 5) * 0.1, day); !paid) {
            QTextStream(stderr) << "payment failed: " << paid.Message() << "\n";
            return 1;
        }
    }
    return 0;
}
