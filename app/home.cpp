// The home form: its buttons and menus, the tonight panel, and the object
// selections started from it.
#include "app/home.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "state/moment.h"
#include "astro/angletext.h"
#include "ephem/moon_lit.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/startup.h"
#include "astro/sidereal.h"
#include "catalog/download.h"
#include "catalog/object.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "ephem/moon_phase.h"
#include "ephem/moon_riseset.h"
#include "ephem/sun.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"

using namespace platform;

// Redraw flag handed to the form description as its redraw flag. It starts at 1, and
// HomeFormReleaseControls raises it again each time the controls are released.
int homeRedrawPending = 1;
// Cleared by the first HomePainted that reaches it, so offerRestoreAlignment is called at most
// once per run. A paint that takes the first-run location branch returns before this flag is
// checked, so the offer waits for a later paint.
int alignmentOfferPending = 1;
// Zeroed in the struct's field order (moonFraction, backColor, textColor, displayHeight,
// displayWidth, siderealHours, originX, lineY); DrawTonightPanel fills every field before any of
// it is used for drawing.
TonightPanelState tonightPanel{0.0f, 0, 0, 0, 0, 0.0f, 0, 0};
// Filled by PanelText in drawing order and emptied at the start of each DrawTonightPanel. Past
// kTonightPanelTextMax entries, text is still drawn but no longer recorded.
TonightPanelText tonightPanelTexts[kTonightPanelTextMax] = {};
int tonightPanelTextCount = 0;

// First line of the Inf alert; ShowHelpAlert passes kHomeFirstRunText with it as the second line.
const char kHomeHelpText[] =
    "\x95 The Information button will give you help on each page.\n\x95 To go back from a page, press the "
    "title.\n\x95 To change the dates or hours, please click on the clock icon or on the fields that contain dates "
    "or hours.";
const char kHomeFirstRunText[] = "\x95 First set your location. Then try other Wizard icons.";

