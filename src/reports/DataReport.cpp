/*
 * Runs report commands by name and keeps each result as a record set that can be looked up until
 * it is closed. Run finds the command's setup, reads its rows inside one snapshot, through either
 * the setup's own function or its single query, builds the groups if a grouping column is named,
 * and only then files the set. The connection is opened on demand and reused between runs. Record
 * sets hold their own rows, so a shared one outlives both the connection and the DataReport. The
 * report store and the between-queries hook are shared by the whole process.
 */
#include "reports/DataReport.h"

#include "reports/ReportLayouts.h"
#include "store/Dialect.h"
#include "store/StoreConnection.h"
#include "store/StoreLocation.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace Reports {

namespace {

using Command = ReportSetup;

const Command *FindCommand(const QString &name)
{
    // The comparison is exact, case included, so a setup found under any other name or spelling is
    // turned down.
    const ReportSetup *setup = FindReport(name);
    return setup && name == QLatin1String(setup->command) ? setup : nullptr;
}

// A grouped command's child rows are named after it without "_Grouping".
QString ChildNameOf(const Command &command)
{
    // Nine characters are cut without checking what they are, so the command's name must end in
    // "_Grouping": "cmdX_Grouping" gives "cmdX".
    QString name = QString::fromLatin1(command.command);
    name.chop(int(qstrlen("_Grouping")));
    return name;
}

QString CommandOf(const QString &name)
{
    // Accepts both "cmdX" and its record set's name "rscmdX".
    if (name.startsWith(QLatin1String("rs")) && FindCommand(name.mid(2)))
        return name.mid(2);
    // An unknown name comes back unchanged: Run then quotes it in its error, and lookups simply
    // find nothing.
    return name;
}

QString QualifiedName(const QString &column)
{
    // An invoice and the configuration both have an address, so the queries give them separate
    // aliases, which become table-qualified names here. An alias must match exactly, case
    // included; other columns keep their names.
    static const std::pair<const char *, const char *> renames[] = {
        {"InvoiceAddress_", "tblInvoice.Address"}, {"InvoiceCity_", "tblInvoice.City"},
        {"InvoiceState_", "tblInvoice.State"},     {"InvoiceZip_", "tblInvoice.Zip"},
        {"ConfigAddress_", "tblConfig.Address"},   {"ConfigCity_", "tblConfig.City"},
        {"ConfigState_", "tblConfig.State"},       {"ConfigZip_", "tblConfig.Zip"},
    };
    for (const auto &[alias, name] : renames) {
        if (column == QLatin1String(alias))
            return QString::fromLatin1(name);
    }
    return column;
}

// Dates are stored as ISO text; the reports format them as dates.
bool IsDateColumn(const QString &column)
{
    // A date column missing from this list keeps its stored text, because ReadCommandRows converts
    // only the columns named here.
    static const QStringList dates = {QStringLiteral("InvoiceDate"), QStringLiteral("StartDate"),
                                      QStringLiteral("DOB"), QStringLiteral("DateAccquired"),
                                      QStringLiteral("DateNextMaint"), QStringLiteral("DateLastMaint")};
    return dates.contains(column, Qt::CaseInsensitive);
}

QVariant DateValue(const QVariant &value)
{
    if (value.isNull())
        return value;
    if (value.typeId() == QMetaType::QDate)
        return value;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    // Ten characters are the date part, so "2024-03-05 14:30:00" is read as 2024-03-05.
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (date.isValid())
        return date;
    // Text that is no date is passed on as stored, so the report still shows it instead of a
    // blank.
    return value;
}

// Whole numbers as the file's engine hands them out (64-bit), whichever engine read them.
QVariant WholeAsFileGives(const QVariant &value)
{
    // A null is returned as it is, since converting it would turn it into 0.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return value.isNull() ? value : QVariant(value.toLongLong());
    default: return value;
    }
}

int CompareKeys(const QVariant &a, const QVariant &b)
{
    // Nulls sort first: a null against a value gives 0 - 1 = -1, and two nulls give 0.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const QString ta = a.toString();
    const QString tb = b.toString();
    const int byCase = ta.compare(tb, Qt::CaseInsensitive);
    // Keys that differ only in case are ordered by exact spelling, so the result is 0 only for
    // identical text.
    return byCase != 0 ? byCase : ta.compare(tb);
}

