/*
 * Turns a request function into the loader the mix library store runs: each run sends list_mixes,
 * waits up to ten seconds and decodes the answer. A failed load yields none, while an engine with
 * no saved mixes yields an empty list, so the two stay distinct for the store.
 */
#include "services/saved_mixes/saved_mix_list_loader.h"

#include "services/saved_mixes/mix_library_log_tag.h"
#include "services/engine_link/engine_frame.h"
#include "utils/engine_excerpt.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "utils/json_element_of.h"
#include "utils/json_object_reader.h"

#include <QStringList>

#include <chrono>
#include <stdexcept>
#include <simdjson.h>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

constexpr std::chrono::milliseconds kListTimeout{10'000};

QString keysOf(simdjson::dom::object reply)
{
    QStringList keys;
    for (const simdjson::dom::key_value_pair member : reply)
        keys.append(QString::fromUtf8(member.key.data(), qsizetype(member.key.size())));
    return keys.join(QStringLiteral(", "));
}

std::optional<QList<SavedMix>> savedMixesOf(const EngineFrame& reply)
{
    // Only "error" is refused here; with any other status, or none, "mixes" is still read. The
    // call below is made for its log line, so its result is discarded.
    if (reply.text("status") == QStringLiteral("error")) {
        (void)FailureCopy::refusalReasonFor(jsonElementOf(reply.object()), kMixLibraryTag, QStringLiteral("list_mixes"));
        return std::nullopt;
    }
    const std::optional<simdjson::dom::array> entries = reply.reader().optionalArray("mixes");
    if (!entries) {
        AppLog::w(kMixLibraryTag, QStringLiteral("list_mixes reply carried no mixes list"), keysOf(reply.object()));
        return std::nullopt;
    }
    QList<SavedMix> mixes;
    // One bad entry does not fail the load: three entries with a malformed second give two mixes,
    // still in reply order.
    for (simdjson::dom::element entry : *entries) {
        if (std::optional<SavedMix> mix = SavedMix::fromJson(entry))
            mixes.append(*std::move(mix));
        else
            AppLog::w(kMixLibraryTag, QStringLiteral("list_mixes entry skipped (malformed)"), EngineExcerpt::of(entry));
    }
    return mixes;
}

QCoro::Task<std::optional<QList<SavedMix>>> loadSavedMixes(EngineRequest request)
{
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> answer = request(OrderedJson{{"action", "list_mixes"}}, kListTimeout);
        reply.emplace(co_await std::move(answer));
    } catch (const std::logic_error&) {
        throw;  // a programming error, not a failed request
    } catch (...) {
        // std::logic_error has to be caught before this handler, which would otherwise turn it
        // into a load without a result.
        AppLog::w(kMixLibraryTag, QStringLiteral("list_mixes failed"), exceptionText(std::current_exception()));
    }
    if (!reply)
        co_return std::nullopt;
    co_return savedMixesOf(*reply);
}

}  // namespace

MixLibraryStore::Load savedMixListLoader(EngineRequest request)
{
    // The closure keeps its request and each call copies it into the coroutine, so the load can
    // run again and a task under way does not depend on the closure.
    return [request = std::move(request)] { return loadSavedMixes(request); };
}
