/*
 * Shows the guest controls of the settings: a switch for guest access, the join QR code, a Wi-Fi
 * QR code and the printable card. The constructor builds the widgets once, and then render() fills
 * the access part from the guest store on its changed signal while renderWifi() fills the Wi-Fi
 * part from the two text fields. User actions start detached coroutines that ask the store or the
 * host and let those two methods show the result. Reading starts after the first show, and Wi-Fi
 * edits are saved only once the stored values have been put in the fields.
 */
#include "widgets/guests/guest_access_section.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "platform/clipboard.h"
#include "platform/secure_store.h"
#include "services/guests/guest_settings_requests.h"
#include "services/guests/wifi_qr.h"
#include "state/guests/guest_access_store.h"
#include "utils/app_log.h"
#include "utils/argument_error.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"
#include "widgets/failure/failure_details.h"
#include "widgets/guests/guest_card_page.h"
#include "widgets/guests/join_instructions.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/payload_qr.h"
#include "widgets/progress_ring.h"
#include "widgets/settings/settings_confirmation.h"
#include "widgets/settings/settings_text.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/toggle_switch.h"
#include "widgets/theme/type_scale.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kGuestAccessTag = QStringLiteral("guest-access");
constexpr int kGuestIconPx = 20;
constexpr int kGuestSpinnerPx = 16;

// Replaces the QR code in `slot` with one of `payload`, or removes it for an
// empty one; a link too long for a code can be copied to `clipboard`.
void showQrIn(QWidget* slot, const QString& key, const QString& payload, int side, Clipboard* clipboard = nullptr)
{
    // Deleted at once rather than later, so the slot never holds two codes under the same name and
    // the next lookup finds the current one. The layout drops a deleted widget by itself.
    if (auto* old = slot->findChild<PayloadQr*>(key, Qt::FindDirectChildrenOnly))
        delete old;
    if (payload.isEmpty())
        return;
    auto* qr = new PayloadQr(payload, side, slot, clipboard);
    qr->setObjectName(key);
    slot->layout()->addWidget(qr);
    qr->show();  // at once, not on the layout's next turn
}

// The zero-margin layout is what showQrIn() adds its code to, so a slot made without one could not
// be used there.
QWidget* emptySlot(QWidget* parent)
{
    auto* slot = new QWidget(parent);
    auto* column = new QVBoxLayout(slot);
    column->setContentsMargins(0, 0, 0, 0);
    return slot;
}

}  // namespace

// Leaves pushPage alone: a caller with a page stack sets it, and without it openPrintableCard()
// opens the card as a window. The section checks the store, requests and clipboard pointers before
// use, so a null one switches off the parts that depend on it.
GuestAccessSection::Services GuestAccessSection::Services::from(const ProviderRegistry& providers)
{
    Services services;
    services.store = providers.find<GuestAccessStore>();
    services.requests = providers.find<GuestSettingsRequests>();
    services.secrets = providers.find<SecureStore>();
    services.clipboard = providers.find<Clipboard>();
    return services;
}

