// The Moon assistant (form 6000): its Moon date, its seven pages (calendar,
// map, features, terminator, and three month tables) and their drawing.
#pragma once

#include <vector>

#include "drawing/draw.h"

// Control ids of the Moon assistant.
enum MoonAssistantControl {
  kMoonTitle = 8027,
  kMoonPageTrigger = 6018,
  kMoonPageList = 6019,
  kMoonHelpButton = 6004,
  kMoonTypeTrigger = 5995,
  kMoonTypeList = 5996,
  kMoonFeatureTrigger = 5997,
  kMoonFeatureList = 5998,
  kMoonSizeTrigger = 5990,
  kMoonSizeList = 5991,
  kMoonHeadSize = 5993,
  kMoonHeadName = 5992,
  kMoonHeadLat = 5994,
  kMoonTerminatorList = 6011,
  kMoonPictureButton = 5984,
  kMoonBackButton = 5989,
  kMoonHiddenBack = 6001,
  kMoonDateLabel = 6002,
  kMoonTimeLabel = 5988,
  kMoonNowButton = 5987,
};

enum MoonPageId {
  kMoonPageCalendar = 0,
  kMoonPageMap = 1,
  kMoonPageFeatures = 2,
  kMoonPageTerminator = 3,
  kMoonPageRiseSet = 4,
  kMoonPageDarkHours = 5,
  kMoonPageVisibility = 6,
};

// The assistant's state, kept between visits.
extern int moonYear, moonMonth, moonDay, moonHour, moonMinute, moonSecond;  // moonYear -1: never set
extern int moonPage;
extern int moonPageErase;
extern int moonFormWidth, moonFormHeight;
extern int calendarCellWidth, calendarCellHeight;
extern int calendarTapColumn, calendarTapRow;
extern int moonSizeFilter;
extern int terminatorRow;
// Features the Terminator page's list holds; with none its rows say why.
extern int terminatorFound;
// No row of the Terminator list marked (its rows that say why it is empty
// are no choice).
void UnmarkTerminatorList();
extern int moonFeatureSel;  // shared with the Moon map
extern DrawWindow* moonPagePicture;

int MoonHandleControl(int controlId);
int MoonHandleKey(int key);
void MoonShowPage();
void MoonAssistantRelease();

// Calendar page.
void DrawMoonCalendar();
int MoonCalendarTap(int x, int y);
void MoonCalendarDayInfo();
// The column of day 1 in the calendar grid (Monday first unless the device
// starts its weeks on Sunday).
int MoonCalendarFirstColumn(int year, int month);
// The day of a month's full or new Moon, marked in the calendar.
enum { kFullMoonDay = 1, kNewMoonDay = 2 };
// Phase icon of a day: the full or new mark on the day of that phase, or the
// waxing / waning picture with its percentage. f is the day's illuminated
// fraction, next the next day's; fullShown remembers a full Moon marked
// earlier in the month (the days after it wane until the new Moon).
struct MoonCalendarIcon {
  int bitmap;
  bool percentShown;
};
MoonCalendarIcon MoonCalendarIconFor(double f, double next, int mark, bool* fullShown);

// Month tables: mode 0 rise and set, 1 dark hours, 2 visibility.
void DrawMoonMonthTable(int mode);
struct MoonTableLayout {
  int rowHeight, rows, columnWidth, columns, days;
};
MoonTableLayout MoonMonthTableLayout();
// One day's two times from the Sun's and the Moon's rise and set (local
// hours) of that day and the next; 25 means none.
struct MoonDayTimes {
  double sunRise, sunSet, moonRise, moonSet;
};
// Rise and set of the Sun (modes 1 and 2, at -18 or -0.83333 degrees) and of
// the Moon (at 20 degrees in mode 2, else 0.125) for n + 1 days from a local
// date, local hours, with the clean-ups of the table.
void MoonMonthTimes(int mode, int year, int month, int day, int n, std::vector<MoonDayTimes>* out);
void MoonTableTimes(int mode, bool firstRow, const MoonDayTimes& day, const MoonDayTimes& previous,
                    const MoonDayTimes& next, double* t1, double* t2);
// "HH:MM" of a time within the day, else "  -----".
void MoonTableTimeText(char* out, int outSize, double t);

struct MoonFeatureRecord;

// A feature's picture is "moon\<name>.jpg": out gets the name (cut at 24
// characters); false for an empty name or one with a path separator or "..".
bool MoonFeaturePictureName(const MoonFeatureRecord& rec, char out[25]);
// True when the feature has a picture (found, or fetched from the data server).
bool MoonFeatureHasPicture(const MoonFeatureRecord& rec);
// The feature's picture in the catalog's picture view, full screen until a
// tap; 0 when it has none.
int ShowMoonFeaturePicture(const MoonFeatureRecord& rec, int width, int height);

// Features and Terminator pages; the two list row drawers.
void DrawMoonFeaturePage();
void DrawMoonTerminatorPage();
void DrawMoonFeatureIndexRow(int16_t row, const Rectangle* bounds, int selected);
void DrawTerminatorListRow(int16_t row, const Rectangle* bounds, int selected);

void RegisterMoonAssistantForm();
