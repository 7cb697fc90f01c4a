/*
 * Feeds inbound frames to the engine link and checks what becomes of them: completed replies,
 * routed pushes, or drops that raise a counter and leave a log line. Frames come from the
 * simulated engine over a socket, so tests wait for an effect before asserting, or go straight
 * into receiveTextFrame, which handles a small frame before it returns when nothing is queued.
 * Counters add up over a test, so a frame's effect is read as an exact total or against a value
 * noted before. The later tests need no link: they check which buffers the frame parser keeps, how
 * wide characters survive it, and how log text is masked and cut.
 */
#include "services/engine_link/dropped_frame_snippet.h"
#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/link_socket.h"
#include "services/engine_link/link_supervisor.h"
#include "services/engine_link/reply_routing_exception.h"
#include "support/engine_link_fixture.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"
#include "utils/app_log.h"
#include "utils/log_field_cap.h"

#include <nlohmann/json.hpp>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::startRequest;

const QString kInboundInstallId = QStringLiteral("0f8e2a6c-3b1d-4c5e-9a7f-1d2e3f4a5b6c");

class EngineInboundTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
    }

    // Returns once the service has stamped an inbound frame. The test clock moves one millisecond
    // first, because two frames in the same millisecond would leave lastInboundMs unchanged and
    // the wait would run out. A failed ASSERT here leaves just this helper, so the calling test
    // goes on.
    void pushText(const QString& text)
    {
        const std::optional<qint64> before = service.lastInboundMs();
        clock.advanceMs(1);
        sim.sendText(sim.lastClient(), text);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return service.lastInboundMs() != before; }));
    }
};

TEST_F(EngineInboundTest, ChunksArrivingTwoZeroTwoOneCompleteOnceWithTheLaterText)
{
    const std::string whole = R"({"request_id":"X","status":"success","mix_name":"Café ★ nights"})";
    sim.handle(QStringLiteral("get_mix_overview"), [&](int client, const Frame& request) {
        const QString id = EngineSim::requestIdOf(request);
        std::string text = whole;
        // The first capital X is the placeholder id, since nothing ahead of it in the text holds
        // another.
        text.replace(text.find("X"), 1, id.toStdString());
        // Pieces are turned into QString one by one, so a cut inside a UTF-8 sequence would spoil
        // a character. Both cuts land ahead of the mix name: with a 36-character id the text has
        // 102 bytes, the cuts fall at 34 and 68, and the é starts at byte 87. The last piece takes
        // the remainder of the division.
        const std::size_t third = text.size() / 3;
        sim.sendChunkHeader(client, id, 3);
        // Sequence 2 is sent twice. If arrivals were counted instead of distinct numbers, the
        // second one would be the third arrival and complete the reply with piece 1 still absent.
        sim.sendChunk(client, id, 2, QStringLiteral("garbage that must be replaced"));
        sim.sendChunk(client, id, 0, QString::fromStdString(text.substr(0, third)));
        sim.sendChunk(client, id, 2, QString::fromStdString(text.substr(2 * third)));
        sim.sendChunk(client, id, 1, QString::fromStdString(text.substr(third, third)));
        // By now the id is settled, so this frame is the one drop the test waits for. It also
        // shows that the first completion stands, as the status stays "success".
        sim.send(client, {{"request_id", id.toStdString()}, {"status", "late duplicate"}});
    });

    const auto outcome = startRequest(service.sendRequest(OrderedJson{{"action", "get_mix_overview"}, {"accept_chunked", true}}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done && service.droppedMessageCount() == 1; }));

    ASSERT_TRUE(outcome->reply);
    EXPECT_EQ(outcome->reply->text("status"), QStringLiteral("success"));
    EXPECT_EQ(outcome->reply->text("mix_name"), QStringLiteral("Café ★ nights"));
    EXPECT_EQ(service.chunkAssemblies().size(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("reply for unknown/settled request_id=")));
}

