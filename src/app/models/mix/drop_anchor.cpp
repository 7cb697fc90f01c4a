/*
 * Maps the wire spelling of a drop's anchor to its enum value through a fixed table; a new anchor
 * needs an entry there.
 */
#include "models/mix/drop_anchor.h"

#include "utils/wire_name.h"

std::optional<DropAnchor> dropAnchorFromWire(const QString& spelling)
{
    static constexpr std::array<WireName<DropAnchor>, 5> kNames{{
        {DropAnchor::nextDownbeat, u"next_downbeat"},
        {DropAnchor::nextPhraseEnd, u"next_phrase_end"},
        {DropAnchor::plus2, u"plus_2"},
        {DropAnchor::plus4, u"plus_4"},
        {DropAnchor::plus6, u"plus_6"},
    }};
    return fromWireName(kNames, spelling);
}
