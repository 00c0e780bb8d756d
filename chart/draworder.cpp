#include "chart/draworder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/widgets.h"
#include "astro/altaz.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "chart/catalogplot.h"
#include "chart/chartform.h"
#include "chart/colors.h"
#include "chart/fields.h"
#include "chart/helpers.h"
#include "chart/overlays.h"
#include "chart/projection.h"
#include "chart/skyframe.h"
#include "chart/stars.h"
#include "chart/symbols.h"
#include "chart/view.h"
#include "platform/gfx/surface.h"

using platform::ColorRef;
using platform::MakeColorRef;

int chartLeft = 0, chartRight = 240, chartTop = 21, chartBottom = 320;
int chartCentreBelowHorizon = 0;
// The name of the chosen object that is below the horizon.
char chartBelowHorizonName[16] = {};
char chartCentreNoPlace[24] = {};
Rectangle chartClipRect = {0, 21, 240, 299};
int chartObjLimit10 = 1000;
int chartStarLimitInt = 13;
int chartUseFixed = 1;
int chartWrapWidth = 0;
int chartCursorX = 0, chartCursorY = 0;
int chartShiftX = 0, chartShiftY = 0;
DrawWindow* chartOffscreen = nullptr;
double lastCentreRa = 0, lastCentreDec = 0;
double centreApparentRa = 0, centreApparentDec = 0, centreAltitude = 0, centreAzimuth = 0;
Rectangle cursorSaveRect = {0, 0, 0, 0};
Rectangle chartTimeBox = {0, 0, 0, 0};

namespace {
// The date line of the last field info bar, in the field's own coordinates.
Rectangle fieldTimeLine = {0, 0, 0, 0};
// Where the field's top left is on the drawing target of its info bar: 0, 0
// on the field's own offscreen.
int fieldInfoOriginX = 0, fieldInfoOriginY = 0;
// The right ascension and declination the field's bar prints are of date (a
// place handed over as such), not the field's J2000 ones.
bool fieldInfoOfDate = false;
}  // namespace
DrawWindow* cursorSaveWindow = nullptr;
double lastScopeDec = -1000.0;
ColorRef constNameColor = MakeColorRef(153, 153, 153);