namespace {

// The home window handle, reached by the switcher through kHomeForm.window; code outside the
// form's own callbacks checks it for null before use.
HWND homeForm = nullptr;
int locationFormPending = 0;  // the first run opens the location form after the paint
ShellActivateInfo homeActivateInfo;

// One picture button. Setup, release, show and layout all loop over kButtons by id, and only id
// and bitmap reach the control calls.
struct ButtonPlace {
  int id;
  const char* caption;
  int bitmap;
  int x, y;
};
// Positions in dialog units of the 138 x 186 template.
const ButtonPlace kButtons[] = {
    {homeSky, "Sky", 5078, 1, 24},           {homePlanets, "Planet", 5037, 24, 24},
    {homeGalaxies, "Galaxy", 5031, 47, 24},  {homeNebulae, "Nebula", 5035, 70, 24},
    {homeGlobulars, "Cluster", 5033, 93, 24}, {homeOpenClusters, "OpenCluster", 5062, 115, 24},
    {homeMoon, "Moon", 5082, 1, 44},         {homeEclipse, "Eclipse", 6098, 1, 64},
    {homeSatellite, "Satellite", 6096, 1, 84}, {homeComet, "Comet", 5019, 1, 104},
    {homePlanetAssistant, "Planet", 5106, 115, 44}, {homeMars, "Mars", 6097, 115, 64},
    {homeJupiter, "Jup", 5101, 115, 84},     {homeSaturn, "Satu", 5102, 115, 104},
    {homeFind, "Find", 6105, 1, 124},        {homeLoad, "Load", 5105, 24, 124},
    {homeUserObjects, "UObj", 5065, 47, 124}, {homeUserSelection, "NT", 5110, 70, 124},
    {homeVazevOzerper, "M", 5066, 93, 124},  {homeObserverLog, "C", 5104, 115, 124},
};

// Items of dialog 1950 in dialog units: class, text, control id, style, x, y, width, height. Info
// and Clock are listed here but not in kButtons, so every loop over kButtons handles those two
// separately.
const DialogItem kHomeItems[] = {
    {kButtonClass, "Inf", homeInfo, kVis, 124, 1, 10, 10},
    {kButtonClass, "", homeClock, kVis, 39, 56, 10, 10},
    {kButtonClass, "Sky", homeSky, kVis, 1, 24, 17, 17},
    {kButtonClass, "Planet", homePlanets, kVis, 24, 24, 17, 17},
    {kButtonClass, "Galaxy", homeGalaxies, kVis, 47, 24, 17, 17},
    {kButtonClass, "Nebula", homeNebulae, kVis, 70, 24, 17, 17},
    {kButtonClass, "Cluster", homeGlobulars, kVis, 93, 24, 17, 17},
    {kButtonClass, "OpenCluster", homeOpenClusters, kVis, 115, 24, 17, 17},
    {kButtonClass, "Moon", homeMoon, kVis, 1, 44, 17, 17},
    {kButtonClass, "Eclipse", homeEclipse, kVis, 1, 64, 17, 17},
    {kButtonClass, "Satellite", homeSatellite, kVis, 1, 84, 17, 17},
    {kButtonClass, "Comet", homeComet, kVis, 1, 104, 17, 17},
    {kButtonClass, "Planet", homePlanetAssistant, kVis, 115, 44, 17, 17},
    {kButtonClass, "Mars", homeMars, kVis, 115, 64, 17, 17},
    {kButtonClass, "Jup", homeJupiter, kVis, 115, 84, 17, 17},
    {kButtonClass, "Satu", homeSaturn, kVis, 115, 104, 17, 17},
    {kButtonClass, "Find", homeFind, kVis, 1, 124, 17, 17},
    {kButtonClass, "Load", homeLoad, kVis, 24, 124, 17, 17},
    {kButtonClass, "UObj", homeUserObjects, kVis, 47, 124, 17, 17},
    {kButtonClass, "NT", homeUserSelection, kVis, 70, 124, 17, 17},
    {kButtonClass, "M", homeVazevOzerper, kVis, 93, 124, 17, 17},
    {kButtonClass, "C", homeObserverLog, kVis, 115, 124, 17, 17},
    // The three menus along the bottom edge; their lists drop upwards.
    {kButtonClass, "", homeToolsTrigger, kVis, 2, 170, 17, 11},
    {kListViewClass, "", homeToolsList, kListStyle, 2, 96, 70, 10},
    {kButtonClass, "", homeScopeTrigger, kVis, 61, 170, 17, 11},
    {kListViewClass, "", homeScopeList, kListStyle, 40, 106, 80, 10},
    {kButtonClass, "", homeSettingsTrigger, kVis, 119, 170, 17, 11},
    {kListViewClass, "", homeSettingsList, kListStyle, 64, 106, 72, 10},
};
// The item count comes from the array size, so adding a row to kHomeItems needs no other change
// here.
const DialogTemplate kHomeTemplate{kHomeDialogId, 0, 0, 0, 138, 186, "Noctivane", kHomeItems,
                                   static_cast<int>(sizeof kHomeItems / sizeof kHomeItems[0])};

// The Tools handler dispatches on the selected row index, so the order here must match its case
// numbers (0 NightMode through 6 Quit).
const char* const kToolsRows[] = {"NightMode", "Ephemeris", "Twilight", "CompassChart", "Day/Night", "CheckList",
                                  "Quit"};
// Matched by index to the kForms table in the Scope handler; both have six entries in the same
// order.
const char* const kScopeRows[] = {"ScopeControl",  "2 StarsAlignment", "N StarsAlignment",
                                  "PolarAlignment", "DSLRControl",    "CCD"};
// The Settings handler compares these exact strings, so renaming an entry here means renaming it
// there too.
const char* const kSettingsRows[] = {"Date & Time",       "Location",    "Preferences",
                                     "Sync Comet & Sat.", "Sync Images", "About"};

// One bottom menu: its trigger button, its dropped list, the trigger's bitmap, and the rows with
// their count.
struct Popup {
  int trigger, list, bitmap;
  const char* const* rows;
  int count;
};
// The counts 7, 6 and 6 are written by hand and must equal the lengths of the row arrays, since
// HomeSetUp reads that many rows.
const Popup kPopups[] = {
    {homeToolsTrigger, homeToolsList, 6111, kToolsRows, 7},
    {homeScopeTrigger, homeScopeList, 6112, kScopeRows, 6},
    {homeSettingsTrigger, homeSettingsList, 6113, kSettingsRows, 6},
};

// True for Info, Clock and the 20 kButtons ids. The trigger and list ids fail this test;
// HomeCommand checks them first.
bool IsButtonId(int id) {
  if (id == homeInfo || id == homeClock) return true;
  for (const ButtonPlace& b : kButtons)
    if (b.id == id) return true;
  return false;
}

// A location counts as unset only when both latitude and longitude are exactly zero. Both
// selection entry points stop with an alert in that case.
bool NoLocation() { return currentLocation.latitude == 0.0f && currentLocation.longitude == 0.0f; }

// Text drawn with its baseline on lineY.
void PanelText(const char* text, int x) {
  // The record keeps the baseline (lineY), while the text itself is drawn SY(10) higher. With
  // lineY 100 and a scale of 1, the text is drawn at 90 but recorded at 100.
  if (tonightPanelTextCount < kTonightPanelTextMax) {
    TonightPanelText& t = tonightPanelTexts[tonightPanelTextCount++];
    t.x = x;
    t.y = tonightPanel.lineY;
    snprintf(t.text, sizeof t.text, "%s", text);
  }
  DrawTextSmall(text, static_cast<int>(strlen(text)), x, tonightPanel.lineY - SY(10));
}

// Label at originX+SX(20), value at originX+SX(55), then lineY moves down SY(13). Every panel line
// goes through the shared lineY, so lines are laid out strictly in call order.
void PanelLine(const char* label, const char* value) {
  PanelText(label, tonightPanel.originX + SX(20));
  PanelText(value, tonightPanel.originX + SX(55));
  tonightPanel.lineY += SY(13);
}

// HoursToClockMinute splits decimal hours into h and m. With h 6 and m 30, out becomes ": 06h30",
// including the leading colon the panel labels rely on.
void FormatHours(char* out, std::size_t size, double hours) {
  int h = 0, m = 0;
  HoursToClockMinute(hours, &h, &m);
  snprintf(out, size, ": %02dh%02d", h, m);
}

void ShowHelpAlert() { ShowAlert(kHomeHelpText, kHomeFirstRunText); }

void ShowNetworkAlert() {
  ShowNetworkProblem();
}

// The program's moment in the date and time box: a moment moved there and
// accepted is a time set by hand; Now accepted gives the time back to the
// clock; Ok on the moment as it was changes nothing.
void OpenDateTime() {
  // ProgramMoment fills these variables, and the dialog then writes back into the same variables;
  // `shown` keeps a copy of the values from before the dialog for the comparison.
  int year, month, day, hour, minute, second;
  ProgramMoment(&year, &month, &day, &hour, &minute, &second);
  const CivilTime shown{year, month, day, hour, minute, second};
  // Nothing changes unless the dialog returns true and was not cancelled.
  if (DateTimeDialog(&year, &month, &day, &hour, &minute, &second) && !DateTimeDialogCancelled()) {
    const CivilTime chosen{year, month, day, hour, minute, second};
    // Now takes precedence over any edited field. Otherwise a change in any field, seconds
    // included, sets the moment, but the new moment is always stored with 0 seconds.
    if (DateTimeDialogTookNow())
      SetProgramMomentToClock();
    else if (chosen.year != shown.year || chosen.month != shown.month || chosen.day != shown.day ||
             chosen.hour != shown.hour || chosen.minute != shown.minute || chosen.second != shown.second)
      SetProgramMoment(year, month, day, hour, minute, 0);
  }
  // The panel is redrawn whether or not anything changed. Drawing, then SaveScreen, then
  // invalidating lets the buttons paint over the new picture.
  if (homeForm != nullptr && IsWindow(homeForm)) {
    BindFormAsDrawTarget(homeForm);
    DrawTonightPanel();
    SaveScreen();
    InvalidateRect(homeForm, nullptr, false);
  }
}

// Empties the first n slots of the selection list.
void EmptySelection() {
  // The list is allocated on first use. If allocation still fails, only the count is reset.
  if (selectionPtr == nullptr) AllocSelection();
  if (selectionPtr != nullptr) {
    int n = GetListCapacity();
    // Only slots that fit both the list capacity and selectionCapacity are cleared; the smaller
    // limit wins.
    if (n > selectionCapacity) n = selectionCapacity;
    for (int i = 0; i < n; ++i) selectionPtr[i].number = -1;
  }
  selectionListCount = 0;
}

}  // namespace

