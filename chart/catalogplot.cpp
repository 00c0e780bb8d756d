/*
 * Draws catalog stars and deep-sky index objects onto the sky chart or a smaller sky field, and
 * records where each one was drawn in two fixed-slot hit buffers, starBuffer and objectBuffer, so
 * that a later tap can find it. Each plot first clears its buffer. It then narrows the catalog
 * read to a declination band and to right ascension windows that the view can show. Each candidate
 * is filtered by magnitude, projected, drawn, and recorded while slots remain, and the list is
 * closed by an end mark. Buffer entries use fixed little-endian layouts, reached only through the
 * Get and Put helpers.
 */
#include "chart/catalogplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/startup.h"
#include "catalog/database.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "chart/helpers.h"
#include "chart/projection.h"
#include "chart/skyframe.h"
#include "chart/stars.h"
#include "chart/symbols.h"

namespace {

// FixAngle is radians times 2^24, the scale that toDeg in PlotCatalogStarsSmall undoes.
constexpr FixAngle kFixPi = 52707178;
constexpr FixAngle kFixTwoPi = 105414357;
constexpr FixAngle kFixHalfPi = 26353589;

// The buffers are byte arrays in little-endian order, so a mark reads back the same whatever the
// host's byte order.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Magnitude limits are compared in sixteenths, as the packed star magnitude is stored: 6.5 gives
// 104, and a negative limit gives 0.
int Limit16(float limit) { return limit < 0 ? 0 : static_cast<int>(limit * 16); }

// The declination range and right ascension windows that a field rectangle
// can show, from a 3 x 3 sample of its points.
struct SkyWindows {
  FixAngle lowest, highest;
  FixAngle ra1Start, ra1End, ra2Start, ra2End;
  // A right ascension passes when it lies in either window; when only one window is needed, both
  // hold the same range.
  bool Passes(FixAngle ra) const { return (ra >= ra1Start && ra <= ra1End) || (ra >= ra2Start && ra <= ra2End); }
};

// Samples nine points of rect (its corners, edge midpoints and centre, since i/2 with i of 0, 1
// and 2 gives 0, a half and the whole).
void SampleWindows(const Rectangle* rect, FixAngle radius, SkyWindows* out) {
  FixAngle decC = 0, minDec = 0, maxDec = 0, minRa = 0, maxRa = 0;
  FixAngle maxBelowPi = 0, minAbovePi = kFixTwoPi;
  bool first = true;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const int x = rect->x + rect->width * i / 2;
      const int y = rect->y + rect->height * j / 2;
      FixAngle ra = 0, dec = 0;
      // Chart types 0 and 1 give hours and degrees, which are converted to FixAngle; the field
      // types give FixAngle directly.
      if (prefs.chartType == 0 || prefs.chartType == 1) {
        float raH = 0, decD = 0;
        ScreenToEq(x, y, &raH, &decD);
        ra = static_cast<FixAngle>(raH * hourToFix);
        dec = static_cast<FixAngle>(decD * degToFix);
      } else {
        ScreenToSkyFixed(x, y, &ra, &dec);
      }
      if (i == 1 && j == 1) decC = dec;
      if (first) {
        minDec = maxDec = dec;
        minRa = maxRa = ra;
        first = false;
      }
      minDec = std::min(minDec, dec);
      maxDec = std::max(maxDec, dec);
      minRa = std::min(minRa, ra);
      maxRa = std::max(maxRa, ra);
      // A sample exactly at kFixPi counts in neither half; these two values detect a field that
      // straddles right ascension 0.
      if (ra < kFixPi) maxBelowPi = std::max(maxBelowPi, ra);
      if (ra > kFixPi) minAbovePi = std::min(minAbovePi, ra);
    }
  }
  out->lowest = std::max(minDec, -kFixHalfPi);
  // When the sampled centre lies within radius of a pole, the band is opened to that pole, because
  // the samples alone would miss the cap around it.
  if (static_cast<int64_t>(decC) - radius < -kFixHalfPi) out->lowest = -kFixHalfPi;
  out->highest = std::min(maxDec, kFixHalfPi);
  if (static_cast<int64_t>(decC) + radius > kFixHalfPi) out->highest = kFixHalfPi;
  // The int64 casts keep the differences from overflowing. A span of at most pi is one window. A
  // wider span whose halves are at least pi apart straddles RA 0: samples at 0.1 and 6.2 radians
  // give the windows 0..0.1 and 6.2..2pi. Any other spread uses the full circle.
  if (static_cast<int64_t>(maxRa) - minRa <= kFixPi) {
    out->ra1Start = out->ra2Start = minRa;
    out->ra1End = out->ra2End = maxRa;
  } else if (static_cast<int64_t>(minAbovePi) - maxBelowPi >= kFixPi) {
    out->ra1Start = 0;
    out->ra1End = maxBelowPi;
    out->ra2Start = minAbovePi;
    out->ra2End = kFixTwoPi;
  } else {
    out->ra1Start = out->ra2Start = 0;
    out->ra1End = out->ra2End = kFixTwoPi;
  }
}

