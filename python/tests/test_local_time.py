"""tz= of points() and day(): the coordinate local_time in an IANA zone or in local mean time,
checked against the standard library's zoneinfo time by time."""

import datetime
import zoneinfo

import numpy as np
import pytest

import ionpred

UTC = datetime.timezone.utc


def by_zoneinfo(times, name):
    """Wall-clock times of UT times in a zone, one by one through datetime."""
    zone = zoneinfo.ZoneInfo(name)
    return np.array([
        np.datetime64(datetime.datetime.fromisoformat(str(t)).replace(tzinfo=UTC)
                      .astimezone(zone).replace(tzinfo=None), "s")
        for t in np.asarray(times, "datetime64[s]").ravel()]).reshape(np.shape(times))


def as_seconds(values):
    return np.asarray(values).astype("datetime64[s]")


# Zones and UT times: changes of offset in the middle of a day (both ways), the zone's first
# offset of the nineteenth century (its local mean time to the second), half-hour zones, a
# day's change with the date line moved (Samoa skipped 30 December 2011).
ZONE_TIMES = [
    ("Europe/Berlin", ["2027-03-28T00:59:59", "2027-03-28T01:00:00", "2027-10-31T00:59:59",
                       "2027-10-31T01:00:00", "2027-01-04T18:00:00", "1850-06-01T12:00:00"]),
    ("America/St_Johns", ["2027-03-14T05:29:59", "2027-03-14T05:30:00", "2027-11-07T04:00:00"]),
    ("Pacific/Apia", ["2011-12-30T09:59:59", "2011-12-30T10:00:00", "2011-12-29T12:00:00"]),
    ("Asia/Kolkata", ["1990-06-21T00:00:00"]),
    ("UTC", ["1990-06-21T00:00:00", "0001-01-01T00:00:00"]),
]


@pytest.mark.parametrize("zone, times", ZONE_TIMES, ids=[z for z, _ in ZONE_TIMES])
def test_points_in_a_zone_have_its_civil_time(predictor, zone, times):
    times = np.array(times, "datetime64[s]")
    ds = predictor.points(50, 10, times, 100, tz=zone)
    np.testing.assert_array_equal(as_seconds(ds.local_time.values), by_zoneinfo(times, zone))
    assert ds.local_time.attrs["time_zone"] == zone
    assert ds.local_time.dims == ("point",)
    names = list(ds.coords)
    assert names.index("local_time") == names.index("time") + 1
    plain = predictor.points(50, 10, times, 100)
    for name in plain.data_vars:  # the results are those without tz
        np.testing.assert_array_equal(ds[name].values, plain[name].values)


def test_times_after_the_year_9999_follow_the_zones_rule(predictor):
    # The Gregorian calendar repeats every 400 years, and so does a zone's rule for the future.
    times = np.array(["12027-07-01T19:00", "12027-01-04T19:00", "32767-12-31T23:00"],
                     "datetime64[s]")
    ds = predictor.points(0, 0, times, 100, tz="Europe/Berlin")
    local = as_seconds([t.isoformat() for t in ds.local_time.values])
    np.testing.assert_array_equal(local - times, np.array([7200, 3600, 3600], "timedelta64[s]"))


# Longitude; offset of local mean time in seconds (-180 to 180 degrees, 180 included, to the
# nearest second).
MEAN_TIME = [(0, 0), (15, 3600), (255, -7 * 3600), (-105, -7 * 3600), (180, 12 * 3600),
             (-180, 12 * 3600), (540, 12 * 3600), (13.4, 3216), (0.001, 0), (0.0021, 1),
             (-0.0021, -1), (359.999, -0)]


def test_local_mean_time_is_the_longitude_in_time(predictor):
    longitude = np.array([lon for lon, _ in MEAN_TIME], np.float64)
    when = np.datetime64("2027-01-04T18:00", "s")
    ds = predictor.points(40, longitude, when, 100, tz="LMT")
    np.testing.assert_array_equal(as_seconds(ds.local_time.values) - when,
                                  np.array([s for _, s in MEAN_TIME], "timedelta64[s]"))
    assert ds.local_time.attrs["time_zone"] == "LMT"


def test_local_time_varies_along_the_dimensions_of_its_inputs(predictor):
    lat = np.array([10.0, 20.0, 30.0])[:, None]
    lon = np.array([0.0, 90.0, 255.0])
    times = np.array(["2027-01-04T19:00", "2027-07-04T19:00"], "datetime64[s]")[:, None, None]
    mean = predictor.points(lat, lon, times, 100, tz="LMT")
    assert mean.local_time.dims == ("point_0", "point_2")  # time and longitude
    civil = predictor.points(lat, lon, times, 100, tz="Europe/Berlin")
    assert civil.local_time.dims == ("point_0",)  # time alone
    np.testing.assert_array_equal(as_seconds(civil.local_time.values),
                                  by_zoneinfo(times.ravel(), "Europe/Berlin"))


@pytest.mark.parametrize("tz", ["Europe/Berlin", "LMT"])
def test_a_day_in_local_time(predictor, tz):
    ds = predictor.day(52.5, 13.4, "2027-03-28", 100, 30, tz=tz)
    want = by_zoneinfo(ds.time.values, tz) if tz != "LMT" else \
        as_seconds(ds.time.values) + np.timedelta64(3216, "s")
    np.testing.assert_array_equal(as_seconds(ds.local_time.values), want)
    assert ds.local_time.dims == ("time",) and ds.local_time.attrs["time_zone"] == tz
    assert "local_time" not in predictor.day(52.5, 13.4, "2027-03-28", 100, 30).coords


@pytest.mark.parametrize("tz", ["Mars/Base", "", "../../etc/passwd", "lmt", 5])
def test_an_unknown_zone_is_a_value_error_naming_it(predictor, tz):
    for call in (lambda: predictor.points(0, 0, np.datetime64("2027-01-04"), 100, tz=tz),
                 lambda: predictor.day(0, 0, "2027-01-04", 100, tz=tz)):
        with pytest.raises(ValueError, match=f"^unknown time zone {tz!r}".replace(".", r"\.")):
            call()
