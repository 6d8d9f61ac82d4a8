#include "predictor/parallel_for.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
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
// from within a call's work) starts threads of its own. Each thread waits on a signal of its
// own, so that a call wakes only the threads it uses: a small call made after one on many
// threads does not wait while all the others wake, find nothing to do and sleep again.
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
    std::size_t wanted = 0;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (busy_) return false;
      busy_ = true;
      grow(helpers);
      work_ = &work;
      wanted = std::min(helpers, threads_.size());
      running_.store(wanted, std::memory_order_relaxed);
      for (std::size_t t = 0; t < wanted; ++t) {
        threads_[t]->given.store(true, std::memory_order_release);
      }
    }
    // The threads are never destroyed, so they may be signalled outside the lock; the others
    // sleep on.
    for (std::size_t t = 0; t < wanted; ++t) threads_[t]->wake.notify_one();
    work();
    // The calling thread is done with its share; its helpers finish at most an iteration
    // each. It waits for them awake for a while, so that a short wait does not cost it the
    // time the system takes to wake a thread that sleeps.
    const auto awake_until = std::chrono::steady_clock::now() + kAwakeWait;
    while (running_.load(std::memory_order_acquire) != 0 &&
           std::chrono::steady_clock::now() < awake_until) {
      std::this_thread::yield();
    }
    std::unique_lock<std::mutex> hold(lock_);
    finished_.wait(hold, [&] { return running_.load(std::memory_order_acquire) == 0; });
    work_ = nullptr;
    busy_ = false;
    return true;
  }

 private:
  // A thread of the pool and its signal.
  struct Thread {
    std::condition_variable wake;     // signalled when a call gives it the work in hand
    std::atomic<bool> given = false;  // the work in hand is this thread's to run, once
  };

  // How long the calling thread waits awake for its helpers, and a thread of the pool for its
  // next work, before it sleeps.
  static constexpr auto kAwakeWait = std::chrono::microseconds(50);

  WorkerPool() = default;

  // Starts threads until the pool has `helpers`, or as many as the system gives.
  void grow(std::size_t helpers) {
    try {
      threads_.reserve(helpers);
      while (threads_.size() < helpers) {
        auto thread = std::make_unique<Thread>();
        std::thread(&WorkerPool::serve, this, std::ref(*thread)).detach();
        threads_.push_back(std::move(thread));  // room reserved: does not throw
      }
    } catch (const std::exception&) {  // no thread or no memory: fewer threads help
    }
  }

  // A thread of the pool: the work of each call that gives it some, once. It waits awake for
  // a while after each work, so that a call soon after the last (a loop of small calls) finds
  // it awake, and then sleeps.
  void serve(Thread& self) {
    for (;;) {
      const auto awake_until = std::chrono::steady_clock::now() + kAwakeWait;
      while (!self.given.load(std::memory_order_acquire) &&
             std::chrono::steady_clock::now() < awake_until) {
        std::this_thread::yield();
      }
      const std::function<void()>* work = nullptr;
      {
        std::unique_lock<std::mutex> hold(lock_);
        self.wake.wait(hold, [&] { return self.given.load(std::memory_order_acquire); });
        self.given.store(false, std::memory_order_relaxed);
        work = work_;
      }
      (*work)();
      if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // The caller may be about to sleep: it is woken once the lock shows it asleep.
        { const std::lock_guard<std::mutex> hold(lock_); }
        finished_.notify_one();
      }
    }
  }

  const pid_t process_ = ::getpid();
  std::mutex lock_;
  std::condition_variable finished_;              // the caller waits here for its helpers
  std::vector<std::unique_ptr<Thread>> threads_;  // of the pool; a call uses the first ones
  // Threads given the work in hand and not yet finished with it.
  std::atomic<std::size_t> running_ = 0;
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
