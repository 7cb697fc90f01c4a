#pragma once

#include <QString>

class QWidget;

// Shows a plain snack bar over `context`'s page; nothing without an overlay host.
void showPlaylistSnack(QWidget* context, const QString& key, const QString& text, qint64 durationMs = 4000);
