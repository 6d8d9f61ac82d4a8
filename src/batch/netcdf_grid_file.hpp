// The grid as a NetCDF-4 file following the CF conventions: dimensions time (unlimited),
// latitude and longitude; coordinate variables for each; foE, foF1 and foF2 in MHz, with foF1 at
// the fill value where no F1 layer is reported; the inputs of the run and their provenance (the
// coefficient files by their digests, the command line and the time of the run) as global
// attributes.
//
// NetCDF defines the file; the chunks of the frequencies are then shuffled and compressed
// on worker threads, as the file's own filters would do them, and written as they are
// through HDF5, which would otherwise filter them one after another.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "batch/netcdf_file.hpp"
#include "batch/provenance.hpp"
#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// The inputs of a grid run, written as global attributes.
struct GridRunInputs {
  int year;                 // of the first day, after the century rule
  int first_day, last_day;  // numbered from 1 January of the year, on into the next years
  float sunspot_number;     // of the run, or of its first day
  std::string coefficient_directory;
  Provenance provenance;            // source, history, date_created, license and the coefficients
  int deflate_level = 1;            // zlib level of the frequencies, 0 (none) to 9, with shuffle
  unsigned threads = 0;             // threads that compress the chunks; 0: one per hardware thread
  bool sunspot_along_time = false;  // a sunspot number of each day, given with its times
};

class NetcdfGridFile {
 public:
  // Creates the file (replacing one of the same name) and defines its dimensions, variables
  // and attributes.
  //
  // Given:    path     the file to write
  //           shown    the name of the file in messages
  //           places   the grid
  //           inputs   the run, for the attributes and the time units (hours since 1 January
  //                    of the year of the first day, 00:00 UT)
  // Throws OutputError, naming the file, when the library refuses.
  NetcdfGridFile(const std::string& path, const std::string& shown,
                 const ionpred::GridPlaces& places, const GridRunInputs& inputs);
  ~NetcdfGridFile();
  NetcdfGridFile(const NetcdfGridFile&) = delete;
  NetcdfGridFile& operator=(const NetcdfGridFile&) = delete;

  // Appends the values of some times of one day along the time dimension and writes them
  // out to the disk.
  //
  // Given:    day_number   day of the values, numbered as the inputs' days
  //           times        their universal times, after those written before
  //           values       times x latitudes x longitudes, as Predictor::grid gives them
  //           sunspot      the sunspot number of the day, written at each of its times when
  //                        the inputs have it along time (unused otherwise)
  // Throws OutputError; the file is then released and must not be used again.
  void append_day(int day_number, std::span<const ionpred::UniversalTime> times,
                  const std::vector<ionpred::LayerFrequencies>& values, float sunspot = 0.0f);

  // Writes what is pending and closes the file. Throws OutputError.
  void close();

 private:
  void define(NetcdfFile& file, const ionpred::GridPlaces& places, const GridRunInputs& inputs);

  // Opens the file that NetCDF has defined and closed, and its time and frequency datasets.
  void reopen(const std::string& path);

  // Throws OutputError for the result of an HDF5 call, which fails when negative, with the
  // file released first.
  std::int64_t check_hdf5(std::int64_t result, const char* doing);

  // Shuffles, compresses and writes the chunks of the frequencies of some times.
  void write_chunks(const std::vector<ionpred::LayerFrequencies>& values, std::size_t times);

  // Releases the file without writing what is pending.
  void abort();

  std::string shown_path_;
  std::int64_t file_ = -1;                     // the file in HDF5, once NetCDF has defined it
  std::int64_t time_set_ = -1;                 // the time coordinate's dataset
  std::int64_t sunspot_set_ = -1;              // the sunspot number's, when along time
  std::int64_t layer_sets_[3] = {-1, -1, -1};  // foE, foF1, foF2
  std::size_t rows_ = 0, columns_ = 0;
  bool sunspot_along_time_ = false;
  std::size_t band_rows_ = 1;  // latitudes of a chunk
  int deflate_level_ = 0;
  unsigned threads_ = 0;
  std::size_t times_written_ = 0;
  class Workers;
  std::unique_ptr<Workers> workers_;  // the threads that compress the chunks
};

}  // namespace ionpred::batch
