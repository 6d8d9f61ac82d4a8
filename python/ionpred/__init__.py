"""ionpred: the critical frequencies foE, foF1 and foF2 of the ionosphere, with sunrise and
sunset, from numpy arrays to xarray Datasets.

    >>> import numpy, ionpred
    >>> predictor = ionpred.Predictor()          # the synthetic demonstration set (warns once)
    >>> ds = predictor.points(40, 255, numpy.datetime64("1990-06-21T00:00"), 100)
    >>> float(ds.foE), float(ds.foF1)
    (2.9790000915527344, 4.453000068664551)

Predictor.points() evaluates independent points (a trajectory, a station list),
Predictor.grid() a latitude-longitude grid at a list of times, Predictor.day() the diurnal
table of one place. ionpred.dask spreads grids and large point tables over a dask.distributed
cluster. Every number equals that of the C++ library bit for bit.
"""

from ._ionpred import DataError, __version__
from ._predictor import Predictor

__all__ = ["DataError", "Predictor", "__version__"]
