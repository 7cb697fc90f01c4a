/*
 * Runs the inspector's edits as coroutines and keeps what they leave to show. The public edit
 * methods wrap a request in a lambda and pass it to `verb`, which clears the old notice and starts
 * `runVerb` detached. That sends the lambda through the action slot and reports when the slot
 * didn't run it. The bodies await the answer and turn a failure into a notice. The notice and the
 * loaded alternatives are the shared state, and `changed` follows each update of them.
 */
#include "widgets/inspector/inspector_verbs.h"

#include "generated/product_copy.h"
#include "state/inspector_action_slot.h"
#include "state/mix_store.h"
#include "state/regenerate_store.h"
#include "utils/detached_task.h"
#include "utils/edit_refusal_copy.h"
#include "utils/failure_copy.h"

#include <QCoroTask>

namespace {

const QString kInspectorTag = QStringLiteral("inspector");
const QString kRoleRefusal = QStringLiteral("Only the host can change the mix.");

}  // namespace

// An unknown score becomes 0 and an unknown label an empty text, so the row no longer tells them
// from real ones. The fields a swap sends back stay optional.
InspectorVerbs::AlternativeRow InspectorVerbs::AlternativeRow::of(const SegmentrefAlternative& alternative)
{
    AlternativeRow row;
    row.clipId = alternative.clipId;
    row.segmentIndex = alternative.segmentIndex;
    row.rejected = alternative.rejected;
    row.previewLabel = alternative.previewLabel.value_or(QString());
    row.score = alternative.score.value_or(0);
    row.useAlternate = alternative.useAlternate;
    row.alignment = alternative.alignment;
    return row;
}

// Rows with neither a clip nor an index share the suffix "_-1".
QString InspectorVerbs::AlternativeRow::keySuffix() const
{
    return clipId.value_or(QString()) + QLatin1Char('_') + QString::number(segmentIndex.value_or(-1));
}

InspectorVerbs::InspectorVerbs(MixStore& mix, InspectorActionSlot& slot, MixEditRequests& requests, QObject* parent)
    : QObject(parent)
    , _mix(mix)
    , _slot(slot)
    , _requests(requests)
{
}

// Clearing the details keeps those of an earlier refusal from showing under the new sentence.
void InspectorVerbs::say(const QString& text)
{
    _notice = text;
    _noticeDetails.clear();
    emit changed();
}

void InspectorVerbs::sayRefusal(const EditRefusal& refusal)
{
    _notice = refusal.message();
    _noticeDetails = refusal.details();
    emit changed();
}

void InspectorVerbs::sayFailure(const EngineFailure& failure, const QString& action)
{
    say(FailureCopy::sentenceFor(failure, action, _mix.isConnected()));
}

// Success leaves the notice as it is, already cleared by `verb`. Failures that aren't refusals are
// sorted out first, so `isIgnored` is asked only about refusals.
void InspectorVerbs::handleVerbResult(const EngineResult<void>& result, const QString& action)
{
    if (result)
        return;
    const EngineFailure& failure = result.error();
    if (!failure.isRefusal())
        sayFailure(failure, action);
    else if (EditRefusalCopy::isIgnored(failure))
        say(kRoleRefusal);
    else
        sayRefusal(EditRefusalCopy::editRefusal(failure, ProductCopy::failureUnexplained(action)));
}

// The old notice goes before the slot is tried, so even an edit that finds the slot busy replaces
// it.
void InspectorVerbs::verb(const QString& label, Body body)
{
    _notice.reset();
    _noticeDetails.clear();
    emit changed();
    startDetached(runVerb(label, std::move(body)), kInspectorTag, label);
}

