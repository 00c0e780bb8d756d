// Form 2410 "Twilight": the rise/transit/set graph of one object over about a
// year (two on wide screens) from a chosen month, three time bases, a planet
// popup, the Finder and a date cursor moved by the pen and the Left and Right
// keys. The graph begins with the program's month, its day in the date
// label, until the user chooses another month in the form's own date box.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/alert.h"
#include "state/formids.h"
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
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/records.h"
#include "catalog/tables.h"
#include "platform/win/controls.h"
#include "app/form_moment.h"
#include "solarsys/ui/planetassist_form.h"
#include "solarsys/ui/risesetgraph.h"

using namespace platform;

// Runs the rise/transit/set graph form. Shared globals hold the object (name, catalog, index,
// planet code, RA/Dec), the month shown, the time base and the date cursor. RiseSetGraphOpen, the
// Finder and the planet popup are the three ways those globals get filled. The framework calls the
// FormDesc callbacks: GraphRefresh settles the month, and RiseSetGraphInit takes a Finder choice
// and calls RiseSetGraphRedraw, which draws the graph and then puts the cursor and the date label
// on the program's day. The command, label, key and pen handlers first erase the form or bind it
// as draw target, then act through RiseSetGraphOnControl or the key and pen functions, and
// SaveForm finally repaints the controls over the drawing and saves the screen.
char riseSetName[30] = {};
int riseSetCatalog = 0, riseSetIndex = 0, riseSetPlanet = 0, riseSetHasObject = 0, riseSetFromFinder = 0,
    riseSetTimeBase = 0;
float riseSetRa = -1.0f, riseSetDec = 0.0f;
int riseSetYear = -1, riseSetMonth = -1, riseSetDay = 1, riseSetCursorX = 20, riseSetPenY = 80, riseSetPenTracking = 0;

