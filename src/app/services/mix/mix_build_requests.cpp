/*
 * Builds the frames for the three ways of starting a mix and turns each reply into a
 * `MixStartReply` or a failure. `launch` picks one of the three request methods; each of them
 * fills a frame and returns the task of `send`, where logging, waiting and decoding happen in one
 * place. Refusals pass through `refusalSentence`, which may add wording for the user.
 */
#include "services/mix/mix_build_requests.h"

#include "services/app_log/action_telemetry.h"
#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/app_log.h"

#include <simdjson.h>
#include "utils/failure_copy.h"

#include <stdexcept>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

// The JSON library does not know `QStringList`, so names are copied out as UTF-8 strings. An empty
// list still gives an empty array, so the key stays in the frame.
std::vector<std::string> utf8List(const QStringList& values)
{
    std::vector<std::string> list;
    list.reserve(values.size());
    for (const QString& value : values)
        list.push_back(value.toStdString());
    return list;
}

}  // namespace

QCoro::Task<EngineResult<MixStartReply>> MixBuildRequests::requestStartMix(QStringList mainPlaylists,
                                                                           QStringList vocalPlaylists,
                                                                           std::optional<QString> theme,
                                                                           std::optional<QString> seedClipId)
{
    OrderedJson frame{{"action", "start_mix"}};
    frame["main_playlists"] = utf8List(mainPlaylists);
    frame["vocal_playlists"] = utf8List(vocalPlaylists);
    // An optional value that was not given leaves its key out of the frame; it is not sent as
    // null.
    if (theme)
        frame["theme"] = theme->toStdString();
    if (seedClipId)
        frame["seed_clip_id"] = seedClipId->toStdString();
    return send(QStringLiteral("start_mix"), std::move(frame));
}

QCoro::Task<EngineResult<MixStartReply>> MixBuildRequests::requestRebuildMix(QStringList mainPlaylists,
                                                                             QStringList vocalPlaylists,
                                                                             std::optional<QString> theme,
                                                                             std::optional<QString> seedClipId)
{
    // This is a plain function, not a coroutine, so the exception reaches the caller at the call
    // itself and is not stored in a task.
    if (seedClipId)
        throw std::invalid_argument("Use requestRebuildMixWithSeed for a chosen opener");
    OrderedJson frame{{"action", "rebuild_mix"}};
    frame["main_playlists"] = utf8List(mainPlaylists);
    frame["vocal_playlists"] = utf8List(vocalPlaylists);
    if (theme)
        frame["theme"] = theme->toStdString();
    return send(QStringLiteral("rebuild_mix"), std::move(frame));
}

QCoro::Task<EngineResult<MixStartReply>> MixBuildRequests::requestRebuildMixWithSeed(QString seedClipId,
                                                                                     QStringList mainPlaylists,
                                                                                     QStringList vocalPlaylists,
                                                                                     std::optional<QString> theme)
{
    OrderedJson frame{{"action", "rebuild_mix_with_seed"}};
    frame["seed_clip_id"] = seedClipId.toStdString();
    frame["main_playlists"] = utf8List(mainPlaylists);
    frame["vocal_playlists"] = utf8List(vocalPlaylists);
    if (theme)
        frame["theme"] = theme->toStdString();
    return send(QStringLiteral("rebuild_mix_with_seed"), std::move(frame));
}

QCoro::Task<EngineResult<MixStartReply>> MixBuildRequests::launch(std::optional<OpenerSeed> seed, bool running,
                                                                  QStringList main, QStringList vocals)
{
    // The seed is tested before `running`, so a seed with no mix running still goes out as
    // "rebuild_mix_with_seed". Of the seed only its clip id is used.
    if (seed)
        return requestRebuildMixWithSeed(seed->clipId, main, vocals);
    // Leaving out the last arguments keeps the theme out of the frame and also keeps the seed
    // check in `requestRebuildMix` from throwing.
    if (running)
        return requestRebuildMix(main, vocals);
    return requestStartMix(main, vocals);
}

std::optional<QString> MixBuildRequests::refusalSentence(const EngineFrame& reply)
{
    // Logged before any wording is chosen, so a refusal that ends up without a sentence still
    // leaves its code and message in the log.
    AppLog::w(QStringLiteral("mix"),
              QStringLiteral("mix start refused: code=") + reply.memberShown("error"),
              reply.memberShown("message"));
    // The status is looked at before the error code: a "warming" reply gets this sentence whatever
    // error it carries.
    if (reply.text("status") == QStringLiteral("warming"))
        return QStringLiteral("Quorbel is still getting ready. Wait a moment, then try again.");
    return FailureCopy::mixStartRefusalSentence(reply.text("error"), reply.integer("ready"), reply.integer("required"));
}

// Gives back one of four results: the failure of the request, a refusal with or without a
// sentence, a malformed reply, or the decoded value.
QCoro::Task<EngineResult<MixStartReply>> MixBuildRequests::send(QString action, OrderedJson frame)
{
    logActionSend(action, true);
    const EngineResult<EngineFrame> reply = co_await replyOf(_link.sendRequest(std::move(frame), kTimeout));
    if (!reply.ok())
        co_return reply.error();
    if (!isSuccessReply(*reply)) {
        const EngineFailure refusal = refusalOf(*reply);
        // Without a sentence the plain refusal is returned, which leaves the wording to the
        // screen.
        if (const std::optional<QString> sentence = refusalSentence(*reply))
            co_return refusal.withSentence(*sentence);
        co_return refusal;
    }
    // Reached only on a success reply, so a body that does not decode is reported as malformed,
    // not as the engine refusing.
    auto decoded = MixStartReply::fromJson(reply->object());
    if (!decoded)
        co_return malformedReply(decoded.error());
    co_return std::move(decoded).value();
}
