#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sched.h>
#include <thread>
#include <type_traits>

// One thread kept for short jobs that should run beside the posting thread, at once, while the
// poster goes on with its own work. Jobs run one at a time, in the order posted.
// Where the kernel sees no cache shared between CPUs (common in virtual machines), it puts a
// new or woken thread on the CPU of the thread that made or woke it, where it waits for the
// poster's time slice to end (2-3 ms) with another CPU idle; so a job is steered off the
// poster's CPU whenever the process may use another.
// Thread contract: post() from any thread; the destructor runs the jobs already posted, then
// joins.
class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    // The job's result (or the exception it threw) arrives through the future.
    template <typename Job>
    std::future<std::invoke_result_t<Job>> post(Job job)
    {
        using Result = std::invoke_result_t<Job>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        std::future<Result> result = task->get_future();
        enqueue([task] { (*task)(); });
        return result;
    }

private:
    void enqueue(std::function<void()> job);
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    cpu_set_t m_cpus{};  // the CPUs the thread was made with
    bool m_cpusKnown = false;
    std::thread m_thread;
};
