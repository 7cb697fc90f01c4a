#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class EngineFrame;
class RequestStore;
class WebSocketService;

// The engine's pushes about song requests, announced for the request page's
// store (optional), which it connects to them.
class SongRequestFeed final : public QObject {
    Q_OBJECT

public:
    SongRequestFeed(WebSocketService& link, RequestStore* store, QObject* parent = nullptr);

signals:
    // The engine says the state of a song request changed, or one is playing.
    void requestStateChanged();
    // A song request was fulfilled; `fulfilledAt` in epoch seconds when given.
    void requestFulfilled(const QString& collection, const QString& clipId, std::optional<double> fulfilledAt);

private:
    void readRequestEvent(const EngineFrame& frame);
};
