#include "scope/ui/scope_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "astro/altaz.h"
#include "astro/fixtrig.h"
#include "astro/sidereal.h"
#include "catalog/selection_record.h"
#include "chart/fields.h"
#include "chart/projection.h"
#include "chart/view.h"
#include "platform/gfx/dc.h"
#include "platform/hooks.h"
#include "platform/win/controls.h"
#include "scope/dispatch.h"
#include "scope/encoder.h"
#include "scope/serial.h"
#include "scope/takahashi.h"
#include "scope/ui/encoder_page.h"

using namespace platform;

int scopeSpeed = 0;
int scopeChartZoom = 6;
int padRefreshMs = 20;
int padFromKey = 0;
Rectangle scopeChartRect{};

namespace {

constexpr int kTakahashiDrive = 14;
constexpr int kSkyScanDrive = 20;
constexpr int kPadBitmap = 5084;
constexpr unsigned kReadoutPeriodMs = 600;
// A key hold has no pen message to wait on: it polls the keys at this pace.
constexpr uint32_t kKeyPollMs = 25;

int scopeRedraw = 0;
// Set by the first paint until the telescope has been reached.
bool connectPending = false;
constexpr uint32_t kConnectDelayMs = 20;
// Cleared when a read of the telescope fails while it should answer: the
// form then stops reading it (each read would wait out its time-outs) and
// keeps its buttons, until it is opened again.
bool scopeAnswering = true;
// A slew a GoTo started: the form follows it and says so, until a stop.
enum class GotoSlew { kNone, kFollowing, kStopped };
GotoSlew gotoSlew = GotoSlew::kNone;
// A stop went out and nothing has moved the telescope since: leaving sends
// no second one.
bool stopSent = false;
ShellActivateInfo scopeActivate;
DrawWindow* scopeChartWindow = nullptr;
int displayW = 240, displayH = 320;
int ReadoutTop() { return displayH + SY(24) - SY(105); }

const char* const kSpeedRows[] = {"Fast", "Find", "Center", "Guide"};
const char* const kRefreshRows[] = {"Real Time", " 1/4s", " 1/2s", " 1s ", " 2s ", " 3s ", " 4s ", " 5s ", " 6s "};
static_assert(sizeof kRefreshRows / sizeof kRefreshRows[0] == kEncoderRefreshRows);

const DialogItem kScopeItems[] = {
    {kButtonClass, "ScopeControl", kScopeTitle, kVis, 0, 0, 60, 10},
    {kButtonClass, "", kEncoderRefreshTrigger, 0, 62, 13, 34, 10},
    {kListViewClass, "", kEncoderRefreshList, kListStyle, 62, 13, 40, 80},
    {kStaticClass, "Slew", kScopeSlewLabel, 0, 52, 185, 16, 9},
    {kButtonClass, "", kScopeSpeedTrigger, 0, 70, 184, 28, 10},
    {kListViewClass, "", kScopeSpeedList, kListStyle, 70, 144, 32, 40},
    // The pad: a cross right of the read-out's text, above the bottom row.
    {kButtonClass, "", kScopeNorthButton, 0, 102, 147, 18, 18},
    {kButtonClass, "", kScopeWestButton, 0, 86, 157, 18, 18},
    {kButtonClass, "", kScopeEastButton, 0, 118, 157, 18, 18},
    {kButtonClass, "", kScopeSouthButton, 0, 102, 165, 18, 18},
    {kButtonClass, "Ok", kScopeOkButton, 0, 2, 184, 22, 10},
    {kButtonClass, "Stop", kScopeStopButton, 0, 26, 184, 22, 10},
};
const DialogTemplate kScopeTemplate{kScopeControlFormId, 0, 0, 0, 138, 180, "ScopeControl", kScopeItems,
                                    static_cast<int>(sizeof kScopeItems / sizeof kScopeItems[0])};

const int kDirectionButtons[] = {kScopeWestButton, kScopeEastButton, kScopeNorthButton, kScopeSouthButton};

HWND Form() { return currentFormWnd; }

void FreeChartWindow() {
  if (scopeChartWindow != nullptr) DeleteDrawWindow(scopeChartWindow);
  scopeChartWindow = nullptr;
}

// The picture of the pad at rest, centred on the cross of the four buttons
// whatever the display's scale.
void DrawPadAtRest() {
  HWND form = Form();
  HWND north = form ? GetDlgItem(form, kScopeNorthButton) : nullptr;
  HWND south = form ? GetDlgItem(form, kScopeSouthButton) : nullptr;
  if (north == nullptr || south == nullptr) {
    DrawIconScaled(kPadBitmap, displayW - SY(85), ReadoutTop(), 0);
    return;
  }
  const Rect formRect = GetWindowRect(form), n = GetWindowRect(north), s = GetWindowRect(south);
  const int cx = (n.left + n.right) / 2 - formRect.left, cy = (n.top + s.bottom) / 2 - formRect.top;
  const int size = static_cast<int>(64 * screenScaleX);
  DrawIconScaled(kPadBitmap, cx - size / 2, cy - size / 2, 0);
}

// The refresh popup is as wide as its longest row and the arrow before it.
void FitRefreshTrigger(HWND form) {
  HWND trigger = GetDlgItem(form, kEncoderRefreshTrigger);
  if (trigger == nullptr) return;
  Dc* dc = GetDC(trigger);
  if (dc == nullptr) return;
  int widest = 0;
  for (const char* row : kRefreshRows)
    widest = std::max(widest, static_cast<int>(GetTextExtent(dc, row, static_cast<int>(std::strlen(row))).cx));
  ReleaseDC(trigger, dc);
  const DrawWindow* arrow = KeptResourcePicture(kPopupArrowBitmap);
  const int need = static_cast<int>(((arrow ? arrow->width : 0) + 2) * screenScaleX) + widest + SX(4);
  const int width = RectWidth(GetWindowRect(trigger));
  if (need > width) MoveObject(form, kEncoderRefreshTrigger, 0, 0, need - width, 0);
}

// The sky field of the read-out around the telescope, for the device clock;
// the chart's own clock and view settings come back afterwards.
void DrawReadoutField(double raHours, double decDeg, const int clock[6]) {
  static const int kZoomOfSpeed[] = {6, 8, 9, 10};
  scopeChartZoom = kZoomOfSpeed[std::clamp(scopeSpeed, 0, 3)];
  if (scopeChartWindow == nullptr) {
    int error = 0;
    scopeChartWindow = CreateDibWindow(displayW, displayH, 16, &error);
    if (scopeChartWindow == nullptr) {
      ShowAlert("Can't allocate offscreen window", "");
      return;
    }
  }
  const int savedType = prefs.chartType, savedView = prefs.chartViewOption, savedZoomView = prefs.zoomView[2];
  const int savedInfo = prefs.chartHideInfoBar, savedCompass = prefs.chartHideCompass;
  int savedTime[5];
  std::memcpy(savedTime, chartTimeCache, sizeof savedTime);
  const int savedSecond = chartTimeSecond, savedFrame = chartFrame;
  prefs.chartType = chartWholeSky;
  prefs.chartViewOption = 0;
  prefs.zoomView[2] = 0;
  SelectionRecord entry{};
  entry.ra = static_cast<float>(raHours);
  entry.dec = static_cast<float>(decDeg);
  entry.kind = 30;
  entry.extra = static_cast<int8_t>(140);
  entry.forceShown = 1;
  SetChartTime(1, clock[0], clock[1], clock[2], clock[3], clock[4], clock[5], 0);
  int32_t x = 0, y = 0, z = 0;
  EqToHorFixed(static_cast<FixAngle>(raHours * hourToFix), static_cast<FixAngle>(decDeg * degToFix), &x, &y, &z);
  const double lon = std::atan2(x * fixToRad, y * fixToRad) * 57.29577951308232;
  const double lat = std::asin(std::clamp(z * fixToRad, -1.0, 1.0)) * 57.29577951308232;
  ProjectObjectList(&entry, 1);
  prefs.chartHideInfoBar = 1;
  prefs.chartHideCompass = 0;
  prefs.chartObjDrilldown = 1;
  Rectangle field = scopeChartRect;
  DrawSkyField(&entry, 1, &field, scopeChartWindow, scopeChartZoom, static_cast<float>(lon), static_cast<float>(lat),
               1);
  prefs.chartType = savedType;
  prefs.chartViewOption = savedView;
  prefs.zoomView[2] = savedZoomView;
  prefs.chartHideInfoBar = savedInfo;
  prefs.chartHideCompass = savedCompass;
  // The chart's clock as it was: the read-out's moment is the device's, not the chart's.
  if (savedTime[0] != 0)
    SetChartTime(savedFrame, savedTime[0], savedTime[1], savedTime[2], savedTime[3], savedTime[4], savedSecond, 1);
  else
    InvalidateChartTime();
}

// The line above the sky field that says what became of a GoTo's slew:
// followed (and what Escape does), or stopped.
constexpr int kGotoLineHeight = 16;
void DrawGotoSlew() {
  if (gotoSlew == GotoSlew::kNone) return;
  const char* text = gotoSlew == GotoSlew::kStopped ? "GoTo stopped; Escape again leaves"
                     : scopeAnswering                ? "Following the GoTo; Escape stops it"
                                                     : "Escape stops the GoTo";
  ColorRef oldText = SetTextColorRef(GetForeColor());
  ColorRef oldBack = SetBackColor(GetBackColor());
  const Rectangle line{0, SY(24), displayW, SY(kGotoLineHeight)};
  EraseRectangle(&line, 0);
  DrawChars(text, static_cast<int>(std::strlen(text)), SX(4), SY(24) + SY(2));
  SetBackColor(oldBack);
  SetTextColorRef(oldText);
}

// The stop of every motion.
void SendStop() {
  StopScope();
  stopSent = true;
}

// Stop: every motion stops, and a GoTo's slew the form followed is said
// stopped.
void StopTelescope() {
  SendStop();
  if (gotoSlew != GotoSlew::kFollowing) return;
  gotoSlew = GotoSlew::kStopped;
  HWND form = Form();
  if (form == nullptr || !IsWindow(form)) return;
  BindFormAsDrawTarget(form);
  DrawGotoSlew();
  SaveScreen();
}

// Reads the telescope and draws the read-out. A telescope that stops
// answering is said once; the form is not held up by it again.
void ReadAndDraw() {
  if (!scopeAnswering) return;
  double ra = 0, dec = 0;
  const int ok = GetScopePosition(&ra, &dec);
  DrawScopePosition(ra, dec, ok);
  if (ok || emulationMode) return;
  scopeAnswering = false;
  DrawGotoSlew();  // no longer followed
  ShowAlert("The telescope does not answer.", "Check its cable and Preference 1/7, then open ScopeControl again.");
}

void AfterDrawing() {
  HWND form = Form();
  if (form == nullptr || !IsWindow(form)) return;
  SaveScreen();
}

// The pen poll takes every message without dispatching it: the paints the
// press asked for go first, or they would come back at every poll.
void PaintPending() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&msg);
}

