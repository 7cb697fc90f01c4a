#include "main/root_gate_view.h"

#include "app/widgets/shell/shell_fixture.h"
#include "widgets/shell/app_shell.h"

#include <QPointer>

namespace {

using RootGateViewTest = ShellFixture;

TEST_F(RootGateViewTest, ShowsTheShellOnceTheLibraryStateIsKnownAndKeepsItThroughPlaybackReports)
{
    RootGateView gate(providers, *root.pageStack());
    EXPECT_EQ(gate.choice().page, RootPage::engineStartup);
    EXPECT_EQ(root.pageStack()->currentWidget()->objectName(), QStringLiteral("engine-startup-page"));

    mix.setWsStatus(MixStore::kStatusConnected);
    EXPECT_EQ(gate.choice().page, RootPage::engineStartup) << "connected, but the library state is not known yet";
    mix.setNeedsLibraryOnboarding(false);
    ASSERT_EQ(gate.choice().page, RootPage::shell);
    QPointer<QWidget> shell = root.pageStack()->currentWidget();
    EXPECT_NE(qobject_cast<AppShell*>(shell.data()), nullptr);

    play(12.5, 124);
    mix.setWsStatus(MixStore::kStatusReconnecting);
    QCoreApplication::processEvents();
    EXPECT_EQ(root.pageStack()->currentWidget(), shell.data()) << "the same shell stays within the drop grace";
}

TEST_F(RootGateViewTest, AWizardThatStartedAMixOpensTheShellOnLiveMix)
{
    mix.setWsStatus(MixStore::kStatusConnected);
    mix.setNeedsLibraryOnboarding(true);
    RootGateView gate(providers, *root.pageStack());
    ASSERT_EQ(gate.choice().page, RootPage::firstRunWizard);

    gate.wizardStartedMix();
    EXPECT_EQ(gate.choice().page, RootPage::shell);
    EXPECT_EQ(gate.choice().initialTab, QStringLiteral("Live Mix"));
}

}  // namespace