// Reads the secrets from the member _guests because the parameter guests has already been moved
// from. That makes declaration order matter: _guests has to be declared before _wifiSettings,
// whatever the order of this list.
GuestAccessSection::GuestAccessSection(SettingsServices settings, Services guests, int qrSidePx, QWidget* parent)
    : HostSettingsSection(std::move(settings), parent)
    , _guests(std::move(guests))
    , _wifiSettings(services().preferences, _guests.secrets)
    , _qrSidePx(qrSidePx)
{
    setObjectName(kSectionKey);
    QVBoxLayout* rows = column();
    rows->setSpacing(10);
    buildHeader();

    _allHostNotice = SettingsText::colored(
        QStringLiteral("Anyone on this Wi-Fi can join and control the mix. The join code and the switch below don't "
                       "limit who joins."),
        Palette::kWarning, body());
    _allHostNotice->setObjectName(kAllHostNoticeKey);
    rows->addWidget(_allHostNotice);
    _summary = SettingsText::body(QString(), body());
    _summary->setObjectName(kSummaryKey);
    rows->addWidget(_summary);

    auto* toggleRow = new QHBoxLayout();
    _toggleLabel = SettingsText::body(QString(), body());
    _toggleLabel->setObjectName(kToggleLabelKey);
    toggleRow->addWidget(_toggleLabel, 1);
    _toggle = new ToggleSwitch(body());
    _toggle->setObjectName(kToggleKey);
    connect(_toggle, &ToggleSwitch::clicked, this, &GuestAccessSection::onToggle);
    toggleRow->addWidget(_toggle);
    rows->addLayout(toggleRow);

    _disconnected = SettingsText::caption(QString(), body());
    _disconnected->setObjectName(kDisconnectedKey);
    rows->addWidget(_disconnected);
    _error = SettingsText::colored(QString(), Palette::kErrorText, body());
    _error->setObjectName(kErrorKey);
    rows->addWidget(_error);
    // FailureDetails takes the clipboard by reference, so it exists only when there is one.
    // render() tests _errorDetails for that reason, and the plain error line above works without
    // it.
    if (_guests.clipboard) {
        _errorDetails = new FailureDetails(QString(), false, *_guests.clipboard, body());
        rows->addWidget(_errorDetails);
    }

    _joinRow = new QWidget(body());
    auto* joinLine = new QHBoxLayout(_joinRow);
    joinLine->setContentsMargins(0, 0, 0, 0);
    joinLine->setSpacing(16);
    _joinQrSlot = emptySlot(_joinRow);
    joinLine->addWidget(_joinQrSlot, 0, Qt::AlignTop);
    _instructions = new JoinInstructions(QString(), {TypeScale::kCaptionPx, Palette::kSecondaryText}, true, _joinRow);
    joinLine->addWidget(_instructions, 1, Qt::AlignTop);
    rows->addWidget(_joinRow);

    // Placed after the join row is built: rows stack in the order they are added, and
    // renderWifi(), which the field signals call, writes the network name into _instructions.
    buildWifiBlock();

    auto* buttons = new QHBoxLayout();
    _printCard = new QPushButton(QStringLiteral("Print card"), body());
    _printCard->setObjectName(kPrintCardKey);
    connect(_printCard, &QPushButton::clicked, this, &GuestAccessSection::openPrintableCard);
    buttons->addWidget(_printCard);
    _regenerate = new QPushButton(QStringLiteral("Make new code"), body());
    _regenerate->setObjectName(kRegenerateKey);
    connect(_regenerate, &QPushButton::clicked, this, [this] {
        startDetached(confirmRegenerate(), kGuestAccessTag, QStringLiteral("a new join code"));
    });
    buttons->addWidget(_regenerate);
    buttons->addStretch(1);
    rows->addLayout(buttons);

    if (_guests.store)
        connect(_guests.store, &GuestAccessStore::changed, this, &GuestAccessSection::render);
    else
        hide();  // no guest access on this build: the section shows nothing
    // The signal reports only later changes, so this first pass picks up whatever the store
    // already holds. Without a store it returns at once and the section stays hidden.
    render();
    renderWifi();
}

void GuestAccessSection::buildHeader()
{
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    header->addWidget(new ThemeIconView(ThemeIcon::qrCode, Palette::kSecondaryText, kGuestIconPx, body()));
    header->addWidget(SettingsText::heading(QStringLiteral("Guests"), body()), 1);
    _spinner = new ProgressRing(kGuestSpinnerPx, 2, body());
    header->addWidget(_spinner);
    column()->addLayout(header);
}

