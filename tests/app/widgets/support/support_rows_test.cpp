/*
 * Exercises the support section as a user would: who sees its rows, sending a feedback note,
 * sending or saving diagnostics, and saving a recording. SetUp places one section on the fixture's
 * page, and the tests press its buttons and type into its note field by object name. The simulated
 * engine supplies the replies, so a test sets them before the press. Outcomes are read from the
 * snack bar, the widgets' state and the frames the engine received. The rows also work together: a
 * reference code from a diagnostics send can be attached to a note.
 */
#include "widgets/support/support_section.h"

#include "models/engine/engine_event.h"
#include "services/diagnostics/diagnostic_bundle_service.h"
#include "support/support_fixture.h"
#include "support/task_runner.h"
#include "support/zip_reader.h"
#include "widgets/support/feedback_row.h"
#include "widgets/support/save_recording_row.h"
#include "widgets/support/send_diagnostics_row.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using TestSupport::waitUntil;

class SupportRowsTest : public SupportFixture {
protected:
    void SetUp() override
    {
        SupportFixture::SetUp();
        // Needs the services and page made by the base SetUp. The page owns the section.
        section = new SupportSection(*services, page.get());
        page->show();
    }

    // Searches the whole page by object name, which includes parts of a snack bar such as its
    // details button. Gives null when nothing matches.
    template <typename T = QWidget>
    T* find(const QString& key) const
    {
        return page->findChild<T*>(key);
    }

    void writeNote(const QString& text) const { find<QPlainTextEdit>(FeedbackRow::kTextFieldKey)->setPlainText(text); }

    SupportSection* section = nullptr;
};

TEST_F(SupportRowsTest, OnlyTheHostSeesTheRowsAndSendingNeedsTheEngineHere)
{
    mixStore.setConnectionClass(ConnectionClass::guest);
    EXPECT_TRUE(section->isHidden());
    // isHidden() reports a widget's own state and not its parent's, so the hidden section does not
    // make these checks pass by itself.
    for (auto* row : section->findChildren<SupportRow*>())
        EXPECT_TRUE(row->isHidden()) << row->metaObject()->className();

    mixStore.setConnectionClass(ConnectionClass::host);
    EXPECT_FALSE(section->isHidden());
    EXPECT_FALSE(section->findChild<SaveRecordingRow*>()->isHidden());
    EXPECT_FALSE(section->findChild<FeedbackRow*>()->isHidden());
    EXPECT_TRUE(section->findChild<SendDiagnosticsRow*>()->isHidden());  // no engine address yet

    connectToSim();  // 127.0.0.1
    EXPECT_FALSE(section->findChild<SendDiagnosticsRow*>()->isHidden());
    mixStore.setIsLoopback(false);  // the engine says it is reached from elsewhere
    EXPECT_TRUE(section->findChild<SendDiagnosticsRow*>()->isHidden());
}

TEST_F(SupportRowsTest, FeedbackNoteLengthIsCountedInUtf8Bytes)
{
    connectToSim();
    sim.reply(QStringLiteral("submit_feedback"), {{"status", "ok"}});
    auto* send = find<QPushButton>(FeedbackRow::kButtonKey);

    // A note of nothing but whitespace counts as empty: the button is disabled and the hint shows.
    writeNote(QStringLiteral("   \n "));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(find(FeedbackRow::kEmptyNoteKey)->isHidden());

    struct Case {
        const char* name;
        QString note;
        bool sent;
    };
    // The limit is 8192 bytes. The last note has just 3000 characters, but at three bytes each it
    // takes 9000 bytes and is refused.
    const Case cases[] = {
        {"8192 bytes", QString(8192, u'a'), true},
        {"8193 bytes", QString(8193, u'a'), false},
        {"3000 three-byte characters", QString(3000, QChar(0x20AC)), false},
    };
    std::size_t sentSoFar = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The two trailing spaces show that the note is trimmed before it is measured: 8192
        // letters plus 2 spaces would be 8194 bytes, yet that note is sent, and without the
        // spaces.
        writeNote(row.note + QStringLiteral("  "));
        EXPECT_TRUE(find(FeedbackRow::kEmptyNoteKey)->isHidden());
        send->click();
        if (row.sent) {
            // The engine's count of received frames runs on across the cases, so the expected
            // count grows with each accepted note.
            ASSERT_TRUE(waitForAction(QStringLiteral("submit_feedback"), ++sentSoFar));
            EXPECT_EQ(sim.receivedActions(QStringLiteral("submit_feedback")).back()["text"], row.note.toStdString());
            ASSERT_TRUE(waitUntil([&] { return snackBarText() == QStringLiteral("Feedback sent. Thank you."); }));
            EXPECT_TRUE(find<QPlainTextEdit>(FeedbackRow::kTextFieldKey)->toPlainText().isEmpty());
        } else {
            // Read without waiting, because an overlong note is refused before anything goes to
            // the engine. The field keeps the note exactly as typed, spaces included.
            EXPECT_EQ(snackBarText(), QStringLiteral("Your note is too long. Shorten it and send again."));
            EXPECT_EQ(find<QPlainTextEdit>(FeedbackRow::kTextFieldKey)->toPlainText(), row.note + QStringLiteral("  "));
            settle();
            EXPECT_EQ(sim.receivedActions(QStringLiteral("submit_feedback")).size(), sentSoFar);
        }
        // Clears the message, so the next case cannot match text left over from this one.
        overlay->removeCurrentSnackBar();
    }
}

