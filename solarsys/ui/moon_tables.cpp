// The Moon assistant's month tables: Moon rise and set, the dark hours and
// the Moon's visibility, one line a day from the Moon date on.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/formstyle.h"
#include "app/helpers_draw.h"
#include "chart/helpers.h"
#include "ephem/moon_short.h"
#include "platform/gfx/surface.h"
#include "solarsys/ui/moon_assistant.h"

using platform::MakeColorRef;

namespace {

// Any value past 24 fails the 0..24 test in MoonTableTimeText and prints as dashes, so kNone marks
// "no time".
constexpr double kNone = 25.0;

struct RiseSet {
  double rise = 0, set = 0;
};

}  // namespace

// Rows are the height between the top and bottom bars divided by the row height, less one for the
// legend line, and at least 1. The max(..., 1) guards keep a zero size from dividing by zero. For
// example, 200 pixels at row height 10 gives 19 rows.
MoonTableLayout MoonMonthTableLayout() {
  MoonTableLayout l{};
  l.rowHeight = GetScreenScale() == 1 ? SY(10) : 3 + SY(13);
  // The last line under the rows says the times' scale.
  l.rows = std::max(1, (moonFormHeight - SY(22) - SY(24)) / std::max(l.rowHeight, 1) - 1);
  l.columnWidth = SX(120);
  l.columns = moonFormWidth / std::max(l.columnWidth, 1);
  l.days = l.columns * l.rows;
  return l;
}

void MoonTableTimeText(char* out, int outSize, double t) {
  // Only times strictly between 0 and 24 are shown. Adding 1/120 hour, half a minute, makes the
  // truncation to minutes round; the size limit of 6 keeps at most five characters.
  if (t > 0 && t < 24) {
    char buf[32];
    HMSToStr(buf, sizeof buf, t + 1.0 / 120.0);
    std::snprintf(out, static_cast<size_t>(std::min(outSize, 6)), "%s", buf);
  } else {
    std::snprintf(out, static_cast<size_t>(outSize), "  -----");
  }
}

// Mode 0 returns the Moon's own rise and set. Mode 1 gives the dark interval, with the Sun down
// and no Moon; mode 2 gives the interval the Moon is up while the Sun is down. Both start from
// kNone.
void MoonTableTimes(int mode, bool firstRow, const MoonDayTimes& day, const MoonDayTimes& previous,
                    const MoonDayTimes& next, double* t1, double* t2) {
  double mr = day.moonRise, ms = day.moonSet;
  if (mode == 0) {
    *t1 = mr;
    *t2 = ms;
    return;
  }
  double sr = day.sunRise, ss = day.sunSet;
  const double srN = next.sunRise, mrN = next.moonRise, msN = next.moonSet;
  // A Moon time above 24 means no event that day, so the next day's time stands in.
  if (mr > 24) mr = mrN;
  if (ms > 24) ms = msN;
  *t1 = *t2 = kNone;
  if (mode == 1) {
    // On an ordinary day, the night runs from today's sunset to the next sunrise. A Moon that
    // rises after it sets leaves sunset to moonrise dark; a Moon up from mr to ms leaves dark from
    // the later of sunset and moonset until the earlier of the next moonrise and sunrise.
    if (sr < ss) {
      if (mr >= ms) {
        if (ss < mr) {
          *t1 = ss;
          *t2 = mr;
        } else if (msN < srN) {
          *t1 = msN;
          *t2 = srN;
        }
      } else {
        *t1 = std::max(ss, ms);
        *t2 = std::min(mrN, srN);
      }
    } else if (sr > ss) {
      // When sunrise comes after sunset, the previous day's Sun times are used, except in a
      // column's first row, whose previous day is not the row above.
      if (!firstRow) {
        sr = previous.sunRise;
        ss = previous.sunSet;
      }
      if (mr >= ms) {
        if (ss < mr) {
          *t1 = ss;
          *t2 = std::min(sr, mr);
        } else if (msN < sr) {
          *t1 = std::max(ss, msN);
          *t2 = sr;
        }
      } else if (mr < sr) {
        if (mr > ss) {
          *t1 = ss;
          *t2 = mr;
        }
      } else {
        *t1 = ss;
        *t2 = sr;
      }
    }
    return;
  }
  // Visibility.
  if (mr == 0 || ms == 0 || !(sr < ss)) return;
  if (mr >= ms) {
    *t1 = ss < mr ? mr : ss;
    *t2 = msN < srN ? msN : srN;
  } else {
    // The morning interval, moonrise to the next sunrise, is replaced by the evening one when the
    // Moon sets after sunset, so the evening interval wins when both apply.
    if (mr < srN) {
      *t1 = mr;
      *t2 = srN;
    }
    if (ms > ss) {
      *t1 = ss;
      *t2 = ms;
    }
  }
}

