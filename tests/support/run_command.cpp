/*
 * Runs a program as a child process for the tests and gathers its output, its exit and its peak
 * memory, and offers small readers for the text, CSV and PNG results. One loop in the parent feeds
 * standard input from generated blocks, drains both output pipes, sends a signal on request and
 * reaps the child, so that neither side can block the other for good. The settings that the child
 * needs, such as closed streams, limits and another user, are applied between fork and exec. The
 * scratch folders give a test a place for files, which the helpers at the end read back.
 */
#include "run_command.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::size_t kBlock = 64 * 1024;  // bytes moved per read or write
constexpr uid_t kNobody = 65534;           // user and group "nobody"
// The longest sleep of one turn of the loop. The child's end, the deadline and the moment for a
// signal do not wake poll by themselves, so they are noticed up to this much late.
constexpr int kPollMilliseconds = 50;

// The standard input, produced block by block from the pieces.
class InputGenerator {
 public:
  // Keeps a reference, so the pieces must outlive the generator.
  explicit InputGenerator(const std::vector<InputPiece>& pieces) : pieces_(pieces) {}

  // The next bytes to write, or an empty view at the end.
  std::string_view pending() {
    // Refills only when the whole block has been consumed, so after a partial write the rest is
    // offered again. The view points into block_ and holds until the next refill.
    if (offset_ == block_.size()) refill();
    return std::string_view(block_).substr(offset_);
  }
  void consumed(std::size_t bytes) { offset_ += bytes; }

 private:
  void refill() {
    block_.clear();
    offset_ = 0;
    // Whole pieces are appended, so a block may run past kBlock: with a text of 3 bytes it stops
    // at 21846 repeats, 65538 bytes. Huge repeated inputs thus never lie in memory at once.
    while (block_.size() < kBlock) {
      if (piece_ == pieces_.size()) return;
      const InputPiece& piece = pieces_[piece_];
      // An empty text is skipped whatever its repeat count, as repeating it would add nothing and
      // never fill the block.
      if (piece.text.empty() || done_ == piece.repeat) {
        ++piece_;
        done_ = 0;
        continue;
      }
      block_ += piece.text;
      ++done_;
    }
  }

  const std::vector<InputPiece>& pieces_;
  std::size_t piece_ = 0;
  std::size_t done_ = 0;  // repeats of the current piece written
  std::string block_;
  std::size_t offset_ = 0;
};

// The -1 marks the descriptor as closed for the loop's conditions and makes a second call
// harmless.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void make_pipe(int fds[2]) {
  // Close-on-exec keeps the parent's ends out of the program: holding the write end of its own
  // input, it would never see that input end. The copies that dup2 makes on 0, 1 and 2 do not
  // inherit the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void start_child(char* const* argv, char* const* envp, const CommandSetup& setup,
                              int in_fd, int out_fd, int err_fd) {
  // A failed setup step ends the child with 126, a failed change of user with 125 and a failed
  // exec with 127; the caller sees these as ordinary exit statuses.
  if (::chdir(setup.directory.c_str()) != 0) ::_exit(126);
  int full = -1;
  // Every write to /dev/full fails with ENOSPC, as on a full disk.
  if (setup.output == OutputTo::kFullDevice) {
    full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) ::_exit(126);
  }
  if (setup.input_closed) {
    ::close(0);
  } else if (::dup2(in_fd, 0) < 0) {
    ::_exit(126);
  }
  if (setup.output == OutputTo::kClosed) {
    ::close(1);
  } else if (::dup2(full >= 0 ? full : out_fd, 1) < 0) {
    ::_exit(126);
  }
  if (setup.error_closed) {
    ::close(2);
  } else if (::dup2(err_fd, 2) < 0) {
    ::_exit(126);
  }
  ::signal(SIGPIPE, setup.ignore_sigpipe ? SIG_IGN : SIG_DFL);
  ::signal(SIGXFSZ, setup.ignore_sigxfsz ? SIG_IGN : SIG_DFL);
  // Signals that the test process blocks or ignores are not the program's business.
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (setup.file_size_limit >= 0) {
    const rlimit limit{static_cast<rlim_t>(setup.file_size_limit),
                       static_cast<rlim_t>(setup.file_size_limit)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  if (setup.as_nobody) {
    // The order matters: after setuid the process no longer has the right to change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(125);
    }
  }
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

}  // namespace

