/*
 * Turns comet and minor-planet records into the orbit assistant's data. The list and ephemeris
 * builders copy each record, fill the copy's work area with PrepareCometElements, and then ask
 * ComputeCometPosition for places and distances. The Best Dates list also finds each body's
 * closest approach with ClosestApproach. That search works through a plain callback, so the record
 * and equinox it follows live in file-scope state, set on entry and cleared on return. The element
 * editor's fields are converted into records here. The 3D diagram gets rotation matrices and pixel
 * semi-axes per body, which ProjectOrbitPoint then maps onto the screen through a view matrix.
 */
#include "assist/orbitcalc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/calendar.h"
#include "astro/constellation.h"
#include "astro/search.h"
#include "catalog/object.h"
#include "ephem/comet.h"
#include "ephem/planets1900.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Seconds are always passed as zero; the date's zone offset goes with it.
double JdOf(const OrbitDate& d) { return DateTimeToJD(d.year, d.month, d.day, d.hour, d.minute, 0, d.zoneMinutes); }

// A NaN difference gives 0, so it compares as equal.
int Sign(double v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The record the minimum search follows (the search takes a plain function).
CometRecord* searchRecord = nullptr;
int searchEquinox = 2000;
// Callback for FindMinimum: only valid while ClosestApproach has set searchRecord. A date with no
// position gives 1e9, so it can never be the least distance.
double EarthDistanceAt(double jd) {
  float ra, dec, delta, r, el, ph;
  if (!ComputeCometPosition(searchRecord, jd, searchEquinox, &ra, &dec, &delta, &r, &el, &ph)) return 1e9;
  return delta;
}

// The closest approach to the Earth near a reference date (Julian date, UT):
// the least distance a day at a time from `before` days before it to `after`
// days after it. Where that lies at an end, the approach is beyond it: the
// distance is followed outwards while it still falls (at most a year on).
// Brent's search then finds the least distance within a day of it. The
// distances are single precision: about their least they change by less than
// their last digit for minutes either side, so the moment is the vertex of
// the parabola through the distances half a day either side, taken again
// about the vertex it gives. Writes the moment to *when and returns the
// distance there.
double ClosestApproach(CometRecord* rec, int equinox, double reference, double before, double after, double* when) {
  // Both must be set before the first EarthDistanceAt call below; they are cleared again just
  // before returning.
  searchRecord = rec;
  searchEquinox = equinox;
  double best = reference - before, least = EarthDistanceAt(best);
  // Daily scan from the first sample. With before 30 and after 30 it samples the reference −30 …
  // +30, 61 dates. The strict < keeps the earliest of equal distances.
  for (double t = best + 1.0; t <= reference + after; t += 1.0) {
    const double d = EarthDistanceAt(t);
    if (d < least) best = t, least = d;
  }
  // The last end is the last date the scan reached: reference − before + floor(before + after),
  // e.g. reference + 90 for 30 and 90. best is compared with exactly these values.
  const double ends[2] = {reference - before, reference - before + std::floor(before + after)};
  for (int side = 0; side < 2; ++side) {
    if (best != ends[side]) continue;
    const double step = side == 0 ? -1.0 : 1.0;
    // Walks outwards one day at a time while the distance keeps falling, for at most 366 steps.
    // The first day without a fall ends the walk.
    for (int days = 0; days < 366; ++days) {
      const double d = EarthDistanceAt(best + step);
      if (d >= least) break;
      best += step, least = d;
    }
  }
  double found = best;
  // Brent's search is bracketed one day either side of the best whole-day sample.
  FindMinimum(&found, best - 1.0, best, best + 1.0, 1.1574074074074075e-10, EarthDistanceAt);
  constexpr double kHalfDay = 0.5;
  // Vertex of the parabola through distances at −h, 0 and +h: shift = h(a − c) / (2(a − 2b + c)).
  // Example: a 1.02, b 1.00, c 1.01 gives curvature 0.03 and shift 0.0833 days (2 hours) towards
  // c. A pass stops on a flat or negative curvature, or on a shift past half a day; NaN fails both
  // tests.
  for (int pass = 0; pass < 3; ++pass) {
    const double a = EarthDistanceAt(found - kHalfDay), b = EarthDistanceAt(found), c = EarthDistanceAt(found + kHalfDay);
    const double curvature = a - 2.0 * b + c;
    if (!(curvature > 0.0)) break;
    const double shift = 0.5 * kHalfDay * (a - c) / curvature;
    if (!(std::fabs(shift) <= kHalfDay)) break;
    found += shift;
  }
  // The distance returned is taken afresh at the refined moment.
  const double nearest = EarthDistanceAt(found);
  searchRecord = nullptr;
  *when = found;
  return nearest;
}

// Row-major 3×3 product. It goes through t, so out may be the same array as a or b, as OrbitMatrix
// and ViewMatrix use it.
void Multiply(const double a[9], const double b[9], double out[9]) {
  double t[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
  std::memcpy(out, t, sizeof t);
}

// Rotations by degrees about z, x and y, row-major, right-handed.
void RotZ(double deg, double m[9]) {
  const double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
  const double r[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
  std::memcpy(m, r, sizeof r);
}
void RotX(double deg, double m[9]) {
  const double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
  const double r[9] = {1, 0, 0, 0, c, -s, 0, s, c};
  std::memcpy(m, r, sizeof r);
}
void RotY(double deg, double m[9]) {
  const double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
  const double r[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
  std::memcpy(m, r, sizeof r);
}

// Orbit plane (x to the perihelion) to the ecliptic: node, inclination, argument of perihelion.
void OrbitMatrix(double peri, double node, double incl, double m[9]) {
  double a[9], b[9], c[9];
  // Each angle is rounded to whole degrees before its matrix is built.
  RotZ(std::round(node), a);
  RotX(std::round(incl), b);
  RotZ(std::round(peri), c);
  // m = Rz(node)·Rx(incl)·Rz(peri). A point in the orbit plane is turned by the argument of
  // perihelion, then inclined, then turned by the node.
  Multiply(a, b, m);
  Multiply(m, c, m);
}

// out must hold 32 bytes; longer names are cut to 31 characters.
void SetName(char* out, const char* name) { std::snprintf(out, 32, "%.31s", name); }

}  // namespace

void PrepareCometElements(CometRecord* rec) { FillCometWorkArea(rec); }

// Forwards to the reference overload; the pointer signature keeps this call from recursing.
double CometMagnitude(const CometRecord* rec, float delta, float r, float phase) {
  return CometMagnitude(*rec, delta, r, phase);
}

// NaN and infinities are never listed; the limit itself is.
bool ListedMagnitude(double magnitude) { return std::isfinite(magnitude) && magnitude <= kListMagnitudeLimit; }

int CompareCometMag(const CometMagEntry* a, const CometMagEntry* b) {
  return Sign(static_cast<double>(a->magnitude) - static_cast<double>(b->magnitude));
}

int CompareCometDate(const CometMagEntry* a, const CometMagEntry* b) {
  if (a->year != b->year) return a->year < b->year ? -1 : 1;
  if (a->month != b->month) return a->month < b->month ? -1 : 1;
  if (a->day != b->day) return a->day < b->day ? -1 : 1;
  return 0;
}

// Works on a copy, so the caller's records keep their unprepared work areas. e.record keeps the
// index through the sort. The equinox is the list date's year.
std::vector<CometMagEntry> BuildBrightestList(const std::vector<CometRecord>& records, const OrbitDate& at) {
  std::vector<CometMagEntry> list;
  const double jd = JdOf(at);
  for (size_t i = 0; i < records.size(); ++i) {
    CometRecord rec = records[i];
    PrepareCometElements(&rec);
    float ra, dec, delta, r, el, ph;
    if (!ComputeCometPosition(&rec, jd, at.year, &ra, &dec, &delta, &r, &el, &ph)) continue;
    const double m = CometMagnitude(&rec, delta, r, ph);
    if (!ListedMagnitude(m)) continue;
    CometMagEntry e;
    e.record = static_cast<int32_t>(i);
    e.magnitude = static_cast<float>(m);
    e.year = at.year, e.month = at.month, e.day = at.day, e.hour = at.hour, e.minute = at.minute;
    list.push_back(e);
  }
  // The stable sort keeps the records' own order among equal magnitudes.
  std::stable_sort(list.begin(), list.end(),
                   [](const CometMagEntry& a, const CometMagEntry& b) { return CompareCometMag(&a, &b) < 0; });
  return list;
}

std::vector<CometMagEntry> BuildBestDatesList(const std::vector<CometRecord>& records, const OrbitDate& at) {
  std::vector<CometMagEntry> list;
  const double jd0 = JdOf(at);
  for (size_t i = 0; i < records.size(); ++i) {
    CometRecord rec = records[i];
    PrepareCometElements(&rec);
    const double t = rec.workPerihelionJD;
    double reference = t;
    // For a minor planet the reference is the perihelion date mirrored about the epoch: 2·epoch −
    // the perihelion's midnight, then taken to its own midnight.
    if (rec.kind == kKindMinorPlanet) {
      int y, mo, d, h, mi, s;
      JDToDate(t, &y, &mo, &d, &h, &mi, &s);
      const double wholeT = DateTimeToJD(y, mo, d, 0, 0, 0, 0);
      JDToDate(2.0 * rec.epochJD - wholeT, &y, &mo, &d, &h, &mi, &s);
      reference = DateTimeToJD(y, mo, d, 0, 0, 0, 0);
    }
    // Skips references more than 30 days before the list date, and NaN references.
    if (!std::isfinite(reference) || reference < jd0 - 30.0) continue;
    float ra, dec, delta, r, el, ph;
    const int equinox = rec.perihelionYear;
    // The brightness screen uses the place at perihelion, not at the reference.
    if (!ComputeCometPosition(&rec, t, equinox, &ra, &dec, &delta, &r, &el, &ph)) continue;
    if (!ListedMagnitude(CometMagnitude(&rec, delta, r, ph))) continue;
    double best = reference;
    // The window reaches 30 days back, and 30 days (minor planets 90) ahead. Only the moment is
    // used; the distance returned is ignored.
    ClosestApproach(&rec, equinox, reference, 30.0, rec.kind == kKindMinorPlanet ? 90.0 : 30.0, &best);
    // The magnitude then: its distances from the Earth and the Sun and its
    // phase at the closest approach.
    if (!ComputeCometPosition(&rec, best, equinox, &ra, &dec, &delta, &r, &el, &ph)) continue;
    const double m = CometMagnitude(&rec, delta, r, ph);
    // Here the magnitude need only be finite, not within the limit.
    if (!std::isfinite(m)) continue;
    CometMagEntry e;
    e.record = static_cast<int32_t>(i);
    e.magnitude = static_cast<float>(m);
    int s = 0;
    // The moment of the closest approach in the local time of the list's date.
    JDToDateCarry(best + at.zoneMinutes / 1440.0, &e.year, &e.month, &e.day, &e.hour, &e.minute, &s);
    list.push_back(e);
  }
  // The stable sort by day keeps the record order within a day, since the hour is not compared.
  std::stable_sort(list.begin(), list.end(),
                   [](const CometMagEntry& a, const CometMagEntry& b) { return CompareCometDate(&a, &b) < 0; });
  return list;
}

int EphemerisRowCount(int screenHeight, double scaleY) {
  // An 80 px heading, then 20 px rows, both scaled; the row is at least 1 px, so it never divides
  // by zero. Example: height 320 at scale 1 gives (320 − 80) / 20 = 12 rows.
  const int top = static_cast<int>(80 * scaleY), row = std::max(1, static_cast<int>(20 * scaleY));
  return std::max(0, (screenHeight - top) / row);
}

std::vector<OrbitEphemerisRow> BuildEphemerisRows(const CometRecord& source, const OrbitDate& start, int stepDays,
                                             int count, int zoneMinutes) {
  std::vector<OrbitEphemerisRow> rows;
  CometRecord rec = source;
  PrepareCometElements(&rec);
  int y = start.year, mo = start.month, d = start.day;
  for (int i = 0; i < count; ++i) {
    OrbitEphemerisRow row;
    row.year = y, row.month = mo, row.day = d;
    row.jd = DateTimeToJD(y, mo, d, start.hour, start.minute, 0, zoneMinutes);
    // Rows without a position keep magnitude 0 and constellation 0.
    row.placed = ComputeCometPosition(&rec, row.jd, y, &row.ra, &row.dec, &row.delta, &row.r, &row.elongation,
                                      &row.phase) != 0;
    if (row.placed) {
      row.magnitude = CometMagnitude(&rec, row.delta, row.r, row.phase);
      row.constellation = GetConstellation(row.ra, row.dec, row.jd);
    }
    rows.push_back(row);
    // The calendar step (a whole number of days).
    const double next = DateTimeToJD(y, mo, d, 12, 0, 0, 0) + stepDays;
    int h, mi, s;
    JDToDate(next, &y, &mo, &d, &h, &mi, &s);
  }
  return rows;
}

// Integer arithmetic, truncated towards zero. Example: step 5, y0 100, y 140 gives −(5·(−40)/2) =
// 100 days.
int EphemerisDragDays(int stepDays, int y0, int y) { return -(stepDays * (y0 - y) / 2); }

void FormatElongation(double radians, char* out, int size) {
  // Truncates, so 179.9° prints as 179; the byte 0xB0 is the degree sign.
  std::snprintf(out, static_cast<size_t>(size), "%d\xB0", static_cast<int>(radians / kDeg));
}

void SplitEpochDay(double day, int* whole, int* hour, int* minute) {
  // Example 15.75: whole 15, hour 18, minute (0.75 − 0.75)·1440 + 0.5 → 0. With 15.7604 the minute
  // is 14.98 + 0.5 → 15.
  const double d = std::floor(day);
  const int h = static_cast<int>((day - d) * 24.0);
  *whole = static_cast<int>(d);
  *hour = h;
  *minute = static_cast<int>(((day - d) - h / 24.0) * 1440.0 + 0.5);
}

void ApplyElementFields(const ElementFields& f, bool cometMode, CometRecord* rec) {
  // Clears the name, then copies at most 31 bytes, so a terminator always remains.
  std::memset(rec->name, 0, sizeof rec->name);
  std::memcpy(rec->name, f.name, strnlen(f.name, sizeof rec->name - 1));
  rec->kind = cometMode ? kKindComet : kKindMinorPlanet;
  if (cometMode) {
    rec->perihelionYear = static_cast<int16_t>(f.year);
    rec->perihelionMonth = static_cast<int16_t>(f.month);
    rec->perihelionDay = static_cast<float>(f.day);
    rec->q = static_cast<float>(f.value);
  } else {
    int day, hour, minute;
    // In asteroid mode the fractional day is the epoch's time of day.
    SplitEpochDay(f.day, &day, &hour, &minute);
    const double epoch = DateTimeToJD(f.year, f.month, day, hour, minute, 0, 0);
    rec->epochJD = static_cast<float>(epoch);
    rec->workA = static_cast<float>(f.value);
    rec->meanAnomaly = static_cast<float>(f.meanAnomaly);
    double q = 0, t = 0;
    PerihelionFromElements(epoch, f.value, f.meanAnomaly, f.e, &q, &t);
    rec->q = static_cast<float>(q);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // A non-finite perihelion time leaves the perihelion date at year 0, month 0, day 0.
    if (std::isfinite(t)) JDToDate(t, &y, &mo, &d, &h, &mi, &s);
    rec->perihelionYear = static_cast<int16_t>(y);
    rec->perihelionMonth = static_cast<int16_t>(mo);
    // Seconds of the perihelion moment are dropped.
    rec->perihelionDay = static_cast<float>(d + h / 24.0 + mi / 1440.0);
  }
  rec->e = static_cast<float>(f.e);
  rec->peri = static_cast<float>(f.peri);
  rec->node = static_cast<float>(f.node);
  rec->incl = static_cast<float>(f.incl);
  rec->h = static_cast<float>(f.h);
  rec->reserved2 = 1;  // the user's record: an import keeps it
}

CometRecord NewCometRecord(bool cometMode) {
  CometRecord rec;
  rec.kind = cometMode ? kKindComet : kKindMinorPlanet;
  SetName(rec.name, "New comet");
  rec.perihelionYear = 2005;
  rec.perihelionMonth = 1;
  rec.q = 1.0f;
  rec.e = 1.0f;
  rec.g = cometMode ? 4.0f : 0.15f;
  rec.reserved2 = 1;
  return rec;
}

void BuildOrbit3DScene(const CometRecord* source, double jd, const float planetXyz[][3], int zoom,
                       Orbit3DObject out[kOrbit3DCount]) {
  static const char* const kNames[] = {"Sun",    "",       "Mercury", "Venus",   "Mars", "Jupiter",
                                       "Saturn", "Uranus", "Neptune", "Pluto",   "Earth"};
  // Pixels per AU: 2^zoom, with zoom clamped to 1…8; zoom 7 gives 128.
  const double scale = std::ldexp(1.0, std::clamp(zoom, 1, kOrbitSceneZoomMax));
  // Julian centuries from JD 2415020.0, the time argument of the 1900 planet elements.
  const double t = (jd - 2415020.0) / 36525.0;
  CometRecord rec;
  // Without a source, rec stays default-built and the object's slot uses its name.
  if (source) {
    rec = *source;
    PrepareCometElements(&rec);
  }
  for (int i = 0; i < kOrbit3DCount; ++i) {
    Orbit3DObject& o = out[i];
    o = Orbit3DObject{};
    SetName(o.name, i == 1 ? rec.name : kNames[i]);
    double a = 0, e = 0, incl = 0, peri = 0, node = 0;
    if (i == 1) {
      e = rec.e;
      // For e ≥ 1 this is negative or infinite, and the ellipse test below rejects it.
      a = rec.q / (1.0 - e);
      peri = rec.peri, node = rec.node, incl = rec.incl;
    } else if (i >= 2 && i <= 9) {
      PlanetElements1900(i, t, &a, &e, &incl, &peri, &node);
    } else if (i == 10) {
      // The Earth is drawn as a circle of 1 AU; the Sun keeps a = 0.
      a = 1.0;
    }
    OrbitMatrix(std::fmod(peri, 360.0), std::fmod(node, 360.0), std::fmod(incl, 360.0), o.matrix);
    o.q = source ? rec.q : 0.0;
    // Only the object gets a kind; every other body keeps kOrbitEllipse. An e from 0.9 to 1.1
    // counts as near-parabolic.
    if (i == 1) o.kind = e < 0.9 ? kOrbitEllipse : (e > 1.1 ? kOrbitHyperbolic : kOrbitNearParabolic);
    // Only an ellipse has the semi-axes and the focus to draw it by.
    if (o.kind == kOrbitEllipse && std::isfinite(a) && a >= 0.0 && e < 1.0) {
      o.a = static_cast<int64_t>(std::min(scale * a, 1e12));
      o.b = static_cast<int64_t>(std::min(scale * a * std::sqrt(1.0 - e * e), 1e12));
      o.focus = a * e;
    }
    // Bodies 2…10 take their places from planetXyz; the Sun stays at the origin.
    if (i >= 2) {
      for (int k = 0; k < 3; ++k) o.pos[k] = planetXyz[i][k];
    } else if (i == 1 && source) {
      float xyz[3] = {0, 0, 0};
      if (KeplerSolve(&rec, jd, xyz)) {
        // The orbit-plane position has no z, so only the matrix's first two columns turn it into
        // ecliptic coordinates.
        for (int r = 0; r < 3; ++r) o.pos[r] = o.matrix[3 * r] * xyz[0] + o.matrix[3 * r + 1] * xyz[1];
      }
    }
  }
  Orbit3DObject& obj = out[1];
  const double* earth = out[10].pos;
  // Distances in AU. With no source the object sits at the origin, giving the Earth's own distance
  // and 0.
  obj.earthDistance = static_cast<float>(
      std::sqrt(std::pow(obj.pos[0] - earth[0], 2) + std::pow(obj.pos[1] - earth[1], 2) + std::pow(obj.pos[2] - earth[2], 2)));
  obj.sunDistance = static_cast<float>(std::sqrt(obj.pos[0] * obj.pos[0] + obj.pos[1] * obj.pos[1] + obj.pos[2] * obj.pos[2]));
}

bool Orbit3DDrawn(const Orbit3DObject& o, int index) {
  // Example: the Earth at zoom 1 has a = 2 px, so it is not drawn. A body over 400 px shows only
  // at index 0 or 1.
  return (o.a <= 400 || index < 2) && (o.a > 10 || index == 0 || o.kind != kOrbitEllipse);
}

void ViewMatrix(double angle1, double angle2, double angle3, double m[9]) {
  double x[9], y[9], z[9];
  RotX(angle1, x);
  RotY(angle2, y);
  RotZ(angle3, z);
  // m = Rx·Ry·Rz, so z is applied to a point first.
  Multiply(x, y, m);
  Multiply(m, z, m);
}

void ProjectOrbitPoint(const double view[9], const double pos[3], int zoom, int cx, int cy, int* x, int* y) {
  const double scale = std::ldexp(1.0, std::clamp(zoom, 1, kOrbitSceneZoomMax));
  // Only the first two rows are used: the depth is dropped, and screen y grows downwards from cy.
  const double px = (view[0] * pos[0] + view[1] * pos[1] + view[2] * pos[2]) * scale;
  const double py = (view[3] * pos[0] + view[4] * pos[1] + view[5] * pos[2]) * scale;
  // Far points stay far but inside what the drawing calls take.
  constexpr double kLimit = 1 << 20;
  *x = cx + static_cast<int>(std::clamp(std::isfinite(px) ? px : kLimit, -kLimit, kLimit));
  *y = cy - static_cast<int>(std::clamp(std::isfinite(py) ? py : kLimit, -kLimit, kLimit));
}
