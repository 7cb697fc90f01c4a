/*
 * Shows and changes the mix's target tempo through two coroutines, `load()` for the first reading
 * and `send()` for each change. Both write their result into the fields and then call `refresh()`,
 * which derives the whole display from those fields. `_reading` holds what the engine confirmed
 * and drives the switch and the readout, while `_value` is the stepper's number and may run ahead
 * of it. `_sending` keeps a second change from starting before the first is answered.
 */
#include "widgets/dj_controls/target_bpm_control.h"

#include "generated/product_copy.h"
#include "services/mix/dj_control_requests.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "widgets/failure/engine_failure_report.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <QCoroTask>

namespace {

const QString kTargetBpmTag = QStringLiteral("targetBpm");

// Keeps a tempo within the control's limits: 220 + 1 stays 220, and 40 - 1 stays 40.
double held(double bpm)
{
    return std::clamp(bpm, TargetBpmControl::kMinBpm, TargetBpmControl::kMaxBpm);
}

// Rounds to the nearest whole number, halves away from zero, so 127.5 reads "128". Only the
// display is rounded; the stored tempo keeps its fraction.
QString whole(double value)
{
    return QString::number(std::llround(value));
}

}  // namespace

TargetBpmControl::TargetBpmControl(DjControlRequests* requests, MixStore* mix, QWidget* parent)
    : QWidget(parent)
    , _requests(requests)
    , _mix(mix)
    , _spinner(new QProgressBar(this))
    , _unavailable(new QLabel(this))
    , _content(new QWidget(this))
    , _switch(new ToggleSwitch(_content))
    , _readout(new QLabel(_content))
    , _autoLine(new QLabel(QStringLiteral("Auto. The mix follows BPMs from requested songs."), _content))
    , _stepper(new QWidget(_content))
    , _dec(new QPushButton(QStringLiteral("−"), _stepper))
    , _valueLabel(new QLabel(_stepper))
    , _inc(new QPushButton(QStringLiteral("+"), _stepper))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // An empty range turns the bar into a busy indicator without a percentage.
    _spinner->setRange(0, 0);
    _spinner->setTextVisible(false);
    _spinner->setFixedSize(48, 6);
    column->addWidget(_spinner);
    _unavailable->setObjectName(QStringLiteral("target-bpm-unavailable"));
    _unavailable->setTextFormat(Qt::PlainText);
    _unavailable->setWordWrap(true);
    column->addWidget(_unavailable);
    column->addWidget(_content);

    auto* content = new QVBoxLayout(_content);
    content->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("Target BPM"), _content), 1);
    _switch->setObjectName(QStringLiteral("target-bpm-auto-switch"));
    _switch->setAccessibleName(QStringLiteral("Fixed target BPM"));
    titleRow->addWidget(_switch);
    content->addLayout(titleRow);
    _readout->setObjectName(QStringLiteral("target-bpm-readout"));
    _readout->setTextFormat(Qt::PlainText);
    content->addWidget(_readout);
    ThemeRoles::makeCaption(_autoLine);
    content->addWidget(_autoLine);

    auto* stepperColumn = new QVBoxLayout(_stepper);
    stepperColumn->setContentsMargins(0, 0, 0, 0);
    auto* stepperRow = new QHBoxLayout;
    _dec->setObjectName(QStringLiteral("target-bpm-dec"));
    _dec->setAccessibleName(QStringLiteral("Lower target BPM"));
    _valueLabel->setObjectName(QStringLiteral("target-bpm-value"));
    _valueLabel->setAlignment(Qt::AlignCenter);
    _inc->setObjectName(QStringLiteral("target-bpm-inc"));
    _inc->setAccessibleName(QStringLiteral("Raise target BPM"));
    stepperRow->addWidget(_dec);
    stepperRow->addWidget(_valueLabel, 1);
    stepperRow->addWidget(_inc);
    stepperColumn->addLayout(stepperRow);
    auto* eased = new QLabel(QStringLiteral("The mix eases toward this target while requested songs play."), _stepper);
    ThemeRoles::makeCaption(eased);
    stepperColumn->addWidget(eased);
    content->addWidget(_stepper);

    connect(_dec, &QPushButton::clicked, this, [this] { nudge(-1); });
    connect(_inc, &QPushButton::clicked, this, [this] { nudge(1); });
    // The switch follows the engine's reading: a click asks, the answer moves it.
    connect(_switch, &ToggleSwitch::clicked, this, [this](bool on) {
        // Sets the switch back to the confirmed reading before asking; the wanted state lives on
        // only in `on`.
        refresh();
        onToggle(on);
    });
    if (_mix)
        connect(_mix, &MixStore::playbackChanged, this, &TargetBpmControl::refresh);

    // `_loading` starts out true, so this first pass shows the spinner until `load()` ends.
    refresh();
    startDetached(load(), kTargetBpmTag, QStringLiteral("get_target_bpm"));
}