namespace {

// Set back to 1 in GraphRelease; the form description hands its address to the framework as the
// redraw flag.
int riseSetFirstPaint = 1;
ShellActivateInfo riseSetActivate;
// The graph begins with the program's month, its day marked, until the user
// chooses another month here; a month handed in by RiseSetGraphOpen is taken
// as it is.
bool riseSetFollows = true;
// Set only by RiseSetGraphOpen; GraphRefresh reads it once to decide whether the handed-in month
// is the program's own, then clears it.
bool riseSetMonthGiven = false;

// The title, the time-base popup and help sit on the top row; Back, Finder, planet popup, date
// label and Now sit on the bottom row, which has no kVis flag and is shown by RiseSetGraphInit.
const DialogItem kGraphItems[] = {
    {kButtonClass, "", kRsTitle, kVis, 0, 0, 50, 10},
    {kButtonClass, "", kRsBaseTrigger, kVis, 52, 0, 72, 10},
    {kListViewClass, "", kRsBaseList, kListStyle, 52, 0, 80, 34},
    {kButtonClass, "", kRsHelp, kVis, 127, 0, 10, 10},
    {kButtonClass, "", kRsBack, 0, 1, 184, 12, 11},
    {kButtonClass, "", kRsFinder, 0, 16, 184, 12, 11},
    {kButtonClass, "", kRsPlanetTrigger, 0, 31, 184, 12, 11},
    {kListViewClass, "", kRsPlanetList, kListStyle, 31, 80, 50, 88},
    {kStaticClass, "", kRsDate, kVis | SS_NOTIFY, 70, 185, 50, 10},
    {kButtonClass, "", kRsNow, 0, 125, 184, 12, 11},
};
const DialogTemplate kGraphTemplate{kRiseSetGraphFormId, 0, 0, 0, 138, 180, "Twilight", kGraphItems,
                                    static_cast<int>(sizeof kGraphItems / sizeof kGraphItems[0])};

// Indexed by riseSetTimeBase, 0 to 2.
const char* const kTimeBases[3] = {"Local Time (LT)", "LT&DayLight", "Universal Time (UT)"};
// Row r becomes planet code r + 2 in RiseSetGraphOnControl.
const char* const kPlanetRows[8] = {"Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};

HWND Form() { return currentFormWnd; }

void CopyName(const char* text) {
  std::snprintf(riseSetName, sizeof riseSetName, "%s", text != nullptr ? text : "");
}

// Takes the year and month from the local clock and drops the day and time; the Now button uses
// it.
void ClockMonth() {
  int d = 0, h = 0, mi = 0, s = 0;
  GetLocalDateTime(&riseSetYear, &riseSetMonth, &d, &h, &mi, &s);
}

// The program's day is not kept here; MarkProgramDay reads it again from ProgramMoment.
void TakeProgramMonth() {
  const CivilTime m = ProgramMoment();
  riseSetYear = m.year;
  riseSetMonth = m.month;
}

// After a change of the program's moment, place or preferences the graph
// begins with the program's month again; without one a month the user chose
// here stays.
void GraphRefresh(bool changed) {
  // A handed-in month keeps following only if it equals the program's month, so opening on the
  // program's own month lets later changes of the moment carry the graph along.
  if (riseSetMonthGiven) {
    const CivilTime m = ProgramMoment();
    riseSetFollows = riseSetYear == m.year && riseSetMonth == m.month;
    riseSetMonthGiven = false;
  } else if (changed || riseSetMonth < 0) {
    riseSetFollows = true;
  }
  if (riseSetFollows) TakeProgramMonth();
}

// The program's day in the date label when the graph begins with its month;
// the keys' cursor starts from its column.
void MarkProgramDay() {
  const CivilTime m = ProgramMoment();
  // Nothing is marked before a graph has set a positive dayPixelWidth, or while another month is
  // shown.
  if (!riseSetFollows || dayPixelWidth <= 0.0f || m.year != riseSetYear || m.month != riseSetMonth) return;
  // Left margin of 20 scaled pixels, rounded, plus whole columns for the days before: at scale 1
  // with 0.4 pixel per day, the 15th gives 20 + ceil(5.6) = 26.
  riseSetCursorX = static_cast<int>(20 * screenScaleX + 0.5) + static_cast<int>(std::ceil((m.day - 1) * dayPixelWidth));
  char text[kDateTextSize];
  FormatDate(text, sizeof text, m.day, m.month, m.year);
  SetField(kRsDate, text);
}

// The object chosen in the Finder, named by the list it came from.
void TakeFinderObject() {
  ObjectRecord object;
  int32_t index = 0;
  // code tells which list the object came from; index is printed as that list's number and passed
  // less one to the record lookups.
  const int32_t code = GetSelectedObject(&object, &index);
  // A catalog outside the table gives an empty prefix.
  const char* prefix = object.catalog >= 0 && object.catalog < kCatalogCount ? catalogTable[object.catalog].prefix : "";
  switch (code) {
    case 1:
    case 5: {
      ObjectRecord entry = object;
      // The list's own record replaces the Finder's when the lookup returns nonzero; the prefix is
      // then taken again, since the catalog may differ.
      if ((code == 1 ? GetCaldwellRecord(index - 1, &entry) : GetMessierRecord(index - 1, &entry)) != 0) object = entry;
      prefix = object.catalog >= 0 && object.catalog < kCatalogCount ? catalogTable[object.catalog].prefix : "";
      // riseSetName holds 30 bytes, so snprintf cuts longer names.
      std::snprintf(riseSetName, sizeof riseSetName, code == 1 ? "C%d, %s%ld" : "M%d, %s%ld", static_cast<int>(index),
                    prefix, static_cast<long>(object.number));
      break;
    }
    case 2:
    case 3:
    case 6: CopyName(object.name); break;
    // Any other list names the object by catalog prefix and number.
    default: std::snprintf(riseSetName, sizeof riseSetName, "%s%ld", prefix, static_cast<long>(object.number)); break;
  }
  riseSetRa = object.ra;
  riseSetDec = object.dec;
  riseSetPlanet = -1;
  // The curves follow the chosen object, not an earlier comet's daily places.
  riseSetCatalog = 0;
  riseSetHasObject = 1;
}

void RiseSetGraphInit() {
  FreePlanetOffscreen();
  PushFormHistory(kRiseSetGraphFormId);
  // The Finder object is taken only after the Finder was opened from here and an object was
  // chosen; the flag is cleared either way.
  if (riseSetFromFinder && IsObjectSelected()) TakeFinderObject();
  riseSetFromFinder = 0;
  // With no object yet, RA goes back to -1, its initial value.
  if (!riseSetHasObject) riseSetRa = -1.0f;
  HWND form = Form();
  for (int id : {kRsBack, kRsFinder, kRsPlanetTrigger, kRsDate, kRsNow}) Show(form, id, 1);
  RiseSetGraphRedraw();
}

void GraphSetUp(HWND form) {
  // Rows are added from the last string to the first; the selections read back in
  // RiseSetGraphOnControl index kTimeBases and kPlanetRows directly.
  for (int i = 2; i >= 0; --i) AddListItem(form, kRsBaseList, kTimeBases[i]);
  InitPopup(form, kRsBaseTrigger, kRsBaseList, -1, 3, 0);
  InitButton(form, kRsHelp, 5076, 1, 0);
  InitButton(form, kRsBack, 5074, 1, 0);
  for (int i = 7; i >= 0; --i) AddListItem(form, kRsPlanetList, kPlanetRows[i]);
  InitPopup(form, kRsPlanetTrigger, kRsPlanetList, -1, 8, 0);
  // Night mode gives the Finder button another picture.
  if (prefs.nightMode > 0)
    InitButton(form, kRsFinder, 5134, 0, 0);
  else
    InitButton(form, kRsFinder, 5124, 1, MakeColorRef(255, 255, 255));
  SetPopupBitmap(form, kRsPlanetTrigger, 5152, 1, 0);
  // The picture alone: the object's name heads the graph, whole.
  FitPopupToPicture(form, kRsPlanetTrigger);
  InitLabel(form, kRsDate, 0);
  InitButton(form, kRsNow, 120, 1, 0);
}

void GraphLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  // Nothing moves when GetLayoutDelta returns false.
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  // Help keeps to the right edge, the bottom row to the bottom edge, and the date and Now to the
  // bottom-right corner.
  MoveObject(form, kRsHelp, dx, 0, 0, 0);
  for (int id : {kRsBack, kRsFinder, kRsPlanetTrigger}) MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kRsDate, kRsNow}) MoveObject(form, id, dx, dy, 0, 0);
}

