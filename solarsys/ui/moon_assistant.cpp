/*
 * Runs the Moon assistant form: a dialog template, the form description handed to the form
 * framework, and the state the assistant keeps between visits. The framework calls MoonSetUp, then
 * MoonFormInit as the draw hook, which calls MoonShowPage. Commands, label taps, keys and stylus
 * presses come in through MoonCommand, MoonLabelTap and MoonMessage, which bind the form as
 * drawing target, route to MoonHandleControl or MoonHandleKey, and usually end with PaintCycleEnd.
 * That call repaints the visible controls over the page and saves the screen. The Moon date tracks
 * the program's moment until the user steps or edits it here.
 */
#include "solarsys/ui/moon_assistant.h"

#include <algorithm>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "catalog/database.h"
#include "platform/win/controls.h"
#include "solarsys/moon_features.h"
#include "solarsys/ui/moon_image.h"
#include "app/form_moment.h"

using namespace platform;

// A year of -1 means the date was never set, so the first MoonRefresh takes the changed path and
// copies the program's moment.
int moonYear = -1, moonMonth = 1, moonDay = 1, moonHour = 0, moonMinute = 0, moonSecond = 0;
// Indexes kPageNames and kHelp and takes MoonPageId values 0..6; the page list row is the page
// number.
int moonPage = 0;
// Set when a page is picked from the page list; only the calendar page reads it, erasing once and
// clearing it.
int moonPageErase = 0;
int moonFormWidth = 0, moonFormHeight = 0;
int calendarCellWidth = 23, calendarCellHeight = 22;
// Row of kSizeNames, where 0 is "All"; a different choice drops the terminator row.
int moonSizeFilter = 0;
// -1 means no terminator row is chosen; reset whenever the date or the size filter changes,
// because the list was built for the old state.
int terminatorRow = -1;
int terminatorFound = 0;
// Row in the feature index; set to 0 when the type filter changes.
int moonFeatureSel = -1;
// Cleared together with FreeMoonImage whenever the date or the page changes.
DrawWindow* moonPagePicture = nullptr;

