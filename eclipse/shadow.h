// A solar eclipse straight from the apparent Sun and Moon of the eclipse
// context (no Besselian elements): the ground shadow under the axis with its
// ellipse, speed and duration levels, and the local eclipse at a place.
// Times are universal time in hours; longitudes degrees west positive.
#pragma once

#include <cstdint>

constexpr int kShadowLevels = 9;

struct EclipseShadowResult {
  double magnitude;          // on the axis (ground shadow) or at the place at greatest eclipse
  double observerLatitude;   // the place set on the eclipse form (kept by the form)
  double observerLongitude;
  double pointLatitude;      // ground point of the axis, or the place of the local search
  double pointLongitude;
  double centralDuration;    // seconds, on the axis
  double separation;         // degrees: least distance of the centres plus 30"
  double moonAltitude;       // degrees
  double moonAzimuth;        // degrees
  double time;               // of the ground shadow
  double greatestTime;       // greatest eclipse at the place
  double centralStart;       // total or annular phase at the place; -1 when there is none
  double centralEnd;
  double partialStart;       // first and last contact; NaN when none was found within 8 hours
  double partialEnd;
  int32_t obscuration;       // percent of the Sun's disc covered at greatest eclipse (100 above magnitude 1)
  int32_t speed;             // km/h, to the nearest 10
  int32_t levelOffset[kShadowLevels];    // km from the axis
  int32_t levelDuration[kShadowLevels];  // seconds; a 0 ends the list
  int32_t levelShift[kShadowLevels];     // seconds
  int32_t semiMajor, semiMinor;          // km, shadow ellipse on the ground (major along the Moon's azimuth)
  int32_t halfWidth;                     // km, across the motion
  int32_t direction;                     // degrees, direction of motion from north through east
  int32_t northSouthExtent;              // km
  int32_t moonAzimuthHalfTurn;           // degrees 0..180
};

// The form's record.
extern EclipseShadowResult eclipseShadow;

// The ellipse of the shadow on the ground and its motion, as the duration
// levels need them: D the duration on the axis (seconds), the quadratic form
// of the ellipse in the frame of motion (C, Q1, Q2) and the sines and
// cosines of the Moon's azimuth Az and of psi = Az - direction of motion.
struct EclipseShadowShape {
  double duration;
  double C, Q1, Q2;
  double sinAz, cosAz, sinPsi, cosPsi;
};

// Ground point of the axis at the date and UT; 1 when the axis meets the
// Earth (result filled), 0 otherwise (only result->time is written).
int EclipseGroundShadow(EclipseShadowResult* result, int year, int month, int day, int hour, int minute, int second);

// Distances from the axis (km) at which the central phase lasts whole steps
// of seconds. The lists are cleared first; nothing more is written when the
// duration is 25 s or less.
void EclipseShadowLevels(EclipseShadowResult* result, double halfWidth, double halfLength,
                         const EclipseShadowShape& shape);

// Magnitude at the context's site and universal time (also written), the
// ratio of the apparent diameters Moon / Sun into *ratio. T0: centuries at
// 0 h UT of the date.
double LocalEclipseMagnitude(double T0, double* ratio, double* magnitude);

// Twice the angular distance (radians) of the centres of Sun and Moon at the
// searched place at UT t (hours), for the date of the running search.
double LocalMagnitudeAt(double t);

// From the running search's start time, steps of step hours until the
// magnitude falls below limit; the crossing by linear interpolation. NaN
// when it does not within 8 hours.
double FindContact(double T0, double step, double limit, double ratio);
void FindContacts(double* start, double* end, double T0, double step, double limit, double ratio);

// The local eclipse at a place near the given UT: greatest eclipse,
// magnitude, obscuration and the partial and central contacts. Returns 0, or
// +1 when the Moon does not reach the Sun there (the caller says "No Eclipse
// found!"); the contacts are then not searched.
int FindLocalEclipse(EclipseShadowResult* result, int year, int month, int day, int hour, int minute, double lat,
                     double lon);
