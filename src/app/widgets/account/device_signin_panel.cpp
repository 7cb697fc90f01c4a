/*
 * Drives the phone sign-in from requesting a code to binding the store. run() asks the backend to
 * begin or restart, apply() records the returned snapshot and starts or stops polling,
 * readProgress() feeds later snapshots back into apply(), and adopt() binds the store after
 * approval. What is shown follows from two values: _local, the panel's own stage, which takes
 * precedence while set, and _snapshot, the engine's last report. _busy and _adopting keep these
 * coroutines from overlapping, and each rechecks a QPointer to the panel after waiting, because
 * the panel may be destroyed meanwhile.
 */
#include "widgets/account/device_signin_panel.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "services/accounts/device_signin_backend.h"
#include "state/account_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/engine_excerpt.h"
#include "widgets/payload_qr.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

const QString kSigninTag = QStringLiteral("account");
const QString kTryAgainText = QStringLiteral("Couldn't sign in with your phone. Get a new code to try again.");
const QString kFinishingText = QStringLiteral("Approved. Signing in this computer…");

struct StatusLine {
    QString text;
    bool error = false;
};

// Picks the text for every situation except a pending code, which render() words itself. A local
// stage wins over the snapshot, so an expired snapshot with _local at starting reads as getting a
// code, not as expired.
StatusLine statusLineOf(std::optional<DeviceSigninPanel::Local> local, const std::optional<DeviceSigninSnapshot>& snapshot)
{
    using L = DeviceSigninPanel::Local;
    if (local) {
        switch (*local) {
        case L::starting: return {QStringLiteral("Getting a sign-in code…"), false};
        case L::unavailable:
            return {QStringLiteral("Sign-in with your phone isn't available right now. Use your email instead."), true};
        case L::finishing: return {kFinishingText, false};
        case L::adoptFailed: return {kTryAgainText, true};
        }
    }
    if (!snapshot)
        return {kTryAgainText, true};
    switch (snapshot->state) {
    case DeviceSigninState::expired: return {QStringLiteral("This code expired. Get a new code to try again."), true};
    case DeviceSigninState::denied: return {QStringLiteral("The sign-in was declined on your phone."), true};
    case DeviceSigninState::approved: return {kFinishingText, false};
    case DeviceSigninState::failed:
        // This failure gets its own text because a new code would not help until the computer is
        // signed out.
        if (snapshot->error == QStringLiteral("engine_claimed_other_account"))
            return {QStringLiteral("This computer is signed in to a different account. Sign it out in Settings first."),
                    true};
        return {kTryAgainText, true};
    default: return {kTryAgainText, true};
    }
}

// A new code is offered only where the attempt has ended. While starting or finishing the button
// stays hidden, even if the older snapshot says expired or denied.
bool offersNewCode(std::optional<DeviceSigninPanel::Local> local, const std::optional<DeviceSigninSnapshot>& snapshot)
{
    using L = DeviceSigninPanel::Local;
    if (local)
        return *local == L::unavailable || *local == L::adoptFailed;
    if (!snapshot)
        return false;
    switch (snapshot->state) {
    case DeviceSigninState::expired:
    case DeviceSigninState::denied:
    case DeviceSigninState::failed:
    case DeviceSigninState::cancelled:
    case DeviceSigninState::idle: return true;
    default: return false;
    }
}

QLabel* signinLabel(const QString& key, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    // Plain text keeps Qt from interpreting markup in strings that come from the engine.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(TypeScale::appFont(pixelSize));
    return label;
}

}  // namespace

