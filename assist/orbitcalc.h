// The orbit assistant's computations: magnitudes, the Brightest and Best
// Dates lists, the ephemeris rows, the element editor's conversions and the
// 3D orbit diagram's scene. The form (assist/ui/orbit_form.cpp) draws them.
#pragma once

#include <cstdint>
#include <vector>

#include "ephem/cometrecord.h"

// A date and clock time of the assistant (local).
// A local date and time, and its offset from UT in minutes.
struct OrbitDate {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
  int zoneMinutes = 0;
};

// The work area of a record before a position is asked for.
void PrepareCometElements(CometRecord* rec);
// Comets H + 5 log delta + 2.5 n log r; minor planets the H, G law (phase in radians).
double CometMagnitude(const CometRecord* rec, float delta, float r, float phase);

// The faintest magnitude the two lists show (not-a-number is never listed).
constexpr double kListMagnitudeLimit = 19.0;
bool ListedMagnitude(double magnitude);

struct CometMagEntry {
  int32_t record = 0;
  float magnitude = 0;
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// Brightest first (an order: the list sorted by it reads in magnitude order).
// Negative, zero, positive.
int CompareCometMag(const CometMagEntry* a, const CometMagEntry* b);
// By year, month and day (the hour is not compared).
int CompareCometDate(const CometMagEntry* a, const CometMagEntry* b);

// Every record (index = its place in records) at least as bright as the
// limit at the local date and time (equinox of its year), brightest first;
// each entry holds that date and time.
std::vector<CometMagEntry> BuildBrightestList(const std::vector<CometRecord>& records, const OrbitDate& at);
// Every record whose perihelion (minor planets: the perihelion mirrored about
// the epoch) lies no more than 30 days before the date: the moment of its
// closest approach to the Earth near perihelion (local date and time, in the
// zone of at; an approach beyond a month of the perihelion, three months
// after it for a minor planet, is followed to where it is) and its magnitude
// then, in date order.
std::vector<CometMagEntry> BuildBestDatesList(const std::vector<CometRecord>& records, const OrbitDate& at);

// One row of the ephemeris table.
struct OrbitEphemerisRow {
  int year = 0, month = 0, day = 0;
  double jd = 0;
  float ra = 0, dec = 0, delta = 0, r = 0, elongation = 0, phase = 0;  // hours, degrees, AU, radians
  double magnitude = 0;
  int constellation = 0;
  bool placed = false;  // false when the elements give no position
};
// Rows on a screen height at a vertical scale.
int EphemerisRowCount(int screenHeight, double scaleY);
// count rows from the start date, step days apart, at the start's clock time
// in the zone (minutes, local minus UT); each row for the equinox of its year.
std::vector<OrbitEphemerisRow> BuildEphemerisRows(const CometRecord& rec, const OrbitDate& start, int stepDays, int count,
                                             int zoneMinutes);
// Days a vertical drag from y0 to y moves the start date (dragging down: later).
int EphemerisDragDays(int stepDays, int y0, int y);
// "179°" for 179.9 degrees of elongation (the degree sign of the 8-bit code page).
void FormatElongation(double radians, char* out, int size);

// The editor's epoch day: "15.75" is the 15th at 18:00.
void SplitEpochDay(double day, int* whole, int* hour, int* minute);
// The element fields of the Data page.
struct ElementFields {
  char name[32] = {};
  int year = 0, month = 0;
  double day = 0, value = 0;  // q (comet) or a (asteroid)
  double meanAnomaly = 0, e = 0, peri = 0, node = 0, incl = 0, h = 0;
};
// The fields into *rec (its other fields kept): comet mode stores the
// perihelion elements as typed; asteroid mode turns epoch, a, M and e into the
// perihelion form (e = 1 gives q = 0).
void ApplyElementFields(const ElementFields& f, bool cometMode, CometRecord* rec);
// A new record: "New comet" with the editor's starting values, the slope n 4.0
// (comet) or G 0.15 (asteroid), marked as the user's.
CometRecord NewCometRecord(bool cometMode);

// ---- the 3D orbit diagram ------------------------------------------------------
enum Orbit3DKind { kOrbitEllipse = 0, kOrbitNearParabolic = 1, kOrbitHyperbolic = 2 };
struct Orbit3DObject {
  char name[32] = {};
  double matrix[9] = {};   // orbit plane to ecliptic
  double pos[3] = {};      // heliocentric ecliptic, AU
  double q = 0;            // the selected object's perihelion distance, AU
  double focus = 0;        // a e, AU
  float earthDistance = 0, sunDistance = 0;  // the selected object only
  int64_t a = 0, b = 0;    // semi-axes in pixels
  int kind = kOrbitEllipse;
};
constexpr int kOrbit3DCount = 11;  // 0 Sun, 1 the object, 2..9 Mercury..Pluto, 10 Earth
// The closest zoom of a scene: the user's 7, one step closer on a display of
// double density.
constexpr int kOrbitSceneZoomMax = 8;
// The scene for a record at a Julian date (planets at their positions of
// planetXyz[2..10], AU), at zoom (pixels per AU = 2^zoom, 1..kOrbitSceneZoomMax).
void BuildOrbit3DScene(const CometRecord* rec, double jd, const float planetXyz[][3], int zoom,
                       Orbit3DObject out[kOrbit3DCount]);
// Whether a body's orbit and place are drawn: orbits over 400 px are left out
// (the Sun and the object always drawn), and ellipses of 10 px or less too.
bool Orbit3DDrawn(const Orbit3DObject& o, int index);
// Rotation by three angles (degrees) about x, y and z.
void ViewMatrix(double angle1, double angle2, double angle3, double m[9]);
// A point on the screen: 64-bit pixels from the centre, clamped to a range a
// drawing call takes.
void ProjectOrbitPoint(const double view[9], const double pos[3], int zoom, int cx, int cy, int* x, int* y);
