// Opens every list window of the program over 10,000 accounts, 100,000 invoices, 1,000
// employees and 2,000 pieces of equipment (or as many accounts and invoices as asked),
// and times its opening (made, filled, shown and
// painted) and a sort by a text column and by an amount or date column (each clicked
// twice: descending, then ascending; the slower counts). The resident memory is read
// after the largest list window (the invoices) has closed. Beside each window, in the same
// run (each in a process of its own, so that its memory is its own): a plain QTableView
// over a simple table model filled from the same SQL.
//
//   bench_lists [FOLDER]                the installation is made in FOLDER (default: a temporary folder)
//   bench_lists --only WINDOW [FOLDER]  that window alone, without its anchor (for a profiler)
//   bench_lists --invoices N --accounts N [...]   a business of that size (1,000,000 invoices:
//                                       a business of ten years)
//
// The invoice list reads its rows a page at a time; beside it the anchor holds every row.

#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "store/ListPages.h"
#include "format/Format.h"
#include "store/Database.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Not constant, because --accounts and --invoices change them in main. Seed and the expected row
// counts of the windows read them, so the options have to be read before either.
int kAccounts = 10000;
int kInvoices = 100000;
constexpr int kEmployees = 1000;
constexpr int kEquipment = 2000;
// Openings of each window and of each anchor. An odd number gives Median a true middle value.
constexpr int kRounds = 3;

QTextStream out(stdout);

// The temporary stream writes its message out at the end of the statement, before the exit.
[[noreturn]] void die(const QString &what)
{
    QTextStream(stderr) << "bench_lists: " << what << '\n';
    std::exit(1);
}

// A line of /proc/self/status in megabytes (VmRSS, VmHWM).
double StatusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A file of /proc has no size: read it whole.
    const QByteArray prefix = QByteArray(field) + ':';
    // With the colon added the prefix matches the whole field name. "VmRSS:  153600 kB" leaves
    // 153600 after the cut, and / 1024 gives 150.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Processor seconds of this process: on a shared machine the wall clock also counts other
// programs' turns.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Wall-clock and processor seconds of one piece of work.
struct Time {
    // -1 means not measured. Sec prints it as a dash, and in Slower any real time wins over it, so
    // a default Time is the right start for finding the slowest.
    double wall = -1;
    double cpu = -1;
};

Time Seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    const double cpu = CpuSeconds();
    t.start();
    work();
    // Braces evaluate from left to right, so the wall clock is read before the processor clock;
    // the processor span therefore encloses the wall span by a hair at both ends.
    return {double(t.nsecsElapsed()) / 1e9, CpuSeconds() - cpu};
}

// Sorts wall and processor times apart, so the two figures may come from different rounds. With
// walls of 0.12, 0.30 and 0.15 the result is 0.15, at index 3 / 2 = 1; an even count would give
// the upper of the two middle values.
Time Median(std::vector<Time> v)
{
    if (v.empty())
        return {};
    std::vector<double> wall, cpu;
    for (const Time &t : v) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[v.size() / 2], cpu[v.size() / 2]};
}

// Takes the larger of each clock separately, so the result may mix the wall time of one with the
// processor time of the other.
Time Slower(Time a, Time b)
{
    return {std::max(a.wall, b.wall), std::max(a.cpu, b.cpu)};
}

