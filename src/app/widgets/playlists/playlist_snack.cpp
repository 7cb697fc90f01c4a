/*
 * Finds the overlay host for the widget and passes it on, or null when there is no widget.
 */
#include "widgets/playlists/playlist_snack.h"

#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/library_snack_bars.h"

void showPlaylistSnack(QWidget* context, const QString& key, const QString& text, qint64 durationMs)
{
    LibrarySnackBars::showPlain(context ? OverlayHost::of(context) : nullptr, key, text, durationMs);
}
