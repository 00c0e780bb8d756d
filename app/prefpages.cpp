// Preference pages 1/7 to 4/7 and what all seven pages share.
#include "app/prefpages.h"

#include "drawing/formstyle.h"
#include "app/startup.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "state/moment.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/prefpages2.h"
#include "app/prefs_store.h"
#include "catalog/database.h"
#include "catalog/eyepieces.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "platform/win/controls.h"
#include "scope/encoder.h"
#include "scope/serial.h"

using namespace platform;

// Builds, registers and runs preference pages 1 to 4 and the parts all seven pages share.
// RegisterPrefPageForms builds each page's dialog template once with PageBuilder, then registers
// descriptions from PrefPageForm, which adds the common set-up, layout, command routing and
// release to a page's own hooks. A page's setup fills its popups and tracks the controls it makes;
// its load writes prefs into them and sets prefsPageSaveFn; its save reads the rows back and calls
// SavePrefs. The numbered page buttons save the open page through prefsPageSaveFn before
// switching, while Ok saves and goes back.
void (*prefsPageSaveFn)() = nullptr;
// Redraw flags of pages 1 to 4, given to their forms; TakeOverOpenPrefPage treats 0 as a page
// whose values have been loaded.
int pref1FirstPaint = 0, pref2FirstPaint = 0, pref3FirstPaint = 0, pref4FirstPaint = 0;

// Trigger ids of the zoom popups on page 4, each list id being its trigger plus 1. The star
// triggers serve levels 5 to 9; the object and view triggers serve levels 0 to 9 in array order.
const int kZoomStarTriggers[5] = {1624, 1626, 1628, 1630, 1632};
const int kZoomObjectTriggers[10] = {1660, 1658, 1656, 1652, 1654, 1638, 1640, 1642, 1644, 1646};
const int kZoomViewTriggers[10] = {1662, 1664, 1666, 1668, 1670, 1672, 1674, 1676, 1678, 1680};

