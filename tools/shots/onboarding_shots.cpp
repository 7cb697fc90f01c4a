/*
 * Drives one OnboardingWizard through its screens by publishing made-up scan states, with no real
 * scan behind them. The functions at the top each build one ScanProgressState, and
 * takeOnboardingShots publishes them in turn, lets the event loop run, checks that the wizard
 * moved to the expected screen and saves the window. That check keeps a picture from being stored
 * under the name of a screen it does not show. A wrong screen ends the function at once, while a
 * picture that could not be written only makes the final answer false.
 */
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

// The stage is left at its default and only the resume data is filled in. This is the wizard's
// starting state, so the first picture needs no publish.
ScanProgressState resumableIdle()
{
    ScanProgressState state;
    state.resume = {true, 148, QStringLiteral("/home/you/Music")};
    return state;
}

// The counts put the scan at 1312 of 4820, about 27 percent. The long file name gives the layout a
// path that is hard to fit, and the two failures differ in that one has the extra value disk_full
// and the other has none.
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

// Scanning is over here, with scanned equal to total, while preparation stands at 212 of 640. The
// estimate runs from 2700 to 4500 seconds, 45 to 75 minutes, with 3600 seconds in the middle.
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
    // The loop makes as many failures as prepareFailed counts, five, and with the same
    // out_of_memory text as prepareFailureKind. Keep the three in step when changing one.
    for (int i = 1; i <= 5; ++i)
        state.fileFailures.append({QStringLiteral("/home/you/Music/Field Recordings/take-%1.aiff").arg(i), QStringLiteral("failed"),
                                   QStringLiteral("out_of_memory"), std::nullopt});
    // Only take-5 gets this remedy; the four before it are left without one, so the list holds
    // both forms.
    state.fileFailures.last().remedy = QStringLiteral("Close other apps that use a lot of memory, then scan again.");
    return state;
}

// The numbers have to agree with each other: 640 cataloged songs are the 212 localized ones plus
// the 428 still pending in the backfill, and errors is 2 because two failures are listed. With 212
// ready and 20 required, the library is well past the amount needed to mix while work goes on.
ScanProgressState summaryWithBackfill()
{
    ScanProgressState state;
    state.stage = ScanStage::completed;
    state.directory = QStringLiteral("/home/you/Music");
    state.filesFound = state.scanned = state.total = 4820;
    state.matched = 4102;
    state.cataloged = 640;
    state.localized = 212;
    state.libraryReadyToMix = 212;
    state.requiredToMix = 20;
    state.errors = 2;
    state.backfillRunning = true;
    state.backfillPending = 428;
    state.unsupportedFiles = 3;
    state.unsupportedExts = {QStringLiteral(".ape"), QStringLiteral(".wma")};
    state.fileFailures = {
        {QStringLiteral("/home/you/Music/Demos/untitled 3.wav"), QStringLiteral("RuntimeError: decode failed at frame 0"),
         std::nullopt, std::nullopt},
        {QStringLiteral("/home/you/Music/Live/encore.m4a"), QStringLiteral("OSError: [Errno 28] No space left on device"),
         QStringLiteral("disk_full"), QStringLiteral("Free up space on this computer, then scan again.")},
    };
    return state;
}

