#pragma once

#include "models/clip/clip_item.h"
#include "models/guests/request_page_state.h"
#include "state/change_notifier.h"
#include "state/connected_probe.h"

#include <QCoroFwd>

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Clock;

// A fulfilled song request; only its presence counts.
struct RequestFulfilledEvent {
    bool operator==(const RequestFulfilledEvent&) const = default;
};

// What the song request page shows: for the "main" and "vocals" lanes the
// songs that can still be requested and those already requested, and
// whether the engine has loaded each lane's pool. Loads are coalesced: any
// number of `loadAll` calls during one load give exactly one more after it.
// A toggle moves the song between the lane's lists at once and moves it back
// when the engine refuses.
class RequestStore final : public ChangeNotifier {
    Q_OBJECT

public:
    static constexpr qint64 kPoolRereadMs = 3'000;
    static constexpr int kMaxPoolRereads = 20;

    // What the store asks of the engine (see `requestStoreRequests`); each
    // fails with what its request threw.
    struct Requests {
        std::function<QCoro::Task<RequestPageState>()> loadPage;
        std::function<QCoro::Task<void>(QString clipId, QString lane)> add;
        std::function<QCoro::Task<void>(QString clipId, QString lane)> remove;
    };

    RequestStore(Requests requests, ConnectedProbe connected, Clock& clock, QObject* parent = nullptr);
    ~RequestStore() override;

    [[nodiscard]] const QList<ClipItem>& mainAvailable() const { return _mainAvailable; }
    [[nodiscard]] const QList<ClipItem>& mainRequested() const { return _mainRequested; }
    [[nodiscard]] const QList<ClipItem>& vocalsAvailable() const { return _vocalsAvailable; }
    [[nodiscard]] const QList<ClipItem>& vocalsRequested() const { return _vocalsRequested; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool hasLoaded() const { return _hasLoaded; }
    [[nodiscard]] const std::optional<QString>& loadError() const { return _loadError; }
    [[nodiscard]] const std::optional<QString>& transientError() const { return _transientError; }
    [[nodiscard]] bool mainPoolLoaded() const { return _mainPoolLoaded; }
    [[nodiscard]] bool vocalsPoolLoaded() const { return _vocalsPoolLoaded; }
    [[nodiscard]] const QHash<QString, RequestFulfilledEvent>& fulfilledEvents() const { return _fulfilledEvents; }
    [[nodiscard]] bool isStale() const { return _stale; }

    // Completes when the load it started or joined completes.
    QCoro::Task<void> loadAll();
    // Loads unless a load is running.
    void ensureFreshOnOpen();
    // Requests a song of `lane` that can be requested, or withdraws a
    // requested one; "main" is the main lane, any other text the vocals lane.
    // An id in neither list sends nothing. Completes when the engine answered.
    QCoro::Task<void> toggleRequest(QString clipId, QString lane);
    // The engine fulfilled a request of `lane`; the time is not kept.
    void recordFulfilledEvent(const QString& lane, const QString& clipId, std::optional<double> fulfilledAt);
    // The engine says request state changed: reload while a request surface
    // shows, else remember that the lists are stale.
    void onRequestStateChanged();
    void attachSurface();
    void detachSurface();
    void clearTransientError();
    void dispose();

    // lane + ":" + clip id.
    [[nodiscard]] static QString eventKey(const QString& lane, const QString& clipId);

signals:
    // A load ended, whichever way; `run` counts the loads started.
    void loadEnded(qint64 run);
    // The engine took a song request this app made.
    void songRequested();

private:
    QCoro::Task<void> runLoadAll(qint64 run);
    QCoro::Task<void> loadAllOnce();
    void replaceLists(QList<ClipItem> mainAvailable, QList<ClipItem> mainRequested, QList<ClipItem> vocalsAvailable,
                      QList<ClipItem> vocalsRequested);
    void schedulePoolRereadIfNeeded();
    void cancelPoolReread();

    Requests _requests;
    ConnectedProbe _connected;
    Clock& _clock;

    QList<ClipItem> _mainAvailable;
    QList<ClipItem> _mainRequested;
    QList<ClipItem> _vocalsAvailable;
    QList<ClipItem> _vocalsRequested;
    bool _isLoading = false;
    bool _hasLoaded = false;
    std::optional<QString> _loadError;
    std::optional<QString> _transientError;
    bool _mainPoolLoaded = true;
    bool _vocalsPoolLoaded = true;
    QHash<QString, RequestFulfilledEvent> _fulfilledEvents;

    // Counts the loads that replaced the lists, so a late toggle revert
    // leaves a newer engine answer alone.
    quint64 _listsGeneration = 0;
    qint64 _startedRuns = 0;
    qint64 _endedRuns = 0;
    bool _reloadQueued = false;
    int _surfaces = 0;
    bool _stale = false;
    int _poolRereads = 0;
    quint64 _poolRereadTimer = 0;
    bool _disposed = false;
};
