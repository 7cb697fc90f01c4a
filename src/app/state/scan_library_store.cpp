/*
 * Turns the engine's replies and progress events into a series of immutable snapshots of one scan.
 * Each entry point copies the current state or starts a blank one, folds its input in through the
 * helpers below and hands the result to publish(). The followed id ties events to a scan: a
 * "started" event replaces it, and other events that carry a different id are dropped. Many values
 * the engine leaves out keep what the state already held, so the result depends on the order in
 * which inputs arrive.
 */
#include "state/scan_library_store.h"

#include "utils/app_log.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The text unless it is empty.
std::optional<QString> nonEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// Takes the value when there is one; an absent value keeps the field.
template <typename Field, typename Value>
void keepUnlessAbsent(Field& field, std::optional<Value> value)
{
    if (value)
        field = std::move(*value);
}

// Keeps the earliest failures: once the list holds 100, a new one is discarded instead of pushing
// out an old one. The list is passed by value so that a caller can move its own in and assign the
// result back.
QList<ScanFileFailure> withFailure(QList<ScanFileFailure> failures, ScanFileFailure failure)
{
    if (failures.size() < ScanLibraryStore::kMaxLiveFailures)
        failures.append(std::move(failure));
    return failures;
}

// Starts from a blank state, so the counters and preparation data of the failed scan are gone
// unless the caller copies them over.
ScanProgressState failureState(const std::optional<QString>& code, const QString& message)
{
    ScanProgressState next;
    // An empty code counts as no code, which leaves the check below to decide by the message
    // alone.
    next.code = code && !code->isEmpty() ? code : std::nullopt;
    next.stage = ScanLibraryStore::isNonRetryableConfigFailure(next.code, message) ? ScanStage::configError : ScanStage::error;
    next.errorMessage = message;
    return next;
}

// Folds the final counters over the state passed in, so fields not set here, such as file failures
// and disk figures, survive the end of the scan.
ScanProgressState completedState(const ScanCounters& counters, ScanProgressState next)
{
    next.scanned = counters.scanned;
    // A finished scan reads as full: with 120 files scanned the total becomes 120, whatever total
    // was announced earlier.
    next.total = next.scanned;
    next.matched = counters.matched;
    next.noMatch = counters.noMatch;
    next.cloudErrors = counters.cloudErrors;
    next.errors = counters.errors;
    next.localized = counters.localized;
    next.cataloged = counters.cataloged;
    next.analyzed = counters.analyzed;
    next.onboarded = counters.onboarded;
    next.backfillPending = counters.backfillPending;
    // Cloud errors decide the stage only when the scan achieved nothing else. Three cloud errors
    // with all four counts at 0 give cloudError; the same three with one match give completed.
    // Analyzed files do not count here.
    const bool nothingLanded = next.matched == 0 && next.localized == 0 && next.cataloged == 0 && next.onboarded == 0;
    next.stage = counters.cloudErrors >= 1 && nothingLanded ? ScanStage::cloudError : ScanStage::completed;
    if (counters.unsupportedFiles)
        next.unsupportedFiles = *counters.unsupportedFiles;
    next.backfillRunning = counters.backfillRunning;
    keepUnlessAbsent(next.requiredToMix, counters.requiredToMix);
    keepUnlessAbsent(next.libraryReadyToMix, counters.readyToMix);
    // The stop details are read only together with a reason. Without one, whatever the state held
    // about an earlier stop remains.
    if (counters.stoppedReason) {
        next.stoppedReason = counters.stoppedReason;
        keepUnlessAbsent(next.stoppedRemaining, counters.stoppedRemaining);
        keepUnlessAbsent(next.stoppedMessage, counters.stoppedMessage);
        keepUnlessAbsent(next.stoppedFaultKind, counters.stoppedFaultKind);
    }
    next.prepareDeferred = false;
    return next;
}

// The engine's time estimates of a preparation block; an absent one keeps its value.
void keepEstimates(const ScanPreparation& block, ScanProgressState& next)
{
    keepUnlessAbsent(next.prepareSecondsPerItem, block.secondsPerItem);
    keepUnlessAbsent(next.prepareEtaSeconds, block.etaSeconds);
    keepUnlessAbsent(next.prepareEtaLowSeconds, block.etaLowSeconds);
    keepUnlessAbsent(next.prepareEtaHighSeconds, block.etaHighSeconds);
}

