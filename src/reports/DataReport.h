#pragma once

#include "reports/PackedRows.h"
#include "store/StoreLocation.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSqlDatabase;
class StoreConnection;

namespace Reports {

// One group of a grouped command: the value of the grouping column and the indexes of
// its rows, in the order the query returned them.
struct ReportGroup {
    QVariant key;
    QVector<int> rows;
};

// The rows one command returned: a read-only snapshot, independent of the connection.
// Grouped commands also carry their groups (one per value of the grouping column without
// regard to case, in alphabetical order of that value; a group's key is the spelling
// of its first row).
class ReportRecordSet
{
public:
    QString name;                      // "rs" + the command name
    QStringList columns;
    PackedRows rows;
    QString groupColumn;               // empty for ungrouped commands
    QString childName;                 // the child rows' name of a grouped command
    QVector<ReportGroup> groups;
    // The rows of the report's closing part, with their own columns (empty: none).
    QStringList closingColumns;
    PackedRows closingRows;
    // Values of the whole report by name, for the text boxes of the sections that print
    // no row: report and page headers and footers, the closing part's header.
    QHash<QString, QVariant> summary;

    bool IsGrouped() const { return !groupColumn.isEmpty(); }
    int RowCount() const { return rows.Count(); }
    // The position of a column, by name without regard to case; -1 if unknown.
    int Column(const QString &column) const;
    // A field of a row; a null QVariant for an unknown column or row.
    QVariant Value(int row, const QString &column) const;
    // The position of a closing row's column, as Column does; -1 if unknown.
    int ClosingColumn(const QString &column) const;
};

struct ReportSetup;

// Runs a report's one query (with its parameter, when it takes one) on db and appends its
// rows to set, dates as dates, columns under the names the layouts read them by. The
// first run names set's columns; a later run must give the same ones. False with *error
// when the query fails.
bool ReadCommandRows(QSqlDatabase &db, const ReportSetup &command, const QString &parameter, ReportRecordSet &set,
                     QString *error);

// Where the reports read: the installation's store, set by start-up (when the shared
// store is opened) and by turfwise-cli. Never found through the current directory.
void SetReportStore(const StoreLocation &where);
// The store set; nullopt before one was.
std::optional<StoreLocation> ReportStore();

// dataReport: the report data source. Its own read-only connection to the store (the
// one given, else ReportStore()) and the eight fixed commands, each with at most one text
// parameter, always bound. Each run reads in one snapshot of the store: a report that
// runs several queries sees one state of it, whatever other computers write meanwhile.
class DataReport
{
public:
    // Each instance needs a connection name of its own.
    explicit DataReport(const QString &connectionName = QStringLiteral("conReport"),
                        std::optional<StoreLocation> where = std::nullopt);
    ~DataReport();
    DataReport(const DataReport &) = delete;
    DataReport &operator=(const DataReport &) = delete;

    // For tests: run inside a report's snapshot between the queries of a report that runs
    // several (the statement, the aging), so that a write from elsewhere can land there.
    static void SetBetweenQueries(std::function<void()> hook);
    // Called by those reports between their queries.
    static void BetweenQueries();

    static const QStringList &CommandNames();
    static bool IsCommand(const QString &command);
    static bool TakesParameter(const QString &command);
    // The query text run for a command, in SQLite's dialect.
    static QString CommandText(const QString &command);

    // Runs a command; its record set ("rs" + name) is then open. False with *error when
    // the database cannot be opened or the query fails; the record set stays closed.
    bool Run(const QString &command, const QString &parameter = QString(), QString *error = nullptr);

    bool IsOpen(const QString &command) const;
    // The open record set by its name ("rscmdAccounts") or by its command's name;
    // nullptr when closed.
    const ReportRecordSet *RecordSet(const QString &name) const;
    // The same, for a reader that keeps the rows after the record set is closed.
    std::shared_ptr<const ReportRecordSet> SharedRecordSet(const QString &name) const;
    void Close(const QString &command);
    void CloseAll();

    // Closes every record set and the connection itself.
    void Release();

private:
    bool openConnection(const StoreLocation &where, QString *error);

    QString m_connection;
    std::optional<StoreLocation> m_where;  // given when made; else ReportStore()
    QString m_openOn;                  // the store the connection is open on, described
    std::unique_ptr<StoreConnection> m_db;
    std::map<QString, std::shared_ptr<const ReportRecordSet>> m_open;
};

} // namespace Reports
