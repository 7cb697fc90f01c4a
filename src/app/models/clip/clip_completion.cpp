/*
 * Decodes a clip's completion record from the host and writes it back as JSON. Decoding does not
 * stop at a bad field: a collector hands out a default, remembers the first key at fault, and at
 * the end the whole record gives way to an error state naming that key. A caller therefore gets no
 * record, a fully read one, or one that carries an error, and must look at `error` before trusting
 * the other fields.
 */
#include "models/clip/clip_completion.h"

#include "utils/engine_excerpt.h"
#include "utils/json_object_reader.h"
#include "utils/json_or_null.h"
#include "utils/json_string_list.h"
#include "utils/json_value_text.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

using simdjson::dom::element;

namespace {

// Reads the parts of a completion object, remembering only the first
// problem. A part that is no object reads as an empty one (a null reader).
class CompletionProblems final {
public:
    using Part = std::optional<JsonObjectReader>;

    [[nodiscard]] const std::optional<QString>& first() const { return _first; }

    void note(const char* key)
    {
        // Later problems are often results of the first: without "stems", its "state" is missing
        // too, and the message should name "stems".
        if (!_first)
            _first = QString::fromLatin1(key);
    }

    Part requireObject(const JsonObjectReader& from, const char* key)
    {
        if (const auto part = from.optionalObject(key))
            return JsonObjectReader(*part);
        note(key);
        return std::nullopt;
    }

    QString requireText(const Part& from, const char* key)
    {
        auto text = from ? from->optionalString(key) : std::nullopt;
        if (!text)
            note(key);
        return text.value_or(QString());
    }

    // The false returned for a missing flag is only a filler; the noted key is what tells it from
    // a real false.
    bool requireFlag(const Part& from, const char* key)
    {
        const auto flag = from ? from->optionalBool(key) : std::nullopt;
        if (!flag)
            note(key);
        return flag.value_or(false);
    }

    std::optional<QString> optionalText(const Part& from, const char* key)
    {
        return whenPresent(from, key, from ? from->optionalString(key) : std::nullopt);
    }

    std::optional<bool> optionalFlag(const Part& from, const char* key)
    {
        return whenPresent(from, key, from ? from->optionalBool(key) : std::nullopt);
    }

    std::optional<double> optionalNumber(const Part& from, const char* key)
    {
        return whenPresent(from, key, from ? from->optionalNumber(key) : std::nullopt);
    }

private:
    // A value present (not null) but of another type is a problem.
    template <typename T>
    std::optional<T> whenPresent(const Part& from, const char* key, std::optional<T> value)
    {
        // For example, "capability_ok" holding a text gives no value and notes the key, while null
        // gives no value and no problem. A part that could not be opened is skipped, as its own
        // key was noted already.
        if (!value && from && from->has(key))
            note(key);
        return value;
    }

