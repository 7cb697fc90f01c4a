#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string_view>

// Text between UTF-8 and QString. Qt's converters go a character at a time;
// the engine's frames are nearly all ASCII, which these move sixteen
// characters at a step.
namespace Utf8Text {

// The bytes `encode` writes for `text`.
std::size_t encodedLength(QStringView text);

// Writes the ASCII characters `text` starts with from `out` (room for
// `text.size()` bytes) and returns how many there are.
std::size_t encodeLeadingAscii(QStringView text, char* out);

// As `encodeLeadingAscii`, with a long text's ranges written side by side
// on the background pool.
std::size_t encodeLeadingAsciiSideBySide(QStringView text, char* out);

// Writes `text` from `out` (room for `encodedLength(text)` bytes) and returns the
// end. A surrogate without its pair is written as U+FFFD, as Qt writes it.
char* encode(QStringView text, char* out);

// `utf8` as a QString, with Qt's handling of malformed sequences.
QString toQString(std::string_view utf8);

}  // namespace Utf8Text
