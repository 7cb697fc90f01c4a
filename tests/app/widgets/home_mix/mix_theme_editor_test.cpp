/*
 * Checks the theme editor, its helper texts, the gestures that carry a theme to the engine, and
 * the mix generation indicator. The editor tests use fake gestures that record each send and keep
 * its callback, so a test decides when an outcome arrives, how often and for which attempt. A
 * virtual clock drives the time limit on replies, and an in-memory store holds the saved theme.
 * TrackedThemeGestures is tested on its own over the engine link. Preferences to be restored have
 * to be seeded before build().
 */
#include "widgets/home_mix/mix_theme_editor.h"

#include "support/engine_link_fixture.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "widgets/home_mix/mix_generation_indicator.h"
#include "services/gestures/theme_gestures.h"
#include "widgets/overlay/overlay_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

using TestSupport::waitUntil;

const QString kKey = MixThemeEditor::kPreferenceKey;

// Keeps each set's outcome callback for the test to call.
class FakeThemeGestures final : public ThemeGestures {
public:
    // Records the text and the callback even when not connected; the return value alone tells the
    // editor whether the theme went out.
    bool setTheme(const QString& description, Outcome onOutcome) override
    {
        sent.append(description);
        outcomes.push_back(std::move(onOutcome));
        return connected;
    }
    // Takes no callback, so a clear has no later outcome: the return value is all the editor
    // learns.
    bool clearTheme() override
    {
        ++clears;
        return connected;
    }

    bool connected = true;
    QStringList sent;
    // One entry per set, in sending order. Entries stay after they are called, so a test can
    // deliver an outcome late or twice.
    std::vector<Outcome> outcomes;
    int clears = 0;
};

class MixThemeEditorTest : public ::testing::Test {
protected:
    // Called by each test in place of SetUp(), so that preferences can be seeded or the connection
    // dropped before the editor exists.
    void build(MixThemeEditor::Fields fields = {})
    {
        page = std::make_unique<QWidget>();
        page->resize(640, 400);
        auto* column = new QVBoxLayout(page.get());
        // The editor and the overlay host share this clock, so advancing it moves the editor's
        // time limit and the snack bars together.
        editor = new MixThemeEditor(std::move(fields), mix, gestures, preferences, clock, page.get());
        column->addWidget(editor);
        column->addStretch(1);
        overlay = new OverlayHost(page.get(), clock);
        page->show();
    }

    void type(const QString& text) const
    {
        // Replaces the whole text. Unlike real key presses, setText() emits textChanged but not
        // textEdited.
        field()->setText(text);
    }
    [[nodiscard]] QLineEdit* field() const
    {
        return editor->findChild<QLineEdit*>(QStringLiteral("mix-config-theme-field"));
    }
    void press(const char* key) const
    {
        editor->findChild<QPushButton*>(QString::fromLatin1(key))->click();
    }
    [[nodiscard]] bool shown(const char* key) const
    {
        // Also false while a parent is hidden, so the answer means something only after build()
        // has shown the page.
        return editor->findChild<QWidget*>(QString::fromLatin1(key))->isVisible();
    }
    // Lets preference writes the editor might start run, for checks that none changed a value.
    static void settle() { TestSupport::settleFor(30); }

    MixStore mix;
    FakeThemeGestures gestures;
    MemoryPreferenceStore preferences;
    VirtualClock clock;
    // Declared after the store, the gestures, the preferences and the clock, so the widgets that
    // use them are destroyed first.
    std::unique_ptr<QWidget> page;
    MixThemeEditor* editor = nullptr;
    OverlayHost* overlay = nullptr;
};

