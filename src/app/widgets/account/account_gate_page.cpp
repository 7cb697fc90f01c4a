/*
 * Shows the sign-in page and runs its work as coroutines. A chooser offers email and Google, and
 * by its options also device sign-in, guest use and joining a mix; a second step takes the emailed
 * code. Buttons pass a task to `start`, and most tasks run their store call through `guarded`,
 * which marks the page busy and turns an exception into a log entry and an error text. State sits
 * in `_busy`, `_error` and `_codeMessage`, and `render` copies it to the widgets. The page can be
 * destroyed during any `co_await`, so tasks check a QPointer before they touch it again.
 */
#include "widgets/account/account_gate_page.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "services/accounts/account_diagnostic_nonce.h"
#include "services/accounts/auth_error_message.h"
#include "services/accounts/google_sign_in_adapter.h"
#include "services/accounts/google_sign_in_error_message.h"
#include "services/accounts/google_sign_in_no_id_token.h"
#include "state/account_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "platform/clock.h"
#include "widgets/account/device_signin_panel.h"
#include "widgets/account/vault_unreadable_banner.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/centred_scroll_page.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

const QString kGateTag = QStringLiteral("account");
constexpr int kGateColumnWidthPx = 440;
constexpr int kScrollToEmailMs = 200;

// Plain text format keeps Qt from reading markup into a message that happens to contain tags.
QLabel* gateText(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TypeScale::appFont(pixelSize));
    return label;
}

QLabel* gateCaption(const QString& text, QWidget* parent)
{
    QLabel* label = gateText(text, TypeScale::kCaptionPx, parent);
    ThemeRoles::makeCaption(label);
    return label;
}

QFrame* gateDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    ThemeRoles::setBackground(line, Palette::kDivider);
    return line;
}

// `key` becomes the object name, by which the button can be found from outside the page.
QPushButton* gateButton(const QString& text, const QString& key, bool filled, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    if (filled)
        ThemeRoles::makeFilledButton(button);
    else
        ThemeRoles::makeTextButton(button, Palette::kAccent);
    return button;
}

QString utcNow() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

// One stage line of an interactive Google sign-in.
struct GoogleAttempt {
    // Made once per attempt, so all stage lines of one sign-in carry the same id and can be
    // matched in the log.
    QString id = newAccountDiagnosticNonce();
    QString startedAt = utcNow();
    // Empty until the adapter has delivered a token that is not empty.
    std::optional<QString> tokenAt;

    // Writes one line for `stage`, with `error` added when there is one.
    void log(const char* stage, std::optional<OrderedJson> error = std::nullopt) const
    {
        OrderedJson detail = OrderedJson::object();
        detail["stage"] = stage;
        detail["attempt"] = id.toStdString();
        detail["process"] = accountSessionProcessNonce().toStdString();
        detail["flow"] = "interactive";
        detail["platform"] = "linux";
        // The string_view makes this compare characters; two `const char*` would compare
        // addresses. Only this last stage carries the times, as only then are all of them known.
        if (std::string_view(stage) == "server_session_adopted") {
            detail["native_token_acquired"] = true;
            detail["started_at"] = startedAt.toStdString();
            detail["native_token_acquired_at"] = tokenAt.value_or(QString()).toStdString();
            detail["server_session_adopted_at"] = utcNow().toStdString();
        }
        if (error)
            detail["error"] = *error;
        AppLog::i(kGateTag, QStringLiteral("google_sign_in_stage"), detail);
    }
};

}  // namespace

