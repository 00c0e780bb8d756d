// The sky chart form (id 1900).
#include "chart/chartform.h"

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/services.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/home.h"
#include "app/startup.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "catalog/criteria.h"
#include "catalog/images.h"
#include "catalog/listfile.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "chart/colors.h"
#include "chart/draworder.h"
#include "chart/helpers.h"
#include "chart/projection.h"
#include "chart/scopeactions.h"
#include "chart/scopemark.h"
#include "chart/scroll.h"
#include "chart/stars.h"
#include "chart/symbols.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"

using namespace platform;

// Starts at 1 and is set back to 1 by SkyChartReleaseControls; its address goes to the form
// description as the form's redraw flag.
int skyChartRedrawPending = 1;
// Nonzero only after ChartFormPenDown accepted a pen-down on the chart itself; pen moves and the
// pen-up are treated as chart drags or taps only while it is set, and it drops to 0 when a drag
// ends or the pen lifts.
int chartPenActive = 0;
// These are unscaled units; SkyChartInit sets the box again from SX/SY at every first paint, so
// this value only holds before that.
Rectangle chartPictureBox{0, 21, 40, 40};
// Each accepted manual input takes the current value and moves it on by one, so every manual
// record of catalog 63 gets its own number within a run.
int manualInputCounter = 30000;
// Null whenever the chart form is not open; most helpers here return early on null, and its
// address is handed to the form description as the form's window.
HWND skyChartForm = nullptr;

