/*
 * Reads the `mix_limit` block into a status or none: three counts are required, and the other
 * members have fallbacks. A block that is present but unreadable is described in a short text,
 * which is both what the log shows and the key by which the warnings object spots a repeat. The
 * hash covers the same members as the equality, so equal statuses hash alike.
 */
#include "models/mix/mix_limit_status.h"

#include "utils/app_log.h"
#include "utils/json_object_reader.h"
#include "utils/json_type_names.h"
#include "utils/text_form.h"

#include <QHashFunctions>
#include <simdjson.h>

namespace {

void reportUnreadable(MixLimitReadWarnings& warnings, const QString& detail)
{
    if (!warnings.firstSighting(detail))
        return;
    AppLog::w(QStringLiteral("mix_limit"),
              QStringLiteral("the host sent a mix_limit block this build cannot read (") + detail
                  + QStringLiteral(") — treating it as \"no limit reported\". The near-limit bar will stay down and "
                                   "Play will stay enabled; this is a payload defect, not an older host."));
}

// An absent key is named as null, so the problem text has a type for all three counts.
QString typeNameAt(const JsonObjectReader& reader, std::string_view key)
{
    const auto value = reader.field(key);
    return jsonQString(value ? JsonTypeNames::of(*value) : JsonTypeNames::kNull);
}

}  // namespace

std::optional<MixLimitStatus> MixLimitStatus::fromWire(std::optional<simdjson::dom::element> value,
                                                       MixLimitReadWarnings& warnings)
{
    // Absent and null are ordinary answers and stay silent; a warning is for a value that is there
    // and cannot be read.
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_object()) {
        reportUnreadable(warnings, QStringLiteral("not a map: ") + jsonQString(JsonTypeNames::of(*value)));
        return std::nullopt;
    }
    JsonObjectReader reader(value->get_object().value_unsafe());
    MixLimitStatus status;
    status.limit = reader.requiredWholeNumber("limit");
    status.compsegCount = reader.requiredWholeNumber("compseg_count");
    status.lastIndex = reader.requiredWholeNumber("last_index");
    if (reader.failed()) {
        // Types rather than values go into the text. A wrongly typed count that changes from block
        // to block is thus still one problem, logged once.
        reportUnreadable(warnings, QStringLiteral("limit=%1 compseg_count=%2 last_index=%3")
                                       .arg(typeNameAt(reader, "limit"), typeNameAt(reader, "compseg_count"),
                                            typeNameAt(reader, "last_index")));
        return std::nullopt;
    }
    status.playheadIndex = reader.optionalWholeNumber("playhead_index").value_or(0);
    // The playhead must be read first, as the fallback subtracts it. With `last_index` 9,
    // `playhead_index` 4 and no count sent, 5 remain: the sections after the playhead's own.
    status.compsegsRemaining =
        reader.optionalWholeNumber("compsegs_remaining").value_or(status.lastIndex - status.playheadIndex);
    status.nearLimit = reader.optionalBool("near_limit").value_or(false);
    status.atLimit = reader.optionalBool("at_limit").value_or(false);
    status.atEnd = reader.optionalBool("at_end").value_or(false);
    status.playDisabledReason = reader.optionalString("play_disabled_reason");
    status.playDisabledMessage = reader.optionalString("play_disabled_message");
    status.nearLimitWindow = reader.optionalWholeNumber("near_limit_window").value_or(0);
    return status;
}

QString MixLimitStatus::toString() const
{
    return QStringLiteral("MixLimitStatus(limit: %1, count: %2, remaining: %3, near: %4, atEnd: %5)")
        .arg(limit)
        .arg(compsegCount)
        .arg(compsegsRemaining)
        .arg(TextForm::of(nearLimit), TextForm::of(atEnd));
}

size_t qHash(const MixLimitStatus& status, size_t seed)
{
    // The leading 1 marks a text that is present, so none and an empty text, which compare
    // unequal, are not hashed by the same rule.
    const auto optionalText = [](const std::optional<QString>& text) {
        return text ? qHashMulti(1, *text) : size_t(0);
    };
    return qHashMulti(seed, status.limit, status.compsegCount, status.lastIndex, status.playheadIndex,
                      status.compsegsRemaining, status.nearLimit, status.atLimit, status.atEnd,
                      optionalText(status.playDisabledReason), optionalText(status.playDisabledMessage),
                      status.nearLimitWindow);
}
