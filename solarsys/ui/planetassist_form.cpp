// Form 2450 "PlanetAssistant": the form, its controls, the assistant's own
// date, the page switch and the control, key and pen handlers. The pages are
// drawn in planetassist_pages.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/alert.h"
#include "state/formids.h"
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
#include "app/helpers_draw.h"
#include "app/home.h"
#include "astro/fixtrig.h"
#include "catalog/selection.h"
#include "catalog/selection_record.h"
#include "chart/projection.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "ephem/kepler.h"
#include "platform/win/controls.h"
#include "solarsys/sphere.h"
#include "solarsys/ui/planetassist_events.h"
#include "solarsys/ui/planetassist_form.h"
#include "app/form_moment.h"
#include "solarsys/ui/planetview.h"

using namespace platform;

// A negative day means the assistant has no date yet, so AssistantRefresh then takes the program's
// moment.
int assistantYear = -1, assistantMonth = 0, assistantDay = -1, assistantHour = 0, assistantMinute = 0;
// Each index selects a row of its popup's table; periodIndex 1 is "3 months", skyStepIndex 2 is 5
// days and skyZoomLevel 2 is the "120°" field.
int planetPage = 0, periodIndex = 1, chartKind = 0, skyStepIndex = 2, skyZoomLevel = 2;
// Day counts for the left and right keys, row by row as the labels of kSteps.
const int skyStepDays[9] = {1, 2, 5, 7, 10, 14, 30, 60, 90};
float skyViewAzimuth = 0.0f, skyViewAltitude = 0.0f;
// skyHitIndex is the object FindObjectAt returns for a tap on the Sky View.
int skyHitIndex = -1, skyObjectCount = -1;
// sphereRadius is clamped to sphereRadiusMax whenever the 3D page is drawn or dragged.
int sphereRadius = 90, sphereRadiusMax = 155, sphereScrollX = 0, sphereScrollY = 0;
// Page image at screen size and 16 bits, created anew at each PlanetAssistantInit and deleted at
// close.
DrawWindow* pageOffscreen = nullptr;

// 60 records, allocated at the first init after a close and freed by PlanetAssistantClose.
SelectionRecord* skyObjects = nullptr;
// skyDragged is 0 from pen down on the Sky View until the pen moves 4 scaled pixels; pen up treats
// the stroke as a tap only while it is 0. skyCentreX/Y is the point RecentreOnTapPoint turns into
// the view's centre.
int skyDragged = 1, skyCentreX = 0, skyCentreY = 0, penDownX = 0, penDownY = 0;

