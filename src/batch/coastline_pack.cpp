/*
 * Converts binned shorelines to and from a compact byte string, and turns them into longitudes and
 * latitudes in degrees. The writer and the reader must agree on one layout: a magic text, three
 * header numbers, then for each segment its bin, level, point count, all east offsets and all
 * north offsets. Reading goes through a cursor that moves forward only, and input that breaks a
 * rule ends in an InputError naming the file. Placing the lines needs just the binned form, so it
 * works on what the reader returns.
 */
#include "batch/coastline_pack.hpp"

#include "batch/command_errors.hpp"

namespace ionpred::batch {

namespace {

constexpr std::string_view kMagic = "IPCOAST1";
constexpr double kMinutesPerDegree = 60.0;
constexpr double kRelativeSteps = 65535.0;  // steps of a bin side in the point offsets
constexpr int kMinutesAround = 360 * 60;    // of longitude
constexpr int kMinutesAcross = 180 * 60;    // of latitude, pole to pole
// Bin, level and point count, in the widths that the writer puts and the reader takes; change them
// together.
constexpr std::size_t kSegmentHead = 4 + 1 + 4;
constexpr std::size_t kPointBytes = 2 + 2;

// Lowest byte first whatever the host's order: 21600 (0x5460) in 4 bytes becomes 60 54 00 00. Bits
// beyond the given bytes are dropped silently.
void put(std::string& out, std::uint64_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xff));
}

// The bytes of a file, taken from the front.
class Reader {
 public:
  Reader(std::string_view bytes, const std::string& name) : bytes_(bytes), name_(name) {}

  std::size_t left() const { return bytes_.size() - at_; }

  std::uint32_t take(int bytes, const char* what) {
    if (left() < static_cast<std::size_t>(bytes)) refuse(std::string("it ends within ") + what);
    std::uint32_t value = 0;
    for (int k = 0; k < bytes; ++k) {
      // Without the unsigned char cast, a byte of 0x80 or more could be sign-extended and set all
      // the higher bits.
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at_ + k])) << (8 * k);
    }
    at_ += bytes;
    return value;
  }

  std::string_view take_text(std::size_t count) {
    // substr cuts the count to what is left, so a file shorter than the magic text yields a short
    // view that fails the comparison.
    const std::string_view text = bytes_.substr(at_, count);
    at_ += text.size();
    return text;
  }

  [[noreturn]] void refuse(const std::string& what) const {
    throw InputError("cannot read coastline file " + name_ + ": " + what);
  }

 private:
  // Only a view: the caller's bytes must outlive the reader.
  std::string_view bytes_;
  std::string name_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<Shoreline> place_shorelines(const BinnedShorelines& binned) {
  const double bin_degrees = binned.bin_minutes / kMinutesPerDegree;
  std::vector<Shoreline> lines;
  lines.reserve(binned.segments.size());
  for (const BinnedSegment& s : binned.segments) {
    const double west = (s.bin % binned.bins_across) * bin_degrees;
    // Bins count eastward from longitude 0, in rows from the north pole down. With 1200-minute
    // bins (20 degrees, 18 across), bin 19 is column 1 of row 1: west 20, south 90 - 2 * 20 = 50.
    const double south = 90.0 - (s.bin / binned.bins_across + 1) * bin_degrees;
    Shoreline line{s.level, {}, {}};
    line.longitudes.reserve(s.east.size());
    line.latitudes.reserve(s.north.size());
    for (std::size_t p = 0; p < s.east.size(); ++p) {
      const double x = s.east[p], y = s.north[p];
      // Offset 0 is the bin's west edge and 65535 its east edge, so neighbouring bins meet exactly
      // there.
      line.longitudes.push_back(static_cast<float>(west + x * bin_degrees / kRelativeSteps));
      line.latitudes.push_back(static_cast<float>(south + y * bin_degrees / kRelativeSteps));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string coastline_pack(const BinnedShorelines& binned) {
  std::string out(kMagic);
  put(out, static_cast<std::uint32_t>(binned.bin_minutes), 4);
  put(out, static_cast<std::uint32_t>(binned.bins_across), 4);
  put(out, binned.segments.size(), 4);
  for (const BinnedSegment& s : binned.segments) {
    put(out, static_cast<std::uint32_t>(s.bin), 4);
    put(out, static_cast<std::uint32_t>(s.level), 1);
    // This count serves both offset lists, so north must be as long as east.
    put(out, s.east.size(), 4);
    for (const std::uint16_t x : s.east) put(out, x, 2);
    for (const std::uint16_t y : s.north) put(out, y, 2);
  }
  return out;
}

BinnedShorelines read_coastline_pack(std::string_view bytes, const std::string& name) {
  Reader in(bytes, name);
  if (in.take_text(kMagic.size()) != kMagic) in.refuse("not a compact coastline file");
  BinnedShorelines binned;
  const std::uint32_t minutes = in.take(4, "its header"), across = in.take(4, "its header");
  // The zero test comes first because the remainders below divide by minutes.
  if (minutes == 0 || minutes > static_cast<std::uint32_t>(kMinutesAcross) ||
      kMinutesAround % minutes != 0 || kMinutesAcross % minutes != 0 ||
      across != kMinutesAround / minutes) {
    in.refuse("bins of " + std::to_string(minutes) + " minutes, " + std::to_string(across) +
              " across, do not tile the globe");
  }
  binned.bin_minutes = static_cast<int>(minutes);
  binned.bins_across = static_cast<int>(across);
  const std::uint32_t bins = across * (kMinutesAcross / minutes);

  const std::uint32_t segments = in.take(4, "its header");
  // Dividing what is left avoids an overflowing product, and keeps a corrupt count from reserving
  // huge memory below.
  if (segments > in.left() / kSegmentHead) {
    in.refuse(std::to_string(segments) + " segments, more than its bytes hold");
  }
  binned.segments.reserve(segments);
  for (std::uint32_t k = 0; k < segments; ++k) {
    const std::string which = "segment " + std::to_string(k + 1);
    BinnedSegment s;
    const std::uint32_t bin = in.take(4, which.c_str());
    const std::uint32_t level = in.take(1, which.c_str());
    const std::uint32_t points = in.take(4, which.c_str());
    if (bin >= bins) in.refuse(which + ": bin " + std::to_string(bin) + " beyond the globe");
    if (level != 1 && level != 2 && level != 5) {
      in.refuse(which + ": level " + std::to_string(level) + " is not 1, 2 or 5");
    }
    // Checked before the resizes, for the same reason; a line needs at least two points.
    if (points < 2 || points > in.left() / kPointBytes) {
      in.refuse(which + ": " + std::to_string(points) + " points, not 2 to what its bytes hold");
    }
    s.bin = static_cast<int>(bin);
    s.level = static_cast<int>(level);
    s.east.resize(points);
    s.north.resize(points);
    for (std::uint16_t& x : s.east) x = static_cast<std::uint16_t>(in.take(2, which.c_str()));
    for (std::uint16_t& y : s.north) y = static_cast<std::uint16_t>(in.take(2, which.c_str()));
    binned.segments.push_back(std::move(s));
  }
  if (in.left() != 0) in.refuse(std::to_string(in.left()) + " bytes after its last segment");
  return binned;
}

}  // namespace ionpred::batch
