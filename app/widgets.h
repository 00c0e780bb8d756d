// Drawing routines several forms share: a circle outline and a filled disk,
// the visibility gauge under an object's picture, the yearly visibility chart,
// the 24-hour bar of an object's day, and the two stored system-colour presets
// of the night mode box. All draw on the current drawing target and leave
// colours and fonts as they found them unless stated.
#pragma once

#include "drawing/colors.h"
#include "drawing/draw.h"

extern const float yearChartEvening[12];  // local hours, January .. December
extern const float yearChartMorning[12];
extern const platform::ColorRef sysColorPreset2003[kSysColorSlots];
extern const platform::ColorRef sysColorPreset2005[kSysColorSlots];

constexpr int kGaugeFirstBitmap = 5000;       // day pictures 5000..5004
constexpr int kGaugeFirstNightBitmap = 5005;  // night pictures 5005..5009

// Midpoint circle of single pixels in the foreground colour; nothing for r < 0.
void DrawCircle(int cx, int cy, int radius, int ignored);
// Ellipse cx - d/2 .. cx + d/2 with the colour set's background brush and the current pen.
void DrawFilledDisk(int cx, int cy, int diameter, int ignored);
// 2003 or 2005 copies that preset into sysColorSaved; any id marks it valid.
void ApplyColorPreset(int presetId);

// The caption of a difficulty value ("" when it compares with none).
const char* VisibilityCaption(float difficulty);
// Sets the gauge picture of bitmap button buttonId of the active form and
// writes the caption under it.
void DrawVisibilityGauge(int buttonId, float difficulty);
// The gauge of an object below the horizon: the empty picture and "Below horizon".
void DrawBelowHorizonGauge(int buttonId);
// Hides the gauge button of the active form and clears its caption: for a
// panel that shows no object.
void ClearVisibilityGauge(int buttonId);
// ra in hours, dec in degrees; the months whose transit at the 15th falls in
// the night table while the object reaches 15 degrees are marked.
void DrawYearVisibilityChart(int x, int y, int width, int height, int year, int month, int day, float ra,
                             float dec);
// Hours; rise, transit and set are brought into 0..24; now < 0 draws no marker.
void DrawDayTimeBar(int x, int y, int width, int height, float now, float rise, float transit, float set);
