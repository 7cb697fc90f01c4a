/*
 * Decodes a standing request and writes its target out as inspector lines. The target is kept as
 * ordered JSON and its members are examined only when the lines are built, so an odd value there
 * costs a line and not the intent.
 */
#include "models/mix/plan_intent_view.h"

#include "generated/product_copy.h"
#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"
#include "utils/ordered_json_of.h"

#include <cmath>
#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

std::optional<QString> nonBlankTrimmed(const OrderedJson& target, const char* key)
{
    const auto found = target.find(key);
    if (found == target.end() || !found->is_string())
        return std::nullopt;
    return trimmedOrNone(QString::fromStdString(found->get<std::string>()));
}

std::optional<double> numberAt(const OrderedJson& target, const char* key)
{
    const auto found = target.find(key);
    if (found == target.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

// 16.0 is written 16, 16.5 stays 16.5.
QString downbeatText(double downbeat)
{
    // The bound keeps the cast to qint64 in range. Larger values and fractions are written with
    // one decimal, so 16.24 becomes 16.2.
    if (downbeat == std::trunc(downbeat) && std::abs(downbeat) < 1e15)
        return QString::number(qint64(downbeat));
    return QString::number(downbeat, 'f', 1);
}

bool isNonEmptyString(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

}  // namespace

Expected<std::optional<PlanIntentView>, DecodeError> PlanIntentView::fromJson(simdjson::dom::element json)
{
    if (!json.is_object())
        return std::optional<PlanIntentView>();
    JsonObjectReader reader(json.get_object().value_unsafe());
    const auto intentId = reader.optionalString("intent_id");
    const auto type = reader.optionalString("type");
    // Returns before the failure check below, so an intent without an id or type gives no value
    // even if its `created_at` is mistyped.
    if (!isNonEmptyString(intentId) || !isNonEmptyString(type))
        return std::optional<PlanIntentView>();

    PlanIntentView intent;
    intent.intentId = *intentId;
    intent.type = *type;
    intent.binding = reader.optionalString("binding").value_or(QString());
    // Any other kind of target leaves the default empty object, in which targetLines can still
    // look up keys.
    if (const auto target = reader.field("target"); target && target->is_object())
        intent.target = orderedJsonOf(*target);
    (void)reader.strictOptionalNumber("created_at");  // checked only for its type
    if (reader.failed())
        return reader.error();
    return std::optional<PlanIntentView>(std::move(intent));
}

QStringList PlanIntentView::targetLines(const Label& clipLabel, const Label& energyLabel) const
{
    QStringList lines;
    if (const auto clipId = nonBlankTrimmed(*target, "clip_id"))
        lines.append(clipLabel(*clipId));
    if (const auto artist = nonBlankTrimmed(*target, "artist"))
        lines.append(*artist);
    if (const auto theme = nonBlankTrimmed(*target, "theme"))
        lines.append(*theme);
    if (const auto energy = nonBlankTrimmed(*target, "energy"))
        lines.append(energyLabel(*energy));
    const auto from = numberAt(*target, "from_downbeat");
    const auto to = numberAt(*target, "to_downbeat");
    // Both ends are needed: 16.0 and 32.5 are passed on as "16" and "32.5", while one end alone
    // adds no line.
    if (from && to)
        lines.append(ProductCopy::mixInspectorIntentSpan(downbeatText(*from), downbeatText(*to)));
    return lines;
}
