// Preference pages 5/7 to 7/7, the picture synchronisation and the clearing
// of the picture folders.
#include "app/prefpages2.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/dialogs.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/prefpages.h"
#include "app/prefs_store.h"
#include "astro/deltat.h"
#include "catalog/database.h"
#include "catalog/download.h"
#include "catalog/images.h"
#include "catalog/object.h"
#include "catalog/records.h"
#include "catalog/tables.h"
#include "platform/fs/fs.h"
#include "platform/net/http.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"

using namespace platform;

int imageSyncStopped = 1;
int planetSyncIndex = 0;
int messierSyncIndex = 1;
int moonSyncIndex = 1;
int marsSyncIndex = 1;
int objectSyncIndex = 1;
int imageSyncRequested = 0;
int pref5FirstPaint = 0, pref6FirstPaint = 0, pref7FirstPaint = 0;

const char* const kMarsPicturePrefixes[10] = {"cavus_",  "mons_",     "crater_", "planitia_", "planum_",
                                              "landing_", "catena_", "chasma_", "rupes_",    "terra_"};

namespace {

// =====================================================================================================
// Page 5/7
// =====================================================================================================
struct CheckPref {
  int id;
  int32_t PrefsBlock::*field;
};
const CheckPref kChecks[] = {
    {1510, &PrefsBlock::chartConstNames},   {1522, &PrefsBlock::chartEyepieceFov},
    {1524, &PrefsBlock::chartConstLines},   {1513, &PrefsBlock::chartCcdFov},
    {1512, &PrefsBlock::chartObjNames},     {1530, &PrefsBlock::chartAltAzGrid},
    {1341, &PrefsBlock::chartObjDrilldown}, {1516, &PrefsBlock::chartHideGrid},
    {1515, &PrefsBlock::chartStarsLegend},  {1508, &PrefsBlock::chartHideToolBar},
    {1511, &PrefsBlock::chartStarSymbols},  {1342, &PrefsBlock::chartHideInfoBar},
    {1531, &PrefsBlock::chartEcliptic},     {1343, &PrefsBlock::chartHideCompass},
    {1514, &PrefsBlock::chartTelrad},       {1527, &PrefsBlock::chartMoreStars},
    {1528, &PrefsBlock::chartMoreObjects},  {1335, &PrefsBlock::chartShowGrid},
    {1336, &PrefsBlock::chartStarsAsPixel},
};
const char* const kCheckLabels[] = {"Const. Names", "FOV: Eyepiece", "Const. Lines", "FOV: CCD",
                                    "Obj. Names",   "Alt/Az Grid",   "Obj. Drilldown", "Hide Grid",
                                    "Stars Legend", "Hide ToolBar",  "Stars Symbols", "Hide InfoBar",
                                    "Ecliptic",     "Hide Compass",  "Telrad",        "More Stars",
                                    "More Objects", "Show Grid",     "Stars as Pixel"};
const int kTelradFields[3] = {kTelradField1, kTelradField2, kTelradField3};

// Prepares the three Telrad circle labels as tappable fields through PrefInitLabel, and the two
// headings (138 and 139) through PrefInitFontLabel.
void Pref5Setup(HWND form) {
  for (int id : kTelradFields) PrefInitLabel(form, id);
  PrefInitFontLabel(form, 138);
  PrefInitFontLabel(form, 139);
}

// A tap on a Telrad label opens an edit dialog of at most 4 characters; taps on any other id do
// nothing here.
void Pref5LabelTap(HWND form, int id) {
  if (id == kTelradField1) EditFieldInDialog(form, id, "Telrad 1:", 4);
  if (id == kTelradField2) EditFieldInDialog(form, id, "Telrad 2:", 4);
  if (id == kTelradField3) EditFieldInDialog(form, id, "Telrad 3:", 4);
}

// 1479, 1520 and 1338 are the same Ok, Prev and Next ids that BuildPage5 hands to Common.
const PrefPageDesc kPage5{kPref5OkCmd, {0, 0, 0}, 0, Pref5Setup, 1, 0, 1479, 1520, 1338};
// Pref5Load is the draw hook, so the fields are filled from prefs when the page is drawn;
// Pref5LabelTap receives the label taps.
const FormDesc kPage5Form = PrefPageForm(kPage5, {.formId = kPref5FormId, .titleId = 8008, .title = "Preference 5/7",
                                                  .redraw = &pref5FirstPaint, .draw = Pref5Load,
                                                  .labelTap = Pref5LabelTap,
                                                  .shows = kShowsPreferences});

// =====================================================================================================
// Page 6/7
// =====================================================================================================
const char* const kDeltaTFormulaRows[] = {"Chapront&Touz\xE9 1997", "JPL Horizon"};
// The row index is what is stored: Pref6Save keeps PrefRow's selected row in prefs.raFormat, and
// Pref6Load selects that row again. Reordering rows changes what stored values mean, and the same
// holds for the other three row tables.
const char* const kRaFormatRows[] = {"23.75", "23:45:00", "23h45m00", "23h45.0"};
const char* const kDecFormatRows[] = {"-70.75", "-70:45:00", "-70\xB0" "45'00", "-70\xB0" "45.0"};
const char* const kDistFormatRows[] = {"Parsec (pc)", "Light Year (ly)"};

// The row counts passed to PrefInitPopup (2, 4, 4, 2) must match the sizes of the row tables.
void Pref6Setup(HWND form) {
  PrefInitPopup(form, kDeltaTFormulaTrigger, kDeltaTFormulaList, kDeltaTFormulaRows, 2);
  PrefInitPopup(form, kRaFormatTrigger, kRaFormatList, kRaFormatRows, 4);
  PrefInitPopup(form, kDecFormatTrigger, kDecFormatList, kDecFormatRows, 4);
  PrefInitPopup(form, kDistFormatTrigger, kDistFormatList, kDistFormatRows, 2);
  for (int id : {kGrsField, kDeltaTField, kEqDelayField}) PrefInitLabel(form, id);
  PrefInitFontLabel(form, 138);
  PrefInitFontLabel(form, 139);
}

void Pref6LabelTap(HWND form, int id) {
  if (id == kGrsField) EditFieldInDialog(form, id, "GRS Long.:", 6);
  if (id == kDeltaTField) EditFieldInDialog(form, id, "DeltaT", 6);
  if (id == kEqDelayField) EditFieldInDialog(form, id, "Delay", 4);
}

// Ok and Prev are 1340 and 1339, as in BuildPage6's call to Common; the 0 leaves this page without
// a Next button.
const PrefPageDesc kPage6{kPref6OkCmd, {1492, 1486, 0}, 2, Pref6Setup, 0, 0, 1340, 1339, 0};
const FormDesc kPage6Form = PrefPageForm(kPage6, {.formId = kPref6FormId, .titleId = 8009, .title = "Preference 6/7",
                                                  .redraw = &pref6FirstPaint, .draw = Pref6Load,
                                                  .labelTap = Pref6LabelTap,
                                                  .shows = kShowsProgramState});

// Text of value with that many decimals, cut to `keep` characters.
void SetFieldCut(int id, double value, int decimals, int keep) {
  char text[kFormatDoubleSize];
  FormatDouble(text, sizeof text, value, decimals);
  // A negative keep, or one not inside the buffer, leaves the text whole instead of writing
  // outside it.
  if (keep >= 0 && keep < static_cast<int>(sizeof text)) text[keep] = '\0';
  SetField(id, text);
}

// =====================================================================================================
// Page 7/7
// =====================================================================================================
struct UrlField {
  // A plain function pointer lets this constant table reach the global prefs buffers; the load and
  // save loops call it to read or write the address.
  int id;
  char* (*field)();
  const char* title;
};
// The order must match the label order in BuildPage7, which takes kUrlFields[i].id for the i-th
// label.
const UrlField kUrlFields[] = {
    {kCometUrlField, [] { return prefs.cometUrl; }, "Comet URL:"},
    {kAsteroidUrlField, [] { return prefs.asteroidUrl; }, "Asteroid URL:"},
    {kIridiumUrlField, [] { return prefs.iridiumUrl; }, "Iridium URL:"},
    {kSatelliteUrlField, [] { return prefs.satelliteUrl; }, "Satellite URL:"},
    {kDataUrlField, [] { return prefs.dataUrl; }, "Download Data:"},
};

// Prepares the three buttons, the five URL fields, the data-server field and the three progress
// fields, plus headings 138 and 140.
void Pref7Setup(HWND form) {
  for (int id : {kClearButton, kSyncButton, kStopButton}) PrefInitButton(form, id, -1, 0);
  for (const UrlField& u : kUrlFields) PrefInitLabel(form, u.id);
  PrefInitLabel(form, kDataServerField);
  for (int id : {kSyncNameField, kSyncCategoryField, kSyncProgressField}) PrefInitLabel(form, id);
  PrefInitFontLabel(form, 138);
  PrefInitFontLabel(form, 140);
}

// The typed address is checked at once: a bad one is refused with the reason
// and the field keeps the previous address; a good one (or none) takes effect.
// The field's whole text (GetField would stop at 255 characters and hide a
// longer entry).
std::string DataServerFieldText(HWND form) { return GetWindowTextString(GetDlgItem(form, kDataServerField)); }

// The field text is read before the dialog, so a refused entry can be put back exactly. The dialog
// accepts up to kTypedAddressSize characters, so an overlong entry reaches the check instead of
// being cut silently. A valid entry is applied at once through SetDataServerAddress, not at save.
void EditDataServerAddress(HWND form) {
  const std::string before = DataServerFieldText(form);
  EditFieldInDialog(form, kDataServerField, "Data Server:", kTypedAddressSize);
  const std::string typed = DataServerFieldText(form);
  const char* problem = DataServerAddressProblem(typed.c_str());
  if (problem != nullptr) {
    SetField(kDataServerField, before.c_str());
    ShowAlert(problem, "The previous address is kept.");
    return;
  }
  SetDataServerAddress(typed.c_str());
}

// Every URL field is edited with up to 127 characters, which matches the "%.127s" copy in
// Pref7Save. The data-server field goes through its own checked edit instead.
void Pref7LabelTap(HWND form, int id) {
  for (const UrlField& u : kUrlFields)
    if (u.id == id) EditFieldInDialog(form, id, u.title, 127);
  if (id == kDataServerField) EditDataServerAddress(form);
}

// With no form window there is nothing to attach the timer to, so no synchronisation ticks happen.
void StartSyncTimer(HWND form) {
  if (form != nullptr) SetTimer(form, kSyncTimerId, kSyncTimerMs, nullptr);
}

// Message hook for page 7/7. It returns true for the messages it handles and reports through
// result: 0 for a timer tick, 1 for Sync, Stop and Clear. Every other message returns false and
// goes to the common form handling.
bool Pref7Extra(HWND form, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
  // Each tick of the kSyncTimerMs timer runs one SyncImages step. The step is wrapped in
  // BeginPaint/EndPaint, with the draw DC set to the form, so the progress fields it updates are
  // drawn during that tick.
  if (msg == WM_TIMER) {
    // Marks the whole form for redraw before painting, so the paint that follows covers all of it.
    InvalidateRect(form, nullptr, false);
    PaintStruct ps;
    Dc* dc = BeginPaint(form, &ps);
    if (dc != nullptr) SetDrawWindowDC(form, dc);
    SyncImages();
    if (dc != nullptr) EndPaint(form, &ps);
    *result = 0;
    return true;
  }
  if (msg != WM_COMMAND) return false;
  // The low word of wParam carries the control or command id.
  switch (static_cast<int>(LoWord(wParam))) {
    case kSyncButton:
      // The timer starts before the command runs. If the command refuses (no server or no
      // connection), imageSyncStopped stays 1, and each tick returns at once from SyncImages.
      StartSyncTimer(form);
      PrefsHandleCommand(kPrefSyncCmd);
      *result = 1;
      return true;
    case kStopButton:
      // The timer is stopped first, so no further tick runs a step after Stop.
      KillTimer(form, kSyncTimerId);
      PrefsHandleCommand(kPrefStopCmd);
      *result = 1;
      return true;
    case kClearButton:
      PrefsHandleCommand(kPrefClearCmd);
      *result = 1;
      return true;
    case cmdTitleTap:
    case cmdCloseForm:
      // Killing the timer here keeps ticks from arriving after the page is saved or closed.
      KillTimer(form, kSyncTimerId);
      return false;  // the common handling saves (title) or releases and closes
    default:
      return false;
  }
}

// Ok 1356 and Prev 1348 match BuildPage7's call to Common; there is no Next.
const PrefPageDesc kPage7{kPref7OkCmd, {0, 0, 0}, 0, Pref7Setup, 0, 1, 1356, 1348, 0};
const FormDesc kPage7Form = PrefPageForm(kPage7, {.formId = kPref7FormId, .titleId = 1366, .title = "Preference 7/7",
                                                  .redraw = &pref7FirstPaint, .draw = Pref7Load,
                                                  .labelTap = Pref7LabelTap, .message = Pref7Extra,
                                                  .shows = kShowsPreferences});

}  // namespace

