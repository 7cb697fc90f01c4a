#pragma once

#include <QObject>
#include <QPointer>

class RegenerateStore;
class WebSocketService;

// Hands the engine's regeneration progress to one `RegenerateStore` for as
// long as this feed lives: the mix page owns the one for its own store, so
// progress stops landing there when the page goes.
class RegenerateFeed final : public QObject {
    Q_OBJECT

public:
    RegenerateFeed(WebSocketService& link, RegenerateStore& store, QObject* parent = nullptr);

private:
    QPointer<RegenerateStore> _store;
};
