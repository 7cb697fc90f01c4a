/*
 * Tests the page where a user picks a host, either from those a search finds or by typing an
 * address. The discover input hands the page a search that stays pending in searches until
 * answer() settles the newest one, so a test decides how long the page keeps searching. Chosen
 * addresses arrive in picked. Widgets are read through shown(), which lets the event loop turn
 * first.
 */
#include "widgets/guests/discover_hosts_page.h"

#include "models/engine/discovered_host.h"
#include "state/guest_session_store.h"
#include "support/shown_child.h"
#include "support/task_runner.h"
#include "utils/settle_once.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TestSupport::shownChild;

// The picker with searches the test answers, one by one.
class DiscoverHostsPageTest : public ::testing::Test {
protected:
    // Replaces a page shown earlier, so references to that one become invalid. The address passed
    // in is the one that gave no answer.
    DiscoverHostsPage& showPicker(const QString& unreachable)
    {
        DiscoverHostsPage::Inputs inputs;
        inputs.pick = [this](const QString& address) { picked.append(address); };
        inputs.unreachableAddress = unreachable;
        inputs.discover = [this]() -> QCoro::Task<DiscoveryOutcome> {
            // Held by the coroutine frame and by searches, so the test can settle it later. After
            // the wait the coroutine uses nothing captured by the lambda.
            auto search = std::make_shared<SettleOnce<DiscoveryOutcome>>();
            searches.push_back(search);
            co_return co_await search->wait();
        };
        page = std::make_unique<DiscoverHostsPage>(std::move(inputs));
        page->resize(560, 800);
        page->show();
        return *page;
    }

    // Answers the search under way and waits until the page shows it.
    void answer(DiscoveryOutcome outcome)
    {
        // The page may start its search a little later, and after "search again" the newest entry
        // can still be the old, settled one. Waiting for an unsettled entry covers both.
        // ASSERT_TRUE returns from this helper only, so the calling test carries on after a
        // failure.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !searches.empty() && !searches.back()->isSettled(); }));
        searches.back()->settle(std::move(outcome));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->searching(); }));
    }

    template <typename T = QWidget>
    T* shown(const QString& key)
    {
        // A child added to a page on screen shows at the next turn of the event loop.
        QCoreApplication::processEvents();
        return shownChild<T>(*page, key);
    }

    static DiscoveredHost studio(std::optional<QString> eventName)
    {
        return DiscoveredHost(QStringLiteral("Studio._quorbel._tcp.local."), QStringLiteral("192.168.1.9"), 6789,
                              QStringLiteral("studio"), eventName, QStringLiteral("abc"));
    }

    QStringList picked;
    std::vector<std::shared_ptr<SettleOnce<DiscoveryOutcome>>> searches;
    // Declared last and so destroyed first, while the lists its callbacks write to still exist.
    std::unique_ptr<DiscoverHostsPage> page;
};

TEST_F(DiscoverHostsPageTest, OnlyAnAddressAnotherDeviceCouldReachPrefillsTheField)
{
    const struct {
        const char* unreachable;
        const char* field;
    } rows[] = {{"localhost:6789", ""}, {"127.0.0.1:6789", ""}, {"192.168.1.9:6789", "192.168.1.9:6789"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.unreachable);
        showPicker(QString::fromLatin1(row.unreachable));
        EXPECT_EQ(page->addressField()->text(), QString::fromLatin1(row.field));
        // A prefilled address is selected whole, so typing replaces it. The lead sentence below
        // names the failed address in every row, prefilled or not.
        EXPECT_EQ(page->addressField()->selectedText(), QString::fromLatin1(row.field));
        EXPECT_EQ(shown<QLabel>(QStringLiteral("discover-lead"))->text(),
                  QStringLiteral("No answer from %1. Pick a host below or type its address.").arg(QLatin1String(row.unreachable)));
    }
}