void GraphRelease(HWND form) {
  riseSetFirstPaint = 1;
  // Every control except the two lists is released.
  for (int id : {kRsTitle, kRsBaseTrigger, kRsHelp, kRsBack, kRsFinder, kRsPlanetTrigger, kRsDate, kRsNow})
    ReleaseControl(form, id);
}

void EraseForm(HWND form) {
  BindFormAsDrawTarget(form);
  Dc* dc = GetDrawDC();
  if (dc != nullptr) EraseBelowTitle(dc);
}

void SaveForm(HWND form, bool underline) {
  // Does nothing once another form is current, for example after Back or the Finder.
  if (!IsWindow(form) || currentFormWnd != form) return;
  BindFormAsDrawTarget(form);
  Dc* dc = GetDrawDC();
  if (underline && dc != nullptr) DrawTitleUnderline(form, dc);
  // Visible controls are redrawn over the freshly drawn graph before the screen is saved; hidden
  // ones are skipped.
  for (int id : {kRsTitle, kRsBaseTrigger, kRsHelp, kRsBack, kRsFinder, kRsPlanetTrigger, kRsDate, kRsNow}) {
    HWND c = GetDlgItem(form, id);
    if (c != nullptr && IsWindowVisible(c)) RedrawObject(form, id);
  }
  BindFormAsDrawTarget(form);
  SaveScreen();
}

bool GraphCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  // A tap on the title acts as Back.
  if (id == cmdTitleTap) id = kRsBack;
  switch (id) {
    case kRsBaseTrigger:
    case kRsPlanetTrigger:
      // listId 0 means the popup closed without a choice, so nothing is erased or redrawn.
      if (listId == 0) return true;
      EraseForm(form);
      RiseSetGraphOnControl(listId);
      SaveForm(form, true);
      return true;
    case kRsNow:
      // Now draws over the form without erasing it first.
      BindFormAsDrawTarget(form);
      RiseSetGraphOnControl(id);
      SaveForm(form, true);
      return true;
    case kRsHelp:
    case kRsBack:
    case kRsFinder:
      // These leave the form or show an alert, so the screen is not saved here.
      BindFormAsDrawTarget(form);
      RiseSetGraphOnControl(id);
      return true;
    default: return false;
  }
}

