/*
 * Runs a sign-in approval as a small state machine: `_step` names the state and render() builds
 * its widgets. The constructor starts the lookup and the presence check side by side; the lookup
 * alone leads to the prompt or the error, and a presence answer that comes first waits for it. The
 * prompt's buttons start approve(), deny() or switchAccount(), which first move to `working`, so
 * the buttons are gone while the call runs. After a wait, a coroutine tests a QPointer to the page
 * before touching it, since the page may have been destroyed meanwhile.
 */
#include "widgets/guests/device_approval_page.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "services/accounts/auth_api_error.h"
#include "services/accounts/auth_error_message.h"
#include "state/account_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/short_id.h"
#include "widgets/progress_ring.h"
#include "widgets/theme/centred_scroll_page.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include "widgets/theme/wrapped_label.h"

#include <QCheckBox>
#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kApprovalTag = QStringLiteral("account");
const QString kGenericApprovalFailure =
    QStringLiteral("Couldn't approve the sign-in. Check your internet connection and try again.");
constexpr int kApprovalSpinnerPx = 18;

void logApprovalFailure(const std::exception_ptr& error)
{
    AppLog::w(kApprovalTag, QStringLiteral("device approval failed"), exceptionText(error));
}

// What sending an approval or a refusal threw; none when it went through.
struct GrantSent {
    std::exception_ptr failure;
};

using GrantCall = QCoro::Task<void> (DeviceGrantApi::*)(DeviceApprovalLink link, QString accessToken) const;

// Sends an approval or a refusal with the account's access token; a failure is logged.
QCoro::Task<GrantSent> sendGrant(QPointer<AccountStore> account, DeviceGrantApi grants, DeviceApprovalLink link,
                                 GrantCall call)
{
    // The parameters are copies held in the coroutine's frame, so nothing below reaches back to
    // the page.
    try {
        // A destroyed account store is turned into an exception, so it takes the same path as a
        // failed call.
        if (!account)
            throw AuthApiError::noSession();
        // `call` points to a member function, which lets approving and refusing share this one
        // path for the token, the log and the result.
        QCoro::Task<void> sending = account->authorized<void>(
            [grants, link, call](QString token) { return (grants.*call)(link, std::move(token)); });
        co_await sending;
    } catch (...) {
        logApprovalFailure(std::current_exception());
        // The exception is returned as a value, so callers test `failure` and need no try block of
        // their own.
        co_return GrantSent{std::current_exception()};
    }
    co_return GrantSent{};
}

}  // namespace

DeviceApprovalPage::DeviceApprovalPage(AccountStore& account, DeviceApprovalLink link, std::function<void()> onDone,
                                       DeviceGrantApi grants, JoinPairer pairer, PresenceCheck presence, QWidget* parent)
    : QWidget(parent)
    , _account(&account)
    , _link(std::move(link))
    , _onDone(std::move(onDone))
    , _grants(std::move(grants))
    , _pairer(std::move(pairer))
    , _presence(std::move(presence))
{
    setObjectName(kPageKey);
    ThemeRoles::setBackground(this, Palette::kBackground);
    auto* content = new QWidget;
    content->setMaximumWidth(kContentMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(16);
    QLabel* title = wrappedLabel(kTitleKey, QStringLiteral("Approve sign-in"), TypeScale::kTitlePx + 4, content);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);
    // Holds the widget of the current step, which render() swaps; the title above it stays as it
    // is.
    _stepSlot = new QVBoxLayout();
    _stepSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_stepSlot);
    column->addStretch(1);
    placeCentredInScroll(this, content);
    // Shows the `checking` status before the coroutines start. `_stepSlot` has to exist by now,
    // because render() adds the step's widget to it.
    render();
    startDetached(checkPresence(), kApprovalTag, QStringLiteral("the device approval's LAN check"));
    startDetached(lookup(), kApprovalTag, QStringLiteral("the device approval's lookup"));
}

QString DeviceApprovalPage::failureMessage(const std::exception_ptr& error)
{
    try {
        // Rethrowing lets the handlers sort the failure by type. `error` must hold an exception,
        // since rethrowing a null pointer is undefined behaviour.
        std::rethrow_exception(error);
    } catch (const AuthApiError& failure) {
        const QString& code = failure.error();
        if (code == u"expired_token" || code == u"code_already_used")
            return QStringLiteral("This code expired or was already used. Get a new code on the computer.");
        if (code == u"invalid_user_code" || code == u"host_mismatch")
            return QStringLiteral("This code doesn't match a computer asking to sign in. Scan the code on the computer again.");
        if (code == u"rate_limited")
            return QStringLiteral("Too many tries. Wait a few minutes, then scan the code again.");
        // These codes use the shared account wording instead of a sentence about the scanned code.
        if (code == u"unauthorized" || code == u"no_session" || code == u"invalid_refresh")
            return authErrorMessage(failure);
        // A code matched by none of the tests above gets the same sentence as an exception of
        // another type.
        return kGenericApprovalFailure;
    } catch (...) {
        return kGenericApprovalFailure;
    }
}

