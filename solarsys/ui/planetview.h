// The planet view form (2460): Jupiter, Saturn, Mars or the phases of the
// inner planets, a page popup per mode, the view's own date and time,
// orientation and strip span, and the colours of every planet-view drawing.
#pragma once

#include "drawing/draw.h"
#include "platform/gfx/surface.h"

enum PlanetViewId { kViewJupiter = 0, kViewSaturn = 1, kViewMars = 2, kViewPhases = 3 };

// Controls of dialog 2460.
enum PlanetViewControl {
  kPvTitle = 8025,
  kPvPageTrigger = 2466,
  kPvPageList = 2467,
  kPvHelp = 2469,
  kPvBack = 2461,
  kPvOrientTrigger = 2406,
  kPvOrientList = 2407,
  kPvSpanTrigger = 2463,
  kPvSpanList = 2464,
  kPvSaturnTrigger = 2381,
  kPvSaturnList = 2382,
  kPvAdjust = 2468,
  kPvKindTrigger = 2518,
  kPvKindList = 2519,
  kPvFeatureTrigger = 2515,
  kPvFeatureList = 2516,
  kPvPicture = 2408,
  kPvZoom = 1869,
  kPvDate = 2465,
  kPvTime = 2459,
  kPvNow = 2458,
  kPvGrs = 2470,  // the Red Spot's System II longitude, beside "Adjust"
};

// ---- program-wide state, kept between openings ------------------------------------
extern int planetViewMode, planetViewPage;
// The view's own date and time, local: the program's moment until the user
// moves it in the view (keys, drags, the strip cursor, its date box or Now),
// and the program's moment again after a change of the program's moment,
// place or preferences.
extern int planetViewYear, planetViewMonth, planetViewDay, planetViewHour, planetViewMinute;
extern int monthLengths[13];
extern int planetViewOrientation, planetViewFlipX, planetViewFlipY;
extern double planetViewZoom;
extern int planetStripSpan, saturnMoonFilter;
extern int planetViewWidth, planetViewHeight;
extern int planetPenX, planetPenY, planetPenTracking, planetPenDragging;
extern int savedChartBackground;

// ---- colours (SetPlanetMapColors) ---------------------------------------------------------
extern platform::ColorRef planetTextColor, planetHighlightColor, planetRowColorA, planetRowColorB, planetSkyColor,
    planetStripeColor;
extern platform::ColorRef moonColors[5];

void SetPlanetMapColors();
void GetPlanetMapColors(int out[5]);

// ---- modes, chosen before the form opens ---------------------------------------------------
void SelectJupiterView();
void SelectSaturnView();
void SelectMarsView();
void SelectPhaseView();

// ---- the form --------------------------------------------------------------------------------
void RegisterPlanetViewForm();
void ShowPlanetViewPage();
int PlanetViewOnControl(int id);
int PlanetViewKey(int key);
int PlanetViewPenDown(int x, int y);
int PlanetViewPenMove(int x, int y);
int PlanetViewPenUp(int x, int y);
void PlanetViewRelease();

// The page area of the Mars pages: {0, 24, width, height - 22 - 24} scaled.
Rectangle PlanetPageRect();

// ---- the Mars map page -------------------------------------------------------------------
extern int marsMapOffsetX, marsMapOffsetY;
extern int marsFeatureFilter, marsFeatureRunStart, marsSelectedFeature;
extern const int marsKindOfRow[11];

void MarsMapPageSetUp();
int MarsMapOnKind();
int MarsMapOnFeature();
int MarsMapOnPicture();
void MarsMapPanStart();
int MarsMapPanTo(int x, int y);
int MarsMapPenUp(int x, int y);
// The record nearest to a tap at (x, y) of the form, -1 for none.
int MarsMapPick(int x, int y);
void DrawMarsFeatureItem(int index, const Rectangle* bounds);
