"""The site's frame shared by the pass tables' scripts: a site on the WGS-72
ellipsoid, the Greenwich mean sidereal time (IAU 1982) and a satellite's
geometric azimuth and elevation from its TEME position (sgp4's output, km).
Independent of the program: written from the textbooks' formulas."""

import math

A_KM = 6378.135
FLATTENING = 1.0 / 298.26


def gmst(jd):
    """Greenwich mean sidereal time in radians (IAU 1982); jd may be a numpy array."""
    t = (jd - 2451545.0) / 36525.0
    seconds = (67310.54841 + (876600.0 * 3600.0 + 8640184.812866) * t
               + 0.093104 * t * t - 6.2e-6 * t * t * t)
    return ((seconds % 86400.0) / 240.0) * (math.pi / 180.0)


def site_vector(latitude, longitude_east, height_m=0.0):
    """The site's place in km, Earth-fixed."""
    phi = math.radians(latitude)
    lam = math.radians(longitude_east)
    e2 = FLATTENING * (2.0 - FLATTENING)
    n = A_KM / math.sqrt(1.0 - e2 * math.sin(phi) ** 2)
    h = height_m / 1000.0
    return ((n + h) * math.cos(phi) * math.cos(lam),
            (n + h) * math.cos(phi) * math.sin(lam),
            (n * (1.0 - e2) + h) * math.sin(phi))


def look(r, jd, site, latitude, longitude_east):
    """(azimuth, elevation) in degrees of the TEME position r at jd, seen from site."""
    theta = gmst(jd)
    c, s = math.cos(theta), math.sin(theta)
    x = c * r[0] + s * r[1] - site[0]
    y = -s * r[0] + c * r[1] - site[1]
    z = r[2] - site[2]
    phi = math.radians(latitude)
    lam = math.radians(longitude_east)
    east = -math.sin(lam) * x + math.cos(lam) * y
    north = (-math.sin(phi) * math.cos(lam) * x - math.sin(phi) * math.sin(lam) * y
             + math.cos(phi) * z)
    up = (math.cos(phi) * math.cos(lam) * x + math.cos(phi) * math.sin(lam) * y
          + math.sin(phi) * z)
    return math.degrees(math.atan2(east, north)) % 360.0, math.degrees(math.atan2(up, math.hypot(east, north)))
