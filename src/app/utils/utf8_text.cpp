#include "utils/utf8_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

char* put(char32_t point, char* out)
{
    if (point < 0x80) {
        *out++ = char(point);
    } else if (point < 0x800) {
        *out++ = char(0xC0 | (point >> 6));
        *out++ = char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        *out++ = char(0xE0 | (point >> 12));
        *out++ = char(0x80 | ((point >> 6) & 0x3F));
        *out++ = char(0x80 | (point & 0x3F));
    } else {
        *out++ = char(0xF0 | (point >> 18));
        *out++ = char(0x80 | ((point >> 12) & 0x3F));
        *out++ = char(0x80 | ((point >> 6) & 0x3F));
        *out++ = char(0x80 | (point & 0x3F));
    }
    return out;
}

bool isAsciiBlock(const char16_t* in)
{
#if defined(__SSE2__)
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
    const __m128i outside = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(short(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) == 0xFFFF;
#else
    char16_t seen = 0;
    for (int at = 0; at < 16; ++at)
        seen |= in[at];
    return seen < 0x80;
#endif
}

// Copies the leading run of ASCII in whole blocks of sixteen units.
void copyAsciiBlocks(const char16_t*& in, const char16_t* end, char*& out)
{
    while (end - in >= 16 && isAsciiBlock(in)) {
#if defined(__SSE2__)
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
#else
        for (int at = 0; at < 16; ++at)
            out[at] = char(in[at]);
#endif
        in += 16;
        out += 16;
    }
}

// Widens the leading run of ASCII in whole blocks of sixteen bytes.
void widenAsciiBlocks(const char*& in, const char* end, char16_t*& out)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (end - in >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        if (_mm_movemask_epi8(bytes) != 0)
            return;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        in += 16;
        out += 16;
    }
#else
    (void)in;
    (void)end;
    (void)out;
#endif
}

}  // namespace

std::size_t Utf8Text::encodedLength(QStringView text)
{
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    std::size_t length = 0;
    while (in < end) {
        while (end - in >= 16 && isAsciiBlock(in)) {
            in += 16;
            length += 16;
        }
        if (in == end)
            break;
        const char16_t unit = *in++;
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (isHighSurrogate(unit) && in < end && isLowSurrogate(*in)) {
            length += 4;
            ++in;
        } else {
            length += 3;  // the rest of the plane, or U+FFFD for a lone surrogate
        }
    }
    return length;
}

char* Utf8Text::encode(QStringView text, char* out)
{
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    while (in < end) {
        copyAsciiBlocks(in, end, out);
        if (in == end)
            break;
        const char16_t unit = *in++;
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (isHighSurrogate(unit) && in < end && isLowSurrogate(*in)) {
            const char32_t point = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(*in++) - 0xDC00);
            out = put(point, out);
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            out = put(kReplacement, out);
        } else {
            out = put(unit, out);
        }
    }
    return out;
}

QString Utf8Text::toQString(std::string_view utf8)
{
    QString text(qsizetype(utf8.size()), Qt::Uninitialized);
    const char* in = utf8.data();
    const char* const end = in + utf8.size();
    auto* out = reinterpret_cast<char16_t*>(text.data());
    widenAsciiBlocks(in, end, out);
    for (; in < end; ++in, ++out) {
        if (static_cast<unsigned char>(*in) >= 0x80)
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        *out = char16_t(*in);
    }
    return text;
}
