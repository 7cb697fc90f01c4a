#pragma once

#include "platform/method_channel_messenger.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

// Both ends of every channel live in this process and on its one event loop.
class LocalMethodChannelMessenger final : public MethodChannelMessenger {
public:
    LocalMethodChannelMessenger();
    ~LocalMethodChannelMessenger() override;

    void setMethodCallHandler(const QString& channel, Handler handler) override;
    void invokeMethod(const QString& channel, const QString& method, const QVariant& arguments, Reply onReply) override;

private:
    QHash<QString, Handler> _handlers;
    // Posted calls and replies are dropped once the messenger is gone.
    std::unique_ptr<QObject> _context;
};
