// The compact coastline file of the web page: it gives back the shorelines that plot-map reads
// from the shoreline file, bit for bit, and a file that is not one is refused with what is
// wrong with it.
#include "batch/coastline_pack.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/coastlines.hpp"
#include "batch/command_errors.hpp"

using namespace ionpred::batch;

namespace {

// Two segments of 10-degree bins: a coast in the bin at the north-west corner, a lake of
// three points in the bin south-east of it.
BinnedShorelines small_set() {
  return {600, 36, {{0, 1, {0, 65535}, {0, 32768}}, {37, 2, {1, 2, 3}, {65535, 0, 7}}}};
}

bool same_bits(const std::vector<Shoreline>& a, const std::vector<Shoreline>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].level != b[k].level || a[k].longitudes.size() != b[k].longitudes.size() ||
        std::memcmp(a[k].longitudes.data(), b[k].longitudes.data(),
                    a[k].longitudes.size() * sizeof(float)) != 0 ||
        std::memcmp(a[k].latitudes.data(), b[k].latitudes.data(),
                    a[k].latitudes.size() * sizeof(float)) != 0) {
      return false;
    }
  }
  return true;
}

TEST(CoastlinePack, GivesBackTheShorelinesItWasMadeFrom) {
  const std::vector<Shoreline> small =
      place_shorelines(read_coastline_pack(coastline_pack(small_set()), "small"));
  ASSERT_EQ(small.size(), 2u);
  // The first bin spans 0 to 10 E and 80 to 90 N; the 38th is the second row's second.
  EXPECT_EQ(small[0].level, 1);
  EXPECT_EQ(small[0].longitudes, (std::vector<float>{0.0f, 10.0f}));
  EXPECT_EQ(small[0].latitudes[0], 80.0f);
  EXPECT_NEAR(small[0].latitudes[1], 85.0, 1e-4);
  EXPECT_EQ(small[1].level, 2);
  EXPECT_NEAR(small[1].longitudes[0], 10.0 + 10.0 / 65535, 1e-6);
  EXPECT_EQ(small[1].latitudes[0], 80.0f);
  EXPECT_EQ(small[1].latitudes[1], 70.0f);

  if (!std::filesystem::exists(kPackagedCoastlineFile)) {
    GTEST_SKIP() << "gmt-gshhg-low is not installed";
  }
  const BinnedShorelines binned = read_binned_coastlines(kPackagedCoastlineFile);
  const std::string pack = coastline_pack(binned);
  // Some 4 bytes a point, less than the shoreline file.
  EXPECT_LT(pack.size(), std::filesystem::file_size(kPackagedCoastlineFile));
  EXPECT_TRUE(same_bits(place_shorelines(read_coastline_pack(pack, "packaged")),
                        read_coastlines(kPackagedCoastlineFile)));
}

void put(std::string& out, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xff));
}

// A file of one segment in a bin of the given header, with its fields as given.
std::string one_segment(std::uint32_t minutes, std::uint32_t across, std::uint32_t bin,
                        std::uint32_t level, std::uint32_t points, std::size_t point_bytes) {
  std::string out = "IPCOAST1";
  put(out, minutes, 4);
  put(out, across, 4);
  put(out, 1, 4);
  put(out, bin, 4);
  put(out, level, 1);
  put(out, points, 4);
  out.append(point_bytes, '\0');
  return out;
}

struct BadCase {
  std::string bytes;
  const char* says;  // after "cannot read coastline file bad: "
};

TEST(CoastlinePack, AFileThatIsNotOneIsRefusedSayingWhy) {
  const std::string good = coastline_pack(small_set());
  const BadCase cases[] = {
      {"", "not a compact coastline file"},
      {"CDF\x01" + good.substr(4), "not a compact coastline file"},
      {good.substr(0, 14), "it ends within its header"},
      {one_segment(600, 35, 0, 1, 2, 8), "bins of 600 minutes, 35 across, do not tile the globe"},
      {one_segment(0, 36, 0, 1, 2, 8), "bins of 0 minutes"},
      {one_segment(700, 31, 0, 1, 2, 8), "bins of 700 minutes"},
      {one_segment(600, 36, 648, 1, 2, 8), "segment 1: bin 648 beyond the globe"},
      {one_segment(600, 36, 0, 3, 2, 8), "segment 1: level 3 is not 1, 2 or 5"},
      {one_segment(600, 36, 0, 1, 1, 4), "segment 1: 1 points, not 2 to what its bytes hold"},
      {one_segment(600, 36, 0, 1, 3, 8), "segment 1: 3 points, not 2 to what its bytes hold"},
      {one_segment(600, 36, 0, 1, 0xffffffffu, 8), "segment 1: 4294967295 points"},
      {one_segment(600, 36, 0, 1, 2, 9), "1 bytes after its last segment"},
      {good.substr(0, good.size() - 1), "segment 2: 3 points, not 2 to what its bytes hold"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.says);
    try {
      read_coastline_pack(c.bytes, "bad");
      ADD_FAILURE() << "taken";
    } catch (const InputError& error) {
      EXPECT_EQ(std::string(error.what())
                    .rfind(std::string("cannot read coastline file bad: ") + c.says, 0),
                0u)
          << error.what();
    }
  }
  // A count of segments that the bytes cannot hold is refused before room is made for them.
  std::string many = good.substr(0, 16);
  put(many, 0xffffffffu, 4);
  EXPECT_THROW(read_coastline_pack(many, "bad"), InputError);
}

}  // namespace
