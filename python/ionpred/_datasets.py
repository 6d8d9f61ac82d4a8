"""The Datasets that ionpred returns: their variables, coordinates and CF attributes.

The grid's names, units, long names and fill value are those of the NetCDF files that
``ionpred-map grid --format netcdf`` writes, so that ``Dataset.to_netcdf()`` gives a file with
the same values and attributes.
"""

from __future__ import annotations

import datetime
import decimal
import hashlib
from pathlib import Path
from typing import Any, Iterable, Sequence

import numpy as np
import xarray as xr

from . import _ionpred

# NetCDF's default fill value of a float: where the files hold no foF1 (NaN in memory).
FILL_VALUE = np.float32(9.969209968386869e36)
CONVENTIONS = "CF-1.8"
TITLE = "Critical frequencies of the ionospheric E, F1 and F2 layers"
COMMENT = (
    "frequencies rounded to 0.001 MHz, equal to those of the interactive ionpred program "
    "for the same place, day, time and sunspot number"
)
SOURCE = f"ionpred {_ionpred.__version__} (Python)"
LICENSE = "MIT"
DAYS_BEFORE_MONTH = (0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334)  # common year

LAYERS = {
    "foE": "critical frequency of the E layer",
    "foF1": "critical frequency of the F1 layer",
    "foF2": "critical frequency of the F2 layer",
}
FOF1_COMMENT = (
    "fill value where no F1 layer is predicted: at night, beyond the limiting solar zenith "
    "angle, and where foF1 would not exceed foE"
)

# The `sun` variable's flags, in the order of the library's SunState.
SUN_FLAG_VALUES = np.array([0, 1, 2], dtype=np.int8)
SUN_FLAG_MEANINGS = "rises_and_sets never_sets never_rises"

# The years that xarray keeps as datetime64[ns]; times outside become cftime dates.
_NS_FIRST = np.datetime64("1678-01-01T00:00:00", "s")
_NS_LAST = np.datetime64("2261-12-31T23:59:59", "s")

# Grid steps: at most this many decimals, as ionpred-map takes them.
MOST_STEP_DECIMALS = 6


def frequency(name: str, dims: Sequence[str], values: Any) -> xr.Variable:
    """A critical frequency (MHz) with its CF attributes and the files' fill value."""
    attrs = {"long_name": LAYERS[name], "units": "MHz"}
    if name == "foF1":
        attrs["comment"] = FOF1_COMMENT
    return xr.Variable(dims, values, attrs, {"_FillValue": FILL_VALUE})


def sun_variables(dims: Sequence[str], sunrise: Any, sunset: Any, sun: Any) -> dict:
    """Sunrise and sunset (local mean time, hours; NaN where there is none) and the flags."""
    def local_time(what: str, values: Any) -> xr.Variable:
        return xr.Variable(
            dims,
            values,
            {
                "long_name": f"local mean time of {what}",
                "units": "h",
                "comment": "NaN (the fill value in files) where the sun does not rise or set",
            },
            {"_FillValue": FILL_VALUE},
        )

    return {
        "sunrise": local_time("sunrise", sunrise),
        "sunset": local_time("sunset", sunset),
        "sun": xr.Variable(
            dims,
            sun,
            {
                "long_name": "whether the sun rises and sets on the day, by a zenith angle of "
                "90.83 degrees",
                "flag_values": SUN_FLAG_VALUES,
                "flag_meanings": SUN_FLAG_MEANINGS,
            },
        ),
    }


def time_values(seconds: np.ndarray) -> np.ndarray:
    """Times (datetime64[s] counts) as xarray keeps them: datetime64[ns] within the years 1678
    to 2261, proleptic Gregorian cftime dates otherwise."""
    times = seconds.astype("datetime64[s]")
    if times.size == 0 or (times.min() >= _NS_FIRST and times.max() <= _NS_LAST):
        return times.astype("datetime64[ns]")
    import cftime  # comes with netCDF4

    flat = [
        cftime.DatetimeProlepticGregorian(int(year), 1, 1)
        + datetime.timedelta(days=int(day) - 1, hours=int(hour), minutes=int(minute),
                             seconds=int(second))
        for year, day, hour, minute, second in zip(*_ionpred.universal_times(seconds.ravel()))
    ]
    return np.array(flat, dtype=object).reshape(seconds.shape)


