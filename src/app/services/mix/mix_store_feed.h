#pragma once

#include "models/mix/mix_content_update.h"
#include "models/mix/mix_limit_read_warnings.h"
#include "utils/json_dom_fwd.h"

#include <QObject>
#include <QPointer>

class EngineFrame;
class MixStore;
class WebSocketService;

// Keeps `MixStore` in step with the engine link: the connection status and
// the address being dialled, the playhead each playback report brings with
// the round trip of the beat it answers, and what the engine's replies say
// of the mix content, its state, its audio health and its capabilities. The
// store sees only the values decoded here.
class MixStoreFeed final : public QObject {
    Q_OBJECT

public:
    MixStoreFeed(WebSocketService& link, MixStore& store, QObject* parent = nullptr);

    // Decode a playback report or a `mix_content` block in full and hand it
    // to `store`. A malformed one changes nothing, notifies nobody and raises
    // `FormatError` (`ArgumentError` for a lane id that is none of the three
    // lanes); a clip directory entry that does not decode is left out, with
    // a warning.
    static void applyPlaybackReport(MixStore& store, simdjson::dom::object playback, qint64 receivedAtMs,
                                    qint64 replyTimeMs);
    static void applyMixContent(MixStore& store, simdjson::dom::object content);
    // The same for the `mix_content` object of `frame`, read off the event
    // loop's thread when the link parsed the frame there.
    static void applyMixContentOf(MixStore& store, const EngineFrame& frame);

private:
    static void applyDecodedContent(MixStore& store, Expected<MixContentUpdate, DecodeError> decoded);
    void applyAudioHealth(const EngineFrame& frame);
    void applyCapabilities(const EngineFrame& frame);
    void applyEngineState(const EngineFrame& frame);

    QPointer<MixStore> _store;
    // Each connection logs an unreadable mix-limit block once per distinct problem.
    MixLimitReadWarnings _mixLimitWarnings;
};