namespace {

// The form description's redraw flag; set to 1 by setup and by release.
int moonFormFirstPaint = 0;
ShellActivateInfo moonActivate;
// The Moon date is the program's moment until the user moves it here.
bool moonDateFollows = true;

constexpr uint32_t kPopupListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER;
// Owner-drawn, owner-data lists: kMoonRows supplies their rows rather than stored items.
constexpr uint32_t kDrawnListStyle = kPopupListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;

// Controls of different pages share positions (the type trigger and the Size header are both at
// 2,15); items without kVis are the page-dependent ones that MoonShowPage shows or hides.
const DialogItem kMoonItems[] = {
    {kButtonClass, "", kMoonTitle, kVis, 0, 0, 45, 10},
    {kButtonClass, "", kMoonPageTrigger, kVis, 60, 1, 60, 11},
    {kListViewClass, "", kMoonPageList, kPopupListStyle, 62, 2, 60, 10},
    {kButtonClass, "", kMoonHelpButton, kVis, 124, 1, 10, 10},
    {kButtonClass, "", kMoonTypeTrigger, 0, 2, 15, 40, 11},
    {kListViewClass, "", kMoonTypeList, kPopupListStyle, 2, 15, 40, 10},
    {kButtonClass, "", kMoonFeatureTrigger, 0, 42, 15, 60, 11},
    {kListViewClass, "", kMoonFeatureList, kDrawnListStyle, 42, 15, 60, 10},
    // The size trigger ends where the picture button begins.
    {kButtonClass, "", kMoonSizeTrigger, 0, 90, 15, 34, 11},
    {kListViewClass, "", kMoonSizeList, kPopupListStyle, 90, 15, 40, 10},
    {kButtonClass, "Size", kMoonHeadSize, 0, 2, 15, 26, 10},
    {kButtonClass, "Name", kMoonHeadName, 0, 27, 15, 26, 10},
    {kButtonClass, "Lat", kMoonHeadLat, 0, 52, 15, 26, 10},
    {kListViewClass, "", kMoonTerminatorList,
     LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_OWNERDATA |
         WS_BORDER | WS_VSCROLL,
     2, 24, 76, 146},
    {kButtonClass, "", kMoonPictureButton, 0, 124, 14, 10, 10},
    {kButtonClass, "", kMoonBackButton, kVis, 2, 184, 10, 10},
    {kButtonClass, "", kMoonHiddenBack, 0, 126, 184, 10, 10},
    // The date and its time ("21:30 LT" now, "21:30 set" otherwise).
    {kEditClass, "", kMoonDateLabel, kVis | ES_READONLY, 53, 184, 38, 12},
    {kEditClass, "", kMoonTimeLabel, kVis | ES_READONLY, 92, 184, 33, 12},
    {kButtonClass, "", kMoonNowButton, kVis, 126, 184, 10, 10},
};
// The item count comes from the array size, so it stays right when items are added.
const DialogTemplate kMoonTemplate{kMoonAssistantFormId, 0, 0, 0, 138, 180, "MoonAssistant", kMoonItems,
                                   static_cast<int>(sizeof kMoonItems / sizeof kMoonItems[0])};

// The order must match MoonPageId, because a row chosen in the page list becomes moonPage
// directly.
const char* const kPageNames[] = {"Calendar", "Map", "Features", "Terminator", "Rise and Set", "DarkHours",
                                  "Visibility"};
const char* const kSizeNames[] = {"All", ">40km", ">80km", ">120km"};
// The row chosen here is passed to ApplyMoonTypeFilter as the type filter.
const char* const kTypeNames[] = {"All", "Catena", "Crater", "Lacus", "Mare", "Mons", "Oceanus"};

// Indexed by page number; the Map row is null, so the help button shows nothing there.
const char* const kHelp[7][2] = {
    {"\x95 Please click on the date field to change it or use Up and Down PDA keys.",
     "\x95 Tap on a Moon image to get more information."},
    {nullptr, nullptr},
    {"\x95 This assistant helps you to determine the best date and time to observe a moon feature i.e. when the "
     "terminator pass close to this feature.",
     "\x95 Use the popup lists to select and filter the feature."},
    {"\x95 This assistant selects the list of the visible moon features close to the terminator.",
     "\x95 The list can be sorted (by Size, Name or Feature Latitude) and filtered (by Size)."},
    {"\x95 This assistant displays Rise and Set time (local time) of the moon for the next month.",
     "\x95 Hyphens on a particular day mean there is no rise or set during this day."},
    {"\x95 This assistant displays Start and End times (local time) of the darkest period (sun below -18\xB0) of "
     "each night and when the moon is not up.",
     "\x95  Hyphens on a particular day mean there is not dark period."},
    {"\x95 This assistant displays  Start and End times (local time) when the moon is visible (sun below -18\xB0 "
     "and moon over 20\xB0 above the horizon).",
     "\x95  Hyphens on a particular day mean there is no time frame."},
};

// Every helper below does nothing while no form is open.
HWND Form() { return currentFormWnd; }

void Hide(std::initializer_list<int> ids) {
  if (Form() == nullptr) return;
  for (int id : ids) HideObject(Form(), id);
}
void Show(std::initializer_list<int> ids) {
  if (Form() == nullptr) return;
  for (int id : ids) ShowObject(Form(), id);
}

void EraseForm() {
  if (Form() == nullptr) return;
  // Clears the band between the scaled 22-unit title row and the 22-unit bottom row, so the title
  // and bottom buttons survive; with SY as identity and a height of 320, the rectangle is y 22,
  // height 276.
  const Rectangle r{0, SY(22), moonFormWidth, moonFormHeight - SY(22) - SY(22)};
  EraseRectangle(&r, 0);
}

CivilTime MoonDate() { return CivilTime{moonYear, moonMonth, moonDay, moonHour, moonMinute, moonSecond}; }

void SetMoonDate(const CivilTime& m) {
  moonYear = m.year, moonMonth = m.month, moonDay = m.day, moonHour = m.hour, moonMinute = m.minute,
  moonSecond = m.second;
}

void MoonDateFromClock() {
  GetLocalDateTime(&moonYear, &moonMonth, &moonDay, &moonHour, &moonMinute, &moonSecond);
  // Whether the clock's date keeps following the program's moment is decided by FollowsAfterNow,
  // not assumed.
  moonDateFollows = FollowsAfterNow();
}

// The month steps keep the day and the time of the Moon date.
void StepMonth(int delta) {
  // For example, month 12 plus 1 becomes month 1 of the next year; a stepped date belongs to the
  // user, so following stops.
  moonMonth += delta;
  if (moonMonth > 12) {
    moonMonth = 1;
    ++moonYear;
  } else if (moonMonth < 1) {
    moonMonth = 12;
    --moonYear;
  }
  moonDateFollows = false;
}

// The dialog edits the date fields in place; on confirm, following is decided from the old and new
// dates. The lit-Moon image and the terminator row belong to the old date and are dropped before
// the page is drawn again on the form.
void MoonEditDate() {
  const CivilTime before = MoonDate();
  if (DateTimeDialog(&moonYear, &moonMonth, &moonDay, &moonHour, &moonMinute, &moonSecond)) {
    moonDateFollows = FollowsAfterDateBox(moonDateFollows, before, MoonDate());
    moonPagePicture = nullptr;
    FreeMoonImage();
    terminatorRow = -1;
    if (Form() != nullptr) BindFormAsDrawTarget(Form());
    MoonShowPage();
  }
}

// After a change of the program's moment, place or preferences the Moon date
// is the program's moment again, and the terminator row and the lit Moon
// worked out for the old one go; without a change a date the user chose here
// stays.
void MoonRefresh(bool changed) {
  if (changed || moonYear < 0) {
    moonDateFollows = true;
    terminatorRow = -1;
    moonPagePicture = nullptr;
    FreeMoonImage();
  }
  if (moonDateFollows) SetMoonDate(ProgramMoment());
}

// The framework's draw hook. The calendar grid has 7 columns and 6 week rows under the header
// rows; for a 240 x 320 display with SY as identity, the cells are 34 wide and (320-22-24-13)/6 =
// 43 high, never less than 18.
void MoonFormInit() {
  PushFormHistory(kMoonAssistantFormId);
  GetDisplayExtent(&moonFormWidth, &moonFormHeight);
  // With no type filter, the index covers every feature.
  if (moonTypeFilter == 0) moonIndexCount = NumMoonFeatures();
  calendarCellWidth = moonFormWidth / 7;
  calendarCellHeight = std::max(18, (moonFormHeight - SY(22) - SY(24) - SY(13)) / 6);
  MoonShowPage();
}

// Fills the three popup lists from the name tables and wires the buttons and labels; the feature
// popup draws its rows with the same drawer as the feature list.
void MoonSetUp(HWND form) {
  SetListChoices(GetDlgItem(form, kMoonPageList), kPageNames, 7);
  InitPopup(form, kMoonPageTrigger, kMoonPageList, -1, -1, 0);
  InitButton(form, kMoonHelpButton, 5076, 1, 0);
  InitButton(form, kMoonNowButton, 120, 1, 0);
  InitButton(form, kMoonHiddenBack, 5074, 1, 0);
  InitButton(form, kMoonBackButton, 5074, 1, 0);
  InitButton(form, kMoonPictureButton, 1941, 1, 0);
  SetListChoices(GetDlgItem(form, kMoonSizeList), kSizeNames, 4);
  InitPopup(form, kMoonSizeTrigger, kMoonSizeList, -1, -1, 0);
  SetListChoices(GetDlgItem(form, kMoonTypeList), kTypeNames, 7);
  InitPopup(form, kMoonTypeTrigger, kMoonTypeList, -1, -1, 0);
  InitLabel(form, kMoonDateLabel, 0);
  InitLabel(form, kMoonTimeLabel, 0);
  for (int id : {kMoonHeadSize, kMoonHeadName, kMoonHeadLat}) InitButton(form, id, -1, 0, 0);
  InitPopup(form, kMoonFeatureTrigger, kMoonFeatureList, 110, 12, 0);
  SetPopupDrawFunc(form, kMoonFeatureTrigger, DrawMoonFeatureIndexRow);
  InitList(form, kMoonTerminatorList, 0, 0, 1);
  moonFormFirstPaint = 1;
}

void MoonAssistantLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  // Without a size change nothing moves. Bottom-row controls shift by dy, the right-hand buttons
  // by dx, and the terminator list grows by dy.
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  GetDisplayExtent(&moonFormWidth, &moonFormHeight);
  MoveObject(form, kMoonBackButton, 0, dy, 0, 0);
  for (int id : {kMoonDateLabel, kMoonTimeLabel, kMoonNowButton}) MoveObject(form, id, dx, dy, 0, 0);
  for (int id : {kMoonHelpButton, kMoonPictureButton}) MoveObject(form, id, dx, 0, 0, 0);
  MoveObject(form, kMoonTerminatorList, 0, 0, 0, dy);
}