// The orthographic field mapping of a unit vector; false when the point lies
// behind the field (depth <= 0).
struct FieldTrig {
  int32_t cosLon, sinLon, cosLat, sinLat;
};
// Rotates the unit vector by lon about the z axis and then by lat. X and Y are the field's plane
// coordinates, and depth is the component toward the viewer.
bool FieldProject(const FieldTrig& t, int32_t x, int32_t y, int32_t z, int32_t* X, int32_t* Y, int32_t* depth) {
  *X = Q24Product(x, t.cosLon) - Q24Product(y, t.sinLon);
  const int32_t u = Q24Product(y, t.cosLon) + Q24Product(x, t.sinLon);
  *depth = Q24Product(u, t.cosLat) + Q24Product(z, t.sinLat);
  *Y = Q24Product(z, t.cosLat) - Q24Product(u, t.sinLat);
  return *depth > 0;
}

// Q24 scaling about the centre; the subtraction makes a positive coordinate move left or up.
int ScaleMap(int centre, int32_t v, int32_t scale) {
  return centre - static_cast<int32_t>((static_cast<int64_t>(v) * scale) >> 24);
}

// Like ScaleMap, but with a further 10-bit shift for the chart projection's finer coordinates.
int ChartMap(int centre, int32_t v, int32_t scale) {
  return centre - (static_cast<int32_t>((static_cast<int64_t>(v) * scale) >> 24) >> 10);
}

bool StarCatalogOpen() { return openStarCatalogRow >= 0 && starsPerRecord > 0; }

}  // namespace

// ---- hit buffers ------------------------------------------------------------------

int CountStarMarks() {
  // Counts marks up to the end mark, or every slot when no end mark is found.
  if (starBuffer == nullptr) return 0;
  int n = 0;
  while (n < kStarMarkSlots && Get32(starBuffer + n * kStarMarkSize) != static_cast<uint32_t>(kStarBufferEndMark)) ++n;
  return n;
}

int CountObjectMarks() {
  if (objectBuffer == nullptr) return 0;
  int n = 0;
  while (n < kObjectMarkSlots && Get16(objectBuffer + n * kObjectMarkSize) != kObjectBufferEndMark) ++n;
  return n;
}

// An index outside the slots, or a missing buffer, reads as an end mark, so callers stop there.
StarMarkView GetStarMark(int index) {
  StarMarkView v{static_cast<uint32_t>(kStarBufferEndMark), 0, 0};
  if (starBuffer == nullptr || index < 0 || index >= kStarMarkSlots) return v;
  const uint8_t* p = starBuffer + index * kStarMarkSize;
  v.star = Get32(p);
  v.x = static_cast<int16_t>(Get16(p + 4));
  v.y = static_cast<int16_t>(Get16(p + 6));
  return v;
}

