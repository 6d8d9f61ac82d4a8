"""Predictor.points() and Predictor.day(): the C++ library's numbers bit for bit, numpy
broadcasting, universal times from datetime64, and the CF attributes of the results."""

import csv
import datetime
import io
import os
import subprocess
import sys

import numpy as np
import pytest

import ionpred
from conftest import DEMO_DIR, cpp_points, fields_of, interrupted, program, python_bits


def test_random_points_equal_the_library_bit_for_bit(predictor):
    # 12 000 points over every month, latitudes to the poles, longitudes beyond a turn each
    # way, years 1 to 32767 and sunspot numbers 0 to 400; some on the exact edges.
    rng = np.random.default_rng(13)
    count = 12_000
    latitude = rng.uniform(-90.0, 90.0, count)
    longitude = rng.uniform(-720.0, 720.0, count)
    first = np.datetime64("0001-01-01T00:00:00", "s").astype(np.int64)
    last = np.datetime64("9999-12-31T23:59:59", "s").astype(np.int64)
    seconds = rng.integers(first, last, count)
    seconds[:2000] = rng.integers(np.datetime64("1950-01-01", "s").astype(np.int64),
                                  np.datetime64("2050-01-01", "s").astype(np.int64), 2000)
    seconds[2000:2100] -= seconds[2000:2100] % 86400  # midnight
    sunspot = rng.uniform(0.0, 400.0, count)
    latitude[:4], longitude[:4], sunspot[:4] = [90, -90, 0, 45], [0, 360, -180, 1e6], [0, 400, 0, 400]
    times = seconds.astype("datetime64[s]")

    ds = predictor.points(latitude, longitude, times, sunspot)
    want = cpp_points(latitude, longitude, fields_of(times), sunspot)
    got = python_bits(ds)
    differ = [k for k in range(count) if got[k] != want[k]]
    assert not differ, f"{len(differ)} differ, first at {differ[0]}: {got[differ[0]]} != {want[differ[0]]}"
    assert set(np.unique(ds.sun.values)) == {0, 1, 2}  # the table reaches every state


def test_a_call_of_more_points_than_a_block_equals_its_parts(predictor):
    # 1.5 million points, which the package computes in blocks of about a million, against
    # the same points in two calls of fewer.
    rng = np.random.default_rng(29)
    count, cut = 1_500_000, 700_000
    latitude = rng.uniform(-90.0, 90.0, count)
    longitude = rng.uniform(0.0, 360.0, count)
    times = np.datetime64("1990-06-21", "s") + rng.integers(0, 40 * 86400, count).astype(
        "timedelta64[s]")
    whole = predictor.points(latitude, longitude, times, 100.0)
    parts = [predictor.points(latitude[s], longitude[s], times[s], 100.0)
             for s in (slice(None, cut), slice(cut, None))]
    for name in ("foE", "foF1", "foF2", "sunrise", "sunset", "sun"):
        joined = np.concatenate([p[name].values for p in parts])
        np.testing.assert_array_equal(whole[name].values.view(np.uint8), joined.view(np.uint8),
                                      err_msg=name)


def test_worked_example_of_the_console(predictor):
    ds = predictor.points(40, 255, np.datetime64("1990-06-21T00:00"), 100)
    assert (ds.foE.item(), ds.foF1.item(), ds.foF2.item()) == (
        np.float32(2.979), np.float32(4.453), np.float32(6.940))
    assert ds.sun.item() == 0
    assert (f"{ds.sunrise.item():.3f}", f"{ds.sunset.item():.3f}") == ("4.522", "19.528")


# Shapes of latitude, longitude, time, sunspot number; the broadcast shape; the dimensions
# that each input becomes a coordinate on.
BROADCASTS = [
    ((), (), (), (), (), ((), (), (), ())),
    ((5,), (), (), (), (5,), (("point",), (), (), ())),
    ((4, 1), (1, 3), (3,), (), (4, 3), (("point_0",), ("point_1",), ("point_1",), ())),
    ((2, 3), (3,), (2, 1), (1,), (2, 3), (("point_0", "point_1"), ("point_1",), ("point_0",), ())),
    ((1,), (1,), (1,), (1,), (1,), (("point",),) * 4),
    ((0,), (), (), (), (0,), (("point",), (), (), ())),
    ((2, 1, 2), (3, 1), (1,), (2, 1, 1), (2, 3, 2),
     (("point_0", "point_2"), ("point_1",), (), ("point_0",))),
]


@pytest.mark.parametrize("lat_shape, lon_shape, time_shape, ssn_shape, shape, coordinate_dims",
                         BROADCASTS)
