// Published Besselian elements (NASA GSFC, F. Espenak) of two total solar
// eclipses and the published eclipses of 2000 to 2052, as test fixtures.
#pragma once

#include "eclipse/besselian.h"
#include "eclipse/phases.h"

// 2024 April 8, t0 = 18 h TDT; delta T 69.1 s (the published tolerance of the
// greatest-eclipse point covers a few seconds of doubt in delta T: 5 s move
// the longitude by 0.02 degree).
inline BesselianPolynomialSet Published2024() {
  // Value-initialised, so any member not assigned below starts at zero rather than indeterminate.
  BesselianPolynomialSet s{};
  // The polynomials below are in tau = t - t0, in hours of dynamical time. For example, 18:17:20
  // UT plus the 69.1 s delta T is 18:18:29 TDT, which gives tau = 0.308.
  s.t0 = 18.0;
  // As in the published elements, x = x0 + x1 tau + x2 tau^2 + x3 tau^3, in Earth radii on the
  // fundamental plane. At tau = 0 the axis is 0.318 radii west of the centre and moves east at
  // 0.512 radii an hour.
  s.x[0] = -0.3182440; s.x[1] = 0.5117116; s.x[2] = 0.0000326; s.x[3] = -0.0000084;
  s.y[0] = 0.2197640;  s.y[1] = 0.2709589; s.y[2] = -0.0000595; s.y[3] = -0.0000047;
  // d is the Sun's declination in degrees. Its quadratic term is tiny, so over a few hours d is
  // practically linear.
  s.d[0] = 7.5862002;  s.d[1] = 0.0148440; s.d[2] = -0.0000020;
  // mu is the Greenwich hour angle in degrees. It grows by about 15 degrees an hour, close to the
  // Earth's turn, which is why only two terms are kept.
  s.mu[0] = 89.591217; s.mu[1] = 15.004080;
  // l1 is the penumbra's radius on the fundamental plane, in Earth radii.
  s.l1[0] = 0.5358140; s.l1[1] = 0.0000618; s.l1[2] = -0.0000128;
  // l2 is the umbra's radius on the fundamental plane. Its sign follows the usual Besselian
  // convention: negative, as here, means the umbral cone's vertex lies beyond the plane, so the
  // eclipse is total.
  s.l2[0] = -0.0102720; s.l2[1] = 0.0000615; s.l2[2] = -0.0000127;
  // tanF1 and tanF2 are the tangents of the penumbral and umbral cone half-angles. At height zeta
  // above the fundamental plane, a shadow's radius is l - zeta tanF.
  s.tanF1 = 0.0046683;
  s.tanF2 = 0.0046450;
  return s;
}
// Delta T in seconds, TDT minus UT, so UT = TDT - 69.1 s. This is the value the published 2024
// elements were computed with. The 2024 row of kPublishedSolar2000To2052 carries 74 s instead.
constexpr double kDeltaT2024 = 69.1;

// 2017 August 21, t0 = 18 h TDT, delta T 70.3 s.
inline BesselianPolynomialSet Published2017() {
  BesselianPolynomialSet s{};
  // Same reference hour as 2024. Here y1 is negative, so the axis moves south across the plane
  // while x increases.
  s.t0 = 18.0;
  s.x[0] = -0.129571;  s.x[1] = 0.5406426;  s.x[2] = -0.0000294; s.x[3] = -0.0000081;
  s.y[0] = 0.485416;   s.y[1] = -0.1416400; s.y[2] = -0.0000905; s.y[3] = 0.0000020;
  s.d[0] = 11.86696;   s.d[1] = -0.013622;  s.d[2] = -0.000002;
  s.mu[0] = 89.24543;  s.mu[1] = 15.003937;
  s.l1[0] = 0.542093;  s.l1[1] = 0.0001241; s.l1[2] = -0.0000118;
  // l2 = -0.004025 is closer to zero than 2024's -0.01027, so the umbra is narrower, though the
  // eclipse is still total by the sign.
  s.l2[0] = -0.004025; s.l2[1] = 0.0001234; s.l2[2] = -0.0000117;
  s.tanF1 = 0.0046222;
  s.tanF2 = 0.0045992;
  return s;
}
// Delta T for 2017, in seconds. The solar table's integer field rounds this to 70 for its 2017
// August 21 row.
constexpr double kDeltaT2017 = 70.3;

