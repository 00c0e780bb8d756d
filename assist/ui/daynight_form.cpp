// The day and night form.
#include "assist/ui/daynight_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/formids.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "assist/daynight.h"
#include "assist/ui/daynight_map.h"
#include "app/form_moment.h"
#include "astro/fixtrig.h"
#include "astro/sidereal.h"
#include "catalog/selection_record.h"
#include "chart/fields.h"
#include "chart/projection.h"
#include "chart/view.h"
#include "platform/hooks.h"
#include "platform/win/controls.h"

using namespace platform;

// Defaults until DayNightFormInit reads the display extent; DayNightDraw compares them with
// SY(240), SY(320) and SX(320) to choose the table and the sky view, and OnMap uses the width.
int32_t dayNightWidth = 240, dayNightHeight = 320;
int32_t dayNightTableDrawn = 0;
DayNightSkyPlace dayNightSkyPlace = DayNightSkyPlace::kNone;
// Raised by each DayNightDraw, including every step of a drag or a held date key.
int32_t dayNightRedraws = 0;
SelectionRecord dayNightSunRecord;
DayNightTable dayNightTable{};

namespace {

// Handed to the form framework as its redraw flag; DnSetUp and DnRelease set it back to 1.
int firstPaint = 1;
ShellActivateInfo activateInfo;
// The drag on the map: where the pen was last taken into account.
bool penOnMap = false;
// Advanced only when DragTo accepts a move, so small or diagonal motions add up until one
// direction wins.
int lastPenX = 0, lastPenY = 0;
// The sky view's offscreen window, kept between drawings and sized for the layout in
// skyWindowPlace; freed by the back button, the closing hook and a change of place.
DrawWindow* skyWindow = nullptr;
DayNightSkyPlace skyWindowPlace = DayNightSkyPlace::kNone;

// How often a held date key steps the date, milliseconds.
constexpr uint32_t kKeyRepeatMs = 100;

// Static fields with SS_NOTIFY report taps, which reach DnLabelTap.
constexpr uint32_t kTapField = SS_NOTIFY;

// The time row and the rows below it, and the back button, have no kVis; DayNightFormInit shows
// them.
const DialogItem kDnItems[] = {
    {kButtonClass, "Day&Night", kDnTitle, kVis, 0, 0, 60, 10},
    {kButtonClass, "", kDnInfoButton, kVis, 127, 0, 10, 10},
    {kStaticClass, "", kDnPlaceField, kVis | kTapField, 1, 90, 44, 9},
    {kStaticClass, "", kDnLatitudeField, kVis | kTapField, 47, 90, 44, 9},
    {kStaticClass, "", kDnLongitudeField, kVis | kTapField, 93, 90, 44, 9},
    {kStaticClass, "Date", kDnDateStatic, kVis, 1, 99, 18, 9},
    {kStaticClass, "", kDnDateField, kVis | kTapField, 20, 99, 46, 9},
    {kStaticClass, "GMT", kDnGmtStatic, kVis, 72, 99, 18, 9},
    {kStaticClass, "", kDnGmtField, kVis | kTapField, 91, 99, 18, 9},
    {kStaticClass, "Time", kDnTimeStatic, 0, 1, 108, 18, 9},
    {kStaticClass, "", kDnTimeField, kTapField, 20, 108, 22, 9},
    {kStaticClass, "UT", kDnUtStatic, 0, 45, 108, 11, 9},
    {kStaticClass, "", kDnUtField, kTapField, 57, 108, 22, 9},
    {kStaticClass, "LST", kDnLstStatic, 0, 82, 108, 15, 9},
    {kStaticClass, "", kDnLstField, kTapField, 98, 108, 22, 9},
    {kButtonClass, "", kDnClockButton, 0, 125, 107, 10, 10},
    {kStaticClass, "Eq of Time", kDnEotStatic, 0, 1, 117, 38, 9},
    {kStaticClass, "", kDnEotField, kTapField, 40, 117, 30, 9},
    {kStaticClass, "Sun Dec", kDnSunDecStatic, 0, 76, 117, 28, 9},
    {kStaticClass, "", kDnSunDecField, kTapField, 105, 117, 22, 9},
    {kButtonClass, "", kDnBackButton, 0, 1, 184, 12, 10},
};
const DialogTemplate kDnTemplate{kDayNightFormId, 0, 0, 0, 138, 180, "Day&Night", kDnItems,
                                 static_cast<int>(sizeof kDnItems / sizeof kDnItems[0])};

// Only a press inside the form's width and in the 120 design rows from SY(24) (the lower bound
// excluded) starts a drag.
bool OnMap(int x, int y) {
  return x >= 0 && x < dayNightWidth && y >= SY(24) && y < SY(24) + SY(120);
}

// The moment the map shows: the program's until the user sets another (the
// date box, the clock button, a drag, the date keys).
FormMoment dayNightMoment;
// Shorthand for the map's moment, read field by field throughout the drawing code.
const CivilTime& M() { return dayNightMoment.moment; }

// Used by the drag and the date keys; the clock button and the date box change the moment through
// FormMoment's own calls.
void SetCurrent(int year, int month, int day, int hour, int minute, int second) {
  dayNightMoment.Set(CivilTime{year, month, day, hour, minute, second});
}

void Text(int x, int y, const char* text) {
  DrawTextPlain(text, static_cast<int>(std::strlen(text)), SX(x), SY(y));
}

// Fills every text field from the current location and the map's moment; it reads
// dayNightEotMinutes, so it must run after DrawDayNightShadow.
void WriteFields() {
  char text[64];
  std::snprintf(text, sizeof text, "%s", currentLocation.name);
  SetField(kDnPlaceField, text);
  DegToStr(text, sizeof text, std::fabs(currentLocation.latitude));
  std::strncat(text, currentLocation.latitude < 0 ? "S" : "N", sizeof text - std::strlen(text) - 1);
  SetField(kDnLatitudeField, text);
  DegToStr(text, sizeof text, std::fabs(currentLocation.longitude));
  // A negative longitude is labelled E, so longitudes count positive westwards.
  std::strncat(text, currentLocation.longitude < 0 ? "E" : "W", sizeof text - std::strlen(text) - 1);
  SetField(kDnLongitudeField, text);
  FormatDate(text, sizeof text, M().day, M().month, M().year);
  SetField(kDnDateField, text);
  const int offset = currentLocation.gmtOffset;
  // gmtOffset is in minutes and the division truncates towards zero: 330 shows "+5", -330 shows
  // "-5", 90 shows "+1".
  std::snprintf(text, sizeof text, "%+d", offset / 60);
  SetField(kDnGmtField, text);
  std::snprintf(text, sizeof text, "%02d:%02d", M().hour, M().minute);
  SetField(kDnTimeField, text);
  int y = M().year, mo = M().month, d = M().day, h = M().hour, mi = M().minute;
  // UT is local time minus the offset, with the date carried: 00:30 local at an offset of 60 gives
  // 23:30 of the day before.
  AddMinutes(&y, &mo, &d, &h, &mi, -offset);
  std::snprintf(text, sizeof text, "%02d:%02d", h, mi);
  SetField(kDnUtField, text);
  const double lst = LocalSiderealTime(M().year, M().month, M().day, M().hour, M().minute, 0, currentLocation.longitude,
                                       offset);
  const int lstHours = static_cast<int>(std::trunc(lst));
  // Minutes are the fraction of the hour, truncated: an LST of 13.758 h gives 825.48 - 780 =
  // 45.48, shown as "13:45".
  std::snprintf(text, sizeof text, "%02d:%02d", lstHours, static_cast<int>(std::trunc(60 * lst - 60.0 * lstHours)));
  SetField(kDnLstField, text);
  FormatEquationOfTime(text, sizeof text, dayNightEotMinutes);
  SetField(kDnEotField, text);
  double ra = 0, dec = 0;
  ComputeSunPosition(&ra, &dec, M().year, M().month, M().day, M().hour, M().minute, M().second);
  // The declination is truncated towards zero, so -0.7 shows as 0.
  std::snprintf(text, sizeof text, "%d\xB0", static_cast<int>(std::trunc(dec)));
  SetField(kDnSunDecField, text);
}

struct SunPlace {
  double ra = 0, dec = 0;
};

// Rise and set at an altitude for the middle one of three days' places.
void RiseSet(int year, int month, int day, const SunPlace* p, double h0, double* rise, double* set) {
  // RiseTransitSet takes the Sun's places on three consecutive days for the middle date; only rise
  // and set are kept, the transit is dropped.
  double transit = 0;
  RiseTransitSet(year, month, day, 0, 0, 0, p[0].ra, p[0].dec, p[1].ra, p[1].dec, p[2].ra, p[2].dec, h0, rise,
                 &transit, set);
}

// Needs four days because yesterday's day length uses days d-2..d and today's times use d-1..d+1.
void DrawTable(const SunPlace* days, const int (*dates)[3]) {
  // days/dates: d-2, d-1, d, d+1.
  double yRise = 0, ySet = 0, rise[kDayNightRows] = {}, set[kDayNightRows] = {};
  // Yesterday is computed only at the sunrise altitude, for the day-length change.
  RiseSet(dates[1][0], dates[1][1], dates[1][2], days, kDayNightAltitudes[0], &yRise, &ySet);
  // days + 1 shifts the three-day window to d-1, d, d+1 for today's rows.
  for (int i = 0; i < kDayNightRows; ++i) RiseSet(dates[2][0], dates[2][1], dates[2][2], days + 1, kDayNightAltitudes[i], &rise[i], &set[i]);

  // The whole band from SY(213) to the bottom is cleared first, so a shorter value leaves no old
  // digits.
  const Rectangle band{0, SY(213), dayNightWidth, dayNightHeight - SY(213)};
  EraseRectangle(&band, 0);
  const ColorRef oldText = GetForeColor();
  // Night mode draws red text on black; otherwise the form's own colours.
  if (prefs.nightMode) {
    const RgbColor red{0, static_cast<uint8_t>(GetNightRedLevel()), 0, 0};
    const RgbColor black{};
    SetTextColorRef(RgbToColorRef(&red));
    SetBackColor(RgbToColorRef(&black));
  } else {
    SetTextColorRef(GetForeColor());
    SetBackColor(GetBackColor());
  }
  // Day length is sunset minus sunrise of the first row, in hours: rise 6.5 and set 18.25 give
  // 11.75 h of day and 12.25 h of night.
  const double today = set[0] - rise[0], yesterday = ySet - yRise;
  for (int i = 0; i < kDayNightRows; ++i) dayNightTable.rise[i] = rise[i], dayNightTable.set[i] = set[i];
  dayNightTable.dayLength = today;
  dayNightTable.yesterdayLength = yesterday;
  char value[32], text[40];
  Text(5, 213, "Day length");
  FormatHoursMinutes(value, sizeof value, today);
  std::snprintf(text, sizeof text, ": %s", value);
  Text(105, 213, text);
  // The change from yesterday, in minutes: 11.75 h today against 11.70 h yesterday gives +3.
  FormatMinutesChange(value, sizeof value, 60.0 * (today - yesterday));
  // Kept inside the screen when the font is wider than the design's.
  const int changeWidth = CharsWidth(value, static_cast<int>(std::strlen(value)));
  // Drawn at SX(185) unless that would push the text past the right edge, in which case it ends
  // one pixel inside it.
  DrawTextPlain(value, static_cast<int>(std::strlen(value)), std::min(SX(185), dayNightWidth - changeWidth - 1),
                SY(213));
  // Lines 12 apart: the last row's descenders end above the bottom band,
  // which the form clears when it paints again.
  Text(5, 225, "Night length");
  FormatHoursMinutes(value, sizeof value, 24.0 - today);
  std::snprintf(text, sizeof text, ": %s", value);
  Text(105, 225, text);
  Text(120, 237, "Rise");
  Text(197, 237, "Set");
  // Each row is named by what its times are: sunrise and sunset, then the
  // start and end of each twilight (the Sun 6, 12 and 18 degrees down).
  const char* const labels[kDayNightRows] = {"Day", "Civil twilight", "Nautical twilight", "Astro. twilight"};
  for (int i = 0; i < kDayNightRows; ++i) {
    // Rows at design y 248, 260, 272 and 284; the sky view below starts at kDayNightSkyTop, 296.
    const int y = kDayNightFirstRow + kDayNightRowStep * i;
    Text(5, y, labels[i]);
    FormatHoursMinutes(value, sizeof value, rise[i]);
    std::snprintf(text, sizeof text, ": %s", value);
    Text(105, y, text);
    FormatHoursMinutes(value, sizeof value, set[i]);
    Text(185, y, value);
  }
  // Restores the text colour and the form's background colour for whatever draws next.
  SetTextColorRef(oldText);
  SetBackColor(GetBackColor());
}

void DrawSky(const SunPlace& sun) {
  // Wide screens put the sky view right of the 240-unit map column; others put it under the table.
  // Both leave out the bottom SY(22) margin.
  const bool wide = dayNightWidth > SX(320);
  const DayNightSkyPlace place = wide ? DayNightSkyPlace::kRightOfMap : DayNightSkyPlace::kBelowTable;
  Rectangle area = wide ? Rectangle{SX(240), SY(24), dayNightWidth - SX(240), dayNightHeight - SY(22) - SY(24)}
                        : Rectangle{0, SY(kDayNightSkyTop), SX(240), dayNightHeight - SY(22) - SY(kDayNightSkyTop)};
  // No room: nothing is drawn and dayNightSkyPlace stays kNone, as DayNightDraw set it.
  if (area.width <= 0 || area.height <= 0) return;
  // The window was sized for the other layout, so it is replaced.
  if (skyWindow != nullptr && skyWindowPlace != place) {
    DeleteDrawWindow(skyWindow);
    skyWindow = nullptr;
  }
  if (skyWindow == nullptr) {
    int error = 0;
    skyWindow = CreateDibWindow(area.width, area.height, 16, &error);
    if (skyWindow == nullptr) {
      // Without the window the sky view is skipped; the next drawing tries again.
      ShowAlert("Can't allocate offscreen window", "");
      return;
    }
    skyWindowPlace = place;
  }
  dayNightSkyPlace = place;
  SelectionRecord& record = dayNightSunRecord;
  // Rebuilt on each drawing as a lone Sun entry of the planet catalog, which the chart code
  // projects and draws.
  record = SelectionRecord{};
  std::snprintf(record.label, sizeof record.label, "Sun");
  record.catalog = kPlanetCatalog;
  record.kind = 1;
  record.magnitude = -240;
  record.ra = static_cast<float>(sun.ra);
  record.dec = static_cast<float>(sun.dec);

  // The chart preferences are overwritten for a whole-sky field without info bar or compass and
  // restored at the end; no return lies between, so the user's chart settings always come back.
  const int savedType = prefs.chartType, savedView = prefs.chartViewOption, savedFlip = prefs.zoomView[2];
  const int savedDrill = prefs.chartObjDrilldown, savedInfo = prefs.chartHideInfoBar,
            savedCompass = prefs.chartHideCompass;
  prefs.chartType = chartWholeSky;
  prefs.chartViewOption = 0;
  prefs.chartObjDrilldown = 0;
  prefs.zoomView[2] = 0;
  prefs.chartHideInfoBar = 1;
  prefs.chartHideCompass = 1;
  // The chart's time is set to the map's moment before the Sun is turned into horizon coordinates.
  SetChartTime(1, M().year, M().month, M().day, M().hour, M().minute, M().second, 1);
  int32_t x = 0, y = 0, z = 0;
  EqToHorFixed(static_cast<FixAngle>(sun.ra * hourToFix), static_cast<FixAngle>(sun.dec * degToFix), &x, &y, &z);
  // Azimuth from the fixed-point horizon vector, in degrees (57.2957... is 180/π).
  const double lon = std::atan2(x * fixToRad, y * fixToRad) * 57.29577951308232;
  // The clamp keeps a fixed-point rounding just beyond 1 from giving asin a NaN.
  const double lat = std::asin(std::fmax(-1.0, std::fmin(1.0, z * fixToRad))) * 57.29577951308232;
  ProjectObjectList(&record, 1);
  // The field is drawn at the Sun's horizon angles, with the Sun as its only listed object.
  DrawSkyField(&record, 1, &area, skyWindow, 3, static_cast<float>(lon), static_cast<float>(lat), 1);
  prefs.chartType = savedType;
  prefs.chartViewOption = savedView;
  prefs.zoomView[2] = savedFlip;
  prefs.chartObjDrilldown = savedDrill;
  prefs.chartHideInfoBar = savedInfo;
  prefs.chartHideCompass = savedCompass;
}

// Resets the place too, so the next DrawSky creates a fresh window.
void FreeSkyWindow() {
  if (skyWindow != nullptr) DeleteDrawWindow(skyWindow);
  skyWindow = nullptr;
  skyWindowPlace = DayNightSkyPlace::kNone;
}

void PaintCycleEnd(HWND form) {
  if (UnderlineOpenForm(form)) SaveScreen();
}

// One reading of the pen during a drag.
void DragTo(int x, int y) {
  const int dx = x - lastPenX, dy = y - lastPenY;
  int year = M().year, month = M().month, day = M().day, hour = M().hour, minute = M().minute;
  if (std::abs(dx) > 2 * std::abs(dy)) {
    AddMinutes(&year, &month, &day, &hour, &minute, -5 * dx);
  } else if (std::abs(dy) > 2 * std::abs(dx)) {
    AddDays(&year, &month, &day, dy > 0 ? 5 : -5);
  } else {
    return;
  }
  SetCurrent(year, month, day, hour, minute, M().second);
  DayNightDraw();
  lastPenX = x;
  lastPenY = y;
}

}  // namespace