// One hold: the move starts, the read-out follows every padRefreshMs until
// the pen is lifted (a button hold) or the keys change (a key hold), then the
// move stops.
void HoldLoop(int direction) {
  HWND form = Form();
  if (form == nullptr) return;
  BindFormAsDrawTarget(form);
  MoveScope(direction);
  stopSent = false;
  uint32_t due = TickCountMs();
  const bool keyState = IsArrowKeyDown();
  if (!(padFromKey && !keyState)) {
    bool first = true;
    for (;;) {
      if (static_cast<int32_t>(TickCountMs() - due) >= 0) {
        if (!first && prefs.scopeDrive == kTakahashiDrive) TakahashiMove(direction);
        first = false;
        if (!IsWindow(form)) return;
        BindFormAsDrawTarget(form);
        ReadAndDraw();
        due = TickCountMs() + static_cast<uint32_t>(padRefreshMs);
      }
      if (!padFromKey) {
        PaintPending();
        short x = 0, y = 0;
        bool down = false;
        GetPenState(&x, &y, &down);
        if (!down) break;
      } else {
        SleepMs(kKeyPollMs);
      }
      if (IsArrowKeyDown() != keyState) break;
    }
  }
  StopScopeMove(direction);
  if (!IsWindow(form)) return;
  BindFormAsDrawTarget(form);
  DrawPadAtRest();
  FlushKeyEvents();
  AfterDrawing();
}

