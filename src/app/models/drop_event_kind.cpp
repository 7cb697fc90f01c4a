/*
 * Maps a wire spelling to its drop event kind; the match is exact, so "Skipped" gives none.
 */
#include "models/drop_event_kind.h"

std::optional<DropEventKind> dropEventKindFromWire(const QString& spelling)
{
    if (spelling == QStringLiteral("fulfilled"))
        return DropEventKind::fulfilled;
    if (spelling == QStringLiteral("skipped"))
        return DropEventKind::skipped;
    if (spelling == QStringLiteral("expired"))
        return DropEventKind::expired;
    return std::nullopt;
}
