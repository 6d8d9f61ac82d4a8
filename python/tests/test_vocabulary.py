"""The names, units and coordinates of every surface, as docs/vocabulary.md lists them: the
Python Datasets and the NetCDF files of ionpred-map, the files read back with xarray."""

import subprocess

import numpy as np
import pytest
import xarray as xr

from conftest import DEMO_DIR, program

# Name: (dimensions, units); None where the surface has no such variable.
LAT, LON = ("latitude", "degrees_north"), ("longitude", "degrees_east")
SSN_UNITS, MHZ, HOURS = "1", "MHz", "h"

MAP_GRID = ["grid", "--year", "1990", "--days", "172:172", "--ssn", "100", "--ut", "0,12",
            "--lat-step", "30", "--lon-step", "60"]
MAP_SERIES = ["series", "--lat", "40", "--lon", "255", "--from", "1990-06-21", "--to",
              "1990-06-22", "--ssn", "100"]


def python_grid(predictor, tmp_path):
    return predictor.grid(np.array(["1990-06-21T00:00", "1990-06-21T12:00"], "datetime64[s]"),
                          100, lat_step=30, lon_step=60)


def python_grid_per_time(predictor, tmp_path):
    return predictor.grid(np.array(["1990-12-31T12:00", "1991-01-01T12:00"], "datetime64[s]"),
                          [100, 110], lat_step=30, lon_step=60)


def python_points(predictor, tmp_path):
    return predictor.points([40, 50, 60], 255, np.datetime64("1990-06-21T12:00"), 100)


def python_day(predictor, tmp_path):
    return predictor.day(40, 255, "1990-06-21", 100)


def map_file(args):
    def run(predictor, tmp_path):
        path = tmp_path / "out.nc"
        subprocess.run([program("IONPRED_MAP"), *args, "--coeffs", str(DEMO_DIR), "--format",
                        "netcdf", "-o", str(path), "-q"], check=True)
        with xr.open_dataset(path) as ds:
            return ds.load()
    return run


def map_points(predictor, tmp_path):
    table = tmp_path / "stations.csv"
    table.write_text("station,time,latitude,longitude,sunspot_number\n"
                     "BOU,1990-06-21T00:00Z,40,255,100\nSYD,1990-06-21T06:00Z,-33.9,151.2,120\n")
    return map_file(["points", "--input", str(table)])(predictor, tmp_path)


def map_grid_by_day(predictor, tmp_path):
    sunspots = tmp_path / "ssn.csv"
    sunspots.write_text("1990-06-21,100\n1990-06-22,120\n")
    args = [a for a in MAP_GRID if a not in ("--ssn", "100")]
    return map_file([*args, "--ssn-file", str(sunspots)])(predictor, tmp_path)


# Surface; dimensions of foF2; coordinates and their dimensions; variables with hours of
# local time.
SURFACES = [
    ("python grid", python_grid, ("time", "latitude", "longitude"),
     {"time": ("time",), "latitude": ("latitude",), "longitude": ("longitude",),
      "sunspot_number": ()}, ()),
    ("python grid, a sunspot number per time", python_grid_per_time,
     ("time", "latitude", "longitude"),
     {"time": ("time",), "latitude": ("latitude",), "longitude": ("longitude",),
      "sunspot_number": ("time",)}, ()),
    ("ionpred-map grid", map_file(MAP_GRID), ("time", "latitude", "longitude"),
     {"time": ("time",), "latitude": ("latitude",), "longitude": ("longitude",),
      "sunspot_number": ()}, ()),
    ("ionpred-map grid --ssn-file", map_grid_by_day, ("time", "latitude", "longitude"),
     {"time": ("time",), "latitude": ("latitude",), "longitude": ("longitude",),
      "sunspot_number": ("time",)}, ()),
    ("python points", python_points, ("point",),
     {"time": (), "latitude": ("point",), "longitude": (), "sunspot_number": ()},
     ("sunrise", "sunset")),
    ("python day", python_day, ("time",),
     {"time": ("time",), "latitude": (), "longitude": (), "sunspot_number": ()},
     ("sunrise", "sunset")),
    ("ionpred-map series", map_file(MAP_SERIES), ("time",),
     {"time": ("time",), "latitude": (), "longitude": (), "sunspot_number": ("time",)},
     ("sunrise", "sunset")),
    ("ionpred-map points", map_points, ("point",),
     {"time": ("point",), "latitude": ("point",), "longitude": ("point",),
      "sunspot_number": ("point",)},
     ("sunrise", "sunset")),
]


@pytest.mark.parametrize("make, dims, coords, hours", [s[1:] for s in SURFACES],
                         ids=[s[0] for s in SURFACES])
def test_every_surface_uses_the_one_vocabulary(predictor, tmp_path, make, dims, coords, hours):
    ds = make(predictor, tmp_path)
    for name in ("foE", "foF1", "foF2"):
        assert ds[name].dims == dims, name
        assert ds[name].attrs["units"] == MHZ, name
        assert ds[name].dtype == np.float32, name
    for name, coordinate_dims in coords.items():
        assert name in ds.coords, name
        assert ds[name].dims == coordinate_dims, name
    assert ds.latitude.attrs["units"] == LAT[1]
    assert ds.longitude.attrs["units"] == LON[1]
    assert ds.sunspot_number.attrs["units"] == SSN_UNITS
    assert np.issubdtype(ds.time.dtype, np.datetime64)
    for name in hours:
        assert ds[name].attrs["units"] == HOURS, name
        # Hours of local time stay numbers: xarray decodes "hours" to a timedelta.
        assert ds[name].dtype == np.float32, name
    assert not [d for d in ds.dims if d.startswith("dim_") or d in ("lat", "lon")]


def test_points_file_keeps_the_columns_of_the_table(predictor, tmp_path):
    ds = map_points(predictor, tmp_path)
    assert ds.attrs["featureType"] == "point"
    assert list(ds.station.values) == ["BOU", "SYD"]
    assert ds.station.dims == ("point",)
    assert list(ds.sunspot_number.values) == [100, 120]
