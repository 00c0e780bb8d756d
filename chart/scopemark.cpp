// The telescope on the sky chart: menu, marker, blinking cursor, save areas
// and centring.
#include "chart/scopemark.h"

#include <cmath>

#include "state/alert.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "assist/objinfo.h"
#include "astro/altaz.h"
#include "astro/sidereal.h"
#include "catalog/selection.h"
#include "chart/draworder.h"
#include "chart/fields.h"
#include "chart/skyframe.h"
#include "chart/projection.h"
#include "chart/scopeactions.h"
#include "chart/symbols.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "scope/dispatch.h"
#include "scope/encoder.h"

double scopeRa = 0.0, scopeDec = 0.0;
// The last drawn telescope place, paired with lastScopeDec. ToggleChartScopeTracking sets
// lastScopeDec to -1000 so the first reading never matches and is always drawn.
double lastScopeRa = 0.0;
// Device position of the drawn telescope mark; its saved background starts 8 × scale pixels up and
// to the left of it.
int scopeMarkX = 0, scopeMarkY = 0;
// Flips between 0 and 1 on each ChartShowScopePosition call while not tracking: 0 draws the cursor
// mark, 1 restores its background.
int cursorBlinkPhase = 0;
// prefs.chartStarsMode as it was when tracking began, put back when tracking stops.
int savedStarsShown = 0;
Rectangle scopeSaveRect{};
DrawWindow* scopeSaveWindow = nullptr;

// -1 selects nothing; 0 to 8 index chartScopeMenuRows, in the same order as ChartScopeMenu's
// cases.
int chartScopeMenuRow = -1;

const char* const chartScopeMenuRows[kScopeMenuRows] = {
    "2-StarAlignment", "N-StarAlignment", "Goto Object",      "Get Scope RA&Dec", "ScopeAssistant",
    "Sky Chart Control", "Improve Pointing", "Change Scope", "Sync Coord"};

namespace {

constexpr int kTwoStarForm = 1300;
constexpr int kNStarForm = 2100;
constexpr int kScopePrefForm = 1400;
constexpr platform::ColorRef kScopeMarkColour = platform::MakeColorRef(255, 0, 0);

// The chart form's callback is preferred; if neither callback is set, nothing opens.
void OpenForm(int id) {
  if (chartForm.openForm)
    chartForm.openForm(id);
  else if (scopeFrame.switchToForm)
    scopeFrame.switchToForm(id);
}

void Redraw() {
  if (chartForm.tapRedraw)
    chartForm.tapRedraw();
  else
    DrawSkyChart();
}

// Copies the rectangle of the window into the saved bitmap (made when missing).
void SaveArea(DrawWindow** saved, Rectangle* rect, DrawWindow* window, int x, int y, int w, int h) {
  // Width and height are scaled by GetScreenScale. The bitmap is made once at that size and then
  // reused. If it can't be made, or no window is given, the rectangle is still recorded but
  // nothing is copied.
  const int scale = GetScreenScale();
  *rect = Rectangle{x, y, w * scale, h * scale};
  if (!*saved) *saved = CreateOffscreenWindow(rect->width, rect->height, 2, nullptr);
  if (!*saved || !window) return;
  CopyRectangle(window, *saved, rect, 0, 0, 0);
}

void RestoreArea(DrawWindow* saved, const Rectangle& rect, int x, int y, const Rectangle* clip, DrawWindow* window) {
  Rectangle src{0, 0, rect.width, rect.height};
  // Keep the copy inside the clip rectangle.
  int dx = x, dy = y;
  // Example: x = clip.x - 5 moves the source in by 5, narrows it by 5 and starts the copy at
  // clip.x.
  if (dx < clip->x) {
    src.x += clip->x - dx;
    src.width -= clip->x - dx;
    dx = clip->x;
  }
  if (dy < clip->y) {
    src.y += clip->y - dy;
    src.height -= clip->y - dy;
    dy = clip->y;
  }
  if (dx + src.width > clip->x + clip->width) src.width = clip->x + clip->width - dx;
  if (dy + src.height > clip->y + clip->height) src.height = clip->y + clip->height - dy;
  // An area lying fully outside the clip copies nothing.
  if (src.width <= 0 || src.height <= 0) return;
  CopyRectangle(saved, window, &src, dx, dy, 0);
}

// The info bar of a sky field with the telescope's place, where the field's
// own bar lies: a field drawn through the chart's offscreen window has its
// bar there, moved down by the chart area's top when it is copied out, so the
// bar is drawn there too and the bottom band copied out the same way.
void DrawPlaceBarOverField(double ra, double dec, DrawWindow* window) {
  if (chartOffscreen == nullptr || window == nullptr) {
    DrawFieldPlaceInfoBar(&chartRect, ra, dec, true);
    return;
  }
  DrawWindow* previous = SetDrawWindow(chartOffscreen);
  DrawFieldPlaceInfoBar(&chartRect, ra, dec, true);
  SetDrawWindow(previous);
  // The bottom 50 × screenScaleY rows of the offscreen chart hold the bar; they are copied to the
  // same rows inside chartRect on the window.
  const int band = static_cast<int>(50 * screenScaleY);
  const Rectangle bottom{0, chartRect.height - band, chartRect.width, band};
  CopyRectangle(chartOffscreen, window, &bottom, chartRect.x, chartRect.y + bottom.y, 0);
}

// Stops the timer, restores the stars mode and disconnects. ChartShowScopePosition repeats these
// steps when a reading fails.
void StopTracking() {
  if (chartForm.scopeTimer) chartForm.scopeTimer(0);
  chartScopeTracking = 0;
  prefs.chartStarsMode = savedStarsShown;
  DisconnectScope();
}

}  // namespace

