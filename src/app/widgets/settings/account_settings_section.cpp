/*
 * Shows where the account stands as text with the buttons that fit it, and runs sign-in, sign-out,
 * switching and deletion against the account store. The store's changed signal leads to render,
 * which rebuilds texts and buttons from the store's status, and a click handler then picks the
 * action by the button's key. Sign-out and deletion share one busy flag that keeps the buttons
 * disabled until the action has ended. These actions are coroutines that can still be waiting when
 * the widget is destroyed, so they hold weak pointers and test them before they touch the section
 * again.
 */
#include "widgets/settings/account_settings_section.h"

#include "constants/build_settings.h"
#include "constants/palette.h"
#include "generated/product_copy.h"
#include "platform/url_opener.h"
#include "services/accounts/auth_error_message.h"
#include "state/account_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/settle_once.h"
#include "utils/short_id.h"
#include "widgets/account/account_gate_page.h"
#include "widgets/guests/host_provenance_badge.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/overlay/page_pusher.h"
#include "widgets/settings/settings_confirmation.h"
#include "widgets/settings/settings_text.h"
#include "widgets/shown_in_layout.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_roles.h"

#include <QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

const QString kAccountTag = QStringLiteral("account");

// Hands back the label it was given, so the call can wrap the creation of a label in one
// expression.
QLabel* selectable(QLabel* label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// Drops the message when there is no overlay host, so callers can pass the result of a lookup
// unchecked.
void showSnack(OverlayHost* host, const QString& message, const QString& key, qint64 durationMs, bool failure)
{
    if (!host)
        return;
    SnackBar bar;
    bar.message = message;
    bar.key = key;
    bar.durationMs = durationMs;
    // Only a failure sets a background; other messages keep the default of SnackBar.
    if (failure)
        bar.background = Palette::kFailureSnackBar;
    host->showSnackBar(std::move(bar));
}

// Opens a provider's page; when it does not open and the guidance still
// shows, the guidance says to copy the address instead.
QCoro::Task<void> openGuidancePage(QString url, QPointer<OverlayDialog> dialog, QPointer<QLabel> failedLine)
{
    // The user can close the dialog while the page is opening, so both weak pointers are tested
    // after this wait and not before it.
    const bool opened = co_await UrlOpener::open(url);
    if (opened || !dialog || !failedLine)
        co_return;
    failedLine->setVisible(true);
    dialog->keepInView(failedLine);
}

}  // namespace

// Builds the fixed widgets once, from top to bottom; later changes only replace texts, visibility
// and the buttons inside their own container.
AccountSettingsSection::AccountSettingsSection(SettingsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(SettingsText::heading(QStringLiteral("Account"), this));
    _status = SettingsText::body(QString(), this);
    _status->setObjectName(kStatusKey);
    column->addWidget(_status);
    _detail = SettingsText::caption(QString(), this);
    _detail->setObjectName(kDetailKey);
    column->addWidget(_detail);
    _deviceId = selectable(SettingsText::caption(QString(), this));
    _deviceId->setObjectName(kDeviceIdKey);
    column->addWidget(_deviceId);
    column->addWidget(new HostProvenanceBadge(_services.guestSession, this));
    // The buttons get a container of their own so that render can take the whole block out of the
    // layout when a status offers none.
    _buttons = new QWidget(this);
    _buttonColumn = new QVBoxLayout(_buttons);
    _buttonColumn->setContentsMargins(0, 4, 0, 4);
    column->addWidget(_buttons);
    QLabel* help = selectable(SettingsText::caption(
        QStringLiteral("Need help with your account? Email ") + QString::fromUtf8(BuildSettings::kSupportEmail) + u'.', this));
    help->setObjectName(kHelpKey);
    column->addWidget(help);

    AccountStore* store = _services.account;
    // Without a store the section hides itself and stops here, so nothing is connected or fetched
    // and render is not reached.
    if (!store) {
        setShownInLayout(this, false);
        return;
    }
    // Connected before the two background tasks start, so a change signalled while they run
    // already reaches render. The direct call to render below shows the present state without
    // waiting for either of them.
    connect(store, &AccountStore::changed, this, &AccountSettingsSection::render);
    startDetached(store->refreshAccountDisplay(), kAccountTag, QStringLiteral("fetching the account's e-mail"));
    startDetached(recheckHost(), kAccountTag, QStringLiteral("re-reading this computer's engine account"));
    render();
}

// Drops the answer of the check, because the section redraws only through the store's changed
// signal.
QCoro::Task<void> AccountSettingsSection::recheckHost()
{
    if (AccountStore* store = _services.account) {
        QCoro::Task<bool> rechecking = store->recheckHostAccount();
        (void)co_await rechecking;
    }
}