TEST_F(MixThemeEditorTest, SetSendsTheTrimmedTextOnceAndSavesIt)
{
    build();
    // Not empty as typed, but empty once trimmed, which is what has to stop the send.
    type(QStringLiteral("   "));
    press("mix-config-theme-apply");
    EXPECT_TRUE(gestures.sent.isEmpty()) << "only spaces send nothing";

    type(QStringLiteral("  rainy day "));
    press("mix-config-theme-apply");
    // Fatal because outcomes[0] is called below and exists only if the set reached the gestures.
    ASSERT_EQ(gestures.sent, QStringList{QStringLiteral("rainy day")});
    EXPECT_TRUE(shown("mix-config-theme-pending"));
    EXPECT_FALSE(editor->findChild<QPushButton*>(QStringLiteral("mix-config-theme-apply"))->isEnabled());
    EXPECT_FALSE(editor->findChild<QPushButton*>(QStringLiteral("mix-config-theme-clear"))->isEnabled());
    // Enter in the field is a second way to send and goes round the disabled button, so it needs
    // its own check for a pending set.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(gestures.sent.size(), 1) << "Enter does nothing while a set is pending";
    // No outcome has arrived yet, so the preference is written on sending and not on success. The
    // write may land after the click returns, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return preferences.getString(kKey) == QStringLiteral("rainy day"); }));
    EXPECT_EQ(preferences.getString(kKey), QStringLiteral("rainy day")) << "saved on send";

    // Plays the host's answer: the pending mark goes away and the verdict takes its place.
    gestures.outcomes[0](ActionAckOutcome::applied);
    EXPECT_FALSE(shown("mix-config-theme-pending"));
    EXPECT_EQ(editor->verdict(), QStringLiteral("Theme set. The mix is rebuilding from here."));
    EXPECT_TRUE(editor->verdictOk());
    EXPECT_TRUE(shown("mix-config-theme-verdict"));
}

