#pragma once

#include "models/mix/opener_seed.h"
#include "services/mix/mix_launch_services.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Keys and times of the launch's snack bars.
namespace MixLaunchKeys {
inline const QString kSelectionFailed = QStringLiteral("mix_source_set_failed_snackbar");
inline const QString kBlend = QStringLiteral("mix_blend_snackbar");
inline const QString kStartFailed = QStringLiteral("mix_start_failed_snackbar");
inline const QString kStarted = QStringLiteral("mix_started_snackbar");
inline const QString kStartedNoVocals = QStringLiteral("mix_started_no_vocals_snackbar");
inline const QString kPlayTimeout = QStringLiteral("mix_play_timeout_snackbar");
inline const QString kRebuildStarted = QStringLiteral("mix_rebuild_started_snackbar");
inline const QString kRebuildFailed = QStringLiteral("mix_rebuild_failed_snackbar");
inline constexpr qint64 kResultMs = 5'000;
inline constexpr qint64 kLongResultMs = 8'000;
inline constexpr int kPlayMinSurplus = 3;
inline constexpr qint64 kPlayPollMs = 1'000;
inline constexpr qint64 kPlayTimeoutMs = 90'000;
}  // namespace MixLaunchKeys

// Starts or rebuilds the mix from a selection of playlists (empty: all
// songs), optionally opening on `seed`: asks about thin vocals, a running
// mix or a rebuild when it must, applies the selection to the playlist
// store, sends the request, reports the outcome in a snack bar on the page
// of `context`, switches to "Live Mix" and presses play once enough is
// built. Stops quietly when `context` goes while a question is open.
// Throws `std::logic_error` without a playlist store.
QCoro::Task<void> startMixFromSelection(QWidget* context, MixLaunchServices services, QString label,
                                    std::optional<qint64> songCount, std::optional<OpenerSeed> seed,
                                    QStringList playlists);