CommandRun run_command(const std::string& program, const CommandSetup& setup) {
  // Writing to a child that has ended must not end the test.
  ::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> words{program};
  words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
  // The pointers lead into words, which must not change from here on. The lists are built before
  // the fork because allocating memory in the child is not safe if the parent has other threads.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The setup's variables come before the inherited ones, so a lookup that takes the first match,
  // as getenv does, finds the setup's value.
  std::vector<std::string> variables(setup.environment);
  for (char** v = environ; *v != nullptr; ++v) variables.emplace_back(*v);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  const bool out_piped =
      setup.output == OutputTo::kCapture || setup.output == OutputTo::kLeavingReader;
  if (!setup.input_closed) make_pipe(in_pipe);
  if (out_piped) make_pipe(out_pipe);
  if (!setup.error_closed) make_pipe(err_pipe);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("no fork");
  if (pid == 0) start_child(argv.data(), envp.data(), setup, in_pipe[0], out_pipe[1], err_pipe[1]);

  // The child's ends must be closed here too: while the parent held a write end, reading the
  // output would never reach its end.
  close_fd(in_pipe[0]);
  close_fd(out_pipe[1]);
  close_fd(err_pipe[1]);
  int in = in_pipe[1];
  int out = out_pipe[0];
  int err = err_pipe[0];
  // A blocking write of a large block could wait for a child that itself waits for its output to
  // be read.
  for (int fd : {in, out, err}) {
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }

  CommandRun result;
  InputGenerator input(setup.input);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(setup.time_limit_seconds);
  bool ended = false;
  int wait_status = 0;
  rusage usage{};
  char block[kBlock];
  bool input_done = false;  // every piece written

  // Runs until the pipes are closed and the child is reaped, since output may remain in a pipe
  // after the child has ended.
  while (in >= 0 || out >= 0 || err >= 0 || !ended) {
    if (std::chrono::steady_clock::now() > deadline) {
      // If the child has already ended but another process still holds a pipe open, the deadline
      // ends the loop without marking the run as hung.
      if (!ended) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &wait_status, 0, &usage);
        ended = true;
        result.hung = true;
      }
      break;
    }

    pollfd fds[3];
    nfds_t count = 0;
    if (in >= 0 && !input_done) fds[count++] = {in, POLLOUT, 0};
    if (out >= 0) fds[count++] = {out, POLLIN, 0};
    if (err >= 0) fds[count++] = {err, POLLIN, 0};
    ::poll(count > 0 ? fds : nullptr, count, kPollMilliseconds);

    // Input: as much as the pipe takes; its end when the pieces are done.
    if (in >= 0 && !input_done) {
      const std::string_view bytes = input.pending();
      if (bytes.empty()) {
        input_done = true;
        if (!setup.input_held_open) close_fd(in);
      } else {
        const ssize_t wrote = ::write(in, bytes.data(), bytes.size());
        if (wrote > 0) input.consumed(static_cast<std::size_t>(wrote));
        if (wrote < 0 && errno != EAGAIN && errno != EINTR) close_fd(in);  // the child ended
      }
    }

    // Output: kept up to kept_output; a leaving reader closes after its bytes.
    if (out >= 0) {
      std::size_t room = sizeof block;
      if (setup.output == OutputTo::kLeavingReader) room = setup.reader_takes - result.out_bytes;
      const ssize_t got = room > 0 ? ::read(out, block, room) : 0;
      if (got > 0) {
        // Bytes past the limit are still read and counted, so the child does not stall. With
        // kept_output 10, 8 bytes held and 5 read, 2 are kept and out_bytes grows to 13.
        const std::size_t keep =
            std::min(static_cast<std::size_t>(got), setup.kept_output - result.out.size());
        result.out.append(block, keep);
        result.out_bytes += static_cast<std::size_t>(got);
        if (setup.output == OutputTo::kLeavingReader && result.out_bytes >= setup.reader_takes) {
          close_fd(out);
        }
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        close_fd(out);
      }
    }
    if (err >= 0) {
      const ssize_t got = ::read(err, block, sizeof block);
      if (got > 0) {
        result.err.append(block, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        close_fd(err);
      }
    }

    // The signal, once its moment has come.
    if (!ended && setup.send_signal != 0 && !result.signal_sent &&
        (!setup.send_signal_when || setup.send_signal_when())) {
      ::kill(pid, setup.send_signal);
      result.signal_sent = true;
    }

    // The child's end; its output is then read to the end, and no more input goes to it.
    if (!ended && ::wait4(pid, &wait_status, WNOHANG, &usage) == pid) {
      ended = true;
      close_fd(in);
    }
  }
  close_fd(in);
  close_fd(out);
  close_fd(err);

  // A hung run reports status -1 and signal 0, so the SIGKILL sent at the deadline is not taken
  // for the program's own end.
  result.exited = !result.hung && WIFEXITED(wait_status);
  result.status = result.exited ? WEXITSTATUS(wait_status) : -1;
  result.signal = !result.hung && WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
  result.peak_rss_kib = usage.ru_maxrss;
  return result;
}

