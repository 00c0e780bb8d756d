/*
 * Runs the planet-view form: four modes (Jupiter, Saturn, Mars, phases), each with pages whose
 * controls, drawing, pen and key handling follow planetViewMode and planetViewPage.
 * kPlanetViewForm wires set-up, layout, drawing, commands, messages, refresh and release to the
 * functions here. A command or message binds or erases the form and acts through
 * PlanetViewOnControl, PlanetViewKey or the pen handlers. It then repaints the visible controls
 * and saves the screen. The view's date lives in the planetView* globals and follows the program's
 * moment until the user moves it. While the form is open, the chart background preference is held
 * at 0.
 */
#include "solarsys/ui/planetview.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/getters.h"
#include "app/services.h"
#include "astro/angletext.h"
#include "astro/calendar.h"
#include "chart/stars.h"
#include "solarsys/jupiter_cm.h"
#include "platform/win/controls.h"
#include "solarsys/ui/jupiter_events_page.h"
#include "solarsys/ui/jupiter_view.h"
#include "solarsys/ui/marsview.h"
#include "app/form_moment.h"
#include "solarsys/ui/strip_pages.h"

using namespace platform;

int planetViewMode = 0, planetViewPage = 0;
int planetViewYear = 2000, planetViewMonth = 1, planetViewDay = 1, planetViewHour = 0, planetViewMinute = -1;
// Indexed 1 to 12, with index 0 unused. Only February changes, and SetFebruary rewrites it from
// planetViewYear.
int monthLengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The orientation row is 0 to 3, and the flips come from kFlips for that row.
int planetViewOrientation = 0, planetViewFlipX = 1, planetViewFlipY = 1;
// kPvZoom toggles this between 4 and 22.
double planetViewZoom = 4.0;
int planetStripSpan = 2, saturnMoonFilter = 0;
int planetViewWidth = 0, planetViewHeight = 0;
// planetPenX/Y hold the last pen reading, planetPenTracking holds the pen-down result that lets
// moves and lifts through, and planetPenDragging is set once the pen has moved 4 pixels.
int planetPenX = 0, planetPenY = 0, planetPenTracking = 0, planetPenDragging = 0;
// Keeps the user's chart background while the form holds the preference at 0.
int savedChartBackground = 0;

ColorRef planetTextColor = 0, planetHighlightColor = 0, planetRowColorA = 0, planetRowColorB = 0, planetSkyColor = 0,
         planetStripeColor = 0;
// Filled by SetPlanetMapColors; DrawMarsView passes only the first two entries.
ColorRef moonColors[5] = {};

