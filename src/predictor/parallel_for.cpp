#include "predictor/parallel_for.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace ionpred::detail {

namespace {

// The threads that parallel_for keeps from one call to the next, so that a call wakes threads
// that wait rather than starting and ending threads of its own (which costs the calling
// thread some 60 microseconds a thread). Made by the first call that wants a thread besides
// its own, grown to the most that a call has wanted, and kept for the life of the process:
// never destroyed, so that no thread is waited for while the program's static objects are
// destroyed. One call at a time uses them; a call made meanwhile (from another thread, or
// from within a call's work) starts threads of its own.
class WorkerPool {
 public:
  // The pool of this process: a process made by fork() gets a pool of its own, as the
  // threads of its parent's pool did not come with it.
  static WorkerPool& of_process() {
    static std::mutex made;
    static WorkerPool* pool = nullptr;
    const std::lock_guard<std::mutex> hold(made);
    if (pool == nullptr || pool->process_ != ::getpid()) pool = new WorkerPool;  // kept
    return *pool;
  }

  // Runs `work` on this thread and on up to `helpers` threads of the pool, once on each, and
  // returns when all have finished; `work` must not throw. Fewer threads help when the
  // system gives no more.
  //
  // Returns:  false, having run nothing, when the pool is in use
  bool try_run(std::size_t helpers, const std::function<void()>& work) {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (busy_) return false;
      busy_ = true;
      while (started_ < helpers) {
        try {
          std::thread(&WorkerPool::serve, this, started_).detach();
        } catch (const std::system_error&) {
          break;
        }
        ++started_;
      }
      work_ = &work;
      wanted_ = std::min(helpers, started_);
      running_ = wanted_;
      ++job_;
    }
    wake_.notify_all();
    work();
    std::unique_lock<std::mutex> hold(lock_);
    finished_.wait(hold, [&] { return running_ == 0; });
    work_ = nullptr;
    busy_ = false;
    return true;
  }

 private:
  WorkerPool() = default;

  // Thread `index` of the pool: the work of each job that wants it, once.
  void serve(std::size_t index) {
    std::uint64_t done = 0;  // the last job done here
    for (;;) {
      const std::function<void()>* work = nullptr;
      {
        std::unique_lock<std::mutex> hold(lock_);
        wake_.wait(hold, [&] { return job_ != done && index < wanted_ && work_ != nullptr; });
        done = job_;
        work = work_;
      }
      (*work)();
      const std::lock_guard<std::mutex> hold(lock_);
      if (--running_ == 0) finished_.notify_one();
    }
  }

  const pid_t process_ = ::getpid();
  std::mutex lock_;
  std::condition_variable wake_;      // the threads wait here for a job
  std::condition_variable finished_;  // the caller waits here for its helpers
  std::size_t started_ = 0;           // threads of the pool
  std::uint64_t job_ = 0;             // jobs given out
  std::size_t wanted_ = 0;            // threads that the job in hand wants: 0 to wanted_ - 1
  std::size_t running_ = 0;           // of those, the ones not yet finished
  const std::function<void()>* work_ = nullptr;
  bool busy_ = false;
};

// Runs `work` on this thread and `helpers` threads started for it, or on fewer when the system
// gives no more; `work` must not throw.
void run_on_new_threads(std::size_t helpers, const std::function<void()>& work) {
  std::vector<std::thread> pool;
  pool.reserve(helpers);
  try {
    for (std::size_t w = 0; w < helpers; ++w) pool.emplace_back(work);
  } catch (const std::system_error&) {
  }
  work();
  for (std::thread& t : pool) t.join();
}

}  // namespace

unsigned worker_count(unsigned requested) {
  if (requested > 0) return requested;
  return std::max(1u, std::thread::hardware_concurrency());
}

void parallel_for(std::size_t count, unsigned threads,
                  const std::function<void(std::size_t)>& body) {
  if (count == 0) return;
  const std::size_t workers = std::clamp<std::size_t>(threads, 1, count);

  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failure_lock;

  // Each worker takes indices until none are left or another has failed.
  const std::function<void()> work = [&] {
    for (;;) {
      if (failed.load(std::memory_order_relaxed)) return;
      const std::size_t k = next.fetch_add(1, std::memory_order_relaxed);
      if (k >= count) return;
      try {
        body(k);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failure_lock);
        if (!failure) failure = std::current_exception();
        failed.store(true, std::memory_order_relaxed);
        return;
      }
    }
  };

  // The calling thread works too, with the pool's threads or, while another call has them,
  // threads of its own; if no thread can be started, those running finish the loop.
  if (workers == 1) {
    work();
  } else if (!WorkerPool::of_process().try_run(workers - 1, work)) {
    run_on_new_threads(workers - 1, work);
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace ionpred::detail
