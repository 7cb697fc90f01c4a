/*
 * Converts text between UTF-16 and UTF-8 with a fast path for ASCII. Two block helpers move
 * sixteen characters at a step and stop before the first block that holds anything else; slower
 * loops take over from there. `encodedLength` and `encode` walk a text by the same steps, so the
 * length one reports is what the other writes. `toQString` widens pure ASCII itself and leaves
 * every other text to Qt.
 */
#include "utils/utf8_text.h"

#include "platform/parallel_ranges.h"

#include <atomic>
#include <cstddef>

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

// The code point at `in`, moving past it: a pair as one point, a surrogate
// without its pair as U+FFFD.
char32_t takePoint(const char16_t*& in, const char16_t* end)
{
    // Reads before any check, so callers must make sure that `in` is before `end`.
    const char16_t unit = *in++;
    // The bound is tested before the second unit is read, so a high surrogate at the very end
    // becomes U+FFFD. The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (isHighSurrogate(unit) && in < end && isLowSurrogate(*in))
        return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(*in++) - 0xDC00);
    if (isHighSurrogate(unit) || isLowSurrogate(unit))
        return kReplacement;
    return unit;
}

// The limits must stay the same as those in `put`: a buffer sized by `encodedLength` has no room
// for a longer encoding.
std::size_t bytesOf(char32_t point)
{
    if (point < 0x80)
        return 1;
    if (point < 0x800)
        return 2;
    return point < 0x10000 ? 3 : 4;
}

// Writes one to four bytes and returns the position after them. U+00E9 takes the second branch:
// 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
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

// Moves past the leading run of ASCII in whole blocks of sixteen units,
// writing each block to `out` when there is one. Without SSE2 it moves past
// nothing, and the callers' loops go a unit at a time.
void passAsciiBlocks(const char16_t*& in, const char16_t* end, char* out, std::size_t& passed)
{
#if defined(__SSE2__)
    // Covers every bit above the low seven, so a unit is ASCII exactly when this mask leaves zero.
    const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
    while (end - in >= 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
        // Joining both halves with OR lets one comparison test all sixteen units.
        const __m128i outside = _mm_and_si128(_mm_or_si128(low, high), nonAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) != 0xFFFF)
            return;
        // The pack saturates to bytes, which changes nothing here because each unit is below 0x80.
        if (out)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + passed), _mm_packus_epi16(low, high));
        in += 16;
        // Counted even without `out`, which is how `encodedLength` measures a run it does not
        // write.
        passed += 16;
    }
#else
    (void)in;
    (void)end;
    (void)out;
    (void)passed;
#endif
}

// Widens the leading run of ASCII in whole blocks of sixteen bytes.
void widenAsciiBlocks(const char*& in, const char* end, char16_t*& out)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (end - in >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        // Collects the top bit of each byte; one that is set marks a byte outside ASCII.
        if (_mm_movemask_epi8(bytes) != 0)
            return;
        // Interleaving with zero bytes turns each byte into a 16-bit unit, the first eight here
        // and the last eight below.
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
        // Tried again after each single point, so the fast path resumes once a stretch of other
        // characters is over.
        passAsciiBlocks(in, end, nullptr, length);
        if (in < end)
            length += bytesOf(takePoint(in, end));
    }
    return length;
}

std::size_t Utf8Text::encodeLeadingAscii(QStringView text, char* out)
{
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    std::size_t written = 0;
    passAsciiBlocks(in, end, out, written);
    // Finishes the last units, fewer than sixteen, or the ASCII part of the block that stopped the
    // helper.
    for (; in < end && *in < 0x80; ++in)
        out[written++] = char(*in);
    return written;
}

std::size_t Utf8Text::encodeLeadingAsciiSideBySide(QStringView text, char* out)
{
    // A range is worth a thread from this many characters on.
    constexpr std::size_t kMinRange = 128 * 1024;
    const auto size = std::size_t(text.size());
    // Starting at the size means that no wide character has been met.
    std::atomic<std::size_t> firstWide = size;
    // ASCII takes one byte per character, so a range's bytes belong at `out + begin` and ranges
    // never write over each other.
    ParallelRanges::run(size, kMinRange, [text, out, &firstWide](std::size_t begin, std::size_t end) {
        const std::size_t written = encodeLeadingAscii(text.sliced(qsizetype(begin), qsizetype(end - begin)), out + begin);
        if (written == end - begin)
            return;
        // Only the earliest wide character counts: what follows it is written again.
        std::size_t seen = firstWide.load();
        // A failed exchange reloads `seen`, and the loop ends once a smaller index is stored. With
        // finds at 300000 and 140000, 140000 remains whichever comes first.
        while (begin + written < seen && !firstWide.compare_exchange_weak(seen, begin + written)) {
        }
    });
    return firstWide.load();
}

char* Utf8Text::encode(QStringView text, char* out)
{
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    std::size_t written = 0;
    while (in < end) {
        passAsciiBlocks(in, end, out, written);
        // `put` returns a pointer; subtracting `out` makes it a count again for the next block
        // step.
        if (in < end)
            written = std::size_t(put(takePoint(in, end), out + written) - out);
    }
    return out + written;
}

QString Utf8Text::toQString(std::string_view utf8)
{
    // One unit per byte fits only ASCII; the loops below fill all of it before it is returned.
    QString text(qsizetype(utf8.size()), Qt::Uninitialized);
    const char* in = utf8.data();
    const char* const end = in + utf8.size();
    auto* out = reinterpret_cast<char16_t*>(text.data());
    widenAsciiBlocks(in, end, out);
    for (; in < end; ++in, ++out) {
        // The cast matters where char is signed, as such a byte would be negative and never reach
        // 0x80. Qt then converts from the first byte again, and the partly filled text is dropped.
        if (static_cast<unsigned char>(*in) >= 0x80)
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        *out = char16_t(*in);
    }
    return text;
}