namespace {

// Given to the form as its redraw flag; PlanetReleaseControls sets it back to 1.
int planetFirstPaint = 1;
bool chartBackgroundHeld = false;  // chartBackground reads 0 for the open form
ShellActivateInfo planetActivate;
// The view's date is the program's moment until the user moves it here.
bool planetViewFollows = true;

// The orientation and feature lists draw their own rows through OrientationRow and FeatureRow.
constexpr uint32_t kRowListStyle = kListStyle | LVS_OWNERDRAWFIXED;

// Several bottom-row controls share the same spot, for example kPvAdjust and kPvOrientTrigger at x
// 15. ShowPlanetViewPage never shows both of them on one page.
const DialogItem kPlanetItems[] = {
    {kButtonClass, "", kPvTitle, kVis, 0, 0, 60, 10},
    {kButtonClass, "", kPvPageTrigger, kVis, 62, 0, 44, 10},
    {kListViewClass, "", kPvPageList, kListStyle, 62, 0, 48, 50},
    {kButtonClass, "", kPvHelp, kVis, 127, 0, 10, 10},
    {kButtonClass, "", kPvBack, 0, 1, 184, 12, 11},
    {kButtonClass, "", kPvOrientTrigger, 0, 15, 184, 16, 11},
    {kListViewClass, "", kPvOrientList, kRowListStyle, 15, 110, 18, 58},
    {kButtonClass, "", kPvZoom, 0, 33, 184, 12, 11},
    {kButtonClass, "Adjust", kPvAdjust, 0, 15, 184, 30, 11},
    {kButtonClass, "", kPvSaturnTrigger, 0, 14, 184, 31, 11},  // ends before the date
    {kListViewClass, "", kPvSaturnList, kListStyle, 15, 90, 50, 78},
    {kButtonClass, "", kPvKindTrigger, 0, 15, 184, 36, 11},
    {kListViewClass, "", kPvKindList, kListStyle, 15, 70, 50, 98},
    {kButtonClass, "", kPvFeatureTrigger, 0, 53, 184, 70, 11},
    {kListViewClass, "", kPvFeatureList, kRowListStyle, 40, 14, 96, 154},
    {kButtonClass, "", kPvPicture, 0, 125, 184, 12, 11},
    // The date and its time ("21:30 LT" now, "21:30 set" otherwise), each as
    // wide as its longest text.
    {kStaticClass, "", kPvDate, kField, 46, 185, 37, 10},
    {kStaticClass, "", kPvTime, kField, 84, 185, 30, 10},
    {kStaticClass, "", kPvGrs, kField, 90, 185, 21, 10},
    {kButtonClass, "", kPvNow, 0, 114, 184, 9, 11},
    {kButtonClass, "", kPvSpanTrigger, 0, 124, 184, 13, 11},
    {kListViewClass, "", kPvSpanList, kListStyle, 120, 118, 17, 50},
};
const DialogTemplate kPlanetTemplate{kPlanetViewFormId, 0, 0, 0, 138, 180, "PlanetView", kPlanetItems,
                                     static_cast<int>(sizeof kPlanetItems / sizeof kPlanetItems[0])};

// Indexed by planetViewMode & 3. A nullptr ends the page list of a three-page mode, and only Mars
// uses a fourth page.
const char* const kTitles[4] = {"JupiterAssistant", "SaturnAssistant", "MarsAssistant", "PhaseAssistant"};
const char* const kPages[4][4] = {{"Satellites", "Red Spot", "Events", nullptr},
                                  {"Satellites", "Rings", "Events", nullptr},
                                  {"Satellites", "View", "Map", "Size"},
                                  {"Mercury", "Venus", "Mars", nullptr}};
const char* const kSpans[4] = {"1", "2", "4", "Max"};
const char* const kSaturnMoons[6] = {"All", "Enceladus", "Tethys", "Dione", "Rhea", "Titan"};
const char* const kKindRows[11] = {"All",   "Catena", "Cavus",    "Chasma", "Crater", "Landing",
                                   "Mons",  "Planitia", "Planum", "Rupes",  "Terra"};
// Maps orientation row to (flipX, flipY); for example, row 2 flips both axes.
const int kFlips[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

struct HelpText {
  const char* first;
  const char* second;
};
// Indexed [mode][page]. The phase mode always reads page 0, and an entry whose first text is null
// shows no alert.
const HelpText kHelp[4][4] = {
    {{"\x95 Displays the relative positions of the Galilean satellites as seen from Earth.",
      "\x95 Jupiter is represented by the blue, vertical stripe. Moves your stylus along it or use Up and Down Keys to "
      "animate the image."},
     {"\x95 Displays red spot (GRS) transit time (local time). Time in red means that GRS is visible. If not an icon "
      "indicates the reason (Sun, Jupiter not visible).",
      "\x95 Adjust lets you compute GRS longitude."},
     {"\x95 Calculates the Galilean satellites' eclipses by and transits across Jupiter's disk for the given day.",
      "\x95 Taps on GuideBars to get rise, transit, and set times for each.\n\x95 Taps on the date to select a different "
      "one."},
     {nullptr, nullptr}},
    {{"\x95 Displays the relative positions of the major Saturn satellites as seen from Earth.",
      "\x95 Saturn is represented by the blue, vertical stripe. Moves your stylus along it or use Up and Down Keys to "
      "animate the image."},
     {"\x95 Displays the relatives position of Saturn rings as seen from Earth.",
      "\x95 Saturn is represented by the blue, vertical stripe. Moves your stylus along it to animate the image."},
     {"\x95 Calculates the Saturn's satellites eclipses by and transits across Saturn's disk for the given day.",
      "\x95 Selects one satellite to filter the events accordingly or display them all.\n\x95 Taps on the date to "
      "select a different one."},
     {nullptr, nullptr}},
    {{"\x95 Displays the relative positions of the major Mars satellites as seen from Earth.",
      "\x95 Mars is represented by the blue, vertical stripe. Moves your stylus along it or use Up and Down Keys to "
      "animate the image."},
     {"\x95 Displays a view of Mars as seen from earth.\n\x95 Taps on Mars regions to get their names.",
      "\x95  Taps on clock icon to refresh the screen.\n\x95 Press Up and Down keys to change hours."},
     {"\x95 Displays the map of Mars.\n\x95 Selects a name in the popup list to see its location.",
      "\x95 Uses filter to reduce the list.\n\x95 Taps on Mars Map to get features names."},
     {"\x95 Displays Mars size and orientation among the years.",
      "\x95 The wider the curves is the bigger the apparent diameter of Mars is. Moves your stylus along it or uses Up "
      "and Down Keys to animate the image."}},
    {{"\x95 Displays Phase of Mercury, Venus and Mars among the years.",
      "\x95 Blue lines represent the phase and red lines the apparent diameter.\n\x95 Moves your stylus along it or "
      "use Up and Down Keys to animate the image."},
     {nullptr, nullptr},
     {nullptr, nullptr},
     {nullptr, nullptr}},
};

HWND Form() { return currentFormWnd; }

void OrientationRow(int16_t row, const Rectangle* bounds, int) { DrawListIcon(row, bounds); }
void FeatureRow(int16_t row, const Rectangle* bounds, int) { DrawMarsFeatureItem(row, bounds); }

// The phase mode also counts three pages, matching its three named entries in kPages.
int PageCount(int mode) { return mode == kViewMars ? 4 : 3; }

bool OnMarsPage(int page) { return planetViewMode == kViewMars && planetViewPage == page; }
// Pages drawn as time strips; every phase-mode page counts as one.
bool OnStripPage() {
  switch (planetViewMode) {
    case kViewJupiter: return planetViewPage == 0;
    case kViewSaturn: return planetViewPage == 0 || planetViewPage == 1;
    case kViewMars: return planetViewPage == 0 || planetViewPage == 3;
    default: return true;
  }
}

// For example, 2024 gives 29 and 2023 gives 28.
void SetFebruary() { monthLengths[2] = IsLeapYear(planetViewYear) ? 29 : 28; }

CivilTime ViewMoment() {
  return CivilTime{planetViewYear, planetViewMonth, planetViewDay, planetViewHour, planetViewMinute, 0};
}

// Seconds are dropped, and February is set for the new year.
void SetViewMoment(const CivilTime& m) {
  planetViewYear = m.year, planetViewMonth = m.month, planetViewDay = m.day, planetViewHour = m.hour,
  planetViewMinute = m.minute;
  SetFebruary();
}

// The user moved the view's date: it is the view's own.
void ViewMomentMoved() { planetViewFollows = false; }

// After a change of the program's moment, place or preferences the view
// shows the program's moment again and the moons' events worked out for the
// old state go; without one a date the user chose here stays.
void PlanetViewRefresh(bool changed) {
  if (changed) {
    planetViewFollows = true;
    ClearMoonEvents();
  }
  // When nothing changed, a view that still follows simply picks up the program's current moment.
  if (planetViewFollows) SetViewMoment(ProgramMoment());
}

// Rewrites both fields from the globals, so every change to the date must be followed by this call
// for the fields to show it.
void RefreshDateLabels() {
  char text[32];
  FormatDate(text, sizeof text, planetViewDay, planetViewMonth, planetViewYear);
  SetField(kPvDate, text);
  FormatFootTime(text, sizeof text, planetViewYear, planetViewMonth, planetViewDay, planetViewHour, planetViewMinute);
  SetField(kPvTime, text);
}

// The view's date as label 2465 shows it (the strip cursor's date).
void DateFromLabel(int maxLength) {
  char text[40];
  // GetField gets a buffer of maxLength + 1; callers pass 12 or 30, both within the 40 bytes of
  // text.
  if (!GetField(kPvDate, text, maxLength + 1)) return;
  int d = planetViewDay, m = planetViewMonth, y = planetViewYear;
  // Only a parse that yields a different date counts as a user move. An unparsable or unchanged
  // label leaves the date and the follow state as they were.
  if (ParseDate(text, &d, &m, &y) && (d != planetViewDay || m != planetViewMonth || y != planetViewYear)) {
    planetViewDay = d;
    planetViewMonth = m;
    planetViewYear = y;
    ViewMomentMoved();
  }
}

// Reads the local clock into the view's date; the seconds are discarded and FollowsAfterNow
// decides whether the view follows again.
void ClockDate() {
  int s = 0;
  GetLocalDateTime(&planetViewYear, &planetViewMonth, &planetViewDay, &planetViewHour, &planetViewMinute, &s);
  SetFebruary();
  planetViewFollows = FollowsAfterNow();
}

void SetOrientationIcon(HWND form) {
  // The icon id is a day or night base plus the orientation row, so the four rows use four
  // consecutive ids.
  const int icon = (prefs.nightMode > 0 ? 2008 : 1682) + planetViewOrientation;
  SetPopupBitmap(form, kPvOrientTrigger, icon, 1, MakeColorRef(255, 255, 255));
}

// Hidden ids are handled first, so an id named in both lists ends up shown.
void ShowControls(HWND form, std::initializer_list<int> shown, std::initializer_list<int> hidden) {
  for (int id : hidden) Show(form, id, 0);
  for (int id : shown) Show(form, id, 1);
}

void HoldChartBackground() {
  // A second hold returns early so it cannot overwrite the saved value with the 0 written by the
  // first.
  if (chartBackgroundHeld) return;
  savedChartBackground = prefs.chartBackground;
  prefs.chartBackground = 0;
  chartBackgroundHeld = true;
}

void GiveBackChartBackground() {
  // Without a hold nothing is written back, so a release before any hold leaves the preference
  // alone.
  if (!chartBackgroundHeld) return;
  prefs.chartBackground = savedChartBackground;
  chartBackgroundHeld = false;
}

void FreeJupiterSprites() {
  // The service is optional; with no function set, nothing is freed.
  if (formServices.freeMoonSprites) formServices.freeMoonSprites();
}

// The page drawings reach under the controls of the bottom row: the shown
// controls paint again on top before the screen is kept.
void RepaintControls(HWND form) {
  // The form may already be gone, for example after a command closed it.
  if (form == nullptr || !IsWindow(form)) return;
  for (int id : {kPvTitle, kPvPageTrigger, kPvHelp, kPvBack, kPvZoom, kPvOrientTrigger, kPvSpanTrigger,
                 kPvKindTrigger, kPvSaturnTrigger, kPvFeatureTrigger, kPvDate, kPvTime, kPvNow, kPvPicture,
                 kPvAdjust, kPvGrs}) {
    HWND c = GetDlgItem(form, id);
    if (c != nullptr && IsWindowVisible(c)) RedrawObject(form, id);
  }
}

void SaveWithControls(HWND form) {
  // Does nothing when another window is the current form, so the screen is only saved for this
  // form.
  if (currentFormWnd != form) return;
  RepaintControls(form);
  BindFormAsDrawTarget(form);
  SaveScreen();
}

void EraseForm(HWND form) {
  BindFormAsDrawTarget(form);
  Dc* dc = GetDrawDC();
  if (dc != nullptr) EraseBelowTitle(dc);
}

// Repaints the controls and saves the screen only when UnderlineOpenForm returns true.
void PaintCycleEnd(HWND form) {
  if (UnderlineOpenForm(form)) SaveWithControls(form);
}

void DrawMarsView() {
  const Rectangle r = PlanetPageRect();
  const ColorRef colours[2] = {moonColors[0], moonColors[1]};
  MarsViewPage(r.x, r.y, r.width, r.height, planetViewYear, planetViewMonth, planetViewDay, planetViewHour,
               planetViewMinute, colours, planetViewOrientation);
}

// The display extent must be read before anything uses PlanetPageRect, and the colours set before
// the first page is drawn.
void PlanetViewInit() {
  PushFormHistory(kPlanetViewFormId);
  GetDisplayExtent(&planetViewWidth, &planetViewHeight);
  SetPlanetMapColors();
  FreeStarSprites();
  HoldChartBackground();
  HWND form = Form();
  ShowControls(form, {kPvBack, kPvNow, kPvTime, kPvDate}, {});
  ShowPlanetViewPage();
}

void PlanetSetUp(HWND form) {
  // The title, page list and Saturn list follow the mode at the time the form is set up. Lists are
  // filled from their last entry to their first.
  InitTitle(form, kPvTitle, kTitles[planetViewMode & 3]);
  const int pages = PageCount(planetViewMode);
  for (int i = pages - 1; i >= 0; --i) AddListItem(form, kPvPageList, kPages[planetViewMode & 3][i]);
  InitPopup(form, kPvPageTrigger, kPvPageList, -1, pages, 0);
  if (planetViewMode == kViewSaturn) {
    for (int i = 5; i >= 0; --i) AddListItem(form, kPvSaturnList, kSaturnMoons[i]);
    InitPopup(form, kPvSaturnTrigger, kPvSaturnList, -1, 6, 0);
  }
  InitButton(form, kPvHelp, 5076, 0, 0);
  InitButton(form, kPvBack, 5074, 0, 0);
  InitButton(form, kPvPicture, 1941, 0, 0);
  InitButton(form, kPvZoom, prefs.nightMode > 0 ? 5139 : 4062, 0, 0);
  InitButton(form, kPvAdjust, -1, 0, 0);
  for (int i = 3; i >= 0; --i) AddListItem(form, kPvOrientList, "");
  InitPopup(form, kPvOrientTrigger, kPvOrientList, 4, 0, planetViewOrientation);
  SetPopupDrawFunc(form, kPvOrientTrigger, OrientationRow);
  SetOrientationIcon(form);
  for (int i = 3; i >= 0; --i) AddListItem(form, kPvSpanList, kSpans[i]);
  InitPopup(form, kPvSpanTrigger, kPvSpanList, -1, 4, 0);
  for (int i = 10; i >= 0; --i) AddListItem(form, kPvKindList, kKindRows[i]);
  InitPopup(form, kPvKindTrigger, kPvKindList, -1, 11, 0);
  InitPopup(form, kPvFeatureTrigger, kPvFeatureList, 110, 16, 0);
  SetPopupDrawFunc(form, kPvFeatureTrigger, FeatureRow);
  InitLabel(form, kPvDate, 0);
  InitLabel(form, kPvTime, 0);
  InitLabel(form, kPvGrs, 0);
  InitButton(form, kPvNow, 120, 0, 0);
  // The form reopens on "All" and finds that run again.
  marsFeatureFilter = 0;
}

// Nothing moves when GetLayoutDelta returns false. Left-hand bottom controls move down only,
// right-hand bottom controls move by both deltas, and the right-hand lists and the help button
// move sideways only.
void PlanetLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  for (int id : {kPvBack, kPvAdjust, kPvPicture, kPvOrientTrigger, kPvFeatureTrigger, kPvKindTrigger})
    MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kPvSpanTrigger, kPvSaturnTrigger, kPvZoom, kPvDate, kPvTime, kPvNow, kPvGrs})
    MoveObject(form, id, dx, dy, 0, 0);
  for (int id : {kPvSpanList, kPvSaturnList, kPvHelp}) MoveObject(form, id, dx, 0, 0, 0);
}

