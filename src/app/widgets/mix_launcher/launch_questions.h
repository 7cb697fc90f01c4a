#pragma once

#include "widgets/mix_launcher/mix_while_live.h"

#include <QCoroFwd>
#include <QString>

#include <optional>

class QWidget;

// The questions a launch may ask, each a bottom sheet on the overlay of the
// page `context` is on. No answer (dismissed, Cancel, or no overlay to show
// on) is none.
namespace LaunchQuestions {

inline const QString kThinVocalsSheet = QStringLiteral("mix_thin_vocals_sheet");
inline const QString kThinVocalsKeep = QStringLiteral("mix_thin_vocals_keep");
inline const QString kThinVocalsWiden = QStringLiteral("mix_thin_vocals_widen");
inline const QString kNowOrBlendSheet = QStringLiteral("mix_now_or_blend_sheet");
inline const QString kNowOrBlendStartFresh = QStringLiteral("mix_now_or_blend_start_fresh");
inline const QString kNowOrBlendBlend = QStringLiteral("mix_now_or_blend_blend");
inline const QString kNowOrBlendCancel = QStringLiteral("mix_now_or_blend_cancel");
inline const QString kRebuildSheet = QStringLiteral("mix_rebuild_from_song_sheet");
inline const QString kRebuildTitle = QStringLiteral("mix_rebuild_from_song_title");
inline const QString kRebuildBody = QStringLiteral("mix_rebuild_from_song_body");
inline const QString kRebuildCancel = QStringLiteral("mix_rebuild_from_song_cancel");
inline const QString kRebuildConfirm = QStringLiteral("mix_rebuild_from_song_confirm");

// True: "Vocals from all songs"; false: "Keep playlist".
[[nodiscard]] QCoro::Task<std::optional<bool>> showThinVocalsSheet(QWidget* context, QString playlistName);
[[nodiscard]] QCoro::Task<std::optional<MixWhileLive>> showNowOrBlendSheet(QWidget* context,
                                                                           std::optional<QString> currentMixName,
                                                                           std::optional<bool> isPlaying, QString label);
// True only for "Rebuild mix"; "Cancel" is false.
[[nodiscard]] QCoro::Task<std::optional<bool>> showRebuildFromSongSheet(QWidget* context, bool hasTimeline, QString songLabel);

}  // namespace LaunchQuestions