void BuildGroups(ReportRecordSet &set)
{
    const int column = set.Column(set.groupColumn);
    QVector<ReportGroup> groups;
    // Groups ignore case as their order does: "Weekly" and "weekly" are one group, which
    // keeps the spelling of its first row. Null keys share one group.
    QHash<QString, int> index;   // case-folded key text -> group
    for (int r = 0; r < set.RowCount(); ++r) {
        const QVariant key = set.rows.At(r, column);
        // The control character in front keeps the null group apart from an account whose key is
        // the word "null"; an empty text is a separate group too.
        const QString lookup = key.isNull() ? QStringLiteral("\x01null") : key.toString().toCaseFolded();
        auto it = index.find(lookup);
        if (it == index.end()) {
            it = index.insert(lookup, int(groups.size()));
            groups.append(ReportGroup{key, {}});
        }
        groups[*it].rows.append(r);
    }
    // The index holds positions in the unsorted list, so sorting has to wait until every row is
    // placed. Row numbers inside a group stay in query order.
    std::stable_sort(groups.begin(), groups.end(), [](const ReportGroup &a, const ReportGroup &b) {
        return CompareKeys(a.key, b.key) < 0;
    });
    set.groups = std::move(groups);
}

} // namespace

// Rows are appended as they are read, so a failure midway leaves the earlier ones in set; the
// caller must discard it, as Run does.
bool ReadCommandRows(QSqlDatabase &db, const ReportSetup &command, const QString &parameter, ReportRecordSet &set,
                     QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QString::fromLatin1(command.query))) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    if (command.parameter)
        query.addBindValue(parameter);
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    const QSqlRecord record = query.record();
    QStringList columns;
    QVector<bool> isDate;
    for (int i = 0; i < record.count(); ++i) {
        columns << QualifiedName(Dialect::Of(db).ColumnName(record.fieldName(i), QString::fromLatin1(command.query)));
        isDate << IsDateColumn(columns.last());
    }
    // Rows are stored by position, so a later run must give the same names in the same order or
    // its values would land under the wrong headings.
    if (set.columns.isEmpty()) {
        set.columns = columns;
    } else if (set.columns != columns) {
        if (error)
            *error = QStringLiteral("the %1 command's columns changed between runs").arg(QLatin1String(command.command));
        return false;
    }
    const int count = record.count();
    QVector<QVariant> row(count);
    while (query.next()) {
        for (int i = 0; i < count; ++i) {
            const QVariant v = query.value(i);
            row[i] = isDate[i] ? DateValue(v) : WholeAsFileGives(v);
        }
        set.rows.Append(row);
    }
    // next() returns false at the end of the rows and also on a failure; only the error tells a
    // complete result from a cut-off one.
    if (query.lastError().isValid()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    return true;
}