void ScopeControlExit() {
  if (prefs.scopeDrive != kSkyScanDrive && !stopSent) SendStop();
  DisconnectScope();
  chartScopeTracking = 0;
  FlushPenEvents();
  GoBackForm();
}

void ScopeControlClose(HWND) {
  emulationMode = 0;
  FreeChartWindow();
  FlushPenEvents();
  if (prefs.scopeDrive == 0) return;  // no telescope was reached
  if (prefs.scopeDrive != kSkyScanDrive && !stopSent) SendStop();
  DisconnectScope();
}

void ScopeSetUp(HWND form) {
  for (int i = kEncoderRefreshRows - 1; i >= 0; --i) AddListItem(form, kEncoderRefreshList, kRefreshRows[i]);
  InitPopup(form, kEncoderRefreshTrigger, kEncoderRefreshList, -1, kEncoderRefreshRows, encoderRefreshIndex);
  FitRefreshTrigger(form);
  for (int i = 3; i >= 0; --i) AddListItem(form, kScopeSpeedList, kSpeedRows[i]);
  InitPopup(form, kScopeSpeedTrigger, kScopeSpeedList, -1, 4, scopeSpeed);
  InitButton(form, kScopeWestButton, 5085, 1, 0xFFFFFF);
  InitButton(form, kScopeEastButton, 5086, 1, 0xFFFFFF);
  InitButton(form, kScopeNorthButton, 5087, 1, 0xFFFFFF);
  InitButton(form, kScopeSouthButton, 5088, 1, 0xFFFFFF);
  for (int id : kDirectionButtons) SetButtonRepeat(form, id, 1);
  InitButton(form, kScopeStopButton, -1, 0, 0);
  InitButton(form, kScopeOkButton, -1, 0, 0);
}

void ScopeLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  MoveObject(form, kScopeOkButton, 0, dy, 0, 0);
  MoveObject(form, kScopeStopButton, 0, dy, 0, 0);
  MoveObject(form, kScopeSlewLabel, dx, dy, 0, 0);
  MoveObject(form, kScopeSpeedTrigger, dx, dy, 0, 0);
  for (int id : kDirectionButtons) MoveObject(form, id, dx, dy, 0, 0);
}

// The first paint: tracking on and the form drawn for the kind of drive.
// Opening the port waits for the line to settle and a silent telescope adds
// its time-outs, and both may end in a box: the telescope is reached once the
// form is on the screen.
void ScopeControlInit() {
  HWND form = Form();
  PushFormHistory(kScopeControlFormId);
  chartScopeTracking = 1;
  scopeAnswering = true;
  gotoSlew = TakeStartedGoto() ? GotoSlew::kFollowing : GotoSlew::kNone;
  stopSent = false;
  GetDisplayExtent(&displayW, &displayH);
  // The read-out and the pad end where the band of Ok and Stop starts.
  if (HWND ok = GetDlgItem(form, kScopeOkButton)) {
    const int bandBottom = GetWindowRect(ok).top - GetWindowRect(form).top + SY(22);
    if (bandBottom > SY(200) && bandBottom < displayH) displayH = bandBottom;
  }
  scopeChartRect = Rectangle{0, SY(24), displayW, displayH - SY(2) - SY(105)};
  if (gotoSlew != GotoSlew::kNone) {
    // The GoTo's line above the field.
    scopeChartRect.y += SY(kGotoLineHeight);
    scopeChartRect.height -= SY(kGotoLineHeight);
  }
  ShowObject(form, kScopeStopButton);
  ShowObject(form, kScopeOkButton);
  if (IsEncoderDrive()) {
    ShowObject(form, kEncoderRefreshTrigger);
    SetPopupList(kEncoderRefreshTrigger, kEncoderRefreshList, encoderRefreshIndex);
  } else {
    ShowObject(form, kScopeSlewLabel);
    ShowObject(form, kScopeSpeedTrigger);
    for (int id : kDirectionButtons) ShowObject(form, id);
    padRefreshMs = prefs.scopeDrive == kTakahashiDrive ? 2000 : 125;
    SetPopupList(kScopeSpeedTrigger, kScopeSpeedList, scopeSpeed);
    DrawPadAtRest();
  }
  DrawGotoSlew();
  connectPending = true;
  KillTimer(form, kEncoderTimerId);
  SetTimer(form, kEncoderTimerId, kConnectDelayMs, nullptr);
}