namespace {

ShellActivateInfo chartActivateInfo;
// Three offscreen copies of screen areas, one per slot 0 to 2, owned by this file: SaveRestoreArea
// creates them and ReleaseSkyChart deletes them.
DrawWindow* savedAreas[3] = {nullptr, nullptr, nullptr};
constexpr int kPictureBoxSlot = 1;  // the screen under the picture box
constexpr int kStarEntryKind = 30;  // a star: its box shows no picture
// The rectangle each slot was last taken from; a restore uses only its width and height.
Rectangle savedAreaRects[3] = {};

// The design is 138 x 180 dialog units: the top band holds the popups and the
// back button, the right strip the toolbar, the bottom-right corner the time,
// information and toolbar switch.
const DialogItem kChartItems[] = {
    {kButtonClass, "", chartBackButton, kVis, 0, 0, 10, 12},
    {kButtonClass, "", chartMenuTrigger, kVis, 11, 0, 12, 12},
    {kListViewClass, "", chartMenuList, kListStyle, 11, 12, 70, 10},
    {kButtonClass, "", chartZoomTrigger, kVis, 24, 0, 12, 12},
    {kListViewClass, "", chartZoomList, kListStyle, 24, 12, 40, 10},
    {kButtonClass, "", chartScopeTrigger, kVis, 37, 0, 12, 12},
    {kListViewClass, "", chartScopeList, kListStyle, 37, 12, 70, 10},
    {kButtonClass, "", chartFinderButton, kVis, 50, 0, 10, 12},
    {kButtonClass, "", chartCategoryTrigger, kVis, 61, 0, 12, 12},
    {kListViewClass, "", chartCategoryList, kListStyle, 50, 12, 70, 10},
    {kButtonClass, "Obj", chartObjTrigger, kVis, 74, 0, 52, 12},
    {kListViewClass, "", chartObjList, kListStyle | LVS_OWNERDRAWFIXED, 60, 12, 78, 10},
    {kButtonClass, "", chartClockButton, kVis, 114, 172, 7, 7},
    {kButtonClass, "", chartInfoButton, kVis, 122, 172, 7, 7},
    {kButtonClass, "", chartToolbarButton, kVis, 130, 172, 7, 7},
    {kButtonClass, "", chartSettingsButton, kVis, 130, 14, 6, 7},
    {kButtonClass, "", chartViewTrigger, kVis, 130, 22, 6, 7},
    {kListViewClass, "", chartViewList, kListStyle | LVS_OWNERDRAWFIXED, 110, 22, 20, 10},
    {kButtonClass, "", chartLogButton, kVis, 130, 30, 6, 7},
    {kButtonClass, "", chartNamesButton, kVis, 130, 38, 6, 7},
    {kButtonClass, "", chartDrilldownButton, kVis, 130, 46, 6, 7},
    {kButtonClass, "", chartGridButton, kVis, 130, 54, 6, 7},
    {kButtonClass, "", chartTelradButton, kVis, 130, 62, 6, 7},
    {kButtonClass, "", chartDistanceButton, kVis, 130, 70, 6, 7},
    {kButtonClass, "", chartRecentreButton, kVis, 130, 78, 6, 7},
    {kButtonClass, "", chartDirectionTrigger, kVis, 130, 86, 6, 7},
    {kListViewClass, "", chartDirectionList, kListStyle, 110, 86, 20, 10},
    {kButtonClass, "", chartRaDecInputButton, kVis, 130, 94, 6, 7},
    {kButtonClass, "", chartAzAltInputButton, kVis, 130, 102, 6, 7},
    {kButtonClass, "", chartGotoButton, kVis, 130, 110, 6, 7},
};
// The item count comes from the array's size, so an item added to kChartItems needs no change
// here.
const DialogTemplate kChartTemplate{kSkyChartDialogId, 0, 0, 0, 138, 180, "Sky Chart", kChartItems,
                                    static_cast<int>(sizeof kChartItems / sizeof kChartItems[0])};

// The ten rows are added last to first in SkyChartSetUp, and ChartMenu reads a row's index against
// its chartMenu constants, so the order here must match them. The five bulleted rows are the chart
// types that ChartMenu takes as chartMenuFirstType onward.
const char* const kChartMenuRows[] = {"Wizard",           "NightMode",          "General Settings",
                                      "Zoom Settings",    "Display Settings",   "\x95 Sky Map",
                                      "\x95 Horizon View", "\x95 Whole Sky",     "\x95 Visible Sky",
                                      "\x95 Equatorial Sky"};
// Rows 1 to 6 filter the list by object kind through categoryCodes[row] in ApplyListCategory. The
// rows from "Clear List" on are commands that ApplyChartListCommand carries out.
const char* const kCategoryRows[] = {"All",    "Star",       "Cluster",    "Double Star",    "Galaxy",      "Nebula",
                                     "Planet", "Clear List", "Edit List", "Load/Save List", "Load Catalog"};
// A row's index goes straight to SetLookDirection, so row 0 is north and each later row is the
// next point clockwise.
const char* const kDirectionRows[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// The buttons of the right strip and the bottom-right corner.
const int kStripButtons[] = {chartSettingsButton, chartLogButton,       chartNamesButton,   chartDrilldownButton,
                             chartGridButton,     chartTelradButton,    chartDistanceButton, chartRecentreButton,
                             chartRaDecInputButton, chartAzAltInputButton, chartGotoButton};
// PlaceCornerButtons lines these up from the last to the first, right to left, so the toolbar
// button sits rightmost and the clock leftmost.
const int kCornerButtons[] = {chartClockButton, chartInfoButton, chartToolbarButton};
// These get the plain button set-up and release of SkyChartSetUp and SkyChartReleaseControls.
const int kPlainButtons[] = {chartBackButton, chartFinderButton};
// Pairs a popup's trigger button with its list. kPopups uses it to clear each popup's flag at
// set-up and to release each trigger.
struct PopupPlace {
  int trigger, list;
};
const PopupPlace kPopups[] = {{chartMenuTrigger, chartMenuList},         {chartZoomTrigger, chartZoomList},
                              {chartScopeTrigger, chartScopeList},       {chartCategoryTrigger, chartCategoryList},
                              {chartObjTrigger, chartObjList},           {chartViewTrigger, chartViewList},
                              {chartDirectionTrigger, chartDirectionList}};

// The popups shown as a picture alone.
const int kPictureTriggers[] = {chartMenuTrigger,     chartZoomTrigger, chartScopeTrigger,
                                chartCategoryTrigger, chartViewTrigger, chartDirectionTrigger};

// The time, information and toolbar buttons side by side in the chart's
// bottom-right corner, the area a pen-down on the chart leaves alone; the
// status lines keep the rest of the bottom band.
void PlaceCornerButtons(HWND form) {
  // Each bottom and right edge takes the smaller of the display extent and the client area, so the
  // buttons never lie off the visible screen.
  const Rect client = GetClientRect(form);
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  const int bottom = height < client.bottom ? height : client.bottom;
  int right = width < client.right ? width : client.right;
  // Each button is moved to the left of the one placed before it. With a right edge of 320 and
  // 14-unit buttons, the toolbar button ends up at 306, the info button at 292 and the clock at
  // 278; sizes are kept.
  for (int i = static_cast<int>(sizeof kCornerButtons / sizeof kCornerButtons[0]) - 1; i >= 0; --i) {
    HWND button = GetDlgItem(form, kCornerButtons[i]);
    // A missing control is skipped and leaves no gap.
    if (button == nullptr) continue;
    const Rect r = GetWindowRect(button);
    right -= RectWidth(r);
    MoveWindow(button, right, bottom - RectHeight(r), RectWidth(r), RectHeight(r), true);
  }
}

// DarkChart and WhiteDay are exact opposites: night mode, or a background below 2, gives the dark
// set.
bool DarkChart() { return prefs.nightMode != 0 || prefs.chartBackground < 2; }
bool WhiteDay() { return prefs.nightMode == 0 && prefs.chartBackground >= 2; }

// The level is clamped to 0..9 and the low two bits of that zoomView entry give the view 0..3. For
// example, level 12 reads entry 9.
int ViewOfLevel(int level) {
  const int entry = level > 9 ? 9 : (level < 0 ? 0 : level);
  return prefs.zoomView[entry] & 3;
}

void SetViewIcon(int view) {
  if (skyChartForm == nullptr) return;
  // The view 0..3 picks one of four consecutive bitmap ids, after a base that depends on WhiteDay.
  SetPopupBitmap(skyChartForm, chartViewTrigger, (WhiteDay() ? 1682 : 2008) + view, 0, 0);
}

void RedrawChart();

// Each pointer is nulled after its window is deleted, so a later call passes over it.
void FreeScopeSaveAreas() {
  FreeScopeBoxBitmaps();
  if (cursorSaveWindow != nullptr) {
    DeleteDrawWindow(cursorSaveWindow);
    cursorSaveWindow = nullptr;
  }
}

// The bottom band refilled with the background where it lies below the
// chart; where the chart reaches down into it, it holds the chart's status
// lines and corner buttons, which stay.
void RefillBottomBand() {
  if (skyChartForm == nullptr) return;
  Dc* dc = GetDC(skyChartForm);
  if (dc == nullptr) return;
  // The fill starts at the larger of "22 scaled units above the bottom" and the chart's height.
  // With a height of 320, a scale of 1 and a chart height of 300, the top is max(298, 300) = 300,
  // so rows 300 to 320 are filled. A chart height of 320 fills nothing.
  const int top = std::max(dc->height - static_cast<int>(22 * screenScaleY), chartHeight);
  if (top < dc->height) FillRect(dc, Rect{0, top, dc->width, dc->height}, GetBackBrush());
  ReleaseDC(skyChartForm, dc);
}

// The chart's own drawings in progress (a command, a key, the pen, a tick).
// A tick that comes inside one (from the message loop of a box it raised)
// would draw the chart inside its own drawing: it waits and runs when the
// outermost drawing has ended.
int chartDrawingDepth = 0;
// Set by SkyChartTimer when a tick falls inside a drawing; cleared by the outermost ChartDrawing
// as it posts the deferred tick.
bool chartTickWaiting = false;

// A scoped counter of the chart's drawings in progress. Every command, key, pen or tick handler
// holds one for its whole run.
class ChartDrawing {
 public:
  explicit ChartDrawing(HWND form) : form_(form) { ++chartDrawingDepth; }
  ~ChartDrawing() {
    // Only the outermost drawing, and only with a tick waiting, goes on. The tick is posted rather
    // than run, so it comes after the current handler has returned.
    if (--chartDrawingDepth > 0 || !chartTickWaiting) return;
    chartTickWaiting = false;
    // The drawing may have left the form, or closed it; the tick is posted only to a form that
    // still exists and is still the chart.
    if (IsWindow(form_) && skyChartForm == form_) PostMessage(form_, WM_TIMER, kSkyChartTimerId, 0);
  }
  // Copying is barred because a copy would lower the depth twice.
  ChartDrawing(const ChartDrawing&) = delete;
  ChartDrawing& operator=(const ChartDrawing&) = delete;

 private:
  HWND form_;
};

// Runs fn with the form bound as the drawing target inside a paint.
template <typename Fn>
void InPaint(HWND form, Fn fn) {
  // The guard is taken first, so a tick raised from within fn is deferred, not drawn inside this
  // paint.
  ChartDrawing drawing(form);
  // The whole form is drawable inside this paint.
  InvalidateRect(form, nullptr, false);
  PaintStruct ps;
  Dc* dc = BeginPaint(form, &ps);
  // If BeginPaint gives no context, fn still runs, against whatever target is already bound.
  if (dc != nullptr) SetDrawWindowDC(form, dc);
  fn();
  // The paint's context ends with it: it must not stay the draw target.
  if (dc != nullptr && GetDrawDC() == dc) ReleaseDrawWindow();
  EndPaint(form, &ps);
}

// The chart drawn again outside its paint (a command, a list's choice), as
// a paint of its own: a message loop run while it draws (a picture's
// download with its progress, a box) paints the chart after this drawing,
// never inside it. The form stays the drawing target afterwards, as the
// command's further drawing expects.
void RedrawChart() {
  if (skyChartForm == nullptr) {
    // With no form open, the chart is drawn to whatever target is bound, with no paint around it.
    DrawSkyChart();
    return;
  }
  InPaint(skyChartForm, [] { DrawSkyChart(); });
  // The paint's context was released at its end, so the form is bound again for the drawing that
  // the caller does next.
  BindFormAsDrawTarget(skyChartForm);
}

void RestartTimer(HWND form, unsigned periodMs) {
  // The old timer is killed first so the new period replaces it rather than adding a second timer.
  KillTimer(form, kSkyChartTimerId);
  SetTimer(form, kSkyChartTimerId, periodMs, nullptr);
}

// Installed as chartForm.scopeTimer. A period of zero or less stops the chart's timer; any other
// period restarts it at that pace.
void ScopeTimerHook(int periodMs) {
  if (skyChartForm == nullptr) return;
  if (periodMs <= 0)
    KillTimer(skyChartForm, kSkyChartTimerId);
  else
    RestartTimer(skyChartForm, static_cast<unsigned>(periodMs));
}

void OpenFormFromChart(int formId) {
  // The target form goes into the history before the switch, as ChartOnButton does for the
  // settings and the log.
  PushFormHistory(formId);
  SwitchToForm(formId);
}

void ShowListPosition(int position) {
  if (skyChartForm == nullptr) return;
  if (position >= 0 && position < selectionListCount)
    SetPopupList(chartObjTrigger, chartObjList, position);
  else
    SetPopupLabel(chartObjTrigger, position == kObjPopupEmpty ? "" : "???");
}

// The drawing asks for the toolbar at every pass; only a change is carried out.
int toolbarShownState = -1;
// toolbarShownState starts at -1, and SkyChartSetUp sets it back, so the first call after an
// opening always shows or hides the toolbar.
void ShowToolbarState(int show) {
  if (skyChartForm == nullptr) return;
  if (show != toolbarShownState) {
    toolbarShownState = show;
    if (show)
      ShowChartToolbar();
    else
      HideChartToolbar();
  }
  // The drawing went over the whole chart: the buttons lying on it are drawn
  // again on top.
  for (int id : kCornerButtons) RedrawObject(skyChartForm, id);
  // With the toolbar hidden, only the corner buttons lie on the chart and need drawing again.
  if (!show) return;
  for (int id : kStripButtons) RedrawObject(skyChartForm, id);
  // The strip's two popup triggers lie on the chart as its buttons do.
  for (int id : {chartViewTrigger, chartDirectionTrigger})
    if (HWND c = GetDlgItem(skyChartForm, id); c != nullptr && IsWindowVisible(c)) RedrawObject(skyChartForm, id);
}

// The row drawers ignore the selected state; both draw the row the same way either way.
void ChartListRowDraw(int16_t row, const Rectangle* bounds, int /*selected*/) { DrawChartListItem(row, bounds); }
void ViewListRowDraw(int16_t row, const Rectangle* bounds, int /*selected*/) { DrawListIcon(row, bounds); }

// Manual position input under the cursor (1889 RA/Dec, 1890 Az/Alt).
void ManualInput(int equatorial) {
  char name[kPositionTextSize] = "Manual Input";
  char first[kPositionTextSize] = "";
  char second[kPositionTextSize] = "";
  char text[32];
  // The Sky Map and the Horizon View convert the cursor in floating point; the field types use the
  // fixed-angle conversions, which can fail.
  if (prefs.chartType <= chartHorizonView) {
    float a = 0, b = 0;
    if (equatorial)
      ScreenToEq(chartCursorX, chartCursorY, &a, &b);
    else  // ScreenToHor takes density-independent points
      ScreenToHor(chartCursorX / GetScreenScale(), chartCursorY / GetScreenScale(), &a, &b);
    if (equatorial)
      HMSToStr(text, sizeof text, a);
    else
      DegToStr(text, sizeof text, a);
    snprintf(first, sizeof first, "%s", text);
    DegToStr(text, sizeof text, b);
    snprintf(second, sizeof second, "%s", text);
  } else {
    FixAngle a = 0, b = 0;
    int ok;
    if (equatorial) {
      ok = ScreenToSkyFixed(chartCursorX, chartCursorY, &a, &b);
      if (ok) {
        // A fixed angle becomes degrees through fixToRad and 180/pi, then hours by dividing by 15.
        // For example, 90 degrees shows as 6h.
        HMSToStr(text, sizeof text, a * fixToRad * 57.29577951308232 / 15.0);
        snprintf(first, sizeof first, "%s", text);
      }
    } else {
      Rectangle field;
      float lon = 0, lat = 0;
      GetChartFieldCentre(&lon, &lat, &field);
      ok = ScreenToHorFixed(&field, chartCursorX, chartCursorY, &b, &a);
      if (ok) {
        DegToStr(text, sizeof text, a * fixToRad * 57.29577951308232);
        snprintf(first, sizeof first, "%s", text);
      }
    }
    // If the conversion failed, the fields stay empty and the dialog opens blank apart from the
    // name.
    if (ok) {
      DegToStr(text, sizeof text, b * fixToRad * 57.29577951308232);
      snprintf(second, sizeof second, "%s", text);
    }
  }
  int type = 0;
  // Only an accepted dialog makes a record; a cancel goes straight to the redraw.
  if (PositionInputDialog(skyChartForm, equatorial, name, first, second, &type)) {
    ObjectRecord record{};
    record.catalog = 63;
    // Catalog 63 with the running counter gives each manual record a number no earlier manual
    // record in this run has used.
    record.number = manualInputCounter++;
    // "%.19s" keeps at most 19 characters of the name, and an empty name falls back to "Manual
    // Input".
    snprintf(record.name, sizeof record.name, "%.19s", name[0] != 0 ? name : "Manual Input");
    double ra, dec;
    if (equatorial) {
      ra = HMSStrToHours(first);
      dec = DMSStrToDeg(second);
    } else {
      // The degree fields become radians, which HorToEq takes along with the chart's sidereal
      // time.
      const double az = DMSStrToDeg(first) * 0.017453292519943295;
      const double alt = DMSStrToDeg(second) * 0.017453292519943295;
      HorToEq(chartLst, az, alt, &ra, &dec);
    }
    record.ra = static_cast<float>(ra);
    record.dec = static_cast<float>(dec);
    record.kind = 19;
    // The constellation is looked up for the program's current date and time, given as a Julian
    // day.
    record.constellation = static_cast<int16_t>(
        GetConstellation(ra, dec, DateTimeToJD(curYear, curMonth, curDay, curHour, curMinute, curSecond, 0)));
    // The -1 index appends the record; RefillChartList then rebuilds the popup's rows to include
    // it.
    AddObjectToSelection(&record, -1);
    RefillChartList();
    if (currentSelection >= 0) SetPopupList(chartObjTrigger, chartObjList, currentSelection);
  }
  // The chart is redrawn whether or not the dialog was accepted, so the area under the dialog is
  // drawn again.
  RedrawChart();
}

}  // namespace

// ---- timer periods -----------------------------------------------------------------------
unsigned ChartPenUpTimerMs() {
  // Any cursor style other than 0 gives one second. Otherwise the period is 250 ms while following
  // the telescope and 10 s when not.
  if (prefs.chartCursorStyle != 0) return 1000u;
  return chartScopeTracking ? 250u : 10000u;
}

// A chart opened while it follows the telescope keeps the pace of following.
unsigned ChartOpenTimerMs() {
  // This differs from the pen-up period only when not following: here only cursor style 1 gives
  // one second, so style 2 opens at 10 s but runs at 1 s after a tap.
  if (chartScopeTracking) return ChartPenUpTimerMs();
  return prefs.chartCursorStyle == 1 ? 1000u : 10000u;
}

// The picture box at the top left: the screen under it as the full drawing
// left it is kept; each drawing of the box starts from it, so an entry
// without a picture (a star, a point of the sky) shows the chart there, not
// the last entry's picture. On it the current entry's type picture and, when
// its photograph is on hand, the picture icon (a tap on the box shows the
// photograph).
void KeepChartPictureBox() { SaveRestoreArea(kPictureBoxSlot, &chartPictureBox, 0); }

void DrawChartObjectPicture() {
  // The box is restored from the kept screen first, so an entry that draws nothing leaves the
  // chart there. Kind 0, meaning no entry, and the star kind stop after the restore.
  SaveRestoreArea(kPictureBoxSlot, &chartPictureBox, 1);
  if (chartObject.kind == 0 || chartObject.kind == kStarEntryKind) return;
  DrawEntryBadges(GetDrawWindow(), chartPictureBox.x, chartPictureBox.y, currentSelection);
}

// ---- the form -------------------------------------------------------------------------------
namespace {

void SkyChartSetUp(HWND form) {
  // The row counts given to InitPopup below must equal the rows added: 10 menu rows, 11 category
  // rows, 8 directions and 4 views. The object list gets its rows later, from RefillChartList.
  for (int id : kPlainButtons) InitButton(form, id, id == chartBackButton ? 5074 : 5124, 0, 0);
  for (int id : kStripButtons) InitButton(form, id, 5143, 0, 0);
  for (int id : kCornerButtons) InitButton(form, id, 120, 0, 0);
  for (int i = 9; i >= 0; --i) AddListItem(form, chartMenuList, kChartMenuRows[i]);
  InitPopup(form, chartMenuTrigger, chartMenuList, 10, 0, GetChartMenuRow());
  for (int i = kZoomLevels - 1; i >= 0; --i) AddListItem(form, chartZoomList, zoomLabels[i]);
  InitPopup(form, chartZoomTrigger, chartZoomList, kZoomLevels, 0, GetChartZoom());
  for (int i = kScopeMenuRows - 1; i >= 0; --i) AddListItem(form, chartScopeList, chartScopeMenuRows[i]);
  InitPopup(form, chartScopeTrigger, chartScopeList, kScopeMenuRows, 0, -1);
  for (int i = 10; i >= 0; --i) AddListItem(form, chartCategoryList, kCategoryRows[i]);
  InitPopup(form, chartCategoryTrigger, chartCategoryList, 11, 0, GetChartCategoryRow());
  // A negative list count is clamped to no rows.
  const int rows = selectionListCount > 0 ? selectionListCount : 0;
  InitPopup(form, chartObjTrigger, chartObjList, rows, 0, GetChartListRow());
  SetPopupDrawFunc(form, chartObjTrigger, ChartListRowDraw);
  for (int i = 3; i >= 0; --i) AddListItem(form, chartViewList, "");
  InitPopup(form, chartViewTrigger, chartViewList, 4, 0, GetZoomView());
  SetPopupDrawFunc(form, chartViewTrigger, ViewListRowDraw);
  for (int i = 7; i >= 0; --i) AddListItem(form, chartDirectionList, kDirectionRows[i]);
  InitPopup(form, chartDirectionTrigger, chartDirectionList, 8, 0, -1);
  for (const PopupPlace& p : kPopups) SetPopupFlag(form, p.trigger, 0);
  SetViewIcon(GetZoomView());
  // These are reset so a chart opened again starts with no pen down and applies its toolbar state
  // afresh.
  chartPenActive = 0;
  toolbarShownState = -1;
}

// The clock and, while the chart follows the telescope or shows the cursor,
// the telescope's mark.
void SkyChartTimer(HWND form) {
  // Under a dialog of its own (the date, a position input) the chart is not
  // the form its controls are looked up on, nor on the screen: the clock
  // waits for the next tick after the dialog.
  if (GetActiveForm() != form) return;
  // A tick arriving during a drawing is only recorded; ChartDrawing posts it again once the
  // outermost drawing ends.
  if (chartDrawingDepth > 0) {
    chartTickWaiting = true;
    return;
  }
  InPaint(form, [] {
    // The telescope mark is drawn before the clock. A clock update that returns 1 asks for the
    // whole chart to be drawn again.
    if (prefs.chartCursorStyle != 0 || chartScopeTracking) ChartShowScopePosition(5084, 0, 0);
    if (UpdateChartClock(0) == 1) DrawSkyChart();
  });
}

bool SkyChartCommand(HWND form, int id, int listId, LRESULT* result) {
  // The guard covers the whole command, so any tick raised by a box it opens waits until the
  // command returns.
  ChartDrawing drawing(form);
  *result = 1;
  // A tap on the title acts as the back button.
  if (id == cmdTitleTap) {
    ChartOnButton(chartBackButton);
    return true;
  }
  // Category rows from categoryEditList on switch to another form. They run outside a paint,
  // because the chart may be gone by the time such a paint would end.
  if (id == chartCategoryTrigger && listId == chartCategoryList &&
      GetListSelection(chartCategoryList) > categoryEditList - 1) {
    BindFormAsDrawTarget(form);
    ChartOnControl(listId);
    return true;
  }
  if (listId != 0 && (id == chartZoomTrigger || id == chartViewTrigger || id == chartObjTrigger ||
                      id == chartCategoryTrigger || id == chartMenuTrigger || id == chartDirectionTrigger ||
                      id == chartScopeTrigger)) {
    // A list choice is drawn inside a paint of its own. Afterwards the bottom band is refilled and
    // the screen saved, unless the choice switched away from the chart.
    InPaint(form, [listId] { ChartOnControl(listId); });
    if (skyChartForm != form) return true;  // the choice left the form
    RefillBottomBand();
    BindFormAsDrawTarget(form);
    SaveScreen();
    // A zoom or view change alters the view icon, which is then drawn again over the chart.
    if (id == chartZoomTrigger || id == chartViewTrigger) RedrawObject(form, chartViewTrigger);
    return true;
  }
  if (id == chartRaDecInputButton || id == chartAzAltInputButton) {
    // The position box is a dialog with its own loop: not inside a paint.
    BindFormAsDrawTarget(form);
    ChartOnButton(id);
    if (skyChartForm == form) RefillBottomBand();
    return true;
  }
  // Any other id is tried as a button. False tells the caller that the id was not the chart's, so
  // its default handling runs.
  BindFormAsDrawTarget(form);
  if (ChartOnButton(id)) {
    if (skyChartForm == form) {
      SaveScreen();
      SetFocus(form);
    }
    return true;
  }
  return false;
}

// The chart's own messages: the title band's background, the height of
// the view list's rows, the keys and the pen.
bool SkyChartMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Only input messages count as a drawing; erasing and row measuring do not hold back a tick.
  const bool input = msg == WM_KEYDOWN || msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP;
  std::optional<ChartDrawing> drawing;
  if (input) drawing.emplace(form);
  *result = 1;
  switch (msg) {
    case WM_ERASEBKGND: {
      Dc* dc = reinterpret_cast<Dc*>(wParam);
      if (dc != nullptr) {
        // Only the title band, SY(21) high, is filled; the chart itself is left for its own
        // drawing.
        const Rect band{0, 0, GetClientRect(form).right, SY(21)};
        FillRectColor(dc, band, GetBackColor());
      }
      return true;
    }
    case WM_MEASUREITEM: {
      // The zoom-view list's rows are 18 units high; the object list keeps the default.
      auto* item = reinterpret_cast<MeasureItemStruct*>(lParam);
      if (item == nullptr || static_cast<int>(wParam) != chartViewList) return false;
      item->itemHeight = static_cast<unsigned>(static_cast<int>(18 * screenScaleY));
      return true;
    }
    case WM_KEYDOWN: {
      const int key = static_cast<int>(wParam);
      // Only the paging and arrow keys are the chart's; any other key is passed on.
      if (key != VK_PRIOR && key != VK_NEXT && key != VK_LEFT && key != VK_UP && key != VK_RIGHT && key != VK_DOWN)
        return false;
      InPaint(form, [key] {
        ChartOnKey(key);
        SaveScreen();
      });
      return true;
    }
    case WM_CHAR: {
      // '+' and '=' step the time forward and '-' steps it back; any other character is passed on.
      const int direction = wParam == '+' || wParam == '=' ? 1 : wParam == '-' ? -1 : 0;
      if (direction == 0) return false;
      InPaint(form, [direction] {
        ChartStepTime(direction);
        SaveScreen();
      });
      return true;
    }
    case WM_LBUTTONDOWN:
      BindFormAsDrawTarget(form);
      // The timer stops at every pen-down, even one on an excluded area, so no tick redraws under
      // a drag. A pen-up starts it again.
      chartPenActive = ChartFormPenDown(GetXLParam(lParam), GetYLParam(lParam));
      KillTimer(form, kSkyChartTimerId);
      return true;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) != 0 && chartPenActive) {
        const int x = GetXLParam(lParam), y = GetYLParam(lParam);
        InPaint(form, [x, y] {
          if (ChartDrag(x, y) != 0) {
            // The Sky Map and the Horizon View follow the pen by the shifted redraw.
            if (chartDragging && prefs.chartType <= chartHorizonView) ChartShiftedRedraw();
            // When ChartDrag reports that the drag has ended, the pen goes inactive, and further
            // moves are ignored until the next pen-down.
            if (!chartDragging) chartPenActive = 0;
            SaveScreen();
          }
        });
      }
      return true;
    case WM_LBUTTONUP:
      if (!chartPenActive) {
        // A pen-down outside the chart stopped the timer like any other; it
        // runs again at its opening period, without the period of a tap.
        RestartTimer(form, ChartOpenTimerMs());
        return true;
      }
      BindFormAsDrawTarget(form);
      // A pen-up ends a drag, or else counts as a tap. The screen is saved only when either one
      // returns 1.
      if (chartDragging) {
        if (ChartEndDrag(GetXLParam(lParam), GetYLParam(lParam)) == 1) SaveScreen();
      } else if (ChartOnPen(GetXLParam(lParam), GetYLParam(lParam)) == 1) {
        SaveScreen();
      }
      chartPenActive = 0;
      // The timer restarts at the pen-up pace only if the tap left the chart open; a tap that
      // opened another form leaves it stopped.
      if (skyChartForm == form) RestartTimer(form, ChartPenUpTimerMs());
      return true;
    default:
      return false;
  }
}

