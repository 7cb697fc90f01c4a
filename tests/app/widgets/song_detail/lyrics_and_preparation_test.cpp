/*
 * Covers rebuilding lyrics, preparing a song for mashups and previewing it, from the click through
 * the engine link to the text on screen. The simulated engine's scripted answers decide each path,
 * and tests that need a list load it through a real query store first. Some answers are held back
 * or given twice to fix the moment at which a stop or a state change arrives. Time limits run on
 * the fixture's clock, so long silences pass without real waiting. Counts of sent frames show that
 * an action happened once, or that nothing followed it.
 */
#include "song_detail_fixture.h"

#include "models/library_query/clip_query.h"
#include "services/library/query_clips_request.h"
#include "state/library/query_library_store.h"
#include "widgets/failure/failure_notice.h"
#include "widgets/song_detail/clip_completion_section.h"
#include "widgets/song_detail/lyrics_batch_retry_bar.h"
#include "widgets/song_detail/lyrics_status_section.h"
#include "widgets/song_detail/prepare_for_mashups_button.h"
#include "widgets/song_detail/song_preview_button.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using Frame = EngineSim::Frame;

class LyricsAndPreparationTest : public SongDetailFixture {
protected:
    // A list of `failed` songs whose lyrics failed, then songs with lyrics, `total` matching in all.
    void loadList(int failed, int loaded, int total)
    {
        // Ids and titles count from 0, and the first `failed` rows are the failed ones. With 12,
        // 20 and 30, s0 to s11 failed, s12 to s19 have lyrics, and 10 more songs match without
        // being loaded.
        Frame rows = Frame::array();
        for (int i = 0; i < loaded; ++i)
            rows.push_back({{"clip_id", "s" + std::to_string(i)}, {"title", "Song " + std::to_string(i)},
                            {"lyrics_status", i < failed ? "failed" : "complete"}});
        // A standing answer, so every refresh gets these same rows, including the failed states,
        // whatever a test has rebuilt since.
        sim.reply(QStringLiteral("query_clips"), {{"status", "ok"}, {"rows", rows}, {"total_matched", total}});
        list = std::make_unique<QueryLibraryStore>(queryClipsThrough(linkEngineRequest(&service)), clock);
        // Runs the query to its end, so the rows are there as soon as loadList returns.
        TestSupport::run(list->setQuery(ClipQuery(ClipQuery::Parts{.fields = {QStringLiteral("identity")}, .scope = QueryScope::catalog()})));
    }

    // Call loadList first: before it, `list` is empty and the copy would carry a null query. The
    // services get a plain pointer, and the fixture keeps ownership.
    SongDetailServices listServices()
    {
        SongDetailServices withList = services();
        withList.query = list.get();
        return withList;
    }

    // The label must already be on the page, because find returns null for a missing one.
    [[nodiscard]] QString text(const char* key) const { return find<QLabel>(QString::fromLatin1(key))->text(); }

    std::unique_ptr<QueryLibraryStore> list;
};

TEST_F(LyricsAndPreparationTest, TheLyricsLinePrefersTheRebuildEntryAndNamesAnUnknownStatus)
{
    // The rebuild entry for s1 ends in an error while the row below says complete. The entry wins,
    // so the failure text and the retry button appear.
    transcribe.startTranscribe(QStringLiteral("s1"));
    transcribe.recordError(QStringLiteral("s1"), QStringLiteral("boom"));
    auto* section = new LyricsStatusSection(services(), row(R"({"clip_id":"s1","lyrics_status":"complete"})"), page);
    section->show();
    EXPECT_EQ(text("library_curation_clip_detail_lyrics_text").toStdString(), "Couldn't get lyrics for this song.");
    EXPECT_TRUE(find(QStringLiteral("library_curation_lyrics_retry"))->isVisible());

    // No rebuild entry exists for s2, so the row's own status decides. A status without wording is
    // shown by its raw name, and no retry is offered for it.
    section->setRow(row(R"({"clip_id":"s2","lyrics_status":"weird"})"));
    EXPECT_EQ(text("library_curation_clip_detail_lyrics_text").toStdString(), "Lyrics: weird.");
    EXPECT_FALSE(find(QStringLiteral("library_curation_lyrics_retry"))->isVisible());
}