// The telescope's part of the opening, after the first paint: without a drive
// the form says so and goes back; a connection that fails turns emulation on.
void ScopeConnect(HWND form) {
  connectPending = false;
  KillTimer(form, kEncoderTimerId);
  // The form is on the screen before any box comes over it, even when its
  // first paint is still waiting in the queue.
  if (IsWindow(form)) UpdateWindow(form);
  if (prefs.scopeDrive == 0) {
    ShowAlert("No Scope Drive Selected", "");
    chartScopeTracking = 0;
    GoBackForm();
    return;
  }
  if (!ConnectScope()) {
    if (!IsWindow(form) || currentFormWnd != form) return;
    emulationMode = 1;
    ShowAlert("Activating Telescope emulation mode.", "");
  }
  if (!IsWindow(form) || currentFormWnd != form) return;
  BindFormAsDrawTarget(form);
  if (IsEncoderDrive()) {
    EncoderInfoDraw();
  } else {
    SetScopeSpeed(scopeSpeed);
    SetScopeSpeed(scopeSpeed);
    ReadAndDraw();  // the read-out at once, not a period later
  }
  if (!IsWindow(form) || currentFormWnd != form) return;
  SetTimer(form, kEncoderTimerId, kReadoutPeriodMs, nullptr);
  AfterDrawing();
}

void ScopeTimer(HWND form) {
  if (!IsWindow(form)) return;
  if (connectPending) {
    ScopeConnect(form);
    return;
  }
  if (prefs.scopeDrive <= 0) return;
  BindFormAsDrawTarget(form);
  if (IsEncoderDrive())
    EncoderInfoDraw();
  else
    ReadAndDraw();
  AfterDrawing();
}

unsigned ScopeTimerPeriod() { return kReadoutPeriodMs; }

bool ScopeCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  if (listId != 0) id = listId;
  if (id == cmdTitleTap) {
    ScopeControlHandleControl(kScopeStopButton);
    ScopeControlHandleControl(kScopeOkButton);
    return true;
  }
  BindFormAsDrawTarget(form);
  if (!ScopeControlHandleControl(id)) {
    *result = 0;
    return true;
  }
  return true;
}

bool ScopeMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
  if (msg != WM_KEYDOWN) return false;
  // Escape stops a GoTo's slew the form follows and stays; after that stop
  // it leaves (stopping only what the pad moved since); otherwise it leaves
  // as the title does, the telescope stopped first, once.
  if (static_cast<int>(wParam) == VK_ESCAPE) {
    if (gotoSlew == GotoSlew::kFollowing) {
      ScopeControlHandleControl(kScopeStopButton);
    } else {
      if (gotoSlew == GotoSlew::kNone) ScopeControlHandleControl(kScopeStopButton);
      ScopeControlHandleControl(kScopeOkButton);
    }
    *result = 0;
    return true;
  }
  if (!ScopeControlHandleKey(static_cast<int>(wParam))) return false;
  *result = 0;
  return true;
}

void ScopeRelease(HWND form) {
  KillTimer(form, kEncoderTimerId);
  connectPending = false;
  scopeRedraw = 1;
  for (int id : {kScopeTitle, kEncoderRefreshTrigger, kScopeSpeedTrigger, kScopeWestButton, kScopeEastButton,
                 kScopeNorthButton, kScopeSouthButton, kScopeStopButton, kScopeOkButton})
    ReleaseControl(form, id);
}

const FormDesc kScopeControlForm{
    .formId = kScopeControlFormId,
    .dialog = &kScopeTemplate,
    .titleId = kScopeTitle,
    .title = "ScopeControl",
    .redraw = &scopeRedraw,
    .activate = &scopeActivate,
    .setUp = ScopeSetUp,
    .layout = ScopeLayout,
    .draw = ScopeControlInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = ScopeCommand,
    .timerId = kEncoderTimerId,
    .timerPeriod = ScopeTimerPeriod,
    .timer = ScopeTimer,
    .message = ScopeMessage,
    .release = ScopeRelease,
    .closing = ScopeControlClose,
    // The read-out is the telescope's place now (the device clock) at the
    // program's place, read at each tick: nothing is kept.
    .shows = kShowsPlace,
};

}  // namespace

