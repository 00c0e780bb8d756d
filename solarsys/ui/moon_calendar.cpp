// The Moon assistant's calendar page: a month of phase icons, and the box of
// a tapped day.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/startup.h"
#include "astro/numtext.h"
#include "platform/gfx/surface.h"
#include "solarsys/ui/moon_assistant.h"

using platform::MakeColorRef;

int calendarTapColumn = -1, calendarTapRow = -1;

namespace {

constexpr int kWaxingFirst = 6081;
constexpr int kWaningFirst = 6092;
constexpr int kFullMark = 6094;
constexpr int kNewMark = 6095;

void FillBand(const Rectangle& r, platform::ColorRef colour) {
  SetForeColor(colour);
  SetBackColor(colour);
  FillRectangle(&r, 0);
}

// The program's day: marked in its month.
void Today(int* y, int* m, int* d) {
  const CivilTime today = ProgramMoment();
  *y = today.year, *m = today.month, *d = today.day;
}

// Shows a box over the whole screen and puts the screen back after it.
int ShowMoonDayAlert(const char* text) {
  const Rectangle all{0, 0, moonFormWidth, moonFormHeight};
  int error = 0;
  DrawWindow* saved = SaveRectangle(&all, &error);
  ShowAlert(text, "");
  if (saved != nullptr) RestoreRectangle(saved, 0, 0);
  return 0;
}

}  // namespace

MoonCalendarIcon MoonCalendarIconFor(double f, double next, bool* fullShown, bool* newShown) {
  if (f > 0.996 && !*fullShown && next <= f) {
    *fullShown = true;
    *newShown = false;
    return {kFullMark, false};
  }
  if (f < 0.004 && !*newShown && next >= f) {
    *newShown = true;
    *fullShown = false;
    return {kNewMark, false};
  }
  const int i = static_cast<int>(6 * f);
  return {next <= f || *fullShown ? kWaningFirst - i : kWaxingFirst + i, true};
}

int MoonCalendarFirstColumn(int year, int month) {
  const int wd = DayOfWeek(year, month, 1);
  return weekStartsSunday ? wd : (wd + 6) % 7;
}

void DrawMoonCalendar() {
  int ty, tm, td;
  Today(&ty, &tm, &td);
  SetPopupList(kMoonPageTrigger, kMoonPageList, 0);
  char text[64];
  FormatDate(text, sizeof text, 1, moonMonth, moonYear);
  SetField(kMoonDateLabel, text);
  const int dim = DaysInMonth(moonYear, moonMonth);
  const int wd = MoonCalendarFirstColumn(moonYear, moonMonth);
  const bool night = prefs.nightMode != 0;
  const platform::ColorRef even = night ? MakeColorRef(25, 0, 0) : MakeColorRef(180, 180, 250);
  const platform::ColorRef odd = night ? MakeColorRef(0, 0, 0) : MakeColorRef(130, 130, 250);
  const platform::ColorRef today = MakeColorRef(255, 0, 0);
  const platform::ColorRef oldFore = SetForeColor(GetForeColor());

  // The weekday letters.
  const Rectangle header{0, SY(24), moonFormWidth, SY(13)};
  EraseRectangle(&header, 0);
  const int oldFont = SetDrawFont(fontBold);
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  const char* letters = &"SMTWTFSS"[weekStartsSunday ? 0 : 1];
  for (int i = 0; i < 7; ++i) {
    const int w = CharsWidth(letters + i, 1);
    DrawChars(letters + i, 1, i * calendarCellWidth + calendarCellWidth / 2 - w / 2, SY(24));
  }
  SetDrawFont(oldFont);

  int age = 0;
  double f = MoonPhase(moonYear, moonMonth, 1, 16.0, &age);
  bool fullShown = false, newShown = false;
  int day = 1;
  for (int row = 0; row <= 5; ++row) {
    const int y0 = row * calendarCellHeight + SY(24) + SY(13);
    if (day > dim) {
      // Below the month's last week: the page's plain background down to
      // where a sixth week would end (another month's cells may be there).
      const int end = std::min(6 * calendarCellHeight + SY(24) + SY(13), moonFormHeight - SY(22));
      const Rectangle rest{0, y0, moonFormWidth, end - y0};
      if (rest.height > 0) EraseRectangle(&rest, 0);
      break;
    }
    const int bandWidth = row == 5 ? 2 * calendarCellWidth + SX(6) : moonFormWidth;
    FillBand({0, y0, bandWidth, calendarCellHeight}, row % 2 == 0 ? even : odd);
    for (int col = row == 0 ? wd : 0; col < 7 && day <= dim; ++col, ++day) {
      const double next = MoonPhase(moonYear, moonMonth, day + 1, 12.0, &age);
      std::snprintf(text, sizeof text, "%02d", day);
      // The disc centred in its cell, but clear of the day's number at the
      // cell's top left: right of it where the cell is wide enough, else
      // as far right as the cell goes and below the number.
      const int cellX = col * calendarCellWidth;
      platform::Dc* dc = GetDrawDC();
      const int numberRight = cellX + CharsWidth(text, 2) + SX(1);
      const int numberBottom = y0 + (dc != nullptr ? platform::GetTextExtent(dc, text, 2).cy : SY(11));
      int ix = cellX + SX(2) + (calendarCellWidth - SX(23)) / 2;
      int iy = y0 + std::max(0, (calendarCellHeight - SY(32)) / 2);
      if (ix < numberRight) {
        ix = std::min(numberRight, cellX + calendarCellWidth - SX(23));
        if (ix < numberRight) iy = std::max(iy, numberBottom);
      }
      SetTextColorRef(GetForeColor());
      const MoonCalendarIcon icon = MoonCalendarIconFor(f, next, &fullShown, &newShown);
      DrawIconScaled(icon.bitmap, ix, iy, 0);
      if (icon.percentShown) {
        std::snprintf(text, sizeof text, "%02d%%", static_cast<int>(100 * f));
        DrawTextSmall(text, static_cast<int>(std::strlen(text)), ix - SX(5), iy + SY(21));
      }
      std::snprintf(text, sizeof text, "%02d", day);
      DrawTextPlain(text, 2, cellX, y0);
      if (moonYear == ty && moonMonth == tm && day == td) {
        const int x1 = col * calendarCellWidth, x2 = (col + 1) * calendarCellWidth;
        const int y2 = y0 + calendarCellHeight - static_cast<int>(screenScaleX);
        DrawLineColor(x1, y0, x2, y0, today);
        DrawLineColor(x1, y2, x2, y2, today);
        DrawLineColor(x1, y0, x1, y2, today);
        DrawLineColor(x2, y0, x2, y2, today);
      }
      f = next;
    }
  }
  SetForeColor(oldFore);
  SetBackColor(GetBackColor());
}