// `google` may be null, in which case `googleAvailable` is false and the Google button stays
// disabled.
AccountGatePage::AccountGatePage(AccountStore& store, GoogleSignInAdapter* google, Options options, QWidget* parent)
    : QWidget(parent)
    , _store(&store)
    , _google(google)
    , _options(std::move(options))
{
    setObjectName(QStringLiteral("account-gate-page"));
    ThemeRoles::setBackground(this, Palette::kBackground);

    // Has no parent yet: `setStep` puts it into the current step's slot, so both steps share one
    // spinner and one error label.
    _status = new QWidget;
    auto* statusColumn = new QVBoxLayout(_status);
    statusColumn->setContentsMargins(0, 0, 0, 0);
    _spinner = new QProgressBar(_status);
    _spinner->setObjectName(kBusyKey);
    // A range of 0 to 0 makes the bar show activity without a percentage.
    _spinner->setRange(0, 0);
    _spinner->setTextVisible(false);
    _spinner->setFixedSize(120, 4);
    statusColumn->addWidget(_spinner, 0, Qt::AlignHCenter);
    _errorLabel = gateText(QString(), TypeScale::kBodyPx, _status);
    _errorLabel->setObjectName(kErrorKey);
    ThemeRoles::setTextColor(_errorLabel, Palette::kErrorText);
    statusColumn->addWidget(_errorLabel);

    auto* column = new QWidget;
    column->setMaximumWidth(kGateColumnWidthPx);
    auto* steps = new QVBoxLayout(column);
    steps->setContentsMargins(24, 32, 24, 32);
    // Both steps must exist before the first `setStep`, because `render` touches widgets of each
    // of them.
    _chooser = buildChooser();
    _codeStep = buildCodeStep();
    steps->addWidget(_chooser);
    steps->addWidget(_codeStep);
    steps->addStretch();

    _scroll = placeCentredInScroll(this, column, Qt::AlignTop);

    // With the page as context object, the connection ends when the page is destroyed.
    connect(&store, &AccountStore::changed, this, &AccountGatePage::syncFromStore);
    // Places the status area first; the sync after it then decides on the banner and the device
    // area.
    setStep(Step::chooser);
    syncFromStore();
}

AccountGatePage::~AccountGatePage() = default;

