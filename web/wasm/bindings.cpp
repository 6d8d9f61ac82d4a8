// The predictor in the browser: the functions that the web page calls, over the model library
// and the SVG pictures of ionpred-map, exported to JavaScript with embind.
//
// Every function takes one request object whose fields are the texts of the page's form (or
// numbers, taken as their JavaScript text) and returns an object with ok = true and its
// results, or ok = false and an error: { kind: "input" | "data", message } (for "data" also
// file, code and reason, as the coefficient reader reports them). The texts are read by the
// same routines as the options of ionpred-map, so a value typed on the page gives the numbers
// that the same value gives on its command line.
//
// Coastlines: setCoastlines() hands the module the site's coastline file (coastlines.bin, made
// from ionpred-map's shoreline file by tools/build-web), which the maps draw from then on as
// plot-map draws that file's.
//
// Coefficients: the demonstration set is embedded in the module's file system at kDemoDirectory;
// loadCoefficients() writes the user's files into a folder of their own in the same (memory)
// file system and reads them with the library's reader, through an ordinary Predictor on that
// folder.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "batch/coastline_pack.hpp"
#include "batch/command_errors.hpp"
#include "batch/command_values.hpp"
#include "batch/day_plot.hpp"
#include "batch/day_request.hpp"
#include "batch/day_table.hpp"
#include "batch/map_plot.hpp"
#include "batch/svg_text.hpp"
#include "batch/terminator.hpp"
#include "ionpred/calendar.hpp"
#include "ionpred/predictor.hpp"

