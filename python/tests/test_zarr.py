"""The zarr example of docs/python.md on a two-worker local cluster: ionpred.dask.grid written
with to_zarr, one zarr chunk per block of times, reads back as the in-process grid."""

import logging
import os

import numpy as np
import pytest
import xarray as xr

import ionpred
import ionpred.dask
from conftest import DEMO_DIR

distributed = pytest.importorskip("distributed")
if os.environ.get("CI"):
    import zarr  # CI installs python3-zarr: a missing one is a failure there
else:
    zarr = pytest.importorskip("zarr", reason="python3-zarr is not installed")

TIMEOUT = 120  # seconds for any one step on the cluster


def test_the_grid_written_to_zarr_reads_back_as_the_in_process_grid(tmp_path, predictor):
    times = np.arange("1990-06-30T18", "1990-07-01T06", np.timedelta64(1, "h"),
                      dtype="datetime64[s]")  # 12 times across two months
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=":0", scheduler_port=0,
                                  silence_logs=logging.ERROR, timeout=TIMEOUT) as cluster, \
            distributed.Client(cluster, timeout=TIMEOUT):
        ds = ionpred.dask.grid(DEMO_DIR, times, 100, lat_step=15, lon_step=30, time_chunk=5,
                               ship=True)
        ds.to_zarr(tmp_path / "june.zarr")
        # Each task writes its own block; a sunspot number per time.
        ssn = np.linspace(90, 120, times.size)
        assert ionpred.dask.grid_to_zarr(DEMO_DIR, times, ssn, tmp_path / "tasks.zarr",
                                         lat_step=15, lon_step=30, time_chunk=5,
                                         ship=True) == str(tmp_path / "tasks.zarr")

    back = xr.open_zarr(tmp_path / "june.zarr")
    assert back.foF2.encoding["chunks"][0] == 5  # one zarr chunk per block of times
    want = predictor.grid(times, 100, lat_step=15, lon_step=30)
    got = back.compute()
    for name in ("foE", "foF1", "foF2"):
        assert got[name].dtype == np.float32, name
        np.testing.assert_array_equal(got[name].values, want[name].values, err_msg=name)
        assert got[name].attrs == want[name].attrs, name
    for name in want.coords:
        np.testing.assert_array_equal(got[name].values, want[name].values, err_msg=name)

    # The store holds what xarray writes of the in-process grid, byte for byte (foF1's fill
    # value where it is NaN), in chunks of a block.
    per_time = predictor.grid(times, ssn, lat_step=15, lon_step=30)
    per_time.chunk({"time": 5}).to_zarr(tmp_path / "in-process.zarr")
    ours, theirs = (zarr.open_group(str(tmp_path / name), mode="r")
                    for name in ("tasks.zarr", "in-process.zarr"))
    assert sorted(ours.array_keys()) == sorted(theirs.array_keys())
    for name in theirs.array_keys():
        a, b = ours[name], theirs[name]
        assert (a.dtype, a.fill_value, a.compressor) == (b.dtype, b.fill_value, b.compressor), \
            name
        if name.startswith("fo"):
            assert a.chunks == b.chunks, name
        np.testing.assert_array_equal(a[...].view(np.uint8), b[...].view(np.uint8), name)
        attrs = {k: v for k, v in a.attrs.items()}
        assert attrs == dict(b.attrs), name
    assert np.count_nonzero(ours["foF1"][...] == ionpred._datasets.FILL_VALUE) > 0
    back = xr.open_zarr(tmp_path / "tasks.zarr").compute()
    for name in ("foE", "foF1", "foF2", "sunspot_number", "time"):
        np.testing.assert_array_equal(back[name].values, per_time[name].values, name)
