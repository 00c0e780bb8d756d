// The one current picture of the lit Moon and the Moon map's date heading.
#pragma once

#include "astro/observer.h"
#include "drawing/draw.h"

extern DrawWindow* moonImageWindow;  // null when there is none
extern int moonImageSize;            // 320 or 960 once a picture was made

// The Moon lit for a local date and time: mode 1 the 320-pixel picture, any
// other mode the 960-pixel map; mirrored by flipX / flipY. Replaces the
// current picture; null (with an alert) when it cannot be made.
DrawWindow* DrawMoonImage(int mode, int year, int month, int day, int hour, int minute, int flipX, int flipY);
void FreeMoonImage();
// Julian date (UT) of the last new Moon before a date and time (taken as UT).
double PreviousNewMoon(int year, int month, int day, int hour, int minute);
// The Moon map's heading for a local moment at the program's place: its date
// and time ("... 21:30 LT" when it is now, "... 21:30 set" otherwise) and the
// last new Moon before it in UT ("New: ... UT").
void MoonPhaseInfoLines(const CivilTime& moment, char* line1, int size1, char* line2, int size2);
// Its two lines at height y.
void DrawMoonPhaseInfo(int y, const CivilTime& moment);
