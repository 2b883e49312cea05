#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "support/StoreChecks.h"
#include "support/TestInstall.h"
#include "support/TestServer.h"
#include "store/Dialect.h"
#include "install/Installer.h"
#include "InstallSettings.h"
#include "app/Backup.h"
#include "exchange/Backups.h"
#include "app/StartupError.h"
#include "app/conventions/ErrorLog.h"
#include "app/HelpFile.h"
#include "app/frmRestore.h"
#include "exchange/Backups.h"
#include "app/conventions/KeyedList.h"
#include "support/WidgetDriving.h"
#include "app/conventions/TaskWindowFrame.h"

#include <QScreen>
#include <QTextBrowser>
#include <QTreeWidget>
#include "app/MdiFrame.h"
#include "app/RecordChecks.h"
#include "app/RtfReader.h"
#include "app/Startup.h"
#include "app/frmAboutTurfwise.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/conventions/modGlobal.h"
#include "forms/profile/ProfileEditor.h"
#include "forms/profile/frmAddConfig.h"
#include "reports/DataReport.h"
#include "reports/Reports.h"
#include "store/Database.h"
#include "store/RecordStore.h"

Q_DECLARE_METATYPE(MsgAnswer)

namespace {

const QString kMissingText = QStringLiteral(
    "Database Not Found.\n\nThe database must reside in the folder where it was originally installed.");
const QString kBackupQuestion =
    QStringLiteral("Do you want to make a backup copy of your current database before you begin?");

QByteArray ReadAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void WriteAll(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(out.write(bytes), qint64(bytes.size()));
}

void SeedProfile(RecordStore &store, const QString &business)
{
    ProfileAddFields fields;
    fields[0] = QStringLiteral("Smith");
    fields[1] = QStringLiteral("Pat");
    fields[2] = business;
    fields[3] = QStringLiteral("12 Elm St");
    fields[4] = QStringLiteral("Oxford");
    fields[5] = QStringLiteral("MS");
    fields[6] = QStringLiteral("38655");
    fields[7] = QStringLiteral("Pat Smith");
    fields[8] = QStringLiteral("TWF-1");
    fields[9] = QStringLiteral("555-0101");
    QVERIFY(store.AddBusinessProfile(fields, 30));
}

enum Seed { Employees = 1, Customers = 2, Equipment = 4, Invoices = 8 };

void SeedRecords(RecordStore &store, int seed)
{
    if (seed & Employees) {
        EmployeeFields e;
        e[Emp::FName] = QStringLiteral("Robin");
        e[Emp::LName] = QStringLiteral("Hale");
        e[Emp::Add1] = QStringLiteral("3 Birch Rd");
        e[Emp::City] = QStringLiteral("Oxford");
        e[Emp::State] = QStringLiteral("MS");
        e[Emp::Zip] = QStringLiteral("38655");
        e[Emp::Phone1] = QStringLiteral("555-0102");
        e[Emp::PayType] = QStringLiteral("Hourly");
        e[Emp::EmpID] = QStringLiteral("E-1");
        e[Emp::FullName] = QStringLiteral("Robin Hale");
        QVERIFY(store.AddEmployee(e, 14.5, QDate(1990, 4, 2)));
    }
    if (seed & (Customers | Invoices)) {
        AccountFields a;
        a[Acct::LawnID] = QStringLiteral("C-1");
        a[Acct::LName] = QStringLiteral("Baker");
        a[Acct::FName] = QStringLiteral("Ann");
        a[Acct::Company] = QStringLiteral("Baker Farm");
        a[Acct::Address] = QStringLiteral("9 Mill Ln");
        a[Acct::City] = QStringLiteral("Oxford");
        a[Acct::State] = QStringLiteral("MS");
        a[Acct::Zip] = QStringLiteral("38655");
        a[Acct::Phone1] = QStringLiteral("555-0103");
        for (int i = Acct::Mow; i <= Acct::Other; ++i)
            a[size_t(i)] = i == Acct::Mow ? QStringLiteral("YES") : QStringLiteral("NO");
        a[Acct::LawnName] = QStringLiteral("Front lawn");
        a[Acct::Schedule] = QStringLiteral("Weekly");
        a[Acct::AssignedTo] = QStringLiteral("Robin Hale");
        a[Acct::StartTime] = QStringLiteral("8:00 AM");
        QVERIFY(store.AddCustomer(a, 40.0, QDate(2026, 5, 1)));
    }
    if (seed & Invoices) {
        InvoiceFields f;
        f[Inv::InvoiceID] = QStringLiteral("I-1");
        f[Inv::Company] = QStringLiteral("Baker Farm");
        f[Inv::Address] = QStringLiteral("9 Mill Ln");
        f[Inv::City] = QStringLiteral("Oxford");
        f[Inv::State] = QStringLiteral("MS");
        f[Inv::Zip] = QStringLiteral("38655");
        f[Inv::LawnID] = QStringLiteral("C-1");
        InvoiceAmounts amounts{40.0, 0.0, 40.0, 0.0, 0.0};
        QVERIFY(store.AddInvoice(f, amounts, QDate(2026, 6, 1)));
    }
    if (seed & Equipment) {
        EquipmentFields q;
        q[Equip::EquipID] = QStringLiteral("EQ-1");
        q[Equip::EquipType] = QStringLiteral("Mower");
        q[Equip::EquipBrand] = QStringLiteral("Acme");
        q[Equip::EquipModel] = QStringLiteral("M21");
        q[Equip::EquipSN] = QStringLiteral("SN-77");
        q[Equip::EquipColor] = QStringLiteral("Red");
        q[Equip::Schedule] = QStringLiteral("Monthly");
        EquipmentDates dates{QDate(2025, 3, 1), QDate(2026, 7, 1), QDate()};
        QVERIFY(store.AddEquipment(q, dates, 399.0));
    }
}

// Runs a callback on the next modal window (the first-run profile window, the About
// window) once it is showing; it stops looking when the context goes.
void OnModal(QObject *context, const std::function<void(QWidget *)> &action)
{
    QTimer::singleShot(0, context, [context, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            OnModal(context, action);
            return;
        }
        action(modal);
    });
}

void FillFirstRunProfile(QWidget *modal, const QString &business)
{
    auto *window = qobject_cast<frmAddConfig *>(modal);
    if (!window)
        return;
    const QStringList texts = {QStringLiteral("Smith"), QStringLiteral("Pat"), business,
                               QStringLiteral("12 Elm St"), QStringLiteral("Oxford"), QStringLiteral("MS"),
                               QStringLiteral("38655"), QString(), QStringLiteral("30")};
    for (int i = 0; i < 9; ++i)
        window->Editor()->txtBox[size_t(i)]->setText(texts[i]);
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
}

QStringList Lines(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Notes, in order, each window that start-up shows (the first-run profile window, the
// splash, the main window) with the number of messages shown before it, and how the
// main window stood while the splash was up.
class StartupWatch : public QObject
{
public:
    explicit StartupWatch(const ScriptedMessages &messages) : m_messages(messages)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~StartupWatch() override { QApplication::instance()->removeEventFilter(this); }
    const QStringList &Shown() const { return m_shown; }
    const QString &MainDuringSplash() const { return m_mainDuringSplash; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
            return false;
        const QString name = QString::fromLatin1(watched->metaObject()->className());
        if (name != QLatin1String("frmAddConfig") && name != QLatin1String("frmSplash") && name != QLatin1String("frmMain"))
            return false;
        m_shown << QStringLiteral("%1 after %2 messages").arg(name).arg(m_messages.Count());
        if (name == QLatin1String("frmSplash")) {
            m_mainDuringSplash = QStringLiteral("none");
            for (QWidget *top : QApplication::topLevelWidgets())
                if (qobject_cast<frmMain *>(top))
                    m_mainDuringSplash = (top->isVisible() ? QStringLiteral("visible: ") : QStringLiteral("hidden: "))
                                         + top->windowTitle();
        }
        return false;
    }

private:
    const ScriptedMessages &m_messages;
    QStringList m_shown;
    QString m_mainDuringSplash;
};

// A connection of the test's own to a database file, to read what it holds or to act
// as another copy of the program.
class RawDatabase
{
public:
    explicit RawDatabase(const QString &file) : m_name(QStringLiteral("shell-raw-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        db.open();
    }
    ~RawDatabase()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase Db() const { return QSqlDatabase::database(m_name, false); }
    bool Exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(Db());
        bool ok = query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = ok && query.exec();
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return ok;
    }
    QVariant Scalar(const QString &sql)
    {
        QSqlQuery query(Db());
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }

private:
    inline static int s_count = 0;
    QString m_name;
};

// Scribbles over the one page of a small table, as a failing disk would: the file still
// opens and the other tables read, but the check finds the damage.
void DamageTable(const QString &file, const QString &table)
{
    int root = 0;
    int pageSize = 0;
    {
        RawDatabase raw(file);
        root = raw.Scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table)).toInt();
        pageSize = raw.Scalar(QStringLiteral("PRAGMA page_size")).toInt();
    }
    QVERIFY(root > 1 && pageSize > 0);
    QFile out(file);
    QVERIFY(out.open(QIODevice::ReadWrite));
    QVERIFY(out.seek(qint64(root - 1) * pageSize));
    QCOMPARE(out.write(QByteArray(pageSize, char(0xA5))), qint64(pageSize));
}

// Another running copy of the program saving invoices to account C-1 as fast as it can,
// on its own connection in its own thread, until stopped. Every save keeps the account's
// balance equal to the total of its invoices, and drops the invoice saved 300 earlier, so
// pages all over the file change all the time.
class SecondCopy : public QThread
{
public:
    explicit SecondCopy(QString file) : m_file(std::move(file)) {}
    ~SecondCopy() override { Stop(); }
    void Stop()
    {
        m_stop.storeRelaxed(1);
        wait();
    }
    int Saves() const { return m_saves.loadRelaxed(); }
    QString Error() const { return m_error; }

protected:
    void run() override
    {
        const QString name = QStringLiteral("shell-second-copy");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_file);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            if (!db.open())
                m_error = db.lastError().text();
            QSqlQuery query(db);
            // No waiting for the disk: as many saves as possible while a backup copies.
            query.exec(QStringLiteral("PRAGMA synchronous = OFF"));
            const QString notes(2000, QLatin1Char('n'));
            for (int n = 1; m_error.isEmpty() && !m_stop.loadRelaxed(); ++n) {
                auto run = [&](const QString &sql, const QVariantList &values = {}) {
                    if (!m_error.isEmpty())
                        return;
                    query.prepare(sql);
                    for (const QVariant &value : values)
                        query.addBindValue(value);
                    if (!query.exec())
                        m_error = sql + QStringLiteral(": ") + query.lastError().text();
                };
                run(QStringLiteral("BEGIN IMMEDIATE"));
                run(QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, InvoiceAmount, Notes) VALUES (?, 'C-1', 1, ?)"),
                    {QStringLiteral("W-%1").arg(n), notes + QString::number(n)});
                run(QStringLiteral("UPDATE tblMain SET AcctBalance = AcctBalance + 1 WHERE LawnID = 'C-1'"));
                if (n > 300) {
                    run(QStringLiteral("DELETE FROM tblInvoice WHERE InvoiceID = ?"), {QStringLiteral("W-%1").arg(n - 300)});
                    run(QStringLiteral("UPDATE tblMain SET AcctBalance = AcctBalance - 1 WHERE LawnID = 'C-1'"));
                }
                run(QStringLiteral("COMMIT"));
                m_saves.storeRelaxed(n);
            }
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString m_file;
    QAtomicInt m_stop;
    QAtomicInt m_saves;
    QString m_error;
};

// What a backup copy holds: whether it passes the check, and whether account C-1's
// balance agrees with its invoices; and the last of the second copy's saves in it.
struct CopyState {
    bool sound = false;
    QString problem;
    double balance = -1;
    double invoiced = -2;
    int lastSave = 0;
};

CopyState ReadCopy(const QString &file)
{
    CopyState state;
    const Backup::Check check = Backup::CheckDatabase(file);
    state.sound = check.health == Backup::Health::Sound;
    state.problem = check.problem;
    RawDatabase copy(file);
    state.balance = copy.Scalar(QStringLiteral("SELECT AcctBalance FROM tblMain WHERE LawnID = 'C-1'")).toDouble();
    state.invoiced = copy.Scalar(QStringLiteral("SELECT total(InvoiceAmount) FROM tblInvoice WHERE LawnID = 'C-1'")).toDouble();
    state.lastSave = copy.Scalar(QStringLiteral("SELECT max(CAST(substr(InvoiceID, 3) AS INTEGER)) FROM tblInvoice "
                                                "WHERE InvoiceID LIKE 'W-%'")).toInt();
    return state;
}

