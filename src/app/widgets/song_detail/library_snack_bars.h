#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class EngineFrame;
class OverlayHost;
class ReplyFailure;

// How the library reports a failed or refused engine request: a plain snack
// bar with a sentence, or a failure snack bar whose "Details" carry what the
// engine said. A missing host only suppresses what would have shown.
namespace LibrarySnackBars {

inline constexpr qint64 kPlainDurationMs = 4000;

// A plain snack bar with `message` under `key`, for `durationMs`.
void showPlain(OverlayHost* messenger, const QString& key, const QString& message, qint64 durationMs = kPlainDurationMs);

// A plain snack bar of the default length.
void _surfaceFailure(OverlayHost* messenger, const QString& key, const QString& message);

// Logs "<what> refused" under "library" with the refusal's details (also
// without a host), then shows the failure snack bar with "Details".
void _surfaceRefusal(OverlayHost* messenger, const QString& key, const QString& message, const EngineFrame& reply,
                     const QString& what);
void _surfaceRefusal(OverlayHost* messenger, const QString& key, const QString& message, const ReplyFailure& failure,
                     const QString& what);

}  // namespace LibrarySnackBars
