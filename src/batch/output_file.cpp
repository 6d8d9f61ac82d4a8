#include "batch/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  const int fd = ::mkstemp(name.data());
  if (fd < 0) fail(path_, errno);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const int chmod_status = ::fchmod(fd, 0666 & ~mask);
  const int chmod_error = errno;
  ::close(fd);
  write_path_ = name.data();
  temporary_ = true;
  if (chmod_status != 0) fail(path_, chmod_error);
}

OutputFile::~OutputFile() {
  if (temporary_ && !committed_) ::unlink(write_path_.c_str());
}

void OutputFile::commit() {
  if (temporary_ && std::rename(write_path_.c_str(), path_.c_str()) != 0) fail(path_, errno);
  committed_ = true;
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
