/*
 * Checks which entries a roll's context menu offers, how the popup shows and returns a choice, and
 * which songs a repick of the opening song browses. Entries are computed from the selection, the
 * segments and two flags, then passed to a blocking popup that the test drives from a timer. The
 * browse scope is read from a mix status store filled through the same reply function that takes
 * engine JSON.
 */
#include "widgets/alternatives/roll_context_menu.h"
#include "services/mix/mix_status_apply.h"

#include "models/mix/mix_segment_view.h"
#include "state/mix_status_store.h"
#include "support/app_log_capture.h"
#include "support/parsed_json.h"
#include "widgets/alternatives/opener_repick.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Two parts that follow each other, the second starting at downbeat 8 where the first ends. The
// first has index 4 rather than 0, so a test can tell first in the list from index zero.
QList<MixSegmentView> twoParts()
{
    MixSegmentView first;
    first.compsegIndex = 4;
    first.downbeats = 8;
    MixSegmentView second;
    second.compsegIndex = 5;
    second.startDownbeat = 8;
    second.downbeats = 8;
    return {first, second};
}

// Passing no label and passing an empty one are different inputs, and both are tested below.
SelectedRollObject part(qint64 compseg, std::optional<QString> label = QStringLiteral("Song A"))
{
    SelectedRollObject object;
    object.kind = RollObjectKind::compseg;
    object.compseg = compseg;
    object.label = std::move(label);
    return object;
}

QStringList keysOf(const QList<RollContextMenu::Entry>& entries)
{
    QStringList keys;
    for (const RollContextMenu::Entry& entry : entries)
        keys.append(entry.key);
    return keys;
}

TEST(RollContextMenuEntries, OfferTheOpeningSongOnlyOnTheHostsFirstPartWhileStoppedAtTheStart)
{
    const QList<MixSegmentView> segments = twoParts();
    const QStringList both{RollContextMenu::kInspectKey, RollContextMenu::kOpenerKey};
    const QStringList inspect{RollContextMenu::kInspectKey};
    SelectedRollObject transition = part(4);
    transition.kind = RollObjectKind::transition;
    struct Case {
        const char* name;
        std::optional<SelectedRollObject> selected;
        bool readOnly;
        bool stopped;
        QStringList keys;
    };
    // The first row meets each condition for the opener entry, and every later row breaks one of
    // them. The transition keeps index 4, so its kind alone rules it out.
    const Case cases[] = {
        {"first_part_stopped", part(4), false, true, both},
        {"second_part", part(5), false, true, inspect},
        {"playing", part(4), false, false, inspect},
        {"guest", part(4), true, true, inspect},
        {"transition", transition, false, true, inspect},
        {"nothing_selected", std::nullopt, false, true, inspect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(RollContextMenu::entriesFor(c.selected, segments, c.readOnly, c.stopped)), c.keys);
    }
    EXPECT_EQ(RollContextMenu::entriesFor(part(4), segments, false, false).front().text, QStringLiteral("Inspect Song A"));
    EXPECT_EQ(RollContextMenu::entriesFor(std::nullopt, segments, false, false).front().text, QStringLiteral("Inspect"));
    // An empty label reads like a missing one, which avoids a text ending in a space.
    EXPECT_EQ(RollContextMenu::entriesFor(part(4, QString()), segments, false, false).front().text,
              QStringLiteral("Inspect"));
}

TEST(RollContextMenuPopup, ShowsAnAmpersandAsItIsAndAnswersTheChoice)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    const QList<RollContextMenu::Entry> entries =
        RollContextMenu::entriesFor(part(4, QStringLiteral("Rock & Roll")), twoParts(), false, true);
    QString shownText;
    // exec blocks until the menu closes, so the timer is queued beforehand and fires inside the
    // menu's own event loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* inspect = menu->findChild<QAction*>(RollContextMenu::kInspectKey);
        ASSERT_NE(inspect, nullptr);
        // Unless set separately, iconText is the action's text with single ampersands dropped and
        // doubled ones reduced to one. Getting "Rock & Roll" back therefore shows that the menu
        // text had its ampersand doubled.
        shownText = inspect->iconText();
        menu->setActiveAction(menu->findChild<QAction*>(RollContextMenu::kOpenerKey));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const std::optional<QString> chosen = RollContextMenu::exec(entries, parent.mapToGlobal(QPoint(10, 10)), &parent);
    EXPECT_EQ(shownText, QStringLiteral("Inspect Rock & Roll"));
    EXPECT_EQ(chosen, RollContextMenu::kOpenerValue);

    // Closing the popup without a choice has to give no value, which callers can tell from a
    // chosen entry.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    EXPECT_FALSE(RollContextMenu::exec(entries, parent.mapToGlobal(QPoint(10, 10)), &parent).has_value());
}

TEST(OpenerRepickScope, BrowsesTheOneMainPlaylistElseTheWholeCatalogue)
{
    // The capture has to exist before the call whose message it checks.
    AppLogCapture log;
    EXPECT_EQ(OpenerRepick::mixSourceScope(nullptr), BrowseScope{});
    EXPECT_TRUE(log.contains(QStringLiteral("the main pool is UNKNOWN")));

    MixStatusStore status;
    EXPECT_EQ(OpenerRepick::mixSourceScope(&status), BrowseScope{}) << "no names reported yet";
    // The names go into the reply as raw JSON, so each caller passes a whole array with its
    // brackets.
    const auto withMain = [&status](const char* names) {
        const TestSupport::ParsedJson reply(std::string(R"({"status":"success","pool":{"main":{"playlist_names":)")
                                            + names + R"(,"clip_count":3}}})");
        applyMixStatusReply(status, reply.object());
    };
    withMain(R"(["Gym"])");
    EXPECT_EQ(OpenerRepick::mixSourceScope(&status), (BrowseScope{QStringLiteral("Gym"), {}}));
    // With two names there is no single playlist to browse, so the scope falls back to the default
    // one, as it does for the empty array below.
    withMain(R"(["Gym","Chill"])");
    EXPECT_EQ(OpenerRepick::mixSourceScope(&status), BrowseScope{});
    withMain(R"([])");
    EXPECT_EQ(OpenerRepick::mixSourceScope(&status), BrowseScope{});
}

}  // namespace
