/*
 * Edits the mix theme by joining four inputs: the user's text, the theme the server reports, the
 * saved preference and the outcome of a sent gesture. Set marks the text as pending and waits for
 * a verdict or a timeout, and a generation number makes sure one attempt is settled only once.
 * Each state change ends in refresh, which redraws the helper, buttons, pending row and verdict
 * from the members. Preference reads and writes run as detached coroutines that may outlive the
 * widget.
 */
#include "widgets/home_mix/mix_theme_editor.h"

#include "constants/palette.h"
#include "models/engine/connection_class.h"
#include "platform/preference_store.h"
#include "services/identity/prefs_migration.h"
#include "state/mix_store.h"
#include "utils/detached_task.h"
#include "utils/steering_copy.h"
#include "widgets/progress_ring.h"
#include "services/gestures/theme_gestures.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/shown_in_layout.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/library/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

const QString kThemeTag = QStringLiteral("theme");

}  // namespace

// Evidence of "none" decides the text before the source is looked at. Fields that are unset match
// none of the strings, so an empty Fields gives the plain "Describe a theme" sentence.
QString MixThemeEditor::helperLine(const Fields& fields)
{
    if (fields.steeringEvidence == QStringLiteral("none")) {
        const QString base = fields.posture == QStringLiteral("pinned_main_only")
                                 ? QStringLiteral("Themes are off while Mix without mashups is on. Turn it off in Settings to use themes.")
                                 : QStringLiteral("No songs have lyrics to match a theme yet.");
        // A shortfall is explained only when there is no evidence at all, as an extra sentence
        // after the base one.
        if (const auto shortfall = SteeringCopy::steeringShortfallSentence(fields.shortfallClips, fields.shortfallReason,
                                                                           fields.shortfallCode))
            return base + u' ' + *shortfall;
        return base;
    }
    const QString base = QStringLiteral("Describe a theme for the mix. Use Clear to go back to no theme.");
    if (fields.steeringSource == QStringLiteral("local"))
        return base + QStringLiteral(" Theme matching uses song titles and lyrics read on this computer.");
    if (fields.steeringSource == QStringLiteral("mixed"))
        return base + QStringLiteral(" Some songs match by full analysis, the rest by title and lyrics read on this computer.");
    return base;
}