TEST_F(EngineInboundTest, NinthAssemblyEvictsTheOldest)
{
    for (int i = 1; i <= 9; ++i)
        sim.sendChunkHeader(sim.lastClient(), QStringLiteral("r%1").arg(i), 2);
    // One socket keeps its frames in order, so once r9 is known the eight headers before it have
    // been taken in.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return service.chunkAssemblies().ids().contains(QStringLiteral("r9")); }));

    EXPECT_EQ(service.chunkAssemblies().ids(),
              QStringList({"r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}));
    EXPECT_TRUE(log.contains(QStringLiteral("[warn] [ws] chunk assembly buffer full — evicting stale r1")));

    // A piece for the evicted assembly is treated like one for an id that never existed: it is
    // counted and does not open r1 again.
    pushText(QStringLiteral(R"({"chunk_of":"r1","seq":0,"data":"{"})"));
    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("chunk for unknown/settled request_id=r1 — dropped (droppedMessageCount=1)")));
}

// One bad frame and the log text it must leave. The name becomes part of the test's name, where
// googletest takes letters, digits and underscores. The logged text is a fragment, without the
// level and tag that some other tests here spell out.
struct DroppedCase {
    const char* name;
    const char* frame;
    const char* logged;
};

class EngineDroppedFrameTest : public EngineInboundTest, public ::testing::WithParamInterface<DroppedCase> {};

TEST_P(EngineDroppedFrameTest, CountsAndLogsTheDrop)
{
    // Opens an assembly of two chunks, so the chunk cases fail for their own fault and not for an
    // unknown id. The header is no drop itself, which is why the expected lines say
    // droppedMessageCount=1. With two chunks the valid numbers are 0 and 1, so seq 2 is the first
    // one out of range.
    pushText(QStringLiteral(R"({"chunked":true,"request_id":"open","total_chunks":2})"));
    pushText(QString::fromUtf8(GetParam().frame));

    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().logged))) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(mixStore.isConnected());
}

// The count of 2 to the 40th, 1099511627776, does not fit 32 bits: narrowed to an int it would
// become 0 and be logged as total_chunks=0. The expected line therefore also checks that the
// number is read at full width.
INSTANTIATE_TEST_SUITE_P(
    Frames, EngineDroppedFrameTest,
    ::testing::Values(
        DroppedCase{"not_json", "{oops", "dropping malformed/unhandled inbound frame (droppedMessageCount=1)"},
        DroppedCase{"not_an_object", "[1,2]", "dropping malformed/unhandled inbound frame (droppedMessageCount=1)"},
        DroppedCase{"header_without_chunks", R"({"chunked":true,"request_id":"c9","total_chunks":0})",
                    "chunked header for c9 has invalid total_chunks=0 — dropped (droppedMessageCount=1)"},
        DroppedCase{"header_announcing_2_to_the_40_chunks", R"({"chunked":true,"request_id":"c9","total_chunks":1099511627776})",
                    "chunked header for c9 announces 1099511627776 chunks, more than 4096 — dropped (droppedMessageCount=1)"},
        DroppedCase{"chunk_seq_out_of_range", R"({"chunk_of":"open","seq":2,"data":"x"})",
                    "malformed chunk (rid=open seq=2) — dropped (droppedMessageCount=1)"},
        DroppedCase{"chunk_without_data", R"({"chunk_of":"open","seq":0})",
                    "malformed chunk (rid=open seq=0) — dropped (droppedMessageCount=1)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both chunk frames are valid JSON on their own. It is the joined text, {"a":], that cannot be
// parsed, so the drop comes after the last piece arrives and counts once for the whole reply.
TEST_F(EngineInboundTest, ReassembledReplyThatIsNotJsonIsDropped)
{
    pushText(QStringLiteral(R"({"chunked":true,"request_id":"r1","total_chunks":2})"));
    pushText(QStringLiteral(R"({"chunk_of":"r1","seq":1,"data":"]"})"));
    pushText(QStringLiteral(R"({"chunk_of":"r1","seq":0,"data":"{\"a\":"})"));

    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("[error] [ws] reassembled chunked reply for r1 failed to decode — dropped "
                                            "(droppedMessageCount=1)")));
    EXPECT_EQ(service.chunkAssemblies().size(), 0);
}

TEST_F(EngineInboundTest, AnAssemblyThatGrowsPastSixtyFourMebibytesIsDroppedAndCounted)
{
    // Handed straight to the link's way in: a socket adds nothing here but seconds.
    QString piece = QStringLiteral(R"({"chunk_of":"big","seq":0,"data":")") + QString(16 << 20, u'x') + QStringLiteral(R"("})");
    // The first 0 in the text is the sequence number, as the members before it hold no digit.
    const qsizetype seqAt = piece.indexOf(u'0');
    // Six chunks are announced and five sent, so the assembly cannot complete before it meets the
    // size bound.
    service.receiveTextFrame(QStringLiteral(R"({"chunked":true,"request_id":"big","total_chunks":6})"));
    for (int seq = 0; seq < 4; ++seq) {
        // Changing one digit saves building 16 MiB again, and works while the number has a single
        // digit. A copy the service still holds keeps its own text, because QString detaches on
        // write.
        piece[seqAt] = QChar(u'0' + seq);
        service.receiveTextFrame(piece);
    }
    // Four pieces of 16777216 characters make exactly 67108864 bytes, which is still allowed. This
    // single byte is what takes the assembly past the bound.
    service.receiveTextFrame(QStringLiteral(R"({"chunk_of":"big","seq":4,"data":"x"})"));
    // Pieces this large are parsed on the link's worker, each in its turn.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return service.waitingFrameCount() == 0; }));

    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "[warn] [ws] chunked reply rid=big grew past 67108864 bytes — dropped (droppedMessageCount=1)")));
    EXPECT_EQ(service.chunkAssemblies().size(), 0) << "its pieces are freed";

    // Nothing is waiting any more, so this small frame is handled within the call and the count
    // can be read without a wait.
    service.receiveTextFrame(QStringLiteral(R"({"chunk_of":"big","seq":5,"data":"x"})"));
    EXPECT_EQ(service.droppedMessageCount(), 2) << "later pieces find no assembly";
}

