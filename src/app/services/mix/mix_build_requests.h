#pragma once

#include "models/mix/mix_start_reply.h"
#include "models/mix/opener_seed.h"
#include "utils/engine_failure.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class EngineFrame;
class WebSocketService;

// The requests that build a mix: start, rebuild, and rebuild from a chosen
// opening song. Each waits up to five minutes and answers the decoded
// "success" reply. A refusal carries the sentence for what the engine said
// (still warming up, an empty library, a seed it cannot use, …) when there
// is one; the screen words the rest.
class MixBuildRequests final {
public:
    static constexpr std::chrono::milliseconds kTimeout{300'000};

    explicit MixBuildRequests(WebSocketService& link) : _link(link) {}

    QCoro::Task<EngineResult<MixStartReply>> requestStartMix(QStringList mainPlaylists, QStringList vocalPlaylists,
                                                             std::optional<QString> theme = std::nullopt,
                                                             std::optional<QString> seedClipId = std::nullopt);
    // Throws `std::invalid_argument` at once, sending nothing, when given a seed.
    QCoro::Task<EngineResult<MixStartReply>> requestRebuildMix(QStringList mainPlaylists, QStringList vocalPlaylists,
                                                               std::optional<QString> theme = std::nullopt,
                                                               std::optional<QString> seedClipId = std::nullopt);
    QCoro::Task<EngineResult<MixStartReply>> requestRebuildMixWithSeed(QString seedClipId, QStringList mainPlaylists,
                                                                       QStringList vocalPlaylists,
                                                                       std::optional<QString> theme = std::nullopt);

    // The launch's one request: "rebuild_mix_with_seed" with a seed, else
    // "rebuild_mix" while a mix runs, else "start_mix"; no theme.
    QCoro::Task<EngineResult<MixStartReply>> launch(std::optional<OpenerSeed> seed, bool running, QStringList main,
                                                    QStringList vocals);

    // The sentence for a refused start or rebuild, none when the screen's own
    // fallback should show; logs the refusal.
    [[nodiscard]] static std::optional<QString> refusalSentence(const EngineFrame& reply);

private:
    QCoro::Task<EngineResult<MixStartReply>> send(QString action, OrderedJson frame);

    WebSocketService& _link;
};