int MoonCalendarTap(int x, int y) {
  const int top = SY(24) + SY(13);
  if (moonPage != kMoonPageCalendar || x < 0 || x >= moonFormWidth || y < top || y >= moonFormHeight - SY(22) ||
      calendarCellWidth <= 0 || calendarCellHeight <= 0)
    return 0;
  calendarTapColumn = (x - 3) / calendarCellWidth;
  calendarTapRow = (y - top) / calendarCellHeight;
  if (calendarTapRow > 5 || (calendarTapRow == 5 && calendarTapColumn > 1)) return 0;
  MoonCalendarDayInfo();
  return 1;
}

void MoonCalendarDayInfo() {
  const int wd = MoonCalendarFirstColumn(moonYear, moonMonth);
  const int day = 7 * calendarTapRow - wd + calendarTapColumn + 1;
  calendarTapColumn = calendarTapRow = -1;
  if (day < 1 || day > DaysInMonth(moonYear, moonMonth)) {
    ShowAlert("Please click on one Moon.", "");
    return;
  }
  double rise = 0, transit = 0, set = 0, dec = 0;
  MoonRiseSet(moonYear, moonMonth, day, &rise, &transit, &set, &dec);
  SkyBrightnessRecord sky{};
  sky.objectAltitude = 89;
  sky.objectAzimuth = 180;
  sky.humidity = currentLocation.humidity;
  sky.temperature = currentLocation.temperature;
  sky.latitude = currentLocation.latitude;
  sky.longitude = currentLocation.longitude;
  sky.zoneHours = currentLocation.gmtOffset / 60;
  sky.height = currentLocation.height;
  sky.acuity = 0.1 * (prefs.observerVision + 2);
  sky.year = moonYear;
  sky.month = moonMonth;
  sky.day = day;
  sky.age = prefs.observerAge;
  sky.experience = 5 * prefs.observerExperience;
  SkyBrightnessLimit(&sky, moonYear, moonMonth, day, static_cast<int>(transit), 0);
  char atTransit[16], at23[16];
  FormatDouble(atTransit, sizeof atTransit, sky.visualLimit, 2);
  SkyBrightnessLimit(&sky, moonYear, moonMonth, day, 23, 0);
  FormatDouble(at23, sizeof at23, sky.visualLimit, 2);
  int age = 0;
  const int phase = static_cast<int>(100 * MoonPhase(moonYear, moonMonth, day, 12.0, &age));
  auto time = [](char* out, double t, bool always) {
    char buf[32];
    if (always || (t > 0 && t < 24)) HMSToStr(buf, sizeof buf, t);
    else std::snprintf(buf, sizeof buf, "----");
    std::snprintf(out, 7, "%s", buf);
  };
  char riseText[8], transitText[8], setText[8], date[32];
  time(riseText, rise, false);
  time(transitText, transit, true);
  time(setText, set, false);
  FormatDate(date, sizeof date, day, moonMonth, moonYear);
  char box[512];
  std::snprintf(box, sizeof box,
                "%s:\n\x95 Rise       %s\n\x95 Transit   %s\n\x95 Set       %s\n\x95 Phase    %d%% at 12h\n\x95 Dec       "
                "%d\xB0\n\nMagnitude\n\x95 Moon at transit %s\n\x95 Visual limit (23h) %s",
                date, riseText, transitText, setText, phase, static_cast<int>(dec), atTransit, at23);
  ShowMoonDayAlert(box);
}
