#include "coefficients/month_coefficient_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"

namespace ionpred::detail {

namespace {

// Open failure of a coefficient file.
[[noreturn]] void fail_open(const std::string& unit, const std::string& description) {
  throw RunTimeError(ERR_FILE_OPEN, "OPEN", unit, description);
}

[[noreturn]] void fail_read(const char* code, const std::string& unit,
                            const std::string& description) {
  throw RunTimeError(code, "READ", unit, description);
}

std::string position_text(int line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The character of an error message: itself in quotes when printable, else its code.
std::string character_text(unsigned char ch) {
  if (ch >= 0x20 && ch < 0x7F) return std::string("'") + static_cast<char>(ch) + "'";
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(ch));
  return code;
}

// Last component of a path: the file name the program knows the file by.
std::string unit_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Closes the descriptor when the read ends, however it ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens a coefficient file for reading. O_NONBLOCK keeps the open of a FIFO from waiting for
// a writer; whatever is not a regular file is then refused before anything is read.
int open_regular_file(const std::string& path, const std::string& unit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) fail_open(unit, "file not found");
    if (error == EACCES || error == EPERM) fail_open(unit, "file is not readable");
    fail_open(unit, std::string("file cannot be opened: ") + std::strerror(error));
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    fail_open(unit, std::string("file cannot be examined: ") + std::strerror(error));
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    const char* kind = S_ISDIR(status.st_mode)                              ? " (a directory)"
                       : S_ISFIFO(status.st_mode)                           ? " (a FIFO)"
                       : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? " (a device)"
                                                                            : "";
    fail_open(unit, std::string("not a regular file") + kind);
  }

  // Ordinary blocking reads from here on.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// The bytes of an open file, read in fixed-size blocks.
class ByteStream {
 public:
  static constexpr int kEnd = -1;  // end of the file

  ByteStream(int fd, const std::string& unit) : fd_(fd), unit_(unit) {}

  // Next byte (0 to 255) or kEnd, without consuming it.
  int peek() {
    if (position_ == length_ && !fill()) return kEnd;
    return buffer_[position_];
  }

  // Next byte (0 to 255) or kEnd, consumed.
  int next() {
    const int byte = peek();
    if (byte != kEnd) ++position_;
    return byte;
  }

  // Passes over the rest of the line and its line feed, keeping nothing. Returns false when
  // the file ends before a line feed.
  bool skip_line() {
    for (;;) {
      if (position_ == length_ && !fill()) return false;
      const void* found = std::memchr(buffer_ + position_, '\n', length_ - position_);
      if (found != nullptr) {
        position_ =
            static_cast<std::size_t>(static_cast<const unsigned char*>(found) - buffer_) + 1;
        return true;
      }
      position_ = length_;
    }
  }

 private:
  // Reads the next block; false at the end of the file.
  bool fill() {
    if (at_end_) return false;
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
      if (got > 0) {
        position_ = 0;
        length_ = static_cast<std::size_t>(got);
        return true;
      }
      if (got == 0) {
        at_end_ = true;
        return false;
      }
      if (errno != EINTR) {
        fail_read(ERR_FILE_READ, unit_, std::string("read failed: ") + std::strerror(errno));
      }
    }
  }

  int fd_;
  const std::string& unit_;
  unsigned char buffer_[32768];
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool at_end_ = false;
};

// Consumes one byte and tells which line end it is: nullptr when it does not end the line,
// else the line end's bytes as the file has them. A line ends at the end of the file (""), at
// a line feed ("\n"), or at a carriage return followed by a line feed (consumed with it,
// "\r\n") or by the end of the file ("\r").
const char* line_end(ByteStream& bytes, int byte) {
  if (byte == ByteStream::kEnd) return "";
  if (byte == '\n') return "\n";
  if (byte != '\r') return nullptr;
  const int following = bytes.peek();
  if (following == '\n') {
    bytes.next();
    return "\r\n";
  }
  return following == ByteStream::kEnd ? "\r" : nullptr;
}

}  // namespace

