#include "batch/grid_csv.hpp"

#include <cmath>
#include <string>

#include "batch/number_text.hpp"

namespace ionpred::batch {

namespace {
constexpr std::size_t kFlushSize = 1 << 16;  // bytes gathered before a write
}  // namespace

void write_grid_csv_header(std::ostream& out) {
  out << "day,hour,minute,latitude,longitude,foE,foF1,foF2\n";
}

void write_grid_csv_day(int day_number, std::span<const ionpred::UniversalTime> times,
                        const ionpred::GridPlaces& places,
                        const std::vector<ionpred::LayerFrequencies>& values, std::ostream& out) {
  // Coordinates as text once.
  std::vector<std::string> latitudes, longitudes;
  for (const float lat : places.latitudes) latitudes.push_back(format_coordinate(lat));
  for (const float lon : places.longitudes) longitudes.push_back(format_coordinate(lon));

  std::string buffer;
  buffer.reserve(kFlushSize + 256);
  std::size_t k = 0;
  for (const ionpred::UniversalTime& time : times) {
    const std::string prefix = std::to_string(day_number) + ',' + std::to_string(time.hour) + ',' +
                               std::to_string(time.minute) + ',';
    for (const std::string& lat : latitudes) {
      for (const std::string& lon : longitudes) {
        const ionpred::LayerFrequencies& v = values[k++];
        buffer += prefix;
        buffer += lat;
        buffer += ',';
        buffer += lon;
        buffer += ',';
        append_thousandths(buffer, v.foe);
        buffer += ',';
        if (v.fof1) append_thousandths(buffer, *v.fof1);
        buffer += ',';
        append_thousandths(buffer, v.fof2);
        buffer += '\n';
        if (buffer.size() >= kFlushSize) {
          out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
          buffer.clear();
        }
      }
    }
  }
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

}  // namespace ionpred::batch
