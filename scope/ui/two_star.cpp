/*
 * The two-star alignment form: the user picks two stars on the sky chart, reads the telescope's
 * two axes for each (or types them), then Align builds the alignment and stores both stars in the
 * preferences. A Pick button records which star is wanted in alignPickFields, sets
 * alignPickPending and switches to the chart. When this form is drawn again, TwoStarDraw reaches
 * TwoStarReadScope, which takes the pick at once, or through a one-shot timer when the telescope
 * must be reached first. The stars live in alignWorkStar1 and alignWorkStar2 with the reference
 * time in alignTimeText, and TwoStarParseFields copies typed fields into them before any step that
 * leaves or computes.
 */
#include "scope/ui/two_star.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/dialogs.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/prefs_store.h"
#include "astro/altaz.h"
#include "astro/angletext.h"
#include "astro/calendar.h"
#include "astro/sidereal.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "chart/view.h"
#include "platform/win/controls.h"
#include "scope/align.h"
#include "scope/dispatch.h"
#include "scope/encoder.h"
#include "scope/nstar.h"

using namespace platform;

// Element 0 is the Dec field and element 1 the RA field of the star being picked; TakePick chooses
// star 1 only when element 1 is kTwoStarRa1.
int alignPickFields[2] = {0, 0};
// -1 when no pick waits; the Pick buttons set 1 before switching to the chart. TakePick sets it
// back to -1 before any early return, so a pick that fails is not tried again.
int alignPickPending = -1;
// Cleared by both OfferRestoreAlignment and RestoreAlignment, so the restore question is asked at
// most once while it stays 0.
int restoreOfferPending = 1;

