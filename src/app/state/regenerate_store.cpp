/*
 * Follows one regeneration from start through its computing reply to completion or failure.
 * Starting clears the previous outcome and its progress id, the reply supplies the new id, and
 * events carrying that id then add alternatives or end the run. The outcome stays readable until
 * the next start or a reset.
 */
#include "state/regenerate_store.h"

#include "models/mix/regenerate_progress.h"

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
    // A reply that comes after a reset must not attach an id to an idle store.
    if (!_regenerating)
        return;
    _progressEventId = progressEventId;
    notifyChanged();
}

void RegenerateStore::handleProgressEvent(const RegenerateProgress& progress)
{
    // An event of another or an earlier regeneration, or one ahead of the computing reply.
    if (!_progressEventId || progress.progressEventId != _progressEventId)
        return;
    if (!progress.stage || *progress.stage == QStringLiteral("started"))
        return;
    const QString& stage = *progress.stage;
    if (stage == QStringLiteral("alternative_ready")) {
        if (progress.alternative) {
            _alternatives.append(*progress.alternative);
            notifyChanged();
        }
        return;
    }
    if (stage == QStringLiteral("completed")) {
        // The sorted list replaces the alternatives collected one by one, so none appears twice;
        // without it they stay in order of arrival.
        if (progress.alternativesSorted)
            _alternatives = *progress.alternativesSorted;
        if (progress.seedVariationPerturbed)
            _seedVariationPerturbed = progress.seedVariationPerturbed;
        _regenerating = false;
        _regenerateCompleted = true;
        notifyChanged();
        return;
    }
    if (stage == QStringLiteral("error")) {
        const std::optional<QString>& message = progress.errorMessage;
        fail(message && !message->isEmpty() ? *message : QStringLiteral("regenerate failed (no message)"));
        return;
    }
    // An unknown stage ends the run as a failure, so the store does not stay regenerating on a
    // stage it cannot interpret.
    fail(QStringLiteral("unknown regenerate stage: ") + stage);
}

void RegenerateStore::fail(QString message)
{
    // Every failure gets the same fixed sentence; the specific cause goes into the separate
    // message field. Alternatives already collected are kept.
    _regenerateError = kFailedSentence;
    _regenerateErrorMessage = std::move(message);
    _regenerating = false;
    _regenerateCompleted = false;
    notifyChanged();
}

void RegenerateStore::reset()
{
    // _regenerateErrorMessage needs no test of its own, because fail sets it together with
    // _regenerateError.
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
