#pragma once

#include "models/engine/request_status.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>

// One song as lists, queues and request screens show it. Where the engine
// gives no title or artist, a readable clip id ("Artist - Title") fills in;
// an opaque minted id leaves them empty so the screens show a placeholder.
class ClipItem final {
public:
    // From an entry of a reply's clip directory ({"artists", "title", "version"});
    // no entry builds the record from the id alone. A "title" or "version"
    // that is present but not text is an error.
    static Expected<ClipItem, DecodeError> fromDirectoryEntry(const QString& clipId,
                                                              std::optional<simdjson::dom::element> entry,
                                                              bool isPlayed = false,
                                                              std::optional<RequestStatus> requestStatus = {});
    static ClipItem fromClipId(const QString& clipId, bool isPlayed = false);

    // Another request status; none keeps the current one.
    [[nodiscard]] ClipItem copyWith(std::optional<RequestStatus> requestStatus) const;

    [[nodiscard]] const QString& clipId() const { return _clipId; }
    [[nodiscard]] const QString& artist() const { return _artist; }
    [[nodiscard]] const QString& title() const { return _title; }
    [[nodiscard]] const QString& version() const { return _version; }
    [[nodiscard]] const QStringList& artists() const { return _artists; }
    [[nodiscard]] bool isPlayed() const { return _isPlayed; }
    [[nodiscard]] const std::optional<RequestStatus>& requestStatus() const { return _requestStatus; }

    [[nodiscard]] QString displayTitle() const;
    [[nodiscard]] QString displayTitleWithVersion() const;
    [[nodiscard]] QString displayArtists() const;
    [[nodiscard]] QString proseLabel() const;
    // The collation key of the title; untitled songs get U+FFFF and their
    // lower-cased id, so they sort after every titled song.
    [[nodiscard]] QString sortKey() const;
    // The index letter of a sectioned list: "A"…"Z", "#" for digits, else "~".
    [[nodiscard]] QString sectionLetter() const;

    // Negative, zero or positive: by sort key, then by lower-cased clip id.
    static int byDisplayTitle(const ClipItem& a, const ClipItem& b);

private:
    ClipItem() = default;

    QString _clipId;
    QString _artist;
    QString _title;
    QString _version;
    QStringList _artists;
    bool _isPlayed = false;
    std::optional<RequestStatus> _requestStatus;
};
