#pragma once

#include "models/library/processing_manifest.h"
#include "models/library/processing_progress.h"
#include "state/change_notifier.h"
#include "state/library/clip_processing_failure.h"
#include "utils/json_value.h"

#include <QHash>
#include <QString>

#include <optional>

// The preparation manifest of the host's whole catalogue (counts, ETA, run
// state, halt, give-up, batch phase) and the last stage and failure of each
// song, fed by the engine's pushes and one refetch per host connection.
// Values of the wrong type are skipped field by field (see
// `ProcessingManifest`); reading a push never fails.
class CatalogProcessingStore final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit CatalogProcessingStore(QObject* parent = nullptr);

    [[nodiscard]] qint64 pending() const { return _pending; }
    [[nodiscard]] qint64 inProgress() const { return _inProgress; }
    [[nodiscard]] qint64 done() const { return _done; }
    [[nodiscard]] qint64 failed() const { return _failed; }
    [[nodiscard]] double etaSeconds() const { return _etaSeconds; }
    [[nodiscard]] bool live() const { return _live; }
    [[nodiscard]] bool userStopped() const { return _userStopped; }
    [[nodiscard]] const std::optional<JsonValue>& etaCalibration() const { return _etaCalibration; }
    [[nodiscard]] std::optional<QString> etaCalibrationSource() const;
    [[nodiscard]] bool etaIsPreMeasurement() const { return etaCalibrationSource() == QStringLiteral("default"); }
    [[nodiscard]] const std::optional<QString>& halted() const { return _halted; }
    [[nodiscard]] const std::optional<QString>& haltReason() const { return _haltReason; }
    [[nodiscard]] const std::optional<QString>& skipped() const { return _skipped; }
    [[nodiscard]] bool gaveUp() const { return _gaveUp; }
    [[nodiscard]] const std::optional<QString>& phase() const { return _phase; }
    [[nodiscard]] std::optional<qint64> phaseIndex() const { return _phaseIndex; }
    [[nodiscard]] std::optional<qint64> phaseTotal() const { return _phaseTotal; }
    [[nodiscard]] const QHash<QString, QString>& clipStatus() const { return _clipStatus; }
    [[nodiscard]] std::optional<QString> statusFor(const QString& clipId) const;
    [[nodiscard]] std::optional<ClipProcessingFailure> failureFor(const QString& clipId) const;

    // A "processing_progress" push (or a manifest reply); always notifies.
    void handleProgressEvent(const ProcessingProgress& event);
    // A "readiness_snapshot" push: its manifest fields only; always notifies.
    void handleReadinessSnapshot(const ProcessingManifest& manifest);
    // The refetch of the manifest (see `LibraryFeed::refetchCatalogProcessing`):
    // `beginRefetch` answers false while one is under way; the pushes counted
    // meanwhile tell whether its reply is still the newest word.
    [[nodiscard]] bool beginRefetch();
    void endRefetch();
    [[nodiscard]] qint64 pushCount() const { return _pushCount; }
    // Logs that the manifest stays push-fed, once per store lifetime.
    void warnManifestUnavailable(const QString& message, const QString& detail);
    void markUserStopped(bool value);
    void clearGaveUp();
    void reset();

private:
    void applyManifestFields(const ProcessingManifest& manifest);
    void applyPhaseEnvelope(const ProcessingProgress& event);

    qint64 _pending = 0;
    qint64 _inProgress = 0;
    qint64 _done = 0;
    qint64 _failed = 0;
    double _etaSeconds = 0;
    bool _live = false;
    bool _userStopped = false;
    std::optional<JsonValue> _etaCalibration;
    std::optional<QString> _halted;
    std::optional<QString> _haltReason;
    std::optional<QString> _skipped;
    bool _gaveUp = false;
    std::optional<QString> _phase;
    std::optional<qint64> _phaseIndex;
    std::optional<qint64> _phaseTotal;
    QHash<QString, QString> _clipStatus;
    QHash<QString, ClipProcessingFailure> _clipFailures;

    bool _refetchInFlight = false;
    qint64 _pushCount = 0;
    bool _loggedInvalidGaveUp = false;
    bool _loggedMalformedPhase = false;
    bool _loggedManifestUnavailable = false;
};