// Takes its arguments by value because the coroutine can outlive the call that started it;
// references could dangle after the first suspension.
QCoro::Task<> InspectorVerbs::runVerb(QString label, Body body)
{
    QPointer<InspectorVerbs> self(this);
    QPointer<InspectorActionSlot> slot(&_slot);
    auto running = _slot.run(label, std::move(body));
    const bool ran = co_await std::move(running);
    // If the slot ran the body, the body has reported its own result, so only the other case needs
    // a notice.
    if (ran || !self)
        co_return;
    // Names the edit in the way: pressing Extend during a swap reports "Swap". By now the slot may
    // be gone or idle, hence the general wording.
    const QString busy = slot && slot->runningVerb() ? *slot->runningVerb() : QStringLiteral("Another change");
    say(ProductCopy::mixInspectorActionBusy(busy));
}

QCoro::Task<> InspectorVerbs::plainVerb(QCoro::Task<EngineResult<void>> request, QString action)
{
    QPointer<InspectorVerbs> self(this);
    const EngineResult<void> result = co_await std::move(request);
    if (self)
        handleVerbResult(result, action);
}

void InspectorVerbs::switchMain(qint64 compsegIndex, qint64 originalIndex)
{
    // The lambda is not a coroutine itself. It calls a member coroutine that copies the arguments
    // into its own frame, so the captures needn't survive the await. Keep this shape in the other
    // verbs too.
    verb(kSwitch, [this, compsegIndex, originalIndex] { return switchBody(compsegIndex, originalIndex); });
}

QCoro::Task<> InspectorVerbs::switchBody(qint64 compsegIndex, qint64 originalIndex)
{
    QPointer<InspectorVerbs> self(this);
    QPointer<MixStore> mix(&_mix);
    // Marked before sending, so the pending switch shows while the request is under way. Success
    // leaves the mark in place here; only a failure clears it.
    _mix.setSwitchPending(compsegIndex);
    auto sending = _requests.requestSwitchToSecondaryMain(compsegIndex, originalIndex);
    const EngineResult<AffordanceStatus> result = co_await std::move(sending);
    if (result)
        co_return;
    // Comes before the check of `self`: the mix can outlive the inspector and would otherwise keep
    // showing a switch that failed.
    if (mix)
        mix->clearSwitchPending();
    if (!self)
        co_return;
    if (result.error().isRefusal())
        sayRefusal(EditRefusalCopy::editRefusal(result.error(), QStringLiteral("Couldn't switch songs. Try again.")));
    else
        sayFailure(result.error(), QStringLiteral("switch that song"));
}

void InspectorVerbs::regenerate(qint64 compsegIndex)
{
    verb(kRegenerate, [this, compsegIndex] { return regenerateBody(compsegIndex); });
}

QCoro::Task<> InspectorVerbs::regenerateBody(qint64 compsegIndex)
{
    QPointer<InspectorVerbs> self(this);
    // The store is null if none was set or if it has been destroyed, since `_regenerate` is a
    // QPointer.
    const EngineResult<void> result = co_await _requests.requestRegenerateCompseg(_regenerate.data(), compsegIndex);
    if (!self || result)
        co_return;
    if (result.error().isRefusal())
        sayRefusal(EditRefusalCopy::editRefusal(result.error(), RegenerateStore::kFailedSentence));
    else
        sayFailure(result.error(), QStringLiteral("regenerate that part"));
}

void InspectorVerbs::applyAlternative(QString progressEventId, qint64 rngSeed)
{
    // The store is looked up when the slot runs this lambda, not when `applyAlternative` is
    // called.
    verb(kApply, [this, progressEventId, rngSeed] {
        return plainVerb(_requests.requestApplyCompsegAlternative(_regenerate.data(), progressEventId, rngSeed),
                         QStringLiteral("apply that option"));
    });
}

void InspectorVerbs::keepOriginal(QString progressEventId)
{
    verb(kKeepOriginal, [this, progressEventId] {
        return plainVerb(_requests.requestKeepOriginalCompseg(_regenerate.data(), progressEventId),
                         QStringLiteral("keep the original"));
    });
}