int ReportRecordSet::Column(const QString &column) const
{
    // The first match wins when two columns share a name.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant ReportRecordSet::Value(int row, const QString &column) const
{
    return rows.At(row, Column(column));
}

int ReportRecordSet::ClosingColumn(const QString &column) const
{
    for (int i = 0; i < closingColumns.size(); ++i) {
        if (closingColumns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

namespace {

std::optional<StoreLocation> &ReportStoreSetting()
{
    static std::optional<StoreLocation> where;
    return where;
}

std::function<void()> &BetweenQueriesHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

// Takes effect at the next Run, which sees that the store's description has changed and
// reconnects. Instances given a store of their own ignore it.
void SetReportStore(const StoreLocation &where)
{
    ReportStoreSetting() = where;
}

std::optional<StoreLocation> ReportStore()
{
    return ReportStoreSetting();
}

DataReport::DataReport(const QString &connectionName, std::optional<StoreLocation> where)
    : m_connection(connectionName)
    , m_where(std::move(where))
{
}

DataReport::~DataReport()
{
    Release();
}

void DataReport::SetBetweenQueries(std::function<void()> hook)
{
    BetweenQueriesHook() = std::move(hook);
}

void DataReport::BetweenQueries()
{
    // Calling an empty std::function throws, so the hook is tested first.
    if (BetweenQueriesHook())
        BetweenQueriesHook()();
}

const QStringList &DataReport::CommandNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const ReportSetup &setup : AllReports())
            list << QString::fromLatin1(setup.command);
        return list;
    }();
    return names;
}

bool DataReport::IsCommand(const QString &command)
{
    return FindCommand(command) != nullptr;
}

bool DataReport::TakesParameter(const QString &command)
{
    const Command *c = FindCommand(command);
    return c && c->parameter;
}

QString DataReport::CommandText(const QString &command)
{
    const Command *c = FindCommand(command);
    // A command whose rows come from a function may have no query, and gives an empty text like an
    // unknown command.
    return c && c->query ? QString::fromLatin1(c->query) : QString();
}

bool DataReport::openConnection(const StoreLocation &where, QString *error)
{
    // The connection is kept between runs while it answers and the store is the same; a
    // server restarted meanwhile leaves one that does not, and a new one is opened.
    const QString described = where.Describe();
    if (m_db && m_db->IsOpen() && described == m_openOn && m_db->Answers())
        return true;
    // The old connection must go before the new one is made, because both use the name in
    // m_connection. This also closes every open record set, those of other commands included.
    Release();
    m_db = std::make_unique<StoreConnection>(where, StoreConnection::Access::Read, false, m_connection);
    if (!m_db->IsOpen()) {
        if (error)
            *error = m_db->Problem();
        m_db.reset();
        return false;
    }
    m_openOn = described;
    return true;
}

bool DataReport::Run(const QString &commandName, const QString &parameter, QString *error)
{
    const Command *command = FindCommand(CommandOf(commandName));
    if (!command) {
        if (error)
            *error = QStringLiteral("Unknown report command %1.").arg(commandName);
        return false;
    }
    const QString name = QString::fromLatin1(command->command);
    // Closed before anything can fail, so a failed run never leaves the previous rows to be taken
    // for new ones.
    Close(name);
    const std::optional<StoreLocation> where = m_where ? m_where : ReportStore();
    if (!where) {
        if (error)
            *error = QStringLiteral("No database was named for the reports.");
        return false;
    }
    if (!openConnection(*where, error))
        return false;

    auto set = std::make_shared<ReportRecordSet>();
    set->name = QStringLiteral("rs") + name;
    QSqlDatabase &db = m_db->Db();
    QString why;
    bool read = false;
    {
        // The whole run in one state of the store: a payment landing between a statement's
        // queries would otherwise show as a balance brought forward that is not there.
        ReadSnapshot snapshot(db);
        if (!snapshot.IsOpen())
            why = m_db->FailureText(snapshot.Error());
        else if (command->rows)
            read = command->rows(db, parameter, *set, &why);
        else
            read = ReadCommandRows(db, *command, parameter, *set, &why);
    }
    // The snapshot has ended with its block, so the connection may be dropped below.
    if (!read) {
        // A server that stopped answering is told as such, not as a failed query.
        if (where->IsServer() && !m_db->Answers()) {
            why = StoreConnection::UnreachableText(*where, why.trimmed());
            Release();
        }
        if (error)
            *error = why;
        return false;
    }
    if (command->groupColumn) {
        set->groupColumn = QString::fromLatin1(command->groupColumn);
        set->childName = ChildNameOf(*command);
        BuildGroups(*set);
    }
    // Filed under the bare command name, the key CommandOf also produces, so "rscmdX" and "cmdX"
    // find the same set.
    m_open[name] = std::move(set);
    return true;
}

bool DataReport::IsOpen(const QString &command) const
{
    return m_open.count(CommandOf(command)) != 0;
}

// The pointer holds only while the set stays open: closing it, running its command again, or a
// reconnect by any command can end it. SharedRecordSet serves readers that need the rows longer.
const ReportRecordSet *DataReport::RecordSet(const QString &name) const
{
    return SharedRecordSet(name).get();
}

std::shared_ptr<const ReportRecordSet> DataReport::SharedRecordSet(const QString &name) const
{
    auto it = m_open.find(CommandOf(name));
    return it == m_open.end() ? nullptr : it->second;
}

void DataReport::Close(const QString &command)
{
    m_open.erase(CommandOf(command));
}

void DataReport::CloseAll()
{
    m_open.clear();
}

void DataReport::Release()
{
    CloseAll();
    m_db.reset();
    m_openOn.clear();
}

} // namespace Reports
