/*
 * Runs the polar alignment assistant form: the form descriptor's callbacks create the controls,
 * move them on resize, paint, and pass taps to PolarAssistantHandleControl. A paint reads the
 * device clock if no date is set yet, then PolarRefresh shows the date and time and, for method 0,
 * draws the finder chart. The chart gets Polaris' apparent place from PolarisApparentPlace, builds
 * the cells with PolarChartBuildLayout, and draws each one with DrawPolarScopeChart and
 * DrawPolarReticle. polarDate, polarDateByHand and polarMethod are shared by all of these steps.
 */
#include "scope/ui/polar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/widgets.h"
#include "astro/apparent.h"
#include "astro/astrometry.h"
#include "astro/calendar.h"
#include "astro/sidereal.h"
#include "catalog/stars.h"
#include "chart/stars.h"
#include "platform/win/controls.h"

using namespace platform;

// A negative year means no date is set yet, so the first paint takes the device clock.
int polarDate[6] = {-10, 1, 1, 0, 0, 0};
int polarDateByHand = 0;
int polarMethod = 0;

namespace {

// Polaris' catalogue right ascension in hours; the layout also divides it by the apparent value to
// scale the star's distance from the reticle centre.
constexpr double kPolarisRa = 2.5301955556;
constexpr double kDegToRad = 0.017453292519943295;

// Set to 1 when the form's controls are released; the form descriptor uses it as its redraw flag.
int polarRedraw = 0;
ShellActivateInfo polarActivate;

// The Ok button, the date label, the time label and the clock button are created without kVis. The
// paint and PolarRefresh show them later.
const DialogItem kPolarItems[] = {
    {kButtonClass, "PolarAssistant", kPolarTitle, kVis, 0, 0, 60, 10},
    {kButtonClass, "", kPolarHelp, kVis, 126, 0, 10, 10},
    {kButtonClass, "", kPolarOk, 0, 2, 184, 10, 10},
    {kButtonClass, "", kPolarMethodTrigger, kVis, 15, 184, 26, 10},
    {kListViewClass, "", kPolarMethodList, kListStyle, 15, 166, 30, 20},
    {kStaticClass, "", kPolarDateLabel, 0, 44, 185, 42, 9},
    {kStaticClass, "", kPolarTimeLabel, 0, 88, 185, 36, 9},
    {kButtonClass, "", kPolarClockButton, 0, 126, 184, 10, 10},
};
const DialogTemplate kPolarTemplate{kPolarAssistantFormId, 0, 0, 0, 138, 180, "PolarAssistant", kPolarItems,
                                    static_cast<int>(sizeof kPolarItems / sizeof kPolarItems[0])};

HWND Form() { return currentFormWnd; }

void ReadDeviceClock() {
  GetLocalDateTime(&polarDate[0], &polarDate[1], &polarDate[2], &polarDate[3], &polarDate[4], &polarDate[5]);
}

void ShowDateTime() {
  char text[kFootTimeSize];
  // FormatDate takes day, month and year in that order, unlike FormatFootTime below.
  FormatDate(text, sizeof text, polarDate[2], polarDate[1], polarDate[0]);
  SetField(kPolarDateLabel, text);
  FormatFootTime(text, sizeof text, polarDate[0], polarDate[1], polarDate[2], polarDate[3], polarDate[4]);
  SetField(kPolarTimeLabel, text);
}

// The form's time while it is the clock's is the clock's now at the program's
// place, taken at each opening (another place reads it in its zone); a date
// and time set in the form's box stay as they were set.
void PolarTakeClock(bool) {
  // The bool argument is ignored. Only a time set by hand survives a new opening.
  if (!polarDateByHand) ReadDeviceClock();
}

void PolarRefresh() {
  HWND form = Form();
  // Nothing is drawn while no form is current.
  if (form == nullptr) return;
  ShowDateTime();
  SetPopupList(kPolarMethodTrigger, kPolarMethodList, polarMethod);
  // Only method 0 has a chart. The list holds only "Quick", so any selection gives 0.
  if (polarMethod != 0) return;
  BindFormAsDrawTarget(form);
  int w = 240, h = 320;
  GetDisplayExtent(&w, &h);
  // The erased area starts SY(24) below the top and stops SY(22) above the bottom, which matches
  // the descriptor's bottomMargin of 22. The date and time labels are shown again after the erase.
  const Rectangle surface{0, SY(24), w, h - SY(24) - SY(22)};
  EraseRectangle(&surface, 0);
  ShowObject(form, kPolarDateLabel);
  ShowObject(form, kPolarTimeLabel);
  DrawPolarScopeChart();
}

void PolarSetUp(HWND form) {
  InitButton(form, kPolarHelp, 5076, 0, 0);
  InitButton(form, kPolarClockButton, 120, 0, 0);
  InitButton(form, kPolarOk, 5074, 0, 0);
  AddListItem(form, kPolarMethodList, "Quick");
  InitPopup(form, kPolarMethodTrigger, kPolarMethodList, -1, 1, polarMethod);
  InitLabel(form, kPolarDateLabel, 0);
  InitLabel(form, kPolarTimeLabel, 0);
}

void PolarLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  // Nothing moves unless GetLayoutDelta reports a change of size. Ok then moves only down, the
  // help button only right, and the date, time and clock controls follow the bottom-right corner.
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  MoveObject(form, kPolarOk, 0, dy, 0, 0);
  for (int id : {kPolarDateLabel, kPolarTimeLabel, kPolarClockButton}) MoveObject(form, id, dx, dy, 0, 0);
  MoveObject(form, kPolarHelp, dx, 0, 0, 0);
}

