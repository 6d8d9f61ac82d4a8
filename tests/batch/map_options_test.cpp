// The options that ionpred-map's pictures and tables gained for a scientist's use: --date and
// --from/--to, the map's colour range, coastlines, longitude range, terminator and subsolar
// point, PNG and PDF output, and the provenance of every output.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "demonstration_note.hpp"
#include "run_command.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kDemo = IONPRED_DEMO_DIR;

// The output of a command written to a file of the scratch folder, with its status checked;
// an SVG picture is rendered by rsvg-convert too.
std::string output_of(const std::vector<std::string>& arguments, const std::string& name) {
  const std::string path = scratch_folder("map-options-" + name) + "/" + name;
  const CommandRun run = run_command(IONPRED_MAP_EXE, with(arguments, {"-o", path}));
  EXPECT_EQ(run.status, 0) << run.err;
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0) {
    const CommandRun render = run_command(RSVG_CONVERT_EXE, {path, "-o", path + ".png"});
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(read_text_file(path + ".png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  }
  return read_text_file(path);
}

struct SameOutput {
  std::vector<std::string> by_date;
  std::vector<std::string> by_number;
  const char* name;  // of the output file, whose extension gives the format
};

// --date (and --from/--to) stand for --year with --day (or --days) in every command.
const SameOutput kSameOutputs[] = {
    {{"day", "--lat", "40", "--lon", "255", "--date", "1990-06-21", "--ssn", "100"},
     {"day", "--lat", "40", "--lon", "255", "--year", "90", "--day", "172", "--ssn", "100"},
     "day.csv"},
    {{"plot-day", "--lat", "40", "--lon", "255", "--date", "2000-12-31", "--ssn", "10"},
     {"plot-day", "--lat", "40", "--lon", "255", "--year", "2000", "--day", "366", "--ssn", "10"},
     "day.svg"},
    {{"grid", "--date", "1990-03-01", "--ssn", "50", "--ut", "0,12", "--lat-step", "45",
      "--lon-step", "90"},
     {"grid", "--year", "1990", "--day", "60", "--ssn", "50", "--ut", "0,12", "--lat-step", "45",
      "--lon-step", "90"},
     "grid.csv"},
    {{"grid", "--from", "1990-01-30", "--to", "1990-02-02", "--ssn", "50", "--ut", "6",
      "--lat-step", "90", "--lon-step", "120"},
     {"grid", "--year", "1990", "--days", "30:33", "--ssn", "50", "--ut", "6", "--lat-step", "90",
      "--lon-step", "120"},
     "range.csv"},
    {{"plot-map", "--date", "1990-06-21", "--ssn", "100", "--ut", "12", "--lat-step", "5",
      "--lon-step", "5"},
     {"plot-map", "--year", "1990", "--day", "172", "--ssn", "100", "--ut", "12", "--lat-step", "5",
      "--lon-step", "5"},
     "map.svg"},
};

TEST(DateOptions, GiveTheSameOutputAsYearAndDay) {
  for (const SameOutput& c : kSameOutputs) {
    SCOPED_TRACE(c.name);
    const std::string by_date =
        output_of(with(c.by_date, {"--coeffs", kDemo}), std::string("date-") + c.name);
    EXPECT_FALSE(by_date.empty());
    EXPECT_EQ(by_date,
              output_of(with(c.by_number, {"--coeffs", kDemo}), std::string("number-") + c.name));
  }
}

struct Failure {
  std::vector<std::string> arguments;
  const char* message;
  const char* why;
};

const std::vector<Failure> kDateFailures = {
    {{"day", "--lat", "40", "--lon", "255", "--date", "1990-06-21", "--year", "90", "--ssn", "1"},
     "--date and --year/--day: give only one",
     "--date with --year"},
    {{"day", "--lat", "40", "--lon", "255", "--date", "21.6.1990", "--ssn", "1"},
     "--date: '21.6.1990' is not a date",
     "not ISO"},
    {{"day", "--lat", "40", "--lon", "255", "--ssn", "1"},
     "--year and --day, or --date",
     "no day at all"},
    {{"grid", "--from", "1991-01-02", "--to", "1990-12-30", "--ssn", "1", "--ut", "0"},
     "--to: 1990-12-30 comes before --from 1991-01-02",
     "a range that runs backwards"},
    {{"grid", "--from", "1990-12-30", "--ssn", "1", "--ut", "0"},
     "--from and --to go together",
     "--from alone"},
    {{"grid", "--date", "1990-12-30", "--days", "3:4", "--ssn", "1", "--ut", "0"},
     "give only one",
     "--date with --days"},
    {{"plot-map", "--date", "1990-12-30", "--ssn", "1", "--ut", "0", "--range", "9:3"},
     "--range: the lower end must lie below the upper",
     "backward colour range"},
    {{"plot-map", "--date", "1990-12-30", "--ssn", "1", "--ut", "0", "--lon-range", "0:180"},
     "--lon-range",
     "a longitude range it does not know"},
    {{"plot-map", "--date", "1990-12-30", "--ssn", "1", "--ut", "0", "--format", "gif"},
     "--format",
     "a picture format it does not know"},
};

TEST(DateOptions, GridAndMapOptionsRefuseWhatTheyCannotTake) {
  for (const Failure& f : kDateFailures) {
    SCOPED_TRACE(f.why);
    const CommandRun run = run_command(IONPRED_MAP_EXE, with(f.arguments, {"--coeffs", kDemo}));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(has(run.err, f.message)) << run.err;
  }
}

// The colour-scale labels of a picture, from the legend: the texts right of the scale boxes,
// at x = 862 on a map and 892 on a series plot.
std::vector<std::string> scale_labels(const std::string& svg, const std::string& x = "862") {
  std::vector<std::string> labels;
  const std::string start = "<text x=\"" + x + "\" y=\"";
  for (std::size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    const std::size_t open = svg.find('>', at) + 1;
    labels.push_back(svg.substr(open, svg.find('<', open) - open));
  }
  return labels;
}

const std::vector<std::string> kMap = {"plot-map", "--date", "1990-06-21", "--ssn", "100",
                                       "--ut",     "12",     "--coeffs",   kDemo};

TEST(PlotMap, TheColourRangeIsFixedUnlessAskedOtherwise) {
  const std::vector<std::string> fixed = scale_labels(output_of(kMap, "fixed.svg"));
  ASSERT_EQ(fixed.size(), 16u);  // 0 to 15 MHz, a label at each of 15 bands
  EXPECT_EQ(fixed.front(), "0");
  EXPECT_EQ(fixed.back(), "15");
  const std::vector<std::string> chosen =
      scale_labels(output_of(with(kMap, {"--range", "2:10"}), "chosen.svg"));
  ASSERT_FALSE(chosen.empty());
  EXPECT_EQ(chosen.front(), "2");
  EXPECT_EQ(chosen.back(), "10");
  // auto: from the values, as maps were drawn before: whole bands around the lowest and
  // highest foF2 of the map, which the fixed range does not begin at.
  const std::vector<std::string> automatic =
      scale_labels(output_of(with(kMap, {"--range", "auto"}), "auto.svg"));
  ASSERT_FALSE(automatic.empty());
  EXPECT_NE(automatic, fixed);
  EXPECT_NE(automatic.front(), "0");
}

TEST(PlotMap, CoastlinesTerminatorAndSubsolarPoint) {
  const std::string svg = output_of(kMap, "features.svg");
  // The coastlines: one path of many points, unless the package is missing, when a note says so.
  if (fs::exists("/usr/share/gmt-gshhg/binned_GSHHS_l.nc")) {
    const std::size_t path = svg.find("<path d=\"M");
    ASSERT_NE(path, std::string::npos);
    EXPECT_GT(svg.find('"', path + 9) - path, 100000u);
    EXPECT_FALSE(has(svg, "coastlines not drawn"));
    // Drawn over the night's shade, so that they show in it: a light halo, then the line.
    const std::size_t halo = svg.find("<use href=\"#coastlines\" stroke=\"#ffffff\"");
    const std::size_t line = svg.find("<use href=\"#coastlines\" stroke=\"#1a1a1a\"");
    ASSERT_NE(halo, std::string::npos);
    EXPECT_LT(svg.find("fill-opacity=\"0.3\" stroke=\"none\""), halo);
    EXPECT_LT(halo, line);
    EXPECT_NE(line, std::string::npos);
  } else {
    EXPECT_TRUE(has(svg, "coastlines not drawn: install Debian's gmt-gshhg-low"));
  }
  // The subsolar point at 12:00 UT of 21 June: near 0 E, 23.4 N, which the map (2 pixels a
  // degree from 180 W, 90 N at x = 70, y = 80) puts near x = 430, y = 213.
  const std::size_t sun = svg.find("r=\"6\" fill=\"#ffd21f\"");
  ASSERT_NE(sun, std::string::npos);
  const std::size_t circle = svg.rfind("<circle cx=\"", sun);
  const double x = std::stod(svg.substr(circle + 12));
  const double y = std::stod(svg.substr(svg.find("cy=\"", circle) + 4));
  constexpr double kEquationOfTimePixels = 2.0, kDeclinationPixels = 1.0;
  EXPECT_NEAR(x, 430.0, kEquationOfTimePixels);
  EXPECT_NEAR(y, 80.0 + 2.0 * (90.0 - 23.4), kDeclinationPixels);
  // The night shaded south of the terminator in June, with the terminator drawn.
  EXPECT_TRUE(has(svg, "fill-opacity=\"0.3\""));
  EXPECT_TRUE(has(svg, ">terminator, night<"));
  EXPECT_TRUE(has(svg, ">subsolar point<"));

  const std::string none = output_of(with(kMap, {"--coastlines", "none"}), "none.svg");
  EXPECT_FALSE(has(none, "<path d="));
  EXPECT_TRUE(has(none, ">coastlines not drawn<"));
  const CommandRun bad = run_command(
      IONPRED_MAP_EXE, with(kMap, {"--coastlines", "fixtures/sunspots-three-dates.csv"}));
  EXPECT_EQ(bad.status, 1);
  EXPECT_TRUE(has(bad.err, "cannot read coastline file fixtures/sunspots-three-dates.csv"))
      << bad.err;
}

TEST(PlotMap, LongitudesFromZeroTo360) {
  const std::string svg = output_of(with(kMap, {"--lon-range", "0:360"}), "east.svg");
  for (const char* label :
       {">0\u00b0<", ">30\u00b0E<", ">180\u00b0<", ">210\u00b0E<", ">360\u00b0E<"}) {
    EXPECT_TRUE(has(svg, label)) << label;
  }
  EXPECT_FALSE(has(svg, "W<"));
  // The subsolar point at 0 E now stands at the map's western edge or its eastern one.
  const std::size_t sun = svg.find("r=\"6\" fill=\"#ffd21f\"");
  const double x = std::stod(svg.substr(svg.rfind("<circle cx=\"", sun) + 12));
  EXPECT_TRUE(x < 74.0 || x > 786.0) << x;
}

struct PictureCase {
  std::vector<std::string> arguments;
  const char* name;
  std::uint32_t width, height;  // pixels of the SVG
};

const PictureCase kPictures[] = {
    {kMap, "map", 1000, 560},
    {{"plot-day", "--lat", "40", "--lon", "255", "--date", "1990-06-21", "--ssn", "100", "--coeffs",
      kDemo},
     "day",
     920,
     560},
};

TEST(Pictures, PngAndPdfByExtensionOrFormat) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.name);
    const std::string folder = scratch_folder(std::string("pictures-") + c.name);
    const std::string png = folder + "/" + c.name + ".png", pdf = folder + "/" + c.name + ".pdf";
    ASSERT_EQ(run_command(IONPRED_MAP_EXE, with(c.arguments, {"-o", png})).status, 0);
    EXPECT_EQ(png_size(read_text_file(png)), std::make_pair(c.width, c.height));

    // A PDF under any name with --format, rendered by pdftoppm at 96 dpi to the SVG's size.
    const std::string named = folder + "/picture.out";
    ASSERT_EQ(
        run_command(IONPRED_MAP_EXE, with(c.arguments, {"--format", "pdf", "-o", named})).status,
        0);
    fs::rename(named, pdf);
    EXPECT_EQ(read_text_file(pdf).substr(0, 5), "%PDF-");
    const CommandRun render =
        run_command(PDFTOPPM_EXE, {"-png", "-r", "96", "-singlefile", pdf, folder + "/page"});
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(png_size(read_text_file(folder + "/page.png")), std::make_pair(c.width, c.height));

    // The SVG of standard output renders too.
    const CommandRun svg = run_command(IONPRED_MAP_EXE, c.arguments);
    ASSERT_EQ(svg.status, 0);
    std::ofstream(folder + "/picture.svg") << svg.out;
    EXPECT_EQ(
        run_command(RSVG_CONVERT_EXE, {folder + "/picture.svg", "-o", folder + "/svg.png"}).status,
        0);
    EXPECT_TRUE(has(svg.out, "synthetic demonstration coefficients \u2014 not for forecasting"));
  }
}

