// The N-star alignment form (2100): up to 20 reference stars picked on the
// sky chart, each synced on the telescope's reading; Calc fits the mount-error
// terms or the pointing model; two error plots (before and after the
// correction), a sky field around the selected star; the set kept in the star
// log.
#pragma once

#include "scope/align.h"

constexpr int kNStarTitle = 8015;
constexpr int kNStarList = 2101;
constexpr int kNStarAdd = 2102;
constexpr int kNStarObsRa = 2103;
constexpr int kNStarObsDec = 2104;
constexpr int kNStarTrue1 = 2105;
constexpr int kNStarTrue2 = 2106;
constexpr int kNStarCalc1 = 2107;
constexpr int kNStarCalc2 = 2108;
constexpr int kNStarSync = 2109;
constexpr int kNStarDelete = 2110;
constexpr int kNStarCalc = 2111;
constexpr int kNStarError = 2112;
constexpr int kNStarOk = 2116;
constexpr int kNStarLeftScaleTrigger = 2118;
constexpr int kNStarLeftScaleList = 2119;
constexpr int kNStarRightScaleTrigger = 2120;
constexpr int kNStarRightScaleList = 2121;
constexpr int kNStarHelp = 2122;
constexpr int kNStarSave = 2123;
constexpr int kNStarLoad = 2124;
constexpr int kNStarPositionLabel = 138;

extern int nstarAddPending;  // 1 after Add: the next draw adds the chart's object
extern int nstarLeftScaleIndex, nstarRightScaleIndex;
extern const float nstarScaleTable[7];
extern int nstarPlotLeft, nstarPlotTop, nstarPlotSize;

// Where a star's marker sits in a plot (0 left: the model before the
// correction, 1 right: after it) for the scale row, as offsets from the
// plot's centre in pixels. false when it lies outside the plot.
bool NStarPlotOffset(const AlignStar& star, int plot, int scaleRow, int size, int* dx, int* dy);

// The name a picked object gets when it is no entry of the selection: the
// catalog's prefix and the number, cut to 9 characters.
void NStarObjectName(int catalog, int number, char out[10]);

// The two error plots, the selected star's frames and the sky field around
// it, on the current drawing target (the drawing of a paint without the
// controls).
void NStarDrawPlots();
void NStarDrawPlotsAndField();

int NStarHandleControl(int id);
void RegisterNStarForm();
