/*
 * Builds the engine start-up screen, the offline page in three variants and a stack of update
 * banners from fixed inputs, and saves one picture of each. The session supplies only the window
 * and the saving, so the engine's real state does not matter here. Callbacks are empty, since
 * nothing is pressed.
 */
#include "engine_page_shots.h"

#include "shot_session.h"
#include "constants/palette.h"
#include "widgets/engine_pages/engine_offline_page.h"
#include "widgets/engine_pages/engine_startup_screen.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/update_nudge/version_nudge_banner.h"

#include <QVBoxLayout>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// One row per offline picture. workerHealth is set only for the stalled worker, and an empty retry
// means a default status with no attempt to show.
struct OfflineShot {
    const char* name;
    EngineOfflineVariant variant;
    std::optional<QString> workerHealth;
    ConnectRetryStatus retry;
};

// A home-like page with the banners stacked at its top.
QWidget* bannerPage(const std::vector<VersionNudgeBanner::Inputs>& banners)
{
    auto* page = new QWidget();
    ThemeRoles::setBackground(page, Palette::kBackground);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    for (const VersionNudgeBanner::Inputs& inputs : banners)
        column->addWidget(new VersionNudgeBanner(inputs, page));
    // The stretch takes up the spare height, so the banners keep their natural size at the top.
    column->addStretch();
    return page;
}

}  // namespace

bool takeEnginePageShots(ShotSession& session)
{
    bool saved = true;
    EngineStartupScreen::Inputs startup;
    startup.engineOnThisComputer = true;
    startup.showPatienceHint = true;
    session.showPage(new EngineStartupScreen(startup));
    saved &= session.save(QStringLiteral("engine-startup"));

    const std::vector<OfflineShot> offline{
        {"engine-offline-not-running", EngineOfflineVariant::engineNotRunning, std::nullopt, {2, 1900ms}},
        {"engine-offline-worker-stalled", EngineOfflineVariant::workerStalled, QStringLiteral("degraded"), {}},
        {"engine-offline-connection-lost", EngineOfflineVariant::connectionLost, std::nullopt, {}},
    };
    for (const OfflineShot& shot : offline) {
        // Created before the page because the page's inputs need the pointer, then given to the
        // page as a child below. It therefore lives as long as its reader and is freed with it.
        auto* retry = new PublishedValue<ConnectRetryStatus>(shot.retry);
        EngineOfflinePage::Inputs inputs;
        inputs.address = QStringLiteral("127.0.0.1:6789");
        inputs.variant = shot.variant;
        inputs.workerHealth = shot.workerHealth;
        inputs.retryStatus = retry;
        inputs.onFindAnotherHost = [] {};
        inputs.appLogFolder = QStringLiteral("~/.local/share/quorbel/app_log");
        auto* page = new EngineOfflinePage(std::move(inputs));
        retry->setParent(page);
        session.showPage(page);
        saved &= session.save(QString::fromLatin1(shot.name));
    }

    // Version 1.2.3 is installed and 1.3.0 is offered, which matches the status behind. The status
    // is set by hand; no comparison runs here.
    const UpdateCheckResult behind{UpdateCheckResult::Status::behind, AppVersion(1, 2, 3), AppVersion(1, 3, 0),
                                   QStringLiteral("https://example.com/get"), std::nullopt};
    VersionNudgeBanner::Inputs update{behind, QStringLiteral("This release makes vocal lines steadier."), [] {}, [] {}, false};
    VersionNudgeBanner::Inputs hostUpdate{behind, std::nullopt, [] {}, [] {}, true};
    // A pure notice: without a check result there is no version to offer, so the first callback is
    // left empty and only the message and the second callback are given.
    VersionNudgeBanner::Inputs notice{std::nullopt, QStringLiteral("The song catalogue is being updated tonight."), {}, [] {},
                                      false};
    session.showPage(bannerPage({update, hostUpdate, notice}));
    saved &= session.save(QStringLiteral("version-nudge-banner"));
    return saved;
}