namespace {

// Handed to the form as its redraw flag; AssistantRelease sets it back to 1.
int paFirstPaint = 1;
// Nonzero from a pen down the handler accepted until pen up; moves and lifts count only while it
// is set.
int paPenTracking = 0;
// Guards HoldChartWords and PlanetAssistantClose, so the user's chart preferences are saved once
// and restored once per opening.
bool paOpen = false;  // the preference words are held
int savedChartObjNames = 0, savedChartType = 0, savedChartViewOption = 0;
ShellActivateInfo paActivate;
// The assistant's date is the program's moment until the user moves it here.
bool assistantFollows = true;

// Fixed-height owner-drawn rows with owner data: EventRow draws each row and WM_MEASUREITEM gives
// the height.
constexpr uint32_t kRowListStyle = kListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;

// Dialog units. Items with style 0 start hidden and are shown by PlanetAssistantDrawPage or
// PlanetAssistantInit as the page needs them.
const DialogItem kAssistantItems[] = {
    {kButtonClass, "", kPaTitle, kVis, 0, 0, 62, 10},
    {kButtonClass, "", kPaPageTrigger, kVis, 64, 0, 44, 10},
    {kListViewClass, "", kPaPageList, kListStyle, 64, 0, 48, 112},
    {kButtonClass, "", kPaHelp, kVis, 127, 0, 10, 10},
    {kButtonClass, "", kPaKindTrigger, 0, 2, 14, 70, 10},
    {kListViewClass, "", kPaKindList, kListStyle, 2, 14, 76, 56},
    {kListViewClass, "", kPaEventList, kRowListStyle, 0, 26, 138, 72},
    {kStaticClass, "Period", kPaPeriodLabel, 0, 2, 15, 24, 9},
    {kButtonClass, "", kPaPeriodTrigger, 0, 27, 14, 40, 10},
    {kListViewClass, "", kPaPeriodList, kListStyle, 27, 14, 44, 46},
    {kStaticClass, "Filter", kPaFilterLabel, 0, 72, 15, 22, 9},
    {kButtonClass, "", kPaFilterTrigger, 0, 95, 14, 40, 10},
    {kListViewClass, "", kPaFilterList, kListStyle, 95, 14, 42, 56},
    {kButtonClass, "", kPaBack, 0, 1, 184, 12, 11},
    {kButtonClass, "", kPaChart, 0, 15, 184, 12, 11},
    {kButtonClass, "", kPaStepTrigger, 0, 15, 184, 20, 11},
    {kListViewClass, "", kPaStepList, kListStyle, 15, 70, 24, 98},
    {kButtonClass, "", kPaFieldTrigger, 0, 37, 184, 27, 11},
    {kListViewClass, "", kPaFieldList, kListStyle, 37, 30, 26, 138},
    {kButtonClass, "", kPaBodyTrigger, 0, 15, 184, 56, 11},
    {kListViewClass, "", kPaBodyList, kListStyle, 15, 40, 60, 128},
    {kStaticClass, "", kPaDate, kVis | SS_NOTIFY, 57, 185, 38, 10},
    {kStaticClass, "", kPaTime, kVis | SS_NOTIFY, 96, 185, 30, 10},
    {kButtonClass, "", kPaNow, 0, 126, 184, 11, 11},
};
const DialogTemplate kAssistantTemplate{kPlanetsAssistantFormId, 0, 0, 0, 138, 180, "PlanetAssistant", kAssistantItems,
                                        static_cast<int>(sizeof kAssistantItems / sizeof kAssistantItems[0])};

const char* const kPageRows[10] = {"Ecliptic", "Sun View", "Position", "Sky View", "Info",
                                   "Rise&Set", "Charts",   "Events",   "Phase",    "3DView"};
const char* const kBodyRows[30] = {
    "Sun",         "Mercury",     "Venus clouds", "Venus ground", "Earth",      "Earth Night",  "Moon",
    "Mars",        "\x95 Deimos", "\x95 Phobos",  "Jupiter",      "\x95 Io",    "\x95 Europa",  "\x95 Ganymede",
    "\x95 Callisto", "Saturn",    "\x95 Enceladus", "\x95 Tethys", "\x95 Dione", "\x95 Rhea",   "\x95 Titan",
    "Uranus",      "\x95 Miranda", "\x95 Ariel",  "\x95 Umbriel", "\x95 Titania", "\x95 Oberon", "Neptune",
    "\x95 Triton", "Pluto"};
const char* const kChartKinds[5] = {"Elongation", "Apparent Diameter", "Magnitude", "Phase", "Elevation"};
const char* const kPeriods[4] = {"1 month", "3 months", "6 months", "1 year"};
const char* const kFilters[5] = {"All", "Conj.", "Moon", "Opp.", "Eclipse"};
const char* const kSteps[9] = {"1d", "2d", "5d", "7d", "10d", "14d", "30d", "60d", "90d"};
const char* const kFields[14] = {"180\xB0", "150\xB0", "120\xB0", "90\xB0", "60\xB0", "45\xB0", "30\xB0",
                                 "20\xB0",  "10\xB0",  "5\xB0",   "2.5\xB0", "1.5\xB0", "1\xB0", "0.5\xB0"};

const char* const kSecondLineDate = "\x95 Use Left PDA keys or Up and Down keys to change date.";
struct HelpText {
  const char* first;
  const char* second;
};
// Indexed by planetPage. The Phase entry is empty because picking Phase switches to another form.
const HelpText kHelp[10] = {
    {"\x95 Display the relatives planet position among the sky", kSecondLineDate},
    {"\x95 Display heliocentric planet position among the sky to let you visually determine date of conjunction, "
     "opposition of planets visible from earth",
     kSecondLineDate},
    {"\x95 Display all the planet position information.", kSecondLineDate},
    {"\x95 Display a virtual sky with the planets path drawn.", "\x95 Move your stylus on the chart to animate it."},
    {"\x95 Display the planet information.", kSecondLineDate},
    {"\x95 Display the planet rise and set.",
     "\x95 Use Left PDA keys or Up and Down keys to change date and visually find the best period to observe them."},
    {"\x95 Display evolution among the year of the main planet information.",
     "\x95 Tap any key to stop the chart refresh.\n\x95 Use your stylus to determine key date."},
    {"\x95 Determine the most interesting planet events for a specific time frame.",
     "\x95 Once computed, the list can be filtered to let you work on a specific type of event.\n\x95 The "
     "list's dates, and the date and time below it, are local.\n\x95 Tap an event to map where it is seen."},
    {nullptr, nullptr},
    {"\x95 Display a photo realistic view of a planet or a satellite of a planet.",
     "\x95 Move your finger on the screen to scroll the view.\n"},
};

// Controls released at close and repainted before each screen save.
const int kAllControls[] = {kPaPageTrigger, kPaKindTrigger, kPaTitle,  kPaHelp,         kPaNow,
                            kPaBack,        kPaChart,       kPaFieldTrigger, kPaBodyTrigger, kPaStepTrigger,
                            kPaPeriodTrigger, kPaFilterTrigger, kPaEventList, kPaDate, kPaTime};

const int kPageLabels[] = {kPaPeriodLabel, kPaFilterLabel};

HWND Form() { return currentFormWnd; }

// Shows AssistantShownMoment, which need not be the raw assistant fields.
void RewriteDate() {
  int y, m, d, h, mi;
  AssistantShownMoment(&y, &m, &d, &h, &mi);
  char text[kDateTextSize];
  FormatDate(text, sizeof text, d, m, y);
  SetField(kPaDate, text);
}

void RewriteTime() { ShowAssistantTime(); }

// Seconds are always 0 here, and SetAssistantMoment drops them, so moments compare to the minute.
CivilTime AssistantMoment() {
  return CivilTime{assistantYear, assistantMonth, assistantDay, assistantHour, assistantMinute, 0};
}

void SetAssistantMoment(const CivilTime& m) {
  assistantYear = m.year, assistantMonth = m.month, assistantDay = m.day, assistantHour = m.hour,
  assistantMinute = m.minute;
}

// The assistant's date becomes the clock's local time, without seconds.
void ClockDate() {
  int s = 0;
  GetLocalDateTime(&assistantYear, &assistantMonth, &assistantDay, &assistantHour, &assistantMinute, &s);
}

// After a change of the program's moment, place or preferences the assistant
// shows the program's moment again: the events searched for the old state
// go, with the one chosen among them. Without a change the date, the event
// and the filter the user chose here stay.
void AssistantRefresh(bool changed) {
  // The assistant day is negative only before the first refresh, so the first opening follows the
  // program's moment.
  if (changed || assistantDay < 0) {
    assistantFollows = true;
    FreeEventList();
  }
  // A date the user moved is kept until a change arrives.
  if (assistantFollows) SetAssistantMoment(ProgramMoment());
}

// Substitutes the assistant's own chart settings. The paOpen check keeps a later redraw from
// saving the substitutes over the user's values.
void HoldChartWords() {
  if (paOpen) return;
  savedChartObjNames = prefs.chartObjNames;
  savedChartType = prefs.chartType;
  savedChartViewOption = prefs.chartViewOption;
  prefs.chartObjNames = 0;
  prefs.chartType = 2;
  prefs.chartViewOption = 0;
  paOpen = true;
}

// The user moved the assistant's date: it is the assistant's own (or the
// program's again after Now), and the event list goes when the Events page
// shows.
void DateChanged(bool follows = false) {
  // Only the Events page frees its list here; on other pages the list survives a date change.
  assistantFollows = follows;
  if (planetPage == kPageEvents) FreeEventList();
}

// Row 0 may grow to 280. The others are limited to 155 on screens taller than SY(320), otherwise
// 120.
int RadiusBound(int row) {
  if (row == 0) return 280;
  return planetScreenHeight > SY(320) ? 155 : 120;
}

namespace {

// How far the date field stands right of its place: on the Sky View, where
// the time field is hidden, it moves right of the field popup ("120\xB0").
int dateShift = 0;

// dateShift is the offset already applied, so each call moves the field only by the difference. On
// the Sky View the left edge lands SX(2) right of the field popup; elsewhere want is 0 and the
// field returns to its place.
void PlaceDate(HWND form) {
  HWND date = GetDlgItem(form, kPaDate), field = GetDlgItem(form, kPaFieldTrigger);
  if (date == nullptr || field == nullptr) return;
  int want = 0;
  if (planetPage == kPageSkyView)
    want = std::max(GetWindowRect(field).right + SX(2) - (GetWindowRect(date).left - dateShift), 0);
  if (want == dateShift) return;
  MoveObject(form, kPaDate, want - dateShift, 0, 0, 0);
  dateShift = want;
}

}  // namespace

// Runs as the form's draw routine. The screen extent is read before the offscreen page and the
// final chart rectangle, which both depend on it.
void PlanetAssistantInit() {
  planetPageTop = SY(24);
  planetChartRect = Rectangle{0, SY(24), SX(240), SY(65)};
  skyDragged = 1;
  FreePlanetOffscreen();
  FreeIconStrips();
  HoldChartWords();
  PushFormHistory(kPlanetsAssistantFormId);
  SetChartFontSizes(skyZoomLevel);
  SetChartTracks(1);
  skyViewAzimuth = skyViewAltitude = 0;
  GetDisplayExtent(&planetScreenWidth, &planetScreenHeight);
  if (skyObjects == nullptr) skyObjects = static_cast<SelectionRecord*>(std::calloc(60, sizeof(SelectionRecord)));
  RewriteDate();
  RewriteTime();
  if (pageOffscreen != nullptr) DeleteDrawWindow(pageOffscreen);
  int error = 0;
  pageOffscreen = CreateDibWindow(planetScreenWidth, planetScreenHeight, 16, &error);
  // On failure the alert shows and pageOffscreen stays null.
  if (pageOffscreen == nullptr) ShowAlert("Can't allocate offscreen window", "");
  // Replaces the first rectangle with one spanning the whole width down to the bottom bar.
  planetChartRect = Rectangle{0, SY(24), planetScreenWidth, planetScreenHeight - SY(22) - SY(24)};
  HWND form = Form();
  for (int id : {kPaBack, kPaChart, kPaDate, kPaNow}) Show(form, id, 1);
  PlanetAssistantDrawPage();
}

// dateShift is reset because the controls stand at their template places again. Each popup is
// given its table's full row count.
void AssistantSetUp(HWND form) {
  dateShift = 0;
  for (int i = 9; i >= 0; --i) AddListItem(form, kPaPageList, kPageRows[i]);
  InitPopup(form, kPaPageTrigger, kPaPageList, -1, 10, 0);
  for (int i = 29; i >= 0; --i) AddListItem(form, kPaBodyList, kBodyRows[i]);
  InitPopup(form, kPaBodyTrigger, kPaBodyList, -1, 12, 0);
  for (int i = 4; i >= 0; --i) AddListItem(form, kPaKindList, kChartKinds[i]);
  InitPopup(form, kPaKindTrigger, kPaKindList, -1, 5, 0);
  InitButton(form, kPaHelp, 5076, 0, 0);
  InitButton(form, kPaNow, 120, 0, 0);
  InitButton(form, kPaBack, 5074, 0, 0);
  InitButton(form, kPaChart, prefs.nightMode > 0 ? 5138 : 5094, 0, 0);
  for (int i = 3; i >= 0; --i) AddListItem(form, kPaPeriodList, kPeriods[i]);
  InitPopup(form, kPaPeriodTrigger, kPaPeriodList, -1, 4, 0);
  for (int i = 4; i >= 0; --i) AddListItem(form, kPaFilterList, kFilters[i]);
  InitPopup(form, kPaFilterTrigger, kPaFilterList, -1, 5, 0);
  for (int i = 8; i >= 0; --i) AddListItem(form, kPaStepList, kSteps[i]);
  InitPopup(form, kPaStepTrigger, kPaStepList, -1, 9, 0);
  for (int i = 13; i >= 0; --i) AddListItem(form, kPaFieldList, kFields[i]);
  InitPopup(form, kPaFieldTrigger, kPaFieldList, -1, 14, 0);
  InitLabel(form, kPaDate, 0);
  InitLabel(form, kPaTime, 0);
  InitList(form, kPaEventList, 0, -1, 1);
}

// Help moves right; the bottom-left buttons and the Events labels move down; the bottom-right
// controls move both ways; their lists move right only; the event list grows by both deltas.
void AssistantLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  MoveObject(form, kPaHelp, dx, 0, 0, 0);
  for (int id : {kPaBack, kPaChart, kPaPeriodLabel, kPaPeriodTrigger, kPaFilterLabel, kPaFilterTrigger})
    MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kPaNow, kPaDate, kPaTime, kPaFieldTrigger, kPaStepTrigger, kPaBodyTrigger})
    MoveObject(form, id, dx, dy, 0, 0);
  for (int id : {kPaFieldList, kPaStepList, kPaBodyList}) MoveObject(form, id, dx, 0, 0, 0);
  MoveObject(form, kPaEventList, 0, 0, dx, dy);
}

