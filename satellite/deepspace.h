// The deep-space part of SGP4: what the Sun and the Moon and, for orbits of
// about 12 and 24 hours, the Earth's tesseral harmonics do to an orbit of a
// period of 225 minutes or more.
//
// Three kinds of terms are added to the near-earth model's mean elements:
// secular rates of the eccentricity, inclination, node, perigee and mean
// anomaly from the Sun and the Moon; their long-period terms (periods of the
// Sun's and the Moon's own motions); and, for a satellite in resonance with
// the Earth's rotation, the mean motion and mean longitude integrated in
// half-day steps from the epoch. Units as in the propagators: radians,
// minutes, earth radii.
#pragma once

// What the deep-space terms start from: the element set's mean elements (the
// mean motion with the near-earth model's correction removed), its epoch and
// the near-earth secular rates.
struct DeepSpaceStart {
  double epochJd;       // UT Julian date of the epoch
  double eccentricity;
  double inclination;
  double node;
  double argPerigee;
  double meanAnomaly;
  double meanMotion;    // radians per minute
  double xke;
  double meanAnomalyRate;
  double argPerigeeRate;
  double nodeRate;
};

// The long-period terms of one perturbing body (the Sun or the Moon).
struct LunarSolarTerms {
  double e2, e3;          // eccentricity
  double i2, i3;          // inclination
  double l2, l3, l4;      // mean anomaly
  double gh2, gh3, gh4;   // argument of perigee plus node
  double h2, h3;          // node
  double meanAnomaly0;    // the body's mean anomaly at the epoch
  double rate;            // its mean motion, radians per minute
  double eccentricity;    // of its (apparent) orbit
};

enum DeepResonance : int { kNoResonance = 0, kDayResonance = 1, kHalfDayResonance = 2 };

struct DeepSpaceTerms {
  LunarSolarTerms sun, moon;
  // Secular rates from both bodies, per minute.
  double dedt, didt, dmdt, domdt, dnodt;
  DeepResonance resonance;
  double gst0;   // Greenwich sidereal angle at the epoch
  double meanMotion0, argPerigee0, argPerigeeRate;
  // 24-hour orbits.
  double del1, del2, del3;
  // 12-hour orbits.
  double d2201, d2211, d3210, d3222, d4410, d4422, d5220, d5232, d5421, d5433;
  // Sines and cosines of the resonance terms' fixed phases, in pairs.
  double phase[10];
  double xlamo;  // resonant longitude at the epoch
  double xfact;  // its rate less the mean motion
  // The integrator: the time it has reached and the longitude and mean
  // motion there. It always steps 720 minutes from the epoch, so carrying it
  // on between calls gives the same results as starting over.
  double atime, xli, xni;
  // The rates of the resonant motion at the integrator's place, kept while
  // it stays there (a search stepping a minute at a time moves it only every
  // 720 calls): where they were taken, and whether they are set.
  double ratesAtime, ratesXli, ratesXni;
  double xndt, xnddt;
  bool ratesKnown;
};

void InitDeepSpace(const DeepSpaceStart& start, DeepSpaceTerms* terms);

// Mean elements at a time, as the near-earth secular terms have left them.
struct DeepMeanElements {
  double eccentricity, inclination, node, argPerigee, meanAnomaly, meanMotion;
};

// Adds the secular and resonance terms at t minutes from the epoch (and moves
// the integrator on).
void DeepSpaceSecular(DeepSpaceTerms* terms, double t, DeepMeanElements* mean);

// Adds the Sun's and the Moon's long-period terms at t to the elements. Below
// an inclination of 0.2 radians they are applied to the equinoctial elements
// so that the node stays well defined. The sine and cosine of the perturbed
// inclination are given where asked for.
void DeepSpacePeriodics(const DeepSpaceTerms& terms, double t, double* eccentricity,
                        double* inclination, double* node, double* argPerigee,
                        double* meanAnomaly, double* sinInclination = nullptr,
                        double* cosInclination = nullptr);
