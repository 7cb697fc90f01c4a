/*
 * Gives HomeDashboardPage its inputs directly, without a host or stores, and checks which named
 * parts are shown, what they say and which callbacks a press sets off. The usual path is to fill a
 * HomeDashboardPageInputs, mount the page with it, change that same struct and pass it to
 * setInputs(), as a host does on a rebuild. The tests watch what has to survive such a rebuild,
 * such as an open drawer, an open settings panel or a card given again. They also check what is
 * made only when first needed and what is deleted when withdrawn.
 */
#include "home_page_fixture.h"

#include "constants/palette.h"
#include "support/task_runner.h"
#include "widgets/home/round_dot.h"
#include "widgets/settings/settings_panel.h"
#include "widgets/settings/this_pc_address_section.h"
#include "widgets/theme/theme_icon_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHostAddress>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A running mix over a fully ready library, 10 of 10 songs, with something in each list so that
// the matching parts of the drawer have content. Each call returns a fresh struct that a test can
// change freely. The name with a space and an ampersand checks that part keys take playlist names
// unaltered.
HomeDashboardPageInputs liveMix()
{
    HomeDashboardPageInputs in;
    in.lifecycle = HomeLifecycle::live;
    in.connectionStatus = QStringLiteral("connected");
    in.healthText = QStringLiteral("healthy");
    in.livePoolNames = QStringList{QStringLiteral("Chill"), QStringLiteral("Road & Trip")};
    in.addablePlaylistNames = QStringList{QStringLiteral("Focus")};
    in.poolRebuildLabels = QStringList{QStringLiteral("Switching the main songs to \"Chill\"…")};
    in.activityLines = QStringList{QStringLiteral("Newest"), QStringLiteral("Older")};
    in.readinessKnown = true;
    in.libraryTotal = 10;
    in.mixReady = 10;
    return in;
}

// A card as the host would hand one in.
QPointer<QWidget> card(const char* text)
{
    // The label has no parent, so nothing owns it until a page takes it in. The guarded pointer
    // lets a test see its deletion without touching freed memory.
    return new QLabel(QString::fromUtf8(text));
}

// Tests run outside an event loop of their own, where Qt would leave deferred deletes pending, so
// they are sent here. Before this call, a card due for deletion still exists.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using HomeDashboardPageTest = HomePageFixture;

// The cards are handed in from the start although this layout hides them, which shows that the
// lifecycle decides and not whether a card is present.
TEST_F(HomeDashboardPageTest, TheFirstRunLayoutShowsOnlyTheEntryAndItsHint)
{
    HomeDashboardPageInputs in;
    in.lifecycle = HomeLifecycle::firstRun;
    in.connectionStatus = QStringLiteral("connected");
    in.healthText = QStringLiteral("healthy");
    in.resumeCard = card("resume");
    in.currentMixCard = card("current mix");
    in.playlistShelf = card("shelf");
    in.guestAccessSection = card("guests");
    mount(in);

    EXPECT_TRUE(shown(QStringLiteral("home-dashboard-list")));
    EXPECT_TRUE(shown(QStringLiteral("home-status-header")));
    EXPECT_TRUE(shown(QStringLiteral("home-firstrun-cta")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("home-firstrun-next"))->text(),
              QStringLiteral("Once your music is added, make your first mix."));
    EXPECT_TRUE(shown(QStringLiteral("home-firstrun-next")));
    for (const QPointer<QWidget>& given : {in.resumeCard, in.currentMixCard, in.playlistShelf, in.guestAccessSection})
        EXPECT_FALSE(given->isVisible()) << qobject_cast<QLabel*>(given.data())->text().toStdString();
    EXPECT_FALSE(shown(QStringLiteral("home-more-drawer")));
    press(QStringLiteral("home-firstrun-cta"));
    EXPECT_EQ(addMusic, 1);

    // With a card from the host, the page's own button gives way but the hint below it stays.
    in.entryCard = card("the host's entry");
    page->setInputs(in);
    EXPECT_TRUE(in.entryCard->isVisible());
    EXPECT_FALSE(shown(QStringLiteral("home-firstrun-cta"))) << "the host's entry card takes the page's place";
    EXPECT_TRUE(shown(QStringLiteral("home-firstrun-next")));

    // The same four cards become visible now, so the first-run layout had kept them hidden and not
    // thrown them away.
    in.lifecycle = HomeLifecycle::growing;
    page->setInputs(in);
    for (const QPointer<QWidget>& given : {in.resumeCard, in.currentMixCard, in.playlistShelf, in.guestAccessSection})
        EXPECT_TRUE(given->isVisible());
    // The entry card is still among the inputs; it is hidden by the lifecycle alone.
    EXPECT_FALSE(in.entryCard->isVisible());
    EXPECT_TRUE(shown(QStringLiteral("home-more-drawer")));
}

