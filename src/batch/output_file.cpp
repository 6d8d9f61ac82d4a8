#include "batch/output_file.hpp"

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

}  // namespace ionpred::batch
