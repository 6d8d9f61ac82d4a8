"""The provenance of the Datasets: the digests and synthetic flag of the bytes that the
library read each month's numbers from, whatever becomes of the files afterwards."""

import hashlib
import shutil

import numpy as np
import pytest

import ionpred
from conftest import DEMO_DIR
from ionpred import _datasets

JUNE = np.datetime64("1990-06-21T12:00", "s")
JUNE_FILE = "URSI16.ASC:72c5af652feb5ca9005ac3a1fd92dfc50ec88fbb1d2e3e2aa228760791138af4"


def _calls(predictor):
    """Each call that makes a Dataset, on June 1990."""
    return {
        "points": lambda: predictor.points(40.0, 255.0, JUNE, 100.0),
        "grid": lambda: predictor.grid(JUNE, 100.0, lat_step=90, lon_step=180),
        "day": lambda: predictor.day(40.0, 255.0, "1990-06-21", 100.0),
    }


def _provenance(ds):
    return ds.attrs["coefficients_synthetic"], ds.attrs["coefficients_sha256"]


# After the months were read, the folder is removed or June's file overwritten with other
# bytes; every Dataset still names the file as it was read.
@pytest.mark.parametrize("change", ["removed", "overwritten"])
def test_datasets_name_the_bytes_read_not_the_files_as_they_are_now(tmp_path, change):
    folder = tmp_path / "coefficients"
    shutil.copytree(DEMO_DIR, folder)
    predictor = ionpred.Predictor(folder)
    calls = _calls(predictor)
    first = {name: call() for name, call in calls.items()}
    if change == "removed":
        shutil.rmtree(folder)
    else:
        (folder / "URSI16.ASC").write_bytes(b"not coefficients\n")
    for name, call in calls.items():
        assert _provenance(first[name]) == ("true", JUNE_FILE), name
        ds = call()
        assert _provenance(ds) == ("true", JUNE_FILE), name
        assert ds.attrs["coefficient_directory"] == str(folder)


def test_files_other_than_the_demonstration_set_are_not_synthetic(tmp_path):
    folder = tmp_path / "coefficients"
    shutil.copytree(DEMO_DIR, folder)
    june = bytearray((folder / "URSI16.ASC").read_bytes())
    june[-3] = ord("2") if june[-3] == ord("1") else ord("1")  # an exponent digit
    (folder / "URSI16.ASC").write_bytes(bytes(june))
    ds = ionpred.Predictor(folder).points(40.0, 255.0, JUNE, 100.0)
    assert _provenance(ds) == ("false", "URSI16.ASC:" + hashlib.sha256(june).hexdigest())


# The package knows the demonstration set by the digests that ionpred-map knows it by.
def test_the_demonstration_digests_are_those_of_the_bundled_files():
    for month, digest in enumerate(_datasets.DEMONSTRATION_DIGESTS, start=1):
        name = f"URSI{month + 10}.ASC"
        assert hashlib.sha256((DEMO_DIR / name).read_bytes()).hexdigest() == digest, name


# Times; the months whose files a Dataset of them names, in month order.
MONTHS = [
    (["1990-06-21T12:00"], [6]),
    (["1990-12-31T23:59:59", "1991-01-01T00:00", "1990-03-01T00:00"], [1, 3, 12]),
    (["1600-02-29T12:00", "12000-11-30T00:00", "0001-01-01T00:00", "1969-12-31T23:59:59"],
     [1, 2, 11, 12]),
]


@pytest.mark.parametrize("times, months", MONTHS)
def test_datasets_name_the_files_of_the_months_of_their_times(predictor, times, months):
    times = np.array(times, "datetime64[s]")
    want = [f"URSI{m + 10}.ASC" for m in months]
    for name, ds in (("points", predictor.points(10.0, 20.0, times, 50.0)),
                     ("grid", predictor.grid(times, 50.0, lat_step=90, lon_step=180))):
        named = [file.split(":")[0] for file in ds.attrs["coefficients_sha256"].split()]
        assert named == want, name
