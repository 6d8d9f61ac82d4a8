// No writer of ionpred-map writes a number that is not finite: an infinite result or one
// that is not a number is an internal error, thrown before it reaches the text or the file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "batch/command_errors.hpp"
#include "batch/day_table.hpp"
#include "batch/grid_csv.hpp"
#include "batch/netcdf_grid_file.hpp"
#include "batch/number_text.hpp"

using namespace ionpred::batch;

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();

struct BadValue {
  float value;
  const char* why;
};
constexpr BadValue kBadValues[] = {
    {kInfinity, "+infinity"},
    {-kInfinity, "-infinity"},
    {kNotANumber, "not a number"},
};

TEST(NonFinite, NumberTextRefusesIt) {
  for (const BadValue& b : kBadValues) {
    SCOPED_TRACE(b.why);
    EXPECT_THROW(format_thousandths(b.value), InternalError);
    EXPECT_THROW(format_coordinate(b.value), InternalError);
    std::string text;
    EXPECT_THROW(append_thousandths(text, b.value), InternalError);
    EXPECT_EQ(text, "");
    EXPECT_THROW(require_finite(b.value, "foE"), InternalError);
  }
  EXPECT_EQ(require_finite(2.979, "foE"), 2.979);
}

// A valid row, whose field `spoil` then gets the bad value.
ionpred::StepResult good_step() {
  return {2.979f, 4.453f, 8.912f, {ionpred::SunState::rises_and_sets, 4.522f, 19.528f}};
}

TEST(NonFinite, DayTablesRefuseIt) {
  // The numbers that the tables write as numbers. (A foF1 above 90 MHz, or one that is not
  // a number, is shown as absent; the day command checks every result before it writes.)
  using Field = void (*)(ionpred::StepResult&, float);
  const Field fields[] = {
      [](ionpred::StepResult& r, float v) { r.foe = v; },
      [](ionpred::StepResult& r, float v) { r.fof2 = v; },
      [](ionpred::StepResult& r, float v) { r.sun.sunrise = v; },
      [](ionpred::StepResult& r, float v) { r.sun.sunset = v; },
  };
  using Writer = std::function<void(const DayTable&, std::ostream&)>;
  const std::pair<const char*, Writer> writers[] = {{"CSV", write_day_csv},
                                                    {"JSON lines", write_day_json_lines}};
  for (const BadValue& b : kBadValues) {
    for (const Field field : fields) {
      for (const auto& [name, write] : writers) {
        SCOPED_TRACE(::testing::Message() << name << ", " << b.why);
        DayTable table{{40.0f, 255.0f, 1990, 172, 100.0f, 720}, {}, {}, {}};
        table.rows.push_back({{0, 0}, good_step()});
        table.rows.push_back({{12, 0}, good_step()});
        field(table.rows.back().result, b.value);
        std::ostringstream out;
        EXPECT_THROW(write(table, out), InternalError);
        EXPECT_EQ(out.str().find("inf"), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("nan"), std::string::npos) << out.str();
      }
    }
  }
}

TEST(NonFinite, GridCsvAndNetcdfRefuseIt) {
  const ionpred::GridPlaces places{{-90.0f, 0.0f, 90.0f}, {0.0f, 180.0f}};
  const std::vector<ionpred::UniversalTime> times = {{0, 0}};
  using Field = void (*)(ionpred::LayerFrequencies&, float);
  const Field fields[] = {
      [](ionpred::LayerFrequencies& v, float x) { v.foe = x; },
      [](ionpred::LayerFrequencies& v, float x) { v.fof1 = x; },
      [](ionpred::LayerFrequencies& v, float x) { v.fof2 = x; },
  };
  const std::filesystem::path folder = std::filesystem::path(IONPRED_TEST_SCRATCH) / "non-finite";
  std::filesystem::create_directories(folder);
  for (const BadValue& b : kBadValues) {
    for (const Field field : fields) {
      SCOPED_TRACE(b.why);
      std::vector<ionpred::LayerFrequencies> values(6, {2.979f, 4.453f, 8.912f});
      field(values[4], b.value);

      std::ostringstream out;
      EXPECT_THROW(write_grid_csv_day(1990, 172, 100.0f, times, places, values, out),
                   InternalError);
      EXPECT_EQ(out.str().find("inf"), std::string::npos) << out.str();
      EXPECT_EQ(out.str().find("nan"), std::string::npos) << out.str();

      NetcdfGridFile file((folder / "grid.nc").string(), "grid.nc", places,
                          {1990, 172, 172, 100.0f, ".", {}});
      EXPECT_THROW(file.append_day(172, times, values), InternalError);
    }
  }
}

}  // namespace
