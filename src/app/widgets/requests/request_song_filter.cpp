/*
 * Filters by plain substring, lowering the query once per list and each song's fields as they are
 * tested.
 */
#include "widgets/requests/request_song_filter.h"

namespace {

// `lowered` must already be lower case. Each field is tested by itself, so "queen love" does not
// find a song whose artist is "Queen" and whose title is "Love".
bool matchesLowered(const ClipItem& clip, const QString& lowered)
{
    const auto holds = [&lowered](const QString& text) { return text.toLower().contains(lowered); };
    if (holds(clip.title()) || holds(clip.version()) || holds(clip.clipId()))
        return true;
    for (const QString& artist : clip.artists()) {
        if (holds(artist))
            return true;
    }
    return false;
}

}  // namespace

namespace RequestSongFilter {

bool matches(const ClipItem& clip, const QString& query)
{
    return query.isEmpty() || matchesLowered(clip, query.toLower());
}

QList<ClipItem> filtered(const QList<ClipItem>& clips, const QString& query)
{
    // Hands back the whole list without testing a song; Qt's implicit sharing makes this copy
    // cheap.
    if (query.isEmpty())
        return clips;
    const QString lowered = query.toLower();
    QList<ClipItem> kept;
    for (const ClipItem& clip : clips) {
        if (matchesLowered(clip, lowered))
            kept.append(clip);
    }
    return kept;
}

}  // namespace RequestSongFilter
