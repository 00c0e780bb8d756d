// Taps and drags on the sky chart: the hit tests over the selection entries,
// the drawn objects (objectBuffer), the bright stars and the drawn catalog
// stars (starBuffer); a hit becomes the chart object and a selection entry,
// a miss the sky point under the pen. Also the chart drag, the information
// command, the angular-distance display and FindObjectAt of other forms'
// sky views.
#pragma once

#include "drawing/draw.h"
#include "catalog/records.h"
#include "catalog/selection_record.h"
#include "chart/services.h"

// ---- tap state -----------------------------------------------------------------
extern int chartPenX, chartPenY;      // last pen point
extern int chartPenDownX, chartPenDownY;
extern int chartTapStarted;           // set by ChartPenDown, cleared by pen-up, drag and tap
extern int chartDistanceMode;         // 1 while the distance button is down
extern float fieldDragLon, fieldDragLat;  // sky-field drag anchor, degrees
extern const float zoomDragPixels[14];

constexpr int kDragThreshold = 7;       // pixels from the pen-down point
constexpr int kMaxTestedStarMarks = 1481;

// The tap radius at a zoom level: density x 7 below level 10, x 3 from 10 on.
int ChartHitRadius(int level);

// Pen-down on the chart: remembers the point and starts a tap.
void ChartPenDown(int x, int y);
// Pen-up on chart types 0 and 1: 1 when the screen must be saved, 0 when ignored.
int ChartHandleTap(int x, int y);
// The hit test of chart types 0 and 1 (radius r); 1 always.
int ChartHitTest(int x, int y, int r);
// Pen-up on the sky fields: two passes (the tap radius, then three times it)
// over the selection, the drawn objects (cross-referenced), the bright stars
// and the drawn catalog stars; with no hit the sky point (number -1). In
// re-centring mode (chartRedrawMode 1) the field is centred on the result
// and redrawn. 1.
int FieldChartTap(int x, int y);
// Pen move with a tap started: 0 while the pen is within the threshold,
// 1 once a drag began and was carried out (the screen must be saved).
int ChartDrag(int x, int y);
// Pen-up that ends a drag (chart types 0 and 1 and the sky fields).
int ChartEndDrag(int x, int y);
void SetFieldDragAnchor();

// The finders over one kind of thing drawn: the one nearest (x, y) within
// its reach (the square of the radius; for the bright stars a Manhattan
// distance below twice the density times it), -1 for none. A tap of the chart or a sky view
// takes the nearest of them all (an entry of the list at one distance, then
// a star, unless a deep-sky object there is clearly brighter).
int FindBrightStarAt(int originX, int originY, int x, int y, int radius);
int FindSelectionAt(const SelectionRecord* records, int count, int originX, int originY, int x, int y,
                    int radius);
int FindStarMarkAt(int x, int y, int radius);
int FindObjectMarkAt(int x, int y, int radius);
int FindObjectAt(const SelectionRecord* records, int count, const Rectangle* rect, int x, int y, int level);
// Forgets FindObjectAt's last marker (a new screen shows none to put back).
void ForgetFoundMark();

// Adds the object to the selection (category -1: from its catalog) and
// makes it the current entry; the list position.
int AddObjectToSelection(ObjectRecord* object, int category);
// Makes the catalog star of index `index` the chart object ("%s%d" or
// "TYC%d-%d-1" names); 1 when the star was read.
int ChartObjectFromStarIndex(unsigned index, ObjectRecord* out);
// Name of a star of the open catalog: prefix and number when the catalog
// holds fewer than `limit` stars, else the Tycho form "TYC%d-%d-1".
void FormatCatalogStarName(char* out, int size, const char* prefix, long number, long catalogStars, long limit);

void ChartShowInfo();
double RaDecSeparation(double ra1, double dec1, double ra2, double dec2);
// The picture name of a list entry (its label for planets and Messier
// objects, else its catalog's prefix and number) into name; returns the
// catalog whose picture folder holds it.
int EntryPictureName(const SelectionRecord& entry, char* name, int size);
// The type picture of list row `row` at (x, y) and, when the object's
// photograph is on hand, the picture icon in the lower right of the box.
void DrawEntryBadges(DrawWindow* target, int x, int y, int row);

// After a tap or drag that needs a full chart redraw: chartForm.tapRedraw
// (chart/services.h; empty draws the chart with DrawSkyChart).
