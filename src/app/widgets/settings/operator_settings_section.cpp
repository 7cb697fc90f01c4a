/*
 * Lists the engine's workers for the host, each with a switch to start or stop it, above a row for
 * the audio output. _workers is the model: maybeFetch() replaces it, onToggle() changes single
 * entries, and render() copies it into the widgets. Lines are found by object names made of a
 * prefix and the worker's name, so a name has to be unique in the list. _pending holds the names
 * with a request under way, whose switch is disabled and whose spinner shows.
 */
#include "widgets/settings/operator_settings_section.h"

#include "constants/palette.h"
#include "services/workers/worker_requests.h"
#include "utils/detached_task.h"
#include "utils/engine_failure.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/progress_ring.h"
#include "widgets/settings/audio_output_row.h"
#include "widgets/settings/settings_confirmation.h"
#include "widgets/settings/settings_text.h"
#include "widgets/theme/toggle_switch.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr std::chrono::milliseconds kWorkerSnackBar{3000};
constexpr int kWorkerSpinnerPx = 14;

QString workerAction(const QString& name, bool on)
{
    if (name == OperatorSettingsSection::kAudioEngine)
        return on ? QStringLiteral("start the audio engine") : QStringLiteral("stop the audio engine");
    return on ? QStringLiteral("start that program") : QStringLiteral("stop that program");
}

}  // namespace

OperatorSettingsSection::OperatorSettingsSection(SettingsServices services, QWidget* parent)
    : HostSettingsSection(std::move(services), parent)
{
    QVBoxLayout* rows = column();
    QLabel* title = SettingsText::heading(QStringLiteral("Host controls"), body());
    rows->addWidget(title);
    rows->addWidget(SettingsText::caption(QStringLiteral("Start or stop the audio engine and check the audio output."), body()));
    rows->addWidget(SettingsText::heading(QStringLiteral("Background programs"), body()));
    _unavailableLine = SettingsText::colored(
        QStringLiteral("Couldn't load the list. Restart Quorbel if this keeps happening."), Palette::kErrorText, body());
    _unavailableLine->setObjectName(kUnavailableKey);
    rows->addWidget(_unavailableLine);
    _lines = new QWidget(body());
    _linesColumn = new QVBoxLayout(_lines);
    _linesColumn->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(_lines);
    _audioOutput = new AudioOutputRow(this->services(), body());
    rows->addWidget(_audioOutput);

    // A failed read also sets _loaded, so _unavailable is needed here for a reconnect to try the
    // list again.
    followReconnects([this] { return !_loaded || _unavailable; }, [this] { return maybeFetch(); });
    render();
}

QString OperatorSettingsSection::workerLabel(const QString& name)
{
    return name == kAudioEngine ? QStringLiteral("Audio engine") : QStringLiteral("Background program");
}

QCoro::Task<> OperatorSettingsSection::maybeFetch()
{
    WorkerRequests* workers = services().workers;
    if ((_loaded && !_unavailable) || !workers || !services().isHost())
        co_return;
    QPointer<OperatorSettingsSection> self(this);
    const EngineResult<QList<FleetWorker>> answer = co_await workers->fleetWorkers();
    if (!self)
        co_return;
    _loaded = true;
    // The old _workers stay in place on failure; render() hides the lines and shows the error text
    // instead.
    if (!answer.ok()) {
        _unavailable = true;
        render();
        co_return;
    }
    _unavailable = false;
    _workers.clear();
    for (const FleetWorker& worker : *answer) {
        // The visualizer is left out of the model, so it gets no line and no switch.
        if (worker.name != kVisualizer)
            _workers.append(worker);
    }
    render();
}

bool OperatorSettingsSection::workerRunning(const QString& name) const
{
    for (const FleetWorker& worker : _workers) {
        if (worker.name == name)
            return worker.running;
    }
    // A name that is not in the list counts as stopped.
    return false;
}

void OperatorSettingsSection::setWorker(const QString& name, bool running)
{
    for (FleetWorker& worker : _workers) {
        if (worker.name == name) {
            worker.running = running;
            return;
        }
    }
    // An unknown name is added at the end, and the next render() then builds a line for it.
    _workers.append({name, running});
}

