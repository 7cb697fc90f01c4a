#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Shares one QString among repeats of the same text while a document is
// decoded: clip ids, lane ids and rating names recur thousands of times in a
// mix reply, and sharing them saves an allocation and a conversion each.
// The pool keeps its own copy of each text, so it may outlive the document
// and serve the documents parsed one after another from the same buffers.
class JsonStringPool final {
public:
    [[nodiscard]] QString text(std::string_view utf8);
    [[nodiscard]] std::optional<QString> text(std::optional<std::string_view> utf8);

private:
    // An open-addressed table: a slot without text bytes is free.
    struct Slot {
        std::string_view utf8;
        std::uint64_t hash = 0;
        QString text;
    };
    void grow();
    [[nodiscard]] std::string_view keep(std::string_view utf8);

    std::vector<Slot> _slots;
    std::size_t _used = 0;
    std::vector<std::unique_ptr<char[]>> _keyBlocks;
    char* _keyFree = nullptr;
    std::size_t _keyBlockLeft = 0;
};