QWidget* AccountGatePage::buildChooser()
{
    auto* step = new QWidget;
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The three callbacks are, in order, for reading the vault again, using email instead and
    // continuing as a guest.
    _vaultBanner = new VaultUnreadableBanner(
        {[this] { start(retryVault(), QStringLiteral("reading the saved sign-in again")); },
         [this] { focusEmail(); },
         [this] { start(continueAsGuest(), QStringLiteral("continuing as a guest")); }},
        step);
    column->addWidget(_vaultBanner);

    if (_options.hostFraming) {
        auto* card = new QFrame(step);
        card->setObjectName(kHostFramingKey);
        card->setFrameShape(QFrame::StyledPanel);
        ThemeRoles::setBackground(card, Palette::kSurface);
        auto* cardColumn = new QVBoxLayout(card);
        QLabel* heading = gateText(QStringLiteral("What happens next"), TypeScale::kBodyPx, card);
        QFont strong = TypeScale::appFont(TypeScale::kBodyPx);
        strong.setWeight(QFont::DemiBold);
        heading->setFont(strong);
        cardColumn->addWidget(heading);
        cardColumn->addWidget(gateText(
            QStringLiteral("Sign in, wait a few minutes for Quorbel to start the first time, then choose your music folder."),
            TypeScale::kBodyPx, card));
        column->addWidget(card);
    }

    _title = gateText(_options.title.value_or(QStringLiteral("Your Quorbel account")), TypeScale::kTitlePx, step);
    _title->setObjectName(kTitleKey);
    ThemeRoles::makeTitle(_title);
    column->addWidget(_title);
    column->addWidget(gateText(QStringLiteral("Your account lets your phone control your computer. There's no "
                                              "password, just a code we email you."),
                               TypeScale::kBodyPx, step));

    // Holds only the divider and the caption for now. `syncDeviceArea` inserts the panel above
    // them when device sign-in is offered and hides the whole area when it is not.
    _deviceArea = new QWidget(step);
    auto* deviceColumn = new QVBoxLayout(_deviceArea);
    deviceColumn->setContentsMargins(0, 8, 0, 0);
    deviceColumn->setSpacing(12);
    deviceColumn->addWidget(gateDivider(_deviceArea));
    QLabel* orEmail = gateCaption(QStringLiteral("Or use your email"), _deviceArea);
    orEmail->setObjectName(kDeviceOrEmailKey);
    orEmail->setAlignment(Qt::AlignHCenter);
    deviceColumn->addWidget(orEmail);
    column->addWidget(_deviceArea);

    _googleButton = gateButton(QStringLiteral("Continue with Google"), kGoogleKey, false, step);
    ThemeRoles::makeFilledButton(_googleButton);
    connect(_googleButton, &QPushButton::clicked, this,
            [this] { start(signInWithGoogle(), QStringLiteral("signing in with Google")); });
    column->addWidget(_googleButton);
    // Decided once, while the page is built, whereas `render` asks for the availability again each
    // time it sets the button.
    if (!googleAvailable()) {
        QLabel* note = gateCaption(QStringLiteral("Google sign-in isn't available here. Use your email instead."), step);
        note->setObjectName(kGoogleNoteKey);
        column->addWidget(note);
    }

    column->addWidget(gateText(QStringLiteral("Email address"), TypeScale::kCaptionPx, step));
    _email = new QLineEdit(step);
    _email->setObjectName(kEmailFieldKey);
    _email->setPlaceholderText(QStringLiteral("you@example.com"));
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // Return does the same as the button, but starts no task while another action is running.
    connect(_email, &QLineEdit::returnPressed, this, [this] {
        if (!_busy)
            start(sendCode(), QStringLiteral("sending a sign-in code"));
    });
    column->addWidget(_email);
    _sendCode = gateButton(QStringLiteral("Send code"), kSendCodeKey, true, step);
    connect(_sendCode, &QPushButton::clicked, this, [this] { start(sendCode(), QStringLiteral("sending a sign-in code")); });
    column->addWidget(_sendCode);
    // An empty slot that receives the shared status area while the chooser is the current step.
    _chooserStatusSlot = new QVBoxLayout;
    column->addLayout(_chooserStatusSlot);

    // Without this option the button is never created, which is why `render` checks each control
    // for null.
    if (_options.offerGuest) {
        column->addWidget(gateDivider(step));
        _guest = gateButton(QStringLiteral("Continue as guest"), kGuestKey, false, step);
        connect(_guest, &QPushButton::clicked, this,
                [this] { start(continueAsGuest(), QStringLiteral("continuing as a guest")); });
        column->addWidget(_guest);
        column->addWidget(gateCaption(QStringLiteral("You can create an account later in Settings."), step));
    }
    if (_options.onJoinMix) {
        column->addWidget(gateDivider(step));
        _joinParty = gateButton(QStringLiteral("Join a mix"), kJoinPartyKey, false, step);
        _joinParty->setIcon(themeIcon(ThemeIcon::musicQueue, ThemeRoles::accentOnDark()));
        connect(_joinParty, &QPushButton::clicked, this, [this] { start(joinMix(), QStringLiteral("joining a mix")); });
        column->addWidget(_joinParty);
        column->addWidget(gateCaption(QStringLiteral("Start here with a join link. No account needed."), step));
    }
    return step;
}

QWidget* AccountGatePage::buildCodeStep()
{
    auto* step = new QWidget;
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel* heading = gateText(QStringLiteral("Check your email"), TypeScale::kTitlePx, step);
    heading->setObjectName(kTitleKey);
    ThemeRoles::makeTitle(heading);
    column->addWidget(heading);
    _codeMessageLabel = gateText(QString(), TypeScale::kBodyPx, step);
    _codeMessageLabel->setObjectName(kCodeMessageKey);
    column->addWidget(_codeMessageLabel);
    _code = new QLineEdit(step);
    _code->setObjectName(kCodeFieldKey);
    _code->setPlaceholderText(QStringLiteral("123456"));
    _code->setInputMethodHints(Qt::ImhDigitsOnly);
    QFont wide = TypeScale::appFont(TypeScale::kTitlePx);
    wide.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    _code->setFont(wide);
    connect(_code, &QLineEdit::returnPressed, this, [this] {
        if (!_busy)
            start(verifyCode(), QStringLiteral("signing in with a code"));
    });
    column->addWidget(_code);
    _verify = gateButton(QStringLiteral("Sign in"), kVerifyKey, true, step);
    connect(_verify, &QPushButton::clicked, this, [this] { start(verifyCode(), QStringLiteral("signing in with a code")); });
    column->addWidget(_verify);
    // The same kind of slot for the code step, placed between "Sign in" and "Send new code".
    _codeStatusSlot = new QVBoxLayout;
    column->addLayout(_codeStatusSlot);
    _resend = gateButton(QStringLiteral("Send new code"), kResendKey, false, step);
    connect(_resend, &QPushButton::clicked, this, [this] { start(sendCode(), QStringLiteral("sending a new code")); });
    column->addWidget(_resend);
    _back = gateButton(QStringLiteral("Change email"), kBackKey, false, step);
    // Drops the error, the message and the typed code but leaves the address in its field for
    // correction. The last `render` is needed because `_codeMessage` is cleared after the two
    // calls that already rendered.
    connect(_back, &QPushButton::clicked, this, [this] {
        setStep(Step::chooser);
        setError(std::nullopt);
        _codeMessage.reset();
        _code->clear();
        render();
    });
    column->addWidget(_back);
    return step;
}

