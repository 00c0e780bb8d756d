// Shifted redraw of the Sky Map and the Horizon View, and key scrolling of
// every chart type.
#include "chart/scroll.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/widgets.h"
#include "app/startup.h"
#include "astro/fixtrig.h"
#include "catalog/bytes.h"
#include "catalog/objects.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "chart/chartform.h"
#include "chart/colors.h"
#include "chart/draworder.h"
#include "chart/fields.h"
#include "chart/helpers.h"
#include "chart/overlays.h"
#include "chart/projection.h"
#include "chart/stars.h"
#include "chart/symbols.h"
#include "chart/skyframe.h"
#include "chart/view.h"
#include "platform/hooks.h"
#include "scope/dispatch.h"
#include "scope/encoder.h"
#include "scope/serial.h"

using platform::ColorRef;

namespace {

constexpr FixAngle kFullTurn = 105414357;  // 2 pi in Q24
// The star hit buffer is read as at most 2000 records of 8 bytes and the object buffer as at most
// 900 of 24; a record whose first field equals the end value stops the scan before that.
constexpr int kStarMarkSlots = 2000;
constexpr int kObjectMarkSlots = 900;
constexpr uint32_t kStarMarkEnd = 20000000;
constexpr uint16_t kObjectMarkEnd = 30000;

// Moves an x that fell off one side of the panorama by one wrap width, once each way, so a point
// farther out stays outside and the caller's range test drops it; w of 0 or less leaves x as it
// is. Example: left 0, right 320, w 300: x -50 becomes 250 and x 350 becomes 50.
int WrapX(int x, int left, int right, int w) {
  if (w <= 0) return x;
  if (x < left) x += w;
  if (x > right) x -= w;
  return x;
}

// The area test of the marks and bright stars (steps 7 to 9).
bool MovedInArea(bool horizon, int sx, int sy, int shiftX, int dy, int left, int top, int right, int bottom, int w,
                 int* outX, int* outY) {
  // Only on true are outX and outY written; y is always shifted by dy, and on the Horizon View x
  // is wrapped and tested against left..right.
  int x = sx + shiftX;
  if (horizon) {
    x = WrapX(x, left, right, w);
    if (x < left || x > right || sy < top || sy > bottom) return false;
  } else if (x < 0 || x > right || sy + dy < 0 || sy + dy > bottom) {
    return false;
  }
  *outX = x;
  *outY = sy + dy;
  return true;
}

// In pixel mode the star is one pixel in colour 0, and the fore colour goes back to line so the
// constellation lines drawn next keep their colour.
void DrawBrightStar(DrawWindow* offscreen, int zoom, const BrightStar& s, int x, int y, int scale, ColorRef line) {
  if (prefs.chartStarsAsPixel) {
    SetForeColor(0);
    DrawPixel(x, y);
    SetForeColor(line);
    return;
  }
  // The record keeps sixteenths of a magnitude; the sprites take whole ones.
  int mag = BrightMagnitude(s);
  // At density 1 the sprite one magnitude up is used.
  if (scale == 1) mag += 1;
  DrawStar(offscreen, zoom, mag, s.colour, x, y);
}

// Adds or takes off whole turns until the Q24 angle lies in 0..kFullTurn; kFullTurn itself is left
// as it is.
FixAngle WrapTurn(FixAngle a) {
  while (a < 0) a += kFullTurn;
  while (a > kFullTurn) a -= kFullTurn;
  return a;
}

}  // namespace

// The box reaches 4 density units left and 7 right of the middle, and 7 up and down. Example:
// scale 2, mx 160: x must be 153 to 173.
int InCentreBox(int x, int y, int mx, int my, int scale) {
  return (x > mx - 4 * scale && x < mx + 7 * scale && y > my - 7 * scale && y < my + 7 * scale) ? 1 : 0;
}