// Each descriptor is registered through a pointer, so the constant forms are not copied.
void RegisterPrefPage2Forms() {
  for (const FormDesc* form : {&kPage5Form, &kPage6Form, &kPage7Form}) RegisterForm(*form);
}

// ---- page 5/7 -------------------------------------------------------------------------------------
void Pref5Load() {
  // Each page load installs its own saver, so the common save calls the saver of the page that is
  // showing.
  prefsPageSaveFn = Pref5Save;
  // Circles are stored in tenths of a degree. For example, a stored 45 becomes 4.5, shown as "4.5"
  // and cut to 4 characters.
  for (int i = 0; i < 3; ++i) SetFieldCut(kTelradFields[i], prefs.chartTelradCircles[i] * 0.1, 1, 4);
  prefs.serialDelay = 0;
  // Any non-zero field shows as checked.
  for (const CheckPref& c : kChecks) SetCheck(activeFormPtr, c.id, prefs.*c.field != 0 ? 1 : 0);
  ShowPageButtons();
}

// Reads the three circle texts back as tenths, rounding by adding 0.5 before truncation. "4.5"
// gives 45.5, stored as 45. "-1.2" gives -11.5, which truncates toward zero to -11.
void Pref5Save() {
  char text[256];
  for (int i = 0; i < 3; ++i) {
    GetField(kTelradFields[i], text, sizeof text);
    const double tenths = StrToDouble(text) * 10.0 + 0.5;
    // Clamping to the int range keeps an enormous entry from an undefined double-to-int
    // conversion.
    prefs.chartTelradCircles[i] =
        tenths >= 2147483647.0 ? 2147483647 : (tenths <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(tenths));
  }
  // Every switch is stored as 1 or 0.
  for (const CheckPref& c : kChecks) prefs.*c.field = GetCheck(activeFormPtr, c.id) ? 1 : 0;
  prefs.reserved476 = 0;
  SavePrefs();
}

