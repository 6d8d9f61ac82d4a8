"""Every error of the package: invalid input raises ValueError with the library's message, a
coefficient file problem ionpred.DataError (an OSError) with its code, path and reason."""

import shutil

import numpy as np
import pytest
import xarray as xr

import ionpred
from conftest import DEMO_DIR, SOURCE_DIR

T = np.datetime64("1990-06-21T12:00")

# A call on a Predictor of the demonstration set, and the start of its message.
INVALID = [
    (lambda p: p.points(95, 0, T, 100), "latitude 95 is not a number from -90 to 90 degrees"),
    (lambda p: p.points(np.nan, 0, T, 100), "latitude nan is not a number from -90 to 90"),
    (lambda p: p.points(0, np.inf, T, 100), "longitude inf is not a finite number of degrees"),
    (lambda p: p.points(0, 0, T, 500), "sunspot_number 500 is not a number from 0 to 400"),
    (lambda p: p.points(0, 0, T, -0.5), "sunspot_number -0.5 is not a number from 0 to 400"),
    (lambda p: p.points(0, 0, np.datetime64("NaT"), 100), "time NaT is not a date and time"),
    (lambda p: p.points(0, 0, np.datetime64("0000-12-31T00:00"), 1), "year 0 is outside 1 to 32767"),
    (lambda p: p.points(0, 0, np.datetime64("32768-01-01", "s"), 1), "year 32768 is outside 1 to"),
    (lambda p: p.points(0, 0, "midsummer", 100), "time 'midsummer' is not a date and time"),
    (lambda p: p.points("north", 0, T, 100), "latitude 'north' is not a number"),
    (lambda p: p.points([1, 2], [1, 2, 3], T, 100), "shape mismatch"),
    (lambda p: p.points(0, 0, T, 100, threads=-1), "threads -1 is not a whole number of 0"),
    (lambda p: p.points([0, 91], 0, T, 100), "latitude 91 is not a number"),  # any element
    (lambda p: p.grid(T, 100, lat_step=0), "lat_step: the step must be above 0 and at most 180"),
    (lambda p: p.grid(T, 100, lon_step=361), "lon_step: the step must be above 0 and at most 360"),
    (lambda p: p.grid(T, 100, lat_step=1e-7), "lat_step 1e-07 is not a step in degrees"),
    (lambda p: p.grid(T, 100, lon_step="wide"), "lon_step 'wide' is not a step in degrees"),
    (lambda p: p.grid(T, 401), "sunspot_number 401 is not a number from 0 to 400"),
    (lambda p: p.grid(np.array([], "datetime64[s]"), 100), "time: give one universal time"),
    (lambda p: p.grid(np.array([[T]]), 100), "time: give one universal time"),
    (lambda p: p.grid(np.array(["1990-12-31", "1991-01-01"], "datetime64[s]"), [100, 120, 90]),
     "sunspot_number: give one number or one per time (2), not an array of shape (3,)"),
    (lambda p: p.grid(T, [[100]]), "sunspot_number: give one number or one per time (1)"),
    (lambda p: p.grid(np.array(["1990-12-31", "1991-01-01"], "datetime64[s]"), [100, 401]),
     "sunspot_number 401 is not a number from 0 to 400"),
    (lambda p: p.grid(T, 100, threads=1.5), "threads 1.5 is not a whole number of 0"),
    (lambda p: p.day(40, 255, "1990-06-21", 100, interval_minutes=0), "interval_minutes 0 is"),
    (lambda p: p.day(40, 255, "1990-06-21", 100, interval_minutes=True), "interval_minutes True"),
    (lambda p: p.points(xr.DataArray([1.0, 2.0], dims="a"), [1, 2], T, 100),
     "give the other inputs as xarray.DataArrays or scalars"),
    (lambda p: p.points(xr.DataArray([1.0, 2.0], dims="a", coords={"a": [0, 1]}),
                        xr.DataArray([1.0, 2.0], dims="a", coords={"a": [0, 2]}), T, 100),
     "cannot align objects with join='exact'"),
    (lambda p: p.day(40, 255, ["1990-06-21", "1990-06-22"], 100), "date: give one day"),
    (lambda p: p.day(95, 255, "1990-06-21", 100), "latitude 95 is not a number"),
]


