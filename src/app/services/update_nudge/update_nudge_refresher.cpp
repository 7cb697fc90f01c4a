/*
 * Each due signal from the link starts a detached refresh, which asks the engine and passes the
 * decoded reply to the store. Nobody awaits that task, so it guards against this object or the
 * store vanishing while it waits.
 */
#include "services/update_nudge/update_nudge_refresher.h"

#include "models/engine/update_check_reply.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "state/update_nudge_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/engine_error.h"

#include <nlohmann/json.hpp>
#include <QCoroTask>
#include <simdjson.h>

UpdateNudgeRefresher::UpdateNudgeRefresher(WebSocketService& link, UpdateNudgeStore& store, QObject* parent)
    : QObject(parent)
    , _link(link)
    , _store(&store)
{
    QObject::connect(&link, &WebSocketService::updateCheckDue, this,
                     [this] { startDetached(refresh(), kLinkLogTag, QStringLiteral("the update check")); });
}

QCoro::Task<> UpdateNudgeRefresher::refresh()
{
    // With the store gone there is nobody to tell, so no request is sent.
    if (!_store)
        co_return;
    // Members are reached through `self` after the wait, because this object may have been
    // destroyed meanwhile.
    QPointer<UpdateNudgeRefresher> self(this);
    try {
        const EngineFrame reply = co_await requestUpdateCheck();
        // The two can go separately, so both are checked.
        if (self && self->_store)
            self->_store->ingestReply(UpdateCheckReply::fromJson(reply.object()));
    } catch (const EngineError& error) {
        // The flag is not reset on a later success, so a second failure stays silent.
        if (!self || self->_unavailableLogged)
            co_return;
        self->_unavailableLogged = true;
        AppLog::w(kLinkLogTag, QStringLiteral("get_update_check unavailable — update nudge stays hidden"), error.text());
    }
}

QCoro::Task<EngineFrame> UpdateNudgeRefresher::requestUpdateCheck()
{
    return _link.sendRequest(OrderedJson{{"action", "get_update_check"}}, kTimeout);
}
