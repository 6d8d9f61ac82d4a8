"""ionpred.Predictor: the C++ library's predictions for numpy arrays, as xarray Datasets."""

from __future__ import annotations

import operator
import os
import warnings
from pathlib import Path
from typing import Any, Iterator, Optional, Union

import numpy as np
import xarray as xr

from . import _datasets, _ionpred, _local_time

PathLike = Union[str, "os.PathLike[str]"]

# The library reads a grid's days in calls of at most this many points, so that a long grid
# holds little memory besides its result.
_MOST_POINTS_PER_CALL = 1 << 22

_demo_warned = False


def demo_directory() -> str:
    """The synthetic demonstration set that comes with the package (package data)."""
    return str(Path(__file__).resolve().parent / "demo")


# The environment variable that names the coefficient directory when a call names none.
COEFFICIENTS_VARIABLE = "IONPRED_COEFFS"


def named_directory(coefficients: Optional[PathLike]) -> Optional[str]:
    """The coefficient directory by the one rule of every surface: the one given, else that of
    the environment variable IONPRED_COEFFS (when set and not empty); None when neither names
    one, for the demonstration set."""
    if coefficients is not None:
        return os.fspath(coefficients)
    return os.environ.get(COEFFICIENTS_VARIABLE) or None


def _warn_demo() -> None:
    global _demo_warned
    if not _demo_warned:
        _demo_warned = True
        warnings.warn(
            "ionpred: the bundled demonstration coefficients are synthetic, for trying the "
            "package, not for forecasting; pass the directory of the published monthly "
            "files URSI11.ASC to URSI22.ASC for real predictions",
            UserWarning,
            stacklevel=3,
        )


def whole_number(name: str, value: Any, least: int, meaning: str = "") -> int:
    """A whole number of at least `least`, or ValueError naming it."""
    try:
        number = -1 if isinstance(value, bool) else operator.index(value)
    except TypeError:
        number = -1
    if number < least:
        raise ValueError(f"{name} {value!r} is not a whole number of {least}{meaning} or more")
    return number


def thread_count(threads: Any) -> int:
    """Worker threads as the library takes them: 0 for one per hardware thread."""
    return whole_number("threads", threads, 0, " (one per hardware thread)")


def datetimes(time: Any) -> np.ndarray:
    """Times as datetime64[s] (naive times are UT; fractions of a second are dropped)."""
    try:
        return np.asarray(time, dtype="datetime64[s]")
    except (TypeError, ValueError) as error:
        raise ValueError(f"time {time!r} is not a date and time: {error}") from None


def _numbers(name: str, values: Any) -> np.ndarray:
    try:
        return np.asarray(values, dtype=np.float64)
    except (TypeError, ValueError):
        raise ValueError(f"{name} {values!r} is not a number or an array of numbers") from None


def labelled_inputs(inputs: tuple) -> Optional[tuple]:
    """Inputs of which some are xarray.DataArrays, as numpy arrays on the dimensions of their
    broadcast (by name, with coordinates that must agree), with those dimensions and the
    DataArrays' coordinates; None when none is a DataArray."""
    labelled = [v for v in inputs if isinstance(v, xr.DataArray)]
    if not labelled:
        return None
    if any(not isinstance(v, xr.DataArray) and np.ndim(v) != 0 for v in inputs):
        raise ValueError("give the other inputs as xarray.DataArrays or scalars when one is a "
                         "DataArray")
    dims = xr.broadcast(*xr.align(*labelled, join="exact"))[0].dims
    coords = {}
    for v in labelled:
        coords.update(v.coords)

    def on_dims(v: Any) -> Any:
        if not isinstance(v, xr.DataArray):
            return v
        ordered = v.transpose(*[d for d in dims if d in v.dims])
        return ordered.values.reshape([ordered.sizes[d] if d in v.dims else 1 for d in dims])

    return tuple(on_dims(v) for v in inputs), dims, coords