void PlanetReleaseControls(HWND form) {
  // Resetting the flag makes the next opening of the form paint as a first paint.
  planetFirstPaint = 1;
  for (int id : {kPvTitle, kPvPageTrigger, kPvHelp, kPvBack, kPvZoom, kPvOrientTrigger, kPvSpanTrigger,
                 kPvKindTrigger, kPvSaturnTrigger, kPvFeatureTrigger, kPvDate, kPvTime, kPvNow, kPvPicture,
                 kPvAdjust, kPvGrs})
    ReleaseControl(form, id);
}

bool PlanetCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  // A tap on the title acts as the back button.
  if (id == cmdTitleTap) id = kPvBack;
  switch (id) {
    case kPvPageTrigger:
    case kPvSpanTrigger:
    case kPvOrientTrigger:
    case kPvSaturnTrigger:
    case kPvFeatureTrigger:
    case kPvKindTrigger:
      if (listId == 0) return true;  // the list was only opened
      // The saved screen is dropped before the new choice redraws the page.
      FreeSavedScreen();
      EraseForm(form);
      PlanetViewOnControl(listId);
      if (id == kPvPageTrigger) {
        Dc* dc = GetDrawDC();
        // A page change also clears the bottom band, since ShowPlanetViewPage picks a new set of
        // bottom controls for each page.
        if (dc != nullptr) EraseBottomBand(dc);
      }
      PaintCycleEnd(form);
      return true;
    case kPvZoom:
    case kPvNow:
      EraseForm(form);
      PlanetViewOnControl(id);
      PaintCycleEnd(form);
      return true;
    case kPvBack:
    // These do not erase first. Picture saves only if the form is still current, because Back or
    // another form may have replaced it.
    case kPvPicture:
    case kPvHelp:
      BindFormAsDrawTarget(form);
      PlanetViewOnControl(id);
      if (id == kPvPicture && currentFormWnd == form) PaintCycleEnd(form);
      return true;
    case kPvAdjust:
      // The screen is cleared and saved before the calibration, then cleared and drawn again after
      // it, so the transit times shown are those worked out after CalibrateRedSpot.
      EraseForm(form);
      PaintCycleEnd(form);
      PlanetViewOnControl(id);
      EraseForm(form);
      ShowPlanetViewPage();
      PaintCycleEnd(form);
      return true;
    default:
      return false;
  }
}

