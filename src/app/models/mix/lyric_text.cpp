/*
 * Converts lyric text between QString and stored UTF-8 bytes.
 */
#include "models/mix/lyric_text.h"

#include "utils/utf8_text.h"

namespace {

LyricText::Storage utf8Of(const QString& text)
{
    // The buffer gets its full encoded length first, because encode writes through a bare pointer
    // and cannot grow it.
    LyricText::Storage bytes(Utf8Text::encodedLength(text), '\0');
    Utf8Text::encode(text, bytes.data());
    return bytes;
}

}  // namespace

LyricText::LyricText(const QString& text)
    : _bytes(utf8Of(text))
{
}

LyricText::LyricText(const char* utf8)
    : _bytes(Storage(utf8))
{
}

LyricText::LyricText(SharedStretch<Storage> bytes)
    : _bytes(std::move(bytes))
{
}

QString LyricText::toQString() const
{
    return Utf8Text::toQString(utf8());
}
