#!/usr/bin/python3
"""Prints the reference Red Spot transits of jupsat_view_test.cpp: the local
times (one hour east of UT) on 2024-03-05 when PyEphem's (Debian's
python3-ephem) System II central meridian of Jupiter, cmlII, passes 173 deg,
to the minute. Run by hand from a folder where the package is not shadowed
by ours:

    cd /tmp && /usr/bin/python3 /path/to/tests/mkdata/make_grs_transits.py
"""

import math

import ephem

jupiter = ephem.Jupiter()
start = ephem.Date('2024/3/4 23:00')  # local midnight
t, previous = start, None
while t < start + 1:
    jupiter.compute(t)
    cml = math.degrees(float(jupiter.cmlII))
    if previous is not None and (previous - 173) % 360 > 180 and (cml - 173) % 360 < 180:
        local = ephem.Date(t + ephem.hour).tuple()
        print('      {%d, %d},' % (local[3], local[4]))
    previous = cml
    t = ephem.Date(t + ephem.minute)
