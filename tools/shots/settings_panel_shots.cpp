#include "settings_panel_shots.h"

#include "constants/palette.h"
#include "models/engine/connection_class.h"
#include "platform/interface_address.h"
#include "services/guests/guest_settings_requests.h"
#include "services/library/library_requests.h"
#include "services/settings/engine_settings_requests.h"
#include "services/settings/mix_quality_feed.h"
#include "services/workers/worker_requests.h"
#include "shot_account.h"
#include "shot_session.h"
#include "shot_steps.h"
#include "state/guests/paired_devices_store.h"
#include "state/library/processing_posture_store.h"
#include "state/mix_status_store.h"
#include "tutorial/tutorial_controller.h"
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

constexpr int kPanelWidth = 720;
constexpr int kMargin = 32;

// Everything the panel reaches, on the session's link and a profile of its own.
struct PanelRig {
    explicit PanelRig(ShotSession& session)
        : settings(session.link())
        , mixQuality(session.link())
        , workers(session.link())
        , library(session.link())
        , guests(session.link())
        , posture([this] { return library.getProcessingPosture(); },
                  [this](std::optional<bool> pin, std::optional<bool> idle, std::optional<bool> asap) {
                      return library.setProcessingPosture(pin, idle, asap);
                  })
        , paired(guests)
        , tips(TutorialController::Sources{&mixStatus, &session.mixStore(), nullptr, {}, nullptr, nullptr, {}})
    {
        services.mix = &session.mixStore();
        services.engineSettings = &settings;
        services.mixQualityFeed = &mixQuality;
        services.workers = &workers;
        services.posture = &posture;
        services.preferences = profile.preferences.get();
        services.tips = &tips;
        services.account = &profile.account;
        services.pairedDevices = &paired;
        services.support = &session.support();
        services.interfaces = [] {
            return QList<InterfaceAddress>{{QStringLiteral("en0"), QHostAddress(QStringLiteral("192.168.1.20"))},
                                           {QStringLiteral("utun3"), QHostAddress(QStringLiteral("10.8.0.2"))}};
        };
    }

    ShotProfile profile{false};
    EngineSettingsRequests settings;
    MixQualityFeed mixQuality;
    WorkerRequests workers;
    LibraryRequests library;
    GuestSettingsRequests guests;
    ProcessingPostureStore posture;
    PairedDevicesStore paired;
    MixStatusStore mixStatus;
    TutorialController tips;
    SettingsServices services;
};

// The panel on a page of its own, so it is pictured at its whole height.
QWidget* panelPage(const SettingsServices& services)
{
    auto* page = new QWidget();
    ThemeRoles::setBackground(page, Palette::kBackground);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->addWidget(new SettingsPanel(services, [](const QString&) {}, page));
    page->resize(kPanelWidth + 2 * kMargin, 400);
    page->show();
    return page;
}

bool saveAtFullHeight(ShotSession& session, QWidget& page, const QString& name)
{
    ShotSession::settle();
    page.resize(page.width(), page.sizeHint().height());
    return session.saveWidget(name, page);
}

}  // namespace

bool takeSettingsPanelShots(ShotSession& session)
{
    PanelRig rig(session);
    bool saved = true;

    std::unique_ptr<QWidget> page(panelPage(rig.services));
    if (!ShotSession::waitUntil([&] {
            return page->findChild<ContentFilterSection*>()->loaded() && rig.paired.loaded() && rig.posture.posture()
                   && page->findChild<QWidget*>(ThisPcAddressSection::kAddressKey);
        }))
        return ShotSteps::fail("the settings panel did not load for the host");
    saved &= saveAtFullHeight(session, *page, QStringLiteral("settings-panel-host"));

    session.mixStore().setConnectionClass(ConnectionClass::guest);
    saved &= saveAtFullHeight(session, *page, QStringLiteral("settings-panel-guest"));
    session.mixStore().setConnectionClass(ConnectionClass::host);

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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}
