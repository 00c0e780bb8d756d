// Projection of sky positions onto the chart and back: the chart plane of the
// Sky Map and the Horizon View (floating-point path here, fixed-point path in
// skyframe.h), the chart window that maps the plane to device pixels, and the
// unit vectors and inverse mappings of the sky fields.
#pragma once

#include <cstdint>

#include "astro/fixtrig.h"
#include "drawing/draw.h"
#include "catalog/selection_record.h"

// ---- chart window ---------------------------------------------------------------
extern int chartWidth, chartHeight;       // display extent in pixels
extern int32_t chartScale;                // Q16
extern int32_t chartScaleX, chartScaleY;  // with the axis signs
extern int chartCentreX, chartCentreY;    // device position of the plane origin

// Device position of a chart-plane point (Q24) under the chart window.
inline int ChartMapX(int32_t planeX) {
  return chartCentreX - (static_cast<int32_t>((static_cast<int64_t>(planeX) * chartScaleX) >> 24) >> 10);
}
inline int ChartMapY(int32_t planeY) {
  return chartCentreY - (static_cast<int32_t>((static_cast<int64_t>(planeY) * chartScaleY) >> 24) >> 10);
}

// ---- sky-field parameters (set by the sky-field renderer) -------------------------
extern int fieldCentreX, fieldCentreY;
extern int32_t fieldScaleX, fieldScaleY;  // Q24, negative for a mirrored axis
extern FixAngle fieldLonFix, fieldLatFix;

void GetChartWindow(int* centreX, int* centreY, int32_t* scaleX, int32_t* scaleY);
// Float twins of ProjectFixed and ProjectFixedOfDate (skyframe.h): a J2000
// place, and a place of date.
int EqToScreen(float lst, float ra, float dec, int32_t* planeY, int32_t* planeX);
int EqToScreenOfDate(float lst, float ra, float dec, int32_t* planeY, int32_t* planeX);
int HorToScreen(float azimuth, float altitude, int* x, int* y);
void HorToEq(double lst, double azimuth, double altitude, double* ra, double* dec);
void ScreenToHor(int x, int y, float* azimuth, float* altitude);
void ScreenToEq(int x, int y, float* ra, float* dec);
void EqToHorFixed(FixAngle ra, FixAngle dec, int32_t* x, int32_t* y, int32_t* z);
int ScreenToSkyFixed(int x, int y, FixAngle* ra, FixAngle* dec);
int ScreenToHorFixed(const Rectangle* field, int x, int y, FixAngle* latitude, FixAngle* longitude);
void ReprojectBrightStars();
void ProjectObjectList(SelectionRecord* records, int count);

// Catalog of the planets, whose positions are of date.
constexpr int kPlanetCatalog = 45;