def _coordinate(values: np.ndarray, shape: tuple, dims: tuple) -> tuple:
    """An input as a coordinate on the dimensions along which it varies."""
    own = dims[len(dims) - values.ndim:]
    offset = len(shape) - values.ndim
    kept = [i for i, n in enumerate(values.shape) if n == shape[offset + i]]
    return tuple(own[i] for i in kept), values.reshape([values.shape[i] for i in kept])


class Predictor:
    """Predictions of foE, foF1 and foF2 (MHz), sunrise and sunset, from one coefficient set.

    Parameters
    ----------
    coefficients : str or path-like, optional
        The directory of the twelve monthly foF2 coefficient files URSI11.ASC (January) to
        URSI22.ASC (December). None (the default) takes the directory that the environment
        variable IONPRED_COEFFS names, as ionpred-map does, or when it is unset or empty the
        synthetic demonstration set that comes with the package, and warns once
        (UserWarning) that it is synthetic.

    Each file is read when a month first needs it, and kept. Every number equals that of the
    C++ library (and of the interactive ionpred program) for the same inputs, bit for bit.
    Long calls release the interpreter lock and run on threads of the library's own; Ctrl-C
    stops them. A Predictor may be shared by Python threads: their calls take turns.

    Raises ionpred.DataError (an OSError with .code, .path, .reason) when a coefficient file
    is missing or malformed, and ValueError, with the library's message, for invalid input.
    """

    def __init__(self, coefficients: Optional[PathLike] = None) -> None:
        directory = named_directory(coefficients)
        if directory is None:
            directory = demo_directory()
            _warn_demo()
        self._library = _ionpred.Predictor(directory)

    @property
    def coefficient_directory(self) -> str:
        """The directory the coefficient files are read from."""
        return self._library.coefficient_directory

    def __repr__(self) -> str:
        return f"ionpred.Predictor({self.coefficient_directory!r})"

    def points(self, latitude: Any, longitude: Any, time: Any, sunspot_number: Any, *,
               threads: int = 0, tz: Optional[str] = None) -> xr.Dataset:
        """Independent steps: one place, time and sunspot number per point.

        Parameters
        ----------
        latitude : array-like
            Degrees north, -90 to 90.
        longitude : array-like
            Degrees east, any finite value (taken modulo 360).
        time : array-like of numpy.datetime64
            Universal time, or anything ``numpy.asarray(time, 'datetime64[s]')`` takes
            (strings such as '1990-06-21T12:00'); naive times are UT; the years 1 to 32767.
        sunspot_number : array-like
            Sunspot number R, 0 to 400.
        threads : int
            Worker threads; 0 for one per hardware thread.
        tz : str, optional
            Add the coordinate local_time: the civil time of an IANA zone
            ('Europe/Berlin'), or 'LMT' for local mean time from the longitude.

        The four broadcast together by numpy's rules; the results have the broadcast shape,
        on dimension point (point_0, point_1, ... for more than one). When some are
        xarray.DataArrays (the others scalars), they broadcast by their dimension names
        instead, and the results are on those dimensions, with the DataArrays' coordinates.

        Returns
        -------
        xarray.Dataset
            foE, foF1 (NaN where no F1 layer is predicted), foF2 (MHz, float32); sunrise and
            sunset (local mean time, hours, float32, NaN where the sun does not rise or set);
            sun (int8 flags 0 rises_and_sets, 1 never_sets, 2 never_rises). The inputs are
            coordinates latitude, longitude, time and sunspot_number, each on the dimensions
            along which it varies; with tz, local_time after time, naive datetime64 wall-clock
            times with the attribute time_zone (on the dimensions of time, and for 'LMT' of
            longitude too).

        Raises ValueError for an unknown time zone, naming it.
        """
        where = None if tz is None else _local_time.zone(tz)
        labelled = labelled_inputs((latitude, longitude, time, sunspot_number))
        if labelled is not None:
            (latitude, longitude, time, sunspot_number), dims, coords = labelled
        lat = _numbers("latitude", latitude)
        lon = _numbers("longitude", longitude)
        times = datetimes(time)
        ssn = _numbers("sunspot_number", sunspot_number)
        count = thread_count(threads)
        shape = np.broadcast_shapes(lat.shape, lon.shape, times.shape, ssn.shape)

        def flat(values: np.ndarray) -> np.ndarray:
            return np.ascontiguousarray(np.broadcast_to(values, shape).ravel())

        *results, months = self._library.points_at_times(
            flat(lat), flat(lon), flat(times.view(np.int64)), flat(ssn), count)
        ds = points_dataset(shape, results, lat, lon, times, ssn, self._library,
                            dims if labelled is not None else None, months)
        if tz is not None:
            ds = with_local_time(ds, tz, where, times.view(np.int64), lon, shape)
        if labelled is not None:
            ds = ds.assign_coords({k: v for k, v in coords.items() if k not in ds.coords})
        return ds

    def grid(self, time: Any, sunspot_number: Any, *, lat_step: float = 1.0,
             lon_step: float = 1.0, threads: int = 0) -> xr.Dataset:
        """foE, foF1 and foF2 over a latitude-longitude grid at a list of universal times.

        Parameters
        ----------
        time : array-like of numpy.datetime64
            The universal times, one-dimensional (or one time), on any days of any years, in
            any order.
        sunspot_number : float or array-like
            Sunspot number R, 0 to 400: one for all the times, or one per time.
        lat_step, lon_step : float
            Steps in degrees: latitudes -90 to 90 and longitudes 0 up to but not including
            360, each the single nearest to its decimal value, as ``ionpred-map grid`` makes
            them (above 0, at most 180 and 360, at most six decimals).
        threads : int
            Worker threads; 0 for one per hardware thread.

        Returns
        -------
        xarray.Dataset
            foE, foF1 (NaN where none), foF2 (MHz, float32) over (time, latitude, longitude),
            sunspot_number a coordinate (scalar for one number, along time for one per time),
            with the variables, attributes and CF conventions of ``ionpred-map grid --format
            netcdf``: ``to_netcdf()`` writes the same values in the same compressed chunks,
            the time in hours since the start of the first time's year. Each time's maps
            equal those of a grid of that time alone, bit for bit.
        """
        seconds, ssn = grid_inputs(time, sunspot_number)
        count = thread_count(threads)
        latitudes, longitudes = grid_places(lat_step, lon_step)
        values = self._grid_values(seconds, ssn, latitudes, longitudes, count)
        ssn_text = repr(float(ssn)) if ssn.ndim == 0 else "sunspot_number"
        history = (f"ionpred.Predictor({self.coefficient_directory!r}).grid(time, "
                   f"{ssn_text}, lat_step={lat_step!r}, lon_step={lon_step!r})")
        return grid_dataset(values, seconds, latitudes, longitudes, ssn, self._library, history)

    def _grid_values(self, seconds: np.ndarray, ssn: np.ndarray, latitudes: np.ndarray,
                     longitudes: np.ndarray, threads: int) -> np.ndarray:
        """foE, foF1, foF2 (float32, NaN where none) over (time, latitude, longitude) of the
        checked inputs of grid()."""
        values = np.empty((3, seconds.size, latitudes.size, longitudes.size), dtype=np.float32)
        per_call = max(1, _MOST_POINTS_PER_CALL // max(1, latitudes.size * longitudes.size))
        for year, day, number, at, fields in grid_calls(seconds, ssn):
            for first in range(0, at.size, per_call):
                part = slice(first, first + per_call)
                values[:, at[part]] = self._library.grid(
                    year, day, number, *(f[part] for f in fields), latitudes, longitudes,
                    threads)
        return values

    def day(self, latitude: float, longitude: float, date: Any, sunspot_number: float,
            interval_minutes: int = 60, *, tz: Optional[str] = None) -> xr.Dataset:
        """The diurnal table of one place, as the interactive ionpred program prints it.

        Parameters
        ----------
        latitude, longitude : float
            Degrees north (-90 to 90) and east (any finite value).
        date : numpy.datetime64 or str
            The day ('1990-06-21'); a time of day in it is ignored.
        sunspot_number : float
            Sunspot number R, 0 to 400.
        interval_minutes : int
            Minutes between the rows: 00:00, then every interval for as long as the time is at
            most 24:00.
        tz : str, optional
            Add the coordinate local_time along time: the civil time of an IANA zone
            ('Europe/Berlin'), or 'LMT' for local mean time from the longitude.

        Returns
        -------
        xarray.Dataset
            foE, foF1 (NaN where none), foF2 (MHz) over time (the universal times, the last
            row 24:00 being the next day's 00:00), with ut (hours 0 to 24) as a coordinate;
            sunrise, sunset and sun of the day, as the table's header shows them; with tz,
            local_time after time (naive datetime64 wall-clock times, attribute time_zone).

        Raises ValueError for an unknown time zone, naming it.
        """
        where = None if tz is None else _local_time.zone(tz)
        when = datetimes(date)
        if when.ndim != 0:
            raise ValueError("date: give one day")
        interval = whole_number("interval_minutes", interval_minutes, 1)
        midnight = when.astype("datetime64[D]").astype("datetime64[s]")
        year, day_of_year = (int(v[0]) for v in
                             _ionpred.universal_times(midnight.reshape(1).view(np.int64))[:2])
        lat, lon, ssn = (float(_numbers(name, v)) for name, v in
                         (("latitude", latitude), ("longitude", longitude),
                          ("sunspot_number", sunspot_number)))
        minutes = np.arange(0, 24 * 60 + 1, interval, dtype=np.int64)
        size = minutes.size
        foe, fof1, fof2, sunrise, sunset, sun = self._library.points_of_fields(
            np.full(size, lat), np.full(size, lon), np.full(size, year, np.int64),
            np.full(size, day_of_year, np.int64), minutes // 60, minutes % 60,
            np.zeros(size, np.int64), np.full(size, ssn), 0)
        dims = ("time",)
        data = {name: _datasets.frequency(name, dims, values)
                for name, values in (("foE", foe), ("foF1", fof1), ("foF2", fof2))}
        data.update(_datasets.sun_variables((), sunrise[0], sunset[0], sun[0]))
        coords = {
            "time": _input_coordinate((dims, _datasets.time_values(
                midnight.view(np.int64) + 60 * minutes)), _datasets.TIME_ATTRS),
            "ut": _input_coordinate((dims, minutes / 60.0),
                                    {"long_name": "universal time of the day", "units": "h"}),
            "latitude": xr.Variable((), lat, _datasets.LATITUDE_ATTRS),
            "longitude": xr.Variable((), lon, _datasets.LONGITUDE_ATTRS),
            "sunspot_number": xr.Variable((), ssn, _datasets.SUNSPOT_ATTRS),
        }
        attrs = _datasets.global_attrs(
            self._library,
            f"ionpred.Predictor({self.coefficient_directory!r}).day({lat!r}, {lon!r}, "
            f"'{when.astype('datetime64[D]')}', {ssn!r}, interval_minutes={interval})",
            [_datasets.month_of_day(year, day_of_year)],
            year=np.int32(year), day_of_year=np.int32(day_of_year))
        ds = xr.Dataset(data, coords, attrs)
        if tz is not None:
            seconds = midnight.view(np.int64) + 60 * minutes
            ds = with_local_time(ds, tz, where, seconds, np.float64(lon), seconds.shape)
        return ds

    def load_month_of(self, time: Any) -> None:
        """Reads the coefficient file of the month of a time, unless it has been read, so
        that a missing file is reported before any work (ionpred.DataError)."""
        fields = _ionpred.universal_times(datetimes(time).reshape(1).view(np.int64))
        self._library.load_month_of(int(fields[0][0]), int(fields[1][0]))


def with_local_time(ds: xr.Dataset, tz: str, where: Any, seconds: np.ndarray,
                    longitude: np.ndarray, shape: tuple) -> xr.Dataset:
    """A Dataset with the coordinate local_time right after time: the times (datetime64[s]
    counts, as broadcast with the results' shape) in the zone `where`, or for local mean time
    (where None) at the longitudes (as broadcast)."""
    if where is None:
        offsets = _local_time.mean_time_offsets(longitude)
    else:
        offsets = _local_time.zone_offsets(seconds, where)
    local = seconds + offsets  # the shape of the broadcast of time (and longitude)
    dims = ds.foE.dims
    on = _coordinate(local, shape, dims) if local.ndim else ((), local)
    variable = xr.Variable(on[0], _datasets.time_values(on[1]), _local_time.attrs(tz),
                           _datasets.compressed(on[1], {}))
    coords = {}
    for name, value in ds.coords.items():
        coords[name] = value.variable
        if name == "time":
            coords["local_time"] = variable
    return xr.Dataset({name: v.variable for name, v in ds.data_vars.items()}, coords, ds.attrs)


def grid_inputs(time: Any, sunspot_number: Any) -> tuple:
    """The times of a grid as datetime64[s] counts (one-dimensional) and its sunspot numbers
    (float64, 0-d for one, else one per time), or ValueError."""
    times = datetimes(time)
    if times.ndim == 0:
        times = times.reshape(1)
    if times.ndim != 1 or times.size == 0:
        raise ValueError("time: give one universal time or a one-dimensional array of them")
    ssn = _numbers("sunspot_number", sunspot_number)
    if ssn.ndim != 0 and ssn.shape != times.shape:
        raise ValueError(f"sunspot_number: give one number or one per time ({times.size}), "
                         f"not an array of shape {ssn.shape}")
    return np.ascontiguousarray(times.view(np.int64)), ssn


def grid_calls(seconds: np.ndarray, ssn: np.ndarray) -> Iterator[tuple]:
    """The library's grid calls for times (datetime64[s] counts) and their sunspot numbers:
    one per day and sunspot number, as (year, day of the year, sunspot number, the indices of
    its times in their order, (hours, minutes, seconds) of those times)."""
    year, day, hour, minute, second = _ionpred.universal_times(seconds)
    numbers = np.broadcast_to(ssn, seconds.shape)
    order = np.lexsort((numbers, day, year))  # stable: each call's times in their order
    y, d, n = year[order], day[order], numbers[order]
    starts = np.flatnonzero(np.concatenate(
        ([True], (y[1:] != y[:-1]) | (d[1:] != d[:-1]) | (n[1:] != n[:-1]))))
    for first, last in zip(starts, np.append(starts[1:], order.size)):
        at = order[first:last]
        yield int(y[first]), int(d[first]), float(n[first]), at, (hour[at], minute[at],
                                                                    second[at])


def grid_places(lat_step: float, lon_step: float) -> tuple:
    """Latitudes and longitudes (float32) of grid steps, as ionpred-map makes them."""
    return (_datasets.grid_coordinates("lat_step", lat_step, 180.0, -90.0, 90.0, True),
            _datasets.grid_coordinates("lon_step", lon_step, 360.0, 0.0, 360.0, False))


def _input_coordinate(on: tuple, attrs: dict) -> xr.Variable:
    """An input as a coordinate of (dimensions, values), compressed in files as the results."""
    return xr.Variable(*on, attrs, _datasets.compressed(on[1], {}))


def points_dataset(shape: tuple, results: tuple, lat: np.ndarray, lon: np.ndarray,
                   times: np.ndarray, ssn: np.ndarray, library: Any,
                   dims: Optional[tuple] = None, months: Any = None) -> xr.Dataset:
    """The Dataset of points(): results of the broadcast shape (on dims, by default point
    for one dimension, point_0, point_1, ... for more), inputs as coordinates, the provenance
    of the months as `library` (the extension's Predictor) read them: `months`, or when None
    those of the times."""
    if dims is None:
        dims = ("point",) if len(shape) == 1 else tuple(f"point_{i}" for i in range(len(shape)))
    foe, fof1, fof2, sunrise, sunset, sun = (np.reshape(r, shape) for r in results)
    data = {name: _datasets.frequency(name, dims, values)
            for name, values in (("foE", foe), ("foF1", fof1), ("foF2", fof2))}
    data.update(_datasets.sun_variables(dims, sunrise, sunset, sun))
    time_dims, time_values = _coordinate(times.view(np.int64), shape, dims)
    coords = {
        "latitude": _input_coordinate(_coordinate(lat, shape, dims), _datasets.LATITUDE_ATTRS),
        "longitude": _input_coordinate(_coordinate(lon, shape, dims), _datasets.LONGITUDE_ATTRS),
        "time": _input_coordinate((time_dims, _datasets.time_values(time_values)),
                                  _datasets.TIME_ATTRS),
        "sunspot_number": _input_coordinate(_coordinate(ssn, shape, dims),
                                            _datasets.SUNSPOT_ATTRS),
    }
    if months is None:
        months = _datasets.months_of(times.view(np.int64))
    attrs = _datasets.global_attrs(library, "ionpred.Predictor.points", months)
    return xr.Dataset(data, coords, attrs)


def grid_dataset(values: Any, seconds: np.ndarray, latitudes: np.ndarray,
                 longitudes: np.ndarray, sunspot_number: np.ndarray, library: Any,
                 history: str) -> xr.Dataset:
    """The Dataset of grid(): values (3, time, latitude, longitude), numpy or dask, the
    sunspot numbers (0-d, or one per time), the provenance of the months as `library` (the
    extension's Predictor) read them.

    The attributes year, first_day_of_year and last_day_of_year (and sunspot_number, for one
    number) are those of ionpred-map's files, for times within one year; times of several
    years have none of them."""
    year, day = _ionpred.universal_times(seconds)[:2]
    dims = ("time", "latitude", "longitude")
    chunks = _datasets.grid_chunks(latitudes.size, longitudes.size)
    data = {name: _datasets.frequency(name, dims, values[k], chunks)
            for k, name in enumerate(("foE", "foF1", "foF2"))}
    first_year = int(year[np.argmin(seconds)])
    time = xr.Variable(("time",), _datasets.time_values(seconds), _datasets.TIME_ATTRS,
                       {"units": f"hours since {first_year:04d}-01-01 00:00:00",
                        "calendar": "proleptic_gregorian", "dtype": "float64",
                        "_FillValue": None})
    ssn = np.asarray(sunspot_number, np.float32)
    # Coordinates without a fill value, as in ionpred-map's files.
    coords = {
        "time": time,
        "latitude": xr.Variable(("latitude",), latitudes,
                                {**_datasets.LATITUDE_ATTRS, "axis": "Y"}, {"_FillValue": None}),
        "longitude": xr.Variable(("longitude",), longitudes,
                                 {**_datasets.LONGITUDE_ATTRS, "axis": "X"}, {"_FillValue": None}),
        "sunspot_number": xr.Variable(("time",) if ssn.ndim else (), ssn,
                                      _datasets.SUNSPOT_ATTRS, {"_FillValue": None}),
    }
    inputs = {}
    if np.all(year == year[0]):
        inputs.update(year=np.int32(year[0]), first_day_of_year=np.int32(day.min()),
                      last_day_of_year=np.int32(day.max()))
    if ssn.ndim == 0:
        inputs["sunspot_number"] = ssn
    attrs = _datasets.global_attrs(library, history, _datasets.months_of(seconds), **inputs)
    return xr.Dataset(data, coords, attrs)