// The second frame brings a lower recv_seq and no contiguous mark: 5 stays, and so does the -1
// from the first frame. A contiguous mark of -1 still counts as seen. Nobody subscribes to "noop",
// yet its marks are taken, so reading them does not depend on the push being handled.
TEST_F(EngineInboundTest, ReceiveMarksNeverGoDownOnASocket)
{
    push({{"event", "noop"}, {"recv_seq", 5}, {"recv_contiguous_seq", -1}});
    push({{"event", "noop"}, {"recv_seq", 3}});

    EXPECT_EQ(service.receiveMarks().recvSeq(), 5);
    EXPECT_EQ(service.receiveMarks().recvContiguousSeq(), -1);
    EXPECT_TRUE(service.receiveMarks().contiguousMarkSeen());
    EXPECT_EQ(service.unhandledPushCount(), 2);
}

TEST_F(EngineInboundTest, LearnsTheEngineInstallIdFromAnyFrame)
{
    // The id travels on a push that has no handler, so it must be learned from the frame itself
    // and not by a subscriber. It is stored under the address the link is connected to.
    push({{"event", "noop"}, {"host_install_id", kInboundInstallId.toStdString()}});

    EXPECT_EQ(hostIdentity.lastLearnedIdFor(service.url()), kInboundInstallId);
}

TEST_F(EngineInboundTest, DroppedFrameSnippetMasksSecretsBeforeTheCut)
{
    const QString secret = QStringLiteral("s3cr3t-join-value");
    // The secret starts at character 102, counted from zero, and is 17 long, so it lies wholly
    // within the first 120 characters and would be logged in full if it were not masked. The stray
    // text at the end breaks the JSON, so masking has to work on text that does not parse.
    const QString frame = QStringLiteral(R"({"action":"x","padding":")") + QString(60, u'p')
        + QStringLiteral(R"(","join_secret":")") + secret + QStringLiteral(R"(", "oops)");
    pushText(frame);

    const QStringList lines = log.lines();
    ASSERT_FALSE(lines.isEmpty());
    const QString logged = lines.filter(QStringLiteral("dropping malformed/unhandled inbound frame")).join(u'\n');
    // Without this check the next one would pass on an empty string, even if no drop had been
    // logged.
    EXPECT_FALSE(logged.isEmpty());
    EXPECT_FALSE(logged.contains(QStringLiteral("s3cr3t")));
}

