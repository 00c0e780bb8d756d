#!/usr/bin/python3
"""Prints the reference rows of the ephemeris table's Sun and Moon tests in
ephemeris_form_test.cpp: PyEphem's (Debian's python3-ephem) rise, transit
and set, and the body's apparent topocentric altitude at the transit without
refraction. Rise and set are those of the upper limb with the standard
refraction (PyEphem's defaults, 1010 mbar and 15 C).

Without an argument (moon_sun_table_reference.inc): Paris (48.8566 N,
2.3522 E, 35 m, one hour east of UT), the Sun and the Moon on twelve local
days a week apart from 2026-12-14. Columns: body (the program's body number:
0 Sun, 1 Moon), local year, month, day, rise, transit and set in local hours
(-1 for a day without that event) and the altitude at transit in degrees (0
without a transit).

With "empty-days" (moon_empty_days_reference.inc): the Moon on twelve local
days in a row at Sydney (33.8688 S, 151.2093 E, 58 m, ten hours east of UT)
from 2026-12-18 and at New York (40.7128 N, 74.0060 W, 10 m, five hours west
of UT) from 2026-12-19: days without a set, a transit (Sydney 12-24, New
York 12-23) or a rise. The same columns after a first one: the place (0
Sydney, 1 New York).

Run by hand from a folder where the package is not shadowed by ours:

    cd /tmp && /usr/bin/python3 /path/to/tests/assistui/data/moon_sun_table_reference.py [empty-days]
"""

import math
import sys

import ephem

PARIS = ('48.8566', '2.3522', 35, 1)
SYDNEY = ('-33.8688', '151.2093', 58, 10)
NEW_YORK = ('40.7128', '-74.0060', 10, -5)


def site_at(place, date):
    site = ephem.Observer()
    site.lat, site.lon, site.elevation = place[0], place[1], place[2]
    site.date = date
    return site


def local_hours(date, midnight):
    return (float(date) - float(midnight)) * 24.0


def event(place, find, body, midnight):
    """The first event of that kind in the local day, or None."""
    site = site_at(place, midnight)
    try:
        when = find(site, body)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    return when if float(when) < float(midnight) + 1.0 else None


def rows(place, body_class, start, days, step):
    """(y, mo, d, rise, transit, set, altitude) of each local day."""
    out = []
    for k in range(days):
        local_day = ephem.Date(ephem.Date(start) + step * k)
        y, mo, d = local_day.tuple()[:3]
        midnight = ephem.Date(local_day - place[3] * ephem.hour)
        body = body_class()
        rise = event(place, lambda s, b: s.next_rising(b), body, midnight)
        transit = event(place, lambda s, b: s.next_transit(b), body, midnight)
        setting = event(place, lambda s, b: s.next_setting(b), body, midnight)
        altitude = 0.0
        if transit is not None:
            site = site_at(place, transit)
            site.pressure = 0
            body.compute(site)
            altitude = math.degrees(float(body.alt))
        hours = [local_hours(e, midnight) if e is not None else -1.0 for e in (rise, transit, setting)]
        out.append((y, mo, d, hours[0], hours[1], hours[2], altitude))
    return out


def line(prefix, row):
    y, mo, d, rise, transit, setting, altitude = row
    return '    {%s%d, %d, %d, %.5f, %.5f, %.5f, %.3f},' % (prefix, y, mo, d, rise, transit, setting, altitude)


if len(sys.argv) > 1 and sys.argv[1] == 'empty-days':
    for number, (place, start) in enumerate(((SYDNEY, (2026, 12, 18)), (NEW_YORK, (2026, 12, 19)))):
        for row in rows(place, ephem.Moon, start, 12, 1):
            print(line('%d, 1, ' % number, row))
else:
    for number, body_class in ((0, ephem.Sun), (1, ephem.Moon)):
        for row in rows(PARIS, body_class, (2026, 12, 14), 12, 7):
            print(line('%d, ' % number, row))
