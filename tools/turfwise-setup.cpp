// turfwise-setup FOLDER: lays out a Turfwise installation folder, or updates the program
// and assets of one in use while keeping its data.

#include "install/Installer.h"
#include "format/Format.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    Format::InstallUserLocale(); // the same locale as the program it installs
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1 || args.first().isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        err << "usage: turfwise-setup FOLDER\n"
               "Lays out a Turfwise installation folder in FOLDER (made if missing). An existing\n"
               "database there is kept; the program and its assets are updated.\n";
        return 2;
    }

    // The build places the program and a copy of the assets beside this program.
    const QDir here(QCoreApplication::applicationDirPath());
#ifdef Q_OS_WIN
    const QString program = here.filePath(QStringLiteral("turfwise.exe"));
#else
    const QString program = here.filePath(QStringLiteral("turfwise"));
#endif
    Installer installer(program, here.filePath(QStringLiteral("assets")));
    const bool ok = installer.Install(args.first());
    for (const QString &line : installer.Log())
        out << line << '\n';
    out.flush();
    if (!ok) {
        err << "turfwise-setup: " << installer.Error() << '\n';
        err << "turfwise-setup: the installation folder is not complete.\n";
        return 1;
    }
    out << "Turfwise is installed in " << QDir::toNativeSeparators(QDir(args.first()).absolutePath()) << '\n';
    return 0;
}
