// The grid's CSV formatted in pieces on threads: the lines are those of the plain line-by-line
// composition, in order, whatever the threads and the size of a piece; a value that cannot be
// written and a write that fails stop the writing where they happen.
#include "batch/grid_csv.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "batch/command_errors.hpp"
#include "batch/dates.hpp"
#include "batch/number_text.hpp"

using namespace ionpred::batch;

namespace {

constexpr int kYear = 1990;
constexpr int kDay = 172;
constexpr float kSunspot = 87.5f;

// A grid of `rows` latitudes from -90 by 2.5 degrees and `columns` longitudes from -180 by
// 0.1 degree (shortest forms of several lengths).
ionpred::GridPlaces places_of(std::size_t rows, std::size_t columns) {
  ionpred::GridPlaces places;
  for (std::size_t i = 0; i < rows; ++i) places.latitudes.push_back(-90.0f + 2.5f * float(i));
  for (std::size_t j = 0; j < columns; ++j) {
    places.longitudes.push_back(-180.0f + 0.1f * float(j));
  }
  return places;
}

// Values of whole thousandths, with foF1 absent at every third point and one value past the
// fast path of the thousandths, so that both conversions appear in a piece.
std::vector<ionpred::LayerFrequencies> values_of(std::size_t count, std::uint32_t seed) {
  const auto frequency = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<double>(seed >> 18) / 1000.0);  // 0 to 16.383 MHz
  };
  std::vector<ionpred::LayerFrequencies> values(count);
  for (std::size_t k = 0; k < count; ++k) {
    values[k].foe = frequency();
    if (k % 3 != 0) values[k].fof1 = frequency();
    values[k].fof2 = k % 97 == 5 ? 123456.789f : frequency();
  }
  return values;
}

// The lines of the values by the plain composition, one line after the other.
std::string plain_lines(int day, float sunspot, const std::vector<ionpred::UniversalTime>& times,
                        const ionpred::GridPlaces& places,
                        const std::vector<ionpred::LayerFrequencies>& values, std::size_t lines) {
  std::string text;
  std::size_t k = 0;
  for (const ionpred::UniversalTime& time : times) {
    for (const float lat : places.latitudes) {
      for (const float lon : places.longitudes) {
        if (k == lines) return text;
        const ionpred::LayerFrequencies& v = values[k++];
        text += iso_time(kYear, day, time) + ',' + format_coordinate(lat) + ',' +
                format_coordinate(lon) + ',' + format_coordinate(sunspot) + ',' +
                std::to_string(day) + ',' + std::to_string(time.hour) + ',' +
                std::to_string(time.minute) + ',' + format_thousandths(v.foe) + ',' +
                (v.fof1 ? format_thousandths(*v.fof1) : "") + ',' + format_thousandths(v.fof2) +
                '\n';
      }
    }
  }
  return text;
}

struct PieceCase {
  unsigned threads;
  std::size_t piece_lines;
  std::size_t rows, columns;
  const char* why;
};

constexpr PieceCase kPieces[] = {
    {1, kGridCsvPieceLines, 7, 30, "one thread"},
    {4, 1, 5, 6, "a line a piece"},
    {3, 7, 9, 11, "pieces across latitudes and times"},
    {8, 5000, 4, 10, "fewer lines than a piece"},
    {16, 13, 19, 23, "sixteen threads asked, four formatting: buffers reused while they wait"},
    {12, 40, 5, 6, "more threads than pieces"},
    {2, 64, 1, 1, "a grid of one place"},
};

TEST(GridCsvWriter, PiecesOnThreadsGiveThePlainLinesInOrder) {
  const std::vector<ionpred::UniversalTime> morning = {{0, 0}, {6, 30}, {11, 59}};
  const std::vector<ionpred::UniversalTime> midnight = {{24, 0}};
  for (const PieceCase& c : kPieces) {
    SCOPED_TRACE(c.why);
    const ionpred::GridPlaces places = places_of(c.rows, c.columns);
    const std::size_t per_time = c.rows * c.columns;
    const std::vector<ionpred::LayerFrequencies> first = values_of(3 * per_time, 11);
    const std::vector<ionpred::LayerFrequencies> second = values_of(per_time, 12);

    // Two blocks through one writer, as a run hands them over: its buffers are reused.
    GridCsvWriter writer(c.threads, c.piece_lines);
    std::ostringstream out;
    writer.write_day(kYear, kDay, kSunspot, morning, places, first, out);
    writer.write_day(kYear, kDay + 1, 120.0f, midnight, places, second, out);
    EXPECT_EQ(out.str(),
              plain_lines(kDay, kSunspot, morning, places, first, first.size()) +
                  plain_lines(kDay + 1, 120.0f, midnight, places, second, second.size()));
  }
}

