/*
 * Reads a restore notice from an optional JSON value, and gives none unless it is an object with
 * both a mix name and a message.
 */
#include "models/mix_restore_notice.h"

#include "utils/json_object_reader.h"

namespace {

std::optional<QString> nonEmptyString(const JsonObjectReader& reader, std::string_view key)
{
    // An empty text counts as absent, so an empty "mix_name" drops the whole notice, while an
    // empty "folder" only leaves that field unset.
    auto text = reader.optionalString(key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace

std::optional<MixRestoreNotice> MixRestoreNotice::fromWire(std::optional<simdjson::dom::element> value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    const JsonObjectReader reader(value->get_object().value_unsafe());
    auto mixName = nonEmptyString(reader, "mix_name");
    auto message = nonEmptyString(reader, "message");
    if (!mixName || !message)
        return std::nullopt;
    return MixRestoreNotice{nonEmptyString(reader, "kind"), std::move(*mixName), std::move(*message),
                            nonEmptyString(reader, "kept_as"), nonEmptyString(reader, "folder")};
}