// The object list and the view list are owner-drawn, with these functions drawing their rows.
const FormListRows kSkyChartRows[] = {{chartObjList, ChartListRowDraw}, {chartViewList, ViewListRowDraw}};

const FormDesc kSkyChartForm{
    .formId = kSkyChartFormId,
    .dialog = &kChartTemplate,
    .titleId = -1,
    .window = &skyChartForm,
    .redraw = &skyChartRedrawPending,
    .activate = &chartActivateInfo,
    .setUp = SkyChartSetUp,
    .layout = [](HWND form, int, int) { LayoutSkyChartForm(form); },
    .draw = SkyChartInit,
    .done = FormDone::kCommand,
    .command = SkyChartCommand,
    .timerId = kSkyChartTimerId,
    .timerPeriod = ChartOpenTimerMs,
    .timer = SkyChartTimer,
    .listRows = kSkyChartRows,
    .message = SkyChartMessage,
    .release = SkyChartReleaseControls,
    // The sky, the list's bodies and the feet are of the program's moment and
    // place, drawn as the preferences say. After a change the chart works
    // them out afresh and keeps its own centre, zoom, type and turn; without
    // one its clock takes the clock's new minute at the first drawing.
    .shows = kShowsProgramState,
    .refresh = [](bool changed) {
      // Only a real change of the program's moment or place makes the chart take over the program
      // state.
      if (changed) ChartTakeProgramState();
    },
};

}  // namespace