// Adds a header line that folds and a body below it that holds everything else. The click handler
// flips only _wifiExpanded; renderWifi() turns that flag into the chevron and the body's
// visibility.
void GuestAccessSection::buildWifiBlock()
{
    auto* headerRow = new QHBoxLayout();
    headerRow->setSpacing(6);
    _wifiToggle = new QPushButton(QStringLiteral("Wi-Fi code for guests"), body());
    _wifiToggle->setObjectName(kWifiToggleKey);
    ThemeRoles::makeTextButton(_wifiToggle, Palette::kAccent);
    connect(_wifiToggle, &QPushButton::clicked, this, [this] {
        _wifiExpanded = !_wifiExpanded;
        renderWifi();
    });
    headerRow->addWidget(_wifiToggle);
    headerRow->addWidget(new ThemeIconView(ThemeIcon::wifi, Palette::kAccent, kGuestIconPx, body()));
    headerRow->addStretch(1);
    column()->addLayout(headerRow);

    _wifiBody = new QWidget(body());
    auto* wifi = new QVBoxLayout(_wifiBody);
    wifi->setContentsMargins(0, 0, 0, 0);
    wifi->setSpacing(8);
    QLabel* disclosure = SettingsText::caption(
        QStringLiteral("Anyone who scans this code can join your Wi-Fi. Show it only to people you want on your network."),
        _wifiBody);
    disclosure->setObjectName(kWifiDisclosureKey);
    wifi->addWidget(disclosure);
    _ssid = new QLineEdit(_wifiBody);
    _ssid->setObjectName(kSsidFieldKey);
    _ssid->setPlaceholderText(QStringLiteral("Network name"));
    _ssid->setAccessibleName(QStringLiteral("Network name"));
    wifi->addWidget(_ssid);
    _password = new QLineEdit(_wifiBody);
    _password->setObjectName(kPasswordFieldKey);
    _password->setPlaceholderText(QStringLiteral("Password (blank if open)"));
    _password->setAccessibleName(QStringLiteral("Password (blank if open)"));
    _password->setEchoMode(QLineEdit::Password);
    wifi->addWidget(_password);
    // Each text change redraws the code, while saving waits for Enter or loss of focus. Typing a
    // password of 12 characters therefore runs renderWifi() 12 times but persistWifi() once.
    for (QLineEdit* field : {_ssid, _password}) {
        connect(field, &QLineEdit::textChanged, this, &GuestAccessSection::renderWifi);
        connect(field, &QLineEdit::editingFinished, this, &GuestAccessSection::persistWifi);
    }

    auto* autofillRow = new QHBoxLayout();
    _autofill = new QPushButton(QStringLiteral("Use current Wi-Fi"), _wifiBody);
    _autofill->setObjectName(kAutofillKey);
    connect(_autofill, &QPushButton::clicked, this, [this] {
        startDetached(autofillFromHost(), kGuestAccessTag, QStringLiteral("the Wi-Fi autofill"));
    });
    autofillRow->addWidget(_autofill);
    _autofillSpinner = new ProgressRing(kGuestSpinnerPx, 2, _wifiBody);
    autofillRow->addWidget(_autofillSpinner);
    autofillRow->addStretch(1);
    wifi->addLayout(autofillRow);
    _autofillErrorLine = SettingsText::colored(QString(), Palette::kErrorText, _wifiBody);
    _autofillErrorLine->setObjectName(kAutofillErrorKey);
    wifi->addWidget(_autofillErrorLine);
    if (_guests.clipboard) {
        _autofillDetails = new FailureDetails(QString(), false, *_guests.clipboard, _wifiBody);
        wifi->addWidget(_autofillDetails);
    }
    _wifiQrSlot = emptySlot(_wifiBody);
    wifi->addWidget(_wifiQrSlot, 0, Qt::AlignLeft);
    column()->addWidget(_wifiBody);
}

// Qt sends a show event each time the section becomes visible again, for example after a tab
// switch, so _shownOnce limits the start-up reads to the first one. The timer has the section as
// its context and is dropped if the section is destroyed first.
void GuestAccessSection::showEvent(QShowEvent* event)
{
    HostSettingsSection::showEvent(event);
    if (_shownOnce)
        return;
    _shownOnce = true;
    // After the first frame, so the section paints before it reads.
    QTimer::singleShot(0, this, [this] {
        startDetached(bootstrap(), kGuestAccessTag, QStringLiteral("starting the guests block"));
    });
}

// Before the first show nothing is loaded here, because bootstrap() does it then. Afterwards a
// device that has just become the host gets the load that was skipped while it wasn't.
void GuestAccessSection::onRoleChanged()
{
    if (_shownOnce)
        loadWhenNeeded();
    render();
}