// A folder with the demonstration files but June's changed in its last digit: files that the
// program reads as any other, but not the demonstration set.
std::string other_coefficients() {
  const std::string folder = scratch_folder("other-coefficients");
  for (const auto& entry : fs::directory_iterator(kDemo)) {
    if (entry.path().extension() == ".ASC") {
      fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename());
    }
  }
  std::string june = read_text_file(folder + "/URSI16.ASC");
  june[june.size() - 3] = june[june.size() - 3] == '1' ? '2' : '1';  // an exponent digit
  std::ofstream(folder + "/URSI16.ASC", std::ios::binary | std::ios::trunc) << june;
  return folder;
}

TEST(Provenance, EveryOutputNamesItsCoefficients) {
  const std::vector<std::string> day = {"day",    "--lat",      "40",    "--lon", "255",
                                        "--date", "1990-06-21", "--ssn", "100"};
  // CSV: comment lines with --metadata only.
  const CommandRun plain = run_command(IONPRED_MAP_EXE, with(day, {"--coeffs", kDemo}));
  EXPECT_EQ(plain.out.rfind("time,latitude,longitude,sunspot_number,hour,", 0), 0u);
  EXPECT_EQ(plain.err, kDemonstrationNote);
  const CommandRun commented =
      run_command(IONPRED_MAP_EXE, with(day, {"--coeffs", kDemo, "--metadata"}));
  const std::vector<std::string> lines = lines_of(commented.out);
  ASSERT_GE(lines.size(), 7u);
  const std::string version = run_command(IONPRED_MAP_EXE, {"--version"}).out;
  EXPECT_EQ(lines[0] + "\n", "# source: " + version);  // "ionpred-map 0.1.0"
  EXPECT_EQ(lines[1].rfind("# date_created: 20", 0), 0u) << lines[1];
  EXPECT_EQ(lines[3], "# license: MIT");
  EXPECT_EQ(lines[2].rfind("# history: 20", 0), 0u) << lines[2];
  EXPECT_TRUE(has(lines[2], " day --lat 40 --lon 255 --date 1990-06-21")) << lines[2];
  EXPECT_EQ(lines[4], "# coefficients_synthetic: true");
  EXPECT_EQ(lines[5],
            "# coefficients_sha256: URSI16.ASC:"
            "72c5af652feb5ca9005ac3a1fd92dfc50ec88fbb1d2e3e2aa228760791138af4");
  EXPECT_EQ(lines[6].rfind("time,latitude,longitude,sunspot_number,hour,", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()), lines_of(plain.out));

  // Other files: not synthetic, no note, no note on standard error.
  const std::string other = other_coefficients();
  const CommandRun real =
      run_command(IONPRED_MAP_EXE, with(day, {"--coeffs", other, "--format", "json"}));
  ASSERT_EQ(real.status, 0) << real.err;
  EXPECT_EQ(real.err, "");
  EXPECT_TRUE(has(real.out, "\"coefficients_synthetic\":false")) << real.out;
  EXPECT_FALSE(has(real.out, "72c5af652feb")) << real.out;
  const std::string map = output_of(
      {"plot-map", "--date", "1990-06-21", "--ssn", "100", "--ut", "12", "--coeffs", other},
      "real.svg");
  EXPECT_FALSE(has(map, "synthetic demonstration"));

  // A grid's CSV with --metadata names the month of each day of its range.
  const CommandRun grid =
      run_command(IONPRED_MAP_EXE,
                  {"grid", "--from", "1990-01-31", "--to", "1990-02-01", "--ssn", "1", "--ut", "0",
                   "--lat-step", "90", "--lon-step", "180", "--metadata", "--coeffs", kDemo});
  ASSERT_EQ(grid.status, 0) << grid.err;
  EXPECT_TRUE(has(grid.out, "# coefficients_sha256: URSI11.ASC:90ce3c84")) << grid.out;
  EXPECT_TRUE(has(grid.out, " URSI12.ASC:2efe607f")) << grid.out;

  // NetCDF: the global attributes, on the demonstration set and on other files.
  for (const std::string& folder : {kDemo, other}) {
    SCOPED_TRACE(folder);
    const std::string path = scratch_folder("provenance-netcdf") + "/grid.nc";
    const CommandRun netcdf =
        run_command(IONPRED_MAP_EXE,
                    {"grid", "--date", "1990-06-21", "--ssn", "1", "--ut", "0", "--lat-step", "90",
                     "--lon-step", "180", "--format", "netcdf", "-o", path, "--coeffs", folder});
    ASSERT_EQ(netcdf.status, 0) << netcdf.err;
    const CommandRun header = run_command(NCDUMP_EXE, {"-h", path});
    const bool synthetic = folder == kDemo;
    for (const std::string& text :
         {std::string(":coefficients_synthetic = \"") + (synthetic ? "true" : "false") + "\"",
          std::string(":coefficients_sha256 = \"URSI16.ASC:") + (synthetic ? "72c5af652feb" : ""),
          std::string(":history = \"20"), std::string(" grid --date 1990-06-21 --ssn 1"),
          std::string(":date_created = \"20"), std::string(":license = \"MIT\""),
          std::string(":source = \"ionpred-map ")}) {
      EXPECT_TRUE(has(header.out, text)) << text << "\n" << header.out;
    }
    EXPECT_EQ(has(header.out, "72c5af652feb"), synthetic);
  }
}