// ---- page 6/7 -------------------------------------------------------------------------------------
// The Delta T text the page showed, so that a save tells a value the user
// entered from the one the page put there.
static char shownDeltaT[kFormatDoubleSize];

void Pref6Load() {
  prefsPageSaveFn = Pref6Save;
  // The GRS longitude gets 2 decimals and is cut to 5 characters, so "123.45" shows as "123.4".
  SetFieldCut(kGrsField, prefs.grsLongitude, 2, 5);
  // The Delta T in use for the current year: the user's own when they set
  // one for it, else the table's.
  const double deltaT = prefs.deltaTUserYear != 0 && prefs.deltaTUserYear == curYear
                            ? static_cast<double>(prefs.deltaTUser)
                            : DeltaT(curYear, curMonth, curDay);
  // Delta T gets 3 decimals and is cut to 6 characters.
  SetFieldCut(kDeltaTField, deltaT, 3, 6);
  // The text is read back from the field, not taken from the formatted value, so Pref6Save
  // compares against exactly what the field holds after the cut.
  GetField(kDeltaTField, shownDeltaT, sizeof shownDeltaT);
  char text[16];
  std::snprintf(text, sizeof text, "%d", prefs.eqPlatformDelay);
  // Keeps at most 3 characters, so a delay of 1234 shows as "123" and -45 as "-45".
  text[3] = '\0';
  SetField(kEqDelayField, text);
  SetPopupList(kDeltaTFormulaTrigger, kDeltaTFormulaList, prefs.deltaTFormula);
  SetPopupList(kRaFormatTrigger, kRaFormatList, prefs.raFormat);
  SetPopupList(kDecFormatTrigger, kDecFormatList, prefs.decFormat);
  SetPopupList(kDistFormatTrigger, kDistFormatList, prefs.distanceFormat);
  ShowPageButtons();
}

