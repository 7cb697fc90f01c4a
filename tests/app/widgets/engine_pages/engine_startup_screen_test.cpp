/*
 * Feeds one startup screen a series of input sets and checks which waiting line and which patience
 * hint it shows for each. The screen gets plain flags through setInputs() and its labels are read
 * straight after, so no engine link or clock is involved.
 */
#include "widgets/engine_pages/engine_startup_screen.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using Inputs = EngineStartupScreen::Inputs;

// A starting worker changes the line only on this computer. For another host, both connected cases
// expect the same text.
TEST(EngineStartupScreen, SaysWhatIsBeingWaitedForOnThisComputerOrAnother)
{
    struct Case {
        const char* name;
        // The flags are filled in by position, so a change to their order in Inputs would silently
        // change what the cases mean.
        Inputs inputs;
        QString line;
    };
    // Inputs: engine on this computer, worker starting, reconnecting, connected, patience hint.
    const std::vector<Case> cases{
        {"local_worker_starting", {true, true, false, true, true}, QStringLiteral("Starting mixing…")},
        {"local_connected", {true, false, false, true, false},
         QStringLiteral("Waiting for the audio engine to finish starting…")},
        {"local_reconnecting", {true, false, true, false, false}, QStringLiteral("Reconnecting to the audio engine…")},
        {"local_first_start", {true, false, false, false, true}, QStringLiteral("Starting Quorbel…")},
        {"host_worker_starting", {false, true, false, true, true},
         QStringLiteral("Connected to the host. Waiting for it to finish starting…")},
        {"host_connected", {false, false, false, true, false},
         QStringLiteral("Connected to the host. Waiting for it to finish starting…")},
        {"host_reconnecting", {false, false, true, false, false}, QStringLiteral("Reconnecting to the host…")},
        {"host_looking", {false, false, false, false, false}, QStringLiteral("Looking for the host…")},
    };
    EngineStartupScreen screen(Inputs{});
    // Without a shown window the hint would never count as visible.
    screen.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.setInputs(c.inputs);
        EXPECT_EQ(screen.findChild<QLabel*>(EngineStartupScreen::kLineKey)->text(), c.line);
        auto* hint = screen.findChild<QLabel*>(EngineStartupScreen::kHintKey);
        EXPECT_EQ(hint->isVisible(), c.inputs.showPatienceHint);
        // The wording is checked even while the hint is hidden, as in local_connected, so it has
        // to follow the computer flag whether or not the hint is on show.
        EXPECT_EQ(hint->text(), c.inputs.engineOnThisComputer
                                    ? QStringLiteral("This can take a few minutes, especially the first time after you install.")
                                    : QStringLiteral("This can take a few minutes."));
    }
}

}  // namespace