// Runs once from the constructor and again on each change of the store. It discards the old
// buttons, makes new ones for the present status, and then sets the texts in one place at the end.
void AccountSettingsSection::render()
{
    AccountStore* store = _services.account;
    if (!store)
        return;
    // A button may be the one whose press led here, so it goes later; until
    // then it is out of sight and no longer answers to its key.
    for (QPushButton* shown : std::as_const(_shownButtons)) {
        shown->hide();
        shown->setObjectName(QString());
        shown->deleteLater();
    }
    // From here on the list holds only buttons of this pass, so setBusy does not touch the
    // discarded ones and the emptiness test at the end counts just the new ones.
    _shownButtons.clear();

    QString status;
    QString detail;
    // Stays empty except for a guest with an id, and an empty value hides the device id line.
    std::optional<QString> deviceId;
    switch (store->status()) {
    // Adds no button, so the button block is hidden until the status is known.
    case AccountStatus::unknown:
        status = QStringLiteral("Checking…");
        detail = QStringLiteral("Reading this device's saved sign-in.");
        break;
    case AccountStatus::signedOut:
        status = QStringLiteral("Not signed in");
        detail = QStringLiteral("Sign in or create an account to use online features.");
        button(kSignInKey, QStringLiteral("Sign in"), false);
        break;
    case AccountStatus::guest:
        status = QStringLiteral("Using Quorbel without an account");
        detail = QStringLiteral("An account lets your phone or tablet control the computer where you host mixes.");
        // A guest whose id is already absorbed is offered a plain sign-in, while a guest with no
        // id, or with one not yet absorbed, can still convert. For example, an id with
        // guidAbsorbed() true gives "Sign in", and the same id with false gives "Create account".
        if (!store->guid() || !store->guidAbsorbed())
            button(kConvertKey, QStringLiteral("Create account"), false);
        else
            button(kSignInKey, QStringLiteral("Sign in"), false);
        if (store->guid())
            deviceId = ProductCopy::settingsAccountGuestDeviceId(shortId(*store->guid()));
        break;
    case AccountStatus::signedIn:
        status = QStringLiteral("Signed in");
        detail = signedInDetail();
        button(kSignOutKey, QStringLiteral("Sign out"), false);
        button(kSwitchKey, QStringLiteral("Switch account"), false);
        button(kDeleteKey, QStringLiteral("Delete account"), true);
        break;
    }
    _status->setText(status);
    _detail->setText(detail);
    _deviceId->setText(deviceId.value_or(QString()));
    setShownInLayout(_deviceId, deviceId.has_value());
    setShownInLayout(_buttons, !_shownButtons.isEmpty());
}

// Picks the most telling text there is: a note on the hidden e-mail, the e-mail itself, the short
// user id, then a general sentence. It uses the store without a test, so a caller must have
// checked it, as render does.
QString AccountSettingsSection::signedInDetail() const
{
    const AccountStore* store = _services.account;
    // A display without an e-mail does not count here, even if it is marked private, and falls
    // through to the user id.
    if (const std::optional<AccountDisplay> display = store->accountDisplay(); display && display->email) {
        if (display->isPrivateEmail)
            return QStringLiteral("Apple sign-in, email hidden");
        return ProductCopy::settingsAccountSignedInDetailWithEmail(*display->email);
    }
    if (store->userId())
        return ProductCopy::settingsAccountSignedInDetailWithId(shortId(*store->userId()));
    return QStringLiteral("This device is signed in to your Quorbel account.");
}

// Creates a button, adds it to the column and to the list that render and setBusy work on, and
// wires its click. A new action needs its key here as well as a call in render, or its button does
// nothing.
QPushButton* AccountSettingsSection::button(const QString& key, const QString& label, bool destructive)
{
    auto* pressable = new QPushButton(label, _buttons);
    pressable->setObjectName(key);
    ThemeRoles::makeOutlinedButton(pressable, destructive ? Palette::kFailure : ThemeRoles::accentOnDark().rgba());
    // The store can signal a change while an action is still waiting, and render then makes new
    // buttons; they must start disabled too.
    pressable->setEnabled(!_busy);
    _buttonColumn->addWidget(pressable, 0, Qt::AlignLeft);
    _shownButtons.append(pressable);
    // The key is captured by value, since the handler runs long after the reference passed in may
    // have ended.
    connect(pressable, &QPushButton::clicked, this, [this, key] {
        if (_busy)
            return;
        if (key == kSignInKey)
            openGate(false);
        else if (key == kConvertKey)
            openGate(true);
        else if (key == kSignOutKey)
            startDetached(signOut(), kAccountTag, QStringLiteral("signing out from the settings"));
        else if (key == kSwitchKey)
            startDetached(switchAccount(), kAccountTag, QStringLiteral("switching account"));
        else if (key == kDeleteKey)
            startDetached(deleteAccount(), kAccountTag, QStringLiteral("deleting the account"));
    });
    return pressable;
}

