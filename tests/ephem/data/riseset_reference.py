#!/usr/bin/python3
"""Expected rise, transit and set times for tests/ephem/riseset_reference_test.cpp.

Writes riseset_reference.inc next to this script. Needs Debian's python3-ephem
(PyEphem); the tests only read the generated table.

Each case is a local date at a site (latitude, longitude, zone offset) and a
body: the Sun, the Moon, Mars or Jupiter. The events are those of the local
day from 0:00 to 24:00 of the zone, found here by sampling PyEphem's
altitude every five minutes and bisecting each sign change; the transit is
PyEphem's next transit after local midnight. The conventions follow the
program's definition of rise and set:

  - no refraction in the reference (pressure 0): the standard altitudes
    below already contain it;
  - the Sun: its centre at -0.8333 degree (refraction 34' and semidiameter);
  - Mars and Jupiter: their centres at -0.5667 degree (refraction only);
  - the Moon: its geocentric centre at +0.125 degree. PyEphem gives the
    topocentric place, so the condition used is the topocentric centre at
    0.125 degree minus the Moon's horizontal parallax at that instant
    (asin(equatorial radius / distance)): near the horizon the parallax
    lowers the Moon by that much.

An event that does not happen in the local day is written as -1 (none that
day). A body above its altitude all day is written as rise 0, set 23.99 and
one below it all day as rise 0, set 0, as the program answers; the transit is
given in every case (-1 when the body does not pass the meridian that day).
Times are local hours.
"""

import math
import os

import ephem

SITES = [
    # name, latitude (north +), longitude (east +), zone offset in minutes
    ("34S", -34.0, 18.47, 120),
    ("equator", -0.2, -78.5, -300),
    ("Tokyo", 35.6895, 139.6917, 540),
    ("Boston", 42.33, -71.08, -300),
    ("London", 51.48, 0.0, 0),
    ("60N", 60.17, 24.94, 120),
    ("65N", 65.0, 25.47, 120),
]
BODIES = [("Sun", 0), ("Moon", 1), ("Mars", 4), ("Jupiter", 5)]
YEAR = 2025
STEP_DAYS = 5.0 / 1440.0
EARTH_RADIUS_KM = 6378.14
AU_KM = 149597870.7


def make_body(kind):
    return {0: ephem.Sun, 1: ephem.Moon, 4: ephem.Mars, 5: ephem.Jupiter}[kind]()


def observer(site):
    _, lat, lon, _ = site
    o = ephem.Observer()
    o.lat = str(lat)
    o.lon = str(lon)
    o.elevation = 0
    o.pressure = 0
    o.temp = 10
    return o


def height(o, body, kind, when):
    """Altitude above the program's standard altitude, degrees."""
    o.date = when
    body.compute(o)
    alt = math.degrees(float(body.alt))
    if kind == 0:
        return alt + 0.8333
    if kind == 1:
        parallax = math.degrees(math.asin(EARTH_RADIUS_KM / (body.earth_distance * AU_KM)))
        return alt - (0.125 - parallax)
    return alt + 0.5667


def events(site, kind, year, month, day):
    o = observer(site)
    body = make_body(kind)
    zone_days = site[3] / 1440.0
    start = ephem.Date((year, month, day, 0, 0, 0)) - zone_days
    n = int(round(1.0 / STEP_DAYS))
    samples = [height(o, body, kind, start + i * STEP_DAYS) for i in range(n + 1)]
    rise = set_ = None
    for i in range(n):
        a, b = samples[i], samples[i + 1]
        if (a > 0) == (b > 0):
            continue
        lo, hi, flo = start + i * STEP_DAYS, start + (i + 1) * STEP_DAYS, a
        for _ in range(40):
            mid = 0.5 * (lo + hi)
            fm = height(o, body, kind, mid)
            if (fm > 0) == (flo > 0):
                lo, flo = mid, fm
            else:
                hi = mid
        t = 24.0 * (0.5 * (lo + hi) - start)
        if t >= 24.0:
            continue
        if b > 0 and rise is None:
            rise = t
        if b <= 0 and set_ is None:
            set_ = t
    o.date = start
    body.compute(o)
    transit = 24.0 * (float(o.next_transit(body, start=start)) - start)
    if transit >= 24.0:
        transit = -1.0
    if rise is None and set_ is None:
        if samples[0] > 0:
            return 0, 0.0, transit, 23.99
        return 1, 0.0, transit, 0.0
    return 1, (-1.0 if rise is None else rise), transit, (-1.0 if set_ is None else set_)


def first_moon_day_without(site, which):
    """The first day of the year whose Moon has no rise (which 1) or no set (3)."""
    d = ephem.Date((YEAR, 1, 1))
    for k in range(60):
        y, m, day = ephem.Date(d + k).triple()
        e = events(site, 1, y, m, int(day))
        if e[0] == 1 and e[which] == -1.0:
            return y, m, int(day)
    return None


def main():
    cases = []
    for site in SITES:
        for month in range(1, 13):
            for _, kind in BODIES:
                cases.append((site, kind, YEAR, month, 11))
        for which in (1, 3):
            date = first_moon_day_without(site, which)
            if date:
                cases.append((site, 1) + date)
    # The evening moonrise of Tokyo on 2024 December 21.
    cases.append((SITES[2], 1, 2024, 12, 21))

    lines = []
    for site, kind, y, m, d in cases:
        result, rise, transit, set_ = events(site, kind, y, m, d)
        lines.append(
            "    {%d, %d, %d, %.4f, %.4f, %d, %d, %d, %.5f, %.5f, %.5f},  // %s"
            % (y, m, d, site[1], -site[2], site[3], kind, result, rise, transit, set_, site[0]))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "riseset_reference.inc")
    with open(out, "w") as f:
        f.write("// Generated by riseset_reference.py (PyEphem %s); do not edit.\n" % ephem.__version__)
        f.write("// year, month, day, latitude, longitude (west +), zone minutes, body,\n")
        f.write("// result, rise, transit, set (local hours; -1 none that day)\n")
        f.write("\n".join(lines) + "\n")
    print("%d cases written to %s" % (len(lines), out))


if __name__ == "__main__":
    main()
