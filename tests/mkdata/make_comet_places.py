#!/usr/bin/python3
"""Writes comet_places.csv, the reference places of the observing list's and
the chart's comet and minor planet test in search_forms_test.cpp: a comet
(Encke's elements about its 2023 perihelion) and a minor planet (Ceres's,
about its 2022 perihelion), each given by its perihelion date and distance,
eccentricity and angles on the ecliptic and equinox of J2000, as the program's
comet database holds them. PyEphem (Debian's python3-ephem) gives at Paris
(48.8566 N, 2.3522 E, 35 m) the astrometric right ascension and declination
on the mean equator and equinox of the date, and the altitude and azimuth
without refraction. Columns: name, kind (13 comet, 18 minor planet),
perihelion year, month, day (with fraction, TT), q (AU), e, i, argument of
perihelion, node (deg), H, slope, then the UT year, month, day, hour, minute,
RA (h), Dec (deg), Alt (deg), Az (deg).
Run by hand from a folder where the package is not shadowed by ours:

    cd /tmp && /usr/bin/python3 /path/to/tests/mkdata/make_comet_places.py > /path/to/tests/mkdata/comet_places.csv
"""

import math

import ephem

BODIES = [
    # name, kind, (year, month, day), q, e, i, w, node, H, slope
    ('2P/Encke', 13, (2023, 10, 22.5), 0.33923, 0.84708, 11.3457, 186.8519, 334.1845, 11.5, 6.0),
    ('(1) Ceres', 18, (2022, 12, 7.25), 2.547727, 0.0789308, 10.5878, 73.27343, 80.25221, 3.34, 0.12),
]
MOMENTS = [(2027, 1, 20, 17, 30)]

print('name,kind,peri_year,peri_month,peri_day,q,e,incl,peri,node,h,slope,'
      'year,month,day,hour,minute,ra_h,dec_deg,alt_deg,az_deg')
for name, kind, (py, pm, pd), q, e, incl, peri, node, h, slope in BODIES:
    body = ephem.EllipticalBody()
    body._inc, body._Om, body._om = incl, node, peri
    body._e, body._a = e, q / (1 - e)
    body._M = 0.0
    body._epoch_M = ephem.Date((py, pm, pd))
    body._epoch = ephem.Date('2000/1/1 12:00')
    for (y, mo, d, hh, mi) in MOMENTS:
        site = ephem.Observer()
        site.lat, site.lon, site.elevation, site.pressure = '48.8566', '2.3522', 35, 0
        site.date = ephem.Date((y, mo, d, hh, mi, 0))
        site.epoch = site.date  # astrometric places on the equinox of the date
        body.compute(site)
        ra, dec = math.degrees(float(body.a_ra)) / 15, math.degrees(float(body.a_dec))
        alt, az = math.degrees(float(body.alt)), math.degrees(float(body.az))
        print('%s,%d,%d,%d,%.5f,%.7f,%.7f,%.5f,%.5f,%.5f,%.2f,%.2f,%d,%d,%d,%d,%d,%.7f,%.6f,%.6f,%.6f' %
              (name, kind, py, pm, pd, q, e, incl, peri, node, h, slope, y, mo, d, hh, mi, ra, dec, alt, az))