// The engine's own message, "feedback is off", does not appear in the sentence shown; the snack
// bar has a details button, and the note stays in its field.
TEST_F(SupportRowsTest, RefusedFeedbackKeepsTheNoteAndExplains)
{
    connectToSim();
    sim.reply(QStringLiteral("submit_feedback"), {{"status", "disabled"}, {"message", "feedback is off"}});
    writeNote(QStringLiteral("Great night"));
    find<QPushButton>(FeedbackRow::kButtonKey)->click();

    ASSERT_TRUE(waitUntil([&] { return snackBar(FeedbackRow::kFailedKey) != nullptr; }));
    EXPECT_EQ(snackBarText(), QStringLiteral("Sending feedback isn't available right now. Your note is still here if you want to copy it."));
    EXPECT_NE(find(QStringLiteral("failure_snackbar_details")), nullptr);
    EXPECT_EQ(find<QPlainTextEdit>(FeedbackRow::kTextFieldKey)->toPlainText(), QStringLiteral("Great night"));
}

TEST_F(SupportRowsTest, SentDiagnosticsGiveAReferenceThatTheNoteMayCarry)
{
    connectToSim();
    sim.reply(QStringLiteral("upload_diagnostics"), {{"status", "ok"}, {"ref", "QX-7"}});
    sim.reply(QStringLiteral("submit_feedback"), {{"status", "ok"}});
    // Without a reference code there is nothing to attach, so the box is hidden at first.
    EXPECT_TRUE(find<QCheckBox>(FeedbackRow::kAttachKey)->isHidden());

    auto* send = find<QPushButton>(SendDiagnosticsRow::kButtonKey);
    send->click();
    send->click();  // busy: the second press does nothing
    // The reference line shows once the answer came (the label in it is never hidden by itself).
    ASSERT_TRUE(waitUntil([&] { return find(SendDiagnosticsRow::kLastRefKey)->isVisible(); }));
    settle();  // a second upload, were one sent, would have arrived
    const auto uploads = sim.receivedActions(QStringLiteral("upload_diagnostics"));
    ASSERT_EQ(uploads.size(), 1u);
    const QString zipPath = QString::fromStdString(uploads[0]["zip_path"].get<std::string>());
    EXPECT_EQ(QFileInfo(zipPath).absolutePath(), directories.path(QStringLiteral("cache/diagnostics")));
    EXPECT_TRUE(ZipReader::pythonAccepts(zipPath));

    EXPECT_EQ(find<QLabel>(SendDiagnosticsRow::kLastRefKey)->text(), QStringLiteral("Last reference code: QX-7"));
    EXPECT_NE(snackBar(QStringLiteral("diagnostics_ref_snackbar")), nullptr);
    EXPECT_EQ(section->lastReference(), QStringLiteral("QX-7"));
    find<QAbstractButton>(SendDiagnosticsRow::kCopyRefKey)->click();
    EXPECT_EQ(clipboard.texts, QStringList{QStringLiteral("QX-7")});

    // The box appears with the code but unticked, so the code goes along only after the user ticks
    // it. It then travels in its own ref field and leaves the note's text unchanged.
    auto* attach = find<QCheckBox>(FeedbackRow::kAttachKey);
    EXPECT_FALSE(attach->isHidden());
    EXPECT_FALSE(attach->isChecked());
    EXPECT_EQ(attach->text(), QStringLiteral("Include reference code QX-7"));
    attach->setChecked(true);
    writeNote(QStringLiteral("It skipped"));
    find<QPushButton>(FeedbackRow::kButtonKey)->click();
    ASSERT_TRUE(waitForAction(QStringLiteral("submit_feedback")));
    const auto note = sim.receivedActions(QStringLiteral("submit_feedback")).back();
    EXPECT_EQ(note["text"], "It skipped");
    EXPECT_EQ(note["ref"], "QX-7");
}