void MoonAssistantReleaseControls(HWND form) {
  for (int id : {kMoonTitle, kMoonPageTrigger, kMoonFeatureTrigger, kMoonHelpButton, kMoonNowButton,
                 kMoonPictureButton, kMoonHiddenBack, kMoonBackButton, kMoonSizeTrigger, kMoonTypeTrigger,
                 kMoonDateLabel, kMoonTimeLabel, kMoonTerminatorList, kMoonHeadSize, kMoonHeadName, kMoonHeadLat})
    ReleaseControl(form, id);
  // The next open of the form starts again from a fresh paint.
  moonFormFirstPaint = 1;
}

// The shown controls are drawn again over the erased form and the page's
// pictures (the lit Moon of the Features page reaches down to the bottom
// row), so the kept screen has them on top.
void RepaintPageControls(HWND form) {
  // A closed form, or one that is no longer current, is not repainted.
  if (!IsWindow(form) || currentFormWnd != form) return;
  for (int id : {kMoonTypeTrigger, kMoonFeatureTrigger, kMoonSizeTrigger, kMoonHeadSize, kMoonHeadName, kMoonHeadLat,
                 kMoonTerminatorList, kMoonPictureButton, kMoonBackButton, kMoonDateLabel, kMoonTimeLabel,
                 kMoonNowButton})
    if (HWND ctl = GetDlgItem(form, id); ctl != nullptr && IsWindowVisible(ctl)) RedrawObject(form, id);
}