// Object mark layout: record at 0, catalog at 2, number at 4, kind at 8, ra at 12, dec at 16, x at
// 20, y at 22.
ObjectMarkView GetObjectMark(int index) {
  ObjectMarkView v{};
  v.record = kObjectBufferEndMark;
  if (objectBuffer == nullptr || index < 0 || index >= kObjectMarkSlots) return v;
  const uint8_t* p = objectBuffer + index * kObjectMarkSize;
  v.record = static_cast<int16_t>(Get16(p));
  v.catalog = static_cast<int16_t>(Get16(p + 2));
  v.number = static_cast<int32_t>(Get32(p + 4));
  v.kind = Get16(p + 8);
  v.ra = static_cast<FixAngle>(Get32(p + 12));
  v.dec = static_cast<FixAngle>(Get32(p + 16));
  v.x = static_cast<int16_t>(Get16(p + 20));
  v.y = static_cast<int16_t>(Get16(p + 22));
  return v;
}

void WriteStarMark(int index, uint32_t star, int x, int y) {
  if (starBuffer == nullptr || index < 0 || index >= kStarMarkSlots) return;
  uint8_t* p = starBuffer + index * kStarMarkSize;
  Put32(p, star);
  Put16(p + 4, static_cast<uint16_t>(x));
  Put16(p + 6, static_cast<uint16_t>(y));
}

void WriteObjectMark(int index, const ObjectMarkView& m) {
  if (objectBuffer == nullptr || index < 0 || index >= kObjectMarkSlots) return;
  uint8_t* p = objectBuffer + index * kObjectMarkSize;
  Put16(p, static_cast<uint16_t>(m.record));
  Put16(p + 2, static_cast<uint16_t>(m.catalog));
  Put32(p + 4, static_cast<uint32_t>(m.number));
  Put16(p + 8, m.kind);
  Put32(p + 12, static_cast<uint32_t>(m.ra));
  Put32(p + 16, static_cast<uint32_t>(m.dec));
  Put16(p + 20, static_cast<uint16_t>(m.x));
  Put16(p + 22, static_cast<uint16_t>(m.y));
}

// An end mark in slot 0 makes the count 0 without touching the other slots.
void ClearStarMarks() { WriteStarMark(0, static_cast<uint32_t>(kStarBufferEndMark), 0, 0); }

void ClearObjectMarks() {
  if (objectBuffer != nullptr) Put16(objectBuffer, static_cast<uint16_t>(kObjectBufferEndMark));
}

// ---- catalog stars on the sky chart ------------------------------------------------------

int catalogStarsScanned = 0;