bool DeviceApprovalPage::near() const
{
    // Either source is enough: the lookup's answer or the local browse. For example, a lookup that
    // says no and a browse that found the host still count as near. The user's tick in
    // `_confirmedHere` plays no part here.
    return (_view && _view->sameNetwork == true) || _nearby;
}

void DeviceApprovalPage::moveTo(DeviceApprovalStep step)
{
    // `_step` is assigned only here, so a change of step is followed by a redraw. checkPresence()
    // calls render() directly because its answer leaves the step as it is.
    _step = step;
    render();
}

void DeviceApprovalPage::fail(const std::exception_ptr& error)
{
    // Stored before moveTo(), because render() reads the message as it draws the `error` step.
    _errorMessage = failureMessage(error);
    moveTo(DeviceApprovalStep::error);
}

QCoro::Task<void> DeviceApprovalPage::checkPresence()
{
    QPointer<DeviceApprovalPage> self(this);
    // Stays false without a presence check and when the check throws. A failed browse therefore
    // counts as "not found" and leads to no error step.
    bool found = false;
    if (_presence) {
        try {
            QCoro::Task<bool> looking = _presence(_link.hostInstallId);
            found = co_await looking;
        } catch (...) {
            AppLog::w(kApprovalTag, QStringLiteral("device approval: LAN browse failed"),
                      exceptionText(std::current_exception()));
        }
    }
    if (!self)
        co_return;
    // If the lookup is still waiting, it reads this answer when it finishes.
    _presenceAnswer = found;
    // Applied only once the lookup answered; before that the prompt is not shown.
    if (_view) {
        // The prompt may already be showing with its warning; the redraw removes the warning when
        // the host was found. The value also matters in later steps, since approve() asks near()
        // after the approval was sent.
        _nearby = found;
        render();
    }
}

QCoro::Task<void> DeviceApprovalPage::lookup()
{
    QPointer<DeviceApprovalPage> self(this);
    // The account, the api and the link are copied into the frame, so the request does not read
    // members of a page that may be gone.
    const QPointer<AccountStore> account = _account;
    const DeviceGrantApi grants = _grants;
    const DeviceApprovalLink link = _link;
    std::optional<DeviceGrantView> view;
    std::exception_ptr failure;
    try {
        if (!account)
            throw AuthApiError::noSession();
        QCoro::Task<DeviceGrantView> looking = account->authorized<DeviceGrantView>(
            [grants, link](QString token) { return grants.lookup(link, std::move(token)); });
        view = co_await looking;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Logged even when the page no longer exists; only the message on screen needs the page.
        logApprovalFailure(failure);
        if (self)
            self->fail(failure);
        co_return;
    }
    if (!self)
        co_return;
    // The view and any waiting presence answer must be in place before moveTo(), because the
    // prompt is drawn from both.
    _view = view;
    if (_presenceAnswer)
        _nearby = *_presenceAnswer;
    moveTo(DeviceApprovalStep::prompt);
}