namespace {

constexpr int kStarKind = 30;
constexpr int kPlanetKind = 27;
constexpr int kBrightStarCatalog = 54;
constexpr int kHrCatalog = 28;

int ScaledY(double v) { return static_cast<int>(v * screenScaleY); }

// The height of a line of text in that font of the drawing layer.
int TextHeightInFont(int font) {
  const int previous = SetDrawFont(font);
  platform::Dc* dc = GetDrawDC();
  const int height = dc != nullptr ? platform::GetTextExtent(dc, "Ag", 2).cy : 0;
  SetDrawFont(previous);
  return height;
}
int ScaledX(double v) { return static_cast<int>(v * screenScaleX); }

ColorRef NonZero(ColorRef c) { return c == 0 ? 1 : c; }

// The chart form's field-of-view legend over the finished drawing, in the
// lower left corner; where the compass box takes that corner, just above
// the box, so that both stay readable.
void DrawChartFovLegend() {
  if (skyChartForm == nullptr) return;
  DrawChartFovLegendAt(prefs.chartHideCompass == 0);
}

// The chosen object is below the horizon, so the chart shows the zenith: the
// object popup keeps naming the object, and the chart says at its top, on a
// box of its own, that the object is below the horizon.
void DrawBelowHorizonNotice() {
  if (skyChartForm == nullptr || !chartCentreBelowHorizon) return;
  char notice[48];
  if (chartCentreNoPlace[0] != '\0')
    std::snprintf(notice, sizeof notice, "%s: no place, %s", chartBelowHorizonName, chartCentreNoPlace);
  else if (chartBelowHorizonName[0] != '\0')
    std::snprintf(notice, sizeof notice, "%s is below the horizon", chartBelowHorizonName);
  else
    std::snprintf(notice, sizeof notice, "This object is below the horizon");
  const int length = static_cast<int>(std::strlen(notice));
  // The list the chart rebuilt for its time may no longer hold the object.
  if (chartBelowHorizonName[0] != '\0' && GetActiveFormId() == kSkyChartFormId)
    SetPopupLabel(chartObjTrigger, chartBelowHorizonName);
  const int previousFont = SetDrawFont(fontStd);
  const int width = CharsWidth(notice, length) + ScaledX(6);
  const int height = TextHeightInFont(fontStd) + ScaledY(2);
  const Rectangle box{(chartWidth - width) / 2, chartTop + ScaledY(3), width, height};
  const ColorRef previousFore = SetForeColor(chartBackColor);
  FillRectangle(&box, 0);
  SetForeColor(previousFore);
  const ColorRef previousText = SetTextColorRef(NonZero(chartTextColor));
  const ColorRef previousBack = SetBackColor(chartBackColor);
  DrawTextPlain(notice, length, box.x + ScaledX(3), box.y + ScaledY(1));
  SetBackColor(previousBack);
  SetTextColorRef(previousText);
  SetDrawFont(previousFont);
}

// The chosen entry is a body with no place at the chart's time: the notice
// names it and says why.
void NoteCentreWithoutPlace(const SelectionRecord& rec) {
  chartCentreBelowHorizon = 1;
  std::snprintf(chartBelowHorizonName, sizeof chartBelowHorizonName, "%.*s", static_cast<int>(sizeof rec.label),
                rec.label);
  const char* reason =
      BodyNotComputedReason(rec.index, curYear, curMonth, curDay, curHour, curMinute, curSecond);
  std::snprintf(chartCentreNoPlace, sizeof chartCentreNoPlace, "%s", reason ? reason : "not computed");
}

int ListRecordCount() {
  if (!selectionPtr || selectionRecordCount <= 0) return 0;
  return selectionRecordCount < selectionCapacity ? selectionRecordCount : selectionCapacity;
}

// The record index of a list position, 0 when out of range.
int RecordOfPosition(int position) {
  const int count = ListRecordCount();
  int index = 0;
  if (selectionListIndexPtr && position >= 0 && position < selectionCapacity) index = selectionListIndexPtr[position];
  if (index < 0 || index >= count) index = 0;
  return index;
}

void ChartModeHook(void (*hook)()) {
  if (hook) hook();
}

void ProjectCentre(const ObjectRecord& centre, int32_t* planeY, int32_t* planeX, int* ok) {
  const FixAngle ra = static_cast<FixAngle>(centre.ra * hourToFix), dec = static_cast<FixAngle>(centre.dec * degToFix);
  *ok = PlaceIsOfDate(centre.catalog, centre.kind) ? ProjectFixedOfDate(chartLstFix, ra, dec, planeY, planeX)
                                                       : ProjectFixed(chartLstFix, ra, dec, planeY, planeX);
}

void CentreOnZenith() {
  double ra = 0, dec = 0;
  HorToEq(chartLst, 0.0, 3.14159265358979323846 / 2, &ra, &dec);
  ObjectRecord zenith;
  zenith.ra = static_cast<float>(ra);
  zenith.dec = static_cast<float>(dec);
  zenith.magnitude = 16.0f;
  chartObject = zenith;
}

void ResetChartArea() {
  chartLeft = 0;
  chartRight = chartWidth;
  chartTop = ScaledY(21);
  chartBottom = chartHeight;
  chartClipRect = {chartLeft, chartTop, chartRight - chartLeft, chartBottom - chartTop};
}

// The sky fields' view matrices at the chart's time, in the frame of the type.
void SetFieldTime() {
  if (chartTimeValid) return;
  SetChartTime(prefs.chartType == chartEquatorialSky ? 0 : 1, curYear, curMonth, curDay, curHour, curMinute,
               curSecond, 1);
  chartTimeValid = 1;
}

void SkyFieldPath() {
  SetFieldTime();
  const int count = ListRecordCount();
  if (!chartListProjected) {
    const int before = selectionListCount;
    const int keep = currentSelection;
    ProjectObjectList(selectionPtr, count);
    ChartModeHook(chartForm.rebuildListPopups);
    if (selectionListCount == before && keep >= 0) currentSelection = keep;
    chartListProjected = 1;
  }
  if (currentSelection >= 0 && count > 0 && selectionListCount > 0 &&
      selectionPtr[RecordOfPosition(currentSelection < selectionListCount ? currentSelection : 0)].noPlace) {
    // A body with no place at the field's time: nothing to centre on.
    currentSelection = -1;
    if (chartForm.setListSelection) chartForm.setListSelection(kObjPopupEmpty);
  } else if (currentSelection >= 0 && count > 0 && selectionListCount > 0) {
    if (currentSelection >= selectionListCount) currentSelection = 0;
    SelectionRecord& rec = selectionPtr[RecordOfPosition(currentSelection)];
    rec.forceShown = 1;
    if (chartForm.setListSelection) chartForm.setListSelection(currentSelection);
    UnpackSelectionRecord(&chartObject, &rec);
    chartObject.number = rec.number;
    int32_t x, y, z;
    const FixAngle ra = static_cast<FixAngle>(rec.ra * hourToFix), dec = static_cast<FixAngle>(rec.dec * degToFix);
    if (PlaceIsOfDate(rec.catalog, rec.kind)) {
      UseDateMatrix();
      EqToHorFixed(ra, dec, &x, &y, &z);
      UseJ2000Matrix();
    } else {
      EqToHorFixed(ra, dec, &x, &y, &z);
    }
    double lon = std::atan2(static_cast<double>(x), static_cast<double>(y)) * 57.29577951308232;
    if (lon > 360.0) lon -= 360.0;
    if (lon < 0.0) lon += 360.0;
    chartFieldLon = static_cast<float>(lon);
    double s = z / 16777216.0;
    if (s > 1) s = 1;
    if (s < -1) s = -1;
    chartFieldLat = static_cast<float>(std::asin(s) * 57.29577951308232);
  } else if (chartForm.setListSelection) {
    // Without an entry (after a tap on the empty sky of the Sky Map) the
    // field names nothing: "???" stays the Sky Map's word for its sky point.
    chartForm.setListSelection(kObjPopupEmpty);
  }
  if (prefs.starCatalog != 0) OpenStarCatalog(chartZoom);
  OpenObjectIndex(chartZoom);
  fieldTimeLine = Rectangle{0, 0, 0, 0};
  DrawSkyField(selectionPtr, count, &chartRect, chartOffscreen, chartZoom, chartFieldLon, chartFieldLat, 1);
  // The field is drawn in its own coordinates and copied to its place.
  if (fieldTimeLine.width > 0 && chartOffscreen != nullptr)
    chartTimeBox = Rectangle{chartRect.x + fieldTimeLine.x, chartRect.y + fieldTimeLine.y, fieldTimeLine.width,
                             fieldTimeLine.height};
  ChartModeHook(chartForm.keepPictureBox);
  ChartModeHook(chartForm.drawObjectPicture);
  chartCursorX = chartRect.x + chartRect.width / 2;
  chartCursorY = chartRect.y + chartRect.height / 2;
  DrawChartFovLegend();
  if (chartForm.showToolBar) chartForm.showToolBar(prefs.chartHideToolBar ? 0 : 1);
  chartDragging = 0;
  lastCentreRa = chartObject.ra;
  lastCentreDec = chartObject.dec;
}

// Places every selection entry and sets its hidden flag.
void PlaceSelection(int count) {
  for (int i = 0; i < count; ++i) {
    SelectionRecord& rec = selectionPtr[i];
    rec.offChart = 1;
    const int inCategory = selectionCategory <= 0 || selectionCategory > 6 ||
                           CategoryOfKind(rec.kind) == categoryCodes[selectionCategory];
    if (!inCategory) continue;
    if (!(rec.kind == kPlanetKind || rec.magnitude <= chartObjLimit10 || rec.forceShown)) continue;
    // An entry that did not project (below the horizon) has no plane position
    // of this drawing: placing it would draw it where its stale pair points.
    if (rec.viewZ != 0) continue;
    int x, y;
    if (chartDragging) {
      x = rec.screenX + chartShiftX;
      y = rec.screenY + chartShiftY;
    } else {
      x = ChartMapX(rec.viewY);
      y = ChartMapY(rec.viewX);
    }
    rec.screenX = x;
    rec.screenY = y;
    if (y < chartTop || y > chartBottom) continue;
    if (prefs.chartType == chartHorizonView) {
      const int wrap = std::abs(chartWrapWidth);
      if (x < chartLeft)
        x += wrap;
      else if (x > chartRight)
        x -= wrap;
      rec.screenX = x;
    }
    if (x >= chartLeft && x <= chartRight) rec.offChart = 0;
  }
}

void DrawSelectionSymbols(int count, int scale) {
  if (zoomScaleTable[0] < 0.0f) InitZoomFactors(zoomScaleTable);
  const float s = (chartZoom >= 0 && chartZoom < kZoomLevels)
                      ? static_cast<float>(static_cast<int>(screenScaleX)) * zoomScaleTable[chartZoom]
                      : 0.0f;
  for (int i = 0; i < count; ++i) {
    const SelectionRecord& rec = selectionPtr[i];
    if (rec.offChart) continue;
    const int x = rec.screenX, y = rec.screenY;
    if (rec.kind == kStarKind) {
      if (rec.catalog != kBrightStarCatalog) DrawStar(GetDrawWindow(), chartZoom, rec.magnitude / 10, rec.typeCode, x, y);
    } else if (rec.kind == kPlanetKind) {
      DrawObjectSymbol(kPlanetKind, rec.number, x, y);
    } else {
      DrawObjectSymbol(rec.kind, rec.typeCode, x, y);
    }
    if (chartZoom <= 7) continue;
    if (rec.kind == kPlanetKind && (rec.number == 0 || rec.number == 1)) {
      // The Sun's and the Moon's discs to the chart's scale (the point their
      // semidiameter north of their centre), where larger than their icons.
      int32_t ny, nx;
      const FixAngle ra = static_cast<FixAngle>(rec.ra * hourToFix);
      const FixAngle north = static_cast<FixAngle>((rec.dec + rec.size1 / 120.0) * degToFix);
      if (!ProjectFixedOfDate(chartLstFix, ra, north, &ny, &nx)) continue;
      const int r = static_cast<int>(std::lround(std::hypot(ChartMapX(nx) - x, ChartMapY(ny) - y)));
      if (r > kBodyIconRadius * scale) DrawSunOrMoonDisc(rec.number, x, y, r, chartFlipX, chartFlipY);
    } else if (rec.kind == kPlanetKind) {
      DrawCircle(x, y, static_cast<int>(rec.size1 * s), scale >= 2 ? 1 : 0);
    } else if (rec.category != 5 && rec.size1 > 0 && rec.size1 * s > 4.0f) {
      int32_t ny, nx;
      if (!ProjectFixed(chartLstFix, static_cast<FixAngle>(rec.ra * hourToFix),
                        static_cast<FixAngle>((rec.dec + 1.0f) * degToFix), &ny, &nx))
        continue;
      const int xN = ChartMapX(nx), yN = ChartMapY(ny);
      double angle = std::atan2(static_cast<double>(x - xN), static_cast<double>(y - yN)) * 57.29577951308232;
      if (angle < 0) angle += 360.0;
      DrawRotatedEllipse(x, y, rec.size1 * s, rec.size2 * s, static_cast<float>(angle - rec.extra - 90.0),
                         chartFlipX, chartFlipY);
    }
  }
}

void DrawSelectionLabels(int count) {
  const int previous = SetTransparentText(0);
  for (int i = 0; i < count; ++i) {
    const SelectionRecord& rec = selectionPtr[i];
    if (rec.offChart) continue;
    if (SelectionLabelCrowded(selectionPtr, i)) continue;
    const int x = rec.screenX + ScaledX(5);
    if (rec.catalog == kHrCatalog) {
      DrawStarName(rec.number, x, rec.screenY, 1);
    } else {
      char label[sizeof rec.label + 1];
      std::memcpy(label, rec.label, sizeof rec.label);
      label[sizeof rec.label] = 0;
      DrawTextSmall(label, static_cast<int>(std::strlen(label)), x, rec.screenY);
    }
  }
  SetTransparentText(previous);
}

}  // namespace