void PlanetLabelTap(HWND form, int id) {
  // Only the date and time labels open the date dialog.
  if (id != kPvDate && id != kPvTime) return;
  EraseForm(form);
  PlanetViewOnControl(id);
  PaintCycleEnd(form);
}

bool PlanetMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MeasureItemStruct*>(lParam);
      // Only the orientation list's rows are measured, at 18 scaled pixels; any other list gets
      // false.
      if (item == nullptr || static_cast<int>(wParam) != kPvOrientList) return false;
      item->itemHeight = static_cast<unsigned>(SY(18));
      return true;
    }
    case WM_KEYDOWN: {
      const int key = static_cast<int>(wParam);
      // Left and right are accepted here, but PlanetViewKey steps on none of them, so they are
      // consumed without effect.
      if (key != VK_PRIOR && key != VK_NEXT && key != VK_LEFT && key != VK_UP && key != VK_RIGHT && key != VK_DOWN)
        return false;
      BindFormAsDrawTarget(form);
      PlanetViewKey(key);
      SaveWithControls(form);
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // a quick second tap is a pen-down too
      BindFormAsDrawTarget(form);
      // The pen-down result gates every later move and lift until the pen comes up; a result of 1
      // also saves the screen.
      planetPenTracking = PlanetViewPenDown(GetXLParam(lParam), GetYLParam(lParam));
      if (planetPenTracking == 1) SaveWithControls(form);
      return true;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) != 0 && planetPenTracking) {
        BindFormAsDrawTarget(form);
        if (PlanetViewPenMove(GetXLParam(lParam), GetYLParam(lParam)) == 1) SaveWithControls(form);
      }
      return true;
    case WM_LBUTTONUP:
      if (planetPenTracking) {
        BindFormAsDrawTarget(form);
        if (PlanetViewPenUp(GetXLParam(lParam), GetYLParam(lParam)) == 1) SaveWithControls(form);
      }
      // Cleared on every lift, so moves after it are ignored until the next pen-down.
      planetPenTracking = 0;
      return true;
    default:
      return false;
  }
}