// These values are overwritten by each block, unlike the estimates, which outlive a block that
// omits them.
void applyPreparationFlags(const ScanPreparation& block, ScanProgressState& next)
{
    next.prepareEtaPartial = block.etaPartial;
    next.prepareSeparationPending = block.separationPending;
    next.prepareSeparationUnmeasured = block.separationUnmeasured;
    next.prepareUntimedSongs = block.untimedSongs;
}

// Shared by the start and progress events of both preparation kinds. The done and total arguments
// are the event's own counts, used only when the preparation block brings no total of its own.
ScanProgressState preparingState(const ScanProgressEvent& event, ScanProgressState next, qint64 done, qint64 total,
                                 std::optional<QString> currentItem)
{
    const ScanPreparation& block = event.preparation;
    // A total of 0 counts as missing. A block with total 40 and no done count gives 0 of 40; a
    // block with total 0 gives the event's counts and leaves prepareFailed as it was.
    const bool engineTotals = block.total && *block.total >= 1;
    if (engineTotals) {
        next.prepared = block.done.value_or(0);
        next.prepareTotal = *block.total;
        next.prepareFailed = block.failed.value_or(0);
    } else {
        next.prepared = done;
        next.prepareTotal = total;
    }
    // A failed item takes its kind from the event, or "unknown", and joins the failure list. An
    // error result without a message goes to the other branch and is not listed.
    if (event.resultStatus == QStringLiteral("error") && event.errorMessage) {
        next.prepareFailureKind = event.failureKind.value_or(QStringLiteral("unknown"));
        keepUnlessAbsent(next.prepareFailureRemedy, event.failureRemedy);
        next.fileFailures = withFailure(std::move(next.fileFailures),
                                        {event.itemLabel, *event.errorMessage, event.failureKind, event.failureRemedy});
    } else {
        keepUnlessAbsent(next.prepareFailureKind, block.failureKind);
    }
    keepUnlessAbsent(next.prepareFailureStreak, block.failureStreak);
    // A block with real totals but no estimate means the engine has none at the moment, so the old
    // figures are dropped rather than shown beside new counts. Without real totals the held
    // estimates stay.
    if (engineTotals && !block.etaSeconds) {
        next.prepareSecondsPerItem.reset();
        next.prepareEtaSeconds.reset();
        next.prepareEtaLowSeconds.reset();
        next.prepareEtaHighSeconds.reset();
    } else {
        keepEstimates(block, next);
    }
    applyPreparationFlags(block, next);
    next.stage = ScanStage::preparing;
    next.prepareDeferred = false;
    // The start events pass no item, which leaves the last one in place.
    keepUnlessAbsent(next.currentItem, std::move(currentItem));
    return next;
}

bool isTerminal(ScanStage stage)
{
    return stage == ScanStage::completed || stage == ScanStage::cloudError || stage == ScanStage::configError
           || stage == ScanStage::error;
}

ScanProgressState freshScanning()
{
    ScanProgressState fresh;
    fresh.stage = ScanStage::scanning;
    return fresh;
}

// The preparation a status reply reports for a running scan, over `next`.
ScanProgressState preparingFromStatus(const ScanPreparation& prepare, ScanProgressState next)
{
    next.stage = ScanStage::preparing;
    // There are no event counts to fall back on here, so an absent number becomes 0.
    next.prepared = prepare.done.value_or(0);
    next.prepareTotal = prepare.total.value_or(0);
    next.prepareFailed = prepare.failed.value_or(0);
    keepUnlessAbsent(next.prepareFailureKind, prepare.failureKind);
    keepUnlessAbsent(next.prepareFailureStreak, prepare.failureStreak);
    keepEstimates(prepare, next);
    applyPreparationFlags(prepare, next);
    return next;
}

