/*
 * Shows one of three screens, chosen by the guest session's phase: the entry form, the progress
 * view or the failure. The first two are built once and only shown or hidden, so typed text
 * survives a failed attempt, while the failure screen is built anew on each refresh. Buttons do
 * not switch screens themselves: they call the session, and its change signal leads back to
 * refresh(). Joins run as detached tasks, so their outcome also arrives that way. Without a
 * session the page stays on the entry form.
 */
#include "widgets/guests/join_flow_page.h"

#include "constants/build_settings.h"
#include "constants/palette.h"
#include "platform/clipboard.h"
#include "state/account_store.h"
#include "state/guest_session_store.h"
#include "utils/detached_task.h"
#include "widgets/failure/failure_details.h"
#include "widgets/guests/guest_page_parts.h"
#include "widgets/guests/join_failure_copy.h"
#include "widgets/theme/centred_scroll_page.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kJoinTag = QStringLiteral("join");

// A URL field without autocorrection or suggestions.
QLineEdit* joinField(const QString& key, const QString& hint, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(key);
    field->setPlaceholderText(hint);
    // These hints only steer on-screen keyboards and input methods. They validate nothing, so any
    // text can still be typed or pasted.
    field->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    return field;
}

ThemeIcon failureIcon(GuestJoinFailure failure)
{
    // Tested first so that this failure keeps its own icon whatever the wider test below answers.
    if (failure == GuestJoinFailure::guestsOff)
        return ThemeIcon::doNotDisturb;
    // The two account failures are named separately in addition to the host remote ones. Whatever
    // neither test takes gets the general error icon.
    if (isHostRemoteFailure(failure) || failure == GuestJoinFailure::accountRemoved
        || failure == GuestJoinFailure::accountSwitched)
        return ThemeIcon::account;
    return ThemeIcon::error;
}

QString workingLine(GuestJoinPhase phase)
{
    // The three phases here must match those counted as working in refresh(). A phase added only
    // there would show the spinner with an empty line.
    switch (phase) {
    case GuestJoinPhase::discovering: return QStringLiteral("Looking for the host on this Wi-Fi…");
    case GuestJoinPhase::connecting: return QStringLiteral("Connecting to the host…");
    case GuestJoinPhase::registering: return QStringLiteral("Asking the host to let you in…");
    default: return {};
    }
}

}  // namespace

