// A one-line progress bar on standard error for long runs: a bar, the percentage, the rate
// in points per second and the time still needed, redrawn a few times a second once the run
// has taken about a second.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace ionpred::batch {

// The bar's line for a state of the run, without line end or carriage return, e.g.
// "[##########..........]  50%  1.23 M points/s".
//
// Given:    done, total   points finished and to do (total 0 counts as finished)
//           seconds       time since the start
//           width         characters of the bar between the brackets
std::string progress_line(std::int64_t done, std::int64_t total, double seconds, int width);

// The time the run still needs at its rate so far, after the bar's line: "  ETA 4:07",
// "  ETA 1:05:03" (minutes and seconds, hours when it takes one or more), or "  ETA --:--"
// before any point is done.
//
// Given:    done, total   points finished and to do
//           seconds       time since the start
std::string remaining_text(std::int64_t done, std::int64_t total, double seconds);

// Whether a run shows a bar: not with --quiet, and only when the stream is a terminal.
bool progress_wanted(bool quiet, std::FILE* stream);

class ProgressBar {
 public:
  // Given:    total     points of the whole run
  //           enabled   false for a bar that never draws
  //           stream    where it draws (standard error)
  ProgressBar(std::int64_t total, bool enabled, std::FILE* stream);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Counts finished points and redraws when due. Safe to call from many threads at once.
  void advance(std::int64_t points);

  // Removes the bar from the line if it was drawn. Called by the destructor too.
  void finish();

 private:
  using Clock = std::chrono::steady_clock;

  void draw(std::int64_t done, Clock::time_point now);

  std::int64_t total_;
  bool enabled_;
  std::FILE* stream_;
  Clock::time_point start_;
  std::atomic<std::int64_t> done_{0};
  std::atomic<std::int64_t> next_draw_ns_;  // time since start before which nothing is drawn
  std::mutex drawing_;
  bool drawn_ = false;
  bool finished_ = false;
};

}  // namespace ionpred::batch
