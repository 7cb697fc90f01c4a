#include "state/scan_library_store.h"

#include "models/clip/clip_id.h"
#include "services/engine_link/engine_frame.h"
#include "utils/app_log.h"
#include "utils/json_object_reader.h"
#include "utils/json_type_names.h"
#include "utils/json_value_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <simdjson.h>

namespace {

using Object = simdjson::dom::object;

std::optional<simdjson::dom::element> valueOf(Object object, std::string_view key)
{
    simdjson::dom::element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS || value.is_null())
        return std::nullopt;
    return value;
}

bool hasKey(Object object, std::string_view key)
{
    simdjson::dom::element value;
    return object.at_key(key).get(value) == simdjson::SUCCESS;
}

// An integer, or a real truncated toward zero; none for anything else.
std::optional<qint64> optionalCountOf(Object object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = valueOf(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64().value_unsafe();
    if (value->is_uint64())
        return qint64(value->get_uint64().value_unsafe());
    if (value->is_double()) {
        const double real = value->get_double().value_unsafe();
        if (std::isfinite(real))
            return qint64(std::trunc(real));
    }
    return std::nullopt;
}

qint64 countOf(Object object, std::string_view key) { return optionalCountOf(object, key).value_or(0); }

std::optional<double> realOf(Object object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = valueOf(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    double real = 0;
    if (value->get_double().get(real) == simdjson::SUCCESS)
        return real;
    if (value->is_int64())
        return double(value->get_int64().value_unsafe());
    return double(value->get_uint64().value_unsafe());
}

bool flagOf(Object object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = valueOf(object, key);
    return value && value->is_bool() && value->get_bool().value_unsafe();
}

std::optional<QString> textOf(Object object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = valueOf(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return jsonQString(value->get_string().value_unsafe());
}

std::optional<QString> nonEmptyTextOf(Object object, std::string_view key)
{
    std::optional<QString> text = textOf(object, key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// Takes the value when there is one; an absent value keeps the field.
template <typename Field, typename Value>
void keepUnlessAbsent(Field& field, std::optional<Value> value)
{
    if (value)
        field = std::move(*value);
}

// The file name, else the clip id as a label, else a placeholder.
QString itemLabelOf(Object object)
{
    if (std::optional<QString> file = nonEmptyTextOf(object, "file"))
        return *file;
    return clipLabelOrPlaceholder(QString(), textOf(object, "clip_id").value_or(QString()));
}

QList<ScanFileFailure> withFailure(QList<ScanFileFailure> failures, ScanFileFailure failure)
{
    if (failures.size() < ScanLibraryStore::kMaxLiveFailures)
        failures.append(std::move(failure));
    return failures;
}

ScanProgressState failureState(const std::optional<QString>& code, const QString& message)
{
    ScanProgressState next;
    next.code = code && !code->isEmpty() ? code : std::nullopt;
    next.stage = ScanLibraryStore::isNonRetryableConfigFailure(next.code, message) ? ScanStage::configError : ScanStage::error;
    next.errorMessage = message;
    return next;
}

ScanProgressState completedState(Object counters, ScanProgressState next)
{
    const qint64 cloudErrors = countOf(counters, "cloud_error");
    next.scanned = countOf(counters, "scanned");
    next.total = next.scanned;
    next.matched = countOf(counters, "matched");
    next.noMatch = countOf(counters, "no_match");
    next.cloudErrors = cloudErrors;
    next.errors = countOf(counters, "errors");
    next.localized = countOf(counters, "localized");
    next.cataloged = countOf(counters, "cataloged");
    next.analyzed = countOf(counters, "analyzed");
    next.onboarded = countOf(counters, "onboarded_to_library");
    next.backfillPending = countOf(counters, "backfill_pending");
    const bool nothingLanded = next.matched == 0 && next.localized == 0 && next.cataloged == 0 && next.onboarded == 0;
    next.stage = cloudErrors >= 1 && nothingLanded ? ScanStage::cloudError : ScanStage::completed;
    if (hasKey(counters, "unsupported_files"))
        next.unsupportedFiles = countOf(counters, "unsupported_files");
    next.backfillRunning = flagOf(counters, "backfill_running");
    keepUnlessAbsent(next.requiredToMix, optionalCountOf(counters, "required_to_mix"));
    keepUnlessAbsent(next.libraryReadyToMix, optionalCountOf(counters, "ready_to_mix"));
    if (std::optional<QString> reason = nonEmptyTextOf(counters, "stopped_reason")) {
        next.stoppedReason = std::move(reason);
        keepUnlessAbsent(next.stoppedRemaining, optionalCountOf(counters, "stopped_remaining"));
        keepUnlessAbsent(next.stoppedMessage, nonEmptyTextOf(counters, "message"));
        keepUnlessAbsent(next.stoppedFaultKind, nonEmptyTextOf(counters, "stopped_fault_kind"));
    }
    next.prepareDeferred = false;
    return next;
}

// The engine's time estimates of a preparation block; an absent one keeps its value.
void keepEstimates(Object block, ScanProgressState& next)
{
    keepUnlessAbsent(next.prepareSecondsPerItem, realOf(block, "prepare_seconds_per_item"));
    keepUnlessAbsent(next.prepareEtaSeconds, realOf(block, "prepare_eta_seconds"));
    keepUnlessAbsent(next.prepareEtaLowSeconds, realOf(block, "prepare_eta_low_seconds"));
    keepUnlessAbsent(next.prepareEtaHighSeconds, realOf(block, "prepare_eta_high_seconds"));
}

void applyPreparationFlags(Object block, ScanProgressState& next)
{
    next.prepareEtaPartial = flagOf(block, "prepare_eta_partial");
    next.prepareSeparationPending = flagOf(block, "prepare_separation_pending");
    next.prepareSeparationUnmeasured = flagOf(block, "prepare_separation_unmeasured");
    next.prepareUntimedSongs = countOf(block, "prepare_untimed_steps");
}

ScanProgressState preparingState(Object event, ScanProgressState next, qint64 done, qint64 total,
                                 std::optional<QString> currentItem)
{
    const std::optional<qint64> engineTotal = optionalCountOf(event, "prepare_total");
    const bool engineTotals = engineTotal && *engineTotal >= 1;
    if (engineTotals) {
        next.prepared = countOf(event, "prepare_done");
        next.prepareTotal = *engineTotal;
        next.prepareFailed = countOf(event, "prepare_failed");
    } else {
        next.prepared = done;
        next.prepareTotal = total;
    }
    const std::optional<QString> errorMessage = nonEmptyTextOf(event, "error_message");
    if (textOf(event, "result_status") == QStringLiteral("error") && errorMessage) {
        const std::optional<QString> kind = nonEmptyTextOf(event, "failure_kind");
        const std::optional<QString> remedy = nonEmptyTextOf(event, "failure_remedy");
        next.prepareFailureKind = kind.value_or(QStringLiteral("unknown"));
        keepUnlessAbsent(next.prepareFailureRemedy, remedy);
        next.fileFailures = withFailure(std::move(next.fileFailures), {itemLabelOf(event), *errorMessage, kind, remedy});
    } else {
        keepUnlessAbsent(next.prepareFailureKind, nonEmptyTextOf(event, "prepare_failure_kind"));
    }
    keepUnlessAbsent(next.prepareFailureStreak, optionalCountOf(event, "prepare_failure_streak"));
    if (engineTotals && !realOf(event, "prepare_eta_seconds")) {
        next.prepareSecondsPerItem.reset();
        next.prepareEtaSeconds.reset();
        next.prepareEtaLowSeconds.reset();
        next.prepareEtaHighSeconds.reset();
    } else {
        keepEstimates(event, next);
    }
    applyPreparationFlags(event, next);
    next.stage = ScanStage::preparing;
    next.prepareDeferred = false;
    keepUnlessAbsent(next.currentItem, std::move(currentItem));
    return next;
}

QList<ScanFileFailure> failuresFrom(Object summary, std::string_view key)
{
    QList<ScanFileFailure> failures;
    const std::optional<simdjson::dom::element> entries = valueOf(summary, key);
    if (!entries || !entries->is_array())
        return failures;
    const simdjson::dom::array items = entries->get_array().value_unsafe();
    for (simdjson::dom::element entry : items) {
        if (!entry.is_object())
            continue;
        const Object object = entry.get_object().value_unsafe();
        const std::optional<simdjson::dom::element> error = valueOf(object, "error");
        failures.append({itemLabelOf(object), error ? jsonValueText(*error) : QStringLiteral("?"),
                         nonEmptyTextOf(object, "fault"), nonEmptyTextOf(object, "remedy")});
    }
    return failures;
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
ScanProgressState preparingFromStatus(Object prepare, ScanProgressState next)
{
    next.stage = ScanStage::preparing;
    next.prepared = countOf(prepare, "prepare_done");
    next.prepareTotal = countOf(prepare, "prepare_total");
    next.prepareFailed = countOf(prepare, "prepare_failed");
    keepUnlessAbsent(next.prepareFailureKind, nonEmptyTextOf(prepare, "prepare_failure_kind"));
    keepUnlessAbsent(next.prepareFailureStreak, optionalCountOf(prepare, "prepare_failure_streak"));
    keepEstimates(prepare, next);
    applyPreparationFlags(prepare, next);
    return next;
}

// A pending value of the engine's resume report: a count, a flag, or
// something that cannot be counted (logged; pending with no count).
LibraryResumeState resumeFrom(std::optional<simdjson::dom::element> value, std::optional<QString> directory,
                              const QString& source, bool keyPresent)
{
    if (value && value->is_int64()) {
        if (value->get_int64().value_unsafe() < 1)
            return {};
        return {true, value->get_int64().value_unsafe(), std::move(directory)};
    }
    if (value && value->is_uint64())  // beyond the largest signed integer
        return {true, std::numeric_limits<qint64>::max(), std::move(directory)};
    if (value && value->is_bool()) {
        if (!value->get_bool().value_unsafe())
            return {};
        return {true, std::nullopt, std::move(directory)};
    }
    if (!value && !keyPresent && !directory)
        return {};
    AppLog::w(QStringLiteral("scan"), QStringLiteral("resume: ") + source
                                          + QStringLiteral(" reported a pending resume with an uncountable pending value (")
                                          + (value ? jsonValueText(*value) : QStringLiteral("null"))
                                          + QStringLiteral(") — rendering \"unknown\""));
    return {true, std::nullopt, std::move(directory)};
}

const QString kKnownQuietStages[] = {QStringLiteral("localize_completed"), QStringLiteral("analyze_completed"),
                                     QStringLiteral("analyze_skipped"), QStringLiteral("disk_exhausted"),
                                     QStringLiteral("separation_unavailable")};

}  // namespace

ScanLibraryStore::ScanLibraryStore(QObject* parent)
    : ChangeNotifier(parent)
    , _progress(std::make_shared<const ScanProgressState>())
{
}

void ScanLibraryStore::publish(ScanProgressState next)
{
    _progress.publish(std::make_shared<const ScanProgressState>(std::move(next)));
    notifyChanged();
}

bool ScanLibraryStore::isNonRetryableConfigFailure(const std::optional<QString>& code, const QString& message)
{
    static const QStringList kCodes{QStringLiteral("cloud_not_configured"), QStringLiteral("cloud_unauthorized"),
                                    QStringLiteral("unauthorized"), QStringLiteral("forbidden")};
    if (code && kCodes.contains(*code))
        return true;
    static const QRegularExpression kStatus(QStringLiteral("\\b(401|403)\\b"));
    const QString lower = message.toLower();
    return kStatus.match(lower).hasMatch() || lower.contains(QStringLiteral("unauthorized"))
           || lower.contains(QStringLiteral("forbidden"));
}

void ScanLibraryStore::startScan()
{
    _progressEventId.reset();
    publish(freshScanning());
}

void ScanLibraryStore::recordReply(const EngineFrame& reply)
{
    const Object object = reply.object();
    const std::optional<QString> status = textOf(object, "status");
    if (status == QStringLiteral("started") || status == QStringLiteral("already_running")) {
        if (std::optional<QString> id = nonEmptyTextOf(object, "progress_event_id"))
            _progressEventId = std::move(id);
        if (stage() == ScanStage::idle)
            publish(freshScanning());
        return;
    }
    if (status == QStringLiteral("success")) {
        publish(completedState(object, state()));
        recordSummary(reply);
        return;
    }
    std::optional<QString> message = hasKey(object, "message") ? nonEmptyTextOf(object, "message")
                                                                : nonEmptyTextOf(object, "error_message");
    if (!message)
        message = QStringLiteral("scan returned status=") + status.value_or(QStringLiteral("(missing)"));
    publish(failureState(textOf(object, "code"), *message));
}

void ScanLibraryStore::recordError(const QString& message, std::optional<QString> code)
{
    ScanProgressState next;
    next.stage = ScanStage::error;
    next.errorMessage = message;
    next.code = std::move(code);
    publish(std::move(next));
}

void ScanLibraryStore::recordSummary(const EngineFrame& summary)
{
    const Object object = summary.object();
    if (textOf(object, "status") == QStringLiteral("error")) {
        const std::optional<QString> message = hasKey(object, "message") ? nonEmptyTextOf(object, "message")
                                                                          : nonEmptyTextOf(object, "error_message");
        publish(failureState(textOf(object, "code"), message.value_or(QStringLiteral("the scan failed"))));
        return;
    }
    ScanProgressState next = state();
    if (next.stage != ScanStage::completed && next.stage != ScanStage::cloudError)
        next = completedState(object, std::move(next));
    QList<ScanFileFailure> failures = failuresFrom(object, "analyze_errors");
    failures.append(failuresFrom(object, "localize_errors"));
    if (const std::optional<simdjson::dom::element> byExt = valueOf(object, "unsupported_by_ext"); byExt && byExt->is_object()) {
        QStringList extensions;
        const Object members = byExt->get_object().value_unsafe();
        for (const auto member : members)
            extensions.append(jsonQString(member.key));
        extensions.sort();
        next.unsupportedExts = extensions;
    }
    if (!failures.isEmpty())
        next.fileFailures = std::move(failures);
    publish(std::move(next));
}

std::optional<LibraryResumeState> ScanLibraryStore::parseResume(const EngineFrame& reply)
{
    const Object object = reply.object();
    simdjson::dom::element resume;
    if (object.at_key("resume").get(resume) == simdjson::SUCCESS) {
        if (resume.is_object()) {
            const Object report = resume.get_object().value_unsafe();
            const bool hasPending = hasKey(report, "pending");
            return resumeFrom(valueOf(report, hasPending ? "pending" : "remaining"), nonEmptyTextOf(report, "directory"),
                              QStringLiteral("get_scan_status.resume"), hasPending || hasKey(report, "remaining"));
        }
        if (resume.is_null())
            return LibraryResumeState{};
        AppLog::w(QStringLiteral("scan"), QStringLiteral("resume: get_scan_status sent a `resume` of an unexpected type (")
                                              + QString::fromUtf8(JsonTypeNames::of(resume).data(),
                                                                  qsizetype(JsonTypeNames::of(resume).size()))
                                              + QStringLiteral(") — treated as UNKNOWN"));
        return LibraryResumeState{true, std::nullopt, std::nullopt};
    }
    const bool hasPending = hasKey(object, "library_resume_pending");
    if (!hasPending && !hasKey(object, "library_resume_directory"))
        return std::nullopt;
    return resumeFrom(valueOf(object, "library_resume_pending"), nonEmptyTextOf(object, "library_resume_directory"),
                      QStringLiteral("get_engine_capabilities"), hasPending);
}

void ScanLibraryStore::recordResume(const EngineFrame& reply)
{
    std::optional<LibraryResumeState> resume = parseResume(reply);
    if (!resume || *resume == state().resume)
        return;
    ScanProgressState next = state();
    next.resume = std::move(*resume);
    publish(std::move(next));
}

void ScanLibraryStore::recordEngineCapabilities(const EngineFrame& reply) { recordResume(reply); }

void ScanLibraryStore::recordScanStatus(const EngineFrame& reply, bool showSummary)
{
    const Object object = reply.object();
    if (textOf(object, "status") != QStringLiteral("success"))
        return;
    recordResume(reply);
    const std::optional<EngineFrame> summary = reply.memberFrame("summary");
    const std::optional<QString> id = nonEmptyTextOf(object, "progress_event_id");
    if (flagOf(object, "running")) {
        if (id)
            _progressEventId = id;
        if (stage() == ScanStage::idle)
            publish(freshScanning());
        const std::optional<simdjson::dom::element> prepare = valueOf(object, "prepare");
        if (prepare && prepare->is_object() && !isTerminal(stage())) {
            const Object block = prepare->get_object().value_unsafe();
            if (countOf(block, "prepare_total") > 0 && countOf(block, "prepare_remaining") > 0)
                publish(preparingFromStatus(block, state()));
        }
    }
    const bool finished = stage() == ScanStage::completed || stage() == ScanStage::cloudError;
    if (!summary || !(finished || (showSummary && stage() == ScanStage::idle)))
        return;
    if (id && !_progressEventId)
        _progressEventId = id;
    recordSummary(*summary);
}

void ScanLibraryStore::reset()
{
    _progressEventId.reset();
    ScanProgressState idle;
    idle.resume = state().resume;
    publish(std::move(idle));
}

void ScanLibraryStore::handleProgressEvent(const EngineFrame& event)
{
    const Object object = event.object();
    const std::optional<QString> id = textOf(object, "progress_event_id");
    const std::optional<QString> stageName = textOf(object, "stage");
    if (!id || !stageName)
        return;
    const QString& name = *stageName;
    if (name == QStringLiteral("started")) {
        _progressEventId = id;
        ScanProgressState next;
        next.stage = ScanStage::scanning;
        next.total = countOf(object, "total");
        next.filesFound = optionalCountOf(object, "files_found");
        next.directory = textOf(object, "directory");
        next.unsupportedFiles = countOf(object, "unsupported_files");
        next.requiredToMix = optionalCountOf(object, "required_to_mix");
        publish(std::move(next));
        return;
    }
    if (_progressEventId && *_progressEventId != *id)
        return;
    if (!_progressEventId)
        _progressEventId = id;

    const ScanProgressState& current = state();
    static const QStringList kGuarded{QStringLiteral("progress"), QStringLiteral("localize_started"),
                                      QStringLiteral("analyze_started"), QStringLiteral("localize_progress"),
                                      QStringLiteral("analyze_progress"), QStringLiteral("localize_deferred"),
                                      QStringLiteral("localize_error"), QStringLiteral("disk_preflight"),
                                      QStringLiteral("prepare_failures_repeating")};
    if (kGuarded.contains(name) && (current.stage == ScanStage::completed || current.stage == ScanStage::cloudError))
        return;

    ScanProgressState next = current;
    if (name == QStringLiteral("progress")) {
        next.stage = ScanStage::scanning;
        next.scanned = countOf(object, "index");
        next.total = countOf(object, "total");
        keepUnlessAbsent(next.currentFile, textOf(object, "file"));
        if (textOf(object, "result_status") == QStringLiteral("matched"))
            ++next.matchedSoFar;
    } else if (name == QStringLiteral("localize_started")) {
        const qint64 total = hasKey(object, "localizable") ? countOf(object, "localizable") : countOf(object, "total");
        next = preparingState(object, std::move(next), 0, total, std::nullopt);
    } else if (name == QStringLiteral("analyze_started")) {
        next = preparingState(object, std::move(next), 0, countOf(object, "no_match"), std::nullopt);
    } else if (name == QStringLiteral("localize_progress") || name == QStringLiteral("analyze_progress")) {
        next = preparingState(object, std::move(next), countOf(object, "index"), countOf(object, "total"), itemLabelOf(object));
    } else if (name == QStringLiteral("localize_deferred")) {
        next.prepareDeferred = true;
    } else if (std::find(std::begin(kKnownQuietStages), std::end(kKnownQuietStages), name) != std::end(kKnownQuietStages)) {
        return;
    } else if (name == QStringLiteral("localize_error")) {
        const std::optional<QString> message = nonEmptyTextOf(object, "error_message");
        if (!message)
            return;
        next.fileFailures.append({QStringLiteral("localize"), *message, std::nullopt, std::nullopt});
    } else if (name == QStringLiteral("disk_preflight")) {
        keepUnlessAbsent(next.diskNeededBytes, optionalCountOf(object, "needed_bytes"));
        keepUnlessAbsent(next.diskFreeBytes, optionalCountOf(object, "free_bytes"));
        keepUnlessAbsent(next.diskDirectory, nonEmptyTextOf(object, "directory"));
    } else if (name == QStringLiteral("prepare_failures_repeating")) {
        const std::optional<QString> kind = nonEmptyTextOf(object, "failure_kind");
        keepUnlessAbsent(next.prepareEscalationKind, kind);
        keepUnlessAbsent(next.prepareEscalationMessage, nonEmptyTextOf(object, "message"));
        keepUnlessAbsent(next.prepareFailureKind, kind);
        keepUnlessAbsent(next.prepareFailureRemedy, nonEmptyTextOf(object, "failure_remedy"));
        keepUnlessAbsent(next.prepareFailureStreak, optionalCountOf(object, "consecutive_failures"));
    } else if (name == QStringLiteral("completed")) {
        next = completedState(object, std::move(next));
    } else if (name == QStringLiteral("error")) {
        const QString message = nonEmptyTextOf(object, "message")
                                    .value_or(nonEmptyTextOf(object, "error_message").value_or(QStringLiteral("the scan failed")));
        next = failureState(textOf(object, "code"), message);
        next.diskNeededBytes = current.diskNeededBytes;
        next.diskFreeBytes = current.diskFreeBytes;
        next.diskDirectory = current.diskDirectory;
        keepUnlessAbsent(next.diskNeededBytes, optionalCountOf(object, "needed_bytes"));
        keepUnlessAbsent(next.diskFreeBytes, optionalCountOf(object, "free_bytes"));
        keepUnlessAbsent(next.diskDirectory, nonEmptyTextOf(object, "directory"));
        next.resume = current.resume;
        next.unknownStages = current.unknownStages;
    } else if (name == QStringLiteral("backfill_started")) {
        next.backfillPending = countOf(object, "pending");
        next.backfillRunning = true;
    } else if (name == QStringLiteral("backfill_completed")) {
        next.backfillPending = 0;
        next.backfillRunning = false;
        next.backfillDone = true;
        next.backfillFailed = countOf(object, "failed");
        next.localized += countOf(object, "localized");
        next.onboarded += countOf(object, "onboarded_to_library");
    } else if (name == QStringLiteral("backfill_error")) {
        const std::optional<QString> message = nonEmptyTextOf(object, "error_message");
        AppLog::w(QStringLiteral("onboarding"), QStringLiteral("backfill error"), message.value_or(QString()));
        next.backfillRunning = false;
        next.backfillError = message.value_or(QStringLiteral("backfill failed"));
    } else {
        AppLog::w(QStringLiteral("scan"), QStringLiteral("scan_progress: unrecognised stage \"") + name
                                              + QStringLiteral("\" — not rendered; recorded as a diagnostic (app older than the engine?)"));
        if (next.unknownStages.contains(name) || next.unknownStages.size() >= kMaxUnknownStages)
            return;
        next.unknownStages.append(name);
    }
    publish(std::move(next));
}
