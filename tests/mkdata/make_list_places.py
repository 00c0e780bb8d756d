#!/usr/bin/python3
"""Prints the reference places of the observing list's test in
search_forms_test.cpp: PyEphem's (Debian's python3-ephem) apparent
topocentric right ascension and declination of date, altitude and azimuth
without refraction, at Paris (48.8566 N, 2.3522 E, 35 m), and the altitude
at the body's transit on that local day (one hour east of UT). Columns: body
(the program's body number), UT year, month, day, hour, minute, RA (h),
Dec (deg), Alt (deg), Az (deg), Alt at transit (deg).
Run by hand from a folder where the package is not shadowed by ours:

    cd /tmp && /usr/bin/python3 /path/to/tests/mkdata/make_list_places.py
"""

import math

import ephem

CASES = [(4, ephem.Mars, (2026, 12, 13, 22, 58)),
         (1, ephem.Moon, (2026, 12, 13, 20, 5))]

for number, body_class, (y, mo, d, h, mi) in CASES:
    site = ephem.Observer()
    site.lat, site.lon, site.elevation, site.pressure = '48.8566', '2.3522', 35, 0
    site.date = ephem.Date((y, mo, d, h, mi, 0))
    body = body_class()
    body.compute(site)
    ra, dec = math.degrees(float(body.ra)) / 15, math.degrees(float(body.dec))
    alt, az = math.degrees(float(body.alt)), math.degrees(float(body.az))
    # The transit of the local day: from local midnight (23h UT the day before).
    site.date = ephem.Date((y, mo, d, 0, 0, 0)) - ephem.hour
    site.date = site.next_transit(body)
    body.compute(site)
    transit = math.degrees(float(body.alt))
    print('    {%d, %d, %d, %d, %d, %d, %.7f, %.6f, %.6f, %.6f, %.4f},' %
          (number, y, mo, d, h, mi, ra, dec, alt, az, transit))
