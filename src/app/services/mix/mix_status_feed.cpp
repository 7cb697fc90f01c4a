/*
 * Listens for two engine pushes and passes the decoded changes to the mix status store. The two
 * handlers treat a body that does not decode differently: a pool change raises `FormatError`,
 * while an activation change is logged and ignored. Both stores are held through `QPointer`, so
 * either may be gone when a push arrives.
 */
#include "services/mix/mix_status_feed.h"

#include "models/mix/activation_change.h"
#include "models/library/pool_change.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/dropped_push.h"
#include "state/eligible_pool_store.h"
#include "state/mix_status_store.h"
#include "utils/engine_excerpt.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/format_error.h"
#include "utils/json_element_of.h"

#include <QCoroTask>
#include <simdjson.h>

MixStatusFeed::MixStatusFeed(WebSocketService& link, MixStatusStore& store, EligiblePoolStore* eligiblePool, QObject* parent)
    : QObject(parent)
    , _link(link)
    , _store(&store)
    , _eligiblePool(eligiblePool)
{
    EngineSubscriptions& subscriptions = link.subscriptions();
    subscriptions.subscribe(QStringLiteral("pool_changed"), this, [this](const EngineFrame& frame) {
        applyPoolChanged(frame);
        return true;
    });
    subscriptions.subscribe(QStringLiteral("activation_changed"), this, [this](const EngineFrame& frame) {
        applyActivationChanged(frame);
        return true;
    });
}

void MixStatusFeed::applyPoolChanged(const EngineFrame& frame)
{
    const std::optional<QString> collection = frame.text("collection");
    // Tested before the body is decoded, so a push for another collection is dropped without
    // raising, whatever else it holds. A missing collection ends here too.
    if (collection != QStringLiteral("main") && collection != QStringLiteral("vocals")) {
        warnDroppedPush(_link, QStringLiteral("pool_changed for unknown collection=") + frame.memberShown("collection"),
                        QStringLiteral("dropped"));
        return;
    }
    Expected<PoolChange, DecodeError> change = PoolChange::fromJson(frame.object());
    // Raised before either store is touched, so a malformed change neither alters the status nor
    // starts a refresh.
    if (!change)
        throw FormatError(QStringLiteral("pool_changed: ") + QString::fromStdString(change.error().message()));
    if (_store)
        _store->applyPoolChanged(change.value());
    // Started after the status store has taken the change, and not awaited: the handler returns
    // while the refresh may still be running. It does not depend on the status store being alive.
    if (_eligiblePool)
        startDetached(_eligiblePool->refresh(), kLinkLogTag, QStringLiteral("the eligible pool refresh"));
}

void MixStatusFeed::applyActivationChanged(const EngineFrame& frame)
{
    // Leaves before decoding, so with the store gone a malformed push is not logged either.
    if (!_store)
        return;
    Expected<ActivationProgress, DecodeError> next = activationChangeFromJson(jsonElementOf(frame.object()));
    if (!next) {
        AppLog::w(QStringLiteral("mix-status"), QStringLiteral("activation_changed with no phase — ignored (data=") + EngineExcerpt::of(jsonElementOf(frame.object()))
                                                    + QStringLiteral(")"));
        return;
    }
    // The decoded progress is moved out of `next`, which must not be read after this.
    _store->applyActivationChanged(std::move(next).value());
}
