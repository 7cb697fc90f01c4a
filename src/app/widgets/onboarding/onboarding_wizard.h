#pragma once

#include "platform/folder_pick.h"
#include "platform/scheduled_timer.h"
#include "widgets/onboarding/folder_screen_view.h"
#include "widgets/onboarding/onboarding_screen.h"
#include "widgets/onboarding/onboarding_wizard_inputs.h"

#include <QCoroFwd>
#include <QPointer>
#include <QWidget>

class FolderScreen;
class LiveScanScreen;
class QStackedWidget;
class ScanOutcomePage;

// Takes the host from an empty library to a first mix: choose the music
// folder, watch the scan and the song preparation, play a first mix. The
// screen follows the followed scan's stage; the wizard never sends a scan or
// starts a mix itself but calls its container, and the only request it makes
// of the engine is the capability refresh while songs are prepared.
//
// The folder goes to the engine as text only. For an engine on this computer
// the wizard checks that a folder of that name exists, and nothing more: it
// never opens, lists or runs anything under it.
class OnboardingWizard final : public QWidget {
    Q_OBJECT

public:
    using Snapshot = OnboardingWizardInputs::Snapshot;

    static constexpr qint64 kPathCheckDelayMs = 250;
    static constexpr qint64 kCapabilityRefreshMs = 25'000;
    static inline const QString kOutcomeKey = QStringLiteral("onboarding-outcome-page");
    static inline const QString kStartingMixLabel = QStringLiteral("Starting your mix…");

    OnboardingWizard(OnboardingWizardInputs inputs, OnboardingWizardServices services, QWidget* parent = nullptr);
    ~OnboardingWizard() override;

    // New inputs from the container: another progress is followed from now
    // on, and a newly named folder fills the field while it is empty. A typed
    // or picked folder is never replaced.
    void setInputs(OnboardingWizardInputs inputs);

    [[nodiscard]] OnboardingScreen screen() const { return _screen; }
    // The folder text without surrounding white space.
    [[nodiscard]] QString path() const;
    [[nodiscard]] bool capabilityRefreshRunning() const { return _capabilityTimer.isActive(); }
    [[nodiscard]] bool igniting() const { return _igniting; }
    // The page of a scan that ended; null until one did.
    [[nodiscard]] ScanOutcomePage* outcomePage() const { return _outcome; }

private:
    [[nodiscard]] Snapshot snapshot() const;
    // The screen for `state`: a finished scan whose no-music screen the user
    // left shows the folder choice until the store publishes another snapshot.
    [[nodiscard]] OnboardingScreen screenFor(const Snapshot& state) const;
    void refreshOutcome(const Snapshot& state);
    [[nodiscard]] QString activationLabel() const;
    [[nodiscard]] bool localFilesystem() const { return _inputs.localFilesystem.value_or(true); }
    [[nodiscard]] FolderScreenView folderView() const;
    void follow(const PublishedValue<Snapshot>* progress);
    void progressChanged();
    // Shows the screen for the current snapshot and report, updating what changed.
    void refresh();
    void refreshFolder();
    [[nodiscard]] LiveScanScreen* liveScreen(OnboardingScreen screen);
    [[nodiscard]] QWidget* pageFor(OnboardingScreen screen);

    void setPath(const QString& path);
    void onPathChanged();
    void checkPathNow();
    QCoro::Task<void> pickFolder();
    void markPickerUnavailable(const QString& detail);
    void takePick(const FolderPick& pick);
    void startScan(const QString& directory);
    void scanPath();

    void syncCapabilityRefresh();
    void requestEngineCapabilities();
    void igniteFirstMix();
    QCoro::Task<void> runFirstMix();

    OnboardingWizardInputs _inputs;
    OnboardingWizardServices _services;
    QPointer<const PublishedValue<Snapshot>> _progress;
    OnboardingScreen _screen = OnboardingScreen::folder;
    QStackedWidget* _stack;
    FolderScreen* _folder;
    QWidget* _folderPage;
    QWidget* _scanningPage = nullptr;
    QWidget* _preparingPage = nullptr;
    ScanOutcomePage* _outcome = nullptr;
    // Compared by identity, never by value.
    Snapshot _dismissedSnapshot;
    LiveScanScreen* _scanning = nullptr;
    LiveScanScreen* _preparing = nullptr;

    bool _manualEntry = false;
    bool _pickerUnavailable = false;
    QString _pickerError;
    QString _pathError;
    bool _igniting = false;
    ScheduledTimer _pathCheckTimer;
    ScheduledTimer _capabilityTimer;
};