const FormListRows kPlanetRows[] = {{kPvOrientList, OrientationRow}, {kPvFeatureList, FeatureRow}};

const FormDesc kPlanetViewForm{
    .formId = kPlanetViewFormId,
    .dialog = &kPlanetTemplate,
    // The title is the mode's: the set-up writes it.
    .redraw = &planetFirstPaint,
    .activate = &planetActivate,
    .setUp = PlanetSetUp,
    .layout = PlanetLayout,
    .draw = PlanetViewInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .ownBackground = true,
    .done = FormDone::kCommand,
    .command = PlanetCommand,
    .labelTap = PlanetLabelTap,
    .listRows = kPlanetRows,
    .message = PlanetMessage,
    .release =
        [](HWND form) {
          PlanetViewRelease();
          PlanetReleaseControls(form);
        },
    .shows = kShowsProgramState,
    .refresh = PlanetViewRefresh,
};

}  // namespace

// The area between the 24-pixel title band and the 22-pixel bottom band, both scaled. For example,
// a height of 320 at scale 1 gives y 24 and a height of 274.
Rectangle PlanetPageRect() { return Rectangle{0, SY(24), planetViewWidth, planetViewHeight - SY(22) - SY(24)}; }

void SetPlanetMapColors() {
  const bool night = prefs.nightMode > 0;
  const int L = GetNightRedLevel();
  auto red = [](int v) { return MakeColorRef(v & 0xFF, 0, 0); };
  planetRowColorA = night ? red(L / 4) : MakeColorRef(180, 180, 250);
  // For example, L = 200 gives 200 − 50 = 150.
  planetTextColor = night ? red(L - ((L / 4) & 0xFF)) : MakeColorRef(0, 0, 0);
  planetSkyColor = MakeColorRef(0, 0, 0);
  planetHighlightColor = MakeColorRef(220, 0, 0);
  if (night) {
    for (int i = 0; i < 5; ++i) {
      // The red levels step down by 7 modulo 256 from L. A level that comes out 0 becomes 1, so no
      // moon colour is ColorRef 0; for example, L = 7 gives 0 for i = 1, which is stored as 1.
      const ColorRef c = red((L + 249 * i) % 256);
      moonColors[i] = c == 0 ? 1 : c;
    }
  } else {
    moonColors[0] = MakeColorRef(205, 205, 40);
    moonColors[1] = MakeColorRef(0, 40, 220);
    moonColors[2] = planetHighlightColor;
    moonColors[3] = MakeColorRef(0, 210, 40);
    moonColors[4] = MakeColorRef(155, 150, 140);
  }
  planetStripeColor = night ? red(L / 2) : MakeColorRef(0, 0, 120);
  planetRowColorB = night ? red(L / 2) : MakeColorRef(255, 255, 255);
}

void GetPlanetMapColors(int out[5]) {
  for (int i = 0; i < 5; ++i) out[i] = static_cast<int>(moonColors[i]);
}

void SelectJupiterView() {
  // Choosing the mode already shown keeps its page and its events. Jupiter and Saturn clear the
  // moon events and start on page 0.
  if (planetViewMode == kViewJupiter) return;
  ClearMoonEvents();
  planetViewPage = 0;
  planetViewMode = kViewJupiter;
}

void SelectSaturnView() {
  if (planetViewMode == kViewSaturn) return;
  ClearMoonEvents();
  planetViewPage = 0;
  planetViewMode = kViewSaturn;
}

