// make-coastline-pack: writes the compact coastline file of the web page from a binned
// shoreline file (by default Debian's gmt-gshhg-low one, which ionpred-map's plot-map draws).
//
//   make-coastline-pack [SHORELINE_FILE] OUTPUT
//
// The file written is read back, and its shorelines must be those that plot-map reads from
// the shoreline file, point for point and bit for bit, or nothing is written. Exit status 0
// on success, 1 on a usage or file error.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/coastline_pack.hpp"
#include "batch/coastlines.hpp"

using namespace ionpred::batch;

namespace {

bool same(const std::vector<Shoreline>& a, const std::vector<Shoreline>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].level != b[k].level || a[k].longitudes.size() != b[k].longitudes.size() ||
        a[k].latitudes.size() != b[k].latitudes.size() ||
        std::memcmp(a[k].longitudes.data(), b[k].longitudes.data(),
                    a[k].longitudes.size() * sizeof(float)) != 0 ||
        std::memcmp(a[k].latitudes.data(), b[k].latitudes.data(),
                    a[k].latitudes.size() * sizeof(float)) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make-coastline-pack [SHORELINE_FILE] OUTPUT\n");
    return 1;
  }
  const std::string input = argc == 3 ? argv[1] : kPackagedCoastlineFile;
  const std::string output = argv[argc - 1];
  try {
    const BinnedShorelines binned = read_binned_coastlines(input);
    const std::string bytes = coastline_pack(binned);
    if (!same(place_shorelines(read_coastline_pack(bytes, output)), read_coastlines(input))) {
      std::fprintf(stderr, "make-coastline-pack: the shorelines of %s read back differ\n",
                   output.c_str());
      return 1;
    }
    const std::string partial = output + ".partial";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) {
        std::fprintf(stderr, "make-coastline-pack: cannot write %s\n", partial.c_str());
        return 1;
      }
    }
    std::filesystem::rename(partial, output);
    std::printf("%s: %zu segments, %zu bytes, from %s\n", output.c_str(), binned.segments.size(),
                bytes.size(), input.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make-coastline-pack: %s\n", error.what());
    return 1;
  }
  return 0;
}