// The chart's drawing and list functions are handed to chartForm for code outside this file to
// call. A redraw and a tap's redraw both go through RedrawChart, and so through a paint.
void RegisterSkyChartForm() {
  RegisterForm(kSkyChartForm);
  chartForm.scopeTimer = ScopeTimerHook;
  chartForm.openForm = OpenFormFromChart;
  chartForm.redraw = RedrawChart;
  chartForm.tapRedraw = RedrawChart;
  chartForm.hitTest = ChartHitTest;
  chartForm.rebuildListPopups = RefillChartList;
  chartForm.setListSelection = ShowListPosition;
  chartForm.showToolBar = ShowToolbarState;
  chartForm.keepPictureBox = KeepChartPictureBox;
  chartForm.drawObjectPicture = DrawChartObjectPicture;
}

void InstallChart() {
  // The hooks are installed before the form is registered.
  InstallChartHooks();
  RegisterSkyChartForm();
}

// ---- first paint -----------------------------------------------------------------------------
void SkyChartInit() {
  // The title band and the picture box depend on the screen scale, so they are set again at every
  // first paint.
  chartRect.y = SY(21);
  chartPictureBox = {0, SY(21), SX(40), SY(40)};
  GetDisplayExtent(&chartWidth, &chartHeight);

  Rectangle all{0, 0, chartWidth, chartHeight};
  // The whole display is erased and a loading notice is shown before the slower set-up below.
  EraseRectangle(&all, 0);
  const char* loading = "Loading sky...";
  DrawChars(loading, static_cast<int>(strlen(loading)), chartWidth / 2 - SX(50), SX(25));

  // Cached icon strips, star sprites and scope save areas are freed so they are built again for
  // the current display and preferences.
  FreeIconStrips();
  FreeStarSprites();
  FreeScopeSaveAreas();
  chartTracks = 0;
  ComputeLimitingMagnitudes();
  LoadConstellation(prefs.constellationLineSet);

  chartScale = -1;
  chartShiftX = 0;
  chartShiftY = 0;
  chartScaleX = 1;
  chartScaleY = 1;
  // SetChartZoom returns the level actually in use, which is kept as chartZoom.
  chartZoom = SetChartZoom(prefs.savedChartZoom);
  SetChartToolbarBitmaps(chartZoom);
  InitZoomFactors(zoomScaleTable);

  PushFormHistory(kSkyChartFormId);

  SetPopupList(chartZoomTrigger, chartZoomList, chartZoom);
  // No records, no array, or a first record numbered -1 (the mark ApplyChartListCommand leaves on
  // a cleared list) means an empty selection. A default selection is then made, and the chart is
  // centred on its first record if there is one.
  if (selectionRecordCount <= 0 || selectionPtr == nullptr || selectionPtr[0].number == -1) {
    SelectObjects(7, 45, 27);
    if (selectionPtr != nullptr && selectionRecordCount > 0) {
      SetChartObjectFromSelection(&selectionPtr[0]);
      CentreChartOn(&chartObject);
    }
    currentSelection = 0;
  }
  if (selectionListCount >= 0) {
    SetPopupList(chartCategoryTrigger, chartCategoryList, selectionCategory);
    // A category of -1 is taken from the category list's choice; any other category reapplies its
    // list command directly.
    if (selectionCategory == -1)
      ApplyListCategory();
    else
      ApplyChartListCommand();
    if (currentSelection >= 0 && currentSelection < selectionListCount)
      SetPopupList(chartObjTrigger, chartObjList, currentSelection);
    else
      SetPopupLabel(chartObjTrigger, "???");
  }

  // The offscreen copy is made again at the current display size with 16-bit depth. A failure only
  // alerts, and drawing goes on without it.
  if (chartOffscreen != nullptr) DeleteDrawWindow(chartOffscreen);
  int error = 0;
  chartOffscreen = CreateOffscreenWindow(chartWidth, chartHeight, 16, &error);
  if (chartOffscreen == nullptr) ShowAlert("Can't allocate offscreen window", "");

  SetPopupList(chartZoomTrigger, chartZoomList, chartZoom);
  const int32_t hideCompass = prefs.chartHideCompass;
  // The compass is held hidden for this first drawing only; the user's setting is put back right
  // after.
  prefs.chartHideCompass = 1;
  DrawSkyChart();
  prefs.chartHideCompass = hideCompass;
  // The toolbar is hidden here only when the preference asks for it; showing it is left to the
  // drawing through ShowToolbarState.
  if (skyChartForm != nullptr && prefs.chartHideToolBar) HideChartToolbar();
}

