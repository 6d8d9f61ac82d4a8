#include "batch/grid_csv.hpp"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "batch/command_errors.hpp"
#include "batch/dates.hpp"
#include "batch/number_text.hpp"

namespace ionpred::batch {

struct GridCsvPiece {
  std::unique_ptr<char[]> bytes;
  std::size_t room = 0, size = 0;
};

namespace {

// Pieces formatted ahead of the one being written, beyond one for each formatting thread.
constexpr std::size_t kSparePieces = 4;
constexpr std::size_t kShortBytes = 32;  // room of a column's text that lines share

// The text of a column that many lines share, kept so that it is copied whole.
struct ShortText {
  std::array<char, kShortBytes> bytes{};
  std::size_t size = 0;
};

ShortText short_text(const std::string& text) {
  if (text.size() > kShortBytes) throw InternalError("a grid column of " + text);
  ShortText s;
  std::copy(text.begin(), text.end(), s.bytes.begin());
  s.size = text.size();
  return s;
}

// Copies the text to `out`, which has room for kShortBytes; returns the end of the text.
char* put_short(char* out, const ShortText& text) {
  std::memcpy(out, text.bytes.data(), kShortBytes);
  return out + text.size;
}

// The text that lines of a block share: the coordinates, and the columns of each time
// before the latitude and after the longitude.
struct BlockText {
  std::vector<ShortText> latitudes, longitudes;
  std::vector<ShortText> leads;    // time,
  std::vector<ShortText> middles;  // ,sunspot_number,day,hour,minute,
  std::size_t most_line_bytes = 0;
};

// The leading columns of a row of lines (one time, one latitude) up to the longitude, as
// one text: time,latitude, at most two short columns and a comma.
struct RowText {
  std::array<char, 2 * kShortBytes + 1> bytes{};
  std::size_t size = 0;
};

RowText row_text(const ShortText& lead, const ShortText& latitude) {
  RowText row;
  std::memcpy(row.bytes.data(), lead.bytes.data(), lead.size);
  std::memcpy(row.bytes.data() + lead.size, latitude.bytes.data(), latitude.size);
  row.bytes[lead.size + latitude.size] = ',';
  row.size = lead.size + latitude.size + 1;
  return row;
}

BlockText block_text(int year, int day_number, float sunspot_number,
                     std::span<const ionpred::UniversalTime> times,
                     const ionpred::GridPlaces& places) {
  BlockText text;
  for (const float lat : places.latitudes) {
    text.latitudes.push_back(short_text(format_coordinate(lat)));
  }
  for (const float lon : places.longitudes) {
    text.longitudes.push_back(short_text(format_coordinate(lon)));
  }
  const std::string sunspots = ',' + format_coordinate(sunspot_number) + ',';
  for (const ionpred::UniversalTime& time : times) {
    text.leads.push_back(short_text(iso_time(year, day_number, time) + ','));
    text.middles.push_back(short_text(sunspots + std::to_string(day_number) + ',' +
                                      std::to_string(time.hour) + ',' +
                                      std::to_string(time.minute) + ','));
  }
  // The longest of each short column, the three frequencies and their commas, and the room
  // of the last copy, whole rows of leading columns being the longest.
  const auto longest = [](const std::vector<ShortText>& column) {
    std::size_t most = 0;
    for (const ShortText& t : column) most = std::max(most, t.size);
    return most;
  };
  text.most_line_bytes = longest(text.leads) + longest(text.latitudes) + 1 +
                         longest(text.longitudes) + longest(text.middles) +
                         3 * kMostThousandthsBytes + 2 + 1 + sizeof(RowText::bytes);
  return text;
}

// Writes lines first to first + count - 1 of the block (counted time by time, latitude by
// latitude, longitude by longitude) into `out`, a row of longitudes at a time.
void format_lines(const BlockText& text, const std::vector<ionpred::LayerFrequencies>& values,
                  std::size_t first, std::size_t count, GridCsvPiece& out) {
  const std::size_t room = count * text.most_line_bytes;
  if (out.room < room) {
    out.bytes = std::make_unique_for_overwrite<char[]>(room);
    out.room = room;
  }
  const std::size_t columns = text.longitudes.size();
  const std::size_t rows = text.latitudes.size();
  char* p = out.bytes.get();
  for (std::size_t k = first; k < first + count;) {
    // The row of line k: its leading and trailing text, and its lines in the piece.
    const std::size_t j_first = k % columns;
    const std::size_t i = k / columns % rows;
    const std::size_t t = k / columns / rows;
    const std::size_t j_end = std::min(columns, j_first + (first + count - k));
    const RowText row = row_text(text.leads[t], text.latitudes[i]);
    const ShortText& middle = text.middles[t];
    const ionpred::LayerFrequencies* v = values.data() + k;
    for (std::size_t j = j_first; j < j_end; ++j, ++v) {
      std::memcpy(p, row.bytes.data(), sizeof row.bytes);
      p += row.size;
      p = put_short(p, text.longitudes[j]);
      p = put_short(p, middle);
      p = put_thousandths(p, v->foe);
      *p++ = ',';
      if (v->fof1) p = put_thousandths(p, *v->fof1);
      *p++ = ',';
      p = put_thousandths(p, v->fof2);
      *p++ = '\n';
    }
    k += j_end - j_first;
  }
  out.size = static_cast<std::size_t>(p - out.bytes.get());
}

void write_text(const GridCsvPiece& text, std::ostream& out) {
  out.write(text.bytes.get(), static_cast<std::streamsize>(text.size));
}

// The pieces of a block between the formatting threads and the writing one. A piece k is
// formatted into buffer k % buffers once the piece before it in that buffer is written.
class PieceQueue {
 public:
  PieceQueue(std::size_t pieces, std::size_t buffers)
      : pieces_(pieces), buffers_(buffers), ready_(buffers, false), failures_(buffers) {}

