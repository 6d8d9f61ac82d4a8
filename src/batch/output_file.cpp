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
#include <vector>

#include "batch/command_errors.hpp"

namespace ionpred::batch {

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;  // bytes gathered before a write

[[noreturn]] void fail(const std::string& path, int error) {
  throw OutputError("cannot write " + path + ": " + std::strerror(error));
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

OutputFile::OutputFile(std::string path) : path_(std::move(path)), write_path_(path_) {
  // A device, a pipe or a socket is written as it is.
  struct stat status {};
  if (::stat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return;

  // A regular file, or none yet: a temporary file beside it, with the permissions that a
  // newly created file would get.
  std::vector<char> name(path_.begin(), path_.end());
  const char suffix[] = ".partial-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  // The file is made and handed to the signal handler with the ending signals held off, so
  // that no signal comes between the two.
  install_handler();
  const sigset_t held = ending_signals();
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &held, &previous);
  const int fd = ::mkstemp(name.data());
  const int make_error = errno;
  if (fd >= 0 && std::strlen(name.data()) < sizeof temporary_name) set_temporary(name.data());
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) fail(path_, make_error);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const int chmod_status = ::fchmod(fd, 0666 & ~mask);
  const int chmod_error = errno;
  ::close(fd);
  if (chmod_status != 0) {
    ::unlink(name.data());
    set_temporary(nullptr);
    fail(path_, chmod_error);
  }
  write_path_ = name.data();
  temporary_ = true;
}

OutputFile::~OutputFile() {
  if (temporary_ && !committed_) ::unlink(write_path_.c_str());
  if (temporary_) set_temporary(nullptr);
}

void OutputFile::commit() {
  if (temporary_ && std::rename(write_path_.c_str(), path_.c_str()) != 0) fail(path_, errno);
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

TextOutput::TextOutput(const std::string& path) : stream_(nullptr) {
  std::string shown = "standard output";
  if (path != "-") {
    file_ = std::make_unique<OutputFile>(path);
    shown = file_->path();
    fd_ = ::open(file_->write_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) fail(shown, errno);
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
