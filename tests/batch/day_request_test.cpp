// The one parser of a day table's request, which ionpred-map and the web page share: its
// limits, the names in its messages and the longitude it gives the predictor.
#include "batch/day_request.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "batch/command_errors.hpp"

using namespace ionpred::batch;

namespace {

DayRequestText text(const std::string& lat, const std::string& lon, const std::string& ssn,
                    const std::string& interval) {
  return {{"--lat", lat}, {"--lon", lon}, {"--ssn", ssn}, {"interval", interval}};
}

TEST(DayRequest, TakesTheFieldsWithinTheirLimits) {
  const DayRequest r = parse_day_request(text("40", "-105", "100", "30"), 1990, 172);
  EXPECT_EQ(r.latitude, 40.0f);
  EXPECT_EQ(r.longitude, 255.0f);
  EXPECT_EQ(r.year, 1990);
  EXPECT_EQ(r.day_number, 172);
  EXPECT_EQ(r.sunspot_number, 100.0f);
  EXPECT_EQ(r.interval, 30);
  // Every interval the console takes, past a day.
  for (const char* interval : {"1", "1440", "1441", "32767"}) {
    EXPECT_EQ(parse_day_request(text("0", "0", "0", interval), 1990, 1).interval,
              std::stoi(interval))
        << interval;
  }
}

TEST(DayRequest, RefusesAValueNamingItsField) {
  struct Case {
    DayRequestText text;
    const char* message;
  };
  const Case cases[] = {
      {text("91", "0", "100", "60"), "--lat"},
      {text("40", "361", "100", "60"), "--lon"},
      {text("40", "0", "-1", "60"), "--ssn"},
      {text("40", "0", "100", "0"), "interval: 0 is not within 1 to 32767"},
      {text("40", "0", "100", "32768"), "interval: 32768 is not within 1 to 32767"},
      {text("40", "0", "100", "ten"), "interval"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      parse_day_request(c.text, 1990, 172);
      ADD_FAILURE() << "taken";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  // A day the model refuses is the library's own error.
  EXPECT_THROW(parse_day_request(text("40", "0", "100", "60"), 1990, 0), std::invalid_argument);
}

}  // namespace
