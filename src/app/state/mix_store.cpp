#include "state/mix_store.h"

#include "utils/json_object_reader.h"

MixStore::MixStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

void MixStore::setWsStatus(const QString& status)
{
    _wsStatus = status;
    notifyChanged();
}

void MixStore::setWsServerAddress(const QString& address)
{
    _wsServerAddress = address;
    notifyChanged();
}

void MixStore::setConnectionClass(ConnectionClass value)
{
    setAndNotify(_connectionClass, value);
}

void MixStore::setIsLoopback(bool value)
{
    setAndNotify(_isLoopback, std::optional<bool>(value));
}

void MixStore::setNeedsLibraryOnboarding(bool value)
{
    setAndNotify(_needsLibraryOnboarding, std::optional<bool>(value));
}

void MixStore::setAudioStreamDead(bool value)
{
    setAndNotify(_audioStreamDead, value);
}

void MixStore::setAudioOutputDegraded(bool value)
{
    setAndNotify(_audioOutputDegraded, value);
}

void MixStore::updatePlaybackState(simdjson::dom::object playback, qint64 receivedAtMs, qint64 replyTimeMs)
{
    const JsonObjectReader reader(playback);
    if (const std::optional<double> downbeat = reader.optionalNumber("current_downbeat"))
        _playheadDownbeat = *downbeat;
    if (const std::optional<double> bpm = reader.optionalNumber("bpm"); bpm && *bpm > 0)
        _bpm = bpm;
    _playbackReceivedAtMs = receivedAtMs;
    _playbackReplyTimeMs = replyTimeMs;
    notifyChanged();
}
