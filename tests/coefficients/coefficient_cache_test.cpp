#include "coefficients/coefficient_cache.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "coefficient_test_files.hpp"
#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"

using namespace ionpred::detail;

namespace {

using coefficients_test::month_file_text;
using coefficients_test::TemporaryDirectory;
using coefficients_test::write_text;

// Numbers of the test files, different for each month, set and position, and chosen with
// few bits so that every interpolation below is exact in single precision:
//   set 1 (position p = 1 to 988):  1000 month + p/4
//   set 2 (position 988 + p):       3p/8 - 500 month
double set_one(std::int32_t month, int p) {
  return 1000.0 * month + 0.25 * p;
}
double set_two(std::int32_t month, int p) {
  return 0.375 * p - 500.0 * month;
}

float file_value(std::int32_t month, int position) {
  return static_cast<float>(position <= MAP_COEFFICIENT_COUNT
                                ? set_one(month, position)
                                : set_two(month, position - MAP_COEFFICIENT_COUNT));
}

// The line through the two sets at Rc, worked out from the definition.
double line_through_sets(std::int32_t month, int p, double capped_sunspot) {
  return set_one(month, p) + (set_two(month, p) - set_one(month, p)) * capped_sunspot / 100.0;
}

class CoefficientCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::int32_t month : {6, 7}) write_month(month);
  }

  void write_month(std::int32_t month) {
    write_text(directory_.file(month_file_name(month)),
               month_file_text([month](int p) { return file_value(month, p); }));
  }

  // Every position of the map against the line through the month's sets.
  static void expect_map_of(const MapCoefficientArray& map, std::int32_t month,
                            float capped_sunspot) {
    for (int p = 1; p <= MAP_COEFFICIENT_COUNT; ++p) {
      ASSERT_EQ(map[p - 1], static_cast<float>(line_through_sets(month, p, capped_sunspot)))
          << "position " << p;
    }
  }

  TemporaryDirectory directory_;
};

TEST_F(CoefficientCacheTest, StartsEmpty) {
  const CoefficientCache cache(directory_.path().string());
  EXPECT_EQ(cache.loaded_month(), 0);
  EXPECT_EQ(cache.interpolation_sunspot(), -100.0f);
  for (float value : cache.month_coefficients()) ASSERT_EQ(value, 0.0f);
  for (float value : cache.map_coefficients()) ASSERT_EQ(value, 0.0f);
}

// One step of the driver and the work it must have caused, counted since the start.
struct CacheStep {
  std::int32_t month;
  float capped_sunspot;
  std::int64_t reads;
  std::int64_t interpolations;
  const char* why;
};

// Consecutive steps of one run, on one cache.
constexpr CacheStep kRun[] = {
    {6, -100.0f, 1, 1, "-100 on the first step still loads: the month differs from 0"},
    {6, -100.0f, 1, 1, "same month and Rc: no file access, no interpolation"},
    {6, 100.0f, 1, 2, "a new Rc alone interpolates without reading"},
    {6, 100.0f, 1, 2, "same again"},
    {7, 100.0f, 2, 3, "a new month reads even with the same Rc"},
    {7, 50.0f, 2, 4, "a new Rc in the new month"},
    {6, 50.0f, 3, 5, "back to a month read before: it is read again"},
    {6, 150.0f, 3, 6, "Rc at its cap"},
    {6, 150.0f, 3, 6, "same again"},
};

TEST_F(CoefficientCacheTest, ReadsOnlyForANewMonthAndInterpolatesOnlyForANewMonthOrSunspot) {
  CoefficientCache cache(directory_.path().string());
  for (const CacheStep& step : kRun) {
    SCOPED_TRACE(::testing::Message()
                 << "month " << step.month << ", Rc " << step.capped_sunspot << ": " << step.why);
    const MapCoefficientArray& map = cache.update(step.month, step.capped_sunspot);
    EXPECT_EQ(&map, &cache.map_coefficients());
    EXPECT_EQ(cache.file_reads(), step.reads);
    EXPECT_EQ(cache.interpolations(), step.interpolations);
    EXPECT_EQ(cache.loaded_month(), step.month);
    EXPECT_EQ(cache.interpolation_sunspot(), step.capped_sunspot);
    expect_map_of(map, step.month, step.capped_sunspot);
  }
}