namespace {

constexpr int kStarKind = 30;
constexpr int kPlanetKind = 27;
constexpr int kBrightStarCatalog = 54;
constexpr int kStarKindGroup = 5;

// Set to 1 by TwoStarRelease and handed to the form description as its redraw flag.
int twoStarRedraw = 0;
ShellActivateInfo twoStarActivate;

// The telescope's work after the first paint: a one-shot timer, which comes
// after every paint waiting, so the whole form is on the screen first.
constexpr unsigned kScopeWorkTimer = 1;
constexpr unsigned kScopeWorkDelayMs = 20;

// Positions are in the form's own units. The three platform buttons lack kVis: ShowPlatformButtons
// decides which show, and Off and On share one spot because only one of them is ever shown.
const DialogItem kTwoStarItems[] = {
    {kButtonClass, "2-StarAlignment", kTwoStarTitle, kVis, 0, 0, 60, 10},
    {kButtonClass, "", kTwoStarHelp, kVis, 126, 0, 10, 10},
    {kStaticClass, "Ref Time", -1, kVis, 2, 15, 36, 9},
    {kStaticClass, "", kTwoStarTimeField, kField, 40, 15, 44, 9},
    {kButtonClass, "Star 1", kTwoStarPick1, kVis, 40, 28, 44, 11},
    {kButtonClass, "Star 2", kTwoStarPick2, kVis, 90, 28, 44, 11},
    {kStaticClass, "RA", -1, kVis, 2, 43, 36, 9},
    {kStaticClass, "", kTwoStarRa1, kField, 40, 43, 46, 9},
    {kStaticClass, "", kTwoStarRa2, kField, 90, 43, 46, 9},
    {kStaticClass, "Dec", -1, kVis, 2, 54, 36, 9},
    {kStaticClass, "", kTwoStarDec1, kField, 40, 54, 46, 9},
    {kStaticClass, "", kTwoStarDec2, kField, 90, 54, 46, 9},
    {kStaticClass, "Time", -1, kVis, 2, 65, 36, 9},
    {kStaticClass, "", kTwoStarTime1, kField, 40, 65, 46, 9},
    {kStaticClass, "", kTwoStarTime2, kField, 90, 65, 46, 9},
    {kStaticClass, "Scope RA", kTwoStarAxis1Caption, kVis, 2, 76, 36, 9},
    {kStaticClass, "", kTwoStarAxis1Of1, kField, 40, 76, 46, 9},
    {kStaticClass, "", kTwoStarAxis1Of2, kField, 90, 76, 46, 9},
    {kStaticClass, "Scope Dec", kTwoStarAxis2Caption, kVis, 2, 87, 36, 9},
    {kStaticClass, "", kTwoStarAxis2Of1, kField, 40, 87, 46, 9},
    {kStaticClass, "", kTwoStarAxis2Of2, kField, 90, 87, 46, 9},
    {kButtonClass, "Read", kTwoStarRead1, kVis, 40, 99, 44, 11},
    {kButtonClass, "Read", kTwoStarRead2, kVis, 90, 99, 44, 11},
    {kButtonClass, "Switch Off Eq PlatForm Mode", kTwoStarPlatformOff, 0, 2, 118, 134, 11},
    {kButtonClass, "Switch On Eq PlatForm Mode", kTwoStarPlatformOn, 0, 2, 118, 134, 11},
    {kButtonClass, "Reset Eq PlatForm", kTwoStarPlatformReset, 0, 2, 132, 134, 11},
    {kButtonClass, "", kTwoStarOk, kVis, 2, 184, 10, 10},
    {kButtonClass, "Align", kTwoStarAlign, kVis, 40, 184, 40, 11},
    {kButtonClass, "Clear", kTwoStarClear, kVis, 90, 184, 40, 11},
};
const DialogTemplate kTwoStarTemplate{kTwoStarAlignFormId, 0, 0, 0, 138, 180, "2-StarAlignment", kTwoStarItems,
                                      static_cast<int>(sizeof kTwoStarItems / sizeof kTwoStarItems[0])};

// The plain text buttons, set up and released together.
const int kTextButtons[] = {kTwoStarPick1,       kTwoStarPick2,      kTwoStarRead1,        kTwoStarRead2,
                            kTwoStarAlign,       kTwoStarClear,      kTwoStarPlatformOff,  kTwoStarPlatformOn,
                            kTwoStarPlatformReset};
// Every value field; TwoStarReset blanks all of them except the reference time.
const int kLabels[] = {kTwoStarTimeField, kTwoStarTime1,    kTwoStarTime2,    kTwoStarRa1,      kTwoStarRa2,
                       kTwoStarDec1,      kTwoStarDec2,     kTwoStarAxis2Of1, kTwoStarAxis2Of2, kTwoStarAxis1Of1,
                       kTwoStarAxis1Of2};

// The title and maximum length of the edit box that a tap on a value field opens.
struct EditBox {
  int id;
  const char* title;
  int length;
};
const EditBox kEditBoxes[] = {
    {kTwoStarTimeField, "Ref Time:", 10}, {kTwoStarTime1, "Star1 Time:", 9}, {kTwoStarTime2, "Star2 Time:", 9},
    {kTwoStarRa1, "Star1 Ra:", 12},       {kTwoStarRa2, "Star2 Ra:", 12},    {kTwoStarDec1, "Star1 Dec:", 12},
    {kTwoStarDec2, "Star2 Dec:", 12},     {kTwoStarAxis2Of1, "Star1 Elv:", 12}, {kTwoStarAxis2Of2, "Star2 Elv:", 12},
    {kTwoStarAxis1Of1, "Star1 Hor:", 12}, {kTwoStarAxis1Of2, "Star2 Hor:", 12},
};

HWND Form() { return currentFormWnd; }
// Any mount type other than 0 counts as alt-az: its first axis is shown in degrees, an equatorial
// one's in hours.
bool AltAzMount() { return prefs.mountType != 0; }

struct Clock {
  int year, month, day, hour, minute, second;
};
Clock DeviceClock() {
  Clock c{};
  GetLocalDateTime(&c.year, &c.month, &c.day, &c.hour, &c.minute, &c.second);
  return c;
}
void ClockText(char* out, std::size_t size, const Clock& c) {
  std::snprintf(out, size, "%02d:%02d:%02d", c.hour, c.minute, c.second);
}
double ClockLst(const Clock& c) {
  return LocalSiderealTime(c.year, c.month, c.day, c.hour, c.minute, c.second, currentLocation.longitude,
                           currentLocation.gmtOffset);
}

void SetText(int id, const char* text) {
  if (Form() != nullptr) SetField(id, text);
}
// Returns an empty string when no form is current. The 32-byte buffer holds any length used here,
// 12 at most plus the terminator.
std::string FieldText(int id, int maxLength) {
  char text[32] = "";
  if (Form() != nullptr) GetField(id, text, maxLength + 1);
  return text;
}

// An equatorial first axis is kept in degrees and shown as hours: 187.5 becomes 12.5 h, 12h30m.
void ShowAxes(int axis1Field, int axis2Field, const AlignStar& star) {
  char a[32], b[32];
  if (AltAzMount())
    DegToStr(a, sizeof a, star.axis1);
  else
    HMSToStr(a, sizeof a, star.axis1 / 15.0);
  DegToStr(b, sizeof b, star.axis2);
  SetText(axis1Field, a);
  SetText(axis2Field, b);
}

// The clock's time into the time label and the star, and the telescope's
// reading (or the typed reading without a drive) into the axes.
void TwoStarReadStar(int timeField, int axis1Field, int axis2Field, AlignStar* star) {
  const Clock c = DeviceClock();
  char text[16];
  ClockText(text, sizeof text, c);
  SetText(timeField, text);
  star->time = 15.0 * (c.hour + c.minute / 60.0 + c.second / 3600.0);
  if (prefs.scopeDrive != 0) {
    double first = 0, second = 0;
    ReadScopeRawPosition(&first, &second);
    if (AltAzMount()) {
      star->axis1 = first;
      star->axis2 = second;
    } else {
      star->axis1 = first * 15.0;
      star->axis2 = second;
    }
  } else if (AltAzMount()) {
    // Without a drive the axes come from the fields, so values StarHorizontal has just put there
    // return through their text.
    star->axis1 = DMSStrToDeg(FieldText(axis1Field, 12).c_str());
    star->axis2 = DMSStrToDeg(FieldText(axis2Field, 12).c_str());
  } else {
    star->axis1 = HMSStrToHours(FieldText(axis1Field, 12).c_str()) * 15.0;
    star->axis2 = DMSStrToDeg(FieldText(axis2Field, 12).c_str());
  }
  ShowAxes(axis1Field, axis2Field, *star);
}

// "Read": without a drive the reading is computed from the star's place at
// its own reading time on the device's date.
void StarHorizontal(AlignStar* star, int timeField, int axis1Field, int axis2Field) {
  if (prefs.scopeDrive == 0) {
    if (AltAzMount()) {
      const double t = star->time / 15.0;
      const Clock c = DeviceClock();
      const int h = static_cast<int>(t), m = static_cast<int>(t * 60) % 60, s = static_cast<int>(t * 3600) % 60;
      const double lst = LocalSiderealTime(c.year, c.month, c.day, h, m, s, currentLocation.longitude,
                                           currentLocation.gmtOffset);
      star->axis1 = AzimuthFromEQ(lst, star->ra / 15.0, star->dec, currentLocation.latitude);
      star->axis2 = AltitudeFromEQ(lst, star->ra / 15.0, star->dec, currentLocation.latitude);
    } else {
      star->axis1 = star->ra;
      star->axis2 = star->dec;
    }
    ShowAxes(axis1Field, axis2Field, *star);
  }
  // This always runs last, so the star's time and time field become the present moment even after
  // the computation above.
  TwoStarReadStar(timeField, axis1Field, axis2Field, star);
}

void Star1Horizontal() { StarHorizontal(&alignWorkStar1, kTwoStarTime1, kTwoStarAxis1Of1, kTwoStarAxis2Of1); }
void Star2Horizontal() { StarHorizontal(&alignWorkStar2, kTwoStarTime2, kTwoStarAxis1Of2, kTwoStarAxis2Of2); }

// Clears the encoder sync and the alignment, sets the reference time to now and zeroes both stars;
// number -1 marks a star taken from no selection row.
void TwoStarReset() {
  ClearEncoderSync();
  ClockText(alignTimeText, sizeof alignTimeText, DeviceClock());
  SetText(kTwoStarTimeField, alignTimeText);
  for (int id : kLabels)
    if (id != kTwoStarTimeField) SetText(id, "");
  ClearAlignment();
  for (AlignStar* s : {&alignWorkStar1, &alignWorkStar2}) {
    s->time = s->ra = s->dec = s->axis1 = s->axis2 = 0;
    s->number = -1;
  }
}

// Single stars of the selection that cannot be star 2 for this star 1 leave
// it: only 60..120 degrees of azimuth away on either side, 15..65 degrees high.
void KeepStar2Candidates(double az1, int pickedNumber, const Clock& c) {
  if (selectionPtr == nullptr) return;
  const double lst = ClockLst(c);
  for (int i = selectionRecordCount - 1; i >= 0; --i) {
    const SelectionRecord& r = selectionPtr[i];
    if (r.kind != kStarKind || r.number == pickedNumber) continue;
    const double az = AzimuthFromEQ(lst, r.ra, r.dec, currentLocation.latitude);
    const double alt = AltitudeFromEQ(lst, r.ra, r.dec, currentLocation.latitude);
    double d = std::fmod(std::fabs(az1 - az), 360.0);
    if (d > 180.0) d = 360.0 - d;
    if (std::fabs(d - 90.0) > 30.0 || alt < 15.0 || alt > 65.0) RemoveSelectionItem(i);
  }
  selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
  if (currentSelection >= selectionListCount) currentSelection = selectionListCount - 1;
}

// Takes the object the chart was left on for the star being picked.
void TakePick() {
  alignPickPending = -1;
  int index = -1;
  ObjectRecord obj;
  const char* label = "";
  if (selectionPtr != nullptr && currentSelection >= 0 && currentSelection < selectionListCount) {
    index = GetSelectionItem(currentSelection);
    if (index < 0) index = currentSelection;
    if (index >= selectionRecordCount) return;
    const SelectionRecord& r = selectionPtr[index];
    UnpackSelectionRecord(&obj, &r);
    obj.number = r.number;
    label = r.label;
  } else {
    GetChartObject(&obj);
    if (obj.kind != kStarKind && obj.kind != kPlanetKind) {
      ShowAlert("Please select a star or an object.", "");
      return;
    }
  }
  const int number = obj.number;
  // A star's catalog place reduced to now; a planet, the Moon or a comet
  // where it is seen now (its place in the list is of date already).
  const Clock c = DeviceClock();
  double appRa = 0, appDec = 0, alt = 0, az = 0;
  TargetPlaceOf(&obj, obj.ra, obj.dec, 3, c.year, c.month, c.day, c.hour, c.minute, c.second, &appRa, &appDec, &alt,
                &az);
  // Picking star 1 resets both stars, so star 2 has to be picked after it.
  const bool first = alignPickFields[1] == kTwoStarRa1;
  AlignStar* star = first ? &alignWorkStar1 : &alignWorkStar2;
  if (first) TwoStarReset();
  if (index >= 0) {
    std::memset(star->name, 0, sizeof star->name);
    // The name keeps at most 10 characters plus its terminator.
    std::snprintf(star->name, 11, "%s", label);
  }
  star->ra = appRa * 15.0;
  star->dec = appDec;
  // The selection index, which the Pick buttons use to put the list back on this star; -1 for an
  // object taken from the chart.
  star->number = index;
  star->time = 15.0 * (c.hour + c.minute / 60.0 + c.second / 3600.0);
  if (first) ClockText(alignTimeText, sizeof alignTimeText, c);
  // An encoder drive is synced on the apparent horizontal place for an alt-az mount, or on the RA
  // in degrees and Dec for an equatorial one.
  if (IsEncoderDrive()) {
    if (AltAzMount())
      EncoderSyncOffsets(&az, &alt);
    else
      EncoderSyncOffsets(&star->ra, &star->dec);
  }
  if (first) {
    Star1Horizontal();
    // The azimuth of star 1 computed above narrows the selection to star 2 candidates.
    KeepStar2Candidates(az, number, c);
  } else {
    Star2Horizontal();
  }
}

// The stars' places, times and readings into their fields.
void ShowStars() {
  if (alignTimeText[0] == '\0') ClockText(alignTimeText, sizeof alignTimeText, DeviceClock());
  SetText(kTwoStarTimeField, alignTimeText);
  char text[32];
  const struct {
    const AlignStar* star;
    int ra, dec, time, axis1, axis2;
  } rows[] = {{&alignWorkStar1, kTwoStarRa1, kTwoStarDec1, kTwoStarTime1, kTwoStarAxis1Of1, kTwoStarAxis2Of1},
              {&alignWorkStar2, kTwoStarRa2, kTwoStarDec2, kTwoStarTime2, kTwoStarAxis1Of2, kTwoStarAxis2Of2}};
  for (const auto& r : rows) {
    if (r.star->ra != 0) SetText(r.ra, HMSToStr(text, sizeof text, r.star->ra / 15.0));
    if (r.star->dec != 0) SetText(r.dec, DegToStr(text, sizeof text, r.star->dec));
    ShowAxes(r.axis1, r.axis2, *r.star);
    if (r.star->time != 0) SetText(r.time, DegToHMSStr(text, sizeof text, r.star->time));
  }
}

// The telescope's part of a full paint: an encoder box not yet told its
// resolutions is set up, and a star picked on the chart is read. Opening the
// port waits seconds for the line to settle, and a silent telescope adds its
// time-outs: that work runs once the form is on the screen.
bool ScopeWorkWaiting() {
  if (prefs.scopeDrive == 0) return false;
  return alignPickPending >= 0 || (IsEncoderDrive() && !encoderReady);
}

// Connecting and disconnecting comes before the pick, so TakePick reads a telescope that is ready.
void TwoStarScopeWork() {
  if (prefs.scopeDrive != 0 && IsEncoderDrive() && !encoderReady) {
    ConnectScope();
    DisconnectScope();
  }
  if (alignPickPending >= 0) {
    TakePick();
    ShowStars();
  }
}

// Fills the form at every full paint (and takes a pending pick when that
// needs no telescope).
void TwoStarReadScope() {
  SetText(kTwoStarAxis1Caption, AltAzMount() ? "Scope Azt" : "Scope RA");
  SetText(kTwoStarAxis2Caption, AltAzMount() ? "Scope Alt" : "Scope Dec");
  if (ScopeWorkWaiting())
    SetTimer(Form(), kScopeWorkTimer, kScopeWorkDelayMs, nullptr);
  else if (alignPickPending >= 0)
    TakePick();
  ShowStars();
}

// Typed fields are saved before the chart replaces the form; the chart opens on the visible sky
// with the align pick flag set.
void PrepareChartPick() {
  TwoStarParseFields();
  prefs.chartType = chartVisibleSky;
  prefs.alignPickFlag = 1;
}

// With no selection at all, the bright star catalog is loaded and only stars 20..60 degrees high
// are kept; if the list was empty before, the chart is centred on the first record kept.
void TwoStarPickStar1() {
  PrepareChartPick();
  alignPickFields[0] = kTwoStarDec1;
  alignPickFields[1] = kTwoStarRa1;
  if (selectionListCount > 0 && alignWorkStar1.number >= 0) currentSelection = alignWorkStar1.number;
  if (selectionRecordCount <= 0) {
    const bool filteredEmpty = selectionListCount <= 0;
    ReselectObjects(0, kBrightStarCatalog, 0);
    if (selectionRecordCount > 0 && selectionPtr != nullptr) {
      const Clock c = DeviceClock();
      const double lst = ClockLst(c);
      for (int i = selectionRecordCount - 1; i >= 0; --i) {
        const SelectionRecord& r = selectionPtr[i];
        if (r.kind != kStarKind) continue;
        const double alt = AltitudeFromEQ(lst, r.ra, r.dec, currentLocation.latitude);
        if (alt < 20.0 || alt > 60.0) RemoveSelectionItem(i);
      }
      selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
      if (filteredEmpty && selectionRecordCount > 0) {
        ObjectRecord obj;
        GetChartObject(&obj);
        obj.constellation = selectionPtr[0].constellation;
        obj.ra = selectionPtr[0].ra;
        obj.dec = selectionPtr[0].dec;
        currentSelection = 0;
        CentreChartOn(&obj);
        currentSelection = 0;
      }
      InvalidateChartList();
    }
  }
  TwoStarParseFields();
  // Set last, just before switching: the pick is taken when this form is drawn again.
  alignPickPending = 1;
  SwitchToForm(kSkyChartFormId);
}

void TwoStarPickStar2() {
  PrepareChartPick();
  alignPickFields[0] = kTwoStarDec2;
  alignPickFields[1] = kTwoStarRa2;
  // Star 2 puts the list back on its earlier row only when the selection is of the star kind
  // group.
  if (selectionListCount > 0 && selectionCriteria.kindGroup == kStarKindGroup && alignWorkStar2.number >= 0)
    currentSelection = alignWorkStar2.number;
  TwoStarParseFields();
  alignPickPending = 1;
  SwitchToForm(kSkyChartFormId);
}

// A failed computation keeps the form open. Success switches the align method to 0 with a notice,
// stores the moment as a Julian day for the restore offer, saves both stars and leaves.
void TwoStarDoAlign() {
  TwoStarParseFields();
  if (!TwoStarAlign(alignTimeText, &alignWorkStar1, &alignWorkStar2)) {
    ShowAlert("Fail to compute align matrix", "Please verify inputs.");
    return;
  }
  if (prefs.alignMethod != 0) {
    ShowAlert("Align method is now set to to 'Noctivane 2 Stars' into Pref 1/7.", "");
    prefs.alignMethod = 0;
    SavePrefs();
  }
  const Clock c = DeviceClock();
  prefs.alignmentJD = DateTimeToJD(c.year, c.month, c.day, c.hour, c.minute, c.second, currentLocation.gmtOffset);
  AlignStarToBytes(alignWorkStar1, prefs.alignStar1);
  AlignStarToBytes(alignWorkStar2, prefs.alignStar2);
  SavePrefs();
  GoBackForm();
}

// All three are hidden first; they come back only for mount type 2, Off and Reset while the
// platform mode is on, On otherwise.
void ShowPlatformButtons(HWND form) {
  for (int id : {kTwoStarPlatformOff, kTwoStarPlatformOn, kTwoStarPlatformReset}) HideObject(form, id);
  if (prefs.mountType != 2) return;
  if (GetPlatformMode()) {
    ShowObject(form, kTwoStarPlatformOff);
    ShowObject(form, kTwoStarPlatformReset);
  } else {
    ShowObject(form, kTwoStarPlatformOn);
  }
}

void TwoStarSetUp(HWND form) {
  InitButton(form, kTwoStarHelp, 5076, 0, 0);
  InitButton(form, kTwoStarOk, 5074, 0, 0);
  for (int id : kTextButtons) InitButton(form, id, -1, 0, 0);
  for (int id : kLabels) InitLabel(form, id, 0);
}

// Help follows the right edge and the bottom row follows the bottom; the platform buttons are
// rechecked at every layout.
void TwoStarLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (GetLayoutDelta(form, width, height, &dx, &dy)) {
    MoveObject(form, kTwoStarHelp, dx, 0, 0, 0);
    for (int id : {kTwoStarOk, kTwoStarAlign, kTwoStarClear}) MoveObject(form, id, 0, dy, 0, 0);
  }
  ShowPlatformButtons(form);
}