// The demonstration files in a folder of the given name inside a scratch folder of its own
// (`scratch`), June's changed by `june`.
std::string demonstration_copy(const std::string& scratch, const std::string& name,
                               const std::function<std::string(const std::string&)>& june) {
  const std::string folder = scratch_folder(scratch) + "/" + name;
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(kDemo)) {
    if (entry.path().extension() == ".ASC") {
      fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename());
    }
  }
  const std::string text = june(read_text_file(folder + "/URSI16.ASC"));
  std::ofstream(folder + "/URSI16.ASC", std::ios::binary | std::ios::trunc) << text;
  return folder;
}

// The digest is that of the bytes the numbers were read from: the demonstration numbers are
// known as such whatever the file holds beyond column 61 and after the 494th line.
TEST(Provenance, NamesTheBytesTheNumbersWereReadFrom) {
  const std::string padded =
      demonstration_copy("provenance-padded", "padded", [](const std::string& june) {
        std::string text;
        for (const char c : june) text += c == '\n' ? std::string("    \n") : std::string(1, c);
        return text + "a line after the last\n";
      });
  const std::vector<std::string> day = {"day",    "--lat",      "40",    "--lon", "255",
                                        "--date", "1990-06-21", "--ssn", "100",   "--metadata"};
  const CommandRun demo = run_command(IONPRED_MAP_EXE, with(day, {"--coeffs", kDemo}));
  const CommandRun run = run_command(IONPRED_MAP_EXE, with(day, {"--coeffs", padded}));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[4], "# coefficients_synthetic: true");
  EXPECT_EQ(lines[5],
            "# coefficients_sha256: URSI16.ASC:"
            "72c5af652feb5ca9005ac3a1fd92dfc50ec88fbb1d2e3e2aa228760791138af4");
  EXPECT_EQ(run.err, kDemonstrationNote);
  const std::vector<std::string> demo_lines = lines_of(demo.out);
  ASSERT_EQ(demo_lines.size(), lines.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
            std::vector<std::string>(demo_lines.begin() + 6, demo_lines.end()));
}

