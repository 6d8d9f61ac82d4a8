#include "batch/netcdf_grid_file.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <ionpred/calendar.hpp>
#include <ionpred/version.hpp>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>

#include "batch/command_errors.hpp"
#include "batch/netcdf_file.hpp"
#include "batch/netcdf_library.hpp"
#include "batch/number_text.hpp"

namespace ionpred::batch {

namespace {

constexpr std::size_t kChunkBands = 8;  // chunks of one time of a variable
constexpr float kFill = kNetcdfFill;    // foF1 where no F1 layer is reported
constexpr int kLayers = 3;              // foE, foF1, foF2
constexpr const char* kLayerNames[kLayers] = {"foE", "foF1", "foF2"};

// The handles of HDF5 are kept in the class as std::int64_t, without its header.
static_assert(std::is_same_v<hid_t, std::int64_t>);
// The frequencies are little-endian singles in the file, written byte for byte as they are
// in memory.
static_assert(std::endian::native == std::endian::little && sizeof(float) == 4);

// An HDF5 handle closed at the end of its scope.
class Handle {
 public:
  Handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
  ~Handle() {
    if (id_ >= 0) close_(id_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  hid_t get() const { return id_; }

 private:
  hid_t id_;
  herr_t (*close_)(hid_t);
};

// A chunk of a frequency as it goes into the file: made by a worker, whose room for it
// it stays in until this thread has written it.
struct Chunk {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;  // bytes
  std::exception_ptr error;
  std::atomic<bool> made{false}, written{false};
};

// The value of a layer at a place, as the file holds it: foF1 at the fill value where no
// F1 layer is reported.
//
// Throws InternalError, naming the layer, for a value that is not finite.
float layer_value(const ionpred::LayerFrequencies& v, int layer) {
  const float value = layer == 0 ? v.foe : layer == 1 ? v.fof1.value_or(kFill) : v.fof2;
  if (!std::isfinite(value)) require_finite(value, kLayerNames[layer]);
  return value;
}

// Makes the bytes of the chunks of the layers as the filters of the file make them from their
// values: byte k of every value together, k = 0..3 (the shuffle filter), then one zlib
// stream of them at the level (the deflate filter, whose streams libdeflate makes in about
// half the time zlib takes); for level 0, which has no filters, the values as they are.
class ChunkEncoder {
 public:
  // Given:    level   zlib level, 0 to 9
  //           bytes   of the values of a chunk, for the room set aside
  // Throws std::bad_alloc.
  ChunkEncoder(int level, std::size_t bytes) : level_(level) {
    if (level_ > 0) {
      compressor_.reset(libdeflate_alloc_compressor(level_));
      if (!compressor_) throw std::bad_alloc();
    }
    reserve(bytes);
  }

  // Makes the bytes of one chunk.
  //
  // Given:    values     the places of the chunk that lie in the grid, row by row
  //           layer      0 foE, 1 foF1, 2 foF2
  //           elements   values of a whole chunk; those beyond `values` (past the last
  //                      latitude) are the fill value
  // Returned: chunk      its bytes and their size
  // Throws InternalError for a value that is not finite, std::bad_alloc.
  void encode(std::span<const ionpred::LayerFrequencies> values, int layer, std::size_t elements,
              Chunk& chunk) {
    const std::size_t bytes = elements * sizeof(float);
    reserve(bytes);
    const std::size_t known = std::min(values.size(), elements);
    const auto bits = [&](std::size_t i) {
      return std::bit_cast<std::uint32_t>(i < known ? layer_value(values[i], layer) : kFill);
    };
    chunk.bytes = out_.get();
    if (level_ == 0) {
      for (std::size_t i = 0; i < elements; ++i) {
        const std::uint32_t b = bits(i);
        std::memcpy(out_.get() + i * sizeof(float), &b, sizeof(float));
      }
      chunk.size = bytes;
      return;
    }
    unsigned char* const plane = shuffled_.get();
    for (std::size_t i = 0; i < elements; ++i) {
      const std::uint32_t b = bits(i);
      plane[i] = static_cast<unsigned char>(b);
      plane[elements + i] = static_cast<unsigned char>(b >> 8);
      plane[2 * elements + i] = static_cast<unsigned char>(b >> 16);
      plane[3 * elements + i] = static_cast<unsigned char>(b >> 24);
    }
    chunk.size = libdeflate_zlib_compress(compressor_.get(), plane, bytes, out_.get(), out_room_);
    if (chunk.size == 0) throw InternalError("libdeflate: a chunk did not fit its bound");
  }

 private:
  struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
  };

  // Room for the values of a chunk of `bytes` and for its compressed stream; the memory is
  // touched only as it is written.
  void reserve(std::size_t bytes) {
    if (bytes <= room_) return;
    if (level_ > 0) {
      shuffled_.reset(new unsigned char[bytes]);
      out_room_ = libdeflate_zlib_compress_bound(compressor_.get(), bytes);
    } else {
      out_room_ = bytes;
    }
    out_.reset(new unsigned char[out_room_]);
    room_ = bytes;
  }

  int level_;
  std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor_;
  std::unique_ptr<unsigned char[]> shuffled_;  // the planes of the chunk in hand
  std::unique_ptr<unsigned char[]> out_;       // its bytes as they go into the file
  std::size_t room_ = 0;                       // bytes of the values the room is for
  std::size_t out_room_ = 0;                   // bytes of out_
};

}  // namespace

// The threads that make the chunks of the file beside the one that writes them, for the
// life of the file, each with its own encoder. A block of chunks is made by all of them and
// the writing thread: each takes the next chunk that nobody has taken, and keeps it until
// the writing thread, which writes them in order, has written it.
class NetcdfGridFile::Workers {
 public:
  // Makes chunk k of the block in hand with an encoder.
  using Make = std::function<void(std::size_t, ChunkEncoder&, Chunk&)>;

