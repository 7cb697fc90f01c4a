/*
 * Shows one switch for a language preference that the engine holds, or an error with a retry
 * button when the preference cannot be read. maybeFetch fills _value once, and onChanged shows a
 * flip at once, sends it and then takes the engine's reply. Both change the members first and call
 * render after, which picks the visible block and sets the switch. The switch stays disabled until
 * a read has succeeded, so a write cannot start from the placeholder value.
 */
#include "widgets/settings/prefer_english_section.h"

#include "constants/palette.h"
#include "services/settings/engine_settings_requests.h"
#include "utils/detached_task.h"
#include "utils/engine_failure.h"
#include "utils/failure_copy.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/overlay/snack_bar.h"
#include "widgets/settings/settings_text.h"
#include "widgets/theme/toggle_switch.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kEnglishTitle = QStringLiteral("Prefer English vocals");
const QString kEnglishReadAction = QStringLiteral("read the language preference");
const QString kEnglishWriteAction = QStringLiteral("save the language preference");

}  // namespace

PreferEnglishSection::PreferEnglishSection(SettingsServices services, QWidget* parent)
    : HostSettingsSection(std::move(services), parent)
{
    QVBoxLayout* rows = column();
    _failure = new QWidget(body());
    auto* failureColumn = new QVBoxLayout(_failure);
    failureColumn->setContentsMargins(0, 0, 0, 0);
    failureColumn->addWidget(SettingsText::heading(kEnglishTitle, _failure));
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
    line->addWidget(SettingsText::heading(kEnglishTitle, _control), 1);
    _switch = new ToggleSwitch(_control);
    _switch->setObjectName(kSwitchKey);
    _switch->setAccessibleName(kEnglishTitle);
    line->addWidget(_switch);
    controlColumn->addLayout(line);
    controlColumn->addWidget(SettingsText::caption(
        QStringLiteral("When on, Quorbel picks vocals sung in English more often. Other languages can still play when "
                       "they fit the mix."),
        _control));
    rows->addWidget(_control);

    connect(_retry, &QPushButton::clicked, this, &PreferEnglishSection::retry);
    connect(_switch, &QCheckBox::toggled, this, [this](bool on) {
        startDetached(onChanged(on), QStringLiteral("settings"), QStringLiteral("language preference write"));
    });
    // The test is only whether a value has been read, so reconnects stop calling for a read after
    // the first success.
    _refetch = followReconnects([this] { return !_loaded; }, [this] { return maybeFetch(); });
    render();
}

QCoro::Task<> PreferEnglishSection::maybeFetch()
{
    if (_loaded || !services().isHost() || !services().engineSettings)
        co_return;
    QPointer<PreferEnglishSection> self(this);
    // Taken before the wait, so that the failure sentence describes the connection as it was when
    // the read began.
    const bool connected = services().connected();
    EngineSettingsRequests* requests = services().engineSettings;
    const EngineResult<bool> answer = co_await requests->getPreferEnglish();
    if (!self)
        co_return;
    if (!answer.ok()) {
        _readFailed = true;
        _readMessage = FailureCopy::sentenceFor(answer.error(), kEnglishReadAction, connected);
    } else {
        // Set on success only; after a failure a later call gets past the guard above and reads
        // again.
        _loaded = true;
        _readFailed = false;
        _value = *answer;
    }
    render();
}

QCoro::Task<> PreferEnglishSection::onChanged(bool enabled)
{
    if (!services().engineSettings)
        co_return;
    QPointer<PreferEnglishSection> self(this);
    // Looked up before the wait and held weakly, since the overlay may be gone by the time the
    // engine answers.
    QPointer<OverlayHost> messenger = OverlayHost::of(this);
    const bool connected = services().connected();
    EngineSettingsRequests* requests = services().engineSettings;
    // Locks the switch through render, so a second flip cannot overlap this write.
    _saving = true;
    _value = enabled;
    render();
    const EngineResult<bool> answer = co_await requests->setPreferEnglish(enabled);
    if (!self)
        co_return;
    _saving = false;
    // The engine's reply wins even if it differs from the request. Without one the value is the
    // opposite of what was asked: a failed switch to on ends at off.
    _value = answer.ok() ? *answer : !enabled;
    render();
    if (!answer.ok())
        showFailure(messenger, answer.error(), kEnglishWriteAction, connected,
                    std::chrono::milliseconds(SnackBar::kDefaultDurationMs), kFailedKey);
}

void PreferEnglishSection::retry()
{
    // Clearing the failure brings the control back while the new read runs; it stays disabled
    // because _loaded is still false.
    _readFailed = false;
    _readMessage.reset();
    render();
    startDetached(_refetch->runRowRead(), QStringLiteral("settings"), QStringLiteral("language preference read"));
}

void PreferEnglishSection::render()
{
    _failure->setVisible(_readFailed);
    _control->setVisible(!_readFailed);
    _failureLine->setText(_readMessage.value_or(QStringLiteral("Couldn't read the language preference. Try again.")));
    {
        // Without the blocker, setChecked would emit toggled and start a write. After a failed
        // switch to on, for example, putting the switch back would send off to the engine.
        const QSignalBlocker quiet(_switch);
        _switch->setChecked(_value);
    }
    _switch->setEnabled(_loaded && !_saving);
}