TEST_F(LyricsAndPreparationTest, ARetryAnsweredAtOnceRefreshesTheListOnce)
{
    loadList(1, 1, 1);
    // The success comes back in the direct answer to the request, so the recorded completion and
    // the returned answer could each ask for a list refresh.
    sim.reply(QStringLiteral("transcribe_clip"), {{"status", "success"}, {"clip_id", "s0"}});
    auto* section = new LyricsStatusSection(listServices(), list->rows().first(), page);
    section->show();
    find<QPushButton>(QStringLiteral("library_curation_lyrics_retry"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == QStringLiteral("library_curation_lyrics_retry_done"); }));
    // The standing list answer still calls s0 failed, so the ready text comes from the finished
    // rebuild and not from the refreshed row.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        return sent("query_clips").size() >= 2 && text("library_curation_clip_detail_lyrics_text") == QStringLiteral("Lyrics are ready.");
    }));
    settleEvents();  // a second refresh, were one asked for, would go out in these turns
    // One query from loadList and one refresh after the retry make two.
    EXPECT_EQ(sent("query_clips").size(), 2u) << "the completion and the answer share one refresh";
    EXPECT_EQ(text("library_curation_clip_detail_lyrics_text").toStdString(), "Lyrics are ready.");
}

TEST_F(LyricsAndPreparationTest, TheBatchBarShowsOnlyUnderLyricsIssuesAndNamesTheCap)
{
    loadList(12, 20, 30);
    auto* bar = new LyricsBatchRetryBar(listServices(), page);
    // isVisibleTo asks whether the bar would show if the page did, so the answer reflects the
    // bar's own state and not whether the window is open.
    EXPECT_FALSE(bar->isVisibleTo(page));
    filters.toggleFilter(QStringLiteral("lyrics:issues"));
    EXPECT_TRUE(bar->isVisibleTo(page));
    // Of the 20 loaded songs only the 12 failed ones are counted. The note sets them against all
    // 30 matches, since songs not loaded can't be part of this run.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("library_curation_lyrics_batch_retry"))->text().toStdString(), "Retry all (12)");
    EXPECT_EQ(text("library_curation_lyrics_batch_cap_note").toStdString(), "Runs the first 12 of 30. Start it again for the rest.");
}

TEST_F(LyricsAndPreparationTest, StopDuringTheFourthSongEndsAfterItWithTheStoppedSummary)
{
    loadList(10, 10, 10);
    filters.toggleFilter(QStringLiteral("lyrics:issues"));
    std::vector<std::pair<int, Frame>> held;
    int requests = 0;
    // The first three songs are answered at once and the fourth is kept waiting, which gives the
    // test a fixed moment in the middle of a song to press stop.
    sim.handle(QStringLiteral("transcribe_clip"), [&](int client, const Frame& request) {
        if (++requests <= 3)
            sim.sendReply(client, request, {{"status", "success"}, {"clip_id", request["clip_id"]}});
        else
            held.emplace_back(client, request);
    });
    auto* bar = new LyricsBatchRetryBar(listServices(), page);
    bar->show();
    QTest::mouseClick(find<QPushButton>(QStringLiteral("library_curation_lyrics_batch_retry")), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return held.size() == 1; }));
    // Titles count from 0 and progress from 1, so the fourth song is Song 3. Only the start is
    // compared, which leaves room for text after the title.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return text("library_curation_lyrics_batch_progress").startsWith(QStringLiteral("Rebuilding lyrics. 4 of 10: Song 3")); }));
    EXPECT_TRUE(text("library_curation_lyrics_batch_progress").startsWith(QStringLiteral("Rebuilding lyrics. 4 of 10: Song 3")));
    auto* stop = find<QPushButton>(QStringLiteral("library_curation_lyrics_batch_cancel"));
    QTest::mouseClick(stop, Qt::LeftButton);
    // Stopping doesn't cut off the song in progress: the button changes at once, but the run ends
    // only when the held answer arrives.
    EXPECT_EQ(stop->text().toStdString(), "Stopping…");
    sim.sendReply(held.front().first, held.front().second, {{"status", "success"}, {"clip_id", held.front().second["clip_id"]}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == QStringLiteral("library_curation_lyrics_batch_summary"); }));
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("Stopped after 4 of 10."))) << snackText().toStdString();
    // The fourth song still counts as done in the summary, and no fifth request may follow the
    // stop.
    EXPECT_EQ(sent("transcribe_clip").size(), 4u);
}

