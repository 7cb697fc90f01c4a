/*
 * Shows how songs are prepared for mashups and offers three of the settings as switches.
 * ProcessingPostureStore holds the values: its changed signal runs render, which maps its posture
 * and error to a checking line, a failure block or the settings themselves. A flipped switch goes
 * to onSwitch, which puts the switches back and then starts a write; turning the pin setting on
 * asks a question first. The first show starts a read, the retry button starts further ones, and
 * _busy locks the switches during a write.
 */
#include "widgets/settings/processing_posture_section.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "platform/clipboard.h"
#include "state/library/processing_posture_store.h"
#include "utils/detached_task.h"
#include "widgets/failure/failure_notice.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/settings/settings_confirmation.h"
#include "widgets/settings/settings_text.h"
#include "widgets/theme/toggle_switch.h"
#include "widgets/theme/type_scale.h"

#include <QCoroTask>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr std::chrono::milliseconds kPostureSnackBar{4000};
constexpr int kIndentPx = 24;

QString qualityWord(const std::optional<QString>& qualityClass)
{
    // An empty optional equals no string, so a missing class falls through to "Unknown", as does a
    // word not listed here.
    if (qualityClass == QStringLiteral("high"))
        return QStringLiteral("High");
    if (qualityClass == QStringLiteral("medium"))
        return QStringLiteral("Medium");
    if (qualityClass == QStringLiteral("low"))
        return QStringLiteral("Low");
    return QStringLiteral("Unknown");
}

// A label beside a switch, as one line.
QHBoxLayout* switchLine(const QString& label, ToggleSwitch* toggle, QWidget* parent)
{
    auto* line = new QHBoxLayout();
    line->addWidget(SettingsText::body(label, parent), 1);
    // The label is a separate widget, so the switch needs the text as its own accessible name for
    // screen readers.
    toggle->setAccessibleName(label);
    line->addWidget(toggle);
    return line;
}

}  // namespace