// Only the date label opens the date box.
void GraphLabelTap(HWND form, int id) {
  if (id != kRsDate) return;
  EraseForm(form);
  RiseSetGraphOnControl(id);
  SaveForm(form, true);
}

bool GraphMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_KEYDOWN: {
      const int key = static_cast<int>(wParam);
      // Page and Up/Down keys are taken too, although RiseSetGraphKey acts only on Left and Right.
      if (key != VK_PRIOR && key != VK_NEXT && key != VK_LEFT && key != VK_UP && key != VK_RIGHT && key != VK_DOWN)
        return false;
      BindFormAsDrawTarget(form);
      RiseSetGraphKey(key);
      SaveForm(form, false);
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Every pen-down starts tracking, since RiseSetGraphPenDown always returns 1.
      riseSetPenTracking = RiseSetGraphPenDown(GetXLParam(lParam), GetYLParam(lParam));
      return true;
    case WM_MOUSEMOVE:
      // RiseSetGraphTrackPen always returns 0, so tracking goes on and moves never save the
      // screen.
      if ((wParam & MK_LBUTTON) != 0 && riseSetPenTracking) {
        BindFormAsDrawTarget(form);
        if (RiseSetGraphTrackPen(GetXLParam(lParam), GetYLParam(lParam)) != 0) {
          riseSetPenTracking = 0;
          SaveForm(form, false);
        }
      }
      return true;
    case WM_LBUTTONUP:
      if (riseSetPenTracking) {
        BindFormAsDrawTarget(form);
        if (RiseSetGraphPenUp(GetXLParam(lParam), GetYLParam(lParam)) != 0) SaveForm(form, false);
      }
      // Tracking ends on any pen-up, whether or not it was on.
      riseSetPenTracking = 0;
      return true;
    default: return false;
  }
}

const FormDesc kRiseSetGraphForm{
    .formId = kRiseSetGraphFormId,
    .dialog = &kGraphTemplate,
    .titleId = kRsTitle,
    .title = "Twilight",
    .redraw = &riseSetFirstPaint,
    .activate = &riseSetActivate,
    .setUp = GraphSetUp,
    .layout = GraphLayout,
    .draw = RiseSetGraphInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = GraphCommand,
    .labelTap = GraphLabelTap,
    .message = GraphMessage,
    .release = GraphRelease,
    .shows = kShowsProgramState,
    .refresh = GraphRefresh,
};

}  // namespace

// Other forms call this with an object and a month; the month is marked as given, so GraphRefresh
// compares it with the program's month instead of replacing it.
void RiseSetGraphOpen(const char* name, int catalog, int index, float raHours, float decDeg, int planet, int year,
                      int month) {
  riseSetCatalog = catalog;
  riseSetIndex = index;
  riseSetRa = raHours;
  riseSetDec = decDeg;
  riseSetPlanet = planet;
  riseSetYear = year;
  riseSetMonth = month;
  riseSetMonthGiven = true;
  CopyName(name);
  riseSetHasObject = 1;
  SwitchToForm(kRiseSetGraphFormId);
}

void RegisterRiseSetGraphForm() { RegisterForm(kRiseSetGraphForm); }

// The label shows riseSetDay, which is 1 outside the date box, unless MarkProgramDay then puts the
// program's day there.
void RiseSetGraphRedraw() {
  SetPopupList(kRsBaseTrigger, kRsBaseList, riseSetTimeBase);
  char text[kDateTextSize];
  FormatDate(text, sizeof text, riseSetDay, riseSetMonth, riseSetYear);
  SetField(kRsDate, text);
  DrawRiseSetGraph(riseSetName, riseSetCatalog, riseSetIndex, riseSetRa, riseSetDec, riseSetPlanet, riseSetYear,
                   riseSetMonth, riseSetTimeBase);
  MarkProgramDay();
}