// A completed stage that still carries a stop reason: 8 matched and 2 cataloged make up the 10
// files, yet all 10 failed and 10 remain.
ScanProgressState summarySystemic()
{
    ScanProgressState state;
    state.stage = ScanStage::completed;
    state.directory = QStringLiteral("/home/you/Music");
    state.filesFound = state.scanned = state.total = 10;
    state.matched = 8;
    state.cataloged = 2;
    state.errors = 10;
    state.stoppedReason = QStringLiteral("separation_unavailable");
    state.stoppedFaultKind = QStringLiteral("runtime_broken");
    state.stoppedRemaining = 10;
    // The arguments after i pad the number to two digits with zeros, so the names run from 01 to
    // 10. Each entry repeats the same error text, as one shared cause would produce.
    for (int i = 1; i <= 10; ++i)
        state.fileFailures.append({QStringLiteral("/home/you/Music/Neon Harbour/%1 - Tidal Lights.flac").arg(i, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("ModuleNotFoundError: No module named 'demucs'"), std::nullopt, std::nullopt});
    return state;
}

// The scan completed without finding a usable file, but two unsupported ones were seen, which sets
// this apart from an empty folder.
ScanProgressState noMusic()
{
    ScanProgressState state;
    state.stage = ScanStage::completed;
    state.directory = QStringLiteral("/home/you/Downloads");
    state.filesFound = 0;
    state.unsupportedFiles = 2;
    state.unsupportedExts = {QStringLiteral(".wma")};
    return state;
}

// Only the stage, the code and the message are set; counts and failures keep their defaults.
ScanProgressState configError()
{
    ScanProgressState state;
    state.stage = ScanStage::configError;
    state.code = QStringLiteral("cloud_unauthorized");
    state.errorMessage = QStringLiteral("lookup service answered 403 Forbidden: this install is not on the access list");
    return state;
}

ScanProgressState diskError()
{
    ScanProgressState state;
    state.stage = ScanStage::error;
    state.code = QStringLiteral("insufficient_disk");
    // The qint64 cast comes first so that the whole product is computed in 64 bits: 3 GiB is
    // 3221225472, more than a 32-bit int can hold. The 512 MiB free on the next line falls short
    // of it.
    state.diskNeededBytes = qint64(3) * 1024 * 1024 * 1024;
    state.diskFreeBytes = qint64(512) * 1024 * 1024;
    state.diskDirectory = QStringLiteral("/home/you/.local/share/quorbel/stems");
    return state;
}

// A coroutine that finishes at once, because onStartMix must return a task even though no mix is
// started here.
QCoro::Task<void> noMixStart()
{
    co_return;
}

}  // namespace

bool takeOnboardingShots(ShotSession& session)
{
    // The page is handed to the session by showPage, which schedules its deletion when a later
    // page replaces it, so nothing here deletes it.
    auto* page = new QWidget();
    ThemeRoles::setBackground(page, Palette::kBackground);
    auto* progress = new PublishedValue<Snapshot>(std::make_shared<const ScanProgressState>(resumableIdle()), page);
    auto* capabilities = new PublishedValue<EngineCapabilityReport>(EngineCapabilityReport(), page);

    OnboardingWizardInputs inputs;
    inputs.progress = progress;
    // The callbacks do nothing, so the wizard changes screens here only through the states
    // published below.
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
    // The placement is published before the preparing state, so the wizard already has it when
    // that screen comes up.
    capabilities->publish(report);
    progress->publish(std::make_shared<const ScanProgressState>(preparingWithEstimate()));
    ShotSession::settle();
    if (wizard->screen() != OnboardingScreen::preparing)
        return ShotSteps::fail("the wizard did not show the preparing screen");
    saved &= session.save(QStringLiteral("onboarding-preparing"));

    // Back to an empty report, so that the placement from the preparing picture does not carry
    // over into the outcome pictures.
    capabilities->publish(EngineCapabilityReport());
    // Pairs each state builder with its picture name. A new outcome needs one more row, and its
    // state must lead to the outcome screen or the loop stops there.
    const struct {
        ScanProgressState (*state)();
        const char* name;
    } outcomes[] = {{summaryWithBackfill, "onboarding-summary"},
                    {summarySystemic, "onboarding-summary-systemic"},
                    {noMusic, "onboarding-no-music"},
                    {configError, "onboarding-config-error"},
                    {diskError, "onboarding-error"}};
    for (const auto& outcome : outcomes) {
        progress->publish(std::make_shared<const ScanProgressState>(outcome.state()));
        ShotSession::settle();
        // Completed, configError and error stages are all expected on this one screen, so the
        // check tells outcome from progress but not one outcome from another.
        if (wizard->screen() != OnboardingScreen::outcome)
            return ShotSteps::fail("the wizard did not show the outcome of a finished scan");
        saved &= session.save(QString::fromLatin1(outcome.name));
    }
    return saved;
}
