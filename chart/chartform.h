// The sky chart form (id 1900): the chart full screen with its toolbar of
// picture buttons and popups, the window procedure, the first-paint set-up,
// the timer, the dispatch of pen, key and control input to the chart, the
// chart menu with the chart types, the chart's object list with its category
// filter, and the release.
//
// The taps themselves (ChartPenDown, hit test, drag, information) live in chart/taps.h and
// the telescope marker and menu in chart/scopemark.h; this form calls them.
#pragma once

#include "drawing/draw.h"
#include "platform/win/win.h"

constexpr int kSkyChartDialogId = 1900;
constexpr int kSkyChartTimerId = 1;

// Control ids of dialog 1900.
enum SkyChartCtl : int {
  chartBackButton = 1899,
  chartMenuTrigger = 1913,
  chartMenuList = 1914,
  chartZoomTrigger = 1902,
  chartZoomList = 1903,
  chartScopeTrigger = 1911,
  chartScopeList = 1912,
  chartFinderButton = 1880,
  chartCategoryTrigger = 1908,
  chartCategoryList = 1909,
  chartObjTrigger = 1906,
  chartObjList = 1907,
  chartClockButton = 1875,
  chartInfoButton = 1873,
  chartToolbarButton = 1918,
  chartSettingsButton = 1872,
  chartViewTrigger = 1893,
  chartViewList = 1877,
  chartLogButton = 1874,
  chartNamesButton = 1923,
  chartDrilldownButton = 1915,
  chartGridButton = 1887,
  chartTelradButton = 1881,
  chartDistanceButton = 1894,
  chartRecentreButton = 1891,
  chartDirectionTrigger = 1886,
  chartDirectionList = 5099,
  chartRaDecInputButton = 1889,
  chartAzAltInputButton = 1890,
  chartGotoButton = 1892,
  // Tap areas that act as buttons.
  chartPictureArea = 1871,
  chartInfoAlias = 1879,
  chartLogAlias = 1888,
  chartClockAlias = 1878,
};

// Chart menu rows (list 1914), from the top.
enum ChartMenuRow : int {
  chartMenuWizard = 0,
  chartMenuNightMode = 1,
  chartMenuGeneral = 2,
  chartMenuZoomSettings = 3,
  chartMenuDisplay = 4,
  chartMenuFirstType = 5,  // rows 5..9: chart types 0..4
  chartMenuCompass = 10,
};

// Rows of the category list 1909.
enum ChartCategoryRow : int {
  categoryAll = 0,
  categoryClearList = 7,
  categoryEditList = 8,
  categoryLoadSaveList = 9,
  categoryLoadCatalog = 10,
};

// ---- form-level state ------------------------------------------------------------
extern int skyChartRedrawPending;  // the first-paint flag
extern int chartPenActive;         // 1 while a pen-down on the chart is pending
extern Rectangle chartPictureBox;  // the top-left tap area that shows the entry's picture
extern int manualInputCounter;     // the next number of a "Manual Input" record (from 30000)
extern platform::HWND skyChartForm;  // the open chart form, or null

// The timer period the form runs: on opening, and after a pen-up.
unsigned ChartOpenTimerMs();
unsigned ChartPenUpTimerMs();

// Registers form 1900 and its template and installs the chart form services
// (chart/services.h).
void RegisterSkyChartForm();
// The chart's install: its services to the layers below it (InstallChartHooks)
// and its form. The program's module install runs it.
void InstallChart();

void SkyChartInit();
void ChartOnControl(int listId);
int ChartOnButton(int controlId);
// Pen-down on the form: 0 (ignored) in the title band, the right toolbar
// strip while the toolbar is shown and the bottom-right corner; otherwise
// the tap is started (ChartPenDown of chart/taps.h) and 1.
int ChartFormPenDown(int x, int y);
// 1 when a pen-down at (x, y) lies in one of the areas ChartFormPenDown ignores.
int ChartPenExcluded(int x, int y);
int ChartOnPen(int x, int y);
void ChartOnKey(int key);
// One step of the time-step preference, forward (+1) or back (-1), and the
// chart redrawn at the new moment; the chart's time keys ('+' and '-') and a
// tap on the info bar's date line (its left half back, its right half on).
void ChartStepTime(int direction);
// The shifted redraw of the Sky Map or Horizon View with the chart's own
// values (the pen drag); -> the entry in the centre box or -1.
int ChartShiftedRedraw();
void ChartMenu();
void ApplyListCategory();
void ApplyChartListCommand();
void RebuildChartList(int keepRecord);
void RefillChartList();
void DrawChartListItem(int row, const Rectangle* bounds);
void ShowChartObjectPicture(int row);
// slot 0..2; restore 0 keeps the rectangle of the display, 1 puts it back.
void SaveRestoreArea(int slot, const Rectangle* rect, int restore);
void SetChartToolbarBitmaps(int level);
void ShowChartToolbar();
void HideChartToolbar();
// The box of the toolbar strip's shown controls at the chart's right edge, in
// the form's coordinates; empty while the strip is hidden or no chart is open.
Rectangle ChartToolbarStrip();
// The clock, information and toolbar buttons in the chart's lower right
// corner, where shown (an empty box without the chart form).
Rectangle ChartCornerButtons();
void LayoutSkyChartForm(platform::HWND form);
void ReleaseSkyChart();
void SkyChartReleaseControls(platform::HWND form);