// The session and account are read from the _inputs member, because the parameter has been moved
// from by then. Members are initialised in declaration order, so _inputs has to be declared before
// both.
JoinFlowPage::JoinFlowPage(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _session(_inputs.session)
    , _account(_inputs.account)
{
    setObjectName(kObjectName);
    ThemeRoles::setBackground(this, Palette::kBackground);
    auto* content = new QWidget;
    content->setMaximumWidth(kMaxWidth);
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(24, 32, 24, 32);
    _column->setSpacing(0);
    // These two calls create the labels and fields that refresh() writes to, so they must come
    // before the first refresh().
    _entry = makeEntry();
    _working = makeWorking();
    _column->addWidget(_entry);
    _column->addWidget(_working);
    placeCentredInScroll(this, content);
    if (_session)
        connect(_session, &GuestSessionStore::changed, this, &JoinFlowPage::refresh);
    if (_account)
        connect(_account, &AccountStore::changed, this, &JoinFlowPage::refresh);
    refresh();
}

QWidget* JoinFlowPage::makeEntry()
{
    auto* entry = new QWidget;
    entry->setObjectName(QStringLiteral("join-entry"));
    auto* column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(GuestPageParts::heading(QString(), QStringLiteral("Join a mix"), TypeScale::kTitlePx + 4, entry));
    QLabel* lead = GuestPageParts::line(QString(),
                            QStringLiteral("Paste the join link the host sent you. You need to be on the same Wi-Fi as "
                                           "the host."),
                            TypeScale::kBodyPx, entry);
    ThemeRoles::setTextColor(lead, Palette::kSecondaryText);
    column->addWidget(lead);

    // The link field is created only further down, so this callback relies on being called after
    // the form is complete. An accepted link is put into the field and takes the same path as a
    // pasted one.
    auto* offer = new ClipboardJoinOffer(
        [this](const QString& link) {
            _linkField->setText(link);
            submit();
        },
        _inputs.readClipboard, entry);
    column->addWidget(offer);

    _linkField = joinField(QStringLiteral("join-link-field"),
                           QString::fromUtf8(BuildSettings::kSiteBaseUrl) + QStringLiteral("/join#…"), entry);
    connect(_linkField, &QLineEdit::returnPressed, this, &JoinFlowPage::submit);
    column->addWidget(_linkField);
    QPushButton* join = GuestPageParts::button(QStringLiteral("join-submit"), QStringLiteral("Join"), true, entry);
    connect(join, &QPushButton::clicked, this, &JoinFlowPage::submit);
    column->addWidget(join);

    _manualToggle = GuestPageParts::button(QStringLiteral("join-manual-toggle"), QStringLiteral("Type an address"), false, entry);
    connect(_manualToggle, &QPushButton::clicked, this, [this] { setManualAddress(true); });
    column->addWidget(_manualToggle, 0, Qt::AlignLeft);
    _manualPart = new QWidget(entry);
    auto* manual = new QVBoxLayout(_manualPart);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(8);
    QLabel* note = GuestPageParts::line(QString(),
                            QStringLiteral("Ask the host for the address. Some home Wi-Fi hides the host from the search."),
                            TypeScale::kCaptionPx, _manualPart);
    ThemeRoles::setTextColor(note, Palette::kSecondaryText);
    manual->addWidget(note);
    _addressField = joinField(QStringLiteral("join-manual-address"), QStringLiteral("192.168.1.5:6789"), _manualPart);
    connect(_addressField, &QLineEdit::returnPressed, this, &JoinFlowPage::submitAtAddress);
    manual->addWidget(_addressField);
    QPushButton* atAddress =
        GuestPageParts::button(QStringLiteral("join-manual-submit"), QStringLiteral("Join with address"), true, _manualPart);
    connect(atAddress, &QPushButton::clicked, this, &JoinFlowPage::submitAtAddress);
    manual->addWidget(atAddress);
    column->addWidget(_manualPart);
    // Sets the visibility of both the toggle and the address part, so it has to wait until both
    // exist.
    setManualAddress(false);

    _signedOutHint = GuestPageParts::line(QStringLiteral("join-signed-out-hint"),
                              QStringLiteral("If you're the host, sign in to use this device as a host remote."),
                              TypeScale::kCaptionPx, entry);
    ThemeRoles::setTextColor(_signedOutHint, Palette::kSecondaryText);
    column->addWidget(_signedOutHint);
    _localNotice = GuestPageParts::line(QStringLiteral("join-local-notice"), QString(), TypeScale::kBodyPx, entry);
    ThemeRoles::setTextColor(_localNotice, Palette::kWarning);
    _localNotice->hide();
    column->addWidget(_localNotice);
    QPushButton* notNow = GuestPageParts::button(QStringLiteral("join-cancel"), QStringLiteral("Not now"), false, entry);
    // The callback may be empty, in which case the button does nothing.
    connect(notNow, &QPushButton::clicked, this, [this] {
        if (_inputs.leave)
            _inputs.leave();
    });
    column->addWidget(notNow, 0, Qt::AlignLeft);
    return entry;
}

QWidget* JoinFlowPage::makeWorking()
{
    auto* working = new QWidget;
    working->setObjectName(QStringLiteral("join-working"));
    auto* column = new QVBoxLayout(working);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* spinner = new QProgressBar(working);
    // A range from 0 to 0 puts the bar into its busy state, as there is no measurable progress to
    // show.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    _workingLine = GuestPageParts::line(QStringLiteral("join-working-line"), QString(), TypeScale::kBodyPx, working);
    _workingLine->setAlignment(Qt::AlignHCenter);
    column->addWidget(_workingLine);
    _workingEvent = GuestPageParts::line(QStringLiteral("join-working-event"), QString(), TypeScale::kCaptionPx, working);
    _workingEvent->setAlignment(Qt::AlignHCenter);
    ThemeRoles::setTextColor(_workingEvent, Palette::kSecondaryText);
    column->addWidget(_workingEvent);
    QPushButton* cancel = GuestPageParts::button(QStringLiteral("join-working-cancel"), QStringLiteral("Cancel"), false, working);
    // Cancelling uses the same retry() call as "Try again" on the failure screen. The view changes
    // only when the session reports its new phase.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (_session)
            _session->retry();
    });
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    return working;
}