    std::optional<QString> _first;
};

// The pending online preparation, or none with the first of its keys at fault noted.
std::optional<CompletionCloudPending> readCloudPending(CompletionProblems& problems, const JsonObjectReader& completion)
{
    // Nothing pending is a normal state, not a problem; `toWire` writes null for it.
    if (!completion.has("cloud_pending"))
        return std::nullopt;
    const auto object = completion.optionalObject("cloud_pending");
    if (!object) {
        problems.note("cloud_pending");
        return std::nullopt;
    }
    const JsonObjectReader pending(*object);
    CompletionCloudPending result;
    // Unlike the record around it, this object is given up at its first fault, so each early
    // return below has to note its key first. Without the note the caller would take the result
    // for nothing pending.
    const auto requestedAt = pending.optionalNumber("requested_at");
    if (!requestedAt) {
        problems.note("requested_at");
        return std::nullopt;
    }
    result.requestedAt = *requestedAt;
    result.nextCheckAt = pending.optionalNumber("next_check_at");
    // No next check is allowed; only a value that is there but is not a number is a fault.
    if (!result.nextCheckAt && pending.has("next_check_at")) {
        problems.note("next_check_at");
        return std::nullopt;
    }
    // The attempts come either as a count or as a list, of which only the length is kept: a list
    // of three entries gives 3. `toWire` writes the count in both cases.
    if (const auto count = pending.optionalWholeNumber("attempts")) {
        result.attempts = *count;
    } else if (const auto list = pending.optionalArray("attempts")) {
        result.attempts = qint64(list->size());
    } else {
        problems.note("attempts");
        return std::nullopt;
    }
    const auto expired = pending.optionalBool("expired");
    if (!expired) {
        problems.note("expired");
        return std::nullopt;
    }
    result.expired = *expired;
    return result;
}

ClipCompletion decodeRecord(const JsonObjectReader& completion)
{
    CompletionProblems problems;
    // Wrapped as a part so that top-level fields go through the same helpers as nested ones.
    const CompletionProblems::Part whole = completion;
    // The parts are opened before any field is read, so a missing part is named rather than a
    // field inside it. The order of the reads below also decides which key is reported: with
    // "features" and "tier" both missing, it is "features".
    const auto stemsPart = problems.requireObject(completion, "stems");
    const auto transcriptPart = problems.requireObject(completion, "transcript");
    const auto vocalLinesPart = problems.requireObject(completion, "vocal_lines");
    const auto steeringPart = problems.requireObject(completion, "steering");
    const auto notBeforePart = problems.requireObject(completion, "not_before");

    ClipCompletion record;
    record.analysisUpgradeAvailable = problems.optionalFlag(whole, "analysis_upgrade_available").value_or(false);
    record.features = problems.requireFlag(whole, "features");
    if (auto needs = jsonMemberTexts(completion, "needs"))
        record.needs = std::move(*needs);
    else
        problems.note("needs");
    record.stems.capabilityOk = problems.optionalFlag(stemsPart, "capability_ok");
    record.notBefore.when = problems.optionalNumber(notBeforePart, "when");
    record.cloudPending = readCloudPending(problems, completion);
    record.tier = problems.requireText(whole, "tier");
    record.stems.state = problems.requireText(stemsPart, "state");
    record.stems.tier = problems.optionalText(stemsPart, "tier");
    record.stems.capabilityNote = problems.optionalText(stemsPart, "capability_note");
    record.transcript.status = problems.requireText(transcriptPart, "status");
    record.transcript.source = problems.requireText(transcriptPart, "source");
    record.vocalLinesSource = problems.requireText(vocalLinesPart, "source");
    record.steering.source = problems.requireText(steeringPart, "source");
    record.steering.shortfallReason = problems.optionalText(steeringPart, "shortfall_reason");
    record.steering.shortfallCode = problems.optionalText(steeringPart, "shortfall_code");
    // More lenient than "needs": stages that cannot be read become an empty list, and no problem
    // is noted.
    if (steeringPart)
        record.steering.shortfallStages = jsonMemberTexts(*steeringPart, "shortfall_stages").value_or(QStringList());
    record.owedBy = problems.requireText(whole, "owed_by");
    record.notBefore.reason = problems.optionalText(notBeforePart, "reason");

    // One problem discards everything read so far. A key of the wrong type gets the same "missing"
    // wording as an absent one.
    if (problems.first())
        return ClipCompletion::errorState(QStringLiteral("the host sent a completion record missing \"") + *problems.first()
                                          + QStringLiteral("\""));
    return record;
}

}  // namespace

// The other fields keep their defaults and say nothing about the clip.
ClipCompletion ClipCompletion::errorState(QString message)
{
    ClipCompletion record;
    record.error = std::move(message);
    return record;
}

std::optional<ClipCompletion> ClipCompletion::fromWire(std::optional<element> value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_object())
        return errorState(QStringLiteral("the host sent a completion record that is not an object"));
    // Skipping the result check is allowed only because the value was found to be an object just
    // above; keep that test first.
    const JsonObjectReader completion(value->get_object().value_unsafe());
    // An error from the host wins over other fields in the same object, which are not read.
    if (completion.has("error"))
        return errorState(EngineExcerpt::of(*completion.field("error")));
    return decodeRecord(completion);
}

OrderedJson ClipCompletion::toWire() const
{
    OrderedJson json = OrderedJson::object();
    // An error is written alone, without the default fields, and `fromWire` reads that form back
    // as an error state.
    if (error) {
        json["error"] = JsonWriter::utf8(*error);
        return json;
    }
    json["tier"] = JsonWriter::utf8(tier);
    // Optional values are written as null rather than left out, so the keys stay the same for each
    // record without an error; decoding takes null as no value.
    json["stems"] = {{"state", JsonWriter::utf8(stems.state)},
                     {"tier", jsonOrNull(stems.tier)},
                     {"capability_ok", jsonOrNull(stems.capabilityOk)},
                     {"capability_note", jsonOrNull(stems.capabilityNote)}};
    json["features"] = features;
    json["transcript"] = {{"status", JsonWriter::utf8(transcript.status)}, {"source", JsonWriter::utf8(transcript.source)}};
    json["vocal_lines"] = {{"source", JsonWriter::utf8(vocalLinesSource)}};
    json["steering"] = {{"source", JsonWriter::utf8(steering.source)},
                        {"shortfall_reason", jsonOrNull(steering.shortfallReason)},
                        {"shortfall_code", jsonOrNull(steering.shortfallCode)},
                        {"shortfall_stages", jsonStringList(steering.shortfallStages)}};
    json["needs"] = jsonStringList(needs);
    json["owed_by"] = JsonWriter::utf8(owedBy);
    json["analysis_upgrade_available"] = analysisUpgradeAvailable;
    json["not_before"] = {{"when", jsonOrNull(notBefore.when)}, {"reason", jsonOrNull(notBefore.reason)}};
    if (cloudPending)
        json["cloud_pending"] = {{"requested_at", cloudPending->requestedAt},
                                 {"next_check_at", jsonOrNull(cloudPending->nextCheckAt)},
                                 {"attempts", cloudPending->attempts},
                                 {"expired", cloudPending->expired}};
    else
        json["cloud_pending"] = nullptr;
    return json;
}
