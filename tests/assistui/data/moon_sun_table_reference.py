#!/usr/bin/python3
"""Prints the reference rows of the ephemeris table's Sun and Moon test in
ephemeris_form_test.cpp: PyEphem's (Debian's python3-ephem) rise, transit
and set at Paris (48.8566 N, 2.3522 E, 35 m, one hour east of UT), on twelve
local days a week apart from 2026-12-14: rise and set of the upper limb with
the standard refraction (PyEphem's defaults, 1010 mbar and 15 C), the
transit's time and the body's apparent topocentric altitude then, without
refraction. Columns: body (the program's body number: 0 Sun, 1 Moon), local
year, month, day, rise, transit and set in local hours (-1 for a day
without that event) and the altitude at transit in degrees.
Run by hand from a folder where the package is not shadowed by ours:

    cd /tmp && /usr/bin/python3 /path/to/tests/assistui/data/moon_sun_table_reference.py
"""

import math

import ephem

ZONE_HOURS = 1


def site_at(date):
    site = ephem.Observer()
    site.lat, site.lon, site.elevation = '48.8566', '2.3522', 35
    site.date = date
    return site


def local_hours(date, midnight):
    return (float(date) - float(midnight)) * 24.0


def event(find, body, midnight):
    """The first event of that kind in the local day, or None."""
    site = site_at(midnight)
    try:
        when = find(site, body)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    return when if float(when) < float(midnight) + 1.0 else None


for number, body_class in ((0, ephem.Sun), (1, ephem.Moon)):
    start = ephem.Date((2026, 12, 14, 0, 0, 0))
    for week in range(12):
        local_day = ephem.Date(start + 7 * week)
        y, mo, d = local_day.tuple()[:3]
        midnight = ephem.Date(local_day - ZONE_HOURS * ephem.hour)
        body = body_class()
        rise = event(lambda s, b: s.next_rising(b), body, midnight)
        transit = event(lambda s, b: s.next_transit(b), body, midnight)
        setting = event(lambda s, b: s.next_setting(b), body, midnight)
        altitude = 0.0
        if transit is not None:
            site = site_at(transit)
            site.pressure = 0
            body.compute(site)
            altitude = math.degrees(float(body.alt))
        hours = [local_hours(e, midnight) if e is not None else -1.0 for e in (rise, transit, setting)]
        print('    {%d, %d, %d, %d, %.5f, %.5f, %.5f, %.3f},' % (number, y, mo, d, hours[0], hours[1], hours[2],
                                                               altitude))
