/*
 * Decodes one request entry with two degrees of strictness: an entry that is no object or has no
 * text status yields an empty optional, while a detail key of the wrong type yields an error.
 * Callers therefore test the Expected first and the optional inside it second. The detail reader
 * remembers a failure, so fromJson asks for it once, after the keys are read.
 */
#include "models/engine/request_status.h"

#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

namespace {

RequestStatus::Detail readDetail(JsonObjectReader& detail)
{
    RequestStatus::Detail read;
    if (detail.has("tempo_gap"))
        read.tempoGap = detail.requiredNumber("tempo_gap");
    if (detail.has("key_steps"))
        read.keySteps = detail.requiredWholeNumber("key_steps");
    if (detail.has("segments_used"))
        read.segmentsUsed = detail.requiredWholeNumber("segments_used");
    if (detail.has("segments_total"))
        read.segmentsTotal = detail.requiredWholeNumber("segments_total");
    // Read only for its type check: a value that is no bool fails the decode, and the bool itself
    // is dropped.
    if (detail.has("mashable_with_current_main"))
        (void)detail.requiredBool("mashable_with_current_main");
    return read;
}

}  // namespace

RequestStatus::RequestStatus(QString status, QStringList reasons, Detail detail)
    : _status(std::move(status))
    , _reasons(std::move(reasons))
    , _detail(detail)
{
}

Expected<std::optional<RequestStatus>, DecodeError> RequestStatus::fromJson(simdjson::dom::element value)
{
    if (!value.is_object())
        return std::optional<RequestStatus>();
    const JsonObjectReader entry(value.get_object().value_unsafe());
    auto status = entry.optionalString("status");
    if (!status)
        return std::optional<RequestStatus>();

    Detail detail;
    if (const auto detailObject = entry.optionalObject("detail")) {
        // The path handed over lets an error name the key within "detail".
        JsonObjectReader detailReader(*detailObject, entry.fieldPath("detail"));
        detail = readDetail(detailReader);
        if (detailReader.failed())
            return detailReader.error();
    }
    return std::optional<RequestStatus>(RequestStatus(std::move(*status), jsonMemberTexts(entry, "reasons").value_or(QStringList()), detail));
}

std::optional<QString> RequestStatus::primaryReason() const
{
    if (_reasons.isEmpty())
        return std::nullopt;
    return _reasons.first();
}
