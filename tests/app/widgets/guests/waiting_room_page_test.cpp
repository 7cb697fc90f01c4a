/*
 * Tests the page a guest waits on until a computer turns up. Searches go through a coroutine that
 * counts itself and returns a prepared result, and time moves only with the virtual clock, so each
 * search can be provoked and counted exactly. Consent lives in the preference store: without it
 * the page stays idle until the find button is pressed, with it the search begins on showing. The
 * mail link and the store of dismissed archives are checked separately without a page.
 */
#include "widgets/guests/waiting_room_page.h"

#include "models/engine/discovered_host.h"
#include "platform/virtual_clock.h"
#include "state/host_your_own_cta_store.h"
#include "support/memory_preference_store.h"
#include "support/shown_child.h"
#include "support/task_runner.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using TestSupport::shownChild;

// The waiting room with searches that answer at once with `found`.
class WaitingRoomPageTest : public ::testing::Test {
protected:
    // Consent has to be seeded and the found hosts set before this call, since a page with stored
    // consent searches as soon as it is shown.
    WaitingRoomPage& showRoom()
    {
        WaitingRoomPage::Inputs inputs;
        inputs.pick = [this](const QString& address) { picked.append(address); };
        inputs.hostPicker = [this] { ++pickerOpened; };
        inputs.discover = [this]() -> QCoro::Task<DiscoveryOutcome> {
            ++searches;
            // Copies the result at the moment of the search, so a later change to the member
            // affects only searches still to come.
            co_return found;
        };
        inputs.preferences = &preferences;
        inputs.clock = &clock;
        room = std::make_unique<WaitingRoomPage>(std::move(inputs));
        room->resize(560, 1200);
        room->show();
        return *room;
    }

    template <typename T = QWidget>
    T* shown(const QString& key)
    {
        // A child added to a page on screen shows at the next turn of the event loop.
        QCoreApplication::processEvents();
        return shownChild<T>(*room, key);
    }

    // The page holds pointers to the clock and the preferences and is declared last, so it is
    // destroyed before them.
    VirtualClock clock;
    MemoryPreferenceStore preferences;
    DiscoveryOutcome found;
    int searches = 0;
    int pickerOpened = 0;
    QStringList picked;
    std::unique_ptr<WaitingRoomPage> room;
};

TEST_F(WaitingRoomPageTest, WithoutConsentNothingSearchesUntilFindMyComputerStoresIt)
{
    showRoom();
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(shown(QStringLiteral("waiting-room-searching")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("waiting-room-no-computer")), nullptr);
    EXPECT_NE(shown(QStringLiteral("waiting-room-find-reason")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("waiting-room-share")), nullptr) << "no share sheet on this platform";

    // The same button has two jobs. Without consent it stores the consent and searches; with it,
    // as the last lines show, it opens the host picker.
    shown<QPushButton>(QStringLiteral("waiting-room-find"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return searches == 1; }));
    EXPECT_EQ(preferences.getBool(WaitingRoomPage::kBrowseOkKey), true);
    EXPECT_EQ(pickerOpened, 0);
    // The prepared result lists no hosts, so the finished search ends in the line for no computer.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("waiting-room-no-computer")) != nullptr; }));

    // One interval of virtual time sets off the repeat search without a real wait.
    clock.advanceMs(WaitingRoomPage::kSearchIntervalMs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return searches == 2; }));
    shown<QPushButton>(QStringLiteral("waiting-room-find"))->click();
    EXPECT_EQ(pickerOpened, 1) << "with consent it opens the host picker";
}

TEST_F(WaitingRoomPageTest, AStoredConsentSearchesAtOnceAndListsEachComputerFound)
{
    preferences.seed(WaitingRoomPage::kBrowseOkKey, true);
    found.hosts = {DiscoveredHost(QStringLiteral("A._quorbel._tcp.local."), QStringLiteral("192.168.1.9"), 6789,
                                  QStringLiteral("studio"), QStringLiteral("Friday"), std::nullopt),
                   DiscoveredHost(QStringLiteral("B._quorbel._tcp.local."), QStringLiteral("192.168.1.10"), 6790,
                                  QStringLiteral("den"), std::nullopt, std::nullopt)};
    showRoom();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("waiting-room-found")) != nullptr; }));
    // The clock has not moved, so the first search is the only one.
    EXPECT_EQ(searches, 1);
    EXPECT_NE(shown(QStringLiteral("waiting-room-host-192.168.1.9:6789")), nullptr);
    auto* den = shown(QStringLiteral("waiting-room-host-192.168.1.10:6790"));
    ASSERT_NE(den, nullptr);
    // Looked up inside the row of this host, so that the button of the other row cannot be picked
    // by mistake. The row's key and the address handed to the callback both use the form
    // address:port.
    den->findChild<QPushButton*>(QStringLiteral("waiting-room-connect"))->click();
    EXPECT_EQ(picked, QStringList{QStringLiteral("192.168.1.10:6790")});
    EXPECT_EQ(shown(QStringLiteral("waiting-room-find-reason")), nullptr);
}

TEST(WaitingRoomLinksTest, TheMailLinkEncodesSubjectAndLinkAsComponents)
{
    // Percent encoding turns a space into %20 and a slash into %2F. Left raw, a character such as
    // & in the body would end it early and start another mail field.
    EXPECT_TRUE(waitingRoomMailto().startsWith(QStringLiteral("mailto:?subject=Your%20Quorbel%20download%20link&body=")));
    EXPECT_TRUE(waitingRoomMailto().endsWith(QStringLiteral("%2Fget")));
}

TEST(HostYourOwnCtaStoreTest, RemembersEachDismissedArchiveOnceAndIgnoresAnEmptyKey)
{
    MemoryPreferenceStore preferences;
    // The empty key is refused on both sides: it never reads as dismissed, and marking it writes
    // nothing.
    EXPECT_FALSE(HostYourOwnCtaStore::isDismissed(preferences, QString()));
    TestSupport::run(HostYourOwnCtaStore::markDismissed(preferences, QString()));
    EXPECT_TRUE(preferences.writtenKeys().isEmpty());

    TestSupport::run(HostYourOwnCtaStore::markDismissed(preferences, QStringLiteral("/srv/set.md")));
    EXPECT_TRUE(HostYourOwnCtaStore::isDismissed(preferences, QStringLiteral("/srv/set.md")));
    EXPECT_EQ(preferences.writtenKeys().size(), 1);
    TestSupport::run(HostYourOwnCtaStore::markDismissed(preferences, QStringLiteral("/srv/set.md")));
    EXPECT_EQ(preferences.writtenKeys().size(), 1) << "a key already there writes nothing";
    // Dismissal belongs to one archive; a neighbour in the same folder is unaffected.
    EXPECT_FALSE(HostYourOwnCtaStore::isDismissed(preferences, QStringLiteral("/srv/other.md")));
}

}  // namespace
