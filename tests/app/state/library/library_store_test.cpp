/*
 * Drives LibraryStore's clip list and its curation writes over a simulated engine link. The
 * fixture loads a small library before each test, and its handlers park rating and tag requests in
 * `held` instead of answering them, so a test decides when and in what order replies go out. A
 * write runs from the store through a sender lambda and LibraryRequests to the simulator, and its
 * bool comes back in a Started outcome. The tests compare what the store shows before the reply,
 * after it, and after overlapping writes or a list replacement.
 */
#include "state/library/library_store.h"

#include "services/library/library_clips_of.h"
#include "services/library/library_requests.h"
#include "support/engine_link_fixture.h"
#include "support/parsed_json.h"
#include "support/task_runner.h"

#include <QSignalSpy>

#include <memory>
#include <vector>
#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::waitUntil;

// Two of the four entries decode. "Broken" has a number in genre_top1 and the last entry is a bare
// string, so both are left out. Song A's rating of 3 is the value that failed writes must fall
// back to.
constexpr const char* kLibrary = R"({"clips":[
    {"clip_id":"Song A","scalars":{},"curation":{"rating":3,"tags":["old"]}},
    {"clip_id":"Song B","scalars":{}},
    {"clip_id":"Broken","scalars":{"genre_top1":7}},
    "not a record"]})";

// The store's curation writes against `engine_sim`; the test answers each
// write itself, in the order it chooses.
class LibraryStoreTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);
        answerHeartbeats();
        for (const char* action : {"set_clip_rating", "set_clip_tags"}) {
            // Keeps the request together with the client it came from and sends nothing back, so
            // the write stays pending until answer() is called.
            sim.handle(QString::fromLatin1(action), [this](int client, const Frame& request) {
                held.push_back({client, request});
            });
        }
        connectToSim();
        const TestSupport::ParsedJson library(kLibrary);
        // No total is given, so the store reports the number of clips that decoded, here 2.
        store.replaceClips(libraryClipsOf(library.object()["clips"].value_unsafe()), std::nullopt);
    }

    // Starts a rating write and waits until the engine holds it.
    std::shared_ptr<TestSupport::Started<bool>> rate(std::optional<qint64> rating)
    {
        // Counted before the write starts, so the wait below notices this request even when
        // earlier ones are still in `held`.
        const std::size_t before = held.size();
        const QString clipId = QStringLiteral("Song A");
        auto outcome = std::make_shared<TestSupport::Started<bool>>();
        // The write is still waiting for its reply when rate() returns, so the fixture keeps the
        // task, and the sender lambda copies the id and rating instead of referring to locals.
        tasks.push_back(TestSupport::detail::capture(
            store.setClipRating(clipId, rating, [this, clipId, rating] { return requests.sendSetClipRating(clipId, rating); }),
            outcome));
        EXPECT_TRUE(waitUntil([&] { return held.size() > before; }));
        return outcome;
    }

    // `index` counts requests in order of arrival and must be below held.size(), as it is not
    // checked. The stored request goes along with the reply, which is sent to the client that
    // asked.
    void answer(std::size_t index, Frame reply) { sim.sendReply(held[index].first, held[index].second, std::move(reply)); }

    // Song A must be loaded, because the lookup is dereferenced unchecked. An empty result means
    // the song has no rating.
    [[nodiscard]] std::optional<qint64> shownRating() const { return store.clipById(QStringLiteral("Song A"))->rating; }

    LibraryRequests requests{service};
    LibraryStore store{[this] { return service.isConnected(); }};
    std::vector<std::pair<int, Frame>> held;
    // Declared last and so destroyed first, before the store and the requests that the tasks use.
    std::vector<QCoro::Task<>> tasks;
};

TEST_F(LibraryStoreTest, KeepsTheRecordsThatDecodeAndCountsThemWithoutATotal)
{
    ASSERT_EQ(store.clips().size(), 2);
    EXPECT_EQ(store.totalInLibrary(), 2);
    EXPECT_FALSE(store.selectedClip().has_value());
    store.setSelectedClipId(QStringLiteral("Song B"));
    EXPECT_EQ(store.selectedClip()->clipId, QStringLiteral("Song B"));

    QSignalSpy changed(&store, &LibraryStore::changed);
    // Here "clips" is an object instead of an array. The store still signals once for such a
    // reply.
    const TestSupport::ParsedJson notAList(R"({"clips":{"a":1}})");
    store.replaceClips(libraryClipsOf(notAList.object()["clips"].value_unsafe()), 9);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.clips().size(), 2) << "a reply without a list keeps the old list";
}

TEST_F(LibraryStoreTest, AWriteShowsAtOnceAndARefusalPutsItBackWithTheHostsWord)
{
    const auto write = rate(std::nullopt);
    EXPECT_FALSE(shownRating().has_value()) << "the cleared rating shows before the engine answers";
    // The reply has neither a code nor a message, so the error text quotes the bare status.
    answer(0, {{"status", "error"}});
    ASSERT_TRUE(waitUntil([&] { return write->done; }));
    EXPECT_FALSE(*write->result);
    EXPECT_EQ(shownRating(), 3);
    EXPECT_EQ(store.curationError(), QStringLiteral("the host replied \"error\""));
    EXPECT_FALSE(store.curationErrorCause().has_value()) << "a refusal has no failure cause";
    EXPECT_EQ(held[0].second["rating"], nullptr);
}

