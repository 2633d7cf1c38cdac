/*
 * Checks a queue that takes tasks from several threads and runs them on the thread that drains it,
 * here the test's own. Each drain returns how many tasks it ran, and the tests add up or compare
 * these counts to show that no task is lost, repeated or run too early.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/time/MainThreadQueue.h"

using namespace engine;

TEST(MainThreadQueueTest, TasksFromManyThreadsRunOnceOnTheMainThreadInEachThreadsOrder) {
    MainThreadQueue queue;
    constexpr int kThreads = 8, kTasks = 500;
    std::vector<std::vector<int>> seen(kThreads);  // touched only on the main thread
    // Written only by the tasks themselves, so it needs no lock while they run inside drain.
    bool offMain = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTasks; ++i) {
                queue.post([&, t, i] {
                    offMain |= !queue.isMainThread();
                    seen[t].push_back(i);
                });
            }
        });
    }
    size_t ran = 0;
    // Drain while they post, as frames would.
    while (ran < size_t(kThreads * kTasks)) ran += queue.drain();
    // Threads capture locals by reference and must end before those go.
    for (auto& thread : threads) thread.join();
    // Adds nothing when the loop already reached 4000; a task run twice would push the total past
    // it.
    ran += queue.drain();
    EXPECT_EQ(ran, size_t(kThreads * kTasks));
    EXPECT_FALSE(offMain);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kTasks));
        for (int i = 0; i < kTasks; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(MainThreadQueueTest, ATaskPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    int second = 0;
    queue.post([&] { queue.post([&] { ++second; }); });
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(queue.pending(), 1u);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(second, 1);
}