ProcessingPostureSection::ProcessingPostureSection(SettingsServices services, QWidget* parent)
    : HostSettingsSection(std::move(services), parent)
{
    _content = new QWidget(body());
    auto* rows = new QVBoxLayout(_content);
    rows->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(_content);
    rows->addWidget(SettingsText::heading(QStringLiteral("Song preparation"), _content));
    rows->addWidget(SettingsText::caption(QStringLiteral("How Quorbel prepares your songs for mashups."), _content));

    _checking = SettingsText::body(QStringLiteral("Checking…"), _content);
    _checking->setObjectName(kErrorKey);
    rows->addWidget(_checking);
    // Holds only the retry button for now; showReadFailure puts the notice above it once there is
    // an error to show.
    _failureBox = new QWidget(_content);
    auto* failureColumn = new QVBoxLayout(_failureBox);
    failureColumn->setContentsMargins(0, 0, 0, 0);
    _retry = new QPushButton(QStringLiteral("Try again"), _failureBox);
    _retry->setObjectName(kRetryKey);
    failureColumn->addWidget(_retry, 0, Qt::AlignLeft);
    rows->addWidget(_failureBox);

    _postureBlock = new QWidget(_content);
    auto* posture = new QVBoxLayout(_postureBlock);
    posture->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(_postureBlock);

    _models = new QWidget(_postureBlock);
    _models->setObjectName(kModelsKey);
    auto* models = new QGridLayout(_models);
    models->setContentsMargins(0, 0, 0, 0);
    models->addWidget(SettingsText::heading(QStringLiteral("Vocals and instrumental"), _models), 0, 0, 1, 2);
    _separationQuality = SettingsText::caption(QString(), _models);
    _separationDevice = SettingsText::caption(QString(), _models);
    models->addWidget(_separationQuality, 1, 0);
    models->addWidget(_separationDevice, 1, 1);
    models->addWidget(SettingsText::heading(QStringLiteral("Lyrics"), _models), 2, 0, 1, 2);
    _sttQuality = SettingsText::caption(QString(), _models);
    _sttDevice = SettingsText::caption(QString(), _models);
    models->addWidget(_sttQuality, 3, 0);
    models->addWidget(_sttDevice, 3, 1);
    _fallback = SettingsText::caption(QString(), _models);
    _fallback->setObjectName(kFallbackKey);
    models->addWidget(_fallback, 4, 0, 1, 2);
    posture->addWidget(_models);

    auto* fastStart = new QWidget(_postureBlock);
    fastStart->setObjectName(kFastStartKey);
    auto* fastStartColumn = new QVBoxLayout(fastStart);
    fastStartColumn->setContentsMargins(0, 0, 0, 0);
    auto* fastStartLine = new QHBoxLayout();
    fastStartLine->addWidget(SettingsText::body(QStringLiteral("Mix before songs finish preparing"), fastStart), 1);
    _fastStartValue = SettingsText::body(QString(), fastStart);
    fastStartLine->addWidget(_fastStartValue);
    fastStartColumn->addLayout(fastStartLine);
    _fastStartNote = SettingsText::caption(QString(), fastStart);
    fastStartColumn->addWidget(_fastStartNote);
    posture->addWidget(fastStart);

    _pin = new ToggleSwitch(_postureBlock);
    _pin->setObjectName(kPinSwitchKey);
    posture->addLayout(switchLine(QStringLiteral("Mix without mashups"), _pin, _postureBlock));
    _pinNote = SettingsText::caption(QString(), _postureBlock);
    posture->addWidget(_pinNote);

    // Stands in for _idleBlock when the posture lacks one of the two flags that block needs;
    // render shows one or the other.
    _upgrade = SettingsText::caption(QStringLiteral("More song preparation settings need a newer version of Quorbel on "
                                                    "the computer that plays your mixes."),
                                     _postureBlock);
    _upgrade->setObjectName(kUpgradeKey);
    posture->addWidget(_upgrade);
    _idleBlock = new QWidget(_postureBlock);
    auto* idle = new QVBoxLayout(_idleBlock);
    idle->setContentsMargins(0, 0, 0, 0);
    _idle = new ToggleSwitch(_idleBlock);
    _idle->setObjectName(kIdleSwitchKey);
    idle->addLayout(switchLine(QStringLiteral("Prepare songs when idle"), _idle, _idleBlock));
    idle->addWidget(SettingsText::caption(QStringLiteral("Quorbel prepares songs for mashups in the background, one at a "
                                                         "time, only when nothing else is going on. It stops when you start "
                                                         "playing."),
                                          _idleBlock));
    // Nested inside _idleBlock and indented, so this switch reads as a part of the idle setting
    // and is hidden together with it.
    auto* asap = new QWidget(_idleBlock);
    auto* asapColumn = new QVBoxLayout(asap);
    asapColumn->setContentsMargins(kIndentPx, 0, 0, 0);
    _asap = new ToggleSwitch(asap);
    _asap->setObjectName(kAsapSwitchKey);
    asapColumn->addLayout(switchLine(QStringLiteral("Prepare everything now"), _asap, asap));
    asapColumn->addWidget(SettingsText::caption(QStringLiteral("Uses more of the graphics card and processor, so other "
                                                               "apps may slow down. While you play, it drops to one song "
                                                               "at a time."),
                                                asap));
    idle->addWidget(asap);
    posture->addWidget(_idleBlock);

    connect(_retry, &QPushButton::clicked, this, &ProcessingPostureSection::retry);
    // The three switches share one handler and differ only in the setting they pass, so the rule
    // of putting the switch back first lives in one place.
    connect(_pin, &QCheckBox::toggled, this, [this](bool on) { onSwitch(Setting::pinMainOnly, on); });
    connect(_idle, &QCheckBox::toggled, this, [this](bool on) { onSwitch(Setting::idleProcessing, on); });
    connect(_asap, &QCheckBox::toggled, this, [this](bool on) { onSwitch(Setting::processAllAsap, on); });
    // Here this-> reaches the method, as the parameter of the same name has been moved from. The
    // store may be absent, and render then hides the whole content.
    if (this->services().posture)
        connect(this->services().posture, &ProcessingPostureStore::changed, this, &ProcessingPostureSection::render);
    render();
}

bool ProcessingPostureSection::event(QEvent* event)
{
    // Show events come again each time the section reappears; the flag limits the automatic read
    // to the first one.
    if (event->type() == QEvent::Show && !_firstShown) {
        _firstShown = true;
        // After the first frame, not inside the show.
        QMetaObject::invokeMethod(
            this,
            [this] {
                startDetached(maybeFetch(), QStringLiteral("settings"), QStringLiteral("song preparation read"));
            },
            Qt::QueuedConnection);
    }
    // Passed on in every case, so the base class still handles the show event as well as the
    // others.
    return HostSettingsSection::event(event);
}

