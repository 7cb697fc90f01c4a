#pragma once

#include "utils/failure_cause.h"
#include "utils/engine_failure.h"
#include "utils/json_dom_fwd.h"
#include "utils/scan_halt_copy.h"

#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// The sentences a screen shows when an engine request fails or the engine
// refuses it. Codes never reach the screen: each is mapped to a sentence or
// to the caller's fallback, and the raw reply goes behind "Details".
namespace FailureCopy {

// What a failure says when nothing more particular is known.
inline const QString kTryAgain = QStringLiteral("Try again.");

// The cause of a failed request from the error it raised (null for none) and
// whether the application was connected when the request was made.
[[nodiscard]] FailureCause causeOf(const std::exception_ptr& error, bool connected);

// The sentence for a failed request; `action` is a lower-case verb phrase
// that reads after "Couldn't" ("update the content filter").
[[nodiscard]] QString userMessageFor(const std::exception_ptr& error, const QString& action, bool connected);
[[nodiscard]] QString messageForCause(FailureCause cause, const QString& action);
// The sentence for a failed request: the one its service read from a
// refusal, else the one for its cause.
[[nodiscard]] QString sentenceFor(const EngineFailure& failure, const QString& action, bool connected);
// A short reason for the same failure, for places with no action to name.
[[nodiscard]] QString failureReasonFor(const std::exception_ptr& error, bool connected);
[[nodiscard]] QString failureReasonFor(const EngineFailure& failure, bool connected);
[[nodiscard]] QString reasonForCause(FailureCause cause);

// The present texts, trimmed, without the blank ones, one a line.
[[nodiscard]] QString joinDetails(const QList<std::optional<QString>>& texts);

// Logs the refusal as a warning under `tag` ("<what> refused") and answers
// the sentence `codes` gives for its code, else "Try again.".
QString refusalReasonFor(std::optional<simdjson::dom::element> reply, const QString& tag, const QString& what,
                         const QHash<QString, QString>& codes = {});

// The sentence for a mix-start refusal code, or none for a code without one.
[[nodiscard]] std::optional<QString> mixStartRefusalSentence(const std::optional<QString>& code,
                                                             std::optional<qint64> ready, std::optional<qint64> required);

// The sentence for a refused online-preparation request, else `fallback`.
[[nodiscard]] QString cloudReanalysisMessage(const std::optional<QString>& code, const QString& fallback);

// The banner of a halted library scan from its stop reason and fault kind;
// `left` names the songs left ("Some songs", "1 song").
[[nodiscard]] ScanHaltCopy scanHaltCopy(const std::optional<QString>& cause, const QString& left,
                                        const std::optional<QString>& reason);

}  // namespace FailureCopy