  // For a formatting thread: the next piece to format, with its buffer free; false when
  // there is none or the writing has stopped.
  bool take(std::size_t& piece) {
    std::unique_lock<std::mutex> hold(lock_);
    buffer_free_.wait(hold,
                      [&] { return stopped_ || next_ >= pieces_ || next_ < written_ + buffers_; });
    if (stopped_ || next_ >= pieces_) return false;
    piece = next_++;
    return true;
  }

  // For a formatting thread: the piece is in its buffer, or failed with `failure`.
  void done(std::size_t piece, std::exception_ptr failure) {
    bool awaited = false;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      ready_[piece % buffers_] = true;
      failures_[piece % buffers_] = std::move(failure);
      awaited = piece == written_;
    }
    if (awaited) piece_ready_.notify_one();
  }

  // For the writing thread: waits for the piece; returns its failure, if any.
  std::exception_ptr wait_for(std::size_t piece) {
    std::unique_lock<std::mutex> hold(lock_);
    piece_ready_.wait(hold, [&] { return ready_[piece % buffers_]; });
    ready_[piece % buffers_] = false;
    return std::move(failures_[piece % buffers_]);
  }

  // For the writing thread: the piece is written, its buffer free for one more piece.
  void written(std::size_t piece) {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      written_ = piece + 1;
    }
    buffer_free_.notify_one();
  }

  // No more pieces are taken.
  void stop() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      stopped_ = true;
    }
    buffer_free_.notify_all();
  }

 private:
  const std::size_t pieces_, buffers_;
  std::mutex lock_;
  std::condition_variable buffer_free_;  // formatting threads wait here
  std::condition_variable piece_ready_;  // the writing thread waits here
  std::size_t next_ = 0;                 // the next piece to take
  std::size_t written_ = 0;              // pieces written
  bool stopped_ = false;
  std::vector<bool> ready_;                   // of each buffer
  std::vector<std::exception_ptr> failures_;  // of each buffer
};

}  // namespace