// The restore offer comes before the default stars are loaded and before the form is filled.
void TwoStarDraw() {
  PushFormHistory(kTwoStarAlignFormId);
  OfferRestoreAlignment();
  LoadDefaultStars(0);
  HWND form = Form();
  for (int id : {kTwoStarOk, kTwoStarAlign, kTwoStarClear}) ShowObject(form, id);
  TwoStarReadScope();
}

// The timer is one-shot: it is killed first, and its work is skipped when another form has become
// current or active.
void TwoStarScopeTimer(HWND form) {
  KillTimer(form, kScopeWorkTimer);
  if (form != Form() || GetActiveFormId() != kTwoStarAlignFormId) return;
  BindFormAsDrawTarget(form);
  TwoStarScopeWork();
  if (IsWindow(form) && currentFormWnd == form) {
    BindFormAsDrawTarget(form);
    SaveScreen();
  }
}

// Only value fields open an edit box; taps elsewhere do nothing.
void TwoStarLabelTap(HWND form, int id) {
  for (const EditBox& box : kEditBoxes)
    if (box.id == id) {
      EditFieldInDialog(form, id, box.title, box.length);
      return;
    }
}

// A tap on the title acts as Ok; an unhandled control returns false.
bool TwoStarCommand(HWND form, int id, int, LRESULT* result) {
  *result = 1;
  if (id == cmdTitleTap) id = kTwoStarOk;
  if (!TwoStarAlignHandleControl(id)) return false;
  if (IsWindow(form) && currentFormWnd == form) {
    BindFormAsDrawTarget(form);
    SaveScreen();
  }
  return true;
}