#ifdef Q_OS_UNIX
// Sets the process's umask for a test and puts the earlier one back.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }
private:
    mode_t m_old;
};

// Neither the group nor others may do anything with the file or folder.
bool OwnerOnly(const QString &path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & others) && info.permissions().testFlag(QFileDevice::ReadOwner)
           && info.permissions().testFlag(QFileDevice::WriteOwner);
}

QString ModeOf(const QString &path)
{
    return QString::number(int(QFileInfo(path).permissions()), 16);
}
#endif

QString ExpectedEmployeeWarning(bool addForm)
{
    if (addForm)
        return QStringLiteral(
            "No Employee records were found! \n\nYou must add at least one employee record, even if that employee "
            "is you, before you can add a new customer account. Select \"Add New Employee\" from the File Menu to "
            "add an employee record. After adding the employee record you can add new customer accounts. ");
    return QStringLiteral(
        "No Employee records were found! \n\nYou must add at least one employee record, even if that employee "
        "is you, before you can update a customer account. Select \"Add New Employee\" from the File Menu to "
        "add an employee record. After adding the employee record you can update your customer accounts. ");
}

// Catches what the program hands to the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    explicit UrlCatcher(const QString &scheme) : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    QList<QUrl> urls;
public slots:
    void Open(const QUrl &url) { urls << url; }
private:
    QString m_scheme;
};

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    // Start-up
    void startupFirstRun();
    void startupWithProfile();
    void startupMissingDatabase();
    void startupUnopenableDatabase();
    void startupUnreachableServer();
    void startupOnServerBacksUpIntoAFile();
    void aServerGoneIsToldAsSuch();
    void startupQuitFromFirstRun();
    void startupLaysOutTheDataFolder_data();
    void startupLaysOutTheDataFolder();
    void startupWithDamagedDatabase_data();
    void startupWithDamagedDatabase();
    void splashProgress();

    // Backup
    void backupDeclined();
    void backupCopies_data();
    void backupCopies();
    void backupFolderCannotBeMade();
    void backupOfDamagedDatabase();
    void backupOfDatabaseInUse_data();
    void backupOfDatabaseInUse();
    void backupWhileAnotherCopySaves();
    void backupCopyThatFailsItsCheck();
    void failedCopyKeepsEarlierBackup();

    // Files kept to their owner
    void filesKeptToOwner_data();
    void filesKeptToOwner();

    // Error log
    void errorLogBannerAndEntries();
    void errorLogAddressLine_data();
    void errorLogAddressLine();
    void errorLogWithoutBinFolder();

    // Main window
    void caption();
    void menu_data();
    void menu();
    void recordChecks_data();
    void recordChecks();
    void employeeWarning();
    void secondUseBringsWindowToFront();
    void windowArrangements();
    void openingFromTheMenuCascades();
    void arrangeIcons();
    void minimisedCaptionsTellWindowsApart();
    void reportWindowsInTheWindowMenu();
    void restoreFromBackup();
    void restoreRefusedBesideAnotherRunningCopy();
    void windowsOpenedFromTheMenuStartInTheirFirstField_data();
    void windowsOpenedFromTheMenuStartInTheirFirstField();
    void windowList();
    void ctrlXCutsInTextField();
    void ctrlXElsewhereExits();
    void closingClosesChildren();
    void helpAndAbout();

    // About
    void aboutWindow();
    void aboutWithoutText();
    void quillmoorButton();
    void rtfReader();
};

// ---- Start-up -------------------------------------------------------------------------

void TestShell::cleanup()
{
    // Start-up notes the help file of its installation folder; the next case has its own.
    HelpFile::Set(QString());
}

void TestShell::startupFirstRun()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    RecordedShutDown shutDown;
    messages.Answer(MsgAnswer::No); // no backup
    StartupWatch watch(messages);
    QObject context;
    OnModal(&context, [](QWidget *modal) { FillFirstRunProfile(modal, QStringLiteral("Green Acres Lawn")); });

    Startup startup;
    QDir::setCurrent(QDir::tempPath()); // started from elsewhere
    QCOMPARE(startup.Execute(), Startup::Outcome::Running);

    // The backup question, then the first-run window; the splash runs over the main
    // window, already loaded with the new business name but hidden; the main window last.
    QCOMPARE(messages.Texts(), (QStringList{kBackupQuestion, QStringLiteral("Business Information Saved! ")}));
    QCOMPARE(watch.Shown(), (QStringList{QStringLiteral("frmAddConfig after 1 messages"),
                                         QStringLiteral("frmSplash after 2 messages"),
                                         QStringLiteral("frmMain after 2 messages")}));
    QCOMPARE(watch.MainDuringSplash(),
             WithVersion("hidden: Turfwise  -  {version}  Main Screen Menu  -  Green Acres Lawn"));
    frmMain *main = startup.MainWindow();
    QVERIFY(main->isVisible());
    QVERIFY(main->isMaximized());
    QCOMPARE(main->windowTitle(), WithVersion("Turfwise  -  {version}  Main Screen Menu  -  Green Acres Lawn"));
    // Started from elsewhere, the reports read the installation's store all the same.
    QVERIFY(Reports::ReportStore());
    QCOMPARE(Reports::ReportStore()->File(), install.Path(QStringLiteral("lawn/turfwise.twd")));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!shutDown.Ended());
    QVERIFY(!QDir(install.Path(QStringLiteral("DataBackup"))).exists());
    // The splash is gone once the main window shows.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!(qobject_cast<frmSplash *>(top) && top->isVisible()));
}

void TestShell::startupWithProfile()
{
    TestInstall install;
    SeedProfile(install.Store(), QStringLiteral("Baker Brothers"));
    ScriptedMessages messages;
    InstantClock clock;
    RecordedShutDown shutDown;
    messages.Answer(MsgAnswer::Yes);
    QApplication::clipboard()->setText(QStringLiteral("left over"));

    StartupWatch watch(messages);

    Startup startup;
    QCOMPARE(startup.Execute(), Startup::Outcome::Running);
    // No first-run window: the splash, then the main window.
    QCOMPARE(watch.Shown(), (QStringList{QStringLiteral("frmSplash after 2 messages"),
                                         QStringLiteral("frmMain after 2 messages")}));
    QCOMPARE(messages.Shown().size(), 2);
    QCOMPARE(messages.Shown().at(0).text, kBackupQuestion);
    QCOMPARE(messages.Shown().at(1).icon, MsgIcon::Information);
    QCOMPARE(modGlobal::BusinessName, QStringLiteral("Baker Brothers"));
    QVERIFY(startup.MainWindow()->windowTitle().endsWith(QStringLiteral("  Main Screen Menu  -  Baker Brothers")));
    QVERIFY(QApplication::clipboard()->text().isEmpty());
    QVERIFY(QFile::exists(install.Path(QStringLiteral("DataBackup/turfwise.twd"))));
}

void TestShell::startupMissingDatabase()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    RecordedShutDown shutDown;
    modGlobal::ReleaseStore();
    QVERIFY(QFile::remove(install.Path(QStringLiteral("lawn/turfwise.twd"))));

    StartupWatch watch(messages);

    Startup startup;
    QCOMPARE(startup.Execute(), Startup::Outcome::DatabaseMissing);

    // One message, then the process ends: no backup question, no splash, no log.
    QCOMPARE(messages.Shown().size(), 1);
    const Message shown = messages.Last();
    QCOMPARE(shown.text, kMissingText);
    QCOMPARE(shown.title, QStringLiteral(" ERROR - DATABASE NOT FOUND"));
    QCOMPARE(shown.icon, MsgIcon::Critical);
    QCOMPARE(shown.buttons, MsgButtons::Ok);
    QCOMPARE(shutDown.Count(), 1);
    QVERIFY(watch.Shown().isEmpty());
    QVERIFY(!startup.MainWindow());
    QVERIFY(!QFile::exists(ErrorLog::LogFile()));
    QVERIFY(!QFile::exists(install.Path(QStringLiteral("lawn/turfwise.twd"))));
    QVERIFY(!modGlobal::Store());
}

void TestShell::startupUnopenableDatabase()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    RecordedShutDown shutDown;
    modGlobal::ReleaseStore();
    const QString database = install.Path(QStringLiteral("lawn/turfwise.twd"));
    WriteAll(database, QByteArray("This is not a database, just a text file that took its name.\n").repeated(40));
    RecordStore::OpenError engine;
    QVERIFY(!RecordStore::Open(database, &engine));
    QVERIFY(engine.number != 53 && engine.number != 75);

    StartupWatch watch(messages);

    Startup startup;
    QCOMPARE(startup.Execute(), Startup::Outcome::StartupError);

    // The error box alone: no backup question, no window.
    QVERIFY(watch.Shown().isEmpty());
    QCOMPARE(messages.Shown().size(), 1);
    QCOMPARE(messages.Last().text, QStringLiteral("ERROR #") + QString::number(engine.number) + QStringLiteral("\n\n")
                                       + engine.description
                                       + QStringLiteral("\nIn the: ModMain code module\nProcedure: SubMain Load Procedure"));
    QCOMPARE(messages.Last().title, QStringLiteral("Turfwise"));
    QCOMPARE(messages.Last().icon, MsgIcon::Critical);
    QVERIFY(!shutDown.Ended());
    QVERIFY(!startup.MainWindow());
    const QStringList log = Lines(ReadAll(install.Path(QStringLiteral("Bin/error.log"))));
    QCOMPARE(log.size(), 14);
    QCOMPARE(log.at(10), QStringLiteral("SubMain Load Procedure"));
    QCOMPARE(log.at(12), engine.description);
    QVERIFY(log.at(9).endsWith(QStringLiteral(" Error: ") + QString::number(engine.number)));
}

void TestShell::startupUnreachableServer()
{
    // The installation names a server that does not answer: the start-up error path, with
    // the server's own reason in the box and the error log.
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    RecordedShutDown shutDown;
    modGlobal::ReleaseStore();
    ServerSettings gone;
    gone.host = install.Path(QStringLiteral("no-server-here"));
    gone.port = 5432;
    gone.dbname = QStringLiteral("turfwise");
    gone.user = QStringLiteral("olive");
    QVERIFY(StoreLocation::WriteServerSettings(install.Path(QStringLiteral("lawn/turfwise.server")), gone));
    RecordStore::OpenError engine;
    QVERIFY(!RecordStore::Open(StoreLocation::ForInstallFolder(install.Folder()), &engine));
    QVERIFY2(engine.description.contains(install.Path(QStringLiteral("no-server-here"))), qPrintable(engine.description));

    StartupWatch watch(messages);
    Startup startup;
    QCOMPARE(startup.Execute(), Startup::Outcome::StartupError);

    QVERIFY(watch.Shown().isEmpty());
    QCOMPARE(messages.Shown().size(), 1);
    QCOMPARE(messages.Last().text, QStringLiteral("ERROR #") + QString::number(engine.number) + QStringLiteral("\n\n")
                                       + engine.description
                                       + QStringLiteral("\nIn the: ModMain code module\nProcedure: SubMain Load Procedure"));
    QCOMPARE(messages.Last().icon, MsgIcon::Critical);
    QVERIFY(!startup.MainWindow());
    const QStringList log = Lines(ReadAll(install.Path(QStringLiteral("Bin/error.log"))));
    QVERIFY(log.size() > 12);
    QCOMPARE(log.at(12), engine.description);
}

void TestShell::startupOnServerBacksUpIntoAFile()
{
    // An installation on the shared server starts as on its file, and its start-up backup
    // is a database file the restore command can read.
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    TestInstall install;
    modGlobal::ReleaseStore();
    QVERIFY(server.WriteInto(install.Folder()));
    QVERIFY(QFile::remove(install.Path(QStringLiteral("lawn/turfwise.twd"))));
    QVERIFY(modGlobal::CreateStore());
    SeedProfile(*modGlobal::Store(), QStringLiteral("Shared Server Lawns"));
    QVERIFY(modGlobal::Store()->AddCustomer(AccountFields{QStringLiteral("C-1")}, 30, QDate(2026, 6, 1)));
    ScriptedMessages messages;
    InstantClock clock;
    messages.Answer(MsgAnswer::Yes);

    Startup startup;
    QCOMPARE(startup.Execute(), Startup::Outcome::Running);
    QVERIFY(startup.MainWindow()->windowTitle().endsWith(QStringLiteral("Shared Server Lawns")));
    QCOMPARE(messages.Shown().size(), 2);
    QCOMPARE(messages.Last().icon, MsgIcon::Information);
    // No file was made in lawn/: the server holds the data.
    QVERIFY(!QFile::exists(install.Path(QStringLiteral("lawn/turfwise.twd"))));
    const QList<Backups::Entry> backups = Backups::List(install.Path(QStringLiteral("DataBackup")));
    QCOMPARE(backups.size(), 2);
    for (const Backups::Entry &entry : backups) {
        QVERIFY2(entry.restorable, qPrintable(entry.problem));
        QCOMPARE(entry.accounts, 1);
        RawDatabase raw(entry.file);
        QCOMPARE(raw.Scalar(QStringLiteral("SELECT Business FROM tblConfig")).toString(), QStringLiteral("Shared Server Lawns"));
    }
    startup.MainWindow()->close();
}

