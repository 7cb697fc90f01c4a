/*
 * Joins the configured site address with a fixed path for each page the settings open.
 */
#include "widgets/settings/site_pages.h"

#include "constants/build_settings.h"

namespace {

QString onSite(const char* path)
{
    QString base = QString::fromUtf8(BuildSettings::kSiteBaseUrl);
    // Strips every trailing slash, since the paths bring their own: a base ending in two slashes
    // still gives a single one before "privacy".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1String(path);
}

}  // namespace

namespace SitePages {

QString privacyPolicy()
{
    return onSite("/privacy");
}

QString support()
{
    return onSite("/support");
}

}  // namespace SitePages
