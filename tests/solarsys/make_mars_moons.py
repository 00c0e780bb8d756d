#!/usr/bin/python3
"""Prints the reference places of Phobos and Deimos for mars_test.cpp: the
offsets of each moon from the centre of Mars as PyEphem (Debian's
python3-ephem, whose Martian satellites follow the Bureau des longitudes
theory) gives them, every 5.48 days from 2024 January 1 0h UT to the end of
2026 (200 places). Columns: Julian date (UT), then for Phobos and for Deimos the offset
east and north of Mars' centre in Mars radii (PyEphem's x and -y). Run by
hand from a folder where the package is not shadowed by ours:

    cd /tmp && /usr/bin/python3 /path/to/tests/solarsys/make_mars_moons.py
"""

import ephem

START = 2460310.5
STEP = 5.48
COUNT = 200

rows = []
for k in range(COUNT):
    jd = START + k * STEP
    date = ephem.Date(jd - 2415020.0)
    offsets = []
    for body in (ephem.Phobos(), ephem.Deimos()):
        body.compute(date)
        offsets += [body.x, -body.y]
    rows.append('{%.5f, %.3f, %.3f, %.3f, %.3f}' % ((jd,) + tuple(offsets)))
for k in range(0, len(rows), 3):
    print('      ' + ', '.join(rows[k:k + 3]) + ',')