def test_inputs_broadcast_as_numpy_broadcasts_them(predictor, lat_shape, lon_shape, time_shape,
                                                   ssn_shape, shape, coordinate_dims):
    rng = np.random.default_rng(len(shape))
    lat = rng.uniform(-90, 90, lat_shape)
    lon = rng.uniform(0, 360, lon_shape)
    time = (np.datetime64("1990-01-01", "s")
            + rng.integers(0, 365 * 86400, time_shape).astype("timedelta64[s]"))
    ssn = rng.uniform(0, 200, ssn_shape)
    ds = predictor.points(lat, lon, time, ssn)
    assert ds.foF2.shape == shape and ds.sun.shape == shape
    assert ds.foF2.dtype == np.float32 and ds.sun.dtype == np.int8
    assert tuple(ds[name].dims for name in ("latitude", "longitude", "time",
                                            "sunspot_number")) == coordinate_dims
    # Each element is the point of its broadcast inputs.
    full = [np.broadcast_to(a, shape).ravel() for a in (lat, lon, time, ssn)]
    flat = predictor.points(*full)
    for name in ("foE", "foF1", "foF2", "sunrise", "sunset", "sun"):
        np.testing.assert_array_equal(ds[name].values.ravel(), flat[name].values, err_msg=name)
    np.testing.assert_array_equal(
        np.broadcast_to(ds.latitude.values.reshape(
            [s if d in ds.latitude.dims else 1 for d, s in zip(ds.foE.dims, shape)]),
            shape).ravel(), full[0])


# Times as a user may give them, and the UT fields that the library must be given.
TIMES = [
    ("1990-06-21T00:00", (1990, 172, 0, 0, 0)),               # the worked example
    ("1990-12-31T23:59:59", (1990, 365, 23, 59, 59)),         # last second of a common year
    ("1992-12-31T12:00", (1992, 366, 12, 0, 0)),              # day 366 of a leap year
    ("1993-01-01T00:00", (1993, 1, 0, 0, 0)),                 # the next day is day 1
    ("2000-02-29T06:30", (2000, 60, 6, 30, 0)),               # leap day of a century leap year
    ("1900-03-01T00:00", (1900, 60, 0, 0, 0)),                # 1900 has no 29 February
    ("2024-03-01T00:00", (2024, 61, 0, 0, 0)),                # after a leap day
    ("1969-12-31T23:59:59", (1969, 365, 23, 59, 59)),         # before the epoch
    ("1990-06-21T10:20:30.999", (1990, 172, 10, 20, 30)),     # fractions of a second dropped
    (np.datetime64("1990-06-21", "D"), (1990, 172, 0, 0, 0)),  # a date is its 00:00
    (np.datetime64("1990-06-21T10:20:30.5", "ns"), (1990, 172, 10, 20, 30)),
    (datetime.datetime(2001, 7, 4, 18, 5, 7), (2001, 185, 18, 5, 7)),
    ("0001-01-01T00:00", (1, 1, 0, 0, 0)),                    # first year the library takes
    (np.datetime64("32767-12-31T23:59:59", "s"), (32767, 365, 23, 59, 59)),  # and its last
]


def test_times_are_universal_times_by_the_gregorian_calendar(predictor):
    # Every time at two places (one where the sun never sets in June), one call each way.
    for lat, lon in ((40.0, 255.0), (-75.0, 10.0)):
        ds = predictor.points(lat, lon, np.array([np.datetime64(t, "s") for t, _ in TIMES]), 100)
        want = cpp_points([lat] * len(TIMES), [lon] * len(TIMES), [f for _, f in TIMES],
                          [100.0] * len(TIMES))
        for (time, fields), got, expected in zip(TIMES, python_bits(ds), want):
            assert got == expected, f"{time!r} should be {fields}"
    # Each time alone, as a scalar of its own type.
    for time, fields in TIMES:
        one = predictor.points(40, 255, time, 100)
        assert python_bits(one) == cpp_points([40.0], [255.0], [fields], [100.0]), repr(time)


def test_time_coordinates_keep_the_times(predictor):
    times = np.array(["1990-06-21T12:00", "2000-02-29T00:00"], "datetime64[s]")
    ds = predictor.points(0, 0, times, 0)
    np.testing.assert_array_equal(ds.time.values, times.astype("datetime64[ns]"))
    # Beyond the years of nanosecond datetimes: proleptic Gregorian cftime dates.
    # 1000 is no leap year in that calendar, so 1 March is day 60.
    old = predictor.points(0, 0, np.datetime64("1000-03-01T06:00"), 0).time.item()
    assert (old.calendar, old.strftime("%Y-%m-%d %H:%M"), old.dayofyr) == (
        "proleptic_gregorian", "1000-03-01 06:00", 60)


