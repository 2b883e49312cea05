/*
 * Builds sample records and turns a store's contents into text lines, so that a file database and
 * a server database can be compared as plain strings. The record builders put fixed values around
 * the one or two that a test varies. Snapshot asks an open store through its own read methods and
 * keeps the value types in the text, while Rows opens a separate connection and lists the tables
 * as they are stored. Nothing is kept between calls except the counter that names the connections
 * of Rows.
 */
#include "ServerKit.h"

#include "store/Schema.h"

#include <QAtomicInt>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ServerKit {

AccountFields Account(const QString &id, const QString &company)
{
    AccountFields f;
    f[Acct::LawnID] = id;
    f[Acct::LName] = QStringLiteral("Smith");
    f[Acct::FName] = QStringLiteral("Ann");
    f[Acct::Company] = company;
    f[Acct::Address] = QStringLiteral("1 Elm St");
    f[Acct::City] = QStringLiteral("Springfield");
    f[Acct::State] = QStringLiteral("IL");
    f[Acct::Zip] = QStringLiteral("62701");
    f[Acct::Mow] = QStringLiteral("Yes");
    f[Acct::Schedule] = QStringLiteral("Weekly");
    // The accents go beyond ASCII and the snowman beyond Latin-1, so an engine that lost the
    // text's encoding would give a different line.
    f[Acct::Notes] = QStringLiteral("Gate code 12; dog \u00e9l\u00e8ve \u2603");
    return f;
}

InvoiceFields Invoice(const QString &id, const QString &lawnId)
{
    InvoiceFields f;
    f[Inv::InvoiceID] = id;
    f[Inv::LawnID] = lawnId;
    // Not the company the tests pass to Account, so a read that took the account's company for the
    // invoice's would show in the text.
    f[Inv::Company] = QStringLiteral("Billed Co");
    f[Inv::City] = QStringLiteral("Springfield");
    f[Inv::Notes] = QStringLiteral("April");
    return f;
}

EmployeeFields Employee(const QString &id, const QString &last)
{
    EmployeeFields f;
    f[Emp::EmpID] = id;
    f[Emp::FName] = QStringLiteral("Bo");
    f[Emp::LName] = last;
    // Kept in step with the two names: Employee("E-1", "Jones") is "Bo Jones", the name an import
    // file gives under Assigned To.
    f[Emp::FullName] = QStringLiteral("Bo ") + last;
    f[Emp::PayType] = QStringLiteral("Hourly");
    return f;
}

EquipmentFields Equipment(const QString &id, const QString &brand)
{
    EquipmentFields f;
    f[Equip::EquipID] = id;
    f[Equip::EquipType] = QStringLiteral("Mower");
    f[Equip::EquipBrand] = brand;
    f[Equip::Schedule] = QStringLiteral("Monthly");
    return f;
}

// Filled by position, so the order must follow that of ProfileAddFields. The update fields of the
// server tests are copied from these ten by index.
ProfileAddFields Profile(const QString &business)
{
    ProfileAddFields f;
    f[0] = QStringLiteral("Owner");
    f[1] = QStringLiteral("Olive");
    f[2] = business;
    f[3] = QStringLiteral("9 Main St");
    f[4] = QStringLiteral("Springfield");
    f[5] = QStringLiteral("IL");
    f[6] = QStringLiteral("62701");
    f[7] = QStringLiteral("Olive Owner");
    f[8] = QStringLiteral("TWF-1");
    f[9] = QStringLiteral("555-0100");
    return f;
}

namespace {

// Puts the type before the value, so that a whole 1 ("whole:1") and a floating 1 ("double:1") do
// not pass for the same answer.
QString valueText(const QVariant &v)
{
    // Tested before the type, since a null can carry a type of its own and would otherwise print
    // as a zero or an empty text.
    if (v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    // Seventeen significant digits tell any two doubles apart: 0.1 + 0.2 prints as
    // 0.30000000000000004, not as 0.3.
    case QMetaType::Double: return QStringLiteral("double:") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate: return QStringLiteral("date:") + v.toDate().toString(Qt::ISODate);
    // Both widths share one tag, because drivers may hand out the same whole number in either.
    case QMetaType::Int:
    case QMetaType::LongLong: return QStringLiteral("whole:") + QString::number(v.toLongLong());
    default: break;
    }
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString());
}

// unordered: the query gives no order, so the rows are compared as a set.
QString setText(const QString &name, const RecordSet &rs, bool unordered = false)
{
    QStringList rows;
    for (const QVector<QVariant> &row : rs.Rows()) {
        QStringList fields;
        for (const QVariant &v : row)
            fields << valueText(v);
        rows << QStringLiteral("  ") + fields.join(QLatin1String(" | "));
    }
    // Sorted as finished text. Duplicates stay, so a row too many still shows.
    if (unordered)
        rows.sort();
    // The heading is there even without rows, so two empty answers still differ if their columns
    // or open state do.
    return (QStringList{QStringLiteral("%1 open=%2 [%3]").arg(name).arg(rs.IsOpen()).arg(rs.Columns().join(QLatin1Char(',')))}
            + rows)
        .join(QLatin1Char('\n'));
}

} // namespace

