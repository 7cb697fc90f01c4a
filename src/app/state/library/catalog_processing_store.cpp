#include "state/library/catalog_processing_store.h"

#include "utils/app_log.h"
#include "utils/json_element_of.h"
#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"
#include "utils/ordered_json_of.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

const QString kCatalogProcessingTag = QStringLiteral("catalog-processing");
const QString kPushFed = QStringLiteral(" — the processing manifest stays push-fed");

// A present key's value as a kept text: non-blank text as it is, else none.
std::optional<QString> keptText(const JsonObjectReader& reader, std::string_view key)
{
    const std::optional<QString> text = reader.optionalString(key);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QString memberText(const JsonObjectReader& reader, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = reader.field(key);
    return value ? jsonValueText(*value) : QStringLiteral("null");
}

}  // namespace

CatalogProcessingStore::CatalogProcessingStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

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

void CatalogProcessingStore::applyManifestFields(simdjson::dom::object event)
{
    const JsonObjectReader reader(event);
    const auto count = [&reader](std::string_view key, qint64& field) {
        if (const std::optional<qint64> value = reader.optionalInt(key))
            field = *value;
    };
    count("pending", _pending);
    count("in_progress", _inProgress);
    count("done", _done);
    count("failed", _failed);
    if (const std::optional<double> eta = reader.optionalNumber("eta_seconds"))
        _etaSeconds = *eta;
    if (const std::optional<bool> live = reader.optionalBool("live"))
        _live = *live;
    if (const std::optional<bool> stopped = reader.optionalBool("user_stopped"))
        _userStopped = *stopped;
    if (const std::optional<simdjson::dom::object> calibration = reader.optionalObject("eta_calibration"))
        _etaCalibration = orderedJsonOf(jsonElementOf(*calibration));
    const auto text = [&reader](std::string_view key, std::optional<QString>& field) {
        if (reader.contains(key))
            field = keptText(reader, key);
    };
    text("halted", _halted);
    text("halt_reason", _haltReason);
    text("skipped", _skipped);
    if (reader.contains("not_before")) {
        const std::optional<simdjson::dom::object> notBefore = reader.optionalObject("not_before");
        _gaveUp = notBefore && JsonObjectReader(*notBefore).optionalString("reason") == QStringLiteral("gave_up");
    }
    if (reader.contains("gave_up")) {
        const std::optional<qint64> gaveUp = reader.optionalInt("gave_up");
        if (gaveUp && *gaveUp >= 0) {
            _gaveUp = *gaveUp > 0;
        } else if (!_loggedInvalidGaveUp) {
            _loggedInvalidGaveUp = true;
            AppLog::w(kCatalogProcessingTag, QStringLiteral("processing manifest carried an invalid gave_up count — preserving the last retry state"),
                      QStringLiteral("{\"gave_up\": ") + memberText(reader, "gave_up") + QStringLiteral("}"));
        }
    }
    if (reader.contains("phase") && reader.contains("phase_index") && reader.contains("phase_total")) {
        _phase = keptText(reader, "phase");
        _phaseIndex = reader.optionalInt("phase_index");
        _phaseTotal = reader.optionalInt("phase_total");
    }
}

void CatalogProcessingStore::applyPhaseEnvelope(simdjson::dom::object event)
{
    const JsonObjectReader reader(event);
    const std::optional<QString> phase = keptText(reader, "phase");
    const std::optional<qint64> index = reader.optionalInt("index");
    const std::optional<qint64> of = reader.optionalInt("of");
    if (phase && index && of) {
        _phase = phase;
        _phaseIndex = index;
        _phaseTotal = of;
        return;
    }
    if (_loggedMalformedPhase)
        return;
    _loggedMalformedPhase = true;
    AppLog::w(kCatalogProcessingTag, QStringLiteral("a phase envelope named no usable phase/index/of — the batch phase stays as it was"),
              QStringLiteral("{\"phase\": ") + memberText(reader, "phase") + QStringLiteral(", \"index\": ")
                  + memberText(reader, "index") + QStringLiteral(", \"of\": ") + memberText(reader, "of")
                  + QStringLiteral("}"));
}

void CatalogProcessingStore::handleProgressEvent(simdjson::dom::object event)
{
    ++_pushCount;
    applyManifestFields(event);
    const JsonObjectReader reader(event);
    if (reader.optionalString("fault_kind") == QStringLiteral("gave_up"))
        _gaveUp = true;
    const std::optional<QString> clipId = reader.optionalString("clip_id");
    const std::optional<QString> stage = reader.optionalString("stage");
    if (clipId && !clipId->isEmpty() && stage) {
        if (*stage == QStringLiteral("started")) {
            _clipStatus.insert(*clipId, QStringLiteral("processing"));
            _clipFailures.remove(*clipId);
        } else if (*stage == QStringLiteral("completed")) {
            _clipStatus.insert(*clipId, QStringLiteral("ready"));
            _clipFailures.remove(*clipId);
            if (!reader.contains("halted")) {
                _halted.reset();
                _haltReason.reset();
            }
        } else if (*stage == QStringLiteral("failed") || *stage == QStringLiteral("deferred")) {
            _clipStatus.insert(*clipId, *stage);
            _clipFailures.insert(*clipId, ClipProcessingFailure::fromEvent(event));
        } else if (*stage == QStringLiteral("phase")) {
            applyPhaseEnvelope(event);
        }
    }
    notifyChanged();
}

void CatalogProcessingStore::handleReadinessSnapshot(simdjson::dom::object event)
{
    ++_pushCount;
    applyManifestFields(event);
    notifyChanged();
}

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
