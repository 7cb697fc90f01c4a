/*
 * Replaces the snack bar on the widget's overlay host: the current one is removed first, then the
 * new one shown.
 */
#include "widgets/dj_controls/dj_snack.h"

#include "widgets/overlay/overlay_host.h"

void DjSnack::replace(QWidget* widget, const QString& text, qint64 durationMs)
{
    OverlayHost* const host = OverlayHost::of(widget);
    if (!host)
        return;
    host->removeCurrentSnackBar();
    SnackBar bar;
    bar.message = text;
    bar.durationMs = durationMs;
    host->showSnackBar(std::move(bar));
}
