/*
 * Lays out a scrolling page whose status area is rebuilt from the state of a search for computers
 * on the local network. The saved consent is read at the end of construction; with it, or once the
 * user grants it through the find button, a search starts at once and then repeats on a timer.
 * Each finished search stores its outcome and redraws the status. Searching, saving, copying and
 * mailing run as detached coroutines that hold a guarded pointer and test it before touching the
 * page again, since the page may be gone after a wait.
 */
#include "widgets/guests/waiting_room_page.h"

#include "constants/palette.h"
#include "platform/preference_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "widgets/guests/guest_page_parts.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/overlay/snack_bar.h"
#include "widgets/theme/centred_scroll_page.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QCoroTask>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QString kWaitingRoomTag = QStringLiteral("waiting-room");
constexpr int kTourPictureHeight = 220;

// A found computer, as a card with "Connect".
QFrame* computerCard(const DiscoveredHost& host, const std::function<void()>& onPick, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("waiting-room-host-") + host.wsAddress());
    // Its name holds an address, which a style sheet's id selector cannot name.
    card->setProperty("computerCard", true);
    // The selector also keeps the border to the card itself: a bare QFrame rule would reach the
    // labels inside, because QLabel derives from QFrame.
    card->setStyleSheet(QStringLiteral("QFrame[computerCard=\"true\"] { border: 1px solid %1; border-radius: 10px; }")
                            .arg(QColor::fromRgba(Palette::kSecondaryText).name()));
    card->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 8, 8);
    auto* icon = new QLabel(card);
    icon->setPixmap(themeIcon(ThemeIcon::computer, QColor::fromRgba(Palette::kAccent)).pixmap(24, 24));
    row->addWidget(icon);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    // The event name wins whenever it is set, even if it is empty; the host name stands in only
    // when there is none.
    text->addWidget(GuestPageParts::heading(QString(), host.eventName().value_or(host.hostName()), TypeScale::kBodyPx, card));
    QLabel* where = GuestPageParts::line(QString(), QStringLiteral("On this Wi-Fi"), TypeScale::kCaptionPx, card);
    ThemeRoles::setTextColor(where, Palette::kSecondaryText);
    text->addWidget(where);
    row->addLayout(text, 1);
    QPushButton* connectButton = GuestPageParts::button(QStringLiteral("waiting-room-connect"), QStringLiteral("Connect"), false, card);
    // The lambda copies onPick, as the reference ends with this call, and the card as context
    // drops the connection when the card is destroyed.
    QObject::connect(connectButton, &QPushButton::clicked, card, [onPick] { onPick(); });
    row->addWidget(connectButton);
    // A tap anywhere on the card picks it too.
    struct CardTap final : QObject {
        std::function<void()> onPick;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // A plain label leaves mouse events unhandled, so Qt passes them up and a release over
            // the text counts as one on the card. The button accepts its own release, so a click
            // on it picks once, through its clicked signal.
            if (event->type() == QEvent::MouseButtonRelease)
                onPick();
            // The filter only watches; the card still gets the event.
            return false;
        }
    };
    auto* tap = new CardTap;
    // The card owns the filter, so both go together when the status is rebuilt.
    tap->setParent(card);
    tap->onPick = onPick;
    card->installEventFilter(tap);
    return card;
}

}  // namespace

QList<WaitingRoomTourShot> WaitingRoomPage::standardTour()
{
    return {
        {QStringLiteral("assets/waiting_room/mix-deck.png"),
         QStringLiteral("Your computer mixes the music. The colored blocks show the songs and vocals together.")},
        {QStringLiteral("assets/waiting_room/phone-remote.png"),
         QStringLiteral("Connect your phone to your computer to control the mix over Wi-Fi.")},
    };
}

