#!/usr/bin/python3
"""Writes data/near_threshold_pass.csv: a pass over Lyon whose highest point
lies just under 45 degrees, for the check that the satellites form keeps a
pass for a minimum elevation by the elevation itself, not by its rounded
figure.

The elements are the ISS's of September 2008 (the form's tests' set) with
the node moved to 241.3627 degrees, which brings the evening pass of
2008-09-20 19:52 UT to 44.68 degrees; the satellite is sunlit at its rise.
Positions come from PyEphem (Debian's python3-ephem, its own SGP4), the
elevation the geometric one (no refraction: pressure 0) at sea level; the
rises, culminations and sets are PyEphem's own (Observer.next_pass).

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


def sunlit(jd):
    SITE.date = ephem.Date(jd - DUBLIN)
    SATELLITE.compute(SITE)
    return 0 if SATELLITE.eclipsed else 1


def main():
    rows = []
    date = ephem.Date(START - DUBLIN)
    while True:
        SITE.date = date
        rise, _, top, highest, fall, _ = SITE.next_pass(SATELLITE)
        rise, top, fall = rise + DUBLIN, top + DUBLIN, fall + DUBLIN
        if rise > START + DAYS:
            break
        rows.append('pass,%.8f,%.8f,%.3f,%.8f,%s,%d,%d' % (
            rise, top, math.degrees(highest), fall,
            ephem.Date(rise - DUBLIN).datetime().strftime('%Y-%m-%d %H:%M:%S'), sunlit(rise), sunlit(fall)))
        date = ephem.Date(fall - DUBLIN + ephem.minute)
    with open(OUT, 'w') as out:
        out.write('kind,a,b,c,d,e,f,g\n')
        out.write('site,%.4f,%.4f,%.1f\n' % (LATITUDE, LONGITUDE_EAST, HEIGHT_M))
        out.write('elements,%s,%s\n' % (LINE1, LINE2))
        out.write('span,%.6f,%.6f\n' % (START, START + DAYS))
        for row in rows:
            out.write(row + '\n')


if __name__ == '__main__':
    main()