// ---- the form ---------------------------------------------------------------------------------
namespace {

// Rows are added last to first. The Tools and Scope handlers read the selected row index against
// kToolsRows order and kForms, while Settings reads the row's text, so any change to how rows are
// added affects the first two handlers but not the third.
void HomeSetUp(HWND form) {
  InitButton(form, homeInfo, 4998, 0, 0);
  InitButton(form, homeClock, 120, 0, 0);
  for (const ButtonPlace& b : kButtons) InitButton(form, b.id, b.bitmap, 0, 0);
  for (const Popup& p : kPopups) {
    for (int i = p.count - 1; i >= 0; --i) AddListItem(form, p.list, p.rows[i]);
    InitPopup(form, p.trigger, p.list, p.count, 0, -1);
    SetPopupBitmap(form, p.trigger, p.bitmap, 0, 0);
    SetPopupFlag(form, p.trigger, 0);
  }
}

// After a paint: the first-run visit to the location form and the offer of
// the saved alignment wait until the home form is on the screen.
void HomePainted(HWND) {
  // The location branch returns right away, so the help alert and the switch happen only after a
  // paint has ended, as DrawTonightPanel requires.
  if (locationFormPending) {
    locationFormPending = 0;
    ShowHelpAlert();
    SwitchToForm(kLocationFormId);
    return;
  }
  if (alignmentOfferPending) {
    alignmentOfferPending = 0;
    if (formServices.offerRestoreAlignment) formServices.offerRestoreAlignment();
  }
}

// 300000 ms: the panel is refreshed every five minutes.
unsigned HomeTimerPeriod() { return kHomeTimerMs; }

// Paints directly from the timer. RefreshHomeTime redraws only while the moment follows the clock.
// EndPaint runs even when BeginPaint gives no device context.
void HomeTimer(HWND form) {
  InvalidateRect(form, nullptr, false);
  PaintStruct ps;
  Dc* dc = BeginPaint(form, &ps);
  if (dc != nullptr) {
    SetDrawWindowDC(form, dc);
    RefreshHomeTime();
    SaveScreen();
  }
  EndPaint(form, &ps);
  // The buttons lie over the panel: they paint again over the new picture.
  InvalidateRect(form, nullptr, false);
}

// For a trigger, listId names the list that was picked, and 0 means no pick, which is reported as
// unhandled. Only that path sets *result.
bool HomeCommand(HWND form, int id, int listId, LRESULT* result) {
  if (id == homeToolsTrigger || id == homeScopeTrigger || id == homeSettingsTrigger) {
    if (listId == 0) return false;
    BindFormAsDrawTarget(form);
    HomeFormHandleCommand(listId);
    *result = 1;
    return true;
  }
  // The saved screen is freed and replaced with the current picture before the command runs.
  // Button commands report handled without touching *result.
  if (IsButtonId(id)) {
    FreeSavedScreen();
    BindFormAsDrawTarget(form);
    SaveScreen();
    HomeFormHandleCommand(id);
    return true;
  }
  return false;
}

// The switcher drives the form through this description: HomeFormInit draws, the timer refreshes,
// release kills the timer, and closing the home form quits the program.
const FormDesc kHomeForm{
    .formId = kHomeFormId,
    .dialog = &kHomeTemplate,
    .titleId = -1,
    .window = &homeForm,
    .redraw = &homeRedrawPending,
    .activate = &homeActivateInfo,
    .setUp = HomeSetUp,
    .layout = HomeFormLayout,
    .draw = HomeFormInit,
    .painted = HomePainted,
    .ownBackground = true,
    .done = FormDone::kQuit,
    .command = HomeCommand,
    .timerId = kHomeTimerId,
    .timerPeriod = HomeTimerPeriod,
    .timer = HomeTimer,
    .release = HomeFormReleaseControls,
    .shows = kShowsProgramState,  // the tonight panel, worked out at each opening
};

}  // namespace

