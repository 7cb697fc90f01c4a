#pragma once

#include "services/gestures/transport_gestures.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class CatalogProcessingStore;
class Clock;
class LibraryFeed;
class MixLibraryStore;
class MixStore;
class PagePusher;
class PlaylistStore;
class ProviderRegistry;
class SavedMixRequests;
class WorkerRequests;
struct OnboardingContainerServices;

// The home tab's actions: the saved mixes and their switcher, play, pause
// and the audio reconnect, the switch to the library and the onboarding
// page, resuming the library's preparation, stopping and hand-starting song
// preparation, and adding a playlist to the running mix. Each tells the
// user what happened in a snack bar on the overlay of `view` (found when
// the action starts), which replaces the one on screen. A mix action whose
// reply comes after `view` is gone does nothing more. The actions keep no
// state: each runs on its own, and its owner may go while one is under way.
class HomeDashboardActions final : public QObject {
    Q_OBJECT

public:
    struct Services {
        SavedMixRequests* savedMixes = nullptr;
        QPointer<MixLibraryStore> mixLibrary;
        QPointer<MixStore> mix;
        QPointer<PlaylistStore> playlists;
        QPointer<CatalogProcessingStore> processing;
        QPointer<LibraryFeed> library;
        WorkerRequests* workers = nullptr;
        TransportGestures transport;
        PagePusher* pages = nullptr;
        // The onboarding page's services; none leaves "Add your music" inert.
        std::function<OnboardingContainerServices()> onboarding;
        Clock* clock = nullptr;  // none: the system clock

        [[nodiscard]] static Services from(const ProviderRegistry& providers);
    };

    static inline const QString kReconnectAudioFired = QStringLiteral("home-reconnect-audio-fired");
    static inline const QString kReconnectAudioError = QStringLiteral("home-reconnect-audio-error");
    static inline const QString kResumeStarted = QStringLiteral("home-resume-started");
    static inline const QString kResumeError = QStringLiteral("home-resume-error");
    static inline const QString kStopProcessingFailed = QStringLiteral("home-stop-processing-failed");
    static inline const QString kStopProcessingResult = QStringLiteral("home-stop-processing-result");
    static inline const QString kLivePoolAddChecking = QStringLiteral("home-live-pool-add-checking");
    static inline const QString kLivePoolAddFailed = QStringLiteral("home-live-pool-add-failed");
    static constexpr qint64 kNoticeMs = 4'000;
    static constexpr qint64 kStopResultMs = 6'000;

    // `selectTab` is the shell's switch to a tab by its label.
    HomeDashboardActions(Services services, std::function<void(const QString& label)> selectTab, QWidget* view);

    // "Mix N" with the least N that no saved mix is named as.
    [[nodiscard]] QString nextDefaultMixNameNow() const;
    void refreshMixLibrary();

    void newMix(const QString& name);
    void loadMix(const QString& name);
    void openMixSwitcher();
    void duplicateMix(const QString& name);
    void deleteMix(const QString& name);
    void renameMix(const QString& name, const QString& newName);

    void play();
    void pause();
    void reconnectAudio();

    void openLibrary();
    void openOnboarding();
    void resumeLibrary();
    void stopProcessing();
    void processNow();
    // Adds `playlist` to the main lane as it was when the page was built.
    void addPlaylistToLiveMix(const QString& playlist, const QStringList& mainLane);

private:
    [[nodiscard]] bool connected() const;

    Services _services;
    std::function<void(const QString& label)> _selectTab;
    QPointer<QWidget> _view;
};