// Redraws from the screen positions kept at the last full drawing, each moved by shiftX and by dy
// = shiftY - top, into offscreen at origin 0,0. It then copies that picture to left, top of the
// draw window that was current. Along the way it picks the selection entry in the centre box and
// works out the sky place of the middle.
int DrawShiftedChart(DrawWindow* offscreen, int shiftX, int shiftY, int zoom, ColorRef back, ColorRef line,
                     ColorRef text, ColorRef red, int left, int top, int right, int bottom) {
  if (offscreen == nullptr) {
    // Nothing has been drawn or switched yet, so the caller's draw state is unchanged.
    ShowAlert("Shift chart window null", "");
    return -1;
  }
  const int scale = GetScreenScale();
  int32_t centreX = 0, centreY = 0, scaleX = 0, scaleY = 0;
  GetChartWindow(&centreX, &centreY, &scaleX, &scaleY);
  const int w = std::abs(HorizonWrapWidth());
  const bool horizon = prefs.chartType == chartHorizonView;
  // The first entry found in the centre box wins; the value stays -1 when there is none.
  currentSelection = -1;
  const ColorRef textBack = scale > 1 ? 0 : back;
  float starLimit = 0, objectLimit = 0;
  GetZoomMagLimits(zoom, &starLimit, &objectLimit);
  // Selection magnitudes are kept in tenths, so a limit of 6.5 becomes 65.
  const int objLimit10 = static_cast<int>(objectLimit * 10.0f);
  const int dy = shiftY - top;
  const int mx = (right - left) / 2;
  // A band 24 units high, scaled by screenScaleY, is left out at the bottom, so the middle, the
  // centre box and the cursor sit above it.
  const int my = (bottom - static_cast<int>(24 * screenScaleY) - top) / 2;

  DrawWindow* previous = SetDrawWindow(offscreen);
  const Rectangle area{0, 0, right - left, bottom - top};
  SetForeColor(back);
  FillRectangle(&area, 0);
  SetBackColor(textBack);

  // The horizon circle is centred on the projected zenith (alt 90), and its radius is the screen
  // distance to the horizon point at az 0.
  if (prefs.chartType == chartSkyMap && zoom < 7 && scale > 1) {
    int zx = 0, zy = 0, hx = 0, hy = 0;
    HorToScreen(0.0f, 90.0f, &zx, &zy);
    HorToScreen(0.0f, 0.0f, &hx, &hy);
    const float ddx = static_cast<float>(hx - zx), ddy = static_cast<float>(hy - zy);
    const int radius = static_cast<int>(std::sqrt(ddx * ddx + ddy * ddy));
    SetForeColor(text);
    DrawCircle(zx + shiftX, zy + dy, radius, 0);
  }

  SetTextColorRef(red);
  DrawHorizonLetters(shiftX, dy);
  SetForeColor(line);
  SetTextColorRef(text);
  // Kept so the font can be put back after the copy to the screen.
  int previousFont = GetCurrentFontId();
  if (scale != 1)
    SetDrawFont(prefs.fontSize == 1 ? fontMedium : fontStd);
  else
    SetBackColor(back);

  // Constellation lines and their stars.
  if (constellationLinesPtr != nullptr) {
    for (int row = 0; row < constellationRowCount; ++row) {
      // Columns 1 and 2 of a row are the indexes of the line's two stars; a row with an index
      // outside the list is skipped.
      const int a = constellationLinesPtr[row][1], b = constellationLinesPtr[row][2];
      if (a < 0 || b < 0 || a >= kBrightStarListSize || b >= kBrightStarListSize) continue;
      const BrightStar& sa = brightStarList[a];
      const BrightStar& sb = brightStarList[b];
      if (sa.hidden != 0 || sb.hidden != 0) continue;
      int xa = sa.screenX + shiftX, xb = sb.screenX + shiftX;
      // Off the Horizon View a line stays when either end's x lies in 0..right; the y test below
      // likewise needs only one end inside.
      if (horizon) {
        xa = WrapX(xa, left, right, w);
        xb = WrapX(xb, left, right, w);
      } else if (!((xa >= 0 && xa <= right) || (xb >= 0 && xb <= right))) {
        continue;
      }
      const int ya = sa.screenY + dy, yb = sb.screenY + dy;
      if (!((ya >= 0 && ya <= bottom) || (yb >= 0 && yb <= bottom))) continue;
      // On the Horizon View, ends 80 density units or more apart are not joined, which keeps a
      // line whose ends wrapped to opposite sides from crossing the screen.
      if (prefs.chartConstLines && (!horizon || std::abs(xa - xb) < 80 * scale)) DrawLine(xa, ya, xb, yb);
      // When every bright star is drawn in the next loop, the line stars are left out here so none
      // is drawn twice.
      if (!prefs.chartMoreStars) {
        DrawBrightStar(offscreen, zoom, sb, xb, yb, scale, line);
        DrawBrightStar(offscreen, zoom, sa, xa, ya, scale, line);
      }
    }
  }

  // All bright stars.
  if (prefs.chartMoreStars && prefs.chartStarsMode != 1 && zoom > 0) {
    for (int i = 0; i < kBrightStarListSize; ++i) {
      const BrightStar& s = brightStarList[i];
      int x = 0, y = 0;
      if (s.hidden != 0) continue;
      if (!MovedInArea(horizon, s.screenX, s.screenY, shiftX, dy, left, top, right, bottom, w, &x, &y)) continue;
      DrawBrightStar(offscreen, zoom, s, x, y, scale, line);
    }
  }

  // Catalog stars and index objects from the hit buffers.
  SetForeColor(0);
  if (starBuffer != nullptr) {
    for (int i = 0; i < kStarMarkSlots; ++i) {
      const uint8_t* m = starBuffer + 8 * i;
      // x and y of a star mark are the 16-bit values at bytes 4 and 6.
      if (GetU32(m) == kStarMarkEnd) break;
      int x = 0, y = 0;
      if (MovedInArea(horizon, GetI16(m + 4), GetI16(m + 6), shiftX, dy, left, top, right, bottom, w, &x, &y))
        DrawPixel(x, y);
    }
  }
  if (objectBuffer != nullptr) {
    for (int i = 0; i < kObjectMarkSlots; ++i) {
      // Object marks keep the symbol code at byte 8 and x, y at bytes 20 and 22.
      const uint8_t* m = objectBuffer + 24 * i;
      if (GetU16(m) == kObjectMarkEnd) break;
      int x = 0, y = 0;
      if (MovedInArea(horizon, GetI16(m + 20), GetI16(m + 22), shiftX, dy, left, top, right, bottom, w, &x,
                      &y))
        DrawObjectSymbol(GetU16(m + 8), 0, x, y);
    }
  }

  // Selection entries, with the entry in the centre box.
  SetForeColor(text);
  // Entries are only drawn at density above 1, and the loop never reads past selectionCapacity,
  // even when the record count is larger.
  if (scale > 1 && selectionPtr != nullptr) {
    for (int i = 0; i < selectionRecordCount && i < selectionCapacity; ++i) {
      const SelectionRecord& r = selectionPtr[i];
      if (r.offChart != 0) continue;
      int x;
      if (horizon) {
        x = WrapX(r.screenX + shiftX, left, right, w);
        if (x < left || x > right) continue;
      } else {
        if (r.screenX < left || r.screenX > right) continue;
        x = r.screenX + shiftX;
      }
      const int y = r.screenY + dy;
      if (y < top || y > bottom) continue;
      // Kind 27 entries pass whatever their magnitude; others are dropped above the zoom's object
      // limit (in tenths) unless forceShown is set.
      if (r.kind != 27 && r.magnitude > objLimit10 && r.forceShown == 0) continue;
      // Below zoom 3 only kind 27 and categories 2 and 11 remain.
      if (zoom < 3 && r.kind != 27 && r.category != 2 && r.category != 11) continue;
      if (!IsOfCurrentCategory(i)) continue;
      // Tested before the category 11 skip, so a category 11 entry can become the selection
      // without being drawn.
      if (currentSelection == -1 && InCentreBox(x, y, mx, my, scale)) currentSelection = FindInSelection(i);
      if (r.category == 11) continue;
      // Kind 27 passes its index as the symbol detail, other kinds their type code.
      DrawObjectSymbol(r.kind, r.kind == 27 ? r.index : r.typeCode, x, y);
    }
  }

  SetDrawFont(fontStd);
  // The field circles take the text colour on backgrounds 2 and up, otherwise red.
  if (prefs.chartTelrad) DrawFieldCircles(mx, my, ChartZoomFactor(zoom), prefs.chartBackground >= 2 ? text : red);
  // The mark's picture goes 8 units up and left of the point it marks.
  if (prefs.chartCursorStyle != 2) DrawCursorMark(mx, my);

  // Sky position of the middle.
  int32_t cr = 0, sr = 0;
  // 292817 is kFullTurn / 360, one degree in Q24, which turns chartRotation degrees into a Q24
  // angle.
  FixSinCos(static_cast<FixAngle>(chartRotation * 292817.0), &cr, &sr);
  // Pixel offset from the chart's projection centre to the picture middle, shift included.
  const int64_t ddx = static_cast<int64_t>(centreX) - mx + shiftX;
  const int64_t ddy = static_cast<int64_t>(centreY) - my + dy;
  FixAngle az = 0, alt = 0;
  if (!horizon) {
    // Shifting by 34 before dividing by the scale keeps Q24 precision. The plane point is turned
    // back by the chart rotation, and alt = quarter turn (26353589) - 2 atan(r) undoes r = tan((90
    // deg - alt) / 2) of the projection.
    const int64_t X = scaleX != 0 ? (ddx << 34) / scaleX : 0;
    const int64_t Y = scaleY != 0 ? (ddy << 34) / scaleY : 0;
    const int32_t xp = static_cast<int32_t>((Y * cr - X * sr) >> 24);
    const int32_t yp = static_cast<int32_t>((X * cr + Y * sr) >> 24);
    az = FixAtan2(yp, xp);
    alt = 26353589 - 2 * FixAtan2(xp, FixCos(az));
  } else {
    // The Horizon View maps pixels to angles linearly, with the same factor on both axes.
    az = static_cast<FixAngle>(scaleX != 0 ? (ddx * 1144 * 16777216) / scaleX : 0);
    alt = static_cast<FixAngle>(scaleY != 0 ? (ddy * 1144 * 16777216) / scaleY : 0);
  }
  az = WrapTurn(az);
  alt = WrapTurn(alt);
  const FixAngle phi = static_cast<FixAngle>(currentLocation.latitude * degToFix);
  int32_t ca = 0, sa = 0, cA = 0, sA = 0, cp = 0, sp = 0;
  FixSinCos(alt, &ca, &sa);
  FixSinCos(az, &cA, &sA);
  FixSinCos(phi, &cp, &sp);
  auto q = [](int64_t a, int64_t b) { return (a * b) >> 24; };
  // Horizontal to equatorial in Q24: sin dec = cos alt cos phi cos A + sin alt sin phi; q
  // multiplies two Q24 numbers.
  const int32_t sinDec = static_cast<int32_t>(q(q(ca, cp), cA) + q(sa, sp));
  const FixAngle dec = FixAsinSlow(sinDec);
  const FixAngle hourAngle = FixAtan2(static_cast<int32_t>(-q(sA, ca)),
                                      static_cast<int32_t>(q(sa, cp) - q(q(cA, ca), sp)));
  float lst = 0;
  GetChartLst(&lst);
  // RA = LST - H; adding a full turn before the single subtraction keeps the result positive.
  FixAngle ra = static_cast<FixAngle>(lst * hourToFix) - hourAngle + kFullTurn;
  if (ra > kFullTurn) ra -= kFullTurn;
  // Dividing by 15 puts hours in degree units, so raHour * fixToRad * 57.2958 gives hours: an RA
  // angle of 90 degrees gives 6.
  const FixAngle raHour = ra / 15;
  // The chart object is a J2000 place, as the catalogs' are.
  double objectRa = raHour * fixToRad * 57.29577951308232, objectDec = dec * fixToRad * 57.29577951308232;
  ChartPlaceToJ2000(&objectRa, &objectDec);
  chartObject.ra = static_cast<float>(objectRa);
  chartObject.dec = static_cast<float>(objectDec);

  SetBackColor(back);
  SetTextColorRef(text);
  DrawAzAltCompass(0, ChartCompassTop(bottom) - top, az, alt);
  char raText[32], decText[32], info[72];
  HmsFixToStr(raText, sizeof raText, raHour);
  DegFixToStr(decText, sizeof decText, dec);
  snprintf(info, sizeof info, "of date %s %s", raText, decText);  // the still chart's frame
  // Where the still chart writes its place line.
  const ChartFoot foot = ChartFootLayout(right - left, bottom - top);
  DrawFootPlaceLine(foot, info);

  // With nothing in the centre box, the field centre follows the middle's J2000 place.
  if (currentSelection == -1) SetChartFieldCentre(chartObject.ra, chartObject.dec);

  // The previous window is made current again before the copy, so CopyRectangle reads offscreen
  // and writes the screen at left, top.
  SetDrawWindow(previous);
  CopyRectangle(offscreen, previous, &area, left, top, 0);
  SetDrawFont(previousFont);
  SetBackColor(back);
  if (currentSelection >= 0) SetPopupList(chartObjTrigger, chartObjList, currentSelection);
  return currentSelection;
}

