// The output file of a command, written so that a failed run leaves nothing half-written: a
// regular file (or a new one) is written under a temporary name beside it and takes the final
// name only when the command completes; a device or a pipe (/dev/null, /dev/stdout, a FIFO)
// is written directly and never removed.
#pragma once

#include <string>

namespace ionpred::batch {

class OutputFile {
 public:
  // Prepares the output.
  //
  // Given:    path   the file the user named
  // Throws OutputError, naming the file, when no temporary file can be made beside it.
  explicit OutputFile(std::string path);

  // Removes the temporary file unless commit() has given it its name.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The file to write into: the temporary file, or the device itself.
  const std::string& write_path() const { return write_path_; }

  // The file the user named, for messages.
  const std::string& path() const { return path_; }

  // Gives the written file its final name. Throws OutputError when that fails.
  void commit();

 private:
  std::string path_;
  std::string write_path_;
  bool temporary_ = false;
  bool committed_ = false;
};

}  // namespace ionpred::batch
