// The grid in long form as CSV: one line per universal time, latitude and longitude.
#pragma once

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// Lines of a piece of a grid's CSV, formatted by one thread into a buffer of its own: about
// 600 kB of text, more than the block of the output's stream buffer (64 kB), so that a piece
// goes from its buffer to the system in one write. Large pieces keep the writing thread
// writing: it hands a buffer back to the formatting threads, and wakes one, once a piece.
inline constexpr std::size_t kGridCsvPieceLines = 12288;

// The most formatting threads: one formats about 1 GB of lines a second and the writing
// thread puts about 3 GB a second into a file, so four keep it busy. More only take
// processors from the computation of the next block, and from the writer.
inline constexpr unsigned kGridCsvFormattingThreads = 4;

// Writes the header line
// time,latitude,longitude,sunspot_number,day,hour,minute,foE,foF1,foF2.
void write_grid_csv_header(std::ostream& out);

// The text of a piece of lines, kept for the next piece (defined with the writer).
struct GridCsvPiece;

// Writes the lines of the grid, block after block of times, with the text formatted on
// worker threads piece by piece and written in order by the calling thread. The buffers of
// the pieces are kept from block to block; at most one piece a formatting thread and four
// more are held at once.
class GridCsvWriter {
 public:
  // Given:    threads       formatting threads, at most kGridCsvFormattingThreads of them;
  //                         0 for one per hardware thread up to that
  //           piece_lines   lines of a piece (at least 1)
  explicit GridCsvWriter(unsigned threads = 0, std::size_t piece_lines = kGridCsvPieceLines);
  ~GridCsvWriter();
  GridCsvWriter(const GridCsvWriter&) = delete;
  GridCsvWriter& operator=(const GridCsvWriter&) = delete;

  // Writes the lines of some times of one day, time by time, latitude by latitude,
  // longitude by longitude. Coordinates are written in the shortest form that reads back as
  // the same single (typed at the console they give the same numbers); frequencies with
  // three decimals, foF1 empty where no F1 layer is reported.
  //
  // The first column is the universal time as ISO 8601 in UTC (24:00 as 00:00 of the next
  // day).
  //
  // Given:    year             the year of the day
  //           day_number       day of the year
  //           sunspot_number   the day's sunspot number, written on each of its lines
  //           times            the universal times of the values
  //           places           the grid
  //           values           times x latitudes x longitudes, as Predictor::grid gives them
  //           out              where the lines go
  //
  // Throws what a write to `out` throws, and InternalError for a value that is not finite
  // (after the lines before its piece), with every worker thread stopped first; nothing is
  // written after the failure.
  void write_day(int year, int day_number, float sunspot_number,
                 std::span<const ionpred::UniversalTime> times, const ionpred::GridPlaces& places,
                 const std::vector<ionpred::LayerFrequencies>& values, std::ostream& out);

 private:
  unsigned threads_;
  std::size_t piece_lines_;
  std::vector<GridCsvPiece> buffers_;  // one per piece in flight
};

// The lines of one day as GridCsvWriter::write_day writes them, on one thread.
void write_grid_csv_day(int year, int day_number, float sunspot_number,
                        std::span<const ionpred::UniversalTime> times,
                        const ionpred::GridPlaces& places,
                        const std::vector<ionpred::LayerFrequencies>& values, std::ostream& out);

}  // namespace ionpred::batch
