"""Predictor.grid(): the NetCDF file of ionpred-map grid in memory, and Ctrl-C in a long grid."""

import subprocess

import netCDF4
import numpy as np
import pytest

import ionpred
from conftest import DEMO_DIR, interrupted, program

# ionpred-map grid options, and the same grid's times: (year, days, UT minutes).
GRIDS = [
    ("1990", "172:172", "100", "0,12", "1", "1", 1990, range(172, 173), [0, 720]),
    # Leap year; days across the end of February (two months); minutes that are no binary
    # fraction of an hour.
    ("1992", "59:61", "37.5", "0,5:20,18:30,23:40", "2.5", "5", 1992, range(59, 62),
     [0, 320, 1110, 1420]),
    # Steps with decimals, whose coordinates are the singles of their decimal values; the
    # last day of a year; sunspot number 0.
    ("2023", "365:365", "0", "6", "0.3", "0.7", 2023, range(365, 366), [360]),
]


@pytest.mark.parametrize("year, days, ssn, ut, lat_step, lon_step, y, day_range, minutes", GRIDS)
def test_grid_writes_the_netcdf_file_of_ionpred_map(tmp_path, predictor, year, days, ssn, ut,
                                                   lat_step, lon_step, y, day_range, minutes):
    theirs = tmp_path / "ionpred-map.nc"
    subprocess.run([program("IONPRED_MAP"), "grid", "--year", year, "--days", days, "--ssn",
                    ssn, "--ut", ut, "--lat-step", lat_step, "--lon-step", lon_step, "--coeffs",
                    str(DEMO_DIR), "--format", "netcdf", "-o", str(theirs), "-q"], check=True)
    times = np.array([np.datetime64(f"{y:04d}-01-01", "s") + np.timedelta64(
        (d - 1) * 86400 + m * 60, "s") for d in day_range for m in minutes])
    ds = predictor.grid(times, float(ssn), lat_step=float(lat_step), lon_step=float(lon_step))
    assert ds.foF2.dims == ("time", "latitude", "longitude") and ds.foF2.dtype == np.float32
    ours = tmp_path / "python.nc"
    ds.to_netcdf(ours)

    with netCDF4.Dataset(theirs) as a, netCDF4.Dataset(ours) as b:
        a.set_auto_mask(False)
        b.set_auto_mask(False)
        assert set(b.variables) == set(a.variables)
        for name in ("foE", "foF1", "foF2", "latitude", "longitude", "sunspot_number", "time"):
            va, vb = a[name], b[name]
            assert vb.dtype == va.dtype, name
            bits_a, bits_b = (np.atleast_1d(v[:]).view(np.uint8) for v in (va, vb))
            np.testing.assert_array_equal(bits_b, bits_a, name)
            attrs_a = {k: va.getncattr(k) for k in va.ncattrs()}
            attrs_b = {k: vb.getncattr(k) for k in vb.ncattrs()}
            if name == "time":
                # The same instants; xarray writes the reference time without its 00:00:00.
                assert attrs_b["calendar"] == "proleptic_gregorian"
                assert list(netCDF4.num2date(vb[:], attrs_b.pop("units"), attrs_b["calendar"])) \
                    == list(netCDF4.num2date(va[:], attrs_a.pop("units"), attrs_a["calendar"]))
            assert attrs_b == attrs_a, name
        for name in ("foE", "foF1", "foF2"):  # compressed in the same chunks
            assert b[name].filters() == a[name].filters(), name
            assert b[name].chunking() == a[name].chunking(), name
        assert a["foF2"].filters()["zlib"] and a["foF2"].filters()["shuffle"]
        assert np.count_nonzero(b["foF1"][:] == ionpred._datasets.FILL_VALUE) > 0
        assert b.ncattrs() == a.ncattrs()
        for key in ("Conventions", "title", "comment", "year", "first_day_of_year",
                    "last_day_of_year", "sunspot_number", "coefficient_directory"):
            assert b.getncattr(key) == a.getncattr(key), key
        assert b.getncattr("source") == f"ionpred {ionpred.__version__} (Python)"


