#include "services/mix/mix_build_requests.h"

#include "services/engine_link/web_socket_service.h"
#include "utils/app_log.h"

#include <stdexcept>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

std::vector<std::string> utf8List(const QStringList& values)
{
    std::vector<std::string> list;
    list.reserve(values.size());
    for (const QString& value : values)
        list.push_back(value.toStdString());
    return list;
}

}  // namespace

QCoro::Task<EngineFrame> MixBuildRequests::requestStartMix(QStringList mainPlaylists, QStringList vocalPlaylists,
                                                           std::optional<QString> theme, std::optional<QString> seedClipId)
{
    OrderedJson frame{{"action", "start_mix"}};
    frame["main_playlists"] = utf8List(mainPlaylists);
    frame["vocal_playlists"] = utf8List(vocalPlaylists);
    if (theme)
        frame["theme"] = theme->toStdString();
    if (seedClipId)
        frame["seed_clip_id"] = seedClipId->toStdString();
    return send(QStringLiteral("start_mix"), std::move(frame));
}

QCoro::Task<EngineFrame> MixBuildRequests::requestRebuildMix(QStringList mainPlaylists, QStringList vocalPlaylists,
                                                             std::optional<QString> theme, std::optional<QString> seedClipId)
{
    if (seedClipId)
        throw std::invalid_argument("Use requestRebuildMixWithSeed for a chosen opener");
    OrderedJson frame{{"action", "rebuild_mix"}};
    frame["main_playlists"] = utf8List(mainPlaylists);
    frame["vocal_playlists"] = utf8List(vocalPlaylists);
    if (theme)
        frame["theme"] = theme->toStdString();
    return send(QStringLiteral("rebuild_mix"), std::move(frame));
}

QCoro::Task<EngineFrame> MixBuildRequests::requestRebuildMixWithSeed(QString seedClipId, QStringList mainPlaylists,
                                                                     QStringList vocalPlaylists, std::optional<QString> theme)
{
    OrderedJson frame{{"action", "rebuild_mix_with_seed"}};
    frame["seed_clip_id"] = seedClipId.toStdString();
    frame["main_playlists"] = utf8List(mainPlaylists);
    frame["vocal_playlists"] = utf8List(vocalPlaylists);
    if (theme)
        frame["theme"] = theme->toStdString();
    return send(QStringLiteral("rebuild_mix_with_seed"), std::move(frame));
}

QCoro::Task<EngineFrame> MixBuildRequests::send(const QString& action, OrderedJson frame)
{
    AppLog::i(QStringLiteral("ws"), QStringLiteral("action send ") + action + QStringLiteral(" sent=true"));
    return _link.sendRequest(std::move(frame), kTimeout);
}