TEST_F(EngineInboundTest, SubscribersTakeTheirPushesWhileTheyLive)
{
    int applied = 0;
    auto subscriber = std::make_unique<QObject>();
    // The handler's return value decides the count: true means the push was applied, false leaves
    // it unhandled. The QObject passed along bounds the subscription's life.
    service.subscriptions().subscribe(QStringLiteral("pool_changed"), subscriber.get(), [&](const EngineFrame&) {
        ++applied;
        return true;
    });
    QObject passer;
    service.subscriptions().subscribe(QStringLiteral("stt_progress"), &passer, [](const EngineFrame&) { return false; });

    push({{"event", "pool_changed"}, {"collection", "main"}});
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(service.unhandledPushCount(), 0);

    push({{"event", "stt_progress"}});
    EXPECT_EQ(service.unhandledPushCount(), 1) << "a handler that applied nothing leaves the push unhandled";

    // Destroying the object ends its subscription with no unsubscribe call. The same push then
    // finds no taker and counts as unhandled.
    subscriber.reset();
    push({{"event", "pool_changed"}, {"collection", "main"}});
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(service.unhandledPushCount(), 2);
}

TEST_F(EngineInboundTest, AReplyWhoseSubscriberThrowsFailsItsRequestInsteadOfCompletingIt)
{
    QObject store;
    // This subscription is keyed by the shape of a reply, not by an event name, so it runs while
    // the answer to the request is being routed. Its exception must reach the waiting request as a
    // ReplyRoutingException, count as a drop and leave the connection up.
    service.subscriptions().subscribe(ReplyShape::clipCounts, &store,
                                      [](const EngineFrame&) { throw std::runtime_error("the store refused the counts"); });
    sim.reply(QStringLiteral("get_playlist_clip_counts"), {{"status", "success"}, {"counts", {{"Warm-up", 12}}}});

    const auto outcome = startRequest(service.sendRequest(OrderedJson{{"action", "get_playlist_clip_counts"}}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done; }));

    EXPECT_TRUE(outcome->failedWith<ReplyRoutingException>());
    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("was delivered but routing it threw")));
    EXPECT_TRUE(mixStore.isConnected());
}

struct SnippetCase {
    const char* name;
    QString text;
    QString snippet;
};

TEST_F(EngineInboundTest, HostileFramesAreDroppedWithOneShortLineAndTheLinkKeepsWorking)
{
    // The brackets balance and the text is well-formed JSON, so it is the nesting of 30000 arrays
    // that gets this frame refused.
    const QString deep = QStringLiteral(R"({"event":"pool_changed","token":1,"a":)") + QString(30000, u'[') + QString(30000, u']')
                         + QStringLiteral("}");
    // A 10 MiB token value followed by stray text: the frame does not parse, and its log line must
    // neither grow with it nor show the value.
    const QString huge = QStringLiteral(R"({"event":"x","token":")") + QString(10 * 1024 * 1024, u't') + QStringLiteral(R"(" oops)");
    for (const QString& frame : {deep, huge}) {
        const qint64 dropped = service.droppedMessageCount();
        sim.sendText(sim.lastClient(), frame);
        // A large frame is parsed on the link's worker: wait for its verdict.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return service.droppedMessageCount() == dropped + 1; }, 20000));
    }
    const QStringList lines = log.lines().filter(QStringLiteral("dropping malformed/unhandled inbound frame"));
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_LT(line.size(), 1000);
        EXPECT_FALSE(line.contains(QStringLiteral("tttttttttt")));
    }
    EXPECT_TRUE(service.isConnected());
}

TEST_F(EngineInboundTest, AMessageOverTheBoundIsRefusedCountedAndTheLinkRedials)
{
    const qint64 dropped = service.droppedMessageCount();
    const int connections = sim.connectionCount();
    // One character over the limit, and each x is one byte in UTF-8, so this is the smallest
    // message that must be refused.
    sim.sendText(sim.lastClient(), QString(LinkSocket::kMaxIncomingMessageBytes + 1, u'x'));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return service.droppedMessageCount() == dropped + 1; }, 20000));
    const QStringList lines = log.lines().filter(QStringLiteral("refused an engine message over 64 MiB"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_LT(lines.first().size(), 200);

    // Reconnecting is timed by the test's clock, which stands still unless moved, so the first
    // delay has to be passed by hand.
    clock.advanceMs(LinkSupervisor::kInitialReconnectDelayMs);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return sim.connectionCount() > connections; }, 20000));
}