// Starts at most one load per section, although both bootstrap() and onRoleChanged() call it. An
// early return leaves _loadAsked false, so a call made while this device isn't the host doesn't
// use up the attempt. Once set, the flag stays set whatever the load brings.
void GuestAccessSection::loadWhenNeeded()
{
    GuestAccessStore* store = _guests.store;
    if (_loadAsked || !store || store->loaded() || store->busy() || !services().isHost())
        return;
    _loadAsked = true;
    startDetached(store->load(), kGuestAccessTag, QStringLiteral("reading the guest settings"));
}

// The guest settings load runs detached, so it and the Wi-Fi read don't wait for each other. The
// section can be destroyed while the read is suspended, which is why self is tested before any
// member is touched.
QCoro::Task<void> GuestAccessSection::bootstrap()
{
    QPointer<GuestAccessSection> self(this);
    loadWhenNeeded();
    QCoro::Task<GuestWifiSettings::Details> reading = _wifiSettings.read();
    const GuestWifiSettings::Details stored = co_await reading;
    if (!self)
        co_return;
    _ssid->setText(stored.ssid);
    _password->setText(stored.password);
    // Set only after both fields are filled, since persistWifi() does nothing until then. Setting
    // it earlier would let an empty or half-filled form replace the stored details.
    _started = true;
    renderWifi();
}

// Redraws everything that depends on the store and changes nothing in it, so it can be called at
// any time. Values the store doesn't know yet are empty optionals: an unknown guestsAllowed()
// gives the loading text and a switch that is off, and an unknown allHost() counts as false.
void GuestAccessSection::render()
{
    const GuestAccessStore* store = _guests.store;
    if (!store)
        return;
    const bool allHost = store->allHost().value_or(false);
    const bool busy = store->busy();
    _spinner->setVisible(busy);
    _allHostNotice->setVisible(allHost);
    _summary->setVisible(!allHost);
    if (!store->guestsAllowed())
        _summary->setText(QStringLiteral("Loading guest settings…"));
    else
        _summary->setText(*store->guestsAllowed() ? QStringLiteral("Guests can join with the code below.")
                                                  : QStringLiteral("Guests can't join right now."));
    _toggleLabel->setText(allHost ? QStringLiteral("Keep guests connected") : QStringLiteral("Allow guests to join"));
    _toggle->setChecked(store->guestsAllowed().value_or(false));
    _toggle->setEnabled(!busy);

    const std::optional<qint64> disconnected = store->disconnectedGuests();
    _disconnected->setVisible(disconnected.has_value());
    if (disconnected)
        _disconnected->setText(ProductCopy::guestAccessDisconnected(*disconnected));
    _error->setVisible(store->error().has_value());
    _error->setText(store->error().value_or(QString()));
    if (_errorDetails) {
        _errorDetails->setDetails(store->errorDetails().value_or(QString()));
        _errorDetails->setVisible(store->errorDetails().has_value());
    }

    renderJoinQr();
    // Matches the test in openPrintableCard(), which needs a join link to put on the card.
    _printCard->setEnabled(store->joinPayload().has_value());
    // Hidden while anyone on the Wi-Fi can join, because a new code would not limit who joins
    // then. Otherwise it waits for loaded settings and for a running request to end.
    _regenerate->setVisible(!allHost);
    _regenerate->setEnabled(store->loaded() && !busy);
}

// render() runs on every store change, so the code is rebuilt only when the link differs from the
// one shown. Going from a link to none hides the row and also removes the old code, because an
// empty link differs from the remembered one.
void GuestAccessSection::renderJoinQr()
{
    const QString link = _guests.store ? _guests.store->joinPayload().value_or(QString()) : QString();
    _joinRow->setVisible(!link.isEmpty());
    if (link == _shownJoinLink)
        return;
    _shownJoinLink = link;
    showQrIn(_joinQrSlot, kJoinQrKey, link, _qrSidePx, _guests.clipboard);
}

// Gives the text for the Wi-Fi code, or nothing when no valid code can be made. A name of " Studio
// " with no password becomes the open network "Studio"; with a password the type is wpa. Values
// the encoder rejects also give nothing, so unfinished typing just shows no code.
std::optional<QString> GuestAccessSection::wifiPayload() const
{
    const QString ssid = _ssid->text().trimmed();
    if (ssid.isEmpty())
        return std::nullopt;
    // Not trimmed, unlike the name, because spaces can be part of a password.
    const QString password = _password->text();
    try {
        return encodeWifiQrPayload(password.isEmpty() ? WifiAuthType::nopass : WifiAuthType::wpa, password, ssid);
    } catch (const ArgumentError&) {
        return std::nullopt;
    }
}