namespace {

// ---- rows of the lists -------------------------------------------------------------
const char* const kDriveRows[] = {"None",           "AAM Skyvector",     "AutoStar",    "BBox",
                                  "Dave Ek",        "LX200",             "Magellan-I",  "Magellan-II",
                                  "NexStar 5&8",    "NexStar old GT",    "NexStarGPS,GT,CGE", "NGC-Max",
                                  "Ouranos",        "ServoCat",          "Takahashi",   "Ultima2000",
                                  "Intelliscope",   "Losmandy",          "SiderealTech", "SkyCommander",
                                  "SkyScan EQ6"};
// Each table gives a popup its rows in display order; saves store the index of the chosen row in
// prefs and loads select that index again, so the order of each table is what prefs holds.
const char* const kConnectionRows[] = {"Upon need", "Persistent"};
const char* const kCorrectionRows[] = {"Geocentric", "Geoc. + Refract", "Topocentric", "Topo + Refract"};
const char* const kAlignRows[] = {"Noctivane 2 Stars", "External"};
const char* const kHorizonRows[] = {"0\xB0", "2\xB0", "4\xB0", "5\xB0", "6\xB0", "8\xB0", "10\xB0"};

const char* const kExperienceRows[] = {"Beginner", "Hobbyist", "Expert"};
const char* const kAgeRows[] = {"15", "25", "35", "45", "55", "65", "75", "85", ">95"};
const char* const kVisionRows[] = {"2/10", "3/10", "4/10", "5/10", "6/10", "7/10",
                                   "8/10", "9/10", "10/10", "11/10", "12/10"};
// The last row, "Other", stands for a size typed in the field beside the popup:
// prefs.scopeDiameter holds either a row index below 19 or a typed size of at least 19.
const char* const kDiameterRows[] = {"50",  "60",  "70",  "80",  "90",  "100", "125", "150", "166", "180",
                                     "203", "235", "254", "280", "368", "457", "558", "635", "762", "Other"};
// The last row, index 12, is "Other"; typed ratios are kept in tenths and must be at least 12.
const char* const kFRatioRows[] = {"4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "Other"};
const char* const kMountRows[] = {"Equatorial", "Azimuth", "Azimuth+Eq Platform"};
// prefs.maxSelectedItems stores the row index, not the number shown.
const char* const kMaxItemsRows[] = {"25", "50", "100", "150", "200", "250", "300", "350", "400", "450", "500"};
const char* const kTimeUpdateRows[] = {"Automatic", "Manual"};
const char* const kNightRows[] = {"Off", "Dark", "Medium", "Bright"};

const char* const kStarColorRows[] = {"Color", "Black&White"};
const char* const kBackgroundRows[] = {"Black", "Dark Blue", "White"};
const char* const kLineColorRows[] = {"Blue", "Red", "Gray", "Black"};
const char* const kStarsRows[] = {"All", "Only Constellation", "Only default stars"};
const char* const kCardCatalogRows[] = {"No expansion card", "Hipparcos 16K", "Hipparcos 32K", "Hipparcos 64K",
                                        "Hipparcos 110K",   "Tycho 390K",     "Tycho 2.5 Million"};
const char* const kConstLinesRows[] = {"Classic", "Rey Lines"};
const char* const kChartTypeRows[] = {"Sky Map", "Horizon View", "Whole Sky", "Visible Sky", "Equatorial Sky"};
const char* const kFontSizeRows[] = {"Small", "Medium", "Large"};
const char* const kTimeStepRows[] = {"None",    "1 mn",   "2 mn",    "5 mn",       "10 mn",   "15 mn",
                                     "1 Hour",  "6 Hours", "1 Day",  "1 Sid. Day", "2 Days",  "5 Days",
                                     "10 Days", "14 Days", "1 Lunation", "30 Days", "60 Days", "90 Days"};
const char* const kCursorRows[] = {"Fix", "Blinking", "None"};

// Page 4/7: star rows of levels 5..9 and object rows of levels 0..9.
const char* const kStar5[] = {"<5", "<6", "<6.5", "<7", "<7.5", "Scope", "Eyes"};
const char* const kStar6[] = {"<5", "<6", "<6.5", "<7", "<7.5", "<8", "Scope", "Eyes"};
const char* const kStar7[] = {"<5", "<7", "<7.5", "<8", "<8.5", "<9", "Scope", "Eyes"};
const char* const kStar8[] = {"<5", "<8", "<8.5", "<9", "<9.5", "<10", "Scope", "Eyes"};
const char* const kStar9[] = {"<10", "<10.5", "<11", "<11.5", "<12", "Scope", "Eyes"};
const char* const kObj01[] = {"All", "<3", "<4", "<5", "Scope", "Eyes"};
const char* const kObj2[] = {"All", "<4", "<5", "<6", "<7", "Scope", "Eyes"};
const char* const kObj3[] = {"All", "<5", "<6", "<7", "<8", "<9", "Scope", "Eyes"};
const char* const kObj4[] = {"All", "<6", "<7", "<8", "<9", "<10", "Scope", "Eyes"};
const char* const kObj56[] = {"All", "<7", "<8", "<9", "<10", "<11", "Scope", "Eyes"};
const char* const kObj78[] = {"All", "<8", "<9", "<10", "<11", "<12", "Scope", "Eyes"};
const char* const kObj9[] = {"All", "<9", "<10", "<11", "<12", "<13", "Scope", "Eyes"};
// A row table and its length; ROWS takes the count from the array's size, so the count always
// follows the table.
struct RowSet {
  const char* const* rows;
  int count;
};
#define ROWS(a) RowSet{a, static_cast<int>(sizeof a / sizeof a[0])}
// Levels 5 to 9 each have their own star rows; levels 0 to 4 have no star popup.
const RowSet kStarRowSets[5] = {ROWS(kStar5), ROWS(kStar6), ROWS(kStar7), ROWS(kStar8), ROWS(kStar9)};
// One entry for each zoom level 0 to 9; pairs of levels share a table.
const RowSet kObjectRowSets[10] = {ROWS(kObj01), ROWS(kObj01), ROWS(kObj2),  ROWS(kObj3),  ROWS(kObj4),
                                   ROWS(kObj56), ROWS(kObj56), ROWS(kObj78), ROWS(kObj78), ROWS(kObj9)};
// FOV labels of the ten zoom rows, level 0 first.
const char* const kFovTexts[10] = {"180\xB0", "150\xB0", "120\xB0", "90\xB0", "60\xB0",
                                   "45\xB0",  "30\xB0",  "20\xB0",  "10\xB0", "<10\xB0"};

// ---- controls made by the open page ------------------------------------------------------
std::vector<int> pageControls;

// Keeps each id once, so a control set up twice is released once.
void Track(int id) {
  for (int have : pageControls)
    if (have == id) return;
  pageControls.push_back(id);
}

// Releases every control the open page made and empties the list for the next page.
void ReleasePageControls(HWND form) {
  for (int id : pageControls) ReleaseControl(form, id);
  pageControls.clear();
}

ShellActivateInfo prefActivateInfo;

// Template y distance in pixels, truncated: 260 at a scale of 2 gives 520.
int ScaleY(double v) { return static_cast<int>(v * screenScaleY); }

// Popup row painters: the port rows, and the view pictures of page 4.
void DrawPortRow(int16_t index, const Rectangle* bounds, int) { DrawPortListItem(index, bounds); }
void DrawViewRow(int16_t index, const Rectangle* bounds, int) { DrawListIcon(index, bounds); }

// Sets the text of a field as "%d".
void SetFieldInt(int id, int value) {
  // 16 characters hold any int with its sign.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SetField(id, text);
}

// Information texts: every line starts with a bullet and a blank.
struct InfoText {
  int button;
  const char* line1;
  const char* line2;
};
// Texts of the information buttons, looked up by button id in PrefsHandleCommand; line1 and line2
// become the alert's two parts.
const InfoText kInfoTexts[] = {
    {1485,
     "\x95 Select your drive from the list or tap None if yours is not present.\n\x95 Encoders require binary input "
     "pulses and negative value for a reverse setting!",
     "\x95 If applicable set Scope Port, GPS Port and Camera Port."},
    {1487,
     "\x95 A star's position will be corrected for refraction and/or Earth effects of aberration, precession & "
     "nutation.",
     "\x95 Use Polar for polar aligned scopes and 2-Star for all others.\n\x95 Horizon is used to compute rise and "
     "set."},
    {1488,
     "\x95 These items are used, along with the Sun's and Moon's brightness, to compute your naked eye visual "
     "magnitude limit.",
     "\x95 It is an Observing List selection criteria."},
    {1489, "\x95 Scope Diameter (in mm) and F-Ratio are used to compute an object's visibility indicator.",
     "\x95 Mount Type is used for the 2- and N-StarAlignment tools."},
    {1490, "\x95 The number selected is the set of objects to be displayed on the Sky Chart.",
     "\x95 Time mode allows you to manually enter a date and time.\n\x95 Night Mode will darken and redden the "
     "display to preserve night vision."},
    {1469, "\x95 Set Rendering to Precision to get more accurate star and object positions.",
     "\x95 Select your eyepiece to display its field of view within Skychart."},
    {1492, "\x95 Jupiter's Great Red Spot (GRS) longitude is used to compute its transit time.",
     "\x95 DeltaT (difference between \"Terrestrial Time\" TT, and \"Universal Time\" UT) is used to compute "
     "Topocentric positions."},
    {1486, "\x95 Set the format for RA and Dec.", "\x95 Set the unit of display of the distances."},
};

// Page form ids in button order: a page button goes to kPageForms[id - kPrefPageButtonFirst].
const int kPageForms[7] = {kPref1FormId, kPref2FormId, kPref3FormId, kPref4FormId,
                           kPref5FormId, kPref6FormId, kPref7FormId};

}  // namespace

// ---- shared control set-up ------------------------------------------------------------------
void PrefInitPopup(HWND form, int triggerId, int listId, const char* const* rows, int count, int visibleRows) {
  // Rows are added from the last to the first, the order used for every list on these pages.
  for (int i = count - 1; i >= 0; --i) AddListItem(form, listId, rows[i]);
  InitPopup(form, triggerId, listId, -1, visibleRows, 0);
  // Only the trigger id goes into pageControls here.
  Track(triggerId);
}

void PrefInitLabel(HWND form, int id) {
  InitLabel(form, id, 0);
  Track(id);
}

void PrefInitFontLabel(HWND form, int id) {
  InitFontLabel(form, id);
  Track(id);
}

void PrefInitButton(HWND form, int id, int bitmapId, int style) {
  InitButton(form, id, bitmapId, style, 0);
  Track(id);
}

// Shows the seven numbered page buttons on the active form; each load calls it last.
void ShowPageButtons() {
  for (int id = kPrefPageButtonFirst; id <= kPrefPageButtonLast; ++id) ShowObject(activeFormPtr, id);
}

// The selected row of a list, which every save stores as it is.
int PrefRow(int listId) { return GetListSelection(listId); }

// ---- the page pattern ---------------------------------------------------------------------------
namespace {

// The data pointer is read as a PrefPageDesc, so only forms made by PrefPageForm may be passed
// here.
const PrefPageDesc& PageOf(HWND form) { return *static_cast<const PrefPageDesc*>(FormOf(form)->data); }

void PageSetUp(HWND form) {
  const PrefPageDesc& page = PageOf(form);
  // The tracked ids restart at each set-up: the title first, then the info buttons with the info
  // bitmap, the seven page buttons, and last the page's own controls.
  pageControls.clear();
  Track(FormOf(form)->titleId);
  for (int i = 0; i < page.infoCount; ++i) PrefInitButton(form, page.infoButtons[i], kPrefInfoBitmap, 1);
  for (int id = kPrefPageButtonFirst; id <= kPrefPageButtonLast; ++id) PrefInitButton(form, id, -1, 0);
  if (page.setup) page.setup(form);
}

void PageLayout(HWND form, int width, int height) {
  const PrefPageDesc& page = PageOf(form);
  int dx = 0, dy = 0;
  // With no size change, nothing moves.
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  // On a short screen the bottom rows move up a fixed 20 scaled units instead of following the
  // edge: at a y scale of 2, a height of 520 or less sets dy to -40.
  if (page.shortScreenShift && height <= ScaleY(260)) dy = -ScaleY(20);
  // Ok keeps its x, while Prev and Next also follow the right edge; a zero id is skipped.
  if (!page.pageButtonsOnly) {
    if (page.okId) MoveObject(form, page.okId, 0, dy, 0, 0);
    if (page.prevId) MoveObject(form, page.prevId, dx, dy, 0, 0);
    if (page.nextId) MoveObject(form, page.nextId, dx, dy, 0, 0);
  }
  // The page buttons follow dy on every page, including those that skip Ok, Prev and Next.
  for (int id = kPrefPageButtonFirst; id <= kPrefPageButtonLast; ++id) MoveObject(form, id, 0, dy, 0, 0);
}

// The title saves and goes back like Ok; the page and information buttons
// go to the common handler.
bool PageCommand(HWND form, int id, int, LRESULT* result) {
  const PrefPageDesc& page = PageOf(form);
  *result = 1;
  // A title tap runs the page's Ok command, which saves and goes back.
  if (id == cmdTitleTap) {
    PrefsHandleCommand(page.okCommand);
    return true;
  }
  if (id >= kPrefPageButtonFirst && id <= kPrefPageButtonLast) {
    PrefsHandleCommand(id);
    return true;
  }
  for (int i = 0; i < page.infoCount; ++i)
    if (id == page.infoButtons[i]) {
      PrefsHandleCommand(id);
      return true;
    }
  // Any other id returns false for the default handling.
  return false;
}

}  // namespace

void TakeOverOpenPrefPage() {
  HWND form = currentFormWnd;
  const FormDesc* desc = FormOf(form);
  // Only a page whose values were put on it (its first paint ran).
  if (desc == nullptr || desc->command != PageCommand || desc->redraw == nullptr || *desc->redraw != 0) return;
  void (*save)() = nullptr;
  switch (desc->formId) {
    case kPref1FormId: save = Pref1Save; break;
    case kPref2FormId: save = Pref2Save; break;
    // Pref3Save returns an int, so a lambda wraps it to fit void (*)().
    case kPref3FormId: save = [] { Pref3Save(); }; break;
    case kPref4FormId: save = Pref4Save; break;
    case kPref5FormId: save = Pref5Save; break;
    case kPref6FormId: save = Pref6Save; break;
    case kPref7FormId: save = Pref7Save; break;
    // Any other form id saves nothing.
    default: return;
  }
  // The page's controls are read from the page itself, also while a box is
  // up over it; the stop then saves once.
  HWND previous = SwapActiveForm(form);
  HoldPrefsSaves(true);
  save();
  HoldPrefsSaves(false);
  // The form that was active before is put back after the save.
  SwapActiveForm(previous);
}

// form is a copy whose shared hooks are written over whatever the page passed. The page
// description is kept by address, so it must outlive the form; the descriptions here are namespace
// constants.
FormDesc PrefPageForm(const PrefPageDesc& page, FormDesc form) {
  form.data = &page;
  form.activate = &prefActivateInfo;
  form.setUp = PageSetUp;
  form.layout = PageLayout;
  form.history = true;
  form.bottomMargin = 22;
  form.underlineTitle = true;
  form.done = FormDone::kCommand;
  form.command = PageCommand;
  form.release = ReleasePageControls;
  return form;
}

// ---- the common command handler ---------------------------------------------------------------------
namespace {
// Declared ahead because the drive choice below refreshes the encoder row, which is defined with
// page 1.
void Pref1ShowEncoderRow();
}

void PrefsHandleCommand(int commandId) {
  if (commandId >= kPrefPageButtonFirst && commandId <= kPrefPageButtonLast) {
    // The open page's values are saved first, through the save function its load set.
    if (prefsPageSaveFn) prefsPageSaveFn();
    // The next page takes this one's place in the history: one step back
    // leaves the preferences, whichever pages were walked.
    if (formHistory[kFormHistorySize - 1] == activeFormId) PopFormHistory();
    // The command id less the first button id indexes kPageForms, so button 3 opens page 3.
    SwitchToForm(kPageForms[commandId - kPrefPageButtonFirst]);
    return;
  }
  switch (commandId) {
    case kPref1OkCmd: Pref1Save(); GoBackForm(); return;
    case kPref2OkCmd: Pref2Save(); GoBackForm(); return;
    // Ok on page 3 goes back only when Pref3Save returns non-zero, which it does on every path
    // shown.
    case kPref3OkCmd:
      if (Pref3Save()) GoBackForm();
      return;
    case kPref4OkCmd: Pref4Save(); GoBackForm(); return;
    case kPref5OkCmd: Pref5Save(); GoBackForm(); return;
    case kPref6OkCmd: Pref6Save(); GoBackForm(); return;
    case kPref7OkCmd: Pref7Save(); GoBackForm(); return;
    case kPrefDriveChosenCmd: {
      // Only the drive and its encoder row change: the other choices on the
      // page stay as the user left them until the save.
      prefs.scopeDrive = GetListSelection(kDriveList);
      Pref1ShowEncoderRow();
      return;
    }
    // Picture commands go to their own handler.
    case kPrefClearCmd:
    case kPrefSyncCmd:
    case kPrefStopCmd:
      PrefsHandlePictureCommand(commandId);
      return;
    default:
      break;
  }
  // Remaining ids are matched against the info buttons; an id that matches none does nothing.
  for (const InfoText& info : kInfoTexts)
    if (info.button == commandId) {
      ShowAlert(info.line1, info.line2);
      return;
    }
}

// =====================================================================================================
// Page 1/7
// =====================================================================================================
namespace {

// Indexes into kDriveRows of the drives that take encoder step counts: 1, 3, 4, 11, 12 and 16.
bool DriveHasEncoders(int drive) {
  return drive == 1 || drive == 3 || drive == 4 || drive == 11 || drive == 12 || drive == 16;
}

void Pref1ShowEncoderRow() {
  HWND form = activeFormPtr;
  const int ids[5] = {kEncoderLabel, kEncoderAzLabel, kEncoderAltLabel, kEncoderAzField, kEncoderAltField};
  // With encoders, the labels and both counts are written and shown. Without them, all five
  // controls are emptied and hidden, and Pref1Save then reads the empty fields as they stand.
  if (DriveHasEncoders(prefs.scopeDrive)) {
    SetField(kEncoderLabel, "Encoder Step");
    SetField(kEncoderAzLabel, "Az:");
    SetField(kEncoderAltLabel, "Alt:");
    // The counts come from prefs, not from anything typed before the drive changed.
    SetFieldInt(kEncoderAzField, prefs.encoderStepsAz);
    SetFieldInt(kEncoderAltField, prefs.encoderStepsAlt);
    for (int id : ids) ShowObject(form, id);
  } else {
    for (int id : ids) {
      SetField(id, "");
      HideObject(form, id);
    }
  }
}

void Pref1Setup(HWND form) {
  // The port list is built before the port popups are filled from it.
  BuildSerialPortList();
  // 21 drive rows, 16 of them visible at a time.
  PrefInitPopup(form, kDriveTrigger, kDriveList, kDriveRows, 21, 16);
  PrefInitPopup(form, kConnectionTrigger, kConnectionList, kConnectionRows, 2);
  // The port popups hold a row a port ("None", COM1: .. COM9:), each its own
  // list: the GPS receiver and the camera have ports apart from the telescope's.
  const int ports = GetSerialPortCount();
  const int portPopups[3][2] = {
      {kScopePortTrigger, kScopePortList}, {kGpsPortTrigger, kGpsPortList}, {kCameraPortTrigger, kCameraPortList}};
  for (const auto& p : portPopups) {
    // The same port names go into each of the three lists, last to first.
    for (int i = ports - 1; i >= 0; --i) {
      char name[16];
      GetSerialPortName(i, name, static_cast<int>(sizeof name));
      AddListItem(form, p[1], name);
    }
    InitPopup(form, p[0], p[1], -1, -1, 0);
    Track(p[0]);
    // Port rows are painted through DrawPortRow.
    SetPopupDrawFunc(form, p[0], DrawPortRow);
  }
  PrefInitPopup(form, kCorrectionTrigger, kCorrectionList, kCorrectionRows, 4);
  PrefInitPopup(form, kAlignTrigger, kAlignList, kAlignRows, 2);
  PrefInitPopup(form, kHorizonTrigger, kHorizonList, kHorizonRows, 7);
  PrefInitLabel(form, kEncoderAzField);
  PrefInitLabel(form, kEncoderAltField);
  PrefInitFontLabel(form, 138);
  PrefInitFontLabel(form, 139);
}

void Pref1LabelTap(HWND form, int id) {
  if (id == kEncoderAzField) EditFieldInDialog(form, id, "Az:", 7);
  if (id == kEncoderAltField) EditFieldInDialog(form, id, "Alt:", 7);
}

bool Pref1Extra(HWND form, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
  // Dialog start-up is left to the default handling.
  if (msg == WM_INITDIALOG) return false;
  // Choosing the telescope or GPS port reads the port file again, so that an
  // edited file takes effect (and says what is wrong with it) right then.
  if (msg == WM_COMMAND && ((LoWord(wParam) == kScopePortTrigger && HiWord(wParam) == kScopePortList) ||
                            (LoWord(wParam) == kGpsPortTrigger && HiWord(wParam) == kGpsPortList))) {
    LoadSerialPortsFile();
    // Returns false, so the popup's own handling still runs after the file is read.
    return false;
  }
  // A new drive redraws the encoder row at once: the form is invalidated and a DC bound, then the
  // row is updated, the title underline drawn and the screen saved before the DC is released.
  if (msg == WM_COMMAND && LoWord(wParam) == kDriveTrigger && HiWord(wParam) == kDriveList) {
    InvalidateRect(form, nullptr, false);
    Dc* dc = GetDC(form);
    SetDrawWindowDC(form, dc);
    PrefsHandleCommand(kPrefDriveChosenCmd);
    DrawTitleUnderline(form, dc);
    SaveScreen();
    ReleaseDC(form, dc);
    *result = 1;
    return true;
  }
  return false;
}

// The ids 1425, 0 and 1426 match BuildPage1's Ok, Prev and Next; page 1 has no Prev.
const PrefPageDesc kPage1{kPref1OkCmd, {1485, 1487, 0}, 2, Pref1Setup, 0, 0, 1425, 0, 1426};
const FormDesc kPage1Form = PrefPageForm(kPage1, {.formId = kPref1FormId, .titleId = 8004, .title = "Preference 1/7",
                                                  .redraw = &pref1FirstPaint, .draw = Pref1Load,
                                                  .labelTap = Pref1LabelTap, .message = Pref1Extra,
                                                  .shows = kShowsPreferences});

}  // namespace

// Repeats PageSetUp's steps for page 1 and sets the title text through InitTitle; the tracked ids
// restart here as well.
void Pref1Init(HWND form) {
  pageControls.clear();
  InitTitle(form, kPage1Form.titleId, kPage1Form.title);
  Track(kPage1Form.titleId);
  for (int i = 0; i < kPage1.infoCount; ++i) PrefInitButton(form, kPage1.infoButtons[i], kPrefInfoBitmap, 1);
  for (int id = kPrefPageButtonFirst; id <= kPrefPageButtonLast; ++id) PrefInitButton(form, id, -1, 0);
  Pref1Setup(form);
}

void Pref1Load() {
  // From here on, the page buttons save this page.
  prefsPageSaveFn = Pref1Save;
  // The port list is built again before the port popups are selected from prefs.
  BuildSerialPortList();
  SetPopupList(kDriveTrigger, kDriveList, prefs.scopeDrive);
  SetPopupList(kConnectionTrigger, kConnectionList, prefs.serialConnection);
  Pref1ShowEncoderRow();
  SetPopupList(kGpsPortTrigger, kGpsPortList, prefs.gpsPort);
  SetPopupList(kCameraPortTrigger, kCameraPortList, prefs.cameraPort);
  SetPopupList(kScopePortTrigger, kScopePortList, prefs.scopePort);
  SetPopupList(kCorrectionTrigger, kCorrectionList, prefs.correctionMode);
  SetPopupList(kAlignTrigger, kAlignList, prefs.alignMethod);
  SetPopupList(kHorizonTrigger, kHorizonList, prefs.horizonChoice);
  HWND form = activeFormPtr;
  // The Interfaces heading and the align and horizon rows with their labels are built hidden and
  // shown here.
  for (int id : {138, 140, kAlignTrigger, 141, kHorizonTrigger}) ShowObject(form, id);
  ShowPageButtons();
}

void Pref1Save() {
  char text[256];
  GetField(kEncoderAzField, text, sizeof text);
  int value = StrToInt(text);
  // Any change of an encoder count clears the encoder sync; the compare runs before the new value
  // is stored.
  if (value != prefs.encoderStepsAz) ClearEncoderSync();
  prefs.encoderStepsAz = value;
  GetField(kEncoderAltField, text, sizeof text);
  value = StrToInt(text);
  if (value != prefs.encoderStepsAlt) ClearEncoderSync();
  prefs.encoderStepsAlt = value;
  prefs.gpsPort = PrefRow(kGpsPortList);
  prefs.cameraPort = PrefRow(kCameraPortList);
  prefs.scopeDrive = PrefRow(kDriveList);
  prefs.serialConnection = PrefRow(kConnectionList);
  prefs.scopePort = PrefRow(kScopePortList);
  prefs.correctionMode = PrefRow(kCorrectionList);
  prefs.alignMethod = PrefRow(kAlignList);
  prefs.horizonChoice = PrefRow(kHorizonList);
  SavePrefs();
}

// =====================================================================================================
// Page 2/7
// =====================================================================================================
namespace {

void Pref2Setup(HWND form) {
  PrefInitPopup(form, kExperienceTrigger, kExperienceList, kExperienceRows, 3);
  PrefInitPopup(form, kAgeTrigger, kAgeList, kAgeRows, 9);
  PrefInitPopup(form, kVisionTrigger, kVisionList, kVisionRows, 11);
  // 20 diameter rows and 13 F-ratio rows; the last row of each is "Other".
  PrefInitPopup(form, kDiameterTrigger, kDiameterList, kDiameterRows, 20);
  PrefInitPopup(form, kFRatioTrigger, kFRatioList, kFRatioRows, 13);
  PrefInitPopup(form, kMountTrigger, kMountList, kMountRows, 3);
  PrefInitPopup(form, kMaxItemsTrigger, kMaxItemsList, kMaxItemsRows, 11);
  PrefInitPopup(form, kTimeUpdateTrigger, kTimeUpdateList, kTimeUpdateRows, 2);
  PrefInitPopup(form, kNightTrigger, kNightList, kNightRows, 4);
  PrefInitLabel(form, kDiameterField);
  PrefInitLabel(form, kFRatioField);
  for (int id : {138, 139, 140}) PrefInitFontLabel(form, id);
}

void Pref2LabelTap(HWND form, int id) {
  if (id == kDiameterField) EditFieldInDialog(form, id, "Diameter:", 4);
  if (id == kFRatioField) EditFieldInDialog(form, id, "F-Ratio:", 5);
}

bool Pref2Extra(HWND form, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
  // Only the diameter and F-ratio popups are handled; each one's field is shown only while its
  // last row, "Other", is chosen.
  if (msg != WM_COMMAND) return false;
  const int trigger = LoWord(wParam);
  const int list = HiWord(wParam);
  int field = 0;
  if (trigger == kDiameterTrigger && list == kDiameterList) field = kDiameterField;
  if (trigger == kFRatioTrigger && list == kFRatioList) field = kFRatioField;
  if (field == 0) return false;
  if (GetListSelection(list) == GetListItemCount(list) - 1)
    ShowObject(form, field);
  else
    HideObject(form, field);
  RedrawObject(form, field);
  *result = 1;
  return true;
}

const PrefPageDesc kPage2{kPref2OkCmd, {1488, 1489, 1490}, 3, Pref2Setup, 0, 0, 1447, 1517, 1448};
const FormDesc kPage2Form = PrefPageForm(kPage2, {.formId = kPref2FormId, .titleId = 8005, .title = "Preference 2/7",
                                                  .redraw = &pref2FirstPaint, .draw = Pref2Load,
                                                  .labelTap = Pref2LabelTap, .message = Pref2Extra,
                                                  .shows = kShowsMoment | kShowsPreferences});

}  // namespace

void Pref2Load() {
  prefsPageSaveFn = Pref2Save;
  HWND form = activeFormPtr;
  SetPopupList(kVisionTrigger, kVisionList, prefs.observerVision);
  SetPopupList(kAgeTrigger, kAgeList, prefs.observerAge);
  SetPopupList(kExperienceTrigger, kExperienceList, prefs.observerExperience);
  // A stored diameter below the last row index is a row; any other value is a typed size, shown in
  // the field. With 20 rows, 5 selects "100", and 200 selects "Other" with 200 in the field.
  const int lastDiameter = GetListItemCount(kDiameterList) - 1;
  if (prefs.scopeDiameter < lastDiameter) {
    SetPopupList(kDiameterTrigger, kDiameterList, prefs.scopeDiameter);
    HideObject(form, kDiameterField);
  } else {
    SetFieldInt(kDiameterField, prefs.scopeDiameter);
    SetPopupList(kDiameterTrigger, kDiameterList, lastDiameter);
    ShowObject(form, kDiameterField);
  }
  // Ratios kept in tenths are shown with one decimal under "Other": 63 shows as 6.3.
  const int lastRatio = GetListItemCount(kFRatioList) - 1;
  if (prefs.scopeFRatio < lastRatio) {
    SetPopupList(kFRatioTrigger, kFRatioList, prefs.scopeFRatio);
    HideObject(form, kFRatioField);
  } else {
    char text[kFormatDoubleSize];
    FormatDouble(text, sizeof text, prefs.scopeFRatio * 0.1, 1);
    SetField(kFRatioField, text);
    SetPopupList(kFRatioTrigger, kFRatioList, lastRatio);
    ShowObject(form, kFRatioField);
  }
  SetPopupList(kMountTrigger, kMountList, prefs.mountType);
  SetPopupList(kMaxItemsTrigger, kMaxItemsList, prefs.maxSelectedItems);
  SetPopupList(kTimeUpdateTrigger, kTimeUpdateList, prefs.timeUpdate);
  SetPopupList(kNightTrigger, kNightList, prefs.nightMode);
  // The time and night rows are built hidden and shown here.
  for (int id : {141, kTimeUpdateTrigger, 142, kNightTrigger}) ShowObject(form, id);
  ShowPageButtons();
}

void Pref2Save() {
  prefs.observerExperience = PrefRow(kExperienceList);
  prefs.observerAge = PrefRow(kAgeList);
  prefs.observerVision = PrefRow(kVisionList);
  char text[256];
  // A typed value below the list's "Other" row would read back as a list
  // row: it is refused and the stored value stays.
  const int diameterRow = PrefRow(kDiameterList);
  const int lastDiameter = GetListItemCount(kDiameterList) - 1;
  if (diameterRow == lastDiameter) {
    GetField(kDiameterField, text, sizeof text);
    const int mm = StrToInt(text);
    // With a last row of 19, a typed 15 is refused and 250 is stored as 250.
    if (mm >= lastDiameter) {
      prefs.scopeDiameter = mm;
    } else {
      char line[64];
      std::snprintf(line, sizeof line, "The diameter must be at least %d mm.", lastDiameter);
      ShowAlert("Diameter not changed.", line);
    }
  } else {
    prefs.scopeDiameter = diameterRow;
  }
  const int ratioRow = PrefRow(kFRatioList);
  const int lastRatio = GetListItemCount(kFRatioList) - 1;
  if (ratioRow == lastRatio) {
    GetField(kFRatioField, text, sizeof text);
    // The typed ratio is stored in tenths, truncated, so 6.35 gives 63; a value at or above the
    // int range is held at its top before the cast.
    const double tenths = StrToDouble(text) * 10.0;
    const int ratio = tenths >= 2147483647.0 ? 2147483647 : static_cast<int>(tenths);
    // With a last row of 12, a typed 1.0 gives 10 and is refused with "at least 1.2".
    if (ratio >= lastRatio) {
      prefs.scopeFRatio = ratio;
    } else {
      char line[64];
      std::snprintf(line, sizeof line, "The F-Ratio must be at least %d.%d.", lastRatio / 10, lastRatio % 10);
      ShowAlert("F-Ratio not changed.", line);
    }
  } else {
    prefs.scopeFRatio = ratioRow;
  }
  prefs.mountType = PrefRow(kMountList);
  // The time's source through the moment's owner: Automatic is the clock's
  // time again; Manual keeps the moment of now as a time set by hand.
  const int timeRow = PrefRow(kTimeUpdateList);
  if (timeRow == 0 && !ProgramMomentIsNow())
    SetProgramMomentToClock();
  else if (timeRow == 1 && ProgramMomentIsNow())
    SetProgramMoment(ProgramMoment());
  const int night = PrefRow(kNightList);
  // System colors change only when the night mode changes.
  if (night != prefs.nightMode) {
    prefs.nightMode = night;
    SetNightSystemColors(night);
  }
  const int maxItems = PrefRow(kMaxItemsList);
  // The selection is reallocated only when the row changes.
  if (maxItems != prefs.maxSelectedItems) {
    prefs.maxSelectedItems = maxItems;
    AllocSelection();
  }
  SavePrefs();
}

// =====================================================================================================
// Page 3/7
// =====================================================================================================
namespace {

void FillEyepieceList(HWND form) {
  // Eyepieces go in last to first, and "None" after them.
  const int count = CountEyepieces();
  for (int i = count - 1; i >= 0; --i) {
    char label[64];
    float field = 0, focal = 0;
    GetEyepiece(i, &field, &focal, label, sizeof label);
    AddListItem(form, kEyepieceList, label);
  }
  AddListItem(form, kEyepieceList, "None");
  InitPopup(form, kEyepieceTrigger, kEyepieceList, -1, 14, 0);
  Track(kEyepieceTrigger);
}

void Pref3Setup(HWND form) {
  PrefInitPopup(form, kStarColorTrigger, kStarColorList, kStarColorRows, 2);
  PrefInitPopup(form, kBackgroundTrigger, kBackgroundList, kBackgroundRows, 3);
  PrefInitPopup(form, kLineColorTrigger, kLineColorList, kLineColorRows, 4);
  PrefInitPopup(form, kStarsTrigger, kStarsList, kStarsRows, 3);
  PrefInitPopup(form, kCardCatalogTrigger, kCardCatalogList, kCardCatalogRows, 7);
  PrefInitPopup(form, kConstLinesTrigger, kConstLinesList, kConstLinesRows, 2);
  FillEyepieceList(form);
  PrefInitPopup(form, kChartTypeTrigger, kChartTypeList, kChartTypeRows, 5);
  PrefInitPopup(form, kFontSizeTrigger, kFontSizeList, kFontSizeRows, 3);
  PrefInitPopup(form, kTimeStepTrigger, kTimeStepList, kTimeStepRows, 18);
  PrefInitPopup(form, kCursorTrigger, kCursorList, kCursorRows, 3);
  PrefInitFontLabel(form, 138);
}

const PrefPageDesc kPage3{kPref3OkCmd, {1469, 0, 0}, 1, Pref3Setup, 0, 0, 1463, 1518, 1466};
const FormDesc kPage3Form = PrefPageForm(kPage3, {.formId = kPref3FormId, .titleId = 8006, .title = "Preference 3/7",
                                                  .redraw = &pref3FirstPaint, .draw = Pref3Load,
                                                  .shows = kShowsPreferences});

}  // namespace

void Pref3Load() {
  prefsPageSaveFn = []() { Pref3Save(); };
  HWND form = activeFormPtr;
  SetPopupList(kStarColorTrigger, kStarColorList, prefs.starColor);
  SetPopupList(kBackgroundTrigger, kBackgroundList, prefs.chartBackground);
  SetPopupList(kLineColorTrigger, kLineColorList, prefs.lineColor);
  SetPopupList(kStarsTrigger, kStarsList, prefs.chartStarsMode);
  SetPopupList(kCardCatalogTrigger, kCardCatalogList, prefs.starCatalog);
  SetPopupList(kTimeStepTrigger, kTimeStepList, prefs.timeStep);
  SetPopupList(kCursorTrigger, kCursorList, prefs.chartCursorStyle);
  SetPopupList(kConstLinesTrigger, kConstLinesList, prefs.constellationLineSet);
  const int eyepieceRows = GetListItemCount(kEyepieceList);
  // A stored choice outside the list's rows falls back to row 0.
  SetPopupList(kEyepieceTrigger, kEyepieceList,
               prefs.eyepieceChoice >= 0 && prefs.eyepieceChoice < eyepieceRows ? prefs.eyepieceChoice : 0);
  SetPopupList(kChartTypeTrigger, kChartTypeList, prefs.chartType);
  SetPopupList(kFontSizeTrigger, kFontSizeList, prefs.fontSize);
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  // The cursor row is built hidden and is shown only when the display is taller than 260 scaled
  // units.
  if (height > ScaleY(260)) {
    ShowObject(form, 148);
    ShowObject(form, kCursorTrigger);
  }
  for (int id : {139, kFontSizeTrigger, 140, kTimeStepTrigger}) ShowObject(form, id);
  ShowPageButtons();
}

int Pref3Save() {
  prefs.starColor = PrefRow(kStarColorList);
  const int background = PrefRow(kBackgroundList);
  // A new background frees the star sprites and the icon strips before the new value is stored.
  if (background != prefs.chartBackground) {
    if (chartServices.freeStarSprites) chartServices.freeStarSprites();
    FreeIconStrips();
  }
  prefs.chartBackground = background;
  prefs.lineColor = PrefRow(kLineColorList);
  prefs.chartStarsMode = PrefRow(kStarsList);
  prefs.timeStep = PrefRow(kTimeStepList);
  prefs.chartCursorStyle = PrefRow(kCursorList);
  const int lines = PrefRow(kConstLinesList);
  // Constellation lines are loaded only when the set changes.
  if (lines != prefs.constellationLineSet) LoadConstellation(lines);
  prefs.constellationLineSet = lines;
  prefs.eyepieceChoice = PrefRow(kEyepieceList);
  const int chartType = PrefRow(kChartTypeList);
  // A changed chart type updates the clock with 1; each chartServices hook is checked for null
  // before it is called.
  if (chartType != prefs.chartType) {
    prefs.chartType = chartType;
    if (chartServices.updateClock) chartServices.updateClock(1);
  }
  prefs.fontSize = PrefRow(kFontSizeList);
  const int catalog = PrefRow(kCardCatalogList);
  if (catalog != prefs.starCatalog) {
    prefs.starCatalog = catalog;
    // A new card catalog reopens the databases; if no star catalog is open afterwards, the choice
    // falls back to row 0, "No expansion card".
    InitDatabases(1);
    if (!IsStarCatalogOpen()) prefs.starCatalog = 0;
    if (chartServices.updateClock) chartServices.updateClock(1);
  }
  // Colours are set on every save, changed or not.
  if (chartServices.setColours) chartServices.setColours();
  SavePrefs();
  // Returns 1 on every path.
  return 1;
}

// =====================================================================================================
// Page 4/7
// =====================================================================================================
namespace {

// Base of the view pictures for page 4's popups, chosen from night mode at set-up.
int viewIconBase = kViewIconBase;

void Pref4Setup(HWND form) {
  viewIconBase = prefs.nightMode != 0 ? kViewIconNightBase : kViewIconBase;
  for (int i = 0; i < 5; ++i)
    PrefInitPopup(form, kZoomStarTriggers[i], kZoomStarTriggers[i] + 1, kStarRowSets[i].rows, kStarRowSets[i].count);
  for (int i = 0; i < 10; ++i)
    PrefInitPopup(form, kZoomObjectTriggers[i], kZoomObjectTriggers[i] + 1, kObjectRowSets[i].rows,
                  kObjectRowSets[i].count);
  for (int i = 0; i < 10; ++i) {
    // Four rows, drawn as the four view pictures: a list without rows would
    // not open.
    for (int row = 0; row < 4; ++row) AddListItem(form, kZoomViewTriggers[i] + 1, "");
    InitPopup(form, kZoomViewTriggers[i], kZoomViewTriggers[i] + 1, 4, -1, 0);
    Track(kZoomViewTriggers[i]);
    SetPopupDrawFunc(form, kZoomViewTriggers[i], DrawViewRow);
  }
  PrefInitFontLabel(form, 138);
}

bool Pref4Extra(HWND form, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
  // A choice in a view popup goes into prefs.zoomView at once, and its picture becomes the base
  // plus the row: row 2 shows viewIconBase + 2.
  if (msg != WM_COMMAND) return false;
  const int trigger = LoWord(wParam);
  for (int level = 0; level < 10; ++level) {
    if (trigger != kZoomViewTriggers[level]) continue;
    const int row = GetListSelection(trigger + 1);
    // With no selection, the message is left to the default handling.
    if (row < 0) return false;
    prefs.zoomView[level] = row;
    SetPopupBitmap(form, trigger, viewIconBase + row, 1, 0xFFFF);
    RedrawObject(form, trigger);
    *result = 1;
    return true;
  }
  return false;
}

const PrefPageDesc kPage4{kPref4OkCmd, {0, 0, 0}, 0, Pref4Setup, 1, 0, 1621, 1519, 1622};
const FormDesc kPage4Form = PrefPageForm(kPage4, {.formId = kPref4FormId, .titleId = 8007, .title = "Preference 4/7",
                                                  .redraw = &pref4FirstPaint, .draw = Pref4Load,
                                                  .message = Pref4Extra,
                                                  .shows = kShowsPreferences});

}  // namespace

void Pref4Load() {
  prefsPageSaveFn = Pref4Save;
  HWND form = activeFormPtr;
  for (int i = 0; i < 5; ++i) SetPopupList(kZoomStarTriggers[i], kZoomStarTriggers[i] + 1, prefs.zoomStarLimit[i]);
  for (int i = 0; i < 10; ++i)
    SetPopupList(kZoomObjectTriggers[i], kZoomObjectTriggers[i] + 1, prefs.zoomObjectLimit[i]);
  // The load picks its picture base from night mode itself rather than using viewIconBase.
  const int base = prefs.nightMode != 0 ? kViewIconNightBase : kViewIconBase;
  for (int i = 0; i < 10; ++i) {
    SetPopupList(kZoomViewTriggers[i], kZoomViewTriggers[i] + 1, prefs.zoomView[i]);
    SetPopupBitmap(form, kZoomViewTriggers[i], base + prefs.zoomView[i], 1, 0xFFFF);
  }
  ShowPageButtons();
}

// All 25 zoom popups are read back, including the view rows already stored as they were chosen.
void Pref4Save() {
  for (int i = 0; i < 5; ++i) prefs.zoomStarLimit[i] = PrefRow(kZoomStarTriggers[i] + 1);
  for (int i = 0; i < 10; ++i) prefs.zoomObjectLimit[i] = PrefRow(kZoomObjectTriggers[i] + 1);
  for (int i = 0; i < 10; ++i) prefs.zoomView[i] = PrefRow(kZoomViewTriggers[i] + 1);
  SavePrefs();
}

// =====================================================================================================
// Templates
// =====================================================================================================
namespace {

// Builds the items of one page: the title and the bottom row first, then the
// page's own rows.
struct PageBuilder {
  std::vector<DialogItem> items;
  // Seven page buttons sit at y 171, 15 wide and 20 units apart from x 1 (1, 21, up to 121); Ok,
  // Prev and Next go at y 158, each only when its id is non-zero.
  PageBuilder(int titleId, const char* title, int okId, int prevId, int nextId) {
    items.push_back({kStaticClass, title, titleId, kVis, 0, 0, 100, 14});
    static const char* const captions[7] = {"1", "2", "3", "4", "5", "6", "7"};
    for (int i = 0; i < 7; ++i)
      items.push_back({kButtonClass, captions[i], kPrefPageButtonFirst + i, 0, 1 + 20 * i, 171, 15, 12});
    if (okId) items.push_back({kButtonClass, "Ok", okId, 0, 1, 158, 30, 12});
    if (prevId) items.push_back({kButtonClass, "Prev", prevId, 0, 60, 158, 30, 12});
    if (nextId) items.push_back({kButtonClass, "Next", nextId, 0, 100, 158, 30, 12});
  }
  void Label(const char* text, int x, int y, int w, int id = -1, uint32_t vis = kVis) {
    items.push_back({kStaticClass, text, id, vis, x, y, w, 10});
  }
  void Heading(int id, const char* text, int y, int infoId = 0) {
    // With an info button, the heading is 120 wide and the 10-wide button sits at x 126; without
    // one, the heading spans 134.
    items.push_back({kStaticClass, text, id, kVis, 2, y, infoId ? 120 : 134, 10});
    if (infoId) items.push_back({kButtonClass, "", infoId, kVis, 126, y, 10, 10});
  }
  // The list lies over its trigger, 60 high, and as wide as the trigger unless listW is given.
  void Popup(int trigger, int list, int x, int y, int w, uint32_t vis = kVis, int listW = 0) {
    items.push_back({kButtonClass, "", trigger, vis, x, y, w, 11});
    items.push_back({kListViewClass, "", list, kListStyle, x, y, listW ? listW : w, 60});
  }
  void Field(int id, int x, int y, int w, uint32_t vis = kVis) {
    // Fields are bordered statics with SS_NOTIFY, so taps on them send notifications.
    items.push_back({kStaticClass, "", id, vis | WS_BORDER | SS_NOTIFY, x, y, w, 10});
  }
  void Check(int id, const char* text, int x, int y, int w) {
    items.push_back({kButtonClass, text, id, kVis | BS_AUTOCHECKBOX, x, y, w, 10});
  }
  void Button(int id, const char* text, int x, int y, int w, uint32_t vis = kVis) {
    items.push_back({kButtonClass, text, id, vis, x, y, w, 12});
  }
  // A labelled popup row; a longer label takes room from the popup.
  void Row(const char* label, int trigger, int y, int labelId = -1, uint32_t vis = kVis, int labelWidth = 56) {
    Label(label, 2, y + 1, labelWidth, labelId, vis);
    // The popup fills the rest of the 132-unit row from labelWidth + 4: with 56 it sits at x 60
    // and is 76 wide, with 68 at x 72 and 64 wide. Its list id is the trigger plus 1.
    Popup(trigger, trigger + 1, labelWidth + 4, y, 132 - labelWidth, vis);
  }
};

// File-scope arrays: each template points into its pageItems vector, which must not change after
// Finish.
DialogTemplate pageTemplates[7];
std::vector<DialogItem> pageItems[7];

void Finish(int index, int formId, PageBuilder& b) {
  // Moved in, so the template's item pointer is this vector's own storage.
  pageItems[index] = std::move(b.items);
  pageTemplates[index] = DialogTemplate{formId, kVis, 0, 0, 138, 181, "",
                                        pageItems[index].data(), static_cast<int>(pageItems[index].size())};
  RegisterDialogTemplate(&pageTemplates[index]);
}

void BuildPage1() {
  PageBuilder b(8004, "Preference 1/7", 1425, 0, 1426);
  b.Heading(138, "Interfaces", 16, 1485);
  b.items.back().style = kVis;
  b.items[b.items.size() - 2].style = 0;  // the heading is shown by the load
  b.Row("Scope Drive", kDriveTrigger, 28);
  b.Row("Connection", kConnectionTrigger, 40);
  // The encoder row is built hidden and empty; Pref1ShowEncoderRow writes it and shows it.
  b.Label("", 2, 53, 44, kEncoderLabel, 0);
  b.Label("", 46, 53, 12, kEncoderAzLabel, 0);
  b.Field(kEncoderAzField, 58, 53, 30, 0);
  b.Label("", 90, 53, 14, kEncoderAltLabel, 0);
  b.Field(kEncoderAltField, 104, 53, 32, 0);
  b.Row("Scope Port", kScopePortTrigger, 65);
  b.Row("GPS Port", kGpsPortTrigger, 77);
  b.Row("Camera Port", kCameraPortTrigger, 89);
  b.Heading(139, "Computation", 103, 1487);
  b.Row("Correction", kCorrectionTrigger, 115);
  // The align and horizon rows, with labels 140 and 141, are built hidden; Pref1Load shows them.
  b.Row("Align Method", kAlignTrigger, 127, 140, 0);
  b.Row("Horizon", kHorizonTrigger, 139, 141, 0);
  Finish(0, kPref1FormId, b);
}

void BuildPage2() {
  PageBuilder b(8005, "Preference 2/7", 1447, 1517, 1448);
  b.Heading(138, "User Information", 16, 1488);
  b.Row("Experience", kExperienceTrigger, 28);
  b.Row("Age", kAgeTrigger, 40);
  b.Row("Vision", kVisionTrigger, 52);
  b.Heading(139, "Scope Information", 65, 1489);
  b.Label("Diameter", 2, 78, 56);
  // The diameter and F-ratio popups are 40 wide with 50-wide lists; their typed fields sit hidden
  // beside them.
  b.Popup(kDiameterTrigger, kDiameterList, 60, 77, 40, kVis, 50);
  b.Field(kDiameterField, 104, 77, 32, 0);
  b.Label("F-Ratio", 2, 90, 56);
  b.Popup(kFRatioTrigger, kFRatioList, 60, 89, 40, kVis, 50);
  b.Field(kFRatioField, 104, 89, 32, 0);
  b.Row("Mount Type", kMountTrigger, 101);
  b.Heading(140, "Other", 114, 1490);
  // A 68-unit label makes room for the long caption.
  b.Row("Max Selected items", kMaxItemsTrigger, 126, -1, kVis, 68);
  b.Row("Time Update", kTimeUpdateTrigger, 138, 141, 0);
  b.Row("Night Mode", kNightTrigger, 150, 142, 0);
  Finish(1, kPref2FormId, b);
}

void BuildPage3() {
  PageBuilder b(8006, "Preference 3/7", 1463, 1518, 1466);
  b.Heading(138, "Sky Chart Global Settings", 16, 1469);
  b.Row("Star Color", kStarColorTrigger, 28);
  b.Row("Background", kBackgroundTrigger, 40);
  b.Row("Line Color", kLineColorTrigger, 52);
  b.Row("Stars", kStarsTrigger, 64);
  b.Row("Card Catalog", kCardCatalogTrigger, 76);
  b.Row("Const. Lines", kConstLinesTrigger, 88);
  b.Row("Eyepiece", kEyepieceTrigger, 100);
  b.Row("Chart Type", kChartTypeTrigger, 112);
  // The last three rows are built hidden; the load shows them, and shows the cursor row only on a
  // tall screen.
  b.Row("Font Size", kFontSizeTrigger, 124, 139, 0);
  b.Row("Time Step", kTimeStepTrigger, 136, 140, 0);
  b.Row("Cursor", kCursorTrigger, 148, 148, 0);
  Finish(2, kPref3FormId, b);
}

void BuildPage4() {
  PageBuilder b(8007, "Preference 4/7", 1621, 1519, 1622);
  b.Heading(138, "Sky Chart Zoom Settings", 16);
  b.Label("FOV", 2, 28, 26);
  b.Label("Stars", 30, 28, 34);
  b.Label("Objects", 66, 28, 36);
  b.Label("View", 104, 28, 32);
  for (int level = 0; level < 10; ++level) {
    // Rows are 12 units apart from y 40, so level 9 sits at 148.
    const int y = 40 + 12 * level;
    b.Label(kFovTexts[level], 2, y + 1, 26);
    // Levels 0 to 4 show a fixed "<5" label in place of a star popup.
    if (level < 5)
      b.Label("<5", 32, y + 1, 30);
    else
      b.Popup(kZoomStarTriggers[level - 5], kZoomStarTriggers[level - 5] + 1, 30, y, 34);
    b.Popup(kZoomObjectTriggers[level], kZoomObjectTriggers[level] + 1, 66, y, 36);
    b.Popup(kZoomViewTriggers[level], kZoomViewTriggers[level] + 1, 104, y, 32);
  }
  Finish(3, kPref4FormId, b);
}

}  // namespace

void RegisterPrefPageForms() {
  // The templates are built once; the forms are registered at every start.
  static bool built = false;
  if (!built) {
    built = true;
    BuildPage1();
    BuildPage2();
    BuildPage3();
    BuildPage4();
    // Pages 5 to 7 get their templates here too, in the same single pass.
    RegisterPrefPage2Templates();
  }
  for (const FormDesc* form : {&kPage1Form, &kPage2Form, &kPage3Form, &kPage4Form}) RegisterForm(*form);
  RegisterPrefPage2Forms();
}