TEST(EngineFrameParserTest, KeepsTheDocumentOfAnOrdinaryFrameButNotOfAChunk)
{
    EngineFrameParser parser;
    const QString piece(qsizetype(1) << 20, u'd');
    // The parsed frame is a temporary that is gone when this statement ends, so the next line sees
    // what the parser keeps with no frame alive.
    ASSERT_TRUE(parser.parse(QStringLiteral(R"({"event":"mix_view_updated","pad":"%1"})").arg(piece)));
    EXPECT_GE(parser.keptDocumentBytes(), std::size_t(1) << 20) << "an ordinary frame's document is kept for the next";

    {
        // The inner block ends this frame's life before keptDocumentBytes is read again, since the
        // document is freed together with the frame.
        const Expected<EngineFrame, DecodeError> chunk
            = parser.parse(QStringLiteral(R"({"chunk_of":"r-1","seq":0,"data":"%1"})").arg(piece));
        ASSERT_TRUE(chunk);
        EXPECT_EQ(chunk->text("chunk_of"), QStringLiteral("r-1"));
    }
    EXPECT_EQ(parser.keptDocumentBytes(), 0U) << "the chunk's document, filled by its piece, is freed with it";

    ASSERT_TRUE(parser.parse(QStringLiteral(R"({"event":"tick"})")));
    EXPECT_GT(parser.keptDocumentBytes(), 0U) << "documents are kept again after it";
}

TEST(EngineFrameParserTest, LetsGoOfWhatAnOutsizedFrameGrewAndStillParsesAfter)
{
    EngineFrameParser parser;
    ASSERT_TRUE(parser.parse(QStringLiteral(R"({"event":"small"})")));
    const std::size_t small = parser.retainedBytes();
    EXPECT_GT(small, 0U);

    // The padding alone equals the capacity the parser may keep, so with the text around it the
    // frame is over. The frame must still be readable, while the parser's retained bytes fall back
    // to no more than after the small frame.
    const QString outsized = QStringLiteral(R"({"event":"big","pad":")")
                             + QString(qsizetype(EngineFrameParser::kKeptCapacityBytes), u'p') + QStringLiteral(R"("})");
    const auto big = parser.parse(outsized);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->text("event"), QStringLiteral("big"));
    EXPECT_LE(parser.retainedBytes(), small);

    const auto after = parser.parse(QStringLiteral(R"({"event":"after"})"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->text("event"), QStringLiteral("after"));
}

TEST(EngineFrameParserTest, EveryTextComesOutAsItWentInWhereverItsWideCharactersFall)
{
    // A run of 37 is no multiple of 8, 16 or 32, so code that converts characters in blocks meets
    // the wide one partway through a block.
    const QString asciiRun(37, u'a');
    // Text and expectation differ in the last case alone: 0xD83C is the first half of a surrogate
    // pair, has no UTF-8 form without its second half, and comes out as the replacement character.
    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        {"plain", QStringLiteral("Midnight City"), QStringLiteral("Midnight City")},
        {"accents and symbols", QStringLiteral("Café ★ nights"), QStringLiteral("Café ★ nights")},
        {"a pair after a long run", asciiRun + QStringLiteral("\U0001F3B6") + asciiRun, asciiRun + QStringLiteral("\U0001F3B6") + asciiRun},
        {"wide characters on both sides of a run", QStringLiteral("ü") + asciiRun + QStringLiteral("ß"),
         QStringLiteral("ü") + asciiRun + QStringLiteral("ß")},
        {"a lone high surrogate", asciiRun + QChar(0xD83C) + QStringLiteral("x"), asciiRun + QChar(QChar::ReplacementCharacter) + QStringLiteral("x")},
    };
    EngineFrameParser parser;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto frame = parser.parse(QStringLiteral(R"({"title":")") + each.text + QStringLiteral(R"("})"));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->text("title"), each.expected);
    }
}

