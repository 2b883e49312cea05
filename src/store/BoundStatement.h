#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3_stmt;
class QSqlQuery;

// A statement's "?" marks as :b0, :b1, ... in order (quoted text left as it is), and the
// name of the i-th: Qt binds a named value without making a placeholder text each time.
QString NamedMarks(const QString &sql);
QString MarkName(int i);

// One statement prepared once on a connection and then run many times, its values bound
// by position. Where thousands of rows are written or read (an import, a billing run, a
// long list) the usual QSqlQuery path costs more than the work itself: a placeholder name
// made for each value bound by index, a QVariant for every value in and out. On the file
// this goes straight to SQLite through the driver's own connection; on the server it is a
// prepared query bound by named marks, which the driver binds without making names.
//
// Values are bound from 0. A statement is used by one caller at a time, and let go before
// its connection closes.
class BoundStatement
{
public:
    BoundStatement();
    ~BoundStatement();
    BoundStatement(const BoundStatement &) = delete;
    BoundStatement &operator=(const BoundStatement &) = delete;

    // "?" marks in sql; false with Error() when the engine refuses it.
    bool Prepare(QSqlDatabase &db, const QString &sql);

    void Bind(int i, const QString &text);     // a null text is bound as NULL
    // The same without a copy: text must stay as it is until Exec or Query returns.
    void BindKept(int i, const QString &text);
    void Bind(int i, double number);
    void Bind(int i, qint64 number);
    void BindNull(int i);
    // A value of any kind, bound as the driver would bind it.
    void Bind(int i, const QVariant &value);

    // Runs it (a write): rows, when given, receives how many rows it changed.
    bool Exec(int *rows = nullptr);
    // Runs it (a read), standing before the first row.
    bool Query();
    // The next row of a read; false at the end or on a failure (Error() tells which).
    bool Next();
    // Done with the rows read, so that the statement can run again.
    void Finish();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    bool IsNull(int column) const;
    QString Text(int column) const;
    double Number(int column) const;
    qint64 Whole(int column) const;
    // A column as the driver would hand it out (a QVariant of the engine's kind).
    QVariant Value(int column) const;
    // An ISO date column ("2027-05-01", or with a time after it); invalid when it is
    // null or not such a date.
    QDate Date(int column) const;

    // The engine's last error, as the driver gives it (native code included).
    QSqlError Error() const { return m_error; }
    QString Sql() const { return m_sql; }

    // A stored ISO date ("2027-05-01", perhaps with " 08:00" or "T08:00" after it) read
    // without a round trip through QDate::fromString; invalid when it is not one.
    static QDate IsoDate(const QChar *text, qsizetype size);

private:
    bool failed();
    QString m_sql;
    QSqlError m_error;
    // The file: SQLite's own statement on the driver's connection.
    void *m_connection = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    bool m_done = false;
    // The server: a prepared query with named marks.
    std::unique_ptr<QSqlQuery> m_query;
};