// Returns 0 on every path. The star buffer is cleared before any check, so a view with no catalog
// stars leaves no stale marks.
int PlotCatalogStars(int centreX, int centreY, int useFixed, int d, float zoomScale, float lstHours, float centreRa,
                     float centreDec, int zoomLevel, int flipX, int flipY) {
  const FixAngle lstFix = static_cast<FixAngle>(lstHours * hourToFix);
  catalogStarsScanned = 0;
  ClearStarMarks();
  if (!StarCatalogOpen() || starBuffer == nullptr) return 0;
  if (d < 1) d = 1;
  float starLimit = 0, objectLimit = 0;
  GetZoomMagLimits(zoomLevel, &starLimit, &objectLimit);
  // Catalog stars are plotted only where the zoom's star limit reaches magnitude 5.5.
  if (starLimit < 5.5f) return 0;
  const int limit16 = Limit16(starLimit);
  const int32_t yScale = static_cast<int32_t>(flipY * zoomScale);
  const int32_t xScale = static_cast<int32_t>(flipX * zoomScale);
  // The horizontal width by which an x outside the horizon view is moved back inside it.
  const int wrap = std::abs(static_cast<int>(static_cast<int64_t>(xScale) * 92160 / (1 << 24)));
  int W = 0, H = 0;
  GetDisplayExtent(&W, &H);
  float raC = 0, decC = 0;
  ScreenToEq(W / (2 * d), H / (2 * d), &raC, &decC);
  float h = 0.1f, decLimit = 80;
  // h is the half-width in hours of the right ascension read around the centre. Near a pole,
  // meaning a |decC| at or past decLimit, the whole circle is read.
  switch (zoomLevel) {
    case 5: h = 4; decLimit = 70; break;
    case 6: h = 2; decLimit = 70; break;
    case 7: h = 1; decLimit = 70; break;
    case 8: h = 0.5f; decLimit = 70; break;
    case 9: h = 0.25f; decLimit = 75; break;
    default: break;
  }
  if (std::fabs(decC) >= decLimit) h = 24;
  int dh = 0;
  const int corners[4][2] = {{12, 12}, {W / d, 12}, {0, H / d}, {W / d, H / d}};
  // The corners widen the declination half-band dh and widen h to a corner's RA offset when that
  // offset is under 6 hours.
  for (const auto& c : corners) {
    float ra = 0, dec = 0;
    ScreenToEq(c[0], c[1], &ra, &dec);
    dh = std::max(dh, static_cast<int>(std::fabs(dec - decC)));
    const float dra = std::fabs(ra - raC);
    if (h < 24 && h < dra && dra < 6) h = dra;
  }
  int w1s, w1e, w2s, w2e;
  if (h >= 24) {
    w1s = w2s = 0;
    w1e = w2e = 1440;
  } else if (raC - h < 0) {
    w1s = static_cast<int>((raC + 24 - h) * 60);
    w1e = 1440;
    w2s = 0;
    w2e = static_cast<int>((raC + h) * 60);
  } else if (raC + h > 24) {
    w1s = static_cast<int>((raC - h) * 60);
    w1e = 1440;
    w2s = 0;
    w2e = static_cast<int>((raC + h - 24) * 60);
  } else {
    w1s = static_cast<int>((raC - h) * 60);
    w1e = static_cast<int>(raC * 60) + 1;
    w2s = static_cast<int>(raC * 60) - 1;
    w2e = static_cast<int>((raC + h) * 60);
  }
  if (dh < 2) dh += 1;
  // The band is cut to whole degrees, at least 1 either side, and clamped to ±90 before the star
  // records are looked up.
  int first = FindStarRecordByDec(std::max(static_cast<float>(static_cast<int>(decC - dh)), -90.0f));
  int last = FindStarRecordByDec(std::min(static_cast<float>(static_cast<int>(decC + dh)), 90.0f));
  if (first == -1 || last == -1) return 0;
  if (first > last) std::swap(first, last);
  const bool fixed = zoomLevel <= 11 && useFixed;
  DrawWindow* target = GetDrawWindow();
  const bool horizonView = prefs.chartType == 1;
  int recorded = 0;
  // Only the stars of the minutes of right ascension the windows let through
  // are looked at, in the catalog's order.
  uint8_t minutes[kRaMinuteZones];
  for (int m = 0; m < kRaMinuteZones; ++m) minutes[m] = (w1s < m && m < w1e) || (w2s < m && m < w2e) ? 1 : 0;
  // Static, so its storage is reused from one redraw to the next.
  static std::vector<uint32_t> numbers;
  StarNumbersInZones(first, last, minutes, &numbers);
  catalogStarsScanned = static_cast<int>(numbers.size());
  {
    for (const uint32_t number : numbers) {
      PackedStar s;
      if (!PackedStarByNumber(number, &s)) continue;
      if (s.magnitude > limit16) continue;
      const int m = s.raHours * 60 + s.raMinutes;
      // The minute filter is applied again to each star itself, with the same strict bounds as the
      // zone table.
      if (!((w1s < m && m < w1e) || (w2s < m && m < w2e))) continue;
      int32_t p = 0, q = 0;
      int visible;
      if (fixed) {
        visible = ProjectFixed(lstFix, UnpackStarRa(s.raHours, s.raMinutes, s.raSeconds),
                               UnpackStarDec(s.decDegrees, s.decMinutes, s.decSeconds), &p, &q);
      } else {
        const float ra = s.raHours + (s.raMinutes * 60 + s.raSeconds) / 3600.0f;
        const float dec = s.decDegrees + (s.decMinutes * 60 + s.decSeconds) / 3600.0f;
        visible = EqToScreen(lstHours, ra, dec, &p, &q);
      }
      if (!visible) continue;
      const int y = ChartMap(centreY, p, yScale);
      // Stars in the top band of 12*d pixels, or below the display, are not drawn.
      if (y < 12 * d || y > H) continue;
      int x = ChartMap(centreX, q, xScale);
      if (horizonView) {
        if (x < 1) x += wrap;
        else if (x > W) x -= wrap;
      }
      if (x < 1 || x > W) continue;
      // The brightness class is the whole magnitude (sixteenths shifted by 4), one class larger at
      // d 1.
      DrawStar(target, zoomLevel, (s.magnitude >> 4) + (d == 1 ? 1 : 0), s.colour, x, y);
      // One slot is always kept free for the end mark written after the loop.
      if (recorded < kStarMarkSlots - 1) {
        WriteStarMark(recorded, number, x, y);
        ++recorded;
      }
    }
  }
  HideWaitCursor(1);
  WriteStarMark(recorded, static_cast<uint32_t>(kStarBufferEndMark), 0, 0);
  return 0;
}