CivilTime DayNightMoment() { return dayNightMoment.moment; }

// Reads the screen size, places the map at the left edge, shows the controls the template hides
// and draws everything.
void DayNightFormInit() {
  HWND form = currentFormWnd;
  PushFormHistory(kDayNightFormId);
  GetDisplayExtent(&dayNightWidth, &dayNightHeight);
  dayNightMapX = 0;
  for (int id : {kDnTimeStatic, kDnUtStatic, kDnLstStatic, kDnEotStatic, kDnSunDecStatic, kDnTimeField, kDnUtField,
                 kDnLstField, kDnEotField, kDnSunDecField, kDnClockButton, kDnBackButton})
    ShowObject(form, id);
  DayNightDraw();
}

void DayNightDraw() {
  ++dayNightRedraws;
  // The whole drawing goes to the form's offscreen and appears at EndFormOffscreen.
  BeginFormOffscreen(0);
  // Drawn first: it sets the equation of time and the Sun's values that WriteFields shows.
  DrawDayNightShadow(dayNightMapX, SY(24), M().year, M().month, M().day, M().hour, M().minute, M().second);
  WriteFields();
  // The Sun at 0 h local of the days d-2 .. d+1.
  SunPlace days[4];
  int dates[4][3];
  for (int i = 0; i < 4; ++i) {
    int y = M().year, m = M().month, d = M().day;
    AddDays(&y, &m, &d, i - 2);
    dates[i][0] = y, dates[i][1] = m, dates[i][2] = d;
    ComputeSunPosition(&days[i].ra, &days[i].dec, y, m, d, 0, 0, 0);
  }
  dayNightTableDrawn = 0;
  if (dayNightHeight > SY(240)) {
    DrawTable(days, dates);
    dayNightTableDrawn = 1;
  }
  // Reset before DrawSky, so a skipped or failed sky view reports kNone.
  dayNightSkyPlace = DayNightSkyPlace::kNone;
  if (dayNightHeight > SY(320) || dayNightWidth > SX(320)) DrawSky(days[1]);
  EndFormOffscreen();
}

