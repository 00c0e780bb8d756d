#!/usr/bin/python3
"""Writes data/iss_passes.csv: the passes of the ISS and of a GPS satellite
over a fixed site, found without this program's code, for the satellites
form's pass check.

The element sets are the ISS in September 2008 (the one of the form's tests)
and GPS BIIR-10 (PRN 22) in January 2018 (a 12-hour orbit, one of the
shipped sets), searched for three and five days from 14:00 in Lyon on a
day after their epochs.
Positions come from the Debian package python3-sgp4 (SGP4, WGS-72); this
script does its own conversion to the site's sky:

  * TEME to the Earth-fixed frame: a rotation about the pole by the Greenwich
    mean sidereal time of the IAU 1982 formula (UT1 taken as UTC; no polar
    motion, no equation of the equinoxes: well under an arc second here).
  * The site on the WGS-72 ellipsoid (a = 6378.135 km, f = 1/298.26) at its
    geodetic latitude, east longitude and height.
  * The line of sight in the site's east-north-up frame; the elevation is
    the geometric one (no refraction).

Passes: the elevation is scanned every 10 seconds from 30 minutes before the
start to the end of a three-day span; each change of sign is refined by
bisection to a millisecond (rise: below to above 0, set: above to below),
and the culmination by a golden-section search of the elevation between rise
and set, to a hundredth of a second. A pass is listed when its set falls
after the start (one that is up at the start is listed with its rise before
it), with the Sun's geometric elevation at its rise, culmination and set
(the low-precision Sun of the Astronomical Almanac, about 0.01 degree).

The tests read only the file: this script is run by hand, e.g.

    /usr/bin/python3 tests/satellite/make_iss_passes.py

Rows (after the header; Julian dates are UT; the span and the passes that
follow an element set are that set's):
    site,<latitude N deg>,<longitude E deg>,<height m>
    elements,<line 1>,<line 2>
    span,<start jd>,<end jd>
    pass,<rise jd>,<culmination jd>,<max elevation deg>,<set jd>,<rise UTC>,
         <Sun elevation at rise>,<at culmination>,<at set> (deg)
"""

import math
import os

from sgp4.api import WGS72, Satrec

from site_look import gmst, look, site_vector

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'data', 'iss_passes.csv')

# The element sets, the UT Julian date where the search starts and its days.
SETS = [
    ('1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927',
     '2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537',
     2454730.0 + 1.0 / 24.0, 3.0),  # 2008-09-20 13:00 UT: 14:00 in Lyon (UT + 1 h), the form's start
    ('1 28129U 03058A   18020.64184242  .00000029  00000-0  00000-0 0  9991',
     '2 28129  52.9743 148.7068 0074409 266.8822  92.2409  2.00570027103223',
     2458140.0 + 1.0 / 24.0, 5.0),  # 2018-01-21 13:00 UT
]

# Lyon, as the form's tests set it up.
LATITUDE = 45.75
LONGITUDE_EAST = 4.85
HEIGHT_M = 0.0


SECOND = 1.0 / 86400.0


SITE = site_vector(LATITUDE, LONGITUDE_EAST, HEIGHT_M)
SATELLITE = None


def elevation(jd):
    """Geometric elevation of the satellite at the site, degrees."""
    whole = math.floor(jd - 0.5) + 0.5
    error, r, _ = SATELLITE.sgp4(whole, jd - whole)
    if error:
        raise SystemExit('sgp4 error %d at %.6f' % (error, jd))
    return look(r, jd, SITE, LATITUDE, LONGITUDE_EAST)[1]


def sun_elevation(jd):
    """The Sun's geometric elevation at the site, degrees."""
    n = jd - 2451545.0
    mean_longitude = math.radians(280.460 + 0.9856474 * n)
    anomaly = math.radians(357.528 + 0.9856003 * n)
    longitude = (mean_longitude + math.radians(1.915) * math.sin(anomaly)
                 + math.radians(0.020) * math.sin(2.0 * anomaly))
    obliquity = math.radians(23.439 - 0.0000004 * n)
    ra = math.atan2(math.cos(obliquity) * math.sin(longitude), math.cos(longitude))
    dec = math.asin(math.sin(obliquity) * math.sin(longitude))
    hour_angle = gmst(jd) + math.radians(LONGITUDE_EAST) - ra
    phi = math.radians(LATITUDE)
    return math.degrees(math.asin(math.sin(phi) * math.sin(dec)
                                  + math.cos(phi) * math.cos(dec) * math.cos(hour_angle)))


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


def utc(jd):
    z = jd + 0.5
    days = math.floor(z)
    seconds = round((z - days) * 86400.0)
    # Julian day number to a civil date (Gregorian).
    a = days + 32044
    b = (4 * a + 3) // 146097
    c = a - 146097 * b // 4
    d = (4 * c + 3) // 1461
    e = c - 1461 * d // 4
    m = (5 * e + 2) // 153
    day = e - (153 * m + 2) // 5 + 1
    month = m + 3 - 12 * (m // 10)
    year = 100 * b + d - 4800 + m // 10
    return '%04d-%02d-%02d %02d:%02d:%02d' % (
        year, month, day, seconds // 3600, seconds // 60 % 60, seconds % 60)


def passes_from(start, days):
    step = 10.0 * SECOND
    end = start + days
    t = start - 30.0 / 1440.0
    before = elevation(t)
    rise = None
    passes = []
    while t < end:
        now = elevation(t + step)
        if before < 0.0 <= now:
            rise = crossing(t, t + step)
        elif before >= 0.0 > now and rise is not None:
            fall = crossing(t, t + step)
            if fall > start:
                top, highest = culmination(rise, fall)
                passes.append((rise, top, highest, fall))
            rise = None
        before = now
        t += step
    return passes


def main():
    global SATELLITE
    rows = ['kind,a,b,c,d,e',
            'site,%.4f,%.4f,%.1f' % (LATITUDE, LONGITUDE_EAST, HEIGHT_M)]
    for line1, line2, start, days in SETS:
        SATELLITE = Satrec.twoline2rv(line1, line2, WGS72)
        passes = passes_from(start, days)
        rows.append('elements,%s,%s' % (line1, line2))
        rows.append('span,%.6f,%.6f' % (start, start + days))
        for rise, top, highest, fall in passes:
            rows.append('pass,%.8f,%.8f,%.3f,%.8f,%s,%.2f,%.2f,%.2f' % (
                rise, top, highest, fall, utc(rise),
                sun_elevation(rise), sun_elevation(top), sun_elevation(fall)))
        print('%s: %d passes' % (line1[2:7], len(passes)))
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
