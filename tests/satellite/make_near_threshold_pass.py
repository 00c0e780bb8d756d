#!/usr/bin/python3
"""Writes data/near_threshold_pass.csv: a pass over Lyon whose highest point
lies just under 45 degrees, for the check that the satellites form keeps a
pass for a minimum elevation by the elevation itself, not by its rounded
figure.

The elements are the ISS's of September 2008 (the form's tests' set) with
the node moved to 241.3627 degrees, which brings the evening pass of
2008-09-20 19:52 UT to 44.68 degrees; the satellite is sunlit at its rise.
Positions come from PyEphem (Debian's python3-ephem, its own SGP4), the
elevation the geometric one (no refraction: pressure 0) at sea level. Each
horizon crossing is refined by bisection to a millisecond and the
culmination by a golden-section search, to a hundredth of a second.

The tests read only the file: this script is run by hand from a folder where
the package is not shadowed by ours, e.g.

    cd /tmp && /usr/bin/python3 /path/to/tests/satellite/make_near_threshold_pass.py

Rows (after the header; Julian dates are UT):
    site,<latitude N deg>,<longitude E deg>,<height m>
    elements,<line 1>,<line 2>
    span,<start jd>,<end jd>
    pass,<rise jd>,<culmination jd>,<max elevation deg>,<set jd>,<rise UTC>,
         <sunlit at rise 0/1>,<sunlit at set 0/1>
"""

import math
import os

import ephem

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'data', 'near_threshold_pass.csv')

# Lyon, as the form's tests set it up.
LATITUDE = 45.75
LONGITUDE_EAST = 4.85
HEIGHT_M = 0.0

START = 2454730.0 + 1.0 / 24.0  # 2008-09-20 13:00 UT: 14:00 in Lyon, the form's start
DAYS = 1.0
SECOND = 1.0 / 86400.0
DUBLIN = 2415020.0  # PyEphem's dates count days from 1899-12-31 12:00 UT


def with_checksum(line):
    line = line.ljust(68)[:68]
    total = sum(int(c) if c.isdigit() else (1 if c == '-' else 0) for c in line)
    return line + str(total % 10)


LINE1 = with_checksum('1 90045U 98067A   08264.51782528  .00000100  00000-0  10000-4 0  999')
LINE2 = with_checksum('2 90045  51.6416 241.3627 0006703 130.5360 325.0288 15.72125391563537')
SATELLITE = ephem.readtle('NEAR 45', LINE1, LINE2)
SITE = ephem.Observer()
SITE.lat, SITE.lon, SITE.elevation = str(LATITUDE), str(LONGITUDE_EAST), HEIGHT_M
SITE.pressure = 0


def look(jd):
    SITE.date = ephem.Date(jd - DUBLIN)
    SATELLITE.compute(SITE)
    return SATELLITE


def elevation(jd):
    return math.degrees(float(look(jd).alt))


def crossing(lo, hi):
    """The horizon crossing between lo and hi (opposite signs), to 1 ms."""
    rising = elevation(lo) < 0.0
    while hi - lo > 0.001 * SECOND:
        mid = (lo + hi) / 2.0
        if (elevation(mid) < 0.0) == rising:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2.0


def culmination(lo, hi):
    """The highest point between lo and hi (golden section), to 10 ms."""
    g = (math.sqrt(5.0) - 1.0) / 2.0
    a, b = hi - g * (hi - lo), lo + g * (hi - lo)
    while hi - lo > 0.01 * SECOND:
        if elevation(a) > elevation(b):
            hi, b = b, a
            a = hi - g * (hi - lo)
        else:
            lo, a = a, b
            b = lo + g * (hi - lo)
    t = (lo + hi) / 2.0
    return t, elevation(t)


def main():
    step = 10.0 * SECOND
    t = START
    before = elevation(t)
    rise = None
    rows = []
    while t < START + DAYS:
        now = elevation(t + step)
        if before < 0.0 <= now:
            rise = crossing(t, t + step)
        elif before >= 0.0 > now and rise is not None:
            fall = crossing(t, t + step)
            top, highest = culmination(rise, fall)
            sunlit = [0 if look(x).eclipsed else 1 for x in (rise, fall)]
            rows.append('pass,%.8f,%.8f,%.3f,%.8f,%s,%d,%d' % (
                rise, top, highest, fall, ephem.Date(rise - DUBLIN).datetime().strftime('%Y-%m-%d %H:%M:%S'),
                sunlit[0], sunlit[1]))
            rise = None
        before = now
        t += step
    with open(OUT, 'w') as out:
        out.write('kind,a,b,c,d,e,f,g\n')
        out.write('site,%.4f,%.4f,%.1f\n' % (LATITUDE, LONGITUDE_EAST, HEIGHT_M))
        out.write('elements,%s,%s\n' % (LINE1, LINE2))
        out.write('span,%.6f,%.6f\n' % (START, START + DAYS))
        for row in rows:
            out.write(row + '\n')


if __name__ == '__main__':
    main()