void ProcessingPostureSection::onRoleChanged()
{
    // Draws again from what the store already holds and starts no read.
    render();
}

QCoro::Task<> ProcessingPostureSection::maybeFetch()
{
    QPointer<ProcessingPostureStore> store = services().posture;
    if (_fetched || !services().isHost() || !store)
        co_return;
    // Set before the wait, so a second call during the read does nothing. It stays set if the read
    // fails, which leaves further reads to the retry button.
    _fetched = true;
    co_await store->refresh();
}

void ProcessingPostureSection::retry()
{
    // Goes straight to the store, because maybeFetch would return at once after the first attempt.
    if (QPointer<ProcessingPostureStore> store = services().posture)
        startDetached(store->refresh(), QStringLiteral("settings"), QStringLiteral("song preparation read"));
}

void ProcessingPostureSection::onSwitch(Setting setting, bool value)
{
    // The switches show the store's values; they move when it reports the change.
    render();
    // Only the pin setting has a question to pass; the other two are written directly.
    if (setting == Setting::pinMainOnly)
        startDetached(onPinChanged(value), QStringLiteral("settings"), QStringLiteral("song preparation write"));
    else
        startDetached(writeSetting(setting, value), QStringLiteral("settings"), QStringLiteral("song preparation write"));
}

QCoro::Task<bool> ProcessingPostureSection::confirmPin()
{
    // Only gathers the answer and writes nothing; onPinChanged decides what follows from it.
    SettingsConfirmation question{
        .dialogKey = kPinDialogKey,
        .title = QStringLiteral("Mix without mashups?"),
        .text = QStringLiteral("Songs will be mixed and beat-matched without mashups or themes."),
        .note = QStringLiteral("You can turn this off any time, and songs already prepared for mashups are kept."),
        .cancelLabel = QStringLiteral("Cancel"),
        .cancelKey = kPinCancelKey,
        .confirmLabel = QStringLiteral("Turn on"),
        .confirmKey = kPinConfirmKey,
        .confirmColor = Palette::kAccent,
    };
    co_return co_await askSettingsConfirmation(OverlayHost::of(this), std::move(question));
}

QCoro::Task<> ProcessingPostureSection::onPinChanged(bool on)
{
    // Tested before the question, so the user is not asked about a setting that could not be
    // saved.
    if (!services().posture)
        co_return;
    QPointer<ProcessingPostureSection> self(this);
    // Turning the setting off skips the question. Declining it needs no undo here, since onSwitch
    // has already put the switch back to the store's value.
    if (on) {
        const bool confirmed = co_await confirmPin();
        // The section can be destroyed while the dialog is open, so it is tested before
        // writeSetting is called on it.
        if (!self || !confirmed)
            co_return;
    }
    co_await writeSetting(Setting::pinMainOnly, on);
}

QCoro::Task<> ProcessingPostureSection::writeSetting(Setting setting, bool value)
{
    QPointer<ProcessingPostureStore> store = services().posture;
    if (!store)
        co_return;
    QPointer<ProcessingPostureSection> self(this);
    // Looked up before the wait and held weakly, since the overlay can disappear during the write.
    QPointer<OverlayHost> messenger = OverlayHost::of(this);
    // The render that follows disables all three switches, so the user cannot start a second write
    // while this one waits.
    _busy = true;
    render();
    // The last branch takes every setting not named before it, so a new Setting value needs a
    // branch of its own or it would be written as processAllAsap.
    QCoro::Task<bool> writing = setting == Setting::pinMainOnly      ? store->setPinMainOnly(value)
                                : setting == Setting::idleProcessing ? store->setIdleProcessingEnabled(value)
                                                                     : store->setProcessAllAsap(value);
    const bool accepted = co_await std::move(writing);
    if (!self)
        co_return;
    // Cleared before the result is looked at, so the switches become usable again after a refused
    // write too. They then show whatever the store holds.
    _busy = false;
    render();
    // The details are empty when the store is gone or has no error text; the message is still
    // shown then.
    if (!accepted && messenger) {
        const QString details = store ? store->error().value_or(QString()) : QString();
        showFailureSnackBar(*messenger, details, kWriteFailed, FailureSnackBarOptions{kPostureSnackBar, kWriteFailedKey});
    }
}

