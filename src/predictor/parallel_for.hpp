// A loop whose iterations are shared out among threads.
#pragma once

#include <cstddef>
#include <functional>

namespace ionpred::detail {

// Number of worker threads for a request: the request itself, or one per hardware thread
// when it is 0 (at least 1).
unsigned worker_count(unsigned requested);

// Runs body(k) for k = 0 to count - 1, each exactly once, on `threads` threads (the calling
// thread among them). Threads take the next index as they finish the last, so uneven
// iterations still keep them all busy.
//
// Given:    count     number of iterations
//           threads   threads to use; values above count use count
//           body      the work of one iteration; called concurrently for different k
//
// The first exception thrown by body is rethrown once all threads have stopped; iterations
// not yet started are then skipped.
void parallel_for(std::size_t count, unsigned threads,
                  const std::function<void(std::size_t)>& body);

}  // namespace ionpred::detail