// With the server gone while the program runs, the menu's checks say so (and log it)
// rather than "no records"; once the server takes connections again the same command
// opens its window without a restart.
void TestShell::aServerGoneIsToldAsSuch()
{
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    ServerSettings admin;
    QString why;
    QVERIFY2(TestServer::Settings(&admin, &why), qPrintable(why));
    QSqlDatabase adminDb = Dialect::Of(StoreLocation::Engine::Server)
                               .Connect(StoreLocation::OfServer(admin), QStringLiteral("shell-admin"), false);
    QVERIFY2(adminDb.isOpen(), qPrintable(adminDb.lastError().text()));
    const auto allow = [&](bool allowed) {
        QSqlQuery q(adminDb);
        QVERIFY2(q.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                            .arg(server.Settings().dbname, allowed ? QStringLiteral("true") : QStringLiteral("false"))),
                 qPrintable(q.lastError().text()));
        if (!allowed)
            QVERIFY(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'")
                               .arg(server.Settings().dbname)));
    };
    {
        TestInstall install;
        modGlobal::ReleaseStore();
        QVERIFY(server.WriteInto(install.Folder()));
        QVERIFY(QFile::remove(install.Path(QStringLiteral("lawn/turfwise.twd"))));
        QVERIFY(QDir().mkpath(install.Path(QStringLiteral("Bin"))));
        QVERIFY(modGlobal::CreateStore());
        SeedRecords(*modGlobal::Store(), Employees | Customers);
        ScriptedMessages messages;
        InstantClock clock;
        frmMain main;
        main.Load();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        allow(false);
        for (const char *item : {"mnuAddPaymentReceived", "mnuEditAccount", "mnuReportsAccountReport"}) {
            main.Action(QString::fromLatin1(item))->trigger();
            QVERIFY2(messages.Last().text.startsWith(QStringLiteral("The Turfwise server cannot be reached: ")),
                     qPrintable(messages.Last().text));
            QVERIFY(messages.Last().text.endsWith(
                QStringLiteral(". Check the network or ask whoever looks after the server.")));
            QCOMPARE(messages.Last().icon, MsgIcon::Critical);
            QVERIFY(main.mdiArea()->subWindowList().isEmpty());
        }
        QVERIFY(!messages.Texts().join(QLatin1Char('|')).contains(QStringLiteral("were found")));
        QCOMPARE(Lines(ReadAll(install.Path(QStringLiteral("Bin/error.log")))).filter(QStringLiteral(" Error: 3146")).size(), 3);

        allow(true);
        const int shown = messages.Count();
        main.Action(QStringLiteral("mnuAddPaymentReceived"))->trigger();
        QCOMPARE(messages.Count(), shown);
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);

        // A save while the server is gone says so, and keeps what was typed; once the
        // server is back the same save goes through, with no restart.
        QWidget *payment = main.mdiArea()->subWindowList().first()->widget();
        ClickRow(payment->findChild<KeyedList *>(QStringLiteral("lvLawns")), QStringLiteral("C-1"));
        TypeInto(payment->findChild<QLineEdit *>(QStringLiteral("txtBox")), QStringLiteral("12.00"));
        allow(false);
        messages.Answer(MsgAnswer::Yes);   // C-1 owes nothing: the payment is asked about first
        Click(payment, QStringLiteral("cmdSave"));
        QVERIFY2(messages.Last().text.startsWith(QStringLiteral("Record was NOT Saved! \n\nThe Turfwise server cannot be reached: ")),
                 qPrintable(messages.Last().text));
        QCOMPARE(payment->findChild<QLineEdit *>(QStringLiteral("txtBox"))->text(), QStringLiteral("12.00"));
        allow(true);
        messages.Answer({MsgAnswer::Yes, MsgAnswer::No});
        Click(payment, QStringLiteral("cmdSave"));
        QCOMPARE(messages.Last().title, QStringLiteral("Record Saved Successfully"));
        QCOMPARE(modGlobal::Store()->ListPayments(QStringLiteral("C-1")).RowCount(), 1);
        main.close();
        modGlobal::ReleaseStore();
    }
    adminDb.close();
    adminDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("shell-admin"));
}

void TestShell::startupQuitFromFirstRun()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    RecordedShutDown shutDown;
    messages.Answer({MsgAnswer::No, MsgAnswer::Yes}); // no backup; yes, quit

    StartupWatch watch(messages);
    QObject context;
    OnModal(&context, [](QWidget *modal) {
        if (auto *window = qobject_cast<frmAddConfig *>(modal))
            QTest::mouseClick(window->cmdExit, Qt::LeftButton);
    });

    Startup startup;
    QCOMPARE(startup.Execute(), Startup::Outcome::Quit);
    QCOMPARE(watch.Shown(), QStringList{QStringLiteral("frmAddConfig after 1 messages")});
    QCOMPARE(shutDown.Count(), 1);
    QCOMPARE(messages.Shown().size(), 2);
    QCOMPARE(messages.Last().title, QStringLiteral("Continue or Exit"));
    QVERIFY(!startup.MainWindow());
}

void TestShell::startupLaysOutTheDataFolder_data()
{
    QTest::addColumn<bool>("assetsThere");
    QTest::newRow("first start") << true;
    QTest::newRow("assets missing") << false;
}

// A first start with no data folder lays it out from the program's assets, owner-only,
// and goes on to the first-run profile window; without the assets it says why and stops.
void TestShell::startupLaysOutTheDataFolder()
{
    QFETCH(bool, assetsThere);
    QTemporaryDir home;
    const QString folder = QDir(home.path()).filePath(QStringLiteral("Turfwise"));
    const QString assets = QDir(QString::fromLocal8Bit(qgetenv("TURFWISE_SOURCE_DIR"))).filePath(QStringLiteral("assets"));
    const QString oldCurrent = QDir::currentPath();
    modGlobal::SetInstallFolder(folder);
    modGlobal::SetAssetFolder(assetsThere ? assets : QDir(home.path()).filePath(QStringLiteral("none")));
    ScriptedMessages messages;
    InstantClock clock;
    RecordedShutDown shutDown;
    messages.Answer({MsgAnswer::No, MsgAnswer::Yes}); // no backup; yes, quit
    StartupWatch watch(messages);
    QObject context;
    OnModal(&context, [](QWidget *modal) {
        if (auto *window = qobject_cast<frmAddConfig *>(modal))
            QTest::mouseClick(window->cmdExit, Qt::LeftButton);
    });

    Startup startup;
    const Startup::Outcome outcome = startup.Execute();
    QDir::setCurrent(oldCurrent);
    modGlobal::ReleaseStore();
    modGlobal::SetInstallFolder(QString());
    modGlobal::SetAssetFolder(QString());

    const QDir root(folder);
    if (!assetsThere) {
        QCOMPARE(outcome, Startup::Outcome::StartupError);
        QCOMPARE(messages.Shown().size(), 1);
        QVERIFY2(messages.Last().text.contains(QStringLiteral("Turfwise cannot lay out its data folder ")
                                               + QDir::toNativeSeparators(folder)),
                 qPrintable(messages.Last().text));
        QCOMPARE(messages.Last().icon, MsgIcon::Critical);
        // Nothing half laid out is left to pass for a data folder at the next start.
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    QCOMPARE(outcome, Startup::Outcome::Quit);
    QCOMPARE(messages.Texts().first(), kBackupQuestion);
    QCOMPARE(watch.Shown(), QStringList{QStringLiteral("frmAddConfig after 1 messages")});
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("lawn/turfwise.twd"))).isFile());
    QCOMPARE(ReadAll(root.filePath(QStringLiteral("Help/turfwise help.html"))),
             ReadAll(QDir(assets).filePath(QStringLiteral("Help/turfwise help.html"))));
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("Bin"))).isDir());
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("turfwise"))));
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString &path : {folder, root.filePath(QStringLiteral("lawn/turfwise.twd")),
                                root.filePath(QStringLiteral("images/splash.png"))})
        QVERIFY2(!(QFileInfo(path).permissions() & others), qPrintable(path));
}

void TestShell::startupWithDamagedDatabase_data()
{
    QTest::addColumn<bool>("withBackup");
    QTest::addColumn<MsgAnswer>("answer"); // to the backup question, were it asked
    QTest::newRow("earlier backup there, answer yes") << true << MsgAnswer::Yes;
    QTest::newRow("no backup, answer no") << false << MsgAnswer::No;
}

void TestShell::startupWithDamagedDatabase()
{
    QFETCH(bool, withBackup);
    QFETCH(MsgAnswer, answer);
    TestInstall install;
    SeedProfile(install.Store(), QStringLiteral("Damaged Lawns"));
    SeedRecords(install.Store(), Equipment);
    modGlobal::ReleaseStore();
    const QString database = install.Path(QStringLiteral("lawn/turfwise.twd"));
    const QString backupFolder = install.Path(QStringLiteral("DataBackup"));
    const QString backup = install.Path(QStringLiteral("DataBackup/turfwise.twd"));
    const QByteArray earlier = ReadAll(database);
    if (withBackup) {
        QVERIFY(QDir().mkpath(backupFolder));
        WriteAll(backup, earlier);
    }
    DamageTable(database, QStringLiteral("tblEquip"));
    if (QTest::currentTestFailed())
        return;
    // The store still opens the file and the profile still reads: only the check stands
    // between the damage and the owner's work.
    QVERIFY(RecordStore::Open(database));
    const Backup::Check check = Backup::CheckDatabase(database);
    QCOMPARE(check.health, Backup::Health::Damaged);
    QVERIFY(!check.problem.isEmpty());

    ScriptedMessages messages;
    InstantClock clock;
    RecordedShutDown shutDown;
    messages.Answer(answer);
    StartupWatch watch(messages);
    Startup startup;
    QCOMPARE(startup.Execute(), Startup::Outcome::StartupError);

    // The start-up error box alone, before any question; no window, and the program ends.
    QVERIFY(!startup.MainWindow());
    QVERIFY(watch.Shown().isEmpty());
    QCOMPARE(messages.Shown().size(), 1);
    const QString help = QStringLiteral("\"Restoring a damaged database\" in the help file, ")
                         + QDir::toNativeSeparators(install.Path(QStringLiteral("Help/turfwise help.html")))
                         + QLatin1Char('.');
    const QString folder = QDir::toNativeSeparators(backupFolder);
    const QString description =
        QStringLiteral("Your database ") + QDir::toNativeSeparators(database)
        + QStringLiteral(" appears to be damaged, so Turfwise will not open it. ")
        + (withBackup ? QStringLiteral("A backup copy is in the ") + folder + QStringLiteral(" folder: to put it back, follow ") + help
                      : QStringLiteral("No backup copy was found in the ") + folder + QStringLiteral(" folder; see ") + help);
    const Message box = messages.Last();
    QCOMPARE(box.text, QStringLiteral("ERROR #11\n\n") + description
                           + QStringLiteral("\nIn the: ModMain code module\nProcedure: SubMain Load Procedure"));
    QCOMPARE(box.icon, MsgIcon::Critical);
    QCOMPARE(box.title, QStringLiteral("Turfwise"));
    QCOMPARE(box.detail, check.problem);

    // The log entry, with what the check found for support.
    const QStringList log = Lines(ReadAll(install.Path(QStringLiteral("Bin/error.log"))));
    QCOMPARE(log.size(), 8 + 6);
    QVERIFY(log.at(9).endsWith(QStringLiteral(" Error: 11")));
    QCOMPARE(log.at(10), QStringLiteral("SubMain Load Procedure"));
    QVERIFY2(log.at(12).startsWith(description + QStringLiteral(" (")), qPrintable(log.at(12)));

    // The earlier backup is as it was; none is made of the damaged file.
    if (withBackup)
        QCOMPARE(ReadAll(backup), earlier);
    else
        QVERIFY(!QDir(backupFolder).exists());

    // The help page has the section the message sends the owner to.
    const QString source = QString::fromLocal8Bit(qgetenv("TURFWISE_SOURCE_DIR"));
    const QString page = QString::fromUtf8(ReadAll(QDir(source).filePath(QStringLiteral("assets/Help/turfwise help.html"))));
    QVERIFY(page.contains(QStringLiteral(">Restoring a damaged database</h")));
}