TEST_F(DiscoverHostsPageTest, ATypedAddressIsPickedWithItsDefaultPortAndAnIpv6OneIsRefused)
{
    showPicker(QStringLiteral("localhost:6789"));
    page->addressField()->setText(QStringLiteral("[fe80::1]:6789"));
    shown<QPushButton>(QStringLiteral("manual-address-connect"))->click();
    ASSERT_NE(shown<QLabel>(QStringLiteral("manual-address-error")), nullptr);
    EXPECT_EQ(shown<QLabel>(QStringLiteral("manual-address-error"))->text(),
              QStringLiteral("That kind of address doesn't work here. Use one like 192.168.1.5:6789."));
    // The refused text stays in the field, selected, ready to be typed over.
    EXPECT_EQ(page->addressField()->selectedText(), QStringLiteral("[fe80::1]:6789"));
    EXPECT_TRUE(picked.isEmpty());

    page->addressField()->setText(QStringLiteral("192.168.1.5"));
    shown<QPushButton>(QStringLiteral("manual-address-connect"))->click();
    EXPECT_EQ(picked, QStringList{QStringLiteral("192.168.1.5:6789")});
    EXPECT_EQ(shown<QLabel>(QStringLiteral("manual-address-error")), nullptr);
}

TEST_F(DiscoverHostsPageTest, ASearchThatFindsNothingNamesTheHostsItSkipped)
{
    showPicker(QStringLiteral("localhost:6789"));
    // The search may not have begun when the page appears, so wait for it before looking for the
    // searching line.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !searches.empty(); }));
    EXPECT_NE(shown(QStringLiteral("discovery-searching")), nullptr);
    DiscoveryOutcome outcome;
    // Only skipped hosts and no found ones: the page has to say that nobody answered and also list
    // the two addresses it left out.
    outcome.unreachable = {QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.3")};
    answer(outcome);

    ASSERT_NE(shown<QLabel>(QStringLiteral("discovery-no-hosts-answered")), nullptr);
    EXPECT_EQ(shown<QLabel>(QStringLiteral("discovery-no-hosts-answered"))->text(),
              QStringLiteral("No hosts answered. If your Wi-Fi blocks the search, type the address below."));
    EXPECT_EQ(shown<QLabel>(QStringLiteral("unreachable-hosts-note"))->text(),
              QStringLiteral("Skipped 2 hosts this device can't reach (10.0.0.2, 10.0.0.3). If one is yours, type its "
                             "Wi-Fi address below."));
}

TEST_F(DiscoverHostsPageTest, FoundHostsStayListedThroughTheNextSearchAndAreNamedByEventThenHost)
{
    showPicker(QStringLiteral("localhost:6789"));
    DiscoveryOutcome outcome;
    outcome.hosts = {studio(QStringLiteral("Friday"))};
    answer(outcome);
    const QString tileKey = QStringLiteral("discovered-host-192.168.1.9:6789");
    ASSERT_NE(shown<QPushButton>(tileKey), nullptr);
    // With an event name the tile leads with "Friday" and puts the host name, "studio", second.
    EXPECT_EQ(shown<QPushButton>(tileKey)->findChild<QLabel*>(QStringLiteral("discovered-host-name"))->text(),
              QStringLiteral("Friday"));
    EXPECT_EQ(shown<QPushButton>(tileKey)->findChild<QLabel*>(QStringLiteral("discovered-host-secondary"))->text(),
              QStringLiteral("studio"));

    shown<QPushButton>(QStringLiteral("discover-search-again"))->click();
    ASSERT_TRUE(page->searching());
    EXPECT_NE(shown<QPushButton>(tileKey), nullptr) << "still listed while the next search runs";
    // The searching line is for an empty list; with a host still listed the new search runs
    // without it.
    EXPECT_EQ(shown(QStringLiteral("discovery-searching")), nullptr);
    // Without an event name the lines move up: the host name leads and the address comes second.
    // answer() takes its argument by value, so the same outcome object can be changed and used
    // again.
    outcome.hosts = {studio(std::nullopt)};
    answer(outcome);
    // Looked up again rather than kept in a pointer, since a new result may rebuild the tiles.
    EXPECT_EQ(shown<QPushButton>(tileKey)->findChild<QLabel*>(QStringLiteral("discovered-host-name"))->text(),
              QStringLiteral("studio"));
    EXPECT_EQ(shown<QPushButton>(tileKey)->findChild<QLabel*>(QStringLiteral("discovered-host-secondary"))->text(),
              QStringLiteral("192.168.1.9:6789"));

    shown<QPushButton>(tileKey)->click();
    EXPECT_EQ(picked, QStringList{QStringLiteral("192.168.1.9:6789")});
}

}  // namespace
