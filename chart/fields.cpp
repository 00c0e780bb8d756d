/*
 * Projects sky directions onto an orthographic field around a chosen centre direction, in Q24
 * fixed point, and draws that field with its selection entries, bright stars, constellation lines
 * and names, catalog stars, grid, ecliptic, tracks, labels, overlays, info bar and cursor.
 * DrawSkyField sets the rotation and limits kept in the anonymous namespace, and Rotate, OnField,
 * ProjectFree and EqToFieldPoint read them, so EqToFieldPoint answers for the last field drawn.
 * DrawSkyField first writes screen positions and the offChart and hidden flags into the records
 * and brightStarList, and its later passes draw from those flags. DrawFinderChart builds one entry
 * from an object record, overrides some prefs, refreshes the time-dependent matrices when the date
 * changes, centres the field on the object and then restores the prefs.
 */
#include "chart/fields.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/startup.h"
#include "astro/constellation.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "chart/helpers.h"
#include "chart/catalogplot.h"
#include "chart/colors.h"
#include "chart/draworder.h"
#include "chart/overlays.h"
#include "chart/projection.h"
#include "chart/scopemark.h"
#include "chart/skyframe.h"
#include "chart/stars.h"
#include "chart/symbols.h"
#include "chart/view.h"

// Also read by DrawFieldEcliptic and DrawFieldGrid in chart/helpers.cpp, so those must run after
// DrawSkyField has set it for the current field.
int fieldVisibleSkyOnly = 0;
int fieldAltAzGrid = 0;
// Set near the end of DrawSkyField to the top left of the 16·scale square around the field centre.
// When the field was drawn offscreen, the area origin is added so the value is in window
// coordinates.
int fieldCursorBoxX = 0;
int fieldCursorBoxY = 0;

namespace {

// Q24 sines and cosines of the field centre, where 1 << 24 is one. They start as the identity
// rotation until DrawSkyField sets them. limitX and limitY are the largest rotated |X| and |Y|
// that OnField accepts.
int32_t cosLonF = 1 << 24, sinLonF = 0, cosLatF = 1 << 24, sinLatF = 0;
int64_t limitX = 0, limitY = 0;

// A rotated vector: X across the field, Y up the field, and depth along the centre direction,
// positive in front.
struct FieldPoint {
  int32_t X, Y, depth;
};

// Turns about z by the centre longitude (giving X and u), then tilts by the centre latitude, so
// depth is the component along the centre direction. With lon = lat = 0 (cos = 1 << 24, sin = 0),
// X = x, depth = y and Y = z, so the centre direction is +y.
FieldPoint Rotate(int32_t x, int32_t y, int32_t z) {
  FieldPoint p;
  p.X = Q24Product(x, cosLonF) - Q24Product(y, sinLonF);
  const int32_t u = Q24Product(y, cosLonF) + Q24Product(x, sinLonF);
  p.depth = Q24Product(u, cosLatF) + Q24Product(z, sinLatF);
  p.Y = Q24Product(z, cosLatF) - Q24Product(u, sinLatF);
  return p;
}

// Scales by the signed field scale and shifts out the Q24 factor, subtracting from the centre so
// positive X goes left and positive Y goes up. A negated scale from the view orientation mirrors
// this. For example, X = 1 << 23 (one half) with scale 1000 lands 500 pixels left of centre.
void ToDevice(const FieldPoint& p, int* x, int* y) {
  *x = fieldCentreX - static_cast<int32_t>((static_cast<int64_t>(p.X) * fieldScaleX) >> 24);
  *y = fieldCentreY - static_cast<int32_t>((static_cast<int64_t>(p.Y) * fieldScaleY) >> 24);
}

// On the field: inside the horizontal limit, in front, inside the vertical limit.
bool OnField(int32_t x, int32_t y, int32_t z, int* sx, int* sy) {
  const FieldPoint p = Rotate(x, y, z);
  // A point exactly on the depth-0 plane is rejected here, while ProjectFree still accepts it.
  if (std::llabs(p.X) > limitX || p.depth <= 0 || std::llabs(p.Y) > limitY) return false;
  ToDevice(p, sx, sy);
  return true;
}

// Without the limits; false when behind the field.
bool ProjectFree(int32_t x, int32_t y, int32_t z, int* sx, int* sy) {
  const FieldPoint p = Rotate(x, y, z);
  if (p.depth < 0) return false;
  ToDevice(p, sx, sy);
  return true;
}

platform::ColorRef Ref(const RgbColor& c) { return RgbToColorRef(&c); }
// A zero reference is replaced by 1, so this never returns 0.
platform::ColorRef TextRef(const RgbColor& c) {
  platform::ColorRef r = Ref(c);
  return r == 0 ? 1 : r;
}

// Guards the indices read from the constellation line table before they index brightStarList.
bool ValidStar(int32_t index) { return index >= 0 && index < kBrightStarListSize; }

}  // namespace

