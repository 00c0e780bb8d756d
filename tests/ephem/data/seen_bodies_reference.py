#!/usr/bin/python3
"""The Moon and the planets where an observer sees them, made with PyEphem.

Writes three tables, which the tests read:

  seen_bodies_reference.inc (next to this script), for
  tests/ephem/seen_bodies_test.cpp: the Moon 2 to 10 degrees up at Paris,
  Sydney and Tromso, planets and a comet (body -1, its elements in
  comet_elements.inc) low in the sky, with the refracted
  topocentric place ("Topo + Refract"): right ascension and declination of
  the refracted direction and the refracted altitude;

  moon_seen_radius_reference.inc (next to this script), for
  tests/satellite/transit_radius_test.cpp: the Moon's apparent radius seen
  from a site (PyEphem's radius is the topocentric one) with the Moon high
  and low;

  ../../assistui/data/goto_bodies_reference.inc, for
  tests/assistui/seen_bodies_form_test.cpp: Jupiter, the Moon and the comet from Lyon
  (45.75 N, 4.85 E, sea level, 10 C, 1010 mbar) a few degrees up, the place a
  GoTo aims at.

PyEphem's ra/dec leave refraction out while its alt/az hold it: the
refracted place is PyEphem's apparent topocentric place of date moved
towards the zenith by PyEphem's refraction (see refracted()).

Needs Debian's python3-ephem (PyEphem) and runs with Debian's python, not
from the worktree's top (its ephem/ folder would shadow the module):

    cd /tmp && /usr/bin/python3 <worktree>/tests/ephem/data/seen_bodies_reference.py

Moments are whole seconds of UT. The Moon's moments are found here: from a
start date, the next rising or setting, then the first whole minute at which
the refracted altitude has passed the altitude asked for.
"""

import math
import os

import ephem

HERE = os.path.dirname(os.path.abspath(__file__))

# name: latitude (north +), longitude (east +), height m, temperature C,
# pressure mbar
SITES = {
    "Paris": (48.8566, 2.3522, 35, 10, 1010),
    "Sydney": (-33.8688, 151.2093, 20, 22, 1016),
    "Tromso": (69.6492, 18.9553, 10, -8, 1000),
    "Lyon": (45.75, 4.85, 0, 10, 1010),
}

# A comet on the orbit of 2P/Encke's 2023 return (two-body, no
# perturbations, as the program computes it): perihelion year, month, day
# (TT, with its fraction), q (AU), e, argument of perihelion, node,
# inclination (degrees, J2000).
COMET = (2023, 10, 22.73, 0.33917, 0.84709, 187.27, 334.02, 11.35)
COMET_ID = -1


def comet():
    year, month, day, q, e, peri, node, incl = COMET
    c = ephem.EllipticalBody()
    c._inc, c._Om, c._om = incl, node, peri
    c._a, c._e, c._M = q / (1.0 - e), e, 0.0
    c._epoch_M = ephem.Date("%d/%d/%.5f" % (year, month, day))
    c._epoch = ephem.Date("2000/1/1.5")
    c._H, c._G = 14.0, 0.15
    return c


def body_of(body_id, where=None):
    b = comet() if body_id == COMET_ID else BODIES[body_id]()
    if where is not None:
        b.compute(where)
    return b


BODIES = {1: ephem.Moon, 4: ephem.Mars, 5: ephem.Jupiter, 6: ephem.Saturn, 3: ephem.Venus}

