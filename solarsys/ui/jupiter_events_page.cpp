/*
 * Lists the day's events of Jupiter's or Saturn's moons for the planet view as rows of moon,
 * start, end and kind, with day bars for the Sun and the planet above them on tall views. Events
 * are scanned into moonEventTable and stamped with the date and time in moonEventsDate.
 * MoonEventsList scans again only when the view's year, month or day differ from the stamp, and
 * ClearMoonEvents forces the next call to scan. At the end of the list, moonEventsDate is copied
 * back into the view's date and time.
 */
#include "solarsys/ui/jupiter_events_page.h"

#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/widgets.h"
#include "astro/deltat.h"
#include "ephem/bodydata.h"
#include "solarsys/jupiter_moons.h"
#include "solarsys/ui/planetview.h"
#include "solarsys/ui/strip_pages.h"

MoonEvent moonEventTable[kMoonEventRecords] = {};
// Year, month, day, hour and minute of the last scan; a year of -1 means no scan, and no view date
// matches it.
int moonEventsDate[5] = {-1, 0, 0, 0, 0};

namespace {

const char kSaturnNames[5][10] = {"Enceladus", "Tethys", "Dione", "Rhea", "Titan"};

// The date and time are stamped before scanning, so even a failed scan is not repeated for the
// same day. A failure only alerts and leaves the table as the scan left it.
void Compute() {
  const int y = planetViewYear, m = planetViewMonth, d = planetViewDay;
  moonEventsDate[0] = y;
  moonEventsDate[1] = m;
  moonEventsDate[2] = d;
  moonEventsDate[3] = planetViewHour;
  moonEventsDate[4] = planetViewMinute;
  ShowWaitCursor(1);
  bool good = true;
  if (planetViewMode == kViewSaturn) {
    // deltaT is passed in whole seconds, truncated; five Saturn moons are scanned against four of
    // Jupiter's.
    SaturnEventSource source(y, m, d, currentLocation.gmtOffset, static_cast<int>(DeltaT(y, m, d)));
    good = ScanMoonEvents(&source, 5, 7, d, moonEventTable);
  } else {
    JupiterEventSource source(y, m, d, currentLocation.gmtOffset);
    good = ScanMoonEvents(&source, 4, 12, d, moonEventTable);
  }
  HideWaitCursor(0);
  if (!good) ShowAlert("Bad event", "");
}

void DayBar(const char* name, int body, int y, int width, int h) {
  double rise = 0, transit = 0, set = 0;
  // On failure the outputs are not touched, so the zeros above are never drawn.
  if (!PlanetViewDayTimes(body, &rise, &transit, &set)) {
    // No place, no rise or set: the reason where the bar would be.
    const char* reason =
        BodyNotComputedReason(static_cast<BodyId>(body), planetViewYear, planetViewMonth, planetViewDay, 21, 0, 0);
    if (reason == nullptr) reason = "not computed";
    DrawTextPlain(name, static_cast<int>(std::strlen(name)), 1, y);
    DrawTextPlain(reason, static_cast<int>(std::strlen(reason)), SX(43), y);
    return;
  }
  DrawTextPlain(name, static_cast<int>(std::strlen(name)), 1, y);
  // The view's time in hours: 21:30 gives 21.5.
  DrawDayTimeBar(SX(43), y, width, h, static_cast<float>(planetViewHour + planetViewMinute / 60.0),
                 static_cast<float>(rise), static_cast<float>(transit), static_cast<float>(set));
}

}  // namespace

// Returns false only when the body's data cannot be computed, and then rise, transit and set keep
// their values. Otherwise the right ascension and declination at 21:00 feed QuickRiseSet together
// with the place's longitude, zone, height and the horizon altitude.
bool PlanetViewDayTimes(int body, double* rise, double* transit, double* set) {
  // The place at 21:00 of the view's day, without refraction: the rise
  // altitude holds it.
  const Site site = ProgramSite();
  Options options = ProgramOptions();
  options.correctionMode = UnrefractedMode(options.correctionMode);
  BodyData b{};
  if (!GetBodyData(&b, static_cast<BodyId>(body), site,
                   LocalInstant(site, planetViewYear, planetViewMonth, planetViewDay, 21, 0, 0, options), options))
    return false;
  QuickRiseSet(planetViewYear, planetViewMonth, planetViewDay, 0, 0, currentLocation.longitude,
               currentLocation.gmtOffset, currentLocation.height, GetHorizonDeg(), b.ra, b.dec, rise, transit, set);
  return true;
}

void ClearMoonEvents() {
  // A zeroed record has startDay 0, which the list skips as empty.
  std::memset(moonEventTable, 0, sizeof moonEventTable);
  moonEventsDate[0] = -1;
}

