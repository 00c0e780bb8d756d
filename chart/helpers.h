// Drawing routines of the sky chart shared with other forms: the Moon icon
// and the turned Moon picture, a planet's lit disk, the overlays of the sky
// fields (ecliptic, grid with horizon ring), the compass box, the field-of-view
// label, the pieces of the orbit diagram, the marker bitmaps for the chart
// background and the night-mode change.
#pragma once

#include <cstdint>

#include "astro/fixtrig.h"
#include "app/draw/draw.h"
#include "chart/services.h"
#include "platform/gfx/dc.h"

// ---- Moon icon state (written by GetMoonBitmap; a new place forgets it) -----------
extern int moonIconInputs[4];  // year, month, day, hour of the last computation
extern int moonIconId;         // 6050..6063, 0 before the first at a scale above 1
extern int moonAgeDays;
extern int moonLimbAngle;      // degrees

constexpr int kMoonLitBitmap = 3993;
constexpr int kMoonDarkBitmap = 3994;

extern int radiantBitmapId;         // 4107 dark backgrounds / night, 4108 white by day
extern DrawWindow* compassWindow;   // offscreen of the compass box, null until first use

int GetMoonBitmap(int year, int month, int day, int hour);
void DrawMoonPicture(int width, int height, int x, int y, int flipX, int flipY);
void DrawMoonPhaseBitmap(int litBitmap, int darkBitmap, int width, int height, int x, int y, double phase,
                         int angleDegrees, int flipX, int flipY);
// left[] and right[] hold radius entries each.
void ComputePhaseOutline(double phase, int* left, int* right, int radius);
void DrawPhaseDisk(int cx, int cy, int width, int height, int percentLit);
void DrawFieldEcliptic(int centreX, int centreY, int32_t scaleX, int32_t scaleY, int ignored, FixAngle lon0,
                       FixAngle lat0);
void DrawFieldGrid(int centreX, int centreY, int32_t scaleX, int32_t scaleY, int mode, FixAngle lon0, FixAngle lat0);
void DrawAzAltCompass(int x, int y, FixAngle azimuth, FixAngle altitude);
// The whole degrees the compass box writes: the azimuth brought into one turn
// and truncated, the altitude rounded down.
void CompassDegrees(FixAngle azimuth, FixAngle altitude, int* azDeg, int* altDeg);
void DrawFovLabel(int x, int y, int level);
// The width of that label in pixels (with its one-pixel margins), 0 for a level without one.
int FovLabelWidth(int level);
// The two lines of the field-of-view label; 0 (nothing written) for a level
// outside 0..12.
int FormatFovLabel(int level, char* line1, int size1, char* line2, int size2);
void DrawOrbitEllipse(const int32_t* m, int cx, int cy, int a, int b, int ignored1, int ignored2, int ignored3,
                      int ignored4, platform::ColorRef colourUpper, platform::ColorRef colourLower);
void DrawOrbitParabola(const int32_t* m, int cx, int cy, int q, int ignored1, int ignored2, int ignored3,
                       int ignored4, platform::ColorRef colourUpper, platform::ColorRef colourLower);
void DrawAxisTriad(const int32_t* m, int x, int y, int ignored1, int ignored2, int ignored3, int ignored4,
                   int ignored5, int ignored6, platform::ColorRef colour);
void SetChartBitmaps(int white);
void ChangeNightMode();
// Frees the compass box window (the chart form's release).
void FreeCompassWindow();

// ChangeNightMode frees the sphere maps through chartForm.freeSphereMap
// (chart/services.h) and the star sprites through
// chartServices.freeStarSprites (app/services.h).
