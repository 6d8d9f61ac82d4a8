// The pieces of the pictures that are not SVG text: colour ranges and their bands, the PNG and
// PDF renderings and their sizes, the shoreline file, and the sun's place on the map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "batch/coastlines.hpp"
#include "batch/colour_range.hpp"
#include "batch/command_errors.hpp"
#include "batch/raster_output.hpp"
#include "batch/terminator.hpp"
#include "geometry/solar_position.hpp"

using namespace ionpred::batch;

namespace {

struct RangeCase {
  const char* text;
  bool automatic;
  double low, high;
  int bands;  // of the range over values from 2.5 to 11.2 MHz
  const char* why;
};

const RangeCase kRanges[] = {
    {"0:15", false, 0.0, 15.0, 15, "the default, 1 MHz bands"},
    {"2:12", false, 2.0, 12.0, 10, "a narrower range"},
    {"-1:+30", false, -1.0, 30.0, 7, "signs; 5 MHz bands from -5"},
    {"auto", true, 0.0, 0.0, 10, "from the values: 1 MHz bands from 2 to 12"},
};

TEST(ColourRange, ReadsTheOptionAndDividesItIntoBands) {
  for (const RangeCase& c : kRanges) {
    SCOPED_TRACE(c.why);
    const ColourRange range = parse_colour_range("--range", c.text);
    EXPECT_EQ(range.automatic, c.automatic);
    EXPECT_EQ(range.low, c.low);
    EXPECT_EQ(range.high, c.high);
    const ColourBands bands = colour_bands(range, 2.5, 11.2);
    EXPECT_EQ(bands.count, c.bands);
    EXPECT_LE(bands.limit(0), range.automatic ? 2.5 : c.low);
    EXPECT_GE(bands.limit(bands.count), range.automatic ? 11.2 : c.high);
  }
  EXPECT_EQ(colour_range_text(default_colour_range("foF2")), "0:15");
  EXPECT_EQ(colour_range_text(default_colour_range("foE")), "0:5");
  EXPECT_EQ(colour_range_text(default_colour_range("foF1")), "0:8");
  for (const char* bad : {"15:0", "5:5", "0-15", "a:b", "0:", "auto:1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_colour_range("--range", bad), UsageError);
  }

  // Beyond a fixed range, the end bands.
  const ColourBands fixed = colour_bands(default_colour_range("foF2"), 0.0, 0.0);
  EXPECT_EQ(fixed.band_of(-3.0), 0);
  EXPECT_EQ(fixed.band_of(14.99), 14);
  EXPECT_EQ(fixed.band_of(40.0), 14);
}

struct FormatCase {
  const char* format;
  const char* path;
  PictureFormat want;
};

const FormatCase kFormats[] = {
    {"", "map.svg", PictureFormat::svg}, {"", "map.PNG", PictureFormat::png},
    {"", "a/b.pdf", PictureFormat::pdf}, {"", "-", PictureFormat::svg},
    {"", "map", PictureFormat::svg},     {"pdf", "map.png", PictureFormat::pdf},
    {"png", "-", PictureFormat::png},
};

TEST(PictureFormat, FromTheOptionElseTheExtension) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(std::string(c.format) + " " + c.path);
    EXPECT_EQ(picture_format(c.format, c.path), c.want);
  }
  EXPECT_THROW(picture_format("gif", "map.gif"), UsageError);
}

// A picture of 40 x 30 pixels: a red square on white.
const std::string kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
    "<rect width=\"40\" height=\"30\" fill=\"#ffffff\"/>"
    "<rect x=\"10\" y=\"5\" width=\"20\" height=\"20\" fill=\"#ff0000\"/></svg>";

std::uint32_t be32(const std::string& bytes, std::size_t at) {
  return (std::uint32_t(std::uint8_t(bytes[at])) << 24) |
         (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) |
         std::uint32_t(std::uint8_t(bytes[at + 3]));
}

