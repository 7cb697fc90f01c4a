#pragma once

#include <QObject>
#include <QPointer>

class EligiblePoolStore;
class EngineFrame;
class MixStatusStore;
class WebSocketService;

// Keeps `MixStatusStore` in step between status answers: the pool changes
// of the two collections and the activation phases the engine pushes. A
// pool change also refreshes the eligible pool. A pool change of another
// collection is dropped with a warning and counted on the link. The eligible
// pool store is optional.
class MixStatusFeed final : public QObject {
    Q_OBJECT

public:
    MixStatusFeed(WebSocketService& link, MixStatusStore& store, EligiblePoolStore* eligiblePool, QObject* parent = nullptr);

private:
    void applyPoolChanged(const EngineFrame& frame);
    void applyActivationChanged(const EngineFrame& frame);

    WebSocketService& _link;
    QPointer<MixStatusStore> _store;
    QPointer<EligiblePoolStore> _eligiblePool;
};
