#include "onboarding_shots.h"

#include "platform/clock.h"
#include "shot_session.h"
#include "shot_steps.h"
#include "widgets/onboarding/onboarding_wizard.h"
#include "widgets/theme/theme_roles.h"
#include "constants/palette.h"

#include <QCoroTask>
#include <QVBoxLayout>

namespace {

using Snapshot = OnboardingWizard::Snapshot;

ScanProgressState resumableIdle()
{
    ScanProgressState state;
    state.resume = {true, 148, QStringLiteral("/home/you/Music")};
    return state;
}

ScanProgressState scanningHalfway()
{
    ScanProgressState state;
    state.stage = ScanStage::scanning;
    state.scanned = 1312;
    state.total = 4820;
    state.currentFile = QStringLiteral("/home/you/Music/Neon Harbour/Afterglow Parade/07 - Tidal Lights (Extended Mix).flac");
    state.localized = 12;
    state.fileFailures = {
        {QStringLiteral("/home/you/Music/Demos/untitled 3.wav"), QStringLiteral("decode failed"), std::nullopt, std::nullopt},
        {QStringLiteral("/home/you/Music/Live/encore.m4a"), QStringLiteral("unreadable"), QStringLiteral("disk_full"), std::nullopt},
    };
    return state;
}

ScanProgressState preparingWithEstimate()
{
    ScanProgressState state;
    state.stage = ScanStage::preparing;
    state.scanned = state.total = 4820;
    state.prepared = 212;
    state.prepareTotal = 640;
    state.currentItem = QStringLiteral("Marlow Keys - Glass Stairway");
    state.prepareFailed = 5;
    state.prepareFailureKind = QStringLiteral("out_of_memory");
    state.prepareEtaLowSeconds = 2700;
    state.prepareEtaHighSeconds = 4500;
    state.prepareSecondsPerItem = 6.4;
    state.prepareEtaSeconds = 3600;
    state.prepareEtaPartial = true;
    state.prepareUntimedSongs = 18;
    state.prepareSeparationPending = true;
    state.localized = 207;
    for (int i = 1; i <= 5; ++i)
        state.fileFailures.append({QStringLiteral("/home/you/Music/Field Recordings/take-%1.aiff").arg(i), QStringLiteral("failed"),
                                   QStringLiteral("out_of_memory"), std::nullopt});
    state.fileFailures.last().remedy = QStringLiteral("Close other apps that use a lot of memory, then scan again.");
    return state;
}

QCoro::Task<void> noMixStart()
{
    co_return;
}

}  // namespace

bool takeOnboardingShots(ShotSession& session)
{
    auto* page = new QWidget();
    ThemeRoles::setBackground(page, Palette::kBackground);
    auto* progress = new PublishedValue<Snapshot>(std::make_shared<const ScanProgressState>(resumableIdle()), page);
    auto* capabilities = new PublishedValue<EngineCapabilityReport>(EngineCapabilityReport(), page);

    OnboardingWizardInputs inputs;
    inputs.progress = progress;
    inputs.onScan = [](const QString&) {};
    inputs.onDone = [] {};
    inputs.onStartMix = [] { return noMixStart(); };
    OnboardingWizardServices services;
    services.clock = &Clock::system();
    services.capabilities = capabilities;
    services.requestCapabilities = [] {};
    auto* wizard = new OnboardingWizard(std::move(inputs), std::move(services), page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wizard);
    session.showPage(page);

    bool saved = session.save(QStringLiteral("onboarding-folder"));

    progress->publish(std::make_shared<const ScanProgressState>(scanningHalfway()));
    ShotSession::settle();
    if (wizard->screen() != OnboardingScreen::scanning)
        return ShotSteps::fail("the wizard did not show the scanning screen");
    saved &= session.save(QStringLiteral("onboarding-scanning"));

    EngineCapabilityReport report;
    report.separationPlacement = SeparationPlacement{QStringLiteral("local_cpu_no_offload"), QStringLiteral("no gpu")};
    capabilities->publish(report);
    progress->publish(std::make_shared<const ScanProgressState>(preparingWithEstimate()));
    ShotSession::settle();
    if (wizard->screen() != OnboardingScreen::preparing)
        return ShotSteps::fail("the wizard did not show the preparing screen");
    saved &= session.save(QStringLiteral("onboarding-preparing"));
    return saved;
}