// The timer's initializer reads the member _inputs, not the moved-from parameter, so _inputs must
// be declared before _searchTimer: members are initialized in declaration order. A null clock
// falls back to the system clock.
WaitingRoomPage::WaitingRoomPage(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _searchTimer(_inputs.clock ? *_inputs.clock : Clock::system())
{
    setObjectName(kObjectName);
    ThemeRoles::setBackground(this, Palette::kBackground);
    auto* content = new QWidget;
    content->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(14);
    column->addWidget(GuestPageParts::heading(QStringLiteral("waiting-room-title"), QStringLiteral("Get Quorbel on your computer"),
                                  TypeScale::kTitlePx + 4, content));
    QLabel* lead = GuestPageParts::line(QString(),
                            QStringLiteral("Quorbel needs a computer with your music files. Your phone is the remote, and "
                                           "it's how friends join your mix."),
                            TypeScale::kBodyPx, content);
    ThemeRoles::setTextColor(lead, Palette::kSecondaryText);
    column->addWidget(lead);

    // The status has a widget of its own so that refreshStatus can hide or show the whole area,
    // which it reaches as the parent widget of _statusColumn.
    auto* status = new QWidget(content);
    _statusColumn = new QVBoxLayout(status);
    _statusColumn->setContentsMargins(0, 0, 0, 0);
    _statusColumn->setSpacing(8);
    column->addWidget(status);

    column->addWidget(new ClipboardJoinOffer(
        [this](const QString& link) {
            // Calling an empty std::function throws, so each optional callback is tested at the
            // moment of the click.
            if (_inputs.clipboardJoin)
                _inputs.clipboardJoin(link);
        },
        _inputs.readClipboard, content));
    QPushButton* join = GuestPageParts::button(QStringLiteral("waiting-room-join"), QStringLiteral("Join a mix"), true, content);
    join->setIcon(themeIcon(ThemeIcon::celebration, Qt::white));
    connect(join, &QPushButton::clicked, this, [this] {
        if (_inputs.join)
            _inputs.join();
    });
    column->addWidget(join);
    QPushButton* find = GuestPageParts::button(QStringLiteral("waiting-room-find"), QStringLiteral("Find my computer"), false, content);
    find->setIcon(themeIcon(ThemeIcon::search, QColor::fromRgba(Palette::kAccent)));
    connect(find, &QPushButton::clicked, this, [this] {
        // While consent is false, a tap grants it and starts searching instead of opening the
        // picker. allowBrowse sets _consent before its first wait, so a second tap goes to the
        // picker even if the save is still under way.
        if (_consent == false)
            startDetached(allowBrowse(), kWaitingRoomTag, QStringLiteral("allowing the search"));
        else if (_inputs.hostPicker)
            _inputs.hostPicker();
    });
    column->addWidget(find, 0, Qt::AlignLeft);
    _findReason = GuestPageParts::line(QStringLiteral("waiting-room-find-reason"),
                           QStringLiteral("Quorbel looks for your computer on this Wi-Fi. Your phone may ask to allow "
                                          "finding devices on your local network."),
                           TypeScale::kCaptionPx, content);
    ThemeRoles::setTextColor(_findReason, Palette::kSecondaryText);
    column->addWidget(_findReason);
    column->addWidget(makeGetIt());
    column->addWidget(makeTour());
    // The button exists only when there is a callback, which is why its handler calls it without a
    // test.
    if (_inputs.startOver) {
        QPushButton* startOver =
            GuestPageParts::button(QStringLiteral("waiting-room-start-over"), QStringLiteral("Start over"), false, content);
        connect(startOver, &QPushButton::clicked, this, [this] { _inputs.startOver(); });
        column->addWidget(startOver, 0, Qt::AlignHCenter);
    }
    // Takes up spare height, so on a tall window the content stays at the top instead of spreading
    // out.
    column->addStretch();
    placeCentredInScroll(this, content);
    // Has to come last: it redraws the status and may start a search, and both use _statusColumn
    // and _findReason, which are created above.
    readBrowseOk();
}

QWidget* WaitingRoomPage::makeGetIt()
{
    // Has no parent yet; the constructor's column gives it one when the panel is added.
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("waiting-room-get-it"));
    // The rule is tied to the object name set above, so the two must change together or the border
    // disappears.
    panel->setStyleSheet(QStringLiteral("QFrame#waiting-room-get-it { border: 1px solid %1; border-radius: 12px; }")
                             .arg(QColor::fromRgba(Palette::kSecondaryText).name()));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(GuestPageParts::heading(QString(), QStringLiteral("Get it on your computer"), TypeScale::kBodyPx + 2, panel));
    column->addWidget(GuestPageParts::line(QString(), QStringLiteral("On your computer, open this address to download Quorbel."),
                               TypeScale::kBodyPx, panel));
    QString shown = waitingRoomDownloadLink();
    shown.remove(QRegularExpression(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*://")));
    QLabel* url = GuestPageParts::heading(QStringLiteral("waiting-room-get-url"), shown, TypeScale::kTitlePx + 2, panel);
    // Keeps the address on one line, so a break isn't mistaken for part of it.
    url->setWordWrap(false);
    url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(url);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPushButton* email = GuestPageParts::button(QStringLiteral("waiting-room-email"), QStringLiteral("Email it to myself"), false, panel);
    connect(email, &QPushButton::clicked, this,
            [this] { startDetached(emailLink(), kWaitingRoomTag, QStringLiteral("mailing the link")); });
    buttons->addWidget(email);
    QPushButton* copy = GuestPageParts::button(QStringLiteral("waiting-room-copy"), QStringLiteral("Copy link"), false, panel);
    connect(copy, &QPushButton::clicked, this,
            [this] { startDetached(copyLink(), kWaitingRoomTag, QStringLiteral("copying the link")); });
    buttons->addWidget(copy);
    buttons->addStretch();
    column->addLayout(buttons);
    return panel;
}

QWidget* WaitingRoomPage::makeTour()
{
    auto* tour = new QWidget;
    tour->setObjectName(QStringLiteral("waiting-room-tour"));
    auto* column = new QVBoxLayout(tour);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    column->addWidget(GuestPageParts::heading(QString(), QStringLiteral("What it looks like"), TypeScale::kBodyPx + 2, tour));
    QLabel* note = GuestPageParts::line(QString(), QStringLiteral("Pictures of Quorbel. Nothing here plays."), TypeScale::kCaptionPx, tour);
    ThemeRoles::setTextColor(note, Palette::kSecondaryText);
    column->addWidget(note);
    for (const WaitingRoomTourShot& shot : std::as_const(_inputs.tour)) {
        auto* picture = new QLabel(tour);
        picture->setAlignment(Qt::AlignCenter);
        picture->setAccessibleName(QString());
        // The pictures are built into the application under their asset path.
        const QPixmap pixmap(QStringLiteral(":/") + shot.assetPath);
        // A picture that can't be loaded gives a null pixmap and leaves the label empty, but the
        // fixed height below still holds its place. Scaling keeps the proportions: a picture 880
        // wide and 440 high becomes 440 wide and 220 high.
        if (!pixmap.isNull())
            picture->setPixmap(pixmap.scaledToHeight(kTourPictureHeight, Qt::SmoothTransformation));
        picture->setFixedHeight(kTourPictureHeight);
        column->addWidget(picture);
        QLabel* caption = GuestPageParts::line(QString(), shot.caption, TypeScale::kCaptionPx, tour);
        caption->setAlignment(Qt::AlignHCenter);
        column->addWidget(caption);
    }
    return tour;
}

// A missing store and a key that was never written both count as no consent, so in either case the
// page doesn't search until the user taps the find button.
void WaitingRoomPage::readBrowseOk()
{
    bool consent = false;
    if (_inputs.preferences)
        consent = _inputs.preferences->getBool(kBrowseOkKey).value_or(false);
    // Set before the redraw, which reads it to choose between hiding the status and showing the
    // searching line.
    _consent = consent;
    refreshStatus();
    if (consent)
        startBrowsing();
}

// Consent takes effect on the page before it is saved. A write reported as failed is only logged
// and the search starts anyway; the cost is that a later page, finding nothing saved, asks again.
QCoro::Task<void> WaitingRoomPage::allowBrowse()
{
    _consent = true;
    refreshStatus();
    QPointer<WaitingRoomPage> self(this);
    if (_inputs.preferences) {
        QCoro::Task<PreferenceWriteResult> writing = _inputs.preferences->setBool(kBrowseOkKey, true);
        const PreferenceWriteResult written = co_await writing;
        if (!written.ok())
            AppLog::w(kWaitingRoomTag, QStringLiteral("could not persist the browse consent"),
                      written.error.value_or(QString()));
    }
    // The page may have been closed during the write. The saved consent then stands, and no search
    // is started.
    if (self)
        self->startBrowsing();
}

void WaitingRoomPage::startBrowsing()
{
    // Runs the first search directly, so it doesn't depend on the timer's interval.
    startDetached(browse(), kWaitingRoomTag, QStringLiteral("searching for a computer"));
    _searchTimer.startRepeating(kSearchIntervalMs, [this] {
        // A tick that lands during a search does nothing, so a slow search isn't joined by timed
        // ones. If a search outlasts two ticks, both are skipped and the next tick after it ends
        // starts a new one.
        if (!_searching)
            startDetached(browse(), kWaitingRoomTag, QStringLiteral("searching for a computer"));
    });
}

QCoro::Task<void> WaitingRoomPage::browse()
{
    // Set before the first wait, so a timer tick during the search sees it.
    _searching = true;
    // On a repeat search this redraws the previous result, since _outcome and _searchedOnce are
    // still unchanged. Cards already found therefore stay up while the new search runs.
    refreshStatus();
    QPointer<WaitingRoomPage> self(this);
    QCoro::Task<DiscoveryOutcome> discovering = GuestPageParts::browseWith(_inputs.discover);
    DiscoveryOutcome outcome = co_await std::move(discovering);
    // The coroutine can outlive the page, so no member may be touched before this test.
    if (!self)
        co_return;
    _searching = false;
    _searchedOnce = true;
    // Replaces the earlier result rather than adding to it: if two computers answered last time
    // and one answers now, one card remains.
    _outcome = std::move(outcome);
    refreshStatus();
}

// Rebuilds the status area from the stored state, so it can be called after any change. Found
// computers come first, even if the outcome also carries a failure; then missing consent hides the
// area; then come the searching, nothing-found and failed lines, in that order.
void WaitingRoomPage::refreshStatus()
{
    GuestPageParts::clear(_statusColumn);
    _findReason->setVisible(_consent == false);
    QWidget* status = _statusColumn->parentWidget();
    if (!_outcome.hosts.isEmpty()) {
        auto* found = new QWidget(status);
        found->setObjectName(QStringLiteral("waiting-room-found"));
        auto* cards = new QVBoxLayout(found);
        cards->setContentsMargins(0, 0, 0, 0);
        cards->setSpacing(8);
        for (const DiscoveredHost& host : std::as_const(_outcome.hosts)) {
            // The handler keeps its own copy of the address, because host belongs to _outcome,
            // which the next search replaces.
            const QString address = host.wsAddress();
            cards->addWidget(computerCard(host, [this, address] {
                if (_inputs.pick)
                    _inputs.pick(address);
            }, found));
        }
        _statusColumn->addWidget(found);
        status->show();
        return;
    }
    QString key;
    QString text;
    if (_consent != true) {
        // A hidden widget takes no room in the page's column, so no gap is left under the lead
        // text.
        status->hide();
        return;
    }
    // Tests whether any search has finished, not whether one is running, so the searching line
    // appears only before the first result and doesn't flash up at each repeat.
    if (!_searchedOnce) {
        key = QStringLiteral("waiting-room-searching");
        text = QStringLiteral("Looking for a Quorbel computer on this Wi-Fi…");
    } else if (!_outcome.failure) {
        key = QStringLiteral("waiting-room-no-computer");
        text = QStringLiteral("No Quorbel computer answered on this Wi-Fi.");
    } else {
        key = QStringLiteral("waiting-room-browse-failed");
        text = QStringLiteral("This device couldn't look for computers on this Wi-Fi. Tap Find my computer to type an "
                              "address.");
    }
    QLabel* line = GuestPageParts::line(key, text, TypeScale::kBodyPx, status);
    ThemeRoles::setTextColor(line, Palette::kSecondaryText);
    _statusColumn->addWidget(line);
    status->show();
}

QCoro::Task<void> WaitingRoomPage::copyLink()
{
    QPointer<WaitingRoomPage> self(this);
    if (_inputs.links.copy) {
        // A coroutine lambda reads its captures from the closure, not from its own frame. This
        // local copy keeps the closure alive across the wait even if the page and its _inputs are
        // destroyed meanwhile.
        const auto copy = _inputs.links.copy;
        QCoro::Task<void> copying = copy();
        co_await copying;
    }
    if (self)
        self->snack(QStringLiteral("Link copied."));
}

QCoro::Task<void> WaitingRoomPage::emailLink()
{
    QPointer<WaitingRoomPage> self(this);
    // Starts as false, so having no mail callback ends in the same message as a launch that
    // failed. A successful launch shows nothing.
    bool opened = false;
    if (_inputs.links.email) {
        // Copied for the same reason as in copyLink: the callback must outlive the wait even if
        // the page doesn't.
        const auto email = _inputs.links.email;
        QCoro::Task<bool> opening = email(waitingRoomMailto());
        opened = co_await opening;
    }
    if (!opened && self)
        self->snack(QStringLiteral("Couldn't open a mail app. Copy the link instead."));
}

void WaitingRoomPage::snack(const QString& text)
{
    OverlayHost* overlay = OverlayHost::of(this);
    // Without an overlay host for this page there is nowhere to show the message, and it is
    // dropped.
    if (!overlay)
        return;
    SnackBar bar;
    bar.message = text;
    bar.key = QStringLiteral("waiting-room-snack");
    overlay->showSnackBar(std::move(bar));
}