// Folders whose names hold a line end or bytes that are not UTF-8: the CSV comments stay
// comments, the JSON line is valid JSON (read by Python's json module).
TEST(Provenance, OutsideTextCannotBreakTheMetadata) {
  const auto same = [](const std::string& june) { return june; };
  const std::string broken =
      demonstration_copy("provenance-broken", "x\ntime,latitude\r\n1,2", same);
  const std::string latin = demonstration_copy("provenance-latin", "caf\xe9-\xff", same);
  const std::vector<std::string> day = {"day",    "--lat",      "40",    "--lon", "255",
                                        "--date", "1990-06-21", "--ssn", "100"};

  const CommandRun csv =
      run_command(IONPRED_MAP_EXE, with(day, {"--coeffs", broken, "--metadata"}));
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> lines = lines_of(csv.out);
  ASSERT_GE(lines.size(), 7u);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(lines[k].rfind("# ", 0), 0u) << lines[k];
  EXPECT_TRUE(has(lines[2], "/x\\x0atime,latitude\\x0d\\x0a1,2")) << lines[2];
  EXPECT_EQ(lines[6].rfind("time,latitude,longitude,sunspot_number,hour,", 0), 0u) << lines[6];

  for (const std::string& folder : {broken, latin}) {
    SCOPED_TRACE(folder);
    const CommandRun json =
        run_command(IONPRED_MAP_EXE, with(day, {"--coeffs", folder, "--format", "json"}));
    ASSERT_EQ(json.status, 0) << json.err;
    const std::string first = json.out.substr(0, json.out.find('\n') + 1);
    const CommandRun parsed =
        run_command(PYTHON3_EXE,
                    {"-c",
                     "import json, sys\n"
                     "m = json.loads(sys.stdin.buffer.read().decode('utf-8'))['metadata']\n"
                     "folder = m['history'].split(' --coeffs ')[1].split(' --format')[0]\n"
                     "sys.stdout.buffer.write(folder.encode('utf-8'))"},
                    first);
    EXPECT_EQ(parsed.status, 0) << parsed.err << first;
    const std::string name = folder.substr(folder.rfind('/') + 1);
    EXPECT_EQ(parsed.out, folder == broken
                              ? folder
                              : folder.substr(0, folder.size() - name.size()) + "caf\ufffd-\ufffd");
  }
}