// Sets the flag for buttons made later and also updates those on screen, so both agree whichever
// comes first, a redraw or the end of an action.
void AccountSettingsSection::setBusy(bool busy)
{
    _busy = busy;
    for (QPushButton* shown : std::as_const(_shownButtons))
        shown->setEnabled(!busy);
}

// Pushes the sign-in page; convert selects the title and whether signing in converts the guest.
// Does nothing without a store or a page pusher.
void AccountSettingsSection::openGate(bool convert)
{
    AccountStore* store = _services.account;
    if (!store || !_services.pages)
        return;
    // The gate closes itself once done; it does not exist yet when its callback is made.
    auto page = std::make_shared<QPointer<QWidget>>();
    AccountGatePage::Options options;
    // The callback shares a weak pointer that is filled once the gate has been built. If the gate
    // is gone by the time the callback runs, the pointer is null and nothing is deleted.
    options.onDone = [page] {
        if (*page)
            (*page)->deleteLater();
    };
    options.offerGuest = false;
    options.convertGuestOnSignIn = convert;
    options.title = convert ? QStringLiteral("Create account") : QStringLiteral("Sign in");
    options.hostFraming = false;
    options.deviceSignin = _services.deviceSignin;
    options.clock = _services.clock;
    auto* gate = new AccountGatePage(*store, _services.google, std::move(options));
    *page = gate;
    _services.pages->pushPage(gate);
}

// Catches a failure of the store and reports it here, so an awaiting caller such as switchAccount
// sees a normal return either way and has to look at the status to learn the outcome.
QCoro::Task<void> AccountSettingsSection::signOut()
{
    QPointer<AccountSettingsSection> self(this);
    QPointer<AccountStore> store = _services.account;
    if (!store)
        co_return;
    setBusy(true);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> signingOut = store->signOut();
        co_await signingOut;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The log entry is written even if the section has been destroyed meanwhile; the message
        // on screen needs the section to find its overlay host.
        AppLog::w(kAccountTag, QStringLiteral("sign-out failed"), exceptionText(failure));
        if (self)
            showSnack(OverlayHost::of(this), authErrorMessage(failure), kSignOutErrorKey, SnackBar::kDefaultDurationMs, true);
    }
    if (self)
        setBusy(false);
}

// Signs out first and opens the gate only if that worked. After a failed sign-out the status is
// still signedIn, so it stops there, with the error already shown by signOut.
QCoro::Task<void> AccountSettingsSection::switchAccount()
{
    QPointer<AccountSettingsSection> self(this);
    QCoro::Task<void> signingOut = signOut();
    co_await signingOut;
    // The weak pointer is tested first because the other two conditions read a member of the
    // section.
    if (!self || !_services.account || _services.account->status() == AccountStatus::signedIn)
        co_return;
    openGate(false);
}

// Asks first, then deletes, then ends in one of three ways: an error message, a short
// confirmation, or guidance for a provider that must be disconnected by hand.
QCoro::Task<void> AccountSettingsSection::deleteAccount()
{
    QPointer<AccountSettingsSection> self(this);
    // Looked up once before the question, so the question and the later guidance appear on the
    // same host.
    QPointer<OverlayHost> host = OverlayHost::of(this);
    QCoro::Task<bool> asking = askSettingsConfirmation(
        host, SettingsConfirmation{
                  kDeleteDialogKey,
                  QStringLiteral("Delete your account?"),
                  QStringLiteral("This deletes your account for good, and music on your devices stays. Other computers "
                                 "signed in to this account update when they're next online."),
                  QString(),
                  QStringLiteral("Keep my account"),
                  kDeleteCancelKey,
                  QStringLiteral("Delete permanently"),
                  kDeleteConfirmKey,
                  Palette::kFailure,
              });
    const bool confirmed = co_await asking;
    if (!confirmed || !self)
        co_return;
    // Read only after the answer, since the store may have gone while the question was open.
    QPointer<AccountStore> store = _services.account;
    if (!store)
        co_return;
    // Busy begins after the confirmation, so a declined question leaves no flag to reset.
    setBusy(true);
    std::exception_ptr failure;
    AccountDeletionResult result;
    try {
        QCoro::Task<AccountDeletionResult> deleting = store->deleteAccount();
        result = co_await deleting;
    } catch (...) {
        failure = std::current_exception();
    }
    // Guidance needs at least one provider flag and a living host. With only
    // googleManualRemovalRequired set, the guidance opens; with neither flag set, or with the host
    // gone, the plain "Account deleted." message is used.
    if (failure) {
        AppLog::w(kAccountTag, QStringLiteral("account deletion failed"), exceptionText(failure));
        if (self)
            showSnack(OverlayHost::of(this), authErrorMessage(failure), kDeleteErrorKey, SnackBar::kDefaultDurationMs, true);
    } else if ((!result.appleManualRequired && !result.googleManualRemovalRequired) || !host) {
        if (self)
            showSnack(OverlayHost::of(this), QStringLiteral("Account deleted."), kDeleteDoneKey, kDeletedSnackMs, false);
    } else {
        // Waiting for the guidance keeps the section busy until that dialog is closed.
        QCoro::Task<void> guiding = showDeletionGuidance(host, result);
        co_await guiding;
    }
    if (self)
        setBusy(false);
}

