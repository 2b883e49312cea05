#pragma once

#include "store/StoreLocation.h"

#include <QString>

#include <functional>

// Copies a whole database from one engine to the other: every table, the identifiers'
// high-water marks and the payment history with its own numbers. Used by
// `turfwise-cli migrate` and by the start-up backup of a server database.
namespace StoreCopy {

// Whether a database holds no records: no tables yet, or the tables without a row (and
// no identifier issued). False with *error when it cannot be read.
bool IsEmpty(const StoreLocation &where, bool *empty, QString *error = nullptr);

// Copies from into to, in one transaction on the target. A file target must not exist
// (it is created, owner-only); a server target must be empty (its tables are made when
// missing). On failure the target holds nothing of the copy (a new file is removed) and
// *error says why. progress, when given, hears the rows copied so far.
// A file is written under UnfinishedName beside the target and renamed when complete;
// the unfinished copy of a killed earlier run there (or a target holding the tables and
// no record, as earlier versions left one) is removed and the copy made again, and
// *notice says so.
bool Copy(const StoreLocation &from, const StoreLocation &to, QString *error = nullptr,
          const std::function<void(qint64)> &progress = {}, QString *notice = nullptr);

// ".NAME.partial" beside the file: where a copy into it is made.
QString UnfinishedName(const QString &file);

} // namespace StoreCopy