void PolarPaint() {
  // The clock is read before the refresh so that the labels never show the unset year.
  if (polarDate[0] < 0) ReadDeviceClock();
  PushFormHistory(kPolarAssistantFormId);
  LoadDefaultStars(0);
  HWND form = Form();
  for (int id : {kPolarOk, kPolarDateLabel, kPolarClockButton}) ShowObject(form, id);
  PolarRefresh();
}

void SaveDrawnScreen(HWND form) {
  if (UnderlineOpenForm(form)) SaveScreen();
}

// A list selection stands in for the control id, and a title tap acts as Ok. The result is set to
// 1 before the handler runs. A method change or a clock reset saves the drawn screen; this happens
// only when UnderlineOpenForm succeeds.
bool PolarCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  if (listId != 0) id = listId;
  if (id == cmdTitleTap) id = kPolarOk;
  if (!PolarAssistantHandleControl(id)) return false;
  if (id == kPolarMethodList || id == kPolarClockButton) SaveDrawnScreen(form);
  return true;
}

void PolarLabelTap(HWND form, int id) {
  PolarAssistantHandleControl(id);
  SaveDrawnScreen(form);
}

void PolarRelease(HWND form) {
  // The flag makes the next opening redraw the form.
  polarRedraw = 1;
  for (int id : {kPolarTitle, kPolarHelp, kPolarClockButton, kPolarOk, kPolarMethodTrigger, kPolarDateLabel,
                 kPolarTimeLabel})
    ReleaseControl(form, id);
}

const FormDesc kPolarForm{
    .formId = kPolarAssistantFormId,
    .dialog = &kPolarTemplate,
    .titleId = kPolarTitle,
    .title = "PolarAssistant",
    .redraw = &polarRedraw,
    .activate = &polarActivate,
    .setUp = PolarSetUp,
    .layout = PolarLayout,
    .draw = PolarPaint,
    .bottomMargin = 22,
    .underlineTitle = true,
    .ownBackground = true,
    .done = FormDone::kCommand,
    .command = PolarCommand,
    .labelTap = PolarLabelTap,
    .release = PolarRelease,
    // Polaris' hour angles at the place's longitude, at the form's own time.
    .shows = kShowsPlace,
    .refresh = PolarTakeClock,
};

}  // namespace

// Example: lst 23, ra 2.53 gives 20.47, which becomes -3.53. lst 1, ra 2.53 gives -1.53 unchanged.
double PolarHourAngle(double lstHours, double raHours) {
  double h = lstHours - raHours;
  while (h > 12.0) h -= 24.0;
  while (h < -12.0) h += 24.0;
  return h;
}

void PolarisApparentPlace(const int date[6], double* raHours, double* decDeg) {
  StarEntry polaris{};
  std::snprintf(polaris.catalog, sizeof polaris.catalog, "FK5");
  std::snprintf(polaris.name, sizeof polaris.name, "POLARIS");
  polaris.number = 0;
  polaris.ra = kPolarisRa;
  polaris.dec = 89.2640888889;
  polaris.pmRA = 19.877;
  polaris.pmDec = -1.52;
  polaris.parallax = 0.007;
  polaris.radialVelocity = -17.0;
  SolarBody earth{};
  InitSolarBody(0, 3, "Earth", &earth);
  // The Julian date comes from local time through the location's GMT offset.
  const double jd = DateTimeToJD(date[0], date[1], date[2], date[3], date[4], date[5], currentLocation.gmtOffset);
  *raHours = kPolarisRa;
  *decDeg = polaris.dec;
  ApparentPlaceStar(jd, &earth, &polaris, raHours, decDeg);
}

