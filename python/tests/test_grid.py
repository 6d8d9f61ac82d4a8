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
        assert np.count_nonzero(b["foF1"][:] == ionpred._datasets.FILL_VALUE) > 0
        assert b.ncattrs() == a.ncattrs()
        for key in ("Conventions", "title", "comment", "year", "first_day_of_year",
                    "last_day_of_year", "sunspot_number", "coefficient_directory"):
            assert b.getncattr(key) == a.getncattr(key), key
        assert b.getncattr("source") == f"ionpred {ionpred.__version__} (Python)"


def test_times_on_any_days_in_any_order(predictor):
    times = np.array(["1990-07-02T06:00", "1990-06-21T00:00", "1990-07-02T00:00"],
                     "datetime64[s]")
    ds = predictor.grid(times, 100, lat_step=45, lon_step=90)
    for k, t in enumerate(times):
        one = predictor.grid(t, 100, lat_step=45, lon_step=90)
        np.testing.assert_array_equal(ds.foF2.values[k], one.foF2.values[0])
    assert (ds.attrs["first_day_of_year"], ds.attrs["last_day_of_year"]) == (172, 183)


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
