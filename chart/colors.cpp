/*
 * Keeps two colour sets for the sky chart, both set from the chartBackground, lineColor and
 * nightMode preferences. SetChartColourValues recomputes the single ColorRef values (chartWhite
 * through chartLineColor) and the current text colour. SetChartColours rewrites the RgbColor
 * records of fieldColorTable in place through their slot references. Both pick the light or dark
 * chart bitmaps with SetChartBitmaps. ChartStatusTextColour reads the result of either, depending
 * on night mode.
 */
#include "chart/colors.h"

#include "state/prefs.h"
#include "drawing/colors.h"
#include "chart/helpers.h"
#include "platform/gfx/surface.h"

using platform::ColorRef;
using platform::MakeColorRef;

ColorRef chartWhite = MakeColorRef(255, 255, 255);
ColorRef chartBlack = MakeColorRef(0, 0, 0);
ColorRef chartRed = MakeColorRef(255, 0, 0);
ColorRef chartDarkRed = MakeColorRef(140, 0, 0);
ColorRef chartDarkBlue = MakeColorRef(21, 21, 70);
ColorRef chartLineBlue = MakeColorRef(102, 0, 204);
ColorRef chartSunColor = MakeColorRef(255, 230, 40);
ColorRef chartLightGrey = MakeColorRef(238, 238, 238);
ColorRef chartDimColor = MakeColorRef(102, 102, 102);
ColorRef chartTextColor = MakeColorRef(187, 187, 153);
ColorRef chartGridColor = MakeColorRef(51, 51, 102);
ColorRef chartBackColor = MakeColorRef(0, 0, 0);
ColorRef chartStarColor = MakeColorRef(255, 255, 255);
ColorRef chartLabelColor = MakeColorRef(102, 102, 102);
ColorRef chartLineColor = MakeColorRef(102, 0, 204);

RgbColor fieldBackColor = {0, 0, 0, 0};
RgbColor fieldColorTable[kFieldColorSlots] = {
    {0, 255, 255, 255},  // stars, the Sun's disk, symbols
    {0, 102, 0, 204},    // constellation lines
    {0, 153, 153, 153},  // constellation names
    {0, 102, 102, 153},  // grid
    {0, 203, 203, 90},   // text
    {0, 204, 204, 0},    // horizon ring, leader line
    {0, 255, 0, 0},      // ecliptic, outlines, overlays, cursor
};
// Each reference aliases one slot, so a write through fieldWhiteColor changes
// fieldColorTable[fieldWhiteSlot] and any reader of the table sees it.
RgbColor& fieldWhiteColor = fieldColorTable[fieldWhiteSlot];
RgbColor& fieldLineColor = fieldColorTable[fieldLineSlot];
RgbColor& fieldGreyColor = fieldColorTable[fieldGreySlot];
RgbColor& fieldGridColor = fieldColorTable[fieldGridSlot];
RgbColor& fieldTextColor = fieldColorTable[fieldTextSlot];
RgbColor& fieldHorizonColor = fieldColorTable[fieldHorizonSlot];
RgbColor& fieldRedColor = fieldColorTable[fieldRedSlot];
const RgbColor fieldBlack = {0, 0, 0, 0};

namespace {

void SetRgb(RgbColor* c, int r, int g, int b) {
  c->red = static_cast<uint8_t>(r);
  c->green = static_cast<uint8_t>(g);
  c->blue = static_cast<uint8_t>(b);
}

}  // namespace

// Backgrounds 2, 3 and any other value count as light.
int ChartBackgroundDark() { return prefs.chartBackground == 0 || prefs.chartBackground == 1; }

