// The planet assistant (form 2450): the Sun, the Moon and the planets on ten
// pages at a date of its own, and the drawing routines its charts share with
// the rise/transit/set graph and other forms (the date cursor, point labels
// and column headings).
#pragma once

#include "drawing/draw.h"

// Controls of dialog 2450.
enum PlanetAssistantControl {
  kPaTitle = 8021,
  kPaPageTrigger = 2449,
  kPaPageList = 2448,
  kPaHelp = 2453,
  kPaKindTrigger = 2438,
  kPaKindList = 2439,
  kPaEventList = 2447,
  kPaPeriodLabel = 2443,
  kPaPeriodTrigger = 2444,
  kPaPeriodList = 2445,
  kPaFilterLabel = 2440,
  kPaFilterTrigger = 2441,
  kPaFilterList = 2442,
  kPaBack = 2451,
  kPaChart = 2446,
  kPaStepTrigger = 2509,
  kPaStepList = 2510,
  kPaFieldTrigger = 2511,
  kPaFieldList = 2512,
  kPaBodyTrigger = 2528,
  kPaBodyList = 2529,
  kPaDate = 2455,
  kPaTime = 2456,
  kPaNow = 2457,
};

enum PlanetPageId {
  kPageEcliptic = 0,
  kPageSunView = 1,
  kPagePosition = 2,
  kPageSkyView = 3,
  kPageInfo = 4,
  kPageRiseSet = 5,
  kPageCharts = 6,
  kPageEvents = 7,
  kPagePhase = 8,
  kPage3D = 9,
};

// ---- program-wide state, kept between visits ------------------------------------
// The assistant's own date and time, local: the program's moment until the
// user moves it in the assistant (a key, a drag, an event chosen, its date
// box or Now), and the program's moment again after a change of the
// program's moment, place or preferences. assistantDay -1: not taken yet.
extern int assistantYear, assistantMonth, assistantDay, assistantHour, assistantMinute;
extern int planetPage, periodIndex, chartKind, skyStepIndex, skyZoomLevel;
extern const int skyStepDays[9];
extern float skyViewAzimuth, skyViewAltitude;  // centre of the Sky View, degrees
extern int skyHitIndex, skyObjectCount;
struct SelectionRecord;
extern SelectionRecord* skyObjects;  // the Sky View's bodies and path points (room for 60)
// 1 once the pen has dragged the Sky View; the last release point; the stroke's last point.
extern int skyDragged, skyCentreX, skyCentreY, penDownX, penDownY;
extern int sphereRadius, sphereRadiusMax, sphereScrollX, sphereScrollY;
extern DrawWindow* pageOffscreen;
extern DrawWindow* dateCursorSave;
extern Rectangle dateCursorColumn;
extern int dateCursorX;
extern float dayPixelWidth;
extern int planetScreenWidth, planetScreenHeight;
extern Rectangle planetChartRect;
// Where the Sun View wrote the names of Mercury to Pluto.
extern Rectangle sunViewLabels[9];

// ---- shared drawing routines -------------------------------------------------------------
// The date cursor of a chart whose x axis counts days from the first of a
// month at x = 20 (scaled): draws the cursor, writes its date into the
// fields (0: none) and returns 1; 0 when (x, y) lies outside the chart.
int DrawDateHeader(int x, int y, int dateFieldId, int timeFieldId, int year, int month);
// Drops the saved column under the date cursor.
void FreePlanetOffscreen();
void DrawHeaderText(const char* text, int x, int y);

// ---- the form ----------------------------------------------------------------------------
void RegisterPlanetAssistantForm();
int PlanetAssistantHandleControl(int controlId);
int PlanetAssistantHandleKey(int key);
int PlanetAssistantPenDown(int x, int y);
int PlanetAssistantPenMove(int x, int y);
int PlanetAssistantPenUp(int x, int y);
void PlanetAssistantDrawPage();
void PlanetAssistantClose();

// ---- the pages (planetassist_pages.cpp) ---------------------------------------------------
void DrawEclipticPage();
void DrawSunViewPage();
void DrawPlanetTablePage();
void DrawSkyViewPage();
void DrawPlanetChartsPage(int year, int month, int kind);
// The assistant's time in the time field, with its scale: "UT" on the Events
// page, "LT" (local time) on the others.
void ShowAssistantTime();
// The assistant's date and time as the page shows them (UT on the Events page).
void AssistantShownMoment(int* year, int* month, int* day, int* hour, int* minute);
void DrawEventsPage();
void DrawEventListItem(int row, const Rectangle* bounds);
void DrawEventVisibilityMap();
void DrawSpherePage(int row, int cx, int cy, int radius);
// The page's rise, transit and set of body 0..9, local hours at the current
// location (the Moon's brought into [0, 24]).
void PlanetRiseSet(int body, int year, int month, int day, double ra, double dec, double* rise, double* transit,
                   double* set);
// A time as the tables show it: "HHhMM", hours brought into [0, 24).
void TableTime(char* out, int outSize, double hours);
