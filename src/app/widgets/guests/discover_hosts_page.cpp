/*
 * Helps the user find another host when one can't be reached, by a network search or a typed
 * address. search() starts browse() unless one is running; browse() awaits the outcome, stores it
 * in `_outcome`, and has rebuildList() redraw the list both before and after the wait. A clicked
 * tile goes through pickHost() and the typed text through pickManual(), and both end by giving an
 * address to the caller's `pick`. The "Back" and "Join a mix" buttons are created only when the
 * caller supplied a callback for them.
 */
#include "widgets/guests/discover_hosts_page.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "services/discovery/host_address.h"
#include "services/discovery/host_address_result.h"
#include "services/discovery/host_identity.h"
#include "state/guest_session_store.h"
#include "utils/detached_task.h"
#include "widgets/guests/guest_page_parts.h"
#include "widgets/theme/centred_scroll_page.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QCoroTask>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QFrame* pickerDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(Palette::kSecondaryText).name()));
    return line;
}

// One found engine: its event name (else its host name) over its secondary label.
QPushButton* hostTile(const DiscoveredHost& host, QWidget* parent)
{
    auto* tile = new QPushButton(parent);
    // The address in the object name tells the tiles apart, while the labels inside have the same
    // names in each tile.
    tile->setObjectName(QStringLiteral("discovered-host-") + host.wsAddress());
    tile->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; text-align: left; }")
                            .arg(QColor::fromRgba(Palette::kSecondaryText).name()));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 8, 12, 8);
    auto* icon = new QLabel(tile);
    icon->setPixmap(themeIcon(ThemeIcon::computer, QColor::fromRgba(Palette::kAccent)).pixmap(22, 22));
    row->addWidget(icon);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel* name = GuestPageParts::heading(QStringLiteral("discovered-host-name"),
                                           host.eventName().value_or(host.hostName()), TypeScale::kBodyPx, tile);
    text->addWidget(name);
    QLabel* secondary =
        GuestPageParts::line(QStringLiteral("discovered-host-secondary"), host.secondaryLabel(), TypeScale::kCaptionPx, tile);
    ThemeRoles::setTextColor(secondary, Palette::kSecondaryText);
    text->addWidget(secondary);
    row->addLayout(text, 1);
    auto* chevron = new QLabel(tile);
    chevron->setPixmap(themeIcon(ThemeIcon::chevronRight, QColor::fromRgba(Palette::kSecondaryText)).pixmap(18, 18));
    row->addWidget(chevron);
    // Mouse events pass through the labels to the button beneath, so a click on the text or an
    // icon counts as a click on the tile.
    for (QLabel* label : {icon, name, secondary, chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A QPushButton takes its size hint from its own text and icon, not from a layout placed
    // inside it. Without this minimum the two lines of text could be cut off.
    tile->setMinimumHeight(row->sizeHint().height());
    return tile;
}

QString unreachableNote(const QStringList& addresses)
{
    // The empty string tells rebuildList() to add no note.
    if (addresses.isEmpty())
        return {};
    if (addresses.size() == 1)
        return ProductCopy::discoveryUnreachableOne(addresses.front());
    // Three addresses give the count "3" and the addresses in one line, separated by commas.
    return ProductCopy::discoveryUnreachableMany(QString::number(addresses.size()), addresses.join(QStringLiteral(", ")));
}

}  // namespace

