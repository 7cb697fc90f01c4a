#pragma once

#include <QPointer>
#include <QString>

class ProviderRegistry;
class WebSocketService;

// The host's transport and lane gestures, tracked by the engine link until
// the engine acknowledges them. Each answers whether its frame went out;
// without a link, or once it is gone, nothing goes out.
class TransportGestures final {
public:
    TransportGestures() = default;
    explicit TransportGestures(WebSocketService* link);
    // Over the published engine link, if any.
    [[nodiscard]] static TransportGestures from(const ProviderRegistry& providers);

    bool play();
    bool pause();
    bool seekDownbeat(double downbeat);
    bool setActiveLane(const QString& lane);

private:
    QPointer<WebSocketService> _link;
};