TEST(PictureBytes, RendersTheSvgAsPngAndPdf) {
  EXPECT_EQ(picture_bytes(kSvg, PictureFormat::svg), kSvg);

  const std::string png = picture_bytes(kSvg, PictureFormat::png);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(be32(png, 16), 40u);  // width and height of the IHDR chunk
  EXPECT_EQ(be32(png, 20), 30u);

  // A PDF of one page of 30 x 22.5 points (0.75 point a pixel).
  const std::string pdf = picture_bytes(kSvg, PictureFormat::pdf);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 30 22.5 ]"), std::string::npos);
  // pdftoppm renders it at 96 dpi to the SVG's 40 x 30 pixels.
  std::filesystem::create_directories(IONPRED_TEST_SCRATCH);
  const std::string path = std::string(IONPRED_TEST_SCRATCH) + "/square.pdf";
  std::ofstream(path, std::ios::binary) << pdf;
  const std::string page = std::string(IONPRED_TEST_SCRATCH) + "/square";
  ASSERT_EQ(std::system((std::string(PDFTOPPM_EXE) + " -png -r 96 -singlefile '" + path + "' '" +
                         page + "'")
                            .c_str()),
            0);
  std::ifstream rendered(page + ".png", std::ios::binary);
  const std::string rendered_png((std::istreambuf_iterator<char>(rendered)),
                                 std::istreambuf_iterator<char>());
  ASSERT_GT(rendered_png.size(), 24u);
  EXPECT_EQ(be32(rendered_png, 16), 40u);
  EXPECT_EQ(be32(rendered_png, 20), 30u);

  EXPECT_THROW(picture_bytes("<svg", PictureFormat::png), OutputError);
}

struct SizeCase {
  const char* text;
  PictureFormat format;
  int width, height;  // 0 0: refused
  const char* why;
};

const SizeCase kSizes[] = {
    {"2000x1120", PictureFormat::png, 2000, 1120, "twice the usual size"},
    {"100x6000", PictureFormat::pdf, 100, 6000, "the bounds themselves"},
    {"0400x0300", PictureFormat::png, 400, 300, "leading zeros"},
    {"99x500", PictureFormat::png, 0, 0, "a side below the least"},
    {"500x6001", PictureFormat::pdf, 0, 0, "a side above the most"},
    {"99999999999x500", PictureFormat::png, 0, 0, "a side beyond any int"},
    {"800", PictureFormat::png, 0, 0, "one number"},
    {"800X600", PictureFormat::png, 0, 0, "a capital X"},
    {"800x600x2", PictureFormat::png, 0, 0, "three numbers"},
    {"+800x600", PictureFormat::png, 0, 0, "a sign"},
    {"x600", PictureFormat::png, 0, 0, "no width"},
    {"800x600", PictureFormat::svg, 0, 0, "an SVG takes no size"},
};

TEST(PictureSize, WidthByHeightWithinTheBoundsForPngAndPdf) {
  EXPECT_FALSE(picture_size("--size", "", PictureFormat::svg).has_value());
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(std::string(c.text) + ": " + c.why);
    if (c.width == 0) {
      EXPECT_THROW(picture_size("--size", c.text, c.format), UsageError);
      continue;
    }
    const std::optional<PictureSize> size = picture_size("--size", c.text, c.format);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
}

// The pixel at (x, y) of a binary PPM (as pdftoppm writes it without -png), as "#rrggbb".
std::string ppm_pixel(const std::string& ppm, int x, int y) {
  int width = 0, height = 0, most = 0, header = 0;
  EXPECT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &most, &header), 3);
  const std::size_t at = static_cast<std::size_t>(header + 1) + 3u * (y * width + x);
  if (at + 3 > ppm.size()) return "outside";
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", std::uint8_t(ppm[at]),
                std::uint8_t(ppm[at + 1]), std::uint8_t(ppm[at + 2]));
  return colour;
}