// While the store exists its answer decides alone; the request object is asked only without one.
bool TargetBpmControl::connected() const
{
    if (_mix)
        return _mix->isConnected();
    return _requests && _requests->isConnected();
}

QCoro::Task<> TargetBpmControl::load()
{
    // The widget can be destroyed while the request is pending. The guard then turns null, and no
    // member may be touched after the await until it has been checked.
    QPointer<TargetBpmControl> self(this);
    // Starting from a failure lets a missing request object take the same path as a failed
    // request, without an await.
    EngineResult<TargetBpmReading> reading = EngineFailure::notConnected();
    if (_requests)
        reading = co_await _requests->getTargetBpm();
    if (!self)
        co_return;
    const bool isConnected = connected();
    _loading = false;
    if (!reading.ok()) {
        _loadFailed = true;
        AppLog::w(kTargetBpmTag, QStringLiteral("get_target_bpm failed"), reading.error().detail());
        _failureReason = FailureCopy::failureReasonFor(reading.error(), isConnected);
    } else {
        _reading = *reading;
        // An answer without a number leaves the stepper at its starting 120, ready for when the
        // user leaves Auto.
        if (_reading.bpm)
            _value = held(*_reading.bpm);
    }
    refresh();
}

// Moves the stepper before the engine answers: from 120, a step of 1 shows 121 at once, while the
// readout keeps the old target until `send()` succeeds. At a limit the number stays put but is
// still sent.
void TargetBpmControl::nudge(double step)
{
    const double next = held(_value + step);
    _value = next;
    refresh();
    startDetached(send(next), kTargetBpmTag, QStringLiteral("set_target_bpm"));
}

void TargetBpmControl::onToggle(bool on)
{
    // No value stands for Auto. Switching to fixed sends the stepper's current number, which is
    // 120 if neither the engine nor the user has given another.
    const std::optional<double> target = on ? std::optional<double>(held(_value)) : std::nullopt;
    startDetached(send(target), kTargetBpmTag, QStringLiteral("set_target_bpm"));
}

QCoro::Task<> TargetBpmControl::send(std::optional<double> target)
{
    // One change at a time: a call made while another is pending is dropped, not queued.
    if (_sending || !_requests)
        co_return;
    _sending = true;
    // Disables the switch and both step buttons for as long as the request runs.
    refresh();
    QPointer<TargetBpmControl> self(this);
    const TargetBpmReading before = _reading;
    const EngineResult<TargetBpmReading> reading = co_await _requests->setTargetBpm(target);
    if (!self)
        co_return;
    // Read after the await, so the failure text reflects the connection as it is now, not as it
    // was when the request went out.
    const bool isConnected = connected();
    _sending = false;
    if (reading.ok()) {
        _reading = *reading;
        if (_reading.bpm)
            _value = *_reading.bpm;
    } else {
        _reading = before;
        AppLog::w(kTargetBpmTag, QStringLiteral("set_target_bpm failed"), reading.error().detail());
        // On a page without an overlay host the failure is only logged.
        if (OverlayHost* const host = OverlayHost::of(this)) {
            reportEngineFailure(*host, reading.error(), QStringLiteral("set the target BPM"), isConnected,
                                {std::chrono::milliseconds(SnackBar::kDefaultDurationMs), {}});
        }
    }
    refresh();
}

// Shows exactly one of three views: the spinner while loading, the reason after a failed load,
// otherwise the controls. It reads only the fields and the store, so callers must update the
// fields first.
void TargetBpmControl::refresh()
{
    _spinner->setVisible(_loading);
    _unavailable->setVisible(!_loading && _loadFailed);
    _content->setVisible(!_loading && !_loadFailed);
    if (_loadFailed)
        _unavailable->setText(ProductCopy::targetBpmUnavailable(_failureReason.isEmpty() ? QStringLiteral("Try again.")
                                                                                        : _failureReason));
    const bool isAuto = _reading.isAuto();
    // The switch means "fixed", the reverse of Auto.
    _switch->setChecked(!isAuto);
    _switch->setEnabled(!_sending);
    // A fixed reading without a number has no target to name.
    const QString targetLabel = isAuto ? QStringLiteral("Auto")
                                       : (_reading.bpm ? whole(*_reading.bpm) : QStringLiteral("—"));
    // Without a store the readout falls back to the default tempo.
    const double currentBpm = _mix ? _mix->bpm() : MixStore::kDefaultBpm;
    _readout->setText(ProductCopy::targetBpmReadout(whole(currentBpm), targetLabel));
    _autoLine->setVisible(isAuto);
    _stepper->setVisible(!isAuto);
    _valueLabel->setText(ProductCopy::targetBpmValue(whole(_value)));
    _dec->setEnabled(!_sending);
    _inc->setEnabled(!_sending);
}
