/*
 * Drives the song detail widgets against a simulated engine and checks both what the screen says
 * and which frames the engine received. The widget tests script answers or place a song in the
 * library, build a widget under the fixture's page, act on it and look up its parts by object
 * name. Requests and answers travel in later event turns, so a test waits for a frame or a snack
 * bar before reading it, and settles the queue before claiming that nothing was sent. The last
 * test skips the widgets and hands a parsed refusal straight to the snack bar reporter.
 */
#include "song_detail_fixture.h"

#include "widgets/song_detail/clip_detail_content.h"
#include "widgets/song_detail/clip_detail_drawer.h"
#include "widgets/song_detail/clip_detail_view.h"
#include "widgets/song_detail/hide_toggle.h"
#include "widgets/song_detail/library_snack_bars.h"
#include "widgets/song_detail/metadata_edit_dialog.h"
#include "widgets/song_detail/query_clip_detail.h"
#include "utils/reply_failure.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using Frame = EngineSim::Frame;

class ClipDetailPaneTest : public SongDetailFixture {};

TEST_F(ClipDetailPaneTest, ARowEditSendsTheDistinctArtistsAndTheRowShowsItsValues)
{
    // The one-time answers are used up in order: the query made on opening finds s1 without
    // artists, and the one made after the save finds it with three. Both must be in place before
    // the pane is built, since building and showing it starts the first query.
    sim.replyOnce(QStringLiteral("query_clips"), {{"status", "ok"}, {"rows", Frame::array({{{"clip_id", "s1"}, {"title", "Song"}}})}});
    sim.replyOnce(QStringLiteral("query_clips"),
                  {{"status", "ok"}, {"rows", Frame::array({{{"clip_id", "s1"}, {"title", "Song"}, {"artists", {"a", "b", "c"}}}})}});
    sim.reply(QStringLiteral("set_clip_metadata_edit"), {{"status", "success"}});
    auto* detail = new QueryClipDetail(services(), row(R"({"clip_id":"s1","title":"Song","duration_seconds":3725,"arousal":0.125})"), page);
    detail->show();
    settleEvents();
    // Neither query answer carries these two values, so they come from the row passed in. 3725
    // seconds is 62 full minutes (3720) plus 5, with no step up to hours; arousal 0.125 is 12.5
    // percent, rounded up to 13.
    EXPECT_EQ(find<QLabel>(QStringLiteral("clip_detail_value_Duration"))->accessibleName().toStdString(), "62:05");
    EXPECT_EQ(find<QLabel>(QStringLiteral("clip_detail_value_Energy"))->accessibleName().toStdString(), "13%");

    QTest::mouseClick(find<QToolButton>(QStringLiteral("library_curation_metadata_edit_button")), Qt::LeftButton);
    auto* dialog = detail->findChild<MetadataEditDialog*>();
    ASSERT_NE(dialog, nullptr);
    // A title made only of spaces counts as blank, so the edit leaves the title key out instead of
    // sending an empty title.
    dialog->findChild<QLineEdit*>(QStringLiteral("library_curation_metadata_edit_title_field"))->setText(QStringLiteral("  "));
    // Names are split at commas and trimmed, then blanks and repeats are dropped while the first
    // position is kept: a, b, a, blank, c becomes a, b, c.
    dialog->findChild<QLineEdit*>(QStringLiteral("library_curation_metadata_edit_artists_field"))->setText(QStringLiteral(" a , b, a, , c "));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("library_curation_metadata_edit_save")), Qt::LeftButton);
    // A fatal check, because calling front() on an empty list is undefined.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sent("set_clip_metadata_edit").empty(); }));
    const Frame frame = sent("set_clip_metadata_edit").front();
    EXPECT_EQ(frame["clip_id"], "s1");
    EXPECT_EQ(frame["metadata_edits"].dump(), R"({"artists":["a","b","c"]})");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == QStringLiteral("library_curation_metadata_edit_saved_snackbar"); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent("query_clips").size() == 2; })) << "the identity is fetched again";
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return find<QLabel>(QStringLiteral("library_curation_clip_detail_artist"))->text() == QStringLiteral("a, b, c"); }));
    // Repeats the awaited condition so that a failure prints the text on screen, which a wait that
    // timed out can't show.
    EXPECT_EQ(find<QLabel>(QStringLiteral("library_curation_clip_detail_artist"))->text().toStdString(), "a, b, c");
}

TEST_F(ClipDetailPaneTest, TheCurrentStarClearsTheRatingAndARefusalIsUndoneAndSaid)
{
    // The song starts with a rating of 3, so star 3 is the current one and offers to clear, while
    // star 4 offers to rate. The engine's error reply then exercises the way back.
    holdResident(R"({"clip_id":"s1","title":"One","scalars":{"danceability":0.5,"arousal":0.125},"curation":{"rating":3}})");
    sim.reply(QStringLiteral("set_clip_rating"), {{"status", "error"}, {"code", "nope"}});
    auto* content = new ClipDetailContent(services(), *library.selectedClip(), page);
    content->show();
    auto* third = find<QToolButton>(QStringLiteral("library_curation_rating_star_3"));
    EXPECT_EQ(third->toolTip().toStdString(), "Clear rating");
    EXPECT_EQ(find<QToolButton>(QStringLiteral("library_curation_rating_star_4"))->toolTip().toStdString(), "Rate 4");
    QTest::mouseClick(third, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sent("set_clip_rating").empty(); }));
    // Clearing travels as an explicit null, not as 0 or a missing key.
    EXPECT_TRUE(sent("set_clip_rating").front()["rating"].is_null());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == QStringLiteral("library_curation_rating_failed_snackbar"); }));
    EXPECT_EQ(snackText().toStdString(), "Couldn't save that rating. The change was undone.");
    // The library must hold the old rating again, so that the store agrees with the message that
    // the change was undone.
    EXPECT_EQ(library.selectedClip()->rating, 3);
}