// Keys are built from the part's own name or position, so tests and assistive tools can address
// one playlist or one activity line.
TEST_F(HomeDashboardPageTest, TheMoreDrawerOpensOnItsHeaderAndKeysItsPartsByNameAndPosition)
{
    HomeDashboardPageInputs in = liveMix();
    mount(in);
    for (const char* part : {"pipeline-panel-more", "pipeline-panel-header-more", "pipeline-panel-badge-more",
                             "pipeline-panel-summary-more"})
        EXPECT_TRUE(shown(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(page->isMoreExpanded());
    EXPECT_FALSE(shown(QStringLiteral("home-add-music")));

    // Pressing the header toggles the drawer: this press opens it and the one at the end of the
    // test closes it.
    press(QStringLiteral("pipeline-panel-header-more"));
    EXPECT_TRUE(page->isMoreExpanded());
    EXPECT_EQ(find(QStringLiteral("pipeline-panel-header-more"))->accessibleName(), QStringLiteral("More"));
    EXPECT_EQ(find(QStringLiteral("pipeline-panel-header-more"))->accessibleDescription(), QStringLiteral("expanded"));
    EXPECT_TRUE(shown(QStringLiteral("home-live-pool-rebuilding")));
    EXPECT_TRUE(shown(QStringLiteral("home-live-pool-rebuild-marker")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("home-live-pool-name-Chill"))->text(), QStringLiteral("Chill"));
    EXPECT_TRUE(shown(QStringLiteral("home-live-pool-name-Road & Trip")));
    EXPECT_FALSE(shown(QStringLiteral("home-live-pool-empty")));
    EXPECT_TRUE(shown(QStringLiteral("home-live-pool-inline-add-label")));
    // Activity rows are numbered in the order given, so the first line passed in is row 0.
    EXPECT_EQ(find(QStringLiteral("activity-0"))->findChild<QLabel*>()->text(), QStringLiteral("Newest"));
    EXPECT_EQ(find(QStringLiteral("activity-1"))->findChild<QLabel*>()->text(), QStringLiteral("Older"));
    EXPECT_FALSE(shown(QStringLiteral("home-activity-empty")));

    press(QStringLiteral("home-live-pool-inline-add-Focus"));
    press(QStringLiteral("home-add-playlists-live"));
    press(QStringLiteral("home-add-music"));
    // Each of the three presses above must reach its own callback once. The inline button passes
    // on the name of its playlist.
    EXPECT_EQ(addedToMix, QStringList{QStringLiteral("Focus")});
    EXPECT_EQ(openedLibrary, 1);
    EXPECT_EQ(addMusic, 1);

    // Leaves the live layout and empties the activity list in one update, while the drawer is
    // open.
    in.lifecycle = HomeLifecycle::growing;
    in.activityLines.clear();
    page->setInputs(in);
    EXPECT_TRUE(page->isMoreExpanded()) << "a rebuild keeps the drawer open";
    EXPECT_FALSE(shown(QStringLiteral("home-live-pool-names"))) << "the mix source shows only while a mix runs";
    EXPECT_TRUE(shown(QStringLiteral("home-activity-empty")));
    // Null, not merely hidden: a row whose line is gone may not stay behind under its old key.
    EXPECT_EQ(find(QStringLiteral("activity-0")), nullptr);

    press(QStringLiteral("pipeline-panel-header-more"));
    EXPECT_FALSE(page->isMoreExpanded());
    EXPECT_FALSE(shown(QStringLiteral("home-coverage-body")));
}

TEST_F(HomeDashboardPageTest, TheDrawersContentAndTheFirstRunEntryAreMadeWhenFirstNeededFromTheLatestInputs)
{
    HomeDashboardPageInputs in = liveMix();
    mount(in);
    // find() giving null means that the part was never made, which is stronger than shown() being
    // false.
    EXPECT_EQ(find(QStringLiteral("home-add-music")), nullptr) << "the drawer's content is made when first opened";
    EXPECT_EQ(find(QStringLiteral("home-firstrun-cta")), nullptr) << "a working library needs no first-run entry";

    // These inputs arrive while the drawer is closed and has no content to update. The page has to
    // keep them for the first opening.
    in.activityLines = QStringList{QStringLiteral("Given while closed")};
    in.livePoolNames = QStringList{QStringLiteral("Late")};
    page->setInputs(in);
    press(QStringLiteral("pipeline-panel-header-more"));
    EXPECT_EQ(find(QStringLiteral("activity-0"))->findChild<QLabel*>()->text(), QStringLiteral("Given while closed"));
    // The inputs at mounting had two lines and the latest have one, so a second row would mean
    // that the content was made from the old ones.
    EXPECT_EQ(find(QStringLiteral("activity-1")), nullptr);
    EXPECT_TRUE(shown(QStringLiteral("home-live-pool-name-Late")));

    in.lifecycle = HomeLifecycle::firstRun;
    page->setInputs(in);
    EXPECT_TRUE(shown(QStringLiteral("home-firstrun-cta")));
    // In its place in the column: between the cards and the drawer.
    QWidget* entry = find(QStringLiteral("home-firstrun-cta"));
    // The drawer sits directly in the column, so its parent gives the layout in which both places
    // are compared.
    QWidget* column = find(QStringLiteral("home-more-drawer"))->parentWidget();
    // The entry may be nested inside a slot, and indexOf() finds only widgets the layout holds
    // directly. This climbs to the ancestor that is the column's own child; it needs the entry to
    // lie somewhere under the column.
    while (entry->parentWidget() != column)
        entry = entry->parentWidget();
    const QLayout* layout = column->layout();
    // The entry is made long after the drawer, so adding it at the end would put it below. If its
    // slot is at index 4, the drawer must be at 5.
    EXPECT_EQ(layout->indexOf(entry) + 1, layout->indexOf(find(QStringLiteral("home-more-drawer"))));
}

// An empty pool means that no playlist narrows the mix. The other two lists are emptied as well,
// so their parts must go while the note on the next admission stays.
TEST_F(HomeDashboardPageTest, TheLivePoolSaysWhenTheMixDrawsFromEverySong)
{
    HomeDashboardPageInputs in = liveMix();
    in.livePoolNames.clear();
    in.addablePlaylistNames.clear();
    in.poolRebuildLabels.clear();
    mount(in);
    press(QStringLiteral("pipeline-panel-header-more"));
    EXPECT_TRUE(shown(QStringLiteral("home-live-pool-empty")));
    EXPECT_FALSE(shown(QStringLiteral("home-live-pool-rebuilding")));
    EXPECT_FALSE(shown(QStringLiteral("home-live-pool-inline-add-label")));
    EXPECT_TRUE(shown(QStringLiteral("home-live-pool-next-admission-note")));
}

TEST_F(HomeDashboardPageTest, TheStatusHeaderOpensTheSettingsPanelKeepsItAcrossRebuildsAndDiscardsItOnClosing)
{
    HomeDashboardPageInputs in = liveMix();
    in.connectionStatus = QStringLiteral("reconnecting");
    mount(in);
    EXPECT_EQ(find<QLabel>(QStringLiteral("home-status-line"))->text(), QStringLiteral("Reconnecting…"));
    // Looks the dot up on each call, so it reads the current widget after every update.
    const auto statusDot = [this] { return dotColor(find(QStringLiteral("home-status-dot"))); };
    EXPECT_EQ(statusDot(), Palette::kWarning);
    EXPECT_EQ(page->findChild<SettingsPanel*>(), nullptr) << "the panel is made when first opened";
    auto* gear = find<ThemeIconView>(QStringLiteral("home-settings-gear"));
    // Compared with the later colours and not with a fixed one, so the test holds for whatever
    // colour the closed gear has.
    const QRgb closedGear = gear->color();

    press(QStringLiteral("home-settings-header"));
    EXPECT_TRUE(page->isSettingsExpanded());
    EXPECT_TRUE(shown(QStringLiteral("home-settings-panel")));
    QPointer<SettingsPanel> panel = page->findChild<SettingsPanel*>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NE(gear->color(), closedGear) << "the gear takes the accent while open";
    // Sets text without committing it, which gives the panel an unsaved edit to carry into the
    // closing below.
    panel->findChild<QLineEdit*>(SettingsPanel::kFieldKey)->setText(QStringLiteral("192.168.1.9:6789"));

    in.connectionStatus = QStringLiteral("connected");
    // New inputs arrive while the panel is open and must update the header around it without
    // closing it.
    page->setInputs(in);
    EXPECT_EQ(find<QLabel>(QStringLiteral("home-status-line"))->text(), QStringLiteral("Connected"));
    EXPECT_EQ(statusDot(), Palette::kSuccess);
    EXPECT_TRUE(page->isSettingsExpanded()) << "a rebuild keeps the panel open";
    in.connectionStatus = QStringLiteral("disconnected");
    page->setInputs(in);
    EXPECT_EQ(find<QLabel>(QStringLiteral("home-status-line"))->text(), QStringLiteral("Not connected"));
    EXPECT_EQ(statusDot(), Palette::kFailure);

    press(QStringLiteral("home-settings-header"));
    EXPECT_FALSE(shown(QStringLiteral("home-settings-panel")));
    EXPECT_EQ(gear->color(), closedGear);
    EXPECT_TRUE(panel.isNull()) << "closing discards the panel";
    EXPECT_TRUE(saved.isEmpty()) << "what was typed and never committed is not saved on closing";
    press(QStringLiteral("home-settings-header"));
    auto* reopened = page->findChild<SettingsPanel*>();
    ASSERT_NE(reopened, nullptr);
    // The new panel shows the saved address and not the abandoned text, so nothing typed earlier
    // was carried over.
    EXPECT_EQ(reopened->findChild<QLineEdit*>(SettingsPanel::kFieldKey)->text(), QStringLiteral("localhost:6789"));
}

TEST_F(HomeDashboardPageTest, EachOpeningOfTheSettingsReadsTheSavedAddressAndFindsThisComputersAddressesAgain)
{
    mount(liveMix());
    // Opens the panel and waits until it has finished looking for addresses. It uses EXPECT
    // because ASSERT returns without a value and cannot be used in a lambda that returns one;
    // callers check for null themselves.
    const auto open = [this] {
        press(QStringLiteral("home-settings-header"));
        SettingsPanel* panel = page->findChild<SettingsPanel*>();
        EXPECT_TRUE(panel && TestSupport::waitUntil([panel] { return panel->thisPcAddress()->detected(); }));
        return panel;
    };
    // Finds the field anew each time, because every opening makes a new panel and deletes the old
    // field with the last one.
    const auto field = [this] { return find<QLineEdit>(SettingsPanel::kFieldKey)->text(); };

    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(shown(QStringLiteral("this-pc-address-none"))) << "no network yet";
    EXPECT_EQ(field(), QStringLiteral("localhost:6789"));
    // Closes the panel, so that the next open() makes a new one and does not close this one.
    press(QStringLiteral("home-settings-header"));

    // Meanwhile this computer joined a network and the engine moved.
    interfaces = {InterfaceAddress{QStringLiteral("wlan0"), QHostAddress(QStringLiteral("192.168.1.30"))}};
    preferences.seed(QStringLiteral("quorbel_server_address"), QStringLiteral("10.0.0.7:7000"));
    ASSERT_NE(open(), nullptr);
    // The saved address may be filled in later than the detection that open() waits for, so it
    // gets a wait of its own.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return field() == QStringLiteral("10.0.0.7:7000"); }));
    EXPECT_FALSE(shown(QStringLiteral("this-pc-address-none")));
    ASSERT_NE(find<QLabel>(QStringLiteral("this-pc-address")), nullptr);
    // The two sources meet here: the host part comes from the network interface just added, and
    // the port 7000 from the saved address.
    EXPECT_EQ(find<QLabel>(QStringLiteral("this-pc-address"))->text(), QStringLiteral("192.168.1.30:7000"));
    // Loading the saved address into the field must not count as an edit and write it back.
    EXPECT_TRUE(saved.isEmpty());
}

// Follows the ownership of cards: once given, a card belongs to the page until a later setInputs()
// names another card or none in its place.
TEST_F(HomeDashboardPageTest, ACardGivenAgainStaysAndAReplacedOrWithdrawnCardIsDeleted)
{
    HomeDashboardPageInputs in = liveMix();
    QPointer<QWidget> first = card("first");
    QPointer<QWidget> banner = card("banner");
    in.currentMixCard = first;
    in.updateBanner = banner;
    mount(in);
    ASSERT_TRUE(first->isVisible());
    EXPECT_TRUE(page->isAncestorOf(first));

    page->setInputs(in);
    // If the page had scheduled the card for deletion when it was given again, it would die here.
    runDeferredDeletes();
    ASSERT_TRUE(first) << "the same card is kept";
    EXPECT_TRUE(first->isVisible());

    QPointer<QWidget> second = card("second");
    in.currentMixCard = second;
    page->setInputs(in);
    // Checked before the deferred deletes are sent. The old card still exists but is already off
    // the page, so it cannot show beside its successor.
    EXPECT_FALSE(page->isAncestorOf(first)) << "the replaced card leaves the page at once";
    runDeferredDeletes();
    EXPECT_FALSE(first) << "and is deleted";
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(banner->isVisible());

    // A null card means withdrawn. Unlike a layout that only hides its cards, this deletes them.
    in.currentMixCard = nullptr;
    in.updateBanner = nullptr;
    page->setInputs(in);
    runDeferredDeletes();
    EXPECT_FALSE(second);
    EXPECT_FALSE(banner);
    EXPECT_FALSE(shown(QStringLiteral("home-current-mix-card-slot"))) << "an absent card leaves no gap";
}

TEST_F(HomeDashboardPageTest, TheScrollCueShowsWhileMoreLiesBelowAndGoesAtTheEnd)
{
    HomeDashboardPageInputs in = liveMix();
    // With the two lines from liveMix() that makes 32, more than a page 500 high can show, so the
    // list has to scroll.
    for (int line = 0; line < 30; ++line)
        in.activityLines.append(QStringLiteral("Activity line %1").arg(line));
    mount(in, {kPageWidth, 500});
    press(QStringLiteral("pipeline-panel-header-more"));
    // The scroll range is known only after the layout has run on a later turn, so the cue is
    // waited for.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isScrollCueShown(); }));
    EXPECT_TRUE(shown(QStringLiteral("home-scroll-cue")));
    // The cue lies over the list, so clicks have to pass through it to what is underneath.
    EXPECT_TRUE(find(QStringLiteral("home-scroll-cue"))->testAttribute(Qt::WA_TransparentForMouseEvents));

    QScrollBar* scroll = find<QScrollArea>(QStringLiteral("home-dashboard-list"))->verticalScrollBar();
    // One short of the maximum, the edge of the tolerance: a list this close to its end counts as
    // having reached it.
    scroll->setValue(scroll->maximum() - 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isScrollCueShown(); })) << "within 1 px of the end";
    EXPECT_FALSE(shown(QStringLiteral("home-scroll-cue")));
    scroll->setValue(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isScrollCueShown(); }));
}

TEST_F(HomeDashboardPageTest, AListThatFitsNeverShowsTheScrollCue)
{
    HomeDashboardPageInputs in;
    in.lifecycle = HomeLifecycle::firstRun;
    in.connectionStatus = QStringLiteral("connected");
    mount(in);
    QScrollBar* scroll = find<QScrollArea>(QStringLiteral("home-dashboard-list"))->verticalScrollBar();
    // Waits until the page has been laid out. Before that the scroll range would be 0 for any
    // content, and the checks below would prove nothing.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return find(QStringLiteral("home-firstrun-next"))->height() > 0; }));
    // Nothing is expected to happen, so there is no condition to wait for. The pause gives a
    // wrongly raised cue the time to appear.
    TestSupport::settleFor(50);
    EXPECT_EQ(scroll->maximum(), 0);
    EXPECT_FALSE(page->isScrollCueShown());
    EXPECT_FALSE(shown(QStringLiteral("home-scroll-cue")));
}

}  // namespace
