#pragma once

#include "services/onboarding/onboarding_link.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Clipboard;
class Clock;
class FolderPicker;
class LibraryFeed;
class LibraryProgressFeed;
class MixStatusStore;
class MixStore;
class OnboardingWizard;
class PlaylistStore;
class PreferenceStore;
class ProcessingPostureStore;
class ProviderRegistry;
class ScanLibraryStore;
struct ScanStatusReply;

// What the onboarding container reaches. Any of it may be absent: without
// the link nothing is sent, without the live mix store a reconnect is not
// followed, without the playlist store the first mix cannot start.
struct OnboardingContainerServices {
    OnboardingLink link;
    QPointer<LibraryFeed> library;
    QPointer<LibraryProgressFeed> progress;
    QPointer<MixStore> mix;
    QPointer<MixStatusStore> mixStatus;
    QPointer<PlaylistStore> playlists;
    QPointer<ProcessingPostureStore> posture;
    FolderPicker* picker = nullptr;
    Clipboard* clipboard = nullptr;  // none: the desktop's clipboard
    Clock* clock = nullptr;          // none: the link's, else the system clock

    [[nodiscard]] static OnboardingContainerServices from(const ProviderRegistry& providers);
};

// The part of onboarding that talks to the engine, with the wizard as its
// view. It owns a scan store and has the engine's scan progress fed to it
// while it lives, brings it up to date with the engine's scan status (at
// start, after a reconnect during a scan, and once for the full summary of a
// finished scan), starts scans, starts the first mix and ends onboarding.
//
// The first run shows it as a top-level page (`FirstRunWizardContainer`);
// Home pushes it to scan more music, without the first-run mark and without
// the summary of an earlier scan.
class OnboardingContainer final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // The user leaves onboarding.
        std::function<void()> onDone;
        // The first-run mark, awaited before `onDone` and after a first mix started.
        std::function<QCoro::Task<void>()> markFirstRun;
        // The first mix was started.
        std::function<void()> onStartedMix;
        // An idle store takes over the summary of a scan the engine finished earlier.
        bool showSummary = false;
    };

    static constexpr qint64 kSummaryRetryMs = 500;
    static constexpr int kPlayMinSurplus = 3;
    static constexpr qint64 kPlayPollMs = 1'000;
    static constexpr qint64 kPlayTimeoutMs = 90'000;
    static constexpr qint64 kStartedSnackMs = 5'000;
    static constexpr qint64 kPlayTimeoutSnackMs = 8'000;
    static inline const QString kMixStartErrorKey = QStringLiteral("onboarding-mix-start-error");
    static inline const QString kMixStartedKey = QStringLiteral("onboarding-mix-started");
    static inline const QString kPlayTimeoutKey = QStringLiteral("onboarding-mix-play-timeout");
    static inline const QString kInterruptedMessage =
        QStringLiteral("Scan status after reconnect: not running and no summary.");

    OnboardingContainer(OnboardingContainerServices services, Options options, QWidget* parent = nullptr);
    ~OnboardingContainer() override;

    [[nodiscard]] ScanLibraryStore& store() const { return *_store; }
    [[nodiscard]] OnboardingWizard* wizard() const { return _wizard; }
    // The folder the engine last named for its scan.
    [[nodiscard]] const std::optional<QString>& rememberedFolder() const { return _rememberedFolder; }

    // Where the music folders are for an engine at `serverUrl` ("ws://host:port"):
    // none for this computer (or an address without a host), false for another.
    [[nodiscard]] static std::optional<bool> localFilesystemForServerUrl(const QString& serverUrl);

    // The wizard's actions.
    void scan(const QString& folder);
    QCoro::Task<void> done();
    // The first mix from the whole library; every failure ends in a snack bar.
    QCoro::Task<void> igniteFirstMix();

private:
    void pushInputs();
    void onStoreChanged();
    void onConnectionChanged();
    void rememberDirectory(const std::optional<QString>& directory);
    [[nodiscard]] std::optional<QString> postureName() const;
    [[nodiscard]] bool connected() const;
    [[nodiscard]] Clock& clock() const;
    QCoro::Task<void> restoreScanStatus();
    QCoro::Task<void> probeResumeState();
    QCoro::Task<void> resyncScanAfterReconnect();
    QCoro::Task<void> enrichSummary();
    QCoro::Task<void> sendScan(QString folder);

    OnboardingContainerServices _services;
    Options _options;
    std::unique_ptr<ScanLibraryStore> _store;
    OnboardingWizard* _wizard = nullptr;
    bool _summaryFetched = false;
    QString _lastWsStatus;
    std::optional<QString> _rememberedFolder;
};
