#pragma once

#include <QString>

#include <optional>

struct TapRefusal;

// The sentences of a tap the host did not carry out: given up by the link,
// refused by the engine, or still being worked on.

// The user's sentence for why the engine refused a tap; other code may show it too.
[[nodiscard]] QString tapRefusalCause(const std::optional<TapRefusal>& refusal);
// How a sentence names the tapped action: "play", "switch the vocal", … ("do that" for anything unknown).
[[nodiscard]] QString tapActionLabel(const QString& action);
// The sentence of a tap given up with `cause` ("busy", "refused" or a cause of the link).
[[nodiscard]] QString tapOutcomeMessage(const QString& action, const QString& cause, const std::optional<TapRefusal>& refusal);
