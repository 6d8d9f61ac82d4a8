// The output of a command, written so that a failed run leaves nothing half-written and a
// failing write is noticed at once.
//
// OutputFile: a regular file (or a new one) is written under a short temporary name in its
// directory and takes the final name only when the command completes, so no half-written
// file is ever seen under it. A file it replaces passes on its permissions, and its owner
// and group where the system allows; a symbolic link stays and the file it points to is
// replaced. The replacement is a new file: other hard links to the old one keep the old
// contents. A device or a pipe (/dev/null, /dev/stdout, a FIFO) is written directly and
// never removed. SIGINT, SIGTERM, SIGHUP and
// SIGXFSZ (unless ignored when the program started) remove the temporary file and end the
// program with status 128 + the signal's number, leaving a file of the final name as it was.
//
// TextOutput: the text output of a command on standard output or in an OutputFile, through
// a stream whose every block written is checked: the first write that fails throws
// OutputError with the system's reason, so a reader that has gone away, a full disk or a
// closed standard output stops the run at once.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace ionpred::batch {

// Throws UsageError, naming both, when `path` is the same file as one of `inputs` ("-" for
// standard input) behind any symbolic links; standard output ("-") is none of them.
void require_not_an_input(const std::string& path, const std::vector<std::string>& inputs);

class OutputFile {
 public:
  // Prepares the output.
  //
  // Given:    path     the file the user named
  //           inputs   files that the run reads, never to be written, by any name; "-"
  //                    for standard input, when it is a file
  // Throws UsageError when the file is one of the inputs, OutputError, naming the file,
  // when no temporary file can be made beside it.
  explicit OutputFile(std::string path, const std::vector<std::string>& inputs = {});

  // Removes the temporary file unless commit() has given it its name.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The file to write into: the temporary file, or the device itself.
  const std::string& write_path() const { return write_path_; }

  // A descriptor of write_path() open for writing, which the caller closes: the temporary
  // file as it was made, or the device opened. (A file opened again with truncation is
  // taken by the file system for one replaced in place, and written out to disk when it is
  // closed, which a file that takes its name only when complete does not need.)
  // Throws OutputError.
  int open_for_writing();

  // The file the user named, for messages.
  const std::string& path() const { return path_; }

  // Gives the written file its final name. Throws OutputError when that fails.
  void commit();

 private:
  std::string path_;
  std::string write_path_;
  std::string target_;  // the file that the temporary one replaces
  bool temporary_ = false;
  bool committed_ = false;
  int descriptor_ = -1;  // of the temporary file, until taken or the file is committed
};

// A stream buffer on a file descriptor that writes whenever its block is full or it is
// flushed, and throws OutputError naming `shown` and the system's reason when a write fails.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer(int fd, std::string shown);

  // Writes what is buffered. Throws OutputError.
  void write_pending();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void write_out(const char* bytes, std::size_t count);

  int fd_;
  std::string shown_;
  std::vector<char> block_;
};

class TextOutput {
 public:
  // Given:    path     a file, or "-" for standard output
  //           inputs   as for OutputFile
  // Throws as OutputFile does.
  explicit TextOutput(const std::string& path, const std::vector<std::string>& inputs = {});
  ~TextOutput();
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // The stream to write to; a failed write throws OutputError out of it.
  std::ostream& stream() { return stream_; }

  // Writes what is buffered and, for a file, closes it and gives it its name. Throws
  // OutputError.
  void commit();

 private:
  std::unique_ptr<OutputFile> file_;
  int fd_ = 1;
  std::unique_ptr<DescriptorBuffer> buffer_;
  std::ostream stream_;
};

}  // namespace ionpred::batch
