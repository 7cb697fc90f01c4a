#pragma once

#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

// One enumerator and how the wire spells it. An enumeration read from the wire
// keeps its spellings in one table of these, looked up by `fromWireName`.
template <typename E>
struct WireName {
    E value;
    QStringView spelling;
};

// The enumerator spelled exactly `spelling` (case-sensitive); none for any
// other text. `Row` is a `WireName` or a wider row with the same two members.
template <typename Row, std::size_t N>
[[nodiscard]] auto fromWireName(const std::array<Row, N>& rows, QStringView spelling)
    -> std::optional<decltype(Row::value)>
{
    for (const Row& row : rows) {
        if (row.spelling == spelling)
            return row.value;
    }
    return std::nullopt;
}