void Pref6Save() {
  char text[256];
  GetField(kDeltaTField, text, sizeof text);
  // Only a changed text becomes the user's Delta T, stamped with the current year. An untouched
  // field keeps following the table, so saving never freezes the table value.
  if (std::strcmp(text, shownDeltaT) != 0) {
    prefs.deltaTUser = static_cast<float>(StrToDouble(text));
    prefs.deltaTUserYear = static_cast<int16_t>(curYear);
  }
  GetField(kGrsField, text, sizeof text);
  prefs.grsLongitude = static_cast<float>(StrToDouble(text));
  GetField(kEqDelayField, text, sizeof text);
  // StrToDouble turns unreadable text into whatever it returns for such text, and that value goes
  // through the same wrapping.
  const double delay = StrToDouble(text);
  // Kept in 16 bits: out-of-range texts wrap as the stored word does.
  const long long whole = delay >= 9.0e18 ? 0 : (delay <= -9.0e18 ? 0 : static_cast<long long>(delay));
  // Only the low 16 bits are kept. "70000" stores 70000 & 0xFFFF = 4464, and "-1" gives 0xFFFF,
  // read back as -1.
  prefs.eqPlatformDelay = static_cast<int16_t>(static_cast<uint16_t>(whole & 0xFFFF));
  prefs.deltaTFormula = PrefRow(kDeltaTFormulaList);
  prefs.raFormat = PrefRow(kRaFormatList);
  prefs.decFormat = PrefRow(kDecFormatList);
  prefs.distanceFormat = static_cast<int16_t>(PrefRow(kDistFormatList));
  SavePrefs();
}

