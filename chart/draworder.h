// The sky chart's drawing: the preparation (geometry, limits, chart clock,
// colours), the layer order of the Sky Map and the Horizon View, the hand-over
// of the sky-field types to the sky-field renderer, the two info bars, the
// list re-projection and the turning of the Sky Map towards its centre.
#pragma once

#include <cstdint>

#include "astro/fixtrig.h"
#include "drawing/draw.h"
#include "catalog/records.h"
#include "catalog/selection_record.h"
#include "chart/services.h"

// ---- per-drawing chart state ----------------------------------------------------
extern int chartLeft, chartRight, chartTop, chartBottom;
// 1 while the chart shows the zenith because the chosen object is below the
// horizon (the Sky Map and the Horizon View); a tap or another choice ends it.
extern int chartCentreBelowHorizon;
// Why the chosen body has no place at the chart's time ("outside 1885-2099"),
// while chartCentreBelowHorizon shows the zenith for it; empty otherwise.
extern char chartCentreNoPlace[24];
extern Rectangle chartClipRect;
extern int chartObjLimit10;
extern int chartStarLimitInt;
extern int chartUseFixed;
extern int chartWrapWidth;
extern int chartCursorX, chartCursorY;
extern int chartShiftX, chartShiftY;
extern DrawWindow* chartOffscreen;
extern double lastCentreRa, lastCentreDec;
extern double centreApparentRa, centreApparentDec, centreAltitude, centreAzimuth;
extern Rectangle cursorSaveRect;        // the screen under the cursor, refreshed by each drawing
extern DrawWindow* cursorSaveWindow;    // its saved pixels, null until made
extern double lastScopeDec;             // -1000 makes the next telescope reading redraw its mark
extern platform::ColorRef constNameColor;
// The date and time line of the Sky Map's and Horizon View's info bar, in the
// form's coordinates; empty while no such line shows (the sky fields, a hidden
// info bar).
extern Rectangle chartTimeBox;

void DrawSkyChart();
void PrepareChartDrawing();

// The foot of a chart or sky field of that width and height (in its own
// coordinates, the top at 0): the boxes its own lines take, each empty where
// it is not shown. The compass box sits in the lower left corner, the
// field-of-view legend (the chart form's only) in that corner or just above
// the compass, and the date and place lines on a band of their own right of
// them, across the rest of the width, down to the foot. No label of the sky
// is drawn on any of them nor under the chart form's toolbar strip or its
// picture box, and the band is cleared before its lines.
struct ChartFoot {
  Rectangle compass{0, 0, 0, 0};
  Rectangle legend{0, 0, 0, 0};
  Rectangle band{0, 0, 0, 0};
  Rectangle toolbar{0, 0, 0, 0};  // the chart form's toolbar strip over the right edge
  Rectangle corner{0, 0, 0, 0};   // its clock, information and toolbar buttons in the lower right corner
  Rectangle picture{0, 0, 0, 0};  // its picture box in the upper left corner, drawn over the sky after a tap
  int placeX = 0, placeY = 0;  // the place line (right ascension and declination, or altitude and azimuth)
  int dateX = 0, dateY = 0;    // the date and time line above it, in the small font
};
ChartFoot ChartFootLayout(int width, int height);
// Draws a place line at the foot's place (moved by dx, dy) ending before the
// toolbar's strip and the corner's buttons: too long, its double spaces
// become single ones, then its frame "of date" becomes "Date", then it
// takes the small font, then (magnitudeLast: the line ends with the
// object's magnitude) the magnitude is left out; a line still too long is
// left out whole rather than cut.
void DrawFootPlaceLine(const ChartFoot& foot, const char* place, int dx = 0, int dy = 0, bool magnitudeLast = false);
// The top of the compass box on a chart or field of that height.
int ChartCompassTop(int height);
// Puts up the text fence for the labels of a chart or field whose area is
// `field` (in drawing coordinates) and whose foot is `foot` (relative to the
// field's top left).
void FenceChartLabels(const Rectangle& field, const ChartFoot& foot);
// Draws the field-of-view legend at the lower left of the chart, or just
// above the compass box there when aboveCompass.
void DrawChartFovLegendAt(bool aboveCompass);
void DrawChartInfoBar(double lstHours, ObjectRecord* centre);
void DrawFieldInfoBar(const Rectangle* field, const SelectionRecord* entry, FixAngle lon, FixAngle lat,
                      FixAngle compassAzimuth, FixAngle compassAltitude);
// The field's info bar for a sky place (hours, degrees) that is not the
// field's centre, in the form the bar prints for the field's last drawing:
// its right ascension and declination, or under the alt-az grid its place in
// the view frame (360 minus the longitude, the latitude). ofDate: the place
// is of the chart's date (a planet's, the telescope's), not a J2000 one.
void DrawFieldPlaceInfoBar(const Rectangle* field, double raHours, double decDeg, bool ofDate);
void ReprojectChartLists(float lstHours, int* listProjected, int* starsProjected, int* dragging);
// Projects one list record on the Sky Map or Horizon View (fixed or floating
// point by chartFloatMath) into its plane pair; its hidden flag and the copy
// in viewZ are 1 when it lies below the horizon.
void ProjectListRecord(SelectionRecord* rec, float lstHours);
void TurnSkyMapToCentre(ObjectRecord* centre, float* rotation, float lstHours);
// Projects every list record for the current chart type at the chart's time,
// as the next drawing does: on the Sky Map and the Horizon View the
// below-horizon flags, on the sky fields the view vectors. What decides which
// records the chart's list holds after a change of chart type.
void ProjectChartListForType();

// The apparent place of the chart's centre object at the chart's time
// (centreApparentRa/Dec, centreAltitude/Azimuth), as the info bar shows it.
void ComputeCentrePlace(const ObjectRecord* centre);

// The two info-bar lines as drawn (for the chart and for the tap handler).
void FormatChartInfoLines(double lstHours, const ObjectRecord* centre, char* line1, int size1, char* line2,
                          int size2);

// 1 when an earlier shown entry lies less than 30 pixels across and 10 down
// from entry i, so that its label is left out.
int SelectionLabelCrowded(const SelectionRecord* records, int i);

// Actions of the chart form around the drawing: chartForm (chart/services.h).
// The position kObjPopupEmpty leaves the "Obj" trigger without a label.
constexpr int kObjPopupEmpty = -2;