TEST_F(MixThemeEditorTest, NoReplyFor200SecondsIsReportedAndALateOutcomeIsIgnored)
{
    build();
    type(QStringLiteral("neon city"));
    press("mix-config-theme-apply");
    // Stops one millisecond before the limit and then steps onto it, so the length of the wait is
    // pinned exactly.
    clock.advanceMs(MixThemeEditor::kFallbackMs - 1);
    EXPECT_TRUE(editor->pending().has_value());
    clock.advanceMs(1);
    EXPECT_FALSE(editor->pending().has_value());
    EXPECT_EQ(editor->verdict(), QStringLiteral("No reply from the host. The theme may not have applied."));
    EXPECT_FALSE(editor->verdictOk());

    // The attempt was given up 50 seconds ago, but its callback can still be called. It must not
    // turn the reported timeout into a success.
    clock.advanceMs(50'000);  // 250 s after sending
    gestures.outcomes[0](ActionAckOutcome::applied);
    EXPECT_EQ(editor->verdict(), QStringLiteral("No reply from the host. The theme may not have applied."));
}

TEST_F(MixThemeEditorTest, AnOutcomeOfAnOlderAttemptIsDropped)
{
    build();
    type(QStringLiteral("first"));
    press("mix-config-theme-apply");
    // Superseded ends the attempt without a verdict, which leaves the editor free to send again.
    gestures.outcomes[0](ActionAckOutcome::superseded);
    EXPECT_FALSE(editor->verdict().has_value());
    type(QStringLiteral("second"));
    press("mix-config-theme-apply");
    // The second set is pending now. If outcomes weren't tied to their attempt, this late refusal
    // of "first" would end the wait for "second".
    gestures.outcomes[0](ActionAckOutcome::refused);  // attempt 1 again
    EXPECT_TRUE(editor->pending().has_value());
    gestures.outcomes[1](ActionAckOutcome::refused);
    EXPECT_EQ(editor->verdict(), QStringLiteral("The host refused this theme."));
    EXPECT_FALSE(clock.pendingTimers()) << "the fallback timer is cancelled by the outcome";
}

TEST_F(MixThemeEditorTest, ClearEmptiesTheFieldAndForgetsThePreference)
{
    // Seeded under the older key only, so the editor has to find the theme there, show it and copy
    // it to kKey.
    preferences.seed(QStringLiteral("tarvelle_live_theme"), QStringLiteral("old name"));
    build();
    // Restoring may finish after build() returns, so the test waits for the copy under kKey before
    // it reads the field.
    EXPECT_TRUE(waitUntil([&] { return preferences.getString(kKey) == QStringLiteral("old name"); }));
    EXPECT_EQ(field()->text(), QStringLiteral("old name")) << "restored from the legacy key";
    EXPECT_EQ(preferences.getString(kKey), QStringLiteral("old name"));

    press("mix-config-theme-clear");
    EXPECT_EQ(gestures.clears, 1);
    EXPECT_TRUE(field()->text().isEmpty());
    // Both keys have to go: the editor restores from the older one, so a value left there would
    // bring the cleared theme back the next time an editor is built.
    EXPECT_TRUE(waitUntil([&] { return !preferences.contains(kKey) && !preferences.contains(QStringLiteral("tarvelle_live_theme")); }));
    EXPECT_FALSE(preferences.contains(kKey));
    EXPECT_FALSE(preferences.contains(QStringLiteral("tarvelle_live_theme")));
}

TEST_F(MixThemeEditorTest, NotConnectedShowsTheSnackBarAndChangesNothing)
{
    // Makes both setTheme() and clearTheme() return false, as if nothing could be sent.
    gestures.connected = false;
    build();
    type(QStringLiteral("late"));
    press("mix-config-theme-apply");
    // No outcome can be expected for a theme that never went out, so the editor must not start
    // waiting for one.
    EXPECT_FALSE(editor->pending().has_value());
    ASSERT_NE(overlay->currentSnackBar(), nullptr);
    EXPECT_EQ(overlay->currentSnackBar()->accessibleName(), MixThemeEditor::kNotConnected);
    press("mix-config-theme-clear");
    EXPECT_EQ(field()->text(), QStringLiteral("late")) << "a Clear that did not go out keeps the text";
    settle();
    EXPECT_FALSE(preferences.contains(kKey));
}

TEST_F(MixThemeEditorTest, FollowsTheReportedThemeWithoutOverwritingTyping)
{
    // The reported theme fills the field at once, with no send and no saved preference involved.
    build({.serverTheme = QStringLiteral("jazz")});
    EXPECT_EQ(field()->text(), QStringLiteral("jazz"));
    type(QStringLiteral("jazz and"));
    // A report replaces the text only when it differs from the last one: "jazz" after "jazz" keeps
    // "jazz and", while "disco" after "jazz" overwrites it. Comparing with the field's text
    // instead would wipe out half-typed words on each repeat.
    editor->setFields({.serverTheme = QStringLiteral("jazz")});
    EXPECT_EQ(field()->text(), QStringLiteral("jazz and")) << "the same theme again leaves the typing";
    editor->setFields({.serverTheme = QStringLiteral("disco")});
    EXPECT_EQ(field()->text(), QStringLiteral("disco"));
    // A theme reported by the host is saved like one the user sends, although nobody pressed Set.
    EXPECT_TRUE(waitUntil([&] { return preferences.getString(kKey) == QStringLiteral("disco"); }));
    EXPECT_EQ(preferences.getString(kKey), QStringLiteral("disco"));
    editor->setFields({.serverTheme = QString()});
    EXPECT_TRUE(waitUntil([&] { return !preferences.contains(kKey); }));
    EXPECT_FALSE(preferences.contains(kKey)) << "an empty reported theme removes the preference";

    // The connection class comes through the shared MixStore and not through setFields(), so the
    // editor has to follow the store on its own.
    mix.setConnectionClass(ConnectionClass::guest);
    EXPECT_FALSE(editor->isVisible()) << "a guest sees no editor";
}

TEST(MixThemeEditorHelperTest, HelperLineByEvidenceSourceAndPosture)
{
    using Fields = MixThemeEditor::Fields;
    // With default fields there is just the basic hint. The "local" source in the next check keeps
    // that hint and adds a sentence to it.
    EXPECT_EQ(MixThemeEditor::helperLine(Fields{}),
              QStringLiteral("Describe a theme for the mix. Use Clear to go back to no theme."));
    EXPECT_EQ(MixThemeEditor::helperLine(Fields{.steeringSource = QStringLiteral("local")}),
              QStringLiteral("Describe a theme for the mix. Use Clear to go back to no theme. Theme matching uses song "
                             "titles and lyrics read on this computer."));
    // Here the text replaces the hint. The evidence is "none" as in the check below, so it is the
    // posture that selects this reason.
    EXPECT_EQ(MixThemeEditor::helperLine(
                  Fields{.steeringEvidence = QStringLiteral("none"), .posture = QStringLiteral("pinned_main_only")}),
              QStringLiteral("Themes are off while Mix without mashups is on. Turn it off in Settings to use themes."));
    // Without a posture the "none" evidence gives its general reason, and the shortfall adds a
    // second sentence. One clip takes the singular "1 song", and the code picks the explanation
    // after it.
    EXPECT_EQ(MixThemeEditor::helperLine(Fields{.steeringEvidence = QStringLiteral("none"),
                                                .shortfallClips = 1,
                                                .shortfallCode = QStringLiteral("record_unreadable")}),
              QStringLiteral("No songs have lyrics to match a theme yet. 1 song can't match a theme, and the reason "
                             "couldn't be read."));
}

// The editor's gestures through the real tracker against `engine_sim`.
class TrackedThemeGesturesTest : public EngineLinkFixture {};

TEST_F(TrackedThemeGesturesTest, SendsSetAndClearThemeFrames)
{
    TrackedThemeGestures gestures(service.gestures());
    // Runs before connectToSim(), so there is no connection, and the false result must come
    // straight from the call. The single set_theme frame counted below also shows that this one
    // wasn't kept and sent later.
    EXPECT_FALSE(gestures.setTheme(QStringLiteral("x"), {})) << "nothing goes out without a connection";
    connectToSim();
    std::optional<ActionAckOutcome> outcome;
    ASSERT_TRUE(gestures.setTheme(QStringLiteral("midnight jazz"), [&](ActionAckOutcome o) { outcome = o; }));
    ASSERT_TRUE(gestures.clearTheme());
    // The clear goes out last, so waiting for it covers the set as well.
    ASSERT_TRUE(waitUntil([&] { return !sim.receivedActions(QStringLiteral("clear_theme")).empty(); }));
    const auto sets = sim.receivedActions(QStringLiteral("set_theme"));
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]["description"], "midnight jazz");
}