// paFirstPaint is reset so the next opening paints in full.
void AssistantRelease(HWND form) {
  paFirstPaint = 1;
  for (int id : kAllControls) ReleaseControl(form, id);
}

// The form may be gone or not yet built, so null and dead windows are skipped; hidden controls are
// not redrawn.
void RepaintControls(HWND form) {
  if (form == nullptr || !IsWindow(form)) return;
  auto repaint = [form](int id) {
    HWND c = GetDlgItem(form, id);
    if (c != nullptr && IsWindowVisible(c)) RedrawObject(form, id);
  };
  for (int id : kAllControls) repaint(id);
  // The Events page's labels lie on the page that was cleared, as its controls do.
  for (int id : kPageLabels) repaint(id);
}

// Saves nothing unless form is the current, live form. Controls are repainted first so the saved
// screen holds them over the page.
void SaveWithControls(HWND form) {
  if (currentFormWnd != form || !IsWindow(form)) return;
  RepaintControls(form);
  BindFormAsDrawTarget(form);
  SaveScreen();
}

void EraseForm(HWND form) {
  BindFormAsDrawTarget(form);
  Dc* dc = GetDrawDC();
  if (dc != nullptr) EraseBelowTitle(dc);
}

// Saves the screen only when UnderlineOpenForm returns true.
void PaintCycleEnd(HWND form) {
  if (UnderlineOpenForm(form)) SaveWithControls(form);
}

