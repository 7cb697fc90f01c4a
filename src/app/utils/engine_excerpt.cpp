/*
 * Bounds engine text before it joins a message, working in two cuts. UTF-8 input is first cut by
 * bytes, so a huge field is not converted whole, and the converted text is then cut by UTF-16
 * units. JSON strings, arrays and objects go through both cuts, and the member lookups build on
 * that same path.
 */
#include "utils/engine_excerpt.h"

#include "utils/json_value_text.h"
#include "utils/json_present_member.h"
#include "utils/utf8_text.h"

#include <simdjson.h>

namespace {

// No UTF-16 unit takes more than 3 bytes of UTF-8 (a pair takes 4), so this
// many bytes always hold more than `kMaxChars` units when the text is longer.
constexpr std::size_t kMaxUtf8Bytes = std::size_t(EngineExcerpt::kMaxChars) * 3 + 4;

QString cutUtf8(std::string_view utf8)
{
    // The byte cut can split a character, but at least 1025 whole units come before the damaged
    // tail, so the unit cut drops it and adds the marker.
    return EngineExcerpt::of(Utf8Text::toQString(utf8.substr(0, kMaxUtf8Bytes)));
}

}  // namespace

namespace EngineExcerpt {

QString of(const QString& text)
{
    if (text.size() <= kMaxChars)
        return text;
    qsizetype kept = kMaxChars;
    // When unit 1024 opens a surrogate pair, its second half falls outside the cut, so 1023 units
    // are kept.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + kCutMarker;
}

std::optional<QString> of(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return of(*text);
}

QString ofUtf8(std::string_view utf8)
{
    return cutUtf8(utf8);
}

QString of(simdjson::dom::element value)
{
    using simdjson::dom::element_type;
    switch (value.type()) {
    case element_type::STRING: return cutUtf8(value.get_string().value_unsafe());
    case element_type::ARRAY:
    case element_type::OBJECT: return cutUtf8(simdjson::minify(value));
    // Numbers, booleans and null are short enough to go uncut.
    default: return jsonValueText(value);
    }
}

std::optional<QString> member(simdjson::dom::element object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = jsonPresentMember(object, key);
    return value ? std::optional<QString>(of(*value)) : std::nullopt;
}

QString memberOrNull(simdjson::dom::element object, std::string_view key)
{
    return member(object, key).value_or(QStringLiteral("null"));
}

}  // namespace EngineExcerpt
