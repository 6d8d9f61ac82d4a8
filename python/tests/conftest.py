"""Fixtures of the Python package's tests: the build's programs and the demonstration set.

ctest sets IONPRED_POINTS_BITS, IONPRED_MAP and IONPRED_SOURCE_DIR, and PYTHONPATH to the
build tree's package.
"""

import os
import signal
import subprocess
import sys
import time
import warnings
from pathlib import Path

import numpy as np
import pytest

import ionpred

SOURCE_DIR = Path(os.environ.get("IONPRED_SOURCE_DIR", Path(__file__).resolve().parents[2]))
DEMO_DIR = SOURCE_DIR / "data" / "demo"


def program(variable: str) -> str:
    path = os.environ.get(variable)
    if not path:
        pytest.skip(f"{variable} is not set (ctest sets it)")
    return path


@pytest.fixture(scope="session")
def predictor() -> ionpred.Predictor:
    """A Predictor on the source tree's demonstration set."""
    return ionpred.Predictor(DEMO_DIR)


def fields_of(times: np.ndarray) -> np.ndarray:
    """year, day of year, hour, minute, second of datetime64[s] times, by numpy's calendar."""
    times = np.asarray(times, "datetime64[s]")
    years = times.astype("datetime64[Y]")
    days = times.astype("datetime64[D]")
    second_of_day = (times - days).astype(np.int64)
    return np.column_stack([
        years.astype(np.int64) + 1970,
        (days - years.astype("datetime64[D]")).astype(np.int64) + 1,
        second_of_day // 3600,
        second_of_day // 60 % 60,
        second_of_day % 60,
    ])


def cpp_points(latitude, longitude, fields, sunspot_number) -> list:
    """The C++ library's points() for the steps, one line of bits per step (points_bits)."""
    rows = [
        f"{lat!r} {lon!r} {' '.join(str(int(f)) for f in row)} {ssn!r}"
        for lat, lon, row, ssn in zip(map(float, latitude), map(float, longitude), fields,
                                      map(float, sunspot_number))
    ]
    done = subprocess.run([program("IONPRED_POINTS_BITS"), str(DEMO_DIR)],
                          input="\n".join(rows) + "\n", capture_output=True, text=True,
                          check=True)
    return done.stdout.splitlines()


def interrupted(script: str, after: float) -> tuple:
    """Runs a Python script in a process of its own and sends it SIGINT (Ctrl-C) `after`
    seconds after it prints "started": its standard output and error, and the seconds from
    the signal to its end (at most 30: a process that runs on fails the test)."""
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=os.environ)
    try:
        assert child.stdout.readline() == "started\n"
        time.sleep(after)
        assert child.poll() is None
        child.send_signal(signal.SIGINT)
        sent = time.monotonic()
        out, err = child.communicate(timeout=30)
        return out, err, time.monotonic() - sent
    finally:
        child.kill()


def python_bits(ds) -> list:
    """The results of a points() Dataset as points_bits prints them."""
    def bits(name):
        values = np.asarray(ds[name].values, np.float32).ravel()
        return [" -" if np.isnan(v) else f" {b:08x}" for v, b in zip(values, values.view(np.uint32))]

    columns = [bits(name) for name in ("foE", "foF1", "foF2", "sunrise", "sunset")]
    sun = [f" {int(s)}" for s in np.asarray(ds.sun.values).ravel()]
    return ["".join(parts) for parts in zip(*columns, sun)]


@pytest.fixture(autouse=True)
def _no_demo_warning_noise():
    with warnings.catch_warnings():
        warnings.simplefilter("error", UserWarning)
        yield