// A title tap acts as Back. Popup triggers act on their list's choice, and a listId of 0 means
// nothing was picked. Back and Help leave the form or raise an alert, so no screen is saved after
// them.
bool AssistantCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  if (id == cmdTitleTap) id = kPaBack;
  switch (id) {
    case kPaPageTrigger:
    case kPaKindTrigger:
    case kPaFilterTrigger:
    case kPaPeriodTrigger:
    case kPaStepTrigger:
    case kPaFieldTrigger:
    case kPaBodyTrigger:
      if (listId == 0) return true;
      EraseForm(form);
      PlanetAssistantHandleControl(listId);
      PaintCycleEnd(form);
      return true;
    case kPaEventList:
    case kPaNow:
    case kPaChart:
      BindFormAsDrawTarget(form);
      PlanetAssistantHandleControl(id);
      PaintCycleEnd(form);
      return true;
    case kPaBack:
    case kPaHelp:
      BindFormAsDrawTarget(form);
      PlanetAssistantHandleControl(id);
      return true;
    default: return false;
  }
}

void AssistantLabelTap(HWND form, int id) {
  if (id != kPaDate && id != kPaTime) return;
  EraseForm(form);
  PlanetAssistantHandleControl(id);
  PaintCycleEnd(form);
}

void EventRow(int16_t row, const Rectangle* bounds, int) { DrawEventListItem(row, bounds); }
const FormListRows kAssistantRows[] = {{kPaEventList, EventRow}};

