#include "app/Startup.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include "app/Backup.h"
#include "app/StartupError.h"
#include "app/HelpFile.h"
#include "app/ScreenPointer.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/conventions/AppIdentity.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/modGlobal.h"
#include "forms/profile/frmAddConfig.h"
#include "install/Installer.h"
#include "exchange/OutputFile.h"
#include "reports/Reports.h"
#include "store/Database.h"

namespace {

// Errors the start-up steps past and goes on: file not found, path or file access.
bool IsPassable(int number)
{
    return number == 53 || number == 75;
}

} // namespace

Startup::Startup() = default;

Startup::~Startup() = default;

bool Startup::LayOutDataFolder()
{
    const QString folder = modGlobal::InstallFolder();
    // A folder there already, from this program or from before, is the owner's: used as it is.
    if (QFileInfo::exists(folder))
        return true;
    ScreenPointer::SetHourglass();
    Installer installer(QString(), modGlobal::AssetFolder());
    const bool laidOut = installer.InstallNew(folder);
    ScreenPointer::SetNormal();
    if (!laidOut)
        StartupErrorHandler(75, QStringLiteral("Turfwise cannot lay out its data folder ")
                                    + QDir::toNativeSeparators(folder) + QStringLiteral(": ") + installer.Error());
    return laidOut;
}

bool Startup::DatabaseExists()
{
    ScreenPointer::SetHourglass();
    // A server's database is there once the store reached it (else start-up took the
    // error path already).
    const StoreLocation where = Backup::DatabaseLocation();
    const bool exists = where.IsServer() || QFileInfo(where.File()).isFile();
    ScreenPointer::SetNormal();
    return exists;
}

Backup::Health Startup::CheckDatabase()
{
    ScreenPointer::SetHourglass();
    const StoreLocation where = Backup::DatabaseLocation();
    // A file others could read is kept to its owner, as the setup program leaves it.
    Database::KeepToOwner(where.File());
    const Backup::Check check = Backup::CheckDatabase(where);
    ScreenPointer::SetNormal();
    if (check.health != Backup::Health::Damaged)
        return check.health;
    // Work saved into a damaged file may be lost when the backup is put back, so the
    // program does not go on with it.
    StartupErrorHandler(check.number,
                        QStringLiteral("Your database ") + where.Describe()
                            + QStringLiteral(" appears to be damaged, so Turfwise will not open it. ")
                            + Backups::DamagedHelp(Backup::BackupFolder(), HelpFile::Get()),
                        check.problem);
    return Backup::Health::Damaged;
}

bool Startup::LoadBusinessProfile()
{
    if (RecordStore *store = modGlobal::Store())
        modGlobal::SharedRecordSet = store->GetBusinessProfile();
    else
        modGlobal::SharedRecordSet.reset();
    const std::optional<RecordSet> &profile = modGlobal::SharedRecordSet;
    if (!profile || !profile->IsOpen() || (profile->IsBOF() && profile->IsEOF())) {
        // The first run: the program cannot be used until a profile is saved.
        ScreenPointer::SetNormal();
        frmAddConfig first;
        first.Load();
        first.exec();
        modGlobal::ReleaseRecordSet();
        return first.Saved();
    }
    modGlobal::BusinessName = profile->Text(QStringLiteral("Business"));
    modGlobal::ReleaseRecordSet();
    ScreenPointer::SetNormal();
    return true;
}

void Startup::ShutDown()
{
    modGlobal::ShutDown();
}

Startup::Outcome Startup::Execute()
{
    if (!LayOutDataFolder())
        return Outcome::StartupError;
    modGlobal::SetShutDownHook(Reports::ReleaseAll);
    OutputFile::SetInstallFolder(modGlobal::InstallFolder());

    ScreenPointer::SetHourglass();
    HelpFile::Set(modGlobal::InstallPath(QStringLiteral("Help/turfwise help.html")));
    QApplication::clipboard()->clear();

    RecordStore::OpenError error;
    if (!modGlobal::CreateStore(&error)) {
        if (!IsPassable(error.number)) {
            StartupErrorHandler(error.number, error.description);
            return Outcome::StartupError;
        }
        ScreenPointer::SetNormal();
    }

    if (!DatabaseExists()) {
        ScreenPointer::SetNormal();
        // A folder this user cannot open is not a missing database: it is told as it is.
        const QString denied = Database::AccessProblem(Backup::DatabaseLocation().File());
        ShowMessage(nullptr,
                    QStringLiteral("Database Not Found.") + QStringLiteral("\n\n")
                        + (denied.isEmpty()
                               ? QStringLiteral("The database must reside in the folder where it was originally installed.")
                               : QStringLiteral("The database cannot be opened: ") + denied),
                    MsgIcon::Critical, MsgButtons::Ok, QStringLiteral(" ERROR - DATABASE NOT FOUND"));
        ShutDown();
        return Outcome::DatabaseMissing;
    }

    // The check runs at every start, whatever the answer to the backup question.
    const Backup::Health health = CheckDatabase();
    if (health == Backup::Health::Damaged)
        return Outcome::StartupError;
    Backup::OfferBackup(health);

    if (!LoadBusinessProfile())
        return Outcome::Quit;

    m_main = std::make_unique<frmMain>();
    m_main->Load();

    {
        frmSplash splash;
        splash.Load();
        ScreenPointer::SetHourglass();
        splash.close();
    }
    ScreenPointer::SetNormal();

    // Without a window manager "maximised" means nothing, so the frame first takes the
    // whole available screen itself; wide task windows then fit inside it.
    if (const QScreen *screen = m_main->screen())
        m_main->setGeometry(screen->availableGeometry());
    m_main->showMaximized();
    // The keyboard goes to the main window at once, so the owner's first keys reach the menu.
    m_main->raise();
    m_main->activateWindow();
    return Outcome::Running;
}

int Startup::Run(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The owner's preferences go to ~/.config/Turfwise/.
    QApplication::setOrganizationName(AppIdentity::AppTitle());
    QApplication::setApplicationName(AppIdentity::AppTitle());
    QApplication::setApplicationVersion(AppIdentity::VersionText());
    // Report windows live outside the frame; the program ends with the main window.
    QApplication::setQuitOnLastWindowClosed(false);

    // Found once: start-up moves into the data folder, and a relative $TURFWISE_HOME means
    // the folder it names from where the program was started.
    modGlobal::SetInstallFolder(modGlobal::InstallFolder());
    Startup startup;
    if (startup.Execute() != Outcome::Running)
        return 1;
    QObject::connect(startup.MainWindow(), &frmMain::Closed, &app, &QApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
