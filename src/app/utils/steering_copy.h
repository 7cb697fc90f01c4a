#pragma once

#include <QString>

#include <optional>

// The sentence that tells how many songs a mix theme cannot use.
namespace SteeringCopy {

inline constexpr auto kEmbeddingsMissing = "embeddings_missing";
inline constexpr auto kRecordUnreadable = "record_unreadable";

// None unless some songs fall short and a code or reason says why; older
// engines send only a reason sentence, which is mapped to its code.
[[nodiscard]] std::optional<QString> steeringShortfallSentence(std::optional<qint64> count,
                                                               const std::optional<QString>& reason,
                                                               const std::optional<QString>& code);
// The code for one of the two reason sentences of older engines, or none.
[[nodiscard]] std::optional<QString> legacyShortfallCode(const std::optional<QString>& reason);

}  // namespace SteeringCopy
