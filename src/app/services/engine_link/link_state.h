#pragma once

#include "services/engine_link/handshake_hold.h"
#include "services/engine_link/link_status.h"

#include <QObject>
#include <QPointer>
#include <QString>

class EngineChannel;

// What the parts of the engine link share about the connection they keep:
// the socket of the current attempt, the URL it dials, whether a close was
// asked for, the hold of the host hand-shake, the socket generation and the
// status the rest of the application sees. It decides nothing itself.
class LinkState final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] EngineChannel* channel() const;
    void setChannel(EngineChannel* channel);

    [[nodiscard]] const QString& url() const { return _url; }
    void setUrl(const QString& url) { _url = url; }

    // A disconnect was asked for: nothing redials until the next connect.
    [[nodiscard]] bool intentionalClose() const { return _intentionalClose; }
    void setIntentionalClose(bool value) { _intentionalClose = value; }

    [[nodiscard]] bool guestMode() const { return _guestMode; }
    void setGuestMode(bool value) { _guestMode = value; }

    [[nodiscard]] HandshakeHold& hold() { return _hold; }
    [[nodiscard]] const HandshakeHold& hold() const { return _hold; }

    // Grows by one at every clean-up: an answer asked for under an older
    // generation belongs to a socket that is gone.
    [[nodiscard]] qint64 socketGeneration() const { return _socketGeneration; }
    void advanceSocketGeneration() { ++_socketGeneration; }

    [[nodiscard]] LinkStatus status() const { return _status; }
    [[nodiscard]] bool isConnected() const { return _status == LinkStatus::connected; }
    // Every write is reported, also one that repeats the status: a second
    // "connected" after a quick reconnect is still news to the listeners.
    void writeStatus(LinkStatus status);

signals:
    void statusReported(LinkStatus status);

private:
    QPointer<EngineChannel> _channel;
    QString _url;
    bool _intentionalClose = false;
    bool _guestMode = false;
    HandshakeHold _hold;
    qint64 _socketGeneration = 0;
    LinkStatus _status = LinkStatus::disconnected;
};
