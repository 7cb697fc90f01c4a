#pragma once

#include "models/mix/compseg_alternative.h"
#include "state/change_notifier.h"

#include <QList>
#include <QString>

#include <optional>

struct RegenerateProgress;

// One section regeneration in progress and the alternatives it produced.
// The engine link drives it: the regenerate request starts it, the engine's
// computing reply names its progress id, progress events of that id fill it,
// and applying an alternative or keeping the original returns it to idle.
class RegenerateStore final : public ChangeNotifier {
    Q_OBJECT

public:
    static inline const QString kFailedSentence = QStringLiteral("Couldn't regenerate that part. Try again.");

    using ChangeNotifier::ChangeNotifier;

    [[nodiscard]] std::optional<qint64> compsegIndex() const { return _compsegIndex; }
    [[nodiscard]] const std::optional<QString>& progressEventId() const { return _progressEventId; }
    [[nodiscard]] bool regenerating() const { return _regenerating; }
    [[nodiscard]] bool regenerateCompleted() const { return _regenerateCompleted; }
    [[nodiscard]] const QList<CompsegAlternative>& alternatives() const { return _alternatives; }
    [[nodiscard]] std::optional<bool> seedVariationPerturbed() const { return _seedVariationPerturbed; }
    [[nodiscard]] const std::optional<QString>& regenerateError() const { return _regenerateError; }
    [[nodiscard]] const std::optional<QString>& regenerateErrorMessage() const { return _regenerateErrorMessage; }

    // Nothing while a regeneration runs; otherwise starts one for the section.
    void startRegenerate(qint64 compsegIndex);
    // The id the engine gave the running regeneration.
    void recordComputingReply(const QString& progressEventId);
    // A `compseg_regenerate_progress` event; ignored unless it carries the held progress id.
    void handleProgressEvent(const RegenerateProgress& progress);
    // Back to idle when anything is set; otherwise nothing, and nobody is notified.
    void reset();
    // Back to idle; always notifies.
    void resetToIdle();

private:
    void fail(QString message);

    std::optional<qint64> _compsegIndex;
    std::optional<QString> _progressEventId;
    bool _regenerating = false;
    bool _regenerateCompleted = false;
    QList<CompsegAlternative> _alternatives;
    std::optional<bool> _seedVariationPerturbed;
    std::optional<QString> _regenerateError;
    std::optional<QString> _regenerateErrorMessage;
};