// Grid, grey, white and the red channel of red are reset first, so the reds a night-mode call left
// behind do not carry into a day call. Background values other than 0..2 leave the back, text and
// horizon records as the last call set them.
void SetChartColours() {
  SetRgb(&fieldGridColor, 51, 51, 102);
  SetRgb(&fieldGreyColor, 153, 153, 153);
  SetRgb(&fieldWhiteColor, 255, 255, 255);
  fieldRedColor.red = 255;
  switch (prefs.chartBackground) {
    case 0:
    case 1:
      if (prefs.chartBackground == 0)
        SetRgb(&fieldBackColor, 0, 0, 0);
      else
        SetRgb(&fieldBackColor, 21, 21, 70);
      SetRgb(&fieldTextColor, 187, 187, 153);
      SetRgb(&fieldHorizonColor, 204, 204, 0);
      SetChartBitmaps(0);
      break;
    case 2:
      SetRgb(&fieldBackColor, 255, 255, 255);
      SetRgb(&fieldGridColor, 153, 153, 153);
      SetChartBitmaps(1);
      // On the white background at night the text starts at 203,203,90. The night block below then
      // clears its green and blue, giving 203,0,0.
      if (prefs.nightMode > 0) {
        SetRgb(&fieldTextColor, 203, 203, 90);
        SetRgb(&fieldHorizonColor, 204, 204, 0);
      } else {
        SetRgb(&fieldTextColor, 0, 0, 0);
        SetRgb(&fieldHorizonColor, 0, 0, 0);
      }
      break;
    default:
      break;
  }
  // A lineColor outside 0..3 keeps the line record from the previous call.
  switch (prefs.lineColor) {
    case 0: SetRgb(&fieldLineColor, 102, 0, 204); break;
    case 1: SetRgb(&fieldLineColor, 102, 0, 0); break;
    case 2: SetRgb(&fieldLineColor, 102, 102, 102); break;
    case 3: SetRgb(&fieldLineColor, 0, 0, 0); break;
    default: break;
  }
  // The night block runs after the background and line choices and overrides them: the back
  // becomes black, white becomes red, and grey, text and horizon keep only their red channel (grey
  // 153,153,153 becomes 153,0,0).
  if (prefs.nightMode != 0) {
    SetRgb(&fieldBackColor, 0, 0, 0);
    SetRgb(&fieldWhiteColor, 255, 0, 0);
    SetRgb(&fieldLineColor, 153, 0, 0);
    SetRgb(&fieldRedColor, 153, 0, 0);
    fieldGreyColor.green = fieldGreyColor.blue = 0;
    SetRgb(&fieldGridColor, 102, 0, 0);
    fieldTextColor.green = fieldTextColor.blue = 0;
    fieldHorizonColor.green = fieldHorizonColor.blue = 0;
    SetChartBitmaps(0);
  } else {
    fieldRedColor.red = 255;
  }
}

void SetChartColourValues() {
  const int night = prefs.nightMode != 0;
  // Night channels derive from one red level L. For example, L = 200 gives text 200, dim 150 and
  // grid 130, each masked to one byte.
  const int L = night ? GetNightRedLevel() : 0;
  int background = prefs.chartBackground;
  // A white chart at night would put black stars on the black night sky: the
  // night chart always takes the dark-background colours.
  if (night && (background == 2 || background == 3)) background = 0;
  const int dark = background == 0 || background == 1;

  chartWhite = MakeColorRef(255, 255, 255);
  chartBlack = MakeColorRef(0, 0, 0);
  chartRed = MakeColorRef(255, 0, 0);
  chartDarkRed = MakeColorRef(140, 0, 0);
  chartDarkBlue = MakeColorRef(21, 21, 70);
  chartLineBlue = MakeColorRef(102, 0, 204);
  chartSunColor = MakeColorRef(255, 230, 40);
  if (night) {
    chartDimColor = MakeColorRef((L - 50) & 0xFF, 0, 0);
    chartTextColor = MakeColorRef(L & 0xFF, 0, 0);
    chartGridColor = MakeColorRef((L - 70) & 0xFF, 0, 0);
    chartLightGrey = chartDarkRed;
  } else {
    chartDimColor = MakeColorRef(102, 102, 102);
    chartTextColor = dark ? MakeColorRef(187, 187, 153) : MakeColorRef(0, 0, 0);
    chartGridColor = dark ? MakeColorRef(51, 51, 102) : MakeColorRef(130, 130, 130);
    chartLightGrey = MakeColorRef(238, 238, 238);
  }

  // A background outside 0..3 changes neither the bitmaps nor the text colour.
  switch (background) {
    case 0:
      SetChartBitmaps(0);
      chartBackColor = chartBlack;
      chartStarColor = chartWhite;
      chartLabelColor = chartDimColor;
      SetTextColorRef(chartRed);
      break;
    case 1:
      SetChartBitmaps(0);
      chartBackColor = chartDarkBlue;
      chartStarColor = chartWhite;
      chartLabelColor = chartWhite;
      SetTextColorRef(chartRed);
      break;
    case 2:
    case 3:
      SetChartBitmaps(1);
      chartBackColor = chartWhite;
      chartStarColor = chartBlack;
      chartLabelColor = chartBlack;
      SetTextColorRef(chartBlack);
      break;
    default:
      chartBackColor = chartBlack;
      chartStarColor = chartWhite;
      chartLabelColor = chartDimColor;
      break;
  }
  // Only backgrounds 2 and 3 were remapped above, so this keeps Dark Blue (1) from showing at
  // night.
  if (night) chartBackColor = chartBlack;

  // At night lineColor is ignored; the lines are always dark red.
  if (night) {
    chartLineColor = chartDarkRed;
  } else {
    switch (prefs.lineColor) {
      case 1: chartLineColor = chartDarkRed; break;
      case 2: chartLineColor = chartDimColor; break;
      case 3: chartLineColor = chartBlack; break;
      default: chartLineColor = chartLineBlue; break;
    }
  }
}

ColorRef ChartStatusTextColour() {
  if (prefs.nightMode == 0) return chartTextColor;
  // The sky fields' text red as SetChartColours leaves it at night.
  const int red = prefs.chartBackground == 2 ? 203 : 187;
  return MakeColorRef(red, 0, 0);
}
