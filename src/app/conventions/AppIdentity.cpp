/*
 * Supplies the title and version from one place each and joins them with a task's name into a
 * window caption.
 */
#include "app/conventions/AppIdentity.h"

#include "InstallSettings.h"

namespace AppIdentity {

QString AppTitle()
{
    return QStringLiteral("Turfwise");
}

QString VersionText()
{
    return QString::fromLatin1(InstallSettings::Version);
}

QString TaskCaption(const QString &task)
{
    return AppTitle() + QStringLiteral("  -  ") + VersionText() + QStringLiteral("  ") + task;
}

} // namespace AppIdentity