int DayNightHandleControl(int id) {
  switch (id) {
    case kDnBackButton:
      // The sky window is freed before leaving; the closing hook covers the other ways out.
      FreeSkyWindow();
      GoBackForm();
      return 1;
    case kDnInfoButton:
      ShowAlert("Display Day and Night shadow on earth.",
                "\x95 Use left side PDA keys to change date,\n\x95 Use right side PDA keys to change time or drag "
                "your stylus on the map.");
      return 1;
    case kDnDateField:
    case kDnTimeField:
      // false: the form went while the box was up.
      if (!dayNightMoment.Edit()) return 1;
      DayNightDraw();
      return 1;
    case kDnClockButton:
      dayNightMoment.SetToClock();
      DayNightDraw();
      return 1;
    // Opens the location form; the map follows the new place when it is drawn again.
    case kDnPlaceField: SwitchToForm(kLocationFormId); return 1;
    default: return 0;
  }
}

// Records whether the press began on the map; only then do the drag and the release act.
void DayNightPenStart(int x, int y) {
  penOnMap = OnMap(x, y);
  lastPenX = x;
  lastPenY = y;
}

// After the first reading, polls the pen directly until it is lifted, so the moves queued during a
// redraw are skipped and not replayed one by one.
void DayNightPenDrag(int x, int y) {
  if (!penOnMap) return;
  DragTo(x, y);
  // The readings queued while the form drew: take the pen's state until it
  // is lifted.
  HWND form = currentFormWnd;
  for (;;) {
    // The poll takes messages without dispatching them: the paints the
    // redraw asked for go first, or they would come back at every poll.
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&msg);
    short sx = 0, sy = 0;
    bool down = false;
    GetPenState(&sx, &sy, &down);
    if (!down) break;
    // The form was closed during the drag: returns without touching it.
    if (!IsWindow(form)) return;
    const Point p = ScreenToClient(form, Point{sx, sy});
    // Rebinds the form as drawing target on each pass, as DnMessage does before the first reading.
    BindFormAsDrawTarget(form);
    DragTo(p.x, p.y);
  }
  // Drops the pen events left over from the loop.
  FlushPenEvents();
}