// tau (hours from t0) of greatest eclipse: the axis nearest the Earth's
// centre, where x x' + y y' = 0 (a few Newton steps).
inline double GreatestTau(const BesselianPolynomialSet& s) {
  // Starts from t0 itself. For both fixtures, greatest eclipse lies within half an hour of it.
  double tau = 0.0;
  // A fixed 20 Newton steps with no convergence test. f is smooth and nearly linear near its root,
  // so the later steps barely move tau.
  for (int i = 0; i < 20; ++i) {
    // f = x x' + y y' is half the derivative of the axis' squared distance x^2 + y^2 from the
    // Earth's centre. Its root is therefore the time of closest approach.
    const double f = BesselX(&s, tau) * BesselXDot(&s, tau) + BesselY(&s, tau) * BesselYDot(&s, tau);
    // The step for a forward-difference slope: 1e-4 hour is 0.36 s.
    const double h = 1e-4;
    const double f2 = BesselX(&s, tau + h) * BesselXDot(&s, tau + h) + BesselY(&s, tau + h) * BesselYDot(&s, tau + h);
    // Newton update tau -= f / f'. For Published2024, at tau = 0, f = -0.1033 and f' is about x'^2
    // + y'^2 = 0.3353. That gives tau = 0.308 h, or 18:18:29 TD, which is the table's 2024 April 8
    // row. For Published2017, the same step gives 0.444 h, or 18:26:40 TD.
    tau -= f / ((f2 - f) / h);
  }
  // Hours from t0 in dynamical time. Add t0 for the TD hour, then subtract the fixture's delta T /
  // 3600 for UT.
  return tau;
}

// Solar and lunar eclipses of 2000 to 2052 as published in NASA's catalogs
// ("Eclipse Predictions by Fred Espenak and Jean Meeus, NASA's GSFC"): the
// Five Millennium Canon of Solar Eclipses (dynamical time of greatest eclipse
// and its delta T, to the second) and the catalog of lunar eclipses 1901-2100
// (universal time of greatest eclipse, to the minute).
struct PublishedEclipse {
  // Calendar date and time of greatest eclipse. Lunar rows always have second = 0, since their
  // source is given to the minute.
  int year, month, day, hour, minute, second;
  // A whole number of seconds, so the UT of a solar row is its time minus this value. For example,
  // 2024 April 8 gives 18:18:29 - 74 s = 18:17:15 UT.
  int deltaT;        // seconds: a solar time is TD; 0 for a lunar time, which is UT
  // Solar rows use only Partial, Annular, Total and Hybrid. Lunar rows use only Penumbral, Partial
  // and Total.
  EclipseType type;
};