// The counters aside: with the file gone, a repeated step still succeeds, so it touched no
// file; a new Rc also needs none.
TEST_F(CoefficientCacheTest, RepeatedStepTouchesNoFile) {
  CoefficientCache cache(directory_.path().string());
  cache.update(6, 100.0f);
  std::filesystem::remove(directory_.file("URSI16.ASC"));
  EXPECT_NO_THROW(cache.update(6, 100.0f));
  EXPECT_NO_THROW(cache.update(6, 0.0f));
  expect_map_of(cache.map_coefficients(), 6, 0.0f);
  // A month change does go to the file: back in June the file is missed.
  cache.update(7, 0.0f);
  EXPECT_THROW(cache.update(6, 0.0f), RunTimeError) << "URSI16.ASC was removed";
}

// Month 0 (a day past the end of the year) at the start equals the initial loaded month: no
// file, and the map works on the untouched zeros.
TEST_F(CoefficientCacheTest, MonthZeroAtTheStartReadsNothing) {
  CoefficientCache cache(directory_.path().string());
  cache.update(0, -100.0f);
  EXPECT_EQ(cache.file_reads(), 0);
  EXPECT_EQ(cache.interpolations(), 0);
  cache.update(0, 50.0f);
  EXPECT_EQ(cache.file_reads(), 0);
  EXPECT_EQ(cache.interpolations(), 1);
  for (float value : cache.map_coefficients()) ASSERT_EQ(value, 0.0f);
}

// A failed read leaves the store of the month before; the next step for that month does
// no work.
TEST_F(CoefficientCacheTest, FailedReadLeavesTheStoreAsItWas) {
  CoefficientCache cache(directory_.path().string());
  cache.update(6, 50.0f);
  const MonthCoefficientArray month_before = cache.month_coefficients();
  try {
    cache.update(5, 50.0f);
    ADD_FAILURE() << "URSI15.ASC does not exist";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), ERR_FILE_OPEN);
    EXPECT_EQ(error.unit(), "URSI15.ASC");
  }
  EXPECT_EQ(cache.loaded_month(), 6);
  EXPECT_EQ(cache.interpolation_sunspot(), 50.0f);
  EXPECT_EQ(cache.month_coefficients(), month_before);
  expect_map_of(cache.map_coefficients(), 6, 50.0f);

  const std::int64_t reads = cache.file_reads();
  const std::int64_t interpolations = cache.interpolations();
  cache.update(6, 50.0f);
  EXPECT_EQ(cache.file_reads(), reads);
  EXPECT_EQ(cache.interpolations(), interpolations);
}

TEST_F(CoefficientCacheTest, InterpolatesAlongTheLineThroughTheTwoSets) {
  CoefficientCache cache(directory_.path().string());
  cache.load_month_coefficients(7);
  const struct {
    float capped_sunspot;
    const char* why;
  } cases[] = {
      {0.0f, "set 1"},
      {50.0f, "the mean of the sets"},
      {100.0f, "set 2"},
      {150.0f, "1.5 set 2 - 0.5 set 1: extrapolated past set 2"},
      {-50.0f, "below 0: extrapolated past set 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Rc " << c.capped_sunspot << ": " << c.why);
    cache.interpolate_coefficients(c.capped_sunspot);
    expect_map_of(cache.map_coefficients(), 7, c.capped_sunspot);
  }

  // At 0 and 100 the map is the file's own set, bit for bit.
  cache.interpolate_coefficients(0.0f);
  for (int p = 0; p < MAP_COEFFICIENT_COUNT; ++p) {
    ASSERT_EQ(cache.map_coefficients()[p], cache.month_coefficients()[p]);
  }
  cache.interpolate_coefficients(100.0f);
  for (int p = 0; p < MAP_COEFFICIENT_COUNT; ++p) {
    ASSERT_EQ(cache.map_coefficients()[p], cache.month_coefficients()[p + MAP_COEFFICIENT_COUNT]);
  }
}

