/*
 * Maps a wire spelling to its lane, exactly and case-sensitively, otherwise none.
 */
#include "models/drop_lane.h"

std::optional<DropLane> dropLaneFromWire(const QString& spelling)
{
    if (spelling == QStringLiteral("main"))
        return DropLane::main;
    if (spelling == QStringLiteral("vocal"))
        return DropLane::vocal;
    return std::nullopt;
}
