#pragma once

#include "models/clip/clip_item.h"

#include <QList>
#include <QString>

// The request page's search: a song matches when the lower-cased query is
// part of its lower-cased title, version, clip id or any artist name.
namespace RequestSongFilter {
// An empty query matches every song.
[[nodiscard]] bool matches(const ClipItem& clip, const QString& query);
// The songs that match, in their order.
[[nodiscard]] QList<ClipItem> filtered(const QList<ClipItem>& clips, const QString& query);
}  // namespace RequestSongFilter
