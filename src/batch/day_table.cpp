#include "batch/day_table.hpp"

#include <string>
#include <string_view>

#include "batch/command_values.hpp"
#include "batch/number_text.hpp"
#include "dialogue/field_format.hpp"

namespace ionpred::batch {

using namespace console;

namespace {

// Texts of the console's header block, control character first.
constexpr std::string_view kSummerNotice = " HIGH LATITUDE SUMMER (24 HOURS DAYTIME)";
constexpr std::string_view kWinterNotice = " HIGH LATITUDE WINTER (24 HOURS NIGHTTIME)";
constexpr std::string_view kDashes = " -------------------------------------------";
constexpr std::string_view kColumnHeading = " UT HOUR MINUTE   foEp   foF1p   foF2p (MHz)";

// A console record as it shows on its own line: without its control character.
void put_record(std::ostream& out, std::string_view record) {
  out << record.substr(1) << '\n';
}

bool has_sun_times(const ionpred::StepResult& r) {
  return !r.sun_never_sets() && !r.sun_never_rises();
}

}  // namespace

DayTable compute_day_table(ionpred::Predictor& predictor, const DayRequest& request) {
  DayTable table{request, {}};
  for (const ionpred::UniversalTime& time : table_times(request.interval)) {
    table.rows.push_back(
        {time, predictor.step(request.latitude, request.longitude, request.year, request.day_number,
                              time.hour, time.minute, 0, request.sunspot_number)});
  }
  return table;
}

const char* sun_case(const ionpred::StepResult& result) {
  if (result.sun_never_sets()) return "never_sets";
  if (result.sun_never_rises()) return "never_rises";
  return "normal";
}

void write_day_csv(const DayTable& table, std::ostream& out) {
  out << "hour,minute,foE,foF1,foF2,sunrise,sunset,sun\n";
  for (const DayRow& row : table.rows) {
    const ionpred::StepResult& r = row.result;
    out << row.time.hour << ',' << row.time.minute << ',' << format_thousandths(r.foe) << ','
        << (r.has_fof1() ? format_thousandths(r.fof1) : "") << ',' << format_thousandths(r.fof2)
        << ',';
    if (has_sun_times(r))
      out << format_thousandths(r.sunrise) << ',' << format_thousandths(r.sunset);
    else
      out << ',';
    out << ',' << sun_case(r) << '\n';
  }
}

void write_day_json_lines(const DayTable& table, std::ostream& out) {
  for (const DayRow& row : table.rows) {
    const ionpred::StepResult& r = row.result;
    const bool times = has_sun_times(r);
    out << "{\"hour\":" << row.time.hour << ",\"minute\":" << row.time.minute
        << ",\"foE\":" << format_thousandths(r.foe)
        << ",\"foF1\":" << (r.has_fof1() ? format_thousandths(r.fof1) : "null")
        << ",\"foF2\":" << format_thousandths(r.fof2)
        << ",\"sunrise\":" << (times ? format_thousandths(r.sunrise) : "null")
        << ",\"sunset\":" << (times ? format_thousandths(r.sunset) : "null") << ",\"sun\":\""
        << sun_case(r) << "\"}\n";
  }
}

void write_day_console(const DayTable& table, std::ostream& out) {
  if (table.rows.empty()) return;
  const DayRequest& q = table.request;

  // Header block, with the sun line of the 00:00 step.
  const ionpred::StepResult& first = table.rows.front().result;
  put_record(out, " GEOLATITUDE=" + format_fixed(q.latitude) +
                      " GEOLONGITUDE=" + format_fixed(q.longitude));
  put_record(out, " YEAR=" + format_integer(q.year, 4) + " DAY=" + format_integer(q.day_number, 4) +
                      " SUNSPOT NUMBER=" + format_fixed(q.sunspot_number));
  if (first.sun_never_sets()) {
    put_record(out, kSummerNotice);
  } else if (first.sun_never_rises()) {
    put_record(out, kWinterNotice);
  } else {
    put_record(out, " SUNRISE=" + format_fixed(first.sunrise) +
                        " SUNSET=" + format_fixed(first.sunset) + " (LT HOURS)");
  }
  put_record(out, kDashes);
  put_record(out, kColumnHeading);

  // Rows: hour, minute, foE, then foF1 or blanks, then foF2.
  for (const DayRow& row : table.rows) {
    const ionpred::StepResult& r = row.result;
    put_record(out, "  " + format_integer(row.time.hour, 5) + format_integer(row.time.minute, 5) +
                        "  " + format_fixed(r.foe) +
                        (r.has_fof1() ? format_fixed(r.fof1) : std::string(8, ' ')) +
                        format_fixed(r.fof2));
  }
}

}  // namespace ionpred::batch
