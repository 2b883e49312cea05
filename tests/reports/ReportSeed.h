#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class RecordStore;

// Rows for the report tests, written through the store as the windows write them.
namespace Seed {

struct Account {
    Account(QString id_, QString first_ = QStringLiteral("Ann"), QString last_ = QStringLiteral("Baker"),
            QString company_ = QString(), QString address_ = QStringLiteral("12 Elm Street"),
            QString city_ = QStringLiteral("Springfield"), QString schedule_ = QStringLiteral("Weekly"),
            double fee_ = 25)
        : id(std::move(id_)), first(std::move(first_)), last(std::move(last_)), company(std::move(company_)),
          address(std::move(address_)), city(std::move(city_)), schedule(std::move(schedule_)), fee(fee_)
    {
    }
    QString id;
    QString first;
    QString last;
    QString company;                    // the account name when empty
    QString address;
    QString city;
    QString schedule;
    double fee;
    QDate start = QDate(2008, 6, 2);
    QStringList servicesYes;            // column names whose value is "YES"
};

void Profile(RecordStore &store, qint16 terms = 30);
void AddAccount(RecordStore &store, const Account &account);
// Sets the account's past-due amount and balance.
void SetBalance(RecordStore &store, const QString &lawnId, double pastDue, double balance);
void AddInvoice(RecordStore &store, const QString &invoiceId, const QString &lawnId, double current, double pastDue,
                double amount, const QDate &date, const QString &notes);
void AddEmployee(RecordStore &store, const QString &empId, const QDate &dob, double payRate);
void AddEquipment(RecordStore &store, const QString &equipId, const QString &schedule, double cost,
                  const QString &type = QStringLiteral("Mower"));

} // namespace Seed
