// Runs the built ionpred as a child process with each standard stream set up as a test
// needs it: input generated while the child reads (so that gigabytes need not be stored),
// a stream closed, output to a full device or to a reader that goes away, and optionally
// as the unprivileged user "nobody". Every run has a time limit; a child still running at
// the limit is killed and counts as hung.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A piece of the standard input: text written `repeat` times in a row.
struct InputPiece {
  std::string text;
  std::size_t repeat = 1;
};

// Where the child's standard output goes.
enum class OutputTo {
  kCapture,        // a pipe read to its end
  kClosed,         // descriptor 1 closed
  kFullDevice,     // /dev/full: every write fails with "no space"
  kLeavingReader,  // a pipe read for `reader_takes` bytes, then closed
};

struct ChildSetup {
  std::vector<InputPiece> input;  // the whole standard input
  bool input_closed = false;      // descriptor 0 closed instead
  OutputTo output = OutputTo::kCapture;
  std::size_t reader_takes = 100;
  bool error_closed = false;    // descriptor 2 closed
  bool ignore_sigpipe = false;  // start the child with SIGPIPE ignored
  bool as_nobody = false;       // drop to user and group 65534 before the program starts
  std::string directory = ".";  // working directory
  int time_limit_seconds = 60;
};

struct ChildResult {
  bool hung = false;          // killed at the time limit
  bool exited = false;        // ended by exit; else by a signal
  int status = -1;            // exit status
  int signal = 0;             // the signal that ended it
  std::string out;            // standard output, its first kKeptOutput bytes
  std::size_t out_bytes = 0;  // all bytes of standard output
  std::string err;            // standard error
  long peak_rss_kib = 0;      // peak resident set of the child, KiB; see below
};

inline constexpr std::size_t kKeptOutput = 1 << 20;

// The peak resident set is the system's count for the child process, whose life begins as
// a copy of the test process before it becomes the program: it is the larger of the two,
// so it bounds the program's own peak from above.

// Runs the program at `program` (no arguments) as set up.
ChildResult run_child(const std::string& program, const ChildSetup& setup);

// True when the test process may change to another user (it runs as root).
bool can_drop_privileges();

// A fresh directory under /tmp that every user may enter and read; removed with its
// content when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
