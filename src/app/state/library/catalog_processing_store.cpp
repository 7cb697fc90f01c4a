/*
 * Merges the engine's partial processing pushes into one picture of the catalogue and its songs.
 * Progress events and readiness snapshots share `applyManifestFields`, where an absent field
 * leaves the stored value alone; a progress event then adds what it says about a single song or
 * the batch phase. Each handled push raises a counter and notifies once, after the fields are in
 * place. The once-only warnings and the refetch flag are kept apart from the manifest and outlast
 * `reset`.
 */
#include "state/library/catalog_processing_store.h"

#include "utils/app_log.h"

#include <nlohmann/json.hpp>

namespace {

const QString kCatalogProcessingTag = QStringLiteral("catalog-processing");
const QString kPushFed = QStringLiteral(" — the processing manifest stays push-fed");

}  // namespace

CatalogProcessingStore::CatalogProcessingStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

// None when the calibration is missing or not an object, or its "source" is absent, not a string
// or empty; `etaIsPreMeasurement` is then false.
std::optional<QString> CatalogProcessingStore::etaCalibrationSource() const
{
    if (!_etaCalibration || !(*_etaCalibration)->is_object())
        return std::nullopt;
    const OrderedJson& calibration = **_etaCalibration;
    const auto source = calibration.find("source");
    if (source == calibration.end() || !source->is_string())
        return std::nullopt;
    QString text = QString::fromStdString(source->get<std::string>());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> CatalogProcessingStore::statusFor(const QString& clipId) const
{
    const auto found = _clipStatus.constFind(clipId);
    if (found == _clipStatus.cend())
        return std::nullopt;
    return *found;
}

std::optional<ClipProcessingFailure> CatalogProcessingStore::failureFor(const QString& clipId) const
{
    const auto found = _clipFailures.constFind(clipId);
    if (found == _clipFailures.cend())
        return std::nullopt;
    return *found;
}

void CatalogProcessingStore::applyManifestFields(const ProcessingManifest& manifest)
{
    // Copies a value only if the push carried it: with `pending` 4 stored, a push naming just
    // `done` 7 leaves the 4 and sets the 7.
    const auto take = [](auto& field, const auto& value) {
        if (value)
            field = *value;
    };
    take(_pending, manifest.pending);
    take(_inProgress, manifest.inProgress);
    take(_done, manifest.done);
    take(_failed, manifest.failed);
    take(_etaSeconds, manifest.etaSeconds);
    take(_live, manifest.live);
    take(_userStopped, manifest.userStopped);
    if (manifest.etaCalibration)
        _etaCalibration = manifest.etaCalibration;
    take(_halted, manifest.halted);
    take(_haltReason, manifest.haltReason);
    take(_skipped, manifest.skipped);
    // The count below is applied after this and wins when both are given: a count of 0 clears the
    // state, 2 sets it.
    take(_gaveUp, manifest.notBeforeGaveUp);
    if (manifest.gaveUp) {
        _gaveUp = *manifest.gaveUp > 0;
    } else if (manifest.invalidGaveUp && !_loggedInvalidGaveUp) {
        _loggedInvalidGaveUp = true;
        AppLog::w(kCatalogProcessingTag, QStringLiteral("processing manifest carried an invalid gave_up count — preserving the last retry state"),
                  QStringLiteral("{\"gave_up\": ") + *manifest.invalidGaveUp + QStringLiteral("}"));
    }
    // The three parts are replaced together, so an index is never paired with the total of an
    // earlier phase.
    if (manifest.phase) {
        _phase = manifest.phase->name;
        _phaseIndex = manifest.phase->index;
        _phaseTotal = manifest.phase->total;
    }
}

void CatalogProcessingStore::applyPhaseEnvelope(const ProcessingProgress& event)
{
    // Taken only when complete; a partial envelope changes nothing and is logged just the first
    // time.
    const ProcessingManifest::Phase& envelope = event.envelope;
    if (envelope.name && envelope.index && envelope.total) {
        _phase = envelope.name;
        _phaseIndex = envelope.index;
        _phaseTotal = envelope.total;
        return;
    }
    if (_loggedMalformedPhase)
        return;
    _loggedMalformedPhase = true;
    AppLog::w(kCatalogProcessingTag, QStringLiteral("a phase envelope named no usable phase/index/of — the batch phase stays as it was"),
              event.envelopeText);
}

void CatalogProcessingStore::handleProgressEvent(const ProcessingProgress& event)
{
    ++_pushCount;
    applyManifestFields(event.manifest);
    // Comes after the manifest, so that a give-up reported by the event overrides a count of 0 in
    // the same push.
    if (event.faultGaveUp)
        _gaveUp = true;
    if (event.clipId && event.stage) {
        const QString& clipId = *event.clipId;
        const QString& stage = *event.stage;
        if (stage == QStringLiteral("started")) {
            _clipStatus.insert(clipId, QStringLiteral("processing"));
            _clipFailures.remove(clipId);
        } else if (stage == QStringLiteral("completed")) {
            _clipStatus.insert(clipId, QStringLiteral("ready"));
            _clipFailures.remove(clipId);
            // A completed song clears an older halt; one named by this event was stored just above
            // and must survive.
            if (!event.namesHalt) {
                _halted.reset();
                _haltReason.reset();
            }
        } else if (stage == QStringLiteral("failed") || stage == QStringLiteral("deferred")) {
            // Both stages double as the status word, and the reason stays until the song starts or
            // completes or the store is reset.
            _clipStatus.insert(clipId, stage);
            _clipFailures.insert(clipId, ClipProcessingFailure{event.fault, event.remedy});
        } else if (stage == QStringLiteral("phase")) {
            applyPhaseEnvelope(event);
        }
    }
    notifyChanged();
}

void CatalogProcessingStore::handleReadinessSnapshot(const ProcessingManifest& manifest)
{
    ++_pushCount;
    applyManifestFields(manifest);
    notifyChanged();
}

// A caller that gets true must call `endRefetch` on every way out, or later refetches are refused.
bool CatalogProcessingStore::beginRefetch()
{
    if (_refetchInFlight)
        return false;
    _refetchInFlight = true;
    return true;
}

void CatalogProcessingStore::endRefetch()
{
    _refetchInFlight = false;
}

void CatalogProcessingStore::warnManifestUnavailable(const QString& message, const QString& detail)
{
    if (_loggedManifestUnavailable)
        return;
    _loggedManifestUnavailable = true;
    AppLog::w(kCatalogProcessingTag, message + kPushFed, detail);
}

void CatalogProcessingStore::markUserStopped(bool value)
{
    setAndNotify(_userStopped, value);
}

void CatalogProcessingStore::clearGaveUp()
{
    setAndNotify(_gaveUp, false);
}

void CatalogProcessingStore::reset()
{
    // A store still at its defaults is left without a notification. A new manifest field belongs
    // both in this test and in the clearing below, or a reset could leave it behind.
    const bool initial = _pending == 0 && _inProgress == 0 && _done == 0 && _failed == 0 && _etaSeconds == 0 && !_live
                         && !_userStopped && !_etaCalibration && !_halted && !_haltReason && !_skipped && !_gaveUp
                         && !_phase && !_phaseIndex && !_phaseTotal && _clipStatus.isEmpty() && _clipFailures.isEmpty();
    if (initial)
        return;
    _pending = _inProgress = _done = _failed = 0;
    _etaSeconds = 0;
    _live = _userStopped = _gaveUp = false;
    _etaCalibration.reset();
    _halted.reset();
    _haltReason.reset();
    _skipped.reset();
    _phase.reset();
    _phaseIndex.reset();
    _phaseTotal.reset();
    _clipStatus.clear();
    _clipFailures.clear();
    notifyChanged();
}