bool AccountGatePage::googleAvailable() const { return _google && _google->isAvailable(); }

void AccountGatePage::setStep(Step step)
{
    _step = step;
    QVBoxLayout* slot = step == Step::chooser ? _chooserStatusSlot : _codeStatusSlot;
    // Adding the widget to a layout takes it out of the one it was in, so it moves between the
    // steps and is never shown twice.
    slot->addWidget(_status);
    _chooser->setVisible(step == Step::chooser);
    _codeStep->setVisible(step == Step::code);
    render();
}

void AccountGatePage::setBusy(bool busy)
{
    _busy = busy;
    render();
}

void AccountGatePage::setError(std::optional<QString> error)
{
    _error = std::move(error);
    render();
}

// Runs once at construction and again on each change the store reports.
void AccountGatePage::syncFromStore()
{
    const AccountStore* store = _store;
    // The banner needs a failed vault read and a user who is neither signed in nor a guest. While
    // the status is still unknown it stays hidden.
    const bool showBanner = store && store->vaultReadFailure() && !store->continuedAsGuest()
                            && store->status() != AccountStatus::signedIn && store->status() != AccountStatus::unknown;
    _vaultBanner->setVisible(showBanner);
    syncDeviceArea();
    render();
}

// Creates or removes the device panel to match the store, and can be called any number of times:
// an existing panel is kept as long as the offer stands.
void AccountGatePage::syncDeviceArea()
{
    AccountStore* store = _store;
    const bool offered = store && _options.deviceSignin && store->hostSession()
                         && store->status() != AccountStatus::signedIn;
    if (!offered) {
        // Deleting null does nothing, so this also holds when no panel was made. Once the panel is
        // gone `_devicePanel` tests as null, and a later offer builds a new one.
        delete _devicePanel.data();
        _deviceArea->setVisible(false);
        return;
    }
    if (!_devicePanel) {
        Clock& clock = _options.clock ? *_options.clock : Clock::system();
        // The callback is held by the panel, so it checks that the page still exists before
        // calling `done`.
        QPointer<AccountGatePage> self(this);
        _devicePanel = new DeviceSigninPanel(*store, *_options.deviceSignin, clock, kDevicePollMs, [self] {
            if (self)
                self->done();
        });
        // Index 0 puts the panel above the divider and the "Or use your email" caption.
        static_cast<QVBoxLayout*>(_deviceArea->layout())->insertWidget(0, _devicePanel);
    }
    _deviceArea->setVisible(true);
}

// The one place that copies state to the widgets. It changes no state itself, so callers may
// repeat it freely.
void AccountGatePage::render()
{
    const bool idle = !_busy;
    for (QWidget* control : {static_cast<QWidget*>(_sendCode), static_cast<QWidget*>(_email),
                             static_cast<QWidget*>(_code), static_cast<QWidget*>(_verify),
                             static_cast<QWidget*>(_resend), static_cast<QWidget*>(_back),
                             static_cast<QWidget*>(_guest), static_cast<QWidget*>(_joinParty)}) {
        if (control)
            control->setEnabled(idle);
    }
    // Kept out of the loop above because this button also depends on the adapter being available.
    _googleButton->setEnabled(idle && googleAvailable());
    // `isVisibleTo` tells whether the banner would show together with the page, so it works before
    // the page itself is on screen. The failure is tested again because it is dereferenced in the
    // call.
    if (const AccountStore* store = _store; store && _vaultBanner->isVisibleTo(this) && store->vaultReadFailure())
        _vaultBanner->present(store->vaultReadFailure()->permanent, _busy);
    _spinner->setVisible(_busy);
    _errorLabel->setVisible(_error.has_value());
    _errorLabel->setText(_error.value_or(QString()));
    // Without a message from a sent code, the hint is built from whatever address is in the field
    // now.
    _codeMessageLabel->setText(_codeMessage.value_or(ProductCopy::accountCodeEntryHint(_email->text().trimmed())));
}

