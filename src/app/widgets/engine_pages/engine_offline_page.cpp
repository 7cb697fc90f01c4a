/*
 * Builds the offline page and keeps it in step with three sources: the situation set from outside,
 * the reconnect attempts, and a restart of mixing. Each handler first changes the members and then
 * calls refresh(), which rewrites the widgets and the support details from them; a reconnect
 * change redoes only the status line. A restart runs from pressRestart() through WorkerRestart to
 * restartChanged(), and a started one arms a watchdog that adds a further line if the page is
 * still there when it runs out.
 */
#include "widgets/engine_pages/engine_offline_page.h"

#include "constants/build_settings.h"
#include "constants/palette.h"
#include "generated/product_copy.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "services/diagnostics/host_log_sources.h"
#include "utils/failure_copy.h"
#include "widgets/failure/failure_details.h"
#include "widgets/theme/theme_roles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace {

const QString kDegraded = QStringLiteral("degraded");
constexpr int kOfflineColumnWidth = 560;
constexpr int kOfflineSpinnerWidth = 40;
constexpr int kOfflineSpinnerHeight = 8;

// The key becomes the object name by which the label can be found. Plain text keeps characters
// that look like markup from being interpreted.
QLabel* pageText(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    ThemeRoles::setBackground(line, Palette::kDivider);
    return line;
}

// The health matters only for a stalled worker. An absent health compares unequal to "degraded",
// so it gets the general restart text.
QString bodyFor(EngineOfflineVariant variant, const std::optional<QString>& workerHealth)
{
    switch (variant) {
    case EngineOfflineVariant::engineNotRunning:
        return QStringLiteral("It usually starts when you sign in to your computer.");
    case EngineOfflineVariant::workerStalled:
        return workerHealth == kDegraded ? QStringLiteral("Mixing stopped after repeated crashes.")
                                         : QStringLiteral("The audio engine is running. Restart mixing to try again.");
    case EngineOfflineVariant::connectionLost: return QStringLiteral("Close Quorbel and open it again.");
    }
    return {};
}

}  // namespace

