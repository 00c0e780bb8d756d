#!/usr/bin/python3
"""Writes umbra_limits_2026.csv: the limits of the central path of the total
solar eclipse of 2026 August 12, dense enough to be taken as lines between
their points, for the Map page's check that the umbra drawn at each time lies
between them. For each UT time every 30 seconds while the umbra's edge meets
the Earth, and each side, the place that the shadow passes abreast of then
with magnitude 1 from PyEphem's (Debian's python3-ephem) Sun and Moon: its
magnitude has its greatest at that time and equals 1, so the place is on the
limit line (the solution of limit_reference.py). The Moon's radius is the
one published eclipse predictions take for the umbra, 0.272281 Earth radii
(1736.6 km: the mean depth of the valleys of the limb, through which the
Sun shines until they are covered), not PyEphem's 1740 km, whose umbra
reaches 7 to 10 km further out on this path where the Sun is low. Each time starts from the solution of the
one before, from 17:20 UT backward and forward; a time whose solution does
not converge ends the run on that side. Columns: UT hours, side (+1 north of
the way, -1 south), latitude (north), longitude (west positive). Run by hand
from a folder where the package is not shadowed by ours:

    cd /tmp && /usr/bin/python3 /path/to/tests/eclipse/data/umbra_reference.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from limit_reference import DAY, STARTS, magnitude, solve  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'umbra_limits_2026.csv')
STEP = 0.5 / 60.0  # hours
MOON_KM = 0.272281 * 6378.137
FIRST, LAST = 16.9, 18.7


def run(side, start, direction):
    rows = []
    hours = 17 + 20 / 60
    lat, lon = start
    while FIRST <= hours <= LAST:
        t = DAY + hours / 24.0
        try:
            lat, lon = solve(lat, lon, t, 1.0, MOON_KM)
        except (ZeroDivisionError, ValueError):
            break
        if not (abs(lat) <= 90 and abs(magnitude(lat, lon, t, MOON_KM) - 1.0) < 1e-6):
            break
        rows.append((hours, side, lat, (lon + 180) % 360 - 180))
        hours += direction * STEP
    return rows


def main():
    rows = []
    for side, start in ((-1, STARTS[0][0]), (1, STARTS[0][1])):
        rows += run(side, start, -1) + run(side, start, 1)
    rows = sorted(set((round(h, 6), s, la, lo) for h, s, la, lo in rows))
    with open(OUT, 'w') as out:
        out.write('hours,side,latitude,longitude_west\n')
        for hours, side, lat, lon in rows:
            out.write('%.6f,%d,%.5f,%.5f\n' % (hours, side, lat, lon))


if __name__ == '__main__':
    main()