// Does nothing unless UnderlineOpenForm succeeds, so the screen is saved only while the form is
// open.
void PaintCycleEnd(HWND form) {
  if (!UnderlineOpenForm(form)) return;
  RepaintPageControls(form);
  // The controls painted through their own contexts: the screen is kept from
  // the form's.
  BindFormAsDrawTarget(form);
  SaveScreen();
}

bool MoonCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  // A tap on the title acts as the hidden back button.
  if (id == cmdTitleTap) id = kMoonHiddenBack;
  switch (id) {
    case kMoonPageTrigger:
    case kMoonSizeTrigger:
    case kMoonTypeTrigger:
    case kMoonFeatureTrigger:
      // A trigger event without a chosen list row is left to the frame.
      if (listId == 0) return false;
      BindFormAsDrawTarget(form);
      // Erasing first lets the page redraw onto a clear area.
      EraseForm();
      MoonHandleControl(listId);
      // The controls are part of the saved screen that comes back where the
      // drop-down list was (the picture button under the feature list).
      PaintCycleEnd(form);
      return true;
    case kMoonTerminatorList:
      BindFormAsDrawTarget(form);
      MoonHandleControl(id);
      PaintCycleEnd(form);
      return true;
    case kMoonHeadSize:
    case kMoonHeadName:
    case kMoonHeadLat:
      BindFormAsDrawTarget(form);
      MoonHandleControl(id);
      PaintCycleEnd(form);
      // Sorting reorders the rows, so the terminator list is redrawn.
      if (HWND list = GetDlgItem(form, kMoonTerminatorList)) RedrawList(list);
      return true;
    // These buttons leave the form or show an alert or picture, so no repaint cycle follows.
    case kMoonHiddenBack:
    case kMoonHelpButton:
    case kMoonPictureButton:
    case kMoonBackButton:
      BindFormAsDrawTarget(form);
      MoonHandleControl(id);
      return true;
    case kMoonNowButton:
      // The saved screen shows the old date and is dropped before the page is drawn for the
      // clock's date.
      FreeSavedScreen();
      BindFormAsDrawTarget(form);
      EraseForm();
      MoonHandleControl(id);
      PaintCycleEnd(form);
      return true;
    default: return false;
  }
}