MixThemeEditor::MixThemeEditor(Fields fields, MixStore& mix, ThemeGestures& gestures, PreferenceStore& preferences,
                               Clock& clock, QWidget* parent)
    : QWidget(parent)
    , _fields(std::move(fields))
    , _mix(&mix)
    , _gestures(gestures)
    , _preferences(preferences)
    , _fallbackTimer(clock)
{
    setObjectName(QStringLiteral("mix-config-theme"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    QLabel* title = plainLabel(QString(), QString(), this);
    title->setText(QStringLiteral("Theme"));
    ThemeRoles::makeTitle(title);
    column->addWidget(title);
    _helper = plainLabel(QString(), QStringLiteral("mix-config-theme-helper"), this);
    ThemeRoles::makeCaption(_helper);
    column->addWidget(_helper);

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("mix-config-theme-field"));
    _field->setPlaceholderText(QStringLiteral("e.g. midnight jazz, neon city"));
    connect(_field, &QLineEdit::returnPressed, this, &MixThemeEditor::onApplyTheme);
    row->addWidget(_field, 1);
    _apply = new QPushButton(QStringLiteral("Set"), this);
    _apply->setObjectName(QStringLiteral("mix-config-theme-apply"));
    ThemeRoles::makeFilledButton(_apply);
    connect(_apply, &QPushButton::clicked, this, &MixThemeEditor::onApplyTheme);
    row->addWidget(_apply);
    _clear = new QPushButton(QStringLiteral("Clear"), this);
    _clear->setObjectName(QStringLiteral("mix-config-theme-clear"));
    ThemeRoles::makeTextButton(_clear, Palette::kAccent);
    connect(_clear, &QPushButton::clicked, this, &MixThemeEditor::onClearTheme);
    row->addWidget(_clear);
    column->addLayout(row);

    _pendingRow = new QWidget(this);
    _pendingRow->setObjectName(QStringLiteral("mix-config-theme-pending"));
    auto* pendingLayout = new QHBoxLayout(_pendingRow);
    pendingLayout->setContentsMargins(0, 0, 0, 0);
    pendingLayout->setSpacing(8);
    pendingLayout->addWidget(new ProgressRing(14, 2, _pendingRow));
    QLabel* setting = plainLabel(QString(), QString(), _pendingRow);
    setting->setText(QStringLiteral("Setting theme…"));
    ThemeRoles::makeCaption(setting);
    pendingLayout->addWidget(setting, 1);
    column->addWidget(_pendingRow);
    _verdictLabel = plainLabel(QString(), QStringLiteral("mix-config-theme-verdict"), this);
    column->addWidget(_verdictLabel);

    // Visibility depends on the connection class, so a change of connection has to redraw the
    // editor even when no fields arrive.
    connect(&mix, &MixStore::connectionChanged, this, &MixThemeEditor::refresh);
    // The server's theme goes in before the saved one is read. restoreTheme leaves a filled field
    // alone, so a reported theme takes precedence over the preference.
    syncServerTheme();
    refresh();
    startDetached(restoreTheme(), kThemeTag, QStringLiteral("restoring the theme"));
}

MixThemeEditor::~MixThemeEditor() = default;

void MixThemeEditor::setFields(Fields fields)
{
    _fields = std::move(fields);
    syncServerTheme();
    refresh();
}

void MixThemeEditor::refresh()
{
    // The mix pointer is guarded, and once the store is gone the editor counts as not being the
    // host and hides.
    const bool host = _mix && _mix->connectionClass() == ConnectionClass::host;
    setShownInLayout(this, host);
    _helper->setText(helperLine(_fields));
    _apply->setEnabled(!_pending);
    _clear->setEnabled(!_pending);
    setShownInLayout(_pendingRow, _pending.has_value());
    // An old verdict never shows beside the progress ring, since a pending attempt hides it.
    setShownInLayout(_verdictLabel, !_pending && _verdict);
    _verdictLabel->setText(_verdict.value_or(QString()));
    ThemeRoles::setTextColor(_verdictLabel, _verdictOk ? Palette::kSecondaryText : Palette::kErrorText);
}

// Reacts only to a theme that differs from the last one reported. If "jazz" arrives twice and the
// user types "neon" in between, the second report returns early and "neon" stays. An unset theme
// means the status is unavailable, so it neither clears the field nor touches the preference.
void MixThemeEditor::syncServerTheme()
{
    const std::optional<QString>& theme = _fields.serverTheme;
    if (!theme || theme == _lastServerTheme)
        return;
    _lastServerTheme = theme;
    // Rewriting equal text would move the cursor and drop spaces the user is still typing, so the
    // field is set only on a real difference.
    if (_field->text().trimmed() != *theme)
        _field->setText(*theme);
    if (!theme->isEmpty())
        startDetached(saveTheme(*theme), kThemeTag, QStringLiteral("saving the theme"));
    else
        startDetached(forgetTheme(), kThemeTag, QStringLiteral("forgetting the theme"));
}

// Return in the field reaches this too, even while the Set button is disabled, so the pending
// check is needed here and not just on the button.
void MixThemeEditor::onApplyTheme()
{
    const QString text = _field->text().trimmed();
    if (text.isEmpty() || _pending)
        return;
    // The new number and the pending state must be in place before the gesture is sent, because
    // the outcome can arrive during that call.
    const int generation = ++_applyGeneration;
    _pending = text;
    _verdict.reset();
    _verdictOk = false;
    refresh();
    // The callback may run after the widget has been destroyed, so it goes through a guarded
    // pointer. The same guard covers the code after setTheme returns.
    QPointer<MixThemeEditor> self(this);
    ThemeGestures::Outcome onOutcome = [self, generation](ActionAckOutcome outcome) {
        if (self)
            self->onApplyVerdict(generation, outcome);
    };
    if (_gestures.setTheme(text, std::move(onOutcome))) {
        if (!self)
            return;
        // If the verdict already came during the call, pending is empty again and a timer would
        // have nothing to wait for.
        if (_pending) {
            _fallbackTimer.start(kFallbackMs, [this, generation] { onApplyVerdict(generation, ActionAckOutcome::lost); });
        }
        startDetached(saveTheme(text), kThemeTag, QStringLiteral("saving the theme"));
    } else if (self) {
        // The gesture was not sent, so no outcome is awaited: release the buttons, keep the typed
        // text for another try and tell the user.
        _pending.reset();
        refresh();
        snack();
    }
}

// Settles one attempt, whether the engine answered or the fallback timer ran out. The first caller
// wins: attempt 1 moves the generation to 2 when settled, so a later call carrying 1 is ignored.
void MixThemeEditor::onApplyVerdict(int generation, ActionAckOutcome outcome)
{
    if (generation != _applyGeneration)
        return;
    ++_applyGeneration;
    _fallbackTimer.stop();
    _pending.reset();
    switch (outcome) {
    case ActionAckOutcome::applied:
        _verdict = QStringLiteral("Theme set. The mix is rebuilding from here.");
        _verdictOk = true;
        break;
    case ActionAckOutcome::refused:
        _verdict = QStringLiteral("The host refused this theme.");
        _verdictOk = false;
        break;
    // A superseded attempt leaves no message, as it neither succeeded nor failed from the user's
    // point of view.
    case ActionAckOutcome::superseded:
        _verdict.reset();
        _verdictOk = false;
        break;
    case ActionAckOutcome::lost:
        _verdict = QStringLiteral("No reply from the host. The theme may not have applied.");
        _verdictOk = false;
        break;
    }
    refresh();
}

// The field is emptied and the preference forgotten only once the gesture is accepted. On failure
// the text and the last verdict stay as they were.
void MixThemeEditor::onClearTheme()
{
    if (!_gestures.clearTheme()) {
        snack();
        return;
    }
    _verdict.reset();
    _verdictOk = false;
    _field->clear();
    refresh();
    startDetached(forgetTheme(), kThemeTag, QStringLiteral("forgetting the theme"));
}

// Does nothing when the widget has no overlay host. The current snack bar is removed first, so the
// new message takes its place.
void MixThemeEditor::snack()
{
    OverlayHost* messenger = OverlayHost::of(this);
    if (!messenger)
        return;
    messenger->removeCurrentSnackBar();
    SnackBar bar;
    bar.message = kNotConnected;
    bar.key = QStringLiteral("mix-config-theme-not-connected");
    bar.durationMs = kSnackMs;
    messenger->showSnackBar(std::move(bar));
}

QCoro::Task<> MixThemeEditor::restoreTheme()
{
    QPointer<MixThemeEditor> self(this);
    QCoro::Task<std::optional<QString>> reading = migratedGetString(_preferences, kPreferenceKey);
    const std::optional<QString> saved = co_await std::move(reading);
    // Reading takes time, so check again afterwards: the widget may be gone, or the field may have
    // been filled by the user or the server. Either way the saved theme is dropped.
    if (!self || !saved || saved->isEmpty() || !self->_field->text().isEmpty())
        co_return;
    self->_field->setText(*saved);
}

// The text is taken by value because the coroutine can go on after its caller has returned, when a
// reference would dangle.
QCoro::Task<> MixThemeEditor::saveTheme(QString text)
{
    // Held as a local so that nothing after the first suspension reads a member of a widget that
    // may be gone. The store itself must outlive the write.
    PreferenceStore& preferences = _preferences;
    QCoro::Task<> migrating = migrateLegacyPrefKey(preferences, kPreferenceKey);
    // The legacy key is migrated before the write, so the migration is finished by the time the
    // new value is stored.
    co_await std::move(migrating);
    QCoro::Task<PreferenceWriteResult> writing = preferences.setString(kPreferenceKey, text);
    co_await std::move(writing);
}

QCoro::Task<> MixThemeEditor::forgetTheme()
{
    // The member is read before the first suspension, so this too needs only the store to survive,
    // not the widget.
    QCoro::Task<> removing = removeWithLegacy(_preferences);
    co_await std::move(removing);
}
