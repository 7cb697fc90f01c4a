/*
 * Pictures the whole settings panel outside the session's window, where its height is not cut to
 * the window's. A single panel serves both pictures: the connection class in the shared mix store
 * is switched while it is open, and the licence page is then reached through the panel's own
 * buttons. The rig must outlive the page, which decides the order of declaration and of teardown.
 */
#include "settings_panel_shots.h"

#include "constants/palette.h"
#include "models/engine/connection_class.h"
#include "settings_panel_rig.h"
#include "shot_session.h"
#include "shot_steps.h"
#include "state/guests/paired_devices_store.h"
#include "widgets/licenses/oss_license_page.h"
#include "widgets/settings/content_filter_section.h"
#include "widgets/settings/oss_licenses_section.h"
#include "widgets/settings/settings_link_row.h"
#include "widgets/settings/settings_panel.h"
#include "widgets/settings/this_pc_address_section.h"
#include "widgets/theme/theme_roles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The margins are added on both sides, so the page is 720 + 2 * 32 = 784 wide.
constexpr int kPanelWidth = 720;
constexpr int kMargin = 32;

// The panel on a page of its own, so it is pictured at its whole height.
QWidget* panelPage(const SettingsServices& services)
{
    auto* page = new QWidget();
    ThemeRoles::setBackground(page, Palette::kBackground);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->addWidget(new SettingsPanel(services, [](const QString&) {}, page));
    // The height of 400 is only a start; saveAtFullHeight replaces it before each picture.
    page->resize(kPanelWidth + 2 * kMargin, 400);
    page->show();
    return page;
}

bool saveAtFullHeight(ShotSession& session, QWidget& page, const QString& name)
{
    // Pending layout work has to finish first, or the size hint would still describe the panel's
    // earlier content.
    ShotSession::settle();
    page.resize(page.width(), page.sizeHint().height());
    return session.saveWidget(name, page);
}

}  // namespace

bool takeSettingsPanelShots(ShotSession& session)
{
    SettingsPanelRig rig(session);
    bool saved = true;

    // Declared after the rig, so an early return also destroys the page before the services it
    // uses.
    std::unique_ptr<QWidget> page(panelPage(rig.services));
    if (!ShotSession::waitUntil([&] {
            return page->findChild<ContentFilterSection*>()->loaded() && rig.paired.loaded() && rig.posture.posture()
                   && page->findChild<QWidget*>(ThisPcAddressSection::kAddressKey);
        }))
        return ShotSteps::fail("the settings panel did not load for the host");
    saved &= saveAtFullHeight(session, *page, QStringLiteral("settings-panel-host"));

    session.mixStore().setConnectionClass(ConnectionClass::guest);
    saved &= saveAtFullHeight(session, *page, QStringLiteral("settings-panel-guest"));
    // The mix store belongs to the session, so without this the later screens would be drawn as a
    // guest's.
    session.mixStore().setConnectionClass(ConnectionClass::host);

    // The about button is clicked before the licences row is looked up, and the result of that
    // lookup is used without a null check, so the row must exist by then.
    page->findChild<QToolButton*>(OssLicensesSection::kAboutKey)->click();
    page->findChild<SettingsLinkRow*>(OssLicensesSection::kLicencesKey)->click();
    OssLicensePage* licences = nullptr;
    if (!ShotSession::waitUntil([&] {
            licences = page->findChild<OssLicensesSection*>()->openPage();
            return licences != nullptr;
        }))
        return ShotSteps::fail("the licence page did not open");
    saved &= session.saveWidget(QStringLiteral("settings-licence-page"), *licences);
    licences->close();

    page.reset();
    // Carries out deletions that widgets have only scheduled, while the rig is still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}
