#pragma once

#include "utils/json_writer.h"

#include <QString>
#include <QStringList>

#include <optional>

class LibraryStore;
struct ClipFeatures;

// The texts and values of the song detail pane that follow fixed rules.
namespace ClipDetailText {

// Rounds halves away from zero.
[[nodiscard]] qint64 roundHalfAway(double value);
// Whole seconds as minutes and two-digit seconds; minutes are not padded or capped (3725 s: "62:05").
[[nodiscard]] QString durationText(double seconds);
// A 0-to-1 share as a whole percentage ("13%").
[[nodiscard]] QString percentText(double share);

// The edits map of the edit dialog: a trimmed non-empty `title`, and the
// distinct non-blank comma-separated `artists` in their order.
[[nodiscard]] OrderedJson metadataEdits(const QString& titleText, const QString& artistsText);

// "Artists - Title (Version)" of a resident record.
[[nodiscard]] QString residentIdentityLabel(const ClipFeatures& clip);
// The same for a song known by its own title, artists line and version.
[[nodiscard]] QString identityLabel(const QString& artistsLine, const QString& title, const QString& version,
                                    const QString& clipId);

// The failure sentence of the store's last curation write, naming `action`;
// clears the store's recorded error.
[[nodiscard]] QString curationFailureText(LibraryStore& store, const QString& action);

}  // namespace ClipDetailText
