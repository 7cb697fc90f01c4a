#pragma once

#include "platform/method_call_result.h"

#include <QString>
#include <QVariant>

#include <functional>

// Named method channels between the host program and the application library.
// Arguments and values use the standard codec's types: null, bool, integer,
// real, text, byte array, list and map (as QVariant). Every reply is delivered
// later on the event loop, never from inside the call.
class MethodChannelMessenger {
public:
    using Reply = std::function<void(MethodCallResult)>;
    using Handler = std::function<void(const QString& method, const QVariant& arguments, Reply reply)>;

    virtual ~MethodChannelMessenger() = default;

    // Installs (or with an empty handler removes) the answer of a channel.
    virtual void setMethodCallHandler(const QString& channel, Handler handler) = 0;

    // Calls a method on a channel; a channel without a handler answers "not implemented".
    virtual void invokeMethod(const QString& channel, const QString& method, const QVariant& arguments, Reply onReply) = 0;
};