void SelectMarsView() {
  if (planetViewMode == kViewMars) return;
  // Mars starts on page 1, its view page, and keeps the moon events.
  planetViewPage = 1;
  planetViewMode = kViewMars;
}

void SelectPhaseView() {
  if (planetViewMode == kViewPhases) return;
  // Phases also reset the span to its first row.
  planetStripSpan = 0;
  planetViewPage = 0;
  planetViewMode = kViewPhases;
}


void ShowPlanetViewPage() {
  HWND form = Form();
  // The date fields are refreshed even when there is no form.
  RefreshDateLabels();
  if (form == nullptr) return;
  SetPopupList(kPvPageTrigger, kPvPageList, planetViewPage);
  const int mode = planetViewMode, page = planetViewPage;
  // The Red Spot's System II longitude its transits are worked out for, on
  // their first day.
  const bool redSpot = mode == kViewJupiter && page == 1;
  if (redSpot) {
    const double grs = RedSpotLongitudeOn(planetViewYear, planetViewMonth, planetViewDay);
    char text[16];
    // Brings the longitude into 0 to 359; for example, -10.4 becomes 349.6 and rounds to 350,
    // while 359.7 rounds to 360 and % 360 gives 0.
    const long degrees = std::lround(grs - 360.0 * std::floor(grs / 360.0)) % 360;
    std::snprintf(text, sizeof text, "II %ld\xB0", degrees);
    SetField(kPvGrs, text);
  }
  Show(form, kPvGrs, redSpot ? 1 : 0);
  // The Mars view and map pages return early, having drawn or set up their own content.
  if (mode == kViewMars && page == 1) {
    ShowControls(form, {kPvOrientTrigger, kPvDate, kPvTime, kPvNow},
                 {kPvZoom, kPvSaturnTrigger, kPvFeatureTrigger, kPvKindTrigger, kPvAdjust, kPvPicture,
                  kPvSpanTrigger});
    SetPopupList(kPvOrientTrigger, kPvOrientList, planetViewOrientation);
    SetOrientationIcon(form);
    DrawMarsView();
    return;
  }
  if (mode == kViewMars && page == 2) {
    ShowControls(form, {kPvFeatureTrigger, kPvKindTrigger},
                 {kPvZoom, kPvSaturnTrigger, kPvAdjust, kPvOrientTrigger, kPvSpanTrigger, kPvDate, kPvTime, kPvNow,
                  kPvPicture});
    MarsMapPageSetUp();
    return;
  }
  // The time strips, the Red Spot and the event pages draw below their
  // controls; the strips without a drawing keep their area empty.
  if (mode == kViewJupiter && page == 0)
    ShowControls(form, {kPvOrientTrigger, kPvZoom, kPvSpanTrigger, kPvDate, kPvTime, kPvNow},
                 {kPvFeatureTrigger, kPvKindTrigger, kPvSaturnTrigger, kPvAdjust, kPvPicture});
  else if (mode == kViewJupiter && page == 1)
    ShowControls(form, {kPvDate, kPvNow, kPvAdjust},
                 {kPvFeatureTrigger, kPvKindTrigger, kPvSaturnTrigger, kPvOrientTrigger, kPvZoom, kPvSpanTrigger,
                  kPvTime, kPvPicture});
  else if (mode == kViewJupiter && page == 2)
    ShowControls(form, {kPvDate, kPvNow},
                 {kPvFeatureTrigger, kPvKindTrigger, kPvSaturnTrigger, kPvOrientTrigger, kPvZoom, kPvSpanTrigger,
                  kPvAdjust, kPvTime, kPvPicture});
  else if (mode == kViewSaturn && page == 0)
    ShowControls(form, {kPvOrientTrigger, kPvSpanTrigger, kPvDate, kPvTime, kPvNow},
                 {kPvZoom, kPvFeatureTrigger, kPvSaturnTrigger, kPvAdjust, kPvKindTrigger, kPvPicture});
  else if (mode == kViewSaturn && page == 1)
    ShowControls(form, {kPvOrientTrigger, kPvSpanTrigger, kPvDate, kPvNow},
                 {kPvZoom, kPvFeatureTrigger, kPvSaturnTrigger, kPvAdjust, kPvKindTrigger, kPvTime, kPvPicture});
  else if (mode == kViewSaturn && page == 2)
    ShowControls(form, {kPvSaturnTrigger, kPvDate, kPvNow},
                 {kPvZoom, kPvFeatureTrigger, kPvAdjust, kPvKindTrigger, kPvOrientTrigger, kPvSpanTrigger, kPvTime,
                  kPvPicture});
  else if (mode == kViewMars && page == 0)
    ShowControls(form, {kPvOrientTrigger, kPvSpanTrigger, kPvDate, kPvTime, kPvNow},
                 {kPvZoom, kPvSaturnTrigger, kPvFeatureTrigger, kPvKindTrigger, kPvAdjust, kPvPicture});
  else if (mode == kViewMars && page == 3)
    ShowControls(form, {kPvSpanTrigger, kPvDate, kPvNow},
                 {kPvZoom, kPvSaturnTrigger, kPvFeatureTrigger, kPvKindTrigger, kPvAdjust, kPvPicture,
                  kPvOrientTrigger, kPvTime});
  else
    ShowControls(form, {kPvSpanTrigger, kPvDate, kPvNow},
                 {kPvOrientTrigger, kPvFeatureTrigger, kPvAdjust, kPvKindTrigger, kPvTime, kPvZoom,
                  kPvSaturnTrigger, kPvPicture});
  // The span popup is set for strip pages, including every phase page. The orientation popup is
  // set for strip pages outside the phase mode.
  if (OnStripPage()) SetPopupList(kPvSpanTrigger, kPvSpanList, planetStripSpan);
  if (mode == kViewSaturn) SetPopupList(kPvSaturnTrigger, kPvSaturnList, saturnMoonFilter);
  if (mode != kViewPhases && OnStripPage()) {
    SetPopupList(kPvOrientTrigger, kPvOrientList, planetViewOrientation);
    SetOrientationIcon(form);
  }
  // A drawn strip comes first, then the Red Spot transits, then the moon events list; any other
  // page draws nothing here.
  if (PlanetStripDrawn())
    DrawTimeStrip();
  else if (mode == kViewJupiter && page == 1)
    DrawRedSpotTransits();

  else if ((mode == kViewJupiter || mode == kViewSaturn) && page == 2)
    MoonEventsList();
}