// ---- controls ----------------------------------------------------------------------------------
namespace {

// The program's moment in the date and time box: a moment moved there and
// accepted is a time set by hand; Now accepted gives the time back to the
// clock; Ok on the moment as it was, or Cancel, changes nothing.
void AskChartMoment() {
  const CivilTime shown = ProgramMoment();
  int year = shown.year, month = shown.month, day = shown.day, hour = shown.hour, minute = shown.minute,
      second = shown.second;
  // A dialog that fails or is cancelled changes nothing.
  if (!DateTimeDialog(&year, &month, &day, &hour, &minute, &second) || DateTimeDialogCancelled()) return;
  // An unchanged moment returns early, so the selection's positions and the clock are not
  // recomputed. The comparison includes the seconds, but a moment set by hand always gets second
  // 0.
  if (DateTimeDialogTookNow())
    SetProgramMomentToClock();
  else if (year != shown.year || month != shown.month || day != shown.day || hour != shown.hour ||
           minute != shown.minute || second != shown.second)
    SetProgramMoment(year, month, day, hour, minute, 0);
  else
    return;
  const CivilTime m = ProgramMoment();
  // Every selected object's position is worked out again for the new moment, with the seconds
  // taken as 0.
  UpdateSelectionPositions(m.year, m.month, m.day, m.hour, m.minute, 0);
  UpdateChartClock(1);
}

}  // namespace

void ChartOnControl(int listId) {
  // The list's row is read once here; -1 means nothing is chosen.
  const int row = GetListSelection(listId);
  switch (listId) {
    case chartMenuList:
      ChartMenu();
      return;
    case chartDirectionList:
      if (row < 0) return;
      SetLookDirection(row);
      return;
    case chartScopeList:
      // The scope menu reads the chosen row from chartScopeMenuRow, so it must be stored before
      // the menu runs.
      chartScopeMenuRow = row;
      ChartScopeMenu(&chartObject, chartScopeTracking);
      return;
    case chartObjList:
      // A new object drops any scroll shift and any saved scope areas before the chart is drawn
      // around it.
      FreeScopeSaveAreas();
      chartShiftX = 0;
      chartShiftY = 0;
      currentSelection = row;
      RedrawChart();
      return;
    case chartViewList: {
      // Only the four views 0 to 3 are accepted.
      if (row < 0 || row > 3) return;
      SetViewIcon(row);
      // The view is stored for the current zoom level, with any level of 10 or more sharing entry
      // 9, which is the same entry ViewOfLevel reads.
      prefs.zoomView[chartZoom >= 10 ? 9 : chartZoom] = row;
      RedrawChart();
      return;
    }
    case chartZoomList: {
      if (row < 0) return;
      if (chartScopeTracking) CentreChartOnRaDec(scopeRa, scopeDec);  // the last telescope reading
      chartShiftX = 0;
      chartShiftY = 0;
      chartZoom = SetChartZoom(row);
      const int32_t hideCompass = prefs.chartHideCompass;
      // The compass is held hidden through the zoom's redraw. The view icon then follows the new
      // level, and the level is kept in the preferences for the next opening.
      prefs.chartHideCompass = 1;
      RedrawChart();
      SetViewIcon(ViewOfLevel(chartZoom));
      prefs.chartHideCompass = hideCompass;
      prefs.savedChartZoom = chartZoom;
      return;
    }
    case chartCategoryList:
      ApplyListCategory();
      // Command rows at or after categoryEditList may have switched forms in
      // ApplyChartListCommand, so only the filter rows redraw the chart.
      if (row < categoryEditList) RedrawChart();
      return;
    default:
      // Any other id is passed on as a button.
      ChartOnButton(listId);
      return;
  }
}

// Returns 1 for an id it handled and 0 otherwise; SkyChartCommand passes a 0 on as an unhandled
// command.
int ChartOnButton(int id) {
  switch (id) {
    case chartPictureArea:
      // A tap on the picture box shows the photograph of the current entry, if there is one; the
      // tap counts as handled either way.
      if (currentSelection >= 0 && currentSelection < selectionListCount) ShowChartObjectPicture(currentSelection);
      return 1;
    case chartSettingsButton:
      PushFormHistory(kPref5FormId);
      SwitchToForm(kPref5FormId);
      return 1;
    case chartInfoButton:
    case chartInfoAlias:
      ChartShowInfo();
      return 1;
    case chartLogButton:
    case chartLogAlias:
      PushFormHistory(kObserverLogFormId);
      // The log opens through the service when one is installed, and otherwise as a plain form
      // switch.
      if (formServices.openNewObserverLog)
        formServices.openNewObserverLog();
      else
        SwitchToForm(kObserverLogFormId);
      return 1;
    case chartClockButton:
    case chartClockAlias:
      AskChartMoment();
      RedrawChart();
      return 1;
    case chartFinderButton:
      OpenFinder(kSkyChartFormId, -1);
      return 1;
    case chartTelradButton:
      // (value + 1) % 2 turns 0 into 1 and 1 into 0; the same toggle is used for the grid, the
      // names, the drilldown and the toolbar.
      prefs.chartTelrad = (prefs.chartTelrad + 1) % 2;
      RedrawChart();
      return 1;
    case chartGridButton:
      prefs.chartHideGrid = (prefs.chartHideGrid + 1) % 2;
      RedrawChart();
      return 1;
    case chartNamesButton:
      prefs.chartObjNames = (prefs.chartObjNames + 1) % 2;
      RedrawChart();
      return 1;
    case chartDistanceButton:
      // The distance mode changes only how later taps are handled, so the chart is not redrawn.
      chartDistanceMode = (chartDistanceMode + 1) % 2;
      return 1;
    case chartDrilldownButton:
      FindObjectIndexByDec(0);
      prefs.chartObjDrilldown = (prefs.chartObjDrilldown + 1) % 2;
      // The object hit buffer is emptied before the redraw, so taps do not find marks left by the
      // drawing with the old setting.
      ClearObjectHitBuffer();
      RedrawChart();
      return 1;
    case chartRaDecInputButton:
      ManualInput(1);
      return 1;
    case chartAzAltInputButton:
      ManualInput(0);
      return 1;
    case chartRecentreButton: {
      FreeScopeSaveAreas();
      SetFieldDragAnchor();
      if (prefs.chartType == chartSkyMap) {
        const int32_t savedMode = prefs.chartRedrawMode;
        // On the Sky Map, the recentre draws once with chartCentredSelection at -3 and redraw mode
        // 2; the user's mode is restored right after.
        chartCentredSelection = -3;
        prefs.chartRedrawMode = 2;
        RedrawChart();
        prefs.chartRedrawMode = savedMode;
      } else {
        RedrawChart();
      }
      return 1;
    }
    case chartGotoButton:
      GotoChartObject(&chartObject);
      return 1;
    case chartBackButton:
      GoBackForm();
      return 1;
    case chartToolbarButton:
      prefs.chartHideToolBar = (prefs.chartHideToolBar + 1) % 2;
      // The controls are shown or hidden before the redraw, so the drawing covers the area they
      // free or take.
      if (prefs.chartHideToolBar)
        HideChartToolbar();
      else
        ShowChartToolbar();
      RedrawChart();
      return 1;
    default:
      return 0;
  }
}

// ---- pen and keys ----------------------------------------------------------------------------
int ChartPenExcluded(int x, int y) {
  // The title band is always excluded, and so are the toolbar strip (11 units wide and 160 high,
  // only while the toolbar is shown) and the bottom-right corner. With a width of 240, a height of
  // 320 and a scale of 1, the strip is x 229 to 240, y 21 to 181, and the corner is x 209 to 239,
  // y 310 to 320.
  const Rectangle title{0, 0, chartWidth, SY(21)};
  if (PtInRectangle(x, y, &title)) return 1;
  const Rectangle strip{chartWidth - 11, SY(21), 11, 160};
  if (!prefs.chartHideToolBar && PtInRectangle(x, y, &strip)) return 1;
  const Rectangle corner{chartWidth - SX(31), chartHeight - SY(10), SX(30), SY(10)};
  if (PtInRectangle(x, y, &corner)) return 1;
  return 0;
}

int ChartFormPenDown(int x, int y) {
  // A pen-down on an excluded area returns 0, which leaves chartPenActive at 0, so its move and
  // pen-up are not treated as chart input.
  if (ChartPenExcluded(x, y)) return 0;
  chartDragging = 0;
  ChartPenDown(x, y);
  return 1;
}

