#!/usr/bin/python3
# The place a GoTo aims at for M42 (the J2000 place the shipped catalog holds
# for NGC 1976) from Lyon (45.75 N, 4.85 E, sea level, 10 C, 1010 mbar) on
# 2024-03-05 at 21:30:17 UT: the apparent topocentric place of date moved up
# by the refraction, as PyEphem gives it. PyEphem's ra/dec leave refraction
# out: the refracted altitude and azimuth are turned back into a right
# ascension and declination by an observer without air. Run from /tmp with
# Debian's /usr/bin/python3 (python3-ephem); the test holds the two numbers.
import math

import ephem

m42 = ephem.FixedBody()
m42._ra = ephem.hours(math.radians(5.5879111 * 15))
m42._dec = ephem.degrees(math.radians(-5.389667))
m42._epoch = ephem.J2000
site = ephem.Observer()
site.lat, site.lon, site.elevation = '45.75', '4.85', 0
site.date = '2024/3/5 21:30:17'
site.epoch = site.date
site.pressure, site.temp = 1010, 10
m42.compute(site)
airless = ephem.Observer()
airless.lat, airless.lon, airless.elevation = site.lat, site.lon, 0
airless.date = airless.epoch = site.date
airless.pressure = 0
ra, dec = airless.radec_of(m42.az, m42.alt)
print('altitude %.4f deg' % math.degrees(m42.alt))
print('refracted place: ra %.7f h, dec %.6f deg' % (math.degrees(ra) / 15, math.degrees(dec)))