// Needs a live session that holds a failure, as both are dereferenced without a test. refresh()
// checks them before calling.
QWidget* JoinFlowPage::makeFailure()
{
    const GuestJoinFailure failure = *_session->failure();
    const JoinFailureCopy copy = joinFailureCopy(failure);
    auto* screen = new QWidget;
    screen->setObjectName(QStringLiteral("join-failure"));
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* icon = new QLabel(screen);
    icon->setPixmap(themeIcon(failureIcon(failure), QColor::fromRgba(Palette::kErrorText)).pixmap(40, 40));
    column->addWidget(icon, 0, Qt::AlignLeft);
    QLabel* headline = GuestPageParts::heading(QString(), copy.headline, TypeScale::kTitlePx + 4, screen);
    // The object name carries the name of the failure, so the failure on show can be told from the
    // widget tree without reading its text.
    headline->setObjectName(QStringLiteral("join-failure-") + guestJoinFailureName(failure));
    column->addWidget(headline);
    column->addWidget(GuestPageParts::line(QStringLiteral("join-failure-advice"), copy.advice, TypeScale::kBodyPx, screen));
    if (const std::optional<QString>& message = _session->failureMessage()) {
        QLabel* detail = GuestPageParts::line(QStringLiteral("join-failure-detail"), *message, TypeScale::kCaptionPx, screen);
        ThemeRoles::setTextColor(detail, Palette::kSecondaryText);
        column->addWidget(detail);
    }
    // A diagnostic that is set but empty is skipped, since it would add a details block with
    // nothing in it.
    if (const std::optional<QString>& diagnostic = _session->diagnostic(); diagnostic && !diagnostic->isEmpty()) {
        // A clipboard given in the inputs takes precedence over the system's.
        auto* details =
            new FailureDetails(*diagnostic, false, _inputs.clipboard ? *_inputs.clipboard : Clipboard::system(), screen);
        details->setObjectName(QStringLiteral("join-failure-diagnostic"));
        column->addWidget(details);
    }
    // The buttons capture this guarded copy, because the session may be destroyed while the screen
    // is still showing.
    const QPointer<GuestSessionStore> session = _session;
    // Read once, so that the guest button and the choice of retry button further down rest on the
    // same answer.
    const bool asGuest = _session->canJoinAsGuest();
    if (asGuest) {
        QPushButton* guest =
            GuestPageParts::button(QStringLiteral("join-as-guest"), QStringLiteral("Continue as guest"), true, screen);
        connect(guest, &QPushButton::clicked, this, [session] {
            if (session)
                startDetached(session->joinAsGuest(), kJoinTag, QStringLiteral("joining as a guest"));
        });
        column->addWidget(guest);
        QLabel* note = GuestPageParts::line(QString(), QStringLiteral("As a guest, you can request songs but can't run the mix."),
                                TypeScale::kCaptionPx, screen);
        ThemeRoles::setTextColor(note, Palette::kSecondaryText);
        column->addWidget(note);
    }
    // Both failures can be answered with an address, so the screen offers the way to the address
    // field in addition to the retry button below.
    if (failure == GuestJoinFailure::hostNotFound || failure == GuestJoinFailure::badHostAddress) {
        QPushButton* manual = GuestPageParts::button(QStringLiteral("join-failure-manual"),
                                         failure == GuestJoinFailure::hostNotFound ? QStringLiteral("Type the address")
                                                                                   : QStringLiteral("Fix the address"),
                                         true, screen);
        connect(manual, &QPushButton::clicked, this, [this] {
            // The address part is opened before retry(), so it is already in place when the
            // session's change brings the entry form back. The link typed earlier is still in its
            // field.
            setManualAddress(true);
            if (_session)
                _session->retry();
        });
        column->addWidget(manual);
    }
    const auto retry = [session] {
        if (session)
            session->retry();
    };
    // Exactly one of three buttons is made here. Rejoining needs the payload and the host from the
    // earlier join; if either is gone, a switched account gets "Try again". When pairing needs
    // internet and joining as a guest is possible, the filled button is already "Continue as
    // guest", so trying again becomes a plain text button. If joining as a guest is not possible,
    // the same failure gets the filled "Try again".
    if (_session->phase() == GuestJoinPhase::failed && failure == GuestJoinFailure::accountSwitched && _session->payload()
        && _session->host()) {
        QPushButton* rejoin = GuestPageParts::button(QStringLiteral("join-rejoin"), QStringLiteral("Rejoin"), true, screen);
        connect(rejoin, &QPushButton::clicked, this, [session] {
            if (session)
                startDetached(session->rejoin(), kJoinTag, QStringLiteral("rejoining the host"));
        });
        column->addWidget(rejoin);
    } else if (failure == GuestJoinFailure::needsInternetToPair && asGuest) {
        QPushButton* again =
            GuestPageParts::button(QStringLiteral("join-failure-retry"), QStringLiteral("Try pairing again"), false, screen);
        connect(again, &QPushButton::clicked, this, retry);
        column->addWidget(again, 0, Qt::AlignLeft);
    } else {
        QPushButton* again = GuestPageParts::button(QStringLiteral("join-failure-retry"), QStringLiteral("Try again"), true, screen);
        connect(again, &QPushButton::clicked, this, retry);
        column->addWidget(again);
    }
    QPushButton* leave = GuestPageParts::button(QStringLiteral("join-failure-leave"), QStringLiteral("Leave"), false, screen);
    connect(leave, &QPushButton::clicked, this, [this] {
        if (_inputs.leave)
            _inputs.leave();
    });
    column->addWidget(leave, 0, Qt::AlignLeft);
    return screen;
}

