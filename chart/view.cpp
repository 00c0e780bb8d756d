#include "chart/view.h"

#include <cstdlib>
#include <cstring>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "app/home.h"
#include "app/location.h"
#include "app/prefpages.h"
#include "app/startup.h"
#include "astro/calendar.h"
#include "astro/sidereal.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "chart/colors.h"
#include "chart/helpers.h"
#include "chart/overlays.h"
#include "chart/projection.h"
#include "chart/scopemark.h"
#include "chart/skyframe.h"
#include "chart/stars.h"
#include "chart/taps.h"
#include "scope/dispatch.h"
#include "scope/encoder.h"

float zoomScaleTable[kZoomLevels] = {-1.0f};
int32_t zoomPixelScale[kZoomLevels] = {65536,   91750,   115015,  153354,   230031,   306708,   458752,
                                       688128,  1376256, 2752512, 5505024, 9175000, 13762560, 16500000};
const float zoomFovTable[kZoomLevels] = {110.0f, 100.0f, 92.0f, 87.0f, 70.0f, 61.1f, 40.1f,
                                         26.65f, 13.4f,  6.7f,  3.55f, 2.05f, 1.35f, 0.7f};
const char* const zoomLabels[kZoomLevels] = {"180\xB0", "150\xB0", "120\xB0", "90\xB0",  "60\xB0",
                                             "45\xB0",  "30\xB0",  "20\xB0",  "10\xB0",  "5\xB0",
                                             "2.5\xB0", "1.5\xB0", "1\xB0",   "0.5\xB0"};

int chartZoom = -1;
int skyChartZoom = -1;
int horizonZoom = -1;
int chartFlipX = 1, chartFlipY = 1;
float chartStarLimit = 13.0f, chartObjectLimit = 100.0f;
float chartRotation = 0.0f;
ObjectRecord chartObject;
float chartFieldLon = 0.0f, chartFieldLat = 0.0f;
int chartCentredSelection = -1;
int chartTracks = 0;
int chartStandalone = 1;
int chartScopeTracking = 0;
int chartDragging = 0;
Rectangle chartRect = {0, 0, 0, 0};

uint32_t chartClockTick = 0;
float chartLst = 0.0f;
FixAngle chartLstFix = 0;
float lastChartLst = -1.0f;
int chartTimeValid = 0;
int chartListProjected = 0;
int chartFrame = 0;
int chartTimeCache[5] = {0, 0, 0, 0, 0};
int chartTimeSecond = -1;

