/*
 * Requests one combined boot state over the engine link and hands its bands to the stores that own
 * them. The reply is dropped if the hydrator is gone or the socket has changed by the time it
 * arrives. Each band is then checked for completeness and applied on its own, so a failure in one
 * does not stop the rest. The result names the slots that count as filled, and an empty set means
 * that everything still has to be fetched individually.
 */
#include "services/boot_state/boot_state_hydrator.h"
#include "models/library/readiness_rollup.h"
#include "utils/json_element_of.h"
#include "services/engine_link/link_log_tag.h"
#include "utils/json_object_reader.h"

#include "services/playlists/playlists_reply.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_status_poller.h"
#include "models/mix/queued_drop_list.h"
#include "state/queued_drops_store.h"
#include "state/library/playlist_store.h"
#include "state/readiness_store.h"
#include "utils/app_log.h"
#include "utils/engine_error.h"

#include <QStringList>

#include <functional>
#include <nlohmann/json.hpp>
#include <QCoroTask>
#include <simdjson.h>

namespace {

// These names go into the returned set. The band names looked up in the reply are separate
// literals further down, so changing one side does not change the other.
const QString kReadiness = QStringLiteral("readiness");
const QString kMixStatus = QStringLiteral("mix_status");
const QString kQueuedDrops = QStringLiteral("queued_drops");
const QString kPlaylists = QStringLiteral("playlists");

// A band that holds a complete answer: "success" and not pending.
std::optional<EngineFrame> readyBand(const EngineFrame& bands, std::string_view slot)
{
    // A missing, unsuccessful or still pending band gives nothing; its slot is then neither
    // applied nor reported, which leaves it to be fetched individually.
    std::optional<EngineFrame> band = bands.memberFrame(slot);
    if (!band || band->text("status") != QStringLiteral("success") || band->isTrue("pending"))
        return std::nullopt;
    return band;
}

// The queued drops count whatever their status, once the list is there and not pending.
std::optional<EngineFrame> queuedDropsBand(const EngineFrame& bands)
{
    std::optional<EngineFrame> band = bands.memberFrame("queued_drops");
    // The array must be present, because applying this band replaces the drops held in the store.
    if (!band || band->isTrue("pending") || !band->reader().optionalArray("queued_drops"))
        return std::nullopt;
    return band;
}

}  // namespace

// The link is held by reference and must outlive this object. The stores and the poller are held
// through QPointer, so one destroyed while the reply is awaited reads as null instead of dangling.
BootStateHydrator::BootStateHydrator(WebSocketService& link, ReadinessStore* readiness, MixStatusPoller* mixStatus,
                                     PlaylistStore* playlists, QueuedDropsStore* queuedDrops, QObject* parent)
    : QObject(parent)
    , _link(link)
    , _readiness(readiness)
    , _mixStatus(mixStatus)
    , _playlists(playlists)
    , _queuedDrops(queuedDrops)
{
}

QCoro::Task<EngineFrame> BootStateHydrator::requestBootState()
{
    return _link.sendRequest(OrderedJson{{"action", "get_boot_state"}, {"accept_chunked", true}}, kTimeout);
}

QCoro::Task<QSet<QString>> BootStateHydrator::hydrateFromBootState()
{
    // The hydrator may be destroyed while the request is awaited. The guard and the socket
    // generation are both taken before sending, so that they describe the moment of the request.
    QPointer<BootStateHydrator> self(this);
    const qint64 generation = _link.socketGeneration();
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> request = requestBootState();
        reply.emplace(co_await std::move(request));
    } catch (const EngineError& error) {
        // Only EngineError is turned into an empty set; other exceptions pass on to the awaiting
        // caller.
        AppLog::w(kLinkLogTag, QStringLiteral("get_boot_state unavailable — full individual cold-open fallback"), error.text());
        co_return QSet<QString>();
    }
    // An answer for an earlier socket would fill the stores with another connection's state.
    if (!self || self->_link.socketGeneration() != generation)
        co_return QSet<QString>();
    // After the wait, members are reached through the guard, which was checked just above.
    co_return self->applyBootState(*reply);
}

