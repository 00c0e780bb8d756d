#!/usr/bin/python3
"""Prints the reference places of Pluto for bodydata_test.cpp: PyEphem's
(Debian's python3-ephem) apparent geocentric right ascension and declination
on the true equator and equinox of date, at 0h UT on dates five years and
two months apart from 1950 to 2050, with PyEphem's own Delta T. Columns:
Julian date (UT), Delta T (s), right ascension (h), declination (deg).
Run by hand from a folder where the package is not shadowed by ours:

    cd /tmp && /usr/bin/python3 /path/to/tests/ephem/make_pluto_places.py
"""

import math

import ephem

rows = []
for k in range(21):
    year, month = 1950 + 5 * k, 1 + (2 * k) % 12
    date = ephem.Date('%d/%d/1' % (year, month))
    pluto = ephem.Pluto()
    pluto.compute(date)
    rows.append('{%.1f, %.2f, %.7f, %.6f}' % (float(date) + 2415020.0, ephem.delta_t(date),
                                              float(pluto.g_ra) * 12 / math.pi, math.degrees(float(pluto.g_dec))))
for k in range(0, len(rows), 3):
    print('      ' + ', '.join(rows[k:k + 3]) + ',')