TIME_ATTRS = {"standard_name": "time", "long_name": "universal time", "axis": "T"}
LATITUDE_ATTRS = {
    "standard_name": "latitude",
    "long_name": "geographic latitude",
    "units": "degrees_north",
}
LONGITUDE_ATTRS = {
    "standard_name": "longitude",
    "long_name": "geographic longitude",
    "units": "degrees_east",
}
SUNSPOT_ATTRS = {"long_name": "sunspot number", "units": "1"}


def month_of_day(year: int, day_of_year: int) -> int:
    """The month (1 to 12) of a day of the year, by the Gregorian leap rule."""
    leap = year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)
    month = 12
    while month > 1 and day_of_year <= DAYS_BEFORE_MONTH[month - 1] + (leap and month > 2):
        month -= 1
    return month


def _sha256(path: Path) -> str:
    return hashlib.sha256(path.read_bytes()).hexdigest()


def provenance_attrs(coefficient_directory: str, months: Iterable[int]) -> dict:
    """date_created, license and the coefficient files of some months by their SHA-256
    digests, as ionpred-map writes them; coefficients_synthetic says whether any file is the
    one of the demonstration set that comes with the package."""
    from ._predictor import demo_directory  # the package's own set

    files = []
    synthetic = False
    for month in sorted(set(int(m) for m in months)):
        name = f"URSI{month + 10}.ASC"
        path = Path(coefficient_directory) / name
        if not path.is_file():
            continue
        digest = _sha256(path)
        demo = Path(demo_directory()) / name
        synthetic = synthetic or (demo.is_file() and _sha256(demo) == digest)
        files.append(f"{name}:{digest}")
    return {
        "date_created": datetime.datetime.now(datetime.timezone.utc).strftime(
            "%Y-%m-%dT%H:%M:%SZ"),
        "license": LICENSE,
        "coefficients_synthetic": "true" if synthetic else "false",
        "coefficients_sha256": " ".join(files),
    }


def global_attrs(coefficient_directory: str, history: str, months: Iterable[int] = (),
                 **inputs: Any) -> dict:
    """The run as global attributes, as ionpred-map writes them: the provenance of the
    coefficient files of `months` after the history."""
    provenance = provenance_attrs(coefficient_directory, months)
    attrs = {
        "Conventions": CONVENTIONS,
        "title": TITLE,
        "source": SOURCE,
        "history": f"{provenance['date_created']} {history}",
        **provenance,
        "comment": COMMENT,
    }
    attrs.update(inputs)
    attrs["coefficient_directory"] = coefficient_directory
    return attrs


def grid_coordinates(name: str, step: float, largest: float, first: float, end: float,
                     inclusive: bool) -> np.ndarray:
    """The coordinates of a grid step as ionpred-map builds them: first, first + step, ...
    while below end (or at it, when inclusive), each the single nearest to its decimal value
    with the decimals of the step (a step of 2.5 gives -90, -87.5, ...).

    Raises ValueError for a step that is not above 0 and at most `largest` degrees, or that
    has more than six decimals.
    """
    try:
        value = float(step)
    except (TypeError, ValueError):
        raise ValueError(f"{name} {step!r} is not a step in degrees such as 1, 2.5 or 0.25") \
            from None
    if not (0.0 < value <= largest):
        raise ValueError(f"{name}: the step must be above 0 and at most {largest:g} degrees")
    decimals = max(0, -decimal.Decimal(repr(value)).normalize().as_tuple().exponent)
    if decimals > MOST_STEP_DECIMALS:
        raise ValueError(
            f"{name} {value!r} is not a step in degrees such as 1, 2.5 or 0.25 "
            f"(at most {MOST_STEP_DECIMALS} decimals)")
    tolerance = 0.5 * 10.0 ** (-MOST_STEP_DECIMALS - 1)
    values = []
    k = 0
    while True:
        coordinate = first + k * value
        if coordinate > end + tolerance if inclusive else coordinate >= end - tolerance:
            break
        # The decimal text, read as a single. No decimal of at most six decimals lies close
        # enough to a midpoint of two singles for the double in between to round otherwise.
        values.append(np.float32(float(f"{coordinate:.{decimals}f}")) + np.float32(0.0))
        k += 1
    return np.array(values, dtype=np.float32)
