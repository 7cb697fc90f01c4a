#pragma once

#include "models/mix/shared_stretch.h"

#include <QString>

#include <string>
#include <string_view>

// The text of one lyric line, held as UTF-8. A decoded mix keeps the texts of
// all its lines in one buffer, and each line holds its stretch of it; a line's
// text becomes a QString only where it is shown.
class LyricText final {
public:
    using Storage = std::string;

    LyricText() = default;
    LyricText(const QString& text);  // NOLINT(google-explicit-constructor): any QString is a line's text
    LyricText(const char* utf8);     // NOLINT(google-explicit-constructor)
    // A stretch of a buffer the lines of a decoded mix share.
    explicit LyricText(SharedStretch<Storage> bytes);

    [[nodiscard]] std::string_view utf8() const { return {_bytes.data(), _bytes.size()}; }
    [[nodiscard]] bool isEmpty() const { return _bytes.size() == 0; }
    [[nodiscard]] QString toQString() const;

    friend bool operator==(const LyricText& left, const LyricText& right) { return left.utf8() == right.utf8(); }

private:
    SharedStretch<Storage> _bytes;
};
