/*
 * Turns reply frames into the typed values or failures that the library requests answer. Each
 * reader first settles whether the reply counts as an answer, then decodes its members, often
 * leniently: a missing or mistyped optional member leaves a default. `stopProcessingReply` is
 * stricter and reports a malformed reply. Refusals keep what the engine said, with a fallback text
 * where the usual member is absent. The readers keep no state and depend only on the frame they
 * are given.
 */
#include "services/library/library_replies.h"

#include "models/library/posture_wire_exception.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_result_of.h"
#include "services/library/transcribe_outcome_of.h"
#include "services/support/reply_failure_of.h"
#include "utils/failure_copy.h"
#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

namespace {

// The entries of a list member that are text; none for a missing or other value.
QStringList replyTextEntries(const EngineFrame& reply, std::string_view key)
{
    QStringList entries;
    simdjson::dom::array list;
    const std::optional<simdjson::dom::element> member = reply.member(key);
    if (!member || member->get_array().get(list) != simdjson::SUCCESS)
        return entries;
    for (simdjson::dom::element item : list) {
        std::string_view text;
        // An entry of another type is skipped without dropping the rest: ["a", 3, "b"] gives "a"
        // and "b".
        if (item.get(text) == simdjson::SUCCESS)
            entries.append(jsonQString(text));
    }
    return entries;
}

// The first of `keys` the reply holds with a value other than null, as text.
std::optional<QString> firstMemberText(const EngineFrame& reply, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        if (std::optional<QString> text = reply.memberExcerpt(key))
            return text;
    }
    return std::nullopt;
}

// Decodes one row member by member, so a missing or mistyped member does not reject the row.
// "status" and "code" are read twice: once as strict text, and once as an excerpt that also shows
// a value of another type.
CloudReanalysisRow cloudRowOf(simdjson::dom::object object)
{
    // A simdjson object is a view into the parsed document, so this frame may be used only while
    // the reply's document is alive.
    const EngineFrame row(nullptr, object);
    CloudReanalysisRow decoded;
    decoded.clipId = row.text("clip_id");
    decoded.status = row.text("status");
    decoded.code = row.text("code");
    decoded.statusText = row.memberExcerpt("status");
    decoded.codeText = row.memberExcerpt("code");
    decoded.reasonText = row.memberExcerpt("reason");
    decoded.eligible = row.isTrue("eligible");
    decoded.alreadyPending = row.isTrue("already_pending");
    // The type checks come before the `value_unsafe` calls, which do not report an error
    // themselves. A fractional count loses its fraction: 1500.7 becomes 1500.
    if (const std::optional<simdjson::dom::element> bytes = row.member("upload_bytes"); bytes && bytes->is_number())
        decoded.uploadBytes = bytes->is_int64()    ? bytes->get_int64().value_unsafe()
                              : bytes->is_uint64() ? qint64(bytes->get_uint64().value_unsafe())
                                                   : qint64(bytes->get_double().value_unsafe());
    if (const std::optional<simdjson::dom::element> unmeasured = row.member("unmeasured"); unmeasured && unmeasured->is_array())
        decoded.unmeasured = jsonValueTexts(unmeasured->get_array().value_unsafe());
    return decoded;
}

}  // namespace

