/*
 * Keeps one table that ties each tab's id, bar key, icon and tips surface to a function that
 * builds its page, and filters that table by role. The builders capture nothing; what a page needs
 * comes from the context passed at build time, and the new page belongs to the given parent.
 */
#include "widgets/shell/shell_tab_pages.h"

#include "widgets/home/home_dashboard_host.h"
#include "widgets/library/library_curation_page.h"
#include "state/request_store.h"
#include "utils/provider_registry.h"
#include "widgets/mix_page/mix_page.h"
#include "widgets/requests/request_page.h"
#include "widgets/shell/app_shell.h"

namespace ShellTabPages {

const QList<ShellTabPage>& all()
{
    // Built on the first call and shared afterwards, so callers may hold the returned reference.
    // The order of entries is the order on the bar.
    static const QList<ShellTabPage> pages{
        {AppShell::kHome, QStringLiteral("nav-tab-home"), ThemeIcon::home, QStringLiteral("home"), true, false,
         [](const ShellTabContext& context, QWidget* parent) -> QWidget* {
             return new HomeDashboardHost(context.providers, context.selectTab, context.settingsSave, parent);
         }},
        {AppShell::kLiveMix, QStringLiteral("nav-tab-mix"), ThemeIcon::musicNote, QStringLiteral("piano_roll"), false, true,
         [](const ShellTabContext& context, QWidget* parent) -> QWidget* {
             return new MixPage(context.providers, context.playhead, context.laneTap, context.selectTab, parent);
         }},
        {AppShell::kLibrary, QStringLiteral("nav-tab-library"), ThemeIcon::musicLibrary, QStringLiteral("browse"), true, false,
         [](const ShellTabContext& context, QWidget* parent) -> QWidget* {
             return new LibraryCurationPage(context.providers, parent);
         }},
        {AppShell::kRequests, QStringLiteral("nav-tab-requests"), ThemeIcon::musicQueue, AppShell::kRequests, false, true,
         [](const ShellTabContext& context, QWidget* parent) -> QWidget* {
             return new RequestPage(context.providers, parent);
         }},
    };
    return pages;
}

QList<ShellTabPage> forRole(bool host)
{
    // Positions differ by role: requests is index 3 for a host but 1 for a guest, who gets just
    // the mix and requests tabs.
    QList<ShellTabPage> pages;
    for (const ShellTabPage& page : all()) {
        if (host || !page.hostOnly)
            pages.append(page);
    }
    return pages;
}

void refreshRequestsOnOpen(const ProviderRegistry& providers)
{
    // Without a request store there is nothing to refresh and the call does nothing.
    if (RequestStore* requests = providers.find<RequestStore>())
        requests->ensureFreshOnOpen();
}

}  // namespace ShellTabPages
