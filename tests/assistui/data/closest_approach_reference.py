#!/usr/bin/python3
"""Prints closest_approach_reference.inc, the reference rows of the orbit
assistant's Best Dates test in orbit_test.cpp: for three comets given by
their perihelion date (with fraction, TT) and distance, eccentricity and
angles on the ecliptic and equinox of J2000 (as the program's comet database
holds them), the closest approach to the Earth of the apparition by PyEphem
(Debian's python3-ephem): the least geometric distance between the comet and
the Earth at one instant within 120 days of the perihelion, sampled every
tenth of a day, then the vertex of the parabola fitted by least squares to
the distances every half hour for six hours either side of the least sample,
fitted again about that vertex (the distance is too flat there for a search
that compares two of them: its least is a quarter of a day wide at the
precision of the light time's iteration). PyEphem's own earth_distance
is the distance the light travelled (the comet where it was when the light
left it), whose least comes minutes later (nine for Halley): the comet's
heliocentric place is taken at the instant plus its light time, and the
Earth's is the opposite of the Sun's astrometric place.
46P/Wirtanen's closest approach (2018) comes four days after its perihelion,
1P/Halley's (1986) two months after it, C/1996 B2 (Hyakutake)'s five weeks
before it.
Columns: name, perihelion year, month, day, q (AU), e, inclination,
argument of perihelion, node (degrees), H, slope K, then the Julian date
(UT) of the closest approach and the distance then (AU).
Run by hand from a folder where the package is not shadowed by ours:

    cd /tmp && /usr/bin/python3 /path/to/tests/assistui/data/closest_approach_reference.py \\
        > /path/to/tests/assistui/data/closest_approach_reference.inc
"""

import math

import ephem

BODIES = [
    # name, (year, month, day), q, e, i, w, node, H, K
    ('46P/Wirtanen', (2018, 12, 12.9277), 1.055343, 0.658852, 11.7478, 356.3406, 82.1576, 14.2, 10.0),
    ('1P/Halley', (1986, 2, 9.4589), 0.587104, 0.967277, 162.2422, 111.8657, 58.8601, 5.5, 8.0),
    ('C/1996 B2 (Hyakutake)', (1996, 5, 1.3942), 0.230160, 0.999750, 124.9225, 130.1748, 188.0503, 7.3, 10.0),
]
# Dublin Julian dates (PyEphem's) to Julian dates.
DJD_TO_JD = 2415020.0
LIGHT_DAYS_PER_AU = 0.0057755183


def vector(ra, dec, r):
    return (r * math.cos(dec) * math.cos(ra), r * math.cos(dec) * math.sin(ra), r * math.sin(dec))


def geometric_distance(body, date):
    # The comet computed for the instant plus its light time is where it is
    # at the instant.
    seen = date
    for _ in range(4):
        body.compute(ephem.Date(seen))
        seen = date + body.earth_distance * LIGHT_DAYS_PER_AU
    place = ephem.Equatorial(ephem.Ecliptic(body.hlon, body.hlat, epoch=ephem.Date(seen)), epoch='2000')
    comet = vector(float(place.ra), float(place.dec), body.sun_distance)
    sun = ephem.Sun()
    sun.compute(ephem.Date(date), epoch='2000')
    earth = vector(float(sun.a_ra), float(sun.a_dec), -sun.earth_distance)
    return math.sqrt(sum((comet[k] - earth[k]) ** 2 for k in range(3)))


def parabola_vertex(points):
    """The abscissa of the vertex of the least-squares parabola through (x, y)."""
    sums = [sum(x ** n for x, _ in points) for n in range(5)]
    rhs = [sum(y * x ** n for x, y in points) for n in range(3)]
    # The normal equations for y = c0 + c1 x + c2 x^2, by Cramer's rule.
    m = [[sums[i + j] for j in range(3)] for i in range(3)]

    def det(a):
        return (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))

    def column(j):
        return [[rhs[i] if c == j else m[i][c] for c in range(3)] for i in range(3)]

    d = det(m)
    c1, c2 = det(column(1)) / d, det(column(2)) / d
    return -c1 / (2.0 * c2)


for name, (py, pm, pd), q, e, incl, peri, node, h, k in BODIES:
    body = ephem.EllipticalBody()
    body._inc, body._Om, body._om = incl, node, peri
    body._e, body._a = e, q / (1 - e)
    body._M = 0.0
    body._epoch_M = ephem.Date((py, pm, pd))
    body._epoch = ephem.Date('2000/1/1 12:00')
    perihelion = float(ephem.Date((py, pm, pd)))
    samples = [perihelion + 0.1 * n for n in range(-1200, 1201)]
    when = min(samples, key=lambda t: geometric_distance(body, t))
    for _ in range(2):
        when += parabola_vertex([(x / 48.0, geometric_distance(body, when + x / 48.0)) for x in range(-12, 13)])
    print('    {"%s", %d, %d, %.4f, %.6f, %.6f, %.4f, %.4f, %.4f, %.1f, %.1f, %.6f, %.6f},' %
          (name, py, pm, pd, q, e, incl, peri, node, h, k, when + DJD_TO_JD, geometric_distance(body, when)))