std::string month_file_name(const std::int32_t& month) {
  return "URSI" + std::to_string(static_cast<std::int64_t>(month) + 10) + ".ASC";
}

void read_month_coefficient_file(const std::string& path, MonthCoefficientArray& coefficients,
                                 std::string* bytes_read) {
  const std::string unit = unit_of(path);
  const Descriptor file(open_regular_file(path, unit));
  ByteStream bytes(file.get(), unit);

  // The numbers, and the bytes they were read from, go to a local store first, so that a
  // failed read leaves the caller's as they were.
  MonthCoefficientArray values{};
  int stored = 0;
  constexpr int kFieldColumns = COEFFICIENT_LAST_COLUMN - 1;  // columns 2 to 61
  std::string record;
  if (bytes_read != nullptr) record.reserve(COEFFICIENT_RECORD_LIMIT);

  for (int line = 1; line <= COEFFICIENT_FILE_LINES; ++line) {
    // A line must begin before the end of the file.
    if (bytes.peek() == ByteStream::kEnd) {
      fail_read(ERR_FILE_SHORT, unit,
                "end of file after " + std::to_string(line - 1) + " lines, " +
                    std::to_string(stored) + " of " + std::to_string(MONTH_COEFFICIENT_COUNT) +
                    " numbers read");
    }

    // Column 1 is skipped; columns 2 to 61 are kept, up to the line end.
    char columns[kFieldColumns];
    int width = 0;
    const int first = bytes.next();
    const char* ending = line_end(bytes, first);
    const bool empty = ending != nullptr;
    while (ending == nullptr && width < kFieldColumns) {
      const int byte = bytes.next();
      ending = line_end(bytes, byte);
      if (ending == nullptr) columns[width++] = static_cast<char>(byte);
    }
    // A line end right after column 61 is still the line's own.
    if (ending == nullptr) {
      const int following = bytes.peek();
      if (following == '\n' || following == '\r' || following == ByteStream::kEnd) {
        ending = line_end(bytes, bytes.next());
      }
    }

    // Four fields of 15 columns; a comma ends one early and the next starts after it.
    int cursor = 0;
    for (int field = 0; field < COEFFICIENT_FIELDS_PER_LINE; ++field) {
      const int start = cursor < width ? cursor : width;
      int end = start + COEFFICIENT_FIELD_WIDTH < width ? start + COEFFICIENT_FIELD_WIDTH : width;
      cursor = start + COEFFICIENT_FIELD_WIDTH;
      const void* comma = std::memchr(columns + start, ',', static_cast<std::size_t>(end - start));
      if (comma != nullptr) {
        end = static_cast<int>(static_cast<const char*>(comma) - columns);
        cursor = end + 1;
      }

      const FieldValue field_value = parse_coefficient_field(
          std::string_view(columns + start, static_cast<std::size_t>(end - start)));
      const int column = 2 + start;  // column of the field's first character
      if (field_value.status == FieldStatus::invalid_character) {
        const int bad_column = column + static_cast<int>(field_value.offset);
        fail_read(ERR_FILE_CHARACTER, unit,
                  "invalid character " +
                      character_text(static_cast<unsigned char>(columns[bad_column - 2])) + " at " +
                      position_text(line, bad_column));
      }
      if (field_value.status == FieldStatus::out_of_range) {
        fail_read(ERR_FILE_RANGE, unit,
                  "number out of single-precision range at " + position_text(line, column));
      }
      values[static_cast<std::size_t>(stored++)] = field_value.value;
    }

    // The rest of a longer line is passed over, and of it only the line feed that ends it is
    // recorded; after the last line nothing more is read.
    if (ending == nullptr) ending = bytes.skip_line() ? "\n" : "";
    if (bytes_read != nullptr) {
      if (!empty) record += static_cast<char>(first);
      record.append(columns, static_cast<std::size_t>(width));
      record += ending;
    }
  }

  coefficients = values;
  if (bytes_read != nullptr) *bytes_read = std::move(record);
}

}  // namespace ionpred::detail