int SelectionLabelCrowded(const SelectionRecord* records, int i) {
  const SelectionRecord& rec = records[i];
  for (int j = 0; j < i; ++j) {
    const SelectionRecord& other = records[j];
    if (other.offChart) continue;
    if (std::abs(other.screenX - rec.screenX) < 30 && std::abs(other.screenY - rec.screenY) < 10) return 1;
  }
  return 0;
}

void PrepareChartDrawing() {
  chartFlipY = 1;
  if (prefs.chartType == chartHorizonView) {
    chartFlipX = -1;
    chartZoom = horizonZoom;
  } else {
    chartFlipX = 1;
    chartZoom = skyChartZoom;
  }
  if (chartZoom < 0) chartZoom = 0;
  if (chartZoom > kMaxZoomLevel) chartZoom = kMaxZoomLevel;
  SetChartFontSizes(chartZoom);
  ApplyViewOrientation(chartZoom, &chartFlipX, &chartFlipY);
  GetZoomMagLimits(chartZoom, &chartStarLimit, &chartObjectLimit);
  chartObjLimit10 = static_cast<int>(chartObjectLimit * 10);
  chartStarLimitInt = static_cast<int>(chartStarLimit);
  ResetChartArea();
  UpdateChartClock(0);
  SetChartColourValues();
}

void TurnSkyMapToCentre(ObjectRecord* centre, float* rotation, float lstHours) {
  if (prefs.chartType != chartSkyMap || !centre || !rotation) return;
  const float turned =
      static_cast<float>(AzimuthFromEQ(lstHours, centre->ra, centre->dec, currentLocation.latitude) - 180.0);
  RotateChartLists(static_cast<int>(turned - *rotation));
  *rotation = turned;
  SetChartRotationFix(static_cast<int>(turned));
}

