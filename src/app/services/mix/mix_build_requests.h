#pragma once

#include "services/engine_link/engine_frame.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class WebSocketService;

// The requests that build a mix: start, rebuild, and rebuild from a chosen
// opening song. Each waits up to five minutes and answers the raw reply.
class MixBuildRequests final {
public:
    static constexpr std::chrono::milliseconds kTimeout{300'000};

    explicit MixBuildRequests(WebSocketService& link) : _link(link) {}

    QCoro::Task<EngineFrame> requestStartMix(QStringList mainPlaylists, QStringList vocalPlaylists,
                                             std::optional<QString> theme = std::nullopt,
                                             std::optional<QString> seedClipId = std::nullopt);
    // Throws `std::invalid_argument` at once, sending nothing, when given a seed.
    QCoro::Task<EngineFrame> requestRebuildMix(QStringList mainPlaylists, QStringList vocalPlaylists,
                                               std::optional<QString> theme = std::nullopt,
                                               std::optional<QString> seedClipId = std::nullopt);
    QCoro::Task<EngineFrame> requestRebuildMixWithSeed(QString seedClipId, QStringList mainPlaylists,
                                                       QStringList vocalPlaylists,
                                                       std::optional<QString> theme = std::nullopt);

private:
    QCoro::Task<EngineFrame> send(const QString& action, OrderedJson frame);

    WebSocketService& _link;
};