int RiseSetGraphOnControl(int id) {
  switch (id) {
    case kRsHelp:
      ShowAlert(
          "\x95 Display the sky darkness among the year and let you see the best period to observe an object (when "
          "the area between rise and set curves cross the darkest part of the chart).",
          "\x95 Tap on the graph or use navigation keys to find a particular date.");
      return 1;
    case kRsBack: GoBackForm(); return 1;
    case kRsDate: {
      // The date box opens on the 1st of the shown month.
      riseSetDay = 1;
      int h = 0, mi = 0, s = 0;
      const CivilTime before{riseSetYear, riseSetMonth, riseSetDay, 0, 0, 0};
      DateTimeDialog(&riseSetYear, &riseSetMonth, &riseSetDay, &h, &mi, &s);
      const CivilTime after{riseSetYear, riseSetMonth, riseSetDay, h, mi, 0};
      // FollowsAfterDateBox decides from the old follow state and the dates before and after
      // whether the graph goes back to the program's month.
      riseSetFollows = FollowsAfterDateBox(riseSetFollows, before, after);
      if (riseSetFollows) TakeProgramMonth();
      RiseSetGraphRedraw();
      // Later redraws label the 1st again.
      riseSetDay = 1;
      return 1;
    }
    case kRsNow:
      ClockMonth();
      // FollowsAfterNow decides whether the program's month is followed from here on.
      riseSetFollows = FollowsAfterNow();
      RiseSetGraphRedraw();
      return 1;
    case kRsFinder:
      OpenFinder(kRiseSetGraphFormId, -1);
      // The flag makes the next RiseSetGraphInit take the Finder's chosen object.
      riseSetFromFinder = 1;
      return 1;
    case kRsBaseList:
      riseSetTimeBase = GetListSelection(kRsBaseList);
      // No selection, or an unknown row, falls back to local time.
      if (riseSetTimeBase < 0 || riseSetTimeBase > 2) riseSetTimeBase = 0;
      RiseSetGraphRedraw();
      return 1;
    case kRsPlanetList: {
      // The list is hidden before the row is read, even when no planet was chosen.
      HideObject(Form(), kRsPlanetList);
      const int row = GetListSelection(kRsPlanetList);
      if (row < 0 || row > 7) return 1;
      // Planet codes run from 2 for Mercury to 9 for Pluto.
      riseSetPlanet = row + 2;
      CopyName(kPlanetRows[row]);
      // RA goes to 0, not -1, so RiseSetGraphInit no longer finds the no-object value.
      riseSetRa = 0;
      riseSetDec = 0;
      riseSetHasObject = 1;
      RiseSetGraphRedraw();
      return 1;
    }
    case kRsBaseTrigger:
    case kRsPlanetTrigger: return 1;
    default: return 0;
  }
}

// Moves the cursor one column at a time while the key stays down; on a zero from DrawDateHeader
// the step is undone and the loop stops, and that zero is returned.
int RiseSetGraphKey(int key) {
  if (key != VK_LEFT && key != VK_RIGHT) return 0;
  const int step = key == VK_LEFT ? -1 : 1;
  int result = 0;
  do {
    riseSetCursorX += step;
    // The cursor is drawn at the fixed row 80.
    result = DrawDateHeader(riseSetCursorX, 80, kRsDate, 0, riseSetYear, riseSetMonth);
    if (result == 0) {
      riseSetCursorX -= step;
      break;
    }
  } while (IsKeyDown(key));
  // Key events queued during the loop are dropped, so they do not move the cursor again.
  FlushKeyEvents();
  return result;
}

int RiseSetGraphPenDown(int x, int y) {
  riseSetCursorX = x;
  riseSetPenY = y;
  return 1;
}

// Within the slop the stroke is still a tap; past it every move draws the
// cursor under the pen (the form keeps tracking until the pen is lifted).
int RiseSetGraphTrackPen(int x, int y) {
  // The slop is 3 scaled pixels: after a pen-down at (50, 80), a move to (52, 81) is still a tap,
  // while one to (54, 80) draws.
  const int slop = SX(3);
  if (std::abs(x - riseSetCursorX) < slop && std::abs(y - riseSetPenY) < slop) return 0;
  DrawDateHeader(x, y, kRsDate, 0, riseSetYear, riseSetMonth);
  return 0;
}

// Lifting the pen draws the cursor at the lift point; a nonzero result makes the form save the
// screen.
int RiseSetGraphPenUp(int x, int y) { return DrawDateHeader(x, y, kRsDate, 0, riseSetYear, riseSetMonth); }