TEST_F(LyricsAndPreparationTest, TheChecklistNamesTheTranscriptSourceAndOnlinePreparationRunsToCheckNow)
{
    // Stems are fresh and capable, so their icon says done; the transcript is pending and listed
    // in needs, so its icon says needed. The step is owed by the cloud, and the section offers the
    // button that asks about going online.
    ClipCompletion completion;
    completion.stems.state = QStringLiteral("fresh");
    completion.stems.capabilityOk = true;
    completion.transcript = {QStringLiteral("pending"), QStringLiteral("local")};
    completion.vocalLinesSource = QStringLiteral("none");
    completion.steering.source = QStringLiteral("canonical");
    completion.needs = {QStringLiteral("transcript")};
    completion.owedBy = QStringLiteral("cloud");
    auto* section = new ClipCompletionSection(services(), page);
    section->setInputs(QStringLiteral("s1"), completion, true);
    section->show();
    EXPECT_EQ(text("clip_completion_value_transcript").toStdString(), "Getting lyrics (Made on this computer)");
    EXPECT_EQ(find<QLabel>(QStringLiteral("clip_completion_icon_transcript"))->accessibleName().toStdString(), "needed");
    EXPECT_EQ(find<QLabel>(QStringLiteral("clip_completion_icon_stems"))->accessibleName().toStdString(), "done");

    // The first of three exchanges on the same command: a question answered with "not eligible", a
    // question answered with an upload size, and a confirmation. The code audio_missing must
    // become a sentence, not appear as it is.
    sim.replyOnce(QStringLiteral("cloud_full_reanalysis"),
                  {{"status", "success"},
                   {"clips", Frame::array({{{"clip_id", "s1"}, {"eligible", false}, {"code", "audio_missing"}, {"upload_bytes", 0},
                                            {"unmeasured", Frame::array()}}})}});
    QTest::mouseClick(find<QPushButton>(QStringLiteral("clip_completion_cloud_ask")), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return find(QStringLiteral("clip_completion_cloud_outcome")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("clip_completion_cloud_outcome"))->accessibleName().toStdString(),
              "This song's audio isn't on this computer. There's nothing to send.");
    auto* button = find<QPushButton>(QStringLiteral("clip_completion_cloud_ask"));
    ASSERT_NE(button, nullptr) << "a song that can't go online keeps the first button";

    // Registered before the second click, because the engine needs this answer ready when the
    // question arrives. 1572864 bytes divided by 1048576 gives the 1.5 MB in the estimate.
    sim.replyOnce(QStringLiteral("cloud_full_reanalysis"),
                  {{"status", "success"},
                   {"clips", Frame::array({{{"clip_id", "s1"}, {"eligible", true}, {"upload_bytes", 1572864}, {"unmeasured", Frame::array()}}})}});
    // click() does nothing on a disabled button, so without this check a button still busy would
    // show up only as a timeout below.
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent("cloud_full_reanalysis").size() == 2; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return find(QStringLiteral("clip_completion_cloud_confirm")) != nullptr; }))
        << find<QPushButton>(QStringLiteral("clip_completion_cloud_ask"))->objectName().toStdString();
    EXPECT_EQ(text("clip_completion_cloud_estimate").toStdString(), "Sending this song uploads about 1.5 MB from this computer.");
    // Nothing is submitted until the confirm button is pressed: only then does a request with
    // confirm set to true go out, and the submitted status brings up the check button.
    sim.replyOnce(QStringLiteral("cloud_full_reanalysis"),
                  {{"status", "success"}, {"clips", Frame::array({{{"clip_id", "s1"}, {"status", "submitted"}}})}});
    find<QPushButton>(QStringLiteral("clip_completion_cloud_confirm"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return find(QStringLiteral("clip_completion_cloud_check")) != nullptr; }));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("clip_completion_cloud_check"))->text().toStdString(), "Check now");
    EXPECT_EQ(sent("cloud_full_reanalysis").back()["confirm"], true);
}

// Adds the shared first step of the preparation tests: press the button, let the engine answer,
// and hand the button back in the state that the answer put it in.
class PrepareButtonTest : public LyricsAndPreparationTest {
protected:
    PrepareForMashupsButton* press(const Frame& reply)
    {
        // Permission to process is set before the button is built, so it is pressable from the
        // start.
        mixStore.setCanProcessNow(true);
        sim.replyOnce(QStringLiteral("process_now"), reply);
        auto* button = new PrepareForMashupsButton(services(), QStringLiteral("s1"), false, page);
        button->show();
        // The count is taken before the click because one test presses twice; a check for any sent
        // frame would pass on the earlier one.
        const std::size_t before = sent("process_now").size();
        QTest::mouseClick(find<QPushButton>(QStringLiteral("prepare_for_mashups")), Qt::LeftButton);
        // These are EXPECT checks because a fatal ASSERT returns without a value, which a function
        // returning a pointer can't do.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return sent("process_now").size() > before; }));
        EXPECT_TRUE(waitForAnswered(QStringLiteral("process_now")));
        settleEvents();  // the press goes on with the answer in queued turns
        return button;
    }
};

