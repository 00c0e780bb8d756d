// The day and night form (2423, "Day&Night"): the world map with the night
// side, the place and its times (local, UT, sidereal), the equation of time
// and the Sun's declination; on taller screens the lengths of day and night
// and the Sun's rise and set at three altitudes; on large screens the Sun in
// a sky view. A drag on the map moves the time, page up and down step the
// date. It shows a moment of its own: the program's moment until the user
// sets another there, which never becomes the program's.
#pragma once

#include <cstdint>

#include "astro/observer.h"
#include "catalog/selection_record.h"

enum DayNightControl {
  kDnBackButton = 2424,
  kDnInfoButton = 2425,
  kDnDateField = 2426,
  kDnTimeField = 2427,
  kDnUtField = 2428,
  kDnLstField = 2429,
  kDnGmtField = 2431,
  kDnClockButton = 2432,
  kDnPlaceField = 2433,
  kDnLongitudeField = 2434,
  kDnLatitudeField = 2435,
  kDnEotField = 2436,
  kDnSunDecField = 2437,
  kDnDateStatic = 2438,
  kDnGmtStatic = 2439,
  kDnTimeStatic = 138,
  kDnUtStatic = 139,
  kDnLstStatic = 140,
  kDnEotStatic = 141,
  kDnSunDecStatic = 142,
  kDnTitle = 8024,
};

// Where the sky view went at the last drawing.
enum class DayNightSkyPlace { kNone, kBelowTable, kRightOfMap };

extern int32_t dayNightWidth, dayNightHeight;  // the screen read at the first paint
extern int32_t dayNightTableDrawn;             // 1 when the last drawing had the table
extern DayNightSkyPlace dayNightSkyPlace;
extern int32_t dayNightRedraws;                // drawings since the program started

// The table's rows: sunrise and sunset (the Sun's centre at -0.8333 degree),
// civil, nautical and astronomical twilight (-6, -12, -18 degrees), in design
// units from the row of the first one, and the sky view below them.
constexpr int kDayNightRows = 4;
constexpr double kDayNightAltitudes[kDayNightRows] = {-0.8333, -6.0, -12.0, -18.0};
constexpr int kDayNightFirstRow = 248;
constexpr int kDayNightRowStep = 12;
constexpr int kDayNightSkyTop = kDayNightFirstRow + kDayNightRows * kDayNightRowStep;

// The table's values at the last drawing, local hours: today's rise and set at
// each row's altitude, the day lengths of today and yesterday.
struct DayNightTable {
  double rise[kDayNightRows], set[kDayNightRows];
  double dayLength, yesterdayLength;
};
extern DayNightTable dayNightTable;
// The Sun as the sky view drew it (its screen position set by the drawing).
extern SelectionRecord dayNightSunRecord;

// The moment the map shows.
CivilTime DayNightMoment();

void DayNightFormInit();
void DayNightDraw();
int DayNightHandleControl(int id);
void DayNightPenStart(int x, int y);
void DayNightPenDrag(int x, int y);
int DayNightPenDown(int x, int y);
int DayNightHandleKey(int key);

void RegisterDayNightForm();