void RegisterHomeForm() { RegisterForm(kHomeForm); }

// The timer is killed first so no refresh runs on released controls. The redraw flag is raised so
// the next opening draws again.
void HomeFormReleaseControls(HWND form) {
  KillTimer(form, kHomeTimerId);
  homeRedrawPending = 1;
  ReleaseControl(form, homeInfo);
  ReleaseControl(form, homeClock);
  for (const ButtonPlace& b : kButtons) ReleaseControl(form, b.id);
  for (const Popup& p : kPopups) ReleaseControl(form, p.trigger);
}

// The form is pushed onto the history, and the display extent is read before DrawTonightPanel.
// Controls are shown only once the window exists.
void HomeFormInit() {
  PushFormHistory(kHomeFormId);
  GetDisplayExtent(&tonightPanel.displayWidth, &tonightPanel.displayHeight);
  DrawTonightPanel();
  if (homeForm != nullptr) {
    ShowObject(homeForm, homeInfo);
    ShowObject(homeForm, homeClock);
    for (const ButtonPlace& b : kButtons) ShowObject(homeForm, b.id);
    for (const Popup& p : kPopups) ShowObject(homeForm, p.trigger);
  }
}

// When GetLayoutDelta gives false, nothing moves. With dx 40 and dy 20: Info moves 40 right and
// stays at the right edge; the buttons and triggers move 20 right and 10 down to stay centred; the
// lists move only 20 right.
void HomeFormLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  MoveObject(form, homeInfo, dx, 0, 0, 0);
  MoveObject(form, homeClock, dx / 2, dy / 2, 0, 0);
  for (const ButtonPlace& b : kButtons) MoveObject(form, b.id, dx / 2, dy / 2, 0, 0);
  for (const Popup& p : kPopups) {
    MoveObject(form, p.trigger, dx / 2, dy / 2, 0, 0);
    MoveObject(form, p.list, dx / 2, 0, 0, 0);
  }
}

void RefreshHomeTime() {
  // A moment set by hand is left alone, so the periodic timer never overwrites it.
  if (!ProgramMomentIsNow()) return;
  FollowProgramClock();
  DrawTonightPanel();
}