TEST_F(LibraryStoreTest, ATimedOutWriteIsNotConfirmedAndReverted)
{
    const auto write = rate(5);
    // One heartbeat interval is added so that the clock ends beyond the request's own time-out.
    ASSERT_TRUE(advanceAnsweringBeats(LibraryRequests::kDefaultTimeout.count() + EngineHeartbeat::kIntervalMs));
    ASSERT_TRUE(waitUntil([&] { return write->done; }));
    EXPECT_FALSE(*write->result);
    EXPECT_EQ(store.curationErrorCause(), FailureCause::notConfirmed);
    EXPECT_EQ(store.curationError(), QStringLiteral("No reply from the host. Check whether it worked before you try again."));
    EXPECT_EQ(shownRating(), 3);
}

TEST_F(LibraryStoreTest, OverlappingWritesEndAsTheEngineHoldsThem)
{
    struct Case {
        const char* name;
        Frame first;   // the answer to 3 -> 4
        Frame second;  // the answer to 4 -> 5
        bool secondAnsweredFirst;
        qint64 shown;
    };
    const Frame ok = {{"status", "success"}};
    const Frame refused = {{"status", "error"}, {"message", "no"}};
    // The rating must end at the newest write the engine accepted, or at 3 if it accepted none. In
    // the first row 5 is confirmed, so the late refusal of 4 changes nothing. In the second, the
    // refusal of 5 must land on 3 and not on the 4 it was written over, which was refused too. In
    // the third it falls back to the confirmed 4.
    for (const Case& row : {Case{"first_fails_after_second_succeeded", refused, ok, true, 5},
                            Case{"both_fail", refused, refused, false, 3},
                            Case{"second_fails_after_first_succeeded", ok, refused, false, 4}}) {
        SCOPED_TRACE(row.name);
        // Emptied so that indexes 0 and 1 again mean this row's first and second write. Reloading
        // the library puts the rating back to 3.
        held.clear();
        const TestSupport::ParsedJson library(kLibrary);
        store.replaceClips(libraryClipsOf(library.object()["clips"].value_unsafe()), std::nullopt);
        const auto first = rate(4);
        const auto second = rate(5);
        EXPECT_EQ(shownRating(), 5);
        if (row.secondAnsweredFirst) {
            answer(1, row.second);
            // The first reply has to be fully applied before the other is sent, or the order under
            // test would not be certain.
            ASSERT_TRUE(waitUntil([&] { return second->done; }));
            answer(0, row.first);
        } else {
            answer(0, row.first);
            ASSERT_TRUE(waitUntil([&] { return first->done; }));
            answer(1, row.second);
        }
        ASSERT_TRUE(waitUntil([&] { return first->done && second->done; }));
        EXPECT_EQ(shownRating(), row.shown);
    }
}

TEST_F(LibraryStoreTest, AWriteThatOutlivesAListReplacementSettlesOnTheNewRecord)
{
    const QString clipId = QStringLiteral("Song B");
    auto outcome = std::make_shared<TestSupport::Started<bool>>();
    tasks.push_back(TestSupport::detail::capture(
        store.setClipTags(clipId, {QStringLiteral("new")},
                          [this, clipId] { return requests.sendSetClipTags(clipId, {QStringLiteral("new")}); }),
        outcome));
    ASSERT_TRUE(waitUntil([&] { return !held.empty(); }));
    // Arrives while the tag write is unanswered. The new record has a title and no curation, so
    // the tag checked below can come only from the write.
    const TestSupport::ParsedJson replaced(R"({"clips":[{"clip_id":"Song B","scalars":{},"title":"Renamed"}]})");
    store.replaceClips(libraryClipsOf(replaced.object()["clips"].value_unsafe()), 40);
    answer(0, {{"status", "success"}});
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    const std::optional<ClipFeatures> record = store.clipById(clipId);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->title, QStringLiteral("Renamed"));
    EXPECT_EQ(record->tags, QStringList{QStringLiteral("new")});
    EXPECT_EQ(store.totalInLibrary(), 40);
}

TEST_F(LibraryStoreTest, AWriteToASongNotLoadedFailsAtOnceWithoutSending)
{
    // The id differs from the loaded "Song A" only in case. Had the sender lambda run, its request
    // would have ended up in `held`.
    const bool written = TestSupport::run(store.setClipTags(QStringLiteral("song a"), {}, [this] {
        return requests.sendSetClipTags(QStringLiteral("song a"), {});
    }));
    EXPECT_FALSE(written) << "ids are compared exactly";
    EXPECT_EQ(store.curationError(), LibraryStore::kNotLoaded);
    EXPECT_TRUE(held.empty());
}

}  // namespace