int PlanetViewOnControl(int id) {
  HWND form = Form();
  switch (id) {
    case kPvBack:
      FreeJupiterSprites();
      GoBackForm();
      return 1;
    case kPvHelp: {
      // The phase mode always shows its page-0 help, whatever page is stored.
      const HelpText& h = kHelp[planetViewMode & 3][planetViewMode == kViewPhases ? 0 : planetViewPage & 3];
      if (h.first) ShowAlert(h.first, h.second);
      return 1;
    }
    case kPvAdjust:
      // Acts only on the Red Spot page; elsewhere it returns 1 without drawing.
      if (planetViewMode != kViewJupiter || planetViewPage != 1) return 1;
      CalibrateRedSpot();
      if (currentFormWnd == form && form != nullptr) BindFormAsDrawTarget(form);
      ShowPlanetViewPage();
      return 1;
    case kPvZoom:
      // Any value other than 22 becomes 22, so an odd stored zoom goes to 22 first.
      planetViewZoom = planetViewZoom == 22.0 ? 4.0 : 22.0;
      FreeJupiterSprites();
      ShowPlanetViewPage();
      return 0;
    case kPvNow:
      ClockDate();
      RefreshDateLabels();
      ShowPlanetViewPage();
      return 1;
    case kPvDate:
    case kPvTime: {
      // The date label is read first, so the dialog starts from the date the strip cursor last
      // showed.
      DateFromLabel(12);
      const CivilTime before = ViewMoment();
      int second = 0;
      DateTimeDialog(&planetViewYear, &planetViewMonth, &planetViewDay, &planetViewHour, &planetViewMinute, &second);
      // Whether the view keeps following is decided from the date before and after the dialog.
      planetViewFollows = FollowsAfterDateBox(planetViewFollows, before, ViewMoment());
      SetFebruary();
      if (currentFormWnd == form && form != nullptr) BindFormAsDrawTarget(form);
      ShowPlanetViewPage();
      RefreshDateLabels();
      return 0;
    }
    case kPvPageList: {
      const int page = GetListSelection(kPvPageList);
      // An out-of-range selection keeps the current page.
      if (page >= 0 && page < PageCount(planetViewMode)) planetViewPage = page;
      SetPopupList(kPvPageTrigger, kPvPageList, planetViewPage);
      DateFromLabel(30);
      if (form != nullptr) EraseForm(form);
      ShowPlanetViewPage();
      return 1;
    }
    case kPvSpanList: {
      const int span = GetListSelection(kPvSpanList);
      if (span >= 0 && span < 4) planetStripSpan = span;
      DateFromLabel(30);
      char text[16];
      int h = planetViewHour, m = planetViewMinute, s = 0;
      // Besides the span, a time label that parses to other hours or minutes moves the view's time
      // and stops it following.
      if (GetField(kPvTime, text, sizeof text) && ParseSexagesimal(text, ':', &h, &m, &s) &&
          (h != planetViewHour || m != planetViewMinute)) {
        planetViewHour = h;
        planetViewMinute = m;
        ViewMomentMoved();
      }
      ShowPlanetViewPage();
      return 1;
    }
    case kPvOrientList: {
      const int row = GetListSelection(kPvOrientList);
      // An out-of-range row leaves orientation and flips unchanged, but the icon and page are
      // still redrawn.
      if (row >= 0 && row < 4) {
        planetViewOrientation = row;
        planetViewFlipX = kFlips[row][0];
        planetViewFlipY = kFlips[row][1];
      }
      FreeJupiterSprites();
      if (form != nullptr) SetOrientationIcon(form);
      DateFromLabel(30);
      ShowPlanetViewPage();
      SetPopupList(kPvOrientTrigger, kPvOrientList, planetViewOrientation);
      return 1;
    }
    case kPvSaturnList:
      if (planetViewMode != kViewSaturn) return 1;
      saturnMoonFilter = GetListSelection(kPvSaturnList);
      // A negative selection falls back to row 0, "All".
      if (saturnMoonFilter < 0) saturnMoonFilter = 0;
      SetPopupList(kPvSaturnTrigger, kPvSaturnList, saturnMoonFilter);
      ShowPlanetViewPage();
      return 1;
    case kPvKindList: return MarsMapOnKind();
    case kPvFeatureList: return MarsMapOnFeature();
    case kPvPicture: return MarsMapOnPicture();
    default: return 0;
  }
}