void TwoStarRelease(HWND form) {
  twoStarRedraw = 1;
  ReleaseControl(form, kTwoStarTitle);
  ReleaseControl(form, kTwoStarHelp);
  ReleaseControl(form, kTwoStarOk);
  for (int id : kTextButtons) ReleaseControl(form, id);
  for (int id : kLabels) ReleaseControl(form, id);
}

const FormDesc kTwoStarForm{
    .formId = kTwoStarAlignFormId,
    .dialog = &kTwoStarTemplate,
    .titleId = kTwoStarTitle,
    .title = "2-StarAlignment",
    .redraw = &twoStarRedraw,
    .activate = &twoStarActivate,
    .setUp = TwoStarSetUp,
    .layout = TwoStarLayout,
    .draw = TwoStarDraw,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = TwoStarCommand,
    .labelTap = TwoStarLabelTap,
    .timerId = kScopeWorkTimer,
    .timer = TwoStarScopeTimer,
    .release = TwoStarRelease,
    // The captions follow the mount. The stars, their times and readings are
    // the alignment's own, taken by the device clock when the user takes them.
    .shows = kShowsPreferences,
};

}  // namespace

// The reference time is rebuilt from star 1's time in degrees: 322.5 gives 322.5/15 = 21 hours,
// 1290 mod 60 = 30 minutes and 77400 mod 60 = 0 seconds, "21:30:00". Failure clears the encoder
// sync and returns 0.
int RestoreAlignment() {
  alignWorkStar1 = AlignStarFromBytes(prefs.alignStar1);
  alignWorkStar2 = AlignStarFromBytes(prefs.alignStar2);
  SetEncoderSync(prefs.encoderOffsetAlt, prefs.encoderOffsetAz);
  const double t = alignWorkStar1.time;
  std::snprintf(alignTimeText, sizeof alignTimeText, "%02d:%02d:%02d", static_cast<int>(t / 15),
                static_cast<int>(std::fmod(t * 4, 60)), static_cast<int>(std::fmod(t * 240, 60)));
  restoreOfferPending = 0;
  if (!TwoStarAlign(alignTimeText, &alignWorkStar1, &alignWorkStar2)) {
    ShowAlert("Fail to compute align matrix", "Please redo 2 star alignment.");
    ClearEncoderSync();
    return 0;
  }
  return 1;
}