void TestShell::splashProgress()
{
    TestInstall install;
    InstantClock clock;
    frmSplash splash;
    QList<int> values;
    connect(splash.proBar, &QProgressBar::valueChanged, &splash, [&](int value) { values << value; });
    splash.Load();
    QCOMPARE(values, (QList<int>{0, 2, 4, 6, 8, 10, 12, 14, 16}));
    QCOMPARE(splash.proBar->maximum(), 16);
    QCOMPARE(splash.windowTitle(), QStringLiteral("Turfwise    Initializing Database, please wait..."));
    QCOMPARE(splash.lblVersion->text(), WithVersion("Version: {version}"));
    QCOMPARE(splash.palette().color(QPalette::Window), QColor(0, 192, 0));
    QVERIFY(splash.isVisible());
    // Eight pauses of a whole second each: about eight seconds of the clock.
    const qint64 seconds = QDateTime(QDate(2026, 6, 15), QTime(9, 0)).secsTo(clock.Current());
    QVERIFY2(seconds >= 8 && seconds <= 17, qPrintable(QString::number(seconds)));
}

// ---- Backup ---------------------------------------------------------------------------

void TestShell::backupDeclined()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    messages.Answer(MsgAnswer::No);
    QCOMPARE(Backup::OfferBackup(Backup::Health::Sound), Backup::Result::Declined);
    QCOMPARE(messages.Shown().size(), 1);
    QCOMPARE(messages.Last().text, kBackupQuestion);
    QCOMPARE(messages.Last().icon, MsgIcon::Question);
    QCOMPARE(messages.Last().buttons, MsgButtons::YesNo);
    QCOMPARE(messages.Last().title, QStringLiteral("Turfwise"));
    QVERIFY(!QDir(install.Path(QStringLiteral("DataBackup"))).exists());
}

void TestShell::backupCopies_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("no backup folder") << "none";
    QTest::newRow("folder without a copy") << "empty";
    QTest::newRow("older copy replaced") << "older";
}

void TestShell::backupCopies()
{
    QFETCH(QString, before);
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    SeedProfile(install.Store(), QStringLiteral("Copy Me Lawns"));
    const QString folder = install.Path(QStringLiteral("DataBackup"));
    if (before != QLatin1String("none"))
        QVERIFY(QDir().mkpath(folder));
    if (before == QLatin1String("older"))
        WriteAll(install.Path(QStringLiteral("DataBackup/turfwise.twd")), "an older copy");

    messages.Answer(MsgAnswer::Yes);
    QCOMPARE(Backup::OfferBackup(Backup::Health::Sound), Backup::Result::Copied);
    // A sound copy of the same data, schema version included, that the store can open.
    const QString copy = install.Path(QStringLiteral("DataBackup/turfwise.twd"));
    QCOMPARE(Backup::CheckDatabase(copy).health, Backup::Health::Sound);
    {
        RawDatabase raw(copy);
        QCOMPARE(raw.Scalar(QStringLiteral("SELECT Business FROM tblConfig")).toString(), QStringLiteral("Copy Me Lawns"));
        QCOMPARE(raw.Scalar(QStringLiteral("PRAGMA user_version")).toInt(), Database::SchemaVersion);
    }
    QVERIFY(RecordStore::Open(copy));
    // The copy and its dated twin, stamped with the clock, and nothing else in the folder;
    // both readable by their owner only and holding the same data.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 2);
    QCOMPARE(files.at(1), QStringLiteral("turfwise.twd"));
    const QDateTime stamped = Backups::DateOfName(files.at(0));
    QVERIFY2(stamped.isValid(), qPrintable(files.at(0)));
    QVERIFY(stamped >= QDateTime(QDate(2026, 6, 15), QTime(9, 0)) && stamped <= clock.Current());
    for (const QString &name : files) {
        QCOMPARE(QFile::permissions(QDir(folder).filePath(name))
                     & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        RawDatabase raw(QDir(folder).filePath(name));
        QCOMPARE(raw.Scalar(QStringLiteral("SELECT Business FROM tblConfig")).toString(), QStringLiteral("Copy Me Lawns"));
    }
    QCOMPARE(messages.Shown().size(), 2);
    QCOMPARE(messages.Last().icon, MsgIcon::Information);
    QCOMPARE(messages.Last().text,
             QStringLiteral("A copy of your database has been placed in the ") + QDir::toNativeSeparators(folder)
                 + QStringLiteral(" folder \n\nRefer to the help file for instructions on restoring this database "
                                  "in case your current database is lost or damaged. "));
    QVERIFY(!QApplication::overrideCursor());
}

void TestShell::backupFolderCannotBeMade()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    // A file where the folder should be: the folder cannot be made.
    WriteAll(install.Path(QStringLiteral("DataBackup")), "in the way");
    messages.Answer(MsgAnswer::Yes);
    QCOMPARE(Backup::OfferBackup(Backup::Health::Sound), Backup::Result::Failed);
    QCOMPARE(messages.Shown().size(), 2);
    QCOMPARE(messages.Last().icon, MsgIcon::Critical);
    QVERIFY(messages.Last().text.startsWith(QStringLiteral("No backup copy was made")));
    QVERIFY(!messages.Last().text.contains(QStringLiteral("has been placed")));
    QCOMPARE(ReadAll(install.Path(QStringLiteral("DataBackup"))), QByteArray("in the way"));
}

// The check finds a damaged file, and a damaged database is never copied.
void TestShell::backupOfDamagedDatabase()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    SeedProfile(install.Store(), QStringLiteral("Damaged Lawns"));
    modGlobal::ReleaseStore();
    QVERIFY(QDir().mkpath(install.Path(QStringLiteral("DataBackup"))));
    const QByteArray earlier = ReadAll(install.Path(QStringLiteral("lawn/turfwise.twd")));
    WriteAll(install.Path(QStringLiteral("DataBackup/turfwise.twd")), earlier);

    // Scribble over every page after the first: the header still opens, the tables do not.
    QByteArray damaged = earlier;
    QVERIFY(damaged.size() > 8192);
    for (qsizetype i = 4096; i < damaged.size(); i += 7)
        damaged[i] = char(0xA5);
    WriteAll(install.Path(QStringLiteral("lawn/turfwise.twd")), damaged);
    const Backup::Check check = Backup::CheckDatabase(install.Path(QStringLiteral("lawn/turfwise.twd")));
    QCOMPARE(check.health, Backup::Health::Damaged);
    QVERIFY(check.number != 0);
    QCOMPARE(Backup::CheckDatabase(install.Path(QStringLiteral("DataBackup/turfwise.twd"))).health, Backup::Health::Sound);

    messages.Answer(MsgAnswer::Yes);
    QCOMPARE(Backup::OfferBackup(check.health), Backup::Result::Damaged);
    QCOMPARE(ReadAll(install.Path(QStringLiteral("DataBackup/turfwise.twd"))), earlier);
    QCOMPARE(messages.Shown().size(), 2);
    QCOMPARE(messages.Last().icon, MsgIcon::Critical);
    QVERIFY(messages.Last().text.contains(QStringLiteral("appears to be damaged")));
    QVERIFY(messages.Last().text.contains(QStringLiteral("earlier backup copy")));
    QVERIFY(messages.Last().text.contains(QStringLiteral("was kept")));
}

void TestShell::backupOfDatabaseInUse_data()
{
    QTest::addColumn<bool>("lockedWhenChecked");
    QTest::newRow("in use when checked") << true;
    QTest::newRow("in use when copied") << false;
}

// Another copy of the program in the middle of a long save holds the file: that is
// not damage. The owner is told it is in use, and nothing is copied.
void TestShell::backupOfDatabaseInUse()
{
    QFETCH(bool, lockedWhenChecked);
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    SeedProfile(install.Store(), QStringLiteral("Busy Lawns"));
    modGlobal::ReleaseStore();
    const QString database = install.Path(QStringLiteral("lawn/turfwise.twd"));
    const QString folder = install.Path(QStringLiteral("DataBackup"));
    const QString backup = install.Path(QStringLiteral("DataBackup/turfwise.twd"));
    QVERIFY(QDir().mkpath(folder));
    WriteAll(backup, "the earlier backup");

    RawDatabase other(database);
    Backup::Check check;
    if (lockedWhenChecked) {
        QVERIFY(other.Exec(QStringLiteral("BEGIN EXCLUSIVE")));
        check = Backup::CheckDatabase(database);
        QCOMPARE(check.health, Backup::Health::InUse);
    } else {
        check = Backup::CheckDatabase(database);
        QCOMPARE(check.health, Backup::Health::Sound);
        QVERIFY(other.Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    messages.Answer(MsgAnswer::Yes);
    QCOMPARE(Backup::OfferBackup(check.health), Backup::Result::InUse);
    QVERIFY(other.Exec(QStringLiteral("ROLLBACK")));

    QCOMPARE(messages.Shown().size(), 2);
    QCOMPARE(messages.Last().icon, MsgIcon::Exclamation);
    QCOMPARE(messages.Last().text,
             QStringLiteral("Your database is in use, perhaps by another copy of Turfwise that is saving, so it could "
                            "not be checked and copied. No backup copy was made.\n\nThe earlier backup copy in the ")
                 + QDir::toNativeSeparators(folder)
                 + QStringLiteral(" folder was kept. To make a backup, close the other copy of Turfwise and start "
                                  "Turfwise again. "));
    QCOMPARE(ReadAll(backup), QByteArray("the earlier backup"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("turfwise.twd")});
    // Once the other copy is done, the same file checks sound.
    QCOMPARE(Backup::CheckDatabase(database).health, Backup::Health::Sound);
}

// A second copy of the program saves all the time while backups are made: every copy
// placed passes the check and holds one consistent state of the account.
void TestShell::backupWhileAnotherCopySaves()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    SeedProfile(install.Store(), QStringLiteral("Busy Lawns"));
    SeedRecords(install.Store(), Customers);
    modGlobal::ReleaseStore();
    const QString database = install.Path(QStringLiteral("lawn/turfwise.twd"));
    const QString backup = install.Path(QStringLiteral("DataBackup/turfwise.twd"));
    {
        // Enough invoices that copying the file takes a while.
        RawDatabase raw(database);
        QVERIFY(raw.Exec(QStringLiteral("BEGIN")));
        for (int i = 1; i <= 600; ++i)
            QVERIFY(raw.Exec(QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, InvoiceAmount, Notes) "
                                            "VALUES (?, 'C-1', 1, ?)"),
                             {QStringLiteral("S-%1").arg(i), QString(2000, QLatin1Char('s'))}));
        QVERIFY(raw.Exec(QStringLiteral("UPDATE tblMain SET AcctBalance = 600 WHERE LawnID = 'C-1'")));
        QVERIFY(raw.Exec(QStringLiteral("COMMIT")));
    }

    SecondCopy second(database);
    second.start();
    QTRY_VERIFY(second.Saves() > 300 || !second.Error().isEmpty());
    QSet<int> statesCopied;
    for (int round = 1; round <= 12; ++round) {
        const int savesBefore = second.Saves();
        messages.Answer(MsgAnswer::Yes);
        const Backup::Result result = Backup::OfferBackup(Backup::Health::Sound);
        const CopyState copy = ReadCopy(backup);
        const QString where = QStringLiteral("round %1: ").arg(round);
        QVERIFY2(copy.sound, qPrintable(where + copy.problem));
        QVERIFY2(copy.balance == copy.invoiced,
                 qPrintable(where + QStringLiteral("balance %1, invoices %2").arg(copy.balance).arg(copy.invoiced)));
        QCOMPARE(result, Backup::Result::Copied);
        QVERIFY(messages.Last().text.startsWith(QStringLiteral("A copy of your database has been placed")));
        statesCopied << copy.lastSave;
        // The other copy goes on saving between two backups.
        QTRY_VERIFY(second.Saves() > savesBefore || !second.Error().isEmpty());
    }
    second.Stop();
    QVERIFY2(second.Error().isEmpty(), qPrintable(second.Error()));
    // The copies caught the other copy's saves at different points.
    QVERIFY(statesCopied.size() > 1);
    // turfwise.twd and one dated copy a round, no temporary file left behind.
    const QStringList files = QDir(install.Path(QStringLiteral("DataBackup"))).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 13);
    QVERIFY(files.contains(QStringLiteral("turfwise.twd")));
    for (const QString &name : files)
        QVERIFY2(name == QLatin1String("turfwise.twd") || Backups::DateOfName(name).isValid(), qPrintable(name));
    const CopyState live = ReadCopy(database);
    QVERIFY(live.sound);
    QCOMPARE(live.balance, live.invoiced);
}

