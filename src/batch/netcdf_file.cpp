/*
 * Writes NetCDF-4 files through the function table that netcdf_library() returns, first describing
 * a file and then filling it. The calls that create, define, write and close hand their status to
 * one check, which on failure aborts the file and throws with both the system's and the library's
 * reason. That reason rests on errno being cleared before a call and after each success, and the
 * open file is known by one id that turns -1 once it is closed or given up. A caller defines
 * dimensions, then the variables along them and their attributes, ends the definitions, puts the
 * values and closes. The table writer follows that order from start to end, after checking the
 * sizes of its columns.
 */
#include "batch/netcdf_file.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include "batch/command_errors.hpp"
#include "batch/netcdf_library.hpp"
#include "batch/netcdf_provenance.hpp"
#include "batch/text_lines.hpp"

namespace ionpred::batch {

// The header gives these two constants as plain numbers, so a difference from the library's own
// stops the build here instead of marking absent values wrongly or putting global attributes
// elsewhere.
static_assert(kNetcdfFill == NC_FILL_FLOAT);
static_assert(NetcdfFile::kGlobal == NC_GLOBAL);

namespace {

struct Layer {
  const char* name;
  const char* long_name;
};
// The order is the index taken by layer() and the order of NetcdfTable::layers: 0 foE, 1 foF1, 2
// foF2.
constexpr Layer kLayers[3] = {
    {"foE", "critical frequency of the E layer"},
    {"foF1", "critical frequency of the F1 layer"},
    {"foF2", "critical frequency of the F2 layer"},
};

}  // namespace

NetcdfFile::NetcdfFile(const std::string& path, std::string shown) : shown_(std::move(shown)) {
  const NetcdfLibrary& lib = netcdf_library();  // opened here, at the first NetCDF file
  errno = 0;                                    // cleared again after each call that succeeds
  check(lib.nc_create(path.c_str(), NC_NETCDF4 | NC_CLOBBER, &ncid_), "create");
}

// Does nothing after a successful close() or a failed check, both of which leave the id at -1;
// otherwise, as when an exception passes through the caller, the unfinished file is given up.
NetcdfFile::~NetcdfFile() {
  abort();
}

void NetcdfFile::abort() {
  // The library keeps a file whose close failed open; aborting releases it.
  const int id = ncid_;
  // The id is forgotten before the call, so that a second abort, from the destructor after a
  // failed check, does not release it twice.
  ncid_ = -1;
  if (id >= 0) netcdf_library().nc_abort(id);
}

// Callers pass the library call itself as the first argument, so the status is judged right after
// it. The text in `doing` goes between "cannot" and "NetCDF file": "write the times of" gives
// "cannot write the times of NetCDF file NAME: ...".
void NetcdfFile::check(int status, const char* doing) {
  if (status == NC_NOERR) {
    errno = 0;  // for the next call
    return;
  }
  // A full disk or a missing folder is said as the system says it, with the library's
  // words after it ("No space left on device (NetCDF: HDF error)").
  const int error = errno;
  // Aborting makes further library calls, which may change errno; it is therefore saved first.
  abort();
  std::string reason = netcdf_library().nc_strerror(status);
  if (error != 0) reason = std::string(std::strerror(error)) + " (" + reason + ")";
  throw OutputError("cannot " + std::string(doing) + " NetCDF file " + shown_ + ": " + reason);
}

int NetcdfFile::dimension(const char* name, std::size_t length) {
  int id = -1;
  check(netcdf_library().nc_def_dim(ncid_, name, length, &id), "define the dimensions of");
  return id;
}

int NetcdfFile::unlimited(const char* name) {
  // NC_UNLIMITED is 0, so dimension() called with a length of 0 defines an unlimited dimension
  // too.
  return dimension(name, NC_UNLIMITED);
}

// An empty list of dimensions defines a scalar, which holds exactly one value.
int NetcdfFile::variable(const char* name, int type, const std::vector<int>& dimensions) {
  int id = -1;
  // The temporary string behind c_str() lives until the whole statement ends, so check can still
  // read it when it builds its message.
  check(netcdf_library().nc_def_var(ncid_, name, type, static_cast<int>(dimensions.size()),
                                    dimensions.data(), &id),
        ("define the variable " + excerpt(name) + " of").c_str());
  return id;
}

// The length is passed along, so `value` needs no terminating null; `name` does.
void NetcdfFile::text(int var, const char* name, std::string_view value) {
  check(netcdf_library().nc_put_att_text(ncid_, var, name, value.size(), value.data()),
        "write the attributes of");
}

void NetcdfFile::integer(int var, const char* name, int value) {
  check(netcdf_library().nc_put_att_int(ncid_, var, name, NC_INT, 1, &value),
        "write the attributes of");
}

void NetcdfFile::real(int var, const char* name, float value) {
  check(netcdf_library().nc_put_att_float(ncid_, var, name, NC_FLOAT, 1, &value),
        "write the attributes of");
}

int NetcdfFile::time(const std::vector<int>& dimensions, const std::string& since) {
  const int var = variable("time", NC_DOUBLE, dimensions);
  text(var, "standard_name", "time");
  text(var, "long_name", "universal time");
  // With `since` "1990-01-01 00:00:00", a value of 25.5 is 01:30 on 2 January 1990.
  text(var, "units", "hours since " + since);
  // The model takes every year by the Gregorian leap rule, before 1582 too.
  text(var, "calendar", "proleptic_gregorian");
  text(var, "axis", "T");
  return var;
}

int NetcdfFile::latitude(const std::vector<int>& dimensions, bool axis) {
  const int var = variable("latitude", NC_FLOAT, dimensions);
  text(var, "standard_name", "latitude");
  text(var, "long_name", "geographic latitude");
  text(var, "units", "degrees_north");
  if (axis) text(var, "axis", "Y");
  return var;
}

int NetcdfFile::longitude(const std::vector<int>& dimensions, bool axis) {
  const int var = variable("longitude", NC_FLOAT, dimensions);
  text(var, "standard_name", "longitude");
  text(var, "long_name", "geographic longitude");
  text(var, "units", "degrees_east");
  if (axis) text(var, "axis", "X");
  return var;
}

int NetcdfFile::sunspot_number(const std::vector<int>& dimensions, const char* long_name) {
  const int var = variable("sunspot_number", NC_FLOAT, dimensions);
  text(var, "long_name", long_name);
  text(var, "units", "1");
  return var;
}

// The index is not checked and must be 0, 1 or 2.
int NetcdfFile::layer(int index, const std::vector<int>& dimensions) {
  const int var = variable(kLayers[index].name, NC_FLOAT, dimensions);
  // The 0 is the library's "no fill" switch, left off: places not written read as the fill value,
  // and the variable carries it as its _FillValue attribute for readers to mask.
  check(netcdf_library().nc_def_var_fill(ncid_, var, 0, &kNetcdfFill), "define the variables of");
  text(var, "long_name", kLayers[index].long_name);
  text(var, "units", "MHz");
  if (index == 1) {
    text(var, "comment",
         "fill value where no F1 layer is predicted: at night, beyond the limiting solar "
         "zenith angle, and where foF1 would not exceed foE");
  }
  return var;
}

int NetcdfFile::local_hour(const char* name, const std::vector<int>& dimensions) {
  const int var = variable(name, NC_FLOAT, dimensions);
  check(netcdf_library().nc_def_var_fill(ncid_, var, 0, &kNetcdfFill), "define the variables of");
  text(var, "long_name", std::string("local mean time of ") + name);
  // "h", not "hours": a reader of CF time units would take these for durations.
  text(var, "units", "h");
  return var;
}

void NetcdfFile::compress(int var, int level) {
  if (level > 0) {
    // The two ones turn on shuffle and deflate. Shuffle puts bytes of the same rank together,
    // which in neighbouring floats are often alike, so deflate finds more to shorten.
    check(netcdf_library().nc_def_var_deflate(ncid_, var, 1, 1, level), "define the variables of");
  }
}

// Needs one size for each dimension of the variable, in their order: the library gets no count and
// reads as many as the variable has dimensions.
void NetcdfFile::chunks(int var, const std::vector<std::size_t>& chunk) {
  check(netcdf_library().nc_def_var_chunking(ncid_, var, NC_CHUNKED, chunk.data()),
        "define the variables of");
}

void NetcdfFile::describe_run(std::string_view title, std::string_view feature_type,
                              std::string_view comment, const Provenance& provenance) {
  text(kGlobal, "Conventions", "CF-1.8");
  if (!feature_type.empty()) text(kGlobal, "featureType", feature_type);
  text(kGlobal, "title", title);
  check(put_provenance_attributes(ncid_, provenance), "write the attributes of");
  text(kGlobal, "comment", comment);
}

void NetcdfFile::end_definitions() {
  check(netcdf_library().nc_enddef(ncid_), "define");
}

// No length is passed: the library reads as many values as the variable's dimensions hold, so the
// caller must have that many ready.
void NetcdfFile::put(int var, const float* values, const char* what) {
  check(netcdf_library().nc_put_var_float(ncid_, var, values), what);
}

void NetcdfFile::put(int var, const double* values, const char* what) {
  check(netcdf_library().nc_put_var_double(ncid_, var, values), what);
}

void NetcdfFile::put(int var, const std::vector<std::string>& values, const char* what) {
  // These pointers borrow the characters of `values`, which must stay unchanged until the call
  // returns.
  std::vector<const char*> texts;
  texts.reserve(values.size());
  for (const std::string& v : values) texts.push_back(v.c_str());
  check(netcdf_library().nc_put_var_string(ncid_, var, texts.data()), what);
}

void NetcdfFile::close() {
  // A second close, or one after a failure, has nothing left to do.
  if (ncid_ < 0) return;
  errno = 0;
  const int status = netcdf_library().nc_close(ncid_);
  // On failure the id is kept, so that check can still abort the file the library holds open.
  if (status == NC_NOERR) ncid_ = -1;
  check(status, "close");
}

void write_netcdf_table(const std::string& path, const std::string& shown, const NetcdfTable& table,
                        const Provenance& provenance) {
  const std::size_t rows = table.hours.size();
  // Every column has a value for each row, or one for all.
  const auto require_size = [&](std::size_t size, bool per_row, std::string_view name) {
    // For 5 rows a column per row needs 5 values and a scalar 1; for no rows they need 0 and still
    // 1.
    if (size != (per_row ? rows : 1)) {
      throw InternalError("NetCDF file " + shown + ": " + std::to_string(size) + " values of " +
                          std::string(name) + " for " + std::to_string(rows) + " rows");
    }
  };
  require_size(table.latitude.values.size(), table.latitude.per_row, "latitude");
  require_size(table.longitude.values.size(), table.longitude.per_row, "longitude");
  require_size(table.sunspot.values.size(), table.sunspot.per_row, "sunspot_number");
  for (const std::vector<float>* column :
       {&table.layers[0], &table.layers[1], &table.layers[2], &table.sunrise, &table.sunset}) {
    require_size(column->size(), true, "a result");
  }
  for (const NetcdfTextColumn& label : table.labels) {
    require_size(label.values.size(), label.per_row, label.name);
  }
  for (const NetcdfTextColumn& column : table.texts) {
    require_size(column.values.size(), true, column.name);
  }

  // Created only after the sizes are checked, so a table that does not fit leaves an existing file
  // of that name untouched.
  NetcdfFile file(path, shown);
  // With no rows the length is 0 and the dimension becomes unlimited, at present empty.
  const std::vector<int> along = {file.dimension(table.dimension, rows)};
  const auto dims_of = [&](bool per_row) { return per_row ? along : std::vector<int>{}; };
  const int level = rows == 0 ? 0 : table.deflate_level;

  // The coordinates, and their names for the values.
  std::string coordinates;
  const auto coordinate = [&](const std::string& name) {
    // Builds the space-separated list of the CF "coordinates" attribute. Points with one label
    // "station" give "time latitude longitude station", then "sunspot_number" at the end.
    coordinates += (coordinates.empty() ? "" : " ") + name;
  };
  const int time_var = file.time(along, table.time_since);
  // Along the dimension "time" the variable of that name is already its coordinate by the CF rules
  // and needs no mention.
  if (std::string_view(table.dimension) != "time") coordinate("time");
  const int lat_var = file.latitude(dims_of(table.latitude.per_row), false);
  const int lon_var = file.longitude(dims_of(table.longitude.per_row), false);
  coordinate("latitude");
  coordinate("longitude");
  std::vector<int> label_vars;
  for (const NetcdfTextColumn& label : table.labels) {
    const int var = file.variable(label.name.c_str(), NC_STRING, dims_of(label.per_row));
    if (!label.cf_role.empty()) file.text(var, "cf_role", label.cf_role);
    file.text(var, "long_name", label.long_name);
    label_vars.push_back(var);
    coordinate(label.name);
  }
  // Kept before the sunspot number joins the list, so that a sunspot number per row does not name
  // itself as its own coordinate.
  const std::string place_coordinates = coordinates;
  coordinate("sunspot_number");

  // The values, and the sunspot number after them when it is one per row, as a value of the
  // rows with the coordinates of the place.
  struct Values {
    // Pairs a variable with its column in the table until define mode is over; the column is
    // pointed to, not copied.
    int var;
    const std::vector<float>* values;
  };
  std::vector<Values> values;
  for (int k = 0; k < 3; ++k) {
    const int var = file.layer(k, along);
    file.compress(var, level);
    file.text(var, "coordinates", coordinates);
    values.push_back({var, &table.layers[k]});
  }
  const bool sunspot_scalar = !table.sunspot.per_row;
  const int ssn_var = file.sunspot_number(dims_of(table.sunspot.per_row), table.sunspot_long_name);
  // As a scalar it is only a coordinate of the other values, with no rows to compress and no
  // coordinates of its own.
  if (!sunspot_scalar) {
    file.compress(ssn_var, level);
    file.text(ssn_var, "coordinates", place_coordinates);
  }
  for (const auto& [name, column] :
       {std::pair{"sunrise", &table.sunrise}, std::pair{"sunset", &table.sunset}}) {
    const int var = file.local_hour(name, along);
    file.compress(var, level);
    file.text(var, "coordinates", coordinates);
    values.push_back({var, column});
  }
  std::vector<int> text_vars;
  for (const NetcdfTextColumn& column : table.texts) {
    const int var = file.variable(column.name.c_str(), NC_STRING, along);
    file.text(var, "long_name", column.long_name);
    file.text(var, "coordinates", coordinates);
    text_vars.push_back(var);
  }

  file.describe_run(table.title, table.feature_type, table.comment, provenance);
  // Everything above only describes the file; values follow from here on, in the variables whose
  // ids were kept.
  file.end_definitions();

  // Nothing is written along a dimension of no rows.
  if (!table.latitude.values.empty()) {
    file.put(lat_var, table.latitude.values.data(), "write the latitudes of");
  }
  if (!table.longitude.values.empty()) {
    file.put(lon_var, table.longitude.values.data(), "write the longitudes of");
  }
  for (std::size_t k = 0; k < table.labels.size(); ++k) {
    // A scalar label has its one value even in a table of no rows, so this asks about the label's
    // values and not about the rows.
    if (!table.labels[k].values.empty()) {
      file.put(label_vars[k], table.labels[k].values, "write the labels of");
    }
  }
  if (!table.sunspot.values.empty()) {
    file.put(ssn_var, table.sunspot.values.data(), "write the sunspot numbers of");
  }
  if (rows > 0) {
    file.put(time_var, table.hours.data(), "write the times of");
    for (const Values& v : values) file.put(v.var, v.values->data(), "write");
    // The ids were collected in the order of table.texts, so the same k finds both the variable
    // and its texts.
    for (std::size_t k = 0; k < table.texts.size(); ++k) {
      file.put(text_vars[k], table.texts[k].values, "write");
    }
  }
  // Closed here and not left to the destructor, which would abort the file; a failure while
  // closing thus reaches the caller.
  file.close();
}

}  // namespace ionpred::batch