void MoonEventsList() {
  // Only the date is compared, so a change of hour or minute alone reuses the last scan.
  if (moonEventsDate[0] != planetViewYear || moonEventsDate[1] != planetViewMonth ||
      moonEventsDate[2] != planetViewDay)
    Compute();
  const int W = planetViewWidth;
  const int h = SY(13) - SX(-3);
  const Rectangle area{0, SY(24), W, planetViewHeight > 160 ? SY(196) : SY(133)};
  EraseRectangle(&area, 0);
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  int r = 0;
  // Tall views get the two day bars, which move the header and the table down by r = 2 rows.
  if (planetViewHeight > SY(240)) {
    DayBar("Sun", 0, SY(24), W - SX(55), h);
    DayBar(planetViewMode == kViewSaturn ? "Saturn" : "Jupiter", planetViewMode == kViewSaturn ? 6 : 5, h - SY(-24),
           W - SY(55), h);
    r = 2;
  }
  SetPlanetMapColors();
  const Rectangle header{0, r * h - SY(-24), W, h};
  SetForeColor(planetRowColorA);
  FillRectangle(&header, 0);
  SetBackColor(planetRowColorA);
  SetTextColorRef(planetTextColor);
  SetDrawFont(1);
  DrawTextPlain("Satellite", 9, 1, header.y);
  // The events are found over the local day: their times are local, as
  // the last time heading says once for the table.
  DrawTextPlain("Start", 5, SX(65), header.y);
  DrawTextPlain("End LT", 6, SX(105), header.y);
  DrawTextPlain("Event", 5, SX(150), header.y);
  SetDrawFont(0);
  const platform::ColorRef odd = prefs.nightMode > 0 ? planetSkyColor : planetRowColorB;
  const int z = currentLocation.gmtOffset / 60;
  int i = r + 1;
  bool any = false;
  for (const MoonEvent& e : moonEventTable) {
    // saturnMoonFilter counts from 1: 0 shows every moon and 3 shows only moon index 2.
    if (planetViewMode == kViewSaturn && saturnMoonFilter != 0 && e.moon != saturnMoonFilter - 1) continue;
    // On short views, rows stop at index 13.
    if (i > 13 && planetViewHeight <= SY(240)) break;
    // Skips empty records and events wholly outside the day once the zone is added in whole hours.
    // With gmtOffset 120, z = 2, so an event ending at hour -3 is dropped (-1 < 0) while one
    // ending at hour -1 is kept.
    if (e.startDay == 0 || e.endHour + z < 0 || e.startHour + z > 24) continue;
    const int y = i * h - SY(-24);
    // Even rows use planetRowColorA; odd rows use planetSkyColor in night mode and planetRowColorB
    // otherwise.
    const platform::ColorRef band = i % 2 == 0 ? planetRowColorA : odd;
    const Rectangle row{0, y, W, h};
    SetForeColor(band);
    FillRectangle(&row, 0);
    SetBackColor(band);
    const char* name = planetViewMode == kViewSaturn ? kSaturnNames[e.moon % 5] : jupiterMoonNames[e.moon % 5];
    DrawTextPlain(name, static_cast<int>(std::strlen(name)), 1, y);
    char text[16];
    std::snprintf(text, sizeof text, "%02dh%02d", e.startHour, e.startMinute);
    DrawTextPlain(text, static_cast<int>(std::strlen(text)), SX(65), y);
    // An end past midnight wraps: endHour 25 with minute 10 shows as 01h10.
    std::snprintf(text, sizeof text, "%02dh%02d", e.endHour % 24, e.endMinute);
    DrawTextPlain(text, static_cast<int>(std::strlen(text)), SX(105), y);
    const char* kind = MoonEventText(e.kind);
    DrawTextPlain(kind, static_cast<int>(std::strlen(kind)), SX(150), y);
    ++i;
    any = true;
  }
  if (!any) {
    SetBackColor(odd);
    char none[48];
    if (planetViewMode == kViewSaturn && saturnMoonFilter > 0 && saturnMoonFilter <= 5)
      std::snprintf(none, sizeof none, "No event of %s this day.", kSaturnNames[saturnMoonFilter - 1]);
    else
      std::snprintf(none, sizeof none, "No event of the moons this day.");
    DrawTextPlain(none, static_cast<int>(std::strlen(none)), 1, (r + 1) * h - SY(-24));
  }
  // The view takes the date and time of the last scan, so when this call did not rescan, its hour
  // and minute return to the scan's values.
  planetViewYear = moonEventsDate[0];
  planetViewMonth = moonEventsDate[1];
  planetViewDay = moonEventsDate[2];
  planetViewHour = moonEventsDate[3];
  planetViewMinute = moonEventsDate[4];
}