// ---- commands -------------------------------------------------------------------------------
int HomeFormHandleCommand(int id) {
  // Returns 1 for every id it knows, even when a menu has no valid row, and 0 for any other id.
  switch (id) {
    case homeSky:
      // With an empty selection, the default stars are loaded and every visible object is
      // selected, which ends on the sky chart. Otherwise the chart opens on the existing list
      // unchanged.
      if (selectionListCount <= 0) {
        LoadDefaultStars(0);
        SelectVisibleObjects(0, 0, 0);
      } else {
        SwitchToForm(kSkyChartFormId);
      }
      return 1;
    // Each call passes kindGroup, catalog and kind; SelectionWaitText picks the wait message from
    // the first two, here "visible Planets.".
    case homePlanets: SelectVisibleObjects(7, 45, 27); return 1;
    case homeGalaxies: SelectVisibleObjects(3, 0, 0); return 1;
    case homeNebulae: SelectVisibleObjects(4, 0, 0); return 1;
    case homeGlobulars: SelectVisibleObjects(1, 0, 2); return 1;
    case homeOpenClusters: SelectVisibleObjects(1, 0, 6); return 1;
    // Catalog 63 gives the wait text "visible personal objects.".
    case homeUserSelection: SelectVisibleObjects(0, 63, 0); return 1;
    case homePlanetAssistant: SwitchToForm(kPlanetsAssistantFormId); return 1;
    case homeMars:
    case homeJupiter:
    case homeSaturn:
      // Mars passes 4, Jupiter 5 and Saturn 6. The planet view form opens even when the service is
      // absent.
      if (formServices.selectPlanetView) formServices.selectPlanetView(id == homeMars ? 4 : id == homeJupiter ? 5 : 6);
      SwitchToForm(kPlanetViewFormId);
      return 1;
    case homeMoon: SwitchToForm(kMoonAssistantFormId); return 1;
    case homeEclipse: SwitchToForm(kEclipseAssistantFormId); return 1;
    case homeSatellite: SwitchToForm(kSatellitesAssistantFormId); return 1;
    case homeComet: SwitchToForm(kOrbitAssistantFormId); return 1;
    case homeFind: SwitchToForm(kObjectInfoFormId); return 1;
    case homeLoad: OpenFinder(kHomeFormId, -1); return 1;
    case homeUserObjects: SwitchToForm(kListManagerFormId); return 1;
    case homeVazevOzerper: SwitchToForm(kVazevOzerperFormId); return 1;
    case homeObserverLog: SwitchToForm(kObserverLogFormId); return 1;
    case homeInfo: ShowHelpAlert(); return 1;
    case homeClock: OpenDateTime(); return 1;
    case homeToolsList: {
      const int row = GetListSelection(homeToolsList);
      switch (row) {
        case 0: {
          // The night mode dialog is modal; the active form is saved before it and restored after,
          // so the form that was active stays active.
          HWND active = GetActiveForm();
          NightModeDialog();
          SetActiveForm(active);
          return 1;
        }
        case 1: SwitchToForm(kEphemerisAssistantFormId); return 1;
        case 2: SwitchToForm(kRiseSetGraphFormId); return 1;
        case 3: SwitchToForm(kCompassChartFormId); return 1;
        case 4: SwitchToForm(kDayNightFormId); return 1;
        case 5: SwitchToForm(kCheckList1FormId); return 1;
        // Quit is posted rather than run here, so it takes effect only after this handler has
        // returned.
        case 6: PostMessage(mainWindow, WM_COMMAND, static_cast<WPARAM>(cmdQuit), 0); return 1;
        default: return 1;
      }
    }
    case homeScopeList: {
      static const int kForms[] = {kScopeControlFormId, kTwoStarAlignFormId,  kNStarAlignFormId,
                                   kPolarAssistantFormId, kCameraControlFormId, kCcdAssistantFormId};
      const int row = GetListSelection(homeScopeList);
      // A row of -1 or 6 and above opens nothing.
      if (row >= 0 && row < 6) SwitchToForm(kForms[row]);
      return 1;
    }
    case homeSettingsList: {
      // Dispatched by the entry's text, whatever row it occupies.
      const int row = GetListSelection(homeSettingsList);
      HWND list = homeForm ? GetDlgItem(homeForm, homeSettingsList) : nullptr;
      char entry[64] = "";
      // With no row picked or no home window, nothing happens. The row's text is read into a
      // 64-byte buffer and compared exactly.
      if (row < 0 || list == nullptr) return 1;
      ListViewGetItemText(list, row, entry, sizeof entry);
      if (std::strcmp(entry, "Date & Time") == 0) {
        OpenDateTime();
      } else if (std::strcmp(entry, "Location") == 0) {
        SwitchToForm(kLocationFormId);
      } else if (std::strcmp(entry, "Preferences") == 0) {
        SwitchToForm(kPref1FormId);
      } else if (std::strcmp(entry, "Sync Comet & Sat.") == 0) {
        if (CheckInternetConnection()) {
          // The flag is cleared before the comet update. If that download sets it, the satellite
          // update is skipped.
          fetchCancelled = 0;
          if (formServices.updateComets) formServices.updateComets(3);
          // A cancel of the comet download is a cancel of the whole sync.
          if (formServices.updateTLEs && !fetchCancelled) formServices.updateTLEs(2);
        } else {
          ShowNetworkProblem(
              "Without it, the satellites' Import reads element sets from a memo, and the mkcomets and "
              "mksatellites tools (see the README) build the comet and satellite databases from text files.");
        }
        // The network is marked down after the sync, whether or not the connection check passed.
        SetNetworkUp(0);
      } else if (std::strcmp(entry, "Sync Images") == 0) {
        if (CheckInternetConnection()) {
          if (formServices.requestImageSync) formServices.requestImageSync();
          // The Pref7 form opens after the request even when the image service is absent.
          SwitchToForm(kPref7FormId);
        } else {
          ShowNetworkAlert();
        }
        SetNetworkUp(0);
      } else if (std::strcmp(entry, "About") == 0) {
        ShowAlert("Noctivane 3.1.4 Pocket PC", "");
      }
      return 1;
    }
    default:
      return 0;
  }
}

