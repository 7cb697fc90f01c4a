#include "state/request_store.h"

#include "generated/product_copy.h"
#include "platform/clock.h"
#include "services/guests/guest_requests.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"

#include <QCoroSignal>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

const QString kRequestsTag = QStringLiteral("requests");
const QString kMain = QStringLiteral("main");
const QString kVocals = QStringLiteral("vocals");

struct LaneLists {
    QList<ClipItem> available;
    QList<ClipItem> requested;
};

std::optional<simdjson::dom::element> memberOf(simdjson::dom::object object, std::string_view key)
{
    simdjson::dom::element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS || value.is_null())
        return std::nullopt;
    return value;
}

// An object member, or an empty object's worth of nothing.
std::optional<simdjson::dom::object> objectOf(simdjson::dom::object object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = memberOf(object, key);
    if (!value || !value->is_object())
        return std::nullopt;
    return value->get_object().value_unsafe();
}

QStringList textsOf(std::optional<simdjson::dom::object> section, std::string_view key)
{
    QStringList texts;
    if (!section)
        return texts;
    const std::optional<simdjson::dom::element> value = memberOf(*section, key);
    if (!value || !value->is_array())
        return texts;
    const simdjson::dom::array items = value->get_array().value_unsafe();
    for (simdjson::dom::element item : items) {
        if (item.is_string())
            texts.append(QString::fromUtf8(item.get_string().value_unsafe().data()));
    }
    return texts;
}

// True unless the section's "pool_loaded" is exactly false.
bool poolLoaded(std::optional<simdjson::dom::object> section)
{
    if (!section)
        return true;
    const std::optional<simdjson::dom::element> value = memberOf(*section, "pool_loaded");
    return !(value && value->is_bool() && !value->get_bool().value());
}

ClipItem songOf(const QString& clipId, std::optional<simdjson::dom::object> directory, bool played,
                std::optional<RequestStatus> status = std::nullopt)
{
    std::optional<simdjson::dom::element> entry;
    if (directory) {
        if (const std::optional<simdjson::dom::element> value = memberOf(*directory, clipId.toStdString());
            value && value->is_object())
            entry = value;
    }
    auto song = ClipItem::fromDirectoryEntry(clipId, entry, played, std::move(status));
    return song ? std::move(song).value() : ClipItem::fromClipId(clipId, played);
}

LaneLists splitSection(std::optional<simdjson::dom::object> section, bool mainLane)
{
    LaneLists lists;
    const std::optional<simdjson::dom::object> directory = section ? objectOf(*section, "clip_directory") : std::nullopt;
    const QStringList played = mainLane ? textsOf(section, "played_ids") : QStringList();
    const QSet<QString> playedIds(played.begin(), played.end());
    QStringList requestedIds;
    QHash<QString, RequestStatus> statuses;
    if (section) {
        if (const std::optional<simdjson::dom::element> requests = memberOf(*section, "requests");
            requests && requests->is_array()) {
            const simdjson::dom::array items = requests->get_array().value_unsafe();
            for (simdjson::dom::element item : items) {
                if (!item.is_object())
                    continue;
                const std::optional<simdjson::dom::element> clipId = memberOf(item.get_object().value_unsafe(), "clip_id");
                if (!clipId || !clipId->is_string())
                    continue;
                const QString id = QString::fromUtf8(clipId->get_string().value_unsafe().data());
                requestedIds.append(id);
                if (auto status = RequestStatus::fromJson(item); status && status->has_value())
                    statuses.insert(id, **status);
            }
        }
    }
    const QSet<QString> requested(requestedIds.begin(), requestedIds.end());
    for (const QString& id : textsOf(section, "clip_ids")) {
        if (!requested.contains(id))
            lists.available.append(songOf(id, directory, playedIds.contains(id)));
    }
    for (const QString& id : requestedIds) {
        const auto status = statuses.constFind(id);
        lists.requested.append(songOf(id, directory, playedIds.contains(id),
                                      status != statuses.constEnd() ? std::optional(*status) : std::nullopt));
    }
    return lists;
}

void sortSongs(QList<ClipItem>& songs)
{
    std::stable_sort(songs.begin(), songs.end(),
                     [](const ClipItem& a, const ClipItem& b) { return ClipItem::byDisplayTitle(a, b) < 0; });
}

qsizetype indexOfClip(const QList<ClipItem>& songs, const QString& clipId)
{
    for (qsizetype at = 0; at < songs.size(); ++at) {
        if (songs[at].clipId() == clipId)
            return at;
    }
    return -1;
}

bool isUnknownAction(const EngineFrame& reply)
{
    return reply.text("status") == QStringLiteral("error")
           && reply.text("message").value_or(QString()).toLower().contains(QStringLiteral("unknown action"));
}

}  // namespace

