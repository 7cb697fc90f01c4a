#pragma once

#include "widgets/library/clip_row_tile.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>

class OverlayHost;
struct QueryClipRow;

// The eye control of a song row that hides the song from mixes or brings it
// back. Nothing changes on screen before the engine answers; a success
// refreshes the list in place.
class HideToggle final {
public:
    static inline const QString kKeyPrefix = QStringLiteral("library_clip_hide_");
    static inline const QString kFailedKey = QStringLiteral("library_curation_hide_failed_snackbar");

    HideToggle() = delete;

    // The row's trailing control: a crossed-out eye, "Unhide", for a hidden song, else an open eye, "Hide from mixes".
    [[nodiscard]] static RowControl control(const QueryClipRow& row);
    // Sends the opposite of the row's `hidden` and reports the outcome through `host`.
    static QCoro::Task<void> press(SongDetailServices services, QString clipId, bool hidden, QPointer<OverlayHost> host);
};