void MoonMonthTimes(int mode, int year, int month, int day, int n, std::vector<MoonDayTimes>* out) {
  // Two extra slots let the fix-up loop below read day k + 1 for every k < n.
  std::vector<RiseSet> sunTimes(static_cast<size_t>(n) + 2), moonTimes(static_cast<size_t>(n) + 2);
  const bool withSun = mode == 1 || mode == 2;
  double sun[3][2] = {}, moon[3][2] = {};
  // Positions are taken at midnight of day + k; slots 0, 1 and 2 hold the day before, the day
  // itself and the day after, the three that RiseTransitSet interpolates.
  auto sunAt = [&](int k, double* p) { ComputeSunPosition(&p[0], &p[1], year, month, day + k, 0, 0, 0); };
  // Rise and set take the geocentric Moon: their standard altitude holds the
  // parallax.
  auto moonAt = [&](int k, double* p) {
    ComputeMoonPositionGeocentric(ProgramInstant(year, month, day + k, 0, 0, 0), &p[0], &p[1]);
  };
  if (withSun) {
    sunAt(-1, sun[0]);
    sunAt(0, sun[1]);
  }
  moonAt(-1, moon[0]);
  moonAt(0, moon[1]);
  for (int k = 0; k <= n; ++k) {
    ShowWaitCursor(1);
    double transit = 0;
    if (withSun) {
      sunAt(k + 1, sun[2]);
      RiseSet& s = sunTimes[static_cast<size_t>(k)];
      RiseTransitSet(year, month, day + k, 0, 0, 0, sun[0][0], sun[0][1], sun[1][0], sun[1][1], sun[2][0], sun[2][1],
                     mode == 1 ? -18.0 : -0.83333, &s.rise, &transit, &s.set);
      // A sunset at or after 23.98 h is set to exactly 24.
      if (s.set > 23.98) s.set = 24.0;
      // Copies slots 1 and 2 into 0 and 1, moving the window on one day, so each position is
      // computed only once.
      std::memmove(sun[0], sun[1], sizeof sun[0] * 2);
    }
    moonAt(k + 1, moon[2]);
    RiseSet& m = moonTimes[static_cast<size_t>(k)];
    RiseTransitSet(year, month, day + k, 0, 0, 0, moon[0][0], moon[0][1], moon[1][0], moon[1][1], moon[2][0],
                   moon[2][1], mode == 2 ? 20.0 : 0.125, &m.rise, &transit, &m.set);
    std::memmove(moon[0], moon[1], sizeof moon[0] * 2);
  }
  HideWaitCursor(0);
  for (int k = 0; k < n; ++k) {
    RiseSet &s = sunTimes[static_cast<size_t>(k)], &m = moonTimes[static_cast<size_t>(k)];
    // A negative rise means none. The Sun takes the next day's rise; the Moon takes the next day's
    // rise plus 24 only when that one is negative too.
    if (s.rise < 0) s.rise = sunTimes[static_cast<size_t>(k) + 1].rise;
    if (m.rise < 0 && moonTimes[static_cast<size_t>(k) + 1].rise < 0) m.rise = moonTimes[static_cast<size_t>(k) + 1].rise + 24;
  }
  out->clear();
  // n + 1 days are output, so times(k + 1) for the last shown day, k = n - 1, is a computed day.
  for (int k = 0; k <= n; ++k) {
    const size_t i = static_cast<size_t>(k);
    out->push_back({sunTimes[i].rise, sunTimes[i].set, moonTimes[i].rise, moonTimes[i].set});
  }
}

