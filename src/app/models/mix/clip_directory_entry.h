#pragma once

#include "models/clip/clip_item.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>
#include <string>

// One song of a mix's clip directory, decoded once when the mix content
// arrives: how it is named, its own tempo and its key. Every member is
// optional on the wire (a song without a title is named from its clip id),
// but a member that is present must have its kind.
struct ClipDirectoryEntry {
    ClipItem item = ClipItem::fromClipId(QString());
    std::optional<double> bpm;
    std::optional<QString> key;      // non-empty text only
    std::optional<QString> camelot;  // non-empty text only

    // `entry` is the directory's value for `clipId`; `path` names it in an
    // error ("clip_directory.c1"). Fails for a value that is no object, and
    // for a "title", "version", "key" or "camelot" that is no text, "artists"
    // that is no list, or "bpm" that is no number.
    static Expected<ClipDirectoryEntry, DecodeError> fromJson(const QString& clipId, simdjson::dom::element entry,
                                                              std::string path = {});

    bool operator==(const ClipDirectoryEntry& other) const;
};
