// A planet's apparent disk: the wire-frame globe turned to its orientation,
// with the pole angle, the diameter and the pole seen in the corner, and the
// lit part of a planet's disk at a date.
#pragma once

// In the rectangle of the current draw window. diameter > 0: arc minutes
// (radius round(diameter x 90 x screenScaleX) pixels, corner texts); diameter <= 0: a
// radius of -diameter pixels, no texts. labelled: the light scheme with
// grid labels; else the dark one.
void DrawPlanetDisk(int x, int y, int w, int h, float meridianAngle, float axisAngle, float tiltAngle, float diameter,
                    int labelled);
// The lit part of body's disk at a local date and time, width x height
// centred on (cx, cy); each result pointer may be null. reserved1 and
// reserved2 are not read. False, drawing and writing nothing, when the date
// lies outside the body's theory (BodyNotComputedReason says why).
bool DrawPlanetPhaseDisk(int bodyId, int year, int month, int day, int hour, int minute, int width, int height, int cx,
                         int cy, int reserved1, int reserved2, int* percentLit, int* diameterArcsec, int* elongation);

// The screen position of a grid point (degrees) on the last wire-frame globe
// drawn centred on (cx, cy); false when it lies behind the limb.
bool PlanetDiskPoint(int cx, int cy, int longitude, int latitude, int* x, int* y);