// Keys other than the four arrows and Page Up/Down go to the default handling. Each handled key or
// pen step redraws into the form and saves the screen.
bool AssistantMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MeasureItemStruct*>(lParam);
      if (item == nullptr || static_cast<int>(wParam) != kPaEventList) return false;
      // Every event row is SY(18) high.
      item->itemHeight = static_cast<unsigned>(SY(18));
      return true;
    }
    case WM_KEYDOWN: {
      const int key = static_cast<int>(wParam);
      if (key != VK_PRIOR && key != VK_NEXT && key != VK_LEFT && key != VK_UP && key != VK_RIGHT && key != VK_DOWN)
        return false;
      BindFormAsDrawTarget(form);
      PlanetAssistantHandleKey(key);
      SaveWithControls(form);
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      BindFormAsDrawTarget(form);
      paPenTracking = PlanetAssistantPenDown(GetXLParam(lParam), GetYLParam(lParam));
      return true;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) != 0 && paPenTracking) {
        BindFormAsDrawTarget(form);
        if (PlanetAssistantPenMove(GetXLParam(lParam), GetYLParam(lParam)) != 0) SaveWithControls(form);
      }
      return true;
    case WM_LBUTTONUP:
      if (paPenTracking) {
        BindFormAsDrawTarget(form);
        if (PlanetAssistantPenUp(GetXLParam(lParam), GetYLParam(lParam)) != 0) SaveWithControls(form);
      }
      paPenTracking = 0;
      return true;
    default: return false;
  }
}

// The assistant's form description, registered by RegisterPlanetAssistantForm; kShowsProgramState
// makes AssistantRefresh run when the program's state changes.
const FormDesc kPlanetAssistantForm{
    .formId = kPlanetsAssistantFormId,
    .dialog = &kAssistantTemplate,
    .titleId = kPaTitle,
    .title = "PlanetAssistant",
    .redraw = &paFirstPaint,
    .activate = &paActivate,
    .setUp = AssistantSetUp,
    .layout = AssistantLayout,
    .draw = PlanetAssistantInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .ownBackground = true,
    .done = FormDone::kCommand,
    .command = AssistantCommand,
    .labelTap = AssistantLabelTap,
    .listRows = kAssistantRows,
    .message = AssistantMessage,
    .release =
        [](HWND form) {
          // Preferences and buffers are restored and freed before the controls are released.
          PlanetAssistantClose();
          AssistantRelease(form);
        },
    .shows = kShowsProgramState,
    .refresh = AssistantRefresh,
};

// The sky point under (skyCentreX, skyCentreY) as the new centre.
void RecentreOnTapPoint() {
  // ScreenToSkyFixed may fail, and then the view direction stays as it was.
  FixAngle ra = 0, dec = 0;
  if (!ScreenToSkyFixed(skyCentreX, skyCentreY, &ra, &dec)) return;
  int32_t x = 0, y = 0, z = 0;
  EqToHorFixed(ra, dec, &x, &y, &z);
  // atan2(x, y) is moved from (-180, 180] into [0, 360).
  double az = std::atan2(static_cast<double>(x), static_cast<double>(y)) * 180.0 / M_PI;
  if (az < 0) az += 360.0;
  skyViewAzimuth = static_cast<float>(az);
  // The quotient is clamped into [-1, 1] so that asin cannot return NaN.
  skyViewAltitude = static_cast<float>(std::asin(std::clamp(z / 16777216.0, -1.0, 1.0)) * 180.0 / M_PI);
}

// Any step makes the date the assistant's own.
void StepDate(int days) {
  AddDays(&assistantYear, &assistantMonth, &assistantDay, days);
  DateChanged();
}

void StepMinutes(int minutes) {
  AddMinutes(&assistantYear, &assistantMonth, &assistantDay, &assistantHour, &assistantMinute, minutes);
  DateChanged();
}

}  // namespace

