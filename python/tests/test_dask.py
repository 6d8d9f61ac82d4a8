"""ionpred.dask on a two-worker local cluster of processes: the lazy grid and points compute
to exactly the in-process Predictor's results, one task per block."""

import logging
import shutil

import dask
import numpy as np
import pytest
import xarray as xr

import ionpred
import ionpred.dask
from conftest import DEMO_DIR

distributed = pytest.importorskip("distributed")

TIMEOUT = 120  # seconds for any one step on the cluster


@pytest.fixture(scope="module")
def client():
    # Two worker processes of one thread each: a two-core machine runs them side by side.
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=":0", scheduler_port=0,
                                  silence_logs=logging.ERROR, timeout=TIMEOUT) as cluster, \
            distributed.Client(cluster, timeout=TIMEOUT) as client:
        yield client


def compute(client, ds):
    return client.compute(ds).result(timeout=TIMEOUT)


TIMES = (np.datetime64("1990-06-30T00:00", "s")
         + np.arange(11) * np.timedelta64(150, "m"))  # 30 June into 1 July: two months


# Across the end of a year, one sunspot number per time.
NEW_YEAR = (np.datetime64("1990-12-31T20:00", "s")
            + np.arange(11) * np.timedelta64(1, "h"))
NEW_YEAR_SSN = np.linspace(80, 130, 11)


@pytest.mark.parametrize("ship, times, ssn", [(False, TIMES, 80), (True, TIMES, 80),
                                              (True, NEW_YEAR, NEW_YEAR_SSN)],
                         ids=["directory", "shipped", "new year"])
def test_grid_on_the_cluster_equals_the_in_process_grid(client, tmp_path, predictor, ship,
                                                         times, ssn):
    directory = tmp_path / "coefficients"
    shutil.copytree(DEMO_DIR, directory)
    lazy = ionpred.dask.grid(directory, times, ssn, lat_step=10, lon_step=15, time_chunk=4,
                             ship=ship)
    assert dask.is_dask_collection(lazy.foF2)
    assert lazy.foF2.data.chunks[0] == (4, 4, 3)  # one task per block of times
    if ship:
        shutil.rmtree(directory)  # the workers have the files from the graph
    got = compute(client, lazy)
    want = ionpred.Predictor(directory if not ship else DEMO_DIR).grid(
        times, ssn, lat_step=10, lon_step=15)
    xr.testing.assert_identical(_without_global_attrs(got), _without_global_attrs(want))
    for key in want.attrs:
        if key not in ("history", "date_created", "coefficient_directory"):  # of the run
            assert got.attrs[key] == want.attrs[key], key
    assert got.attrs["coefficient_directory"] == str(directory)


def _without_global_attrs(ds):
    out = ds.copy()
    out.attrs = {}
    return out


def test_points_on_the_cluster_equal_the_in_process_points(client, predictor):
    rng = np.random.default_rng(5)
    latitude = rng.uniform(-90, 90, (50, 1))
    longitude = rng.uniform(0, 360, 60)
    time = np.datetime64("1995-03-01", "s") + rng.integers(0, 90 * 86400, 60).astype(
        "timedelta64[s]")
    lazy = ionpred.dask.points(DEMO_DIR, latitude, longitude, time, 120.0, chunk=700, ship=True)
    assert len(lazy.foE.data.dask.keys()) > 1
    got = compute(client, lazy)
    want = predictor.points(latitude, longitude, time, 120.0)
    xr.testing.assert_identical(_without_global_attrs(got), _without_global_attrs(want))
    for key in want.attrs:
        if key not in ("history", "date_created"):  # the time of each run
            assert got.attrs[key] == want.attrs[key], key


# Errors come when the graph is built, not on the workers.
@pytest.mark.parametrize("call, error, message", [
    (lambda d: ionpred.dask.grid(d, TIMES, 80, lat_step=0), ValueError, "lat_step: the step"),
    (lambda d: ionpred.dask.grid(d, TIMES, 800), ValueError, "sunspot_number 800 is not"),
    (lambda d: ionpred.dask.grid(d, TIMES, 80, time_chunk=0), ValueError, "time_chunk 0 is not a whole number of 1"),
    (lambda d: ionpred.dask.points(d, 91, 0, TIMES, 80), ValueError, "latitude 91 is not"),
    (lambda d: ionpred.dask.grid(d / "none", TIMES, 80, ship=True), ionpred.DataError, ""),
])
def test_errors_are_raised_before_any_task(tmp_path, call, error, message):
    with pytest.raises(error) as raised:
        call(tmp_path)
    assert str(raised.value).startswith(message)


def test_no_coefficients_named_takes_ionpred_coeffs_here(monkeypatch, tmp_path, predictor):
    directory = tmp_path / "coefficients"
    shutil.copytree(DEMO_DIR, directory)
    monkeypatch.setenv("IONPRED_COEFFS", str(directory))
    lazy = ionpred.dask.grid(None, TIMES[:2], 80, lat_step=30, lon_step=60)  # no warning
    assert lazy.attrs["coefficient_directory"] == str(directory)
    np.testing.assert_array_equal(lazy.foF2.values, predictor.grid(
        TIMES[:2], 80, lat_step=30, lon_step=60).foF2.values)


@pytest.mark.parametrize("times, ssn", [(TIMES, 80), (NEW_YEAR, NEW_YEAR_SSN)],
                         ids=["two months", "new year"])
def test_each_task_writes_its_block_to_a_netcdf_file(client, tmp_path, predictor, times, ssn):
    paths = ionpred.dask.grid_to_netcdf(DEMO_DIR, times, ssn, tmp_path / "out", lat_step=10,
                                        lon_step=15, time_chunk=4, ship=True)
    assert paths == [str(tmp_path / "out" / f"grid-{k:05d}.nc") for k in range(3)]
    want = predictor.grid(times, ssn, lat_step=10, lon_step=15)
    with xr.open_mfdataset(paths, combine="nested", concat_dim="time") as back:
        got = back.load()
    for name in ("foE", "foF1", "foF2"):
        assert got[name].dtype == np.float32, name
        np.testing.assert_array_equal(got[name].values, want[name].values, err_msg=name)
    for name in want.coords:
        np.testing.assert_array_equal(got[name].values, want[name].values, err_msg=name)
    assert got.attrs["coefficient_directory"] == str(DEMO_DIR)
    assert got.attrs["history"].endswith(
        f"ionpred.dask.grid_to_netcdf({str(DEMO_DIR)!r}, times, "
        f"{'80.0' if np.ndim(ssn) == 0 else 'sunspot_number'}, lat_step=10, lon_step=15)")