// A QCoro task starts running when it is called, so `task` has already reached its first
// suspension here. `what` describes the work to `startDetached`.
void AccountGatePage::start(QCoro::Task<void> task, const QString& what)
{
    startDetached(std::move(task), kGateTag, what);
}

void AccountGatePage::done()
{
    if (_options.onDone)
        _options.onDone();
}

// Runs `action` with the page marked busy and returns true when it threw nothing. `describe` makes
// the text for the user, with `authErrorMessage` as the default; `diagnostic` makes the text for
// the log, with the exception's own message as the default.
QCoro::Task<bool> AccountGatePage::guarded(Action action, Describe describe, Describe diagnostic)
{
    QPointer<AccountGatePage> self(this);
    // Set directly and not through the setters, so that busy state and cleared error appear in a
    // single render.
    _busy = true;
    _error.reset();
    render();
    // Kept beyond the catch block so that the log text and the user's text can both be drawn from
    // the same exception.
    std::exception_ptr failure;
    try {
        // A coroutine lambda reads its captures from the closure, not from its own frame. `action`
        // is a by-value parameter living in this frame, so the captures last until the await is
        // over.
        QCoro::Task<void> running = action();
        co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        AppLogDetail detail;
        if (diagnostic) {
            detail = diagnostic(failure);
        } else {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                detail = QString::fromUtf8(error.what());
            } catch (...) {
                detail = QStringLiteral("unknown failure");
            }
        }
        // Logged even when the page is gone; only the error text needs `self`.
        AppLog::w(kGateTag, QStringLiteral("account gate action failed"), detail);
        // Stored before `setBusy(false)`, whose render then shows it.
        if (self)
            self->_error = describe ? describe(failure) : authErrorMessage(failure);
    }
    if (self)
        self->setBusy(false);
    co_return !failure;
}

QCoro::Task<void> AccountGatePage::sendCode()
{
    // Everything that starts an action tests this first, so a second one is dropped while the
    // first is running, not queued.
    if (_busy)
        co_return;
    QPointer<AccountGatePage> self(this);
    // Copied before the wait, so the request and the later message name the same address whatever
    // happens to the field.
    const QString email = _email->text().trimmed();
    if (email.isEmpty()) {
        setError(QStringLiteral("Enter your email address."));
        co_return;
    }
    // The lambda captures this guarded pointer and the address but not the page, so it can finish
    // after the page is destroyed.
    QPointer<AccountStore> store = _store;
    QCoro::Task<bool> sending = guarded([store, email]() -> QCoro::Task<void> {
        if (!store)
            co_return;
        QCoro::Task<void> asking = store->requestSignInCode(email);
        co_await asking;
    });
    const bool sent = co_await sending;
    // On failure the step stays as it is, and `guarded` has already put the error on display.
    if (!sent || !self)
        co_return;
    // Set before `setStep`, whose render shows it. For "Send new code" the step is already the
    // right one, and the call just refreshes the page.
    self->_codeMessage = ProductCopy::accountCodeSent(email);
    self->setStep(Step::code);
}

QCoro::Task<void> AccountGatePage::verifyCode()
{
    if (_busy)
        co_return;
    QPointer<AccountGatePage> self(this);
    const QString code = _code->text().trimmed();
    if (code.isEmpty()) {
        setError(QStringLiteral("Enter the code from your email."));
        co_return;
    }
    // Read from the chooser's field, which is hidden in this step but keeps its text.
    const QString email = _email->text().trimmed();
    QPointer<AccountStore> store = _store;
    QCoro::Task<bool> verifying = guarded([store, code, email]() -> QCoro::Task<void> {
        if (!store)
            co_return;
        QCoro::Task<void> signingIn = store->signInWithCode(code, email);
        co_await signingIn;
    });
    const bool signedIn = co_await verifying;
    // A rejected code ends here with the code step still open, so another one can be entered.
    if (!signedIn || !self)
        co_return;
    QCoro::Task<void> after = self->afterSignIn();
    co_await after;
}