RequestStore::RequestStore(GuestRequests& requests, ConnectedProbe connected, Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _requests(requests)
    , _connected(std::move(connected))
    , _clock(clock)
{
}

RequestStore::~RequestStore() { cancelPoolReread(); }

QString RequestStore::eventKey(const QString& lane, const QString& clipId) { return lane + QStringLiteral(":") + clipId; }

QCoro::Task<> RequestStore::loadAll()
{
    _stale = false;
    qint64 run = _startedRuns;
    if (_endedRuns == _startedRuns) {
        run = ++_startedRuns;
        startDetached(runLoadAll(run), kRequestsTag, QStringLiteral("request page load"));
    } else {
        _reloadQueued = true;
    }
    QPointer<RequestStore> self(this);
    while (self && self->_endedRuns < run)
        co_await qCoro(self.data(), &RequestStore::loadEnded);
}

QCoro::Task<> RequestStore::runLoadAll(qint64 run)
{
    QPointer<RequestStore> self(this);
    std::exception_ptr unexpected;
    try {
        co_await loadAllOnce();
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (!self)
        co_return;
    _endedRuns = run;
    if (_reloadQueued) {
        _reloadQueued = false;
        startDetached(loadAll(), kRequestsTag, QStringLiteral("request page reload"));
    }
    emit loadEnded(run);
    if (unexpected)
        std::rethrow_exception(unexpected);
}

QCoro::Task<> RequestStore::loadAllOnce()
{
    QPointer<RequestStore> self(this);
    if (!_hasLoaded) {
        _isLoading = true;
        notifyChanged();
    }
    _loadError.reset();
    std::exception_ptr failure;
    try {
        const EngineFrame reply = co_await _requests.getRequestPageState();
        if (!self)
            co_return;
        const simdjson::dom::object object = reply.object();
        if (reply.text("status") == QStringLiteral("success") && (reply.member("main") || reply.member("vocals"))) {
            const std::optional<simdjson::dom::object> main = objectOf(object, "main");
            const std::optional<simdjson::dom::object> vocals = objectOf(object, "vocals");
            LaneLists mainLists = splitSection(main, true);
            LaneLists vocalsLists = splitSection(vocals, false);
            replaceLists(std::move(mainLists.available), std::move(mainLists.requested), std::move(vocalsLists.available),
                         std::move(vocalsLists.requested));
            _mainPoolLoaded = poolLoaded(main);
            _vocalsPoolLoaded = poolLoaded(vocals);
        } else if (isUnknownAction(reply)) {
            AppLog::i(kRequestsTag, QStringLiteral("get_request_page_state unavailable on this server (")
                                + reply.memberText("message").value_or(QStringLiteral("null"))
                                + QStringLiteral(") — falling back to the legacy four-call load"));
            co_await legacyLoadAll();
        } else {
            const QString why = reply.memberText("message").value_or(reply.memberText("status").value_or(QStringLiteral("null")));
            throw std::runtime_error((QStringLiteral("get_request_page_state failed: ") + why).toStdString());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _isLoading = false;
        AppLog::w(kRequestsTag, QStringLiteral("request page load failed"), exceptionText(failure));
        QString sentence;
        if (FailureCopy::causeOf(failure, true) == FailureCause::notConfirmed)
            sentence = _hasLoaded ? QStringLiteral("Couldn't refresh your requests.") : QStringLiteral("Couldn't load your requests.");
        else
            sentence = FailureCopy::userMessageFor(failure, QStringLiteral("load your requests"), _connected && _connected());
        (_hasLoaded ? _transientError : _loadError) = sentence;
        notifyChanged();
        co_return;
    }
    sortSongs(_mainAvailable);
    sortSongs(_mainRequested);
    sortSongs(_vocalsAvailable);
    sortSongs(_vocalsRequested);
    _hasLoaded = true;
    _isLoading = false;
    _transientError.reset();
    schedulePoolRereadIfNeeded();
    notifyChanged();
}

QCoro::Task<> RequestStore::legacyLoadAll()
{
    QPointer<RequestStore> self(this);
    const GuestRequests::CollectionState mainState = co_await _requests.getCollectionState(kMain);
    const GuestRequests::CollectionState vocalsState = co_await _requests.getCollectionState(kVocals);
    const QStringList mainRequests = co_await _requests.getRequests(kMain);
    const QStringList vocalsRequests = co_await _requests.getRequests(kVocals);
    if (!self)
        co_return;
    // Songs of the lane's list only, each where its request puts it; no statuses.
    const auto lane = [](const GuestRequests::CollectionState& state, const QStringList& requestedIds, bool mainLane) {
        LaneLists lists;
        const std::optional<simdjson::dom::object> directory =
            state.clipDirectory ? std::optional(state.clipDirectory->object()) : std::nullopt;
        for (const QString& id : state.clipIds) {
            ClipItem song = songOf(id, directory, mainLane && state.playedIds.contains(id));
            (requestedIds.contains(id) ? lists.requested : lists.available).append(std::move(song));
        }
        return lists;
    };
    LaneLists mainLists = lane(mainState, mainRequests, true);
    LaneLists vocalsLists = lane(vocalsState, vocalsRequests, false);
    replaceLists(std::move(mainLists.available), std::move(mainLists.requested), std::move(vocalsLists.available),
                 std::move(vocalsLists.requested));
    _mainPoolLoaded = mainState.poolLoaded;
    _vocalsPoolLoaded = vocalsState.poolLoaded;
}

void RequestStore::replaceLists(QList<ClipItem> mainAvailable, QList<ClipItem> mainRequested,
                                QList<ClipItem> vocalsAvailable, QList<ClipItem> vocalsRequested)
{
    _mainAvailable = std::move(mainAvailable);
    _mainRequested = std::move(mainRequested);
    _vocalsAvailable = std::move(vocalsAvailable);
    _vocalsRequested = std::move(vocalsRequested);
    ++_listsGeneration;
}

QCoro::Task<> RequestStore::toggleRequest(QString clipId, QString lane)
{
    QPointer<RequestStore> self(this);
    const bool mainLane = lane == kMain;
    // The lane's pair of lists, looked up afresh after each suspension.
    const auto lists = [this, mainLane](bool requested) -> QList<ClipItem>& {
        if (mainLane)
            return requested ? _mainRequested : _mainAvailable;
        return requested ? _vocalsRequested : _vocalsAvailable;
    };
    const bool adding = indexOfClip(lists(false), clipId) >= 0;
    if (!adding && indexOfClip(lists(true), clipId) < 0)
        co_return;

    QList<ClipItem>& from = lists(!adding);
    ClipItem song = from.takeAt(indexOfClip(from, clipId));
    const QString label = song.proseLabel();
    lists(adding).append(std::move(song));
    sortSongs(lists(adding));
    const quint64 generation = _listsGeneration;
    notifyChanged();

    const char* action = adding ? "add_request" : "remove_request";
    std::exception_ptr failure;
    try {
        if (adding)
            co_await _requests.addRequest(clipId, lane);
        else
            co_await _requests.removeRequest(clipId, lane);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        if (adding)
            emit songRequested();
        co_return;
    }
    if (FailureCopy::causeOf(failure, true) == FailureCause::notConfirmed) {
        _transientError = ProductCopy::requestNotConfirmed(label);
        notifyChanged();
        startDetached(loadAll(), kRequestsTag, QStringLiteral("request reload after an unconfirmed toggle"));
        co_return;
    }
    // A load that ran meanwhile holds the engine's own lists; those stand.
    if (generation == _listsGeneration) {
        QList<ClipItem>& moved = lists(adding);
        if (const qsizetype at = indexOfClip(moved, clipId); at >= 0) {
            lists(!adding).append(moved.takeAt(at));
            sortSongs(lists(!adding));
        }
    }
    AppLog::w(kRequestsTag, QString::fromLatin1(action) + QStringLiteral(" failed"), clipId + QStringLiteral(": ") + exceptionText(failure));
    const QString what = adding ? ProductCopy::requestActionAdd(label) : ProductCopy::requestActionRemove(label);
    _transientError = FailureCopy::userMessageFor(failure, what, _connected && _connected());
    notifyChanged();
}

void RequestStore::schedulePoolRereadIfNeeded()
{
    cancelPoolReread();
    if (_mainPoolLoaded && _vocalsPoolLoaded) {
        _poolRereads = 0;
        return;
    }
    if (_poolRereads < kMaxPoolRereads) {
        ++_poolRereads;
        _poolRereadTimer = _clock.schedule(kPoolRereadMs * 1000, [this] {
            _poolRereadTimer = 0;
            if (!_disposed)
                startDetached(loadAll(), kRequestsTag, QStringLiteral("request pool re-read"));
        });
        return;
    }
    AppLog::w(kRequestsTag, QStringLiteral("a backend pool is still not loaded after ") + QString::number(_poolRereads)
                        + QStringLiteral(" re-reads — leaving the column marked loading rather than claiming it is empty"));
}

void RequestStore::cancelPoolReread()
{
    if (_poolRereadTimer != 0)
        _clock.cancel(_poolRereadTimer);
    _poolRereadTimer = 0;
}

void RequestStore::ensureFreshOnOpen()
{
    if (!_isLoading)
        startDetached(loadAll(), kRequestsTag, QStringLiteral("request page load"));
}

void RequestStore::recordFulfilledEvent(const QString& lane, const QString& clipId, std::optional<double>)
{
    _fulfilledEvents.insert(eventKey(lane, clipId), RequestFulfilledEvent{});
    notifyChanged();
}

void RequestStore::onRequestStateChanged()
{
    if (!_hasLoaded)
        return;
    if (_surfaces > 0)
        startDetached(loadAll(), kRequestsTag, QStringLiteral("request page reload"));
    else
        _stale = true;
}

void RequestStore::attachSurface()
{
    ++_surfaces;
    if (!_stale)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (_stale)
                startDetached(loadAll(), kRequestsTag, QStringLiteral("request page reload"));
        },
        Qt::QueuedConnection);
}

void RequestStore::detachSurface() { _surfaces = std::max(0, _surfaces - 1); }

void RequestStore::clearTransientError()
{
    if (!_transientError)
        return;
    _transientError.reset();
    notifyChanged();
}

void RequestStore::dispose()
{
    _disposed = true;
    cancelPoolReread();
    blockSignals(true);
}