void RegisterPlanetAssistantForm() { RegisterForm(kPlanetAssistantForm); }

// The date cursor's saved strip is dropped first, because the whole page is redrawn under it.
// Controls are shown or hidden for the page before the page is drawn.
void PlanetAssistantDrawPage() {
  HWND form = Form();
  FreePlanetOffscreen();
  SetPopupList(kPaPageTrigger, kPaPageList, planetPage);
  RewriteDate();
  ShowAssistantTime();
  Show(form, kPaDate, 1);
  PlaceDate(form);
  if (planetPage == kPageSkyView) {
    Show(form, kPaChart, 0);
    Show(form, kPaTime, 0);
    Show(form, kPaStepTrigger, 1);
    Show(form, kPaFieldTrigger, 1);
    SetPopupList(kPaFieldTrigger, kPaFieldList, skyZoomLevel);
  } else {
    Show(form, kPaStepTrigger, 0);
    Show(form, kPaFieldTrigger, 0);
    Show(form, kPaChart, 1);
    // The Charts page shows the time only for chart kind 4, "Elevation".
    Show(form, kPaTime, planetPage != kPageCharts || chartKind == 4);
  }
  Show(form, kPaFilterList, 0);
  // The body popup belongs to the 3D page only.
  if (planetPage != kPage3D) Show(form, kPaBodyTrigger, 0);
  DateTimeFormSetLocal();
  switch (planetPage) {
    case kPageEcliptic: DrawEclipticPage(); break;
    case kPageSunView: DrawSunViewPage(); break;
    case kPagePosition:
    case kPageInfo:
    case kPageRiseSet: DrawPlanetTablePage(); break;
    case kPageSkyView:
      // The Sky View page's chart area is erased before it is redrawn.
      EraseRectangle(&planetChartRect, 0);
      SetPopupList(kPaStepTrigger, kPaStepList, skyStepIndex);
      DrawSkyViewPage();
      break;
    case kPageCharts: DrawPlanetChartsPage(assistantYear, assistantMonth, chartKind); break;
    case kPageEvents:
      Show(form, kPaFilterTrigger, 1);
      DrawEventsPage();
      break;
    case kPage3D: {
      const Rectangle area{0, SY(24), planetScreenWidth, planetScreenHeight - SY(22) - SY(24)};
      SetForeColor(MakeColorRef(0, 0, 0));
      FillRectangle(&area, 0);
      Show(form, kPaChart, 0);
      Show(form, kPaTime, 0);
      Show(form, kPaDate, 0);
      Show(form, kPaBodyTrigger, 1);
      // The drag path uses RadiusBound instead, which lets row 0 grow to 280.
      sphereRadiusMax = planetScreenHeight > SY(320) ? 155 : 120;
      sphereRadius = std::min(sphereRadius, sphereRadiusMax);
      // With no body chosen, row 0 is drawn.
      const int row = std::max(GetListSelection(kPaBodyList), 0);
      DrawSpherePage(row, planetScreenWidth / 2, (planetScreenHeight - SY(22) - SY(24)) / 2 + SY(24), sphereRadius);
      break;
    }
    default: break;
  }
}