int ChartOnPen(int x, int y) {
  // Pen-ups in the top 15 units are ignored.
  const Rectangle band{0, 0, chartWidth, 15};
  if (PtInRectangle(x, y, &band)) return 0;
  if (chartTimeBox.width > 0 && PtInRectangle(x, y, &chartTimeBox)) {
    chartTapStarted = 0;
    // The left half of the time box steps back and the right half steps forward. For a box at x
    // 100 and 40 wide, the middle is 120, so a tap at 110 steps back.
    ChartStepTime(x < chartTimeBox.x + chartTimeBox.width / 2 ? -1 : 1);
    return 1;
  }
  const Rectangle compass{0, chartHeight - 40, 60, 40};
  if (!prefs.chartHideCompass && PtInRectangle(x, y, &compass)) {
    // An object shown on the chart that is not in the list, with a number above 0, is added to the
    // list so the compass form can find it.
    if (currentSelection < 0 && chartObject.number > 0) {
      AddObjectToSelection(&chartObject, -1);
      RefillChartList();
    }
    chartTapStarted = 0;
    OpenFormFromChart(kCompassChartFormId);
    // Opening the compass returns 0, so the caller does not save a screen that now belongs to
    // another form.
    return 0;
  }
  // Only a tap whose start was recorded, in chartTapStarted, is handled; the flag is cleared on
  // every path that handles one.
  if (!chartTapStarted) return 0;
  int result = 0;
  // While following, the telescope box is put back first, so what is drawn next does not end up
  // under its saved copy.
  if (chartScopeTracking) PutBackScopeBox();
  if (PtInRectangle(x, y, &chartPictureBox)) {
    ChartOnButton(chartPictureArea);
    result = 1;
  } else if (prefs.chartType >= chartWholeSky) {
    result = FieldChartTap(x, y);
  } else {
    result = ChartHandleTap(x, y);
  }
  chartTapStarted = 0;
  return result;
}

int ChartShiftedRedraw() {
  const bool white = prefs.chartBackground >= 2 && prefs.nightMode == 0;
  // The returned value is a list position, or negative for none; GetSelectionItem turns it into a
  // record index, which is checked against the record count before use.
  const int entry = DrawShiftedChart(chartOffscreen, chartShiftX, chartShiftY, chartZoom, chartBackColor,
                                     chartLineColor, white ? chartBlack : chartTextColor, chartRed, chartLeft, chartTop,
                                     chartRight, chartBottom);
  // The entry nearest the middle gets its label at its moved place, at the end
  // of a short leader line.
  const int record = entry >= 0 ? GetSelectionItem(entry) : -1;
  if (record >= 0 && record < selectionRecordCount && selectionPtr != nullptr) {
    const SelectionRecord& r = selectionPtr[record];
    const int s = GetScreenScale();
    // The label goes at the record's last drawn place, moved by the current shift.
    const int x = r.screenX + chartShiftX, y = r.screenY + chartShiftY;
    const ColorRef previous = SetForeColor(white ? chartBlack : chartTextColor);
    // The leader runs 20 scaled units up and to the right, and the label starts 2 units past its
    // end.
    DrawLine(x, y, x + 20 * s, y - 20 * s);
    SetForeColor(previous);
    // The larger font 4 is used only above scale 1, and it is restored only when it was set.
    const int previousFont = s > 1 ? SetDrawFont(4) : -1;
    char label[sizeof r.label + 1];
    snprintf(label, sizeof label, "%s", r.label);
    DrawChars(label, static_cast<int>(strlen(label)), x + 20 * s + 2, y - 20 * s - static_cast<int>(6 * screenScaleY));
    if (previousFont >= 0) SetDrawFont(previousFont);
  }
  return entry;
}

void ChartOnKey(int key) {
  // While following, the telescope's saved areas are kept, because the box is still on the screen.
  if (!chartScopeTracking) FreeScopeSaveAreas();
  const bool white = prefs.chartBackground >= 2 && prefs.nightMode == 0;
  ChartKeyScroll(key, chartScopeTracking, chartZoom, &chartDragging, &chartShiftX, &chartShiftY, chartOffscreen,
                 chartBackColor, chartLineColor, white ? chartBlack : chartTextColor, chartRed, &chartRotation,
                 chartLeft, chartRight, chartTop, chartBottom);
}

// A step from the program's moment (the clock's now while the time is the
// clock's): the moment stepped to is a time set by hand, which stays.
void ChartStepTime(int direction) {
  // A time step of 0 turns stepping off.
  if (prefs.timeStep == 0) return;
  int year, month, day, hour, minute, second;
  ProgramMoment(&year, &month, &day, &hour, &minute, &second);
  StepChartTime(direction, &year, &month, &day, &hour, &minute, &second);
}

// ---- chart menu ------------------------------------------------------------------------------
void ChartMenu() {
  const int row = GetListSelection(chartMenuList);
  switch (row) {
    case chartMenuWizard:
      SwitchToForm(kHomeFormId);
      return;
    case chartMenuNightMode:
      ChangeNightMode();
      return;
    case chartMenuGeneral:
      OpenFormFromChart(kPref3FormId);
      return;
    case chartMenuZoomSettings:
      OpenFormFromChart(kPref4FormId);
      return;
    case chartMenuDisplay:
      OpenFormFromChart(kPref5FormId);
      return;
    case chartMenuCompass:
      OpenFormFromChart(kCompassChartFormId);
      return;
    default:
      break;
  }
  // Rows outside the five type rows do nothing.
  if (row < chartMenuFirstType || row > chartMenuFirstType + 4) return;
  const int t = row - chartMenuFirstType;
  // The record behind the current entry is kept by record index, so its new list position can be
  // found after the list is rebuilt for the new type.
  const int keptRecord = (currentSelection >= 0 && currentSelection < selectionListCount && selectionListIndexPtr)
                             ? selectionListIndexPtr[currentSelection]
                             : -1;
  const int old = prefs.chartType;
  // Going from or to a map type only sets the type. The field types then set their chart time
  // again, with 0 for the Equatorial Sky and 1 for the others.
  if (old <= chartHorizonView || t <= chartHorizonView) {
    prefs.chartType = t;
    if (t >= chartWholeSky) ReapplyChartTime(t == chartEquatorialSky ? 0 : 1);
  } else {
    // From one sky field to another: the sky point in the middle stays there.
    FixAngle ra = 0, dec = 0;
    const int cx = chartRect.x + chartRect.width / 2;
    const int cy = chartRect.y + chartRect.height / 2;
    // The sky point at the middle of the chart is read before the type changes. After the new
    // type's time is set, it is turned back into horizontal coordinates for the new field's
    // centre.
    const int ok = ScreenToSkyFixed(cx, cy, &ra, &dec);
    prefs.chartType = t;
    const CivilTime m = ProgramMoment();
    SetChartTime(t == chartEquatorialSky ? 0 : 1, m.year, m.month, m.day, m.hour, m.minute, 0, 0);
    if (ok) {
      int32_t x = 0, y = 0, z = 0;
      EqToHorFixed(ra, dec, &x, &y, &z);
      // The longitude is brought into 0 to 360, so -30 becomes 330.
      float lon = static_cast<float>(FixAtan2(x, y) * fixToRad * 57.29577951308232);
      while (lon < 0) lon += 360.0f;
      while (lon >= 360.0f) lon -= 360.0f;
      const float lat = static_cast<float>(FixAsinSlow(z) * fixToRad * 57.29577951308232);
      SetChartFieldCentre(lon, lat);
    }
  }
  UpdateChartClock(1);
  FreeScopeSaveAreas();
  // The zoom list's row is used when it has one; otherwise the current level stays.
  chartZoom = SetChartZoom(GetListSelection(chartZoomList) >= 0 ? GetListSelection(chartZoomList) : chartZoom);
  // Which records the list holds depends on the new type's projection, not
  // on where the last drawing of the old type placed them.
  ProjectChartListForType();
  ApplyChartListCommand();
  if (keptRecord >= 0) {
    // The kept record's position is used only if it is still in the list; otherwise
    // RebuildChartList's choice of position stands.
    const int pos = FindInSelection(keptRecord);
    if (pos >= 0) currentSelection = pos;
  }
  DrawSkyChart();
}

// ---- the chart list ----------------------------------------------------------------------------
void ApplyListCategory() {
  int row = GetListSelection(chartCategoryList);
  // A choice on the list updates the stored category. Without a choice, the stored category is
  // used, or 0 if it is negative.
  if (row >= 0 && row != selectionCategory) selectionCategory = row;
  if (row < 0) row = selectionCategory < 0 ? 0 : selectionCategory;
  // Rows 1 to 6 enable only the kinds whose category is categoryCodes[row]. For example, row 4
  // enables only the galaxy kinds. Every other row, including All and the command rows, enables
  // every kind.
  for (int kind = 0; kind < kObjectKindCount; ++kind) {
    if (row >= 1 && row <= 6)
      objectKindTable[kind].enabled = CategoryOfKind(kind) == categoryCodes[row] ? 1 : 0;
    else
      objectKindTable[kind].enabled = 1;
  }
  ApplyChartListCommand();
}