CommandRun run_command(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input, const std::string& directory) {
  CommandSetup setup;
  setup.arguments = arguments;
  setup.input = {{input, 1}};
  if (!directory.empty()) setup.directory = directory;
  return run_command(program, setup);
}

bool can_drop_privileges() {
  return ::geteuid() == 0;
}

ScratchDirectory::ScratchDirectory() {
  char name[] = "/tmp/ionpred-test-XXXXXX";
  // mkdtemp writes the final name into the array and creates the folder for its owner alone; the
  // wider mode lets a child running as nobody enter it.
  if (::mkdtemp(name) == nullptr) throw std::runtime_error("no scratch directory");
  ::chmod(name, 0755);
  path_ = name;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

#ifdef IONPRED_TEST_SCRATCH
std::string scratch_folder(const std::string& name) {
  const auto path = std::filesystem::path(IONPRED_TEST_SCRATCH) / name;
  // Each call empties the folder, so two uses of one name must not overlap.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path.string();
}
#endif

// Width and height of a PNG file from its header, or 0 x 0 when it is not one.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& png) {
  // The 24 bytes are the signature (8), the first chunk's length and type (4 each), then width at
  // 16 and height at 20.
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  // Big-endian: 00 00 02 80 gives 640. The cast to uint8_t keeps bytes above 0x7f from being
  // sign-extended.
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t(png[at])) << 24) |
           (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(png[at + 2])) << 8) |
           std::uint32_t(std::uint8_t(png[at + 3]));
  };
  return {be32(16), be32(20)};
}

std::string read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order; sorting makes lists comparable. A folder that cannot be
  // opened gives an empty list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final newline adds no empty line, but blank lines inside the text are kept: "a\n\nb\n" gives
  // "a", "" and "b".
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> csv_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    // Without a further comma the count is huge and substr stops at the end of the line. "a,,b,"
    // gives four fields, the second and last empty; quotes have no special meaning.
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

CsvTable::CsvTable(const std::string& text) {
  const std::vector<std::string> lines = lines_of(text);
  if (lines.empty()) return;
  header_ = csv_fields(lines.front());
  for (std::size_t k = 1; k < lines.size(); ++k) {
    // Rows are not checked against the header's length.
    if (!lines[k].empty()) rows_.push_back(csv_fields(lines[k]));
  }
}

std::size_t CsvTable::column(const std::string& name) const {
  const auto found = std::find(header_.begin(), header_.end(), name);
  if (found == header_.end()) throw std::out_of_range("no CSV column " + name);
  return static_cast<std::size_t>(found - header_.begin());
}

const std::string& CsvTable::at(std::size_t r, const std::string& name) const {
  return row(r).at(column(name));
}
