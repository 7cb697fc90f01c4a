#pragma once

#include <QObject>
#include <QString>

class WebSocketService;

// Announces the host's mix quality setting each time the engine broadcasts it.
class MixQualityFeed final : public QObject {
    Q_OBJECT

public:
    explicit MixQualityFeed(WebSocketService& link, QObject* parent = nullptr);

signals:
    // The host's mix quality setting, as the engine broadcast it.
    void mixQualityBroadcast(const QString& mixQuality);
};