QCoro::Task<bool> OperatorSettingsSection::confirmStopAudioEngine()
{
    SettingsConfirmation question{
        .dialogKey = kConfirmDialogKey,
        .title = QStringLiteral("Stop the audio engine?"),
        .text = QStringLiteral("Playback stops right away.\n\nYour mix, playlists and library stay as they are, and "
                               "requests still come in. Turn the engine back on here to hear sound again."),
        .note = {},
        .cancelLabel = QStringLiteral("Keep playing"),
        .cancelKey = kConfirmCancelKey,
        .confirmLabel = QStringLiteral("Stop engine"),
        .confirmKey = kConfirmStopKey,
        .confirmColor = Palette::kFailure,
    };
    co_return co_await askSettingsConfirmation(OverlayHost::of(this), std::move(question));
}

// The name is taken by value: rebuildLines() may delete the switch, and with it the lambda holding
// the captured name, while this coroutine waits.
QCoro::Task<> OperatorSettingsSection::onToggle(QString name, bool on)
{
    WorkerRequests* workers = services().workers;
    if (!workers)
        co_return;
    QPointer<OperatorSettingsSection> self(this);
    // Stopping the audio engine is the one change that asks first; starting it, or switching
    // another worker, goes straight to the request.
    if (name == kAudioEngine && !on) {
        const bool stop = co_await confirmStopAudioEngine();
        if (!self)
            co_return;
        if (!stop) {
            // The switch has already flipped on screen, but _workers still has the old state, so
            // rendering flips it back.
            render();
            co_return;
        }
    }
    QPointer<OverlayHost> messenger = OverlayHost::of(this);
    // Has to be read before setWorker() overwrites it, as it is the state to restore on failure.
    const bool previous = workerRunning(name);
    _pending.insert(name);
    // The wanted state shows at once. Switching off a running worker shows off with a spinner; a
    // failure returns it to on, and a success takes the state the engine reports.
    setWorker(name, on);
    render();
    const bool connected = services().connected();
    QCoro::Task<EngineResult<bool>> switching = workers->switchWorker(name, on);
    const EngineResult<bool> answer = co_await std::move(switching);
    if (!self)
        co_return;
    _pending.remove(name);
    setWorker(name, answer.ok() ? *answer : previous);
    render();
    if (!answer.ok())
        showFailure(messenger, answer.error(), workerAction(name, on), connected, kWorkerSnackBar, kFailedKey);
}

void OperatorSettingsSection::rebuildLines()
{
    QStringList names;
    for (const FleetWorker& worker : _workers)
        names.append(worker.name);
    // Lines are rebuilt only when the names or their order change, so a mere change of running
    // state keeps the existing switches.
    if (names == _shownNames)
        return;
    _shownNames = names;
    // findChildren() returns a separate list, so taking lines out of _lines inside the loop does
    // not disturb it.
    for (QWidget* line : _lines->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A switch may be in the middle of its own signal.
        line->hide();
        // deleteLater() leaves the line alive until the event loop runs. Detaching it now keeps
        // findChild() in render() from picking an old switch with the same object name over the
        // new one.
        line->setParent(nullptr);
        line->deleteLater();
    }
    for (const QString& name : names) {
        auto* line = new QWidget(_lines);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(SettingsText::body(workerLabel(name), line), 1);
        auto* spinner = new ProgressRing(kWorkerSpinnerPx, 2, line);
        spinner->setObjectName(kProgressPrefix + name);
        row->addWidget(spinner);
        auto* toggle = new ToggleSwitch(line);
        toggle->setObjectName(kTogglePrefix + name);
        toggle->setAccessibleName(workerLabel(name));
        row->addWidget(toggle);
        // toggled fires for changes made from code as well as by the user, so code that sets a
        // switch has to block its signals.
        connect(toggle, &QCheckBox::toggled, this, [this, name](bool on) {
            startDetached(onToggle(name, on), QStringLiteral("settings"), QStringLiteral("worker switch"));
        });
        _linesColumn->addWidget(line);
    }
}

void OperatorSettingsSection::render()
{
    _unavailableLine->setVisible(_unavailable);
    _lines->setVisible(!_unavailable);
    rebuildLines();
    for (const FleetWorker& worker : _workers) {
        const bool pending = _pending.contains(worker.name);
        if (auto* toggle = _lines->findChild<ToggleSwitch*>(kTogglePrefix + worker.name)) {
            // Without this, painting a state that differs from the switch would call onToggle()
            // and send a request, or open the stop question.
            const QSignalBlocker quiet(toggle);
            toggle->setChecked(worker.running);
            toggle->setEnabled(!pending);
        }
        if (auto* spinner = _lines->findChild<ProgressRing*>(kProgressPrefix + worker.name))
            spinner->setVisible(pending);
    }
}
