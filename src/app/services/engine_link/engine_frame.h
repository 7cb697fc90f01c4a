#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <any>
#include <memory>
#include <optional>
#include <string_view>

class JsonObjectReader;

// One JSON object the engine sent: a reply, a chunk of one, or a pushed
// event. It owns its parsed document, so a copy may be kept across
// suspensions (a request's caller holds its reply as long as it likes).
class EngineFrame final {
public:
    EngineFrame(std::shared_ptr<const simdjson::dom::document> document, simdjson::dom::object object);

    [[nodiscard]] simdjson::dom::object object() const;
    [[nodiscard]] JsonObjectReader reader() const;
    [[nodiscard]] std::optional<simdjson::dom::element> member(std::string_view key) const;

    // A member that is a JSON object, as a frame sharing this one's document;
    // none for any other type.
    [[nodiscard]] std::optional<EngineFrame> memberFrame(std::string_view key) const;

    // A member that is a JSON string; none for any other type.
    [[nodiscard]] std::optional<QString> text(std::string_view key) const;
    // The same without conversion; the view lives as long as this frame.
    [[nodiscard]] std::optional<std::string_view> utf8(std::string_view key) const;
    // The text form of any member that is present and not null: a string as
    // it is, any other value as its JSON text.
    [[nodiscard]] std::optional<QString> memberText(std::string_view key) const;
    // The same cut short for a log line or a sentence (EngineExcerpt).
    [[nodiscard]] std::optional<QString> memberExcerpt(std::string_view key) const;
    // The same, "null" when the member is missing or null.
    [[nodiscard]] QString memberShown(std::string_view key) const;
    // A JSON string member that is not empty; none otherwise.
    [[nodiscard]] std::optional<QString> nonEmptyText(std::string_view key) const;
    // A member that is a JSON integer (not a real); none otherwise.
    [[nodiscard]] std::optional<qint64> integer(std::string_view key) const;
    [[nodiscard]] bool isTrue(std::string_view key) const;
    [[nodiscard]] bool isText(std::string_view key) const;

    // The compact JSON text of the whole frame (an array read apart, see
    // `readApart`, as the empty array the document holds).
    [[nodiscard]] QString toJsonText() const;

    // A value a frame decoder read from this frame before it reached the
    // event loop's thread (see `FrameDecoders`); every copy of the frame
    // shares it. The first `takeDecoded` of its type moves it out.
    void attachDecoded(std::any value) const;
    template <typename T>
    [[nodiscard]] std::optional<T> takeDecoded() const
    {
        T* const held = std::any_cast<T>(&decodedSlot());
        if (!held)
            return std::nullopt;
        std::optional<T> taken(std::move(*held));
        decodedSlot().reset();
        return taken;
    }

    // What an array reader read from the array it was registered for (see
    // `FrameDecoders::ArrayReader`), which the document holds empty; every
    // copy of the frame shares it, a frame of one of its members does not.
    // Attached on the thread that parsed the frame, where the frame's decoder
    // may put the value it settled on in its place before the frame is handed on.
    void attachReadApart(std::any value) const;
    template <typename T>
    [[nodiscard]] const T* readApart() const
    {
        return std::any_cast<T>(&readApartSlot());
    }

private:
    [[nodiscard]] std::any& decodedSlot() const;
    [[nodiscard]] std::any& readApartSlot() const;

    // The document and the object in one allocation, so this header needs no
    // parser types and a copy stays one reference count.
    struct Held;
    std::shared_ptr<const Held> _held;
};
