// Runs a built program as a child process, for the end-to-end and robustness tests of both
// programs: arguments and a working directory; standard input given as text or generated
// while the child reads (so that gigabytes need not be stored), held open after it, or
// closed; standard output captured, closed, sent to a full device or to a reader that goes
// away; standard error captured or closed; optionally a limit on the size of the files it
// writes, SIGPIPE or SIGXFSZ ignored, a signal sent to it once a condition holds, or the
// unprivileged user "nobody". Every run has a time limit; a child still running at the limit
// is killed and counts as hung.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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

struct CommandSetup {
  std::vector<std::string> arguments;  // after the program's name
  std::vector<InputPiece> input;       // the whole standard input
  bool input_closed = false;           // descriptor 0 closed instead
  bool input_held_open = false;        // after the pieces, the input stays open until the child
                                       // ends, as from a writer that is slow to say more
  OutputTo output = OutputTo::kCapture;
  std::size_t reader_takes = 100;
  bool error_closed = false;     // descriptor 2 closed
  bool ignore_sigpipe = false;   // start the child with SIGPIPE ignored
  bool ignore_sigxfsz = false;   // start the child with SIGXFSZ ignored
  long file_size_limit = -1;     // RLIMIT_FSIZE of the child, bytes; -1 for none
  bool as_nobody = false;        // drop to user and group 65534 before the program starts
  std::string directory = ".";   // working directory
  int time_limit_seconds = 120;  // a hang detector, not a measure of speed
  std::size_t kept_output = std::size_t{256} << 20;  // bytes of standard output kept
  std::vector<std::string> environment;              // NAME=VALUE added to the test process's own

  // A signal sent once, as soon as `send_signal_when` returns true (asked a few times a
  // second while the child runs); 0 for none.
  int send_signal = 0;
  std::function<bool()> send_signal_when;
};

struct CommandRun {
  std::string out;            // standard output, its first kept_output bytes
  std::string err;            // standard error
  int status = -1;            // exit status, or -1 when the program did not exit normally
  bool exited = false;        // ended by exit; else by a signal or killed as hung
  int signal = 0;             // the signal that ended it
  bool hung = false;          // killed at the time limit
  bool signal_sent = false;   // send_signal was sent
  std::size_t out_bytes = 0;  // all bytes of standard output
  long peak_rss_kib = 0;      // peak resident set of the child, KiB; see below
};

// The peak resident set is the system's count for the child process, whose life begins as
// a copy of the test process before it becomes the program: it is the larger of the two,
// so it bounds the program's own peak from above.

// Runs `program` as set up.
CommandRun run_command(const std::string& program, const CommandSetup& setup);

// Runs `program` with `arguments` in the working directory `directory` (the current one when
// empty), with `input` as its standard input and both outputs collected.
CommandRun run_command(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input = "", const std::string& directory = "");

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

// A fresh empty folder under the test's scratch directory of the build tree
// (IONPRED_TEST_SCRATCH).
std::string scratch_folder(const std::string& name);

std::string read_text_file(const std::string& path);

// Width and height of a PNG file from its header, or 0 x 0 when it is not one.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& png);

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string& folder);

// Whether a text holds another, as the tests look for a message in a program's output.
inline bool has(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

// A command line with more arguments after it.
inline std::vector<std::string> with(std::vector<std::string> arguments,
                                     const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The lines of a text split at "\n" (a final line without "\n" included).
std::vector<std::string> lines_of(const std::string& text);

// The fields of a CSV line split at commas (no quoting in these files).
std::vector<std::string> csv_fields(const std::string& line);

// A CSV text read by its header line, so that tests find a field by its column's name and
// not by its place in the line.
class CsvTable {
 public:
  explicit CsvTable(const std::string& text);

  const std::vector<std::string>& header() const { return header_; }
  std::size_t rows() const { return rows_.size(); }
  const std::vector<std::string>& row(std::size_t r) const { return rows_.at(r); }

  // The field of row r (0 the first line after the header) in the column `name`; throws
  // std::out_of_range naming the column when the header has none of that name.
  const std::string& at(std::size_t r, const std::string& name) const;

  // The position of the column `name` in the header, as `at` finds it.
  std::size_t column(const std::string& name) const;

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};