void InspectorVerbs::nextVocal(SelectedRollObject selected)
{
    verb(kNextVocal, [this, selected] {
        return plainVerb(_requests.sendAdvanceMashupVocal(selected.lane.value_or(QString()), selected.segref),
                         QStringLiteral("switch that vocal"));
    });
}

void InspectorVerbs::reject(MixEditRequests::VocalRect rect)
{
    verb(kReject, [this, rect] {
        return plainVerb(_requests.requestDismissVocalRect(rect), QStringLiteral("dismiss that part"));
    });
}

void InspectorVerbs::extend(MixEditRequests::VocalRect rect)
{
    verb(kExtend, [this, rect] {
        return plainVerb(_requests.requestExtendVocalRect(rect), QStringLiteral("extend that part"));
    });
}

void InspectorVerbs::showAlternatives(SelectedRollObject selected, std::optional<qint64> owningPart)
{
    // Bypasses the slot, so this notice appears even while another edit is running.
    if (!owningPart) {
        say(kNoOwningPart);
        return;
    }
    const qint64 part = *owningPart;
    verb(kShowAlternatives, [this, selected, part] { return alternativesBody(selected, part); });
}

QCoro::Task<> InspectorVerbs::alternativesBody(SelectedRollObject selected, qint64 owningPart)
{
    QPointer<InspectorVerbs> self(this);
    EngineResult<QList<SegmentrefAlternative>> loaded =
        co_await _requests.sendGetSegmentrefAlternatives(owningPart, selected.segref);
    if (!self)
        co_return;
    if (!loaded) {
        if (loaded.error().isRefusal())
            sayRefusal(EditRefusalCopy::editRefusal(loaded.error(), QStringLiteral("Couldn't load alternatives. Try again.")));
        else
            sayFailure(loaded.error(), QStringLiteral("load the alternatives"));
        co_return;
    }
    // The list and the selection it was loaded for change together, before the one signal, so
    // listeners don't see a mismatched pair. A failed load leaves the earlier pair untouched.
    _vocalAlternatives = std::move(*loaded);
    _vocalAlternativesFor = selected;
    emit changed();
}

void InspectorVerbs::swap(qint64 owningPart, std::optional<QString> segrefId, AlternativeRow row)
{
    verb(kSwap, [this, owningPart, segrefId, row] { return swapBody(owningPart, segrefId, row); });
}

// Has three endings: an error becomes a notice, true drops the loaded alternatives, and false
// changes nothing, leaving the list on show.
QCoro::Task<> InspectorVerbs::swapBody(qint64 owningPart, std::optional<QString> segrefId, AlternativeRow row)
{
    MixEditRequests::VocalSwap swap;
    swap.compsegIndex = owningPart;
    swap.newClipId = row.clipId.value_or(QString());
    swap.segrefId = segrefId;
    swap.newUseAlternate = row.useAlternate;
    swap.newAlignment = row.alignment;
    swap.newSegmentIndex = row.segmentIndex;
    QPointer<InspectorVerbs> self(this);
    const EngineResult<bool> swapped = co_await _requests.sendSwapSegmentref(swap);
    if (!self)
        co_return;
    if (!swapped) {
        // The error is wrapped again as a result without a value, which lets this edit share the
        // common reading.
        handleVerbResult(swapped.error(), QStringLiteral("swap that vocal"));
        co_return;
    }
    if (*swapped) {
        _vocalAlternatives.clear();
        _vocalAlternativesFor.reset();
        emit changed();
    }
}

// Checks the part itself, unlike `swap`, whose caller must already have resolved it.
void InspectorVerbs::restore(std::optional<qint64> owningPart, QString clipId, qint64 segmentIndex)
{
    if (!owningPart) {
        say(kNoOwningPart);
        return;
    }
    const qint64 part = *owningPart;
    verb(kRestore, [this, part, clipId, segmentIndex] {
        return plainVerb(_requests.sendRestoreVocalSegment(part, clipId, segmentIndex), QStringLiteral("restore that vocal"));
    });
}
