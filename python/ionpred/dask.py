"""ionpred.dask: large grids and point tables as lazy, dask-backed xarray Datasets.

    >>> from dask.distributed import Client
    >>> import ionpred.dask
    >>> client = Client("tcp://scheduler:8786")
    >>> times = numpy.arange("1990-06-01", "1990-07-01", numpy.timedelta64(1, "h"),
    ...                      dtype="datetime64[s]")
    >>> ds = ionpred.dask.grid("/data/ursi", times, 100, lat_step=0.5, lon_step=0.5,
    ...                        ship=True)
    >>> ds.to_zarr("june.zarr")            # each block computed and written by one worker
    >>> ionpred.dask.grid_to_zarr("/data/ursi", times, 100, "june.zarr", ship=True)  # the same
    >>> paths = ionpred.dask.grid_to_netcdf("/data/ursi", times, 100, "june", ship=True)

One task per block of times (grid) or of points (points). Each task builds its own
ionpred.Predictor on the worker, from the coefficient directory (which every worker must then
see at that path), or, with ship=True, from the bytes that the months' numbers were read from
here, which the graph carries (read once here; no shared file system needed). The months are
read here in any case, and the Dataset's provenance is that of the files as read here. The
tasks are independent, and each writes its own block (its zarr chunks, or with
grid_to_netcdf() its own NetCDF file), so throughput grows with the workers; ``.compute()``
gives exactly what Predictor.grid() and Predictor.points() give in one process. Inputs are
checked here, before any task runs, with the messages of the in-process calls.
"""

from __future__ import annotations

import atexit
import contextlib
import hashlib
import os
import shutil
import tempfile
import threading
from pathlib import Path
from typing import Any, Iterator, Optional, Union

import dask
import dask.array as da
import numpy as np
import xarray as xr

from . import _datasets, _ionpred
from ._predictor import (Predictor, _numbers, datetimes, demo_directory, grid_calls,
                         grid_dataset, grid_inputs, grid_places, named_directory,
                         points_dataset, thread_count, whole_number)

PathLike = Union[str, "os.PathLike[str]"]

__all__ = ["grid", "grid_to_netcdf", "grid_to_zarr", "points"]


def _source(coefficients: Optional[PathLike], ship: bool, times: np.ndarray) -> tuple:
    """Where the tasks find the coefficients, and the extension's Predictor that has read every
    month of the times here, by whose bytes the Dataset names the coefficients.

    ("demo",) for the workers' own demonstration set, ("directory", path), or ("files",
    {name: bytes}) with the bytes that the months' numbers were read from here.
    """
    named = named_directory(coefficients)
    own_demo = named is None and not ship
    if named is None:
        Predictor()  # the warning that the set is synthetic, here and once
        named = demo_directory()
    directory = named
    reader = _ionpred.Predictor(directory)
    months = np.unique(times.astype("datetime64[M]"))
    year, day = _ionpred.universal_times(months.astype("datetime64[s]").view(np.int64))[:2]
    numbers = set()
    for y, d in zip(year, day):
        reader.load_month_of(int(y), int(d))
        numbers.add(_datasets.month_of_day(int(y), int(d)))
    if own_demo:
        return ("demo",), reader
    if not ship:
        return ("directory", directory), reader
    files = {f"URSI{month + 10}.ASC": reader.coefficient_bytes(month) for month in sorted(numbers)}
    return ("files", files), reader


# The Predictors of a worker's threads on shipped coefficients, by the digests of the files,
# each on a folder of the files kept for the life of the process: a task on the same files
# takes the Predictor of the task before, with the months it has read.
_shipped = threading.local()
_SHIPPED_KEPT = 4  # sets of files per thread


def _shipped_predictor(files: dict) -> Predictor:
    kept = getattr(_shipped, "predictors", None)
    if kept is None:
        kept = _shipped.predictors = {}
    key = tuple(sorted((name, hashlib.sha256(content).hexdigest())
                       for name, content in files.items()))
    if key not in kept:
        if len(kept) >= _SHIPPED_KEPT:
            shutil.rmtree(kept.pop(next(iter(kept))).coefficient_directory, True)
        directory = tempfile.mkdtemp(prefix="ionpred-")
        atexit.register(shutil.rmtree, directory, True)
        for name, content in files.items():
            Path(directory, name).write_bytes(content)
        kept[key] = Predictor(directory)
    return kept[key]


