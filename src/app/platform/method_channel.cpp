/*
 * Turns the messenger's reply callback into an awaitable result: `invoke` suspends on a future
 * that the reply completes.
 */
#include "platform/method_channel.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>

MethodChannel::MethodChannel(QString name, MethodChannelMessenger* messenger)
    : _name(std::move(name))
    , _messenger(messenger)
{
}

QCoro::Task<MethodCallResult> MethodChannel::invoke(QString method, QVariant arguments) const
{
    if (!_messenger)
        co_return MethodCallResult::notImplemented();
    // Shared because `Reply` is a `std::function`, which needs a copyable callable, and a
    // `QPromise` can only be moved. The callback's share keeps it alive until the reply.
    auto promise = std::make_shared<QPromise<MethodCallResult>>();
    QFuture<MethodCallResult> future = promise->future();
    promise->start();
    _messenger->invokeMethod(_name, method, arguments, [promise](MethodCallResult result) {
        promise->addResult(std::move(result));
        promise->finish();
    });
    co_return co_await future;
}

void MethodChannel::setMethodCallHandler(MethodChannelMessenger::Handler handler) const
{
    if (_messenger)
        _messenger->setMethodCallHandler(_name, std::move(handler));
}
