#include "batch/netcdf_header.hpp"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ionpred::batch {

namespace {

constexpr char kHdf5Mark[] = "\x89HDF\r\n\x1a\n";  // 8 bytes, a NetCDF-4 file
constexpr char kClassicMark[] = "CDF";             // then the version: 1, 2 or 5

// The tags of the header's lists; an absent list is a zero tag and a zero count.
constexpr std::uint32_t kAbsent = 0;
constexpr std::uint32_t kDimensions = 0x0A;
constexpr std::uint32_t kVariables = 0x0B;
constexpr std::uint32_t kAttributes = 0x0C;

// The external types and the bytes of a value of each (CDF-1 and CDF-2 have the first six).
constexpr std::array<std::uint64_t, 12> kTypeBytes = {0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
constexpr std::uint32_t kClassicTypes = 6;

// A failed check: the reason, as the fault of the file.
struct Refusal {
  std::string reason;
};

// The header, read from the front of the file with the bytes left behind each count known.
class Header {
 public:
  Header(std::ifstream& in, std::uint64_t size) : in_(in), left_(size) {}

  void set_version(char version) {
    large_counts_ = version == 5;
    large_offsets_ = version != 1;
  }
  bool large_counts() const { return large_counts_; }
  unsigned count_bytes() const { return large_counts_ ? 8 : 4; }
  unsigned offset_bytes() const { return large_offsets_ ? 8 : 4; }

  // A big-endian number of `bytes` bytes.
  std::uint64_t number(unsigned bytes) {
    need(bytes, "the file ends within its header");
    unsigned char b[8] = {};
    in_.read(reinterpret_cast<char*>(b), bytes);
    if (!in_) throw Refusal{"the file cannot be read"};
    std::uint64_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) value = value << 8 | b[i];
    left_ -= bytes;
    return value;
  }
  std::uint32_t word() { return static_cast<std::uint32_t>(number(4)); }
  std::uint64_t count() { return number(count_bytes()); }
  std::uint64_t offset() { return number(offset_bytes()); }

  // `bytes` bytes passed over (rounded up to a multiple of 4, as the format pads them).
  void skip(std::uint64_t bytes, const std::string& what) {
    need(bytes, what);
    const std::uint64_t padded = bytes + (4 - bytes % 4) % 4;
    need(padded, what);
    in_.seekg(static_cast<std::streamoff>(padded), std::ios::cur);
    if (!in_) throw Refusal{"the file cannot be read"};
    left_ -= padded;
  }

  // A list of `n` entries of at least `smallest` bytes each, within what is left.
  void need_entries(std::uint64_t n, std::uint64_t smallest, const char* entries) {
    if (n > left_ / smallest) {
      throw Refusal{"its header declares " + std::to_string(n) + " " + entries +
                    ", more than the file holds"};
    }
  }

 private:
  void need(std::uint64_t bytes, const std::string& what) {
    if (bytes > left_) throw Refusal{what};
  }

  std::ifstream& in_;
  std::uint64_t left_;
  bool large_counts_ = false;
  bool large_offsets_ = false;
};

void name(Header& h) {
  h.skip(h.count(), "a name in its header reaches beyond the end of the file");
}

std::uint32_t type(Header& h) {
  const std::uint32_t t = h.word();
  if (t == 0 || t >= kTypeBytes.size() || (!h.large_counts() && t > kClassicTypes)) {
    throw Refusal{"its header names an unknown type " + std::to_string(t)};
  }
  return t;
}

// A list's tag and count: the tag expected, or an absent list.
std::uint64_t list(Header& h, std::uint32_t tag) {
  const std::uint32_t got = h.word();
  const std::uint64_t n = h.count();
  if (got == tag || (got == kAbsent && n == 0)) return n;
  throw Refusal{"its header is not of the NetCDF format"};
}

void attributes(Header& h) {
  const std::uint64_t n = list(h, kAttributes);
  h.need_entries(n, 2 * h.count_bytes() + 4, "attributes");  // name, type, length
  for (std::uint64_t i = 0; i < n; ++i) {
    name(h);
    const std::uint64_t bytes = kTypeBytes[type(h)];
    const std::uint64_t values = h.count();
    h.need_entries(values, bytes, "values of an attribute");
    h.skip(values * bytes, "an attribute reaches beyond the end of the file");
  }
}

void walk(Header& h) {
  h.count();  // the records
  const std::uint64_t dimensions = list(h, kDimensions);
  h.need_entries(dimensions, 2 * h.count_bytes(), "dimensions");  // name, length
  for (std::uint64_t i = 0; i < dimensions; ++i) {
    name(h);
    h.count();
  }
  attributes(h);
  const std::uint64_t variables = list(h, kVariables);
  // name, dimensions, attributes (tag and count), type, size, start
  h.need_entries(variables, 4 * h.count_bytes() + 8 + h.offset_bytes(), "variables");
  for (std::uint64_t i = 0; i < variables; ++i) {
    name(h);
    const std::uint64_t dims = h.count();
    h.need_entries(dims, h.count_bytes(), "dimensions of a variable");
    for (std::uint64_t d = 0; d < dims; ++d) {
      if (h.count() >= dimensions) throw Refusal{"a variable names a dimension beyond its header"};
    }
    attributes(h);
    type(h);
    h.count();   // its size
    h.offset();  // where its values begin
  }
}

}  // namespace

NetcdfFileCheck check_netcdf_file(const std::string& path) {
  NetcdfFileCheck check;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    check.fault = std::filesystem::exists(path, error) ? "not a regular file" : "no such file";
    return check;
  }
  check.size = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || !in) {
    check.fault = "the file cannot be read";
    return check;
  }

  char mark[8] = {};
  in.read(mark, sizeof mark);
  if (in.gcount() == 8 && std::memcmp(mark, kHdf5Mark, 8) == 0) return check;
  const char version = mark[3];
  if (in.gcount() < 4 || std::memcmp(mark, kClassicMark, 3) != 0 ||
      (version != 1 && version != 2 && version != 5)) {
    check.fault = "not a netCDF file";
    return check;
  }

  in.clear();
  in.seekg(4);
  Header header(in, check.size - 4);
  header.set_version(version);
  try {
    walk(header);
  } catch (const Refusal& refusal) {
    check.fault = refusal.reason;
  }
  return check;
}

}  // namespace ionpred::batch