TEST(PictureBytes, ASizeScalesThePictureToFitItOnWhite) {
  // 40 x 30 drawn at 400 x 150: scaled by 5 (the height) to 200 x 150 and centred, from
  // x = 100 to 300; the red square (10 to 30 across, 5 to 25 down) from 150 to 250 across.
  const PictureSize size{400, 150};
  const std::string png = picture_bytes(kSvg, PictureFormat::png, size);
  ASSERT_GT(png.size(), 25u);
  EXPECT_EQ(be32(png, 16), 400u);
  EXPECT_EQ(be32(png, 20), 150u);
  // The bands beside the picture are white, not transparent: cairo writes an opaque surface
  // as RGB (colour type 2), one with transparent pixels as RGBA (6).
  EXPECT_EQ(int(png[25]), 2);

  const std::string pdf = picture_bytes(kSvg, PictureFormat::pdf, size);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 300 112.5 ]"), std::string::npos);
  std::filesystem::create_directories(IONPRED_TEST_SCRATCH);
  const std::string path = std::string(IONPRED_TEST_SCRATCH) + "/scaled.pdf";
  std::ofstream(path, std::ios::binary) << pdf;
  const std::string page = std::string(IONPRED_TEST_SCRATCH) + "/scaled";
  ASSERT_EQ(
      std::system(
          (std::string(PDFTOPPM_EXE) + " -r 96 -singlefile '" + path + "' '" + page + "'").c_str()),
      0);
  std::ifstream rendered(page + ".ppm", std::ios::binary);
  const std::string ppm((std::istreambuf_iterator<char>(rendered)),
                        std::istreambuf_iterator<char>());
  struct Pixel {
    int x, y;
    const char* colour;
  };
  for (const Pixel& p :
       {Pixel{200, 75, "#ff0000"}, Pixel{155, 30, "#ff0000"}, Pixel{245, 120, "#ff0000"},
        Pixel{140, 75, "#ffffff"}, Pixel{260, 75, "#ffffff"}, Pixel{200, 15, "#ffffff"},
        Pixel{50, 75, "#ffffff"}}) {
    EXPECT_EQ(ppm_pixel(ppm, p.x, p.y), p.colour) << p.x << "," << p.y;
  }
}

// Places on the coast, from the low-resolution shorelines: within a quarter of a degree of a
// point of the level-1 (land and sea) lines.
struct CoastCase {
  double latitude, longitude;  // degrees north and east (0 to 360)
  const char* why;
};

const CoastCase kCoasts[] = {
    {36.0, 354.4, "Strait of Gibraltar"},
    {-34.36, 18.47, "Cape of Good Hope"},
    {-55.98, 292.73, "Cape Horn"},
};

TEST(Coastlines, TheLowResolutionFileHasTheWorldsCoasts) {
  if (!std::filesystem::exists(kPackagedCoastlineFile)) {
    GTEST_SKIP() << "gmt-gshhg-low is not installed";
  }
  const std::vector<Shoreline> lines = read_coastlines(kPackagedCoastlineFile);
  ASSERT_GT(lines.size(), 1000u);
  bool lakes = false;
  for (const Shoreline& line : lines) {
    ASSERT_EQ(line.longitudes.size(), line.latitudes.size());
    ASSERT_TRUE(line.level == 1 || line.level == 2 || line.level == 5);
    lakes = lakes || line.level == 2;
    for (std::size_t k = 0; k < line.longitudes.size(); ++k) {
      ASSERT_GE(line.longitudes[k], 0.0f);
      ASSERT_LE(line.longitudes[k], 360.0f);
      ASSERT_GE(line.latitudes[k], -90.0f);
      ASSERT_LE(line.latitudes[k], 90.0f);
    }
  }
  EXPECT_TRUE(lakes);
  constexpr double kNear = 0.25;  // degrees
  for (const CoastCase& c : kCoasts) {
    SCOPED_TRACE(c.why);
    bool found = false;
    for (const Shoreline& line : lines) {
      for (std::size_t k = 0; k < line.longitudes.size() && !found; ++k) {
        found = line.level == 1 && std::fabs(line.latitudes[k] - c.latitude) < kNear &&
                std::fabs(line.longitudes[k] - c.longitude) < kNear;
      }
    }
    EXPECT_TRUE(found);
  }
}