// ---- selections --------------------------------------------------------------------------------
const char* SelectionWaitText(int kindGroup, int catalog) {
  // Group 0 is split by catalog, and other groups ignore the catalog. For example, (0, 40) gives
  // "visible Messiers." and (1, anything) gives "visible Globular Clusters.". An unknown group
  // repeats the first line.
  switch (kindGroup) {
    case 0:
      switch (catalog) {
        case 40: return "visible Messiers.";
        case 9: return "visible Caldwells.";
        case 12: return "visible comets.";
        case 25: return "visible Herschels.";
        case 49: return "visible best SAC Objects.";
        case 54: return "visible bright stars.";
        case 63: return "visible personal objects.";
        default: return "all visible objects.";
      }
    case 1: return "visible Globular Clusters.";
    case 3: return "visible Galaxies.";
    case 4: return "visible Nebulae.";
    case 6: return "visible Multiple Stars.";
    case 7: return "visible Planets.";
    default: return "Please wait, selecting";
  }
}

bool KeepUsersList() {
  // The question is asked only when the user edited the list by hand and it still holds records.
  // Otherwise it returns false, and the list may be replaced without asking.
  if (!selectionEditedByUser || selectionRecordCount <= 0) return false;
  char line1[96];
  // "object" is plural for every count except 1.
  snprintf(line1, sizeof line1, "Replace your observing list (%d object%s)?", static_cast<int>(selectionRecordCount),
           selectionRecordCount == 1 ? "" : "s");
  // AskYesNo is true for No.
  return AskYesNo(line1, "You changed it by hand; to keep it, answer No and save it in the ListManager first.");
}

void SelectVisibleObjects(int kindGroup, int catalog, int kind) {
  // The location check comes before the question about the user's list, so no question is asked
  // when the search cannot run.
  if (NoLocation()) {
    ShowAlert("Please set your location first!", "");
    return;
  }
  if (KeepUsersList()) return;
  // The clock button is hidden so it does not show over the wait box.
  if (homeForm != nullptr) HideObject(homeForm, homeClock);
  selectionCategory = 0;

  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  // Box 140 by 60, centred horizontally at SY(126). On a 240-wide screen at scale 1, it starts at
  // x 50.
  const Rectangle box{(width - SX(140)) / 2, SY(102 + 24), SX(140), SY(60)};
  const ColorRef previousFore = SetForeColor(0);
  FillRectangle(&box, 0);
  // Text colour 1 stands in when no panel drawing has set textColor yet. Each colour is restored
  // in reverse order after the two lines are drawn.
  const ColorRef previousText = SetTextColorRef(tonightPanel.textColor != 0 ? tonightPanel.textColor : 1);
  const ColorRef previousBack = SetBackColor(0);
  const char* first = "Please wait, selecting";
  const char* second = SelectionWaitText(kindGroup, catalog);
  DrawTextSmall(first, static_cast<int>(strlen(first)), box.x + SX(10), box.y + SY(5));
  DrawTextSmall(second, static_cast<int>(strlen(second)), box.x + SX(10), box.y + SY(18));
  SetTextColorRef(previousText);
  SetBackColor(previousBack);
  SetForeColor(previousFore);

  // The box is drawn before the search, so it is the picture on screen while SelectObjects works.
  SelectObjects(kindGroup, catalog, kind);
  SwitchToForm(kSkyChartFormId);
}

void SelectObjects(int kindGroup, int catalog, int kind) {
  // The selection is emptied and the edited-by-hand flag cleared before the search, so the new
  // result is not treated as the user's list. Catalog 12 searches with magnitude 2 and every other
  // catalog with 0.
  if (formServices.initSelectionContext) formServices.initSelectionContext(kindGroup, catalog, kind);
  EmptySelection();
  selectionEditedByUser = false;
  selectionCriteria.magnitude = static_cast<int16_t>(catalog == 12 ? 2 : 0);
  if (formServices.searchObjects) formServices.searchObjects();
  // The chart is centred on the first result only when at least one object was found.
  if (selectionListCount > 0 && selectionPtr != nullptr && chartServices.centreOn)
    chartServices.centreOn(selectionPtr[0].ra, selectionPtr[0].dec);
}

// Unlike SelectObjects, this does not empty the list or reset the edited flag. It keeps
// currentSelection across the search and sets magnitude only for catalog 12.
void ReselectObjects(int kindGroup, int catalog, int kind) {
  const int32_t kept = currentSelection;
  if (formServices.initSelectionContext) formServices.initSelectionContext(kindGroup, catalog, kind);
  if (catalog == 12) selectionCriteria.magnitude = 2;
  if (formServices.searchObjects) formServices.searchObjects();
  currentSelection = kept;
}