void ProjectListRecord(SelectionRecord* rec, float lstHours) {
  if (rec->noPlace) {  // a body outside its theory's range: never drawn
    rec->offChart = rec->viewZ = 1;
    return;
  }
  // The bodies' places are of date, the catalogs' J2000.
  const bool ofDate = PlaceIsOfDate(rec->catalog, rec->kind);
  int ok;
  if (prefs.chartFloatMath == 0) {
    const FixAngle lst = static_cast<FixAngle>(lstHours * hourToFix), ra = static_cast<FixAngle>(rec->ra * hourToFix),
                   dec = static_cast<FixAngle>(rec->dec * degToFix);
    ok = ofDate ? ProjectFixedOfDate(lst, ra, dec, &rec->viewX, &rec->viewY)
                : ProjectFixed(lst, ra, dec, &rec->viewX, &rec->viewY);
  } else {
    ok = ofDate ? EqToScreenOfDate(lstHours, rec->ra, rec->dec, &rec->viewX, &rec->viewY)
                : EqToScreen(lstHours, rec->ra, rec->dec, &rec->viewX, &rec->viewY);
  }
  rec->offChart = ok ? 0 : 1;
  rec->viewZ = rec->offChart;
}

void ProjectChartListForType() {
  const int count = ListRecordCount();
  if (prefs.chartType <= chartHorizonView) {
    // The drawing projects the list again and places it on the screen.
    for (int i = 0; i < count; ++i) ProjectListRecord(&selectionPtr[i], chartLst);
    chartListProjected = 0;
    return;
  }
  SetFieldTime();
  ProjectObjectList(selectionPtr, count);
  chartListProjected = 1;
}

void ReprojectChartLists(float lstHours, int* listProjected, int* starsProjected, int* dragging) {
  if (*listProjected == 0) {
    if (selectionPtr && selectionRecordCount >= GetListCapacity()) selectionRecordCount = GetListCapacity() - 5;
    const int count = ListRecordCount();
    for (int i = 0; i < count; ++i) {
      if (i % 100 == 99) ShowWaitCursor(1);
      ProjectListRecord(&selectionPtr[i], lstHours);
    }
    ChartModeHook(chartForm.rebuildListPopups);
    HideWaitCursor(0);
    *listProjected = 1;
    *dragging = 0;
  }
  if (*starsProjected == 0) {
    LoadDefaultStars(1);
    const FixAngle lstFix = static_cast<FixAngle>(lstHours * hourToFix);
    for (int i = 0; i < kBrightStarListSize; ++i) {
      if (i % 100 == 99) ShowWaitCursor(1);
      BrightStar& star = brightStarList[i];
      if (star.hidden < 0) continue;  // an empty slot
      int ok;
      if (prefs.chartFloatMath == 0)
        ok = ProjectFixed(lstFix, star.ra, star.dec, &star.projected[0], &star.projected[1]);
      else
        ok = EqToScreen(lstHours, static_cast<float>(star.ra / 16777216.0 * 12.0 / 3.14159265358979323846),
                        static_cast<float>(star.dec / 16777216.0 * 180.0 / 3.14159265358979323846),
                        &star.projected[0], &star.projected[1]);
      star.hidden = ok ? 0 : 1;
    }
    HideWaitCursor(0);
    *starsProjected = 1;
    *dragging = 0;
  }
}

namespace {

// The moment of a foot's time line: the short date, then the time as every
// foot shows it ("21:30 LT" when it is now, "21:30 set" otherwise).
void FormatFootMoment(char* out, std::size_t size, const CivilTime& moment) {
  char date[kDateTextSize], time[kFootTimeSize];
  FormatDateShort(date, sizeof date, moment.day, moment.month, moment.year);
  FormatFootTime(time, sizeof time, moment);
  std::snprintf(out, size, "%s %s", date, time);
}

}  // namespace

void FormatChartInfoLines(double lstHours, const ObjectRecord* centre, char* line1, int size1, char* line2,
                          int size2) {
  char first[32], second[32], mag[16];
  std::snprintf(mag, sizeof mag, "%0.1f", static_cast<double>(centre->magnitude));
  // The line names its frame: the apparent place of date, or the altitude
  // and azimuth.
  if (prefs.mountType == 0) {
    HMSToStr(first, sizeof first, centreApparentRa);
    DegToStr(second, sizeof second, centreApparentDec);
    std::snprintf(line1, static_cast<size_t>(size1), "of date %s %s %s", first, second, mag);
  } else {
    DegToStr(first, sizeof first, centreAltitude);
    DegToStr(second, sizeof second, centreAzimuth);
    std::snprintf(line1, static_cast<size_t>(size1), "Alt %s Az %s %s", first, second, mag);
  }
  const int lstH = static_cast<int>(lstHours);
  const int lstM = static_cast<int>(lstHours * 60 - lstH * 60);
  char when[kDateTextSize + kFootTimeSize];
  FormatFootMoment(when, sizeof when, CivilTime{curYear, curMonth, curDay, curHour, curMinute, curSecond});
  std::snprintf(line2, static_cast<size_t>(size2), "%s  LST:%02d:%02d  ", when, lstH, lstM);
}

void ComputeCentrePlace(const ObjectRecord* centre) {
  if (!centre) return;
  const int mode = PlaceIsOfDate(centre->catalog, centre->kind) ? -1 : prefs.correctionMode;
  ApparentAltAz(centre->ra, centre->dec, &centreApparentRa, &centreApparentDec, &centreAltitude, &centreAzimuth, mode,
                curYear, curMonth, curDay, curHour, curMinute, curSecond);
}

int ChartCompassTop(int height) { return height - ScaledX(10) - ScaledY(21); }

namespace {

// The legend's top left on a chart of that height: in the lower left corner,
// or just above the compass box there.
int LegendTop(int height, bool aboveCompass) {
  return aboveCompass ? ChartCompassTop(height) - ScaledY(23) : height - ScaledY(23);
}

Rectangle Intersection(const Rectangle& a, const Rectangle& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return Rectangle{0, 0, 0, 0};
  return Rectangle{left, top, right - left, bottom - top};
}

Rectangle Shifted(const Rectangle& r, int dx, int dy) {
  if (r.width <= 0 || r.height <= 0) return r;
  return Rectangle{r.x + dx, r.y + dy, r.width, r.height};
}

}  // namespace