// The text buffer is sized for one byte a character until a wide one turns
// up; wide characters late in a frame then need more room than that, in the
// kept buffer, across into a mapped one, or in a wider mapped one. What was
// written before must come along each time.
TEST(EngineFrameParserTest, AWideTailThatOutgrowsTheBufferKeepsTheTextBeforeIt)
{
    const qsizetype keptBytes = qsizetype(EngineFrameParser::kKeptTextBytes);
    const QString wideTail = QString(4096, QChar(0x2605));  // three bytes each
    // The stars take 12288 bytes but count as 4096 characters. In the second case the text has
    // about 1900 characters fewer than the kept buffer has bytes, so it seems to fit, yet it needs
    // about 6300 bytes more than that. In the third the ASCII part alone is already 6000 over.
    const struct {
        const char* name;
        qsizetype asciiBefore;
    } cases[] = {
        {"within the kept buffer", keptBytes / 4},
        {"from the kept buffer to a mapped one", keptBytes - 6000},
        {"to a wider mapped one", keptBytes + 6000},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EngineFrameParser parser;
        ASSERT_TRUE(parser.parse(QStringLiteral(R"({"event":"small"})")));
        QString before(each.asciiBefore, u'a');
        // Puts a marker letter every 4093 characters, for example an l at 4093 because 4093 % 26
        // is 11. In a plain run of a's, a block that was shifted or copied twice would go
        // unnoticed.
        for (qsizetype at = 0; at < before.size(); at += 4093)
            before[at] = QChar(char16_t(u'a' + at % 26));
        const auto frame = parser.parse(QStringLiteral(R"({"title":")") + before + wideTail + QStringLiteral(R"("})"));
        ASSERT_TRUE(frame);
        // Compared with == inside EXPECT_TRUE so that a failure does not print both long texts.
        EXPECT_TRUE(frame->text("title") == before + wideTail);
    }
}

TEST(AppLogBoundsTest, AHugeRecordIsCutAndLeavesTheSessionsEarlierRecords)
{
    AppLogCapture log;
    AppLog::i(QStringLiteral("test"), QStringLiteral("before"));
    AppLog::i(QStringLiteral("test"), QString(3 * 1024 * 1024, u's'), QString(50 * 1024 * 1024, u'd'));
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.first(), QStringLiteral("[info] [test] before"));
    // Both long texts must be cut, as either one alone would break this bound. Three times the cap
    // for one field leaves room for two cut fields, the prefix and the notes about the cut.
    EXPECT_LT(lines.last().size(), 3 * LogFieldCap::kMaxChars);
    EXPECT_TRUE(lines.last().contains(QStringLiteral("more characters cut]")));
}

TEST(DroppedFrameSnippetTest, CutsAtOneHundredTwentyCharactersAfterMasking)
{
    // The password's value starts before the cut: the cut text's masking still hides it.
    const QString longPrefix = QStringLiteral(R"({"a":")") + QString(90, u'a') + QStringLiteral(R"(",)");
    // In the straddling case the prefix is 98 characters and the password's value starts at 110,
    // so its 15 characters run past the cut at 120. The masked value is 10 long and ends exactly
    // at the cut, so the ellipsis follows its closing bracket. A text of exactly 120 gets no
    // ellipsis; one of 121 loses its last character and gains one.
    const SnippetCase cases[] = {
        {"short_text_unchanged", QStringLiteral("{oops"), QStringLiteral("{oops")},
        {"exactly_120", QString(120, u'x'), QString(120, u'x')},
        {"longer_cut_with_ellipsis", QString(121, u'x'), QString(120, u'x') + QStringLiteral("…")},
        {"secret_in_json_masked", QStringLiteral(R"({"token":"abc","n":1})"), QStringLiteral(R"({"token":"[redacted]","n":1})")},
        {"secret_straddling_the_cut_masked", longPrefix + QStringLiteral(R"("password":"hunter2-hunter2"})"),
         (longPrefix + QStringLiteral(R"("password":"[redacted]"})")).left(120) + QStringLiteral("…")},
        {"secret_in_broken_text_masked", QStringLiteral(R"({"pairing_secret":"xyz" oops)"),
         QStringLiteral(R"({"pairing_secret":"[redacted]" oops)")},
    };
    for (const SnippetCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(droppedFrameSnippet(c.text), c.snippet);
    }
}

}  // namespace
