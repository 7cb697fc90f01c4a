#include "state/regenerate_store.h"

#include "utils/json_element_of.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

void RegenerateStore::startRegenerate(qint64 compsegIndex)
{
    if (_regenerating)
        return;
    _progressEventId.reset();
    _regenerateCompleted = false;
    _alternatives.clear();
    _seedVariationPerturbed.reset();
    _regenerateError.reset();
    _regenerateErrorMessage.reset();
    _compsegIndex = compsegIndex;
    _regenerating = true;
    notifyChanged();
}

void RegenerateStore::recordComputingReply(const QString& progressEventId)
{
    if (!_regenerating)
        return;
    _progressEventId = progressEventId;
    notifyChanged();
}

void RegenerateStore::handleProgressEvent(simdjson::dom::object event)
{
    const JsonObjectReader reader(event);
    // An event of another or an earlier regeneration, or one ahead of the computing reply.
    if (!_progressEventId || reader.optionalString("progress_event_id") != _progressEventId)
        return;
    const std::optional<QString> stage = reader.optionalString("stage");
    if (!stage || *stage == QStringLiteral("started"))
        return;
    if (*stage == QStringLiteral("alternative_ready")) {
        if (std::optional<CompsegAlternative> alternative = CompsegAlternative::fromJson(jsonElementOf(event))) {
            _alternatives.append(*std::move(alternative));
            notifyChanged();
        }
        return;
    }
    if (*stage == QStringLiteral("completed")) {
        if (const std::optional<simdjson::dom::array> sorted = reader.optionalArray("alternatives_sorted")) {
            QList<CompsegAlternative> alternatives;
            for (simdjson::dom::element item : *sorted) {
                if (std::optional<CompsegAlternative> alternative = CompsegAlternative::fromJson(item))
                    alternatives.append(*std::move(alternative));
            }
            _alternatives = std::move(alternatives);
        }
        if (const std::optional<bool> perturbed = reader.optionalBool("seed_variation_perturbed"))
            _seedVariationPerturbed = perturbed;
        _regenerating = false;
        _regenerateCompleted = true;
        notifyChanged();
        return;
    }
    if (*stage == QStringLiteral("error")) {
        const std::optional<QString> message = reader.optionalString("error_message");
        fail(message && !message->isEmpty() ? *message : QStringLiteral("regenerate failed (no message)"));
        return;
    }
    fail(QStringLiteral("unknown regenerate stage: ") + *stage);
}

void RegenerateStore::fail(QString message)
{
    _regenerateError = kFailedSentence;
    _regenerateErrorMessage = std::move(message);
    _regenerating = false;
    _regenerateCompleted = false;
    notifyChanged();
}

void RegenerateStore::reset()
{
    if (_compsegIndex || _progressEventId || _regenerating || _regenerateCompleted || !_alternatives.isEmpty()
        || _seedVariationPerturbed || _regenerateError)
        resetToIdle();
}

void RegenerateStore::resetToIdle()
{
    _compsegIndex.reset();
    _progressEventId.reset();
    _regenerating = false;
    _regenerateCompleted = false;
    _alternatives.clear();
    _seedVariationPerturbed.reset();
    _regenerateError.reset();
    _regenerateErrorMessage.reset();
    notifyChanged();
}