// Uses the rotation and scale left by the last DrawSkyField call, with no limit check, so points
// beyond the field edges still get coordinates. Returns 0 without writing x and y when depth is
// below 1.
int EqToFieldPoint(FixAngle ra, FixAngle dec, int* x, int* y) {
  int32_t vx = 0, vy = 0, vz = 0;
  EqToHorFixed(ra, dec, &vx, &vy, &vz);
  const FieldPoint p = Rotate(vx, vy, vz);
  if (p.depth < 1) return 0;
  ToDevice(p, x, y);
  return 1;
}

// Returns -1 when area is null or there is no draw window. Otherwise it returns FindInSelection of
// the first drawn entry inside the box around the centre, or -1 if there is none. Positions are
// computed for all entries and stars before any pass that draws lines or labels from them.
int DrawSkyField(SelectionRecord* records, int count, Rectangle* area, DrawWindow* offscreen, int zoom, float lon,
                 float lat, int fullDraw) {
  if (area == nullptr) return -1;
  // zoom indexes zoomFovTable and the other per-level tables, so it is clamped to their range.
  zoom = std::clamp(zoom, 0, kMaxZoomLevel);
  if (count < 0) count = 0;
  const int scale = std::max(1, GetScreenScale());
  int labelled = -1;
  LoadConstellation(prefs.constellationLineSet);
  const float fov = zoomFovTable[zoom];
  const FixAngle fovFix = static_cast<FixAngle>(fov * degToFix);
  fieldAltAzGrid = prefs.chartAltAzGrid;
  // T is the tangent of half the field width, at least 1. S = (k << 24) / T therefore grows as the
  // field narrows. k = 2621440 / max(1, 32 / scale), so k = 81920 at scale 1 and 163840 at scale
  // 2.
  const int32_t T = std::max<int32_t>(1, FixTanPoly(fovFix >> 1));
  const int64_t k = 2621440 / std::max(1, 32 / scale);
  const int64_t S = std::max<int64_t>(1, (k << 24) / T);
  fieldScaleX = fieldScaleY = static_cast<int32_t>(S);
  DrawWindow* window = GetDrawWindow();
  if (window == nullptr) return -1;

  Rectangle layout = *area;
  DrawWindow* previous = nullptr;
  if (offscreen != nullptr) {
    previous = SetDrawWindow(offscreen);
    layout.x = layout.y = 0;
  } else {
    ClipRectangle(area);
  }
  DrawWindow* target = GetDrawWindow();
  fieldCentreX = layout.x + layout.width / 2;
  fieldCentreY = layout.y + layout.height / 2;
  // Device offset is about X·S >> 34, because the scale becomes S >> 10 below. limitX is the X
  // whose offset equals fieldCentreX + 30, so points up to 30 pixels beyond that offset still
  // count as on the field.
  limitX = ((static_cast<int64_t>(fieldCentreX) + 30) << 34) / S;
  limitY = ((static_cast<int64_t>(fieldCentreY) + 30) << 34) / S;
  SetForeColor(Ref(fieldBackColor));
  FillRectangle(&layout, 0);
  // The labels stay whole inside the field and off its foot, and one that
  // would cover another is left out: the horizon's letters, the stars', the
  // entries' in the list's order, then the constellations'.
  FenceChartLabels(layout, ChartFootLayout(layout.width, layout.height));
  KeepLabelsApart(true);

  fieldLonFix = static_cast<FixAngle>(lon * degToFix);
  fieldLatFix = static_cast<FixAngle>(lat * degToFix);
  // The sines and cosines must be set before the first OnField call below. Until now they hold the
  // previous field's centre.
  FixSinCos(fieldLonFix, &cosLonF, &sinLonF);
  FixSinCos(fieldLatFix, &cosLatF, &sinLatF);
  fieldScaleX = fieldScaleY = static_cast<int32_t>(S >> 10);
  int flipX = 1, flipY = 1;
  // flipX and flipY are passed on to the disc and ellipse drawing further down, so those mirror
  // the same way as the negated scales.
  ApplyViewOrientation(zoom, &flipX, &flipY);
  if (flipX < 0) fieldScaleX = -fieldScaleX;
  if (flipY < 0) fieldScaleY = -fieldScaleY;

  float starLimit = 0, objectLimit = 0;
  GetZoomMagLimits(zoom, &starLimit, &objectLimit);
  // A single entry uses a limit ten times higher. With objectLimit 12, several entries pass up to
  // 120 but a lone entry passes up to 1200, on a magnitude scale in tenths as DrawFinderChart
  // fills it.
  const int limit10 = count > 1 ? static_cast<int>(objectLimit * 10) : static_cast<int>(objectLimit * 100);
  fieldVisibleSkyOnly = prefs.chartType == 3 ? 1 : 0;
  // cur maps the current selection through the list index when it is in range, so it can be
  // compared with the record position i below.
  int cur = currentSelection;
  if (currentSelection >= 0 && selectionListIndexPtr != nullptr && currentSelection < selectionCapacity)
    cur = selectionListIndexPtr[currentSelection];

  // Selection entries.
  for (int i = 0; records != nullptr && i < count; ++i) {
    SelectionRecord& r = records[i];
    // Every entry starts as off-chart, and only one that passes every filter and lands on the
    // field is cleared. Later passes rely on offChart alone, and skipped entries keep stale screen
    // positions.
    r.offChart = 1;
    if (r.noPlace) continue;  // a body outside its theory's range
    if (fieldVisibleSkyOnly && r.viewZ < 0) continue;
    // A faint entry is dropped unless it is the current one, forced shown, or in the planet
    // catalog.
    if (r.magnitude > limit10 && i != cur && r.forceShown == 0 && r.catalog != kPlanetCatalog) continue;
    int x = 0, y = 0;
    if (OnField(r.viewX, r.viewY, r.viewZ, &x, &y)) {
      r.screenX = x;
      r.screenY = y;
      r.offChart = 0;
    }
  }
  // Bright stars.
  for (int i = 0; i < kDefaultStarCount; ++i) {
    BrightStar& s = brightStarList[i];
    // A negative hidden value excludes the star on every call. All other stars are reset to hidden
    // and cleared only when they land on the field.
    if (s.hidden < 0) continue;
    s.hidden = 1;
    if ((fieldVisibleSkyOnly && s.projected[2] < 0) || prefs.chartNoProjection) continue;
    int x = 0, y = 0;
    if (OnField(s.projected[0], s.projected[1], s.projected[2], &x, &y)) {
      s.screenX = x;
      s.screenY = y;
      s.hidden = 0;
    }
  }
  // Constellation lines.
  if (prefs.chartConstLines && constellationLinesPtr != nullptr) {
    SetForeColor(Ref(fieldLineColor));
    for (int i = 0; i < constellationRowCount; ++i) {
      // Columns 1 and 2 of each row are the two bright-star indices joined by a line.
      const int32_t ia = constellationLinesPtr[i][1], ib = constellationLinesPtr[i][2];
      if (!ValidStar(ia) || !ValidStar(ib)) continue;
      BrightStar& a = brightStarList[ia];
      BrightStar& b = brightStarList[ib];
      if (a.hidden < 0 || b.hidden < 0) continue;
      // The line is skipped when both ends are off the field. When one end is off, that end is
      // projected without limits so the line leaves the field toward it. Clearing its hidden flag
      // also makes the later bright-star pass draw that star.
      if (a.hidden != 0 && b.hidden != 0) continue;
      BrightStar& out = a.hidden != 0 ? a : b;
      if (out.hidden != 0) {
        if (fieldVisibleSkyOnly && out.projected[2] < 0) continue;
        int x = 0, y = 0;
        if (!ProjectFree(out.projected[0], out.projected[1], out.projected[2], &x, &y)) continue;
        out.screenX = x;
        out.screenY = y;
        out.hidden = 0;
      }
      DrawLine(a.screenX, a.screenY, b.screenX, b.screenY);
      // In stars mode 1, stars are drawn only as the ends of constellation lines here, and the
      // bright-star pass below is skipped.
      if (prefs.chartStarsMode == 1) {
        DrawStar(target, zoom, a.magnitude >> 4, a.colour, a.screenX, a.screenY);
        DrawStar(target, zoom, b.magnitude >> 4, b.colour, b.screenX, b.screenY);
      }
    }
  }
  // Catalog stars and index objects.
  const int savedX = offscreen != nullptr ? area->x : 0;
  const int savedY = offscreen != nullptr ? area->y : 0;
  if (offscreen != nullptr) area->x = area->y = 0;
  // A full draw opens the catalog for the zoom and rebuilds the object marks, or clears them. A
  // partial draw uses catalog level 3 only with chartMoreStars, and re-places the kept marks
  // instead of reopening the index.
  if (fullDraw) {
    SetForeColor(Ref(fieldWhiteColor));
    if (prefs.chartStarsMode == 0 && zoom > 2 && OpenStarCatalog(zoom))
      PlotCatalogStarsSmall(area, fieldCentreX, fieldCentreY, zoom, fovFix, fieldScaleX, fieldScaleY, fieldLonFix,
                            fieldLatFix, savedX, savedY);
    if (prefs.chartObjDrilldown) {
      SetBackColor(Ref(fieldBackColor));
      SetTextColorRef(TextRef(fieldTextColor));
      if (OpenObjectIndex(zoom))
        PlotIndexObjects(records, count, area, fieldCentreX, fieldCentreY, zoom, fovFix, fieldScaleX, fieldScaleY,
                         fieldLonFix, fieldLatFix, savedX, savedY);
    } else {
      ClearObjectMarks();
    }
  } else {
    if (!prefs.chartStarsAsPixel) {
      SetForeColor(Ref(fieldWhiteColor));
      if (prefs.chartStarsMode == 0 && zoom > 2 && prefs.chartMoreStars && OpenStarCatalog(3))
        PlotCatalogStarsSmall(area, fieldCentreX, fieldCentreY, zoom, fovFix, fieldScaleX, fieldScaleY, fieldLonFix,
                              fieldLatFix, savedX, savedY);
    }
    if (prefs.chartMoreObjects) {
      const int n = CountObjectMarks();
      for (int i = 0; i < n; ++i) {
        const ObjectMarkView m = GetObjectMark(i);
        int32_t vx = 0, vy = 0, vz = 0;
        EqToHorFixed(m.ra, m.dec, &vx, &vy, &vz);
        if (fieldVisibleSkyOnly && vz < 0) continue;
        int x = 0, y = 0;
        if (OnField(vx, vy, vz, &x, &y)) DrawObjectSymbol(m.kind, 0, x, y);
      }
    }
  }
  if (offscreen != nullptr) {
    area->x = savedX;
    area->y = savedY;
  }
  // Grid.
  if (zoom < 12) {
    // Mode -1 leaves out the coordinate rings, and DrawFieldGrid then draws only the horizon when
    // the chart frame is non-zero. Mode 0 is used for chart type 4 or with the alt-az grid,
    // otherwise 1.
    int mode = -1;
    if (prefs.chartHideGrid == 0 && (fullDraw || prefs.chartShowGrid))
      mode = prefs.chartType == 4 ? 0 : (prefs.chartAltAzGrid == 0 ? 1 : 0);
    DrawFieldGrid(fieldCentreX, fieldCentreY, fieldScaleX, fieldScaleY, mode, fieldLonFix, fieldLatFix);
  }
  SetTextColorRef(TextRef(fieldTextColor));
  SetForeColor(Ref(fieldWhiteColor));
  // Bright stars with their letters.
  if (prefs.chartStarsMode != 1) {
    const int oldFont = SetDrawFont(chartLabelFonts.starLetters);
    // Single pixels are used only in partial draws at zoom 5 or less with chartStarsAsPixel.
    const bool pixels = !fullDraw && prefs.chartStarsAsPixel && zoom <= 5;
    char text[8];
    for (int i = 0; i < kDefaultStarCount; ++i) {
      const BrightStar& s = brightStarList[i];
      if (s.hidden != 0) continue;
      if (pixels) {
        DrawPixel(s.screenX, s.screenY);
        continue;
      }
      DrawStar(target, zoom, s.magnitude >> 4, s.colour, s.screenX, s.screenY);
      if (!prefs.chartStarSymbols) continue;
      const char g = s.greek;
      // Greek letters appear above zoom 6. At zoom 5 and 6, only 'a' and 'b' are drawn.
      if (g >= 'a' && (zoom > 6 || ((zoom == 5 || zoom == 6) && (g == 'a' || g == 'b'))))
        DrawSymbolChar(g, s.screenX - 6, s.screenY);
      // Flamsteed numbers appear above zoom 7, in the numbers font, which is restored straight
      // after.
      if (s.flamsteed != 0 && zoom > 7) {
        const int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(s.flamsteed));
        const int f = SetDrawFont(chartLabelFonts.numbers);
        DrawTextSmall(text, n, s.screenX + 2, s.screenY + 3);
        SetDrawFont(f);
      }
    }
    SetDrawFont(oldFont);
  }
  SetBackColor(Ref(fieldBackColor));
  if (prefs.chartEcliptic && fullDraw) {
    SetForeColor(Ref(fieldRedColor));
    DrawFieldEcliptic(fieldCentreX, fieldCentreY, fieldScaleX, fieldScaleY, chartFrame, fieldLonFix, fieldLatFix);
  }
  // Tracks of the same object at consecutive times.
  if (fullDraw && chartTracks && count > 1 && records != nullptr) {
    SetForeColor(TextRef(fieldTextColor));
    // Neighbouring records with the same index and catalog form a track. An off-chart end is
    // projected without limits and gets a screen position but keeps offChart set, so it gets no
    // symbol or label. The segment is dropped if either end lies behind the field.
    for (int i = 0; i + 1 < count; ++i) {
      SelectionRecord& a = records[i];
      SelectionRecord& b = records[i + 1];
      if (a.index != b.index || a.catalog != b.catalog) continue;
      if (a.offChart != 0 && b.offChart != 0) continue;
      if (a.noPlace || b.noPlace) continue;
      if (fieldVisibleSkyOnly && (a.viewZ < 0 || b.viewZ < 0)) continue;
      bool ok = true;
      for (SelectionRecord* r : {&a, &b}) {
        if (r->offChart == 0) continue;
        int x = 0, y = 0;
        if (!ProjectFree(r->viewX, r->viewY, r->viewZ, &x, &y)) ok = false;
        else {
          r->screenX = x;
          r->screenY = y;
        }
      }
      if (ok) DrawLine(a.screenX, a.screenY, b.screenX, b.screenY);
    }
  }
  SetDrawFont(fontStd);
  SetBackColor(Ref(fieldBackColor));
  SetForeColor(Ref(fieldBackColor));
  if (prefs.chartStarsLegend)
    DrawStarLegend(target, zoom, static_cast<int>(6 * screenScaleX), static_cast<int>(40 * screenScaleY),
                   static_cast<int>(starLimit + 0.5f));
  SetForeColor(Ref(fieldWhiteColor));
  // The box reaches 12·screenScale pixels on each side of the centre (subtracting a negative
  // offset adds it). The first drawn entry inside it is the one labelled and returned.
  const int boxLeft = fieldCentreX - static_cast<int>(12 * screenScaleX);
  const int boxRight = fieldCentreX - static_cast<int>(-12 * screenScaleX);
  const int boxTop = fieldCentreY - static_cast<int>(12 * screenScaleY);
  const int boxBottom = fieldCentreY - static_cast<int>(-12 * screenScaleY);
  SetBackColor(Ref(fieldBackColor));
  SetTextColorRef(TextRef(fieldTextColor));
  SetTransparentText(0);
  bool first = true;
  for (int i = 0; records != nullptr && i < count; ++i) {
    SelectionRecord& r = records[i];
    if (r.offChart != 0) continue;
    // Only entries of the current category are drawn, plus the current entry, or the entry when it
    // is the only one.
    if (!(IsOfCurrentCategory(i) || i == cur || count == 1)) continue;
    const int x = r.screenX, y = r.screenY;
    if (r.kind == 30) {
      // A kind-30 entry from kCatBrightStars gets no symbol here.
      if (r.catalog != kCatBrightStars) DrawStar(target, zoom, r.magnitude / 10, r.typeCode, x, y);
    } else if (r.kind == 27) {
      DrawObjectSymbol(27, r.index, x, y);
    } else {
      DrawObjectSymbol(r.kind, r.typeCode, x, y);
    }
    if (zoom > 8) {
      const float s = ChartZoomFactor(zoom) * static_cast<float>(static_cast<int>(screenScaleX));
      if (r.kind == 27) {
        // The Sun's and the Moon's discs to the field's scale (the point
        // their semidiameter north of their centre, their places being of
        // date), where larger than their icons.
        int xN = 0, yN = 0;
        if (r.number == 0 || r.number == 1) {
          // The date matrix is switched in only for this projection, and J2000 is restored
          // straight after. size1 / 120 degrees is added to dec, so size1 = 30 puts the north
          // point 0.25 degrees up. The disc is drawn only when its pixel radius exceeds the scaled
          // icon radius.
          UseDateMatrix();
          const int placed = EqToFieldPoint(static_cast<FixAngle>(r.ra * hourToFix),
                                            static_cast<FixAngle>((r.dec + r.size1 / 120.0) * degToFix), &xN, &yN);
          UseJ2000Matrix();
          const int rad = static_cast<int>(std::lround(std::hypot(xN - x, yN - y)));
          if (placed && rad > kBodyIconRadius * scale) DrawSunOrMoonDisc(r.number, x, y, rad, flipX, flipY);
        }
      } else if (r.category != 5 && r.size1 > 0 && fullDraw && r.kind != 30 && r.size1 * s > 2.0f) {
        SetForeColor(Ref(fieldRedColor));
        int xN = 0, yN = 0;
        // A point one degree north gives the screen direction of north. atan2 turns that into
        // degrees, and the outline angle is r.extra minus (that direction − 45).
        EqToFieldPoint(static_cast<FixAngle>(r.ra * hourToFix), static_cast<FixAngle>((r.dec + 1.0) * degToFix), &xN,
                       &yN);
        const float angle =
            static_cast<float>(r.extra - (std::atan2(x - xN, y - yN) * 57.29577951308232 - 45.0));
        DrawRotatedEllipse(x, y, r.size1 * s, r.size2 * s, angle, flipX, flipY);
      }
    }
    if (first && x >= boxLeft && x <= boxRight && y >= boxTop && y <= boxBottom) {
      labelled = i;
      first = false;
      // Here the pointer line and name are drawn only when the label pass below will not name
      // every entry, that is, unless names are on in a full draw.
      if (!(prefs.chartObjNames && fullDraw)) {
        SetForeColor(Ref(fieldHorizonColor));
        DrawLine(x + 10 * scale, y + 10 * scale, x, y);
        if (r.catalog == kCatHr) DrawStarName(r.number, x + 10 * scale, y + 10 * scale, 1);
        else DrawTextSmall(r.label, static_cast<int>(strnlen(r.label, sizeof r.label)), x + 10 * scale, y + 10 * scale);
      }
    }
  }
  // Labels.
  if (prefs.chartObjNames && records != nullptr) {
    for (int i = 0; i < count; ++i) {
      SelectionRecord& r = records[i];
      if (r.offChart != 0 || !IsOfCurrentCategory(i)) continue;
      bool crowded = false;
      // An entry's label is dropped if any earlier drawn entry in the category lies within 30
      // pixels across and 10 down. This check is quadratic in count.
      for (int j = 0; j < i && !crowded; ++j) {
        const SelectionRecord& o = records[j];
        if (o.offChart != 0 || !IsOfCurrentCategory(j)) continue;
        crowded = std::abs(o.screenX - r.screenX) < 30 && std::abs(o.screenY - r.screenY) < 10;
      }
      if (crowded) continue;
      const int n = static_cast<int>(strnlen(r.label, sizeof r.label));
      if (r.catalog == kCatHr)
        DrawStarName(r.number, r.screenX - static_cast<int>(-5 * screenScaleX), r.screenY, 1);
      else if (r.catalog == kCatSaoDouble)
        DrawTextSmall(r.label, n, r.screenX - static_cast<int>(-2 * screenScaleX),
                      r.screenY - static_cast<int>(-3 * screenScaleX));
      else
        DrawTextSmall(r.label, n, r.screenX - static_cast<int>(-5 * screenScaleX), r.screenY);
    }
    SetDrawFont(fontStd);
    SetTransparentText(1);
  }
  // Constellation names, after the entries' labels: one that would cover
  // an entry's name gives way.
  if (fullDraw && prefs.chartConstNames) {
    // Black is used on backgrounds of 2 and above outside night mode, otherwise grey text.
    SetTextColorRef(prefs.chartBackground >= 2 && prefs.nightMode == 0 ? Ref(fieldBlack) : TextRef(fieldGreyColor));
    if (!prefs.chartNoProjection) {
      for (const ConstellationEntry& row : constellationTable) {
        int32_t vx = 0, vy = 0, vz = 0;
        EqToHorFixed(row.labelRa * 4392, row.labelDec * 2928, &vx, &vy, &vz);
        if (fieldVisibleSkyOnly && vz < 0) continue;
        int x = 0, y = 0;
        // The three-letter abbreviation is placed 10 pixels left of the projected label point.
        if (OnField(vx, vy, vz, &x, &y)) DrawTextSmall(row.abbr, 3, x - 10, y);
      }
    }
  }
  // Overlays on the field centre.
  if (zoom > 4) {
    platform::ColorRef colour = prefs.chartBackground >= 2 ? Ref(fieldBlack) : Ref(fieldRedColor);
    if (prefs.nightMode > 0) {
      const RgbColor red{0, static_cast<uint8_t>(GetNightRedLevel()), 0, 0};
      colour = Ref(red);
    }
    // Equals int(160·screenScaleX) divided by the field width times 60. A 2-degree field at
    // screenScaleX 1 gives 160 / 120, about 1.33.
    const float zoomScale = static_cast<float>(static_cast<double>(static_cast<int>(160 * screenScaleX)) / (fov * 60));
    if (prefs.chartTelrad) DrawFieldCircles(fieldCentreX, fieldCentreY, zoomScale, colour);
    if (prefs.chartCcdFov)
      DrawCcdFrame(fieldCentreX, fieldCentreY, zoomScale, colour, area->x, area->x + area->width, area->y,
                   area->y + area->height);
    if (prefs.chartEyepieceFov)
      DrawEyepieceField(fieldCentreX, fieldCentreY, zoomScale, colour, area->x, area->x + area->width, area->y,
                        area->y + area->height);
  }
  // Info bar.
  FixAngle infoLon = 0, infoLat = 0;
  if (fieldAltAzGrid) {
    // With the alt-az grid, the info bar gets the field centre angles. Otherwise it gets the sky
    // position under the centre, with ra divided by 15.
    infoLon = 105414357 - fieldLonFix;
    infoLat = fieldLatFix;
  } else {
    FixAngle ra = 0, dec = 0;
    ScreenToSkyFixed(fieldCentreX, fieldCentreY, &ra, &dec);
    infoLon = ra / 15;
    infoLat = dec;
  }
  DrawFieldInfoBar(area, labelled >= 0 ? &records[labelled] : nullptr, infoLon, infoLat, fieldLonFix, fieldLatFix);
  // Cursor.
  if (offscreen != nullptr) {
    // The offscreen is copied to area's origin below, so that origin is added to get window
    // coordinates.
    fieldCursorBoxX = area->x - 8 * scale + fieldCentreX;
    fieldCursorBoxY = area->y - 8 * scale + fieldCentreY;
  } else {
    fieldCursorBoxX = fieldCentreX - 8 * scale;
    fieldCursorBoxY = fieldCentreY - 8 * scale;
  }
  // The screen under the cursor is kept, for the blinking cursor and the
  // telescope's re-centring to put back.
  SaveCursorArea(GetDrawWindow(), fieldCentreX - 8 * scale, fieldCentreY - 8 * scale);
  if (prefs.chartCursorStyle < 2) DrawCursorMark(fieldCentreX, fieldCentreY);
  if (offscreen != nullptr) {
    SetDrawWindow(previous);
    CopyRectangle(offscreen, previous, &layout, area->x, area->y, 0);
    // After the copy, the centre is moved into window coordinates. Later EqToFieldPoint calls
    // therefore return window positions.
    fieldCentreX += area->x;
    fieldCentreY += area->y;
  } else {
    ClipToWindow();
  }
  SetTextFence(nullptr);
  // The matching entry's index is returned, and -1 when nothing lies in the centre box.
  return labelled >= 0 ? FindInSelection(labelled) : -1;
}