// Redraws the Wi-Fi block from the fields and the autofill state. It never writes to the fields,
// so being connected to their textChanged signal can't make it call itself. The network name also
// goes to the join instructions, which stay outside the folding body.
void GuestAccessSection::renderWifi()
{
    _instructions->setNetworkName(_ssid->text());
    _wifiToggle->setIcon(themeIcon(_wifiExpanded ? ThemeIcon::chevronDown : ThemeIcon::chevronRight,
                                   QColor::fromRgba(Palette::kAccent)));
    _wifiBody->setVisible(_wifiExpanded);
    _autofill->setEnabled(!_autofilling);
    _autofillSpinner->setVisible(_autofilling);
    _autofillErrorLine->setVisible(_autofillError.has_value());
    _autofillErrorLine->setText(_autofillError.value_or(QString()));
    if (_autofillDetails) {
        _autofillDetails->setDetails(_autofillReason.value_or(QString()));
        _autofillDetails->setVisible(_autofillReason.has_value());
    }
    // Remembers the last payload as renderJoinQr() does, so folding the block or a spinner change
    // doesn't rebuild the code.
    const QString payload = wifiPayload().value_or(QString());
    if (payload == _shownWifiPayload)
        return;
    _shownWifiPayload = payload;
    showQrIn(_wifiQrSlot, kWifiQrKey, payload, _qrSidePx);
}

// The argument holds what the user asked for, and render() then puts the switch back. With guests
// allowed, a click arrives as false, the switch returns to on, and it moves only once the store
// reports the change; cancelling the question therefore needs no undo.
void GuestAccessSection::onToggle(bool on)
{
    GuestAccessStore* store = _guests.store;
    // The switch shows the store's value until the engine answered.
    render();
    if (!store || store->busy())
        return;
    // Switching on disconnects no one and runs directly; switching off goes through a question
    // first.
    if (on) {
        startDetached(store->setGuestsAllowed(true), kGuestAccessTag, QStringLiteral("switching guests on"));
        return;
    }
    startDetached(confirmSwitchOff(), kGuestAccessTag, QStringLiteral("switching guests off"));
}

// Asks before disconnecting guests. The wording follows allHost as it was when the question
// opened: in that mode devices can rejoin without the code, so the text promises a disconnect and
// not a closed door.
QCoro::Task<void> GuestAccessSection::confirmSwitchOff()
{
    QPointer<GuestAccessSection> self(this);
    const bool allHost = _guests.store && _guests.store->allHost().value_or(false);
    SettingsConfirmation question;
    question.dialogKey = QStringLiteral("guest-toggle-off-dialog");
    question.cancelLabel = QStringLiteral("Cancel");
    question.cancelKey = QStringLiteral("guest-toggle-off-cancel");
    question.confirmKey = QStringLiteral("guest-toggle-off-confirm");
    question.confirmColor = Palette::kAccent;
    if (allHost) {
        question.title = QStringLiteral("Disconnect guests?");
        question.text = QStringLiteral(
            "Connected guests will be disconnected. Any device on this Wi-Fi can still rejoin without the code.");
        question.confirmLabel = QStringLiteral("Disconnect guests");
    } else {
        question.title = QStringLiteral("Turn off guest access?");
        question.text = QStringLiteral(
            "Connected guests will be disconnected, and no one can join until you turn this back on.");
        question.note = QStringLiteral("Printed cards keep working.");
        question.confirmLabel = QStringLiteral("Turn off");
    }
    QCoro::Task<bool> asking = askSettingsConfirmation(OverlayHost::of(this), std::move(question));
    const bool confirmed = co_await asking;
    // The dialog can stay open for long, so the section may be gone by the time it is answered.
    // self has to be tested first, since the store is reached through it.
    if (!self || !confirmed || !self->_guests.store)
        co_return;
    QCoro::Task<void> switching = self->_guests.store->setGuestsAllowed(false);
    co_await switching;
}