void SelectTonightBest() {
  if (NoLocation()) {
    ShowAlert("Please set your location first!", "");
    return;
  }
  if (KeepUsersList()) return;
  selectionCategory = 0;
  // The chart type is forced to 3 for the whole selection and restored before the list is sorted.
  const int32_t savedChartType = prefs.chartType;
  prefs.chartType = 3;
  SelectObjects(0, 45, 0);
  static const int kCatalogs[] = {12, 40, 9, 25, 49, 29, 42, 41, 51};
  // SelectObjects leaves magnitude 0 for catalog 45; it is raised to 6 here. The nine catalogs are
  // then searched in turn without emptying the list between them.
  selectionCriteria.magnitude = 6;
  for (int catalog : kCatalogs) {
    selectionCriteria.catalog = static_cast<int16_t>(catalog);
    if (formServices.searchObjects) formServices.searchObjects();
  }
  // Magnitude, catalog and elevation are cleared so later searches start from the defaults.
  selectionCriteria.magnitude = 0;
  selectionCriteria.catalog = 0;
  selectionCriteria.elevation = 0;
  prefs.chartType = savedChartType;
  SortSelection();
  SwitchToForm(kVazevOzerperFormId);
}

// ---- the tonight panel ----------------------------------------------------------------------------
void DrawTonightPanel() {
  InitDatabases(0);
  // The screen as it is now: a window resized since the form opened draws
  // the panel on its new extent.
  GetDisplayExtent(&tonightPanel.displayWidth, &tonightPanel.displayHeight);

  // Night mode builds the text colour from GetNightRedLevel; otherwise a fixed colour is used.
  const RgbColor text = prefs.nightMode != 0 ? RgbColor{0, static_cast<uint8_t>(GetNightRedLevel()), 0, 0}
                                             : RgbColor{0, 250, 250, 0};
  tonightPanel.textColor = RgbToColorRef(&text);
  tonightPanel.backColor = 0;
  // Centres a 240-unit square. With width 480 and scale 1, originX = (480−240)/2 + 70 = 190. lineY
  // uses screenScaleX for the square and screenScaleY for the offset, so with height 320 at scale
  // 1 it is 40 + 48 = 88.
  tonightPanel.originX =
      (tonightPanel.displayWidth - static_cast<int>(240 * screenScaleX)) / 2 + static_cast<int>(70 * screenScaleX);
  tonightPanel.lineY =
      (tonightPanel.displayHeight - static_cast<int>(240 * screenScaleX)) / 2 + static_cast<int>(48 * screenScaleY);

  // The record is reset here, so tonightPanelTexts holds only this drawing's texts.
  tonightPanelTextCount = 0;
  const Rectangle all{0, 0, tonightPanel.displayWidth, tonightPanel.displayHeight};
  const ColorRef previousFore = SetForeColor(0);
  FillRectangle(&all, 0);
  SetForeColor(previousFore);
  const ColorRef previousText = SetTextColorRef(tonightPanel.textColor);
  const ColorRef previousBack = SetBackColor(0);

  // Place and date.
  char date[kDateTextSize];
  FormatDate(date, sizeof date, curDay, curMonth, curYear);
  char line[96];
  // The location name is cut to 11 characters so the date fits on the same line.
  if (currentLocation.name[0] != '\0')
    snprintf(line, sizeof line, "%.11s, %s", currentLocation.name, date);
  else
    snprintf(line, sizeof line, "No Location, %s", date);
  PanelText(line, tonightPanel.originX);
  // PanelText does not advance, so the step to the next line is taken by hand here.
  tonightPanel.lineY += SY(13);

  // DrawHomeClock sets its own colours; they are set again here for the Sun and Moon lines.
  DrawHomeClock();
  SetTextColorRef(tonightPanel.textColor);
  SetBackColor(0);

  // The Sun.
  DrawResBitmap(4049, tonightPanel.originX, tonightPanel.lineY - SY(10));
  double rise = 0, transit = 0, set = 0, night = 0;
  SunRiseSet(curYear, curMonth, curDay, &rise, &transit, &set, &night);
  // A night start past midnight wraps around: 25.5 becomes 1.5. A negative value stays negative
  // and shows as dashes.
  night = std::fmod(night, 24.0);
  char value[32];
  if (rise >= 0)
    FormatHours(value, sizeof value, rise);
  else
    snprintf(value, sizeof value, ":  -----");
  PanelLine("Rise", value);
  if (set >= 0)
    FormatHours(value, sizeof value, set);
  else
    snprintf(value, sizeof value, ":  -----");
  PanelLine("Set", value);
  // Values of 23.99 and above show dashes, as does any negative value.
  if (night >= 0 && night < 23.99)
    FormatHours(value, sizeof value, night);
  else
    snprintf(value, sizeof value, ":  -----");
  PanelLine("Night", value);

  // The Moon.
  // The lit part of the disc as the Moon assistant shows it, at this moment;
  // waxing or waning from the hour around it.
  int age = 0;
  // The fraction comes from the lit-part calculation at the program's moment. MoonPhase is used
  // only to compare hours.
  const Site site = ProgramSite();
  const Options options = ProgramOptions();
  const float fraction = static_cast<float>(MoonLitFraction(
      site, LocalInstant(site, curYear, curMonth, curDay, curHour, curMinute, curSecond, options), options));
  tonightPanel.moonFraction = fraction;
  const double now = MoonPhase(curYear, curMonth, curDay, curHour, &age);
  bool waxing;
  // Hours below 22 compare with the next hour; hours 22 and 23 compare with the previous one. At
  // hour 10, waxing means the phase at 11 is above the phase at 10.
  if (curHour < 22)
    waxing = MoonPhase(curYear, curMonth, curDay, curHour + 1, &age) > now;
  else
    waxing = MoonPhase(curYear, curMonth, curDay, curHour - 1, &age) < now;
  int picture;
  // Above 0.996 and below 0.004 use their own pictures. Otherwise a fraction of 0.5 picks 6051+3 =
  // 6054 when waxing and 6062−3 = 6059 when waning.
  if (fraction > 0.996f)
    picture = 6064;
  else if (fraction < 0.004f)
    picture = 6065;
  else
    picture = waxing ? 6051 + static_cast<int>(6 * fraction) : 6062 - static_cast<int>(6 * fraction);
  DrawIconScaled(picture, tonightPanel.originX, tonightPanel.lineY - SY(10), 0);

  double moonRise = 0, moonTransit = 0, moonSet = 0;
  MoonRiseSetNextDay(curYear, curMonth, curDay, &moonRise, &moonTransit, &moonSet);
  // A rise or set the day lacks comes from the next day (24 and more); a
  // Moon up all day has rise 0 and set 23.99, one down all day 0 and 0.
  const bool noRise = moonRise < 0 || moonRise == 0;
  const bool noSet = moonSet < 0 || (moonRise == 0 && moonSet == 0);
  // When the set comes before the rise, the Set line is drawn first. With set 10 and rise 25.3
  // (next day), Set comes first and the rise is shown as 1.3 hours after fmod.
  const bool setFirst = !noRise && !noSet && moonSet < moonRise;
  char riseText[32], setText[32];
  if (noRise)
    snprintf(riseText, sizeof riseText, ": None");
  else
    FormatHours(riseText, sizeof riseText, std::fmod(moonRise, 24.0));
  if (noSet)
    snprintf(setText, sizeof setText, ": None");
  else
    FormatHours(setText, sizeof setText, std::fmod(moonSet, 24.0));
  if (setFirst) {
    PanelLine("Set", setText);
    PanelLine("Rise", riseText);
  } else {
    PanelLine("Rise", riseText);
    PanelLine("Set", setText);
  }
  // Rounded once, as every Moon percentage of the program.
  tonightPanel.moonFraction = fraction * 100.0f;
  snprintf(value, sizeof value, ": %d%%", MoonLitPercent(fraction));
  PanelLine("Phase", value);

  SetTextColorRef(previousText);
  SetBackColor(previousBack);
  // Set on the first run's drawing only; HomePainted acts on locationFormPending after the paint.
  if (firstRunPending) {
    firstRunPending = 0;
    // The alert runs a message loop of its own and the switch closes this
    // form: both wait until the paint has ended.
    locationFormPending = 1;
  }
}

