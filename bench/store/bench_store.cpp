// Times the store's busiest operations on a database of a busy business's size, at
// 10,000 and at 100,000 invoices, beside the bare transaction an invoice costs at the
// least; with a server, each operation on the server beside the file, and the
// throughput of 1, 2 and 4 writers posting invoices and payments at once on each.
//
//   bench_store [FOLDER] [--server DIR]
//     FOLDER        the database file is made there (default: a temporary folder)
//     --server DIR  also the PostgreSQL database named by DIR/lawn/turfwise.server,
//                   which must be empty (bench/store/with-server.sh starts a private one)

#include "store/Database.h"
#include "store/RecordStore.h"
#include "store/Schema.h"
#include "store/StoreCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace {

// The accounts are numbered C-1 to C-10000. The random choice of accounts in measure and the
// modulo in fillInvoices both rely on this count, so changing it moves them along with it, but not
// the number written in the ListCustomers row of the table.
constexpr int kAccounts = 10000;
constexpr int kEmployees = 1000;
constexpr int kEquipment = 2000;
// The two sizes at which everything is measured. The invoices measure posts at the first size
// count towards the second, so the later filling adds fewer than the difference between them.
constexpr int kFirstInvoices = 10000;
constexpr int kAllInvoices = 100000;

// Buffered, so text shows up only when the buffer is flushed. That is why main flushes after each
// slow step.
QTextStream out(stdout);

// std::exit does not unwind the stack, so the locals of the callers are not destroyed. Call it
// from the main thread: the writer threads in throughput store their error text instead.
[[noreturn]] void die(const QString &what)
{
    QTextStream(stderr) << "bench_store: " << what << '\n';
    std::exit(1);
}

// Takes a copy of the samples, in nanoseconds, because it sorts them. It needs at least one. With
// an even count it averages the middle two: 1, 2, 3 and 9 ms give 2.5 ms, so one slow outlier
// hardly moves the figure.
double medianMs(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    const size_t n = ns.size();
    const double mid = n % 2 ? double(ns[n / 2]) : (double(ns[n / 2 - 1]) + double(ns[n / 2])) / 2.0;
    return mid / 1e6;
}

// Whatever the work should not be charged for, such as building its input or releasing its result,
// has to stay outside the function passed in.
qint64 timeOnce(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed();
}