// Ends a drag: clears penOnMap and redraws, returning 1, only if both the press and the release
// were on the map.
int DayNightPenDown(int x, int y) {
  const bool wasOnMap = penOnMap;
  penOnMap = false;
  if (!wasOnMap || !OnMap(x, y)) return 0;
  DayNightDraw();
  return 1;
}

int DayNightHandleKey(int key) {
  // Arrow keys are claimed but change nothing; other keys return 0.
  if (key != VK_PRIOR && key != VK_NEXT) return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
  const int step = key == VK_PRIOR ? -1 : 1;
  // Fast mode while the key repeats: coarser, opaque shading on each step.
  dayNightFastDraw = 1;
  for (;;) {
    int year = M().year, month = M().month, day = M().day;
    AddDays(&year, &month, &day, step);
    SetCurrent(year, month, day, M().hour, M().minute, M().second);
    DayNightDraw();
    SleepMs(kKeyRepeatMs);
    // One day per 100 ms until IsArrowKeyDown reports false.
    if (!IsArrowKeyDown()) break;
  }
  dayNightFastDraw = 0;
  FlushKeyEvents();
  // A last full-quality drawing after fast mode is switched off, with the queued key events
  // already dropped.
  DayNightDraw();
  return 1;
}

namespace {

void DnSetUp(HWND form) {
  InitButton(form, kDnInfoButton, 5076, 1, 0);
  InitButton(form, kDnClockButton, 120, 1, 0);
  InitButton(form, kDnBackButton, 5074, 1, 0);
  for (int id : {kDnPlaceField, kDnLatitudeField, kDnLongitudeField, kDnDateField, kDnGmtField, kDnTimeField,
                 kDnUtField, kDnLstField, kDnEotField, kDnSunDecField})
    InitLabel(form, id, 0);
  // Clears any drag left from before the form's last closing.
  penOnMap = false;
  firstPaint = 1;
}

// The back button follows a change of height, the info button a change of width.
void DnLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  MoveObject(form, kDnBackButton, 0, dy, 0, 0);
  MoveObject(form, kDnInfoButton, dx, 0, 0, 0);
}