  // Starts up to `count` threads, fewer when the system has no more to give, so that they
  // are ready by the first block.
  //
  // Given:    count   threads besides the writing one
  //           level   zlib level of the chunks, 0 to 9
  //           bytes   of the values of a chunk
  // Throws std::bad_alloc.
  Workers(std::size_t count, int level, std::size_t bytes)
      : level_(level), bytes_(bytes), own_(std::in_place, level, bytes) {
    for (std::size_t w = 0; w < count; ++w) {
      try {
        threads_.emplace_back([this] { serve(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }

  ~Workers() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Makes chunks 0 to total - 1 and hands each, in order, to `write`. An exception of
  // `make` or of `write` ends the block, the workers stopping after the chunk in hand, and
  // goes on to the caller.
  template <class Write>
  void run(std::size_t total, const Make& make, Write write) {
    Block block{make, total, std::unique_ptr<Chunk[]>(new Chunk[total])};
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      block_ = &block;
      ++generation_;
    }
    wake_.notify_all();
    const struct Finish {
      Workers& workers;
      Block& block;
      ~Finish() { workers.finish(block); }
    } finish{*this, block};

    for (std::size_t k = 0; k < total; ++k) {
      // Chunk k is made here unless a worker has taken it; what this thread takes it
      // writes itself before it takes another.
      while (block.next.load() <= k) {
        const std::size_t mine = block.next.fetch_add(1);
        if (mine >= total) break;
        make_one(block, mine, *own_);
      }
      Chunk& chunk = block.chunks[k];
      chunk.made.wait(false, std::memory_order_acquire);
      if (chunk.error) std::rethrow_exception(chunk.error);
      write(k, chunk);
      chunk.written.store(true, std::memory_order_release);
      chunk.written.notify_one();
    }
  }

 private:
  struct Block {
    const Make& make;
    std::size_t total;
    std::unique_ptr<Chunk[]> chunks;
    std::atomic<std::size_t> next{0};  // the first chunk that nobody has taken
    std::atomic<bool> stop{false};
  };

  static void make_one(Block& block, std::size_t k, ChunkEncoder& encoder) {
    Chunk& chunk = block.chunks[k];
    try {
      block.make(k, encoder, chunk);
    } catch (...) {
      chunk.error = std::current_exception();
    }
    chunk.made.store(true, std::memory_order_release);
    chunk.made.notify_one();
  }

  // A worker: the chunks of each block in turn, until the file is done with.
  void serve() {
    std::optional<ChunkEncoder> encoder;
    try {
      encoder.emplace(level_, bytes_);
    } catch (...) {
      return;  // the others, and the writing thread, do the work
    }
    std::uint64_t seen = 0;
    for (;;) {
      Block* block = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
        block = block_;
        if (block == nullptr) continue;  // that block is over already
        ++active_;
      }
      while (!block->stop.load(std::memory_order_relaxed)) {
        const std::size_t k = block->next.fetch_add(1);
        if (k >= block->total) break;
        make_one(*block, k, *encoder);
        block->chunks[k].written.wait(false, std::memory_order_acquire);
      }
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        --active_;
      }
      idle_.notify_all();
    }
  }

  // Ends a block, at its end or at an error: the workers let go of their chunks, stop, and
  // are out of it when this returns.
  void finish(Block& block) {
    block.stop.store(true);
    for (std::size_t k = 0; k < block.total; ++k) {
      block.chunks[k].written.store(true, std::memory_order_release);
      block.chunks[k].written.notify_one();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    block_ = nullptr;
    idle_.wait(lock, [&] { return active_ == 0; });
  }

  int level_;
  std::size_t bytes_;
  std::optional<ChunkEncoder> own_;  // the writing thread's
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  Block* block_ = nullptr;  // the block in hand
  std::uint64_t generation_ = 0;
  std::size_t active_ = 0;  // workers in the block
  bool quit_ = false;
  std::vector<std::jthread> threads_;  // last, so that they are joined first
};

std::int64_t NetcdfGridFile::check_hdf5(std::int64_t result, const char* doing) {
  if (result >= 0) return result;
  // Reported as NetCDF reports a failure of HDF5 under it.
  const int error = errno;
  abort();
  std::string reason = netcdf_library().nc_strerror(NC_EHDFERR);
  if (error != 0) reason = std::string(std::strerror(error)) + " (" + reason + ")";
  throw OutputError("cannot " + std::string(doing) + " NetCDF file " + shown_path_ + ": " + reason);
}

void NetcdfGridFile::abort() {
  // HDF5 keeps a file whose flush fails open too (see the constructor); its handles are
  // given up all the same.
  for (std::int64_t* set :
       {&time_set_, &sunspot_set_, &layer_sets_[0], &layer_sets_[1], &layer_sets_[2]}) {
    if (*set >= 0) netcdf_library().H5Dclose(*set);
    *set = -1;
  }
  if (file_ >= 0) netcdf_library().H5Fclose(file_);
  file_ = -1;
}

NetcdfGridFile::NetcdfGridFile(const std::string& path, const std::string& shown,
                               const ionpred::GridPlaces& places, const GridRunInputs& inputs)
    : shown_path_(shown),
      rows_(places.latitudes.size()),
      columns_(places.longitudes.size()),
      sunspot_along_time_(inputs.sunspot_along_time) {
  // A file whose writes have failed cannot be closed: the HDF5 library then keeps it open
  // however it is released, and its clean-up at exit, which would close it
  // again, crashes. That clean-up is not installed; a file that was closed is complete
  // without it, and the system releases the rest at exit. It must be asked for before the
  // library's first use. The libraries are opened here, at the first NetCDF file.
  const NetcdfLibrary& lib = netcdf_library();
  static const bool no_cleanup_at_exit = lib.H5dont_atexit() >= 0;
  (void)no_cleanup_at_exit;

  threads_ =
      inputs.threads > 0 ? inputs.threads : std::max(1u, std::thread::hardware_concurrency());
  {
    NetcdfFile file(path, shown);
    define(file, places, inputs);
    file.close();
  }
  reopen(path);

  // The threads, no more than the run has nor than there are chunks of a time.
  const std::size_t chunks_of_a_time =
      rows_ == 0 || columns_ == 0 ? 1 : kLayers * ((rows_ + band_rows_ - 1) / band_rows_);
  try {
    workers_ = std::make_unique<Workers>(std::min<std::size_t>(threads_, chunks_of_a_time) - 1,
                                         deflate_level_, band_rows_ * columns_ * sizeof(float));
  } catch (...) {
    abort();
    throw;
  }
}

void NetcdfGridFile::reopen(const std::string& path) {
  const NetcdfLibrary& lib = netcdf_library();
  // A failure of HDF5 goes into the message, not onto standard error.
  lib.H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  errno = 0;
  {
    // The format versions of the file as NetCDF made it.
    const Handle access(
        check_hdf5(lib.H5Pcreate(lib.started(lib.H5P_CLS_FILE_ACCESS_ID_g)), "open"), lib.H5Pclose);
    check_hdf5(lib.H5Pset_libver_bounds(access.get(), H5F_LIBVER_V18, H5F_LIBVER_LATEST), "open");
    file_ = check_hdf5(lib.H5Fopen(path.c_str(), lib.read_write(), access.get()), "open");
  }
  time_set_ = check_hdf5(lib.H5Dopen2(file_, "time", H5P_DEFAULT), "open");
  if (sunspot_along_time_) {
    sunspot_set_ = check_hdf5(lib.H5Dopen2(file_, "sunspot_number", H5P_DEFAULT), "open");
  }

  // The chunks of the frequencies go straight to the file: no cache for them.
  const Handle direct(
      check_hdf5(lib.H5Pcreate(lib.started(lib.H5P_CLS_DATASET_ACCESS_ID_g)), "open"),
      lib.H5Pclose);
  check_hdf5(lib.H5Pset_chunk_cache(direct.get(), H5D_CHUNK_CACHE_NSLOTS_DEFAULT, 0, 1.0), "open");
  for (int layer = 0; layer < kLayers; ++layer) {
    layer_sets_[layer] = check_hdf5(lib.H5Dopen2(file_, kLayerNames[layer], direct.get()), "open");

    // The chunks are made here as the filters NetCDF has set would make them: shuffle
    // and deflate at the level, in that order, or none at level 0.
    const Handle creation(check_hdf5(lib.H5Dget_create_plist(layer_sets_[layer]), "open"),
                          lib.H5Pclose);
    hsize_t chunk[3] = {0, 0, 0};
    bool as_made_here = lib.H5Pget_chunk(creation.get(), 3, chunk) == 3 && chunk[0] == 1 &&
                        chunk[1] == band_rows_ && chunk[2] == std::max<std::size_t>(1, columns_);
    const int filters = lib.H5Pget_nfilters(creation.get());
    as_made_here = as_made_here && filters == (deflate_level_ > 0 ? 2 : 0);
    for (int k = 0; as_made_here && k < filters; ++k) {
      unsigned flags = 0, level = 0;
      std::size_t values = 1;
      const H5Z_filter_t filter = lib.H5Pget_filter2(creation.get(), static_cast<unsigned>(k),
                                                     &flags, &values, &level, 0, nullptr, nullptr);
      as_made_here = k == 0 ? filter == H5Z_FILTER_SHUFFLE
                            : filter == H5Z_FILTER_DEFLATE && values >= 1 &&
                                  level == static_cast<unsigned>(deflate_level_);
    }
    if (!as_made_here) {
      abort();
      throw InternalError(std::string("NetCDF file ") + shown_path_ + ": the chunks of " +
                          kLayerNames[layer] + " are not stored as defined");
    }
  }
}

void NetcdfGridFile::define(NetcdfFile& file, const ionpred::GridPlaces& places,
                            const GridRunInputs& inputs) {
  // Dimensions and coordinate variables.
  const int time_dim = file.unlimited("time");
  const int lat_dim = file.dimension("latitude", rows_);
  const int lon_dim = file.dimension("longitude", columns_);
  char since[32];
  std::snprintf(since, sizeof since, "%04d-01-01 00:00:00", inputs.year);
  file.time({time_dim}, since);
  const int lat_var = file.latitude({lat_dim}, true);
  const int lon_var = file.longitude({lon_dim}, true);
  // The sunspot number of the run, a scalar coordinate of the frequencies, or that of each
  // day along time.
  const int ssn_var = inputs.sunspot_along_time
                          ? file.sunspot_number({time_dim}, "sunspot number of the day")
                          : file.sunspot_number({}, "sunspot number");

  // The three frequencies, each time in kChunkBands bands of latitude (a chunk of a few
  // hundred kilobytes at 0.25 degrees, so that compression needs little memory), compressed.
  const std::size_t band = std::max<std::size_t>(1, (rows_ + kChunkBands - 1) / kChunkBands);
  const std::vector<std::size_t> chunk = {1, rows_ > 0 ? std::min(rows_, band) : 1,
                                          columns_ > 0 ? columns_ : 1};
  band_rows_ = chunk[1];
  deflate_level_ = inputs.deflate_level;
  for (int layer = 0; layer < kLayers; ++layer) {
    const int var = file.layer(layer, {time_dim, lat_dim, lon_dim});
    file.chunks(var, chunk);
    file.compress(var, inputs.deflate_level);
    file.text(var, "coordinates", "sunspot_number");
  }

  // The run, as global attributes.
  file.describe_run("Critical frequencies of the ionospheric E, F1 and F2 layers", "",
                    "frequencies rounded to 0.001 MHz, equal to those of the interactive ionpred "
                    "program for the same place, day, time and sunspot number",
                    inputs.provenance);
  // The days of the year, for a grid within one year; the time coordinate alone says the
  // days of a grid across the end of a year.
  if (inputs.last_day <= ionpred::days_in_year(inputs.year)) {
    file.integer(NetcdfFile::kGlobal, "year", inputs.year);
    file.integer(NetcdfFile::kGlobal, "first_day_of_year", inputs.first_day);
    file.integer(NetcdfFile::kGlobal, "last_day_of_year", inputs.last_day);
  }
  if (!inputs.sunspot_along_time) {
    file.real(NetcdfFile::kGlobal, "sunspot_number", inputs.sunspot_number);
  }
  file.text(NetcdfFile::kGlobal, "coefficient_directory", inputs.coefficient_directory);
  file.end_definitions();

  file.put(lat_var, places.latitudes.data(), "write the latitudes of");
  file.put(lon_var, places.longitudes.data(), "write the longitudes of");
  if (!inputs.sunspot_along_time) {
    file.put(ssn_var, &inputs.sunspot_number, "write the sunspot number of");
  }
}

NetcdfGridFile::~NetcdfGridFile() {
  // A file not closed is incomplete: its writer removes it.
  abort();
}

void NetcdfGridFile::append_day(int day_number, std::span<const ionpred::UniversalTime> times,
                                const std::vector<ionpred::LayerFrequencies>& values,
                                float sunspot) {
  if (times.empty()) return;
  if (values.size() != times.size() * rows_ * columns_) {
    throw InternalError("NetCDF file " + shown_path_ + ": values for " +
                        std::to_string(values.size()) + " places instead of " +
                        std::to_string(times.size() * rows_ * columns_));
  }

  // The time dimension, and with it every variable along it, grows by the times.
  const NetcdfLibrary& lib = netcdf_library();
  errno = 0;
  const hsize_t first = times_written_, count = times.size();
  const hsize_t extent[3] = {first + count, rows_, columns_};
  check_hdf5(lib.H5Dset_extent(time_set_, extent), "write the times of");
  if (sunspot_set_ >= 0) {
    check_hdf5(lib.H5Dset_extent(sunspot_set_, extent), "write the sunspot numbers of");
  }
  for (const std::int64_t set : layer_sets_) check_hdf5(lib.H5Dset_extent(set, extent), "write");

  // Time coordinates: hours since the start of the year.
  std::vector<double> hours;
  for (const ionpred::UniversalTime& t : times) {
    hours.push_back(24.0 * (day_number - 1) + t.hour + t.minute / 60.0);
  }
  {
    const Handle in_file(check_hdf5(lib.H5Dget_space(time_set_), "write the times of"),
                         lib.H5Sclose);
    check_hdf5(
        lib.H5Sselect_hyperslab(in_file.get(), H5S_SELECT_SET, &first, nullptr, &count, nullptr),
        "write the times of");
    const Handle in_memory(
        check_hdf5(lib.H5Screate_simple(1, &count, nullptr), "write the times of"), lib.H5Sclose);
    check_hdf5(lib.H5Dwrite(time_set_, lib.started(lib.H5T_NATIVE_DOUBLE_g), in_memory.get(),
                            in_file.get(), H5P_DEFAULT, hours.data()),
               "write the times of");
  }
  if (sunspot_set_ >= 0) {
    // The day's sunspot number at each of its times.
    const std::vector<float> sunspots(times.size(), sunspot);
    const Handle in_file(check_hdf5(lib.H5Dget_space(sunspot_set_), "write the sunspot numbers of"),
                         lib.H5Sclose);
    check_hdf5(
        lib.H5Sselect_hyperslab(in_file.get(), H5S_SELECT_SET, &first, nullptr, &count, nullptr),
        "write the sunspot numbers of");
    const Handle in_memory(
        check_hdf5(lib.H5Screate_simple(1, &count, nullptr), "write the sunspot numbers of"),
        lib.H5Sclose);
    check_hdf5(lib.H5Dwrite(sunspot_set_, lib.started(lib.H5T_NATIVE_FLOAT_g), in_memory.get(),
                            in_file.get(), H5P_DEFAULT, sunspots.data()),
               "write the sunspot numbers of");
  }

  write_chunks(values, times.size());
  times_written_ += times.size();

  // Onto the disk now, so that a full disk is noticed at this block and not at the end.
  check_hdf5(lib.H5Fflush(file_, H5F_SCOPE_GLOBAL), "write");
}

void NetcdfGridFile::write_chunks(const std::vector<ionpred::LayerFrequencies>& values,
                                  std::size_t times) {
  // The chunks layer by layer, each time in bands of latitude: chunk k is band k % bands
  // of time (k / bands) % times of layer k / (bands * times).
  const std::size_t bands = rows_ == 0 ? 0 : (rows_ + band_rows_ - 1) / band_rows_;
  const std::size_t per_layer = times * bands;
  const std::size_t total = kLayers * per_layer;
  if (total == 0 || columns_ == 0) return;
  const std::size_t elements = band_rows_ * columns_;

  const Workers::Make make = [&](std::size_t k, ChunkEncoder& encoder, Chunk& chunk) {
    const std::size_t first_row = (k % bands) * band_rows_;
    const std::size_t time = (k / bands) % times;
    encoder.encode(std::span(values).subspan((time * rows_ + first_row) * columns_,
                                             std::min(band_rows_, rows_ - first_row) * columns_),
                   static_cast<int>(k / per_layer), elements, chunk);
  };
  workers_->run(total, make, [&](std::size_t k, const Chunk& chunk) {
    const hsize_t offset[3] = {times_written_ + (k / bands) % times, (k % bands) * band_rows_, 0};
    errno = 0;
    check_hdf5(netcdf_library().H5Dwrite_chunk(layer_sets_[k / per_layer], H5P_DEFAULT, 0, offset,
                                               chunk.size, chunk.bytes),
               "write");
  });
}

void NetcdfGridFile::close() {
  if (file_ < 0) return;
  const NetcdfLibrary& lib = netcdf_library();
  errno = 0;
  for (std::int64_t* set :
       {&time_set_, &sunspot_set_, &layer_sets_[0], &layer_sets_[1], &layer_sets_[2]}) {
    if (*set < 0) continue;
    const herr_t status = lib.H5Dclose(*set);
    if (status >= 0) *set = -1;
    check_hdf5(status, "close");
  }
  const herr_t status = lib.H5Fclose(file_);
  if (status >= 0) file_ = -1;
  check_hdf5(status, "close");
}

}  // namespace ionpred::batch