// `_retry`, `_restart`, `_watchdog` and `_details` are initialised from `_inputs`, not from the
// moved-from parameter, so `_inputs` must stay declared before them.
EngineOfflinePage::EngineOfflinePage(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _retry(_inputs.retryStatus)
    , _restart(new WorkerRestart(_inputs.restartMixing, this))
    , _watchdog(_inputs.clock ? *_inputs.clock : Clock::system())
    , _heading(pageText(kHeadingKey, this))
    , _body(pageText(kBodyKey, this))
    , _statusSpinner(new QProgressBar(this))
    , _status(pageText(kStatusKey, this))
    , _restartButton(new QPushButton(QStringLiteral("Restart mixing"), this))
    , _startMessage(pageText(kStartMessageKey, this))
    , _watchdogLine(pageText(kWatchdogKey, this))
    , _details(new FailureDetails(QString(), false, _inputs.clipboard ? *_inputs.clipboard : Clipboard::system(), this))
{
    setObjectName(kPageKey);
    ThemeRoles::setBackground(this, Palette::kBackground);
    ThemeRoles::makeTitle(_heading);
    ThemeRoles::makeCaption(_status);
    _statusSpinner->setObjectName(kStatusSpinnerKey);
    // An empty range makes QProgressBar show a moving busy indicator instead of a share of work
    // done.
    _statusSpinner->setRange(0, 0);
    _statusSpinner->setTextVisible(false);
    _statusSpinner->setFixedSize(kOfflineSpinnerWidth, kOfflineSpinnerHeight);
    _restartButton->setObjectName(kRestartKey);
    ThemeRoles::makeFilledButton(_restartButton);
    ThemeRoles::setTextColor(_watchdogLine, Palette::kErrorText);
    _watchdogLine->setText(QString());
    _details->setObjectName(kDetailsKey);

    const QString supportEmail = QString::fromUtf8(BuildSettings::kSupportEmail);
    QLabel* support = pageText(QStringLiteral("engine-offline-support"), this);
    support->setText(QStringLiteral("If this keeps happening, email ") + supportEmail
                     + QStringLiteral(" and include the details below."));
    ThemeRoles::makeCaption(support);
    auto* findHost = new QPushButton(QStringLiteral("Find another host"), this);
    findHost->setObjectName(kFindHostKey);
    ThemeRoles::makeTextButton(findHost, Palette::kAccent);

    auto* content = new QWidget(this);
    // Wrapped lines need the column's whole width: a width from their size hints would squeeze them.
    content->setFixedWidth(kOfflineColumnWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_heading);
    column->addWidget(_body);
    auto* statusRow = new QHBoxLayout();
    statusRow->setSpacing(8);
    statusRow->addWidget(_statusSpinner, 0, Qt::AlignVCenter);
    statusRow->addWidget(_status, 1);
    column->addLayout(statusRow);
    column->addWidget(_restartButton, 0, Qt::AlignLeft);
    column->addWidget(_startMessage);
    column->addWidget(_watchdogLine);
    column->addWidget(divider(content));
    column->addWidget(support);
    column->addWidget(_details);
    column->addWidget(divider(content));
    column->addWidget(findHost, 0, Qt::AlignLeft);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(48, 40, 48, 40);
    outer->addStretch();
    outer->addWidget(content, 0, Qt::AlignHCenter);
    outer->addStretch(2);

    connect(_restartButton, &QPushButton::clicked, this, &EngineOfflinePage::pressRestart);
    connect(_restart, &WorkerRestart::changed, this, &EngineOfflinePage::restartChanged);
    connect(findHost, &QPushButton::clicked, this, [this] {
        if (_inputs.onFindAnotherHost)
            _inputs.onFindAnotherHost();
    });
    // Without a notifier there is nothing to follow, and refreshStatus() falls back to a default
    // retry status.
    if (_retry)
        connect(_retry, &ChangeNotifier::changed, this, &EngineOfflinePage::refreshStatus);
    refresh();
}

void EngineOfflinePage::setSituation(EngineOfflineVariant variant, std::optional<QString> workerHealth)
{
    if (variant == _inputs.variant && workerHealth == _inputs.workerHealth)
        return;
    _inputs.variant = variant;
    _inputs.workerHealth = std::move(workerHealth);
    // A full refresh is needed because the heading, body, button, watchdog line and support
    // details all depend on the variant or the health.
    refresh();
}

// Starts a new attempt from a clean state, so that no message, failure detail or watchdog line of
// the previous one stands beside it. The button is disabled while an attempt runs, and the guard
// also covers a call that arrives anyway.
void EngineOfflinePage::pressRestart()
{
    if (_restartRunning)
        return;
    // Stopped before the flags are reset; otherwise the countdown of an earlier attempt could run
    // out during this one and report it as overdue.
    _watchdog.stop();
    _message.reset();
    _messageIsFailure = false;
    _lastAttemptDetail.reset();
    _watchdogRanOut = false;
    // A request that fails at once ends inside `restart()`; `restartChanged` then clears the flag.
    _restartRunning = true;
    // With false there is no ending to wait for, so the flag is released here and refresh()
    // enables the button again.
    if (!_restart->restart())
        _restartRunning = false;
    refresh();
}

// Acts once per attempt: changes that arrive while the request is still running, or when no
// attempt of this page is open, are ignored. Clearing the flag first also lets the closing
// refresh() enable the button.
void EngineOfflinePage::restartChanged()
{
    if (!_restartRunning || _restart->restarting())
        return;
    // The attempt ended while this page is still shown (a page that went
    // away took its restart with it, and the reply was dropped).
    _restartRunning = false;
    switch (_restart->outcome()) {
    case WorkerRestart::Outcome::started:
        _message = QStringLiteral("Restarting mixing. This can take a few minutes, and this screen closes when it's back.");
        _messageIsFailure = false;
        _lastAttemptDetail.reset();
        // The countdown of 240,000 ms, or 4 minutes, begins when the restart was accepted, not
        // when the button was pressed. The button is usable again meanwhile, and pressing it
        // cancels the countdown.
        _watchdog.start(kRestartWatchdogMs, [this] {
            _watchdogRanOut = true;
            refresh();
        });
        break;
    case WorkerRestart::Outcome::refused:
        _message = QStringLiteral("Couldn't restart mixing. Try again, or restart the computer that runs Quorbel.");
        _messageIsFailure = true;
        _lastAttemptDetail = _restart->failureDetails();
        break;
    // Without an answer the result is unknown, so the text says mixing may still be restarting,
    // though it takes the error colour. The failure details are kept for support as they are for a
    // refusal.
    case WorkerRestart::Outcome::unanswered:
    case WorkerRestart::Outcome::none:
        _message = QStringLiteral("Mixing hasn't answered yet and may still be restarting. This screen closes when it's back.");
        _messageIsFailure = true;
        _lastAttemptDetail = _restart->failureDetails();
        break;
    }
    refresh();
}

// Derives the page from the members and changes none of them, so it can be called after any
// change. An absent message both hides its label and empties it, and the watchdog line is worded
// for the current variant even while hidden.
void EngineOfflinePage::refresh()
{
    const EngineOfflineVariant variant = _inputs.variant;
    _heading->setText(headingFor(variant));
    _body->setText(bodyFor(variant, _inputs.workerHealth));
    _restartButton->setVisible(variant == EngineOfflineVariant::workerStalled);
    _restartButton->setEnabled(!_restartRunning);
    _startMessage->setVisible(_message.has_value());
    _startMessage->setText(_message.value_or(QString()));
    ThemeRoles::setTextColor(_startMessage, _messageIsFailure ? Palette::kErrorText : Palette::kSecondaryText);
    _watchdogLine->setVisible(_watchdogRanOut);
    _watchdogLine->setText(variant == EngineOfflineVariant::workerStalled
                               ? QStringLiteral("Mixing was asked to restart but still hasn't come back.")
                               : QStringLiteral("The audio engine still hasn't connected."));
    // The details depend on the last attempt as well as on the situation, so they are rebuilt each
    // time; FailureDetails ignores text that is the same, which keeps a "Copied" result in place.
    _details->setDetails(diagnostics());
    refreshStatus();
}

// Kept apart from refresh() so that a change in the reconnect attempts touches only the status
// text and its spinner. `_retry` is a guarded pointer: if the published value is destroyed before
// the page, the default status is used.
void EngineOfflinePage::refreshStatus()
{
    const StatusLine line = statusLineFor(_retry ? _retry->value() : ConnectRetryStatus{}, _inputs.variant, _inputs.workerHealth);
    _status->setText(line.text);
    _statusSpinner->setVisible(line.spinner);
}

// Health, last attempt and log folder stay empty optionals when unknown, so no label is built
// without its value. The opening line separates a lost session from an engine that was not
// reached; a stalled worker shares the latter wording.
QString EngineOfflinePage::diagnostics() const
{
    const EngineOfflineVariant variant = _inputs.variant;
    std::optional<QString> health;
    if (_inputs.workerHealth)
        health = QStringLiteral("Mix worker health: ") + *_inputs.workerHealth;
    std::optional<QString> lastAttempt;
    if (_lastAttemptDetail)
        lastAttempt = QStringLiteral("Last start attempt: ") + *_lastAttemptDetail;
    std::optional<QString> appLog;
    if (_inputs.appLogFolder)
        appLog = QStringLiteral("App log: ") + *_inputs.appLogFolder;
    return FailureCopy::joinDetails({
        variant == EngineOfflineVariant::connectionLost ? QStringLiteral("Quorbel: engine stopped answering mid-session")
                                                        : QStringLiteral("Quorbel first launch: engine unreachable"),
        QStringLiteral("Engine address: ") + _inputs.address,
        QStringLiteral("State: ") + headingFor(variant),
        health,
        lastAttempt,
        QStringLiteral("Engine logs: ") + engineLogFolderDisplay(_inputs.environment),
        appLog,
    });
}

// Reconnect attempts take precedence over the variant: once one is counted, the line speaks of
// reconnecting even for a stalled worker. Without attempts, the variant and then the health
// decide.
EngineOfflinePage::StatusLine EngineOfflinePage::statusLineFor(const ConnectRetryStatus& retry, EngineOfflineVariant variant,
                                                               const std::optional<QString>& workerHealth)
{
    if (retry.attempts > 0) {
        // The cast drops fractions: a wait of 2,900 ms is shown as 2 seconds, and one of 900 ms
        // becomes 0 and selects the wording without a delay.
        const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(retry.nextRetryIn).count();
        const QString attempt = QString::number(retry.attempts);
        return {seconds < 1 ? ProductCopy::engineReconnecting(attempt) : ProductCopy::engineReconnectingWithDelay(attempt, seconds),
                true};
    }
    if (variant != EngineOfflineVariant::workerStalled)
        return {QStringLiteral("Still trying to connect…"), true};
    // No spinner here, because nothing is in progress until the user restarts mixing.
    if (workerHealth == kDegraded)
        return {QStringLiteral("Restart mixing to try again."), false};
    return {QStringLiteral("Waiting for mixing to start…"), true};
}

// The same words serve as the page heading and as the "State" line of the support details, so a
// change here alters both.
QString EngineOfflinePage::headingFor(EngineOfflineVariant variant)
{
    switch (variant) {
    case EngineOfflineVariant::engineNotRunning: return QStringLiteral("The audio engine isn't running");
    case EngineOfflineVariant::workerStalled: return QStringLiteral("Mixing didn't start");
    case EngineOfflineVariant::connectionLost: return QStringLiteral("Lost contact with the audio engine");
    }
    return {};
}

// When no folder can be determined, the variable's name is shown literally. The result is for
// reading, not a path to open.
QString EngineOfflinePage::engineLogFolderDisplay(const QProcessEnvironment& environment)
{
    return HostLogSources::hostLogFolder(environment).value_or(QStringLiteral("$XDG_STATE_HOME/quorbel/logs"));
}