// A copy that does not pass its check is removed and the earlier backup kept: here a
// fault the copy carries over unnoticed (a null in a column that may hold none, which
// the copy takes over as it is) is found by the check of the copy.
void TestShell::backupCopyThatFailsItsCheck()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    SeedProfile(install.Store(), QStringLiteral("Faulty Lawns"));
    modGlobal::ReleaseStore();
    const QString database = install.Path(QStringLiteral("lawn/turfwise.twd"));
    const QString folder = install.Path(QStringLiteral("DataBackup"));
    const QString backup = install.Path(QStringLiteral("DataBackup/turfwise.twd"));
    QVERIFY(QDir().mkpath(folder));
    WriteAll(backup, "the earlier backup");
    {
        RawDatabase raw(database);
        QVERIFY(raw.Exec(QStringLiteral("INSERT INTO tblMain (LawnID) VALUES ('C-9')")));
        QVERIFY(raw.Exec(QStringLiteral("PRAGMA writable_schema = ON")));
        QVERIFY(raw.Exec(QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, 'Company TEXT', "
                                        "'Company TEXT NOT NULL') WHERE name = 'tblMain'")));
    }
    QCOMPARE(Backup::CheckDatabase(database).health, Backup::Health::Damaged);

    // As if the fault came between the start-up check and the copy.
    messages.Answer(MsgAnswer::Yes);
    QCOMPARE(Backup::OfferBackup(Backup::Health::Sound), Backup::Result::CopyDamaged);
    QCOMPARE(messages.Shown().size(), 2);
    QCOMPARE(messages.Last().icon, MsgIcon::Critical);
    QCOMPARE(messages.Last().text,
             QStringLiteral("No backup copy was made: the new copy of your database did not pass its check, so it "
                            "was removed.\n\nThe earlier backup copy in the ")
                 + QDir::toNativeSeparators(folder)
                 + QStringLiteral(" folder was kept. Start Turfwise again to make a backup. "));
    QCOMPARE(ReadAll(backup), QByteArray("the earlier backup"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("turfwise.twd")});
}

void TestShell::failedCopyKeepsEarlierBackup()
{
    TestInstall install;
    const QString backup = install.Path(QStringLiteral("DataBackup/turfwise.twd"));
    QVERIFY(QDir().mkpath(install.Path(QStringLiteral("DataBackup"))));
    WriteAll(backup, "the earlier backup");
    // A folder in place of the database, and no database at all: nothing to copy.
    QString problem;
    QCOMPARE(Backup::CopyDatabaseToBackup(install.Path(QStringLiteral("images")), backup, &problem),
             Backup::Result::Failed);
    QVERIFY(!problem.isEmpty());
    QCOMPARE(Backup::CopyDatabaseToBackup(install.Path(QStringLiteral("lawn/missing.twd")), backup),
             Backup::Result::Failed);
    QVERIFY(!QFile::exists(install.Path(QStringLiteral("lawn/missing.twd"))));
    // A file that is not a database.
    WriteAll(install.Path(QStringLiteral("lawn/notes.twd")), QByteArray("not a database at all\n").repeated(300));
    QCOMPARE(Backup::CopyDatabaseToBackup(install.Path(QStringLiteral("lawn/notes.twd")), backup),
             Backup::Result::Failed);
    QCOMPARE(ReadAll(backup), QByteArray("the earlier backup"));
    QCOMPARE(QDir(install.Path(QStringLiteral("DataBackup"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("turfwise.twd")});
    // And a good copy goes through.
    QCOMPARE(Backup::CopyDatabaseToBackup(install.Path(QStringLiteral("lawn/turfwise.twd")), backup),
             Backup::Result::Copied);
    QCOMPARE(Backup::CheckDatabase(backup).health, Backup::Health::Sound);
}

// ---- Files kept to their owner ---------------------------------------------------------

void TestShell::filesKeptToOwner_data()
{
    QTest::addColumn<bool>("backupFolderThere");
    QTest::newRow("backup folder made") << false;
    QTest::newRow("backup folder open to others") << true;
}

// Whatever the umask: the setup program's lawn/, a start over files others could read,
// the backup folder and copy, and the error log.
void TestShell::filesKeptToOwner()
{
#ifndef Q_OS_UNIX
    QSKIP("File modes are kept on Unix systems.");
#else
    QFETCH(bool, backupFolderThere);
    UmaskScope umask(022);
    {
        QTemporaryDir sources;
        const QString program = QDir(sources.path()).filePath(QStringLiteral("turfwise"));
        const QString assets = QDir(sources.path()).filePath(QStringLiteral("assets"));
        WriteAll(program, "the program");
        QVERIFY(QDir().mkpath(assets + QStringLiteral("/images")));
        WriteAll(assets + QStringLiteral("/images/turfwise.png"), "icon");
        QTemporaryDir target;
        Installer installer(program, assets);
        QVERIFY2(installer.Install(target.path()), qPrintable(installer.Error()));
        const QString lawn = QDir(target.path()).filePath(QStringLiteral("lawn"));
        QVERIFY2(OwnerOnly(lawn), qPrintable(ModeOf(lawn)));
        QVERIFY(OwnerOnly(Installer::DatabasePath(target.path())));
        // A database made where its folder is missing gets an owner-only folder too.
        const QString other = QDir(target.path()).filePath(QStringLiteral("other/lawn"));
        QVERIFY(Database::Create(other + QStringLiteral("/turfwise.twd")));
        QVERIFY2(OwnerOnly(other), qPrintable(ModeOf(other)));
    }

    TestInstall install;
    SeedProfile(install.Store(), QStringLiteral("Private Lawns"));
    const QString lawn = install.Path(QStringLiteral("lawn"));
    const QString database = install.Path(QStringLiteral("lawn/turfwise.twd"));
    const QString folder = install.Path(QStringLiteral("DataBackup"));
    const QString backup = install.Path(QStringLiteral("DataBackup/turfwise.twd"));
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ReadOther;
    const QFileDevice::Permissions openFolder = open | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(lawn, openFolder));
    QVERIFY(QFile::setPermissions(database, open));
    if (backupFolderThere) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, openFolder));
    }

    {
        ScriptedMessages messages;
        InstantClock clock;
        RecordedShutDown shutDown;
        messages.Answer(MsgAnswer::Yes);
        Startup startup;
        QCOMPARE(startup.Execute(), Startup::Outcome::Running);
        QVERIFY(messages.Last().text.startsWith(QStringLiteral("A copy of your database has been placed")));
    }
    for (const QString &path : {lawn, database, folder, backup})
        QVERIFY2(OwnerOnly(path), qPrintable(path + QLatin1Char(' ') + ModeOf(path)));
    // The owner still works with them.
    QVERIFY(QFileInfo(lawn).isExecutable());
    QVERIFY(QFileInfo(database).isWritable());

    // The error log: made owner-only, and one others could read is kept to the owner
    // when it is written again.
    ScriptedMessages messages;
    const QString log = install.Path(QStringLiteral("Bin/error.log"));
    StartupErrorHandler(429, QStringLiteral("Cannot create object"));
    QVERIFY2(OwnerOnly(log), qPrintable(ModeOf(log)));
    QVERIFY(QFile::setPermissions(log, open));
    StartupErrorHandler(429, QStringLiteral("Cannot create object"));
    QVERIFY2(OwnerOnly(log), qPrintable(ModeOf(log)));
#endif
}

// ---- Error log ------------------------------------------------------------------------

void TestShell::errorLogBannerAndEntries()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock(QDateTime(QDate(2026, 6, 15), QTime(14, 5, 9)));
    StartupErrorHandler(429, QStringLiteral("ActiveX component can't create object"));
    const QByteArray first = ReadAll(ErrorLog::LogFile());
    QVERIFY(first.endsWith("\r\n"));
    QCOMPARE(first.count("\r\n"), first.count('\n')); // every line ends with CR LF
    const QStringList lines = Lines(first);
    QCOMPARE(lines.size(), 8 + 6);

    const QString rule = QStringLiteral("%---------------------------------------------------%");
    const QString email = QString::fromUtf8(InstallSettings::SupportEmail);
    QCOMPARE(lines.at(0), rule);
    QCOMPARE(lines.at(1), QStringLiteral("           Turfwise - Error Log"));
    QCOMPARE(lines.at(2), rule);
    QCOMPARE(lines.at(4), QStringLiteral("% Do not edit this file. If you encounter an error  %"));
    QCOMPARE(lines.at(5), ErrorLog::Banner(email).at(5));
    QCOMPARE(lines.at(6), QStringLiteral("% of this file attached to the Email message.       %"));
    QCOMPARE(lines.at(7), rule);
    for (const QString &line : lines) {
        // The address line is checked with the banner table below.
        if (line.startsWith(QLatin1Char('%')) && line != lines.at(5)) {
            QCOMPARE(line.size(), 53);
            QVERIFY(line.endsWith(QLatin1Char('%')));
        }
    }
    QCOMPARE(lines.at(8), QStringLiteral("%                                                   %"));
    QVERIFY2(QRegularExpression(QStringLiteral("^6/15/2026 2:05:\\d\\d PM Error: 429$")).match(lines.at(9)).hasMatch(),
             qPrintable(lines.at(9)));
    QCOMPARE(lines.at(10), QStringLiteral("SubMain Load Procedure"));
    QCOMPARE(lines.at(11), QStringLiteral("---"));
    QCOMPARE(lines.at(12), QStringLiteral("ActiveX component can't create object"));
    QCOMPARE(lines.at(13), rule);

    QCOMPARE(messages.Last().text, QStringLiteral("ERROR #429\n\nActiveX component can't create object\n"
                                                  "In the: ModMain code module\nProcedure: SubMain Load Procedure"));
    QCOMPARE(messages.Last().icon, MsgIcon::Critical);
    QCOMPARE(messages.Last().title, QStringLiteral("Turfwise"));

    // A second failure appends six lines and keeps the rest.
    StartupErrorHandler(3044, QStringLiteral("Not a valid path. Caf\u00e9"));
    const QByteArray second = ReadAll(ErrorLog::LogFile());
    QVERIFY(second.startsWith(first));
    const QStringList more = Lines(second.mid(first.size()));
    QCOMPARE(more.size(), 6);
    QVERIFY(more.at(1).endsWith(QStringLiteral(" Error: 3044")));
    QCOMPARE(more.at(4), QStringLiteral("Not a valid path. Caf\u00e9"));
    QVERIFY(!QApplication::overrideCursor());
}

void TestShell::errorLogAddressLine_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("line");
    QTest::newRow("short") << "help@quill.example" << "% send Email to help@quill.example with a copy      %";
    QTest::newRow("longest that fits") << "support@quillmoor.exampl" << "% send Email to support@quillmoor.exampl with a copy%";
    // An address too long for the box is never cut: the line grows instead.
    QTest::newRow("too long") << "support@quillmoor.example" << "% send Email to support@quillmoor.example with a copy%";
}

void TestShell::errorLogAddressLine()
{
    QFETCH(QString, email);
    QFETCH(QString, line);
    const QStringList banner = ErrorLog::Banner(email);
    QCOMPARE(banner.size(), 8);
    QCOMPARE(banner.at(5), line);
    for (const QString &boxed : banner)
        if (boxed.startsWith(QLatin1Char('%')) && boxed != banner.at(5))
            QCOMPARE(boxed.size(), 53);
}

void TestShell::errorLogWithoutBinFolder()
{
    TestInstall install;
    ScriptedMessages messages;
    QVERIFY(QDir(install.Path(QStringLiteral("Bin"))).removeRecursively());
    StartupErrorHandler(429, QStringLiteral("Cannot create object"));
    // The folder is not made; the box is still the owner's notice.
    QVERIFY(!QDir(install.Path(QStringLiteral("Bin"))).exists());
    QCOMPARE(messages.Shown().size(), 1);
    QVERIFY(messages.Last().text.startsWith(QStringLiteral("ERROR #429\n\n")));
}

// ---- Main window ----------------------------------------------------------------------

void TestShell::caption()
{
    TestInstall install;
    modGlobal::BusinessName = QStringLiteral("Green Acres Lawn");
    frmMain main;
    main.Load();
    QCOMPARE(main.windowTitle(), WithVersion("Turfwise  -  {version}  Main Screen Menu  -  Green Acres Lawn"));
    QCOMPARE(main.mdiArea()->objectName(), QStringLiteral("mdiArea"));
    QCOMPARE(main.mdiArea()->background().color(), QColor(0, 192, 0));
    // The caption keeps the name it loaded with.
    modGlobal::BusinessName = QStringLiteral("Renamed");
    QCOMPARE(main.windowTitle(), WithVersion("Turfwise  -  {version}  Main Screen Menu  -  Green Acres Lawn"));
}