// Lets the window be laid out and painted.
void Settle()
{
    // The second pass delivers what handling the first may have queued, so that a layout and the
    // paint it asks for both fall within the time measured.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// ---- Seeding ---------------------------------------------------------------------------

// Names of mixed case and accents, so that the text sort has real work to do.
const QStringList kNames = {"Adams", "brown", "Émile", "Zimmer", "o'Brien", "Ødegaard", "Núñez", "smith", "Jones",
                            "Ávila", "lee", "Baker", "Çelik", "Quinn", "van Dyke", "Ïsa", "Moss", "ward"};
const QStringList kCities = {"Baton Rouge", "Hammond", "Denham Springs", "Slidell", "Metairie", "Kenner"};

// The step of 7 shares no factor with the 18 names, so neighbouring rows differ and every name
// gets used. Row 1 becomes "smith 7919" and row 2 "van Dyke 15838", which leaves the rows unsorted
// by name as they are inserted.
QString Name(int i)
{
    return kNames[(i * 7) % kNames.size()] + QStringLiteral(" %1").arg((i * 7919) % 100000);
}

// Spreads the rows over 2,200 days, about six years: row 1 with first year 2015 is 37 days on,
// "2015-02-07". ISO text sorts in date order even when compared as text.
QString Date(int i, int firstYear)
{
    return QDate(firstYear, 1, 1).addDays((i * 37) % 2200).toString(Qt::ISODate);
}

// Inserts count rows, asking values for each from 1 on. The list it returns is bound by position,
// so it must follow the order of the question marks in sql. All rows share one transaction, since
// otherwise SQLite would commit each row by itself; any failure ends the program.
void Run(QSqlDatabase &db, const QString &sql, int count, const std::function<QVariantList(int)> &values)
{
    if (!db.transaction())
        die(db.lastError().text());
    {
        // The query has a block of its own, so its statement is finished before the commit.
        QSqlQuery q(db);
        if (!q.prepare(sql))
            die(q.lastError().text());
        for (int i = 1; i <= count; ++i) {
            const QVariantList v = values(i);
            for (int k = 0; k < v.size(); ++k)
                q.bindValue(k, v[k]);
            if (!q.exec())
                die(q.lastError().text());
        }
    }
    if (!db.commit())
        die(db.lastError().text());
}

void Seed(const QString &file)
{
    {
        // The connection stays within the inner block, so that no handle to it is left when
        // removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
        db.setDatabaseName(file);
        if (!db.open())
            die(db.lastError().text());
        Run(db, QStringLiteral(
                "INSERT INTO tblMain (LawnID, LawnName, LName, FName, Company, Address, City, State, Zip, Phone1, Fee, "
                "StartDate, StartTime, Schedule, AssignedTo, Mow, Edge, Mulch, Rake, Vacuum, Spray, Fertilize, Blow, "
                "Water, Seed, Weed, Beds, Aerate, Other, Notes, PastDueAmount, AcctBalance) VALUES (?, ?, ?, 'Ann', ?, ?, "
                "?, 'LA', '70801', '(225) 555-0100', ?, ?, '8:00 AM', 'Weekly', 'Bob Jones', 'YES', 'YES', 'NO', 'NO', "
                "'NO', 'NO', 'YES', 'YES', 'NO', 'NO', 'YES', 'NO', 'NO', 'NO', 'Gate code 1234', ?, ?)"),
            kAccounts, [](int i) {
                const QString name = Name(i);
                // Balances run from -50.00 to 349.99, and a credit counts as nothing past due.
                // Account 1 has 1.31 - 50 = -48.69 and 0 past due; account 1000 has 110 - 50 = 60
                // in both columns.
                const double balance = double((i * 131) % 40000) / 100.0 - 50.0;
                return QVariantList{QStringLiteral("C-%1").arg(i), QStringLiteral("Lawn ") + name, name, name,
                                    QStringLiteral("%1 Elm St").arg(i % 900 + 1), kCities[i % kCities.size()],
                                    double(20 + (i * 13) % 2000) + 0.5, Date(i, 2015), std::max(0.0, balance), balance};
            });
        Run(db, QStringLiteral(
                "INSERT INTO tblInvoice (InvoiceID, LawnID, Company, Address, City, State, Zip, CurrentCharge, "
                "PastDueAmount, InvoiceAmount, InvoiceDate, Notes) VALUES (?, ?, ?, ?, ?, 'LA', '70801', ?, ?, ?, ?, "
                "'Thank you')"),
            kInvoices, [](int i) {
                // Falls within 1 to kAccounts whatever i is, so each invoice belongs to an account
                // that exists: invoice 1 goes to C-8. With the default sizes each account gets
                // ten. The name, street and city below are worked out from the account's number as
                // in tblMain, so they agree with it.
                const int account = (i * 7) % kAccounts + 1;
                const double charge = double(20 + (i * 17) % 3000) + 0.25;
                const double pastDue = double((i * 29) % 50000) / 100.0;
                // The invoice amount is the sum of the other two: invoice 1 has a charge of 37.25,
                // 0.29 past due and 37.54 in all.
                return QVariantList{QStringLiteral("I-%1").arg(i), QStringLiteral("C-%1").arg(account), Name(account),
                                    QStringLiteral("%1 Elm St").arg(account % 900 + 1), kCities[account % kCities.size()],
                                    charge, pastDue, charge + pastDue, Date(i, 2019)};
            });
        Run(db, QStringLiteral(
                "INSERT INTO tblEmployees (EmpID, FName, MName, LName, FullName, Add1, City, State, Zip, Phone1, DOB, "
                "PayRate, PayType) VALUES (?, 'Bob', 'Q', ?, ?, '9 Oak St', 'Baton Rouge', 'LA', '70801', "
                "'(225) 555-0111', ?, ?, 'Hour')"),
            kEmployees, [](int i) {
                // Pay rates go from 10.00 to 19.75 in steps of 0.25 and start again every 40
                // employees, so a sort would meet many equal values.
                return QVariantList{QStringLiteral("E-%1").arg(i), Name(i), QStringLiteral("Bob ") + Name(i),
                                    Date(i, 1960), 10.0 + (i % 40) * 0.25};
            });
        Run(db, QStringLiteral(
                "INSERT INTO tblEquip (EquipID, EquipType, EquipBrand, EquipModel, EquipSN, EquipColor, Schedule, "
                "DateAccquired, DateNextMaint, EquipCost, Notes) VALUES (?, ?, 'Toro', 'Z500', ?, 'Red', 'Monthly', ?, "
                "?, ?, '')"),
            kEquipment, [](int i) {
                // These keys have three characters before the number, where the others have two;
                // the prefix in the table of windows in main has to agree.
                return QVariantList{QStringLiteral("EQ-%1").arg(i), kNames[i % kNames.size()] + QStringLiteral(" mower"),
                                    QStringLiteral("SN%1").arg(i), Date(i, 2010), Date(i, 2025),
                                    double((i * 977) % 900000) / 100.0};
            });
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
}

// ---- The anchor: a plain table view over a simple model --------------------------------

class PlainModel : public QAbstractTableModel
{
public:
    // Takes a query already executed and standing before its first row. The columns come from the
    // query, so any SELECT will do. Rows are added to those already held, and MeasureAnchor fills
    // each model once.
    void Fill(QSqlQuery &q)
    {
        // The view drops what it knew of the model between begin and end, and reads the row and
        // column counts afresh afterwards.
        beginResetModel();
        const int n = q.record().count();
        m_columns = n;
        while (q.next()) {
            QVector<QVariant> row(n);
            for (int i = 0; i < n; ++i)
                row[i] = q.value(i);
            m_rows.append(std::move(row));
        }
        endResetModel();
    }
    // A table's cells have no children, so a valid parent has to give 0 here and in columnCount.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Answers for the text alone; for fonts, colours and alignment the view gets an empty
        // value and uses its defaults.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_rows.at(index.row()).at(index.column());
    }
    void sort(int column, Qt::SortOrder order) override
    {
        emit layoutAboutToBeChanged();
        std::stable_sort(m_rows.begin(), m_rows.end(), [column, order](const auto &a, const auto &b) {
            // Only strictly less, or strictly greater when descending, counts as before. Equal
            // values thus compare false both ways, as the sort requires, and keep their earlier
            // order.
            const QPartialOrdering o = QVariant::compare(a.at(column), b.at(column));
            return order == Qt::AscendingOrder ? o == QPartialOrdering::Less : o == QPartialOrdering::Greater;
        });
        emit layoutChanged();
    }

private:
    QVector<QVector<QVariant>> m_rows;
    int m_columns = 0;
};

struct Anchor {
    Time open;
    Time sort;
    double rssOpen = 0;
};

// The counterpart of MeasureWindow, with the same rounds, the same point for reading the memory
// and the same number of sorts per column, so that the two can be set side by side. It is meant to
// run in the child process that AnchorInChild starts.
Anchor MeasureAnchor(const QString &file, const QString &sql, const QVector<int> &sortColumns)
{
    Anchor result;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("anchor"));
    db.setDatabaseName(file);
    if (!db.open())
        die(db.lastError().text());
    std::vector<Time> opens;
    for (int round = 0; round < kRounds; ++round) {
        auto *view = new QTableView;
        auto *model = new PlainModel;
        opens.push_back(Seconds([&] {
            QSqlQuery q(db);
            // Spares the query from keeping the rows it has read, which would otherwise be held a
            // second time beside the model and raise the memory figure.
            q.setForwardOnly(true);
            if (!q.exec(sql))
                die(q.lastError().text());
            model->Fill(q);
            view->setModel(model);
            view->resize(960, 400);
            view->show();
            Settle();
        }));
        // Memory and sorts are taken in the last round only. The memory is read before the sorts,
        // so it is that of a list just opened.
        if (round == kRounds - 1) {
            result.rssOpen = StatusMb("VmRSS");
            for (int column : sortColumns) {
                for (Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
                    // result.sort starts at -1 and keeps the slowest of all sorts, over every
                    // column and both directions.
                    result.sort = Slower(result.sort, Seconds([&] {
                        model->sort(column, order);
                        Settle();
                    }));
                }
            }
        }
        // setModel does not make the view the owner of the model, so both are deleted here, the
        // view first while its model still exists.
        delete view;
        delete model;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    result.open = Median(opens);
    db.close();
    // The handle lives in this function's own scope, so it is emptied by hand before
    // removeDatabase, where Seed uses an inner block.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("anchor"));
    return result;
}

// The anchor in a process of its own, so that its memory is its own: prints the opening's
// and the sort's seconds (wall, processor) and the resident megabytes.
int RunAnchor(const QString &file, const QString &sql, const QVector<int> &sortColumns)
{
    // AnchorInChild reads these five numbers by position, so their order and the single blanks
    // between them have to match it, and nothing else may go to standard output in this mode.
    const Anchor a = MeasureAnchor(file, sql, sortColumns);
    out << a.open.wall << ' ' << a.open.cpu << ' ' << a.sort.wall << ' ' << a.sort.cpu << ' ' << a.rssOpen << '\n';
    return 0;
}

// Starts this same program again with --anchor, the file, the SQL and the columns, which main
// passes to RunAnchor. An answer of "0.2 0.19 0.05 0.04 180" comes back as an opening of 0.2 s
// wall and 0.19 s processor, a sort of 0.05 s and 0.04 s, and 180 MB. Without sort columns both
// sort figures come back as -1.
Anchor AnchorInChild(const QString &file, const QString &sql, const QVector<int> &sortColumns)
{
    QStringList arguments{QStringLiteral("--anchor"), file, sql};
    for (int column : sortColumns)
        arguments << QString::number(column);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // Waits without a time limit, since the anchor reads every row and may take long with a
    // million invoices. A nonzero exit, as from die in the child, ends this run too.
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        die(QStringLiteral("the anchor failed: ") + QString::fromLocal8Bit(child.readAllStandardError()));
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 5)
        die(QStringLiteral("the anchor said nothing readable"));
    return {{parts[0].toDouble(), parts[1].toDouble()}, {parts[2].toDouble(), parts[3].toDouble()}, parts[4].toDouble()};
}

