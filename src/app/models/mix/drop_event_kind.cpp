/*
 * Translates the engine's word for a drop's fate through a table that must list each kind to be
 * recognised.
 */
#include "models/mix/drop_event_kind.h"

#include "utils/wire_name.h"

std::optional<DropEventKind> dropEventKindFromWire(const QString& spelling)
{
    static constexpr std::array<WireName<DropEventKind>, 3> kNames{{
        {DropEventKind::fulfilled, u"fulfilled"},
        {DropEventKind::skipped, u"skipped"},
        {DropEventKind::expired, u"expired"},
    }};
    return fromWireName(kNames, spelling);
}