// Offered only when nothing is aligned, and only for an alignment stored under half a day ago; a
// stored day of 0 means none. Declining forgets the stored moment and the encoder offsets.
void OfferRestoreAlignment() {
  if (IsAligned() || !restoreOfferPending) return;
  restoreOfferPending = 0;
  const Clock c = DeviceClock();
  const double now = DateTimeToJD(c.year, c.month, c.day, c.hour, c.minute, c.second, currentLocation.gmtOffset);
  const double age = now - prefs.alignmentJD;
  if (prefs.alignmentJD == 0 || age < 0 || age >= 0.5) return;
  if (ConfirmYes("Would you want to restore your last alignment?", "")) {
    RestoreAlignment();
    return;
  }
  prefs.alignmentJD = 0;
  prefs.encoderOffsetAlt = prefs.encoderOffsetAz = 0;
  ClearEncoderSync();
}

// Runs only while this form is current and active. An equatorial first axis is parsed again as
// hours, "02:30:00" giving 37.5 degrees, and an empty field keeps the value it had before.
void TwoStarParseFields() {
  if (Form() == nullptr || GetActiveFormId() != kTwoStarAlignFormId) return;
  std::snprintf(alignTimeText, sizeof alignTimeText, "%s", FieldText(kTwoStarTimeField, 10).c_str());
  const std::string t1 = FieldText(kTwoStarTime1, 12), r1 = FieldText(kTwoStarRa1, 12),
                    d1 = FieldText(kTwoStarDec1, 12), a1 = FieldText(kTwoStarAxis1Of1, 12),
                    b1 = FieldText(kTwoStarAxis2Of1, 12);
  const std::string t2 = FieldText(kTwoStarTime2, 12), r2 = FieldText(kTwoStarRa2, 12),
                    d2 = FieldText(kTwoStarDec2, 12), a2 = FieldText(kTwoStarAxis1Of2, 12),
                    b2 = FieldText(kTwoStarAxis2Of2, 12);
  // The first axis of an equatorial mount is typed as hours.
  const bool hours = !AltAzMount();
  const AlignStar before1 = alignWorkStar1, before2 = alignWorkStar2;
  AlignStarFromText(&alignWorkStar1, t1.c_str(), r1.c_str(), d1.c_str(), a1.c_str(), b1.c_str(), "");
  AlignStarFromText(&alignWorkStar2, t2.c_str(), r2.c_str(), d2.c_str(), a2.c_str(), b2.c_str(), "");
  if (hours) {
    if (!a1.empty()) alignWorkStar1.axis1 = HMSStrToHours(a1.c_str()) * 15.0;
    else alignWorkStar1.axis1 = before1.axis1;
    if (!a2.empty()) alignWorkStar2.axis1 = HMSStrToHours(a2.c_str()) * 15.0;
    else alignWorkStar2.axis1 = before2.axis1;
  }
}