void DrawMoonMonthTable(int mode) {
  const MoonTableLayout l = MoonMonthTableLayout();
  const int n = l.days;
  const Rectangle area{0, SY(24), moonFormWidth, moonFormHeight - SY(22) - SY(24)};
  EraseRectangle(&area, 0);
  char text[64];
  FormatDate(text, sizeof text, moonDay, moonMonth, moonYear);
  SetField(kMoonDateLabel, text);
  // (d + 6) % 7 maps a DayOfWeek of 1 to 0, the index of the "M" in the weekday letters.
  const int wd0 = (DayOfWeek(moonYear, moonMonth, moonDay) + 6) % 7;
  const int oldFont = GetCurrentFontId();
  if (GetScreenScale() > 1) SetDrawFont(fontMedium);

  std::vector<MoonDayTimes> days;
  MoonMonthTimes(mode, moonYear, moonMonth, moonDay, n, &days);
  // The index is clamped so that k - 1 on the first day and k + 1 past the end stay in range.
  auto times = [&](int k) { return days[static_cast<size_t>(std::clamp(k, 0, n))]; };

  const bool night = prefs.nightMode != 0;
  const platform::ColorRef oldFore = SetForeColor(GetForeColor());
  const int scale = GetScreenScale();
  for (int c = 0; c < l.columns; ++c) {
    for (int r = 0; r < l.rows; ++r) {
      // Days run down the columns: with 19 rows, column 1 row 0 is day 19.
      const int k = c * l.rows + r;
      const int x = c * l.columnWidth + 2;
      const int y = r * l.rowHeight + SY(24) + 2;
      int width = l.columnWidth - 4;
      if (scale > 1 && l.columns < 3) width -= 2;
      const platform::ColorRef band = r % 2 == 0 ? (night ? MakeColorRef(53, 0, 0) : MakeColorRef(203, 203, 255))
                                                 : (night ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255));
      SetForeColor(band);
      SetBackColor(band);
      const Rectangle rowRect{2 + c * (l.columnWidth - 2 + scale), y, width, l.rowHeight};
      FillRectangle(&rowRect, 0);
      SetTextColorRef(GetForeColor());
      const int weekday = (k + wd0) % 7;
      // The first four weekday letters use the regular font and the last three the bold one.
      SetDrawFont(weekday < 4 ? fontMedium : fontMediumBold);
      DrawTextSmall(&"MTWTFSS"[weekday], 1, x, y);
      const int letterEnd = x + CharsWidth(&"MTWTFSS"[weekday], 1);
      // The day's number in the font it is drawn in (the small one at the
      // lowest density), so it is measured as it shows.
      SetDrawFont(scale > 1 ? fontMedium : fontSmall);
      int yy = moonYear, mm = moonMonth, dd = moonDay;
      AddDays(&yy, &mm, &dd, k);
      std::snprintf(text, sizeof text, "%d", dd);
      // The day ends two design pixels before the Moon's icon, at every
      // density, so the icon neither covers nor touches its second digit;
      // it starts after the weekday's letter.
      const int iconX = x + SX(26);
      const int dayLength = static_cast<int>(std::strlen(text));
      // The day number is right-aligned to end SX(2) before the icon, but never starts nearer than
      // one scale step after the weekday letter.
      const int dayX = std::max(letterEnd + static_cast<int>(screenScaleX), iconX - SX(2) - CharsWidth(text, dayLength));
      DrawTextSmall(text, dayLength, dayX, y);
      // The first of a month, after the first row, opens it with a rule
      // across the row's top.
      if (dd == 1 && k > 0) {
        SetForeColor(GetForeColor());
        DrawLine(rowRect.x, y, rowRect.x + rowRect.width - 1, y);
        DrawLine(rowRect.x, y + 1, rowRect.x + rowRect.width - 1, y + 1);
        SetForeColor(band);
      }
      // The icon shows the Moon at hour 12 of the day.
      DrawIconScaled(GetMoonBitmap(moonYear, moonMonth, moonDay + k, 12), iconX, y, 0);
      double t1 = kNone, t2 = kNone;
      MoonTableTimes(mode, r == 0, times(k), times(k - 1), times(k + 1), &t1, &t2);
      // In dark-hours mode, an unusable start time blanks the end time as well.
      if (mode == 1 && !(t1 > 0 && t1 < 24)) t2 = kNone;
      MoonTableTimeText(text, sizeof text, t1);
      DrawTextSmall(text, static_cast<int>(std::strlen(text)), x + SX(43), y);
      MoonTableTimeText(text, sizeof text, t2);
      DrawTextSmall(text, static_cast<int>(std::strlen(text)), x + SX(43) + SX(36), y);
    }
  }
  // The times are the place's local ones, as the date below.
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  SetDrawFont(scale > 1 ? fontMedium : fontStd);
  const char* legend = mode == 0 ? "Moon rise and set, local time (LT)"
                       : mode == 1 ? "Dark hours, local time (LT)"
                                   : "Moon visible, local time (LT)";
  // The legend sits one line under the last row, in the line MoonMonthTableLayout kept free.
  DrawTextSmall(legend, static_cast<int>(std::strlen(legend)), 4, SY(24) + 2 + l.rows * l.rowHeight + 1);
  SetDrawFont(oldFont);
  SetForeColor(oldFore);
  // The back colour is reset to plain black or white for the night mode, not to a saved colour.
  SetBackColor(night ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255));
}
