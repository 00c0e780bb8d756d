// The quick redraw of the chart while it is dragged or scrolled with the
// keys: the Sky Map and the Horizon View are moved from the screen positions
// of the last full drawing (nothing is projected), the sky fields are drawn
// in their quick mode, and the telescope is moved instead while the chart
// follows it.
#pragma once

#include "drawing/draw.h"

// The pixel step of one key repetition on chart types 0 and 1 is 4 x the
// screen density.
constexpr int kKeyScrollStep = 4;

// 1 when (x, y), relative to the offscreen picture whose middle is (mx, my),
// lies inside the centre box (edges excluded) at density `scale`.
int InCentreBox(int x, int y, int mx, int my, int scale);

// -> currentSelection after the redraw; -1 when offscreen is null.
int DrawShiftedChart(DrawWindow* offscreen, int shiftX, int shiftY, int zoom, platform::ColorRef back,
                     platform::ColorRef line, platform::ColorRef text, platform::ColorRef red, int left, int top,
                     int right, int bottom);

// key: the virtual-key code (Page Up/Down or an arrow). -> 1.
int ChartKeyScroll(int key, int tracking, int zoom, int* dragging, int* shiftX, int* shiftY, DrawWindow* offscreen,
                   platform::ColorRef back, platform::ColorRef line, platform::ColorRef text, platform::ColorRef red,
                   float* rotation, int left, int right, int top, int bottom);
