#!/usr/bin/env python3
"""Times a year of hourly maps written to zarr and to NetCDF on 1, 2 and 4 workers of a
dask.distributed LocalCluster, against the same grid computed in one process on as many threads
and written by it, and prints the times and the speed-ups.

    PYTHONPATH=build/python taskset -c 11-14 /usr/bin/python3 bench/dask_scaling.py

Routes, each from the inputs to the files on disk:
  in-process zarr     Predictor.grid(times, ssn, threads=N).to_zarr(store)
  in-process netcdf   Predictor.grid(times, ssn, threads=N).to_netcdf(path)
  cluster zarr        ionpred.dask.grid_to_zarr(..., ship=True) on N workers of one thread
                      (each task computes a block and writes its own zarr chunks)
  cluster netcdf      ionpred.dask.grid_to_netcdf(..., ship=True) on N workers (each task
                      computes a block and writes its own NetCDF file)
The cluster is started before its timings (a user starts it once). Every run writes into a
fresh folder; each figure is the median of the runs.
"""

import argparse
import logging
import shutil
import statistics
import sys
import tempfile
import time
import warnings
from pathlib import Path

import numpy as np

import ionpred
import ionpred.dask


def timed(run, repeats: int, scratch: Path) -> float:
    times = []
    for k in range(repeats):
        out = scratch / f"run-{k}"
        start = time.perf_counter()
        run(out)
        times.append(time.perf_counter() - start)
        shutil.rmtree(out, ignore_errors=True)
    return statistics.median(times)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--workers", default="1,2,4", help="worker counts, e.g. 1,2,4")
    parser.add_argument("--days", type=int, default=365, help="days of hourly maps from 1 Jan")
    parser.add_argument("--step", type=float, default=2.0, help="latitude and longitude step")
    parser.add_argument("--time-chunk", type=int, default=24, help="times per task")
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--scratch", default=None, help="folder for the files (default: /tmp)")
    args = parser.parse_args()
    from dask.distributed import Client, LocalCluster

    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)
        predictor = ionpred.Predictor()
    coefficients = predictor.coefficient_directory
    times = np.datetime64("1990-01-01T00:00", "s") + np.arange(args.days * 24) * np.timedelta64(
        1, "h")
    ssn = 100.0
    step = dict(lat_step=args.step, lon_step=args.step)
    counts = [int(n) for n in args.workers.split(",")]
    points = times.size * predictor.grid(times[:1], ssn, **step).foF2.size
    print(f"{times.size} hourly maps of {args.step:g} degrees ({points / 1e6:.1f} M points), "
          f"{args.time_chunk} times per task, median of {args.repeats}")

    def in_process_zarr(n):
        return lambda out: predictor.grid(times, ssn, threads=n, **step).to_zarr(out / "g.zarr")

    def in_process_netcdf(n):
        def run(out):
            out.mkdir(parents=True)
            predictor.grid(times, ssn, threads=n, **step).to_netcdf(out / "g.nc")
        return run

    def cluster_zarr(out):
        ionpred.dask.grid_to_zarr(coefficients, times, ssn, out / "g.zarr",
                                  time_chunk=args.time_chunk, ship=True, **step)

    def cluster_netcdf(out):
        ionpred.dask.grid_to_netcdf(coefficients, times, ssn, out, time_chunk=args.time_chunk,
                                    ship=True, **step)

    results = {}
    with tempfile.TemporaryDirectory(prefix="ionpred-dask-", dir=args.scratch) as folder:
        scratch = Path(folder)
        for n in counts:
            results["in-process zarr", n] = timed(in_process_zarr(n), args.repeats, scratch)
            results["in-process netcdf", n] = timed(in_process_netcdf(n), args.repeats, scratch)
            with LocalCluster(n_workers=n, threads_per_worker=1, processes=True,
                              dashboard_address=":0", scheduler_port=0,
                              silence_logs=logging.ERROR) as cluster, Client(cluster):
                results["cluster zarr", n] = timed(cluster_zarr, args.repeats, scratch)
                results["cluster netcdf", n] = timed(cluster_netcdf, args.repeats, scratch)
            print(f"  {n} done", file=sys.stderr, flush=True)

    first = counts[0]
    print(f"{'route':<20}" + "".join(f"{f'{n} x':>10}" for n in counts)
          + "".join(f"{f'{first}->{n}':>10}" for n in counts[1:]))
    for route in ("in-process zarr", "in-process netcdf", "cluster zarr", "cluster netcdf"):
        line = f"{route:<20}" + "".join(f"{results[route, n]:>9.2f}s" for n in counts)
        line += "".join(f"{results[route, first] / results[route, n]:>9.2f}x"
                        for n in counts[1:])
        print(line)
    for n in counts:
        for kind in ("zarr", "netcdf"):
            ratio = results[f"cluster {kind}", n] / results[f"in-process {kind}", n]
            print(f"cluster / in-process, {kind}, {n}: {ratio:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
