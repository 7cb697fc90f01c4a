/*
 * Finds a drop anchor by its exact wire spelling in a small fixed table, none when no row matches.
 */
#include "models/drop_anchor.h"

#include <array>
#include <utility>

std::optional<DropAnchor> dropAnchorFromWire(const QString& spelling)
{
    // The size must equal the number of rows: a larger one would add an empty spelling, which
    // empty text would match.
    static const std::array<std::pair<QString, DropAnchor>, 5> kSpellings{{
        {QStringLiteral("next_downbeat"), DropAnchor::nextDownbeat},
        {QStringLiteral("next_phrase_end"), DropAnchor::nextPhraseEnd},
        {QStringLiteral("plus_2"), DropAnchor::plus2},
        {QStringLiteral("plus_4"), DropAnchor::plus4},
        {QStringLiteral("plus_6"), DropAnchor::plus6},
    }};
    for (const auto& [wire, anchor] : kSpellings) {
        if (spelling == wire)
            return anchor;
    }
    return std::nullopt;
}
