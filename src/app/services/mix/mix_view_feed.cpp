/*
 * Spreads each mix view push over the stores that depend on it. `applyView` applies the content
 * first, then compares the mix name with the last one seen on this socket, and that result decides
 * whether the overview is cleared, the saved mixes reload and `mixSwitched` is emitted. The
 * overview refetch is poked for each view, switched or not. Pushes about applied vocals take a
 * separate path to the overview store.
 */
#include "services/mix/mix_view_feed.h"

#include "services/mix/mix_content_decoding.h"
#include "services/mix/mix_store_feed.h"
#include "models/mix/selected_vocals_applied.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_status_poller.h"
#include "services/mix/overview_refetch.h"
#include "state/mix_library_store.h"
#include "state/mix_overview_store.h"
#include "state/mix_store.h"
#include "utils/engine_excerpt.h"
#include "utils/detached_task.h"
#include "utils/json_element_of.h"

#include <QCoroTask>
#include <simdjson.h>

MixViewFeed::MixViewFeed(WebSocketService& link, Stores stores, QObject* parent)
    : QObject(parent)
    , _stores(std::move(stores))
    , _overviewRefetch(new OverviewRefetch(this))
{
    _overviewRefetch->setStore(_stores.overview);
    // Forgetting the name makes the first named view after a reconnect count as a switch, even
    // when the mix is the same.
    QObject::connect(&link, &WebSocketService::socketReset, this, [this] { _lastMixName.reset(); });
    if (_stores.mix)
        MixContentDecoding::registerWith(link, *_stores.mix);
    EngineSubscriptions& subscriptions = link.subscriptions();
    subscriptions.subscribe(QStringLiteral("mix_view_updated"), this, [this](const EngineFrame& frame) { return applyView(frame); });
    subscriptions.subscribe(QStringLiteral("selected_vocals_applied"), this, [this](const EngineFrame& frame) {
        applySelectedVocals(frame);
        return true;
    });
}

MixViewFeed::~MixViewFeed() = default;

bool MixViewFeed::applyView(const EngineFrame& frame)
{
    const std::optional<EngineFrame> content = frame.memberFrame("mix_content");
    if (!content)
        return false;
    // Runs before the name is remembered: if malformed content throws here, `_lastMixName` is
    // unchanged and the next good view can still be seen as a switch.
    if (_stores.mix)
        MixStoreFeed::applyMixContentOf(*_stores.mix, frame);

    const std::optional<QString> name = content->text("mix_name");
    // Names arriving as A, A, none, B after a reset give switched, not switched, not switched,
    // switched. A view without a name also keeps the remembered one.
    const bool switched = name && name != _lastMixName;
    if (name)
        _lastMixName = name;
    // Cleared before the poke below, so the reload fills an emptied overview instead of being
    // wiped by a later clear.
    if (switched && _stores.overview && _stores.overview->isBound())
        _stores.overview->clearForMixSwitch();
    _overviewRefetch->poke();
    if (switched && _stores.mixLibrary && _stores.mixLibrary->isBound())
        startDetached(_stores.mixLibrary->refresh(), kLinkLogTag, QStringLiteral("the saved mixes reload"));
    // The poller applies its own spacing when the mix is the same, so frequent view pushes do not
    // each cause a request.
    if (_stores.mixStatusPoller)
        _stores.mixStatusPoller->refreshForMixView(switched);
    // Emitted last, when the content is in the store and the reloads have been started.
    if (switched)
        emit mixSwitched();
    return true;
}

void MixViewFeed::applySelectedVocals(const EngineFrame& frame)
{
    if (!_stores.overview)
        return;
    const simdjson::dom::element json = jsonElementOf(frame.object());
    Expected<SelectedVocalsApplied, DecodeError> applied = SelectedVocalsApplied::fromJson(json);
    // An edit that cannot be decoded is not ignored: the overview is marked as behind the mix,
    // with a message that depends on the field that failed.
    if (applied) {
        _stores.overview->onSelectedVocalsApplied(applied.value());
    } else if (applied.error().field == "compseg_index") {
        _stores.overview->markBehindTheMix(QStringLiteral("selected_vocals_applied: missing or non-int compseg_index in payload (")
                                           + EngineExcerpt::of(json) + QStringLiteral(")"));
    } else {
        _stores.overview->markBehindTheMix(
            QStringLiteral("selected_vocals_applied: missing or non-list mash_indices_applied in payload for ")
            + QString::fromStdString(applied.error().detail));
    }
}