@contextlib.contextmanager
def _worker_predictor(source: tuple) -> Iterator[Predictor]:
    """A Predictor on a worker, for one task."""
    if source[0] == "demo":  # the worker's own, whatever its environment names
        yield Predictor(demo_directory())
    elif source[0] == "directory":
        yield Predictor(source[1])
    else:
        yield _shipped_predictor(source[1])


def _grid_block(source: tuple, seconds: np.ndarray, sunspot_number: np.ndarray,
                lat_step: float, lon_step: float, threads: int) -> np.ndarray:
    with _worker_predictor(source) as predictor:
        return predictor._grid_values(seconds, np.asarray(sunspot_number, np.float64),
                                      *grid_places(lat_step, lon_step), threads)


def _points_block(source: tuple, latitude: np.ndarray, longitude: np.ndarray,
                  seconds: np.ndarray, sunspot_number: np.ndarray, threads: int) -> np.ndarray:
    with _worker_predictor(source) as predictor:
        *results, _ = predictor._library.points_at_times(latitude, longitude, seconds,
                                                         sunspot_number, threads)
    return np.stack([r.astype(np.float32) for r in results])  # the flags 0, 1, 2 stay exact


def grid(coefficients: Optional[PathLike], times: Any, sunspot_number: Any, *,
         lat_step: float = 1.0, lon_step: float = 1.0, time_chunk: int = 24,
         threads: int = 1, ship: bool = False) -> xr.Dataset:
    """Predictor(coefficients).grid(times, sunspot_number, ...) as a lazy Dataset.

    Parameters
    ----------
    coefficients : str, path-like or None
        The coefficient directory, as for ionpred.Predictor (None: that of IONPRED_COEFFS
        here, else the demonstration set).
    times, sunspot_number, lat_step, lon_step
        As for Predictor.grid().
    time_chunk : int
        Times per task (and per dask chunk along time).
    threads : int
        Library threads of each task; the default 1 leaves the parallelism to the workers.
    ship : bool
        Read the coefficient files here and carry the bytes their numbers were read from in
        the graph, so that workers need not see the directory.

    Returns
    -------
    xarray.Dataset
        The variables, coordinates and attributes of Predictor.grid(), foE, foF1 and foF2
        backed by dask arrays chunked (time_chunk, latitude, longitude).
    """
    plan = _GridPlan(coefficients, times, sunspot_number, lat_step, lon_step, time_chunk,
                     threads, ship)
    return _lazy_grid(plan, lat_step, lon_step, "grid")


def _lazy_grid(plan: "_GridPlan", lat_step: float, lon_step: float, call: str) -> xr.Dataset:
    """The lazy Dataset of a grid on a cluster, its history that of ionpred.dask.CALL."""
    blocks = [da.from_delayed(
        dask.delayed(_grid_block, pure=True)(plan.shipped, block, numbers, lat_step, lon_step,
                                             plan.threads),
        (3, block.size, plan.latitudes.size, plan.longitudes.size), dtype=np.float32)
        for block, numbers in plan.blocks()]
    stacked = da.concatenate(blocks, axis=1)
    history = (f"ionpred.dask.{call}({plan.directory!r}, times, {plan.ssn_text}, "
               f"lat_step={lat_step!r}, lon_step={lon_step!r})")
    return grid_dataset(stacked, plan.seconds, plan.latitudes, plan.longitudes, plan.ssn,
                        plan.reader, history)


