"""Local time for the Datasets of points() and day(): civil time of an IANA zone (the standard
library's zoneinfo, on the system's zone database) or local mean time from the longitude.

The offsets are found for whole arrays with numpy: the zone is asked once or twice per distinct
day of the times (and a few more times on a day when its offset changes), never per point.
"""

from __future__ import annotations

import datetime
import zoneinfo
from typing import Any, Optional

import numpy as np

# The name of local mean time, from the longitude, among the zone names.
LOCAL_MEAN_TIME = "LMT"

SECONDS_PER_DAY = 86400
# 400 Gregorian years, after which the calendar and every zone's rule for the future repeat.
SECONDS_PER_CYCLE = 146097 * SECONDS_PER_DAY
_EPOCH = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)
# The last instant that a datetime holds in any zone (a day short of the year 9999's end).
_LAST_ASKED = (datetime.datetime(9999, 12, 30, tzinfo=datetime.timezone.utc) - _EPOCH) \
    // datetime.timedelta(seconds=1)


def zone(tz: Any) -> Optional[zoneinfo.ZoneInfo]:
    """The zone of a name: None for local mean time ("LMT"), or ValueError naming it."""
    if isinstance(tz, str) and tz == LOCAL_MEAN_TIME:
        return None
    try:
        if not isinstance(tz, str) or not tz:
            raise ValueError(tz)
        return zoneinfo.ZoneInfo(tz)
    except (zoneinfo.ZoneInfoNotFoundError, ValueError, OSError):
        raise ValueError(f"unknown time zone {tz!r}: give an IANA zone name such as "
                         f"'Europe/Berlin', or 'LMT' for local mean time") from None


def _offset(where: zoneinfo.ZoneInfo, seconds: int) -> int:
    """The zone's UTC offset in seconds at an instant (seconds since 1970 UT)."""
    if seconds > _LAST_ASKED:  # a later 400-year cycle, where the same rule holds
        seconds -= ((seconds - _LAST_ASKED) // SECONDS_PER_CYCLE + 1) * SECONDS_PER_CYCLE
    while True:
        try:
            moment = _EPOCH + datetime.timedelta(seconds=int(seconds))
            return int(moment.astimezone(where).utcoffset() // datetime.timedelta(seconds=1))
        except OverflowError:  # local time before the year 1: the zone's first offset
            seconds += SECONDS_PER_DAY


def zone_offsets(seconds: np.ndarray, where: zoneinfo.ZoneInfo) -> np.ndarray:
    """UTC offsets (seconds, int64) of a zone at times (datetime64[s] counts, any shape)."""
    flat = np.asarray(seconds, np.int64).ravel()
    starts = np.unique(flat // SECONDS_PER_DAY) * SECONDS_PER_DAY
    # From each start of a day the day's offset holds, up to a change within the day.
    breaks, offsets = [], []
    for start in starts.tolist():
        first, last = _offset(where, start), _offset(where, start + SECONDS_PER_DAY - 1)
        breaks.append(start)
        offsets.append(first)
        if first != last:  # the first second of the new offset, by bisection
            before, after = start, start + SECONDS_PER_DAY - 1
            while after - before > 1:
                middle = (before + after) // 2
                if _offset(where, middle) == first:
                    before = middle
                else:
                    after = middle
            breaks.append(after)
            offsets.append(_offset(where, after))
    at = np.searchsorted(np.array(breaks, np.int64), flat, side="right") - 1
    return np.array(offsets, np.int64)[at].reshape(np.shape(seconds))


def mean_time_offsets(longitude: np.ndarray) -> np.ndarray:
    """Offsets of local mean time (seconds, int64): the longitude east, taken into -180 to
    180 degrees (180 included), at 240 s a degree, rounded to the nearest second (halves
    away from zero)."""
    degrees = np.asarray(longitude, np.float64)
    degrees = degrees - 360.0 * np.ceil((degrees - 180.0) / 360.0)
    seconds = degrees * 240.0
    whole = np.trunc(seconds)
    rounded = np.where(np.abs(seconds - whole) >= 0.5, whole + np.sign(seconds), whole)
    return rounded.astype(np.int64)


def attrs(tz: str) -> dict:
    """The attributes of a local_time coordinate in a zone (or "LMT")."""
    meaning = "local mean time" if tz == LOCAL_MEAN_TIME else f"civil time of {tz}"
    return {"long_name": f"local time ({meaning})", "time_zone": tz}