TEST_F(ClipDetailPaneTest, AGuestSeesNoEditButtonPlainStarsAndNoTags)
{
    // The guest class is set before the content is built, so the widgets are created for a guest
    // from the start. The curation below has no tags key, which reads as an empty list.
    mixStore.setConnectionClass(ConnectionClass::guest);
    holdResident(R"({"clip_id":"s1","title":"One","scalars":{},"curation":{"rating":2}})");
    auto* content = new ClipDetailContent(services(), *library.selectedClip(), page);
    content->show();
    EXPECT_EQ(find(QStringLiteral("library_curation_metadata_edit_button")), nullptr);
    EXPECT_EQ(find(QStringLiteral("library_curation_rating_star_1")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("library_curation_rating_star_plain_1"))->text().toStdString(), "★");
    EXPECT_EQ(find<QLabel>(QStringLiteral("library_curation_clip_detail_tags"))->text().toStdString(), "No tags");
    EXPECT_TRUE(find<QLabel>(QStringLiteral("library_curation_clip_detail_tags"))->font().italic());
    EXPECT_EQ(find(QStringLiteral("library_curation_tag_add_field")), nullptr);
}

TEST_F(ClipDetailPaneTest, TagsCompareExactlyAndAnExistingTagSendsNothing)
{
    holdResident(R"({"clip_id":"s1","title":"One","scalars":{},"curation":{"tags":["Chill"]}})");
    sim.reply(QStringLiteral("set_clip_tags"), {{"status", "success"}});
    auto* view = new ClipDetailView(services(), row(R"({"clip_id":"s1"})"), page);
    view->show();
    auto* field = find<QLineEdit>(QStringLiteral("library_curation_tag_add_field"));
    // The spaces are trimmed before the comparison, so this equals the tag already held. The field
    // is still emptied, though no request goes out.
    field->setText(QStringLiteral(" Chill "));
    QTest::keyClick(field, Qt::Key_Return);
    // Gives a wrongly queued request the chance to go out; without these turns the empty check
    // could pass too early.
    settleEvents();
    EXPECT_TRUE(sent("set_clip_tags").empty());
    EXPECT_TRUE(field->text().isEmpty());

    // Differs from the held tag in letter case alone, so it counts as new. The request carries the
    // whole list, old tags first, not just the added one.
    field->setText(QStringLiteral("chill"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent("set_clip_tags").size() == 1; }));
    EXPECT_EQ(sent("set_clip_tags").back()["tags"].dump(), R"(["Chill","chill"])");
    // The removal builds on the list left by the accepted addition: taking Chill out of Chill and
    // chill leaves chill.
    find<QToolButton>(QStringLiteral("library_curation_tag_remove_Chill"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent("set_clip_tags").size() == 2; }));
    EXPECT_EQ(sent("set_clip_tags").back()["tags"].dump(), R"(["chill"])");
}

TEST_F(ClipDetailPaneTest, AnIgnoredHideShowsTheRefusalAndTheWideDrawerStartsEmpty)
{
    // An "ignored" status is no error on the wire, yet it must be treated as a refusal. The false
    // passed to press goes out as hidden true, so it stands for the present state and the press
    // asks for the opposite.
    sim.replyOnce(QStringLiteral("set_clip_hidden"), {{"status", "ignored"}});
    TestSupport::run(HideToggle::press(services(), QStringLiteral("s1"), false, host));
    EXPECT_EQ(sent("set_clip_hidden").front()["hidden"], true);
    EXPECT_EQ(snackKey().toStdString(), "library_curation_hide_failed_snackbar");
    EXPECT_EQ(snackText().toStdString(), "Couldn't hide or unhide this song.");

    auto* drawer = new ClipDetailDrawer(services(), page);
    drawer->show();
    QWidget* empty = find(QStringLiteral("library_curation_clip_detail_empty"));
    ASSERT_TRUE(empty->isVisible());
    // Joining the label texts checks their wording, number and order in one comparison, so an
    // extra label would fail it too.
    QStringList texts;
    for (const QLabel* label : empty->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(), "Song details|No song selected.");
}

TEST_F(ClipDetailPaneTest, ARefusalIsLoggedEvenWithoutAHostAndShownWithDetailsWithOne)
{
    const TestSupport::ParsedJson reply(R"({"status":"ignored","code":"busy_clip","message":"not now"})");
    const EngineFailure refusal = EngineFailure::refused(ReplyFailure::fromReply(reply.element()));
    // With no host there is nowhere to show a snack bar, so the log is the one place this refusal
    // can be seen.
    LibrarySnackBars::reportRefusal(nullptr, QStringLiteral("k"), QStringLiteral("Couldn't hide or unhide this song."), refusal,
                                    QStringLiteral("set_clip_hidden"));
    EXPECT_TRUE(log.contains(QStringLiteral("set_clip_hidden refused"))) << log.lines().join('\n').toStdString();
    LibrarySnackBars::reportRefusal(host, QStringLiteral("k"), QStringLiteral("Couldn't hide or unhide this song."), refusal,
                                    QStringLiteral("set_clip_hidden"));
    EXPECT_EQ(snackKey().toStdString(), "k");
    // The reply's code and message don't appear in the plain sentence; the details button is
    // expected whenever a host shows such a refusal.
    EXPECT_NE(host->currentSnackBar()->findChild<QPushButton*>(QStringLiteral("failure_snackbar_details")), nullptr);
}

}  // namespace