void MoonLabelTap(HWND form, int labelId) {
  if (labelId != kMoonDateLabel && labelId != kMoonTimeLabel) return;
  MoonHandleControl(labelId);
  PaintCycleEnd(form);
}

bool MoonMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (msg == WM_KEYDOWN) {
    // Other keys (Escape, a list's keys) are the frame's.
    if (wParam != 33 && wParam != 34 && (wParam < 37 || wParam > 40)) return false;
    BindFormAsDrawTarget(form);
    if (MoonHandleKey(static_cast<int>(wParam))) PaintCycleEnd(form);
    *result = 1;
    return true;
  }
  if (msg == WM_LBUTTONDOWN) {
    BindFormAsDrawTarget(form);
    // Every stylus press on the form goes to the calendar tap handler, whatever the page.
    MoonCalendarTap(GetXLParam(lParam), GetYLParam(lParam));
    *result = 0;
    return true;
  }
  return false;
}

// Connects each owner-drawn list to its row drawer.
const FormListRows kMoonRows[] = {{kMoonFeatureList, DrawMoonFeatureIndexRow},
                                  {kMoonTerminatorList, DrawTerminatorListRow}};

const FormDesc kMoonAssistantForm{
    .formId = kMoonAssistantFormId,
    .dialog = &kMoonTemplate,
    .titleId = kMoonTitle,
    .title = "MoonAssistant",
    .redraw = &moonFormFirstPaint,
    .activate = &moonActivate,
    .setUp = MoonSetUp,
    .layout = MoonAssistantLayout,
    .draw = MoonFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = MoonCommand,
    .labelTap = MoonLabelTap,
    .listRows = kMoonRows,
    .message = MoonMessage,
    .release = MoonAssistantReleaseControls,
    .closing = [](HWND) { MoonAssistantRelease(); },
    .shows = kShowsProgramState,
    .refresh = MoonRefresh,
};

// With no features loaded, the user is alerted and the calendar page is shown instead; true tells
// the caller to stop.
bool NeedsDatabase() {
  if (NumMoonFeatures() > 0) return false;
  ShowAlert("Moon database not found.\nPlease install noctivane_moon.pdb", "This module can't be used.");
  moonPage = kMoonPageCalendar;
  MoonShowPage();
  return true;
}

}  // namespace