// Builds one dialog for either provider or both, and returns only when it has closed.
QCoro::Task<void> AccountSettingsSection::showDeletionGuidance(QPointer<OverlayHost> host, AccountDeletionResult result)
{
    if (!host)
        co_return;
    // Shared by this coroutine and two signal handlers, both of which may fire for the same
    // dialog; only one settlement may count.
    const auto closed = std::make_shared<SettleOnce<bool>>();
    auto* dialog = new OverlayDialog(kGuidanceKey);
    dialog->setTitle(QStringLiteral("Account deleted"));
    auto* content = new QWidget(dialog);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    const QString appleUrl = QString::fromUtf8(BuildSettings::kAppleSignInHelpUrl);
    const QString googleUrl = QString::fromUtf8(BuildSettings::kGoogleConnectionsUrl);
    if (result.appleManualRequired) {
        column->addWidget(SettingsText::body(
            QStringLiteral("Apple hasn't confirmed disconnection. In Apple Account settings, open Sign in with Apple, "
                           "choose Quorbel, then delete it."),
            content));
    }
    column->addSpacing(8);
    // The address is also shown as selectable text, because the failure line below asks the user
    // to copy it.
    if (result.appleManualRequired)
        column->addWidget(selectable(SettingsText::caption(appleUrl, content)));
    if (result.googleManualRemovalRequired) {
        column->addWidget(SettingsText::body(
            QStringLiteral("Google hasn't confirmed the disconnection, and Quorbel won't try again. Open Google "
                           "connections, choose Quorbel and remove it."),
            content));
        column->addWidget(selectable(SettingsText::caption(googleUrl, content)));
    }
    QLabel* openFailed = SettingsText::colored(QStringLiteral("The page couldn't open. Copy the link above into your browser."),
                                               Palette::kErrorText, content);
    openFailed->setObjectName(kGuidanceFailedKey);
    // Stays hidden until openGuidancePage finds that a page did not open.
    openFailed->setVisible(false);
    column->addWidget(openFailed);
    dialog->setContent(content);

    // The button handlers pass these on to a task that may finish after the dialog has closed, so
    // they must not hold plain pointers.
    QPointer<OverlayDialog> open(dialog);
    QPointer<QLabel> failedLine(openFailed);
    if (result.appleManualRequired) {
        QPushButton* apple = dialog->addAction(QStringLiteral("Open Apple instructions"), kAppleHelpKey, [open, failedLine, appleUrl] {
            startDetached(openGuidancePage(appleUrl, open, failedLine), kAccountTag, QStringLiteral("opening Apple's instructions"));
        });
        ThemeRoles::makeTextButton(apple, Palette::kAccent);
    }
    if (result.googleManualRemovalRequired) {
        QPushButton* google = dialog->addAction(QStringLiteral("Open Google connections"), kGoogleHelpKey, [open, failedLine, googleUrl] {
            startDetached(openGuidancePage(googleUrl, open, failedLine), kAccountTag, QStringLiteral("opening Google connections"));
        });
        ThemeRoles::makeTextButton(google, Palette::kAccent);
    }
    QPushButton* done = dialog->addCloseAction(QStringLiteral("Done"), kGuidanceDoneKey);
    ThemeRoles::makeTextButton(done, Palette::kAccent);
    // A stray press outside would otherwise take away the instructions for a step the user still
    // has to do by hand.
    dialog->setDismissOnOutsidePress(false);
    QObject::connect(dialog, &OverlayDialog::closed, [closed] { closed->settle(true); });
    // Covers a dialog destroyed without having signalled closed, which would leave the coroutine
    // waiting for good. Both handlers are connected before the dialog is shown.
    QObject::connect(dialog, &QObject::destroyed, [closed] { closed->settle(true); });
    host->showDialog(dialog);
    (void)co_await closed->wait();
}