// ---- page 7/7 -------------------------------------------------------------------------------------
void Pref7Load() {
  // Fills the five URL fields through their accessors, then the data-server field from
  // prefs.dataServerUrl.
  prefsPageSaveFn = Pref7Save;
  for (const UrlField& u : kUrlFields) SetField(u.id, u.field());
  SetField(kDataServerField, prefs.dataServerUrl);
  // A pending request from RequestImageSync starts the timer and the Sync command on this load.
  // The flag is then cleared, so only the first load after a request does this.
  if (imageSyncRequested) {
    StartSyncTimer(activeFormPtr);
    PrefsHandleCommand(kPrefSyncCmd);
  }
  imageSyncRequested = 0;
  ShowPageButtons();
  // Every load of this page also writes the preferences.
  SavePrefs();
}

// Copies each URL field back into its prefs buffer, then applies the data-server address.
void Pref7Save() {
  char text[256];
  for (const UrlField& u : kUrlFields) {
    GetField(u.id, text, sizeof text);
    char* field = u.field();
    // Zeroing the whole kUrlSize buffer before the bounded copy leaves no old bytes after the new,
    // shorter text.
    std::memset(field, 0, kUrlSize);
    std::snprintf(field, kUrlSize, "%.127s", text);
  }
  const std::string address = DataServerFieldText(activeFormPtr);
  // An address that fails the check is not applied, and the address held in prefs stays as it was.
  if (DataServerAddressProblem(address.c_str()) == nullptr) SetDataServerAddress(address.c_str());
  SavePrefs();
}

// Checks in order: empty or null text means no server, then length, then form through
// CheckServerAddress. The length test comes first, so an overlong text gets the length message
// even if its characters are also bad.
const char* DataServerAddressProblem(const char* typed) {
  if (typed == nullptr || typed[0] == '\0') return nullptr;  // no server
  if (std::strlen(typed) >= kServerUrlSize) return "The address is too long (at most 255 characters).";
  switch (CheckServerAddress(typed)) {
    case ServerAddressProblem::None:
      return nullptr;
    case ServerAddressProblem::Characters:
      return "Spaces, control and non-ASCII characters are not allowed in the address.";
    // A bad form falls through to the general message after the switch.
    case ServerAddressProblem::Form:
      break;
  }
  return "The address must be http:// or https:// followed by a host name, an optional :port and a path.";
}

// Works on activeFormPtr, so it must be called while page 7/7 is the active form. Clear goes
// through AskYesNo before ClearPictureFolders can be reached.
void PrefsHandlePictureCommand(int commandId) {
  HWND form = activeFormPtr;
  switch (commandId) {
    case kPrefClearCmd:
      if (!AskYesNo("CAUTION:\nThis action will delete all the images. If you added yours, please be sure you "
                    "backup them previously.",
                    "Do you want to continue ?"))
        ClearPictureFolders();
      return;
    case kPrefSyncCmd:
      // Without a data server there is nothing to fetch from.
      if (dataServerBase.empty()) {
        ShowAlert("The Noctivane web site and/or Internet access are not available.", "");
        return;
      }
      if (!CheckInternetConnection()) {
        ShowNetworkProblem();
        return;
      }
      // Only after both checks pass is the run marked active. Sync is then hidden and Stop, which
      // BuildPage7 places at the same spot, takes its place.
      imageSyncStopped = 0;
      HideObject(form, kSyncButton);
      ShowObject(form, kStopButton);
      return;
    // Reverses the Sync swap and marks the network down. SyncImages no longer advances until Sync
    // is pressed again, and the indexes keep their place, so a new run resumes where this one
    // stopped.
    case kPrefStopCmd:
      ShowObject(form, kSyncButton);
      HideObject(form, kStopButton);
      imageSyncStopped = 1;
      SetNetworkUp(0);
      ShowAlert("Synchronization is stopped. You can restart it later.", "");
      return;
    default:
      return;
  }
}

// The flag is read and cleared by the next Pref7Load.
void RequestImageSync() { imageSyncRequested = 1; }

// ---- pictures -------------------------------------------------------------------------------------
namespace {

// Shows "index/total"; for example, Messier 5 shows "5/110".
void ShowProgress(int index, int total) {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", index, total);
  SetField(kSyncProgressField, text);
}

// The name is capped at 80 characters, so with " ok" or " ko" added it fits the 96-byte buffer.
void ShowResult(const char* name, int ok) {
  char text[96];
  std::snprintf(text, sizeof text, "%.80s%s", name, ok ? " ok" : " ko");
  SetField(kSyncNameField, text);
}

// Used when a record cannot be read: the progress text itself becomes the name, so the name field
// shows, for example, "12/300 ko".
void ShowProgressKo() {
  char progress[32];
  GetField(kSyncProgressField, progress, sizeof progress);
  ShowResult(progress, 0);
}

}  // namespace