TEST(MixGenerationIndicatorTest, DepthWhileRunningElseOneReason)
{
    using Fields = MixGenerationIndicator::Fields;
    // The depth needs both numbers: 2 of 3 gives "2/3 ahead". With the target unset there is no
    // text at all, and no note takes its place while the mix runs.
    EXPECT_EQ(MixGenerationIndicator::surplusText(Fields{.mixRunning = true, .surplus = 2, .surplusTarget = 3}),
              QStringLiteral("2/3 ahead"));
    EXPECT_FALSE(MixGenerationIndicator::surplusText(Fields{.mixRunning = true, .surplus = 2}).has_value());
    EXPECT_FALSE(MixGenerationIndicator::note(Fields{.mixRunning = true, .surplus = 2}).has_value())
        << "an unknown target shows nothing while the mix runs";

    // A refused start with both a code and a message. A code the indicator knows gives its own
    // sentence; an unknown one falls back to the message as received.
    const Fields refused{.warmingNote = std::nullopt,
                         .noSongsReady = false,
                         .startRefusalMessage = QStringLiteral("library empty"),
                         .startRefusalError = QStringLiteral("empty_library")};
    EXPECT_EQ(MixGenerationIndicator::note(refused),
              QStringLiteral("There are no songs to mix yet. Add music or choose playlists first."));
    Fields unknownCode = refused;
    unknownCode.startRefusalError = QStringLiteral("something_else");
    EXPECT_EQ(MixGenerationIndicator::note(unknownCode), QStringLiteral("library empty"));
    // Stacks all three reasons, so that removing them one at a time shows their order: the warming
    // note first, then the lack of ready songs, and the refusal last.
    Fields warming = refused;
    warming.noSongsReady = true;
    warming.warmingNote = QStringLiteral("Starting up…");
    EXPECT_EQ(MixGenerationIndicator::note(warming), QStringLiteral("Starting up…"));
    warming.warmingNote.reset();
    EXPECT_EQ(MixGenerationIndicator::note(warming), QStringLiteral("No songs are ready yet. Add music."));

    MixGenerationIndicator view(Fields{.mixRunning = true, .generating = true, .surplus = 2, .surplusTarget = 3});
    // Shown so that the isVisible() check on the note tells about the note itself and not about a
    // hidden parent.
    view.show();
    auto* surplus = view.findChild<QLabel*>(QStringLiteral("mix-generation-surplus"));
    EXPECT_EQ(surplus->text(), QStringLiteral("2/3 ahead"));
    EXPECT_EQ(surplus->toolTip(), QStringLiteral("The mix is still building ahead of what's playing."));
    EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("mix-generation-note"))->isVisible());
}

}  // namespace
