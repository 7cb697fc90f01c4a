/*
 * Matches a lane id against the known list and returns the list's own string; empty text throws
 * too.
 */
#include "constants/lane_ids.h"

#include "utils/argument_error.h"

QString canonicalLaneId(const QString& laneId)
{
    for (const QString& known : LaneIds::kAll) {
        if (laneId == known)
            return known;
    }
    throw ArgumentError(QStringLiteral("laneId"), laneId,
                        QStringLiteral("unknown lane — expected one of line, section, main"));
}
