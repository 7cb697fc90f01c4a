#pragma once

#include "models/engine/connection_class.h"
#include "state/change_notifier.h"

#include <QString>

#include <simdjson.h>

#include <optional>

// The live mix as this device sees it. The engine client is the only writer
// of the connection status; screens count the application as connected
// exactly when it is `kStatusConnected`.
class MixStore final : public ChangeNotifier {
    Q_OBJECT

public:
    static inline const QString kStatusConnected = QStringLiteral("connected");
    static inline const QString kStatusReconnecting = QStringLiteral("reconnecting");
    static inline const QString kStatusDisconnected = QStringLiteral("disconnected");

    explicit MixStore(QObject* parent = nullptr);

    [[nodiscard]] const QString& wsStatus() const { return _wsStatus; }
    [[nodiscard]] bool isConnected() const { return _wsStatus == kStatusConnected; }

    // Notifies on every call, also when the status is unchanged: a second
    // "connected" after a quick reconnect is still news to the listeners.
    void setWsStatus(const QString& status);

    // The engine address shown while connecting ("host:port").
    [[nodiscard]] const QString& wsServerAddress() const { return _wsServerAddress; }
    void setWsServerAddress(const QString& address);

    // This device's role on the connection; host unless it registered as a guest.
    [[nodiscard]] ConnectionClass connectionClass() const { return _connectionClass; }
    void setConnectionClass(ConnectionClass value);

    // Whether the engine reports that this device reaches it over loopback; none until it said.
    [[nodiscard]] std::optional<bool> isLoopback() const { return _isLoopback; }
    void setIsLoopback(bool value);

    // None until the engine's capability reply said whether the library needs onboarding.
    [[nodiscard]] std::optional<bool> needsLibraryOnboarding() const { return _needsLibraryOnboarding; }
    void setNeedsLibraryOnboarding(bool value);

    // The host's audio output, as the engine last reported it.
    [[nodiscard]] bool audioStreamDead() const { return _audioStreamDead; }
    [[nodiscard]] bool audioOutputDegraded() const { return _audioOutputDegraded; }
    void setAudioStreamDead(bool value);
    void setAudioOutputDegraded(bool value);

    // The playhead as the engine's latest playback report gave it.
    [[nodiscard]] double playheadDownbeat() const { return _playheadDownbeat; }
    [[nodiscard]] std::optional<double> bpm() const { return _bpm; }
    [[nodiscard]] qint64 playbackReceivedAtMs() const { return _playbackReceivedAtMs; }
    // The heartbeat's round trip that brought the report; 0 when unknown.
    [[nodiscard]] qint64 playbackReplyTimeMs() const { return _playbackReplyTimeMs; }
    // Takes "current_downbeat" when a number and "bpm" when a number above
    // 0, with the time the report arrived and its round trip; notifies.
    void updatePlaybackState(simdjson::dom::object playback, qint64 receivedAtMs, qint64 replyTimeMs);

private:
    QString _wsStatus = kStatusDisconnected;
    QString _wsServerAddress;
    ConnectionClass _connectionClass = ConnectionClass::host;
    std::optional<bool> _isLoopback;
    std::optional<bool> _needsLibraryOnboarding;
    bool _audioStreamDead = false;
    bool _audioOutputDegraded = false;
    double _playheadDownbeat = 0;
    std::optional<double> _bpm;
    qint64 _playbackReceivedAtMs = 0;
    qint64 _playbackReplyTimeMs = 0;
};