// Up/Page Down go north, Down/Page Up south, Left west and Right east, as virtual-key codes; any
// other key returns at once.
int ChartKeyScroll(int key, int tracking, int zoom, int* dragging, int* shiftX, int* shiftY, DrawWindow* offscreen,
                   ColorRef back, ColorRef line, ColorRef text, ColorRef red, float* /*rotation*/, int left,
                   int right, int top, int bottom) {
  const int scale = GetScreenScale();
  const float fov = ChartZoomFov(zoom);
  const bool held = IsArrowKeyDown();
  float lon = 0, lat = 0;
  Rectangle area{};
  GetChartFieldCentre(&lon, &lat, &area);
  const int w = std::abs(HorizonWrapWidth());
  // View option 1 mirrors east and west; option 2 mirrors both axes.
  const float fx = (prefs.chartViewOption == 1 || prefs.chartViewOption == 2) ? -1.0f : 1.0f;
  const float fy = prefs.chartViewOption == 2 ? -1.0f : 1.0f;

  enum Dir { north, south, west, east, none } dir = none;
  switch (key) {
    case 0x26: case 0x22: dir = north; break;
    case 0x28: case 0x21: dir = south; break;
    case 0x25: dir = west; break;
    case 0x27: dir = east; break;
    default: return 1;
  }

  // When the chart follows a motor-driven telescope (or in emulation), the key slews it instead:
  // speed 0 below zoom 6, 1 below zoom 10, 2 from there on. The scope moves while the key is held,
  // polled every 20 ms for at most 30 s, then stops.
  if (tracking && (!IsEncoderDrive() || emulationMode)) {
    SetScopeSpeed(zoom < 6 ? 0 : (zoom < 10 ? 1 : 2));
    // Directions of the drive: 0 north, 1 south, 2 east, 3 west.
    const int move = dir == north ? 0 : dir == south ? 1 : dir == east ? 2 : 3;
    MoveScope(move);
    const uint32_t start = platform::TickCountMs();
    while (IsKeyDown(key) && platform::TickCountMs() - start < 30000) platform::SleepMs(20);
    StopScopeMove(move);
    return 1;
  }

  if (offscreen == nullptr) return 1;
  // North and south scroll only while IsArrowKeyDown reports an arrow held.
  if ((dir == north || dir == south) && !held) return 1;
  *dragging = 1;
  // One repetition on a field chart moves a thirtieth of the field: fov 30 gives 1 degree.
  const float step = static_cast<float>(fov * (1.0 / 30.0));
  const int type = prefs.chartType;
  // The key repeats while it is held, one step every 30 ms, for at most a
  // minute so that a key state that never comes up cannot hold the program.
  const uint32_t start = platform::TickCountMs();
  bool first = true;
  // The first pass always runs, so even a key already released moves one step.
  while (first || (IsKeyDown(key) && platform::TickCountMs() - start < 60000)) {
    if (!first) platform::SleepMs(30);
    first = false;
    // Types up to the Horizon View shift the kept pixels; the field charts move their centre and
    // draw the field again.
    if (type <= chartHorizonView) {
      switch (dir) {
        case north: *shiftY -= kKeyScrollStep * scale; break;
        case south: *shiftY += kKeyScrollStep * scale; break;
        case west:
          *shiftX -= kKeyScrollStep * scale;
          // The Horizon View shift is folded back once it passes one wrap width either way.
          if (type == chartHorizonView && *shiftX < -w) *shiftX += w;
          break;
        default:
          *shiftX += kKeyScrollStep * scale;
          if (type == chartHorizonView && *shiftX > w) *shiftX -= w;
          break;
      }
      DrawShiftedChart(offscreen, *shiftX, *shiftY, zoom, back, line, text, red, left, top, right, bottom);
    } else {
      switch (dir) {
        // North lowers lat and south raises it, clamped to -90..90; lon wraps into 0..360.
        // Example: lon 359.5, east, step 1: 360.5 becomes 0.5.
        case north: lat -= fy * step; if (lat < -90.0f) lat = -90.0f; break;
        case south: lat += fy * step; if (lat > 90.0f) lat = 90.0f; break;
        case west: lon -= fx * step; if (lon < 0.0f) lon += 360.0f; break;
        default: lon += fx * step; if (lon > 360.0f) lon -= 360.0f; break;
      }
      // The Visible Sky is not moved below latitude 0.
      if (type == chartVisibleSky && lat < 0.0f) lat = 0.0f;
      currentSelection = DrawSkyField(selectionPtr, selectionRecordCount, &area, offscreen, zoom, lon, lat, 0);
    }
  }

  // Drops key events queued during the loop, so they are not handled after the key comes up.
  FlushKeyEvents();
  *dragging = 0;
  // Field charts keep their new centre before the full redraw, which replaces the quick picture.
  if (type >= chartWholeSky) SetChartFieldCentre(lon, lat);
  DrawSkyChart();
  return 1;
}