// Fetches one picture per call and moves the index of the current category forward, so the next
// tick resumes after it. Categories run in a fixed order: planets, Messier, Moon, Mars, then
// deep-sky objects. The indexes are not reset when a run finishes (only ClearPictureFolders resets
// them), so a later Sync goes straight to the finished message.
void SyncImages() {
  if (imageSyncStopped) return;
  // Losing the network stops the run through the same Stop command the button sends.
  if (!IsNetworkUp()) {
    ShowAlert("The Noctivane web site and/or Internet access are not available.", "");
    PrefsHandleCommand(kPrefStopCmd);
    return;
  }
  // planetSyncIndex is 0 only on the first step after a reset, so this notice appears once per
  // full run.
  if (planetSyncIndex == 0)
    ShowAlert("Please plug your PDA during the synchronization process.",
              "Upon your network bandwidth, it could take more than one hour to upload the 20000 Noctivane "
              "images.\n\nYou can stop the process at any time and start it again later.");
  char name[64];
  // Planet indexes 0 through 10 make 11 steps, shown against a total of 10.
  if (planetSyncIndex <= 10) {
    SetField(kSyncCategoryField, "Planet");
    ShowProgress(planetSyncIndex, 10);
    const char* planet = planetNames[planetSyncIndex];
    ShowResult(planet, GetObjectImage(planet, 0, 45));
    ++planetSyncIndex;
    return;
  }
  // Messier numbers 1 through 110 are fetched under the names "m1" to "m110".
  if (messierSyncIndex < 111) {
    SetField(kSyncCategoryField, "Messier");
    ShowProgress(messierSyncIndex, 110);
    std::snprintf(name, sizeof name, "m%d", messierSyncIndex);
    ShowResult(name, GetObjectImage(name, 0, 40));
    ++messierSyncIndex;
    return;
  }
  // Moon records run from index 1 up to NumMoonFeatures() - 1.
  if (moonSyncIndex < NumMoonFeatures()) {
    SetField(kSyncCategoryField, "Moon");
    MoonFeatureRecord moon;
    if (GetMoonRecord(moonSyncIndex, &moon)) {
      ShowProgress(moonSyncIndex, NumMoonFeatures());
      // The record's name is a fixed array; the precision bound copies at most its size even when
      // it has no terminating zero.
      std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof moon.name), moon.name);
      ShowResult(name, GetObjectImage(name, 4, 0));
    } else {
      ShowProgress(moonSyncIndex, NumMoonFeatures());
      ShowProgressKo();
    }
    ++moonSyncIndex;
    return;
  }
  if (marsSyncIndex < NumMarsRecords()) {
    SetField(kSyncCategoryField, "Mars");
    ShowProgress(marsSyncIndex, NumMarsRecords());
    MarsFeatureRecord mars;
    if (GetMarsRecord(marsSyncIndex, &mars)) {
      // A kind outside 0..9 gets no prefix. A kind of 2 with the name "gale" would ask for
      // "crater_gale".
      const char* prefix = mars.kind >= 0 && mars.kind <= 9 ? kMarsPicturePrefixes[mars.kind] : "";
      std::snprintf(name, sizeof name, "%s%.*s", prefix, static_cast<int>(sizeof mars.name), mars.name);
      ShowResult(name, GetObjectImage(name, 3, 0));
    } else {
      ShowProgressKo();
    }
    ++marsSyncIndex;
    return;
  }
  if (objectSyncIndex < NumObjects()) {
    SetField(kSyncCategoryField, "DSO");
    // The index is raised before the display, so progress counts from 2 with the start value of 1.
    // The record read is the one before the raised index, so the first call reads record 1 and
    // shows "2/N".
    ++objectSyncIndex;
    ShowProgress(objectSyncIndex, NumObjects());
    ObjectRecord object;
    // The catalog is range-checked before it is used to index catalogTable.
    if (GetObjectRecord(objectSyncIndex - 1, &object) && object.catalog >= 0 && object.catalog < kCatalogCount) {
      std::snprintf(name, sizeof name, "%s%d", catalogTable[object.catalog].prefix, object.number);
      SetField(kSyncNameField, name);
      ShowResult(name, GetObjectImage(name, 0, object.catalog));
    } else {
      ShowProgressKo();
    }
    return;
  }
  // Every category is exhausted here; the run is marked stopped and the network down.
  ShowAlert("Synchronization of the images is finished.", "");
  SetNetworkUp(0);
  imageSyncStopped = 1;
}

