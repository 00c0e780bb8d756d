#pragma once
// Constellation figures, grids, horizon scales, the ecliptic and the overlays
// centred on the chart object (Telrad circles, eyepiece field, CCD frame,
// magnitude legend).
#include "drawing/draw.h"
#include "platform/gfx/surface.h"

using platform::ColorRef;

// Mean obliquity of the ecliptic at J2000 in radians.
double GetObliquityJ2000();

// Horizon View wrap: the negative pixel width of a full turn of azimuth.
int HorizonWrapWidth();

// Declination rows of the equatorial grid for a latitude (first row, last row).
void PolarGridRows(double latitude, int degreeStep, int* top, int* bottom);
// "%d'%02d''" or "%d°%02d'%02d''" of an angle in arc minutes (Windows-1252).
void FormatCcdSize(double arcMinutes, char* out, int size);

void DrawConstellations(float lstHours, ColorRef nameColour, ColorRef lineColour, int left, int right, int top,
                        int bottom, int dragging, int zoomLevel);
void DrawPolarGrid(float lstHours, int raHours, int decDegrees, int zoomLevel, ColorRef gridColour,
                   ColorRef dimColour, int hourStep, int degreeStep, int left, int right, int top, int bottom);
void DrawCompassLabels(int zoomLevel, ColorRef gridColour, ColorRef letterColour, ColorRef textColour,
                       int chartScale, int originX, int originY);
void DrawHorizonLetters(int dx, int dy);
void DrawEcliptic(float lstHours, ColorRef colour, int left, int right);
void DrawFieldCircles(int x, int y, float zoomScale, ColorRef colour);
void DrawEyepieceField(int x, int y, float zoomScale, ColorRef colour, int left, int right, int top, int bottom);
void DrawCcdFrame(int x, int y, float zoomScale, ColorRef colour, int left, int right, int top, int bottom);
void DrawStarLegend(DrawWindow* window, int zoomLevel, int x, int y, int count);
