// Principal phases of the Moon by lunation, and at new and full moon the
// eclipse of that moment (type, greatest eclipse, lunar contacts), by the
// lunation series of Meeus, Astronomical Algorithms (chapters 49 and 54).
// No ephemeris is evaluated.
#pragma once

// Eclipse type, kept as a real holding a whole value.
using EclipseType = double;
constexpr EclipseType kEclipseNone = -1.0;
constexpr EclipseType kEclipsePenumbral = 1.0;  // Moon only
constexpr EclipseType kEclipsePartial = 2.0;
constexpr EclipseType kEclipseAnnular = 3.0;    // Sun only
constexpr EclipseType kEclipseTotal = 4.0;
constexpr EclipseType kEclipseHybrid = 5.0;     // Sun only: annular-total, total at some places, annular at others

// Phases as MoonPhaseEclipse takes them.
constexpr double kPhaseNew = 0.0;
constexpr double kPhaseFirstQuarter = 0.25;
constexpr double kPhaseFull = 0.5;
constexpr double kPhaseLastQuarter = 0.75;

// Circumstances of a lunar eclipse. Times are Julian dates (UT). A contact of
// a phase that does not occur is NaN.
struct LunarEclipseData {
  double p1;                // start of the penumbral phase
  double u1;                // start of the partial phase
  double u2;                // start of totality
  double greatest;          // greatest eclipse
  double u3;                // end of totality
  double u4;                // end of the partial phase
  double p4;                // end of the penumbral phase
  double umbralMagnitude;
  double penumbralMagnitude;
  double penumbraRadius;    // in the fundamental plane, Earth radii
  double umbraRadius;       // Earth radii
  double gamma;             // least distance of the Moon from the shadow axis, Earth radii, + north
  double u;                 // radius of the umbral cone in the fundamental plane, Earth radii
};

// Julian date (UT) of the phase (0, 0.25, 0.5, 0.75) of a lunation.
//
// lunation: lunation number k (k = 0 is the new moon of 2000 January 6). When
// deriveLunation is true it is derived from the date (and hour, minute) and
// written back; otherwise the value given is used, 0 included.
// Delta T is taken for the caller's date (day, month, year), whatever the
// lunation.
//
// With wantEclipse non-zero, at a new (0) or full (0.5) moon, the eclipse is
// decided: *type is set (-1 when there is none), *eclipseTime to the Julian
// date (UT) of greatest eclipse (-1 when none) and, when data is given and
// there is an eclipse, data is filled. When type is given, eclipseTime must
// be too. A full moon is a lunar eclipse only where the Moon's limb enters
// the penumbra (a positive penumbral magnitude): its contacts then exist.
//
// Returns 0 for a phase index outside 0..3, and 0 when wantEclipse is set at
// a new or full moon without a type output.
double MoonPhaseEclipse(double phase, int wantEclipse, EclipseType* type, double* eclipseTime, int* lunation,
                        bool deriveLunation, int day, int month, int year, int hour, int minute,
                        LunarEclipseData* data);
