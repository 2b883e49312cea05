#pragma once

#include <QString>

// What kind of failure an operation met, so that a window can say what is true.
enum class StoreFault {
    None,            // it was done
    Refused,         // a rule of the store refused it
    NotFound,        // the record it names is not there (deleted by another computer, mistyped)
    Busy,            // another computer or copy kept it out until the wait ran out
    ConnectionLost,  // the database could not be reached; nothing was done
    OutcomeUnknown,  // the connection broke while a write was being committed
    Failed,          // the engine refused it for another reason
};

// The outcome of one store operation, handed back by that operation itself: done, or the
// kind of failure with its reason. True when done.
class StoreResult
{
public:
    StoreResult() = default;   // done
    StoreResult(StoreFault kind, QString operation, QString reason)
        : m_kind(kind), m_operation(std::move(operation)), m_reason(std::move(reason))
    {
    }

    // What a window meets with no database open at all.
    static StoreResult NotOpen()
    {
        return StoreResult(StoreFault::ConnectionLost, QString(), QStringLiteral("The database could not be opened."));
    }

    explicit operator bool() const { return m_kind == StoreFault::None; }
    bool Done() const { return m_kind == StoreFault::None; }
    StoreFault Kind() const { return m_kind; }
    // The reason alone, in the store's words ("no account C-2"); empty when done.
    const QString &Reason() const { return m_reason; }
    const QString &Operation() const { return m_operation; }
    // The operation and the reason ("DeleteCustomer: no account C-2"), for the error log
    // and the command line; empty when done.
    QString Message() const
    {
        if (Done())
            return {};
        return m_operation.isEmpty() ? m_reason : m_operation + QStringLiteral(": ") + m_reason;
    }

private:
    StoreFault m_kind = StoreFault::None;
    QString m_operation;
    QString m_reason;
};