namespace ionpred::web {

using emscripten::val;

namespace {

constexpr const char* kDemoDirectory = "/demo";       // embedded at link time
constexpr const char* kUploadRoot = "/coefficients";  // one folder per loaded set
constexpr const char* kDefaultGridStep = "2";         // degrees, coarser than plot-map's 1
constexpr double kTerminatorStep = 1.0;               // degrees of longitude, as plot-map
constexpr const char* kDefaultInterval = "60";        // minutes, as the page's table
constexpr int kMonths = 12;
constexpr int kLoadYear = 2001;  // any common year: a day of each month

// The coefficient set in use: the demonstration set until a user's set loads without error.
struct Session {
  ionpred::Predictor predictor{kDemoDirectory};
  bool demo = true;
  int loads = 0;
};

Session& session() {
  static Session s;
  return s;
}

// The shorelines of the maps, once setCoastlines() has given them.
std::vector<batch::Shoreline>& coastlines() {
  static std::vector<batch::Shoreline> lines;
  return lines;
}

// The dip equator does not depend on the time of a map: worked out once.
const std::vector<ionpred::DipEquatorPoint>& dip_equator_points() {
  static const std::vector<ionpred::DipEquatorPoint> points = batch::map_dip_equator();
  return points;
}

// A field of a request as text ("" when absent); numbers as JavaScript writes them.
std::string field(const val& request, const char* name, const char* fallback = "") {
  const val value = request[name];
  if (value.isUndefined() || value.isNull()) return fallback;
  return val::global("String")(value).as<std::string>();
}

val failure(std::string_view kind, const std::string& message) {
  val error = val::object();
  error.set("kind", std::string(kind));
  error.set("message", message);
  val result = val::object();
  result.set("ok", false);
  result.set("error", error);
  return result;
}

// The error of a coefficient file, with the file's own name (not the folder it was put in).
val data_error(const ionpred::DataError& error) {
  const std::string file = std::filesystem::path(error.path()).filename().string();
  val e = val::object();
  e.set("kind", std::string("data"));
  e.set("file", file);
  e.set("code", error.code());
  e.set("reason", error.reason());
  e.set("message", "cannot read coefficient file " + file + ": " + error.reason());
  return e;
}

val success() {
  val result = val::object();
  result.set("ok", true);
  return result;
}

// Runs a request; the library's and the readers' exceptions become the error of the result.
template <typename Body>
val guarded(Body body) {
  try {
    return body();
  } catch (const ionpred::DataError& error) {
    val result = val::object();
    result.set("ok", false);
    result.set("error", data_error(error));
    return result;
  } catch (const batch::UsageError& error) {
    return failure("input", error.what());
  } catch (const batch::InputError& error) {
    return failure("data", error.what());
  } catch (const std::invalid_argument& error) {
    return failure("input", error.what());
  } catch (const std::exception& error) {
    return failure("internal", error.what());
  }
}

// Year and day of the year of a date "YYYY-MM-DD" (the year in full, as a calendar writes it).
struct YearDay {
  int year;
  int day;
};

YearDay parse_date(const std::string& text) {
  const std::size_t first = text.find('-', 1), second = text.find('-', first + 1);
  if (first == std::string::npos || second == std::string::npos) {
    throw batch::UsageError("date: " + text + " is not a date YYYY-MM-DD");
  }
  const std::string_view all(text);
  const int year = batch::parse_integer_option("date", all.substr(0, first), 1, 32767);
  const int month =
      batch::parse_integer_option("date", all.substr(first + 1, second - first - 1), 1, 12);
  const int day = batch::parse_integer_option("date", all.substr(second + 1), 1, 31);
  try {
    return {year, ionpred::day_of_year({year, month, day})};
  } catch (const std::invalid_argument&) {
    throw batch::UsageError("date: " + text + " is not a day of the calendar");
  }
}

// The one universal time of a map.
ionpred::UniversalTime parse_time(const std::string& text) {
  const std::vector<ionpred::UniversalTime> times = batch::parse_time_list("ut", text);
  if (times.size() != 1) throw batch::UsageError("ut: " + text + " is not one time H:MM");
  return times.front();
}

// The day table's request, read as ionpred-map's day command reads its options.
batch::DayRequest day_request(const val& request) {
  const YearDay date = parse_date(field(request, "date"));
  return batch::parse_day_request(
      {.latitude = {"lat", field(request, "lat")},
       .longitude = {"lon", field(request, "lon")},
       .sunspot = {"ssn", field(request, "ssn")},
       .interval = {"interval", field(request, "interval", kDefaultInterval)}},
      date.year, date.day);
}

batch::DayTable day_table(const val& request) {
  const batch::DayRequest r = day_request(request);
  Session& s = session();
  s.predictor.load_month_of(r.year, r.day_number);
  return batch::compute_day_table(s.predictor, r);
}

// A grid at one time, with what plot-map puts in its title.
struct MapGrid {
  ionpred::GridRequest request;
  batch::MapPlotInputs inputs;
  std::vector<ionpred::LayerFrequencies> values;
  batch::SunOnMap sun;  // the terminator and subsolar point at the map's time
};

MapGrid map_grid(const val& request) {
  const YearDay date = parse_date(field(request, "date"));
  MapGrid m;
  m.request.year = date.year;
  m.request.day = date.day;
  m.request.sunspot_number = batch::parse_sunspot_number("ssn", field(request, "ssn"));
  m.request.times = {parse_time(field(request, "ut"))};
  m.request.places =
      batch::parse_grid_steps("latStep", field(request, "latStep", kDefaultGridStep), "lonStep",
                              field(request, "lonStep", kDefaultGridStep));
  ionpred::validate(m.request);
  m.inputs.year = date.year;
  m.inputs.day_number = date.day;
  m.inputs.sunspot_number = static_cast<float>(m.request.sunspot_number);
  m.inputs.time = m.request.times.front();
  Session& s = session();
  s.predictor.load_month_of(date.year, date.day);
  ionpred::RunOptions one_thread;
  one_thread.threads = 1;  // the page's module runs on the page's own thread
  m.values = s.predictor.grid(m.request, one_thread);
  m.sun = batch::sun_on_map(date.day, m.request.times.front(), kTerminatorStep, m.inputs.west);
  return m;
}

val float_array(const std::vector<float>& values) {
  return val::global("Float32Array")
      .new_(emscripten::typed_memory_view(values.size(), values.data()))
      .call<val>("slice");
}

val optional_number(const std::optional<float>& value) {
  return value ? val(*value) : val::null();
}

std::string layer_map_svg(const MapGrid& m, const std::string& layer) {
  // As plot-map draws it: the layer's fixed colour range, the sun, the coastlines (or the
  // note that they are not drawn, as plot-map's --coastlines none), and the note on the
  // demonstration coefficients while they are used.
  batch::MapPlotInputs inputs = m.inputs;
  inputs.range = batch::default_colour_range(layer);
  inputs.sun = &m.sun;
  inputs.coastlines = &coastlines();
  if (coastlines().empty()) inputs.coastline_note = "coastlines not drawn";
  inputs.synthetic = session().demo;
  inputs.layer = batch::map_layer("layer", layer);
  return batch::render_map_plot(m.request.places, m.values, dip_equator_points(), inputs);
}

// The place as the page's heading writes it: the longitude from -180 to 180, east positive,
// as the page's longitude field takes it (the table keeps ionpred-map's 0 to 360).
std::string page_place_text(float latitude, float longitude) {
  const float shown =
      longitude > 180.0f ? static_cast<float>(static_cast<double>(longitude) - 360.0) : longitude;
  return batch::latitude_text(latitude) + " " + batch::longitude_text(shown);
}

// A field of the page's form: its name, what it takes (for the message when it is refused)
// and the reader that accepts it, the one that serves the predictor's request.
struct FieldRule {
  const char* name;
  const char* wanted;
  void (*read)(const std::string& text);
};

void read_sunspot_number(const std::string& text) {
  ionpred::StepRequest request;
  request.year = 2000;
  request.day = 1;
  request.sunspot_number = batch::parse_sunspot_number("ssn", text);
  ionpred::validate(request);  // the predictor's own upper limit
}

void read_layer(const std::string& text) {
  if (text != "foE" && text != "foF1" && text != "foF2") throw batch::UsageError(text);
}

const std::array<FieldRule, 7> kFieldRules{{
    {"lat", "a latitude from -90 to 90",
     [](const std::string& t) { batch::parse_latitude("lat", t); }},
    {"lon", "a longitude from -180 to 180",
     [](const std::string& t) { batch::parse_longitude("lon", t); }},
    {"date", "a day of the calendar (years 1 to 32767)",
     [](const std::string& t) { parse_date(t); }},
    {"ut", "a time from 00:00 to 24:00 (HH:MM)", [](const std::string& t) { parse_time(t); }},
    {"ssn", "a sunspot number from 0 to 400", &read_sunspot_number},
    {"interval", "a whole number of minutes from 1 to 32767",
     [](const std::string& t) { batch::parse_interval("interval", t); }},
    {"layer", "foE, foF1 or foF2", &read_layer},
}};

}  // namespace

// check(request): the fields of the page's form, each read as the predictor's request reads
// it, so that every refused field is known at once.
//
// Given:    request.lat, lon, date, ut, ssn, interval, layer   the texts of the form
// Returns:  errors [{field, message}] in the order of the form, one per refused field, the
//           message in the page's words ("“95” is not a latitude from -90 to 90."); empty
//           when the request can be drawn
val check(val request) {
  val errors = val::array();
  for (const FieldRule& rule : kFieldRules) {
    const std::string text = field(request, rule.name);
    try {
      rule.read(text);
      continue;
    } catch (const batch::UsageError&) {
    } catch (const std::invalid_argument&) {
    }
    val error = val::object();
    error.set("field", std::string(rule.name));
    error.set("message", text.empty() ? "Give " + std::string(rule.wanted) + "."
                                      : "\u201c" + text + "\u201d is not " + rule.wanted + ".");
    errors.call<void>("push", error);
  }
  val result = success();
  result.set("errors", errors);
  return result;
}

// day(request): the diurnal table of a place and day.
//
// Given:    request.lat, lon    degrees north and east, as ionpred-map's --lat and --lon
//           request.date        "YYYY-MM-DD"
//           request.ssn         sunspot number
//           request.interval    minutes between rows (60 if absent)
// Returns:  rows [{hour, minute, foE, foF1 (null where no F1 layer), foF2}] in MHz; sun
//           ("normal", "never_sets", "never_rises"); sunrise and sunset (local mean time,
//           hours, null unless normal); placeText ("40.00°N 255.00°E"); placeHeading, the
//           same with the longitude from -180 to 180 ("40.00°N 105.00°W"); year, dayNumber,
//           dateText ("21 June"); csv, the table exactly as `ionpred-map day` writes it for
//           the same inputs
val day(val request) {
  return guarded([&] {
    const batch::DayTable table = day_table(request);
    val rows = val::array();
    for (const batch::DayRow& row : table.rows) {
      val r = val::object();
      r.set("hour", row.time.hour);
      r.set("minute", row.time.minute);
      r.set("foE", row.result.foe);
      r.set("foF1", optional_number(row.result.fof1));
      r.set("foF2", row.result.fof2);
      rows.call<void>("push", r);
    }
    std::ostringstream csv;
    batch::write_day_csv(table, csv);
    val result = success();
    result.set("rows", rows);
    const ionpred::StepResult& first = table.rows.front().result;
    result.set("sun", std::string(batch::sun_case(first)));
    result.set("sunrise", optional_number(first.sun.sunrise));
    result.set("sunset", optional_number(first.sun.sunset));
    result.set("placeText", batch::latitude_text(table.request.latitude) + " " +
                                batch::longitude_text(table.request.longitude));
    result.set("placeHeading", page_place_text(table.request.latitude, table.request.longitude));
    result.set("year", table.request.year);
    result.set("dayNumber", table.request.day_number);
    result.set("dateText", batch::calendar_date_text(table.request.year, table.request.day_number));
    result.set("csv", csv.str());
    return result;
  });
}

// map(request): the three frequencies over the globe at one time.
//
// Given:    request.date, ssn        as for day()
//           request.ut               universal time "H:MM"
//           request.latStep, lonStep grid steps, degrees (2 if absent), as plot-map's
// Returns:  latitudes, longitudes (Float32Array, degrees); foE, foF1, foF2 (Float32Array,
//           MHz, latitude-major: element i * longitudes.length + j; foF1 NaN where no F1
//           layer is predicted)
val map(val request) {
  return guarded([&] {
    const MapGrid m = map_grid(request);
    std::vector<float> foe, fof1, fof2;
    for (const ionpred::LayerFrequencies& v : m.values) {
      foe.push_back(v.foe);
      fof1.push_back(v.fof1.value_or(std::numeric_limits<float>::quiet_NaN()));
      fof2.push_back(v.fof2);
    }
    val result = success();
    result.set("latitudes", float_array(m.request.places.latitudes));
    result.set("longitudes", float_array(m.request.places.longitudes));
    result.set("foE", float_array(foe));
    result.set("foF1", float_array(fof1));
    result.set("foF2", float_array(fof2));
    return result;
  });
}

// plotDay(request): svg, the picture `ionpred-map plot-day` draws for the request of day().
val plot_day(val request) {
  return guarded([&] {
    val result = success();
    result.set("svg", batch::render_day_plot(day_table(request), session().demo));
    return result;
  });
}

// plotMap(request): svg, the picture `ionpred-map plot-map` draws for the request of map();
// request.layer "foE" or "foF1" shows that layer instead of foF2 ("foF2" if absent).
val plot_map(val request) {
  return guarded([&] {
    const std::string layer = field(request, "layer", "foF2");
    const MapGrid m = map_grid(request);
    val result = success();
    result.set("svg", layer_map_svg(m, layer));
    return result;
  });
}

// setCoastlines(bytes): the coastlines of the maps from then on.
//
// Given:    bytes   the site's coastline file (Uint8Array), as make-coastline-pack writes it
// Returns:  segments, the number of shoreline pieces; or the data error of a file that is not
//           one, and the maps stay as they were
val set_coastlines(val bytes) {
  return guarded([&] {
    const std::string file = bytes.as<std::string>();
    coastlines() = batch::place_shorelines(batch::read_coastline_pack(file, "coastlines.bin"));
    val result = success();
    result.set("segments", static_cast<double>(coastlines().size()));
    return result;
  });
}

// loadCoefficients(files): reads a user's coefficient set.
//
// Given:    files   [{name, bytes (Uint8Array)}], the twelve monthly files URSI11.ASC to
//                   URSI22.ASC as chosen by the user
// Returns:  errors  one per month whose file is missing or fails the reader, as data errors
//           ignored the names of files that are not monthly coefficient files
//           When errors is empty the set is used from then on; otherwise the set in use stays.
val load_coefficients(val files) {
  return guarded([&] {
    Session& s = session();
    const std::string directory = std::string(kUploadRoot) + "/" + std::to_string(++s.loads);
    std::filesystem::create_directories(directory);
    val ignored = val::array();
    const int count = files["length"].as<int>();
    for (int k = 0; k < count; ++k) {
      const std::string name = field(files[k], "name");
      bool monthly = false;
      for (int m = 1; m <= kMonths; ++m) monthly |= name == ionpred::coefficient_file_name(m);
      if (!monthly) {
        ignored.call<void>("push", name);
        continue;
      }
      const std::string bytes = files[k]["bytes"].as<std::string>();
      std::ofstream out(directory + "/" + name, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) throw std::runtime_error("cannot store " + name);
    }

    // Every month read now, so that each failing file is reported at once.
    ionpred::Predictor loaded(directory);
    val errors = val::array();
    for (int m = 1; m <= kMonths; ++m) {
      try {
        loaded.load_month_of(kLoadYear, ionpred::day_of_year({kLoadYear, m, 1}));
      } catch (const ionpred::DataError& error) {
        errors.call<void>("push", data_error(error));
      }
    }
    if (errors["length"].as<int>() == 0) {
      s.predictor = std::move(loaded);
      s.demo = false;
    } else {
      std::filesystem::remove_all(directory);
    }
    val result = success();
    result.set("errors", errors);
    result.set("ignored", ignored);
    return result;
  });
}

// useDemoCoefficients(): back to the built-in demonstration set.
void use_demo_coefficients() {
  Session& s = session();
  s.predictor = ionpred::Predictor(kDemoDirectory);
  s.demo = true;
}

// True while the demonstration set is in use.
bool demo_coefficients() {
  return session().demo;
}

EMSCRIPTEN_BINDINGS(ionpred) {
  emscripten::function("check", &check);
  emscripten::function("day", &day);
  emscripten::function("map", &map);
  emscripten::function("plotDay", &plot_day);
  emscripten::function("plotMap", &plot_map);
  emscripten::function("setCoastlines", &set_coastlines);
  emscripten::function("loadCoefficients", &load_coefficients);
  emscripten::function("useDemoCoefficients", &use_demo_coefficients);
  emscripten::function("demoCoefficients", &demo_coefficients);
}

}  // namespace ionpred::web
