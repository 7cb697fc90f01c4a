/*
 * Sets the engine's master gain with a slider whose integer value is the gain in whole dB. _shown
 * follows the slider, _confirmed holds the last gain the engine answered with, and render() paints
 * from _shown and _saving. The first successful read or write sets _loaded; after that no further
 * read is sent, and one still on its way is dropped. A failed write returns the slider to
 * _confirmed.
 */
#include "widgets/settings/master_gain_section.h"

#include "services/settings/engine_settings_requests.h"
#include "utils/detached_task.h"
#include "utils/engine_failure.h"
#include "utils/engine_setting_values.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/settings/settings_text.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kGainWriteAction = QStringLiteral("update master volume");
constexpr std::chrono::milliseconds kGainSnackBar{3000};

}  // namespace

MasterGainSection::MasterGainSection(SettingsServices services, QWidget* parent)
    : HostSettingsSection(std::move(services), parent)
{
    QVBoxLayout* rows = column();
    rows->addWidget(SettingsText::heading(QStringLiteral("Master volume"), body()));
    rows->addWidget(SettingsText::caption(
        QStringLiteral("Sets the overall volume. 0 dB keeps the original level, and the maximum is +6 dB."), body()));
    // The line repaints alone while the slider is dragged.
    auto* row = new QWidget(body());
    row->setObjectName(kRowKey);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(SettingsText::body(QStringLiteral("Mute"), row));
    _slider = new QSlider(Qt::Horizontal, row);
    _slider->setObjectName(kSliderKey);
    _slider->setAccessibleName(QStringLiteral("Master volume"));
    _slider->setRange(int(EngineSettingValues::kMinGainDb), int(EngineSettingValues::kMaxGainDb));
    _slider->setPageStep(1);
    line->addWidget(_slider, 1);
    _readout = SettingsText::body(QString(), row);
    _readout->setObjectName(kReadoutKey);
    // Reserving room for a long reading keeps the slider from changing width as the digits change
    // during a drag.
    _readout->setMinimumWidth(_readout->fontMetrics().horizontalAdvance(QStringLiteral("-60.0 dB")));
    _readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(_readout);
    rows->addWidget(row);

    connect(_slider, &QSlider::valueChanged, this, &MasterGainSection::onSliderValue);
    connect(_slider, &QSlider::sliderReleased, this, [this] {
        startDetached(onChangeEnd(_slider->value()), QStringLiteral("settings"), QStringLiteral("master volume write"));
    });
    // No reconnect read is wanted while a write is out, since a successful write brings the
    // engine's gain with it.
    followReconnects([this] { return !_loaded && !_saving; }, [this] { return maybeFetch(); });
    render();
}

void MasterGainSection::onSliderValue(int value)
{
    _shown = EngineSettingValues::clampDb(value);
    render();
    // Keyboard steps and track clicks have no release to wait for, so they write at once; a drag
    // writes from sliderReleased.
    if (!_slider->isSliderDown())
        startDetached(onChangeEnd(value), QStringLiteral("settings"), QStringLiteral("master volume write"));
}

QCoro::Task<> MasterGainSection::maybeFetch()
{
    if (_loaded || !services().isHost() || !services().engineSettings)
        co_return;
    QPointer<MasterGainSection> self(this);
    EngineSettingsRequests* requests = services().engineSettings;
    const EngineResult<double> answer = co_await requests->getMasterGain();
    // _loaded is checked again because a write may have succeeded during the wait, and this older
    // answer would undo it. A failed read shows no message and leaves _loaded false, so a
    // reconnect can read again.
    if (!self || _loaded || !answer.ok())
        co_return;
    _loaded = true;
    _confirmed = EngineSettingValues::clampDb(*answer);
    _shown = _confirmed;
    render();
}

QCoro::Task<> MasterGainSection::onChangeEnd(double gainDb)
{
    const double target = EngineSettingValues::clampDb(gainDb);
    // Dragging from a confirmed -12 dB to -20 and back to -12 ends here: the display is refreshed
    // and no request is sent.
    if (target == _confirmed) {
        _shown = _confirmed;
        render();
        co_return;
    }
    if (!services().engineSettings)
        co_return;
    QPointer<MasterGainSection> self(this);
    QPointer<OverlayHost> messenger = OverlayHost::of(this);
    const bool connected = services().connected();
    EngineSettingsRequests* requests = services().engineSettings;
    _saving = true;
    render();
    const EngineResult<double> answer = co_await requests->setMasterGain(target);
    if (!self)
        co_return;
    if (!answer.ok()) {
        // _confirmed was not touched by the attempt, so it still holds the gain to return to.
        _shown = _confirmed;
        _saving = false;
        render();
        showFailure(messenger, answer.error(), kGainWriteAction, connected, kGainSnackBar, kFailedKey);
        co_return;
    }
    // A successful write counts as loading too, which makes a pending read discard its answer.
    _loaded = true;
    _confirmed = EngineSettingValues::clampDb(*answer);
    _shown = _confirmed;
    _saving = false;
    render();
}

void MasterGainSection::render()
{
    {
        // Moving the handle from code must not reach onSliderValue(), which would send the painted
        // value as a new write.
        const QSignalBlocker quiet(_slider);
        if (!_slider->isSliderDown())
            _slider->setValue(int(std::lround(_shown)));
    }
    _slider->setEnabled(!_saving);
    const QString text = EngineSettingValues::formatDb(_shown);
    _readout->setText(text);
    _slider->setToolTip(text);
}