// Stages that are recognised but change nothing in the snapshot. Listing them keeps them from
// being logged and recorded as unknown.
const QString kKnownQuietStages[] = {QStringLiteral("localize_completed"), QStringLiteral("analyze_completed"),
                                     QStringLiteral("analyze_skipped"), QStringLiteral("disk_exhausted"),
                                     QStringLiteral("separation_unavailable")};

}  // namespace

// state() dereferences the held pointer without a check, so a default snapshot must exist before
// the first publish.
ScanLibraryStore::ScanLibraryStore(QObject* parent)
    : ChangeNotifier(parent)
    , _progress(std::make_shared<const ScanProgressState>())
{
}

void ScanLibraryStore::publish(ScanProgressState next)
{
    // The snapshot is replaced before listeners are told, because they read it back through
    // state() or progress().
    _progress.publish(std::make_shared<const ScanProgressState>(std::move(next)));
    notifyChanged();
}

bool ScanLibraryStore::isNonRetryableConfigFailure(const std::optional<QString>& code, const QString& message)
{
    static const QStringList kCodes{QStringLiteral("cloud_not_configured"), QStringLiteral("cloud_unauthorized"),
                                    QStringLiteral("unauthorized"), QStringLiteral("forbidden")};
    // Codes must match exactly, including case, while the message is lowercased before it is
    // searched.
    if (code && kCodes.contains(*code))
        return true;
    // The word boundaries keep longer numbers out: "HTTP 403" matches, "4031" does not.
    static const QRegularExpression kStatus(QStringLiteral("\\b(401|403)\\b"));
    const QString lower = message.toLower();
    return kStatus.match(lower).hasMatch() || lower.contains(QStringLiteral("unauthorized"))
           || lower.contains(QStringLiteral("forbidden"));
}

void ScanLibraryStore::startScan()
{
    // With no id followed, the first event to arrive is accepted and its id adopted, so events may
    // come before the reply.
    _progressEventId.reset();
    publish(freshScanning());
}

void ScanLibraryStore::recordReply(const ScanReply& reply)
{
    if (reply.status == QStringLiteral("started") || reply.status == QStringLiteral("already_running")) {
        if (reply.progressEventId)
            _progressEventId = reply.progressEventId;
        // After startScan() or an early event the stage is no longer idle, and publishing a fresh
        // state would wipe progress already received.
        if (stage() == ScanStage::idle)
            publish(freshScanning());
        return;
    }
    if (reply.status == QStringLiteral("success")) {
        // The counters are applied first, so recordSummary() finds a finished stage, skips them
        // and adds only the extensions and file failures. Listeners are notified twice. A summary
        // marked as failed replaces the completed state with a failure.
        publish(completedState(reply.summary.counters, state()));
        recordSummary(reply.summary);
        return;
    }
    // Without a message the status itself is reported, so a reply lacking both reads "scan
    // returned status=(missing)".
    const QString message = reply.summary.message.value_or(QStringLiteral("scan returned status=")
                                                           + reply.status.value_or(QStringLiteral("(missing)")));
    publish(failureState(reply.summary.code, message));
}

void ScanLibraryStore::recordError(const QString& message, std::optional<QString> code)
{
    ScanProgressState next;
    next.stage = ScanStage::error;
    next.errorMessage = message;
    next.code = std::move(code);
    publish(std::move(next));
}

void ScanLibraryStore::recordSummary(const ScanSummary& summary)
{
    if (summary.failed) {
        publish(failureState(summary.code, summary.message.value_or(QStringLiteral("the scan failed"))));
        return;
    }
    ScanProgressState next = state();
    // A state that is already finished keeps its counters, since a backfill may have raised them
    // after the summary was made.
    if (next.stage != ScanStage::completed && next.stage != ScanStage::cloudError)
        next = completedState(summary.counters, std::move(next));
    if (summary.unsupportedExts)
        next.unsupportedExts = *summary.unsupportedExts;
    // An empty list does not erase failures collected from live events.
    if (!summary.fileFailures.isEmpty())
        next.fileFailures = summary.fileFailures;
    publish(std::move(next));
}

void ScanLibraryStore::recordResume(const std::optional<LibraryResumeState>& resume)
{
    // Skipping an equal value avoids a new snapshot and a notification for each status reply that
    // repeats it.
    if (!resume || *resume == state().resume)
        return;
    ScanProgressState next = state();
    next.resume = *resume;
    publish(std::move(next));
}

