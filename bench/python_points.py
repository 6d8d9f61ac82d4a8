#!/usr/bin/env python3
"""Times random points through the Python package's Predictor.points() and through the C++
library's points() (the points_bits helper, which times its own call), and prints the ratio.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_points.py build/python/tests/points_bits

The Python time is the whole call: conversion of the inputs, the library's points(), and the
Dataset. Both take the same points on the demonstration set, with the same threads (one per
hardware thread by default) and every month already read; each is the best of its runs.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import warnings

import numpy as np

import ionpred


def random_points(count: int, seed: int):
    rng = np.random.default_rng(seed)
    latitude = rng.uniform(-90.0, 90.0, count)
    longitude = rng.uniform(-180.0, 360.0, count)
    first = np.datetime64("1950-01-01T00:00:00", "s").astype(np.int64)
    last = np.datetime64("2050-01-01T00:00:00", "s").astype(np.int64)
    seconds = rng.integers(first, last, count)
    sunspot = rng.uniform(0.0, 400.0, count)
    return latitude, longitude, seconds.astype("datetime64[s]"), sunspot


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("points_bits", help="the points_bits helper of the build")
    parser.add_argument("--points", type=int, default=1_000_000)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--threads", type=int, default=0, help="0: one per hardware thread")
    args = parser.parse_args()

    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)
        predictor = ionpred.Predictor()
    latitude, longitude, times, sunspot = random_points(args.points, 1)

    # The same steps for the C++ library, field by field.
    year, day, hour, minute, second = ionpred._ionpred.universal_times(times.view(np.int64))
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as steps:
        np.savetxt(steps, np.column_stack([latitude, longitude, year, day, hour, minute, second,
                                           sunspot]),
                   fmt=["%.17g", "%.17g", "%d", "%d", "%d", "%d", "%d", "%.17g"])
    try:
        # C++ and Python runs take turns, so that a change in the machine's load falls on both.
        predictor.points(latitude, longitude, times, sunspot, threads=args.threads)  # months
        cpp, python = [], []
        for _ in range(args.repeats):
            with open(steps.name) as source:
                done = subprocess.run([args.points_bits, predictor.coefficient_directory,
                                       "--threads", str(args.threads), "--time", "3"],
                                      stdin=source, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.PIPE, text=True, check=True)
            cpp.append(float(done.stderr.split()[-1]))
            for _ in range(3):
                start = time.perf_counter()
                predictor.points(latitude, longitude, times, sunspot, threads=args.threads)
                python.append(time.perf_counter() - start)
    finally:
        os.unlink(steps.name)

    best_cpp, best_python = min(cpp), min(python)
    threads = args.threads or os.cpu_count()
    print(f"{args.points} points, best of {3 * args.repeats}, {threads} threads")
    print(f"C++ points():            {best_cpp:.3f} s")
    print(f"Python Predictor.points: {best_python:.3f} s")
    print(f"ratio Python / C++:      {best_python / best_cpp:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