void DrawHomeClock() {
  SetTextColorRef(tonightPanel.textColor != 0 ? tonightPanel.textColor : 1);
  SetBackColor(0);
  // The value is stored in the panel state; the LST line is read from it further down.
  tonightPanel.siderealHours = static_cast<float>(LocalSiderealTime(
      curYear, curMonth, curDay, curHour, curMinute, curSecond, currentLocation.longitude, currentLocation.gmtOffset));

  // A time that is not now (set by hand) says so.
  char value[32];
  // The comparison drops the seconds, so "set" appears only when the date, hour or minute differs
  // from now.
  snprintf(value, sizeof value, ": %02dh%02d%s", curHour, curMinute,
           MomentIsNow(CivilTime{curYear, curMonth, curDay, curHour, curMinute, 0}) ? "" : " set");
  PanelLine("Local", value);

  int year = curYear, month = curMonth, day = curDay, hour = curHour, minute = curMinute;
  // AddMinutes takes minutes, so the GMT offset is subtracted as minutes to get UT.
  AddMinutes(&year, &month, &day, &hour, &minute, -currentLocation.gmtOffset);
  // Year, month and day are packed into one ordered number (months below 13, days below 32). A UT
  // day earlier than the local day marks " <", and a later one marks " >".
  const long utDate = (static_cast<long>(year) * 13 + month) * 32 + day;
  const long localDate = (static_cast<long>(curYear) * 13 + curMonth) * 32 + curDay;
  const char* mark = utDate < localDate ? " <" : utDate > localDate ? " >" : "";
  snprintf(value, sizeof value, ": %02dh%02d%s", hour, minute, mark);
  PanelLine("UT", value);

  // Truncated, not rounded: 13.75 hours gives 13 and int(825 − 780) = 45, shown as ": 13h45".
  const int lstHours = static_cast<int>(tonightPanel.siderealHours);
  const int lstMinutes = static_cast<int>(tonightPanel.siderealHours * 60 - lstHours * 60);
  snprintf(value, sizeof value, ": %02dh%02d", lstHours, lstMinutes);
  PanelLine("LST", value);
}
