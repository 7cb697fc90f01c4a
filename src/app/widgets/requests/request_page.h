#pragma once

#include "models/engine/acs_window_report.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <array>

template <typename T>
class PublishedValue;
class AlbumArtImages;
class AcsExhaustedNotice;
class ClipListPanel;
class Clock;
class MixStore;
class ProviderRegistry;
class QLabel;
class QStackedWidget;
class RequestPanelGrid;
class RequestSearchBar;
class RequestStore;
class RequestTransientErrorBanner;
class TutorialController;

// The "Requests" tab, for the host and guests alike: the main lane's
// requests and songs and the vocals lane's requests and songs as four
// panels under one search field. Tapping a song requests it or withdraws
// its request; so does dragging it onto its partner panel. Before the first
// load it shows the loading surface, the load's failure or a "Load songs"
// button. While its tab is selected the page counts as a request surface
// of `RequestStore`, so request-state changes reload the lists only while
// someone looks.
class RequestPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("requests-page");
    static inline const QString kBodyKey = QStringLiteral("requests-page-body");
    static inline const QString kInitialErrorKey = QStringLiteral("request-initial-error");
    static inline const QString kInitialRetryKey = QStringLiteral("request-initial-retry");
    static inline const QString kLoadSongsKey = QStringLiteral("request-load-songs");
    static inline const QString kNoMatchesKey = QStringLiteral("request-no-matches");
    static inline const QString kVocalsLoadingKey = QStringLiteral("vocals-pool-loading");
    static inline const QString kVocalsEmptyKey = QStringLiteral("vocals-empty-state");
    static inline const QString kVocalsLoadingText = QStringLiteral("Loading vocals…");
    static inline const QString kVocalsEmptyText =
        QStringLiteral("No vocals playlist is set. Vocals can come from any song in the library.");
    static inline const QString kRequestTapTip = QStringLiteral("request-tap");

    enum Panel { mainRequests = 0, mainSongs = 1, vocalRequests = 2, vocals = 3 };

    struct Services {
        RequestStore* requests = nullptr;  // none: the feature is absent
        MixStore* mix = nullptr;
        AlbumArtImages* art = nullptr;
        const PublishedValue<AcsWindowReport>* acsWindows = nullptr;
        TutorialController* tips = nullptr;
        Clock* clock = nullptr;  // none: the system clock
    };

    RequestPage(Services services, QWidget* parent = nullptr);
    RequestPage(const ProviderRegistry& providers, QWidget* parent = nullptr);
    ~RequestPage() override;

    // The shell says whether the "Requests" tab is selected: the page is
    // visible, and a request surface, only while it is.
    void setActiveTab(bool active);
    [[nodiscard]] bool isAttached() const { return _attached; }

    [[nodiscard]] ClipListPanel* panel(Panel which) const { return _panels[std::size_t(which)]; }
    [[nodiscard]] RequestPanelGrid* grid() const { return _grid; }
    [[nodiscard]] RequestSearchBar* searchBar() const { return _search; }
    // This device may withdraw requests: its connection class is known.
    [[nodiscard]] bool canRequest() const;

private:
    enum class VocalsState { songs, loading, emptyPlaylist, noSongs };

    QWidget* buildInitialError();
    QWidget* buildLoadButton();
    QWidget* buildBody();
    void buildPanels();
    void refresh();
    void refreshPanels();
    void refreshRules();
    void setVocalsState(VocalsState state);
    void syncAttachment();
    void loadAll();
    void toggle(const QString& clipId, const QString& lane);
    [[nodiscard]] bool isGuest() const;
    [[nodiscard]] bool listHolds(int list, const QString& clipId);

    Services _services;
    QPointer<RequestStore> _store;
    QPointer<MixStore> _mix;
    QStackedWidget* _surfaces;
    QWidget* _loadingSurface = nullptr;
    QWidget* _initialError = nullptr;
    QLabel* _initialErrorText = nullptr;
    QWidget* _loadButton = nullptr;
    QWidget* _body = nullptr;
    RequestTransientErrorBanner* _banner = nullptr;
    RequestSearchBar* _search = nullptr;
    QLabel* _noMatches = nullptr;
    RequestPanelGrid* _grid = nullptr;
    std::array<ClipListPanel*, 4> _panels{};
    VocalsState _vocalsState = VocalsState::songs;
    QString _query;
    bool _active = false;
    bool _attached = false;
    // The clip ids of the store's four lists, rebuilt on demand after a change.
    std::array<QSet<QString>, 4> _ids;
    bool _idsStale = true;
};