@pytest.mark.parametrize("call, message", INVALID)
def test_invalid_input_raises_value_error_with_the_library_message(predictor, call, message):
    with pytest.raises(ValueError) as raised:
        call(predictor)
    assert str(raised.value).startswith(message)


def _copy_demo(tmp_path):
    directory = tmp_path / "coefficients"
    shutil.copytree(DEMO_DIR, directory)
    return directory


# A June file made faulty from the library's own fixtures, and the code it is reported with.
FIXTURES = SOURCE_DIR / "tests" / "coefficients" / "fixtures"
FAULTY_FILES = [
    (None, "CF001", "file not found"),
    (FIXTURES / "short-file-493-lines.asc", "CF002", ""),
    (FIXTURES / "bad-character-line-12-column-20.asc", "CF003", "line 12, column 20"),
    (FIXTURES / "number-above-single-range-line-3-column-17.asc", "CF004", "line 3, column 17"),
]


@pytest.mark.parametrize("fixture, code, reason_part", FAULTY_FILES)
@pytest.mark.parametrize("call", [
    lambda p: p.points(40, 255, T, 100),
    lambda p: p.grid(T, 100, lat_step=30, lon_step=30),
    lambda p: p.day(40, 255, T, 100),
    lambda p: p.load_month_of(T),
], ids=["points", "grid", "day", "load_month_of"])
def test_a_faulty_coefficient_file_raises_data_error(tmp_path, fixture, code, reason_part, call):
    directory = _copy_demo(tmp_path)
    june = directory / "URSI16.ASC"
    june.unlink()
    if fixture is not None:
        shutil.copy(fixture, june)
    with pytest.raises(ionpred.DataError) as raised:
        call(ionpred.Predictor(directory))
    error = raised.value
    assert isinstance(error, OSError)
    assert (error.code, error.path) == (code, str(june))
    assert error.reason and reason_part in error.reason
    assert str(error) == f"{june}: {error.reason} ({code})"


def test_other_months_stay_usable_after_a_faulty_one(tmp_path):
    directory = _copy_demo(tmp_path)
    (directory / "URSI16.ASC").unlink()
    predictor = ionpred.Predictor(directory)
    with pytest.raises(ionpred.DataError):
        predictor.points(40, 255, T, 100)
    assert predictor.points(40, 255, np.datetime64("1990-07-21"), 100).foE.item() > 0


# Calls of 3 000 000 points, which are checked and computed in blocks: the error is that of
# all the points given to the library at once, wherever the faulty points lie. Changes to the
# latitudes (40 elsewhere) and times (T elsewhere) by point; February and March have no file.
LARGE = 3_000_000
NAT = np.datetime64("NaT")
FAR_APART = [
    ({LARGE - 1: 95.0, 1_500_000: 91.0}, {}, ValueError, "latitude 91 is not a number"),
    ({0: 95.0}, {LARGE - 1: NAT}, ValueError, "time NaT is not a date and time"),
    ({LARGE - 1: 95.0}, {0: np.datetime64("1990-03-01")}, ValueError, "latitude 95 is not"),
    ({}, {0: np.datetime64("1990-03-01"), LARGE - 1: np.datetime64("1990-02-01")},
     ionpred.DataError, "URSI12.ASC: file not found"),
]


@pytest.mark.parametrize("latitudes, times, error, message", FAR_APART)
def test_a_large_call_raises_the_error_of_one_call_on_all_its_points(tmp_path, latitudes, times,
                                                                     error, message):
    directory = _copy_demo(tmp_path)
    for name in ("URSI12.ASC", "URSI13.ASC"):
        (directory / name).unlink()
    latitude = np.full(LARGE, 40.0)
    time = np.full(LARGE, T.astype("datetime64[s]"))
    for k, value in latitudes.items():
        latitude[k] = value
    for k, value in times.items():
        time[k] = value
    with pytest.raises(error) as raised:
        ionpred.Predictor(directory).points(latitude, 255.0, time, 100.0)
    assert message in str(raised.value)
