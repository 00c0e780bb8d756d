// The telescope on the sky chart: the chart's telescope menu, the telescope
// marker and blinking cursor the form's timer keeps up, the small saved
// screen areas under both, and centring the chart on the telescope or on a
// position.
#pragma once

#include "drawing/draw.h"
#include "catalog/records.h"
#include "chart/services.h"

extern double scopeRa, scopeDec;          // hours, degrees
extern double lastScopeRa;                // with lastScopeDec (draworder.h)
extern int scopeMarkX, scopeMarkY;
extern int cursorBlinkPhase;
extern int savedStarsShown;
extern Rectangle scopeSaveRect;
extern DrawWindow* scopeSaveWindow;

constexpr int kScopeMenuRows = 9;
extern const char* const chartScopeMenuRows[kScopeMenuRows];

// The chosen row of the telescope menu (list 1912), set by the form.
extern int chartScopeMenuRow;
// Carries out chartScopeMenuRow for the object (null: the chart object); 1.
int ChartScopeMenu(ObjectRecord* object, int tracking);
// The timer's call: 1 when it drew the telescope, 0 otherwise.
int ChartShowScopePosition(int ignored, float ra, float dec);
void CenterChartOnScope(ObjectRecord* object);
void CentreChartOnScopePosition();
void CentreChartOnRaDec(double ra, double dec);
void SaveCursorArea(DrawWindow* window, int x, int y);
void RestoreCursorArea(int x, int y, const Rectangle* clip, DrawWindow* window);
void SaveScopeArea(DrawWindow* window, int x, int y);
void RestoreScopeArea(int x, int y, const Rectangle* clip, DrawWindow* window);
void FreeScopeBoxBitmaps();
// Puts the screen under the telescope marker back and drops its bitmap.
void PutBackScopeBox();
// Turns chart tracking of the telescope on or off (menu row 5).
void ToggleChartScopeTracking();

// Timer 1 of the chart form and the form switch: chartForm.scopeTimer and
// chartForm.openForm (chart/services.h).
