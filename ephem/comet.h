// Comets and minor planets from osculating elements referred to the ecliptic
// and mean equinox of J2000.0 (no planetary perturbations).
//
// The solvers work on a CometOrbit: the elements of a CometRecord's work area
// with the time of perihelion carried in double precision (the record's float
// work field resolves only about a quarter of a day). CometOrbitFromRecord
// builds one; the record overloads of KeplerSolve and ComputeCometPosition do
// it themselves.
//
// Orbit-plane positions are three floats in AU: x towards the perihelion, y
// 90 degrees ahead in the direction of motion, z always 0.
//
// Elements that describe no orbit (q <= 0, e < 0, any NaN) give no position:
// the solvers return 0 and leave xyz alone.
#pragma once

#include "astro/observer.h"
#include "ephem/cometrecord.h"

struct CometOrbit {
  double periTime = 0;  // Julian date of perihelion passage
  double ecc = 0;       // eccentricity
  double periDist = 0;  // perihelion distance q, AU
  double argPeri = 0;   // argument of perihelion, degrees
  double node = 0;      // longitude of the ascending node, degrees
  double incl = 0;      // inclination, degrees
};

// The orbit of a record whose work area is filled (workE, workQ, workPeri,
// workNode, workIncl). The perihelion time is rebuilt in double precision
// from perihelionYear, perihelionMonth and perihelionDay when those agree with
// workPerihelionJD to within a day; otherwise workPerihelionJD is taken.
void CometOrbitFromRecord(const CometRecord* rec, CometOrbit* orbit);

// Minor-planet elements by epoch, semi-major axis (AU), mean anomaly at the
// epoch (degrees) and eccentricity to the perihelion form: q = (1 - e) a and
// T = epoch - M / 360 * 365.2568984 * a^1.5 (the last perihelion at or before
// the epoch for M in 0..360).
void PerihelionFromElements(double epochJD, double a, double meanAnomalyDeg, double e, double* q, double* T);

// The three solvers: 1 when xyz was written for jd (Julian date), 0 otherwise
// (unphysical elements, or no convergence within 80 iterations).
// Kepler's equation, for ellipses (e < 0.98).
int KeplerElliptic(const CometOrbit* orbit, double jd, float xyz[3]);
// Barker's equation, for the parabola (e = 1).
int KeplerParabolic(const CometOrbit* orbit, double jd, float xyz[3]);
// Orbits with e >= 0.98 other than the parabola: Gauss's near-parabolic
// method while |e - 1| <= 0.02, the hyperbolic Kepler equation
// e sinh H - H = M beyond (e > 1.02).
int KeplerHyperbolic(const CometOrbit* orbit, double jd, float xyz[3]);

// Picks the solver by the eccentricity: e < 0.98 elliptic, e exactly 1
// (within 1e-12) parabolic, otherwise KeplerHyperbolic.
int KeplerSolve(const CometOrbit* orbit, double jd, float xyz[3]);
int KeplerSolve(const CometRecord* rec, double jd, float xyz[3]);

// Geometric geocentric place at jd (Julian date, UT as the users pass it,
// taken in dynamical time with delta T; no light time, aberration or
// nutation): the comet's heliocentric place and the Earth's by the precise
// solar theory, both on the equator of J2000.0, and their difference carried
// to the mean equinox of equinoxYear by the precession the planets use.
// equinoxYear 2000 gives J2000.0; the year of jd itself gives the mean
// equinox of the date; any other year the Julian epoch of that year.
// Outputs: right ascension in hours [0, 24) and declination in degrees,
// distances from the Earth and the Sun in AU, elongation and phase angle in
// radians. Returns the solver's result; on 0 the six outputs are set to 0
// (never NaN).
// The record overload has the signature of the catalog's computeCometPositionHook.
int ComputeCometPosition(const CometOrbit* orbit, double jd, int equinoxYear, float* raHours, float* decDeg,
                         float* geoDist, float* helioDist, float* elongation, float* phaseAngle);
int ComputeCometPosition(CometRecord* rec, double jd, int equinoxYear, float* raHours, float* decDeg,
                         float* geoDist, float* helioDist, float* elongation, float* phaseAngle);

// The place of date where the comet is seen from the site at the instant:
// right ascension in hours, declination in degrees. The geometric place of
// the moment its light left, seen from where the Earth was then (the light
// time and the aberration at once, Meeus ch. 33), carried to the true
// equator and equinox of date, moved to the observer and lifted by the
// refraction at the site. Returns the solver's result; on 0 nothing is
// written.
int CometSeenPlace(const CometOrbit* orbit, const Site& site, const Instant& instant, double* raHours,
                   double* decDeg);