class _GridPlan:
    """The checked inputs of a grid on a cluster, where its tasks find the coefficients, and
    its blocks of times."""

    def __init__(self, coefficients: Optional[PathLike], times: Any, sunspot_number: Any,
                 lat_step: float, lon_step: float, time_chunk: int, threads: int,
                 ship: bool) -> None:
        self.seconds, self.ssn = grid_inputs(times, sunspot_number)
        self.chunk = whole_number("time_chunk", time_chunk, 1)
        self.threads = thread_count(threads)
        self.latitudes, self.longitudes = grid_places(lat_step, lon_step)
        for year, day, number, _, fields in grid_calls(self.seconds, self.ssn):
            _ionpred.check_grid(year, day, number, *fields, self.latitudes, self.longitudes)
        source, self.reader = _source(coefficients, ship, self.seconds.astype("datetime64[s]"))
        self.directory = self.reader.coefficient_directory
        self.shipped = dask.delayed(source, pure=True, traverse=False)
        self.ssn_text = repr(float(self.ssn)) if self.ssn.ndim == 0 else "sunspot_number"

    def blocks(self) -> Iterator[tuple]:
        """The times (datetime64[s] counts) and sunspot numbers of each task, in order."""
        for first in range(0, self.seconds.size, self.chunk):
            part = slice(first, first + self.chunk)
            yield self.seconds[part], self.ssn if self.ssn.ndim == 0 else self.ssn[part]


def _zarr_block(source: tuple, seconds: np.ndarray, sunspot_number: np.ndarray,
                lat_step: float, lon_step: float, threads: int, store: str, first: int) -> int:
    """Computes a block of a grid and writes it into its chunks of the zarr store, as xarray
    writes the values (NaN as the variable's fill value): the index of its first time."""
    import zarr

    with _worker_predictor(source) as predictor:
        values = predictor._grid_values(seconds, np.asarray(sunspot_number, np.float64),
                                        *grid_places(lat_step, lon_step), threads)
    group = zarr.open_group(store, mode="r+")
    for k, name in enumerate(("foE", "foF1", "foF2")):
        target = group[name]
        layer = values[k]
        if target.fill_value is not None and np.isnan(layer).any():
            layer = np.where(np.isnan(layer), np.float32(target.fill_value), layer)
        target[first:first + seconds.size] = layer
    return first


def grid_to_zarr(coefficients: Optional[PathLike], times: Any, sunspot_number: Any,
                 store: PathLike, *, lat_step: float = 1.0, lon_step: float = 1.0,
                 time_chunk: int = 24, threads: int = 1, ship: bool = False,
                 compute: bool = True) -> Any:
    """Predictor(coefficients).grid(times, sunspot_number, ...) written to a zarr store, one
    task per block of time_chunk times that computes it and writes its own chunks: no single
    writer, one task per block, and no values travel between the workers and here.

    The arguments are those of grid(); `store` is the path of the zarr store (a folder that
    every worker reaches at that path), made (or replaced) here with the variables,
    coordinates and attributes that ``grid(...).to_zarr(store)`` writes, in chunks of
    time_chunk times. ``xarray.open_zarr(store)`` reads it back.

    Returns the store's path once every block is written (on the current dask scheduler, the
    cluster of a dask.distributed Client if one is active), or with compute=False the
    dask.delayed object that writes the blocks.
    """
    plan = _GridPlan(coefficients, times, sunspot_number, lat_step, lon_step, time_chunk,
                     threads, ship)
    path = os.fspath(store)
    # The metadata and the coordinates, written here; the blocks are left to the tasks.
    _lazy_grid(plan, lat_step, lon_step, "grid_to_zarr").to_zarr(path, mode="w", compute=False)
    tasks = [dask.delayed(_zarr_block, pure=False)(
        plan.shipped, block, numbers, lat_step, lon_step, plan.threads, path, k * plan.chunk)
        for k, (block, numbers) in enumerate(plan.blocks())]
    written = dask.delayed(lambda _: path, pure=False)(tasks)
    return written.compute() if compute else written


def _grid_file(source: tuple, seconds: np.ndarray, sunspot_number: np.ndarray,
               lat_step: float, lon_step: float, threads: int, path: str, directory: str,
               history: str) -> str:
    """Computes a block of a grid and writes it to a NetCDF file of its own: the path."""
    with _worker_predictor(source) as predictor:
        ds = predictor.grid(seconds.astype("datetime64[s]"), sunspot_number, lat_step=lat_step,
                            lon_step=lon_step, threads=threads)
    ds.attrs["history"] = f"{ds.attrs['date_created']} {history}"
    ds.attrs["coefficient_directory"] = directory
    # The file is this task's alone: the write needs the process's HDF5 lock, not the lock
    # through the scheduler that xarray takes inside a task of a cluster (a round trip per
    # variable and attribute).
    with dask.config.set(scheduler="synchronous"):
        ds.to_netcdf(path)
    return path