// Does nothing when object or area is null. Saves five prefs, draws with its own settings through
// the form's offscreen, and restores them before SetChartBitmaps(1).
void DrawFinderChart(const ObjectRecord* object, const char* label, const Rectangle* area, int zoom, int year,
                     int month, int day, int hour, int minute) {
  if (object == nullptr || area == nullptr) return;
  const int savedType = prefs.chartType, savedView = prefs.chartViewOption, savedZoomView = prefs.zoomView[2];
  const int savedInfo = prefs.chartHideInfoBar, savedCompass = prefs.chartHideCompass;
  SelectionRecord entry{};
  if (label != nullptr) {
    // At most 14 characters are copied, and position 14 is always terminated.
    std::strncpy(entry.label, label, 14);
    entry.label[14] = 0;
  }
  entry.number = object->number;
  entry.index = static_cast<int16_t>(object->number);
  entry.catalog = static_cast<int16_t>(object->catalog);
  entry.kind = static_cast<int16_t>(object->kind);
  entry.constellation = static_cast<int16_t>(object->constellation);
  entry.ra = object->ra;
  entry.dec = object->dec;
  entry.size1 = static_cast<int16_t>(object->size1);
  entry.size2 = static_cast<int16_t>(object->size2);
  entry.typeCode = static_cast<int8_t>(object->typeCode & 0xFF);
  entry.magnitude = static_cast<int32_t>(std::lround(object->magnitude * 10.0));
  // Not carried over from the object: shown whatever its magnitude, no outline angle.
  entry.category = 0;
  entry.extra = 0;
  entry.forceShown = 1;
  entry.distance = 0;
  prefs.chartType = 2;
  prefs.chartViewOption = 0;
  prefs.zoomView[2] = 0;
  SetChartColours();
  const int when[5] = {year, month, day, hour, minute};
  // The five time fields are compared as ints with the cached copy. Matrices, bright-star places
  // and the moon bitmap are rebuilt only when the time or the frame changes.
  if (std::memcmp(when, chartTimeCache, sizeof when) != 0 || chartFrame != 1) {
    chartFrame = 1;
    BuildChartMatrices(year, month, day, hour, minute, 0);
    ReprojectBrightStars();
    std::memcpy(chartTimeCache, when, sizeof when);
    chartTimeSecond = 0;
    GetMoonBitmap(year, month, day, hour);
  }
  int32_t x = 0, y = 0, z = 0;
  const bool ofDate = PlaceIsOfDate(entry.catalog, entry.kind);
  if (ofDate) UseDateMatrix();
  EqToHorFixed(static_cast<FixAngle>(object->ra * hourToFix), static_cast<FixAngle>(object->dec * degToFix), &x, &y,
               &z);
  if (ofDate) UseJ2000Matrix();
  // The centre is aimed at the object. For a vector (cos φ sin L, cos φ cos L, sin φ), lon = L and
  // lat = φ make Rotate's depth cos²φ + sin²φ = 1, so the object lands at the centre. The clamp
  // keeps asin in its domain despite rounding.
  const double lonRad = std::atan2(x * fixToRad, y * fixToRad);
  const double lat = std::clamp(z * fixToRad, -1.0, 1.0);
  const double latRad = std::asin(lat);
  // Fills the entry's view coordinates, which DrawSkyField reads for its placement.
  ProjectObjectList(&entry, 1);
  prefs.chartHideInfoBar = 1;
  prefs.chartHideCompass = 1;
  Rectangle field = *area;
  DrawSkyField(&entry, 1, &field, GetFormOffscreen(), zoom, static_cast<float>(lonRad * 57.29577951308232),
               static_cast<float>(latRad * 57.29577951308232), 1);
  prefs.chartType = savedType;
  prefs.chartViewOption = savedView;
  prefs.zoomView[2] = savedZoomView;
  prefs.chartHideInfoBar = savedInfo;
  prefs.chartHideCompass = savedCompass;
  SetChartBitmaps(1);
}
