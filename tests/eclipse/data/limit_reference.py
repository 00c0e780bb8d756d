#!/usr/bin/python3
"""Prints the reference limit points of the total solar eclipse of
2026 August 12 for shadow_test.cpp: for each UT time and side, the place that
the Moon's shadow passes abreast of then with the given magnitude: there
PyEphem's (Debian's python3-ephem) magnitude, (rs + rm - s) / (2 rs) from the
topocentric radii and separation of the Sun and the Moon at sea level, has
its greatest at that time and equals it (1: the edge of the umbra, the
central path's limit). Solved by Newton's steps in latitude and longitude
from a start near the path. Columns: UT hours, side (+1 north of
the way, -1 south), latitude (north), longitude (west positive). Run by hand
from a folder where the package is not shadowed by ours:

    cd /tmp && /usr/bin/python3 /path/to/tests/eclipse/data/limit_reference.py
"""

import math

import ephem

DAY = ephem.Date('2026/08/12')
SECOND = 1.0 / 86400.0
PYEPHEM_MOON_KM = 1740.0  # the radius PyEphem gives the Moon


def magnitude(lat, lon_west, t, moon_km=None):
    """PyEphem's magnitude at a place (longitude west positive) and date;
    with moon_km the Moon's apparent radius is that of a Moon of that radius
    instead of PyEphem's 1740 km."""
    site = ephem.Observer()
    site.lat, site.lon = str(lat), str(-lon_west)
    site.elevation, site.pressure = 0, 0
    site.date = ephem.Date(t)
    sun, moon = ephem.Sun(site), ephem.Moon(site)
    s = float(ephem.separation((sun.ra, sun.dec), (moon.ra, moon.dec)))
    rs, rm = float(sun.radius), float(moon.radius)
    if moon_km is not None:
        rm *= moon_km / PYEPHEM_MOON_KM
    return (rs + rm - s) / (2 * rs)


def equations(lat, lon, t, m, moon_km=None):
    f1 = magnitude(lat, lon, t, moon_km) - m
    f2 = (magnitude(lat, lon, t + 20 * SECOND, moon_km) - magnitude(lat, lon, t - 20 * SECOND, moon_km)) * 100
    return f1, f2


def solve(lat, lon, t, m, moon_km=None):
    for _ in range(30):
        f = equations(lat, lon, t, m, moon_km)
        h = 0.01
        a = equations(lat + h, lon, t, m, moon_km)
        b = equations(lat, lon + h, t, m, moon_km)
        j11, j21 = (a[0] - f[0]) / h, (a[1] - f[1]) / h
        j12, j22 = (b[0] - f[0]) / h, (b[1] - f[1]) / h
        det = j11 * j22 - j12 * j21
        dlat = (f[0] * j22 - f[1] * j12) / det
        dlon = (j11 * f[1] - j21 * f[0]) / det
        lat, lon = lat - dlat, lon - dlon
        if abs(dlat) < 1e-6 and abs(dlon) < 1e-6:
            break
    return lat, lon


# Every five minutes from 17:20 to 18:05 UT, each from a start some 60 km
# outside the limits (latitude, longitude west), south then north.
STARTS = [((78.55, 36.87), (80.74, 13.76)), ((75.53, 35.41), (77.56, 18.60)),
          ((72.70, 33.98), (74.55, 20.48)), ((70.02, 32.58), (71.70, 21.09)),
          ((67.45, 31.20), (68.97, 21.03)), ((64.96, 29.81), (66.32, 20.56)),
          ((62.53, 28.39), (63.75, 19.79)), ((60.14, 26.91), (61.22, 18.77)),
          ((57.77, 25.34), (58.70, 17.50)), ((55.41, 23.63), (56.18, 15.95))]


def main():
    for step, (south, north) in enumerate(STARTS):
        hours = 17 + (20 + 5 * step) / 60
        t = DAY + hours / 24.0
        for side, start in ((-1, south), (1, north)):
            lat, lon = solve(start[0], start[1], t, 1.0)
            assert abs(magnitude(lat, lon, t) - 1.0) < 1e-6
            print('    {%.6f, %d, %.4f, %.4f},' % (hours, side, lat, lon))


if __name__ == '__main__':
    main()