TEST(GridCsvWriter, AValueThatCannotBeWrittenStopsAtItsPiece) {
  constexpr std::size_t kPieceLines = 10;
  struct BadCase {
    std::size_t at;  // the point whose foF2 is infinite
    const char* why;
  };
  const BadCase cases[] = {
      {0, "the first point: nothing is written"},
      {123, "within the thirteenth piece: twelve pieces are written"},
      {199, "the last point"},
  };
  const std::vector<ionpred::UniversalTime> times = {{12, 0}, {13, 0}};
  const ionpred::GridPlaces places = places_of(10, 10);
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<ionpred::LayerFrequencies> values = values_of(200, 5);
    values[c.at].fof2 = std::numeric_limits<float>::infinity();
    GridCsvWriter writer(4, kPieceLines);
    std::ostringstream out;
    EXPECT_THROW(writer.write_day(kYear, kDay, kSunspot, times, places, values, out),
                 InternalError);
    EXPECT_EQ(out.str(),
              plain_lines(kDay, kSunspot, times, places, values, c.at / kPieceLines * kPieceLines));
  }

  // Values that are not those of the grid are refused before anything is written.
  std::ostringstream out;
  EXPECT_THROW(GridCsvWriter(4, kPieceLines)
                   .write_day(kYear, kDay, kSunspot, times, places, values_of(199, 5), out),
               InternalError);
  EXPECT_EQ(out.str(), "");
}

// A stream buffer that takes `room` bytes and fails at the write that would pass them, as
// the descriptor buffer of a full disk does, and counts the writes tried after the failure.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::size_t room) : room_(room) {}
  const std::string& taken() const { return taken_; }
  int writes_after_failure() const { return writes_after_failure_; }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    if (failed_) ++writes_after_failure_;
    if (failed_ || taken_.size() + static_cast<std::size_t>(count) > room_) {
      failed_ = true;
      throw OutputError("cannot write grid.csv: No space left on device");
    }
    taken_.append(text, static_cast<std::size_t>(count));
    return count;
  }
  int_type overflow(int_type c) override {
    const char one = traits_type::to_char_type(c);
    xsputn(&one, 1);
    return c;
  }

 private:
  std::size_t room_;
  std::string taken_;
  bool failed_ = false;
  int writes_after_failure_ = 0;
};

TEST(GridCsvWriter, AFailedWriteEndsTheWritingWithItsError) {
  const std::vector<ionpred::UniversalTime> times = {{0, 0}, {1, 0}, {2, 0}};
  const ionpred::GridPlaces places = places_of(20, 50);
  const std::vector<ionpred::LayerFrequencies> values = values_of(3000, 9);
  const std::string all = plain_lines(kDay, kSunspot, times, places, values, values.size());
  struct RoomCase {
    std::size_t room;  // bytes taken before the failure
    const char* why;
  };
  const RoomCase cases[] = {
      {0, "the first write fails"},
      {all.size() / 2, "a write half-way fails"},
      {all.size() - 1, "the last write fails"},
  };
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(c.why);
    FailingBuffer buffer(c.room);
    std::ostream out(&buffer);
    out.exceptions(std::ios::badbit);
    GridCsvWriter writer(6, 16);
    try {
      writer.write_day(kYear, kDay, kSunspot, times, places, values, out);
      ADD_FAILURE() << "no error";
    } catch (const OutputError& error) {
      EXPECT_STREQ(error.what(), "cannot write grid.csv: No space left on device");
    }
    EXPECT_EQ(buffer.writes_after_failure(), 0);
    EXPECT_EQ(all.compare(0, buffer.taken().size(), buffer.taken()), 0) << "not the first lines";
    EXPECT_LE(buffer.taken().size(), c.room);
  }
}

}  // namespace
