/*
 * Shows how far a long run has come on one terminal line that is overwritten in place. Worker
 * threads add their finished points to an atomic counter through advance(), and the one that finds
 * a drawing due composes the line from two pure text functions and prints it. A mutex orders
 * drawing against finish(), which wipes the line once and stops later drawings.
 */
#include "batch/progress_bar.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ionpred::batch {

namespace {

constexpr std::int64_t kFirstDrawNs = 1'000'000'000;      // runs shorter than this show nothing
constexpr std::int64_t kRedrawNs = 125'000'000;           // between two drawings
constexpr int kBarWidth = 30;                             // characters between the brackets
constexpr double kLongestShownSeconds = 9999.0 * 3600.0;  // a longer time shows as this

}  // namespace

std::string progress_line(std::int64_t done, std::int64_t total, double seconds, int width) {
  const double fraction =
      total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0)
                : 1.0;
  // The cast drops the fraction, so the last # appears only at the full total: 0.55 of 30
  // characters is 16.5 and fills 16.
  const int filled = static_cast<int>(fraction * width);
  std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(width - filled), '.') + "]";
  char tail[96];
  const double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
  const char* unit = "";
  double shown = rate;
  if (rate >= 1e6) {
    shown = rate / 1e6;
    unit = " M ";
  } else if (rate >= 1e3) {
    shown = rate / 1e3;
    unit = " k ";
  } else {
    unit = " ";
  }
  std::snprintf(tail, sizeof tail, " %3d%%  %.2f%spoints/s",
                static_cast<int>(std::floor(fraction * 100.0)), shown, unit);
  return line + tail;
}

std::string remaining_text(std::int64_t done, std::int64_t total, double seconds) {
  // No rate can be formed yet. The negated comparison also catches a NaN time.
  if (done <= 0 || !(seconds > 0.0)) return "  ETA --:--";
  // Points left times the time per finished point: 25 of 100 done in 10 s leaves 75 * 10 / 25 = 30
  // s. A count beyond the total leaves 0.
  const double left = static_cast<double>(std::max<std::int64_t>(total - done, 0)) * seconds /
                      static_cast<double>(done);
  // Capping comes before rounding so that the value fits a long. Rounding comes before the split,
  // so 3599.6 s shows as 1:00:00 and not as 59:60.
  const long whole = std::lround(std::min(left, kLongestShownSeconds));
  char text[48];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "  ETA %ld:%02ld:%02ld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(text, sizeof text, "  ETA %ld:%02ld", whole / 60, whole % 60);
  }
  return text;
}

bool progress_wanted(bool quiet, std::FILE* stream) {
  // Carriage returns overwrite a line only on a terminal; in a redirected file the drawings would
  // pile up.
  return !quiet && ::isatty(::fileno(stream)) == 1;
}

ProgressBar::ProgressBar(std::int64_t total, bool enabled, std::FILE* stream)
    : total_(total),
      enabled_(enabled),
      stream_(stream),
      start_(Clock::now()),
      next_draw_ns_(kFirstDrawNs) {}

ProgressBar::~ProgressBar() {
  finish();
}

void ProgressBar::advance(std::int64_t points) {
  // fetch_add gives the count before this call, so the points are added again for the new count.
  // Relaxed order is enough because the counter publishes no other data.
  const std::int64_t done = done_.fetch_add(points, std::memory_order_relaxed) + points;
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  const std::int64_t since =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_).count();
  std::int64_t due = next_draw_ns_.load(std::memory_order_relaxed);
  if (since < due) return;
  // One thread wins the drawing; the others go back to work.
  if (!next_draw_ns_.compare_exchange_strong(due, since + kRedrawNs)) return;
  draw(done, now);
}

void ProgressBar::draw(std::int64_t done, Clock::time_point now) {
  const std::lock_guard<std::mutex> hold(drawing_);
  // A thread may have won its drawing before finish() took the lock; drawing now would put the bar
  // back on the wiped line.
  if (finished_) return;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::fprintf(stream_, "\r%s%s", progress_line(done, total_, seconds, kBarWidth).c_str(),
               remaining_text(done, total_, seconds).c_str());
  // The text has no line end, so a buffered stream could hold it back without this.
  std::fflush(stream_);
  drawn_ = true;
}

void ProgressBar::finish() {
  const std::lock_guard<std::mutex> hold(drawing_);
  // Makes the destructor's call harmless after an explicit one.
  if (finished_) return;
  finished_ = true;
  if (!drawn_) return;
  // Blanks for the line at its smallest rate and longest time, 52 + 16 characters, and 8 more
  // because a rate such as "999.99 k " is wider than "0.00 ".
  const std::string blank(
      progress_line(0, 1, 0.0, kBarWidth).size() + remaining_text(1, 2, 1e30).size() + 8, ' ');
  std::fprintf(stream_, "\r%s\r", blank.c_str());
  std::fflush(stream_);
}

}  // namespace ionpred::batch