// Saves 78 × 28 unscaled pixels around the blinking cursor.
void SaveCursorArea(DrawWindow* window, int x, int y) { SaveArea(&cursorSaveWindow, &cursorSaveRect, window, x, y, 78, 28); }

// Each missing pointer raises its own alert, and nothing is copied.
void RestoreCursorArea(int x, int y, const Rectangle* clip, DrawWindow* window) {
  if (!cursorSaveWindow) {
    ShowAlert("WinHandled Null", "");
    return;
  }
  if (!window) {
    ShowAlert("WinDest Null", "");
    return;
  }
  if (!clip) {
    ShowAlert("clipBounds Null", "");
    return;
  }
  RestoreArea(cursorSaveWindow, cursorSaveRect, x, y, clip, window);
}

// Saves 28 × 28 unscaled pixels around the telescope mark.
void SaveScopeArea(DrawWindow* window, int x, int y) { SaveArea(&scopeSaveWindow, &scopeSaveRect, window, x, y, 28, 28); }

void RestoreScopeArea(int x, int y, const Rectangle* clip, DrawWindow* window) {
  if (!scopeSaveWindow || !window || !clip) return;
  RestoreArea(scopeSaveWindow, scopeSaveRect, x, y, clip, window);
}

// Restores the mark's background, then drops the bitmap so the next SaveScopeArea makes a new one.
void PutBackScopeBox() {
  DrawWindow* window = GetDrawWindow();
  if (scopeSaveWindow && window) {
    const int scale = GetScreenScale();
    RestoreScopeArea(scopeMarkX - 8 * scale, scopeMarkY - 8 * scale, &chartRect, window);
  }
  if (scopeSaveWindow) DeleteDrawWindow(scopeSaveWindow);
  scopeSaveWindow = nullptr;
}

// Drops both bitmaps without restoring anything; in the shown calls a full redraw follows.
void FreeScopeBoxBitmaps() {
  if (cursorSaveWindow) DeleteDrawWindow(cursorSaveWindow);
  if (scopeSaveWindow) DeleteDrawWindow(scopeSaveWindow);
  cursorSaveWindow = nullptr;
  scopeSaveWindow = nullptr;
}

void ToggleChartScopeTracking() {
  if (chartScopeTracking) {
    StopTracking();
    Redraw();
    return;
  }
  // If the connection fails, tracking stays off and nothing changes.
  if (!ConnectScope()) return;
  if (chartForm.scopeTimer) chartForm.scopeTimer(250);
  savedStarsShown = prefs.chartStarsMode;
  chartScopeTracking = 1;
  lastScopeDec = -1000.0;
  Redraw();
}

