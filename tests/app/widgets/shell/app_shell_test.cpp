#include "widgets/shell/app_shell.h"

#include "app/widgets/shell/shell_fixture.h"
#include "models/engine/connection_class.h"
#include "state/mix_status_store.h"
#include "tutorial/tutorial_controller.h"
#include "widgets/mix_page/mix_page.h"

#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>

namespace {

class AppShellTest : public ShellFixture {
protected:
    AppShell* makeShell(std::optional<QString> initialTab = std::nullopt)
    {
        return mount(new AppShell(providers, std::move(initialTab)));
    }
    static void nextFrame() { QCoreApplication::processEvents(); }
};

struct RoleTabs {
    const char* name;
    ConnectionClass role;
    QStringList labels;
    QStringList keys;
};

class AppShellRoleTabs : public AppShellTest, public ::testing::WithParamInterface<RoleTabs> {};

TEST_P(AppShellRoleTabs, ShowsTheRolesTabsInOrderWithTheirKeysOnTheBar)
{
    mix.setConnectionClass(GetParam().role);
    AppShell* shell = makeShell();
    EXPECT_EQ(shell->tabLabels(), GetParam().labels);
    for (int index = 0; index < GetParam().keys.size(); ++index) {
        SCOPED_TRACE(GetParam().keys[index].toStdString());
        auto* item = shell->findChild<QToolButton*>(GetParam().keys[index]);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible()) << "the bar shows for both roles";
        EXPECT_EQ(item->text(), GetParam().labels[index]);
        EXPECT_EQ(item->isChecked(), index == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shell, AppShellRoleTabs,
    ::testing::Values(RoleTabs{"host", ConnectionClass::host,
                               {"Home", "Live Mix", "Library", "Requests"},
                               {"nav-tab-home", "nav-tab-mix", "nav-tab-library", "nav-tab-requests"}},
                      RoleTabs{"guest", ConnectionClass::guest, {"Live Mix", "Requests"}, {"nav-tab-mix", "nav-tab-requests"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppShellTest, OpensOnTheFirstTabAndShowsTheAskedTabFromTheSecondFrame)
{
    AppShell* shell = new AppShell(providers, QStringLiteral("Live Mix"));
    root.pageStack()->addWidget(shell);
    EXPECT_EQ(shell->shownLabel(), QStringLiteral("Home"));
    EXPECT_EQ(shell->shownPage()->objectName(), QStringLiteral("home-page"));
    EXPECT_EQ(shell->mixPage(), nullptr);

    nextFrame();
    EXPECT_EQ(shell->shownLabel(), QStringLiteral("Live Mix"));
    ASSERT_NE(shell->mixPage(), nullptr);
    EXPECT_EQ(shell->shownPage(), shell->mixPage());
    EXPECT_TRUE(shell->mixPage()->isActiveTab());
}

TEST_F(AppShellTest, ARoleChangeKeepsTheIndexAndBringsAnIndexOutOfRangeBackAfterTheFrame)
{
    AppShell* shell = makeShell();
    shell->tapTab(3);
    ASSERT_EQ(shell->shownLabel(), QStringLiteral("Requests"));

    mix.setConnectionClass(ConnectionClass::guest);
    EXPECT_EQ(shell->shownLabel(), QStringLiteral("Live Mix")) << "the guest's first tab shows at once";
    EXPECT_EQ(shell->selectedIndex(), 3);
    nextFrame();
    EXPECT_EQ(shell->selectedIndex(), 0);

    mix.setConnectionClass(ConnectionClass::host);
    shell->selectTabByLabel(QStringLiteral("Live Mix"));
    ASSERT_EQ(shell->selectedIndex(), 1);
    mix.setConnectionClass(ConnectionClass::guest);
    EXPECT_EQ(shell->shownLabel(), QStringLiteral("Requests")) << "the index is kept as a number, not by label";
}

TEST_F(AppShellTest, TheMixPageLivesBesideRequestsAndIsMadeAfreshAfterHome)
{
    AppShell* shell = makeShell();
    shell->selectTabByLabel(QStringLiteral("Live Mix"));
    QPointer<MixPage> first = shell->mixPage();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isActiveTab());

    shell->selectTabByLabel(QStringLiteral("Requests"));
    EXPECT_EQ(shell->mixPage(), first.data());
    EXPECT_FALSE(first->isActiveTab());
    shell->selectTabByLabel(QStringLiteral("Live Mix"));
    EXPECT_EQ(shell->mixPage(), first.data());

    shell->selectTabByLabel(QStringLiteral("Home"));
    EXPECT_TRUE(first.isNull()) << "the stack's pages go while a built tab shows";
    shell->selectTabByLabel(QStringLiteral("Live Mix"));
    EXPECT_NE(shell->mixPage(), nullptr);
}

TEST_F(AppShellTest, OnlyABarPressOnRequestsAsksForAFreshLoadAndUnknownLabelsChangeNothing)
{
    AppShell* shell = makeShell();
    QSignalSpy refreshes(shell, &AppShell::requestsRefreshAsked);
    shell->selectTabByLabel(QStringLiteral("Requests"));
    EXPECT_EQ(refreshes.count(), 0);
    shell->findChild<QToolButton*>(QStringLiteral("nav-tab-requests"))->click();
    shell->findChild<QToolButton*>(QStringLiteral("nav-tab-requests"))->click();
    EXPECT_EQ(refreshes.count(), 2) << "also when it is already shown";

    shell->selectTabByLabel(QStringLiteral("Settings"));
    EXPECT_EQ(shell->shownLabel(), QStringLiteral("Requests"));
}

TEST_F(AppShellTest, ALaneTapThatWasNotSentChangesNoLane)
{
    AppShell* shell = makeShell();
    const QString before = mix.activeLaneId();
    shell->handleLaneTap(QStringLiteral("section"));
    EXPECT_EQ(mix.activeLaneId(), before);
    EXPECT_EQ(mix.laneHoldUntilMs(), 0);
}

TEST_F(AppShellTest, TellsTheTipsControllerTheSurfaceOfTheShownTab)
{
    MixStatusStore mixStatus(clock);
    TutorialController::Sources sources;
    sources.mix = &mix;
    sources.mixStatus = &mixStatus;
    TutorialController tips(sources, clock);
    providers.publish(&tips);
    AppShell* shell = makeShell();
    nextFrame();
    EXPECT_EQ(tips.activeSurface(), QStringLiteral("home"));
    for (const auto& [label, surface] : {std::pair{"Live Mix", "piano_roll"}, std::pair{"Library", "browse"},
                                         std::pair{"Requests", "Requests"}}) {
        shell->selectTabByLabel(QString::fromLatin1(label));
        nextFrame();
        EXPECT_EQ(tips.activeSurface(), QString::fromLatin1(surface)) << label;
    }
    providers.withdraw<TutorialController>();
}

}  // namespace
