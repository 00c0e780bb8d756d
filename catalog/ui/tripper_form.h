// The observing list (form 1800, "Observing List"): the selection list filtered
// by a category tab and sorted by one of six orders, the detail panel of the
// chosen entry, the 24-hour time view, and the actions on an entry (chart,
// GoTo, log, add, delete, empty, new search, list manager).
#pragma once

#include <cstddef>
#include <cstdint>

#include "drawing/draw.h"
#include "catalog/records.h"

enum TripperCtl : int {
  kTripTimeList = 1795,
  kTripAdd = 1797,
  kTripName = 1799,
  kTripCategoryTrigger = 1801,
  kTripCategoryList = 1802,
  kTripList = 1803,
  kTripRa = 1804,
  kTripDec = 1805,
  kTripAz = 1806,
  kTripAlt = 1807,
  kTripGauge = 1808,
  kTripImage = 1809,
  kTripTransitAlt = 1817,
  kTripMoment = 1818,
  kTripMag = 1819,
  kTripConst = 1821,
  kTripKind = 1822,
  kTripEyepiece = 1823,
  kTripSize = 1824,
  kTripDistance = 1825,
  kTripDistanceLabel = 1826,
  kTripBack = 1830,
  kTripCriteria = 1831,
  kTripChart = 1832,
  kTripGoto = 1833,
  kTripHelp = 1834,
  kTripSortTrigger = 1836,
  kTripSortList = 1837,
  kTripSlideShow = 1840,
  kTripMagLabel = 1841,
  kTripEyepieceLabel = 1842,
  kTripSizeLabel = 1843,
  kTripLog = 1844,
  kTripDelete = 1720,
  kTripTimeView = 1793,
  kTripEmpty = 2247,
  kTripListManager = 2248,
  kTripTitle = 8014,
  kTripPositionLabel = 145,
};

extern int32_t tripperSortOrder;  // 0 Name, 1 Mag., 2 Size, 3 Transit, 4 RA, 5 Alt
extern int32_t tripperTimeView;   // 1 while the time view is shown
extern int32_t tripperRecord;     // record index of the entry shown in the panel
extern int32_t tripperMaxItems;
extern int32_t tripperShowsSun;   // the Sun is shown: no GoTo
extern bool tripperSearchFoundNothing;  // the last criteria search left the list empty

void RegisterVazevOzerperForm();
int GetTripperSortOrder();
// The list view in its Transit order with times shown (tonight's best objects).
void TripperSortOrderTransit();
// Sorts the list by an order 0..5; nothing for an empty list or another order.
void SortTripperByOrder(int order);
int VazevOzerperHandleControl(int id);
// Where the open form draws the entry's day bar and its year chart (client
// coordinates).
void TripperWidgetAreas(Rectangle* dayBar, Rectangle* yearChart);

// ---- texts of the detail panel --------------------------------------------------------
constexpr std::size_t kTripTextSize = 32;
// Whole units and sixtieths: 12.5 x 6.25 gives "12'30x6'15"; a planet one size.
void FormatTripperSize(char* out, float size1, float size2, int planet);
// A comet's period from its second size in tenths of years: 33 "3.3 years", 0 "-".
void FormatCometPeriod(char* out, int size2Tenths, float magnitude);
// A shower's date "%02d-<month>", "Var." for a day below 1.
void FormatShowerDate(char* out, int day, int month);

// ---- the time view ---------------------------------------------------------------------
enum TimeViewPart : int { kTimeTwilight = 0, kTimeDark = 1, kTimeBar = 2, kTimeGrid = 3 };
// By day (nightLevel 0) the day's colours; at night red levels in proportion
// to the night's text level (GetNightRedLevel).
RgbColor TimeViewColor(int part, int nightLevel);
// One row of the time view, list position `row`, in bounds on the current
// draw target: the night's bands and the entry's bar from rise to set on an
// axis from 12 hours before the criteria's time of day.
void DrawTripperTimeRow(int16_t row, const Rectangle* bounds, int selected);
// The altitude (degrees) of a place at the device clock's moment.
double AltitudeNowByDeviceClock(double ra, double dec);
