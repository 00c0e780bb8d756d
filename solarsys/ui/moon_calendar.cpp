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
#include "astro/calendar.h"
#include "astro/numtext.h"
#include "eclipse/phases.h"
#include "platform/gfx/surface.h"
#include "ephem/moon_lit.h"
#include "solarsys/ui/moon_assistant.h"

using platform::MakeColorRef;

int calendarTapColumn = -1, calendarTapRow = -1;

namespace {

constexpr int kWaxingFirst = 6081;
constexpr int kWaningFirst = 6092;
constexpr int kFullMark = 6094;
constexpr int kNewMark = 6095;
constexpr int kMoonIconSize = 28;  // the phase pictures' side, in pixels at 96 dpi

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


// The Moon's illuminated fraction a day shows, in its cell and in its box:
// at noon, local time.
double MoonCalendarFraction(int year, int month, int day) {
  const Site site = ProgramSite();
  const Options options = ProgramOptions();
  return MoonLitFraction(site, LocalInstant(site, year, month, day, 12, 0, 0, options), options);
}

// The days of a month with a full or a new Moon (local dates): marks[day] is
// kFullMoonDay, kNewMoonDay or 0.
void MoonCalendarPhaseDays(int year, int month, int marks[32]) {
  std::fill(marks, marks + 32, 0);
  // The lunation the month's first day gives may start up to half a month
  // after it: one before it to two after cover every phase of the month.
  int lunation = 0;
  MoonPhaseEclipse(kPhaseNew, 0, nullptr, nullptr, &lunation, true, 1, month, year, 0, 0, nullptr);
  const int zone = ProgramSite().zoneMinutes;
  for (int k = lunation - 1; k <= lunation + 2; ++k)
    for (const double phase : {kPhaseNew, kPhaseFull}) {
      int n = k;
      const double jd = MoonPhaseEclipse(phase, 0, nullptr, nullptr, &n, false, 1, month, year, 0, 0, nullptr);
      int y = 0, m = 0, d = 0, h = 0, mi = 0, sec = 0;
      JDToDateCarry(jd + zone / 1440.0, &y, &m, &d, &h, &mi, &sec);
      if (y == year && m == month && d >= 1 && d <= 31) marks[d] = phase == kPhaseFull ? kFullMoonDay : kNewMoonDay;
    }
}

// Where a day's number, its disc and its percentage lie in its cell (pixels
// from the cell's top left).
struct CellLayout {
  int numberX, numberY;
  int disc, discX, discY;
  int percentY;
};

CellLayout MoonCalendarCellLayout(int cellWidth, int cellHeight, int numberHeight, int percentHeight) {
  // Inside the frame that marks today, one line of the scale on each side:
  // the day's number at the top left, the disc below it, its percentage
  // under the disc. The disc is the picture's size when the cell has room
  // for it, else as large as the cell leaves.
  const int edge = std::max(1, static_cast<int>(screenScaleX));
  const int innerWidth = cellWidth - 2 * edge, innerHeight = cellHeight - 2 * edge;
  CellLayout cell{};
  cell.numberX = edge;
  cell.numberY = edge;
  cell.disc = std::max(0, std::min({SX(kMoonIconSize), innerWidth, innerHeight - numberHeight - percentHeight}));
  const int spare = innerHeight - numberHeight - cell.disc - percentHeight;
  cell.discX = edge + (innerWidth - cell.disc) / 2;
  cell.discY = edge + numberHeight + spare / 2;
  cell.percentY = cell.discY + cell.disc;
  return cell;
}

}  // namespace

MoonCalendarIcon MoonCalendarIconFor(double f, double next, int mark, bool* fullShown) {
  if (mark == kFullMoonDay) {
    *fullShown = true;
    return {kFullMark, false};
  }
  if (mark == kNewMoonDay) {
    *fullShown = false;
    return {kNewMark, false};
  }
  const int i = std::clamp(static_cast<int>(6 * f), 0, 6);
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

  platform::Dc* dc = GetDrawDC();
  const int numberHeight = dc != nullptr ? platform::GetTextExtent(dc, "00", 2).cy : SY(12);
  int percentHeight = SY(10);
  if (dc != nullptr) {
    const int font = SetDrawFont(fontSmall);
    percentHeight = platform::GetTextExtent(dc, "00%", 3).cy;
    SetDrawFont(font);
  }
  const CellLayout cell = MoonCalendarCellLayout(calendarCellWidth, calendarCellHeight, numberHeight, percentHeight);
  int marks[32];
  MoonCalendarPhaseDays(moonYear, moonMonth, marks);
  double f = MoonCalendarFraction(moonYear, moonMonth, 1);
  bool fullShown = false;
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
      const double next = MoonCalendarFraction(moonYear, moonMonth, day + 1);
      const int cellX = col * calendarCellWidth;
      SetTextColorRef(GetForeColor());
      const MoonCalendarIcon icon = MoonCalendarIconFor(f, next, marks[day], &fullShown);
      DrawResBitmapScaled(icon.bitmap, cellX + cell.discX, y0 + cell.discY,
                          static_cast<double>(cell.disc) / kMoonIconSize);
      if (icon.percentShown) {
        std::snprintf(text, sizeof text, "%02d%%", MoonLitPercent(f));
        const int length = static_cast<int>(std::strlen(text));
        const int font = SetDrawFont(fontSmall);
        const int width = CharsWidth(text, length);
        SetDrawFont(font);
        DrawTextSmall(text, length, cellX + (calendarCellWidth - width) / 2, y0 + cell.percentY);
      }
      std::snprintf(text, sizeof text, "%02d", day);
      DrawTextPlain(text, 2, cellX + cell.numberX, y0 + cell.numberY);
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
  const int phase = MoonLitPercent(MoonCalendarFraction(moonYear, moonMonth, day));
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