void MoonShowPage() {
  // Keeps the page trigger showing the current page before each page hides or shows its own
  // controls.
  SetPopupList(kMoonPageTrigger, kMoonPageList, moonPage);
  switch (moonPage) {
    case kMoonPageCalendar:
      Hide({kMoonPictureButton, kMoonSizeTrigger, kMoonHeadName, kMoonHeadSize, kMoonHeadLat, kMoonTypeTrigger,
            kMoonFeatureTrigger, kMoonTerminatorList, kMoonHiddenBack, kMoonTimeLabel});
      Show({kMoonNowButton, kMoonDateLabel, kMoonBackButton});
      if (moonPageErase) {
        EraseForm();
        moonPageErase = 0;
      }
      DrawMoonCalendar();
      return;
    case kMoonPageMap:
      // Reset before switching, so the assistant never stays on the Map page and comes back to the
      // calendar.
      moonPage = kMoonPageCalendar;
      SwitchToForm(kMoonMapFormId);
      return;
    case kMoonPageFeatures:
      if (NeedsDatabase()) return;
      Hide({kMoonPictureButton, kMoonSizeTrigger, kMoonHeadName, kMoonHeadSize, kMoonHeadLat, kMoonTerminatorList,
            kMoonHiddenBack});
      Show({kMoonDateLabel, kMoonTimeLabel, kMoonNowButton, kMoonBackButton, kMoonTypeTrigger, kMoonFeatureTrigger});
      BuildMoonFeatureIndex();
      EraseForm();
      DrawMoonFeaturePage();
      return;
    case kMoonPageTerminator:
      if (NeedsDatabase()) return;
      Hide({kMoonPictureButton, kMoonTypeTrigger, kMoonFeatureTrigger, kMoonHiddenBack});
      Show({kMoonTerminatorList, kMoonDateLabel, kMoonNowButton, kMoonTimeLabel, kMoonBackButton, kMoonSizeTrigger,
            kMoonHeadName, kMoonHeadSize, kMoonHeadLat});
      EraseForm();
      DrawMoonTerminatorPage();
      return;
    default:
      Hide({kMoonPictureButton, kMoonSizeTrigger, kMoonHeadName, kMoonHeadSize, kMoonHeadLat, kMoonTerminatorList,
            kMoonTypeTrigger, kMoonFeatureTrigger, kMoonHiddenBack, kMoonTimeLabel});
      Show({kMoonNowButton, kMoonDateLabel, kMoonBackButton});
      // Pages 4, 5 and 6 become table modes 0, 1 and 2: rise and set, dark hours, visibility.
      DrawMoonMonthTable(moonPage - kMoonPageRiseSet);
      return;
  }
}

// Returns 0 for an id it does not know, 4 after the picture button, and 1 otherwise.
int MoonHandleControl(int id) {
  switch (id) {
    case kMoonNowButton:
      MoonDateFromClock();
      terminatorRow = -1;
      MoonShowPage();
      return 1;
    case kMoonDateLabel:
    case kMoonTimeLabel: MoonEditDate(); return 1;
    case kMoonBackButton:
    case kMoonHiddenBack: GoBackForm(); return 1;
    case kMoonSizeList: {
      const int row = GetListSelection(kMoonSizeList);
      // Choosing the same size row again keeps the chosen terminator row.
      if (row >= 0 && row != moonSizeFilter) {
        moonSizeFilter = row;
        terminatorRow = -1;
      }
      MoonShowPage();
      return 1;
    }
    case kMoonHeadName:
    case kMoonHeadSize:
    case kMoonHeadLat: {
      // The sort column is 0 for size, 1 for name and 2 for latitude; terminatorFound limits the
      // sort to the real rows.
      SortMoonFeatureList(id == kMoonHeadSize ? 0 : id == kMoonHeadName ? 1 : 2, terminatorFound);
      MoonShowPage();
      return 1;
    }
    case kMoonTypeList: {
      const int row = GetListSelection(kMoonTypeList);
      if (row >= 0 && row != moonTypeFilter) {
        ApplyMoonTypeFilter(row);
        moonFeatureSel = 0;
      }
      MoonShowPage();
      return 1;
    }
    case kMoonFeatureList:
      moonFeatureSel = GetListSelection(kMoonFeatureList);
      MoonShowPage();
      return 1;
    case kMoonHelpButton:
      // The bounds and null checks skip the Map page, which has no help text.
      if (moonPage >= 0 && moonPage < 7 && kHelp[moonPage][0] != nullptr) ShowAlert(kHelp[moonPage][0], kHelp[moonPage][1]);
      return 1;
    case kMoonPictureButton: {
      // The feature the page shows.
      MoonFeatureRecord rec;
      bool read = false;
      if (moonPage == kMoonPageFeatures) {
        read = GetIndexedMoonFeature(moonFeatureSel, &rec) != 0;
      } else if (moonPage == kMoonPageTerminator) {
        // The row is checked against both terminatorFound and the list's size before indexing.
        read = terminatorRow >= 0 && terminatorRow < terminatorFound &&
               terminatorRow < static_cast<int>(terminatorList.size()) &&
               GetMoonRecord(terminatorList[static_cast<size_t>(terminatorRow)], &rec) != 0;
      }
      if (read) ShowMoonFeaturePicture(rec, moonFormWidth, moonFormHeight);
      // Returns 4 whether or not a picture was shown.
      return 4;
    }
    case kMoonTerminatorList: {
      const int row = GetListSelection(kMoonTerminatorList);
      // The rows that say why the list is empty choose nothing.
      if (row >= terminatorFound) {
        UnmarkTerminatorList();
        return 1;
      }
      if (row >= 0 && row != terminatorRow) {
        terminatorRow = row;
        MoonShowPage();
      }
      return 1;
    }
    case kMoonPageList: {
      const int row = GetListSelection(kMoonPageList);
      // A row of -1 keeps the current page, but the image is still freed and the page erased and
      // redrawn.
      if (row >= 0) moonPage = row;
      moonPagePicture = nullptr;
      FreeMoonImage();
      moonPageErase = 1;
      MoonShowPage();
      return 1;
    }
    default: return 0;
  }
}

