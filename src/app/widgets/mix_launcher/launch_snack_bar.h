#pragma once

#include "widgets/overlay/snack_bar.h"

#include <QPointer>
#include <QString>

class OverlayHost;

// The launcher's snack bars replace the one on screen; without a messenger
// they are skipped.
void showLaunchSnackBar(const QPointer<OverlayHost>& messenger, const QString& message, const QString& key,
                        qint64 durationMs = SnackBar::kDefaultDurationMs, bool failure = false);