# Times and sunspot numbers of a grid, each time's maps to equal those of a grid of it alone.
PER_TIME = [
    # Days of one year in no order, one sunspot number.
    (["1990-07-02T06:00", "1990-06-21T00:00", "1990-07-02T00:00"], 100),
    # Across the end of a year (and back), one sunspot number per time, repeated on a day.
    (["1990-12-31T18:00", "1991-01-01T06:00", "1990-12-31T23:00", "1991-01-01T00:00"],
     [100, 120, 100.5, 0]),
    # Years far apart (across a leap day), the same day with two sunspot numbers.
    (["2000-02-29T12:00", "1850-03-01T00:00", "2000-02-29T13:00"], [37.5, 200, 120]),
]


@pytest.mark.parametrize("times, ssn", PER_TIME)
def test_each_time_equals_a_grid_of_it_alone(predictor, times, ssn):
    times = np.array(times, "datetime64[s]")
    ds = predictor.grid(times, ssn, lat_step=45, lon_step=90)
    each = np.broadcast_to(np.asarray(ssn, np.float64), times.shape)
    for k, t in enumerate(times):
        one = predictor.grid(t, each[k], lat_step=45, lon_step=90)
        for name in ("foE", "foF1", "foF2"):
            np.testing.assert_array_equal(ds[name].values[k].view(np.uint32),
                                          one[name].values[0].view(np.uint32), err_msg=name)
    assert ds.sunspot_number.dtype == np.float32
    assert ds.sunspot_number.dims == (() if np.ndim(ssn) == 0 else ("time",))
    np.testing.assert_array_equal(ds.sunspot_number.values, np.asarray(ssn, np.float32))
    np.testing.assert_array_equal(ds.time.values, times.astype("datetime64[ns]"))


@pytest.mark.parametrize("times, attrs", [
    (["1990-07-02T06:00", "1990-06-21T00:00"],
     {"year": 1990, "first_day_of_year": 172, "last_day_of_year": 183, "sunspot_number": 80}),
    (["1990-12-31T18:00", "1991-01-01T06:00"], {}),
])
def test_the_days_are_attributes_for_times_of_one_year(predictor, tmp_path, times, attrs):
    ds = predictor.grid(np.array(times, "datetime64[s]"), 80, lat_step=45, lon_step=90)
    for key in ("year", "first_day_of_year", "last_day_of_year"):
        assert ds.attrs.get(key) == attrs.get(key), key
    assert ds.attrs["sunspot_number"] == 80
    # A file holds the times of both years, in hours since the start of the first.
    ds.to_netcdf(tmp_path / "grid.nc")
    with netCDF4.Dataset(tmp_path / "grid.nc") as back:
        assert back["time"].units == f"hours since {times[0][:4]}-01-01"
        np.testing.assert_array_equal(
            netCDF4.num2date(back["time"][:], back["time"].units, "proleptic_gregorian",
                             only_use_cftime_datetimes=False, only_use_python_datetimes=True),
            np.array(times, "datetime64[s]").astype(object))
    per_time = predictor.grid(np.array(times, "datetime64[s]"), [80, 90], lat_step=45,
                              lon_step=90)
    assert "sunspot_number" not in per_time.attrs


# Ctrl-C while a grid of about 10^8 points (65 000 places, every 5 minutes for 6 days) runs
# on one thread, which takes tens of seconds.
LONG_GRID = f"""
import numpy, ionpred
predictor = ionpred.Predictor({str(DEMO_DIR)!r})
times = numpy.datetime64("1990-06-21", "s") + numpy.arange(1728) * numpy.timedelta64(5, "m")
print("started", flush=True)
predictor.grid(times, 100, lat_step=1, lon_step=1, threads=1)
print("finished", flush=True)
"""


def test_ctrl_c_stops_a_long_grid_within_a_second():
    out, err, took = interrupted(LONG_GRID, 1.0)  # well inside the grid
    assert "KeyboardInterrupt" in err and "finished" not in out
    assert took < 1.0, f"the grid ran on for {took:.2f} s after Ctrl-C"