int MoonHandleKey(int key) {
  const bool monthPage = moonPage == kMoonPageCalendar || moonPage >= kMoonPageRiseSet;
  // Keys 34 and 38 step a month forward on month pages and move the selection up a row on the list
  // pages; keys 33 and 40 do the opposite. For example, Up at feature row 0 stays at 0, and the
  // terminator row stays within 0..terminatorFound-1.
  if (key == 34 || key == 38) {
    if (monthPage) StepMonth(1);
    else if (moonPage == kMoonPageFeatures) moonFeatureSel = std::max(moonFeatureSel - 1, 0);
    else if (moonPage == kMoonPageTerminator) {
      if (terminatorRow - 1 >= 0) SetListSelection(kMoonTerminatorList, --terminatorRow);
    }
  } else if (key == 33 || key == 40) {
    if (monthPage) StepMonth(-1);
    else if (moonPage == kMoonPageFeatures) {
      const int rows = Form() ? GetListCount(GetDlgItem(Form(), kMoonFeatureList)) : 0;
      moonFeatureSel = std::min(moonFeatureSel + 1, rows - 1);
    } else if (moonPage == kMoonPageTerminator) {
      if (terminatorRow + 1 <= terminatorFound - 1) SetListSelection(kMoonTerminatorList, ++terminatorRow);
    }
  } else {
    return 0;
  }
  // The list repainted its rows as its selection moved, which left its own
  // released context as the drawing target: the page draws on the form.
  if (moonPage == kMoonPageTerminator && Form() != nullptr) BindFormAsDrawTarget(Form());
  // The Features and Terminator pages erase within MoonShowPage; the calendar erases only after a
  // page change, so month steps erase here.
  if (moonPage != kMoonPageFeatures && moonPage != kMoonPageTerminator) EraseForm();
  MoonShowPage();
  return 1;
}

// Called by the form's closing hook; it drops the image, the terminator list and the feature
// index.
void MoonAssistantRelease() {
  moonPagePicture = nullptr;
  FreeMoonImage();
  FreeMoonFeatureList();
  FreeMoonFeatureIndex();
}

void RegisterMoonAssistantForm() { RegisterForm(kMoonAssistantForm); }