void TestShell::menu_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("shortcuts");

    QTest::newRow("File") << "mnuAdd" << "&File"
                          << QStringList{"mnuAddLawn", "mnuAddNewInvoice", "mnuBillingRun", "mnuAddPaymentReceived",
                                         "mnuFileAddEmployee", "mnuAddEquipmentMaintenance", "mnuAddExit"}
                          << QStringList{"Add New &Customer Account", "Add and Print New &Invoice",
                                         "Invoice &All Accounts...", "Add &Payment / Process Credit Card",
                                         "Add New &Employee", "Add New E&quipment", "e&Xit"}
                          << QStringList{"", "", "", "", "", "", "Ctrl+X"};
    QTest::newRow("Utilities") << "mnuEdit" << "&Utilities"
                               << QStringList{"mnuEditAccount", "mnuEditEquipment", "mnuUtilsUpdateEmployees",
                                              "mnuEditOwner", "mnuUtilsDeleteAccount", "mnuUtilsDeleteInvoice",
                                              "mnuUtilsDeleteMaintenance", "mnuUtilsAccountHistory",
                                              "mnuUtilsEmployeeHours", "mnuUtilsDeposit",
                                              "mnuUtilsImportCustomers", "mnuUtilsImportEmployees",
                                              "mnuUtilsRestoreBackup", "mnuUtilsEmailSettings"}
                               << QStringList{"Update &Customer Accounts", "Update E&quipment Records",
                                              "Update &Employee Records", "Update &Business Information",
                                              "&Delete Customer Accounts", "Delete &Invoices",
                                              "Delete Equipment and &Maintenance Records", "Account &History...",
                                              "Employee Ho&urs...", "Record a Depo&sit...", "Im&port Customer Accounts...",
                                              "Import Emp&loyees...", "&Restore From Backup...",
                                              "E-mail Se&ttings..."}
                               << QStringList{"", "", "", "", "", "", "", "", "", "", "", "", "", ""};
    QTest::newRow("Reports") << "mnuReportS" << "&Reports"
                             << QStringList{"mnuReportsAccountReport", "mnuReportSchedule", "mnuReportMaintenance",
                                            "mnuReportMaintenanceSchedules", "mnuReportsAging", "mnuReportWorkForDay",
                                            "mnuReportPaymentsReceived", "mnuReportBalanceStatements", "mnuReportPayroll"}
                             << QStringList{"&Customer Account Report", "&Service Schedules",
                                            "Equipment &Inventory Report", "Equipment &Maintenance Schedules",
                                            "Accounts Receivable &Aging", "&Work for a Day...", "Payments &Received...",
                                            "S&tatements for Accounts with a Balance...", "Pa&yroll Summary..."}
                             << QStringList{"", "", "", "", "", "", "", "", ""};
    QTest::newRow("Window") << "mnuWindow" << "&Window"
                            << QStringList{"mnuWindowCascade", "mnuWindowV", "mnuWindowH", "mnuWindowArrangeIcons"}
                            << QStringList{"&Cascade", "Tile &Vertically", "Tile &Horizontally", "&Arrange Icons"}
                            << QStringList{"", "", "", ""};
    QTest::newRow("Help") << "mnuHelp" << "&Help" << QStringList{"mnuHelpShowHelp", "mnuHelpAbout"}
                          << QStringList{"Turfwise &Help", "&About Turfwise"} << QStringList{"Ctrl+H", "Ctrl+L"};
}

void TestShell::menu()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shortcuts);

    TestInstall install;
    frmMain main;
    main.Load();
    static const QStringList order = {"mnuAdd", "mnuEdit", "mnuReportS", "mnuWindow", "mnuHelp"};
    const QList<QAction *> bar = main.menuBar()->actions();
    QCOMPARE(bar.size(), order.size());
    QCOMPARE(bar.at(order.indexOf(menu))->menu()->objectName(), menu);
    QMenu *m = main.findChild<QMenu *>(menu);
    QVERIFY(m);
    QCOMPARE(m->title(), title);

    // Items in order, a separator between each pair and nowhere else.
    const QList<QAction *> actions = m->actions();
    QCOMPARE(actions.size(), items.size() * 2 - 1);
    for (int i = 0; i < actions.size(); ++i) {
        QAction *action = actions.at(i);
        if (i % 2) {
            QVERIFY(action->isSeparator());
            continue;
        }
        QCOMPARE(action->objectName(), items.at(i / 2));
        QCOMPARE(action->text(), captions.at(i / 2));
        QCOMPARE(action->shortcut().toString(), shortcuts.at(i / 2));
        QCOMPARE(main.Action(items.at(i / 2)), action);
    }
}

void TestShell::recordChecks_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("seed");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("opens"); // the window class, or a report, when the checks pass

    QTest::newRow("add customer, no employee") << "mnuAddLawn" << 0 << ExpectedEmployeeWarning(true) << "";
    QTest::newRow("add customer") << "mnuAddLawn" << int(Employees) << "" << "frmAddCustomer";
    QTest::newRow("new invoice, no account") << "mnuAddNewInvoice" << int(Employees) << "No Account records were found! " << "";
    QTest::newRow("new invoice") << "mnuAddNewInvoice" << int(Employees | Customers) << "" << "frmAddInvoice";
    QTest::newRow("billing run, no account") << "mnuBillingRun" << int(Employees) << "No Account records were found! " << "";
    QTest::newRow("billing run") << "mnuBillingRun" << int(Employees | Customers) << "" << "frmBillingRun";
    QTest::newRow("payment, no account") << "mnuAddPaymentReceived" << 0 << "No Account records were found! " << "";
    QTest::newRow("payment") << "mnuAddPaymentReceived" << int(Employees | Customers) << "" << "frmAddPayment";
    QTest::newRow("add employee") << "mnuFileAddEmployee" << 0 << "" << "frmAddEmployee";
    QTest::newRow("add equipment") << "mnuAddEquipmentMaintenance" << 0 << "" << "frmAddEquipment";
    QTest::newRow("update customer, no employee")
        << "mnuEditAccount" << int(Customers) << ExpectedEmployeeWarning(false) << "";
    QTest::newRow("update customer, no account")
        << "mnuEditAccount" << int(Employees) << "No Account record was found to edit! " << "";
    QTest::newRow("update customer") << "mnuEditAccount" << int(Employees | Customers) << "" << "frmUpdateCustomer";
    QTest::newRow("update equipment, none") << "mnuEditEquipment" << 0 << "No Equipment records were found to edit! " << "";
    QTest::newRow("update equipment") << "mnuEditEquipment" << int(Equipment) << "" << "frmUpdateEquipment";
    QTest::newRow("update employees, none")
        << "mnuUtilsUpdateEmployees" << 0 << "No Employee records were found to update! " << "";
    QTest::newRow("update employees") << "mnuUtilsUpdateEmployees" << int(Employees) << "" << "frmUpdateEmployee";
    QTest::newRow("update business, no profile") << "mnuEditOwner" << 0 << "" << "frmUpdateConfig";
    QTest::newRow("delete account, none") << "mnuUtilsDeleteAccount" << 0 << "No Account records were found to delete! " << "";
    QTest::newRow("delete account") << "mnuUtilsDeleteAccount" << int(Employees | Customers) << "" << "frmDeleteLawn";
    QTest::newRow("delete invoice, none") << "mnuUtilsDeleteInvoice" << int(Customers) << "No Invoices were found to delete! " << "";
    QTest::newRow("delete invoice") << "mnuUtilsDeleteInvoice" << int(Invoices) << "" << "frmDeleteInvoice";
    QTest::newRow("delete equipment, none")
        << "mnuUtilsDeleteMaintenance" << 0 << "No Maintenance records were found to delete! " << "";
    QTest::newRow("delete equipment") << "mnuUtilsDeleteMaintenance" << int(Equipment) << "" << "frmDeleteEquipment";
    QTest::newRow("account history, none") << "mnuUtilsAccountHistory" << 0 << "No Account records were found! " << "";
    QTest::newRow("account history") << "mnuUtilsAccountHistory" << int(Customers) << "" << "frmAccountHistory";
    QTest::newRow("account report, none") << "mnuReportsAccountReport" << 0 << "No Account records were found! " << "";
    QTest::newRow("account report") << "mnuReportsAccountReport" << int(Customers) << "" << "report:Accounts";
    QTest::newRow("service schedules, none") << "mnuReportSchedule" << 0 << "No Account records were found! " << "";
    QTest::newRow("service schedules") << "mnuReportSchedule" << int(Customers) << "" << "report:Schedule";
    QTest::newRow("inventory report, none") << "mnuReportMaintenance" << 0 << "No Equipment records were found! " << "";
    QTest::newRow("inventory report") << "mnuReportMaintenance" << int(Equipment) << "" << "report:EquipInventory";
    QTest::newRow("maintenance schedules, none")
        << "mnuReportMaintenanceSchedules" << 0 << "No Equipment records were found! " << "";
    QTest::newRow("maintenance schedules")
        << "mnuReportMaintenanceSchedules" << int(Equipment) << "" << "report:ScheduleMaint";
    QTest::newRow("receivables aging, none") << "mnuReportsAging" << 0 << "No Account records were found! " << "";
    QTest::newRow("receivables aging") << "mnuReportsAging" << int(Customers) << "" << "report:Aging";
    QTest::newRow("work for a day, no account") << "mnuReportWorkForDay" << 0 << "No Account records were found! " << "";
    QTest::newRow("work for a day") << "mnuReportWorkForDay" << int(Customers) << "" << "frmWorkForDay";
}

void TestShell::recordChecks()
{
    QFETCH(QString, item);
    QFETCH(int, seed);
    QFETCH(QString, warning);
    QFETCH(QString, opens);

    TestInstall install;
    SeedRecords(install.Store(), seed);
    ScriptedMessages messages;
    InstantClock clock;
    modGlobal::BusinessName = QStringLiteral("Check Lawns");
    frmMain main;
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    main.Action(item)->trigger();
    QVERIFY(!main.cursor().shape() || main.cursor().shape() == Qt::ArrowCursor);
    if (!warning.isEmpty()) {
        QCOMPARE(messages.Texts(), QStringList{warning});
        QCOMPARE(messages.Last().icon, MsgIcon::Exclamation);
        QCOMPARE(messages.Last().title, QStringLiteral("Turfwise"));
        QCOMPARE(messages.Last().buttons, MsgButtons::Ok);
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
        return;
    }
    // The checks pass silently and the target opens.
    QVERIFY2(messages.Shown().isEmpty(), qPrintable(messages.Texts().join(QLatin1Char('|'))));
    if (opens.startsWith(QLatin1String("report:"))) {
        static const QMap<QString, ReportId> reports = {{"Accounts", ReportId::Accounts},
                                                        {"Schedule", ReportId::Schedule},
                                                        {"EquipInventory", ReportId::EquipInventory},
                                                        {"ScheduleMaint", ReportId::ScheduleMaint},
                                                        {"Aging", ReportId::Aging}};
        QVERIFY(Reports::ReportWindowOf(reports.value(opens.mid(7))));
        QVERIFY(main.mdiArea()->subWindowList().isEmpty()); // reports open outside the frame
        Reports::ReleaseAll();
        return;
    }
    const QList<QMdiSubWindow *> windows = main.mdiArea()->subWindowList();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(QString::fromLatin1(windows.first()->widget()->metaObject()->className()), opens);
    QVERIFY(!(windows.first()->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(main.mdiArea()->activeSubWindow(), windows.first());
}

void TestShell::employeeWarning()
{
    QCOMPARE(RecordChecks::EmployeeWarning(true), ExpectedEmployeeWarning(true));
    QCOMPARE(RecordChecks::EmployeeWarning(false), ExpectedEmployeeWarning(false));
}

void TestShell::secondUseBringsWindowToFront()
{
    TestInstall install;
    SeedProfile(install.Store(), QStringLiteral("Front Lawns"));
    ScriptedMessages messages;
    frmMain main;
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    main.Action(QStringLiteral("mnuEditOwner"))->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow *profile = main.mdiArea()->subWindowList().first();
    auto *other = new QWidget;
    other->setWindowTitle(QStringLiteral("Other"));
    modGlobal::ShowChildWindow(other);
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), other);

    main.Action(QStringLiteral("mnuEditOwner"))->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(main.mdiArea()->activeSubWindow(), profile);

    // Once closed, the command opens a fresh window.
    profile->close();
    QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 1);
    main.Action(QStringLiteral("mnuEditOwner"))->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
    QVERIFY(messages.Shown().isEmpty());
}