namespace {

// The divisor of each level's factor: 1.5 x the label's degrees.
constexpr float kZoomFactorDivisors[kZoomLevels] = {270.0f, 225.0f, 180.0f, 135.0f, 90.0f, 67.5f, 45.0f,
                                                    30.0f,  15.0f,  7.5f,   3.75f, 2.25f, 1.5f,  0.75f};

float ComputeChartLst(int year, int month, int day, int hour, int minute, int second) {
  SetChartPrecession(year, month, day, hour, minute, second);
  return static_cast<float>(LocalSiderealTime(year, month, day, hour, minute, second,
                                              static_cast<double>(currentLocation.longitude),
                                              currentLocation.gmtOffset));
}

void RedrawChart() {
  if (chartForm.redraw) chartForm.redraw();
}

// The minute of the clock the chart's clock last took while the time was the
// clock's: the chart takes each new minute, so that its sky and its feet read
// now.
CivilTime clockMinute{};

bool SameMinute(const CivilTime& a, const CivilTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

// The sidereal time, the view's terms, the list's bodies and the Moon icon
// of the program's moment at the program's place.
void TakeProgramMoment() {
  const CivilTime m = ProgramMoment();
  chartLst = ComputeChartLst(m.year, m.month, m.day, m.hour, m.minute, m.second);
  chartLstFix = static_cast<FixAngle>(chartLst * hourToFix);
  chartTimeValid = 0;
  chartListProjected = 0;
  RefreshSelectionPositions(m.year, m.month, m.day, m.hour, m.minute);
  SetChartRotationFix(static_cast<int>(chartRotation));
  GetMoonBitmap(m.year, m.month, m.day, m.hour);
  clockMinute = ProgramMomentIsNow() ? m : CivilTime{};
}

}  // namespace

void ClearStarHitBuffer() {
  if (!starBuffer) return;
  const uint32_t mark = static_cast<uint32_t>(kStarBufferEndMark);
  for (int i = 0; i < 4; ++i) starBuffer[i] = static_cast<uint8_t>(mark >> (8 * i));
}

void ClearObjectHitBuffer() {
  if (!objectBuffer) return;
  const uint16_t mark = static_cast<uint16_t>(kObjectBufferEndMark);
  objectBuffer[0] = static_cast<uint8_t>(mark);
  objectBuffer[1] = static_cast<uint8_t>(mark >> 8);
}

void ClearChartHitBuffers() {
  ClearStarHitBuffer();
  ClearObjectHitBuffer();
}

ChartLabelFonts chartLabelFonts;

void SetChartFontSizes(int zoomLevel) {
  ChartLabelFonts f;
  f.zoom = zoomLevel < 0 ? 0 : (zoomLevel > kMaxZoomLevel ? kMaxZoomLevel : zoomLevel);
  // On a dense screen the centre object's name follows the Font Size
  // preference (Small, Medium, Large); at scale 1 the standard font is already
  // the smallest that reads.
  if (GetScreenScale() > 1) {
    static const int kFontOfSize[3] = {fontMedium, fontStd, fontBold};
    f.centre = kFontOfSize[prefs.fontSize >= 0 && prefs.fontSize <= 2 ? prefs.fontSize : 0];
  }
  f.starLetters = fontMedium;
  f.numbers = fontSmall;
  chartLabelFonts = f;
}

int SetChartZoom(int level) {
  if (level < 0) level = 0;
  if (level > kMaxZoomLevel) level = kMaxZoomLevel;
  SetChartFontSizes(level);
  chartCentredSelection = -2;
  if (prefs.chartType == chartHorizonView)
    horizonZoom = level;
  else
    skyChartZoom = level;
  ClearChartHitBuffers();
  if (prefs.starCatalog != 0) OpenStarCatalog(level);
  OpenObjectIndex(level);
  if (chartScopeTracking && prefs.scopeDrive != 0 && !IsEncoderDrive()) {
    int speed = -1;
    if (level <= 4)
      speed = 0;
    else if (level <= 7)
      speed = 1;
    else if (level <= 9)
      speed = 2;
    else if (level <= 12)
      speed = 3;
    if (speed >= 0) SetScopeSpeed(speed);
  }
  return level;
}

int GetChartZoom() { return chartZoom < 0 ? prefs.savedChartZoom : chartZoom; }

int GetZoomView() {
  int level = GetChartZoom();
  if (level < 0) level = 0;
  if (level > 9) level = 9;
  return prefs.zoomView[level];
}

int GetChartMenuRow() { return prefs.chartType + 5; }

int GetChartListRow() { return chartCentredSelection < 0 ? 0 : chartCentredSelection; }

int GetChartCategoryRow() { return (selectionCategory >= 0 && selectionCategory <= 5) ? selectionCategory : 0; }

void InitZoomFactors(float* table) {
  for (int i = 0; i < kZoomLevels; ++i) table[i] = 4.0f / kZoomFactorDivisors[i];
}

float ChartZoomFactor(int level) {
  if (zoomScaleTable[0] < 0.0f) InitZoomFactors(zoomScaleTable);
  if (level < 0 || level > kMaxZoomLevel) return 0.0f;
  return zoomScaleTable[level];
}

float ChartZoomFov(int level) {
  if (static_cast<unsigned>(level) > static_cast<unsigned>(kMaxZoomLevel)) return 75.0f;
  return zoomFovTable[level];
}

void GetChartObject(ObjectRecord* out) {
  if (out) *out = chartObject;
}

void SetChartObject(const ObjectRecord* object) {
  if (object) chartObject = *object;
}

void SetChartObjectFromSelection(const SelectionRecord* record) {
  if (!record) return;
  UnpackSelectionRecord(&chartObject, record);
  chartObject.number = record->number;
}

void SetChartFieldCentre(float lon, float lat) {
  chartFieldLon = lon;
  chartFieldLat = lat;
  chartObject.ra = lon;
  chartObject.dec = lat;
}

void GetChartFieldCentre(float* lon, float* lat, Rectangle* rect) {
  if (lon) *lon = chartFieldLon;
  if (lat) *lat = chartFieldLat;
  if (rect) *rect = chartRect;
}

int UpdateChartClock(int force) {
  const uint32_t now = GetSeconds();
  if (chartClockTick == 0) chartClockTick = now;
  const uint32_t elapsed = now - chartClockTick;
  // While the time is the clock's the program's moment is the clock's now; a
  // time set by hand stays as it was set.
  FollowProgramClock();
  const bool newMinute = ProgramMomentIsNow() && !SameMinute(ProgramMoment(), clockMinute);
  if (elapsed < 120 && force != 1 && !newMinute) return 0;
  TakeProgramMoment();
  chartClockTick = now;
  chartDragging = 0;
  return 1;
}

void CentreChartOn(const ObjectRecord* object) {
  const CivilTime m = ProgramMoment();
  chartLst = ComputeChartLst(m.year, m.month, m.day, m.hour, m.minute, m.second);
  chartLstFix = static_cast<FixAngle>(chartLst * hourToFix);
  if (chartLst != lastChartLst) {
    lastChartLst = chartLst;
    chartTimeValid = 0;
    chartListProjected = 0;
  }
  if (object) chartObject = *object;
  currentSelection = 0;
}

void GetChartLst(float* out) {
  if (out) *out = chartLst;
}

void InvalidateChartList() { chartListProjected = 0; }

void SetChartTime(int frame, int year, int month, int day, int hour, int minute, int second, int force) {
  SetChartColours();
  if (year == chartTimeCache[0] && month == chartTimeCache[1] && day == chartTimeCache[2] &&
      hour == chartTimeCache[3] && minute == chartTimeCache[4] && frame == chartFrame && force == 0)
    return;
  chartFrame = frame;
  BuildChartMatrices(year, month, day, hour, minute, second);
  ReprojectBrightStars();
  chartTimeCache[0] = year;
  chartTimeCache[1] = month;
  chartTimeCache[2] = day;
  chartTimeCache[3] = hour;
  chartTimeCache[4] = minute;
  chartTimeSecond = second;
  GetMoonBitmap(year, month, day, hour);
}

void ReapplyChartTime(int frame) {
  chartFrame = -1;
  SetChartTime(frame, chartTimeCache[0], chartTimeCache[1], chartTimeCache[2], chartTimeCache[3], chartTimeCache[4],
               chartTimeSecond, 1);
}

void InvalidateChartTime() { chartFrame = -1; }

void ChartTimeStepSize(int timeStep, int* minutes, int* days) {
  static const int kStepMinutes[8] = {0, 1, 2, 5, 10, 15, 60, 360};
  *minutes = 0;
  *days = 0;
  if (timeStep >= 1 && timeStep <= 7)
    *minutes = kStepMinutes[timeStep];
  else if (timeStep == 8)
    *days = 1;
  else if (timeStep == 9)
    *minutes = 1436;
  else if (timeStep >= 10 && timeStep <= 13) {
    static const int kStepDays[4] = {2, 5, 10, 14};
    *days = kStepDays[timeStep - 10];
  } else if (timeStep == 14) {
    *minutes = 764;
    *days = 29;
  } else if (timeStep >= 15 && timeStep <= 17) {
    *days = 30 * (timeStep - 14);
  }
}

void StepChartTime(int direction, int* year, int* month, int* day, int* hour, int* minute, int* second) {
  int minutes, days;
  ChartTimeStepSize(prefs.timeStep, &minutes, &days);
  if (minutes == 0 && days == 0) return;
  if (days != 0) AddDays(year, month, day, days * direction);
  if (minutes != 0) AddMinutes(year, month, day, hour, minute, minutes * direction);
  SetProgramMoment(*year, *month, *day, *hour, *minute, *second);
  UpdateSelectionPositions(*year, *month, *day, *hour, *minute, *second);
  UpdateChartClock(1);
  RedrawChart();
}

void SetLookDirection(int row) {
  if (row < 0 || row > 7) return;
  const int azimuth = row * 45;
  if (prefs.chartType == chartSkyMap) {
    const float rotation = static_cast<float>(azimuth - 180);
    RotateChartLists(static_cast<int>(rotation - chartRotation));
    chartRotation = rotation;
    SetChartRotationFix(static_cast<int>(chartRotation));
    RedrawChart();
  } else if (prefs.chartType == chartHorizonView) {
    const int32_t planeX = static_cast<int32_t>(azimuth * 0.01562499999839585 * 16777216.0);
    int scale = GetScreenScale();
    if (scale < 1) scale = 1;
    // The hit test takes display pixels: the direction's place on the chart,
    // brought onto the display by whole turns of azimuth.
    int x = ChartMapX(planeX);
    const int turn = std::abs(HorizonWrapWidth());
    if (turn > 0) {
      while (x < 0) x += turn;
      while (x >= chartWidth && x - turn >= 0) x -= turn;
    }
    // The row of 80 units, or lower down where that row comes near the zenith
    // (a chart centred high up): there the azimuths crowd together and turn
    // round, so the point is taken at least 10 degrees below the zenith.
    int y = static_cast<int>(80 * screenScaleY);
    const int below = ChartMapY(static_cast<int32_t>(80 * 0.01562499999839585 * 16777216.0));
    if (y < below) y = below < chartHeight ? below : chartHeight - 1;
    if (chartForm.hitTest) chartForm.hitTest(x, y, 2 * scale);
    RedrawChart();
  } else {
    int lon = -azimuth;
    if (lon < 0) lon += 360;
    chartFieldLon = static_cast<float>(lon);
    currentSelection = -1;
    RedrawChart();
  }
}

void SetChartTracks(int on) { chartTracks = on; }

void SetChartStandalone(int on) { chartStandalone = on; }

void ChartTakeProgramState() {
  // The view's matrices, the sidereal time's cache and the Moon's tilt (its
  // icon is cached by the hour alone) are of the last moment and place.
  lastChartLst = -1.0f;
  InvalidateChartTime();
  moonIconInputs[0] = -1;
  UpdateChartClock(1);
}

namespace {
void ChartClockHook(int force) { UpdateChartClock(force); }
void MoonBitmapHook(int year, int month, int day, int hour) { GetMoonBitmap(year, month, day, hour); }
int ChartFollowsScope() { return chartScopeTracking; }
void CentreChartAt(float ra, float dec) {
  ObjectRecord centre;
  centre.ra = ra;
  centre.dec = dec;
  CentreChartOn(&centre);
}
}  // namespace

void InstallChartHooks() {
  chartServices.updateClock = ChartClockHook;
  chartServices.getMoonBitmap = MoonBitmapHook;
  chartServices.setBitmaps = SetChartBitmaps;
  chartServices.freeStarSprites = FreeStarSprites;
  chartServices.setColours = SetChartColours;
  chartServices.freeScopeBoxBitmaps = FreeScopeBoxBitmaps;
  chartServices.centreOn = CentreChartAt;
  selectionServices.invalidateChartList = InvalidateChartList;
  selectionServices.clearStarHitBuffer = ClearStarHitBuffer;
  selectionServices.addObjectToSelection = AddObjectToSelection;
  scopeFrame.chartTracking = ChartFollowsScope;
}