void PolarChartBuildLayout(const int date[6], int width, int height, double polarisRa, PolarChartLayout* out) {
  *out = PolarChartLayout{};
  // The row test compares the height against SX(240). Two rows give four cells and one row gives
  // two.
  out->rows = height > SX(240) ? 2 : 1;
  // Two reticles side by side, each 2r + 1 pixels wide, with a gap before,
  // between and after them: a narrow display takes smaller ones rather than
  // cutting the right-hand pair at its edge.
  const int gap = SX(2);
  // Example with SX(2) = 2 and SX(60) = 60 on a width of 240: r = min(60, (240 - 6 - 2) / 4 = 58)
  // = 58. The first row's cells then start at left 2 and 121.
  const int r = std::min(SX(60), (width - 3 * gap - 2) / 4);
  int top = SY(24);
  int year = date[0], month = date[1], day = date[2], hour = date[3], minute = date[4];
  // k is 1 when the apparent right ascension is 0, which avoids dividing by zero.
  const double k = polarisRa != 0.0 ? kPolarisRa / polarisRa : 1.0;
  for (int row = 0; row < out->rows; ++row) {
    int left = (width - 2 * (2 * r + 1) - gap) / 2;
    for (int col = 0; col < 2; ++col) {
      PolarCell& c = out->cells[out->count++];
      c.left = left;
      c.top = top;
      c.r = r;
      c.cx = left + r;
      // SY(13) below the cell's top is kept for the two labels.
      c.cy = top + r + SY(13);
      c.year = year;
      c.month = month;
      c.day = day;
      c.hour = hour;
      c.minute = minute;
      const double lst = LocalSiderealTime(year, month, day, hour, minute, 0, currentLocation.longitude,
                                           currentLocation.gmtOffset);
      c.hourAngle = PolarHourAngle(lst, polarisRa);
      const double H = 15.0 * c.hourAngle;
      // H is in degrees. The sine gives x and the cosine gives y, so at an hour angle of 0 the
      // star sits straight below the centre, where the reticle's "0" is. The radius is shortened
      // by 3 so that the marker stays inside the rim, and +0.5 rounds to the nearest pixel.
      c.starX = static_cast<int>(left + r + 0.5 + (r - SX(3)) * k * std::sin(H * kDegToRad));
      c.starY = static_cast<int>(top + r + 0.5 + (r - SY(3)) * k * std::cos(H * kDegToRad)) + SY(13);
      std::snprintf(c.timeText, sizeof c.timeText, "%02dh%02d", hour, minute);
      // The label shows the hour angle brought into 0..360 degrees. Example: H = -22.5 becomes
      // 337.5, which gives 22h and (4 × 337.5) % 60 = 30, so the text is "ha:22h30".
      const double h2 = H < 0 ? H + 360.0 : H;
      std::snprintf(c.angleText, sizeof c.angleText, "ha:%02dh%02d", static_cast<int>(h2 / 15.0),
                    static_cast<int>(4.0 * h2) % 60);
      // Each cell is 30 minutes after the one before it. Example: 23h45 becomes 24h15, and then
      // 0h15 on the next day; the month and year are not changed.
      minute += 30;
      if (minute >= 60) {
        ++hour;
        minute %= 60;
      }
      if (hour > 23) {
        hour = 0;
        ++day;
      }
      left += 2 * r + 1 + gap;
    }
    // The next row starts one reticle diameter plus SY(15) lower.
    top += 2 * r + SY(15);
  }
}

void DrawPolarScopeChart() {
  // The second is forced to 0 on the shared date, because the layout works in minutes.
  polarDate[5] = 0;
  int w = 240, h = 320;
  GetDisplayExtent(&w, &h);
  double ra = kPolarisRa, dec = 0;
  PolarisApparentPlace(polarDate, &ra, &dec);
  PolarChartLayout layout;
  PolarChartBuildLayout(polarDate, w, h, ra, &layout);
  const ColorRef oldText = SetTextColorRef(GetForeColor());
  const ColorRef oldBack = SetBackColor(GetBackColor());
  // The colours are set again for each cell because DrawPolarReticle changes them. The saved
  // colours are restored at the end.
  for (int i = 0; i < layout.count; ++i) {
    const PolarCell& c = layout.cells[i];
    SetTextColorRef(GetForeColor());
    SetBackColor(GetBackColor());
    DrawChars(c.timeText, static_cast<int>(std::strlen(c.timeText)), c.left + SX(2), c.top + SY(2));
    DrawChars(c.angleText, static_cast<int>(std::strlen(c.angleText)), c.left + c.r + 2 * SX(2), c.top + SY(2));
    DrawPolarReticle(c.cx, c.cy, c.r);
    // The Polaris marker is drawn only when the screen scale is above 1.
    if (GetScreenScale() > 1) DrawStar(GetDrawWindow(), 6, 1, 0, c.starX, c.starY);
  }
  SetBackColor(oldBack);
  SetTextColorRef(oldText);
}