def test_results_carry_cf_attributes(predictor):
    # Night at 40 N (no foF1), midnight sun at 80 N in June, polar night at 80 N in December.
    ds = predictor.points([40, 80, 80], 0, np.array(["1990-06-21T00:00", "1990-06-21T12:00",
                                                     "1990-12-21T12:00"], "datetime64[s]"), 100)
    assert list(ds.sun.values) == [0, 1, 2]
    assert np.isnan(ds.foF1.values[0]) and not np.isnan(ds.foF1.values[1])
    assert np.isnan(ds.sunrise.values[1:]).all() and np.isnan(ds.sunset.values[1:]).all()
    assert ds.sun.attrs["flag_meanings"] == "rises_and_sets never_sets never_rises"
    assert list(ds.sun.attrs["flag_values"]) == [0, 1, 2]
    for name in ("foE", "foF1", "foF2"):
        assert ds[name].attrs["units"] == "MHz"
        assert ds[name].encoding["_FillValue"] == np.float32(9.969209968386869e36)
    assert ds.latitude.attrs["standard_name"] == "latitude"
    assert ds.longitude.attrs["units"] == "degrees_east"
    assert ds.time.attrs["standard_name"] == "time"
    assert ds.attrs["Conventions"] == "CF-1.8"
    assert ds.attrs["coefficient_directory"] == str(DEMO_DIR)


# Days of ionpred-map day: place, date, sunspot number, interval.
DAYS = [
    (40, 255, "1990-06-21", 100, 60),     # the worked example, hourly
    (80, 0, "1990-06-21", 100, 180),      # the sun never sets
    (-80, 0, "1990-06-21", 10, 1440),     # it never rises; 00:00 and 24:00 only
    (-33.9, -70.7, "2024-02-29", 150, 7),  # a leap day, an interval that misses 24:00
]


@pytest.mark.parametrize("lat, lon, date, ssn, interval", DAYS)
def test_day_is_the_table_of_ionpred_map_day(predictor, lat, lon, date, ssn, interval):
    when = np.datetime64(date)
    year, day = int(str(when)[:4]), int((when - when.astype("datetime64[Y]")).astype(int)) + 1
    done = subprocess.run(
        [program("IONPRED_MAP"), "day", f"--lat={lat}", f"--lon={lon}", "--year", str(year),
         "--day", str(day), "--ssn", str(ssn), "--interval", str(interval), "--coeffs",
         str(DEMO_DIR)], capture_output=True, text=True, check=True)
    ds = predictor.day(lat, lon, date, ssn, interval_minutes=interval)

    def shown(value):
        return "" if np.isnan(value) else f"{value:.3f}"

    sun = {0: "normal", 1: "never_sets", 2: "never_rises"}[int(ds.sun)]
    rows = [
        f"{round(ut * 60) // 60},{round(ut * 60) % 60},{shown(e)},{shown(f1)},{shown(f2)},"
        f"{shown(ds.sunrise.item())},{shown(ds.sunset.item())},{sun}"
        for ut, e, f1, f2 in zip(ds.ut.values, ds.foE.values, ds.foF1.values, ds.foF2.values)
    ]
    # ionpred-map's columns of the day table, read by name; its rows begin with time and place.
    names = ["hour", "minute", "foE", "foF1", "foF2", "sunrise", "sunset", "sun"]
    table = csv.DictReader(io.StringIO(done.stdout))
    assert rows == [",".join(record[name] for name in names) for record in table]
    assert ds.time.values[0] == when.astype("datetime64[ns]")


def test_the_demonstration_set_warns_once_that_it_is_synthetic():
    script = ("import warnings, ionpred\n"
              "warnings.simplefilter('always')\n"
              "with warnings.catch_warnings(record=True) as seen:\n"
              "    warnings.simplefilter('always')\n"
              f"    ionpred.Predictor({str(DEMO_DIR)!r})\n"
              "    first = len(seen)\n"
              "    ionpred.Predictor(); ionpred.Predictor()\n"
              "print(first, [(w.category.__name__, 'synthetic' in str(w.message)) "
              "for w in seen])\n")
    env = {k: v for k, v in os.environ.items() if k != "IONPRED_COEFFS"}
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          check=True, env=env)
    assert done.stdout.split("\n")[0] == "0 [('UserWarning', True)]"


# IONPRED_COEFFS (None: unset); the directory given; where the coefficients come from
# ("demo", "empty": the folder of the variable, which has no files, or "given").
COEFFICIENT_RULE = [
    (None, None, "demo"),
    ("", None, "demo"),
    ("EMPTY", None, "empty"),
    ("EMPTY", "GIVEN", "given"),
]


