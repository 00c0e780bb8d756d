// The day and night world map: the night side shaded over the world map
// picture, the Sun where it stands overhead, and the results of the last
// drawing that the day and night form shows.
#pragma once

#include <cstdint>

extern float dayNightSunGha;       // the map's Sun: Greenwich hour angle, degrees
extern int32_t dayNightSunDec;     // its declination, whole degrees towards zero
extern float dayNightUt;           // the map's universal time, hours (no date carry)
extern float dayNightEotDegrees;   // the equation of time at 12 h UT of the map's date
extern float dayNightEotMinutes;
extern int32_t dayNightFastDraw;   // set while a date key is held: opaque lines, 4-degree steps
extern int32_t dayNightMapX;       // the map's left edge on the form

// Draws the map at (x, y) of the current drawing target for a local date and
// time at the current location: 120 x 60 pixels times GetScreenScale.
void DrawDayNightShadow(int x, int y, int year, int month, int day, int hour, int minute, int second);

// Darkens column x of the current target from the smaller to the larger of y1
// and y2 (the larger excluded): black blended in at alpha 100.
void DrawAlphaColumn(int x, int y1, int y2);
