#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

struct ClipCompletion;

// The words and sentences of a song's preparation checklist.
namespace ClipCompletionText {

// "h:mm AM" in local time, with "M/D at " before it when not today.
[[nodiscard]] QString wallClockStamp(double epochSeconds, qint64 nowMs);
// Mebibytes with one decimal ("1.5 MB"); a positive size below 0.1 MB reads "0.1 MB".
[[nodiscard]] QString megabytes(qint64 bytes);

[[nodiscard]] QString stemsWord(const QString& state);
[[nodiscard]] QString sourceWord(const QString& source);
[[nodiscard]] QString transcriptWord(const QString& status, const QString& source);
[[nodiscard]] QString owedBySentence(const QString& owedBy);
[[nodiscard]] std::optional<QString> capabilityNote(const ClipCompletion& completion);
[[nodiscard]] std::optional<QString> steeringShortfallSentence(const ClipCompletion& completion);
[[nodiscard]] std::optional<QString> notBeforeSentence(const ClipCompletion& completion, qint64 nowMs);
// One line per value outside the known words, for the copyable details.
[[nodiscard]] QString wireDetails(const ClipCompletion& completion);

}  // namespace ClipCompletionText