// ---- The windows -----------------------------------------------------------------------

struct ListWindow {
    const char *name;
    // Makes the window without showing it; MeasureWindow shows it and deletes it afterwards.
    QWidget *(*create)();
    // The count the list has to show. main stops when it differs, because a list that is short of
    // rows would look fast.
    int rows;
    QVector<int> sortColumns;      // a text column, then an amount or date column; none: the window does not sort
    const char *table;
    // The column that orders the anchor's rows, by the number in it.
    const char *key;
    // Characters before the number in the key: 2 for "C-12", 3 for "EQ-12".
    int prefix;
};

struct Figures {
    Time open;
    Time sort;
    Time jump;      // a list read a page at a time: to the middle, then the end, painted
    bool paged = false;
    // Read in the last round, before the jump and the sorts.
    double rssOpen = 0;
    // Read once the last window of its kind is deleted. All windows share this process, so it also
    // holds whatever the earlier ones left behind.
    double rssClosed = 0;
    int rows = 0;
};

// Opens the window kRounds times, closing it after each, and takes the median opening. The last
// round also gives the memory, the jump through a paged list and the sorts, so these disturb no
// opening that is timed.
Figures MeasureWindow(const ListWindow &w)
{
    Figures result;
    std::vector<Time> opens;
    for (int round = 0; round < kRounds; ++round) {
        // Turns null if the window is deleted by something else meanwhile, and deleting null at
        // the end of the round does nothing.
        QPointer<QWidget> window;
        opens.push_back(Seconds([&] {
            window = w.create();
            if (!window)
                die(QStringLiteral("%1 did not open").arg(QLatin1String(w.name)));
            window->show();
            Settle();
        }));
        auto *list = window->findChild<KeyedList *>();
        if (!list)
            die(QStringLiteral("%1 has no list").arg(QLatin1String(w.name)));
        result.rows = list->topLevelItemCount();
        if (round == kRounds - 1) {
            result.rssOpen = StatusMb("VmRSS");
            result.paged = list->Pages() != nullptr;
            if (result.paged) {
                // Each scroll is followed by Settle, so the rows at the new place have to be read
                // and painted within the time. With 100,000 rows the first jump puts the row at
                // index 50,000 at the top.
                result.jump = Seconds([&] {
                    list->scrollTo(list->model()->index(list->topLevelItemCount() / 2, 0), QAbstractItemView::PositionAtTop);
                    Settle();
                    list->scrollToBottom();
                    Settle();
                });
            }
            for (int column : w.sortColumns) {
                // The second call on the same column stands for the second click, which turns the
                // order round.
                for (int click = 0; click < 2; ++click) {
                    result.sort = Slower(result.sort, Seconds([&] {
                        list->SortByColumn(column);
                        Settle();
                    }));
                }
            }
        }
        delete window;
        // Objects that were only marked for deletion are freed now, so they weigh neither on the
        // next round nor on the memory read after the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    result.open = Median(opens);
    result.rssClosed = StatusMb("VmRSS");
    return result;
}

QString Sec(double s)
{
    // Nine characters either way: 0.1234 gives "   0.123s" and a time not measured gives a dash.
    // The pair of a Time is thus 18 wide and fits the columns of 20 that main prints.
    return s < 0 ? QStringLiteral("-").rightJustified(9) : QString::number(s, 'f', 3).rightJustified(8) + u's';
}

// Wall-clock seconds, then processor seconds.
QString Sec(const Time &t)
{
    return Sec(t.wall) + Sec(t.cpu);
}

QString Mb(double m)
{
    return QString::number(m, 'f', 0).rightJustified(6) + QStringLiteral(" MB");
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform says on every window that it cannot pass size hints on.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    // Qt takes a plain function pointer here, so the lambda can capture nothing; it reaches
    // previous only because that is static.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            previous(type, context, text);
    });
    // Set before QApplication, which picks its platform when it is made. The anchor's child
    // process inherits it and so draws on the same platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Format::InstallUserLocale();
    QApplication app(argc, argv);
    // The child's way in. It returns before any folder is made or seeded, since the file it reads
    // is the parent's. The program's name, --anchor, the file and the SQL make four arguments;
    // sort columns, if any, start at argv[4].
    if (argc >= 4 && qstrcmp(argv[1], "--anchor") == 0) {
        QVector<int> columns;
        for (int i = 4; i < argc; ++i)
            columns << QByteArray(argv[i]).toInt();
        return RunAnchor(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]), columns);
    }
    QElapsedTimer total;
    total.start();
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString only;
    // Takes options in pairs and in any order, and stops at the first argument that is none of
    // them: "--invoices 1000000 --accounts 10000 /data" leaves "/data" as the folder.
    for (;;) {
        if (arguments.size() >= 2 && arguments.first() == QLatin1String("--only"))
            only = arguments.at(1);
        else if (arguments.size() >= 2 && arguments.first() == QLatin1String("--invoices"))
            kInvoices = arguments.at(1).toInt();
        else if (arguments.size() >= 2 && arguments.first() == QLatin1String("--accounts"))
            kAccounts = arguments.at(1).toInt();
        else
            break;
        arguments = arguments.mid(2);
    }
    // toInt gives 0 for text that is no number, so this catches a mistyped value as well. Name and
    // account numbers are taken modulo kAccounts in Seed, which could not work with 0.
    if (kInvoices <= 0 || kAccounts <= 0)
        die(QStringLiteral("--invoices and --accounts take a number above 0"));

    // The Xs are replaced to make a new name, so a run never meets the files of an earlier one.
    // The folder is deleted with everything in it when temp goes out of scope at the end of main.
    QTemporaryDir temp(!arguments.isEmpty() ? QDir(arguments.first()).filePath(QStringLiteral("bench-XXXXXX"))
                                            : QDir::temp().filePath(QStringLiteral("turfwise-bench-XXXXXX")));
    if (!temp.isValid())
        die(QStringLiteral("cannot make a folder: ") + temp.errorString());
    const QDir root(temp.path());
    for (const char *folder : {"lawn", "Bin", "images", "Help", "text"})
        root.mkpath(QString::fromLatin1(folder));
    const QString file = root.filePath(QStringLiteral("lawn/turfwise.twd"));
    QString error;
    if (!Database::Create(file, &error))
        die(error);
    {
        QElapsedTimer fill;
        fill.start();
        Seed(file);
        out << "Seeded " << kAccounts << " accounts, " << kInvoices << " invoices, " << kEmployees << " employees, "
            << kEquipment << " pieces of equipment in " << fill.elapsed() << " ms\n";
    }
    // CreateStore is given no path, so the install folder is set before it is called.
    modGlobal::SetInstallFolder(temp.path());
    QDir::setCurrent(temp.path());
    RecordStore::OpenError openError;
    if (!modGlobal::CreateStore(&openError))
        die(openError.description);
    QStringList messages;
    // Nobody is there to press a button, so questions get their default answer and other messages
    // Ok. The texts are kept and printed at the end, where they show that a window had something
    // to say.
    SetMessageAnswerer([&messages](QWidget *, const Message &m) {
        messages << m.text;
        return m.buttons == MsgButtons::YesNo ? m.defaultButton : MsgAnswer::Ok;
    });

    // The invoices last, so that the memory read after it closed follows every window.
    const std::vector<ListWindow> windows = {
        {"frmUpdateCustomer", TaskWindows::CreateUpdateCustomer, kAccounts, {1, 9}, "tblMain", "LawnID", 2},
        {"frmDeleteLawn", TaskWindows::CreateDeleteLawn, kAccounts, {1}, "tblMain", "LawnID", 2},
        {"frmAddInvoice", TaskWindows::CreateAddInvoice, kAccounts, {1, 8}, "tblMain", "LawnID", 2},
        {"frmAddPayment", TaskWindows::CreateAddPayment, kAccounts, {1, 7}, "tblMain", "LawnID", 2},
        {"frmUpdateEmployee", TaskWindows::CreateUpdateEmployee, kEmployees, {}, "tblEmployees", "EmpID", 2},
        {"frmUpdateEquipment", TaskWindows::CreateUpdateEquipment, kEquipment, {1, 9}, "tblEquip", "EquipID", 3},
        {"frmDeleteEquipment", TaskWindows::CreateDeleteEquipment, kEquipment, {1}, "tblEquip", "EquipID", 3},
        {"frmDeleteInvoice", TaskWindows::CreateDeleteInvoice, kInvoices, {1, 7}, "tblInvoice", "InvoiceID", 2},
    };

    const double rssStart = StatusMb("VmRSS");
    out << "Resident memory before any window: " << Mb(rssStart) << "\n\n";
    // The widths repeat those of the rows below: 28 here is the window's 20 plus the row count's
    // 8, then 20, 20, 10 and 10, and 22, 20 and 10 for the anchor. A change to one has to be made
    // in all.
    out << QStringLiteral("%1%2%3%4%5  |%6%7%8\n")
               .arg(QString(), 28)
               .arg(QStringLiteral("open"), 20)
               .arg(QStringLiteral("sort"), 20)
               .arg(QStringLiteral("RSS"), 10)
               .arg(QStringLiteral("RSS after"), 10)
               .arg(QStringLiteral("table view open"), 22)
               .arg(QStringLiteral("sort"), 20)
               .arg(QStringLiteral("RSS"), 10);
    out << QStringLiteral("%1%2%3%4%5%6  |%7%8%9\n")
               .arg(QStringLiteral("window"), -20)
               .arg(QStringLiteral("rows"), 8)
               .arg(QStringLiteral("wall     cpu"), 20)
               .arg(QStringLiteral("wall     cpu"), 20)
               .arg(QStringLiteral("open"), 10)
               .arg(QStringLiteral("closed"), 10)
               .arg(QStringLiteral("wall     cpu"), 22)
               .arg(QStringLiteral("wall     cpu"), 20)
               .arg(QStringLiteral("open"), 10);
    out.flush();

    std::vector<Figures> figures;
    for (const ListWindow &w : windows) {
        if (!only.isEmpty() && only != QLatin1String(w.name))
            continue;
        const Figures f = MeasureWindow(w);
        if (f.rows != w.rows)
            die(QStringLiteral("%1 listed %2 rows, not %3").arg(QLatin1String(w.name)).arg(f.rows).arg(w.rows));
        figures.push_back(f);
        out << QStringLiteral("%1%2%3%4%5%6  |")
                   .arg(QLatin1String(w.name), -20)
                   .arg(f.rows, 8)
                   .arg(Sec(f.open), 20)
                   .arg(Sec(f.sort), 20)
                   .arg(Mb(f.rssOpen), 10)
                   .arg(Mb(f.rssClosed), 10);
        // Shows the window's half of the line while the anchor is still running; the anchor's half
        // completes it.
        out.flush();
        if (!only.isEmpty()) {
            out << '\n';
            if (f.paged)
                out << QStringLiteral("%1read a page at a time; to the middle, then the end:%2\n").arg(QString(), 28).arg(Sec(f.jump));
            continue;
        }
        // The anchor right after, on the same rows, sorted by the same columns.
        const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY CAST(substr(%2, %3) AS INTEGER), %2")
                                .arg(QLatin1String(w.table), QLatin1String(w.key))
                                .arg(w.prefix + 1);
        // SQL counts characters from 1, hence the prefix plus one above: "EQ-12" is read from its
        // fourth character and ordered as 12.
        const Anchor a = AnchorInChild(file, sql, w.sortColumns);
        out << QStringLiteral("%1%2%3\n")
                   .arg(Sec(a.open), 22)
                   .arg(Sec(a.sort), 20)
                   .arg(Mb(a.rssOpen), 10);
        // The anchor's time over the window's: 0.6 s against 0.2 s prints 3.0x, and a value below
        // 1 means the window was slower. The lower bound of 1e-6 keeps the division from meeting
        // 0.
        out << QStringLiteral("%1open %2x faster than the table view (wall), %3x (processor)\n")
                   .arg(QString(), 28)
                   .arg(a.open.wall / std::max(f.open.wall, 1e-6), 0, 'f', 1)
                   .arg(a.open.cpu / std::max(f.open.cpu, 1e-6), 0, 'f', 1);
        if (f.paged)
            out << QStringLiteral("%1read a page at a time; to the middle, then the end:%2\n").arg(QString(), 28).arg(Sec(f.jump));
        out.flush();
    }

    // Happens only when --only names none of the windows, and it also makes sure that back() below
    // has an element.
    if (figures.empty())
        die(QStringLiteral("no such window: ") + only);
    // Both start at -1, so a window that does not sort leaves worstSort as it was.
    Time worstOpen, worstSort;
    for (const Figures &f : figures) {
        worstOpen = Slower(worstOpen, f.open);
        worstSort = Slower(worstSort, f.sort);
    }
    // The last window measured, which in a full run is frmDeleteInvoice because it stands last in
    // the table.
    const double rssAfterLargest = figures.back().rssClosed;
    out << "\nMedian of " << kRounds << " openings (made, filled, shown, painted); sort: the slower of two clicks on each"
        << " column listed, painted.\n";
    // VmHWM is the highest value since this process began and is not reset between windows. The
    // anchors ran in processes of their own and are not in it.
    out << "Resident memory after the largest list window (frmDeleteInvoice) closed: " << Mb(rssAfterLargest)
        << "; peak " << Mb(StatusMb("VmHWM")) << '\n';
    // Judges wall and processor time separately, so a busy machine may miss the goal in one and
    // meet it in the other. A missed goal is only printed; the exit code stays 0.
    auto goal = [](const char *what, const Time &worst, double limit) {
        out << "Goal " << what << " under " << limit << " s: " << (worst.wall < limit ? "met" : "MISSED")
            << " in wall time, " << (worst.cpu < limit ? "met" : "MISSED") << " in processor time (worst"
            << Sec(worst) << ")\n";
    };
    goal("open and fill", worstOpen, 0.3);
    goal("sort", worstSort, 0.2);
    out << "Goal memory after the largest list closed under 150 MB: " << (rssAfterLargest < 150 ? "met" : "MISSED")
        << '\n';
    if (!messages.isEmpty())
        out << "Messages shown: " << messages.join(QStringLiteral(" | ")) << '\n';
    out << "Run time " << total.elapsed() / 1000.0 << " s";
    // The first three fields are the load averages over 1, 5 and 15 minutes: "0.50 0.40 0.30 1/234
    // 5678" is cut to "0.50 0.40 0.30". They help to judge whether other programs slowed the wall
    // times.
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly))
        out << ", load average " << QString::fromLatin1(load.readLine()).section(QLatin1Char(' '), 0, 2) << " on "
            << std::thread::hardware_concurrency() << " processor(s)";
    out << '\n';
    // Both are let go before main returns, since temp then removes the folder that holds the
    // database.
    modGlobal::ReleaseRecordSet();
    modGlobal::ReleaseStore();
    return 0;
}
