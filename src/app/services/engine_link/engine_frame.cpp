/*
 * Reads the members of one parsed JSON object, turning a missing key or a wrong type into an empty
 * result instead of an error. Copies of a frame share one block that keeps the document alive,
 * since the object and the string views point into it. The same block carries two slots for values
 * decoded elsewhere; they have no lock and rely on the order of hand-over between threads noted on
 * them.
 */
#include "services/engine_link/engine_frame.h"

#include "utils/json_object_reader.h"
#include "utils/engine_excerpt.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

struct EngineFrame::Held {
    std::shared_ptr<const simdjson::dom::document> document;
    simdjson::dom::object object;
    // Written on the thread that parsed the frame before it is handed on, then
    // read and taken on the event loop's thread only.
    mutable std::any decoded;
    // Attached, and replaced by its decoder, before the frame is handed on; then only read.
    mutable std::any readApart;
};

// The object is a light reference into the document's memory; moving the shared pointer leaves
// that memory where it is, so the reference stays valid.
EngineFrame::EngineFrame(std::shared_ptr<const simdjson::dom::document> document, simdjson::dom::object object)
    : _held(std::make_shared<const Held>(Held{std::move(document), object, {}, {}}))
{
}

simdjson::dom::object EngineFrame::object() const
{
    return _held->object;
}

JsonObjectReader EngineFrame::reader() const
{
    return JsonObjectReader(_held->object);
}

std::optional<simdjson::dom::element> EngineFrame::member(std::string_view key) const
{
    simdjson::dom::element value;
    if (_held->object.at_key(key).get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return value;
}

std::optional<EngineFrame> EngineFrame::memberFrame(std::string_view key) const
{
    simdjson::dom::object value;
    if (_held->object.at_key(key).get_object().get(value) != simdjson::SUCCESS)
        return std::nullopt;
    // The new frame keeps the document alive by itself, so it may outlive this one, but it starts
    // with empty slots: nothing attached here shows there.
    return EngineFrame(_held->document, value);
}

std::optional<QString> EngineFrame::text(std::string_view key) const
{
    const std::optional<std::string_view> value = utf8(key);
    return value ? std::optional<QString>(jsonQString(*value)) : std::nullopt;
}

std::optional<std::string_view> EngineFrame::utf8(std::string_view key) const
{
    std::string_view value;
    // A failed lookup carries its error on through get_string, so a missing key and a wrong type
    // end alike.
    if (_held->object.at_key(key).get_string().get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return value;
}

std::optional<QString> EngineFrame::memberText(std::string_view key) const
{
    const std::optional<simdjson::dom::element> value = member(key);
    // A JSON null counts as absent here, whereas member() returns it as an element.
    if (!value || value->is_null())
        return std::nullopt;
    return jsonValueText(*value);
}

std::optional<QString> EngineFrame::memberExcerpt(std::string_view key) const
{
    const std::optional<simdjson::dom::element> value = member(key);
    if (!value || value->is_null())
        return std::nullopt;
    return EngineExcerpt::of(*value);
}

QString EngineFrame::memberShown(std::string_view key) const
{
    return memberExcerpt(key).value_or(QStringLiteral("null"));
}

std::optional<QString> EngineFrame::nonEmptyText(std::string_view key) const
{
    return nonEmptyOrNone(text(key));
}

std::optional<qint64> EngineFrame::integer(std::string_view key) const
{
    return reader().optionalInt(key);
}

bool EngineFrame::isTrue(std::string_view key) const
{
    bool value = false;
    // Only the JSON literal true passes: the number 1, the string "true", null and a missing key
    // all give false.
    return _held->object.at_key(key).get_bool().get(value) == simdjson::SUCCESS && value;
}

bool EngineFrame::isText(std::string_view key) const
{
    const std::optional<simdjson::dom::element> value = member(key);
    return value && value->is_string();
}

QString EngineFrame::toJsonText() const
{
    return QString::fromStdString(simdjson::to_string(_held->object));
}

void EngineFrame::attachDecoded(std::any value) const
{
    _held->decoded = std::move(value);
}

std::any& EngineFrame::decodedSlot() const
{
    // Handed out by reference so that takeDecoded, a template in the header, can move the value
    // out and empty the slot for every copy without knowing Held.
    return _held->decoded;
}

void EngineFrame::attachReadApart(std::any value) const
{
    // Replacing the value destroys the old one, so a pointer got from readApart before this call
    // must not be used after it.
    _held->readApart = std::move(value);
}

std::any& EngineFrame::readApartSlot() const
{
    return _held->readApart;
}
