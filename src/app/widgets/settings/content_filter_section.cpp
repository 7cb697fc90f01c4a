/*
 * Shows the engine's content filter strength on a slider and writes back the value the user
 * settles on. The slider counts whole steps, and the strength is that count divided by
 * kStepsPerUnit. _shown is what the user sees, _confirmed the last value the engine answered with,
 * and render() paints the widgets from the fields. Reads go through maybeFetch() and writes
 * through onChangeEnd(), which locks the slider until the answer is in. A failed read swaps the
 * slider for an error row, while a failed write goes back to _confirmed and reports in a snack
 * bar.
 */
#include "widgets/settings/content_filter_section.h"

#include "constants/palette.h"
#include "services/settings/engine_settings_requests.h"
#include "utils/detached_task.h"
#include "utils/engine_failure.h"
#include "utils/engine_setting_values.h"
#include "utils/failure_copy.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/settings/settings_text.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kReadAction = QStringLiteral("read the content filter");
const QString kWriteAction = QStringLiteral("update the content filter");
constexpr std::chrono::milliseconds kContentFilterSnackBar{3000};

}  // namespace

ContentFilterSection::ContentFilterSection(SettingsServices services, QWidget* parent)
    : HostSettingsSection(std::move(services), parent)
{
    QVBoxLayout* rows = column();
    rows->addWidget(SettingsText::heading(QStringLiteral("Content filter"), body()));
    rows->addWidget(SettingsText::caption(QStringLiteral("Plays songs with explicit-sounding lyrics less often."), body()));

    // The error row and the control row both stay in the layout; render() shows one of the two,
    // chosen by _readFailed.
    _failure = new QWidget(body());
    auto* failureColumn = new QVBoxLayout(_failure);
    failureColumn->setContentsMargins(0, 0, 0, 0);
    _failureLine = SettingsText::colored(QString(), Palette::kErrorText, _failure);
    failureColumn->addWidget(_failureLine);
    _retry = new QPushButton(QStringLiteral("Try again"), _failure);
    _retry->setObjectName(kRetryKey);
    failureColumn->addWidget(_retry, 0, Qt::AlignLeft);
    rows->addWidget(_failure);

    _control = new QWidget(body());
    auto* controlColumn = new QVBoxLayout(_control);
    controlColumn->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout();
    line->addWidget(SettingsText::body(QStringLiteral("Off"), _control));
    _slider = new QSlider(Qt::Horizontal, _control);
    _slider->setObjectName(kSliderKey);
    _slider->setAccessibleName(QStringLiteral("Content filter"));
    // The range is in steps, so a top strength of 2 gives positions 0 to 20, and position 7 means
    // 0.7.
    _slider->setRange(0, int(EngineSettingValues::kMaxStrength * kStepsPerUnit));
    _slider->setPageStep(1);
    line->addWidget(_slider, 1);
    _readout = SettingsText::body(QString(), _control);
    _readout->setObjectName(kReadoutKey);
    line->addWidget(_readout);
    controlColumn->addLayout(line);
    controlColumn->addWidget(
        SettingsText::caption(QStringLiteral("Songs with explicit-sounding lyrics play less often."), _control));
    rows->addWidget(_control);

    connect(_retry, &QPushButton::clicked, this, &ContentFilterSection::retry);
    connect(_slider, &QSlider::valueChanged, this, &ContentFilterSection::onSliderValue);
    // During a drag onSliderValue() only repaints, so the write for a drag starts here, once the
    // handle is let go.
    connect(_slider, &QSlider::sliderReleased, this, [this] {
        startDetached(onChangeEnd(_slider->value() / double(kStepsPerUnit)), QStringLiteral("settings"),
                      QStringLiteral("content filter write"));
    });
    // The helper is kept in a field because retry() starts its read through it too.
    _refetch = followReconnects([this] { return !_loaded; }, [this] { return maybeFetch(); });
    render();
}

void ContentFilterSection::onSliderValue(int value)
{
    _shown = value / double(kStepsPerUnit);
    render();
    // A step taken with the keyboard or a click on the track ends at once.
    if (!_slider->isSliderDown())
        startDetached(onChangeEnd(_shown), QStringLiteral("settings"), QStringLiteral("content filter write"));
}

QCoro::Task<> ContentFilterSection::maybeFetch()
{
    if (_loaded || !services().isHost() || !services().engineSettings)
        co_return;
    // The section can be deleted while the request is out, so no member may be touched after the
    // wait until this pointer is checked.
    QPointer<ContentFilterSection> self(this);
    const bool connected = services().connected();
    EngineSettingsRequests* requests = services().engineSettings;
    const EngineResult<double> answer = co_await requests->getContentFilterStrength();
    if (!self)
        co_return;
    if (!answer.ok()) {
        _readFailed = true;
        _readMessage = FailureCopy::sentenceFor(answer.error(), kReadAction, connected);
    } else {
        // Set on success only, so after a failed read the reconnect condition still holds.
        _loaded = true;
        _readFailed = false;
        _confirmed = EngineSettingValues::clampStrength(*answer);
        _shown = _confirmed;
    }
    render();
}

QCoro::Task<> ContentFilterSection::onChangeEnd(double strength)
{
    if (!services().engineSettings)
        co_return;
    QPointer<ContentFilterSection> self(this);
    // Looked up before the wait; the QPointer turns null if the overlay goes away meanwhile, and
    // showFailure() then does nothing.
    QPointer<OverlayHost> messenger = OverlayHost::of(this);
    const bool connected = services().connected();
    EngineSettingsRequests* requests = services().engineSettings;
    // Rendering with this flag set disables the slider, so the user can't start a second write
    // while this one is out.
    _saving = true;
    render();
    const EngineResult<double> answer = co_await requests->setContentFilterStrength(strength);
    if (!self)
        co_return;
    if (!answer.ok()) {
        // With 0.5 confirmed and 1.2 refused, the handle returns to 0.5 and is enabled again in
        // the same render.
        _shown = _confirmed;
        _saving = false;
        render();
        showFailure(messenger, answer.error(), kWriteAction, connected, kContentFilterSnackBar, kFailedKey);
        co_return;
    }
    _confirmed = EngineSettingValues::clampStrength(*answer);
    _shown = _confirmed;
    _saving = false;
    render();
}

void ContentFilterSection::retry()
{
    // Clearing the failure first brings the slider back while the new read runs; another failure
    // shows the row again.
    _readFailed = false;
    _readMessage.reset();
    render();
    startDetached(_refetch->runRowRead(), QStringLiteral("settings"), QStringLiteral("content filter read"));
}

void ContentFilterSection::render()
{
    _failure->setVisible(_readFailed);
    _control->setVisible(!_readFailed);
    _failureLine->setText(_readMessage.value_or(QStringLiteral("Couldn't read the content filter. Try again.")));
    {
        // Without the blocker setValue() would emit valueChanged, and onSliderValue() would turn a
        // mere repaint into a write.
        const QSignalBlocker quiet(_slider);
        // A held handle is left where the user has it. Otherwise the nearest step is taken: 0.57
        // becomes 5.7 and then step 6, matching the readout's 0.6.
        if (!_slider->isSliderDown())
            _slider->setValue(int(std::lround(_shown * kStepsPerUnit)));
    }
    _slider->setEnabled(!_saving);
    const QString value = QString::number(_shown, 'f', 1);
    _readout->setText(value);
    _slider->setToolTip(value);
}