TEST_F(SupportRowsTest, SaveRecordingOutcomes)
{
    connectToSim();
    std::vector<EngineEvent> recorded;
    // Collects the events reported through the request layer; a case that expects no event checks
    // that this list stays empty.
    services->requests().setEventRecorder([&](const EngineEvent& event) { recorded.push_back(event); });
    struct Case {
        const char* name;
        EngineSim::Frame reply;
        QString snackKey;
        QString text;
        // No value means that no event is expected at all, while an empty string means an event
        // whose summary is empty, as for a recording saved without a path.
        std::optional<QString> summary;
        std::optional<QString> detail;
    };
    // For a saved file the summary is the last part of the path, take.wav, and the detail comes
    // from written_samples, 960. A refused save records no event.
    const Case cases[] = {
        {"saved with a path", {{"status", "success"}, {"path", "/Users/a/Music/take.wav"}, {"written_samples", 960}},
         SnackBar::kDefaultKey, QStringLiteral("Saved recording to /Users/a/Music/take.wav."), QStringLiteral("take.wav"),
         QStringLiteral("960 samples")},
        {"saved without a path", {{"status", "success"}}, SnackBar::kDefaultKey, QStringLiteral("Recording saved."), QString(),
         std::nullopt},
        {"refused", {{"status", "error"}, {"code", "disk_full"}, {"message", "no space"}}, SaveRecordingRow::kFailedKey,
         QStringLiteral("Couldn't save the recording. Try again."), std::nullopt, std::nullopt},
    };
    auto* row = section->findChild<SaveRecordingRow*>();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Drops the events of the previous case, so the size check below counts this case alone.
        recorded.clear();
        sim.replyOnce(QStringLiteral("save_recording"), item.reply);
        row->button()->click();
        ASSERT_TRUE(waitUntil([&] { return snackBar(item.snackKey) != nullptr; }));
        EXPECT_EQ(snackBarText(), item.text);
        // The request asks for the last 60 seconds in each case.
        EXPECT_EQ(sim.receivedActions(QStringLiteral("save_recording")).back()["last_seconds"], 60);
        ASSERT_EQ(recorded.size(), item.summary ? 1u : 0u);
        if (item.summary) {
            EXPECT_EQ(recorded[0].kind(), EngineEventKind::saveRecording);
            EXPECT_EQ(recorded[0].summary(), *item.summary);
            EXPECT_EQ(recorded[0].detail(), item.detail);
        }
        overlay->removeCurrentSnackBar();
    }
}

// No engine is connected here, so saving must work without one. The button is disabled while the
// archive is written and enabled again afterwards.
TEST_F(SupportRowsTest, SavedDiagnosticsGoToDocumentsWhenThereIsNoDownloadsFolder)
{
    directories.setHasDownloads(false);
    find<QPushButton>(QStringLiteral("save_diagnostics_button"))->click();
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("save_diagnostics_button"))->isEnabled());

    // The archive name depends on the time. It is worked out after the press, so the fixture's
    // clock must still show the time at which the save began.
    const QString archive = directories.documents() + u'/' + DiagnosticBundleService::archiveNameFor(clock.wallMs());
    ASSERT_TRUE(waitUntil([&] { return !snackBarText().isEmpty(); }, 10000));
    EXPECT_EQ(snackBarText(), QStringLiteral("Saved diagnostics to %1.").arg(archive));
    EXPECT_TRUE(ZipReader::pythonAccepts(archive));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("save_diagnostics_button"))->isEnabled());
}

}  // namespace