namespace LibraryReplies {

EngineResult<ProcessNowStarted> processNowStarted(const EngineFrame& reply)
{
    // A missing or non-text status becomes an empty string, which is not "started" and so ends as
    // a refusal below.
    const QString status = reply.text("status").value_or(QString());
    if (status == QLatin1String("refused")) {
        const std::optional<QString> reason = reply.memberExcerpt("reason");
        return EngineFailure::refused(ReplyFailure(std::nullopt, status, reason), reason.value_or(QString()));
    }
    if (status != QLatin1String("started")) {
        // With status "busy" and no "message", both the failure's text and its detail are "busy".
        const QString message = reply.memberExcerpt("message").value_or(status);
        return EngineFailure::refused(ReplyFailure(std::nullopt, status, message), message);
    }
    // A missing list gives an empty one here, so a start is still answered when the reply names no
    // songs.
    return ProcessNowStarted{replyTextEntries(reply, "already_running"), replyTextEntries(reply, "accepted"),
                             reply.integer("worklist_size")};
}

EngineResult<StopProcessingReply> stopProcessingReply(const EngineFrame& reply)
{
    // The reader remembers a failure instead of returning it at each call. The decoded members
    // therefore count only once `failed()` has been checked at the end.
    JsonObjectReader reader = reply.reader();
    StopProcessingReply decoded;
    decoded.status = reader.requiredString("status");
    decoded.resumes = reader.nullableString("resumes");
    // The array check comes first, and the list of texts is read only if it passes; otherwise
    // `finishing` keeps its default.
    if (reader.strictOptionalArray("finishing"))
        decoded.finishing = reader.optionalStringList("finishing").value_or(QStringList());
    decoded.code = reader.nullableString("code");
    // "error" stands in for "code", and "message" for "reason" below. The substitute is read only
    // when the first gave no text, so "code" wins if both are present.
    if (!decoded.code)
        decoded.code = reader.nullableString("error");
    decoded.reason = reader.nullableString("reason");
    if (!decoded.reason)
        decoded.reason = reader.nullableString("message");
    if (reader.failed())
        return malformedReply(reader.error());
    return decoded;
}

EngineResult<ClipPreviewStarted> clipPreviewStarted(const EngineFrame& reply)
{
    if (!isSuccessReply(reply))
        return refusalOf(reply);
    ClipPreviewStarted started;
    // A preview that started without a numeric "seconds" is still a success; the field then keeps
    // its default.
    if (const auto value = reply.member("seconds"); value && value->is_number())
        started.seconds = value->is_double()  ? value->get_double().value_unsafe()
                          : value->is_int64() ? double(value->get_int64().value_unsafe())
                                              : double(value->get_uint64().value_unsafe());
    return started;
}

EngineResult<QList<CloudReanalysisRow>> cloudReanalysisRows(const EngineFrame& reply)
{
    if (!isSuccessReply(reply))
        return refusalOf(reply);
    QList<CloudReanalysisRow> rows;
    simdjson::dom::array clips;
    // A successful reply without a "clips" array answers an empty list, not a failure. Items that
    // are not objects are skipped, so there can be fewer rows than items.
    if (const auto list = reply.member("clips"); list && list->get_array().get(clips) == simdjson::SUCCESS) {
        for (simdjson::dom::element item : clips) {
            simdjson::dom::object object;
            if (item.get_object().get(object) == simdjson::SUCCESS)
                rows.append(cloudRowOf(object));
        }
    }
    return rows;
}

EngineResult<ProcessingPosture> processingPosture(const EngineFrame& reply)
{
    try {
        // The same exception type covers a refused read and a posture that cannot be decoded. The
        // reply's status tells them apart below: a success reply that threw is malformed, any
        // other is a refusal. Both keep the exception's sentence.
        return ProcessingPosture::fromWire(reply.object());
    } catch (const PostureWireException& error) {
        const QString detail = QString::fromUtf8(error.what());
        if (!isSuccessReply(reply))
            return EngineFailure::refused(replyFailureOf(reply), detail).withSentence(error.message());
        return EngineFailure(EngineFailure::Code::malformed, detail).withSentence(error.message());
    }
}

EngineResult<void> postureWritten(const EngineFrame& reply)
{
    if (isSuccessReply(reply))
        return {};
    // Null members are passed over: with "message" null and "code" 17, the sentence is "17".
    const QString reason = firstMemberText(reply, {"message", "code", "error"}).value_or(QStringLiteral("(no message)"));
    return refusalOf(reply).withSentence(reason);
}

EngineResult<void> curationWritten(const EngineFrame& reply)
{
    if (isSuccessReply(reply))
        return {};
    const EngineFailure refusal = refusalOf(reply);
    // Trimming comes before the emptiness checks, so a message of spaces counts as none. With
    // status " busy " the sentence is then: the host replied "busy".
    const QString message = reply.text("message").value_or(QString()).trimmed();
    const QString status = reply.text("status").value_or(QString()).trimmed();
    if (!message.isEmpty())
        return refusal.withSentence(message);
    if (!status.isEmpty())
        return refusal.withSentence(QStringLiteral("the host replied \"") + status + QStringLiteral("\""));
    return refusal;
}

EngineResult<TranscribeReply> transcribeReply(const EngineFrame& reply)
{
    const std::optional<QString> status = reply.text("status");
    // The work is still under way, so there is no outcome yet; the caller gets the progress event
    // id, if the reply holds one as text.
    if (status == QStringLiteral("computing"))
        return TranscribeReply{TranscribeReply::Kind::computing, reply.text("progress_event_id"), std::nullopt};
    if (status == QStringLiteral("success"))
        return TranscribeReply{TranscribeReply::Kind::completed, reply.text("progress_event_id"),
                               transcribeOutcomeOf(reply.object())};
    ReplyFailure failure = replyFailureOf(reply);
    // Without "message" the failure is rebuilt from "error_message" and "detail", while its code
    // and status are kept.
    if (!reply.member("message") && reply.member("error_message"))
        failure = ReplyFailure(failure.code(), failure.status(),
                               FailureCopy::joinDetails({reply.memberExcerpt("error_message"), reply.memberExcerpt("detail")}));
    // This detail is chosen apart from the failure above. For a reply with only status "busy" it
    // is "busy"; with none of the three members it is "no reason".
    const QString reason = firstMemberText(reply, {"message", "error_message", "status"}).value_or(QStringLiteral("no reason"));
    return EngineFailure::refused(std::move(failure), reason);
}

}  // namespace LibraryReplies