ChartFoot ChartFootLayout(int width, int height) {
  ChartFoot foot;
  const Rectangle whole{0, 0, width, height};
  const bool compass = prefs.chartHideCompass == 0;
  if (compass) foot.compass = Intersection(AzAltCompassBox(0, ChartCompassTop(height)), whole);
  if (skyChartForm != nullptr) {
    Rectangle box = FovLabelBox(0, LegendTop(height, compass), chartZoom);
    if (!compass) box.height = height - box.y;  // in the corner, down to the foot
    foot.legend = Intersection(box, whole);
  }
  // The chart fills the screen down to its foot: the strip's place on it.
  const Rectangle strip = ChartToolbarStrip();
  if (strip.width > 0) foot.toolbar = Intersection(Shifted(strip, 0, height - chartHeight), whole);
  const Rectangle corner = ChartCornerButtons();
  if (corner.width > 0) foot.corner = Intersection(Shifted(corner, 0, height - chartHeight), whole);
  if (skyChartForm != nullptr) foot.picture = Intersection(Shifted(chartPictureBox, 0, height - chartHeight), whole);
  // The place line whole above the foot, the date line whole above it.
  const int placeHeight = TextHeightInFont(fontStd), dateHeight = TextHeightInFont(fontSmall);
  foot.placeY = std::min(height - ScaledY(12), height - placeHeight);
  foot.dateY = std::min(foot.placeY - ScaledY(10), foot.placeY - dateHeight);
  const int bandTop = foot.dateY - ScaledY(1);
  // Right of the compass's dials, and right of the legend (the lines stay
  // where they are when the user shows or hides the compass, which moves
  // the legend into the band's rows).
  foot.placeX = ScaledX(7) + ScaledY(40);
  if (foot.legend.width > 0)
    foot.placeX = std::max(foot.placeX, foot.legend.x + foot.legend.width + ScaledX(4));
  foot.dateX = foot.placeX + ScaledX(6);
  if (prefs.chartHideInfoBar == 0) {
    // Left of the lines the compass's box or the legend's reaches the foot,
    // the band starting where it ends: no line of the sky shows between or
    // under them.
    const bool legendInBand = foot.legend.width > 0 && foot.legend.y + foot.legend.height > bandTop;
    int left = 0;
    if (legendInBand)
      left = foot.legend.x + foot.legend.width;
    else if (foot.compass.width > 0)
      left = foot.placeX - ScaledX(2);
    foot.band = Intersection(Rectangle{left, bandTop, width - left, height - bandTop}, whole);
  }
  return foot;
}

void FenceChartLabels(const Rectangle& field, const ChartFoot& foot) {
  TextFence fence;
  fence.inside = field;
  fence.KeepOut(Shifted(foot.compass, field.x, field.y));
  fence.KeepOut(Shifted(foot.legend, field.x, field.y));
  fence.KeepOut(Shifted(foot.band, field.x, field.y));
  fence.KeepOut(Shifted(foot.toolbar, field.x, field.y));
  fence.KeepOut(Shifted(foot.picture, field.x, field.y));
  SetTextFence(&fence);
}

// In the corner the legend's background reaches the chart's foot, beside the
// band of the lines.
void DrawChartFovLegendAt(bool aboveCompass) {
  DrawFovLabel(0, LegendTop(chartHeight, aboveCompass), chartZoom, aboveCompass ? 0 : chartHeight);
}

namespace {

// Where a foot's place line must end: before the toolbar's strip or the
// corner's buttons where they reach its rows, else at the band's end.
int PlaceLineRight(const ChartFoot& foot) {
  const int placeBottom = foot.placeY + TextHeightInFont(fontStd);
  int right = foot.band.width > 0 ? foot.band.x + foot.band.width : foot.placeX + 1000;
  for (const Rectangle& r : {foot.toolbar, foot.corner})
    if (r.width > 0 && r.y < placeBottom && r.y + r.height > foot.placeY) right = std::min(right, r.x - 1);
  return right;
}

// The date line and the place line on the foot's band (moved by dx, dy),
// cleared first: no line or label of the sky and nothing of an earlier,
// longer line shows between their letters.
void DrawFootLines(const ChartFoot& foot, const char* place, const char* date, ColorRef back, int dx, int dy) {
  const ColorRef previousFore = SetForeColor(back);
  const Rectangle band = Shifted(foot.band, dx, dy);
  FillRectangle(&band, 0);
  SetForeColor(previousFore);
  SetDrawFont(fontStd);
  DrawTextSmall(date, static_cast<int>(std::strlen(date)), foot.dateX + dx, foot.dateY + dy);
  DrawFootPlaceLine(foot, place, dx, dy, true);
}

}  // namespace

void DrawFootPlaceLine(const ChartFoot& foot, const char* place, int dx, int dy, bool magnitudeLast) {
  SetDrawFont(fontStd);
  char line[128];
  std::snprintf(line, sizeof line, "%s", place);
  const int room = PlaceLineRight(foot) - foot.placeX;
  const auto width = [&line] { return CharsWidth(line, static_cast<int>(std::strlen(line))); };
  if (width() > room) {
    char* out = line;
    for (const char* in = line; *in != '\0'; ++in)
      if (!(in[0] == ' ' && in[1] == ' ')) *out++ = *in;
    *out = '\0';
  }
  if (width() > room && std::strncmp(line, "of date ", 8) == 0) {
    std::memmove(line, line + 3, std::strlen(line + 3) + 1);
    line[0] = 'D';
  }
  if (width() > room) SetDrawFont(fontSmall);
  if (width() > room && magnitudeLast) {
    if (char* last = std::strrchr(line, ' ')) *last = '\0';
  }
  // Whole or not at all: never cut by the buttons at its end.
  if (width() <= room) DrawTextPlain(line, static_cast<int>(std::strlen(line)), foot.placeX + dx, foot.placeY + dy);
  SetDrawFont(fontStd);
}

void DrawChartInfoBar(double lstHours, ObjectRecord* centre) {
  if (!centre) return;
  ComputeCentrePlace(centre);
  chartTimeBox = Rectangle{0, 0, 0, 0};
  if (prefs.chartHideInfoBar) return;
  SetBackColor(chartBackColor);
  SetTextColorRef(ChartStatusTextColour());
  const int previousFont = SetDrawFont(0);
  const int previousTransparent = SetTransparentText(0);
  if (centre->kind < 0 || centre->kind > 41) centre->kind = 0;
  if (centre->constellation < 0 || centre->constellation > 88) centre->constellation = 0;
  char line1[96], line2[96];
  FormatChartInfoLines(lstHours, centre, line1, sizeof line1, line2, sizeof line2);
  const ChartFoot foot = ChartFootLayout(chartWidth, chartBottom);
  chartTimeBox = Rectangle{foot.dateX, foot.dateY, chartWidth - ScaledX(31) - foot.dateX, foot.placeY - foot.dateY};
  SetForeColor(chartRed);
  DrawFootLines(foot, line1, line2, chartBackColor, 0, 0);
  SetDrawFont(previousFont);
  SetTransparentText(previousTransparent ? previousTransparent : 1);
}

