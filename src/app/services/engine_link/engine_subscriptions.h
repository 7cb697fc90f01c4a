#pragma once

#include "services/engine_link/reply_shape.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class EngineFrame;

// Who takes what the engine sends besides the replies requests wait for:
// handlers by pushed event name and by reply shape. A handler lives as long
// as the object it was subscribed with; handlers of one key run in the order
// they were subscribed. A handler may throw: the routing of that frame ends
// and the error goes to the request waiting for the frame, or to the log.
class EngineSubscriptions final {
public:
    using ShapeHandler = std::function<void(const EngineFrame& frame)>;
    // Answers whether it applied the push; a push no handler applied goes on
    // to the reply shapes.
    using EventHandler = std::function<bool(const EngineFrame& frame)>;

    void subscribe(ReplyShape shape, QObject* context, ShapeHandler handler);
    void subscribe(const QString& event, QObject* context, EventHandler handler);

    // Runs the handlers of `event`; answers whether any applied the push.
    bool deliverEvent(const QString& event, const EngineFrame& frame);
    void deliverShape(ReplyShape shape, const EngineFrame& frame);

private:
    template <typename Handler>
    struct Entry {
        QPointer<QObject> context;
        Handler handler;
    };
    template <typename Handler>
    using Entries = std::vector<Entry<Handler>>;

    // The live handlers of one key, with those of dead contexts forgotten.
    template <typename Handler>
    static Entries<Handler> liveEntries(Entries<Handler>& entries);

    std::map<ReplyShape, Entries<ShapeHandler>> _shapes;
    QHash<QString, Entries<EventHandler>> _events;
};
