#pragma once

#include "store/RecordStore.h"

#include <QVariant>
#include <QVector>

// What an operation kept in a file of its own may do inside RecordStore::WriteWith's
// transaction: run a statement with bound values, read rows, lock them on the server, or
// refuse with a reason.
class RecordStore::Work
{
public:
    virtual ~Work() = default;
    // A statement that changes rows; rows, when given, tells how many it touched.
    virtual bool Exec(const QString &sql, const QVariantList &values, int *rows = nullptr) = 0;
    // The rows a statement reads, each as the engine hands its values out.
    virtual bool Read(const QString &sql, const QVariantList &values, QVector<QVariantList> *rows) = 0;
    // Ends the operation with the reason the owner is told; always false.
    virtual bool Refuse(const QString &why) = 0;
    // What a SELECT ends with to lock the rows it reads until the transaction ends.
    virtual QString LockRows() const = 0;
};