int ChartScopeMenu(ObjectRecord* object, int tracking) {
  (void)tracking;
  // A null object means the chart object.
  if (!object) object = &chartObject;
  switch (chartScopeMenuRow) {
    case 0: OpenForm(kTwoStarForm); break;
    case 1: OpenForm(kNStarForm); break;
    case 2: GotoChartObject(object); break;
    case 3: CenterChartOnScope(object); break;
    case 4:
      if (UsesEncoderBox(prefs.scopeDrive)) SetEncoderTarget(0.0, -100.0);
      OpenScopeControl(1);
      break;
    case 5: ToggleChartScopeTracking(); break;
    case 6: AddChartObjectToNStar(); break;
    case 7: OpenForm(kScopePrefForm); break;
    case 8: SyncScope(static_cast<double>(object->ra), static_cast<double>(object->dec)); break;
    default: break;
  }
  return 1;
}

int ChartShowScopePosition(int ignored, float ra, float dec) {
  (void)ignored;
  // Returns 1 when it drew or redrew the telescope, and 0 otherwise.
  DrawWindow* window = GetDrawWindow();
  const int scale = GetScreenScale();
  if (!chartScopeTracking) {
    if (cursorBlinkPhase == 0) {
      DrawCursorMark(chartCursorX, chartCursorY);
    } else if (cursorSaveWindow) {
      RestoreCursorArea(chartCursorX - 8 * scale, chartCursorY - 8 * scale, &chartRect, window);
    }
    cursorBlinkPhase ^= 1;
    return 0;
  }
  double r = 0, d = 0;
  // Non-zero ra or dec values are used as given; both zero means the controller is read instead.
  if (ra != 0.0f || dec != 0.0f) {
    r = ra;
    d = dec;
  } else if (!GetScopePosition(&r, &d)) {
    ShowAlert("fail scope", "");
    if (chartForm.scopeTimer) chartForm.scopeTimer(0);
    chartScopeTracking = 0;
    prefs.chartStarsMode = savedStarsShown;
    DisconnectScope();
    return 0;
  }
  scopeRa = r;
  scopeDec = d;
  // An unchanged place draws nothing.
  if (r == lastScopeRa && d == lastScopeDec) return 0;
  lastScopeRa = r;
  lastScopeDec = d;
  if (prefs.chartType <= chartHorizonView) {
    int32_t py = 0, px = 0;
    // Plane charts: a place below the horizon returns 0.
    if (!EqToScreenOfDate(chartLst, static_cast<float>(r), static_cast<float>(d), &py, &px)) return 0;
    const int x = ChartMapX(px), y = ChartMapY(py);
    // A mark that would fall within 20 × scale pixels of an edge recentres the chart on the
    // telescope instead.
    const int margin = 20 * scale;
    if (x < chartRect.x + margin || x > chartRect.x + chartRect.width - margin || y < chartRect.y + margin ||
        y > chartRect.y + chartRect.height - margin) {
      FreeScopeBoxBitmaps();
      chartObject.ra = static_cast<float>(r);
      chartObject.dec = static_cast<float>(d);
      chartObject.number = 0;
      currentSelection = -1;
      chartCentredSelection = -3;
      // The redraw runs with chartRedrawMode 2, and the previous mode is put back afterwards.
      const int mode = prefs.chartRedrawMode;
      prefs.chartRedrawMode = 2;
      Redraw();
      prefs.chartRedrawMode = mode;
      return 1;
    }
    // The telescope's place is the object the info bar reports.
    currentObject.ra = static_cast<float>(r);
    currentObject.dec = static_cast<float>(d);
    currentObject.kind = 0;
    currentSelection = -1;
    // The old background goes back before the new area is saved, so the saved copy holds no mark
    // and the next restore erases this one.
    if (scopeSaveWindow) RestoreScopeArea(scopeMarkX - 8 * scale, scopeMarkY - 8 * scale, &chartRect, window);
    scopeMarkX = x;
    scopeMarkY = y;
    SaveScopeArea(window, x - 8 * scale, y - 8 * scale);
    DrawScopeMark(kScopeMarkColour, x, y);
    DrawChartInfoBar(chartLst, &currentObject);
  } else {
    // The controller's place is of date, as on the Sky Map.
    int x = 0, y = 0;
    // The date matrix is selected only for this conversion; the J2000 one is restored straight
    // after.
    UseDateMatrix();
    const bool visible =
        EqToFieldPoint(static_cast<FixAngle>(r * hourToFix), static_cast<FixAngle>(d * degToFix), &x, &y) != 0;
    UseJ2000Matrix();
    // Field charts leave out the toolbar strip (11 × scale, unless hidden) and the bottom 20 ×
    // scale band.
    const int right = chartRect.x + chartRect.width - (prefs.chartHideToolBar ? 0 : 11 * scale);
    const int bottom = chartRect.y + chartRect.height - 20 * scale;
    if (visible && x >= chartRect.x && x < right && y >= chartRect.y && y < bottom) {
      currentSelection = -1;
      if (scopeSaveWindow) RestoreScopeArea(scopeMarkX - 8 * scale, scopeMarkY - 8 * scale, &chartRect, window);
      // The telescope's place, in the form of the field's grid.
      DrawPlaceBarOverField(r, d, window);
      scopeMarkX = x;
      scopeMarkY = y;
      SaveScopeArea(window, x - 8 * scale, y - 8 * scale);
      // With the info bar hidden the mark isn't drawn, although its area is still saved.
      if (!prefs.chartHideInfoBar) DrawScopeMark(kScopeMarkColour, x, y);
    } else {
      CentreChartOnRaDec(r, d);
      chartObject.ra = static_cast<float>(r);
      chartObject.dec = static_cast<float>(d);
      Redraw();
    }
  }
  DrawResBitmapScaled(5084, 0, static_cast<int>(24 * screenScaleY), scale * 0.25);
  return 1;
}