int TwoStarAlignHandleControl(int controlId) {
  HWND form = Form();
  switch (controlId) {
    case kTwoStarPick1: TwoStarPickStar1(); return 1;
    case kTwoStarPick2: TwoStarPickStar2(); return 1;
    // The fields are parsed first, so a typed place is the one the reading uses.
    case kTwoStarRead1: TwoStarParseFields(); Star1Horizontal(); return 1;
    case kTwoStarRead2: TwoStarParseFields(); Star2Horizontal(); return 1;
    case kTwoStarOk:
      TwoStarParseFields();
      GoBackForm();
      return 1;
    case kTwoStarClear: TwoStarReset(); return 1;
    case kTwoStarAlign: TwoStarDoAlign(); return 1;
    case kTwoStarHelp:
      ShowAlert("\x95 Tap Star1 to choose the first star.  Use scope control to center on this star and then tap "
                "Read. Repeat with Star2 and then tap Align.",
                "\x95 You can also manually enter stars, then press the Read button.");
      return 1;
    // Each platform button swaps which buttons are shown, then sets the mode.
    case kTwoStarPlatformOff:
      HideObject(form, kTwoStarPlatformOff);
      HideObject(form, kTwoStarPlatformReset);
      ShowObject(form, kTwoStarPlatformOn);
      SetPlatformMode(0);
      return 1;
    case kTwoStarPlatformOn:
      HideObject(form, kTwoStarPlatformOn);
      ShowObject(form, kTwoStarPlatformOff);
      ShowObject(form, kTwoStarPlatformReset);
      SetPlatformMode(1);
      return 1;
    case kTwoStarPlatformReset: ResetPlatform(); return 1;
    default: return 0;
  }
}

void RegisterTwoStarForm() { RegisterForm(kTwoStarForm); }
