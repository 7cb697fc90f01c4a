#pragma once

#include <QString>

class QWidget;

// The plain snack bars of the DJ controls, on the overlay host of `widget`'s
// page; nothing shows when the page has none. A failed request shows through
// `reportEngineFailure` instead.
namespace DjSnack {

inline constexpr qint64 kSeekMs = 2'000;
inline constexpr qint64 kUndoMs = 3'000;

// Hides the snack bar on screen and shows `text` for `durationMs`.
void replace(QWidget* widget, const QString& text, qint64 durationMs);

}  // namespace DjSnack
