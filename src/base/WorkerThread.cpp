#include "WorkerThread.h"

#include <pthread.h>
#include <sched.h>

WorkerThread::WorkerThread()
{
    m_cpusKnown = sched_getaffinity(0, sizeof m_cpus, &m_cpus) == 0;
    m_thread = std::thread([this] { loop(); });
}

WorkerThread::~WorkerThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WorkerThread::enqueue(std::function<void()> job)
{
    // Any CPU the thread was made with but the poster's; none to choose from leaves it alone.
    const int here = sched_getcpu();
    if (m_cpusKnown && here >= 0 && here < CPU_SETSIZE) {
        cpu_set_t allowed = m_cpus;
        CPU_CLR(here, &allowed);
        if (CPU_COUNT(&allowed) > 0)
            pthread_setaffinity_np(m_thread.native_handle(), sizeof allowed, &allowed);
    }
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void WorkerThread::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;  // stopping, and every posted job has run
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}
