#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Clipboard;
class QWidget;
struct ScanFileFailure;
struct ScanProgressState;
struct SystemicScanFailure;

// The parts the wizard's outcome screens share: the banners, chips and
// sentences that explain a finished scan, and the ways out of a failed one.
namespace OutcomeBlocks {

inline const QString kHaltedKey = QStringLiteral("onboarding-scan-halted");
inline const QString kHaltedHeadlineKey = QStringLiteral("onboarding-scan-halted-headline");
inline const QString kHaltedDetailsKey = QStringLiteral("onboarding-scan-halted-details");
inline const QString kSystemicKey = QStringLiteral("onboarding-systemic-failure");
inline const QString kFastStartKey = QStringLiteral("onboarding-fast-start-disclosure");
inline const QString kMainOnlyKey = QStringLiteral("onboarding-main-only-disclosure");
inline const QString kFailuresKey = QStringLiteral("scan-failures-expander");
inline const QString kBackfillKey = QStringLiteral("onboarding-backfill-banner");
inline const QString kDiskKey = QStringLiteral("onboarding-disk-error");
inline const QString kSkipNoteKey = QStringLiteral("onboarding-skip-note");
inline const QString kStatChipsKey = QStringLiteral("onboarding-stat-chips");

// The sentence about skipped files of unsupported formats.
[[nodiscard]] QString unsupportedFilesSentence(qint64 count, const QStringList& extensions);
// "Some songs", "1 song" or "{count} songs" left by a halted preparation.
[[nodiscard]] QString haltedLeftText(const std::optional<qint64>& remaining);
// The disk figures line, or none when neither amount is known.
[[nodiscard]] std::optional<QString> diskFiguresLine(const ScanProgressState& state);

[[nodiscard]] QWidget* haltedBanner(const ScanProgressState& state, Clipboard& clipboard, QWidget* parent);
[[nodiscard]] QWidget* systemicBanner(const SystemicScanFailure& failure, QWidget* parent);
// The disclosure of a song-preparation posture; null for none.
[[nodiscard]] QWidget* postureDisclosure(const std::optional<QString>& posture, QWidget* parent);
[[nodiscard]] QWidget* statChipRow(const ScanProgressState& state, QWidget* parent);
[[nodiscard]] QWidget* failuresExpander(const QList<ScanFileFailure>& failures, QWidget* parent);
// Null when no banner applies.
[[nodiscard]] QWidget* backfillBanner(const ScanProgressState& state, QWidget* parent);
// Null when there is nothing to show.
[[nodiscard]] QWidget* diskFigures(const ScanProgressState& state, QWidget* parent);
// "Skip for now" and the note under it.
[[nodiscard]] QWidget* skipHatch(const std::function<void()>& onSkip, QWidget* parent);

}  // namespace OutcomeBlocks