// Checks busy before asking, so no question opens while another request runs. The new link isn't
// handled here: it reaches the screen through the store's changed signal and renderJoinQr().
QCoro::Task<void> GuestAccessSection::confirmRegenerate()
{
    QPointer<GuestAccessSection> self(this);
    if (!_guests.store || _guests.store->busy())
        co_return;
    SettingsConfirmation question;
    question.dialogKey = QStringLiteral("guest-regen-dialog");
    question.title = QStringLiteral("Make a new join code?");
    question.text = QStringLiteral("Printed cards will stop working, and guests using the old code will be "
                                   "disconnected. Do this only if the code leaked.");
    question.cancelLabel = QStringLiteral("Cancel");
    question.cancelKey = QStringLiteral("guest-regen-cancel");
    question.confirmLabel = QStringLiteral("Make new code");
    question.confirmKey = QStringLiteral("guest-regen-confirm");
    question.confirmColor = Palette::kAccent;
    QCoro::Task<bool> asking = askSettingsConfirmation(OverlayHost::of(this), std::move(question));
    const bool confirmed = co_await asking;
    if (!self || !confirmed || !self->_guests.store)
        co_return;
    QCoro::Task<void> regenerating = self->_guests.store->regenerate();
    co_await regenerating;
}

// Ends in one of three ways: no answer gives a general error, available details fill the fields,
// and a refusal gives an error with the host's reason. A missing requests service leaves wifi
// empty and so counts as no answer.
QCoro::Task<void> GuestAccessSection::autofillFromHost()
{
    QPointer<GuestAccessSection> self(this);
    GuestSettingsRequests* requests = _guests.requests;
    // Disables the button through renderWifi(), so a second click can't start another request. The
    // old error and reason are cleared in the same step and don't linger beside the spinner.
    _autofilling = true;
    _autofillError.reset();
    _autofillReason.reset();
    renderWifi();
    std::optional<HostWifi> wifi;
    if (requests) {
        QCoro::Task<std::optional<HostWifi>> asking = requests->getHostWifi();
        wifi = co_await asking;
    }
    if (!self)
        co_return;
    // Cleared before the fields are filled, because setText() already triggers renderWifi()
    // through textChanged and would otherwise draw the spinner again.
    _autofilling = false;
    if (!wifi) {
        _autofillError = QStringLiteral(
            "Couldn't read this computer's Wi-Fi details. Enter the network name and password instead.");
    } else if (wifi->available) {
        _ssid->setText(wifi->ssid);
        _password->setText(wifi->password);
        // Needed because setText() doesn't emit editingFinished, the signal that saves typed
        // values.
        persistWifi();
    } else {
        // Kept apart from the error line: the reason goes to the log and the expandable details,
        // while the line itself tells the user what to do.
        _autofillReason = wifi->reason;
        if (_autofillReason)
            AppLog::w(kGuestAccessTag, QStringLiteral("wifi autofill unavailable"), *_autofillReason);
        _autofillError = QStringLiteral(
            "This computer can't share its Wi-Fi details. Enter the network name and password instead.");
    }
    renderWifi();
}

void GuestAccessSection::persistWifi()
{
    // Not before the stored values are in the fields, which they would overwrite.
    if (!_started)
        return;
    startDetached(_wifiSettings.save(_ssid->text(), _password->text()), kGuestAccessTag,
                  QStringLiteral("saving the guest Wi-Fi"));
}

// The Wi-Fi payload may be empty, but the join link may not. The card gets the values as they are
// now, with the name trimmed just as wifiPayload() trims it.
void GuestAccessSection::openPrintableCard()
{
    const std::optional<QString> link = _guests.store ? _guests.store->joinPayload() : std::nullopt;
    if (!link)
        return;
    auto* card = new GuestCardPage(*link, wifiPayload(), _ssid->text().trimmed());
    if (_guests.pushPage) {
        _guests.pushPage(card);
        return;
    }
    // Without a page stack the card has no parent, so show() makes it a window of its own, sized
    // like the one this section is in.
    card->setWindowTitle(QStringLiteral("Guest card"));
    card->resize(window()->size());
    card->show();
}