void ApplyChartListCommand() {
  switch (selectionCategory) {
    // Clearing the list empties both counts, and record 0's number of -1 marks the list as empty;
    // SkyChartInit reads that mark to make a default selection.
    case categoryClearList:
      ClearSelectedObject();
      selectionListCount = 0;
      selectionRecordCount = 0;
      if (selectionPtr != nullptr) selectionPtr[0].number = -1;
      ClearObjectHitBuffer();
      currentSelection = -1;
      RefillChartList();
      return;
    case categoryEditList:
      // The category goes back to 0 before the switch, so a return to the chart shows All rather
      // than repeating the command.
      selectionCategory = 0;
      SwitchToForm(kVazevOzerperFormId);
      return;
    case categoryLoadSaveList:
    case categoryLoadCatalog:
      SetListManagerPage(selectionCategory == categoryLoadCatalog ? 1 : 0);
      selectionCategory = 0;
      SwitchToForm(kListManagerFormId);
      return;
    default: {
      // The current entry's record index is kept so it survives the rebuild, and the list also
      // shows it when it is outside the category.
      const int keep = (currentSelection >= 0 && currentSelection < selectionListCount && selectionListIndexPtr)
                           ? selectionListIndexPtr[currentSelection]
                           : -1;
      RebuildChartList(keep);
      RefillChartList();
      return;
    }
  }
}

void RebuildChartList(int keepRecord) {
  // Without the three arrays, the list is left empty with no current entry.
  if (selectionPtr == nullptr || selectionListIndexPtr == nullptr || selectionListPtr == nullptr) {
    selectionListCount = 0;
    currentSelection = -1;
    return;
  }
  const int type = prefs.chartType;
  int count = 0;
  int kept = -1;
  // The scan stops at both the record count and the capacity, so it never writes past the list
  // arrays.
  for (int i = 0; i < selectionRecordCount && i < selectionCapacity; ++i) {
    SelectionRecord& r = selectionPtr[i];
    const int kind = r.kind;
    // A category of 0 or less shows every kind. The kept record is shown whatever its kind, but it
    // must still pass the place and visibility tests below.
    const bool shown = selectionCategory <= 0 || i == keepRecord ||
                       (kind >= 0 && kind < kObjectKindCount && objectKindTable[kind].enabled != 0);
    if (!shown) continue;
    if (r.noPlace) continue;  // a body with no place at the chart's time
    bool visible = true;
    // The map types list only records that were not off the chart; the Visible Sky needs a viewZ
    // of at least 0; any other type lists every record with a place.
    if (type <= chartHorizonView)
      visible = r.offChart == 0;
    else if (type == chartVisibleSky)
      visible = r.viewZ >= 0;
    if (!visible) continue;
    if (i == keepRecord) kept = count;
    selectionListIndexPtr[count] = i;
    selectionListPtr[count] = &r;
    ++count;
  }
  selectionListCount = count;
  // With no entries there is no current entry. Otherwise the kept record's position is used; an
  // out-of-range selection falls back to 0; a selection of -1 stays -1.
  if (count == 0)
    currentSelection = -1;
  else if (kept >= 0)
    currentSelection = kept;
  else if (currentSelection >= count || currentSelection < -1)
    currentSelection = 0;
}

void RefillChartList() {
  if (skyChartForm == nullptr) return;
  PopupCtl* popup = GetPopupCtl(skyChartForm, chartObjTrigger);
  const int rows = selectionListCount > 0 ? selectionListCount : 0;
  if (popup != nullptr) {
    // The choices are emptied and added back as blank rows, one per entry, because
    // ChartListRowDraw draws each row's content from the list.
    SetListChoices(popup->list, nullptr, 0);
    for (int i = rows - 1; i >= 0; --i) AddListItem(skyChartForm, chartObjList, "");
    popup->count = static_cast<int16_t>(rows);
  }
  if (currentSelection >= 0 && currentSelection < rows)
    SetPopupList(chartObjTrigger, chartObjList, currentSelection);
  else
    SetPopupLabel(chartObjTrigger, "???");
}

void DrawChartListItem(int row, const Rectangle* bounds) {
  // Rows outside the list, or with no record behind them, are not drawn.
  if (bounds == nullptr || selectionListCount <= 0 || row < 0 || row >= selectionListCount ||
      selectionListPtr == nullptr || selectionListPtr[row] == nullptr)
    return;
  const SelectionRecord& r = *selectionListPtr[row];
  Rectangle box{bounds->x, bounds->y, SX(18), SY(15)};
  // The symbol's box is filled with dark red in night mode and with the chart's background
  // otherwise; the fore colour is then put back.
  const ColorRef previous = SetForeColor(prefs.nightMode != 0 ? MakeColorRef(80, 0, 0) : chartBackColor);
  FillRectangle(&box, 0);
  SetForeColor(previous);
  // Stars of this catalog are measured and drawn through their star names, not their labels.
  const bool star = r.catalog == kCatHr;  // a bright star by its designation
  char label[sizeof r.label + 1];
  snprintf(label, sizeof label, "%s", r.label);
  const int length = static_cast<int>(strlen(label));
  // The label shows whole, never cut: beside the symbol in the row's font
  // or, where that passes the row's end (the "Obj" trigger ends before the
  // toolbar), in the small font; where neither fits, the symbol gives way
  // and the small font starts at the row's left. A label too wide even then
  // is left out.
  DrawWindow* target = GetDrawWindow();
  // The right edge is the nearer of the row's end and the draw target's width.
  const int right = std::min(bounds->x + bounds->width, target != nullptr ? target->width : bounds->x + bounds->width);
  const int beside = bounds->x + SX(20);
  auto width = [&] { return star ? StarNameWidth(r.number, 0) : CharsWidth(label, length); };
  // The label is measured in the row's font and, if it is too wide, in the small font. If it is
  // still too wide beside the symbol, it moves to the row's left. For a row 100 wide, with SX(20)
  // = 20 and a label 90 wide (70 in the small font), the label stays beside the symbol in the
  // small font; at 95 small it starts at 1 with no symbol; at 105 small it is not drawn.
  int x = beside, needed = width();
  const bool small = needed > right - x;
  if (small) {
    const int rowFont = SetDrawFont(fontSmall);
    needed = width();
    SetDrawFont(rowFont);
    if (needed > right - x) x = bounds->x + 1;
  }
  if (x == beside) {
    const int cy = bounds->y + bounds->height / 2;
    // Kind 30 is drawn as a star from its magnitude divided by 10; other kinds are drawn as
    // symbols.
    if (r.kind == 30)
      DrawStar(GetDrawWindow(), chartZoom < 0 ? 0 : chartZoom, r.magnitude / 10, r.typeCode, bounds->x + SX(7), cy);
    else
      DrawObjectSymbol(r.kind, r.kind == 27 ? r.number : r.typeCode, bounds->x + SX(8), cy);
  }
  if (needed > right - x) return;
  const int old = small ? SetDrawFont(fontSmall) : -1;
  // The small font is drawn SY(2) lower.
  const int y = small ? bounds->y + SY(2) : bounds->y;
  if (star)
    DrawStarName(r.number, x, y, 0);
  else
    DrawChars(label, length, x, y);
  if (small) SetDrawFont(old);
}

void ShowChartObjectPicture(int row) {
  if (row < 0 || row >= selectionListCount || selectionListPtr == nullptr || selectionListPtr[row] == nullptr) return;
  const SelectionRecord& r = *selectionListPtr[row];
  char name[64];
  const int catalog = EntryPictureName(r, name, sizeof name);
  // Nothing is shown unless the image is on hand and has a path.
  if (!GetObjectImage(name, 0, catalog)) return;
  const std::string path = ObjectImagePath(name, 0, catalog);
  if (path.empty()) return;
  // The screen as it is now goes into chartOffscreen. It is copied back after the picture, and
  // without an offscreen the chart is drawn again instead.
  if (chartOffscreen != nullptr) {
    const Rectangle all{0, 0, chartWidth, chartHeight};
    CopyRectangle(GetDrawWindow(), chartOffscreen, &all, 0, 0, 0);
  }
  const int x = prefs.chartHideToolBar ? 0 : SX(20);
  // The picture is fitted below the title band and clear of the toolbar when the toolbar is shown.
  DrawBitmapFileFitted(path.c_str(), x, SY(21), chartWidth - x - (prefs.chartHideToolBar ? 0 : 11), chartHeight - SY(21));
  // The photograph stays until the pen lifts or a key is pressed.
  WaitPenUpOrKey();
  if (chartOffscreen != nullptr) {
    // Back where it was taken from.
    const Rectangle all{0, 0, chartWidth, chartHeight};
    CopyRectangle(chartOffscreen, GetDrawWindow(), &all, 0, 0, 0);
  } else {
    DrawSkyChart();
  }
}

void SaveRestoreArea(int slot, const Rectangle* rect, int restore) {
  // Only slots 0 to 2 with a rectangle are used.
  if (slot < 0 || slot > 2 || rect == nullptr) return;
  if (restore) {
    if (savedAreas[slot] == nullptr) return;
    // A restore copies the saved size to the given place, so only rect's x and y matter here.
    const Rectangle src{0, 0, savedAreaRects[slot].width, savedAreaRects[slot].height};
    CopyRectangle(savedAreas[slot], GetDrawWindow(), &src, rect->x, rect->y, 0);
    return;
  }
  if (rect->width <= 0 || rect->height <= 0) return;
  // A buffer of another size is replaced. If making the new one fails, the slot stays empty and
  // later restores do nothing.
  if (savedAreas[slot] != nullptr &&
      (savedAreaRects[slot].width != rect->width || savedAreaRects[slot].height != rect->height)) {
    DeleteDrawWindow(savedAreas[slot]);
    savedAreas[slot] = nullptr;
  }
  if (savedAreas[slot] == nullptr) {
    int error = 0;
    savedAreas[slot] = CreateOffscreenWindow(rect->width, rect->height, 16, &error);
    if (savedAreas[slot] == nullptr) return;
  }
  savedAreaRects[slot] = *rect;
  CopyRectangle(GetDrawWindow(), savedAreas[slot], rect, 0, 0, 0);
}

