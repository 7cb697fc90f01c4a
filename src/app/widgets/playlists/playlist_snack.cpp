#include "widgets/playlists/playlist_snack.h"

#include "widgets/overlay/overlay_host.h"

void showPlaylistSnack(QWidget* context, const QString& key, const QString& text, qint64 durationMs)
{
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host)
        return;
    SnackBar snack;
    snack.message = text;
    snack.key = key;
    snack.durationMs = durationMs;
    host->showSnackBar(std::move(snack));
}