# site, body, UT start of the search, rising or setting, refracted altitude
# reached (degrees)
SEARCHES = [
    ("Paris", 1, "2026/12/03 18:00", "rising", 2.0),
    ("Paris", 1, "2026/12/03 18:00", "rising", 6.0),
    ("Paris", 1, "2026/12/04 06:00", "setting", 9.5),
    ("Sydney", 1, "2026/11/20 00:00", "rising", 2.0),
    ("Sydney", 1, "2026/11/20 00:00", "setting", 4.5),
    ("Tromso", 1, "2026/10/05 00:00", "rising", 3.0),
    ("Tromso", 1, "2026/10/05 00:00", "setting", 8.0),
    ("Paris", 5, "2026/12/04 12:00", "rising", 3.0),
    ("Sydney", 6, "2026/11/20 06:00", "setting", 5.0),
    ("Tromso", 5, "2026/10/05 00:00", "rising", 7.0),
    ("Paris", 3, "2026/12/04 00:00", "rising", 2.5),
    ("Paris", COMET_ID, "2023/09/01 00:00", "rising", 4.0),
    ("Sydney", COMET_ID, "2023/10/01 00:00", "setting", 6.0),
]

# The moment: Paris, 2026-12-04 03:08 UT, the Moon 3.4 degrees up.
FIXED = [("Paris", 1, (2026, 12, 4, 3, 8, 0))]

# The Moon's radius: site, UT start, and the moment taken: its highest
# transit in the 30 days from the start, or its next rising.
RADIUS_SEARCHES = [
    ("Paris", "2026/12/01 00:00", "highest"),
    ("Sydney", "2026/11/01 00:00", "highest"),
    ("Tromso", "2026/10/01 00:00", "highest"),
    ("Tromso", "2026/10/05 00:00", "rising"),
]

# GoTo from Lyon: body, UT start of the search, rising or setting, refracted
# altitude reached.
GOTO_SEARCHES = [
    (5, "2024/03/05 12:00", "setting", 6.0),
    (1, "2024/03/10 12:00", "setting", 7.0),
    (COMET_ID, "2023/09/10 00:00", "rising", 5.0),
]


def observer(site, pressure=None):
    lat, lon, height, temp, press = SITES[site]
    o = ephem.Observer()
    o.lat = str(lat)
    o.lon = str(lon)
    o.elevation = height
    o.temp = temp
    o.pressure = press if pressure is None else pressure
    return o


def refracted(site, body_id, date):
    """Refracted topocentric place of date: ra hours, dec and altitude degrees.

    PyEphem's apparent topocentric place (an observer without air) is moved
    towards the zenith, along its vertical circle, by PyEphem's refraction:
    its refracted altitude less its altitude without air. (Turning the
    refracted altitude and azimuth back with radec_of lands up to 20" from
    PyEphem's own ra/dec for these places.)"""
    airless = observer(site, pressure=0)
    airless.date = date
    airless.epoch = date
    plain = body_of(body_id, airless)
    o = observer(site)
    o.date = date
    o.epoch = date
    seen = body_of(body_id, o)
    lift = float(seen.alt) - float(plain.alt)

    def vector(ra, dec):
        return (math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec))

    p = vector(float(plain.ra), float(plain.dec))
    z = vector(float(airless.sidereal_time()), float(airless.lat))
    pz = sum(a * b for a, b in zip(p, z))
    t = [b - pz * a for a, b in zip(p, z)]
    norm = math.sqrt(sum(a * a for a in t))
    q = [a * math.cos(lift) + b / norm * math.sin(lift) for a, b in zip(p, t)]
    ra = math.atan2(q[1], q[0]) % (2.0 * math.pi)
    dec = math.atan2(q[2], math.hypot(q[0], q[1]))
    return math.degrees(ra) / 15.0, math.degrees(dec), math.degrees(seen.alt)


def moment(site, body_id, start, kind, altitude):
    """The first whole minute after the rising (or before the setting) with
    the refracted altitude past the one asked for."""
    o = observer(site)
    o.date = start
    body = body_of(body_id)
    event = o.next_rising(body) if kind == "rising" else o.next_setting(body)
    step = ephem.minute if kind == "rising" else -ephem.minute
    t = ephem.Date(round(float(event) * 1440.0) / 1440.0)
    for _ in range(24 * 60):
        o.date = t
        body.compute(o)
        if math.degrees(body.alt) >= altitude:
            return t
        t = ephem.Date(t + step)
    raise RuntimeError("%s %d never reaches %.1f" % (site, body_id, altitude))


