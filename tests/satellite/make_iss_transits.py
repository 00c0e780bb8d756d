#!/usr/bin/python3
"""Writes data/iss_transits.csv: the ISS's closest approaches to the Moon
seen from two sites, and its first pass over Columbus (Ohio) on 2018-01-27,
found without this program's code, for the satellites form's Transit and
Next checks.

The element set is the ISS of gpredict's satellites.dat (January 2018, one of
the shipped sets). On 2018-02-17 about 16:25 UT it passes near the Moon (two
days after new Moon) seen from Lyon (45.75 N, 4.85 E): a near miss, half a
degree from the Moon's centre, twice its radius; from 46.00 N on the same
meridian it crosses the disc.

The satellite's place comes from the Debian package python3-sgp4 (SGP4,
WGS-72), turned into the site's azimuth and elevation by
make_high_orbit_passes.py's Sky (TEME to Earth-fixed by the IAU 1982
sidereal time, the site on the WGS-72 ellipsoid, geometric elevation). The Moon's
topocentric azimuth, elevation and apparent radius come from the Debian
package python3-ephem (PyEphem), without refraction (pressure 0). The angle
between the two is scanned every second from the start; the first minimum
under 2 degrees is refined by a golden-section search to a millisecond.

The pass over Columbus (39.96 N, 83.00 W), the evening of 2018-01-26 local
time, rises a few minutes after 0 h UT of the 27th, where the Next page's
search of that date begins: the ISS passes nearly overhead, sunlit, with the
Sun 15 degrees below the horizon. Its rise and set are the elevation's
changes of sign scanned every second and refined by bisection to a
millisecond; the Sun's elevation and the satellite's shadow (PyEphem's
eclipsed flag) are taken at its highest point.

The tests read only the file: this script is run by hand, e.g.

    cd /tmp && /usr/bin/python3 <worktree>/tests/satellite/make_iss_transits.py

Rows (after the header; Julian dates are UT):
    elements,<line 1>,<line 2>
    transit,<latitude N deg>,<longitude E deg>,<start jd>,<body>,<closest jd>,
            <distance from the centre deg>,<body's radius deg>,<satellite's elevation deg>
    next,<latitude N deg>,<longitude E deg>,<start jd>,<rise jd>,<set jd>,
         <max elevation deg>,<Sun's elevation deg>,<sunlit 1 or 0>
"""

import math
import os

import ephem

# The satellite's place in the site's sky as make_high_orbit_passes.py finds it.
from make_high_orbit_passes import SECOND, Sky

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'data', 'iss_transits.csv')

LINE1 = '1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992'
LINE2 = '2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614'

# Site (latitude N, longitude E) and the start of the search: 2018-02-17
# 11:00 UT, 12:00 in Lyon.
CASES = [(45.75, 4.85, 2458167.0 - 0.5 + 11.0 / 24.0),
         (46.00, 4.85, 2458167.0 - 0.5 + 11.0 / 24.0)]


class Site:
    def __init__(self, latitude, longitude):
        self.sky = Sky(LINE1, LINE2, latitude, longitude, 0.0)
        self.observer = ephem.Observer()
        self.observer.lat = str(latitude)
        self.observer.lon = str(longitude)
        self.observer.elevation = 0.0
        self.observer.pressure = 0.0

    def satellite(self, jd):
        """The satellite's azimuth and elevation, radians."""
        az, el = self.sky.look(jd)
        return math.radians(az), math.radians(el)

    def moon(self, jd):
        """The Moon's azimuth, elevation and apparent radius, radians."""
        self.observer.date = ephem.Date(jd - 2415020.0)
        m = ephem.Moon(self.observer)
        return float(m.az), float(m.alt), float(m.radius)

    def distance(self, jd):
        az, alt = self.satellite(jd)
        if alt < 0.0:
            return 180.0
        maz, malt, _ = self.moon(jd)
        return math.degrees(float(ephem.separation((az, alt), (maz, malt))))


def closest(site, lo, hi):
    g = (math.sqrt(5.0) - 1.0) / 2.0
    a, b = hi - g * (hi - lo), lo + g * (hi - lo)
    while hi - lo > 0.001 * SECOND:
        if site.distance(a) < site.distance(b):
            hi, b = b, a
            a = hi - g * (hi - lo)
        else:
            lo, a = a, b
            b = lo + g * (hi - lo)
    return (lo + hi) / 2.0


NEXT = (39.96, -83.00, 2458145.5)  # 2018-01-27 0 h UT


def first_pass(site, start):
    def up(jd):
        return site.satellite(jd)[1] > 0.0

    def crossing(lo, hi):
        rising = not up(lo)
        while hi - lo > 0.001 * SECOND:
            mid = (lo + hi) / 2.0
            if (not up(mid)) == rising:
                lo = mid
            else:
                hi = mid
        return (lo + hi) / 2.0

    jd = start
    while up(jd):
        jd += SECOND
    while not up(jd):
        jd += SECOND
    rise = crossing(jd - SECOND, jd)
    while up(jd):
        jd += SECOND
    return rise, crossing(jd - SECOND, jd)


def main():
    rows = ['kind,a,b,c,d,e,f,g,h', 'elements,%s,%s' % (LINE1, LINE2)]
    for latitude, longitude, start in CASES:
        site = Site(latitude, longitude)
        jd, previous, falling = start, 180.0, False
        while True:
            d = site.distance(jd)
            if d > previous and falling and previous < 2.0:
                break
            falling = d < previous
            previous = d
            jd += SECOND
            if jd > start + 1.0:
                raise SystemExit('no close approach within a day')
        t = closest(site, jd - 2.0 * SECOND, jd)
        _, alt = site.satellite(t)
        _, _, radius = site.moon(t)
        rows.append('transit,%.2f,%.2f,%.6f,Moon,%.8f,%.4f,%.4f,%.2f' % (
            latitude, longitude, start, t, site.distance(t), math.degrees(radius), math.degrees(alt)))
    latitude, longitude, start = NEXT
    site = Site(latitude, longitude)
    rise, set_ = first_pass(site, start)
    top = max((site.satellite(rise + k * (set_ - rise) / 400.0)[1], rise + k * (set_ - rise) / 400.0)
              for k in range(401))[1]
    site.observer.date = ephem.Date(top - 2415020.0)
    iss = ephem.readtle('ISS', LINE1, LINE2)
    iss.compute(site.observer)
    sun = ephem.Sun(site.observer)
    rows.append('next,%.2f,%.2f,%.6f,%.8f,%.8f,%.2f,%.2f,%d' % (
        latitude, longitude, start, rise, set_, math.degrees(site.satellite(top)[1]),
        math.degrees(float(sun.alt)), 0 if iss.eclipsed else 1))
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
