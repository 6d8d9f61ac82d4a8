// plot-map --coastlines on files made for the test by ncgen from CDL text: a small binned
// shoreline file is drawn, and files whose numbers, lengths or header lie are refused with
// status 1 and a message naming the file, never by a crash or an exhausted memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "run_command.hpp"

namespace {

const std::string kDemo = IONPRED_DEMO_DIR;

// A segment's packed description: its points and its level (sides 0).
int segment(int points, int level) {
  return points << 9 | level << 6;
}

// The fields of a binned shoreline file. The declared counts (the N_..._in_file numbers and
// the lengths of the arrays) are those of the data unless given; an array whose data is
// empty is declared without data.
struct Fields {
  int bin_minutes = 600;  // 10-degree bins
  int bins_across = 36;
  std::vector<int> first_segment{0, 1};
  std::vector<int> bin_segments{1, 1};
  std::vector<int> info{segment(3, 1), segment(2, 2)};
  std::vector<int> first_point{0, 3};
  std::vector<int> dx{0, 32767, -1, 0, 100};
  std::vector<int> dy{0, 100, -1, 0, 200};
  std::int64_t bins = -1, segments = -1, points = -1;
};

std::string values(const std::vector<int>& v) {
  std::string text;
  for (std::size_t i = 0; i < v.size(); ++i) text += (i ? ", " : "") + std::to_string(v[i]);
  return text;
}

std::string cdl(const Fields& f) {
  const std::int64_t bins = f.bins >= 0 ? f.bins : std::int64_t(f.first_segment.size());
  const std::int64_t segments = f.segments >= 0 ? f.segments : std::int64_t(f.info.size());
  const std::int64_t points = f.points >= 0 ? f.points : std::int64_t(f.dx.size());
  std::string text =
      "netcdf coastlines {\ndimensions:\n  Dimension_of_scalar = 1 ;\n"
      "  Dimension_of_bin_arrays = " +
      std::to_string(bins) + " ;\n  Dimension_of_segment_arrays = " + std::to_string(segments) +
      " ;\n  Dimension_of_point_arrays = " + std::to_string(points) +
      " ;\nvariables:\n"
      "  int Bin_size_in_minutes(Dimension_of_scalar) ;\n"
      "  int N_bins_in_360_longitude_range(Dimension_of_scalar) ;\n"
      "  int N_bins_in_file(Dimension_of_scalar) ;\n"
      "  int N_segments_in_file(Dimension_of_scalar) ;\n"
      "  int N_points_in_file(Dimension_of_scalar) ;\n"
      "  int Id_of_first_segment_in_a_bin(Dimension_of_bin_arrays) ;\n"
      "  short N_segments_in_a_bin(Dimension_of_bin_arrays) ;\n"
      "  int Embedded_npts_levels_exit_entry_for_a_segment(Dimension_of_segment_arrays) ;\n"
      "  int Id_of_first_point_in_a_segment(Dimension_of_segment_arrays) ;\n"
      "  short Relative_longitude_from_SW_corner_of_bin(Dimension_of_point_arrays) ;\n"
      "  short Relative_latitude_from_SW_corner_of_bin(Dimension_of_point_arrays) ;\n"
      "data:\n";
  const auto data = [&](const char* name, const std::vector<int>& v) {
    if (!v.empty()) text += std::string("  ") + name + " = " + values(v) + " ;\n";
  };
  data("Bin_size_in_minutes", {f.bin_minutes});
  data("N_bins_in_360_longitude_range", {f.bins_across});
  data("N_bins_in_file", {static_cast<int>(bins)});
  data("N_segments_in_file", {static_cast<int>(segments)});
  data("N_points_in_file", {static_cast<int>(points)});
  data("Id_of_first_segment_in_a_bin", f.first_segment);
  data("N_segments_in_a_bin", f.bin_segments);
  data("Embedded_npts_levels_exit_entry_for_a_segment", f.info);
  data("Id_of_first_point_in_a_segment", f.first_point);
  data("Relative_longitude_from_SW_corner_of_bin", f.dx);
  data("Relative_latitude_from_SW_corner_of_bin", f.dy);
  return text + "}\n";
}

// The NetCDF file of the fields, made by ncgen in `kind` ("classic" or "nc4").
std::string netcdf_file(const std::string& folder, const std::string& name, const Fields& f,
                        const std::string& kind = "classic") {
  const std::string text = folder + "/" + name + ".cdl", file = folder + "/" + name + ".nc";
  std::ofstream(text) << cdl(f);
  const CommandRun run = run_command(NCGEN_EXE, {"-k", kind, "-o", file, text});
  EXPECT_EQ(run.status, 0) << run.err;
  return file;
}

const std::vector<std::string> kMap = {
    "plot-map", "--date", "1990-06-21", "--ssn", "100",        "--ut", "12:00",
    "--coeffs", kDemo,    "--lat-step", "10",    "--lon-step", "10"};

CommandRun draw(const std::string& coastlines, const std::string& output) {
  std::vector<std::string> arguments = kMap;
  arguments.insert(arguments.end(), {"--coastlines", coastlines, "-o", output});
  return run_command(IONPRED_MAP_EXE, arguments);
}

TEST(CoastlineFile, ASmallBinnedFileIsDrawn) {
  const std::string folder = scratch_folder("coastline-small");
  const CommandRun run = draw(netcdf_file(folder, "small", Fields{}), folder + "/map.svg");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = read_text_file(folder + "/map.svg");
  // Two pieces: three points in the bin of 0-10 E, 80-90 N, two in the one east of it.
  const std::size_t path = svg.find("<path d=\"M");
  ASSERT_NE(path, std::string::npos) << svg;
  const std::string d = svg.substr(path + 9, svg.find('"', path + 9) - path - 9);
  EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 2) << d;
  EXPECT_EQ(std::count(d.begin(), d.end(), 'L'), 3) << d;
}