def whole_seconds(date):
    y, mo, d, h, mi, s = ephem.Date(date).tuple()
    s = int(round(s))
    return ephem.Date((y, mo, d, h, mi, s)).tuple()


def row_moment(t):
    y, mo, d, h, mi, s = t
    return "%d, %d, %d, %d, %d, %d" % (y, mo, d, h, mi, int(round(s)))


def site_fields(site):
    lat, lon, height, temp, press = SITES[site]
    return "%.4f, %.4f, %d, %d, %d" % (lat, -lon, height, temp, press)


def write_table(name, script, header, rows):
    """A table of C initialisers at name (beside this script), its header a
    comment."""
    with open(os.path.join(HERE, name), "w") as f:
        f.write("// Generated by %s (PyEphem); do not edit.\n" % script)
        f.write("// %s\n" % header)
        f.write("\n".join(rows) + "\n")


def main():
    rows = []
    cases = [(s, b, whole_seconds(moment(s, b, start, kind, alt))) for s, b, start, kind, alt in SEARCHES]
    cases += [(s, b, t) for s, b, t in FIXED]
    for site, body_id, t in cases:
        ra, dec, alt = refracted(site, body_id, ephem.Date(t))
        rows.append('    {"%s", %s, %d, %s, %.7f, %.6f, %.5f},'
                    % (site, site_fields(site), body_id, row_moment(t), ra, dec, alt))
    write_table("seen_bodies_reference.inc", "seen_bodies_reference.py",
                "site, latitude, longitude (west +), height m, temperature C, pressure mbar, body, UT year, month,"
                " day, hour, minute, second,\n// refracted topocentric ra (h) and dec (deg) of date, refracted"
                " altitude (deg)", rows)

    write_table("comet_elements.inc", "seen_bodies_reference.py",
                "the comet of the tables' body -1: perihelion year, month, day (TT), q (AU), e, argument of"
                " perihelion,\n// node, inclination (degrees, J2000)", ["    %d, %d, %.5f, %.5f, %.5f, %.2f, %.2f, %.2f" % COMET])

    rows = []
    for site, start, kind in RADIUS_SEARCHES:
        o = observer(site, pressure=0)
        o.date = start
        moon = ephem.Moon()
        if kind == "rising":
            t = o.next_rising(moon)
        else:
            best = None
            for _ in range(30):
                t = o.next_transit(moon)
                o.date = t
                moon.compute(o)
                if best is None or moon.alt > best[1]:
                    best = (t, moon.alt)
                o.date = ephem.Date(t + 0.5)
            t = best[0]
        t = whole_seconds(t)
        o.date = ephem.Date(t)
        moon.compute(o)
        rows.append('    {"%s", %s, %s, %.5f, %.8f},'
                    % (site, site_fields(site), row_moment(t), math.degrees(moon.alt), math.degrees(moon.radius)))
    write_table("moon_seen_radius_reference.inc", "seen_bodies_reference.py",
                "site, latitude, longitude (west +), height m, temperature C, pressure mbar, UT year, month, day,"
                " hour, minute, second,\n// the Moon's altitude without air (deg), its apparent radius seen from"
                " the site (deg)", rows)

    rows = []
    for body_id, start, kind, alt in GOTO_SEARCHES:
        t = whole_seconds(moment("Lyon", body_id, start, kind, alt))
        ra, dec, refr_alt = refracted("Lyon", body_id, ephem.Date(t))
        rows.append("    {%d, %s, %.7f, %.6f, %.5f}," % (body_id, row_moment(t), ra, dec, refr_alt))
    write_table(os.path.join("..", "..", "assistui", "data", "goto_bodies_reference.inc"),
                "../../ephem/data/seen_bodies_reference.py",
                "From Lyon (45.75 N, 4.85 E, 0 m, 10 C, 1010 mbar): body, UT year, month, day, hour, minute,"
                " second,\n// refracted topocentric ra (h) and dec (deg) of date, refracted altitude (deg)", rows)


if __name__ == "__main__":
    main()