void ProcessingPostureSection::showReadFailure(const QString& details)
{
    // Renders can repeat with the same error, and the notice is then kept as it is. It is replaced
    // only when the text differs, or built when there is none yet.
    if (_shownFailure == details && _failureNotice)
        return;
    _shownFailure = details;
    delete _failureNotice;
    auto* notice = new FailureNotice(QStringLiteral("Couldn't read the song preparation settings. Try again."), details,
                                     QString(), Palette::kErrorText, TypeScale::kBodyPx, Clipboard::system(), _failureBox);
    notice->setObjectName(kErrorKey);
    // Index 0 puts the notice above the retry button. The cast relies on the constructor having
    // given this box a QVBoxLayout, so the two must change together.
    static_cast<QVBoxLayout*>(_failureBox->layout())->insertWidget(0, notice);
    _failureNotice = notice;
}

void ProcessingPostureSection::render()
{
    ProcessingPostureStore* store = services().posture;
    _content->setVisible(store != nullptr);
    if (!store)
        return;
    const std::optional<ProcessingPosture>& posture = store->posture();
    const std::optional<QString>& error = store->error();
    // The first three visibility calls cover the cases: no posture and no error shows the checking
    // line, no posture with an error shows the failure block, and a posture shows the settings
    // even if an error is present. A failed write therefore does not take the settings off the
    // screen.
    _checking->setVisible(!posture && !error);
    _failureBox->setVisible(!posture && error);
    if (!posture && error)
        showReadFailure(*error);
    _postureBlock->setVisible(posture.has_value());
    // The lines below read through the optional, which must hold a value from here on.
    if (!posture)
        return;

    _models->setVisible(posture->processingModels.has_value());
    if (const std::optional<ProcessingModels>& models = posture->processingModels) {
        _separationQuality->setText(ProductCopy::settingsProcessingModelQuality(qualityWord(models->separation.qualityClass)));
        _separationDevice->setText(ProductCopy::settingsProcessingModelDevice(models->separation.deviceLabel()));
        _sttQuality->setText(ProductCopy::settingsProcessingModelQuality(qualityWord(models->stt.qualityClass)));
        _sttDevice->setText(ProductCopy::settingsProcessingModelDevice(models->stt.deviceLabel()));
        // There is one line for two models, and separation comes first: if both report a fallback,
        // only the separation text is shown, and the lyrics text appears only when separation has
        // none.
        std::optional<QString> fallback = models->separation.fallbackLine();
        if (!fallback)
            fallback = models->stt.fallbackLine();
        _fallback->setVisible(fallback.has_value());
        _fallback->setText(fallback.value_or(QString()));
    }

    const bool lightIntake = posture->fastStartLightIntake;
    _fastStartValue->setText(lightIntake ? QStringLiteral("On") : QStringLiteral("Off"));
    // The note is hidden in one case, when light intake is off and the posture is main-only; both
    // of its sentences speak of songs becoming ready for mashups.
    _fastStartNote->setVisible(lightIntake || !posture->isMainOnly());
    _fastStartNote->setText(lightIntake ? QStringLiteral("Songs can play in mixes before they're ready for mashups.")
                                        : QStringLiteral("Songs play in mixes once they're ready for mashups."));

    _pinNote->setText(posture->pinMainOnly ? QStringLiteral("Songs are mixed and beat-matched without being prepared for mashups.")
                                           : QStringLiteral("Turn on to mix songs without preparing them for mashups. Songs "
                                                            "finish preparing sooner, but mashups and themes are off."));
    // Tests whether the flags are present, not whether they are on: idle off and everything-now
    // off still gives true and shows the switches, while a single missing flag shows the upgrade
    // text.
    const bool reportsFlags = posture->idleProcessingEnabled && posture->processAllAsap;
    _upgrade->setVisible(!reportsFlags);
    _idleBlock->setVisible(reportsFlags);
    const auto show = [this](ToggleSwitch* toggle, bool value) {
        // Without the blocker, setChecked would emit toggled and reach onSwitch, so a mere redraw
        // would render again and start a write.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(value);
        toggle->setEnabled(!_busy);
    };
    show(_pin, posture->pinMainOnly);
    // An absent flag falls back to off, which is not seen, because reportsFlags is then false and
    // the block around both switches is hidden.
    show(_idle, posture->idleProcessingEnabled.value_or(false));
    show(_asap, posture->processAllAsap.value_or(false));
}
