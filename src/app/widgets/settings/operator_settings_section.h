/*
 * Declares a settings section that keeps its own list of workers, a set of worker names and two
 * flags beside the widgets it shows. Fetching, toggling and the stop question can wait on an
 * answer, so they are typed as coroutines. The remaining private methods are plain calls that
 * finish before they return.
 */
#pragma once

#include "models/engine/fleet_worker.h"
#include "widgets/settings/host_settings_section.h"

#include <QCoroFwd>
#include <QList>
#include <QSet>

class AudioOutputRow;
class QLabel;
class QVBoxLayout;

// "Host controls": the engine's workers with a switch each, and under them
// the audio output row. Stopping the audio engine asks first; a failed start
// or stop puts the switch back and says why.
class OperatorSettingsSection final : public HostSettingsSection {
    Q_OBJECT

public:
    static inline const QString kUnavailableKey = QStringLiteral("worker-fleet-unavailable");
    static inline const QString kTogglePrefix = QStringLiteral("worker-toggle-");
    static inline const QString kProgressPrefix = QStringLiteral("worker-op-progress-");
    static inline const QString kConfirmDialogKey = QStringLiteral("stop-audio-engine-confirm-dialog");
    static inline const QString kConfirmCancelKey = QStringLiteral("stop-audio-engine-cancel");
    static inline const QString kConfirmStopKey = QStringLiteral("stop-audio-engine-confirm");
    static inline const QString kFailedKey = QStringLiteral("worker-op-failed");
    static inline const QString kAudioEngine = QStringLiteral("audio_engine");
    static inline const QString kVisualizer = QStringLiteral("visualizer");

    OperatorSettingsSection(SettingsServices services, QWidget* parent = nullptr);

    [[nodiscard]] AudioOutputRow* audioOutput() const { return _audioOutput; }
    [[nodiscard]] static QString workerLabel(const QString& name);

private:
    QCoro::Task<void> maybeFetch();
    // The name is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference could outlive the caller's string once the body suspends.
    QCoro::Task<void> onToggle(QString name, bool on);
    QCoro::Task<bool> confirmStopAudioEngine();
    void setWorker(const QString& name, bool running);
    [[nodiscard]] bool workerRunning(const QString& name) const;
    void rebuildLines();
    void render();

    QList<FleetWorker> _workers;
    bool _loaded = false;
    bool _unavailable = false;
    QSet<QString> _pending;
    // The widget pointers from here on have no initial value, unlike the flags above, so the
    // constructor has to set them before anything reads them.
    QLabel* _unavailableLine;
    QWidget* _lines;
    QVBoxLayout* _linesColumn;
    QStringList _shownNames;
    AudioOutputRow* _audioOutput;
};
