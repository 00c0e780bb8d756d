// Drawing routines of the sky chart shared with other forms: the Moon icon
// and the turned Moon picture, a planet's lit disk, the overlays of the sky
// fields (ecliptic, grid with horizon ring), the compass box, the field-of-view
// label, the pieces of the orbit diagram, the marker bitmaps for the chart
// background and the night-mode change.
#pragma once

#include <cstdint>

#include "astro/fixtrig.h"
#include "drawing/draw.h"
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
// Half the body icons' cell at the small scale: a Sun's or Moon's disc no
// larger stays its icon.
constexpr int kBodyIconRadius = 9;
// The Sun's (body 0) filled disc in the Sun's colour, or the Moon's lit
// picture, of that radius around x, y.
void DrawSunOrMoonDisc(int body, int x, int y, int radius, int flipX, int flipY);
void DrawMoonPhaseBitmap(int litBitmap, int darkBitmap, int width, int height, int x, int y, double phase,
                         int angleDegrees, int flipX, int flipY);
// left[] and right[] hold radius entries each.
void ComputePhaseOutline(double phase, int* left, int* right, int radius);
void DrawPhaseDisk(int cx, int cy, int width, int height, int percentLit);
void DrawFieldEcliptic(int centreX, int centreY, int32_t scaleX, int32_t scaleY, int ignored, FixAngle lon0,
                       FixAngle lat0);
void DrawFieldGrid(int centreX, int centreY, int32_t scaleX, int32_t scaleY, int mode, FixAngle lon0, FixAngle lat0);
void DrawAzAltCompass(int x, int y, FixAngle azimuth, FixAngle altitude);
// The box DrawAzAltCompass fills with its top left at x, y.
Rectangle AzAltCompassBox(int x, int y);
// The whole degrees the compass box writes: the azimuth brought into one turn
// and truncated, the altitude rounded down.
void CompassDegrees(FixAngle azimuth, FixAngle altitude, int* azDeg, int* altDeg);
// Its background reaches down to bottom where that is below its lines.
void DrawFovLabel(int x, int y, int level, int bottom = 0);
// The width of that label in pixels (with its one-pixel margins), 0 for a level without one.
int FovLabelWidth(int level);
// The box the label fills with its top left at x, y (empty for a level without one).
Rectangle FovLabelBox(int x, int y, int level);
// The two lines of the field-of-view label; 0 (nothing written) for a level
// outside 0..12.
int FormatFovLabel(int level, char* line1, int size1, char* line2, int size2);
// The orbit diagram's pieces, turned by the Q24 matrix m (the view times the
// orbit plane; screen x right, y down). Each chord of an orbit takes colourFar
// where the orbit turns away from the viewer (turned depth above 0) and
// colourNear where it comes towards the viewer. The four values after the
// size (a draw mode and three angles) are not read.
// An ellipse of semi-axes a and b pixels centred at (cx, cy); nothing when a
// or b is 0 or above 262144.
void DrawOrbitEllipse(const int32_t* m, int cx, int cy, int a, int b, int drawMode, int angle1, int angle2,
                      int angle3, platform::ColorRef colourFar, platform::ColorRef colourNear);
// A circle of radius radius4096 / 4096 pixels centred at (cx, cy) (at most
// 2^30, 262144 pixels).
void DrawOrbitCircle(const int32_t* m, int cx, int cy, int64_t radius4096, int drawMode, int angle1, int angle2,
                     int angle3, platform::ColorRef colourFar, platform::ColorRef colourNear);
// A parabola with its focus at (cx, cy) and the perihelion distance q / 4096
// pixels (at most 2^29), out to a true anomaly of 160 degrees on either side.
void DrawOrbitParabola(const int32_t* m, int cx, int cy, int64_t q, int drawMode, int angle1, int angle2,
                       int angle3, platform::ColorRef colourFar, platform::ColorRef colourNear);
// The x, y and z axes from (x, y) with their letters, a unit axis size pixels
// long (16 when size is 0).
void DrawAxisTriad(const int32_t* m, int x, int y, int size, int ignored2, int ignored3, int ignored4,
                   int ignored5, int ignored6, platform::ColorRef colour);
void SetChartBitmaps(int white);
void ChangeNightMode();
// Frees the compass box window (the chart form's release).
void FreeCompassWindow();

// ChangeNightMode frees the sphere maps through chartForm.freeSphereMap
// (chart/services.h) and the star sprites through
// chartServices.freeStarSprites (app/services.h).
