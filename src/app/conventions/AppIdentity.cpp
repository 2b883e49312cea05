#include "app/conventions/AppIdentity.h"

namespace AppIdentity {

QString AppTitle()
{
    return QStringLiteral("Turfwise");
}

QString VersionText()
{
    // The build number is fixed; only major and minor move.
    return QString::number(MajorVersion) + QLatin1Char('.') + QString::number(MinorVersion)
        + QStringLiteral(".2");
}

QString TaskCaption(const QString &task)
{
    return AppTitle() + QStringLiteral("  -  ") + VersionText() + QStringLiteral("  ") + task;
}

} // namespace AppIdentity