QCoro::Task<void> DeviceApprovalPage::approve()
{
    QPointer<DeviceApprovalPage> self(this);
    const DeviceApprovalLink link = _link;
    moveTo(DeviceApprovalStep::working);
    QCoro::Task<GrantSent> approving = sendGrant(_account, _grants, link, &DeviceGrantApi::approve);
    const GrantSent approved = co_await approving;
    if (!self)
        co_return;
    if (approved.failure) {
        // A failed approval ends here, so a host is paired only after the service accepted the
        // answer.
        fail(approved.failure);
        co_return;
    }
    // A blank secret cannot make a join link: it counts as none.
    const std::optional<JoinPayload> payload = link.joinPayload();
    // The approval has gone through by now, so whatever follows ends as done and not as an error.
    // Pairing needs a payload, a secret with more than whitespace, a near computer and a pairer. A
    // link with a good secret but a far computer ends as `doneUnpaired`, even if the user ticked
    // "It's right here": the tick allows the approval, not the pairing.
    if (!payload || payload->secret.trimmed().isEmpty() || !near() || !_pairer) {
        moveTo(DeviceApprovalStep::doneUnpaired);
        co_return;
    }
    moveTo(DeviceApprovalStep::pairing);
    // A copy in the frame keeps the function alive if the page, and `_pairer` with it, goes away
    // during the pairing.
    const JoinPairer pairer = _pairer;
    // A pairing that throws leaves this false, so it ends the same way as one that returned false.
    bool paired = false;
    try {
        QCoro::Task<bool> pairing = pairer(*payload);
        paired = co_await pairing;
    } catch (...) {
        AppLog::w(kApprovalTag, QStringLiteral("same-gesture pairing threw"), exceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    moveTo(paired ? DeviceApprovalStep::donePaired : DeviceApprovalStep::doneUnpaired);
}

QCoro::Task<void> DeviceApprovalPage::deny()
{
    QPointer<DeviceApprovalPage> self(this);
    moveTo(DeviceApprovalStep::working);
    QCoro::Task<GrantSent> denying = sendGrant(_account, _grants, _link, &DeviceGrantApi::deny);
    const GrantSent denied = co_await denying;
    if (!self)
        co_return;
    // A refusal has no second stage: neither the link's payload nor near() is consulted.
    if (denied.failure)
        fail(denied.failure);
    else
        moveTo(DeviceApprovalStep::denied);
}

QCoro::Task<void> DeviceApprovalPage::switchAccount()
{
    QPointer<DeviceApprovalPage> self(this);
    const QPointer<AccountStore> account = _account;
    // Success leaves this status on screen; only a failure moves on to another step.
    moveTo(DeviceApprovalStep::working);
    std::exception_ptr failure;
    try {
        if (account) {
            QCoro::Task<void> signingOut = account->signOut();
            co_await signingOut;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Signed out, the root gate takes this page away.
    if (failure) {
        logApprovalFailure(failure);
        if (self)
            self->fail(failure);
    }
}

QString DeviceApprovalPage::accountLine() const
{
    // The conditional yields a temporary optional, and binding it to a const reference keeps it
    // alive to the end of the function.
    const std::optional<QString>& email = _view ? _view->account.email : std::nullopt;
    // Tested before the plain email, so an address marked as private is not printed. `_view` can
    // be dereferenced here because `email` is set only when the view is.
    if (email && _view->account.isPrivateEmail)
        return QStringLiteral("Signed in with Apple (email hidden by Apple)");
    if (email)
        return ProductCopy::deviceApproveSignedInAs(*email);
    // With no email the line falls back on a shortened user id, which starts from an empty string
    // when the store is gone or has no user.
    const QString userId = _account ? _account->userId().value_or(QString()) : QString();
    return ProductCopy::deviceApproveSignedInAsId(shortId(userId));
}

void DeviceApprovalPage::render()
{
    // The step may change inside a click of one of the old step's buttons.
    if (QWidget* old = _stepContent) {
        // Hiding the old content and clearing its parent takes it off the page and out of
        // `_stepSlot` at once, so two steps don't show together. Its deletion waits for the event
        // loop, when the click has finished.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    // Assigned before the switch, because the render helpers build their layouts into
    // `_stepContent`.
    _stepContent = new QWidget(this);
    _stepSlot->addWidget(_stepContent);
    const QString hostName = _view ? _view->hostName : QString();
    // There is no default case, so a compiler with switch warnings turned on can point out a new
    // step that is not drawn.
    switch (_step) {
    case DeviceApprovalStep::checking:
    case DeviceApprovalStep::working: renderStatus(QStringLiteral("Checking the sign-in code…")); return;
    case DeviceApprovalStep::prompt: renderPrompt(); return;
    case DeviceApprovalStep::pairing: renderStatus(ProductCopy::deviceApprovePairing(hostName)); return;
    case DeviceApprovalStep::donePaired: renderOutcome(ProductCopy::deviceApproveDonePaired(hostName), false); return;
    case DeviceApprovalStep::doneUnpaired: renderOutcome(ProductCopy::deviceApproveDoneUnpaired(hostName), false); return;
    case DeviceApprovalStep::denied: renderOutcome(ProductCopy::deviceApproveDeniedDone(hostName), false); return;
    case DeviceApprovalStep::error: renderOutcome(_errorMessage.value_or(kGenericApprovalFailure), true); return;
    }
}

void DeviceApprovalPage::renderStatus(const QString& text)
{
    auto* row = new QHBoxLayout(_stepContent);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new ProgressRing(kApprovalSpinnerPx, 2, _stepContent));
    // The stretch factor gives the text the width that the ring leaves over.
    row->addWidget(wrappedLabel(kStatusKey, text, TypeScale::kBodyPx, _stepContent), 1);
}

void DeviceApprovalPage::renderOutcome(const QString& text, bool failed)
{
    auto* column = new QVBoxLayout(_stepContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    QLabel* sentence = wrappedLabel(kStatusKey, text, TypeScale::kBodyPx, _stepContent);
    // Only the `error` step passes true; a refusal is a normal outcome and keeps the usual colour.
    if (failed)
        ThemeRoles::setTextColor(sentence, Palette::kErrorText);
    column->addWidget(sentence);
    auto* done = new QPushButton(QStringLiteral("Done"), _stepContent);
    done->setObjectName(kCloseKey);
    ThemeRoles::makeFilledButton(done);
    connect(done, &QPushButton::clicked, this, [this] {
        if (_onDone)
            _onDone();
    });
    column->addWidget(done, 0, Qt::AlignLeft);
}

void DeviceApprovalPage::renderPrompt()
{
    auto* column = new QVBoxLayout(_stepContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QString hostName = _view ? _view->hostName : QString();
    const QString platform = _view ? _view->platform : QString();
    QLabel* prompt =
        wrappedLabel(kPromptKey, ProductCopy::deviceApprovePrompt(hostName), TypeScale::kTitlePx, _stepContent);
    column->addWidget(prompt);
    QLabel* platformLine = wrappedLabel(kPlatformKey, ProductCopy::deviceApprovePlatform(platform, _link.userCode),
                                        TypeScale::kBodyPx, _stepContent);
    ThemeRoles::setTextColor(platformLine, Palette::kSecondaryText);
    column->addWidget(platformLine);
    QLabel* account = wrappedLabel(kAccountKey, accountLine(), TypeScale::kBodyPx, _stepContent);
    ThemeRoles::setTextColor(account, Palette::kSecondaryText);
    column->addWidget(account);
    auto* signOut = new QPushButton(QStringLiteral("Not you? Sign out"), _stepContent);
    signOut->setObjectName(kSwitchAccountKey);
    ThemeRoles::makeTextButton(signOut, Palette::kAccent);
    connect(signOut, &QPushButton::clicked, this, [this] {
        startDetached(switchAccount(), kApprovalTag, QStringLiteral("signing out from the device approval"));
    });
    column->addWidget(signOut, 0, Qt::AlignLeft);

    // Read once, so the warning and the button's first state rest on the same answer.
    const bool isNear = near();
    // Created ahead of its place in the layout, because the checkbox handler below captures it.
    auto* approveButton = new QPushButton(QStringLiteral("Approve"), _stepContent);
    if (!isNear) {
        QLabel* warning = wrappedLabel(kFarWarningKey,
                                       QStringLiteral("Only approve a computer that's in front of you. This phone isn't "
                                                      "on the same Wi-Fi as it."),
                                       TypeScale::kBodyPx, _stepContent);
        ThemeRoles::setTextColor(warning, Palette::kWarning);
        column->addWidget(warning);
        auto* confirm = new QCheckBox(QStringLiteral("It's right here"), _stepContent);
        confirm->setObjectName(kFarConfirmKey);
        // Brings back the user's tick when the prompt is rebuilt, as happens when the presence
        // answer comes late. The handler is connected afterwards, so restoring the tick does not
        // run it.
        confirm->setChecked(_confirmedHere);
        connect(confirm, &QCheckBox::toggled, this, [this, approveButton](bool checked) {
            _confirmedHere = checked;
            approveButton->setEnabled(checked);
        });
        column->addWidget(confirm);
    }
    column->addSpacing(8);
    auto* actions = new QHBoxLayout();
    approveButton->setObjectName(kApproveKey);
    ThemeRoles::makeFilledButton(approveButton);
    // A near computer can be approved at once; a far one only with the box ticked. Far and
    // unticked starts disabled, and the toggle handler takes over from there.
    approveButton->setEnabled(isNear || _confirmedHere);
    connect(approveButton, &QPushButton::clicked, this, [this] {
        startDetached(approve(), kApprovalTag, QStringLiteral("approving a sign-in"));
    });
    actions->addWidget(approveButton);
    auto* denyButton = new QPushButton(QStringLiteral("Not me"), _stepContent);
    denyButton->setObjectName(kDenyKey);
    ThemeRoles::makeTextButton(denyButton, Palette::kAccent);
    connect(denyButton, &QPushButton::clicked, this, [this] {
        startDetached(deny(), kApprovalTag, QStringLiteral("declining a sign-in"));
    });
    actions->addWidget(denyButton);
    actions->addStretch(1);
    column->addLayout(actions);
}