// The common end of the code sign-in and both Google sign-ins: it ties a guest's id to the account
// when that is asked for, then reports that the page is done.
QCoro::Task<void> AccountGatePage::afterSignIn()
{
    QPointer<AccountGatePage> self(this);
    QPointer<AccountStore> store = _store;
    if (!store)
        co_return;
    // Needs both the option and an existing id; otherwise it goes straight to `done`.
    if (_options.convertGuestOnSignIn && store->guid()) {
        QCoro::Task<bool> converting = guarded([store]() -> QCoro::Task<void> {
            if (!store)
                co_return;
            QCoro::Task<void> tying = store->convertGuidToAccount();
            co_await tying;
        });
        const bool converted = co_await converting;
        // A failed conversion leaves the page open with its error and does not reach `done`.
        if (!converted || !self)
            co_return;
    }
    self->done();
}

QCoro::Task<void> AccountGatePage::signInWithGoogle()
{
    if (_busy || !googleAvailable())
        co_return;
    QPointer<AccountGatePage> self(this);
    // Shared because the action and the diagnostic both hold it, and so log under one id.
    const auto attempt = std::make_shared<GoogleAttempt>();
    attempt->log("started");
    // Tells a real sign-in from an action that merely ended without an exception, since `guarded`
    // returns true for both.
    auto hadToken = std::make_shared<bool>(false);
    // A plain pointer with no check after the wait, so the adapter must outlive a sign-in that is
    // still running.
    GoogleSignInAdapter* google = _google;
    QPointer<AccountStore> store = _store;
    Action action = [google, store, attempt, hadToken]() -> QCoro::Task<void> {
        QCoro::Task<std::optional<QString>> obtaining = google->obtainIdToken();
        const std::optional<QString> token = co_await obtaining;
        // No token is not treated as a failure: the action ends normally, no error appears and the
        // page stays open.
        if (!token) {
            attempt->log("provider_returned_no_token");
            co_return;
        }
        // An empty token does count as a failure, and throwing sends it through the same message
        // and log path as any other.
        if (token->isEmpty())
            throw GoogleSignInNoIdToken();
        // Set before the stages that follow, because "server_session_adopted" writes this time
        // into its line.
        attempt->tokenAt = utcNow();
        attempt->log("native_token_acquired");
        if (!store)
            co_return;
        QCoro::Task<void> signingIn = store->signInWithGoogleIdToken(*token);
        co_await signingIn;
        *hadToken = true;
        attempt->log("server_session_adopted");
    };
    // Does two things: it logs the "failed" stage under the attempt's id and returns the same
    // details as text for the warning in `guarded`.
    Describe diagnostic = [attempt](const std::exception_ptr& failure) {
        const OrderedJson map = googleSignInDiagnostic(failure);
        attempt->log("failed", map);
        return QString::fromStdString(map.dump());
    };
    QCoro::Task<bool> signingIn = guarded(std::move(action), &googleSignInErrorMessage, std::move(diagnostic));
    const bool succeeded = co_await signingIn;
    // All three are needed: nothing thrown, a session adopted, and the page still there.
    if (!succeeded || !*hadToken || !self)
        co_return;
    QCoro::Task<void> after = self->afterSignIn();
    co_await after;
}

void AccountGatePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again after each hide; the silent sign-in is tried only on the first.
    if (_shownOnce)
        return;
    _shownOnce = true;
    const AccountStore* store = _store;
    // Only for a user whose last known provider was Google and who is not signed in now.
    if (store && store->providerHint() == AccountProviderHint::google && store->status() != AccountStatus::signedIn) {
        // After the first frame: the page shows before any sign-in work starts.
        QTimer::singleShot(0, this, [this] { start(silentGoogleSignIn(), QStringLiteral("re-signing in with Google")); });
    }
}

