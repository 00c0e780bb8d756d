// The rise/transit/set graph (form 2410): a year of twilight bands and, for
// one object, its rise, transit and set curves.
#pragma once

#include "drawing/draw.h"

enum RiseSetGraphControl {
  kRsTitle = 8022,
  kRsBaseTrigger = 2419,
  kRsBaseList = 2420,
  kRsHelp = 2413,
  kRsBack = 2414,
  kRsFinder = 2418,
  kRsPlanetTrigger = 2421,
  kRsPlanetList = 2422,
  kRsDate = 2416,
  kRsNow = 2417,
};

extern char riseSetName[30];
extern int riseSetCatalog, riseSetIndex, riseSetPlanet, riseSetHasObject, riseSetFromFinder, riseSetTimeBase;
extern float riseSetRa, riseSetDec;
extern int riseSetYear, riseSetMonth, riseSetDay, riseSetCursorX, riseSetPenY, riseSetPenTracking;

// Opens form 2410 for one object (planet: a BodyId 2..9, else -1).
void RiseSetGraphOpen(const char* name, int catalog, int index, float raHours, float decDeg, int planet, int year,
                      int month);
void RegisterRiseSetGraphForm();
int RiseSetGraphOnControl(int id);
int RiseSetGraphKey(int key);
int RiseSetGraphPenDown(int x, int y);
int RiseSetGraphTrackPen(int x, int y);
int RiseSetGraphPenUp(int x, int y);
void RiseSetGraphRedraw();

// What the graph needs to know of its object for one day.
struct RiseSetColumn {
  double sunRise[3], sunSet[3];         // depths -1, -6, -18 degrees
  double rise, transit, set;            // the object's, h0 = 0
  double ra, dec;                       // the object's place that day (ra < 0: none)
};

// The zone (minutes added to UT) of a time base for day index d of a graph
// beginning in month.
int RiseSetZone(int timeBase, int month, int d);
// The graph's number of days and pixels per day for a display width.
int RiseSetGraphDays(int width);
// Computes the values of day index d (the date routines' (year, month, d)).
void ComputeRiseSetColumn(int catalog, int index, float raHours, float decDeg, int planet, int year, int month, int d,
                          int timeBase, RiseSetColumn* out);
void DrawRiseSetGraph(const char* name, int catalog, int index, float raHours, float decDeg, int planet, int year,
                      int month, int timeBase);
// Columns drawn by the last DrawRiseSetGraph.
extern int riseSetColumnsDrawn;
