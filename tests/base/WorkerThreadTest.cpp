#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <vector>

TEST(WorkerThread, JobsRunInOrderAndHandBackResultsAndErrors)
{
    WorkerThread worker;
    std::vector<int> order;
    std::future<int> last;
    for (int i = 0; i < 5; ++i)
        last = worker.post([&order, i] {
            // A slow first job must not let the later ones overtake it.
            if (i == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            order.push_back(i);
            return i * 10;
        });
    std::future<std::string> failed = worker.post([]() -> std::string { throw std::runtime_error("unreadable"); });
    EXPECT_EQ(last.get(), 40);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_THROW(failed.get(), std::runtime_error);
}

TEST(WorkerThread, JobsStillWaitingRunBeforeTheWorkerGoes)
{
    // Their posters may be waiting on them, or on what they leave behind.
    std::atomic<bool> ran{false};
    {
        WorkerThread worker;
        worker.post([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
        worker.post([&ran] { ran = true; });
    }
    EXPECT_TRUE(ran);
}

TEST(WorkerThread, JobRunsOffThePostersCpu)
{
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    if (CPU_COUNT(&mine) < 2)
        GTEST_SKIP() << "one CPU only";
    int first = 0;
    while (!CPU_ISSET(first, &mine))
        ++first;
    // With the poster held on one CPU, every job runs on another.
    WorkerThread worker;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    for (int i = 0; i < 20; ++i) {
        // Even a worker that an earlier job left on the poster's CPU.
        worker.post([&one] { sched_setaffinity(0, sizeof one, &one); }).get();
        ASSERT_NE(worker.post([] { return sched_getcpu(); }).get(), first);
    }
    sched_setaffinity(0, sizeof mine, &mine);

    // A worker made on that one CPU has nowhere else to go, and still runs its jobs.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    {
        WorkerThread held;
        EXPECT_EQ(held.post([] { return sched_getcpu(); }).get(), first);
    }
    sched_setaffinity(0, sizeof mine, &mine);
}