// The bulk of the rows goes in with plain SQL in big transactions: the filling is not
// what is measured.
class Filler
{
public:
    // The name is the key of the connection in Qt's process-wide list, so two Fillers alive at
    // once need different names. The destructor and Name() find the connection again through it.
    explicit Filler(const StoreLocation &where, const QString &name = QStringLiteral("fill")) : m_name(name)
    {
        QSqlDatabase db = Schema::Connect(where, m_name);
        if (!db.isOpen())
            die(db.lastError().text());
    }
    ~Filler()
    {
        // Qt wants no query or database handle on a connection still alive when it is removed. The
        // handle used here is a temporary that is gone by the next statement, and users of Name()
        // must drop theirs before the Filler goes.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    QString Name() const { return m_name; }

    // Inserts one row for each i from `from` to `to`, both included, in a single transaction. The
    // statement is prepared once, and `values` returns what its question marks take for row i, in
    // their order. The first error ends the program, so a partly filled database is never
    // measured.
    void Run(const QString &sql, int from, int to, const std::function<QVariantList(int)> &values)
    {
        QSqlDatabase db = QSqlDatabase::database(m_name);
        db.transaction();
        {
            // The inner block destroys the query before the commit, so no statement is still open
            // on the connection at that point.
            QSqlQuery q(db);
            if (!q.prepare(sql))
                die(q.lastError().text());
            for (int i = from; i <= to; ++i) {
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

private:
    QString m_name;
};

// Invoice i belongs to account i % 10000 + 1, so an existing account is always named: invoice 1
// goes to C-2, 9999 to C-10000 and 10000 to C-1. Only invoice rows are written; the account
// balances stay as they are. The caller keeps count of the numbers used.
void fillInvoices(Filler &f, int from, int to)
{
    f.Run(QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, Company, Address, City, State, Zip, CurrentCharge, "
                         "PastDueAmount, InvoiceAmount, InvoiceDate, Notes) VALUES (?, ?, ?, '12 Elm St', 'Baton Rouge', "
                         "'LA', '70801', 45.0, 0.0, 45.0, '2025-06-02', 'Thank you')"),
          from, to, [](int i) {
              return QVariantList{QStringLiteral("I-%1").arg(i), QStringLiteral("C-%1").arg(i % kAccounts + 1),
                                  QStringLiteral("Customer %1").arg(i % kAccounts + 1)};
          });
}

// Each Run is a transaction of its own. The accounts go in before the invoices that name them.
void fillBase(Filler &f)
{
    f.Run(QStringLiteral("INSERT INTO tblMain (LawnID, LawnName, LName, FName, Company, Address, City, State, Zip, Phone1, "
                         "Fee, StartDate, StartTime, Schedule, AssignedTo, Mow, Edge, Mulch, Rake, Vacuum, Spray, Fertilize, "
                         "Blow, Water, Seed, Weed, Beds, Aerate, Other, Notes, PastDueAmount, AcctBalance) VALUES "
                         "(?, ?, ?, 'Ann', ?, '12 Elm St', 'Baton Rouge', 'LA', '70801', '(225) 555-0100', 45.0, "
                         "'2025-03-01', '8:00 AM', 'Weekly', 'Bob Jones', 'YES', 'YES', 'NO', 'NO', 'NO', 'NO', 'YES', "
                         "'YES', 'NO', 'NO', 'YES', 'NO', 'NO', 'NO', 'Gate code 1234', 0.0, 0.0)"),
          1, kAccounts, [](int i) {
              const QString last = QStringLiteral("Smith%1").arg(i);
              return QVariantList{QStringLiteral("C-%1").arg(i), QStringLiteral("Ann ") + last, last,
                                  QStringLiteral("Customer %1").arg(i)};
          });
    f.Run(QStringLiteral("INSERT INTO tblEmployees (EmpID, FName, MName, LName, FullName, Add1, City, State, Zip, Phone1, "
                         "DOB, PayRate, PayType) VALUES (?, 'Bob', 'Q', ?, ?, '9 Oak St', 'Baton Rouge', 'LA', '70801', "
                         "'(225) 555-0111', '1984-02-08', 12.5, 'Hour')"),
          1, kEmployees, [](int i) {
              const QString last = QStringLiteral("Jones%1").arg(i);
              return QVariantList{QStringLiteral("E-%1").arg(i), last, QStringLiteral("Bob ") + last};
          });
    f.Run(QStringLiteral("INSERT INTO tblEquip (EquipID, EquipType, EquipBrand, EquipModel, EquipSN, EquipColor, Schedule, "
                         "DateAccquired, DateNextMaint, EquipCost, Notes) VALUES (?, 'Mower', 'Toro', 'Z500', ?, 'Red', "
                         "'Monthly', '2024-04-01', '2025-07-01', 3499.99, '')"),
          1, kEquipment, [](int i) { return QVariantList{QStringLiteral("EQ-%1").arg(i), QStringLiteral("SN%1").arg(i)}; });
    fillInvoices(f, 1, kFirstInvoices);
}

// The least an invoice can cost: one transaction that inserts the invoice row and
// updates the account row, on a connection of its own to the same database.
class Floor
{
public:
    // Both statements are prepared here, once, so that Invoice spends its time only on binding,
    // running and committing. The connection name must differ from that of any other Floor or
    // Filler alive at the same time.
    explicit Floor(const StoreLocation &where, const QString &name = QStringLiteral("floor")) : m_name(name)
    {
        QSqlDatabase db = Schema::Connect(where, m_name);
        if (!db.isOpen())
            die(db.lastError().text());
        m_insert = std::make_unique<QSqlQuery>(db);
        m_update = std::make_unique<QSqlQuery>(db);
        m_insert->prepare(QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, Company, Address, City, State, Zip, "
                                         "CurrentCharge, PastDueAmount, InvoiceAmount, InvoiceDate, Notes) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_update->prepare(QStringLiteral("UPDATE tblMain SET AcctBalance = AcctBalance + ?, PastDueAmount = ? WHERE LawnID = ?"));
    }
    ~Floor()
    {
        // The queries hold on to the connection, so they must be gone before it is closed and
        // removed.
        m_insert.reset();
        m_update.reset();
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    // Posts one bare invoice of 45.0 to the given account. The F- prefix keeps its numbers apart
    // from the I- numbers that the store's own invoices use, so the two kinds share the table
    // without clashing.
    void Invoice(int n, const QString &lawnId)
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.transaction();
        const QVariantList values{QStringLiteral("F-%1").arg(n), lawnId, QStringLiteral("Customer"),
                                  QStringLiteral("12 Elm St"), QStringLiteral("Baton Rouge"), QStringLiteral("LA"),
                                  QStringLiteral("70801"), 45.0, 0.0, 45.0, QStringLiteral("2025-06-02"),
                                  QStringLiteral("Thank you")};
        for (int k = 0; k < values.size(); ++k)
            m_insert->bindValue(k, values[k]);
        // Bound in the order of the question marks in the UPDATE: the amount added to the balance,
        // the new past due amount, then the account.
        m_update->bindValue(0, 45.0);
        m_update->bindValue(1, 45.0);
        m_update->bindValue(2, lawnId);
        if (!m_insert->exec() || !m_update->exec())
            die(QStringLiteral("floor: ") + m_insert->lastError().text() + m_update->lastError().text());
        // Both statements are reset before the commit, so neither is still active, and they stay
        // prepared for the next call.
        m_insert->finish();
        m_update->finish();
        if (!db.commit())
            die(db.lastError().text());
    }

private:
    QString m_name;
    std::unique_ptr<QSqlQuery> m_insert;
    std::unique_ptr<QSqlQuery> m_update;
};

// Median times in milliseconds for one database at one size. measure fills this by position, so
// the order of the fields must match the order of its return list.
struct Figures {
    double list, listCpu, addInvoice, floor, addPayment, lastInvoice, check;
};

// Runs each operation many times on one database and returns the medians. The two counters are
// advanced in the caller, so a second call on the same database goes on with fresh numbers: the
// first call on the file uses F-1 to F-40, the second F-41 to F-80. The floor must be connected to
// the same database as the store, or the comparison means nothing.
Figures measure(RecordStore &store, Floor &floor, int &nextInvoice, int &nextFloor, std::mt19937 &random)
{
    std::uniform_int_distribution<int> anyAccount(1, kAccounts);
    std::vector<qint64> list, add, bare, pay, last, check;

    // The list is timed up to its return; the caller's release of it comes after.
    std::vector<qint64> listCpu;
    for (int i = 0; i < 15; ++i) {
        RecordSet rs;
        // std::clock counts the processor time of this process alone, so for a server the work
        // done in the server's own process is not in it. The ticks are turned into nanoseconds for
        // medianMs: at 1,000,000 ticks a second, one tick is 1000 ns.
        const std::clock_t cpuStart = std::clock();
        list.push_back(timeOnce([&] { rs = store.ListCustomers(); }));
        listCpu.push_back(qint64((std::clock() - cpuStart) * (1e9 / CLOCKS_PER_SEC)));
        // The row count also serves as the error check, since a list that failed or came back
        // short would otherwise give a flattering time.
        if (rs.RowCount() != kAccounts)
            die(QStringLiteral("ListCustomers: ") + rs.Outcome().Message());
    }

    // Invoice and floor in turns, so that both see the same disk and the same file size.
    for (int i = 0; i < 40; ++i) {
        // The account and the fields are made ready outside the timed part, and the bare invoice
        // below goes to the same account.
        const QString lawnId = QStringLiteral("C-%1").arg(anyAccount(random));
        InvoiceFields f;
        f[Inv::InvoiceID] = QStringLiteral("I-%1").arg(nextInvoice++);
        f[Inv::Company] = QStringLiteral("Customer");
        f[Inv::Address] = QStringLiteral("12 Elm St");
        f[Inv::City] = QStringLiteral("Baton Rouge");
        f[Inv::State] = QStringLiteral("LA");
        f[Inv::Zip] = QStringLiteral("70801");
        f[Inv::LawnID] = lawnId;
        f[Inv::Notes] = QStringLiteral("Thank you");
        // The result is tested inside the timed part, but it ends the program on failure, so every
        // time kept belongs to an invoice that was posted.
        add.push_back(timeOnce([&] {
            if (const StoreResult done = store.AddInvoice(f, {45, 0, 45, 0, 0}, QDate(2025, 6, 2)); !done)
                die(done.Message());
        }));
        bare.push_back(timeOnce([&] { floor.Invoice(nextFloor++, lawnId); }));
    }

    // The payments draw their own random accounts, which need not be among those just invoiced.
    for (int i = 0; i < 40; ++i) {
        const QString lawnId = QStringLiteral("C-%1").arg(anyAccount(random));
        pay.push_back(timeOnce([&] {
            if (const StoreResult done = store.AddPayment(lawnId, 45, QDate(2025, 6, 20)); !done)
                die(done.Message());
        }));
    }

    // These two are repeated more often than the writes; they only read, so the repeats leave the
    // data as it was.
    for (int i = 0; i < 200; ++i) {
        last.push_back(timeOnce([&] {
            RecordSet rs = store.GetLastInvoiceNumber();
            // The expected value is the last I- number handed out: 10040 after the first round and
            // 100040 after the second. The F- rows of the floor must not count, and nothing else
            // may post invoices to this database meanwhile.
            if (rs.Field(QStringLiteral("NewInvoiceID")).toInt() != nextInvoice - 1)
                die(QStringLiteral("GetLastInvoiceNumber: ") + rs.Outcome().Message());
        }));
        check.push_back(timeOnce([&] {
            const RecordSet rs = store.CheckCustomersExist();
            if (rs.RowCount() != 1)
                die(QStringLiteral("CheckCustomersExist: ") + rs.Outcome().Message());
        }));
    }
    return {medianMs(list), medianMs(listCpu), medianMs(add), medianMs(bare), medianMs(pay), medianMs(last), medianMs(check)};
}

// Times below 1 ms get three decimals and the rest two: 0.25 becomes 0.250 and 12.5 becomes 12.50.
// The number is padded to ten characters, so its column lines up before the table adds its own
// padding.
QString ms(double v)
{
    return QString::number(v, 'f', v < 1 ? 3 : 2).rightJustified(10) + QStringLiteral(" ms");
}

// Writers posting at once, each through its own store and connection, as copies of the
// program on several computers: an invoice (its number read first, as the window does)
// and a payment, again and again. Writes per second over all writers.
double throughput(const StoreLocation &where, int writers, int pairsEach, int firstAccount)
{
    std::vector<std::thread> threads;
    // One slot for each writer, made before the threads start. The vector never grows and each
    // thread touches only its own slot, so no lock is needed; the slots of all are read only after
    // the joins.
    std::vector<QString> errors(static_cast<size_t>(writers));
    QElapsedTimer t;
    // The clock starts before the threads do, so opening and closing each writer's store is part
    // of the measured time.
    t.start();
    for (int w = 0; w < writers; ++w) {
        // w is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference, which holds only because all the threads are joined before this
        // function returns.
        threads.emplace_back([&, w] {
            // Opened inside the thread because a Qt database connection may be used only by the
            // thread that made it.
            std::unique_ptr<RecordStore> store = RecordStore::Open(where);
            // A writer stops at its first error, and does nothing if its store did not open; the
            // reason is left in its slot.
            for (int i = 0; store && i < pairsEach && errors[size_t(w)].isEmpty(); ++i) {
                const QString lawnId = QStringLiteral("C-%1").arg(firstAccount + (i * writers + w) % 20);
                InvoiceFields f;
                f[Inv::InvoiceID] = QStringLiteral("I-%1").arg(store->GetLastInvoiceNumber().Field(0).toLongLong() + 1);
                f[Inv::LawnID] = lawnId;
                f[Inv::Company] = QStringLiteral("Customer");
                StoreResult done = store->AddInvoice(f, {45, 0, 45, 0, 0}, QDate(2025, 6, 2));
                if (done)
                    done = store->AddPayment(lawnId, 20, QDate(2025, 6, 3));
                if (!done)
                    errors[size_t(w)] = done.Message();
            }
            if (!store)
                errors[size_t(w)] = QStringLiteral("not opened");
        });
    }
    for (std::thread &th : threads)
        th.join();
    // Reported only now, when no writer is running any more, because die ends the whole process.
    for (const QString &e : errors)
        if (!e.isEmpty())
            die(QStringLiteral("concurrent writers: ") + e);
    // Each pair is two writes: 4 writers with 100 pairs make 800 writes, and in 2 seconds that is
    // 400 a second. The count is right only because any failed write has ended the program above.
    return 2.0 * writers * pairsEach / (double(t.nsecsElapsed()) / 1e9);
}

} // namespace

// Works in a fixed order: fill the file, copy it to the server if there is one, measure both at
// the first size, grow both, measure again, print the table, then run the concurrent writers. The
// writers come last because they add invoices and would upset the sizes and numbers that measure
// counts on.
int main(int argc, char *argv[])
{
    // Must exist before the first connection, since Qt finds its database drivers as plugins
    // through the application object.
    QCoreApplication app(argc, argv);
    QElapsedTimer total;
    total.start();

    QString folder;
    QString serverHome;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // With --server as the last argument there is no folder to take, so it falls through to
        // the usage message, as any other unknown option does. If several plain arguments are
        // given, the last one is the folder.
        if (a == QLatin1String("--server") && i + 1 < argc)
            serverHome = QString::fromLocal8Bit(argv[++i]);
        else if (!a.startsWith(QLatin1Char('-')))
            folder = a;
        else
            die(QStringLiteral("usage: bench_store [FOLDER] [--server DIR]"));
    }
    // Qt replaces the X's to get an unused name and deletes the folder with its contents when temp
    // is destroyed. A FOLDER given by the user therefore keeps its other files; only the new
    // folder inside it goes.
    QTemporaryDir temp(!folder.isEmpty() ? QDir(folder).filePath(QStringLiteral("bench-XXXXXX"))
                                         : QDir::temp().filePath(QStringLiteral("turfwise-bench-XXXXXX")));
    if (!temp.isValid())
        die(QStringLiteral("cannot make a folder for the database: ") + temp.errorString());
    const QString file = QDir(temp.path()).filePath(QStringLiteral("turfwise.twd"));
    QString error;
    if (!Database::Create(file, &error))
        die(error);
    const StoreLocation fileAt = StoreLocation::OfFile(file);
    // Stays empty without --server, and the server steps below depend on it.
    std::optional<StoreLocation> serverAt;
    if (!serverHome.isEmpty()) {
        serverAt = StoreLocation::ForInstallFolder(serverHome);
        if (!serverAt->IsServer() || !serverAt->Problem().isEmpty())
            die(QStringLiteral("no usable server settings in %1: %2")
                    .arg(StoreLocation::ServerSettingsIn(serverHome), serverAt->Problem()));
    }

    // A fixed seed, so runs with the same options draw the same accounts. The file and the server
    // take turns on one generator, so they do not get the same ones.
    std::mt19937 random(20250602);
    // The file and the server have counters of their own because each holds its own rows. The
    // first free invoice number after the filling is 10001.
    int nextInvoice = kFirstInvoices + 1;
    int nextFloor = 1;
    int serverNextInvoice = kFirstInvoices + 1;
    int serverNextFloor = 1;
    // Zeroed, so the server columns can be passed to row even when they were never measured; they
    // are not printed then.
    Figures small{}, large{}, serverSmall{}, serverLarge{};
    QString engine;
    QString serverEngine;
    {
        // What is opened in this block is closed at its end, so the concurrent runs later start
        // with only the writers' own connections.
        Filler filler(fileAt);
        QElapsedTimer fill;
        fill.start();
        fillBase(filler);
        out << "Filled " << kAccounts << " accounts, " << kEmployees << " employees, " << kEquipment
            << " pieces of equipment and " << kFirstInvoices << " invoices in " << fill.elapsed() << " ms\n";
        out.flush();
        if (serverAt) {
            fill.restart();
            // Copied before anything is measured, so both databases start with the same rows.
            if (!StoreCopy::Copy(fileAt, *serverAt, &error))
                die(QStringLiteral("the server: ") + error);
            out << "Copied them to " << serverAt->Describe() << " in " << fill.elapsed() << " ms\n";
            out.flush();
        }

        RecordStore::OpenError openError;
        std::unique_ptr<RecordStore> store = RecordStore::Open(fileAt, &openError);
        if (!store)
            die(openError.description);
        Floor floor(fileAt);
        {
            // The query has a block of its own because it must be gone before the filler removes
            // its connection.
            QSqlQuery q(QSqlDatabase::database(filler.Name()));
            q.exec(QStringLiteral("SELECT sqlite_version()"));
            q.next();
            engine = QStringLiteral("SQLite ") + q.value(0).toString();
        }
        std::unique_ptr<RecordStore> serverStore;
        std::unique_ptr<Floor> serverFloor;
        std::unique_ptr<Filler> serverFiller;
        if (serverAt) {
            serverStore = RecordStore::Open(*serverAt, &openError);
            if (!serverStore)
                die(openError.description);
            // Connection names other than the defaults, because the file's Floor and Filler are
            // still open under those.
            serverFloor = std::make_unique<Floor>(*serverAt, QStringLiteral("floor-server"));
            serverFiller = std::make_unique<Filler>(*serverAt, QStringLiteral("fill-server"));
            QSqlQuery q(QSqlDatabase::database(serverFiller->Name()));
            // fsync and synchronous_commit decide whether a commit waits for the disk, so the
            // server's write times can't be judged without them.
            q.exec(QStringLiteral("SELECT current_setting('server_version'), current_setting('fsync'), "
                                  "current_setting('synchronous_commit')"));
            q.next();
            serverEngine = QStringLiteral("PostgreSQL %1, fsync %2, synchronous_commit %3")
                               .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        }

        small = measure(*store, floor, nextInvoice, nextFloor, random);
        if (serverStore)
            serverSmall = measure(*serverStore, *serverFloor, serverNextInvoice, serverNextFloor, random);

        fill.restart();
        // Read before the counter is moved on, for the message. After the first round it is 10040,
        // so 89,960 invoices are added to reach 100,000.
        const int have = nextInvoice - 1;
        fillInvoices(filler, nextInvoice, kAllInvoices);
        // fillInvoices does not move the counter, so it is set here; measure checks the last
        // invoice number against it.
        nextInvoice = kAllInvoices + 1;
        out << "Added " << (kAllInvoices - have) << " invoices in " << fill.elapsed() << " ms\n";
        if (serverFiller) {
            fill.restart();
            fillInvoices(*serverFiller, serverNextInvoice, kAllInvoices);
            serverNextInvoice = kAllInvoices + 1;
            out << "Added them to the server in " << fill.elapsed() << " ms\n";
        }
        out << '\n';
        out.flush();
        large = measure(*store, floor, nextInvoice, nextFloor, random);
        if (serverStore)
            serverLarge = measure(*serverStore, *serverFloor, serverNextInvoice, serverNextFloor, random);
    }

    // The engine's version was read from the database, while the journal and synchronous settings
    // are fixed words that have to follow the store's settings.
    out << "Median times, " << engine << ", rollback journal, synchronous FULL, on " << QDir::toNativeSeparators(temp.path());
    if (serverAt)
        out << ";\n  server: " << serverEngine << ", " << serverAt->Describe();
    out << "\n\n";
    const bool withServer = serverAt.has_value();
    // A negative width pads on the right, so names are flush left in 34 characters and figures
    // flush right in 16 or 18. The headings, row and the ratio line must use the same widths.
    out << QStringLiteral("%1%2%3").arg(QString(), -34).arg(QStringLiteral("10,000 invoices"), 16).arg(QStringLiteral("100,000 invoices"), 18);
    if (withServer)
        out << QStringLiteral("%1%2").arg(QStringLiteral("server 10,000"), 16).arg(QStringLiteral("server 100,000"), 18);
    out << '\n';
    auto row = [withServer](const QString &name, double a, double b, double c, double d) {
        out << QStringLiteral("%1%2%3").arg(name, -34).arg(ms(a), 16).arg(ms(b), 18);
        if (withServer)
            out << QStringLiteral("%1%2").arg(ms(c), 16).arg(ms(d), 18);
        out << '\n';
    };
    auto ratio = [](double a, double b) { return QString::number(a / b, 'f', 2) + QStringLiteral(" x   "); };
    row(QStringLiteral("ListCustomers (10,000 accounts)"), small.list, large.list, serverSmall.list, serverLarge.list);
    row(QStringLiteral("  its processor time"), small.listCpu, large.listCpu, serverSmall.listCpu, serverLarge.listCpu);
    row(QStringLiteral("AddInvoice"), small.addInvoice, large.addInvoice, serverSmall.addInvoice, serverLarge.addInvoice);
    row(QStringLiteral("  bare transaction (floor)"), small.floor, large.floor, serverSmall.floor, serverLarge.floor);
    // Written out by hand because row formats its values as milliseconds and these are plain
    // ratios: 6 ms against a floor of 4 ms gives 1.50 x.
    out << QStringLiteral("%1%2%3").arg(QStringLiteral("  AddInvoice / floor"), -34)
               .arg(ratio(small.addInvoice, small.floor), 16).arg(ratio(large.addInvoice, large.floor), 18);
    if (withServer)
        out << QStringLiteral("%1%2").arg(ratio(serverSmall.addInvoice, serverSmall.floor), 16)
                   .arg(ratio(serverLarge.addInvoice, serverLarge.floor), 18);
    out << '\n';
    row(QStringLiteral("AddPayment"), small.addPayment, large.addPayment, serverSmall.addPayment, serverLarge.addPayment);
    row(QStringLiteral("GetLastInvoiceNumber"), small.lastInvoice, large.lastInvoice, serverSmall.lastInvoice, serverLarge.lastInvoice);
    row(QStringLiteral("CheckCustomersExist"), small.check, large.check, serverSmall.check, serverLarge.check);

    // Several computers at once: the file's one writer at a time against the server's
    // row locks. Each writer posts 100 invoices and 100 payments to the same 20 accounts.
    out << "\nConcurrent writers (invoice + payment, 20 shared accounts), writes per second\n";
    out << QStringLiteral("%1%2%3\n").arg(QStringLiteral("writers"), -34).arg(QStringLiteral("file"), 16)
               .arg(withServer ? QStringLiteral("server") : QString(), 18);
    out.flush();
    // Every writer posts 100 pairs, so the total work grows with the writers: 200, 400 and 800
    // writes. Each run leaves its rows for the next one, and the 700 invoices in all go to the
    // file and the server alike.
    for (int writers : {1, 2, 4}) {
        const double onFile = throughput(fileAt, writers, 100, 1);
        out << QStringLiteral("%1%2").arg(QString::number(writers), -34).arg(QString::number(onFile, 'f', 0), 16);
        if (withServer)
            out << QStringLiteral("%1").arg(QString::number(throughput(*serverAt, writers, 100, 1), 'f', 0), 18);
        out << '\n';
        out.flush();
    }

    // Both sizes must pass, and only the file's figures count. With a floor of 4 ms, AddInvoice
    // may take up to 6 ms. The goals are only printed: a missed one does not change the exit code.
    const bool invoiceGoal = large.addInvoice <= 1.5 * large.floor && small.addInvoice <= 1.5 * small.floor;
    const bool listGoal = small.list < 100 && large.list < 100;
    const bool listCpuGoal = small.listCpu < 100 && large.listCpu < 100;
    out << "\nGoal AddInvoice within 1.5 x the floor (file): " << (invoiceGoal ? "met" : "MISSED") << '\n';
    out << "Goal ListCustomers under 100 ms (file): " << (listGoal ? "met" : "MISSED") << " in wall time, "
        << (listCpuGoal ? "met" : "MISSED") << " in processor time\n";
    out << "Run time " << total.elapsed() / 1000.0 << " s";
    // Wall times on a busy machine are mostly waiting for a processor: say how busy it was.
    QFile load(QStringLiteral("/proc/loadavg"));
    // Where this file does not exist the load is simply left out. The first three fields are the
    // averages: from "0.52 0.58 0.59 1/467 12345" it prints "0.52 0.58 0.59".
    if (load.open(QIODevice::ReadOnly))
        out << ", load average " << QString::fromLatin1(load.readLine()).section(QLatin1Char(' '), 0, 2) << " on "
            << std::thread::hardware_concurrency() << " processor(s)";
    out << '\n';
    return 0;
}