// The weight of set 1 is 1 - Rc/100 rounded once from the exact quotient. At Rc 33 that is
// the single nearest 0.67; taking 1 minus the rounded weight of set 2 would give the single
// below it.
TEST_F(CoefficientCacheTest, WeightOfSetOneIsRoundedOnceFromTheQuotient) {
  write_text(directory_.file("URSI18.ASC"), month_file_text([](int p) {
               const bool set_one = p <= MAP_COEFFICIENT_COUNT;
               return (p % 2 == 1) == set_one ? 1.0f : 0.0f;
             }));
  CoefficientCache cache(directory_.path().string());
  cache.update(8, 33.0f);
  EXPECT_EQ(cache.map_coefficients()[0], 0.67f);  // position 1: set 1 is 1, set 2 is 0
  EXPECT_EQ(cache.map_coefficients()[1], 0.33f);  // position 2: set 1 is 0, set 2 is 1
}

TEST_F(CoefficientCacheTest, ResetReturnsToTheStart) {
  CoefficientCache cache(directory_.path().string());
  cache.update(6, 50.0f);
  cache.reset();
  EXPECT_EQ(cache.loaded_month(), 0);
  EXPECT_EQ(cache.interpolation_sunspot(), -100.0f);
  EXPECT_EQ(cache.file_reads(), 0);
  EXPECT_EQ(cache.interpolations(), 0);
  for (float value : cache.month_coefficients()) ASSERT_EQ(value, 0.0f);
  for (float value : cache.map_coefficients()) ASSERT_EQ(value, 0.0f);
}

// ---------------------------------------------------------------------------------------
// The program's store: files in the working directory, reported by their bare name.

class ProgramCoefficientsTest : public CoefficientCacheTest {
 protected:
  void SetUp() override {
    CoefficientCacheTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_.path());
    program_coefficient_cache().reset();
  }
  void TearDown() override {
    program_coefficient_cache().reset();
    std::filesystem::current_path(previous_);
  }

  std::filesystem::path previous_;
};

TEST_F(ProgramCoefficientsTest, ReadsFromTheWorkingDirectory) {
  const MapCoefficientArray& map = program_coefficient_cache().update(6, 100.0f);
  EXPECT_EQ(&map, &program_coefficient_cache().map_coefficients());
  expect_map_of(map, 6, 100.0f);
  EXPECT_EQ(program_coefficient_cache().loaded_month(), 6);

  program_coefficient_cache().update(6, 100.0f);
  EXPECT_EQ(program_coefficient_cache().file_reads(), 1);
  EXPECT_EQ(program_coefficient_cache().interpolations(), 1);

  program_coefficient_cache().load_month_coefficients(7);
  program_coefficient_cache().interpolate_coefficients(0.0f);
  expect_map_of(program_coefficient_cache().map_coefficients(), 7, 0.0f);
  EXPECT_EQ(program_coefficient_cache().loaded_month(), 7);
  EXPECT_EQ(program_coefficient_cache().interpolation_sunspot(), 0.0f);
}

// A missing month file ends in the report that names it.
TEST_F(ProgramCoefficientsTest, MissingFileGivesTheReportNamingIt) {
  std::string report;
  try {
    program_coefficient_cache().update(12, 100.0f);
    ADD_FAILURE() << "URSI22.ASC does not exist";
  } catch (const RunTimeError& error) {
    std::FILE* stream = std::tmpfile();
    report_run_time_error(error, stream);
    std::rewind(stream);
    for (int ch = std::fgetc(stream); ch != EOF; ch = std::fgetc(stream)) report += char(ch);
    std::fclose(stream);
  }
  EXPECT_EQ(report, "\nrun-time error CF001: OPEN(URSI22.ASC)\n- file not found\n");
  EXPECT_EQ(program_coefficient_cache().loaded_month(), 0);
}

}  // namespace
