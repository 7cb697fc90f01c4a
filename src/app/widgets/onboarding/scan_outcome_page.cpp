/*
 * Turns the latest ended scan into one screen inside a scroll area, and replaces both when the
 * snapshot, report or posture changes. The retry and igniting states are kept on the page, since
 * they can arrive before the screen they concern exists and must survive a rebuild. Button presses
 * on the screens are passed on as the page's own signals.
 */
#include "widgets/onboarding/scan_outcome_page.h"

#include "widgets/onboarding/no_music_screen.h"
#include "widgets/onboarding/onboarding_blocks.h"
#include "widgets/onboarding/scan_failure_screen.h"
#include "widgets/onboarding/scan_summary_screen.h"

#include <QVBoxLayout>

ScanOutcomePage::ScanOutcomePage(Clipboard& clipboard, QWidget* parent)
    : QWidget(parent)
    , _clipboard(clipboard)
{
    setObjectName(kKey);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ScanOutcomePage::showOutcome(const Snapshot& snapshot, const EngineCapabilityReport& report,
                                  const std::optional<QString>& posture)
{
    // Snapshots compare by pointer, so a new object with equal contents still causes a rebuild. A
    // null snapshot leaves the current screen in place.
    if (!snapshot || (_screen && snapshot == _shown && report == _report && posture == _posture))
        return;
    // Stored before `build`, because the no-music screen's handler captures `_shown` there.
    _shown = snapshot;
    _report = report;
    _posture = posture;
    bool centred = true;
    QWidget* next = build(*snapshot, report, posture, &centred);
    QWidget* scroll = centred ? OnboardingBlocks::centredScrollable(next, this) : OnboardingBlocks::topScrollable(next, this);
    // Hidden at once, but deleted only from the event loop: a new outcome may be shown in answer
    // to a signal from the old screen, which must outlive its own handler.
    if (_scroll) {
        layout()->removeWidget(_scroll);
        _scroll->hide();
        _scroll->deleteLater();
    }
    _scroll = scroll;
    _screen = next;
    layout()->addWidget(scroll);
    // Made while the page shows, so it would otherwise wait for the event loop.
    scroll->show();
    // A new screen starts with retry disabled and its play button idle, so the remembered states
    // are applied again.
    setRetryAvailable(_retryAvailable);
    setIgniting(_igniting, _ignitingLabel);
}

QWidget* ScanOutcomePage::build(const ScanProgressState& state, const EngineCapabilityReport& report,
                                const std::optional<QString>& posture, bool* centred)
{
    // The old screen lives on until its deferred deletion, so these pointers wouldn't clear by
    // themselves in time and the setters could reach it instead.
    _summary = nullptr;
    _failure = nullptr;
    if (state.stage == ScanStage::completed && state.foundNoMusic()) {
        auto* screen = new NoMusicScreen(state);
        // The snapshot is captured by value, so the signal names the scan this screen was built
        // for even if `_shown` has moved on.
        connect(screen, &NoMusicScreen::pickAnotherPressed, this, [this, shown = _shown] { emit pickAnotherPressed(shown); });
        connect(screen, &NoMusicScreen::skipPressed, this, &ScanOutcomePage::skipPressed);
        return screen;
    }
    if (state.stage == ScanStage::completed) {
        *centred = false;
        auto* screen = new ScanSummaryScreen(state, report, posture, _clipboard);
        connect(screen, &ScanSummaryScreen::playPressed, this, &ScanOutcomePage::playPressed);
        connect(screen, &ScanSummaryScreen::donePressed, this, &ScanOutcomePage::donePressed);
        _summary = screen;
        return screen;
    }
    *centred = state.stage != ScanStage::configError;
    auto* screen = new ScanFailureScreen(state.stage, state, _clipboard, _detailsCopied);
    connect(screen, &ScanFailureScreen::retryPressed, this, &ScanOutcomePage::retryPressed);
    connect(screen, &ScanFailureScreen::skipPressed, this, &ScanOutcomePage::skipPressed);
    // Remembered on the page, so a failure screen built later starts as already copied.
    connect(screen, &ScanFailureScreen::detailsCopied, this, [this] { _detailsCopied = true; });
    _failure = screen;
    return screen;
}

void ScanOutcomePage::setRetryAvailable(bool available)
{
    _retryAvailable = available;
    if (_failure)
        _failure->setRetryAvailable(available);
}

void ScanOutcomePage::setIgniting(bool igniting, const QString& label)
{
    _igniting = igniting;
    _ignitingLabel = label;
    if (_summary)
        _summary->setIgniting(igniting, label);
}
