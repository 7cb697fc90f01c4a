/*
 * Routes a call by channel name to its handler through two trips of the event loop, one for the
 * call and one for its reply. Both are posted to `_context`, so destroying that object discards
 * whatever is still queued.
 */
#include "platform/local_method_channel_messenger.h"

#include <QMetaObject>

LocalMethodChannelMessenger::LocalMethodChannelMessenger()
    : _context(std::make_unique<QObject>())
{
}

LocalMethodChannelMessenger::~LocalMethodChannelMessenger() = default;

void LocalMethodChannelMessenger::setMethodCallHandler(const QString& channel, Handler handler)
{
    if (handler)
        _handlers.insert(channel, std::move(handler));
    else
        _handlers.remove(channel);
}

void LocalMethodChannelMessenger::invokeMethod(const QString& channel, const QString& method, const QVariant& arguments,
                                               Reply onReply)
{
    QObject* context = _context.get();
    QMetaObject::invokeMethod(
        context,
        [this, context, channel, method, arguments, onReply = std::move(onReply)]() mutable {
            // Replies are posted too, so a handler that answers at once still answers later.
            Reply deliver = [context, onReply = std::move(onReply)](MethodCallResult result) mutable {
                QMetaObject::invokeMethod(
                    context, [onReply = std::move(onReply), result = std::move(result)]() {
                        if (onReply)
                            onReply(result);
                    },
                    Qt::QueuedConnection);
            };
            // The lookup waits until the posted call runs, so a handler installed after
            // `invokeMethod` but before that still gets the call.
            const auto it = _handlers.constFind(channel);
            if (it == _handlers.cend()) {
                deliver(MethodCallResult::notImplemented());
                return;
            }
            // A copy, because the handler may replace or remove itself through
            // `setMethodCallHandler`, which would destroy the stored one while it runs.
            const Handler handler = it.value();
            handler(method, arguments, std::move(deliver));
        },
        Qt::QueuedConnection);
}