void TestShell::windowArrangements()
{
    TestInstall install;
    frmMain main;
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    MdiFrame *frame = main.mdiArea();
    QList<QMdiSubWindow *> subs;
    for (int i = 0; i < 3; ++i) {
        auto *w = new QWidget;
        w->setWindowTitle(QStringLiteral("Window %1").arg(i));
        w->resize(200, 150);
        subs << frame->ShowChild(w);
    }
    const QRect area = frame->viewport()->rect();

    main.Action(QStringLiteral("mnuWindowV"))->trigger();
    int x = area.left();
    for (QMdiSubWindow *sub : subs) {
        const QRect g = sub->geometry();
        QCOMPARE(g.left(), x);
        QCOMPARE(g.top(), area.top());
        QCOMPARE(g.height(), area.height());
        QVERIFY(qAbs(g.width() - area.width() / 3) <= 1);
        x = g.right() + 1;
    }
    QCOMPARE(x, area.right() + 1);

    main.Action(QStringLiteral("mnuWindowH"))->trigger();
    int y = area.top();
    for (QMdiSubWindow *sub : subs) {
        const QRect g = sub->geometry();
        QCOMPARE(g.top(), y);
        QCOMPARE(g.left(), area.left());
        QCOMPARE(g.width(), area.width());
        QVERIFY(qAbs(g.height() - area.height() / 3) <= 1);
        y = g.bottom() + 1;
    }
    QCOMPARE(y, area.bottom() + 1);

    main.Action(QStringLiteral("mnuWindowCascade"))->trigger();
    QList<QMdiSubWindow *> byPosition = subs;
    std::sort(byPosition.begin(), byPosition.end(),
              [](QMdiSubWindow *a, QMdiSubWindow *b) { return a->y() < b->y(); });
    for (int i = 1; i < byPosition.size(); ++i) {
        QVERIFY(byPosition[i]->x() > byPosition[i - 1]->x());
        QVERIFY(byPosition[i]->y() > byPosition[i - 1]->y());
    }
}

// Each task window opened from the menu, a new one or one brought to the front, leaves
// the windows in cascade, whatever arrangement they had.
void TestShell::openingFromTheMenuCascades()
{
    TestInstall install;
    SeedProfile(install.Store(), QStringLiteral("Cascade Lawns"));
    SeedRecords(install.Store(), Employees);
    ScriptedMessages messages;
    frmMain main;
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    MdiFrame *frame = main.mdiArea();

    auto geometries = [frame] {
        QList<QRect> list;
        for (QMdiSubWindow *sub : frame->subWindowList(QMdiArea::StackingOrder))
            list << sub->geometry();
        return list;
    };
    // In a cascade each window sits one step right of and below the one under it.
    auto cascaded = [&] {
        const QList<QRect> list = geometries();
        if (list.size() < 2)
            return false;
        const QPoint step = list.at(1).topLeft() - list.at(0).topLeft();
        if (step.x() <= 0 || step.y() <= 0)
            return false;
        for (int i = 1; i < list.size(); ++i)
            if (list.at(i).topLeft() - list.at(i - 1).topLeft() != step)
                return false;
        return true;
    };

    const QStringList commands = {QStringLiteral("mnuFileAddEmployee"), QStringLiteral("mnuAddEquipmentMaintenance"),
                                  QStringLiteral("mnuEditOwner"), QStringLiteral("mnuUtilsUpdateEmployees"),
                                  QStringLiteral("mnuFileAddEmployee")};
    for (int i = 0; i < commands.size(); ++i) {
        // Side by side first: nothing is in cascade.
        main.Action(QStringLiteral("mnuWindowV"))->trigger();
        QVERIFY(!cascaded());
        main.Action(commands.at(i))->trigger();
        QVERIFY2(messages.Shown().isEmpty(), qPrintable(messages.Texts().join(QLatin1Char('|'))));
        if (i == 0)
            continue; // one window alone
        QVERIFY2(cascaded(), qPrintable(commands.at(i)));
        // The arrangement is the frame's own cascade, the opened window on top.
        const QList<QRect> opened = geometries();
        main.Action(QStringLiteral("mnuWindowCascade"))->trigger();
        QCOMPARE(geometries(), opened);
        QCOMPARE(frame->activeSubWindow(), frame->subWindowList(QMdiArea::StackingOrder).last());
    }
    // The last command brought the window of the first to the front instead of a new one.
    QCOMPARE(frame->subWindowList().size(), 4);
    QCOMPARE(QString::fromLatin1(frame->activeSubWindow()->widget()->metaObject()->className()),
             QStringLiteral("frmAddEmployee"));
}

void TestShell::arrangeIcons()
{
    TestInstall install;
    frmMain main;
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    MdiFrame *frame = main.mdiArea();
    QList<QMdiSubWindow *> subs;
    for (int i = 0; i < 3; ++i) {
        auto *w = new QWidget;
        w->setWindowTitle(QStringLiteral("Window %1").arg(i));
        w->resize(240, 160);
        subs << frame->ShowChild(w);
    }
    subs[0]->showMinimized();
    subs[2]->showMinimized();
    subs[0]->move(300, 40);
    subs[2]->move(500, 300);
    main.Action(QStringLiteral("mnuWindowArrangeIcons"))->trigger();
    const QRect area = frame->viewport()->rect();
    QCOMPARE(subs[0]->geometry().bottom(), area.bottom());
    QCOMPARE(subs[2]->geometry().bottom(), area.bottom());
    QCOMPARE(subs[0]->x(), area.left());
    QCOMPARE(subs[2]->x(), subs[0]->geometry().right() + 1);

    // Tiling leaves the row of icons free.
    main.Action(QStringLiteral("mnuWindowH"))->trigger();
    QVERIFY(subs[1]->geometry().bottom() < subs[0]->y());
    QCOMPARE(subs[1]->width(), area.width());
}

void TestShell::windowsOpenedFromTheMenuStartInTheirFirstField_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("first");
    QTest::newRow("add account") << "mnuAddLawn" << "txtBox0";
    QTest::newRow("update account") << "mnuEditAccount" << "lvLawns";
    QTest::newRow("invoice") << "mnuAddNewInvoice" << "lvLawns";
    QTest::newRow("add employee") << "mnuFileAddEmployee" << "txtBox0";
}

void TestShell::windowsOpenedFromTheMenuStartInTheirFirstField()
{
    QFETCH(QString, command);
    QFETCH(QString, first);
    TestInstall install;
    SeedProfile(install.Store(), QStringLiteral("Focus Lawns"));
    SeedRecords(install.Store(), Employees | Customers);
    ScriptedMessages messages;
    frmMain main;
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.Action(command)->trigger();
    // Inside the frame, after its activation and cascade, the first field has the keyboard.
    QTRY_VERIFY(QApplication::focusWidget());
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), first);
    if (command == QLatin1String("mnuEditAccount")) {
        // By keyboard alone: the arrow moves to the account, Enter shows it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        auto *box = QApplication::focusWidget()->window()->findChild<QLineEdit *>(QStringLiteral("txtBox0"));
        QVERIFY(box);
        QVERIFY2(!box->text().isEmpty(), "Enter on the highlighted account shows it");
    }
}

void TestShell::restoreFromBackup()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    SeedProfile(install.Store(), QStringLiteral("Restore Lawns"));
    SeedRecords(install.Store(), Employees | Customers);
    const QString folder = install.Path(QStringLiteral("DataBackup"));
    const QString database = install.Path(QStringLiteral("lawn/turfwise.twd"));
    QString yesterday;
    QCOMPARE(Backups::MakeDatedCopy(database, folder, QDateTime(QDate(2026, 12, 14), QTime(8, 0)), &yesterday),
             Backups::Copy::Copied);
    // A damaged copy beside it cannot be chosen.
    WriteAll(QDir(folder).filePath(QStringLiteral("turfwise-2026-12-13-080000.twd")), "not a database at all");
    // Today's work, after the backup.
    QVERIFY(ExecSql(database, QStringLiteral("DELETE FROM tblMain")));
    QCOMPARE(SqlValue(database, QStringLiteral("SELECT COUNT(*) FROM tblMain")).toInt(), 0);

    frmRestore window;
    QVERIFY(window.Load());
    window.show();
    QCOMPARE(window.lvBackups->topLevelItemCount(), 2);
    QTreeWidgetItem *good = window.lvBackups->topLevelItem(0);
    QTreeWidgetItem *damaged = window.lvBackups->topLevelItem(1);
    QCOMPARE(good->text(7), QStringLiteral("Sound"));
    QVERIFY(!(damaged->flags() & Qt::ItemIsSelectable));
    // The copy that can be restored starts highlighted: Enter on the list chooses it.
    QCOMPARE(window.lvBackups->currentItem(), good);
    QVERIFY(good->isSelected());
    const int accounts = good->text(2).toInt();
    QVERIFY(accounts > 0);

    // No keeps today's database; Yes puts yesterday's back and keeps today's as a dated copy.
    window.lvBackups->setCurrentItem(good);
    messages.Answer(MsgAnswer::No);
    QVERIFY(!window.RestoreChosen());
    QCOMPARE(messages.Last().defaultButton, MsgAnswer::No);
    QCOMPARE(SqlValue(database, QStringLiteral("SELECT COUNT(*) FROM tblMain")).toInt(), 0);
    window.lvBackups->setCurrentItem(window.lvBackups->topLevelItem(0));
    messages.Answer(MsgAnswer::Yes);
    QVERIFY(window.RestoreChosen());
    QVERIFY(messages.Last().text.startsWith(QStringLiteral("The backup copy has been restored.")));
    QCOMPARE(SqlValue(database, QStringLiteral("SELECT COUNT(*) FROM tblMain")).toInt(), accounts);
    // The shared store works on the restored file.
    QCOMPARE(modGlobal::Store()->ListCustomers().RowCount(), accounts);
    QCOMPARE(window.lvBackups->topLevelItemCount(), 3);
}

// Another running copy of the program has the database open: replaced under it, that copy
// could no longer save, so the restore is refused and says why; that copy goes on saving.
void TestShell::restoreRefusedBesideAnotherRunningCopy()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    SeedProfile(install.Store(), QStringLiteral("Restore Lawns"));
    SeedRecords(install.Store(), Employees | Customers);
    const QString folder = install.Path(QStringLiteral("DataBackup"));
    const QString database = install.Path(QStringLiteral("lawn/turfwise.twd"));
    QCOMPARE(Backups::MakeDatedCopy(database, folder, QDateTime(QDate(2026, 12, 13), QTime(8, 0))),
             Backups::Copy::Copied);
    std::unique_ptr<RecordStore> other = RecordStore::Open(database);
    QVERIFY(other);
    const QString account = other->ListCustomers().Field(QStringLiteral("LawnID")).toString();
    QVERIFY(other->AddPayment(account, 5, QDate(2026, 12, 14)));
    const QByteArray before = ReadAll(database);

    frmRestore window;
    QVERIFY(window.Load());
    window.lvBackups->setCurrentItem(window.lvBackups->topLevelItem(0));
    messages.Answer(MsgAnswer::Yes);
    QVERIFY(!window.RestoreChosen());
    QVERIFY2(messages.Last().text.contains(QStringLiteral("open in another running copy of Turfwise")),
             qPrintable(messages.Last().text));
    QCOMPARE(ReadAll(database), before);
    // Both copies go on saving into the same file.
    QVERIFY_STORED(other->AddPayment(account, 7, QDate(2026, 12, 14)));
    QVERIFY_STORED(modGlobal::Store()->AddPayment(account, 9, QDate(2026, 12, 14)));
    QCOMPARE(SqlValue(database, QStringLiteral("SELECT COUNT(*) FROM twPayments")).toInt(), 3);

    // Once it is closed, the restore goes ahead.
    other.reset();
    messages.Answer(MsgAnswer::Yes);
    QVERIFY(window.RestoreChosen());
    QCOMPARE(SqlValue(database, QStringLiteral("SELECT COUNT(*) FROM twPayments")).toInt(), 0);
}

void TestShell::reportWindowsInTheWindowMenu()
{
    TestInstall install;
    SeedRecords(install.Store(), Customers);
    frmMain main;
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.Action(QStringLiteral("mnuReportsAccountReport"))->trigger();
    QWidget *report = Reports::ReportWindowOf(ReportId::Accounts);
    QVERIFY(report);
    // It opens in front, whole on the screen.
    QTRY_VERIFY(report->isActiveWindow());
    QVERIFY(report->screen()->availableGeometry().contains(report->frameGeometry()));

    // Behind the main window, it is found again through the Window menu.
    main.activateWindow();
    QTRY_VERIFY(main.isActiveWindow());
    main.RefreshWindowList();
    QAction *listed = nullptr;
    for (QAction *action : main.findChild<QMenu *>(QStringLiteral("mnuWindow"))->actions()) {
        if (action->text().endsWith(report->windowTitle()))
            listed = action;
    }
    QVERIFY(listed);
    listed->trigger();
    QTRY_VERIFY(report->isActiveWindow());
    Reports::ReleaseAll();
    main.RefreshWindowList();
    QCOMPARE(main.findChild<QMenu *>(QStringLiteral("mnuWindow"))->actions().size(), 7);
}