void CentreChartOnRaDec(double ra, double dec) {
  // The saved backgrounds no longer match once the view moves.
  FreeScopeBoxBitmaps();
  if (prefs.chartType <= chartHorizonView) {
    chartObject.ra = static_cast<float>(ra);
    chartObject.dec = static_cast<float>(dec);
    SetChartFieldCentre(static_cast<float>(ra), static_cast<float>(dec));
  } else {
    int32_t x = 0, y = 0, z = 0;
    // Field charts centre on the field longitude and latitude. lon = atan2(x, y) in degrees, moved
    // into [0, 360), and lat = asin(z); for example, x = 0, y = 2^24, z = 0 gives (0, 0).
    EqToHorFixed(static_cast<FixAngle>(ra * hourToFix), static_cast<FixAngle>(dec * degToFix), &x, &y, &z);
    double lon = std::atan2(static_cast<double>(x), static_cast<double>(y)) * 180.0 / M_PI;
    if (lon < 0) lon += 360.0;
    double s = z / 16777216.0;
    s = s > 1 ? 1 : (s < -1 ? -1 : s);
    SetChartFieldCentre(static_cast<float>(lon), static_cast<float>(std::asin(s) * 180.0 / M_PI));
  }
  currentSelection = -1;
}

void CentreChartOnScopePosition() { CentreChartOnRaDec(scopeRa, scopeDec); }

void CenterChartOnScope(ObjectRecord* object) {
  int year, month, day, hour, minute, second;
  GetLocalDateTime(&year, &month, &day, &hour, &minute, &second);
  // LST is formed first, and the drive check comes after it.
  const double lst = LocalSiderealTime(year, month, day, hour, minute, second,
                                       static_cast<double>(currentLocation.longitude), currentLocation.gmtOffset);
  if (prefs.scopeDrive == 0) {
    ShowAlert("No drive selected.", "");
    return;
  }
  double ra = 0, dec = 0;
  // The link is closed whether or not the read succeeds; a failed read leaves the chart as it was.
  const int connected = ConnectScope();
  const int read = connected && GetScopePosition(&ra, &dec);
  if (connected) DisconnectScope();
  if (!read) return;
  // The given object takes on the telescope's place.
  if (object) {
    object->ra = static_cast<float>(ra);
    object->dec = static_cast<float>(dec);
  }
  currentSelection = -1;
  if (prefs.chartType <= chartHorizonView) {
    // On plane charts, a place below the horizon ends with an alert and no redraw.
    if (AltitudeFromEQ(lst, ra, dec, currentLocation.latitude) < 0.0) {
      ShowAlert("Your scope doesn't seem to point to the sky", "Check your location information and current time.");
      return;
    }
    int32_t py = 0, px = 0;
    const int scale = GetScreenScale();
    // A hit test runs at the projected point with a tolerance of 3 × scale.
    if (EqToScreenOfDate(chartLst, static_cast<float>(ra), static_cast<float>(dec), &py, &px))
      ChartHitTest(ChartMapX(px), ChartMapY(py), scale * 3);
  } else {
    CentreChartOnRaDec(ra, dec);
  }
  FreeScopeBoxBitmaps();
  Redraw();
}
