/*
 * Sends the saved-mix edits, the setlist export and the queued drops request, and turns each reply
 * into a value or a failure. Rename, duplicate and delete share savedMixAction, which applies its
 * own status test and attaches a sentence to a refusal where there is one; load, export and drops
 * send their own frames. The queued drops also land in a store, which has to be set before their
 * reply arrives.
 */
#include "services/saved_mixes/saved_mix_requests.h"

#include "services/saved_mixes/mix_library_log_tag.h"
#include "services/engine_link/engine_requests.h"
#include "services/engine_link/engine_result_of.h"
#include "models/mix/queued_drop_list.h"
#include "services/engine_link/web_socket_service.h"
#include "state/queued_drops_store.h"
#include "utils/engine_excerpt.h"
#include "utils/app_log.h"
#include "utils/json_object_reader.h"
#include <simdjson.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

void SavedMixRequests::setQueuedDropsStore(QueuedDropsStore* store)
{
    _queuedDrops = store;
}

bool SavedMixRequests::isConnected() const
{
    return _link.isConnected();
}

bool SavedMixRequests::requestNewMix(const QString& name)
{
    return _link.gestures().requestNewMix(name);
}

namespace {

// Only these statuses say the edit was made; any other is a refusal, also one
// the engine may add later ("warming").
bool savedMixEditDone(const EngineFrame& reply)
{
    // A reply without a status compares unequal to both, so it counts as a refusal too.
    const std::optional<QString> status = reply.text("status");
    return status == QStringLiteral("success") || status == QStringLiteral("ok");
}

}  // namespace

// Looks at the code first and uses the engine's message only when there is no code; an unlisted
// code gives none even if a message came with it. The log line is written before that choice, so a
// refusal without a sentence is recorded too.
std::optional<QString> SavedMixRequests::refusalSentence(const QString& action, const EngineFrame& reply)
{
    const std::optional<QString> code = reply.text("code");
    const std::optional<QString> message = reply.text("message");
    AppLog::w(kMixLibraryTag, action + QStringLiteral(" refused: code=") + code.value_or(QString()),
              message ? AppLogDetail(*message) : AppLogDetail());
    if (!code) {
        if (message && !message->isEmpty())
            return *message;
        return std::nullopt;
    }
    if (*code == QStringLiteral("mix_name_taken"))
        return QStringLiteral("There's already a mix with that name. Choose another name.");
    // The action is tested as well because the sentence fits a newly chosen name; "duplicate_mix"
    // with the same code gets none.
    if (*code == QStringLiteral("mix_name_invalid") && action == QStringLiteral("rename_mix"))
        return QStringLiteral("That name can't be used for a mix. Try a different name.");
    if (*code == QStringLiteral("mix_not_found"))
        return QStringLiteral("Couldn't find a saved mix with that name.");
    if (*code == QStringLiteral("mix_is_open"))
        return QStringLiteral("Can't delete the mix that's open. Open a different mix first.");
    return std::nullopt;
}

QCoro::Task<EngineResult<EngineFrame>> SavedMixRequests::savedMixAction(QString action, QString name,
                                                                        std::optional<QString> newName,
                                                                        std::chrono::milliseconds timeout)
{
    OrderedJson frame{{"action", action.toStdString()}, {"name", JsonWriter::utf8(name)}};
    // Present only for a rename; the other actions pass none and the member is left out.
    if (newName)
        frame["new_name"] = JsonWriter::utf8(*newName);
    EngineResult<EngineFrame> reply = co_await replyOf(_link.sendRequest(std::move(frame), timeout));
    // The order matters: after a failed request there is no reply to judge, so the status is
    // tested only once the result is known to hold one.
    if (!reply.ok() || savedMixEditDone(*reply))
        co_return reply;
    const EngineFailure refusal = refusalOf(*reply);
    if (const std::optional<QString> sentence = refusalSentence(action, *reply))
        co_return refusal.withSentence(*sentence);
    co_return refusal;
}

QCoro::Task<EngineResult<void>> SavedMixRequests::requestRenameMix(QString name, QString newName)
{
    const EngineResult<EngineFrame> reply =
        co_await savedMixAction(QStringLiteral("rename_mix"), name, newName, EngineRequests::kDefaultTimeout);
    if (!reply.ok())
        co_return reply.error();
    co_return {};
}

QCoro::Task<EngineResult<QString>> SavedMixRequests::requestDuplicateMix(QString name)
{
    // Waits up to 120,000 ms, two minutes, while rename and delete keep the default timeout.
    const EngineResult<EngineFrame> reply =
        co_await savedMixAction(QStringLiteral("duplicate_mix"), name, std::nullopt, kLongTimeout);
    if (!reply.ok())
        co_return reply.error();
    JsonObjectReader reader = reply->reader();
    // An absent or null name reads as empty and still succeeds; a value the reader rejects marks
    // it failed, which the check below reports as malformed.
    const QString duplicate = reader.nullableString("name").value_or(QString());
    if (reader.failed())
        co_return malformedReply(reader.error());
    co_return duplicate;
}

QCoro::Task<EngineResult<void>> SavedMixRequests::requestDeleteMix(QString name)
{
    const EngineResult<EngineFrame> reply =
        co_await savedMixAction(QStringLiteral("delete_mix"), name, std::nullopt, EngineRequests::kDefaultTimeout);
    if (!reply.ok())
        co_return reply.error();
    co_return {};
}

QCoro::Task<EngineResult<void>> SavedMixRequests::requestLoadMix(QString name)
{
    OrderedJson frame{{"action", "load_mix"}, {"name", JsonWriter::utf8(name)}};
    // Bypasses savedMixAction, so a refused load is neither logged by refusalSentence nor given
    // one of its sentences.
    co_return co_await doneOf(_link.sendRequest(std::move(frame), kLongTimeout));
}

QCoro::Task<EngineResult<SetlistExport>> SavedMixRequests::requestExportSetlist()
{
    OrderedJson frame{{"action", "export_setlist"}};
    frame["formats"] = OrderedJson::array({"md"});
    frame["write_to_disk"] = true;
    const EngineResult<EngineFrame> reply = co_await replyOf(_link.sendRequest(std::move(frame)));
    if (!reply.ok())
        co_return reply.error();
    if (!isSuccessReply(*reply)) {
        // Without a status or a message the detail is "status: (none)"; with a message, its
        // excerpt follows on a second line.
        QString details = QStringLiteral("status: ") + reply->memberExcerpt("status").value_or(QStringLiteral("(none)"));
        if (const std::optional<QString> message = reply->text("message"))
            details += u'\n' + EngineExcerpt::of(*message);
        co_return EngineFailure::refused(refusalOf(*reply).refusal().value(), details);
    }
    auto setlist = SetlistExport::fromJson(reply->object());
    if (!setlist)
        co_return malformedReply(setlist.error());
    co_return std::move(setlist).value();
}

QCoro::Task<EngineResult<void>> SavedMixRequests::requestGetQueuedDrops()
{
    OrderedJson frame{{"action", "get_queued_drops"}};
    const EngineResult<EngineFrame> reply = co_await successOf(_link.sendRequest(std::move(frame)));
    if (!reply.ok())
        co_return reply.error();
    // The store is held weakly and tested after the wait, since it can be destroyed meanwhile.
    // This object itself must still exist at that point, because its member is read.
    if (_queuedDrops) {
        // A reply without "queued_drops" leaves the store's content alone and still counts as
        // done.
        if (const std::optional<simdjson::dom::element> drops = reply->member("queued_drops"))
            _queuedDrops->replaceDrops(queuedDropsFromJson(drops));
    }
    co_return {};
}
