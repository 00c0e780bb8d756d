// The sky chart's colours: single colour values for the Sky Map and the
// Horizon View (set at every drawing) and the colour records of the sky
// fields (set by SetChartColours), both from the chartBackground, lineColor
// and nightMode preferences.
#pragma once

#include "drawing/draw.h"
#include "platform/gfx/dc.h"

// ---- chart colour values ------------------------------------------------------------
extern platform::ColorRef chartWhite, chartBlack, chartRed, chartDarkRed, chartDarkBlue, chartLineBlue,
    chartSunColor, chartLightGrey, chartDimColor, chartTextColor, chartGridColor, chartBackColor,
    chartStarColor, chartLabelColor, chartLineColor;

// ---- sky-field colours --------------------------------------------------------------
extern RgbColor fieldBackColor;
// The seven records in table order.
enum FieldColorSlot {
  fieldWhiteSlot = 0,
  fieldLineSlot,
  fieldGreySlot,
  fieldGridSlot,
  fieldTextSlot,
  fieldHorizonSlot,
  fieldRedSlot,
  kFieldColorSlots
};
extern RgbColor fieldColorTable[kFieldColorSlots];
extern RgbColor& fieldWhiteColor;
extern RgbColor& fieldLineColor;
extern RgbColor& fieldGreyColor;
extern RgbColor& fieldGridColor;
extern RgbColor& fieldTextColor;
extern RgbColor& fieldHorizonColor;
extern RgbColor& fieldRedColor;
extern const RgbColor fieldBlack;  // never written

// Sets the sky-field colours from the preferences and selects the chart bitmaps.
void SetChartColours();
// Sets the chart colour values (the last step of the chart's preparation) and
// the current text colour.
void SetChartColourValues();
// 1 when the chart background counts as dark (Black or Dark Blue).
int ChartBackgroundDark();
// The colour of the chart's status lines: the chart's text colour by day, the
// sky fields' brighter text red at night (the chart's own night text red is
// too dark to read there).
platform::ColorRef ChartStatusTextColour();