def grid_to_netcdf(coefficients: Optional[PathLike], times: Any, sunspot_number: Any,
                   directory: PathLike, *, lat_step: float = 1.0, lon_step: float = 1.0,
                   time_chunk: int = 24, threads: int = 1, ship: bool = False,
                   prefix: str = "grid", compute: bool = True) -> Any:
    """Predictor(coefficients).grid(times, sunspot_number, ...) written as NetCDF files, one
    per block of time_chunk times, each by the task that computes it: no single writer, and
    no values travel between the workers and here.

    The arguments are those of grid(); `directory` (made here when missing, storage that every
    worker reaches at that path) receives the files PREFIX-00000.nc, PREFIX-00001.nc, ... in
    the order of the times, each the NetCDF file of Predictor.grid() for its times (with its
    own provenance, the directory and history of this call). ``xarray.open_mfdataset(paths)``
    reads them back as one Dataset.

    Returns the paths once the files are written (on the current dask scheduler, the cluster
    of a dask.distributed Client if one is active), or with compute=False the dask.delayed
    object that writes them and gives the paths.
    """
    plan = _GridPlan(coefficients, times, sunspot_number, lat_step, lon_step, time_chunk,
                     threads, ship)
    folder = Path(directory)
    folder.mkdir(parents=True, exist_ok=True)
    history = (f"ionpred.dask.grid_to_netcdf({plan.directory!r}, times, {plan.ssn_text}, "
               f"lat_step={lat_step!r}, lon_step={lon_step!r})")
    tasks = [dask.delayed(_grid_file, pure=False)(
        plan.shipped, block, numbers, lat_step, lon_step, plan.threads,
        str(folder / f"{prefix}-{k:05d}.nc"), plan.directory, history)
        for k, (block, numbers) in enumerate(plan.blocks())]
    written = dask.delayed(list, pure=False)(tasks)
    return written.compute() if compute else written


def points(coefficients: Optional[PathLike], latitude: Any, longitude: Any, time: Any,
           sunspot_number: Any, *, chunk: int = 1 << 18, threads: int = 1,
           ship: bool = False) -> xr.Dataset:
    """Predictor(coefficients).points(latitude, longitude, time, sunspot_number) as a lazy
    Dataset, one task per chunk of points.

    The inputs broadcast as for Predictor.points(); chunk is the number of points of a task
    (of the broadcast inputs in C order); threads and ship are as for grid(). The Dataset has
    the variables and coordinates of Predictor.points(), backed by dask arrays.
    """
    lat = _numbers("latitude", latitude)
    lon = _numbers("longitude", longitude)
    times = datetimes(time)
    ssn = _numbers("sunspot_number", sunspot_number)
    size = whole_number("chunk", chunk, 1)
    count = thread_count(threads)
    shape = np.broadcast_shapes(lat.shape, lon.shape, times.shape, ssn.shape)
    flat = [np.ascontiguousarray(np.broadcast_to(v, shape).ravel())
            for v in (lat, lon, times.view(np.int64), ssn)]
    _ionpred.check_points_at_times(*flat)
    source, reader = _source(coefficients, ship, flat[2].astype("datetime64[s]"))

    shipped = dask.delayed(source, pure=True, traverse=False)
    total = flat[0].size
    blocks = []
    for first in range(0, total, size):
        part = [v[first:first + size] for v in flat]
        task = dask.delayed(_points_block, pure=True)(shipped, *part, count)
        blocks.append(da.from_delayed(task, (6, part[0].size), dtype=np.float32))
    stacked = da.concatenate(blocks, axis=1) if blocks else da.zeros((6, 0), np.float32)
    results = tuple(stacked[k] for k in range(5)) + (stacked[5].astype(np.int8),)
    return points_dataset(shape, results, lat, lon, times, ssn, reader)
