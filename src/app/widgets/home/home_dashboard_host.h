#pragma once

#include "models/engine/update_check_result.h"
#include "widgets/home/home_dashboard_facts.h"
#include "widgets/home/home_dashboard_page_inputs.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CatalogProcessingStore;
class Clipboard;
class CurrentMixCard;
class EngineEventLogStore;
class GuestAccessStore;
class HomeDashboardActions;
class HomeDashboardPage;
class HomeTapCard;
class MixGenerationIndicator;
class MixLibraryStore;
class MixStatusStore;
class MixStore;
class MixThemeEditor;
class PlaylistStore;
class ProcessingPostureStore;
class ProviderRegistry;
class ReadinessStore;
class ThemeGestures;
class UpdateNudgeStore;

// The host's Home tab: watches the application's stores, picks the layout,
// works out the status words and the preparation figures, builds the cards
// (as its own children, never as windows) and hands them to
// `HomeDashboardPage`, which takes each into its list. A live-mix or playlist
// store notice that changes none of the values the tab shows rebuilds nothing;
// the notices of one turn rebuild the page once, on a later turn.
// The library's larger cards are made on the turn after its first frame and
// join the page on the turn after that.
class HomeDashboardHost final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("home-page");
    static inline const QString kResumeCardKey = QStringLiteral("home-resume-cta");
    static inline const QString kResumeButtonKey = QStringLiteral("home-resume-button");
    static inline const QString kRemoteEmptyKey = QStringLiteral("home-remote-host-empty");
    static inline const QString kOnboardingCtaKey = QStringLiteral("home-onboarding-cta");
    static inline const QString kReleaseLinkCopiedKey = QStringLiteral("home-update-link-copied");
    static constexpr qint64 kReleaseLinkCopiedMs = 6'000;

    // `selectTab` switches the shell to a tab by its label; `onSettingsSave`
    // is the shell's save of a new engine address.
    HomeDashboardHost(const ProviderRegistry& providers, std::function<void(const QString& label)> selectTab,
                      std::function<void(const QString& address)> onSettingsSave, QWidget* parent = nullptr);
    ~HomeDashboardHost() override;

    [[nodiscard]] HomeDashboardPage* page() const { return _page; }
    [[nodiscard]] HomeDashboardActions* actions() const { return _actions; }
    // How often the page was handed new inputs.
    [[nodiscard]] qint64 rebuildCount() const { return _rebuilds; }

private:
    struct Stores {
        QPointer<MixStore> mix;
        QPointer<MixStatusStore> mixStatus;
        QPointer<ReadinessStore> readiness;
        QPointer<CatalogProcessingStore> processing;
        QPointer<ProcessingPostureStore> posture;
        QPointer<PlaylistStore> playlists;
        QPointer<MixLibraryStore> mixLibrary;
        QPointer<EngineEventLogStore> events;
        QPointer<UpdateNudgeStore> updateNudge;
        QPointer<GuestAccessStore> guestAccess;
    };
    struct BannerShown {
        std::optional<UpdateCheckResult> result;
        std::optional<QString> notice;
        bool hostUpdate = false;
        bool operator==(const BannerShown&) const = default;
    };

    void watchStores();
    void wirePostureRefresh();
    void onProcessingChangedForPosture();
    void addCurrentMixCard();
    void addLowerCards();
    void makeLowerCards();
    void afterFirstFrame();
    void maybeLoadPlaylists();
    void rebuildIfMixChanged();
    void rebuildIfPlaylistsChanged();
    void rebuildSoon();
    void rebuild();

    [[nodiscard]] HomeDashboardFacts readFacts() const;
    [[nodiscard]] HomeDashboardPageInputs pageInputs(const HomeDashboardFacts& facts);
    [[nodiscard]] QWidget* currentMixCard(const HomeDashboardFacts& facts);
    // The card, made on first call (not yet on the page) and given the facts after that.
    CurrentMixCard* makeCurrentMixCard(const HomeDashboardFacts& facts);
    [[nodiscard]] QWidget* resumeCard(const HomeDashboardFacts& facts);
    [[nodiscard]] QWidget* entryCard(const HomeDashboardFacts& facts, HomeLifecycle lifecycle);
    [[nodiscard]] QWidget* updateBanner(const HomeDashboardFacts& facts);
    void openReleaseUrl(const QString& url);

    const ProviderRegistry& _providers;
    Stores _stores;
    HomeDashboardActions* _actions = nullptr;
    HomeDashboardPage* _page = nullptr;
    std::unique_ptr<ThemeGestures> _themeGestures;
    Clipboard* _clipboard = nullptr;

    HomeMixFacts _mixShown;
    HomePlaylistFacts _playlistsShown;
    QStringList _mainLaneShown;
    // The library's cards come over the tab's first frames, a frame apart:
    // the current mix card after the frame that opens the tab, then the
    // playlist shelf and the guest access section after the card's frame.
    // Each is made a turn before the page takes it.
    enum class CardsDue { none, currentMix, all };
    CardsDue _cardsDue = CardsDue::none;
    bool _playlistsAsked = false;
    qint64 _lastDoneSeen = 0;
    qint64 _rebuilds = 0;
    QTimer _pendingRebuild;
    QWidget* _unplacedCards = nullptr;

    QPointer<CurrentMixCard> _currentMixCard;
    QPointer<MixGenerationIndicator> _generationIndicator;
    QPointer<MixThemeEditor> _themeEditor;
    QPointer<HomeTapCard> _resumeCard;
    QPointer<HomeTapCard> _entryCard;
    QString _entryCardKey;
    QPointer<QWidget> _updateBanner;
    std::optional<BannerShown> _bannerShown;
    QPointer<QWidget> _playlistShelf;
    QPointer<QWidget> _guestAccess;
};
