#include "platform/serial_work_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A thread that waits on a job still queued waits for its turn: it does not
// run the job itself, ahead of the jobs queued before it.
TEST(SerialWorkQueue, AWaitOnAQueuedJobKeepsTheOrderAndTheWorker)
{
    SerialWorkQueue queue;
    std::atomic<bool> released = false;
    std::mutex lock;
    std::vector<std::string> ran;
    std::vector<std::thread::id> threads;
    const auto record = [&](std::string name) {
        return [&, name] {
            const std::lock_guard guard(lock);
            ran.push_back(name);
            threads.push_back(std::this_thread::get_id());
        };
    };
    queue.enqueue([&released] {
        while (!released.load())
            released.wait(false);
    });
    queue.enqueue(record("first"));
    QFuture<void> second = queue.enqueue(record("second"));

    std::thread waiter([&] {
        released = true;
        released.notify_all();
        second.waitForFinished();
    });
    waiter.join();
    queue.waitForIdle();

    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(threads.size(), 2U);
    EXPECT_EQ(threads[0], threads[1]) << "both ran on the queue's worker";
    EXPECT_TRUE(second.isFinished());
}

}  // namespace