// Returns 1 for a control it handles, 0 otherwise. Selections equal to the current row return
// early without redrawing.
int PlanetAssistantHandleControl(int id) {
  HWND form = Form();
  switch (id) {
    case kPaPageList: {
      const int row = GetListSelection(kPaPageList);
      if (row < 0 || row > 9) return 1;
      // Phase is not a page here: the trigger goes back to the current page and the planet view
      // form opens, so planetPage stays unchanged.
      if (row == kPagePhase) {
        SetPopupList(kPaPageTrigger, kPaPageList, planetPage);
        SelectPhaseView();
        SwitchToForm(kPlanetViewFormId);
        return 1;
      }
      planetPage = row;
      // The Events and Charts controls are hidden before any page draws; the page that needs them
      // shows them again.
      for (int c : {kPaPeriodLabel, kPaEventList, kPaPeriodTrigger, kPaFilterTrigger, kPaFilterLabel, kPaKindTrigger})
        Show(form, c, 0);
      if (planetPage == kPage3D) sphereScrollX = sphereScrollY = 0;
      PlanetAssistantDrawPage();
      return 1;
    }
    case kPaKindList: {
      const int row = GetListSelection(kPaKindList);
      if (row < 0 || row == chartKind) return 1;
      chartKind = row;
      PlanetAssistantDrawPage();
      return 1;
    }
    case kPaFilterList: {
      const int row = GetListSelection(kPaFilterList);
      // A new filter only changes which rows show and how they sort, so the list is kept.
      if (row < 0 || row == eventFilter) return 1;
      eventFilter = row;
      PlanetAssistantDrawPage();
      return 1;
    }
    case kPaPeriodList: {
      const int row = GetListSelection(kPaPeriodList);
      if (row < 0 || row == periodIndex) return 1;
      periodIndex = row;
      // A new period changes the searched span, so the old results are freed.
      FreeEventList();
      PlanetAssistantDrawPage();
      return 1;
    }
    case kPaStepList: {
      const int row = GetListSelection(kPaStepList);
      // Even an unchanged step resets the view direction.
      if (row >= 0) skyStepIndex = row;
      skyViewAzimuth = skyViewAltitude = 0;
      PlanetAssistantDrawPage();
      return 1;
    }
    case kPaFieldList: {
      const int row = GetListSelection(kPaFieldList);
      if (row < 0 || row == skyZoomLevel) return 1;
      // The direction is taken from the old centre before the zoom changes. Afterwards the centre
      // returns to the middle of the chart.
      RecentreOnTapPoint();
      skyZoomLevel = row;
      SetPopupList(kPaFieldTrigger, kPaFieldList, row);
      SetChartFontSizes(row);
      PlanetAssistantDrawPage();
      skyCentreX = planetChartRect.x + planetChartRect.width / 2;
      skyCentreY = planetChartRect.y + planetChartRect.height / 2;
      return 1;
    }
    case kPaBodyList:
      sphereScrollX = sphereScrollY = 0;
      PlanetAssistantDrawPage();
      return 1;
    case kPaEventList:
      // The event's moment becomes the assistant's, its own.
      ChooseEventRow(GetListSelection(kPaEventList));
      DrawEventVisibilityMap();
      assistantFollows = false;
      return 1;
    case kPaDate:
    case kPaTime: {
      int s = 0;
      const CivilTime before = AssistantMoment();
      // A moved minute goes through DateChanged, which may free the Events list. Ok on the same
      // minute only updates the following state. After Cancel the page is still redrawn.
      if (DateTimeDialog(&assistantYear, &assistantMonth, &assistantDay, &assistantHour, &assistantMinute, &s)) {
        const CivilTime after = AssistantMoment();
        const bool follows = FollowsAfterDateBox(assistantFollows, before, after);
        if (!SameMinute(before, after))
          DateChanged(follows);
        else
          assistantFollows = follows;
        RewriteDate();
        RewriteTime();
      }
      PlanetAssistantDrawPage();
      return 1;
    }
    case kPaNow:
      // The clock's now follows the program's moment only while the program's time is the clock's.
      ClockDate();
      DateChanged(FollowsAfterNow());
      RewriteDate();
      RewriteTime();
      PlanetAssistantDrawPage();
      return 1;
    case kPaChart: {
      // The sky chart shows the program's moment with the planets listed,
      // the chosen event's planet selected; the assistant's own date stays
      // the assistant's.
      SelectObjects(7, 0, 27);
      currentSelection = 0;
      if (planetPage == kPageEvents && eventCount > 0) {
        const int row = GetListSelection(kPaEventList);
        if (row >= 0) {
          const int e = FirstFilteredEvent() + row;
          if (e < eventCount && eventRecords[e].body1 > 0) {
            for (int i = 0; i < selectionListCount && selectionPtr != nullptr; ++i)
              if (selectionPtr[i].number == eventRecords[e].body1 && selectionPtr[i].kind == 27) currentSelection = i;
          }
        }
      }
      SwitchToForm(kSkyChartFormId);
      return 1;
    }
    case kPaBack: GoBackForm(); return 1;
    case kPaHelp:
      // Phase and pages without a first help line show no alert.
      if (planetPage != kPagePhase && kHelp[planetPage].first != nullptr)
        ShowAlert(kHelp[planetPage].first, kHelp[planetPage].second);
      return 1;
    default: return 0;
  }
}

// Up, Down, Page Up and Page Down tilt the Sky View by a twenty-fifth of the field per step,
// divided by the screen scale; a 120° field at scale 1 moves 4.8°. The step repeats while the key
// is held, then queued keys are flushed.
int PlanetAssistantHandleKey(int key) {
  if (key == VK_PRIOR || key == VK_DOWN || key == VK_NEXT || key == VK_UP) {
    if (planetPage != kPageSkyView) return 0;
    const float F = ChartZoomFov(skyZoomLevel);
    const int s = std::max(GetScreenScale(), 1);
    const float step = F / (25.0f * static_cast<float>(s));
    const bool lower = key == VK_PRIOR || key == VK_DOWN;
    do {
      skyViewAltitude = lower ? std::max(skyViewAltitude - step, -90.0f) : std::min(skyViewAltitude + step, 90.0f);
      DrawSkyViewPage();
    } while (IsKeyDown(key));
    FlushKeyEvents();
    return 1;
  }
  // Left adds the chosen step's days and Right subtracts them. A step row outside 0 to 8 consumes
  // the key and changes nothing.
  if (key != VK_LEFT && key != VK_RIGHT) return 0;
  const int row = GetListSelection(kPaStepList);
  if (row < 0 || row > 8) return 1;
  do {
    skyStepIndex = row;
    StepDate(key == VK_LEFT ? skyStepDays[row] : -skyStepDays[row]);
    RewriteDate();
    skyViewAzimuth = skyViewAltitude = 0;
    PlanetAssistantDrawPage();
  } while (IsKeyDown(key));
  FlushKeyEvents();
  return 1;
}