void ScanLibraryStore::recordEngineCapabilities(const std::optional<LibraryResumeState>& resume) { recordResume(resume); }

void ScanLibraryStore::recordScanStatus(const ScanStatusReply& reply, bool showSummary)
{
    if (!reply.success)
        return;
    recordResume(reply.resume);
    const std::optional<QString>& id = reply.progressEventId;
    if (reply.running) {
        if (id)
            _progressEventId = id;
        if (stage() == ScanStage::idle)
            publish(freshScanning());
        // The preparation of a status reply must not reopen a scan that has already ended here,
        // whether it completed or failed.
        if (reply.preparation && !isTerminal(stage())) {
            const ScanPreparation& block = *reply.preparation;
            // A block with nothing remaining is ignored, so the stage does not move to preparing
            // when no work is left.
            if (block.total.value_or(0) > 0 && block.remaining.value_or(0) > 0)
                publish(preparingFromStatus(block, state()));
        }
    }
    // A finished store takes the summary to fill in details. An idle one takes it only on request,
    // and a scan in progress or in a failed stage ignores it.
    const bool finished = stage() == ScanStage::completed || stage() == ScanStage::cloudError;
    if (!reply.summary || !(finished || (showSummary && stage() == ScanStage::idle)))
        return;
    // The id is adopted only when none is followed, so the summary of a finished scan cannot
    // displace a newer id.
    if (id && !_progressEventId)
        _progressEventId = id;
    recordSummary(*reply.summary);
}

void ScanLibraryStore::reset()
{
    _progressEventId.reset();
    ScanProgressState idle;
    idle.resume = state().resume;
    publish(std::move(idle));
}

