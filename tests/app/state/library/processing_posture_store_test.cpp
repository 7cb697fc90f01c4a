/*
 * Checks which replies ProcessingPostureStore accepts and what it reports when a read or write
 * fails, without any engine link. The store is given two callables, and each call queues an
 * unsettled reply in `reads` or `writes`. The test settles that reply with JSON, which the
 * LibraryReplies decoders turn into a result for the store. Because replies wait in queues, a test
 * can answer overlapping reads out of order and can see whether a write led to a read.
 */
#include "state/library/processing_posture_store.h"

#include "services/library/library_replies.h"
#include "support/engine_frame_of.h"
#include "support/task_runner.h"
#include "utils/settle_once.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <QCoroTask>

namespace {

using TestSupport::engineFrameOf;

// Only the name varies in an otherwise complete success reply, so an unknown name is the sole
// reason for such a reply to be rejected.
std::string posture(const std::string& name)
{
    return R"({"status":"success","posture":")" + name
           + R"(","pin_main_only":false,"fast_start_light_intake":false,"light_admission_active":false})";
}

using Reply = std::shared_ptr<SettleOnce<std::string>>;

// The reply read as the posture requests read theirs.
template <typename T, typename Read>
QCoro::Task<EngineResult<T>> awaitReply(Reply reply, Read read)
{
    // `reply` and `read` are taken by value and so live in the coroutine for as long as it is
    // suspended here.
    const std::string json = co_await reply->wait();
    if (json.empty())
        co_return EngineFailure(EngineFailure::Code::timedOut, QStringLiteral("Request timed out"));
    co_return read(engineFrameOf(json));
}

// Each read or write waits for the test to answer it (an empty answer fails it).
class ProcessingPostureStoreTest : public ::testing::Test {
protected:
    Reply next(std::vector<Reply>& queue)
    {
        // The queue and the waiting coroutine share the reply, so a test can settle it later by
        // its position.
        queue.push_back(std::make_shared<SettleOnce<std::string>>());
        return queue.back();
    }

    std::vector<Reply> reads;
    std::vector<Reply> writes;
    // The write callable ignores its three flags, so these tests cover how replies are handled and
    // not which values were sent.
    ProcessingPostureStore store{[this] { return awaitReply<ProcessingPosture>(next(reads), LibraryReplies::processingPosture); },
                                 [this](std::optional<bool>, std::optional<bool>, std::optional<bool>) {
                                     return awaitReply<void>(next(writes), LibraryReplies::postureWritten);
                                 }};
};

TEST_F(ProcessingPostureStoreTest, OnlyTheNewestReadChangesTheStore)
{
    auto first = std::make_shared<TestSupport::Started<void>>();
    auto second = std::make_shared<TestSupport::Started<void>>();
    QCoro::Task<> a = TestSupport::detail::capture(store.refresh(), first);
    QCoro::Task<> b = TestSupport::detail::capture(store.refresh(), second);
    ASSERT_EQ(reads.size(), 2U);
    // Answers the newer read first. The store stops loading at once, although the older read is
    // still out, and the "full" that arrives later must not replace "fast_start".
    reads[1]->settle(posture("fast_start"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return second->done; }));
    EXPECT_FALSE(store.loading());
    reads[0]->settle(posture("full"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first->done; }));
    EXPECT_EQ(store.posture()->posture, QStringLiteral("fast_start"));
}

TEST_F(ProcessingPostureStoreTest, AnUnreadablePostureKeepsTheLastGoodOne)
{
    const auto done = TestSupport::start(store.refresh());
    reads.back()->settle(posture("full"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done->done; }));

    const auto again = TestSupport::start(store.refresh());
    // The status is success, yet "eco" is not a posture the decoder accepts. The store keeps
    // "full" and shows the decoder's sentence as its error.
    reads.back()->settle(posture("eco"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return again->done; }));
    EXPECT_EQ(store.posture()->posture, QStringLiteral("full"));
    EXPECT_EQ(store.error(), QStringLiteral("posture is missing or unrecognised (got eco) — this client renders a different "
                                            "sentence per posture and has none for that"));
}

TEST_F(ProcessingPostureStoreTest, AFailedOrRefusedWriteSendsNoReadAndSaysWhy)
{
    struct Case {
        const char* name;
        std::string reply;  // empty: the request fails
        const char* error;
    };
    // The error text comes from what is there: the failure's own text when no reply came, the code
    // when the refusal has one, and "(no message)" when it has nothing but a status.
    for (const Case& row : {Case{"timed_out", "", "Request timed out"},
                            Case{"refused_without_a_word", R"({"status":"error"})", "(no message)"},
                            Case{"refused_with_a_code", R"({"status":"error","code":"locked"})", "locked"}}) {
        SCOPED_TRACE(row.name);
        const auto outcome = TestSupport::start(store.setProcessAllAsap(true));
        // Writes of earlier rows stay in the queue, so this row's write is the last one.
        writes.back()->settle(row.reply);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done; }));
        EXPECT_FALSE(*outcome->result);
        EXPECT_EQ(store.error(), QString::fromUtf8(row.error));
        EXPECT_TRUE(reads.empty());
    }
}

}  // namespace