// A file that lies, and what the refusal says after "cannot read coastline file FILE: ".
struct Hostile {
  const char* name;
  std::function<std::string(const std::string& folder)> make;  // the file, in the folder
  const char* says;
};

std::vector<Hostile> hostile_files() {
  return {
      {"a segment whose first point plus its count overflows an int",
       [](const std::string& folder) {
         Fields f;
         f.first_segment = {0};
         f.bin_segments = {1};
         f.info = {segment(100, 1)};
         f.first_point = {2147483647 - 9};
         f.dx = f.dy = std::vector<int>(100, 7);
         return netcdf_file(folder, "overflow", f);
       },
       "a segment reaches beyond the points of the file"},
      {"bins that name more segments than the file has",
       [](const std::string& folder) {
         Fields f;
         f.bin_segments = {2, 1};
         return netcdf_file(folder, "named", f);
       },
       "its bins name more segments than the file holds"},
      {"two bins that draw the same segment, more points than the file has",
       [](const std::string& folder) {
         Fields f;
         f.first_segment = {0, 0};
         f.info = {segment(3, 1), segment(2, 2)};
         return netcdf_file(folder, "shared", f);
       },
       "its segments take more points than the file holds"},
      {"lengths of 2^31 - 1 in a NetCDF-4 file of a few kilobytes, without the data",
       [](const std::string& folder) {
         Fields f;
         f.segments = f.points = 2147483647;
         f.info.clear();
         f.first_point.clear();
         f.dx.clear();
         f.dy.clear();
         return netcdf_file(folder, "lengths", f, "nc4");
       },
       "Embedded_npts_levels_exit_entry_for_a_segment: 2147483647 values, more than the "},
      {"a classic header that declares 2^30 + 4 dimensions (one byte changed)",
       [](const std::string& folder) {
         const std::string file = netcdf_file(folder, "dimensions", Fields{});
         std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
         bytes.seekp(12);  // the high byte of the count of dimensions, after CDF 1, records, tag
         bytes.put('\x40');
         return file;
       },
       "its header declares 1073741828 dimensions, more than the file holds"},
  };
}

TEST(CoastlineFile, AFileThatLiesIsRefusedWithStatusOne) {
  for (const Hostile& h : hostile_files()) {
    SCOPED_TRACE(h.name);
    const std::string folder = scratch_folder("coastline-hostile");
    const std::string file = h.make(folder);
    const CommandRun run = draw(file, folder + "/map.svg");
    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(has(run.err, "cannot read coastline file " + file + ": " + h.says)) << run.err;
    EXPECT_EQ(names_in(folder).size(), 2u) << "an output was left";
  }
}

}  // namespace