DiscoverHostsPage::DiscoverHostsPage(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
{
    setObjectName(kObjectName);
    ThemeRoles::setBackground(this, Palette::kBackground);
    auto* content = new QWidget;
    content->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(12);
    if (_inputs.back) {
        auto* back = new QPushButton(QStringLiteral("Back"), content);
        back->setObjectName(QStringLiteral("discover-back"));
        back->setIcon(themeIcon(ThemeIcon::chevronLeft, QColor::fromRgba(Palette::kAccent)));
        ThemeRoles::makeTextButton(back, Palette::kAccent);
        connect(back, &QPushButton::clicked, this, [this] { _inputs.back(); });
        column->addWidget(back, 0, Qt::AlignLeft);
    }
    column->addWidget(GuestPageParts::heading(QStringLiteral("discover-title"), QStringLiteral("Can't reach the host"),
                                              TypeScale::kTitlePx + 4, content));
    QLabel* lead = GuestPageParts::line(QStringLiteral("discover-lead"), ProductCopy::discoveryNoAnswer(_inputs.unreachableAddress),
                              TypeScale::kBodyPx, content);
    ThemeRoles::setTextColor(lead, Palette::kSecondaryText);
    column->addWidget(lead);

    auto* list = new QWidget(content);
    _listColumn = new QVBoxLayout(list);
    _listColumn->setContentsMargins(0, 0, 0, 0);
    _listColumn->setSpacing(8);
    column->addWidget(list);
    _searchAgain = new QPushButton(QStringLiteral("Search again"), content);
    _searchAgain->setObjectName(QStringLiteral("discover-search-again"));
    _searchAgain->setIcon(themeIcon(ThemeIcon::restart, QColor::fromRgba(Palette::kAccent)));
    ThemeRoles::makeTextButton(_searchAgain, Palette::kAccent);
    connect(_searchAgain, &QPushButton::clicked, this, &DiscoverHostsPage::search);
    column->addWidget(_searchAgain, 0, Qt::AlignLeft);

    column->addWidget(pickerDivider(content));
    QLabel* hint = GuestPageParts::line(QString(),
                              QStringLiteral("The host's address is in its Settings, under Address guests connect to. "
                                             "Type it here."),
                              TypeScale::kCaptionPx, content);
    ThemeRoles::setTextColor(hint, Palette::kSecondaryText);
    column->addWidget(hint);
    auto* manual = new QHBoxLayout;
    manual->setSpacing(8);
    _addressField = new QLineEdit(content);
    _addressField->setObjectName(QStringLiteral("manual-address-field"));
    _addressField->setPlaceholderText(QStringLiteral("Address, like 192.168.1.5:6789"));
    _addressField->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // Enter in the field and the "Connect" button run the same checks.
    connect(_addressField, &QLineEdit::returnPressed, this, &DiscoverHostsPage::pickManual);
    manual->addWidget(_addressField, 1);
    auto* connectButton = new QPushButton(QStringLiteral("Connect"), content);
    connectButton->setObjectName(QStringLiteral("manual-address-connect"));
    ThemeRoles::makeFilledButton(connectButton);
    connect(connectButton, &QPushButton::clicked, this, &DiscoverHostsPage::pickManual);
    manual->addWidget(connectButton);
    column->addLayout(manual);
    _addressError = GuestPageParts::line(QStringLiteral("manual-address-error"), QString(), TypeScale::kCaptionPx, content);
    ThemeRoles::setTextColor(_addressError, Palette::kErrorText);
    // Stays hidden until pickManual() rejects an address.
    _addressError->hide();
    column->addWidget(_addressError);
    if (_inputs.join) {
        column->addWidget(pickerDivider(content));
        column->addWidget(GuestPageParts::line(QString(), QStringLiteral("To join a mix, scan a join code or paste a join link."),
                                     TypeScale::kBodyPx, content));
        auto* join = new QPushButton(QStringLiteral("Join a mix"), content);
        join->setObjectName(QStringLiteral("discover-join-as-guest"));
        join->setIcon(themeIcon(ThemeIcon::celebration, QColor::fromRgba(Palette::kAccent)));
        ThemeRoles::makeTextButton(join, Palette::kAccent);
        connect(join, &QPushButton::clicked, this, [this] { _inputs.join(); });
        column->addWidget(join, 0, Qt::AlignLeft);
    }
    column->addStretch();
    placeCentredInScroll(this, content);

    // The test below is about the host alone, so an address that parses is reduced to its host
    // part. Text that does not parse is tested as it stands.
    const HostAddressResult parsed = parseHostAddress(_inputs.unreachableAddress);
    const QString host = parsed.ok() ? parsed.address()->host : _inputs.unreachableAddress;
    if (!isObviouslyUnreachableHost(host)) {
        // Offers the failed address for correction, selected so that typing replaces it. For an
        // obviously unreachable host the field is not filled, since editing that address would be
        // of little use.
        _addressField->setText(_inputs.unreachableAddress);
        _addressField->selectAll();
    }
    rebuildList();
    // The first search starts once the page has been drawn.
    QTimer::singleShot(0, this, &DiscoverHostsPage::search);
}

void DiscoverHostsPage::search()
{
    // A request that comes during a search is ignored, not queued. The timer at the start and the
    // "Search again" button both come through here.
    if (_searching)
        return;
    startDetached(browse(), QStringLiteral("mdns"), QStringLiteral("searching the network for hosts"));
}

QCoro::Task<void> DiscoverHostsPage::browse()
{
    _searching = true;
    _searchAgain->setEnabled(false);
    // `_searching` is already set, so this redraw can show the searching row. `_outcome` still
    // holds the previous result, which keeps its tiles usable during the new search.
    rebuildList();
    // The page may be closed while the search runs; once this pointer is null, no member may be
    // touched.
    QPointer<DiscoverHostsPage> self(this);
    QCoro::Task<DiscoveryOutcome> discovering = GuestPageParts::browseWith(_inputs.discover);
    DiscoveryOutcome outcome = co_await std::move(discovering);
    if (!self)
        co_return;
    _searching = false;
    _searchAgain->setEnabled(true);
    // The outcome and the flags are all updated before the redraw, because rebuildList() chooses
    // what to show from them together.
    _outcome = std::move(outcome);
    _searchedOnce = true;
    rebuildList();
}

void DiscoverHostsPage::rebuildList()
{
    GuestPageParts::clear(_listColumn);
    // New rows get the list widget as their parent, the same widget that owns the column.
    QWidget* list = _listColumn->parentWidget();
    const bool hasHosts = !_outcome.hosts.isEmpty();
    // The searching row appears only when there is nothing else to list. With hosts from an
    // earlier search, their tiles stay instead.
    if (_searching && !hasHosts) {
        auto* row = new QWidget(list);
        row->setObjectName(QStringLiteral("discovery-searching"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* spinner = new QProgressBar(row);
        // An equal minimum and maximum of 0 makes QProgressBar show a busy animation instead of a
        // percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedWidth(60);
        line->addWidget(spinner);
        line->addWidget(GuestPageParts::line(QString(), QStringLiteral("Searching…"), TypeScale::kBodyPx, row), 1);
        _listColumn->addWidget(row);
        return;
    }
    // Hosts take precedence over a failure: an outcome with two hosts and a failure shows two
    // tiles and no failure text. The messages in the other branches are therefore kept for a
    // finished search that found nothing, and `_searchedOnce` keeps them away before the first
    // search has ended.
    if (_searching || !_searchedOnce || hasHosts) {
        // The const view keeps the loop from detaching Qt's implicitly shared container, which
        // would copy its elements.
        for (const DiscoveredHost& host : std::as_const(_outcome.hosts)) {
            QPushButton* tile = hostTile(host, list);
            // The handler holds its own copy of the host, since a later search replaces `_outcome`
            // while a reference would still point into the old list.
            connect(tile, &QPushButton::clicked, this, [this, host] { pickHost(host); });
            _listColumn->addWidget(tile);
        }
    } else if (_outcome.failure) {
        _listColumn->addWidget(GuestPageParts::line(QStringLiteral("discovery-browse-failed"),
                                          QStringLiteral("Couldn't search this network. Type the address below."),
                                          TypeScale::kBodyPx, list));
    } else {
        _listColumn->addWidget(GuestPageParts::line(QStringLiteral("discovery-no-hosts-answered"),
                                          QStringLiteral("No hosts answered. If your Wi-Fi blocks the search, type the "
                                                         "address below."),
                                          TypeScale::kBodyPx, list));
    }
    // Added under the tiles or under either message, so addresses that did not answer are named
    // even when other hosts were found. The searching row has returned before this point.
    if (const QString note = unreachableNote(_outcome.unreachable); !note.isEmpty()) {
        QLabel* label = GuestPageParts::line(QStringLiteral("unreachable-hosts-note"), note, TypeScale::kCaptionPx, list);
        ThemeRoles::setTextColor(label, Palette::kSecondaryText);
        _listColumn->addWidget(label);
    }
}

void DiscoverHostsPage::pickHost(const DiscoveredHost& host)
{
    // The address and the install id are recorded before `pick` runs, so the pair is already known
    // when the caller starts to use the address. A typed address has no install id, so
    // pickManual() has nothing to record.
    if (_inputs.hostIdentity)
        _inputs.hostIdentity->learn(host.wsAddress(), host.installId());
    if (_inputs.pick)
        _inputs.pick(host.wsAddress());
}

void DiscoverHostsPage::pickManual()
{
    const HostAddressResult parsed = parseHostAddress(_addressField->text());
    // The checks run in turn and the first error wins: parsing, then IPv6, then `canDial`. The
    // parsed address is read only while `error` is empty, because a failed parse gives no address
    // to read.
    std::optional<QString> error = parsed.error();
    if (!error && parsed.address()->isIpv6)
        error = GuestSessionStore::kIpv6AddressSentence;
    // Tests the same normalized form that `pick` receives below. Without a `canDial` callback this
    // check is skipped.
    if (!error && _inputs.canDial && !_inputs.canDial(parsed.address()->normalized()))
        error = QStringLiteral("This device can't connect to that address.");
    if (error) {
        _addressError->setText(*error);
        _addressError->show();
        // Selecting the text and taking the focus lets the user type straight over the rejected
        // address.
        _addressField->selectAll();
        _addressField->setFocus();
        return;
    }
    // Removes the message of an earlier attempt, so it does not stand beside an accepted address.
    _addressError->hide();
    _addressError->clear();
    if (_inputs.pick)
        _inputs.pick(parsed.address()->normalized());
}
