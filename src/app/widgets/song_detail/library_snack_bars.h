#pragma once

#include <QString>
#include <QtGlobal>

class EngineFailure;
class OverlayHost;

// How the library tells the outcome of an engine request: a plain snack bar
// with a sentence, or the failure snack bar of a refusal (see
// `reportEngineFailure`). A missing host only suppresses what would have shown.
namespace LibrarySnackBars {

inline constexpr qint64 kPlainDurationMs = 4000;

// A plain snack bar with `message` under `key`, for `durationMs`.
void showPlain(OverlayHost* messenger, const QString& key, const QString& message, qint64 durationMs = kPlainDurationMs);

// Logs "<what> refused" under "library" with the refusal's details (also
// without a host), then shows the failure snack bar saying `sentence`.
void reportRefusal(OverlayHost* messenger, const QString& key, const QString& sentence, const EngineFailure& refusal,
                   const QString& what);

}  // namespace LibrarySnackBars
