#!/usr/bin/python3
"""Prints the reference ring tilts of planetview_ui_test.cpp: PyEphem's
(Debian's python3-ephem) Saturn earth_tilt, the Saturnicentric latitude of
the Earth above the ring plane (positive north: the northern face seen), at
0h UT. Columns: year, month, day, tilt (deg). Run by hand from a folder where
the package is not shadowed by ours:

    cd /tmp && /usr/bin/python3 /path/to/tests/solarsysui/make_saturn_tilt.py
"""

import math

import ephem

for y, m, d in [(2026, 12, 13), (2017, 10, 16), (2032, 6, 1)]:
    saturn = ephem.Saturn('%d/%d/%d' % (y, m, d))
    print('      {%d, %d, %d, %.4f},' % (y, m, d, math.degrees(float(saturn.earth_tilt))))
