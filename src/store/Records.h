#pragma once

#include <QDate>
#include <QString>

#include <array>

// The fixed-layout vectors in which windows hand a record to RecordStore. Each text
// vector has one element more than it uses; the last one is always empty and ignored.

// AccountFields: 0 LawnID, 1 LName, 2 FName, 3 Company, 4 Address, 5 City, 6 State,
// 7 Zip, 8 Phone1, 9 Mow, 10 Edge, 11 Mulch, 12 Rake, 13 Vacuum, 14 Spray,
// 15 Fertilize, 16 Blow, 17 Water, 18 Seed, 19 Weed, 20 Beds, 21 Aerate, 22 Other,
// 23 LawnName, 24 Notes, 25 Schedule, 26 AssignedTo, 27 StartTime, 28 unused.
using AccountFields = std::array<QString, 29>;

// EmployeeFields: 0 FName, 1 MName, 2 LName, 3 Add1, 4 Add2, 5 City, 6 State, 7 Zip,
// 8 Phone1, 9 Phone2, 10 SSN, 11 Contact, 12 ContactPhone, 13 PayType, 14 Notes,
// 15 EmpID, 16 FullName, 17 unused.
using EmployeeFields = std::array<QString, 18>;

// EquipmentFields: 0 EquipID, 1 EquipType, 2 EquipBrand, 3 EquipModel, 4 EquipSN,
// 5 EquipColor, 6 Schedule, 7 Notes, 8 unused.
using EquipmentFields = std::array<QString, 9>;

// EquipmentDates: 0 DateAccquired, 1 DateNextMaint, 2 unused.
using EquipmentDates = std::array<QDate, 3>;

// InvoiceFields: 0 InvoiceID, 1 Company, 2 Address, 3 City, 4 State, 5 Zip, 6 LawnID,
// 7 Notes, 8 unused.
using InvoiceFields = std::array<QString, 9>;

// InvoiceAmounts: 0 CurrentCharge, 1 PastDueAmount, 2 InvoiceAmount, 3 the account's
// AcctBalance as the window saw it when it took the past due from it (not stored with the
// invoice; the store counts any change since), 4 unused.
using InvoiceAmounts = std::array<double, 5>;

// ProfileFields for adding: 0 LName, 1 FName, 2 Business, 3 Address, 4 City, 5 State,
// 6 Zip, 7 FullName, 8 the identifier "TWF-1", 9 Phone, 10 unused.
using ProfileAddFields = std::array<QString, 11>;

// ProfileFields for updating: 0 LName, 1 FName, 2 Business, 3 Address, 4 City,
// 5 State, 6 Zip, 7 FullName, 8 Phone, 9 unused.
using ProfileUpdateFields = std::array<QString, 10>;

// Positions by name, for the windows that pack the vectors.
namespace Acct {
enum : int { LawnID, LName, FName, Company, Address, City, State, Zip, Phone1,
             Mow, Edge, Mulch, Rake, Vacuum, Spray, Fertilize, Blow, Water, Seed, Weed,
             Beds, Aerate, Other, LawnName, Notes, Schedule, AssignedTo, StartTime };
}
namespace Emp {
enum : int { FName, MName, LName, Add1, Add2, City, State, Zip, Phone1, Phone2, SSN,
             Contact, ContactPhone, PayType, Notes, EmpID, FullName };
}
namespace Equip {
enum : int { EquipID, EquipType, EquipBrand, EquipModel, EquipSN, EquipColor, Schedule, Notes };
enum : int { DateAccquired = 0, DateNextMaint = 1 };
}
namespace Inv {
enum : int { InvoiceID, Company, Address, City, State, Zip, LawnID, Notes };
enum : int { CurrentCharge = 0, PastDueAmount = 1, InvoiceAmount = 2, AcctBalance = 3 };
}