TEST(Coastlines, AFileThatIsNotOneIsAnInputError) {
  EXPECT_THROW(read_coastlines("fixtures/sunspots-three-dates.csv"), InputError);
  EXPECT_THROW(read_coastlines("fixtures/no-such-file.nc"), InputError);
  std::string note;
  EXPECT_TRUE(coastlines_for_map("none", note).empty());
  EXPECT_EQ(note, "coastlines not drawn");
}

// The model's zenith angle at a place at a universal time.
double zenith_at(int day, double ut, double latitude, double longitude) {
  double local = std::fmod(ut + longitude / 15.0 + 48.0, 24.0);
  double east = std::fmod(longitude + 720.0, 360.0);
  const std::int16_t d = static_cast<std::int16_t>(day);
  const float lt = static_cast<float>(local), lat = static_cast<float>(latitude),
              lon = static_cast<float>(east);
  float declination = 0, zenith = 0, rise = 0, set = 0;
  ionpred::detail::solar_position(d, lt, lat, lon, declination, zenith, rise, set);
  return zenith;
}

struct SunCase {
  int day;
  ionpred::UniversalTime time;
  double west;
  double subsolar_lat, subsolar_lon;  // degrees
  bool north_dark;
  const char* why;
};

// Reference: the sun's declination is +23.4 degrees at the June solstice, -23.4 at the
// December one and 0 at the March equinox (to within a degree: the model's short series, and
// the 0.4 degrees a day that the declination moves near the equinox); at 12:00 UT it stands
// over Greenwich, at 00:00 UT over 180 degrees, to within the equation of time, which stays
// below 16.5 minutes (4.2 degrees of longitude).
const SunCase kSuns[] = {
    {172, {12, 0, 0}, -180.0, 23.4, 0.0, false, "June solstice, noon at Greenwich"},
    {355, {0, 0, 0}, 0.0, -23.4, 180.0, true, "December solstice, on a map from 0 to 360"},
    {80, {18, 0, 0}, -180.0, 0.0, -90.0, false, "March equinox, 18:00 UT"},
};

TEST(SunOnMap, SubsolarPointAndTerminatorFollowTheModelsSun) {
  constexpr double kDeclinationTolerance = 1.0;  // degrees
  constexpr double kEquationOfTime = 4.2;        // degrees of longitude
  constexpr double kZenithTolerance = 0.01;      // degrees, of the terminator's zenith angle
  for (const SunCase& c : kSuns) {
    SCOPED_TRACE(c.why);
    const SunOnMap sun = sun_on_map(c.day, c.time, 1.0, c.west);
    EXPECT_NEAR(sun.subsolar.latitude, c.subsolar_lat, kDeclinationTolerance);
    EXPECT_NEAR(sun.subsolar.longitude, c.subsolar_lon, kEquationOfTime);
    EXPECT_EQ(sun.north_dark, c.north_dark);
    ASSERT_EQ(sun.terminator.size(), 361u);
    EXPECT_EQ(sun.terminator.front().longitude, c.west);
    EXPECT_EQ(sun.terminator.back().longitude, c.west + 360.0);
    const double ut = c.time.hour + c.time.minute / 60.0;
    for (const MapPoint& p : sun.terminator) {
      if (std::fabs(p.latitude) >= 89.99) continue;  // along the map's edge
      ASSERT_NEAR(zenith_at(c.day, ut, p.latitude, p.longitude), 90.0, kZenithTolerance)
          << p.longitude << " " << p.latitude;
    }
  }
}

}  // namespace
