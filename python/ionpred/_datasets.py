"""The Datasets that ionpred returns: their variables, coordinates and CF attributes.

The grid's names, units, long names and fill value are those of the NetCDF files that
``ionpred-map grid --format netcdf`` writes, so that ``Dataset.to_netcdf()`` gives a file with
the same values and attributes.
"""

from __future__ import annotations

import datetime
import decimal
import hashlib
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


# The compression of the arrays of results, as ionpred-map writes its NetCDF files: the
# deflate filter at zlib level 1 after the shuffle filter. Dataset.to_netcdf() takes it from the
# variables' encodings.
COMPRESSION = {"zlib": True, "complevel": 1, "shuffle": True}
# A grid's maps go into the files in chunks of one time and this many bands of latitude.
GRID_CHUNK_BANDS = 8


def grid_chunks(rows: int, columns: int) -> tuple:
    """The chunk of a grid's frequencies in ionpred-map's files: one time, a band of latitude
    (an eighth of the rows, rounded up), every longitude."""
    return (1, max(1, min(rows, -(-rows // GRID_CHUNK_BANDS))), max(1, columns))


def compressed(values: Any, encoding: dict, chunks: Any = None) -> dict:
    """An encoding with the files' compression for an array (none for a scalar, which has no
    chunks), and chunks when given (dropped by to_netcdf() for a part of the array)."""
    if np.ndim(values) == 0:
        return encoding
    encoding = {**encoding, **COMPRESSION}
    if chunks is not None:
        encoding.update(chunksizes=tuple(chunks), original_shape=tuple(np.shape(values)))
    return encoding


def frequency(name: str, dims: Sequence[str], values: Any, chunks: Any = None) -> xr.Variable:
    """A critical frequency (MHz) with its CF attributes, the files' fill value and their
    compression (in `chunks` when given)."""
    attrs = {"long_name": LAYERS[name], "units": "MHz"}
    if name == "foF1":
        attrs["comment"] = FOF1_COMMENT
    return xr.Variable(dims, values, attrs,
                       compressed(values, {"_FillValue": FILL_VALUE}, chunks))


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
            compressed(values, {"_FillValue": FILL_VALUE}),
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
            compressed(sun, {}),
        ),
    }


def time_values(seconds: np.ndarray) -> np.ndarray:
    """Times (datetime64[s] counts) as xarray keeps them: datetime64[ns] within the years 1678
    to 2261, proleptic Gregorian cftime dates otherwise."""
    times = seconds.astype("datetime64[s]")
    if times.size == 0 or (times.min() >= _NS_FIRST and times.max() <= _NS_LAST):
        return times.astype("datetime64[ns]")
    import cftime  # comes with netCDF4

    # Whole seconds, converted exactly (integer arithmetic within cftime).
    return cftime.num2date(np.asarray(seconds, np.int64), "seconds since 1970-01-01 00:00:00",
                           calendar="proleptic_gregorian", has_year_zero=True)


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


def months_of(seconds: np.ndarray) -> np.ndarray:
    """The months (1 to 12) in which times (datetime64[s] counts) fall, each once."""
    months = np.asarray(seconds).astype("datetime64[s]").astype("datetime64[M]").view(np.int64)
    return np.unique(months % 12) + 1


# The SHA-256 digests of the demonstration files URSI11.ASC (January) to URSI22.ASC, as
# ionpred-map knows them (a test compares them with the package's own files).
DEMONSTRATION_DIGESTS = (
    "90ce3c84f8a98d501fb55718bf51318a96575ea6802ea0e77d3e695c7c7d11b8",
    "2efe607f26292a0e7b862f1ccde6f9aa099dc69086ed22616047109649bee39b",
    "3ee3e2fb1bc2e774a23d3b64706fff9648489e8d626afea4c50c4c87891b573e",
    "0504dfa0f7d47c6c8b7a6eb8b614e52395c7e50073d7b71c59a91ae08845beca",
    "fd0af4dfbf1df35454f0d253555809c7b42fc73a42770550940f6771526bc80a",
    "72c5af652feb5ca9005ac3a1fd92dfc50ec88fbb1d2e3e2aa228760791138af4",
    "4f0c4298981f1b08ac4160fe77fcb596f508d0a43dfca9469daa569368094068",
    "497b8c758941d2b7ce29d08b0afd460e89aeac4e406f069aaf599518be8f6fa2",
    "7e408281171fbf3214301a44c80ca04d4ef7c10c37ec89dbe178ed2d845b3aa9",
    "6de1975c97d4bcbc819b1b38e766a84565c2c00fc0bb7a4b85427273eb3c1f1c",
    "673b684c7edd3a8a4f5af77db52ecb75c86b596445a035b4c18adc96a169669e",
    "02c39e4d190844ed41554c0ded74a323401046c4b9f84d3c70643bbfb7936085",
)


def provenance_attrs(library: Any, months: Iterable[int]) -> dict:
    """date_created, license and the coefficient files of some months by their SHA-256
    digests, as ionpred-map writes them: the digests of the bytes that the library read each
    month's numbers from, kept when it read the file (which is not read again here).
    coefficients_synthetic says whether any of them is the file of the demonstration set.

    `library` is the extension's Predictor, which has read every month of `months`.
    """
    files = []
    synthetic = False
    for month in sorted(set(int(m) for m in months)):
        name = f"URSI{month + 10}.ASC"
        content = library.coefficient_bytes(month)
        if content is None:
            raise RuntimeError(f"ionpred: the provenance of {name}, which was not read")
        digest = hashlib.sha256(content).hexdigest()
        synthetic = synthetic or digest == DEMONSTRATION_DIGESTS[month - 1]
        files.append(f"{name}:{digest}")
    return {
        "date_created": datetime.datetime.now(datetime.timezone.utc).strftime(
            "%Y-%m-%dT%H:%M:%SZ"),
        "license": LICENSE,
        "coefficients_synthetic": "true" if synthetic else "false",
        "coefficients_sha256": " ".join(files),
    }


def global_attrs(library: Any, history: str, months: Iterable[int] = (),
                 **inputs: Any) -> dict:
    """The run as global attributes, as ionpred-map writes them: the provenance of the
    coefficient files of `months`, as `library` (the extension's Predictor) read them, after
    the history."""
    provenance = provenance_attrs(library, months)
    attrs = {
        "Conventions": CONVENTIONS,
        "title": TITLE,
        "source": SOURCE,
        "history": f"{provenance['date_created']} {history}",
        **provenance,
        "comment": COMMENT,
    }
    attrs.update(inputs)
    attrs["coefficient_directory"] = library.coefficient_directory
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