// One list entry for each read, in a fixed order, so two snapshots can be compared index by index.
QStringList Snapshot(RecordStore &s)
{
    QStringList out;
    out << setText(QStringLiteral("GetBusinessProfile"), s.GetBusinessProfile())
        << setText(QStringLiteral("CheckBusinessProfile"), s.CheckBusinessProfile())
        << setText(QStringLiteral("GetLastCustomerNumber"), s.GetLastCustomerNumber())
        << setText(QStringLiteral("GetLastInvoiceNumber"), s.GetLastInvoiceNumber())
        << setText(QStringLiteral("GetLastEquipmentNumber"), s.GetLastEquipmentNumber())
        << setText(QStringLiteral("GetLastEmployeeNumber"), s.GetLastEmployeeNumber())
        << setText(QStringLiteral("ListCustomers"), s.ListCustomers())
        << setText(QStringLiteral("ListCustomersForInvoice"), s.ListCustomersForInvoice())
        << setText(QStringLiteral("ListCustomersForPayment"), s.ListCustomersForPayment())
        << setText(QStringLiteral("ListCustomersForDelete"), s.ListCustomersForDelete())
        << setText(QStringLiteral("ListInvoices"), s.ListInvoices())
        << setText(QStringLiteral("ListEquipment"), s.ListEquipment())
        << setText(QStringLiteral("ListEquipmentForDelete"), s.ListEquipmentForDelete())
        << setText(QStringLiteral("ListEmployees"), s.ListEmployees())
        << setText(QStringLiteral("ListEmployeeNames"), s.ListEmployeeNames())
        << setText(QStringLiteral("CheckCustomersExist"), s.CheckCustomersExist())
        << setText(QStringLiteral("CheckEmployeesExist"), s.CheckEmployeesExist())
        << setText(QStringLiteral("CheckEquipmentExists"), s.CheckEquipmentExists())
        << setText(QStringLiteral("CheckInvoicesExist"), s.CheckInvoicesExist())
        << setText(QStringLiteral("ListInvoiceMonths"), s.ListInvoiceMonths(), true);
    const RecordSet accounts = s.ListCustomers();
    QStringList ids;
    for (const QVector<QVariant> &row : accounts.Rows())
        ids << row.value(accounts.ColumnIndex(QStringLiteral("LawnID"))).toString();
    // An account the scripts do not add, so the answers for an unknown identifier are compared
    // too.
    ids << QStringLiteral("C-404");
    for (const QString &id : ids) {
        out << setText(QStringLiteral("GetPastDue ") + id, s.GetPastDue(id))
            << setText(QStringLiteral("GetAccountBalance ") + id, s.GetAccountBalance(id))
            << setText(QStringLiteral("CountInvoices ") + id, s.CountInvoices(id))
            << setText(QStringLiteral("ListPayments ") + id, s.ListPayments(id))
            << setText(QStringLiteral("ListInvoicesOf ") + id, s.ListInvoicesOf(id));
    }
    return out;
}

// On failure the reason goes to error and the rows read so far are returned. On success error is
// left untouched, so a caller that tests it must pass in an empty string.
QStringList Rows(const StoreLocation &where, QString *error)
{
    // Qt keeps connections by name for the whole process, so each call takes a new one.
    static QAtomicInt counter;
    const QString name = QStringLiteral("kit-rows-%1").arg(counter.fetchAndAddRelaxed(1));
    QStringList out;
    {
        QSqlDatabase db = Schema::Connect(where, name);
        if (!db.isOpen()) {
            if (error)
                *error = db.lastError().text();
        } else {
            struct T {
                QString table;
                QString key;
            };
            QList<T> tables;
            for (const Schema::Table &t : Schema::Tables())
                tables << T{QString::fromLatin1(t.name), QString::fromLatin1(t.key)};
            tables << T{QStringLiteral("twIdentifiers"), QStringLiteral("Kind")}
                   << T{QStringLiteral("twPayments"), QStringLiteral("PaymentID")};
            for (const T &t : tables) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t.table, t.key))) {
                    if (error)
                        *error = q.lastError().text();
                    break;
                }
                while (q.next()) {
                    QStringList fields;
                    const QSqlRecord r = q.record();
                    for (int i = 0; i < r.count(); ++i) {
                        // PostgreSQL reports unquoted column names in lower case. One spelling is
                        // needed both for the text and for looking up the column's kind.
                        const QString column = Schema::ColumnSpelling(r.fieldName(i));
                        QVariant v = q.value(i);
                        QString text;
                        // Null comes first, as a null amount would otherwise read 0.00. Two
                        // decimals make 40 and 40.00 the same text.
                        if (v.isNull())
                            text = QStringLiteral("null");
                        else if (Schema::KindOf(column) == Schema::Kind::Amount)
                            text = QString::number(v.toDouble(), 'f', 2);
                        else
                            text = v.toString();
                        fields << column + QLatin1Char('=') + text;
                    }
                    out << t.table + QStringLiteral(": ") + fields.join(QLatin1String(", "));
                }
            }
        }
        db.close();
    }
    // Stands after the block because the database handle and its queries must be gone before Qt
    // removes the connection.
    QSqlDatabase::removeDatabase(name);
    return out;
}

} // namespace ServerKit
