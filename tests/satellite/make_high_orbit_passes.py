#!/usr/bin/python3
"""Writes data/high_orbit_passes.csv: the passes of high orbits over given
sites, found without this program's code, for the satellites form's checks
of the pass search (a pass never stepped over) and of the listed highest
elevation (the culmination, not the middle of the pass).

The cases:
  * MOLNIYA 2-14 (a 12-hour orbit of eccentricity 0.69) over Santiago de
    Chile for three days from 2006-06-26 0h UT;
  * GPS BIIR-10 (PRN 22) over 48 N 2 E for two days from 2018-01-21 0h UT;
  * two geostationary sets made here (epoch 2018-01-20 12h UT, placed over
    0 E and over 180 E by their mean anomaly), seen from 48 N 2 E at
    2018-01-21 0h UT: their azimuth and elevation there (one always up, the
    other never).

Positions come from the Debian package python3-sgp4 (SGP4, WGS-72); this
script does its own conversion to the site's sky, as make_iss_passes.py does:
TEME to Earth-fixed by the IAU 1982 Greenwich mean sidereal time (UT1 taken
as UTC), the site on the WGS-72 ellipsoid, the geometric elevation in the
site's east-north-up frame (no refraction).

Passes: the elevation is scanned every 10 seconds from 30 minutes before the
start to the end of the span; each change of sign is refined by bisection to
a millisecond. The culmination is the highest sample of the scan between
rise and set, refined by a golden-section search over the 10 seconds either
side of it to a hundredth of a second (the highest point of the whole pass,
even where its elevation has more than one hump). A pass is listed when its
set falls after the start.

The tests read only the file: this script is run by hand, e.g.

    /usr/bin/python3 tests/satellite/make_high_orbit_passes.py

Rows (after the header; Julian dates are UT; what follows a case is its own):
    case,<name>,<latitude N deg>,<longitude E deg>,<height m>
    elements,<line 1>,<line 2>
    span,<start jd>,<end jd>
    pass,<rise jd>,<culmination jd>,<max elevation deg>,<set jd>,<minutes>,
         <elevation deg at the middle of the pass>
    look,<jd>,<azimuth deg>,<elevation deg>
"""

import math
import os

from sgp4.api import WGS72, Satrec

from site_look import gmst, look, site_vector

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'data', 'high_orbit_passes.csv')

SECOND = 1.0 / 86400.0

MOLNIYA = ('1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813',
           '2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656')
GPS = ('1 28129U 03058A   18020.64184242  .00000029  00000-0  00000-0 0  9991',
       '2 28129  52.9743 148.7068 0074409 266.8822  92.2409  2.00570027103223')
GEO_EPOCH_JD = 2458139.0  # 2018-01-20 12h UT, epoch 18020.50000000


def with_checksum(line):
    line = line[:68].ljust(68)
    total = sum(int(c) if c.isdigit() else (1 if c == '-' else 0) for c in line)
    return line + str(total % 10)


def geostationary(number, longitude_east):
    """A geostationary set over the given longitude at GEO_EPOCH_JD."""
    anomaly = (math.degrees(gmst(GEO_EPOCH_JD)) + longitude_east) % 360.0
    line1 = '1 %05dU 18001A   18020.50000000  .00000000  00000-0  00000-0 0  999' % number
    line2 = '2 %05d   0.0500   0.0000 0002000   0.0000 %8.4f %11.8f%5d' % (number, anomaly, 1.0027, 10)
    assert len(line1) == 68 and len(line2) == 68
    return with_checksum(line1), with_checksum(line2)


class Sky:
    def __init__(self, line1, line2, latitude, longitude_east, height_m):
        self.sat = Satrec.twoline2rv(line1, line2, WGS72)
        self.latitude, self.longitude_east = latitude, longitude_east
        self.site = site_vector(latitude, longitude_east, height_m)

    def look(self, jd):
        """(azimuth, elevation) in degrees, geometric."""
        whole = math.floor(jd - 0.5) + 0.5
        error, r, _ = self.sat.sgp4(whole, jd - whole)
        if error:
            raise SystemExit('sgp4 error %d at %.6f' % (error, jd))
        return look(r, jd, self.site, self.latitude, self.longitude_east)

    def elevation(self, jd):
        return self.look(jd)[1]

    def crossing(self, lo, hi):
        rising = self.elevation(lo) < 0.0
        while hi - lo > 0.001 * SECOND:
            mid = (lo + hi) / 2.0
            if (self.elevation(mid) < 0.0) == rising:
                lo = mid
            else:
                hi = mid
        return (lo + hi) / 2.0

    def refine_top(self, lo, hi):
        g = (math.sqrt(5.0) - 1.0) / 2.0
        a, b = hi - g * (hi - lo), lo + g * (hi - lo)
        while hi - lo > 0.01 * SECOND:
            if self.elevation(a) > self.elevation(b):
                hi, b = b, a
                a = hi - g * (hi - lo)
            else:
                lo, a = a, b
                b = lo + g * (hi - lo)
        t = (lo + hi) / 2.0
        return t, self.elevation(t)

    def passes(self, start, end):
        step = 10.0 * SECOND
        t = start - 30.0 / 1440.0
        before = self.elevation(t)
        rise = None
        best = None
        found = []
        while t < end:
            now = self.elevation(t + step)
            if before < 0.0 <= now:
                rise = self.crossing(t, t + step)
                best = (now, t + step)
            elif before >= 0.0 > now and rise is not None:
                fall = self.crossing(t, t + step)
                if fall > start:
                    top, highest = self.refine_top(best[1] - step, best[1] + step)
                    found.append((rise, top, highest, fall))
                rise = None
            elif now >= 0.0 and best is not None and now > best[0]:
                best = (now, t + step)
            before = now
            t += step
        return found


def main():
    rows = ['kind,a,b,c,d,e,f']
    cases = [
        ('MOLNIYA 2-14', MOLNIYA, (-33.45, -70.67, 0.0), 2453912.5, 3.0),
        ('GPS BIIR-10', GPS, (48.0, 2.0, 0.0), 2458139.5, 2.0),
    ]
    for name, (line1, line2), site, start, days in cases:
        sky = Sky(line1, line2, *site)
        rows.append('case,%s,%.4f,%.4f,%.1f' % ((name,) + site))
        rows.append('elements,%s,%s' % (line1, line2))
        rows.append('span,%.6f,%.6f' % (start, start + days))
        for rise, top, highest, fall in sky.passes(start, start + days):
            rows.append('pass,%.8f,%.8f,%.3f,%.8f,%.2f,%.3f' % (
                rise, top, highest, fall, (fall - rise) * 1440.0,
                sky.elevation((rise + fall) / 2.0)))
    site = (48.0, 2.0, 0.0)
    for name, longitude in (('GEO 0E', 0.0), ('GEO 180E', 180.0)):
        line1, line2 = geostationary(99000 + int(longitude), longitude)
        sky = Sky(line1, line2, *site)
        rows.append('case,%s,%.4f,%.4f,%.1f' % ((name,) + site))
        rows.append('elements,%s,%s' % (line1, line2))
        jd = 2458139.5
        az, el = sky.look(jd)
        rows.append('look,%.6f,%.3f,%.3f' % (jd, az, el))
        # Up or down all day long.
        lows = [sky.elevation(jd + k / 24.0) for k in range(25)]
        assert all(e > 0 for e in lows) or all(e < 0 for e in lows), name
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')
    print('\n'.join(rows))


if __name__ == '__main__':
    main()