void JoinFlowPage::refresh()
{
    // A missing session counts as the entry phase, so the form is shown.
    const GuestJoinPhase phase = _session ? _session->phase() : GuestJoinPhase::entry;
    // The phase alone is not enough, as makeFailure() needs the failure itself. In the failed
    // phase without one, both flags are false and the entry form appears.
    const bool failed = phase == GuestJoinPhase::failed && _session && _session->failure();
    const bool working = phase == GuestJoinPhase::discovering || phase == GuestJoinPhase::connecting
                         || phase == GuestJoinPhase::registering;
    // The screen being replaced may be the sender of the tap that led here.
    if (_failure) {
        // Deletion waits for the event loop, so without hiding it the old screen would still be
        // visible beside the new one in the column.
        _failure->hide();
        _failure->deleteLater();
        _failure = nullptr;
    }
    if (failed) {
        _failure = makeFailure();
        _column->addWidget(_failure);
    }
    _working->setVisible(working && !failed);
    _entry->setVisible(!working && !failed);
    // A working phase can only have come from a live session, so the session is used below without
    // a test.
    if (working) {
        _workingLine->setText(workingLine(phase));
        const std::optional<DiscoveredJoinHost>& host = _session->host();
        // The host may not be known yet, or may have no event name. Either way the text is empty,
        // and its line is hidden so that it leaves no gap.
        const QString event = host && host->eventName ? *host->eventName : QString();
        _workingEvent->setText(event);
        _workingEvent->setVisible(!event.isEmpty());
    }
    const AccountStatus status = _account ? _account->status() : AccountStatus::unknown;
    // The hint needs a definite answer that nobody is signed in with an account. While the status
    // is unknown, or without an account store, it stays hidden.
    _signedOutHint->setVisible(_account && (status == AccountStatus::signedOut || status == AccountStatus::guest));
}

// For mistakes the page finds before asking the session, so they appear on the entry form and not
// as a join failure. An empty notice hides the line.
void JoinFlowPage::setLocalNotice(const QString& notice)
{
    _localNotice->setText(notice);
    _localNotice->setVisible(!notice.isEmpty());
}

// Toggle and address part are shown in turn: opening the part hides the button that opened it.
void JoinFlowPage::setManualAddress(bool on)
{
    _manualAddress = on;
    _manualToggle->setVisible(!on);
    _manualPart->setVisible(on);
}

void JoinFlowPage::submit()
{
    // Clears the notice of the previous attempt, which would otherwise stay on the form after the
    // mistake is corrected.
    setLocalNotice(QString());
    // Trimming serves only this test, so a field holding just spaces counts as empty. The session
    // receives the text as typed.
    if (_linkField->text().trimmed().isEmpty()) {
        setLocalNotice(QStringLiteral("Paste the join link first."));
        return;
    }
    if (_session)
        startDetached(_session->submitCode(_linkField->text()), kJoinTag, QStringLiteral("joining with a link"));
}

void JoinFlowPage::submitAtAddress()
{
    setLocalNotice(QString());
    // The link is required here as well, because the address says only where the host is, while
    // the link holds the code to join with.
    if (_linkField->text().trimmed().isEmpty()) {
        setLocalNotice(QStringLiteral("Paste the host's join link above as well. The address only tells this device where "
                                      "to look."));
        return;
    }
    // The address is passed on unchecked, even when empty; judging it is left to the session.
    if (_session)
        startDetached(_session->submitCodeAtAddress(_linkField->text(), _addressField->text()), kJoinTag,
                      QStringLiteral("joining at a typed address"));
}