void write_grid_csv_header(std::ostream& out) {
  out << "time,latitude,longitude,sunspot_number,day,hour,minute,foE,foF1,foF2\n";
}

GridCsvWriter::GridCsvWriter(unsigned threads, std::size_t piece_lines)
    : threads_(threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency())),
      piece_lines_(std::max<std::size_t>(1, piece_lines)) {}

GridCsvWriter::~GridCsvWriter() = default;

void GridCsvWriter::write_day(int year, int day_number, float sunspot_number,
                              std::span<const ionpred::UniversalTime> times,
                              const ionpred::GridPlaces& places,
                              const std::vector<ionpred::LayerFrequencies>& values,
                              std::ostream& out) {
  const std::size_t lines = times.size() * places.latitudes.size() * places.longitudes.size();
  if (values.size() != lines) {
    throw InternalError("a grid of " + std::to_string(lines) + " points has " +
                        std::to_string(values.size()) + " values");
  }
  if (lines == 0) return;
  const BlockText text = block_text(year, day_number, sunspot_number, times, places);
  const std::size_t pieces = (lines + piece_lines_ - 1) / piece_lines_;
  const std::size_t workers =
      std::min<std::size_t>(std::min(threads_, kGridCsvFormattingThreads), pieces);
  const auto piece_length = [&](std::size_t k) {
    return std::min(piece_lines_, lines - k * piece_lines_);
  };

  // One thread: each piece formatted and written in turn.
  const auto write_in_turn = [&] {
    if (buffers_.empty()) buffers_.resize(1);
    GridCsvPiece& buffer = buffers_.front();
    for (std::size_t k = 0; k < pieces; ++k) {
      format_lines(text, values, k * piece_lines_, piece_length(k), buffer);
      write_text(buffer, out);
    }
  };
  if (workers <= 1) {
    write_in_turn();
    return;
  }

  // Several: the pieces formatted by the workers, written here in order. Whatever stops the
  // writing stops the workers before it leaves, as they read the values and the buffers.
  const std::size_t buffer_count = workers + kSparePieces;
  if (buffers_.size() < buffer_count) buffers_.resize(buffer_count);
  PieceQueue queue(pieces, buffer_count);
  std::vector<std::jthread> pool;
  struct StopAndJoin {
    PieceQueue& queue;
    std::vector<std::jthread>& pool;
    ~StopAndJoin() {
      queue.stop();
      for (std::jthread& worker : pool) worker.join();
    }
  } stop_and_join{queue, pool};
  const auto format_pieces = [&] {
    std::size_t k = 0;
    while (queue.take(k)) {
      std::exception_ptr failure;
      try {
        format_lines(text, values, k * piece_lines_, piece_length(k), buffers_[k % buffer_count]);
      } catch (...) {
        failure = std::current_exception();
      }
      queue.done(k, std::move(failure));
    }
  };
  // If the system runs out of threads, those started do the work; with none, this thread.
  try {
    for (std::size_t w = 0; w < workers; ++w) pool.emplace_back(format_pieces);
  } catch (const std::system_error&) {
    if (pool.empty()) {
      write_in_turn();
      return;
    }
  }
  for (std::size_t k = 0; k < pieces; ++k) {
    if (const std::exception_ptr failure = queue.wait_for(k)) std::rethrow_exception(failure);
    write_text(buffers_[k % buffer_count], out);
    queue.written(k);
  }
}

void write_grid_csv_day(int year, int day_number, float sunspot_number,
                        std::span<const ionpred::UniversalTime> times,
                        const ionpred::GridPlaces& places,
                        const std::vector<ionpred::LayerFrequencies>& values, std::ostream& out) {
  GridCsvWriter(1).write_day(year, day_number, sunspot_number, times, places, values, out);
}

}  // namespace ionpred::batch