// In date order, from 2000 February 5 to 2052 September 22. Times are in TD with the row's own
// delta T beside them.
inline constexpr PublishedEclipse kPublishedSolar2000To2052[] = {
    {2000, 2, 5, 12, 50, 27, 64, kEclipsePartial},
    {2000, 7, 1, 19, 33, 34, 64, kEclipsePartial},
    {2000, 7, 31, 2, 14, 8, 64, kEclipsePartial},
    {2000, 12, 25, 17, 35, 57, 64, kEclipsePartial},
    {2001, 6, 21, 12, 4, 46, 64, kEclipseTotal},
    {2001, 12, 14, 20, 53, 1, 64, kEclipseAnnular},
    {2002, 6, 10, 23, 45, 22, 64, kEclipseAnnular},
    {2002, 12, 4, 7, 32, 16, 64, kEclipseTotal},
    {2003, 5, 31, 4, 9, 22, 64, kEclipseAnnular},
    {2003, 11, 23, 22, 50, 22, 64, kEclipseTotal},
    {2004, 4, 19, 13, 35, 5, 65, kEclipsePartial},
    {2004, 10, 14, 3, 0, 23, 65, kEclipsePartial},
    {2005, 4, 8, 20, 36, 51, 65, kEclipseHybrid},
    {2005, 10, 3, 10, 32, 47, 65, kEclipseAnnular},
    {2006, 3, 29, 10, 12, 23, 65, kEclipseTotal},
    {2006, 9, 22, 11, 41, 16, 65, kEclipseAnnular},
    {2007, 3, 19, 2, 32, 57, 65, kEclipsePartial},
    {2007, 9, 11, 12, 32, 24, 66, kEclipsePartial},
    {2008, 2, 7, 3, 56, 10, 66, kEclipseAnnular},
    {2008, 8, 1, 10, 22, 12, 66, kEclipseTotal},
    {2009, 1, 26, 7, 59, 45, 66, kEclipseAnnular},
    {2009, 7, 22, 2, 36, 25, 66, kEclipseTotal},
    {2010, 1, 15, 7, 7, 39, 67, kEclipseAnnular},
    {2010, 7, 11, 19, 34, 38, 67, kEclipseTotal},
    {2011, 1, 4, 8, 51, 42, 67, kEclipsePartial},
    {2011, 6, 1, 21, 17, 18, 67, kEclipsePartial},
    {2011, 7, 1, 8, 39, 30, 67, kEclipsePartial},
    {2011, 11, 25, 6, 21, 24, 68, kEclipsePartial},
    {2012, 5, 20, 23, 53, 54, 68, kEclipseAnnular},
    {2012, 11, 13, 22, 12, 55, 68, kEclipseTotal},
    {2013, 5, 10, 0, 26, 20, 68, kEclipseAnnular},
    {2013, 11, 3, 12, 47, 36, 68, kEclipseHybrid},
    {2014, 4, 29, 6, 4, 33, 69, kEclipseAnnular},
    {2014, 10, 23, 21, 45, 39, 69, kEclipsePartial},
    {2015, 3, 20, 9, 46, 47, 69, kEclipseTotal},
    {2015, 9, 13, 6, 55, 19, 69, kEclipsePartial},
    {2016, 3, 9, 1, 58, 19, 70, kEclipseTotal},
    {2016, 9, 1, 9, 8, 2, 70, kEclipseAnnular},
    {2017, 2, 26, 14, 54, 33, 70, kEclipseAnnular},
    {2017, 8, 21, 18, 26, 40, 70, kEclipseTotal},
    {2018, 2, 15, 20, 52, 33, 71, kEclipsePartial},
    {2018, 7, 13, 3, 2, 16, 71, kEclipsePartial},
    {2018, 8, 11, 9, 47, 28, 71, kEclipsePartial},
    {2019, 1, 6, 1, 42, 38, 71, kEclipsePartial},
    {2019, 7, 2, 19, 24, 8, 71, kEclipseTotal},
    {2019, 12, 26, 5, 18, 53, 72, kEclipseAnnular},
    {2020, 6, 21, 6, 41, 15, 72, kEclipseAnnular},
    {2020, 12, 14, 16, 14, 39, 72, kEclipseTotal},
    {2021, 6, 10, 10, 43, 7, 72, kEclipseAnnular},
    {2021, 12, 4, 7, 34, 38, 73, kEclipseTotal},
    {2022, 4, 30, 20, 42, 36, 73, kEclipsePartial},
    {2022, 10, 25, 11, 1, 20, 73, kEclipsePartial},
    {2023, 4, 20, 4, 17, 56, 73, kEclipseHybrid},
    {2023, 10, 14, 18, 0, 41, 74, kEclipseAnnular},
    {2024, 4, 8, 18, 18, 29, 74, kEclipseTotal},
    {2024, 10, 2, 18, 46, 13, 74, kEclipseAnnular},
    {2025, 3, 29, 10, 48, 36, 75, kEclipsePartial},
    {2025, 9, 21, 19, 43, 4, 75, kEclipsePartial},
    {2026, 2, 17, 12, 13, 6, 75, kEclipseAnnular},
    {2026, 8, 12, 17, 47, 6, 75, kEclipseTotal},
    {2027, 2, 6, 16, 0, 48, 76, kEclipseAnnular},
    {2027, 8, 2, 10, 7, 50, 76, kEclipseTotal},
    {2028, 1, 26, 15, 8, 59, 76, kEclipseAnnular},
    {2028, 7, 22, 2, 56, 40, 77, kEclipseTotal},
    {2029, 1, 14, 17, 13, 48, 77, kEclipsePartial},
    {2029, 6, 12, 4, 6, 13, 77, kEclipsePartial},
    {2029, 7, 11, 15, 37, 19, 77, kEclipsePartial},
    {2029, 12, 5, 15, 3, 58, 77, kEclipsePartial},
    {2030, 6, 1, 6, 29, 13, 78, kEclipseAnnular},
    {2030, 11, 25, 6, 51, 37, 78, kEclipseTotal},
    {2031, 5, 21, 7, 16, 4, 78, kEclipseAnnular},
    {2031, 11, 14, 21, 7, 31, 79, kEclipseHybrid},
    {2032, 5, 9, 13, 26, 42, 79, kEclipseAnnular},
    {2032, 11, 3, 5, 34, 13, 79, kEclipsePartial},
    {2033, 3, 30, 18, 2, 36, 80, kEclipseTotal},
    {2033, 9, 23, 13, 54, 31, 80, kEclipsePartial},
    {2034, 3, 20, 10, 18, 45, 80, kEclipseTotal},
    {2034, 9, 12, 16, 19, 28, 81, kEclipseAnnular},
    {2035, 3, 9, 23, 5, 54, 81, kEclipseAnnular},
    {2035, 9, 2, 1, 56, 46, 81, kEclipseTotal},
    {2036, 2, 27, 4, 46, 49, 82, kEclipsePartial},
    {2036, 7, 23, 10, 32, 6, 82, kEclipsePartial},
    {2036, 8, 21, 17, 25, 45, 82, kEclipsePartial},
    {2037, 1, 16, 9, 48, 55, 82, kEclipsePartial},
    {2037, 7, 13, 2, 40, 36, 83, kEclipseTotal},
    {2038, 1, 5, 13, 47, 11, 83, kEclipseAnnular},
    {2038, 7, 2, 13, 32, 55, 84, kEclipseAnnular},
    {2038, 12, 26, 1, 0, 10, 84, kEclipseTotal},
    {2039, 6, 21, 17, 12, 54, 84, kEclipseAnnular},
    {2039, 12, 15, 16, 23, 46, 85, kEclipseTotal},
    {2040, 5, 11, 3, 43, 2, 85, kEclipsePartial},
    {2040, 11, 4, 19, 9, 2, 85, kEclipsePartial},
    {2041, 4, 30, 11, 52, 21, 86, kEclipseTotal},
    {2041, 10, 25, 1, 36, 22, 86, kEclipseAnnular},
    {2042, 4, 20, 2, 17, 30, 86, kEclipseTotal},
    {2042, 10, 14, 2, 0, 42, 87, kEclipseAnnular},
    {2043, 4, 9, 18, 57, 49, 87, kEclipseTotal},
    {2043, 10, 3, 3, 1, 49, 88, kEclipseAnnular},
    {2044, 2, 28, 20, 24, 40, 88, kEclipseAnnular},
    {2044, 8, 23, 1, 17, 2, 88, kEclipseTotal},
    {2045, 2, 16, 23, 56, 7, 89, kEclipseAnnular},
    {2045, 8, 12, 17, 42, 39, 89, kEclipseTotal},
    {2046, 2, 5, 23, 6, 26, 90, kEclipseAnnular},
    {2046, 8, 2, 10, 21, 13, 90, kEclipseTotal},
    {2047, 1, 26, 1, 33, 18, 90, kEclipsePartial},
    {2047, 6, 23, 10, 52, 31, 91, kEclipsePartial},
    {2047, 7, 22, 22, 36, 17, 91, kEclipsePartial},
    {2047, 12, 16, 23, 50, 12, 91, kEclipsePartial},
    {2048, 6, 11, 12, 58, 53, 92, kEclipseAnnular},
    {2048, 12, 5, 15, 35, 27, 92, kEclipseTotal},
    {2049, 5, 31, 13, 59, 59, 92, kEclipseAnnular},
    {2049, 11, 25, 5, 33, 48, 93, kEclipseHybrid},
    {2050, 5, 20, 20, 42, 50, 94, kEclipseHybrid},
    {2050, 11, 14, 13, 30, 53, 95, kEclipsePartial},
    {2051, 4, 11, 2, 10, 39, 95, kEclipsePartial},
    {2051, 10, 4, 21, 2, 14, 96, kEclipsePartial},
    {2052, 3, 30, 18, 31, 53, 97, kEclipseTotal},
    {2052, 9, 22, 23, 39, 10, 98, kEclipseAnnular},
};
// In date order, in UT rounded to the minute, with deltaT always 0 because no conversion from TD
// is needed.
inline constexpr PublishedEclipse kPublishedLunar2000To2052[] = {
    {2000, 1, 21, 4, 44, 0, 0, kEclipseTotal},
    {2000, 7, 16, 13, 56, 0, 0, kEclipseTotal},
    {2001, 1, 9, 20, 21, 0, 0, kEclipseTotal},
    {2001, 7, 5, 14, 55, 0, 0, kEclipsePartial},
    {2001, 12, 30, 10, 29, 0, 0, kEclipsePenumbral},
    {2002, 5, 26, 12, 3, 0, 0, kEclipsePenumbral},
    {2002, 6, 24, 21, 27, 0, 0, kEclipsePenumbral},
    {2002, 11, 20, 1, 47, 0, 0, kEclipsePenumbral},
    {2003, 5, 16, 3, 40, 0, 0, kEclipseTotal},
    {2003, 11, 9, 1, 19, 0, 0, kEclipseTotal},
    {2004, 5, 4, 20, 30, 0, 0, kEclipseTotal},
    {2004, 10, 28, 3, 4, 0, 0, kEclipseTotal},
    {2005, 4, 24, 9, 55, 0, 0, kEclipsePenumbral},
    {2005, 10, 17, 12, 3, 0, 0, kEclipsePartial},
    {2006, 3, 14, 23, 48, 0, 0, kEclipsePenumbral},
    {2006, 9, 7, 18, 51, 0, 0, kEclipsePartial},
    {2007, 3, 3, 23, 21, 0, 0, kEclipseTotal},
    {2007, 8, 28, 10, 37, 0, 0, kEclipseTotal},
    {2008, 2, 21, 3, 26, 0, 0, kEclipseTotal},
    {2008, 8, 16, 21, 10, 0, 0, kEclipsePartial},
    {2009, 2, 9, 14, 38, 0, 0, kEclipsePenumbral},
    {2009, 7, 7, 9, 39, 0, 0, kEclipsePenumbral},
    {2009, 8, 6, 0, 39, 0, 0, kEclipsePenumbral},
    {2009, 12, 31, 19, 23, 0, 0, kEclipsePartial},
    {2010, 6, 26, 11, 38, 0, 0, kEclipsePartial},
    {2010, 12, 21, 8, 17, 0, 0, kEclipseTotal},
    {2011, 6, 15, 20, 13, 0, 0, kEclipseTotal},
    {2011, 12, 10, 14, 32, 0, 0, kEclipseTotal},
    {2012, 6, 4, 11, 3, 0, 0, kEclipsePartial},
    {2012, 11, 28, 14, 33, 0, 0, kEclipsePenumbral},
    {2013, 4, 25, 20, 7, 0, 0, kEclipsePartial},
    {2013, 5, 25, 4, 10, 0, 0, kEclipsePenumbral},
    {2013, 10, 18, 23, 50, 0, 0, kEclipsePenumbral},
    {2014, 4, 15, 7, 46, 0, 0, kEclipseTotal},
    {2014, 10, 8, 10, 55, 0, 0, kEclipseTotal},
    {2015, 4, 4, 12, 0, 0, 0, kEclipseTotal},
    {2015, 9, 28, 2, 47, 0, 0, kEclipseTotal},
    {2016, 3, 23, 11, 47, 0, 0, kEclipsePenumbral},
    {2016, 8, 18, 9, 42, 0, 0, kEclipsePenumbral},
    {2016, 9, 16, 18, 54, 0, 0, kEclipsePenumbral},
    {2017, 2, 11, 0, 44, 0, 0, kEclipsePenumbral},
    {2017, 8, 7, 18, 20, 0, 0, kEclipsePartial},
    {2018, 1, 31, 13, 30, 0, 0, kEclipseTotal},
    {2018, 7, 27, 20, 22, 0, 0, kEclipseTotal},
    {2019, 1, 21, 5, 12, 0, 0, kEclipseTotal},
    {2019, 7, 16, 21, 31, 0, 0, kEclipsePartial},
    {2020, 1, 10, 19, 10, 0, 0, kEclipsePenumbral},
    {2020, 6, 5, 19, 25, 0, 0, kEclipsePenumbral},
    {2020, 7, 5, 4, 30, 0, 0, kEclipsePenumbral},
    {2020, 11, 30, 9, 43, 0, 0, kEclipsePenumbral},
    {2021, 5, 26, 11, 19, 0, 0, kEclipseTotal},
    {2021, 11, 19, 9, 3, 0, 0, kEclipsePartial},
    {2022, 5, 16, 4, 11, 0, 0, kEclipseTotal},
    {2022, 11, 8, 10, 59, 0, 0, kEclipseTotal},
    {2023, 5, 5, 17, 23, 0, 0, kEclipsePenumbral},
    {2023, 10, 28, 20, 14, 0, 0, kEclipsePartial},
    {2024, 3, 25, 7, 13, 0, 0, kEclipsePenumbral},
    {2024, 9, 18, 2, 44, 0, 0, kEclipsePartial},
    {2025, 3, 14, 6, 59, 0, 0, kEclipseTotal},
    {2025, 9, 7, 18, 12, 0, 0, kEclipseTotal},
    {2026, 3, 3, 11, 33, 0, 0, kEclipseTotal},
    {2026, 8, 28, 4, 13, 0, 0, kEclipsePartial},
    {2027, 2, 20, 23, 13, 0, 0, kEclipsePenumbral},
    {2027, 7, 18, 16, 3, 0, 0, kEclipsePenumbral},
    {2027, 8, 17, 7, 14, 0, 0, kEclipsePenumbral},
    {2028, 1, 12, 4, 13, 0, 0, kEclipsePartial},
    {2028, 7, 6, 18, 19, 0, 0, kEclipsePartial},
    {2028, 12, 31, 16, 52, 0, 0, kEclipseTotal},
    {2029, 6, 26, 3, 22, 0, 0, kEclipseTotal},
    {2029, 12, 20, 22, 42, 0, 0, kEclipseTotal},
    {2030, 6, 15, 18, 33, 0, 0, kEclipsePartial},
    {2030, 12, 9, 22, 27, 0, 0, kEclipsePenumbral},
    {2031, 5, 7, 3, 51, 0, 0, kEclipsePenumbral},
    {2031, 6, 5, 11, 44, 0, 0, kEclipsePenumbral},
    {2031, 10, 30, 7, 45, 0, 0, kEclipsePenumbral},
    {2032, 4, 25, 15, 13, 0, 0, kEclipseTotal},
    {2032, 10, 18, 19, 2, 0, 0, kEclipseTotal},
    {2033, 4, 14, 19, 12, 0, 0, kEclipseTotal},
    {2033, 10, 8, 10, 55, 0, 0, kEclipseTotal},
    {2034, 4, 3, 19, 5, 0, 0, kEclipsePenumbral},
    {2034, 9, 28, 2, 46, 0, 0, kEclipsePartial},
    {2035, 2, 22, 9, 5, 0, 0, kEclipsePenumbral},
    {2035, 8, 19, 1, 11, 0, 0, kEclipsePartial},
    {2036, 2, 11, 22, 11, 0, 0, kEclipseTotal},
    {2036, 8, 7, 2, 51, 0, 0, kEclipseTotal},
    {2037, 1, 31, 14, 0, 0, 0, kEclipseTotal},
    {2037, 7, 27, 4, 8, 0, 0, kEclipsePartial},
    {2038, 1, 21, 3, 48, 0, 0, kEclipsePenumbral},
    {2038, 6, 17, 2, 43, 0, 0, kEclipsePenumbral},
    {2038, 7, 16, 11, 34, 0, 0, kEclipsePenumbral},
    {2038, 12, 11, 17, 43, 0, 0, kEclipsePenumbral},
    {2039, 6, 6, 18, 53, 0, 0, kEclipsePartial},
    {2039, 11, 30, 16, 55, 0, 0, kEclipsePartial},
    {2040, 5, 26, 11, 45, 0, 0, kEclipseTotal},
    {2040, 11, 18, 19, 3, 0, 0, kEclipseTotal},
    {2041, 5, 16, 0, 41, 0, 0, kEclipsePartial},
    {2041, 11, 8, 4, 33, 0, 0, kEclipsePartial},
    {2042, 4, 5, 14, 28, 0, 0, kEclipsePenumbral},
    {2042, 9, 29, 10, 44, 0, 0, kEclipsePartial},
    {2042, 10, 28, 19, 33, 0, 0, kEclipsePenumbral},
    {2043, 3, 25, 14, 30, 0, 0, kEclipseTotal},
    {2043, 9, 19, 1, 50, 0, 0, kEclipseTotal},
    {2044, 3, 13, 19, 37, 0, 0, kEclipseTotal},
    {2044, 9, 7, 11, 19, 0, 0, kEclipseTotal},
    {2045, 3, 3, 7, 42, 0, 0, kEclipsePenumbral},
    {2045, 8, 27, 13, 53, 0, 0, kEclipsePenumbral},
    {2046, 1, 22, 13, 1, 0, 0, kEclipsePartial},
    {2046, 7, 18, 1, 4, 0, 0, kEclipsePartial},
    {2047, 1, 12, 1, 24, 0, 0, kEclipseTotal},
    {2047, 7, 7, 10, 34, 0, 0, kEclipseTotal},
    {2048, 1, 1, 6, 52, 0, 0, kEclipseTotal},
    {2048, 6, 26, 2, 1, 0, 0, kEclipsePartial},
    {2048, 12, 20, 6, 26, 0, 0, kEclipsePenumbral},
    {2049, 5, 17, 11, 25, 0, 0, kEclipsePenumbral},
    {2049, 6, 15, 19, 12, 0, 0, kEclipsePenumbral},
    {2049, 11, 9, 15, 50, 0, 0, kEclipsePenumbral},
    {2050, 5, 6, 22, 30, 0, 0, kEclipseTotal},
    {2050, 10, 30, 3, 20, 0, 0, kEclipseTotal},
    {2051, 4, 26, 2, 14, 0, 0, kEclipseTotal},
    {2051, 10, 19, 19, 10, 0, 0, kEclipseTotal},
    {2052, 4, 14, 2, 16, 0, 0, kEclipsePenumbral},
    {2052, 10, 8, 10, 44, 0, 0, kEclipsePartial},
};