// ---- toolbar ------------------------------------------------------------------------------------
void SetChartToolbarBitmaps(int level) {
  HWND f = skyChartForm;
  if (f == nullptr) return;
  // Only the view icon uses the level, clamped to 0..9.
  const int capped = level > 9 ? 9 : (level < 0 ? 0 : level);
  if (prefs.nightMode != 0) {
    SetButtonIcon(f, chartFinderButton, 5134, 0, 0);
    SetPopupBitmap(f, chartScopeTrigger, 5136, 0, 0);
    SetPopupBitmap(f, chartZoomTrigger, 5139, 0, 0);
    SetPopupBitmap(f, chartMenuTrigger, 2254, 0, 0);
    SetPopupBitmap(f, chartCategoryTrigger, 5096, 0, 0);  // recoloured by the loader
    SetPopupBitmap(f, chartObjTrigger, 0, 0, 0);
  } else {
    SetButtonIcon(f, chartFinderButton, 5124, 0, 0);
    SetPopupBitmap(f, chartMenuTrigger, 2254, 1, 0xFFFFFF);
    SetPopupBitmap(f, chartZoomTrigger, 4062, 0, 0);
    SetPopupBitmap(f, chartScopeTrigger, 5070, 0, 0);
    SetPopupBitmap(f, chartCategoryTrigger, 5096, 1, 0xFFFFFF);
    SetPopupBitmap(f, chartObjTrigger, 125, 0, 0);
  }
  // stripIds, dark and light are parallel lists of 11 entries, and the loop count of 11 depends on
  // that: an entry added to one list needs its partners in the other two.
  const int stripIds[] = {chartSettingsButton, chartLogButton,      chartNamesButton,    chartDrilldownButton,
                          chartRaDecInputButton, chartAzAltInputButton, chartTelradButton, chartRecentreButton,
                          chartDistanceButton,  chartGotoButton,     chartGridButton};
  const int dark[] = {5144, 5131, 1922, 1917, 5126, 5127, 5133, 5128, 5141, 5129, 5132};
  const int light[] = {5143, 5121, 1921, 1916, 5116, 5117, 5123, 5118, 5140, 5119, 5122};
  const bool darkSet = DarkChart();
  for (int i = 0; i < 11; ++i) SetButtonIcon(f, stripIds[i], darkSet ? dark[i] : light[i], 0, 0);
  SetPopupBitmap(f, chartDirectionTrigger, darkSet ? 5137 : 5097, 0, 0);
  SetViewIcon(ViewOfLevel(capped));
  SetButtonIcon(f, chartClockButton, 120, 0, 0);
  SetButtonIcon(f, chartInfoButton, darkSet ? 5135 : 5125, 0, 0);
  SetButtonIcon(f, chartToolbarButton, darkSet ? 1920 : 1919, darkSet ? 0 : 1, 0);
  // The popups of the top band and the strip show their pictures alone.
  for (int id : kPictureTriggers) FitPopupToPicture(f, id);
  // This runs last and reads each corner button's present size.
  PlaceCornerButtons(f);
}

namespace {

// The box around those of the chart form's controls that are shown.
Rectangle BoundsOfShown(std::initializer_list<int> ids) {
  // This is the union of the window rectangles of the listed controls that exist, are visible and
  // are not empty; with none of them, it is an empty box.
  HWND f = skyChartForm;
  if (f == nullptr) return Rectangle{0, 0, 0, 0};
  int left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  for (int id : ids) {
    HWND c = GetDlgItem(f, id);
    if (c == nullptr || !IsWindowVisible(c)) continue;
    const Rect r = GetWindowRect(c);
    if (RectWidth(r) <= 0 || RectHeight(r) <= 0) continue;
    left = any ? std::min(left, static_cast<int>(r.left)) : static_cast<int>(r.left);
    top = any ? std::min(top, static_cast<int>(r.top)) : static_cast<int>(r.top);
    right = any ? std::max(right, static_cast<int>(r.right)) : static_cast<int>(r.right);
    bottom = any ? std::max(bottom, static_cast<int>(r.bottom)) : static_cast<int>(r.bottom);
    any = true;
  }
  return any ? Rectangle{left, top, right - left, bottom - top} : Rectangle{0, 0, 0, 0};
}

}  // namespace

Rectangle ChartToolbarStrip() {
  // A hidden toolbar takes no room.
  if (prefs.chartHideToolBar) return Rectangle{0, 0, 0, 0};
  return BoundsOfShown({chartSettingsButton, chartLogButton, chartNamesButton, chartDrilldownButton, chartGridButton,
                        chartTelradButton, chartRecentreButton, chartDistanceButton, chartRaDecInputButton,
                        chartAzAltInputButton, chartViewTrigger, chartDirectionTrigger, chartGotoButton});
}

Rectangle ChartCornerButtons() { return BoundsOfShown({chartClockButton, chartInfoButton, chartToolbarButton}); }

void HideChartToolbar() {
  HWND f = skyChartForm;
  if (f == nullptr) return;
  const int hidden[] = {chartSettingsButton,  chartLogButton,      chartNamesButton,      chartDrilldownButton,
                        chartGridButton,      chartTelradButton,   chartRecentreButton,   chartDistanceButton,
                        chartRaDecInputButton, chartAzAltInputButton, chartViewTrigger,   chartDirectionTrigger,
                        chartGotoButton};
  // The corner buttons stay shown, so the toolbar button can bring the strip back.
  for (int id : hidden) HideObject(f, id);
  for (int id : kCornerButtons) ShowObject(f, id);
}

void ShowChartToolbar() {
  HWND f = skyChartForm;
  if (f == nullptr) return;
  const int shown[] = {chartClockButton,  chartInfoButton,  chartToolbarButton,  chartLogButton,
                       chartNamesButton,  chartDrilldownButton, chartTelradButton, chartDistanceButton,
                       chartGridButton,   chartViewTrigger, chartSettingsButton, chartRecentreButton};
  for (int id : shown) ShowObject(f, id);
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  // The direction popup, the two position inputs and Go To are shown only on displays taller than
  // SY(240); on shorter ones they stay as they were.
  if (height > SY(240)) {
    ShowObject(f, chartDirectionTrigger);
    ShowObject(f, chartRaDecInputButton);
    ShowObject(f, chartAzAltInputButton);
    ShowObject(f, chartGotoButton);
  }
}

void LayoutSkyChartForm(HWND form) {
  const Rect client = GetClientRect(form);
  int dx = 0, dy = 0;
  // Without a layout change, nothing moves.
  if (!GetLayoutDelta(form, client.right, client.bottom, &dx, &dy)) return;
  auto move = [form](int id, int mx, int my, int grow) { MoveObject(form, id, mx, my, 0, grow); };
  // The object list grows by the height change. The corner buttons move with both edges and the
  // strip moves with the right edge.
  move(chartObjList, 0, 0, dy);
  for (int id : kCornerButtons) move(id, dx, dy, 0);
  const int right[] = {chartViewList,       chartSettingsButton, chartViewTrigger,    chartLogButton,
                       chartNamesButton,    chartDrilldownButton, chartGridButton,    chartTelradButton,
                       chartDistanceButton, chartRecentreButton, chartDirectionTrigger, chartRaDecInputButton,
                       chartAzAltInputButton, chartGotoButton,   chartDirectionList};
  for (int id : right) move(id, dx, 0, 0);
  // The corner buttons are then lined up against the bottom-right corner afresh, whatever the move
  // above gave them.
  PlaceCornerButtons(form);
}

// ---- release -------------------------------------------------------------------------------------
void ReleaseSkyChart() {
  // The zoom in use is kept for the next opening; a negative level leaves the saved one as it was.
  SetChartBitmaps(1);
  if (chartZoom >= 0) prefs.savedChartZoom = chartZoom;
  ClearObjectHitBuffer();
  FreeScopeSaveAreas();
  // Each slot is nulled, so the next save makes its buffer again.
  for (int i = 0; i < 3; ++i) {
    if (savedAreas[i] != nullptr) DeleteDrawWindow(savedAreas[i]);
    savedAreas[i] = nullptr;
  }
  FreeCompassWindow();
  FreeIconStrips();
  FreeStarSprites();
  if (chartOffscreen != nullptr) {
    DeleteDrawWindow(chartOffscreen);
    chartOffscreen = nullptr;
  }
}

void SkyChartReleaseControls(HWND form) {
  ReleaseSkyChart();
  KillTimer(form, kSkyChartTimerId);
  // The next opening draws the form in full. Only the triggers of the popups are released here,
  // not their lists.
  skyChartRedrawPending = 1;
  chartPenActive = 0;
  for (int id : kPlainButtons) ReleaseControl(form, id);
  for (int id : kStripButtons) ReleaseControl(form, id);
  for (int id : kCornerButtons) ReleaseControl(form, id);
  for (const PopupPlace& p : kPopups) ReleaseControl(form, p.trigger);
}
