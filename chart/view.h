// The sky chart's program-wide view state (zoom level and its tables, chart
// type, orientation, the centre object) and the chart's time, which is the
// program's moment (state/moment.h): the clock that takes it every 120
// seconds and at each new minute while the time is the clock's, the time
// setter that rebuilds the view matrices only when the minute or the frame
// changes, the time keys and the look direction.
#pragma once

#include <cstdint>

#include "astro/fixtrig.h"
#include "catalog/records.h"
#include "catalog/selection_record.h"
#include "drawing/draw.h"
#include "chart/services.h"

constexpr int kZoomLevels = 14;
constexpr int kMaxZoomLevel = 13;

enum ChartTypeId {
  chartSkyMap = 0,
  chartHorizonView = 1,
  chartWholeSky = 2,
  chartVisibleSky = 3,
  chartEquatorialSky = 4
};

// ---- zoom tables ----------------------------------------------------------------
extern float zoomScaleTable[kZoomLevels];     // first entry -1.0 until InitZoomFactors
extern int32_t zoomPixelScale[kZoomLevels];   // Q16; multiplied once by the screen density
extern const float zoomFovTable[kZoomLevels]; // degrees
extern const char* const zoomLabels[kZoomLevels];  // "180°" .. "0.5°" (Windows-1252)

// ---- view state -------------------------------------------------------------------
extern int chartZoom;        // -1 until the chart form opened
extern int skyChartZoom;     // every type but the Horizon View
extern int horizonZoom;      // the Horizon View
extern int chartFlipX, chartFlipY;
extern float chartStarLimit, chartObjectLimit;
extern float chartRotation;  // degrees
extern ObjectRecord chartObject;
extern float chartFieldLon, chartFieldLat;
extern int chartCentredSelection;
extern int chartTracks;
extern int chartStandalone;
extern int chartScopeTracking;
extern int chartDragging;    // set while the pen drags the chart
extern Rectangle chartRect;  // chart area below the title band

// ---- chart time -------------------------------------------------------------------
extern uint32_t chartClockTick;
extern float chartLst;        // hours
extern FixAngle chartLstFix;
extern float lastChartLst;
extern int chartTimeValid;
extern int chartListProjected;
extern int chartFrame;        // 0 equatorial, 1 horizontal, -1 rebuild
extern int chartTimeCache[5];
extern int chartTimeSecond;

// Empties the star hit buffer (first word 20000000) and the object hit buffer
// (first 16-bit word 30000) when they exist.
void ClearStarHitBuffer();
void ClearObjectHitBuffer();
void ClearChartHitBuffers();

int SetChartZoom(int level);
int GetChartZoom();
int GetZoomView();
int GetChartMenuRow();
int GetChartListRow();
int GetChartCategoryRow();
float ChartZoomFactor(int level);
void InitZoomFactors(float* table);
float ChartZoomFov(int level);
void GetChartObject(ObjectRecord* out);
void SetChartObject(const ObjectRecord* object);
void SetChartObjectFromSelection(const SelectionRecord* record);
void SetChartFieldCentre(float lon, float lat);
void GetChartFieldCentre(float* lon, float* lat, Rectangle* rect);
// The chart's clock: at least 120 seconds after its last step, at each new
// minute while the program's time is the clock's, or with force 1, the chart
// takes the program's moment (the clock's now while the time is the clock's;
// a time set by hand stays as it was set): its sidereal time, the view's
// terms, the list's bodies and the Moon icon. -> 1 when it stepped.
int UpdateChartClock(int force);
// Centres the chart on the object (null: its centre stays) at the program's
// moment; the first entry of the list becomes the current one.
void CentreChartOn(const ObjectRecord* object);
void GetChartLst(float* out);
void InvalidateChartList();
void SetChartTime(int frame, int year, int month, int day, int hour, int minute, int second, int force);
void ReapplyChartTime(int frame);
void InvalidateChartTime();
// The minutes (or days) of a timeStep preference value; 0 for none.
void ChartTimeStepSize(int timeStep, int* minutes, int* days);
// One time step of the timeStep preference from that moment: the moment
// stepped to becomes the program's (a time set by hand), the list's bodies
// and the chart follow it.
void StepChartTime(int direction, int* year, int* month, int* day, int* hour, int* minute, int* second);
void SetLookDirection(int row);
void SetChartTracks(int on);
// The drawing layer's fonts of the chart's labels, as SetChartFontSizes chose
// them for a zoom level, the screen scale and the Font Size preference.
struct ChartLabelFonts {
  int zoom = 0;         // the level they were chosen for
  int centre = -1;      // the name of the chart's centre object; -1 keeps the current font
  int starLetters = 4;  // the bright stars' Greek letters in a sky field (medium)
  int numbers = 2;      // Flamsteed numbers, drawn from level 7 on (small)
};
extern ChartLabelFonts chartLabelFonts;
void SetChartFontSizes(int zoomLevel);
void SetChartStandalone(int on);
// The program's moment, place or preferences changed since the chart last
// drew (the chart form's refresh, and a place stored): the sidereal time, the
// view matrices, the projected list and the Moon icon are worked out afresh;
// the chart's own choices (its centre, zoom, type and turn) stay.
void ChartTakeProgramState();

// Installs the chart's services in the hooks of the frame, the catalog and the
// telescope layers (chart clock, Moon icon, chart bitmaps, list and hit-buffer
// resets, the chart's telescope tracking flag, the scope box bitmaps, centring
// on a date and time, the change of place).
void InstallChartHooks();

// The redraw after a time step and the Horizon View hit test this layer
// triggers: chartForm.redraw and chartForm.hitTest (chart/services.h).