void DrawFieldPlaceInfoBar(const Rectangle* field, double raHours, double decDeg, bool ofDate) {
  const FixAngle raFix = static_cast<FixAngle>(raHours * hourToFix);
  const FixAngle decFix = static_cast<FixAngle>(decDeg * degToFix);
  FixAngle lon = raFix / 15, lat = decFix;
  // The place is turned to the frame the bar prints (fieldAltAzGrid): a
  // view-frame place printed as a right ascension and declination would put
  // the azimuth and altitude in their places.
  if (fieldAltAzGrid) {
    int32_t vx = 0, vy = 0, vz = 0;
    if (ofDate) UseDateMatrix();
    EqToHorFixed(raFix, decFix, &vx, &vy, &vz);
    if (ofDate) UseJ2000Matrix();
    lon = 105414357 - FixAtan2(vx, vy);
    lat = FixAsinSlow(vz);
  }
  // Drawn on the form's window, not on the field's own offscreen: the lines
  // go to the field's foot where the field is on it, and the compass box,
  // taller than the foot it sits in, stays inside the field.
  fieldInfoOriginX = field->x;
  fieldInfoOriginY = field->y;
  fieldInfoOfDate = ofDate;
  ClipRectangle(field);
  DrawFieldInfoBar(field, nullptr, lon, lat, fieldLonFix, fieldLatFix);
  ClipToWindow();
  fieldInfoOriginX = fieldInfoOriginY = 0;
  fieldInfoOfDate = false;
}

void DrawFieldInfoBar(const Rectangle* field, const SelectionRecord* entry, FixAngle lon, FixAngle lat,
                      FixAngle compassAzimuth, FixAngle compassAltitude) {
  if (!field) return;
  const int H = field->height;
  const ColorRef previousBack = SetBackColor(RgbToColorRef(&fieldBackColor));
  SetTextColorRef(RgbToColorRef(&fieldTextColor));
  if (lon < 0) lon += 105414357;
  if (lon > 105414357) lon -= 105414357;
  FixAngle az, alt;
  if (chartFrame == 0) {
    ScreenToHorFixed(field, field->x + field->width / 2, field->y + field->height / 2, &alt, &az);
  } else {
    az = kFixFullTurn - compassAzimuth;
    alt = compassAltitude;
  }
  SetTextFence(nullptr);
  const int ox = fieldInfoOriginX, oy = fieldInfoOriginY;
  DrawAzAltCompass(ox, oy + ChartCompassTop(H), az, alt);
  if (prefs.chartHideInfoBar) {
    SetBackColor(previousBack);
    SetDrawFont(0);
    return;
  }
  SetDrawFont(0);
  const int previousTransparent = SetTransparentText(0);
  int32_t lstFix = kFixPi - chartLstOffset;
  if (lstFix < 0) lstFix += 105414357;
  const int lstH = lstFix / 4392264, lstM = (lstFix % 4392264) / 73204;
  // The moment the field's view was built for: the chart's, or that of the
  // form that lends the field.
  char when[kDateTextSize + kFootTimeSize];
  FormatFootMoment(when, sizeof when,
                   CivilTime{chartTimeCache[0], chartTimeCache[1], chartTimeCache[2], chartTimeCache[3],
                             chartTimeCache[4], 0});
  char dateLine[96];
  std::snprintf(dateLine, sizeof dateLine, "%s  LST:%02d:%02d", when, lstH, lstM);
  const ChartFoot foot = ChartFootLayout(field->width, H);
  fieldTimeLine = Rectangle{foot.dateX, foot.dateY, std::max(0, field->width - ScaledX(31) - foot.dateX),
                            foot.placeY - foot.dateY};
  char mag[16] = "";
  if (entry) std::snprintf(mag, sizeof mag, "%0.1f", entry->magnitude * 0.1);
  char lonText[32], latText[32], line[96];
  // The line names its frame: the altitude and azimuth of the grid, or the
  // equator of J2000 (the field's) or of date.
  if (fieldAltAzGrid) {
    DegFixToStr(lonText, sizeof lonText, lon);
    DegFixToStr(latText, sizeof latText, lat);
    std::snprintf(line, sizeof line, "Alt %s  Az %s  %s", latText, lonText, mag);
  } else {
    HmsFixToStr(lonText, sizeof lonText, lon);
    DegFixToStr(latText, sizeof latText, lat);
    std::snprintf(line, sizeof line, "%s %s  %s  %s", fieldInfoOfDate ? "of date" : "J2000", lonText, latText, mag);
  }
  DrawFootLines(foot, line, dateLine, RgbToColorRef(&fieldBackColor), ox, oy);
  SetDrawFont(0);
  SetTransparentText(previousTransparent ? previousTransparent : 1);
  SetBackColor(previousBack);
}