// Tries to sign in without the user's help. It does not use `guarded`, because a failure here
// belongs in the log only and must not greet the user with an error they did nothing to cause.
QCoro::Task<void> AccountGatePage::silentGoogleSignIn()
{
    if (_busy || !googleAvailable())
        co_return;
    QPointer<AccountGatePage> self(this);
    QPointer<AccountStore> store = _store;
    GoogleSignInAdapter* google = _google;
    setBusy(true);
    bool signedIn = false;
    try {
        QCoro::Task<std::optional<QString>> asking = google->attemptSilentIdToken();
        const std::optional<QString> token = co_await asking;
        // Without a token `signedIn` stays false, and the page simply becomes usable again.
        if (token && store) {
            QCoro::Task<void> signingIn = store->signInWithGoogleIdToken(*token);
            co_await signingIn;
            signedIn = true;
        }
    } catch (...) {
        AppLog::w(kGateTag, QStringLiteral("silent Google re-sign-in failed"),
                  googleSignInDiagnostic(std::current_exception()));
    }
    if (!self)
        co_return;
    // Cleared before `afterSignIn`, whose conversion sets and clears the busy state on its own.
    self->setBusy(false);
    if (!signedIn)
        co_return;
    AppLog::i(kGateTag, QStringLiteral("returning Google user re-signed silently"));
    QCoro::Task<void> after = self->afterSignIn();
    co_await after;
}

// Reads the saved sign-in again and leaves the page only if that worked.
QCoro::Task<void> AccountGatePage::retryVault()
{
    if (_busy)
        co_return;
    QPointer<AccountGatePage> self(this);
    QPointer<AccountStore> store = _store;
    // `retryVaultRead` can return false without throwing, which `guarded` would count as success,
    // so its result is carried out separately.
    auto regained = std::make_shared<bool>(false);
    QCoro::Task<bool> retrying = guarded([store, regained]() -> QCoro::Task<void> {
        if (!store)
            co_return;
        QCoro::Task<bool> reading = store->retryVaultRead();
        *regained = co_await reading;
    });
    const bool succeeded = co_await retrying;
    if (succeeded && *regained && self)
        self->done();
}

// Reaches `done` directly: without a sign-in there is no guest id to convert.
QCoro::Task<void> AccountGatePage::continueAsGuest()
{
    if (_busy)
        co_return;
    QPointer<AccountGatePage> self(this);
    QPointer<AccountStore> store = _store;
    QCoro::Task<bool> continuing = guarded([store]() -> QCoro::Task<void> {
        if (!store)
            co_return;
        QCoro::Task<void> choosing = store->continueAsGuest();
        co_await choosing;
    });
    const bool succeeded = co_await continuing;
    if (succeeded && self)
        self->done();
}

// Runs the caller's own action under the usual busy and error handling. It does not call `done`,
// whatever the outcome.
QCoro::Task<void> AccountGatePage::joinMix()
{
    if (_busy || !_options.onJoinMix)
        co_return;
    QCoro::Task<bool> joining = guarded(_options.onJoinMix);
    co_await joining;
}

void AccountGatePage::focusEmail()
{
    // False while the code step is showing, as the chooser around the field is hidden then; there
    // is nothing to scroll to.
    if (_email->isVisibleTo(this)) {
        // Measured within the scrolled content, so the value does not depend on the current scroll
        // position. It leaves 24 px free above the field.
        const int target = _email->mapTo(_scroll->widget(), QPoint(0, 0)).y() - 24;
        auto* scrolling = new QPropertyAnimation(_scroll->verticalScrollBar(), "value", this);
        scrolling->setDuration(kScrollToEmailMs);
        // Kept within the bar's range: a field at y = 10 gives -14 and scrolls to 0, and one at
        // 500 gives 476 but stops at 300 if that is the maximum.
        scrolling->setEndValue(qBound(0, target, _scroll->verticalScrollBar()->maximum()));
        // The animation deletes itself when it ends, so repeated calls do not pile up objects
        // under the page.
        scrolling->start(QAbstractAnimation::DeleteWhenStopped);
    }
    _email->setFocus(Qt::OtherFocusReason);
}
