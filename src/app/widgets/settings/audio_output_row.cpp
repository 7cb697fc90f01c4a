/*
 * Shows the engine's audio output and lets the host reconnect it. Both fetch and reconnect ask the
 * workers for the audio health, store the answer in a few fields through applyHealth, and call
 * render, which derives the visibility and texts from those fields. Both are coroutines that may
 * resume after the row is destroyed, so they test a weak pointer after each wait.
 */
#include "widgets/settings/audio_output_row.h"

#include "constants/palette.h"
#include "platform/clock.h"
#include "services/workers/worker_requests.h"
#include "utils/detached_task.h"
#include "utils/engine_failure.h"
#include "widgets/elided_label.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/progress_ring.h"
#include "widgets/settings/settings_text.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr std::chrono::milliseconds kReconnectSnackBar{3000};
constexpr int kOutputSpinnerPx = 14;

}  // namespace

AudioOutputRow::AudioOutputRow(SettingsServices services, QWidget* parent)
    : HostSettingsSection(std::move(services), parent)
{
    QVBoxLayout* rows = column();
    auto* line = new QHBoxLayout();
    line->addWidget(SettingsText::body(QStringLiteral("Output"), body()));
    line->addStretch(1);
    _device = new ElidedLabel(QString(), body());
    _device->setObjectName(kDeviceNameKey);
    _device->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(_device, 1);
    _loading = new ProgressRing(kOutputSpinnerPx, 2, body());
    _loading->setObjectName(kLoadingKey);
    line->addWidget(_loading);
    rows->addLayout(line);

    _unavailableLine = SettingsText::colored(
        QStringLiteral("Couldn't read the audio output. Restart Quorbel if this keeps happening."), Palette::kErrorText, body());
    _unavailableLine->setObjectName(kUnavailableKey);
    rows->addWidget(_unavailableLine);
    _bootDefault = SettingsText::caption(QStringLiteral("Quorbel uses the output that was your default when it started. "
                                                        "After you switch outputs, tap Reconnect audio."),
                                         body());
    _bootDefault->setObjectName(kBootDefaultKey);
    rows->addWidget(_bootDefault);
    _warning = SettingsText::colored(QString(), Palette::kWarning, body());
    _warning->setObjectName(kDegradedKey);
    rows->addWidget(_warning);
    _reconnect = new QPushButton(QStringLiteral("Reconnect audio"), body());
    _reconnect->setObjectName(kReconnectKey);
    rows->addWidget(_reconnect, 0, Qt::AlignLeft);

    connect(_reconnect, &QPushButton::clicked, this, [this] {
        startDetached(reconnect(), QStringLiteral("settings"), QStringLiteral("audio reconnect"));
    });
    // The first function tells when a fetch is wanted: nothing has loaded yet or the last fetch
    // failed, and no reconnect is running whose own polling would compete with it.
    followReconnects([this] { return !_reconnecting && (!_loaded || _unavailable); }, [this] { return fetch(); });
    render();
}

// A failed answer also counts as loaded, so the spinner stops and the unavailable line takes its
// place.
QCoro::Task<> AudioOutputRow::fetch()
{
    WorkerRequests* workers = services().workers;
    if (!workers || !services().isHost())
        co_return;
    QPointer<AudioOutputRow> self(this);
    const EngineResult<AudioHealth> answer = co_await workers->audioHealth();
    if (!self)
        co_return;
    _loaded = true;
    _unavailable = !answer.ok();
    applyHealth(answer.ok() ? std::optional<AudioHealth>(*answer) : std::nullopt);
    render();
}

// No health leaves the fields as they were, and a health without a device name keeps the last
// known name on screen.
void AudioOutputRow::applyHealth(const std::optional<AudioHealth>& health)
{
    if (!health)
        return;
    _degraded = health->outputDegraded;
    _recovering = health->recovering;
    if (health->deviceName)
        _deviceName = health->deviceName;
}

// Asks the engine to reopen its output, then polls until the stream is open or the polls run out.
// A second call during that time returns at once.
QCoro::Task<> AudioOutputRow::reconnect()
{
    WorkerRequests* workers = services().workers;
    if (!workers || _reconnecting)
        co_return;
    QPointer<AudioOutputRow> self(this);
    QPointer<OverlayHost> messenger = OverlayHost::of(this);
    const bool connected = services().connected();
    Clock& clock = services().timeline();
    // Set before the request goes out, so the button is disabled and the warning reads
    // "Reconnecting audio…" without waiting for the engine.
    _reconnecting = true;
    _recovering = true;
    render();
    const EngineResult<void> done = co_await workers->reconnectAudio();
    if (!self)
        co_return;
    if (!done.ok()) {
        _reconnecting = false;
        _recovering = false;
        render();
        showFailure(messenger, done.error(), QStringLiteral("reconnect the audio"), connected, kReconnectSnackBar, kFailedKey);
        co_return;
    }
    std::optional<AudioHealth> last;
    // Each round sleeps before it asks, so 24 polls at 500 ms take about 12 seconds plus the time
    // of the answers.
    for (int poll = 0; poll < kPolls; ++poll) {
        co_await clock.sleep(kPollIntervalMs);
        if (!self)
            co_return;
        const EngineResult<AudioHealth> answer = co_await workers->audioHealth();
        if (!self)
            co_return;
        // Each poll replaces the one before, so a failed last poll leaves this empty even if an
        // earlier one was answered.
        last = answer.ok() ? std::optional<AudioHealth>(*answer) : std::nullopt;
        if (last && last->streamOpen)
            break;
    }
    _reconnecting = false;
    // The last health is used even if the stream never opened, and the warning then follows what
    // the engine reported in it.
    if (last) {
        _unavailable = false;
        applyHealth(last);
    } else {
        // No poll answered: the engine said nothing of a retry, so the host
        // may try again rather than read "Reconnecting audio…" for good.
        _recovering = false;
    }
    render();
}

// Safe to call at any time, since it only reads the fields and changes no state of the row.
void AudioOutputRow::render()
{
    _device->setFullText(_deviceName.value_or(QStringLiteral("Unknown")));
    _device->setVisible(_loaded);
    _loading->setVisible(!_loaded);
    _unavailableLine->setVisible(_unavailable);
    _bootDefault->setVisible(!_unavailable);
    _warning->setVisible(_degraded || _recovering);
    // Recovering wins over degraded: with both set, the text speaks of reconnecting and does not
    // ask for a device.
    _warning->setText(_recovering ? QStringLiteral("Reconnecting audio…")
                                  : QStringLiteral("No audio device. Plug one in, then tap Reconnect audio."));
    _reconnect->setVisible(!_unavailable);
    _reconnect->setEnabled(!_reconnecting);
}
