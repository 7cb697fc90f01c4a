#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// Equality and a hash for the short texts a decoder meets by the hundred
// thousand (keys, ids), taken eight bytes at a time without a library call.
// Loads stay inside each text: a text of 8 bytes or more is read as whole
// words from its start plus one last word ending at its end.
namespace WordWiseText {

namespace Detail {

inline std::uint64_t wordAt(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// A text under 8 bytes as one word: its first and last four bytes, or its bytes one by one.
inline std::uint64_t shortWord(std::string_view text)
{
    const std::size_t size = text.size();
    if (size >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, text.data(), 4);
        std::memcpy(&tail, text.data() + size - 4, 4);
        return (std::uint64_t(head) << 32) | tail;
    }
    std::uint64_t word = 0;
    for (std::size_t at = 0; at < size; ++at)
        word = (word << 8) | static_cast<unsigned char>(text[at]);
    return word;
}

}  // namespace Detail

inline bool equal(std::string_view left, std::string_view right)
{
    const std::size_t size = left.size();
    if (size != right.size())
        return false;
    if (size < 8)
        return Detail::shortWord(left) == Detail::shortWord(right);
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        if (Detail::wordAt(left.data() + at) != Detail::wordAt(right.data() + at))
            return false;
    }
    return Detail::wordAt(left.data() + size - 8) == Detail::wordAt(right.data() + size - 8);
}

inline std::uint64_t hash(std::string_view text)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    const std::size_t size = text.size();
    std::uint64_t state = size * kMultiplier;
    const auto mix = [&state](std::uint64_t word) { state = (state ^ word) * kMultiplier; };
    if (size < 8) {
        mix(Detail::shortWord(text));
    } else {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            mix(Detail::wordAt(text.data() + at));
        mix(Detail::wordAt(text.data() + size - 8));
    }
    // Spreads the high bits, which the multiplications fill best, to the low ones a table indexes by.
    state ^= state >> 33;
    state *= 0xFF51AFD7ED558CCDULL;
    state ^= state >> 33;
    return state;
}

}  // namespace WordWiseText