@pytest.mark.parametrize("variable, given, source", COEFFICIENT_RULE)
def test_the_directory_given_then_ionpred_coeffs_then_the_demonstration_set(
        tmp_path, variable, given, source):
    empty = tmp_path / "empty"
    empty.mkdir()
    names = {"EMPTY": str(empty), "GIVEN": str(DEMO_DIR)}
    script = ("import sys, warnings, numpy, ionpred\n"
              "with warnings.catch_warnings(record=True) as seen:\n"
              "    warnings.simplefilter('always')\n"
              f"    p = ionpred.Predictor({names.get(given)!r})\n"
              "print(p.coefficient_directory)\n"
              "print(len(seen))\n"
              "try:\n"
              "    p.points(40, 255, numpy.datetime64('1990-06-21T00:00'), 100)\n"
              "    print('computed')\n"
              "except ionpred.DataError as error:\n"
              "    print(error.path)\n")
    env = {k: v for k, v in os.environ.items() if k != "IONPRED_COEFFS"}
    if variable is not None:
        env["IONPRED_COEFFS"] = names.get(variable, variable)
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          check=True, env=env)
    directory, warned, outcome = done.stdout.splitlines()
    if source == "demo":
        assert directory == ionpred._predictor.demo_directory() and warned == "1"
        assert outcome == "computed"
    elif source == "empty":
        assert (directory, warned) == (str(empty), "0")
        assert outcome == str(empty / "URSI16.ASC")
    else:
        assert (directory, warned, outcome) == (str(DEMO_DIR), "0", "computed")


def test_data_arrays_broadcast_by_their_dimension_names(predictor):
    import xarray as xr

    stations = {"station": ["a", "b", "c"]}
    lat = xr.DataArray([40.0, -33.9, 69.6], dims="station", coords=stations)
    lon = xr.DataArray([255.0, 18.4, 19.0], dims="station", coords=stations)
    times = np.array(["1990-06-21T00:00", "1990-06-21T12:00"], "datetime64[ns]")
    time = xr.DataArray(times, dims="time", coords={"time": times})
    ssn = xr.DataArray([[80.0, 120.0]] * 3, dims=("station", "time"))
    ds = predictor.points(lat, lon, time.transpose(), ssn)
    assert ds.foF2.dims == ("station", "time") and list(ds.station.values) == ["a", "b", "c"]
    np.testing.assert_array_equal(ds.time.values, times)
    want = predictor.points(lat.values[:, None], lon.values[:, None], times[None, :], ssn.values)
    for name in ("foE", "foF1", "foF2", "sunrise", "sunset", "sun"):
        np.testing.assert_array_equal(ds[name].values, want[name].values, err_msg=name)
    # Scalars go with them.
    one = predictor.points(lat, 255, "1990-06-21T00:00", 100)
    assert one.foE.dims == ("station",) and one.foE.values[0] == np.float32(2.979)


# Ctrl-C at the start of a call of 3 * 10^7 points, inputs given whole (nothing for numpy to
# broadcast or convert): while the points are checked and converted to the library's
# requests, which takes seconds before the first of them is computed.
LARGE_CALL = f"""
import numpy, ionpred
predictor = ionpred.Predictor({str(DEMO_DIR)!r})
predictor.load_month_of("1990-06-21")
count = 30_000_000
latitude = numpy.linspace(-90.0, 90.0, count)
longitude = numpy.full(count, 255.0)
time = numpy.full(count, numpy.datetime64("1990-06-21T12:00", "s"))
sunspot_number = numpy.full(count, 100.0)
print("started", flush=True)
predictor.points(latitude, longitude, time, sunspot_number, threads=1)
print("finished", flush=True)
"""


def test_ctrl_c_stops_a_large_call_before_its_first_result():
    out, err, took = interrupted(LARGE_CALL, 0.2)
    assert "KeyboardInterrupt" in err and "finished" not in out
    assert took < 1.5, f"the call ran on for {took:.2f} s after Ctrl-C"


@pytest.mark.parametrize("make", [
    lambda p: p.points(np.linspace(-80, 80, 300).reshape(30, 10), [0, 90, 180, 270, 300, 5, 6,
                       7, 8, 9], np.datetime64("1990-06-21T00:00"), 100),
    lambda p: p.points(40, 255, np.datetime64("1990-06-21T00:00"), 100),  # no arrays at all
    lambda p: p.day(40, 255, "1990-06-21", 100, 10),
], ids=["points", "one point", "day"])
def test_to_netcdf_writes_compressed_arrays_by_default(predictor, tmp_path, make):
    import netCDF4
    import xarray as xr

    ds = make(predictor)
    ds.to_netcdf(tmp_path / "out.nc")
    with netCDF4.Dataset(tmp_path / "out.nc") as f:
        arrays = [name for name, v in f.variables.items() if v.ndim > 0]
        for name in arrays:
            filters = f[name].filters()
            assert (filters["zlib"], filters["shuffle"], filters["complevel"]) == (True, True, 1), \
                name
    assert set(arrays) >= {name for name in ("foE", "foF1", "foF2") if ds[name].ndim > 0}
    with xr.open_dataset(tmp_path / "out.nc") as back:
        xr.testing.assert_identical(back.load(), ds)