DeviceSigninPanel::DeviceSigninPanel(AccountStore& store, DeviceSigninBackend& signin, Clock& clock,
                                     qint64 pollIntervalMs, std::function<void()> onSignedIn, QWidget* parent)
    : QWidget(parent)
    , _store(&store)
    , _signin(signin)
    , _clock(clock)
    , _pollIntervalMs(pollIntervalMs)
    , _onSignedIn(std::move(onSignedIn))
    , _snapshotAtMs(clock.monotonicMs())
    , _poll(clock)
{
    setObjectName(kKey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QLabel* title = signinLabel(kTitleKey, TypeScale::kBodyPx, this);
    title->setText(QStringLiteral("Sign in with your phone"));
    title->setAlignment(Qt::AlignLeft);
    ThemeRoles::makeTitle(title);
    column->addWidget(title);

    _pending = new QWidget(this);
    auto* pending = new QVBoxLayout(_pending);
    pending->setContentsMargins(0, 0, 0, 0);
    pending->setSpacing(10);
    _hint = signinLabel(kHintKey, TypeScale::kCaptionPx, _pending);
    ThemeRoles::makeCaption(_hint);
    pending->addWidget(_hint);
    _qrSlot = new QVBoxLayout;
    pending->addLayout(_qrSlot);
    _code = signinLabel(kCodeKey, 28, _pending);
    QFont codeFont = _code->font();
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    codeFont.setWeight(QFont::DemiBold);
    _code->setFont(codeFont);
    _code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The code must stay on one line, so the wrapping set by signinLabel() is undone here.
    _code->setWordWrap(false);
    pending->addWidget(_code);
    _expires = signinLabel(kExpiresKey, TypeScale::kCaptionPx, _pending);
    ThemeRoles::makeCaption(_expires);
    pending->addWidget(_expires);
    column->addWidget(_pending);

    _status = signinLabel(kStatusKey, TypeScale::kBodyPx, this);
    column->addWidget(_status);
    _newCode = new QPushButton(QStringLiteral("Get new code"), this);
    _newCode->setObjectName(kNewCodeKey);
    ThemeRoles::makeTextButton(_newCode, Palette::kAccent);
    connect(_newCode, &QPushButton::clicked, this,
            [this] { startDetached(run(Operation::restart), kSigninTag, QStringLiteral("restarting the device sign-in")); });
    column->addWidget(_newCode, 0, Qt::AlignHCenter);

    // Rendering comes after all the widgets are built, since render() dereferences them; run()
    // also renders before its first wait.
    render();
    startDetached(run(Operation::begin), kSigninTag, QStringLiteral("starting the device sign-in"));
}

DeviceSigninPanel::~DeviceSigninPanel() = default;

int DeviceSigninPanel::minutesLeft() const
{
    if (!_snapshot)
        return 0;
    // The snapshot's lifetime is counted from when it was received, on the monotonic clock, so
    // changes to the wall clock do not affect it.
    const qint64 leftMs = std::chrono::milliseconds(_snapshot->expiresIn).count() - (_clock.monotonicMs() - _snapshotAtMs);
    // Adding 59999 rounds up: 61000 ms left gives 120999 / 60000 = 2, and a single millisecond
    // still gives 1. Zero or less gives 0.
    return leftMs > 0 ? int((leftMs + 59999) / 60000) : 0;
}

// Requests a code and holds _busy for the whole exchange, including a direct adoption, so a second
// click or a poll tick meanwhile returns at once.
QCoro::Task<void> DeviceSigninPanel::run(Operation operation)
{
    if (_busy)
        co_return;
    QPointer<DeviceSigninPanel> self(this);
    _busy = true;
    // An idle or pending snapshot keeps its current display during the request; in any other case,
    // including no snapshot yet, the starting text replaces it.
    if (!(_snapshot && (_snapshot->state == DeviceSigninState::idle || _snapshot->state == DeviceSigninState::pending)))
        _local = Local::starting;
    render();
    QCoro::Task<HostResult<DeviceSigninSnapshot>> asking =
        operation == Operation::begin ? _signin.begin() : _signin.restart();
    const HostResult<DeviceSigninSnapshot> result = co_await asking;
    if (!self)
        co_return;
    if (result) {
        // A fresh snapshot also clears the starting stage, through apply().
        apply(*result);
    } else if (result.error().code == QStringLiteral("already_signed_in")) {
        // The engine already holds a session, so no code is needed and the store is bound straight
        // away.
        QCoro::Task<void> adopting = adopt();
        co_await adopting;
        if (!self)
            co_return;
    } else {
        AppLog::w(kSigninTag, QStringLiteral("device sign-in could not start"), result.error().toString());
        // The old snapshot is dropped so that nothing from an earlier attempt remains beside the
        // unavailable message.
        _snapshot.reset();
        _local = Local::unavailable;
    }
    _busy = false;
    render();
}

void DeviceSigninPanel::apply(const DeviceSigninSnapshot& snapshot)
{
    _snapshot = snapshot;
    // minutesLeft() measures from this moment, so it must be updated together with _snapshot.
    _snapshotAtMs = _clock.monotonicMs();
    // This has to precede adopt(), which sets _local to finishing before its first wait; clearing
    // it afterwards would erase that stage.
    _local.reset();
    // Any state but pending ends polling, since only a new request or an adoption can follow.
    if (snapshot.state != DeviceSigninState::pending)
        _poll.stop();
    // A running timer is left alone, so the repeated pending snapshots from polling do not restart
    // its interval.
    if (snapshot.state == DeviceSigninState::approved)
        startDetached(adopt(), kSigninTag, QStringLiteral("signing in after the phone's approval"));
    else if (snapshot.state == DeviceSigninState::pending && !_poll.isActive())
        _poll.startRepeating(_pollIntervalMs, [this] {
            startDetached(readProgress(), kSigninTag, QStringLiteral("reading the device sign-in"));
        });
    render();
}

QCoro::Task<void> DeviceSigninPanel::readProgress()
{
    // A tick during a request or an adoption is skipped, as its answer could overwrite the stage
    // being shown.
    if (_busy || _adopting)
        co_return;
    QPointer<DeviceSigninPanel> self(this);
    QCoro::Task<HostResult<DeviceSigninSnapshot>> asking = _signin.peek();
    const HostResult<DeviceSigninSnapshot> result = co_await asking;
    if (!self)
        co_return;
    // A failed read is only logged: the last snapshot stays on screen and the timer tries again at
    // the next tick.
    if (result)
        apply(*result);
    else
        AppLog::w(kSigninTag, QStringLiteral("device sign-in progress read failed"), result.error().toString());
}

// Binds the store to the engine's session and judges success by the store's resulting status, not
// by the call merely returning. It is reached both from an approved snapshot and from a start
// refused as already signed in, and _adopting lets only one run at a time.
QCoro::Task<void> DeviceSigninPanel::adopt()
{
    if (_adopting)
        co_return;
    QPointer<DeviceSigninPanel> self(this);
    QPointer<AccountStore> store = _store;
    if (!store)
        co_return;
    _adopting = true;
    _local = Local::finishing;
    render();
    // Copied into the coroutine so that it can still be called if the panel is destroyed during
    // the wait.
    const std::function<void()> onSignedIn = _onSignedIn;
    try {
        QCoro::Task<void> binding = _signin.adoptInto(*store);
        co_await binding;
        if (store && store->status() == AccountStatus::signedIn) {
            // Member state is settled before the callback, which may close the page holding this
            // panel; nothing here touches the panel afterwards.
            if (self)
                _adopting = false;
            if (onSignedIn)
                onSignedIn();
            co_return;
        }
        if (!self)
            co_return;
        AppLog::e(kSigninTag, QStringLiteral("device sign-in approved but the store did not pick up a signed-in engine"));
        // The adoptFailed stage makes render() show the retry text and offer a new code.
        _local = Local::adoptFailed;
    } catch (const std::exception& error) {
        AppLog::e(kSigninTag, QStringLiteral("device sign-in approved but re-sync failed"), QString::fromUtf8(error.what()));
        if (self)
            _local = Local::adoptFailed;
    }
    if (!self)
        co_return;
    _adopting = false;
    render();
}

void DeviceSigninPanel::render()
{
    // The code area needs a pending snapshot and no local stage, so it disappears as soon as
    // adoption begins.
    const bool pending = !_local && _snapshot && _snapshot->state == DeviceSigninState::pending;
    _pending->setVisible(pending);
    if (pending) {
        static const QRegularExpression kScheme(QStringLiteral("^https?://"));
        // The scheme is stripped only from the address people read; the QR payload below keeps the
        // complete address.
        _hint->setText(ProductCopy::deviceSigninScanHint(EngineExcerpt::of(_snapshot->verificationUri.value_or(QString())).remove(kScheme)));
        const QString payload = _snapshot->verificationUriComplete.value_or(QString());
        // Every poll renders, so the QR widget is rebuilt only when its payload changes. Deleting
        // the old widget also takes it out of the layout.
        if (!_qr || _qr->payload() != payload) {
            delete _qr;
            _qr = new PayloadQr(payload, kQrSidePx, _pending);
            _qr->setObjectName(kQrKey);
            _qr->setAccessibleName(QStringLiteral("Code to scan with your phone"));
            _qrSlot->addWidget(_qr, 0, Qt::AlignHCenter);
        }
        const QString code = _snapshot->userCode.value_or(QString());
        _code->setText(code);
        _code->setAccessibleName(ProductCopy::deviceSigninCodeSemantics(code));
        _expires->setText(ProductCopy::deviceSigninExpires(minutesLeft()));
        // A snapshot can be pending and still carry an error; the code then stays visible and only
        // the status line turns into a warning.
        const bool troubled = _snapshot->lastError.has_value();
        _status->setText(troubled ? QStringLiteral("Can't reach Quorbel accounts right now. Still trying.")
                                  : QStringLiteral("Waiting for you to approve on your phone…"));
        ThemeRoles::setTextColor(_status, troubled ? Palette::kWarning : Palette::kSecondaryText);
    } else {
        const StatusLine line = statusLineOf(_local, _snapshot);
        _status->setText(line.text);
        ThemeRoles::setTextColor(_status, line.error ? Palette::kErrorText : Palette::kSecondaryText);
    }
    _newCode->setVisible(offersNewCode(_local, _snapshot));
    // Disabled during a request, which matters where the button stays visible, as with an idle
    // snapshot.
    _newCode->setEnabled(!_busy);
}