void TestShell::minimisedCaptionsTellWindowsApart()
{
    TestInstall install;
    frmMain main;
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *invoice = new QWidget;
    TaskWindowFrame::Prepare(invoice, QStringLiteral("Add Invoice"));
    auto *payment = new QWidget;
    TaskWindowFrame::Prepare(payment, QStringLiteral("Add Payment"));
    QMdiSubWindow *first = main.mdiArea()->ShowChild(invoice);
    QMdiSubWindow *second = main.mdiArea()->ShowChild(payment);
    const QString caption = WithVersion("Turfwise  -  {version}  Add Invoice");
    QCOMPARE(first->windowTitle(), caption);

    first->showMinimized();
    second->showMinimized();
    // Minimised, the task comes first, so the first letters differ.
    QCOMPARE(first->windowTitle(), WithVersion("Add Invoice  -  Turfwise  -  {version}"));
    QVERIFY(second->windowTitle().startsWith(QStringLiteral("Add Payment")));
    // The window's own caption never changes, and restoring brings it back to the frame.
    QCOMPARE(invoice->windowTitle(), caption);
    first->showNormal();
    QCOMPARE(first->windowTitle(), caption);
}

void TestShell::windowList()
{
    TestInstall install;
    frmMain main;
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.RefreshWindowList();
    QCOMPARE(main.findChild<QMenu *>(QStringLiteral("mnuWindow"))->actions().size(), 7);

    auto *a = new QWidget;
    a->setWindowTitle(QStringLiteral("Alpha"));
    auto *b = new QWidget;
    b->setWindowTitle(QStringLiteral("Beta"));
    modGlobal::ShowChildWindow(a);
    modGlobal::ShowChildWindow(b);
    main.RefreshWindowList();
    const QList<QAction *> actions = main.findChild<QMenu *>(QStringLiteral("mnuWindow"))->actions();
    QCOMPARE(actions.size(), 7 + 3);
    QVERIFY(actions.at(7)->isSeparator());
    QCOMPARE(actions.at(8)->text(), QStringLiteral("&1 Alpha"));
    QCOMPARE(actions.at(9)->text(), QStringLiteral("&2 Beta"));
    QVERIFY(!actions.at(8)->isChecked());
    QVERIFY(actions.at(9)->isChecked());

    actions.at(8)->trigger();
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), a);
    main.RefreshWindowList();
    const QList<QAction *> again = main.findChild<QMenu *>(QStringLiteral("mnuWindow"))->actions();
    QCOMPARE(again.size(), 10);
    QVERIFY(again.at(8)->isChecked());
    QVERIFY(!again.at(9)->isChecked());
}

void TestShell::ctrlXCutsInTextField()
{
    TestInstall install;
    SeedProfile(install.Store(), QStringLiteral("Cut Lawns"));
    ScriptedMessages messages;
    frmMain main;
    QSignalSpy closed(&main, &frmMain::Closed);
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.Action(QStringLiteral("mnuEditOwner"))->trigger();
    QLineEdit *box = main.findChild<QLineEdit *>(QStringLiteral("txtBox2"));
    QVERIFY(box);
    box->setFocus();
    box->setSelection(0, 3); // "Cut"
    QApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral(" Lawns"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Cut"));
    QVERIFY(main.isVisible());
    QCOMPARE(closed.count(), 0);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);

    // A read-only field cannot cut: it copies, and the program still does not end.
    auto *holder = new QWidget;
    auto *readOnly = new QLineEdit(QStringLiteral("Keep me"), holder);
    readOnly->setReadOnly(true);
    modGlobal::ShowChildWindow(holder);
    readOnly->setFocus();
    readOnly->selectAll();
    QApplication::clipboard()->clear();
    QTest::keyClick(readOnly, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(readOnly->text(), QStringLiteral("Keep me"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Keep me"));
    QCOMPARE(closed.count(), 0);
    QVERIFY(main.isVisible());
}

void TestShell::ctrlXElsewhereExits()
{
    TestInstall install;
    SeedProfile(install.Store(), QStringLiteral("Exit Lawns"));
    ScriptedMessages messages;
    frmMain main;
    QSignalSpy closed(&main, &frmMain::Closed);
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.Action(QStringLiteral("mnuEditOwner"))->trigger();
    QPushButton *save = main.findChild<QPushButton *>(QStringLiteral("cmdSave"));
    save->setFocus();
    QTest::keyClick(save, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!main.isVisible());
}

void TestShell::closingClosesChildren()
{
    TestInstall install;
    SeedProfile(install.Store(), QStringLiteral("Close Lawns"));
    SeedRecords(install.Store(), Customers);
    ScriptedMessages messages;
    frmMain main;
    QSignalSpy closed(&main, &frmMain::Closed);
    main.Load();
    main.resize(1000, 760);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.Action(QStringLiteral("mnuEditOwner"))->trigger();
    QPointer<QWidget> child = main.mdiArea()->subWindowList().first()->widget();
    main.Action(QStringLiteral("mnuReportsAccountReport"))->trigger();
    QVERIFY(Reports::ReportWindowOf(ReportId::Accounts));

    main.Action(QStringLiteral("mnuAddExit"))->trigger();
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(child.isNull());
    QVERIFY(main.mdiArea()->subWindowList().isEmpty());
    QVERIFY(!Reports::ReportWindowOf(ReportId::Accounts));
}

void TestShell::helpAndAbout()
{
    TestInstall install;
    frmMain main;
    main.Load();
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    ScriptedMessages messages;
    // No page yet: the owner is told, and nothing opens.
    QTest::keyClick(&main, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(messages.Count(), 1);
    QVERIFY(messages.Last().text.startsWith(QStringLiteral("The help file was not found: ")));
    QVERIFY(main.mdiArea()->subWindowList().isEmpty());

    // With the page, the program's own help window shows it, without any browser.
    const QString source = QString::fromLocal8Bit(qgetenv("TURFWISE_SOURCE_DIR"));
    QVERIFY(QFile::copy(QDir(source).filePath(QStringLiteral("assets/Help/turfwise help.html")),
                        install.Path(QStringLiteral("Help/turfwise help.html"))));
    UrlCatcher files(QStringLiteral("file"));
    QTest::keyClick(&main, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(files.urls.isEmpty());
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    auto *help = qobject_cast<frmHelp *>(main.mdiArea()->subWindowList().first()->widget());
    QVERIFY(help);
    QCOMPARE(help->Browser()->source().toLocalFile(), install.Path(QStringLiteral("Help/turfwise help.html")));
    QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("DataBackup")));
    // Typing a word and Enter finds it; a word the page does not hold is not found.
    QTest::keyClicks(help->SearchBox(), QStringLiteral("backup"));
    QTest::keyClick(help->SearchBox(), Qt::Key_Return);
    QCOMPARE(help->Browser()->textCursor().selectedText().toLower(), QStringLiteral("backup"));
    help->SearchBox()->setText(QStringLiteral("zqxjv"));
    QVERIFY(!help->Find());
    // Asked again, the same window comes forward.
    QTest::keyClick(&main, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    main.mdiArea()->closeAllSubWindows();

    QString seen;
    bool modal = false;
    OnModal(&main, [&](QWidget *window) {
        seen = QString::fromLatin1(window->metaObject()->className());
        modal = window->isModal();
        window->close();
    });
    QTest::keyClick(&main, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(seen, QStringLiteral("frmAboutTurfwise"));
    QVERIFY(modal);
}

// ---- About ----------------------------------------------------------------------------

void TestShell::aboutWindow()
{
    TestInstall install;
    const QString source = QString::fromLocal8Bit(qgetenv("TURFWISE_SOURCE_DIR"));
    QVERIFY(QFile::copy(QDir(source).filePath(QStringLiteral("assets/text/About.rtf")),
                        install.Path(QStringLiteral("text/About.rtf"))));
    frmAboutTurfwise about;
    about.Load();
    QCOMPARE(about.windowTitle(), QStringLiteral("Quillmoor Software"));
    QCOMPARE(about.lblVersion->text(), WithVersion("Version {version}"));
    QCOMPARE(about.lblVersion->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QCOMPARE(about.palette().color(QPalette::Window), QColor(224, 224, 224));
    QVERIFY(about.cmdOK->isDefault());
    QCOMPARE(about.cmdOK->text(), QStringLiteral("&OK"));
    QCOMPARE(about.cmdQuillmoor->text(), QStringLiteral("Quillmoor"));
    QCOMPARE(about.cmdQuillmoor->toolTip(), QStringLiteral(" Quillmoor Web Site "));
    QVERIFY(about.cmdQuillmoor->styleSheet().contains(QStringLiteral("rgb(255,255,128)")));
    const QString text = about.rtbox->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("Turfwise\nLawn service management and billing")));
    QVERIFY(text.contains(QStringLiteral("DataBackup")));
    QVERIFY(!text.contains(QStringLiteral("Arial")));
    QVERIFY(!text.contains(QStringLiteral("Quillmoor Software}")));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(about.cmdOK, Qt::LeftButton);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void TestShell::aboutWithoutText()
{
    TestInstall install;
    frmAboutTurfwise about;
    about.Load();
    QCOMPARE(about.rtbox->toPlainText(), WithVersion("Turfwise\nVersion {version}"));
}

void TestShell::quillmoorButton()
{
    TestInstall install;
    MemoryRegistry registry;
    UrlCatcher web(QUrl(QString::fromUtf8(InstallSettings::WebAddress)).scheme());
    frmAboutTurfwise about;
    about.Load();
    // No browser command in the registry: the desktop opens the address.
    QTest::mouseClick(about.cmdQuillmoor, Qt::LeftButton);
    QCOMPARE(web.urls, QList<QUrl>{QUrl(QString::fromUtf8(InstallSettings::WebAddress))});

    // With one, it is run with the address and the desktop is not asked.
    const QString marker = install.Path(QStringLiteral("browser-ran"));
    registry.Set(modGlobal::RootKey::ClassesRoot, QStringLiteral("htmlfile\\shell\\open\\command"), QString(),
                 QStringLiteral("/bin/sh -c \"echo $0 > '%1'\"").arg(marker));
    QTest::mouseClick(about.cmdQuillmoor, Qt::LeftButton);
    QTRY_VERIFY(QFile::exists(marker) && !ReadAll(marker).isEmpty());
    QCOMPARE(QString::fromUtf8(ReadAll(marker)).trimmed(), QString::fromUtf8(InstallSettings::WebAddress));
    QCOMPARE(web.urls.size(), 1);
}

void TestShell::rtfReader()
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\stylesheet{\\s0 Normal;}}{\\info{\\author Someone}}{\\*\\generator Writer;}"
        "\\pard\\qc\\fs32\\b Bold\\b0  plain\\par\n"
        "\\pard\\fs20 \\i it\\i0  \\ul under\\ulnone  caf\\'e9 \\u8364?uro {\\pict\\pngblip 89504e47}\\{x\\}\\par\n"
        "last}";
    QTextDocument document;
    QVERIFY(RtfReader::Read(rtf, &document));
    QCOMPARE(document.toPlainText(), QStringLiteral("Bold plain\nit under caf\u00e9 \u20acuro {x}\nlast"));

    const QTextBlock first = document.firstBlock();
    QCOMPARE(first.blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    auto formatAt = [&](const QString &word) {
        QTextCursor cursor = document.find(word);
        return cursor.charFormat();
    };
    QCOMPARE(formatAt(QStringLiteral("Bold")).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(QStringLiteral("Bold")).fontPointSize(), 16.0);
    QCOMPARE(formatAt(QStringLiteral("plain")).fontWeight(), int(QFont::Normal));
    QVERIFY(formatAt(QStringLiteral("it")).fontItalic());
    QVERIFY(formatAt(QStringLiteral("under")).fontUnderline());
    QVERIFY(!formatAt(QStringLiteral("caf")).fontUnderline());
    QCOMPARE(formatAt(QStringLiteral("caf")).fontPointSize(), 10.0);
    QVERIFY(!RtfReader::Read("plain text", &document));
}

TURFWISE_TEST_MAIN(TestShell)
#include "tst_shell.moc"
