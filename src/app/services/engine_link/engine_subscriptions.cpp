/*
 * Keeps a handler list per key and runs it synchronously when a frame is delivered. Each delivery
 * first drops entries whose context is gone and then walks a copy, so a handler subscribed
 * meanwhile first runs for the next frame. An entry given a null context is dropped without
 * running.
 */
#include "services/engine_link/engine_subscriptions.h"

#include "services/engine_link/engine_frame.h"

#include <algorithm>

void EngineSubscriptions::subscribe(ReplyShape shape, QObject* context, ShapeHandler handler)
{
    _shapes[shape].push_back({context, std::move(handler)});
}

void EngineSubscriptions::subscribe(const QString& event, QObject* context, EventHandler handler)
{
    _events[event].push_back({context, std::move(handler)});
}

template <typename Handler>
EngineSubscriptions::Entries<Handler> EngineSubscriptions::liveEntries(Entries<Handler>& entries)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& entry) { return !entry.context; }),
                  entries.end());
    // A copy: a handler may subscribe or its context may go while the others run.
    return entries;
}

bool EngineSubscriptions::deliverEvent(const QString& event, const EngineFrame& frame)
{
    const auto it = _events.find(event);
    if (it == _events.end())
        return false;
    bool applied = false;
    for (const Entry<EventHandler>& entry : liveEntries(*it)) {
        // Checked again because an earlier handler of this pass may have destroyed the context.
        // `|=` does not short-circuit, so later handlers still run after one applied the frame.
        if (entry.context)
            applied |= entry.handler(frame);
    }
    return applied;
}

void EngineSubscriptions::deliverShape(ReplyShape shape, const EngineFrame& frame)
{
    const auto it = _shapes.find(shape);
    if (it == _shapes.end())
        return;
    for (const Entry<ShapeHandler>& entry : liveEntries(it->second)) {
        if (entry.context)
            entry.handler(frame);
    }
}
