#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Clip ids are chosen by the engine. A readable id ("Artist - Title") may
// stand in for a missing title; an opaque minted id never reaches the screen.

// True for an id the engine or the cloud service made up ("my-song-0123456789ab", "ca-" + 32 hex digits).
[[nodiscard]] bool isOpaqueMintedId(const QString& id);

// The artist and title parts of a readable id, split at its first " - "
// and not trimmed; none when the id has no " - ".
[[nodiscard]] std::optional<std::pair<QString, QString>> splitReadableClipId(const QString& id);

// The title when it is not empty, else the title part of a readable id, else empty.
[[nodiscard]] QString titleOrReadableIdTitle(const std::optional<QString>& title, const QString& clipId);
// The first artist of a non-empty list, else the artist part of a readable id, else empty.
[[nodiscard]] QString firstArtistOrReadableIdArtist(const std::optional<QStringList>& artists, const QString& clipId);

// The trimmed label, else a showable clip id, else "…".
[[nodiscard]] QString clipLabelOrPlaceholder(const QString& label, const QString& clipId);
// The same for running text, with "that song" as the placeholder.
[[nodiscard]] QString clipProseOrPlaceholder(const QString& label, const QString& clipId);

// The label of one alternative offered for a mix segment: a trailing "#n"
// matching the segment index is dropped and the section number (index + 1)
// is named instead.
[[nodiscard]] QString alternativePreviewLabel(const QString& previewLabel, const QString& clipId,
                                              std::optional<int> segmentIndex);