void DrawPolarReticle(int cx, int cy, int r) {
  const bool night = prefs.nightMode > 0;
  const ColorRef disk = night ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255);
  const ColorRef line = MakeColorRef(night ? static_cast<uint8_t>((GetNightRedLevel() + 251) % 256) : 255, 0, 0);
  SetForeColor(disk);
  const Rectangle square{cx - r, cy - r, 2 * r, 2 * r};
  // The outer disk is filled first, and the spokes are drawn over it.
  FillRectangle(&square, r);
  SetForeColor(line);
  DrawCircle(cx, cy, r, 0);
  // Each angle is reflected four ways, so 0, 15, 30 and 45 give lines every 15 degrees. The angles
  // 0 and 45 draw some of their lines twice.
  for (int a : {0, 15, 30, 45}) {
    const int dx = static_cast<int>(r * std::cos(a * kDegToRad)), dy = static_cast<int>(r * std::sin(a * kDegToRad));
    DrawLine(cx + dx, cy + dy, cx - dx, cy - dy);
    DrawLine(cx + dx, cy - dy, cx - dx, cy + dy);
    DrawLine(cx + dy, cy + dx, cx - dy, cy - dx);
    DrawLine(cx + dy, cy - dx, cx - dy, cy + dx);
  }
  // The inner disk, r / 6 smaller than the outer one, covers the spokes' middle, so only an outer
  // ring of ticks is left. The full cross is then drawn across it again.
  const int r2 = r - r / 6;
  SetForeColor(disk);
  const Rectangle inner{cx - r2, cy - r2, 2 * r2, 2 * r2};
  FillRectangle(&inner, r2);
  SetForeColor(line);
  DrawCircle(cx, cy, r2, 0);
  DrawLine(cx + r, cy, cx - r, cy);
  DrawLine(cx, cy - r, cx, cy + r);
  SetBackColor(disk);
  SetTextColorRef(line);
  // The hour marks are 18 on the left, 6 on the right, 12 at the top and 0 at the bottom.
  DrawTextSmall("18", 2, cx + SX(17) - r, cy - SY(13));
  DrawTextSmall("6", 1, cx - SX(23) + r, cy - SY(13));
  DrawTextSmall("12", 2, cx - SX(5), cy + SX(16) - r);
  DrawTextSmall("0", 1, cx - SX(6), cy + r - SY(13) - SX(15));
}

// Returns 1 when the id was handled and 0 for any other id, which makes PolarCommand report false.
int PolarAssistantHandleControl(int id) {
  switch (id) {
    case kPolarOk: GoBackForm(); return 1;
    case kPolarMethodList: {
      const int row = GetListSelection(kPolarMethodList);
      // A missing selection (-1) falls back to method 0.
      polarMethod = row < 0 ? 0 : row;
      SetPopupList(kPolarMethodTrigger, kPolarMethodList, polarMethod);
      PolarRefresh();
      return 1;
    }
    case kPolarDateLabel:
    case kPolarTimeLabel: {
      // The dialog's second is taken and then dropped; polarDate[5] is not updated here.
      int second = curSecond;
      const int shown[5] = {polarDate[0], polarDate[1], polarDate[2], polarDate[3], polarDate[4]};
      // A cancelled dialog keeps both the date and the by-hand flag. Accepting without a change
      // leaves the flag as it was.
      if (DateTimeDialog(&polarDate[0], &polarDate[1], &polarDate[2], &polarDate[3], &polarDate[4], &second) &&
          !DateTimeDialogCancelled()) {
        // Now accepted gives the form's time back to the clock.
        if (DateTimeDialogTookNow())
          polarDateByHand = 0;
        else if (!std::equal(shown, shown + 5, polarDate))
          polarDateByHand = 1;
      }
      // The chart is redrawn after the dialog whether it was accepted or cancelled.
      PolarRefresh();
      return 1;
    }
    case kPolarClockButton:
      // The clock button takes the device time now and hands the form's time back to the clock.
      ReadDeviceClock();
      polarDateByHand = 0;
      PolarRefresh();
      return 1;
    case kPolarHelp:
      ShowAlert("\x95 Displays the current position of Polaris as seen through a PolarFinder scope for a quick "
                "alignment.",
                "\x95 Use clock button to update time or tap on date and time to manually adjust.");
      return 1;
    default: return 0;
  }
}

void RegisterPolarForm() { RegisterForm(kPolarForm); }