void ScanLibraryStore::handleProgressEvent(const ScanProgressEvent& event)
{
    const QString& id = event.progressEventId;
    const QString& name = event.stage;
    // This comes before the id filter, which would otherwise reject a new scan's id while an older
    // one is still followed.
    if (name == QStringLiteral("started")) {
        _progressEventId = id;
        ScanProgressState next;
        next.stage = ScanStage::scanning;
        next.total = event.total;
        next.filesFound = event.filesFound;
        next.directory = event.directory;
        next.unsupportedFiles = event.unsupportedFiles;
        next.requiredToMix = event.requiredToMix;
        publish(std::move(next));
        return;
    }
    if (_progressEventId && *_progressEventId != id)
        return;
    if (!_progressEventId)
        _progressEventId = id;

    // The reference points into the held snapshot and stays usable until the publish at the end.
    // The branches change a copy.
    const ScanProgressState& current = state();
    static const QStringList kGuarded{QStringLiteral("progress"), QStringLiteral("localize_started"),
                                      QStringLiteral("analyze_started"), QStringLiteral("localize_progress"),
                                      QStringLiteral("analyze_progress"), QStringLiteral("localize_deferred"),
                                      QStringLiteral("localize_error"), QStringLiteral("disk_preflight"),
                                      QStringLiteral("prepare_failures_repeating")};
    // Late events of these kinds would move a finished scan back to scanning or preparing.
    // Backfill events are left out of the list because they are expected after completion.
    // Following error or configError, the listed events still apply.
    if (kGuarded.contains(name) && (current.stage == ScanStage::completed || current.stage == ScanStage::cloudError))
        return;

    ScanProgressState next = current;
    if (name == QStringLiteral("progress")) {
        next.stage = ScanStage::scanning;
        next.scanned = event.index;
        next.total = event.total;
        keepUnlessAbsent(next.currentFile, event.file);
        // A running count built from single events; the final figure comes separately with the
        // completed counters.
        if (event.resultStatus == QStringLiteral("matched"))
            ++next.matchedSoFar;
    } else if (name == QStringLiteral("localize_started")) {
        next = preparingState(event, std::move(next), 0, event.localizable.value_or(event.total), std::nullopt);
    } else if (name == QStringLiteral("analyze_started")) {
        // Analysis works on the files without a match, so their number serves as the total.
        next = preparingState(event, std::move(next), 0, event.noMatch, std::nullopt);
    } else if (name == QStringLiteral("localize_progress") || name == QStringLiteral("analyze_progress")) {
        next = preparingState(event, std::move(next), event.index, event.total, event.itemLabel);
    } else if (name == QStringLiteral("localize_deferred")) {
        // Only the flag changes, not the stage. The next preparing or completed state clears it.
        next.prepareDeferred = true;
    } else if (std::find(std::begin(kKnownQuietStages), std::end(kKnownQuietStages), name) != std::end(kKnownQuietStages)) {
        return;
    } else if (name == QStringLiteral("localize_error")) {
        const std::optional<QString>& message = event.errorMessage;
        if (!message)
            return;
        next.fileFailures.append({QStringLiteral("localize"), *message, std::nullopt, std::nullopt});
    } else if (name == QStringLiteral("disk_preflight")) {
        keepUnlessAbsent(next.diskNeededBytes, event.neededBytes);
        keepUnlessAbsent(next.diskFreeBytes, event.freeBytes);
        // An empty directory is treated as absent, so it cannot blank out a known one.
        keepUnlessAbsent(next.diskDirectory, nonEmpty(event.directory));
    } else if (name == QStringLiteral("prepare_failures_repeating")) {
        const std::optional<QString>& kind = event.failureKind;
        keepUnlessAbsent(next.prepareEscalationKind, kind);
        keepUnlessAbsent(next.prepareEscalationMessage, event.message);
        keepUnlessAbsent(next.prepareFailureKind, kind);
        keepUnlessAbsent(next.prepareFailureRemedy, event.failureRemedy);
        keepUnlessAbsent(next.prepareFailureStreak, event.consecutiveFailures);
    } else if (name == QStringLiteral("completed")) {
        next = completedState(event.counters, std::move(next));
    } else if (name == QStringLiteral("error")) {
        // The general message is preferred, then the error message, then a fixed text.
        const QString message = event.message.value_or(event.errorMessage.value_or(QStringLiteral("the scan failed")));
        next = failureState(event.code, message);
        // failureState() returned a blank state, so what should outlast the failure is copied from
        // the old snapshot first. Newer disk figures in the event then override it.
        next.diskNeededBytes = current.diskNeededBytes;
        next.diskFreeBytes = current.diskFreeBytes;
        next.diskDirectory = current.diskDirectory;
        keepUnlessAbsent(next.diskNeededBytes, event.neededBytes);
        keepUnlessAbsent(next.diskFreeBytes, event.freeBytes);
        keepUnlessAbsent(next.diskDirectory, nonEmpty(event.directory));
        next.resume = current.resume;
        next.unknownStages = current.unknownStages;
    } else if (name == QStringLiteral("backfill_started")) {
        // The backfill branches leave the stage alone, so a completed scan stays completed while
        // its backfill runs.
        next.backfillPending = event.pending;
        next.backfillRunning = true;
    } else if (name == QStringLiteral("backfill_completed")) {
        next.backfillPending = 0;
        next.backfillRunning = false;
        next.backfillDone = true;
        next.backfillFailed = event.failed;
        // The event reports only what the backfill itself added: 5 localized by the scan and 3 by
        // the backfill give 8.
        next.localized += event.localized;
        next.onboarded += event.onboarded;
    } else if (name == QStringLiteral("backfill_error")) {
        const std::optional<QString>& message = event.errorMessage;
        AppLog::w(QStringLiteral("onboarding"), QStringLiteral("backfill error"), message.value_or(QString()));
        next.backfillRunning = false;
        next.backfillError = message.value_or(QStringLiteral("backfill failed"));
    } else {
        AppLog::w(QStringLiteral("scan"), QStringLiteral("scan_progress: unrecognised stage \"") + name
                                              + QStringLiteral("\" — not rendered; recorded as a diagnostic (app older than the engine?)"));
        // The warning is logged for each such event, but a name is stored once and at most five
        // names are kept. Returning here avoids a notification without a change.
        if (next.unknownStages.contains(name) || next.unknownStages.size() >= kMaxUnknownStages)
            return;
        next.unknownStages.append(name);
    }
    publish(std::move(next));
}