// On the Sky View a pen down inside the chart resets the centre to the chart's middle and begins a
// possible drag.
int PlanetAssistantPenDown(int x, int y) {
  penDownX = x;
  penDownY = y;
  if (planetPage == kPageSkyView) {
    skyDragged = 0;
    const Rectangle& r = planetChartRect;
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
      skyCentreX = r.x + r.width / 2;
      skyCentreY = r.y + r.height / 2;
    }
  }
  return 1;
}

// Returns nonzero when it drew, and the caller then saves the screen. Each branch that acts moves
// penDownX/Y to the pen, so the next move counts only new pixels.
int PlanetAssistantPenMove(int x, int y) {
  const int dx = x - penDownX, dy = y - penDownY;
  switch (planetPage) {
    case kPageSkyView: {
      if (!skyDragged && std::abs(dx) < SX(4) && std::abs(dy) < SY(4)) return 0;
      skyDragged = 1;
      const float F = ChartZoomFov(skyZoomLevel);
      // One pixel turns the view by a 120th of the field; a 120° field at scale 1 gives 1° a
      // pixel.
      skyViewAzimuth += static_cast<float>(dx) * F / (120.0f * static_cast<float>(screenScaleX));
      skyViewAltitude += static_cast<float>(dy) * F / (120.0f * static_cast<float>(screenScaleY));
      skyViewAzimuth = std::fmod(skyViewAzimuth, 360.0f);
      if (skyViewAzimuth < 0) skyViewAzimuth += 360.0f;
      skyViewAltitude = std::clamp(skyViewAltitude, -90.0f, 90.0f);
      penDownX = x;
      penDownY = y;
      DrawSkyViewPage();
      return 1;
    }
    case kPageCharts: return DrawDateHeader(x, y, kPaDate, 0, assistantYear, assistantMonth);
    case kPage3D: {
      const int row = std::max(GetListSelection(kPaBodyList), 0);
      sphereRadiusMax = RadiusBound(row);
      sphereRadius = std::min(sphereRadius, sphereRadiusMax);
      skyDragged = 1;
      // Both results stay in [0, 360) even for negative sums; for example 10 + (-30) gives -20,
      // then 340.
      sphereScrollX = ((sphereScrollX + dx) % 360 + 360) % 360;
      sphereScrollY = ((sphereScrollY + dy) % 360 + 360) % 360;
      penDownX = x;
      penDownY = y;
      DrawSpherePage(row, planetScreenWidth / 2, (planetScreenHeight - SY(22) - SY(24)) / 2 + SY(24), sphereRadius);
      return 1;
    }
    case kPageSunView:
    case kPageInfo:
      // Each pixel of vertical travel is one day on these pages; on the pages below it is ten
      // minutes.
      if (dy == 0) return 0;
      StepDate(dy);
      penDownY = y;
      RewriteDate();
      PlanetAssistantDrawPage();
      return 1;
    case kPageEcliptic:
    case kPagePosition:
    case kPageRiseSet:
      if (dy == 0) return 0;
      StepMinutes(10 * dy);
      penDownY = y;
      RewriteDate();
      RewriteTime();
      PlanetAssistantDrawPage();
      return 1;
    default: return 0;
  }
}

// Only a stroke that never dragged counts as a tap: it picks the object under the pen and stores
// the point as the centre for the next zoom.
int PlanetAssistantPenUp(int x, int y) {
  if (planetPage == kPageSkyView) {
    if (skyDragged) {
      DrawSkyViewPage();
      return 1;
    }
    skyHitIndex = FindObjectAt(skyObjects, skyObjectCount, &planetChartRect, x, y, skyZoomLevel);
    skyCentreX = x;
    skyCentreY = y;
    return 1;
  }
  if (planetPage == kPageCharts) {
    DrawDateHeader(x, y, kPaDate, 0, assistantYear, assistantMonth);
    return 1;
  }
  return 0;
}

// Runs once per opening because of paOpen. It restores the chart preferences, frees the buffers
// and recomputes the selection count.
void PlanetAssistantClose() {
  if (!paOpen) return;
  SetChartTracks(0);
  prefs.chartObjNames = savedChartObjNames;
  prefs.chartType = savedChartType;
  prefs.chartViewOption = savedChartViewOption;
  paOpen = false;
  std::free(skyObjects);
  skyObjects = nullptr;
  FreeSphereMap();
  FreePlanetOffscreen();
  if (pageOffscreen != nullptr) DeleteDrawWindow(pageOffscreen);
  pageOffscreen = nullptr;
  selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
}
