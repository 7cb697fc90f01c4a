#pragma once

#include "widgets/overlay/snack_bar.h"

#include <QPointer>
#include <QString>

class OverlayHost;

// Shows a snack bar in place of the one on screen, on the failure colour
// when `failure`; without a messenger nothing shows.
void showReplacingSnackBar(const QPointer<OverlayHost>& messenger, const QString& message, const QString& key,
                           qint64 durationMs = SnackBar::kDefaultDurationMs, bool failure = false);