QSet<QString> BootStateHydrator::applyBootState(const EngineFrame& reply)
{
    if (reply.text("status") != QStringLiteral("success")) {
        AppLog::i(kLinkLogTag, QStringLiteral("get_boot_state status=") + reply.memberShown("status")
                            + QStringLiteral(" — full individual cold-open fallback"));
        return {};
    }
    // A reply without a "bands" object is read as if the bands were its own members.
    const EngineFrame bands = reply.memberFrame("bands").value_or(reply);
    // This list is only logged. Whether a slot is skipped depends on the band itself: absent, not
    // "success", or flagged pending.
    const QStringList pending = reply.reader().optionalStringList("pending").value_or(QStringList());
    if (!pending.isEmpty())
        AppLog::i(kLinkLogTag, QStringLiteral("get_boot_state came back PARTIAL — refetching only the pending slots individually"),
                  pending.join(QStringLiteral(", ")));

    QSet<QString> hydrated;
    // One slot that cannot be applied leaves the others to go on; the caller fetches it itself.
    const auto apply = [&hydrated](const QString& slot, const std::function<void()>& fill) {
        try {
            fill();
            // Inserted only once the fill has returned. If mix_status throws after readiness
            // succeeded, the set still holds "readiness" and lacks "mix_status".
            hydrated.insert(slot);
        } catch (const std::exception& error) {
            const QString summary = slot == kReadiness
                ? QStringLiteral("boot readiness band ingest failed — will fall back to get_readiness")
                : QStringLiteral("boot ") + slot + QStringLiteral(" band could not be applied — it will be fetched on its own");
            AppLog::w(kLinkLogTag, summary, QString::fromUtf8(error.what()));
        }
    };

    if (const std::optional<EngineFrame> band = readyBand(bands, "readiness")) {
        apply(kReadiness, [&] {
            // Without a store the fill returns normally, so the slot is still reported as filled.
            // The mix status and queued drops fills behave the same way.
            if (!_readiness)
                return;
            Expected<ReadinessRollup, FormatError> rollup = ReadinessRollup::fromReply(jsonElementOf(band->object()));
            // Thrown before the store is touched, so a band that does not parse leaves the
            // readiness held there unchanged.
            if (!rollup)
                throw rollup.error();
            _readiness->ingestReadinessReply(rollup.value());
        });
    }
    if (const std::optional<EngineFrame> band = readyBand(bands, "mix_status")) {
        apply(kMixStatus, [&] {
            if (_mixStatus)
                _mixStatus->applyBand(*band);
        });
    }
    if (const std::optional<EngineFrame> band = queuedDropsBand(bands)) {
        apply(kQueuedDrops, [&] {
            if (_queuedDrops)
                _queuedDrops->replaceDrops(queuedDropsFromJson(band->member("queued_drops")));
        });
    }
    // The playback band goes the way of any playback answer; it is never reported.
    if (const std::optional<EngineFrame> band = readyBand(bands, "playback"); band && band->memberFrame("playback")) {
        try {
            // The whole band is passed on, not its inner "playback" object, which was only tested
            // for presence. As this slot is not in the returned set, a failure leaves just a log
            // line.
            _link.handleMessage(*band);
        } catch (const std::exception& error) {
            AppLog::w(kLinkLogTag, QStringLiteral("boot playback band could not be applied"), QString::fromUtf8(error.what()));
        }
    }
    // The playlist store takes its content from three bands in one call, so all three must be
    // ready. If one is pending, none is applied and "playlists" stays out of the set.
    const std::optional<EngineFrame> playlists = readyBand(bands, "playlists");
    const std::optional<EngineFrame> main = readyBand(bands, "active_playlists_main");
    const std::optional<EngineFrame> vocals = readyBand(bands, "active_playlists_vocals");
    if (_playlists && playlists && main && vocals) {
        // Both name lists must be present; a band without one leaves the whole slot unfilled.
        const std::optional<QStringList> mainNames = main->reader().optionalStringList("playlist_names");
        const std::optional<QStringList> vocalsNames = vocals->reader().optionalStringList("playlist_names");
        if (mainNames && vocalsNames) {
            apply(kPlaylists, [&] {
                // The playlists reply is parsed inside the fill, so a std::exception from parsing
                // is logged like a failed apply and the slot is not reported.
                _playlists->applyHydration(*mainNames, *vocalsNames, parsePlaylistsReply(playlists->object()));
            });
        }
    }
    return hydrated;
}
