// The loop shared out among threads: every index once, whatever the threads; the first
// failure passed on; calls at the same time from several threads, and from within a call's
// work, each complete; a call on no more threads than it asks. The threads are kept from one
// call to the next, so the cases run one after the other on the same threads, with more and
// fewer of them.
#include "predictor/parallel_for.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace ionpred::detail;

namespace {

// How many times body(k) ran for each k of a loop of `count` on `threads` threads.
std::vector<int> visits_of(std::size_t count, unsigned threads) {
  std::vector<std::atomic<int>> visits(count);
  parallel_for(count, threads, [&](std::size_t k) { visits[k].fetch_add(1); });
  return {visits.begin(), visits.end()};
}

struct LoopCase {
  std::size_t count;
  unsigned threads;
  const char* why;
};

const LoopCase kLoops[] = {
    {0, 4, "no iterations"},
    {1, 8, "one iteration, more threads than iterations"},
    {1000, 1, "one thread: the calling one"},
    {1000, 4, "four threads"},
    {1000, 16, "more threads than before: the kept ones and new ones"},
    {7, 16, "fewer iterations than the threads kept"},
    {100000, 3, "fewer threads than are kept"},
};

TEST(ParallelFor, EveryIndexOnceOnAnyThreads) {
  for (int round = 0; round < 20; ++round) {
    for (const LoopCase& c : kLoops) {
      SCOPED_TRACE(std::string(c.why) + ", round " + std::to_string(round));
      const std::vector<int> visits = visits_of(c.count, c.threads);
      for (std::size_t k = 0; k < c.count; ++k) ASSERT_EQ(visits[k], 1) << "index " << k;
    }
  }
}

// A call runs its loop on no more threads than it asks for, also after calls on more: the
// pool's other threads sleep on. (Were they to join in, every index would still run once, on
// more threads than asked.) Each iteration sleeps a while, so that a thread that joins in
// finds indices left to take.
TEST(ParallelFor, ACallRunsOnNoMoreThreadsThanItAsks) {
  for (const unsigned threads : {16u, 2u, 1u, 3u, 16u, 2u}) {
    SCOPED_TRACE(threads);
    std::mutex lock;
    std::set<std::thread::id> ran_on;
    std::vector<std::atomic<int>> visits(64);
    parallel_for(visits.size(), threads, [&](std::size_t k) {
      visits[k].fetch_add(1);
      {
        const std::lock_guard<std::mutex> hold(lock);
        ran_on.insert(std::this_thread::get_id());
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    EXPECT_LE(ran_on.size(), threads);
    for (std::size_t k = 0; k < visits.size(); ++k) ASSERT_EQ(visits[k], 1) << "index " << k;
  }
}

// The first exception is passed on once all threads have stopped; the next call runs whole.
// The indices after the failing one wait until it has thrown and then take 20 us each, so that
// the other threads could not run all of them in the time the failure takes to reach the loop
// (some 16 ms of their work on 12 threads), even on a loaded machine.
TEST(ParallelFor, AFailurePassesOnAndTheNextCallRunsWhole) {
  constexpr std::size_t kFailing = 100;
  constexpr auto kIteration = std::chrono::microseconds(20);
  constexpr auto kLongestWait = std::chrono::seconds(10);  // for the failing index to throw
  for (const unsigned threads : {1u, 4u, 12u}) {
    SCOPED_TRACE(threads);
    std::atomic<int> ran{0};
    std::atomic<bool> thrown{false};
    EXPECT_THROW(parallel_for(10000, threads,
                              [&](std::size_t k) {
                                ran.fetch_add(1);
                                if (k == kFailing) {
                                  thrown.store(true);
                                  throw std::runtime_error("index 100");
                                }
                                if (k < kFailing) return;
                                const auto start = std::chrono::steady_clock::now();
                                while (!thrown.load() &&
                                       std::chrono::steady_clock::now() - start < kLongestWait) {
                                }
                                const auto after = std::chrono::steady_clock::now();
                                while (std::chrono::steady_clock::now() - after < kIteration) {
                                }
                              }),
                 std::runtime_error);
    EXPECT_LT(ran.load(), 10000) << "the iterations after the failure were not skipped";
    const std::vector<int> visits = visits_of(5000, threads);
    for (std::size_t k = 0; k < visits.size(); ++k) ASSERT_EQ(visits[k], 1) << "index " << k;
  }
}

// Loops from four threads at once, each with loops of its own inside some iterations: every
// index of every loop once.
TEST(ParallelFor, CallsAtTheSameTimeAndWithinACallEachComplete) {
  constexpr int kCallers = 4, kCalls = 50;
  std::atomic<int> wrong{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c) {
    callers.emplace_back([&, c] {
      for (int call = 0; call < kCalls; ++call) {
        const std::size_t count = 64 + static_cast<std::size_t>(c * 13 + call);
        std::vector<std::atomic<int>> visits(count);
        parallel_for(count, 6, [&](std::size_t k) {
          visits[k].fetch_add(1);
          if (k % 16 == 0) {
            const std::vector<int> inner = visits_of(32, 3);
            for (const int v : inner) wrong.fetch_add(v != 1);
          }
        });
        for (const std::atomic<int>& v : visits) wrong.fetch_add(v.load() != 1);
      }
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
