#include "batch/output_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "batch/command_errors.hpp"

namespace ionpred::batch {

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;  // bytes gathered before a write

constexpr char kTemporaryName[] = ".ionpred-XXXXXX";  // template of a temporary file
constexpr int kMostLinks = 40;                        // symbolic links followed, as the system does

[[noreturn]] void fail(const std::string& path, int error) {
  throw OutputError("cannot write " + path + ": " + std::strerror(error));
}

// The path behind a chain of symbolic links (to a file that may not exist yet); the path
// itself when it is not a link. Throws OutputError for a loop.
std::string resolve_links(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::vector<char> target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) +
                             1);
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0) fail(path, errno);
    const std::filesystem::path link(std::string(target.data(), static_cast<std::size_t>(length)));
    current =
        (link.is_absolute() ? link : std::filesystem::path(current).parent_path() / link).string();
  }
  fail(path, ELOOP);
}

// The signals that end a run from outside (an interrupt at the terminal, a request to stop,
// a terminal that goes away, a file grown beyond the size limit). Each removes the
// temporary file of the run and ends it with status 128 + the signal's number. A signal
// that was ignored when the program started stays ignored.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
constexpr int kSignalStatusBase = 128;

// The temporary file of the run, for the handler: it may not allocate or lock, so the name
// lies in a fixed buffer, valid while `temporary_set` is 1. NetCDF cannot close a file from
// a handler, nor need it: the file is removed, whatever its state.
char temporary_name[PATH_MAX];
volatile std::sig_atomic_t temporary_set = 0;

extern "C" void remove_temporary_and_end(int signal) {
  if (temporary_set != 0) ::unlink(temporary_name);
  ::_exit(kSignalStatusBase + signal);
}

// The ending signals as a set, to hold them off while the temporary file is made.
sigset_t ending_signals() {
  sigset_t set;
  ::sigemptyset(&set);
  for (const int s : kEndingSignals) ::sigaddset(&set, s);
  return set;
}

// Installs the handler, once, for every ending signal not ignored at the start.
void install_handler() {
  static const bool installed = [] {
    for (const int s : kEndingSignals) {
      struct sigaction old {};
      if (::sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = remove_temporary_and_end;
      ::sigemptyset(&action.sa_mask);
      ::sigaction(s, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

// Hands the handler a temporary file, or none (nullptr).
void set_temporary(const char* name) {
  temporary_set = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (name == nullptr) return;
  std::strncpy(temporary_name, name, sizeof temporary_name - 1);
  temporary_name[sizeof temporary_name - 1] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  temporary_set = 1;
}

}  // namespace

void require_not_an_input(const std::string& path, const std::vector<std::string>& inputs) {
  if (path == "-") return;
  struct stat status {};
  const bool exists = ::stat(resolve_links(path).c_str(), &status) == 0;

  // The same file (device and inode) behind the links of either name. Standard input ("-")
  // is the file behind it.
  for (const std::string& input : inputs) {
    struct stat read {};
    const bool is_read =
        input == "-" ? ::fstat(STDIN_FILENO, &read) == 0 : ::stat(input.c_str(), &read) == 0;
    if (exists && S_ISREG(status.st_mode) && is_read && read.st_dev == status.st_dev &&
        read.st_ino == status.st_ino) {
      throw UsageError("--output: " + path + " is the input file " +
                       (input == "-" ? std::string("of standard input") : input) +
                       ", which is never overwritten");
    }
  }
}

OutputFile::OutputFile(std::string path, const std::vector<std::string>& inputs)
    : path_(std::move(path)), write_path_(path_), target_(path_) {
  // The file itself, behind any symbolic links.
  target_ = resolve_links(path_);
  struct stat status {};
  const bool exists = ::stat(target_.c_str(), &status) == 0;

  // Never one of the files that the run reads, by whatever name.
  require_not_an_input(path_, inputs);

  // A device, a pipe or a socket, and the system's names of open files (/dev/stdout,
  // /proc/self/fd/N), are written as they are.
  const bool system_name = path_.rfind("/dev/", 0) == 0 || path_.rfind("/proc/", 0) == 0;
  if (system_name || (exists && !S_ISREG(status.st_mode))) {
    target_ = path_;
    return;
  }

  // A regular file, or none yet: a temporary file with a short name in the same directory,
  // so that a name of any length that the directory takes will do. The file is made and
  // handed to the signal handler with the ending signals held off, so that no signal comes
  // between the two.
  const std::string directory = std::filesystem::path(target_).parent_path().string();
  std::string name = (directory.empty() ? std::string() : directory + "/") + kTemporaryName;
  install_handler();
  const sigset_t held = ending_signals();
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &held, &previous);
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  const int make_error = errno;
  if (fd >= 0 && name.size() < sizeof temporary_name) set_temporary(name.c_str());
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) fail(path_, make_error);

  // The permissions of the file it replaces, and its owner and group where the system lets
  // this user give them (else the user's own); a new file gets those that creating it
  // would give.
  int mode_status = 0;
  if (exists) {
    if (::fchown(fd, status.st_uid, status.st_gid) != 0) {
      static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), status.st_gid));
    }
    mode_status = ::fchmod(fd, status.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_status = ::fchmod(fd, 0666 & ~mask);
  }
  const int mode_error = errno;
  if (mode_status != 0) {
    ::close(fd);
    ::unlink(name.c_str());
    set_temporary(nullptr);
    fail(path_, mode_error);
  }
  write_path_ = name;
  temporary_ = true;
  descriptor_ = fd;
}