void DnRelease(HWND form) {
  firstPaint = 1;
  for (const DialogItem& item : kDnItems) ReleaseControl(form, item.id);
}

bool DnCommand(HWND form, int id, int, LRESULT* result) {
  *result = 1;
  // Title taps and id 1 are treated as the back button.
  if (id == cmdTitleTap || id == 1) id = kDnBackButton;
  // Other ids are left to the framework.
  if (id != kDnClockButton && id != kDnBackButton && id != kDnInfoButton) return false;
  BindFormAsDrawTarget(form);
  DayNightHandleControl(id);
  PaintCycleEnd(form);
  return true;
}

void DnLabelTap(HWND form, int labelId) {
  // Latitude, longitude and GMT fields are tappable but ignored here.
  if (labelId != kDnDateField && labelId != kDnTimeField && labelId != kDnPlaceField) return;
  BindFormAsDrawTarget(form);
  DayNightHandleControl(labelId);
  PaintCycleEnd(form);
}

bool DnMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    // Returns false so that the framework still sees the press.
    case WM_LBUTTONDOWN: DayNightPenStart(GetXLParam(lParam), GetYLParam(lParam)); return false;
    case WM_MOUSEMOVE:
      // Moves without the left button, or from a press off the map, are left to the framework.
      if ((wParam & MK_LBUTTON) == 0 || !penOnMap) return false;
      BindFormAsDrawTarget(form);
      DayNightPenDrag(GetXLParam(lParam), GetYLParam(lParam));
      PaintCycleEnd(form);
      *result = 0;
      return true;
    case WM_LBUTTONUP:
      if (!penOnMap) return false;
      BindFormAsDrawTarget(form);
      DayNightPenDown(GetXLParam(lParam), GetYLParam(lParam));
      PaintCycleEnd(form);
      *result = 0;
      return true;
    case WM_KEYDOWN: {
      const int key = static_cast<int>(wParam);
      // Page up and down plus VK_LEFT..VK_DOWN (left, up, right, down) are consumed; other keys go
      // to the framework.
      if (key != VK_PRIOR && key != VK_NEXT && !(key >= VK_LEFT && key <= VK_DOWN)) return false;
      BindFormAsDrawTarget(form);
      DayNightHandleKey(key);
      PaintCycleEnd(form);
      *result = 1;
      return true;
    }
    default: return false;
  }
}

// The map's moment at each activation: the program's after a change of the
// program's state or while it follows it.
void DnRefresh(bool changed) { dayNightMoment.Refresh(changed); }

// Its closing hook frees the sky window whichever way the form goes.
const FormDesc kDnForm{
    .formId = kDayNightFormId,
    .dialog = &kDnTemplate,
    .titleId = kDnTitle,
    .title = "Day&Night",
    .redraw = &firstPaint,
    .activate = &activateInfo,
    .setUp = DnSetUp,
    .layout = DnLayout,
    .draw = DayNightFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .ownBackground = true,
    .done = FormDone::kCommand,
    .command = DnCommand,
    .labelTap = DnLabelTap,
    .message = DnMessage,
    .release = DnRelease,
    .closing = [](HWND) { FreeSkyWindow(); },
    .shows = kShowsProgramState,
    .refresh = DnRefresh,
};

}  // namespace

void RegisterDayNightForm() { RegisterForm(kDnForm); }