void DrawScopePosition(double raHours, double decDeg, int valid) {
  int clock[6];
  GetLocalDateTime(&clock[0], &clock[1], &clock[2], &clock[3], &clock[4], &clock[5]);
  const int y0 = ReadoutTop();
  // The four rows' values, the last one's whole (a value of before never stays).
  const Rectangle values{SX(80), y0, SX(70), SY(13) * 4 + 3};
  ColorRef oldText = SetTextColorRef(GetForeColor());
  ColorRef oldBack = SetBackColor(GetBackColor());
  EraseRectangle(&values, 0);
  static const char* const kLabels[] = {"Scope RA", "Scope Dec", "Scope Az", "Scope Alt"};
  const int rows[] = {y0, y0 + SY(13), y0 + SY(13) + 3 + SY(13), y0 + SY(13) + 3 + SY(13) + SY(13)};
  char text[4][32] = {};
  if (valid) {
    const double lst = LocalSiderealTime(clock[0], clock[1], clock[2], clock[3], clock[4], clock[5],
                                         currentLocation.longitude, currentLocation.gmtOffset);
    const double alt = AltitudeFromEQ(lst, raHours, decDeg, currentLocation.latitude);
    const double az = AzimuthFromEQ(lst, raHours, decDeg, currentLocation.latitude);
    HMSToStr(text[0], sizeof text[0], raHours);
    DegToStr(text[1], sizeof text[1], decDeg);
    DegToStr(text[2], sizeof text[2], az);
    DegToStr(text[3], sizeof text[3], alt);
  }
  // A telescope that does not answer has no position: its place says so,
  // and the sky field of the last reading goes.
  if (!valid) std::snprintf(text[0], sizeof text[0], "no answer");
  for (int i = 0; i < 4; ++i) {
    DrawChars(kLabels[i], static_cast<int>(std::strlen(kLabels[i])), SX(5), rows[i]);
    DrawChars(":", 1, SX(80) - SX(5), rows[i]);
    DrawChars(text[i], static_cast<int>(std::strlen(text[i])), SX(80), rows[i]);
  }
  if (valid) {
    DrawReadoutField(raHours, decDeg, clock);
  } else {
    EraseRectangle(&scopeChartRect, 0);
  }
  // An emulated telescope is no real one: the field says so while it lasts.
  if (emulationMode) {
    static const char kEmulation[] = "Telescope emulation";
    SetTextColorRef(GetForeColor());
    SetBackColor(GetBackColor());
    // On its own background, over the field's lines.
    const BkMode mode = SetBkMode(GetDrawDC(), BkMode::Opaque);
    DrawChars(kEmulation, static_cast<int>(sizeof kEmulation - 1), scopeChartRect.x + SX(4),
              scopeChartRect.y + SY(4));
    SetBkMode(GetDrawDC(), mode);
  }
  DrawGotoSlew();
  SetBackColor(oldBack);
  SetTextColorRef(oldText);
}

int ScopeControlHandleControl(int controlId) {
  HWND form = Form();
  switch (controlId) {
    case kEncoderRefreshList:
    case kEncoderRefreshTrigger:
      SetEncoderRefreshRate(form, GetListSelection(kEncoderRefreshList));
      if (IsEncoderDrive()) {
        BindFormAsDrawTarget(form);
        EncoderInfoDraw();
        AfterDrawing();
      }
      return 1;
    case kScopeNorthButton: padFromKey = 0; HoldLoop(0); return 0;
    case kScopeSouthButton: padFromKey = 0; HoldLoop(1); return 0;
    case kScopeEastButton: padFromKey = 0; HoldLoop(2); return 0;
    case kScopeWestButton: padFromKey = 0; HoldLoop(3); return 0;
    case kScopeSpeedList:
    case kScopeSpeedTrigger: {
      const int row = GetListSelection(kScopeSpeedList);
      if (row >= 0 && row <= 3) scopeSpeed = row;
      SetPopupList(kScopeSpeedTrigger, kScopeSpeedList, scopeSpeed);
      SetScopeSpeed(scopeSpeed);
      return 1;
    }
    case kScopeOkButton: ScopeControlExit(); return 1;
    case kScopeStopButton: StopTelescope(); return 1;
    default: return 0;
  }
}

int ScopeControlHandleKey(int virtualKey) {
  int direction = -1;
  switch (virtualKey) {
    case VK_UP:
    case VK_NEXT: direction = 0; break;
    case VK_DOWN:
    case VK_PRIOR: direction = 1; break;
    case VK_RIGHT: direction = 2; break;
    case VK_LEFT: direction = 3; break;
    default: return 0;
  }
  padFromKey = 1;
  HoldLoop(direction);
  return 1;
}

void RegisterScopeControlForm() { RegisterForm(kScopeControlForm); }