// ---- catalog stars on a sky field -----------------------------------------------------------

int PlotCatalogStarsSmall(const Rectangle* area, int centreX, int centreY, int zoomLevel, FixAngle radius,
                          int32_t scaleX, int32_t scaleY, FixAngle lon, FixAngle lat, int offsetX, int offsetY) {
  ClearStarMarks();
  if (!StarCatalogOpen() || starBuffer == nullptr || area == nullptr) return 0;
  float starLimit = 0, objectLimit = 0;
  GetZoomMagLimits(zoomLevel, &starLimit, &objectLimit);
  // A zero scale would divide by zero in the limits below, so nothing is plotted.
  if (starLimit < 5.1f) return 0;
  if (scaleX == 0 || scaleY == 0) return 0;
  const int limit16 = Limit16(starLimit);
  FieldTrig t{};
  FixSinCos(lon, &t.cosLon, &t.sinLon);
  FixSinCos(lat, &t.cosLat, &t.sinLat);
  SkyWindows win{};
  SampleWindows(area, radius, &win);
  const double toDeg = (1.0 / 16777216.0) * 57.29577951308232;
  int first = FindStarRecordByDec(static_cast<float>(win.lowest * toDeg));
  int last = FindStarRecordByDec(static_cast<float>(win.highest * toDeg));
  if (first == -1 || last == -1) return 0;
  if (first > last) std::swap(first, last);
  // Makes the read cover at least two star records.
  if (last == 0) last = 1;
  if (first == last) first = last - 1;
  // The largest |X| whose mapped x stays within centreX of the centre. With centreX 80 and scaleX
  // 2^25 this is 40, and X 40 maps to x 0.
  const int64_t xLimit = std::llabs((static_cast<int64_t>(centreX) << 24) / scaleX);
  const int64_t yLimit = std::llabs((static_cast<int64_t>(centreY) << 24) / scaleY);
  DrawWindow* target = GetDrawWindow();
  int recorded = 0;
  PackedStar stars[kMaxStarsPerRecord];
  for (int record = first; record <= last; ++record) {
    const int n = std::min(ReadStarRecord(record, stars), kMaxStarsPerRecord);
    for (int slot = 0; slot < n; ++slot) {
      const PackedStar& s = stars[slot];
      if (s.magnitude > limit16) continue;
      // Packed fields to FixAngle: per hour about kFixTwoPi/24, and per degree about kFixPi/180,
      // with minutes and seconds in proportion.
      const FixAngle ra = s.raHours * 4392265 + s.raMinutes * 73204 + s.raSeconds * 1220;
      if (!win.Passes(ra)) continue;
      const FixAngle dec = s.decDegrees * 292818 + s.decMinutes * 4880 + s.decSeconds * 81;
      int32_t vx = 0, vy = 0, vz = 0;
      EqToHorFixed(ra, dec, &vx, &vy, &vz);
      // Chart type 3 drops what lies below the horizon.
      if (prefs.chartType == 3 && vz < 0) continue;
      int32_t X = 0, Y = 0, depth = 0;
      const bool front = FieldProject(t, vx, vy, vz, &X, &Y, &depth);
      if (std::llabs(X) > xLimit || !front || std::llabs(Y) > yLimit) continue;
      const int x = ScaleMap(centreX, X, scaleX);
      const int y = ScaleMap(centreY, Y, scaleY);
      DrawStar(target, zoomLevel, s.magnitude >> 4, s.colour, x, y);
      if (recorded < kStarMarkSlots - 1) {
        // The mark stores the star's catalog number (record times starsPerRecord plus slot) and
        // the position shifted by the offsets into the frame where taps are read.
        WriteStarMark(recorded, static_cast<uint32_t>(record * starsPerRecord + slot), x + offsetX, y + offsetY);
        ++recorded;
      }
    }
  }
  WriteStarMark(recorded, static_cast<uint32_t>(kStarBufferEndMark), 0, 0);
  return 0;
}

