#include "widgets/shell/shell_tab_pages.h"

#include "widgets/library/library_curation_page.h"
#include "state/request_store.h"
#include "utils/provider_registry.h"
#include "widgets/mix_page/mix_page.h"
#include "widgets/requests/request_page.h"
#include "widgets/shell/app_shell.h"
#include "widgets/shell/unbuilt_page.h"
#include "widgets/guests/guest_access_section.h"
#include "widgets/settings/settings_services.h"
#include "widgets/theme/centred_scroll_page.h"
#include "widgets/theme/theme_roles.h"
#include "constants/palette.h"

#include <QVBoxLayout>

namespace {

constexpr int kHomeStandInMaxWidth = 680;

// The home tab until its dashboard is built: its stand-in, and below it the
// host's guest access, which the dashboard places.
QWidget* homeStandIn(const ShellTabContext& context, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("home-page"));
    ThemeRoles::setBackground(page, Palette::kBackground);
    auto* content = new QWidget;
    content->setMaximumWidth(kHomeStandInMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 24, 32, 32);
    column->setSpacing(24);
    column->addWidget(new UnbuiltPage(QStringLiteral("home-page-stand-in"), QStringLiteral("Home"), content));
    column->addWidget(new GuestAccessSection(SettingsServices::from(context.providers),
                                             GuestAccessSection::Services::from(context.providers),
                                             GuestAccessSection::kHomeQrSidePx, content));
    column->addStretch(1);
    placeCentredInScroll(page, content, Qt::AlignTop);
    return page;
}

}  // namespace

namespace ShellTabPages {

const QList<ShellTabPage>& all()
{
    static const QList<ShellTabPage> pages{
        {AppShell::kHome, QStringLiteral("nav-tab-home"), ThemeIcon::home, QStringLiteral("home"), true,
         [](const ShellTabContext& context, QWidget* parent) -> QWidget* { return homeStandIn(context, parent); }},
        {AppShell::kLiveMix, QStringLiteral("nav-tab-mix"), ThemeIcon::musicNote, QStringLiteral("piano_roll"), false,
         [](const ShellTabContext& context, QWidget* parent) -> QWidget* {
             if (!context.playhead)
                 return new UnbuiltPage(QStringLiteral("mix-page"), QStringLiteral("Live Mix"), parent);
             return new MixPage(context.providers, *context.playhead, context.laneTap, context.selectTab, parent);
         }},
        {AppShell::kLibrary, QStringLiteral("nav-tab-library"), ThemeIcon::musicLibrary, QStringLiteral("browse"), true,
         [](const ShellTabContext& context, QWidget* parent) -> QWidget* {
             return new LibraryCurationPage(context.providers, parent);
         }},
        {AppShell::kRequests, QStringLiteral("nav-tab-requests"), ThemeIcon::musicQueue, AppShell::kRequests, false,
         [](const ShellTabContext& context, QWidget* parent) -> QWidget* {
             return new RequestPage(context.providers, parent);
         }},
    };
    return pages;
}

QList<ShellTabPage> forRole(bool host)
{
    QList<ShellTabPage> pages;
    for (const ShellTabPage& page : all()) {
        if (host || !page.hostOnly)
            pages.append(page);
    }
    return pages;
}

void refreshRequestsOnOpen(const ProviderRegistry& providers)
{
    if (RequestStore* requests = providers.find<RequestStore>())
        requests->ensureFreshOnOpen();
}

}  // namespace ShellTabPages