struct MetadataCase {
  std::vector<std::string> arguments;
  const char* header_begins;  // the first line after the comments
  const char* months;         // the coefficient files named, in order
};

// --metadata writes the same six comment lines before every CSV header.
const MetadataCase kMetadata[] = {
    {{"day", "--lat", "40", "--lon", "255", "--date", "1990-06-21", "--ssn", "100"},
     "time,latitude,longitude,sunspot_number,hour,",
     "URSI16.ASC"},
    {{"grid", "--date", "1990-12-31", "--ssn", "1", "--ut", "0", "--lat-step", "90", "--lon-step",
      "180"},
     "time,latitude,longitude,sunspot_number,day,",
     "URSI22.ASC"},
    {{"series", "--lat", "40", "--lon", "255", "--from", "1990-02-28", "--to", "1990-03-01", "--ut",
      "0", "--ssn", "1"},
     "time,",
     "URSI12.ASC URSI13.ASC"},
    {{"points", "--input", "fixtures/points-two-stations.csv"}, "time,", "URSI16.ASC"},
};

TEST(MetadataOption, CommentLinesBeforeEveryCsvHeader) {
  for (const MetadataCase& c : kMetadata) {
    SCOPED_TRACE(c.arguments.front());
    const std::vector<std::string> plain =
        lines_of(run_command(IONPRED_MAP_EXE, with(c.arguments, {"--coeffs", kDemo})).out);
    const CommandRun run =
        run_command(IONPRED_MAP_EXE, with(c.arguments, {"--coeffs", kDemo, "--metadata"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), plain.size() + 6);
    const char* const keys[] = {
        "# source: ",  "# date_created: ",           "# history: ",
        "# license: ", "# coefficients_synthetic: ", "# coefficients_sha256: "};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(lines[k].rfind(keys[k], 0), 0u) << lines[k];
    std::string named;
    for (std::size_t at = lines[5].find("URSI"); at != std::string::npos;
         at = lines[5].find("URSI", at + 1)) {
      named += (named.empty() ? "" : " ") + lines[5].substr(at, 10);
    }
    EXPECT_EQ(named, c.months);
    EXPECT_EQ(lines[6].rfind(c.header_begins, 0), 0u) << lines[6];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()), plain);
  }
}

TEST(PlotSeries, TakesTheColourRangeAndFormatOfTheMap) {
  const std::vector<std::string> week = {"plot-series", "--lat",      "40",   "--lon",      "255",
                                         "--from",      "1990-06-18", "--to", "1990-06-24", "--ssn",
                                         "100",         "--coeffs",   kDemo};
  const std::vector<std::string> labels =
      scale_labels(output_of(with(week, {"--range", "3:9"}), "week.svg"), "892");
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front(), "3");
  EXPECT_EQ(labels.back(), "9");
  const std::string png = output_of(with(week, {"--format", "png"}), "week.out");
  EXPECT_EQ(png_size(png), std::make_pair(std::uint32_t{1000}, std::uint32_t{560}));
}

}  // namespace
