#!/usr/bin/python3
"""Expected geocentric comet places for tests/ephem/comet_reference_test.cpp.

Writes comet_reference.inc next to this script. Needs Debian's python3-erfa
(the SOFA routines); the tests only read the generated table.

An independent two-body computation: each orbit is solved here in closed
form or by Newton's method on the exact equations (Kepler's for the
ellipses, Barker's cubic for the parabola, the hyperbolic Kepler equation),
never by Gauss's near-parabolic series. The conventions are those of the
program's geocentric place:

  - the instant: the Julian date given is UT; the orbit and the Earth are
    taken at TT = UT + delta T, with delta T = TAI - UTC + 32.184 s
    (UT1 taken as UTC, within a second);
  - the elements are referred to the ecliptic and equinox of J2000.0, turned
    to the equator with the J2000.0 mean obliquity (84381.448");
  - the Earth: SOFA's heliocentric Earth (epv00);
  - the place is geometric: no light time, aberration, deflection or
    nutation;
  - the mean equinox of J2000.0, or of the date by the IAU 1976 precession
    (SOFA pmat76).

Each line: perihelion time (JD), e, q (AU), argument of perihelion, node,
inclination (degrees), the date (JD, UT), the equinox year (2000 for
J2000.0, or the year of the date for the place of the date, as the program
takes them; dates in 2000 have only the J2000.0 place), RA (hours), Dec (degrees), distance
from the Earth and from the Sun (AU), elongation and phase angle (radians).
"""

import math
import os

import erfa

K = 0.01720209895  # Gaussian gravitational constant, rad/day
EPS0 = math.radians(84381.448 / 3600.0)

ORBITS = [
    # T, e, q, omega, node, incl, days from T, kind
    (2460200.5, 0.5, 1.2, 150.0, 80.0, 12.0, (-200, -30, 0, 60, 400), "elliptic"),
    (2452700.5, 0.85, 0.6, 20.0, 300.0, 162.0, (-150, 0, 20, 300), "elliptic, retrograde"),
    (2458000.5, 1.0, 0.9, 250.0, 10.0, 70.0, (-100, -10, 30, 200), "parabolic"),
    (2455000.5, 0.995, 0.35, 100.0, 120.0, 45.0, (-60, 0, 15, 120), "near-parabolic ellipse"),
    (2456500.5, 1.01, 1.5, 300.0, 45.0, 95.0, (-90, 5, 50, 150), "near-parabolic hyperbola"),
    (2460700.5, 1.3, 2.5, 60.0, 200.0, 100.0, (-300, 0, 300), "hyperbolic"),
]


def solve(f, lo, hi):
    """The root of the increasing function f in [lo, hi], by bisection."""
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if f(mid) < 0.0:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def orbit_plane(T, e, q, t):
    """x toward the perihelion, y 90 degrees ahead, AU."""
    dt = t - T
    if e < 1.0:
        a = q / (1.0 - e)
        M = K * dt / (a * math.sqrt(a))
        E = solve(lambda E: E - e * math.sin(E) - M, M - 1.0, M + 1.0)
        return a * (math.cos(E) - e), a * math.sqrt(1.0 - e * e) * math.sin(E)
    if e == 1.0:
        # Barker's equation s + s^3 / 3 = W in closed form.
        W = K * dt / (math.sqrt(2.0) * q * math.sqrt(q))
        y3 = (3.0 * W + math.sqrt(9.0 * W * W + 4.0)) / 2.0
        y = y3 ** (1.0 / 3.0)
        s = y - 1.0 / y
        return q * (1.0 - s * s), 2.0 * q * s
    a = q / (e - 1.0)
    M = K * dt / (a * math.sqrt(a))
    bound = math.asinh(abs(M) / (e - 1.0)) + 1.0
    H = solve(lambda H: e * math.sinh(H) - H - M, -bound, bound)
    return a * (e - math.cosh(H)), a * math.sqrt(e * e - 1.0) * math.sinh(H)


def heliocentric(T, e, q, w, node, incl, t):
    x, y = orbit_plane(T, e, q, t)
    r = math.hypot(x, y)
    u = math.radians(w) + math.atan2(y, x)
    N, i = math.radians(node), math.radians(incl)
    xe = r * (math.cos(u) * math.cos(N) - math.cos(i) * math.sin(u) * math.sin(N))
    ye = r * (math.cos(i) * math.sin(u) * math.cos(N) + math.cos(u) * math.sin(N))
    ze = r * math.sin(i) * math.sin(u)
    return [xe, ye * math.cos(EPS0) - ze * math.sin(EPS0), ye * math.sin(EPS0) + ze * math.cos(EPS0)]


def tt_of(jd_ut):
    y, m, d, _ = erfa.jd2cal(jd_ut, 0.0)
    return jd_ut + (erfa.dat(y, m, d, 0.0) + 32.184) / 86400.0


def angle(a, b):
    dot = sum(a[i] * b[i] for i in range(3))
    na = math.sqrt(sum(v * v for v in a))
    nb = math.sqrt(sum(v * v for v in b))
    return math.acos(max(-1.0, min(1.0, dot / (na * nb))))


def place(orbit, jd_ut, of_date):
    T, e, q, w, node, incl = orbit[:6]
    tt = tt_of(jd_ut)
    comet = heliocentric(T, e, q, w, node, incl, tt)
    pvh, _ = erfa.epv00(tt, 0.0)
    earth = list(pvh[0])
    geo = [comet[i] - earth[i] for i in range(3)]
    v = geo
    if of_date:
        m = erfa.pmat76(tt, 0.0)
        v = [sum(m[i][j] * geo[j] for j in range(3)) for i in range(3)]
    delta = math.sqrt(sum(c * c for c in v))
    ra = math.degrees(math.atan2(v[1], v[0])) / 15.0 % 24.0
    dec = math.degrees(math.asin(v[2] / delta))
    r = math.sqrt(sum(c * c for c in comet))
    elong = angle(geo, [-c for c in earth])
    phase = angle([-c for c in comet], [-c for c in geo])
    year = erfa.jd2cal(jd_ut, 0.0)[0]
    return (year if of_date else 2000), ra, dec, delta, r, elong, phase


def main():
    lines = []
    for orbit in ORBITS:
        for days in orbit[6]:
            jd = orbit[0] + days + 0.25
            for of_date in (False, True):
                if of_date and erfa.jd2cal(jd, 0.0)[0] == 2000:
                    continue  # the program's equinox 2000 is J2000.0
                eq, ra, dec, delta, r, elong, phase = place(orbit, jd, of_date)
                lines.append(
                    "    {%.5f, %.3f, %.3f, %.1f, %.1f, %.1f, %.5f, %d, %.9f, %.8f, %.9f, %.9f, %.8f, %.8f},  // %s"
                    % (orbit[0], orbit[1], orbit[2], orbit[3], orbit[4], orbit[5], jd, eq, ra, dec, delta, r,
                       elong, phase, orbit[7]))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "comet_reference.inc")
    with open(out, "w") as f:
        f.write("// Generated by comet_reference.py (SOFA by python3-erfa %s); do not edit.\n" % erfa.__version__)
        f.write("// T, e, q, omega, node, incl, jd (UT), equinox year, RA h, Dec deg, delta, r, elongation,\n")
        f.write("// phase angle\n")
        f.write("\n".join(lines) + "\n")
    print("%d places written to %s" % (len(lines), out))


if __name__ == "__main__":
    main()
