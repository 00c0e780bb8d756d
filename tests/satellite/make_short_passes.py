#!/usr/bin/python3
"""Writes data/short_passes.csv: passes of the ISS that barely clear the
horizon, a few seconds long, and one that just fails to, found without this
program's code, for the check that the pass search steps over none of them.

The element set is the ISS in September 2008 (the one of iss_passes.csv).
Its pass of 2008-09-20 near 18:21 UT, which reaches 17.7 degrees seen from
Lyon, is seen from sites further west on Lyon's parallel (45.75 N), where it
runs lower: each site's longitude is bisected until the pass's highest
elevation is the one asked for (0.3, 0.02 and 0.002 degrees), and one more
where it stays 0.005 degrees below the horizon (no pass).
Positions come from the Debian package python3-sgp4 (SGP4, WGS-72); the
elevation is the geometric one, as make_iss_passes.py computes it (TEME to
the Earth-fixed frame by the IAU 1982 Greenwich mean sidereal time, the site
on the WGS-72 ellipsoid, the site's east-north-up frame).

Times are kept as seconds from the pass's culmination seen from Lyon (a
Julian date of today has no room for milliseconds). The culmination is found
by a golden-section search to 1 ms, rise and set by bisection to 0.1 ms.

The tests read only the file: this script is run by hand, e.g.

    /usr/bin/python3 tests/satellite/make_short_passes.py

Rows (after the header; Julian dates are UT):
    elements,<line 1>,<line 2>
    pass,<latitude N deg>,<longitude E deg>,<rise jd>,<culmination jd>,
         <max elevation deg>,<set jd>,<seconds up>
    miss,<latitude N deg>,<longitude E deg>,<culmination jd>,<max elevation deg>
"""

import math
import os

from sgp4.api import WGS72, Satrec

from site_look import look, site_vector

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'data', 'short_passes.csv')

LINE1 = '1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927'
LINE2 = '2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537'
BASE = 2454730.2648  # near the pass's culmination seen from Lyon
LATITUDE = 45.75
LYON_EAST = 4.85
TARGETS = [0.3, 0.02, 0.002]
MISS = -0.005

SATELLITE = Satrec.twoline2rv(LINE1, LINE2, WGS72)


class Site:
    def __init__(self, longitude_east):
        self.longitude_east = longitude_east
        self.xyz = site_vector(LATITUDE, longitude_east)

    def elevation(self, seconds):
        """Geometric elevation in degrees, seconds after BASE."""
        whole = math.floor(BASE - 0.5) + 0.5
        fraction = (BASE - whole) + seconds / 86400.0
        error, r, _ = SATELLITE.sgp4(whole, fraction)
        if error:
            raise SystemExit('sgp4 error %d' % error)
        return look(r, whole + fraction, self.xyz, LATITUDE, self.longitude_east)[1]

    def culmination(self):
        """(seconds, elevation) of the highest point within 10 minutes of BASE."""
        g = (math.sqrt(5.0) - 1.0) / 2.0
        lo, hi = -600.0, 600.0
        a, b = hi - g * (hi - lo), lo + g * (hi - lo)
        ea, eb = self.elevation(a), self.elevation(b)
        while hi - lo > 0.001:
            if ea > eb:
                hi, b, eb = b, a, ea
                a = hi - g * (hi - lo)
                ea = self.elevation(a)
            else:
                lo, a, ea = a, b, eb
                b = lo + g * (hi - lo)
                eb = self.elevation(b)
        t = (lo + hi) / 2.0
        return t, self.elevation(t)

    def crossing(self, lo, hi):
        rising = self.elevation(lo) < 0.0
        while hi - lo > 0.0001:
            mid = (lo + hi) / 2.0
            if (self.elevation(mid) < 0.0) == rising:
                lo = mid
            else:
                hi = mid
        return (lo + hi) / 2.0


def site_with_top(target):
    """The longitude east on Lyon's parallel where the pass tops at target degrees."""
    lo, hi = LYON_EAST - 24.0, LYON_EAST - 16.0  # tops below and above every target
    for _ in range(50):
        mid = (lo + hi) / 2.0
        if Site(mid).culmination()[1] < target:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2.0


def jd(seconds):
    return BASE + seconds / 86400.0


def main():
    rows = ['kind,a,b,c,d,e,f,g', 'elements,%s,%s' % (LINE1, LINE2)]
    for target in TARGETS:
        longitude = site_with_top(target)
        site = Site(longitude)
        top, highest = site.culmination()
        rise = site.crossing(top - 300.0, top)
        fall = site.crossing(top, top + 300.0)
        rows.append('pass,%.4f,%.9f,%.10f,%.10f,%.5f,%.10f,%.4f' % (
            LATITUDE, longitude, jd(rise), jd(top), highest, jd(fall), fall - rise))
    longitude = site_with_top(MISS)
    top, highest = Site(longitude).culmination()
    rows.append('miss,%.4f,%.9f,%.10f,%.5f' % (LATITUDE, longitude, jd(top), highest))
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')
    print('\n'.join(rows))


if __name__ == '__main__':
    main()