// Down and Page Up (groupA) step back; Up and Page Down step forward. The loop repeats while the
// key is held: the Mars view moves an hour, a strip moves its cursor a row at x 80, and the Red
// Spot page moves a day. FlushKeyEvents drops the queued repeats. Returns 1 only if at least one
// step happened.
int PlanetViewKey(int key) {
  const bool groupA = key == VK_DOWN || key == VK_PRIOR;
  const bool groupB = key == VK_UP || key == VK_NEXT;
  if (!groupA && !groupB) return 0;
  int steps = 0;
  do {
    if (OnMarsPage(1)) {
      AddMinutes(&planetViewYear, &planetViewMonth, &planetViewDay, &planetViewHour, &planetViewMinute,
                 groupA ? -60 : 60);
      SetFebruary();
      ViewMomentMoved();
      ShowPlanetViewPage();
      ++steps;
    } else if (PlanetStripDrawn()) {
      planetPenX = 80;
      const int row = planetPenY;
      planetPenY += groupA ? StripRowStep() : -StripRowStep();
      // When the cursor cannot be drawn at the new row, the row is restored and the loop stops.
      if (DrawStripCursor(80, planetPenY) == 0) {
        planetPenY = row;
        break;
      }
      ++steps;
    } else if (planetViewMode == kViewJupiter && planetViewPage == 1) {
      AddDays(&planetViewYear, &planetViewMonth, &planetViewDay, groupA ? -1 : 1);
      SetFebruary();
      ViewMomentMoved();
      ShowPlanetViewPage();
      ++steps;
    } else {
      break;
    }
  } while (IsKeyDown(key));
  FlushKeyEvents();
  return steps > 0 ? 1 : 0;
}

// Records the start point for drag thresholds. Mars view, Mars map and Red Spot return 1 so
// tracking starts; a strip returns DrawStripCursor's result; any other page returns 0 and ignores
// the drag.
int PlanetViewPenDown(int x, int y) {
  planetPenDragging = 0;
  planetPenY = y;
  planetPenX = x;
  if (OnMarsPage(1)) {
    // A tap on the globe names the region under it; any pen-down may start
    // the sideways drag that turns the time.
    const Rectangle hit{SX(5), SY(121), SX(150), SY(150)};
    // Only taps inside this scaled rectangle look up a feature; the whole page still returns 1.
    if (PtInRectangle(x, y, &hit)) {
      int cx = 0, cy = 0;
      MarsGlobeCentre(&cx, &cy);
      MarsFeatureRecord rec;
      LabelMarsFeatureAt(&rec, cx, cy, x, y);
    }
    return 1;
  }
  if (OnMarsPage(2)) return 1;
  if (planetViewMode == kViewJupiter && planetViewPage == 1) return 1;
  if (PlanetStripDrawn()) return DrawStripCursor(x, y);
  return 0;
}

int PlanetViewPenMove(int x, int y) {
  // The pen's messages drive the drag one reading at a time: nothing until
  // the pen is 4 pixels away from where it came down, then every reading.
  if (!planetPenDragging) {
    // Until the drag starts, a move within 3 pixels on both axes returns 0 and leaves the start
    // point unchanged.
    if (std::abs(x - planetPenX) < 4 && std::abs(y - planetPenY) < 4) return 0;
    planetPenDragging = 1;
    if (OnMarsPage(2)) MarsMapPanStart();
  }
  if (OnMarsPage(2)) return MarsMapPanTo(x, y);
  if (PlanetStripDrawn()) return DrawStripCursor(x, y);
  // Saturn's page 1 is a strip page, so the strip branch above handles it first and this one only
  // acts for the event and Red Spot pages.
  if ((planetViewMode == kViewJupiter || planetViewMode == kViewSaturn) && planetViewPage >= 1) {
    // A day per 3 pixels; upward drags go forward.
    const int days = (planetPenY - y) / 3;
    if (days == 0) return 0;
    AddDays(&planetViewYear, &planetViewMonth, &planetViewDay, days);
    SetFebruary();
    ViewMomentMoved();
    planetPenX = x;
    planetPenY = y;
    RefreshDateLabels();
    ShowPlanetViewPage();
    return 1;
  }
  if (!OnMarsPage(1)) return 0;
  // Ten minutes per pixel sideways; for example, 6 pixels right adds 60 minutes. Only planetPenX
  // moves, so vertical travel is ignored.
  const int minutes = 10 * (x - planetPenX);
  if (minutes == 0) return 0;
  AddMinutes(&planetViewYear, &planetViewMonth, &planetViewDay, &planetViewHour, &planetViewMinute, minutes);
  SetFebruary();
  ViewMomentMoved();
  planetPenX = x;
  RefreshDateLabels();
  DrawMarsView();
  return 1;
}

int PlanetViewPenUp(int x, int y) {
  const bool dragged = planetPenDragging != 0;
  planetPenDragging = 0;
  // After a drag on a strip, the last y is kept so the keys continue from the cursor's row.
  if (dragged) {  // a drag picks nothing
    if (PlanetStripDrawn()) planetPenY = y;
    return 1;
  }
  // A plain tap on a strip page records its row and returns 0, so the screen is not saved again.
  if (OnStripPage()) {
    planetPenY = y;
    return 0;
  }
  if (OnMarsPage(2)) return MarsMapPenUp(x, y);
  return 0;
}

void PlanetViewRelease() {
  // The chart background is given back and every sprite cache is freed, whichever page was
  // showing.
  GiveBackChartBackground();
  FreeStarSprites();
  FreeJupiterSprites();
  FreeRotatedSprite();
}

void RegisterPlanetViewForm() { RegisterForm(kPlanetViewForm); }
