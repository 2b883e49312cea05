#include "app/HelpFile.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/conventions/modGlobal.h"

namespace HelpFile {

namespace {
QString g_file;
}

void Set(const QString &file)
{
    g_file = file;
}

QString Get()
{
    return g_file.isEmpty() ? modGlobal::InstallPath(QStringLiteral("Help/turfwise help.html")) : g_file;
}

void Open()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(Get()));
}

} // namespace HelpFile