OutputFile::~OutputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (temporary_ && !committed_) ::unlink(write_path_.c_str());
  if (temporary_) set_temporary(nullptr);
}

int OutputFile::open_for_writing() {
  if (descriptor_ >= 0) return std::exchange(descriptor_, -1);
  const int fd = ::open(write_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(path_, errno);
  return fd;
}

void OutputFile::commit() {
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  if (temporary_ && std::rename(write_path_.c_str(), target_.c_str()) != 0) fail(path_, errno);
  committed_ = true;
  if (temporary_) set_temporary(nullptr);
}

DescriptorBuffer::DescriptorBuffer(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {
  block_.resize(kBlockBytes);
  setp(block_.data(), block_.data() + block_.size());
}

void DescriptorBuffer::write_out(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t wrote = ::write(fd_, bytes, count);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      fail(shown_, errno);
    }
    bytes += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
}

void DescriptorBuffer::write_pending() {
  const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  setp(block_.data(), block_.data() + block_.size());
  write_out(block_.data(), pending);
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  write_pending();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* text, std::streamsize count) {
  const std::size_t n = static_cast<std::size_t>(count);
  if (n <= static_cast<std::size_t>(epptr() - pptr())) {
    traits_type::copy(pptr(), text, n);
    pbump(static_cast<int>(n));
  } else {
    write_pending();
    if (n < block_.size()) {
      traits_type::copy(pptr(), text, n);
      pbump(static_cast<int>(n));
    } else {
      write_out(text, n);
    }
  }
  return count;
}

int DescriptorBuffer::sync() {
  write_pending();
  return 0;
}

TextOutput::TextOutput(const std::string& path, const std::vector<std::string>& inputs)
    : stream_(nullptr) {
  std::string shown = "standard output";
  if (path != "-") {
    file_ = std::make_unique<OutputFile>(path, inputs);
    shown = file_->path();
    fd_ = file_->open_for_writing();
  }
  buffer_ = std::make_unique<DescriptorBuffer>(fd_, shown);
  stream_.rdbuf(buffer_.get());
  // A write that fails throws its OutputError out of the stream.
  stream_.exceptions(std::ios::badbit);
}

TextOutput::~TextOutput() {
  if (file_ && fd_ >= 0) ::close(fd_);
}

void TextOutput::commit() {
  buffer_->write_pending();
  if (file_) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(file_->path(), errno);
    file_->commit();
  }
}

}  // namespace ionpred::batch
