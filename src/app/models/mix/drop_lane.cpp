/*
 * Looks up a lane's wire spelling in a two-entry table; an unlisted spelling gives no lane.
 */
#include "models/mix/drop_lane.h"

#include "utils/wire_name.h"

std::optional<DropLane> dropLaneFromWire(const QString& spelling)
{
    static constexpr std::array<WireName<DropLane>, 2> kNames{{
        {DropLane::main, u"main"},
        {DropLane::vocal, u"vocal"},
    }};
    return fromWireName(kNames, spelling);
}
