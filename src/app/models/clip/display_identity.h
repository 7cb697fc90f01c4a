#pragma once

#include <QString>
#include <QStringList>

class ClipItem;

// How screens name a song in one line. An absent text counts as empty.

// "Title (Version)", "Title", or empty when there is no title.
[[nodiscard]] QString titleWithVersion(const QString& title, const QString& version);
// `titleWithVersion`, else a showable clip id, else "…".
[[nodiscard]] QString labelOrPlaceholderWithVersion(const QString& title, const QString& version, const QString& clipId);
// The non-blank names, trimmed and joined with ", "; `fallback` unchanged when none is left.
[[nodiscard]] QString artistLine(const QStringList& artists, const QString& fallback);
// "Artists - Title (Version)"; the artists alone when the song has no title of its own.
[[nodiscard]] QString clipIdentityLabel(const ClipItem& item);
// The same rule for any record: `title` is the record's own title, untouched by fallbacks.
[[nodiscard]] QString identityLabelOf(const QString& artists, const QString& title, const QString& titleWithVersionOrPlaceholder);
