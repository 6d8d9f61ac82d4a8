# Types of the extension module ionpred._ionpred (flat numpy arrays of one length).
from typing import Any, Optional, Tuple

import numpy as np
import numpy.typing as npt

__version__: str

class DataError(OSError):
    code: str
    path: str
    reason: str

_Results = Tuple[
    npt.NDArray[np.float32],
    npt.NDArray[np.float32],
    npt.NDArray[np.float32],
    npt.NDArray[np.float32],
    npt.NDArray[np.float32],
    npt.NDArray[np.int8],
]
_Ints = npt.ArrayLike
_Floats = npt.ArrayLike

class Predictor:
    def __init__(self, directory: str) -> None: ...
    @property
    def coefficient_directory(self) -> str: ...
    def load_month_of(self, year: int, day: int) -> None: ...
    def coefficient_bytes(self, month: int) -> Optional[bytes]: ...
    def points_at_times(
        self, latitude: _Floats, longitude: _Floats, seconds: _Ints, sunspot_number: _Floats,
        threads: int
    ) -> Tuple[Any, ...]: ...  # _Results, then the list of the months (1 to 12) of the points
    def points_of_fields(
        self, latitude: _Floats, longitude: _Floats, year: _Ints, day: _Ints, hour: _Ints,
        minute: _Ints, second: _Ints, sunspot_number: _Floats, threads: int
    ) -> _Results: ...
    def grid(
        self, year: int, day: int, sunspot_number: float, hour: _Ints, minute: _Ints,
        second: _Ints, latitudes: _Floats, longitudes: _Floats, threads: int
    ) -> npt.NDArray[np.float32]: ...

def universal_times(
    seconds: _Ints,
) -> Tuple[npt.NDArray[np.int64], npt.NDArray[np.int64], npt.NDArray[np.int64],
           npt.NDArray[np.int64], npt.NDArray[np.int64]]: ...
def check_points_at_times(
    latitude: _Floats, longitude: _Floats, seconds: _Ints, sunspot_number: _Floats
) -> None: ...
def check_grid(
    year: int, day: int, sunspot_number: float, hour: _Ints, minute: _Ints, second: _Ints,
    latitudes: _Floats, longitudes: _Floats
) -> None: ...
