/*
 * Builds the record of a refused reply from the engine's JSON and formats it for display. The
 * static reader, the constructor and the copy under another code all end in the one constructor,
 * which applies the excerpt limit to every field.
 */
#include "utils/reply_failure.h"

#include "utils/engine_excerpt.h"
#include "utils/failure_copy.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

namespace {

// Any value the engine sent for the key, as trimmed text; none when it is
// missing, null or blank. A numeric code 42 so reads as "42".
std::optional<QString> replyText(const std::optional<simdjson::dom::element>& reply, std::string_view key)
{
    // Without a reply each lookup answers none, which leaves all three fields absent.
    if (!reply)
        return std::nullopt;
    return trimmedOrNone(EngineExcerpt::member(*reply, key));
}

}  // namespace

ReplyFailure::ReplyFailure(std::optional<QString> code, std::optional<QString> status, std::optional<QString> detail)
    : _code(EngineExcerpt::of(code))
    , _status(EngineExcerpt::of(status))
    , _detail(EngineExcerpt::of(detail))
{
}

ReplyFailure ReplyFailure::fromReply(std::optional<simdjson::dom::element> reply)
{
    std::optional<QString> detail;
    if (reply) {
        // "error" is read only when "message" is missing or blank; "detail" is joined to whichever
        // was found.
        auto message = replyText(reply, "message");
        if (!message)
            message = replyText(reply, "error");
        // An empty join becomes none here, keeping the field absent rather than empty.
        detail = trimmedOrNone(FailureCopy::joinDetails({message, replyText(reply, "detail")}));
    }
    return ReplyFailure(replyText(reply, "code"), replyText(reply, "status"), std::move(detail));
}

ReplyFailure ReplyFailure::withCode(std::optional<QString> code) const
{
    // The status and detail were cut already and pass through the excerpt step again with the new
    // code.
    return ReplyFailure(std::move(code), _status, _detail);
}

QString ReplyFailure::details() const
{
    // The label is added only to a present value, so an absent code or status leaves no bare
    // "code: " behind.
    return FailureCopy::joinDetails({
        _code ? std::optional<QString>(QStringLiteral("code: ") + *_code) : std::nullopt,
        _status ? std::optional<QString>(QStringLiteral("status: ") + *_status) : std::nullopt,
        _detail,
    });
}