// The limits of the central path of 2026 August 12 (UT hours, side +1 north
// of the way and -1 south, latitude, longitude west positive): where
// PyEphem's magnitude is 1 at its greatest at that time
// (data/limit_reference.py).
struct LimitReference {
  // UT hours, every five minutes from 17:20 to 18:05, given to six decimals. The Greenland test
  // looks up its map step by lround(t * 60), so 17.333333 becomes minute 1040.
  double t;
  int side;
  // At each time the south limit lies further west than the north one. For example, at 17:20 the
  // south limit is at 34.07 W and the north limit at 18.40 W.
  double lat, lon;
};
// Ten times, each listed twice: first the south limit (-1), then the north limit (+1). The
// Greenland map test reads every entry and also needs the map step five minutes after each t.
inline constexpr LimitReference kLimits2026[] = {
    {17.333333, -1, 78.9111, 34.0661}, {17.333333, 1, 80.4414, 18.4000}, {17.416667, -1, 75.8435, 33.2241},
    {17.416667, 1, 77.2560, 21.7386},  {17.500000, -1, 72.9810, 32.1549}, {17.500000, 1, 74.2667, 22.8804},
    {17.583333, -1, 70.2694, 30.9902}, {17.583333, 1, 71.4351, 23.0671}, {17.666667, -1, 67.6706, 29.7669},
    {17.666667, 1, 68.7246, 22.7432},  {17.750000, -1, 65.1563, 28.4890}, {17.750000, 1, 66.1051, 22.0949},
    {17.833333, -1, 62.7035, 27.1459}, {17.833333, 1, 63.5511, 21.2032}, {17.916667, -1, 60.2924, 25.7178},
    {17.916667, 1, 61.0400, 20.0977},  {18.000000, -1, 57.9041, 24.1764}, {18.000000, 1, 58.5495, 18.7756},
    {18.083333, -1, 55.5192, 22.4823}, {18.083333, 1, 56.0560, 17.2073},
};