void DrawSkyChart() {
  const int scale = GetScreenScale() < 1 ? 1 : GetScreenScale();
  lastScopeDec = -1000.0;
  const int darkBack = ChartBackgroundDark();
  if (prefs.nightMode != 0)
    constNameColor = MakeColorRef(238, 0, 0);
  else if (darkBack)
    constNameColor = MakeColorRef(153, 153, 153);
  else
    constNameColor = MakeColorRef(0, 0, 0);
  PrepareChartDrawing();
  chartRect = {0, ScaledY(21), chartWidth, chartHeight - ScaledY(21)};
  chartTimeBox = Rectangle{0, 0, 0, 0};
  if (prefs.chartType >= chartWholeSky) {
    SkyFieldPath();
    return;
  }

  // ---- Sky Map and Horizon View ----
  SetChartColours();
  InvalidateChartTime();
  ResetChartArea();
  if (scale != 1 && zoomPixelScale[0] == 65536)
    for (int i = 0; i < kZoomLevels; ++i) zoomPixelScale[i] *= scale;
  chartRect = {0, chartTop, chartWidth, chartHeight};
  ReprojectChartLists(chartLst, &chartListProjected, &chartTimeValid, &chartDragging);
  chartScale = zoomPixelScale[chartZoom];
  if (prefs.chartType == chartHorizonView)
    chartScale = static_cast<int32_t>((static_cast<int64_t>(chartScale) * 13421772) >> 24);
  chartScaleX = chartFlipX * chartScale;
  chartScaleY = chartFlipY * chartScale;
  chartUseFixed = prefs.chartFloatMath == 0;
  // The centre is the current entry; the map turns toward it (taking the entry
  // after the turn would face the map toward the centre of the drawing before).
  const int count = ListRecordCount();
  if (currentSelection >= 0 && count > 0 && selectionPtr[RecordOfPosition(currentSelection)].noPlace) {
    // A body outside its theory's range at the chart's time has no place to
    // centre on: the map shows the zenith and says why.
    NoteCentreWithoutPlace(selectionPtr[RecordOfPosition(currentSelection)]);
    currentSelection = -1;
    CentreOnZenith();
  } else if (currentSelection >= 0 && count > 0) {
    SelectionRecord& rec = selectionPtr[RecordOfPosition(currentSelection)];
    rec.forceShown = 1;
    UnpackSelectionRecord(&chartObject, &rec);
    chartObject.number = rec.number;
    chartCentreBelowHorizon = 0;
    chartCentreNoPlace[0] = '\0';
  } else if (chartCentreBelowHorizon) {
    // The chosen object is still below the horizon: the map keeps showing the
    // zenith of the chart's time, so the cursor stays on the zenith's mark
    // instead of following the sky point the zenith was at an earlier time.
    CentreOnZenith();
  }
  if (prefs.chartType == chartSkyMap && prefs.chartRedrawMode != 1)
    TurnSkyMapToCentre(&chartObject, &chartRotation, chartLst);
  int32_t y0 = 0, x0 = 0;
  int ok;
  ProjectCentre(chartObject, &y0, &x0, &ok);
  if (!ok) {
    if (currentSelection >= 0 && count > 0) {
      const SelectionRecord& rec = selectionPtr[RecordOfPosition(currentSelection)];
      chartCentreBelowHorizon = 1;
      chartCentreNoPlace[0] = '\0';
      std::snprintf(chartBelowHorizonName, sizeof chartBelowHorizonName, "%.*s", static_cast<int>(sizeof rec.label),
                    rec.label);
    }
    currentSelection = -1;
    CentreOnZenith();
    ProjectCentre(chartObject, &y0, &x0, &ok);
    if (!ok) y0 = x0 = 0;
  }
  if (currentSelection >= 0 && count > 0 && chartForm.setListSelection) chartForm.setListSelection(currentSelection);
  chartCentreX = chartWidth / 2 + (static_cast<int32_t>((static_cast<int64_t>(chartScaleX) * x0) >> 24) >> 10);
  chartCentreY = chartHeight / 2 + (static_cast<int32_t>((static_cast<int64_t>(chartScaleY) * y0) >> 24) >> 10);
  chartCentredSelection = currentSelection;
  lastCentreRa = chartObject.ra;
  lastCentreDec = chartObject.dec;
  chartWrapWidth = -std::abs(static_cast<int>(chartScaleX / 16777216.0 * 360 * 256));

  // The cursor: the place of the centre's object.
  {
    int32_t cy = 0, cx = 0;
    int placed = 0;
    if (chartUseFixed)
      ProjectCentre(chartObject, &cy, &cx, &placed);
    else
      placed = PlaceIsOfDate(chartObject.catalog, chartObject.kind)
                   ? EqToScreenOfDate(chartLst, chartObject.ra, chartObject.dec, &cy, &cx)
                   : EqToScreen(chartLst, chartObject.ra, chartObject.dec, &cy, &cx);
    chartCursorX = ChartMapX(cx);
    chartCursorY = ChartMapY(cy);
  }

  // The labels stay whole inside the chart and off its foot.
  FenceChartLabels(chartClipRect, ChartFootLayout(chartClipRect.width, chartClipRect.height));
  // A label that would cover another is left out: the constellations' and
  // the bright stars' first, then the objects' in the selection's order. The
  // cursor's object is always named: its label's place is kept from the
  // start.
  KeepLabelsApart(true);
  char cursorLabel[sizeof(SelectionRecord::label) + 1] = "";
  if (currentSelection >= 0 && count > 0) {
    const SelectionRecord& rec = selectionPtr[RecordOfPosition(currentSelection)];
    if (rec.catalog != kHrCatalog) {
      std::memcpy(cursorLabel, rec.label, sizeof rec.label);
      cursorLabel[sizeof rec.label] = 0;
    }
  }
  const auto cursorLabelAt = [&](bool reserve) {
    if (cursorLabel[0] == '\0') return;
    const int previousFont = chartLabelFonts.centre >= 0 ? SetDrawFont(chartLabelFonts.centre) : -1;
    // Right of the cursor's mark: no part of the mark among its letters.
    const int lx = chartCursorX + CursorMarkRightReach() + ScaledX(3), ly = chartCursorY - static_cast<int>(screenScaleY);
    const int length = static_cast<int>(std::strlen(cursorLabel));
    if (reserve)
      ReserveLabel(cursorLabel, length, lx, ly, prefs.fontSize == 0);
    else if (prefs.fontSize == 0)
      DrawTextSmall(cursorLabel, length, lx, ly);
    else
      DrawTextPlain(cursorLabel, length, lx, ly);
    if (previousFont >= 0) SetDrawFont(previousFont);
  };
  cursorLabelAt(true);
  SetForeColor(chartBackColor);
  ClipRectangle(&chartClipRect);
  DrawWindow* previousTarget = nullptr;
  if (chartOffscreen) previousTarget = SetDrawWindow(chartOffscreen);
  if (!chartDragging) {
    const Rectangle area = chartRect;
    FillRectangle(&area, 0);
  }
  SetBackColor(chartBackColor);

  if (chartZoom < 8) {
    if (prefs.chartType == chartSkyMap)
      DrawPolarGrid(chartLst, static_cast<int>(chartObject.ra), static_cast<int>(chartObject.dec), chartZoom,
                    chartGridColor, chartDimColor, 1, 15, chartLeft, chartRight, chartTop, chartBottom);
    else
      DrawCompassLabels(chartZoom, chartGridColor, chartRed, chartTextColor, chartScale, chartCentreX, chartCentreY);
  } else if (prefs.chartType == chartHorizonView) {
    DrawCompassLabels(chartZoom, chartGridColor, chartRed, chartTextColor, chartScale, chartCentreX, chartCentreY);
  }
  if (prefs.chartEcliptic) DrawEcliptic(chartLst, chartRed, chartLeft, chartRight);

  SetForeColor(chartLineColor);
  SetTextColorRef(darkBack ? chartDimColor : chartBlack);
  ShiftBrightStars(chartShiftX, chartShiftY, chartDragging);
  DrawConstellations(chartLst, constNameColor, chartLineColor, chartLeft, chartRight, chartTop, chartBottom,
                     chartDragging, chartZoom);

  SetForeColor(chartLabelColor);
  SetTextColorRef(NonZero(chartTextColor));
  SetBackColor(chartBackColor);
  PlaceSelection(count);

  if (prefs.chartStarsMode != 1 && chartZoom != 0) {
    SetForeColor(chartStarColor);
    SetTextColorRef(prefs.chartBackground == 2 && prefs.nightMode == 0 ? chartBlack : NonZero(chartTextColor));
    DrawBrightStars(chartZoom, chartStarLimitInt, chartLeft, chartRight, chartTop, chartBottom);
    if (chartZoom > 3) {
      if (prefs.chartStarsMode == 0) {
        SetForeColor(chartStarColor);
        ClearStarHitBuffer();
        PlotCatalogStars(chartCentreX, chartCentreY, chartUseFixed, 1, static_cast<float>(chartScale), chartLst,
                         chartObject.ra, chartObject.dec, chartZoom, chartFlipX, chartFlipY);
      } else if (prefs.chartStarsMode == 2) {
        ClearChartHitBuffers();
      }
    }
    if (prefs.chartObjDrilldown) {
      ClearObjectHitBuffer();
      PlotIndexObjects(selectionPtr, count, &chartRect, 0, 0, chartZoom, static_cast<FixAngle>(chartLst * hourToFix),
                       0, 0, 0, 0, 0, 0);
    }
  }

  SetForeColor(chartLabelColor);
  SetTextColorRef(NonZero(chartTextColor));
  SetBackColor(chartBackColor);
  DrawSelectionSymbols(count, scale);
  if (prefs.chartObjNames) DrawSelectionLabels(count);

  if (chartOffscreen && previousTarget) {
    CopyRectangle(chartOffscreen, previousTarget, &chartClipRect, chartLeft, chartTop, 0);
    SetDrawWindow(previousTarget);
  }
  chartShiftX = chartShiftY = 0;
  SetBackColor(chartBackColor);
  SetTextColorRef(chartRed);
  DrawHorizonLetters(0, 0);

  SetForeColor(chartBackColor);
  SetTextColorRef(chartDimColor);
  if (prefs.chartStarsLegend)
    DrawStarLegend(GetDisplayWindow(), chartZoom, ScaledX(6), ScaledY(21) + ScaledY(40),
                   static_cast<int>(chartStarLimit + 0.5f));
  SetForeColor(chartTextColor);
  const float zoomFactor = ChartZoomFactor(chartZoom);
  if (prefs.chartTelrad) DrawFieldCircles(chartCursorX, chartCursorY, zoomFactor, darkBack ? chartRed : chartBlack);
  SetForeColor(chartTextColor);
  if (prefs.chartCcdFov && chartZoom > 6)
    DrawCcdFrame(chartCursorX, chartCursorY, zoomFactor, chartDimColor, chartLeft, chartRight, chartTop, chartBottom);
  if (prefs.chartEyepieceFov)
    DrawEyepieceField(chartCursorX, chartCursorY, zoomFactor, chartDimColor, chartLeft, chartRight, chartTop,
                      chartBottom);

  cursorSaveRect = {chartCursorX - 8 * scale, chartCursorY - 8 * scale, 78 * scale, 28 * scale};
  // The screen under the cursor, as it is before the cursor and its label
  // are drawn: a tap that moves the cursor puts it back.
  if (cursorSaveWindow == nullptr)
    cursorSaveWindow = CreateDibWindow(cursorSaveRect.width, cursorSaveRect.height, 16, nullptr);
  if (cursorSaveWindow != nullptr && GetDisplayWindow())
    CopyRectangle(GetDisplayWindow(), cursorSaveWindow, &cursorSaveRect, 0, 0, 0);

  SetTextColorRef(NonZero(chartTextColor));
  KeepLabelsApart(false);  // the cursor's object is always named
  if (currentSelection >= 0 && count > 0) {
    const SelectionRecord& rec = selectionPtr[RecordOfPosition(currentSelection)];
    if (rec.kind != kPlanetKind && rec.magnitude > chartObjLimit10)
      DrawObjectSymbol(chartObject.kind, chartObject.number, chartCursorX, chartCursorY);
    cursorLabelAt(false);
  }
  // The compass shows this drawing's centre, not the last one's.
  ComputeCentrePlace(&chartObject);
  SetTextFence(nullptr);
  DrawAzAltCompass(0, ChartCompassTop(chartBottom), static_cast<FixAngle>(centreAzimuth * degToFix),
                   static_cast<FixAngle>(centreAltitude * degToFix));
  DrawCursorMark(chartCursorX, chartCursorY);
  DrawChartInfoBar(static_cast<double>(chartLst), &chartObject);
  DrawChartFovLegend();
  DrawBelowHorizonNotice();
  if (chartOffscreen && previousTarget) CopyRectangle(previousTarget, chartOffscreen, &chartClipRect, chartLeft, chartTop, 0);
  ClipToWindow();
  ChartModeHook(chartForm.keepPictureBox);
  ChartModeHook(chartForm.drawObjectPicture);
  SetTextColorRef(chartBlack);
  if (!chartDragging && chartForm.showToolBar) chartForm.showToolBar(prefs.chartHideToolBar ? 0 : 1);
  chartDragging = 0;
}