// ---- index objects ------------------------------------------------------------------------

int PlotIndexObjects(SelectionRecord* records, int count, const Rectangle* area, int centreX, int centreY,
                     int zoomLevel, FixAngle sixth, int32_t scaleX, int32_t scaleY, FixAngle lon, FixAngle lat,
                     int offsetX, int offsetY) {
  if (objectBuffer == nullptr || area == nullptr) return 0;
  ClearObjectMarks();
  // Without the deep-sky database a mark would stand for an object no tap
  // can read: the chart goes on without them.
  if (objectDatabasePtr.fileSlot == nullptr) return 0;
  const bool skyChart = prefs.chartType == 0 || prefs.chartType == 1;
  const bool visibleOnly = prefs.chartType == 3;
  int wrap = 0;
  // On the sky chart, the chart's own centre and scales replace the arguments, and marks need no
  // offset.
  if (skyChart) {
    GetChartWindow(&centreX, &centreY, &scaleX, &scaleY);
    offsetX = offsetY = 0;
    wrap = std::abs(static_cast<int>(static_cast<int64_t>(scaleX) * 92160 / (1 << 24)));
  }
  const int left = area->x, right = area->x + area->width, top = area->y, bottom = area->y + area->height;
  FieldTrig t{};
  FixSinCos(lon, &t.cosLon, &t.sinLon);
  FixSinCos(lat, &t.cosLat, &t.sinLat);
  float starLimit = 0, objectLimit = 0;
  GetZoomMagLimits(zoomLevel, &starLimit, &objectLimit);
  // Object magnitudes are in tenths: a limit of 12.5 gives 125.
  const int limit10 = objectLimit < 0 ? 0 : static_cast<int>(objectLimit * 10);
  SkyWindows win{};
  SampleWindows(area, sixth, &win);
  int first = FindObjectIndexByDec(win.lowest);
  int last = FindObjectIndexByDec(win.highest);
  if (first == -1 || last == -1) return 0;
  if (first > last) std::swap(first, last);
  const bool horizonView = prefs.chartType == 1;
  int recorded = 0;
  ObjectIndexRecord rec;
  // Index records are read from first up to but not including last; an unreadable one is reported
  // and passed over.
  for (int r = first; r < last; ++r) {
    if (!ReadObjectIndexRecord(r, &rec)) {
      ShowAlert("Can't get stellar record", "");
      continue;
    }
    for (int k = 0; k < rec.count; ++k) {
      const ObjectIndexEntry& e = rec.entries[k];
      // Kinds outside the kind table or switched off in it are never drawn.
      if (e.kind >= kObjectKindCount || objectKindTable[e.kind].enabled == 0) continue;
      if (e.magnitude > limit10 || !win.Passes(e.ra)) continue;
      int x = 0, y = 0;
      if (skyChart) {
        int32_t p = 0, q = 0;
        if (!ProjectFixed(sixth, e.ra, e.dec, &p, &q)) continue;
        y = ChartMap(centreY, p, scaleY);
        if (y < top || y > bottom) continue;
        x = ChartMap(centreX, q, scaleX);
        if (horizonView) {
          if (x < left) x += wrap;
          else if (x > right) x -= wrap;
        }
        if (x < left || x > right) continue;
      } else {
        int32_t vx = 0, vy = 0, vz = 0;
        EqToHorFixed(e.ra, e.dec, &vx, &vy, &vz);
        if (visibleOnly && vz < 0) continue;
        int32_t X = 0, Y = 0, depth = 0;
        const bool front = FieldProject(t, vx, vy, vz, &X, &Y, &depth);
        x = ScaleMap(centreX, X, scaleX);
        if (x < left || x > right || !front) continue;
        y = ScaleMap(centreY, Y, scaleY);
        if (y < top || y > bottom) continue;
      }
      bool shown = false;
      // An object already drawn as a selection entry, on chart within 1 pixel or of the same
      // catalog and number, is neither drawn nor marked again.
      for (int i = 0; records != nullptr && i < count && !shown; ++i) {
        const SelectionRecord& s = records[i];
        if (s.offChart != 0) continue;
        if ((std::abs(s.screenX - x - offsetX) < 2 && std::abs(s.screenY - y) < 2) ||
            (s.catalog == e.catalog && s.number == e.number))
          shown = true;
      }
      if (shown) continue;
      // Once the slots are full the object is still drawn, but no tap can find it.
      if (recorded < kObjectMarkSlots - 1) {
        ObjectMarkView m{e.recordNumber, e.catalog, e.number, e.kind, e.ra, e.dec,
                         static_cast<int16_t>(x + offsetX), static_cast<int16_t>(y + offsetY)};
        WriteObjectMark(recorded, m);
        ++recorded;
      }
      DrawObjectSymbol(e.kind, 0, x, y);
    }
  }
  HideWaitCursor(1);
  Put16(objectBuffer + recorded * kObjectMarkSize, static_cast<uint16_t>(kObjectBufferEndMark));
  if (prefs.chartObjNames) {
    const int old = SetTransparentText(0);
    char text[32];
    for (int i = 0; i < recorded; ++i) {
      const ObjectMarkView m = GetObjectMark(i);
      bool crowded = false;
      // A label is left out when an earlier mark lies within 40 pixels across and 10 down, which
      // keeps names from overlapping.
      for (int j = 0; j < i && !crowded; ++j) {
        const ObjectMarkView o = GetObjectMark(j);
        crowded = std::abs(o.x - m.x) < 40 && std::abs(o.y - m.y) < 10;
      }
      if (crowded) continue;
      // The label is the catalog prefix followed by the number, with no prefix for a catalog index
      // out of the table.
      const char* prefix = m.catalog >= 0 && m.catalog < kCatalogCount ? catalogTable[m.catalog].prefix : "";
      const int n = std::snprintf(text, sizeof text, "%s%d", prefix, m.number);
      // The offsets stored in the mark are removed to draw back in the drawing frame, 10 scaled
      // pixels right and 4 up from the symbol.
      DrawTextSmall(text, n, m.x - offsetX + static_cast<int>(10 * screenScaleX),
                    m.y - offsetY - static_cast<int>(4 * screenScaleY));
    }
    SetTransparentText(old);
  }
  return 0;
}
