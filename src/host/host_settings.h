/*
 * Joins the site's base URL and "/support" as text, adding or removing no slash between them.
 */
#pragma once

#include "constants/build_settings.h"

#include <QString>
#include <QUrl>

namespace HostSettings {
inline QUrl supportPageUrl()
{
    return QUrl(QString::fromLatin1(BuildSettings::kSiteBaseUrl) + QStringLiteral("/support"));
}
}  // namespace HostSettings