void ClearPictureFolders() {
  // The counters go back to their start values, so the next Sync fetches every picture again.
  messierSyncIndex = moonSyncIndex = marsSyncIndex = objectSyncIndex = 1;
  planetSyncIndex = 0;
  SetWaitCursorMode(1);
  ShowWaitCursor(1);
  // Folders are resolved through ProgramPath; a folder whose path comes back empty is skipped.
  for (const char* folder : {"img\\messier", "img\\planet", "img\\ngc", "img\\ic", "img\\misc", "moon", "mars"}) {
    const std::string path = ProgramPath(folder);
    if (!path.empty()) DeleteFolderFiles(path);
  }
  HideWaitCursor(1);
  SetWaitCursorMode(0);
}

void DeleteFolderFiles(const std::string& folder) {
  for (const std::string& name : ListFolder(folder)) {
    // The current and parent directory entries are skipped, and FileExists keeps anything that is
    // not a file from being removed.
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    if (FileExists(path)) RemoveFile(path);
  }
}

// ---- templates -------------------------------------------------------------------------------------
namespace {

// These vectors and templates live for the whole program, because each registered template keeps a
// pointer to its vector's data. Adding items after Register would move that data away from the
// pointer.
std::vector<DialogItem> items5, items6, items7;
DialogTemplate template5, template6, template7;

// Adds the title, seven page buttons along the bottom at x = 1, 21, ... 121 with consecutive ids
// from kPrefPageButtonFirst, and Ok, Prev and Next buttons only for non-zero ids.
void Common(std::vector<DialogItem>& v, int titleId, const char* title, int okId, int prevId, int nextId) {
  v.push_back({kStaticClass, title, titleId, kVis, 0, 0, 100, 14});
  static const char* const captions[7] = {"1", "2", "3", "4", "5", "6", "7"};
  for (int i = 0; i < 7; ++i)
    v.push_back({kButtonClass, captions[i], kPrefPageButtonFirst + i, 0, 1 + 20 * i, 171, 15, 12});
  if (okId) v.push_back({kButtonClass, "Ok", okId, 0, 1, 158, 30, 12});
  if (prevId) v.push_back({kButtonClass, "Prev", prevId, 0, 60, 158, 30, 12});
  if (nextId) v.push_back({kButtonClass, "Next", nextId, 0, 100, 158, 30, 12});
}

void Register(std::vector<DialogItem>& v, DialogTemplate& t, int formId) {
  // The template takes v.data() and v.size() as they are now, so v must be complete before this
  // call.
  t = DialogTemplate{formId, kVis, 0, 0, 138, 181, "", v.data(), static_cast<int>(v.size())};
  RegisterDialogTemplate(&t);
}

void BuildPage5() {
  auto& v = items5;
  Common(v, 8008, "Preference 5/7", 1479, 1520, 1338);
  v.push_back({kStaticClass, "Sky Chart Display Settings", 138, kVis, 2, 16, 134, 10});
  int row = 0;
  // Row grows after each odd i, so items 0 and 1 share row 0 at x 2 and 70. The 14 switches fill
  // seven rows, y 28 to 94.
  for (int i = 0; i < 14; ++i, row += (i % 2 == 0)) {
    const int x = i % 2 == 0 ? 2 : 70;
    v.push_back({kButtonClass, kCheckLabels[i], kChecks[i].id, kVis | BS_AUTOCHECKBOX, x, 28 + 11 * row, 66, 10});
  }
  // Telrad with its three circle sizes.
  v.push_back({kButtonClass, kCheckLabels[14], kChecks[14].id, kVis | BS_AUTOCHECKBOX, 2, 106, 40, 10});
  for (int i = 0; i < 3; ++i) {
    // The three circle fields sit at x 44, 75 and 106, each followed by a small static at x 67, 98
    // and 129.
    v.push_back({kStaticClass, "", kTelradFields[i], kVis | WS_BORDER | SS_NOTIFY, 44 + 31 * i, 106, 22, 10});
    v.push_back({kStaticClass, "\xB0", -1, kVis, 67 + 31 * i, 106, 6, 10});
  }
  v.push_back({kStaticClass, "Sky Chart Scroll Settings", 139, kVis, 2, 120, 134, 10});
  // Switches 15 to 18 form a 2×2 grid at y 132 and 143 under the scroll heading.
  for (int i = 15; i < 19; ++i) {
    const int x = (i - 15) % 2 == 0 ? 2 : 70;
    const int y = 132 + 11 * ((i - 15) / 2);
    v.push_back({kButtonClass, kCheckLabels[i], kChecks[i].id, kVis | BS_AUTOCHECKBOX, x, y, 66, 10});
  }
  Register(v, template5, kPref5FormId);
}

// A labelled popup row; a shorter label leaves a longer choice its room.
void Row6(std::vector<DialogItem>& v, const char* label, int trigger, int y, int labelWidth = 56) {
  v.push_back({kStaticClass, label, -1, kVis, 2, y + 1, labelWidth, 10});
  v.push_back({kButtonClass, "", trigger, kVis, labelWidth + 4, y, 132 - labelWidth, 11});
  v.push_back({kListViewClass, "", trigger + 1, kListStyle, labelWidth + 4, y, 132 - labelWidth, 40});
}

void BuildPage6() {
  auto& v = items6;
  Common(v, 8009, "Preference 6/7", 1340, 1339, 0);
  v.push_back({kStaticClass, "Constants", 138, kVis, 2, 16, 120, 10});
  v.push_back({kButtonClass, "", 1492, kVis, 126, 16, 10, 10});
  v.push_back({kStaticClass, "GRS Longitude", -1, kVis, 2, 29, 56, 10});
  v.push_back({kStaticClass, "", kGrsField, kVis | WS_BORDER | SS_NOTIFY, 60, 28, 40, 10});
  // A label width of 50 puts the popup at x 54 with a width of 82.
  Row6(v, "DeltaT Formula", kDeltaTFormulaTrigger, 40, 50);  // "Chapront&Touz\xE9 1997" whole
  v.push_back({kStaticClass, "Current DeltaT", -1, kVis, 2, 53, 56, 10});
  v.push_back({kStaticClass, "", kDeltaTField, kVis | WS_BORDER | SS_NOTIFY, 60, 52, 40, 10});
  v.push_back({kStaticClass, "EQPlatForm Delay", -1, kVis, 2, 65, 60, 10});
  v.push_back({kStaticClass, "", kEqDelayField, kVis | WS_BORDER | SS_NOTIFY, 64, 64, 24, 10});
  v.push_back({kStaticClass, "(min)", -1, kVis, 90, 65, 24, 10});
  v.push_back({kStaticClass, "Output Formats", 139, kVis, 2, 79, 120, 10});
  v.push_back({kButtonClass, "", 1486, kVis, 126, 79, 10, 10});
  Row6(v, "RA Format", kRaFormatTrigger, 91);
  Row6(v, "Dec Format", kDecFormatTrigger, 103);
  Row6(v, "Dist Format", kDistFormatTrigger, 115);
  Register(v, template6, kPref6FormId);
}

void BuildPage7() {
  auto& v = items7;
  Common(v, 1366, "Preference 7/7", 1356, 1348, 0);
  v.push_back({kStaticClass, "Cache management", 138, kVis, 2, 16, 134, 10});
  v.push_back({kButtonClass, "Clear", kClearButton, kVis, 2, 28, 40, 12});
  v.push_back({kButtonClass, "Sync", kSyncButton, kVis, 46, 28, 40, 12});
  // Stop is created hidden at Sync's position; PrefsHandlePictureCommand swaps the two.
  v.push_back({kButtonClass, "Stop", kStopButton, 0, 46, 28, 40, 12});
  v.push_back({kStaticClass, "", kSyncCategoryField, kVis, 2, 44, 26, 10});
  v.push_back({kStaticClass, ":", -1, kVis, 28, 44, 4, 10});
  v.push_back({kStaticClass, "", kSyncNameField, kVis, 32, 44, 74, 10});
  v.push_back({kStaticClass, "", kSyncProgressField, kVis, 106, 44, 30, 10});
  v.push_back({kStaticClass, "URL management", 140, kVis, 2, 58, 134, 10});
  const char* const labels[5] = {"Comet URL", "Asteroid URL", "Iridium URL", "Satellite URL", "Download Data"};
  // Five label and field rows at 12-unit steps from y 70; the field ids come from kUrlFields in
  // the same order as labels.
  for (int i = 0; i < 5; ++i) {
    v.push_back({kStaticClass, labels[i], -1, kVis, 2, 71 + 12 * i, 50, 10});
    v.push_back({kStaticClass, "", kUrlFields[i].id, kVis | WS_BORDER | SS_NOTIFY, 52, 70 + 12 * i, 84, 10});
  }
  v.push_back({kStaticClass, "Data Server", -1, kVis, 2, 131, 50, 10});
  v.push_back({kStaticClass, "", kDataServerField, kVis | WS_BORDER | SS_NOTIFY, 52, 130, 84, 10});
  Register(v, template7, kPref7FormId);
}

}  // namespace

void RegisterPrefPage2Templates() {
  // The flag builds the templates only once; a second build would append duplicate items to the
  // static vectors and register again.
  static bool done = false;
  if (done) return;
  done = true;
  BuildPage5();
  BuildPage6();
  BuildPage7();
}
