// Fuzz target: the reader of a binned shoreline file (--coastlines). The first byte chooses
// how the rest becomes the file:
//   even   the rest is the file as it is: mutations of small NetCDF files of every classic
//          kind (the corpus), so the header check and what the library is given are reached;
//   odd    the rest are the binned fields (the counts of the file, the bins, segments and
//          points), written here as a well-formed classic file, so that every field reaches
//          the reader whatever its value.
// The reader must return shorelines or throw InputError naming the file, never anything
// else; what it returns must be drawable and bounded by the file: at least two points a
// piece, a level of 1, 2 or 5, finite coordinates, no more points in all than the file has
// bytes, and for a file of fields each piece within one bin.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "batch/coastlines.hpp"
#include "batch/command_errors.hpp"
#include "fuzz_check.hpp"

using namespace ionpred::batch;

// The NetCDF and HDF5 libraries keep memory of their own between files, outside this
// program's reach.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libnetcdf.so\nleak:libhdf5_serial.so\n";
}

namespace {

// The input, taken from the front; past its end every number is 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t take(unsigned bytes) {
    std::uint32_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) value = value << 8 | (at_ < size_ ? data_[at_++] : 0u);
    return value;
  }
  std::size_t left() const { return size_ - at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A variable of the file: its name, dimension, type (3 short, 4 int) and values.
struct Variable {
  const char* name;
  int dimension;
  int type;
  std::vector<std::int32_t> values;
};

void put(std::string& out, std::uint32_t value, unsigned bytes = 4) {
  for (unsigned i = bytes; i-- > 0;) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

void put_name(std::string& out, std::string_view name) {
  put(out, static_cast<std::uint32_t>(name.size()));
  out += name;
  out.append((4 - name.size() % 4) % 4, '\0');
}

// A classic (CDF-1) file of four dimensions and the variables.
std::string classic_file(const std::uint32_t (&lengths)[4], const std::vector<Variable>& vars) {
  static const char* const kDimensions[] = {"Dimension_of_scalar", "Dimension_of_bin_arrays",
                                            "Dimension_of_segment_arrays",
                                            "Dimension_of_point_arrays"};
  std::string out = "CDF\x01";
  put(out, 0);  // records
  put(out, 0x0A);
  put(out, 4);
  for (int d = 0; d < 4; ++d) {
    put_name(out, kDimensions[d]);
    put(out, lengths[d]);
  }
  put(out, 0);  // no global attributes
  put(out, 0);
  put(out, 0x0B);
  put(out, static_cast<std::uint32_t>(vars.size()));
  std::vector<std::size_t> begins;
  for (const Variable& v : vars) {
    put_name(out, v.name);
    put(out, 1);
    put(out, static_cast<std::uint32_t>(v.dimension));
    put(out, 0);  // no attributes
    put(out, 0);
    put(out, static_cast<std::uint32_t>(v.type));
    const std::uint32_t bytes = lengths[v.dimension] * (v.type == 3 ? 2 : 4);
    put(out, (bytes + 3) / 4 * 4);
    begins.push_back(out.size());
    put(out, 0);  // where the values begin, below
  }
  for (std::size_t i = 0; i < vars.size(); ++i) {
    const std::uint32_t begin = static_cast<std::uint32_t>(out.size());
    for (int k = 0; k < 4; ++k) out[begins[i] + k] = static_cast<char>(begin >> (24 - 8 * k));
    for (const std::int32_t value : vars[i].values) {
      put(out, static_cast<std::uint32_t>(value), vars[i].type == 3 ? 2 : 4);
    }
    out.append((4 - out.size() % 4) % 4, '\0');
  }
  return out;
}

// The file of the fields of the input, and the size in minutes of its bins.
std::string fields_file(Bytes& in, int& bin_minutes) {
  const auto number = [&in] { return static_cast<std::int32_t>(in.take(4)); };
  bin_minutes = number();
  const std::int32_t scalars[] = {bin_minutes, number(), number(), number(), number()};
  // The lengths of the arrays: at least 1 each (a classic dimension of 0 is the record one),
  // and no longer than what is left of the input.
  std::uint32_t lengths[4] = {1, 0, 0, 0};
  for (int d = 1; d < 4; ++d) lengths[d] = 1 + in.take(1) % 32;
  const auto array = [&in](std::uint32_t n, unsigned bytes) {
    std::vector<std::int32_t> v(n);
    for (std::int32_t& value : v) {
      const std::uint32_t raw = in.take(bytes);
      value = bytes == 2 ? static_cast<std::int16_t>(raw) : static_cast<std::int32_t>(raw);
    }
    return v;
  };
  const std::vector<Variable> vars = {
      {"Bin_size_in_minutes", 0, 4, {scalars[0]}},
      {"N_bins_in_360_longitude_range", 0, 4, {scalars[1]}},
      {"N_bins_in_file", 0, 4, {scalars[2]}},
      {"N_segments_in_file", 0, 4, {scalars[3]}},
      {"N_points_in_file", 0, 4, {scalars[4]}},
      {"Id_of_first_segment_in_a_bin", 1, 4, array(lengths[1], 4)},
      {"N_segments_in_a_bin", 1, 3, array(lengths[1], 2)},
      {"Embedded_npts_levels_exit_entry_for_a_segment", 2, 4, array(lengths[2], 4)},
      {"Id_of_first_point_in_a_segment", 2, 4, array(lengths[2], 4)},
      {"Relative_longitude_from_SW_corner_of_bin", 3, 3, array(lengths[3], 2)},
      {"Relative_latitude_from_SW_corner_of_bin", 3, 3, array(lengths[3], 2)},
  };
  return classic_file(lengths, vars);
}

// The file the reader opens: one memory file, rewritten for every input.
int memory_file() {
  static const int fd = memfd_create("coastlines", MFD_CLOEXEC);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool fields = (data[0] & 1u) != 0;
  Bytes in(data + 1, size - 1);
  int bin_minutes = 0;
  const std::string file = fields ? fields_file(in, bin_minutes)
                                  : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);

  const int fd = memory_file();
  FUZZ_CHECK(fd >= 0, "no memory file");
  FUZZ_CHECK(ftruncate(fd, 0) == 0, "memory file not emptied");
  FUZZ_CHECK(pwrite(fd, file.data(), file.size(), 0) == static_cast<ssize_t>(file.size()),
             "memory file not written");
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const std::string where = std::string(fields ? "fields" : "file") + " of " +
                            std::to_string(file.size()) + " bytes, \"" + printable(file) + "\"";

  std::vector<Shoreline> lines;
  try {
    lines = read_coastlines(path);
  } catch (const InputError& error) {
    const std::string said = error.what();
    FUZZ_CHECK(said.rfind("cannot read coastline file " + path + ": ", 0) == 0,
               where + ": \"" + said + "\" does not name the file");
    return 0;
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, where + ": failed with \"" + error.what() + "\", not InputError");
  }

  std::size_t points = 0;
  const double bin_degrees = bin_minutes / 60.0;
  for (const Shoreline& line : lines) {
    FUZZ_CHECK(line.level == 1 || line.level == 2 || line.level == 5,
               where + ": a piece of level " + std::to_string(line.level));
    FUZZ_CHECK(line.longitudes.size() >= 2 && line.latitudes.size() == line.longitudes.size(),
               where + ": a piece of " + std::to_string(line.longitudes.size()) + " and " +
                   std::to_string(line.latitudes.size()) + " coordinates");
    points += line.longitudes.size();
    for (const std::vector<float>* axis : {&line.longitudes, &line.latitudes}) {
      FUZZ_CHECK(std::all_of(axis->begin(), axis->end(), [](float v) { return std::isfinite(v); }),
                 where + ": a coordinate that is not finite");
      if (fields) {
        const auto [low, high] = std::minmax_element(axis->begin(), axis->end());
        // One bin wide, but for the rounding of the two ends to single precision.
        const double rounding = (std::fabs(*high) + std::fabs(*low)) * 0x1p-23;
        FUZZ_CHECK(*high - *low <= bin_degrees + rounding,
                   where + ": a piece spans " + describe(*high - *low) + " degrees, bins " +
                       std::to_string(bin_degrees));
      }
    }
  }
  FUZZ_CHECK(points <= file.size(), where + ": " + std::to_string(points) + " points");
  return 0;
}