TEST_F(PrepareButtonTest, AnEmptyIntegerWorklistMeansReadyButARealZeroKeepsWatching)
{
    // The JSON library keeps integer 0 and real 0.0 apart. Only the integer is taken as an empty
    // worklist, meaning that there is nothing left to prepare.
    PrepareForMashupsButton* integer = press({{"status", "started"}, {"worklist_size", 0}, {"accepted", Frame::array()}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == QStringLiteral("prepare_for_mashups_already_ready_snackbar"); }));
    EXPECT_EQ(snackText().toStdString(), "This song is already ready for mashups.");
    EXPECT_FALSE(integer->watching());
    // The first button has to go before the second press, which looks up its target by an object
    // name that both share.
    delete integer;

    // A real number isn't accepted as a count, so 0.0 proves nothing about readiness and the
    // button goes on watching.
    PrepareForMashupsButton* real = press({{"status", "started"}, {"worklist_size", 0.0}, {"accepted", Frame::array()}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent("process_now").size() == 2; }));
    settleEvents();
    EXPECT_TRUE(real->watching());
}

TEST_F(PrepareButtonTest, NineHundredSecondsOfSilenceGiveUpWithTheTimeoutSnackBar)
{
    PrepareForMashupsButton* button = press({{"status", "started"}, {"worklist_size", 1}, {"accepted", Frame::array({"s1"})}});
    settleEvents();
    ASSERT_TRUE(button->watching());
    // Stops two seconds short of the bound, where the button must still be watching; the 4000 ms
    // that follow end two seconds past it.
    ASSERT_TRUE(advanceAnsweringBeats(PrepareForMashupsButton::kSilenceBoundMs - 2000));
    EXPECT_TRUE(button->watching());
    ASSERT_TRUE(advanceAnsweringBeats(4000));
    settleEvents();
    EXPECT_FALSE(button->watching());
    EXPECT_EQ(snackKey().toStdString(), "prepare_for_mashups_timeout_snackbar");
    // Giving up has to release the button, or the song could not be tried again.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("prepare_for_mashups"))->isEnabled(), true);
}

TEST_F(PrepareButtonTest, LosingAConnectedLinkGivesUpWithTheLostSnackBar)
{
    PrepareForMashupsButton* button = press({{"status", "started"}, {"worklist_size", 1}, {"accepted", Frame::array({"s1"})}});
    settleEvents();
    ASSERT_TRUE(button->watching());
    // The button reacts within this call: watching and the snack bar are checked right after it
    // with no wait between.
    mixStore.setWsStatus(MixStore::kStatusReconnecting);
    EXPECT_FALSE(button->watching());
    EXPECT_EQ(snackKey().toStdString(), "prepare_for_mashups_lost_snackbar");
    EXPECT_EQ(snackText().toStdString(), "Lost the connection while preparing this song. Reconnect to see if it finished.");
}

TEST_F(LyricsAndPreparationTest, APreviewRefusedWhileTheMixPlaysSaysSoAndTheMixStartingStopsAPreviewOnce)
{
    // This code gets a sentence of its own that tells the user what to do, in place of a general
    // failure text.
    sim.replyOnce(QStringLiteral("preview_clip"), {{"status", "error"}, {"code", "transport_playing"}});
    auto* button = new SongPreviewButton(services(), QStringLiteral("s1"), page);
    button->show();
    auto* press = find<QPushButton>(QStringLiteral("song_preview_button"));
    QTest::mouseClick(press, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == QStringLiteral("song_preview_failed_snackbar"); }));
    EXPECT_EQ(snackText().toStdString(), "Pause the mix first, then preview the song.");

    sim.replyOnce(QStringLiteral("preview_clip"), {{"status", "success"}, {"seconds", 30}});
    sim.reply(QStringLiteral("stop_clip_preview"), {{"status", "success"}});
    // A click on a disabled button is ignored, so the second press waits until the refused one has
    // let go of the button.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return press->isEnabled(); }));
    QTest::mouseClick(press, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return button->previewing(); }));
    // Reports twice that the mix is playing. The first report ends the preview, and the second
    // must not send another stop.
    mixStatus.applyTransportAck(true);
    mixStatus.applyTransportAck(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent("stop_clip_preview").size() == 1; }));
    settleEvents();
    EXPECT_EQ(sent("stop_clip_preview").size(), 1u);
    EXPECT_FALSE(button->previewing());
    // The button stays off after the preview has ended, because the mix is still playing.
    EXPECT_FALSE(press->isEnabled());
    auto* reason = find<QLabel>(QStringLiteral("song_preview_disabled_reason"));
    EXPECT_TRUE(reason->isVisible()) << "why the button is off shows on screen, not only in its tooltip";
    EXPECT_EQ(reason->text(), QStringLiteral("The mix is playing. Pause it to preview a song"));
}

TEST_F(LyricsAndPreparationTest, ARoleThatIsNotKnownSeesNoPreviewButton)
{
    SongDetailServices noRole = services();
    // The role is read through the mix store; without one it is unknown, and the button stays
    // hidden instead of assuming that previews are allowed.
    noRole.mix = nullptr;
    auto* button = new SongPreviewButton(noRole, QStringLiteral("s1"), page);
    EXPECT_FALSE(button->isVisibleTo(page));
}

}  // namespace
