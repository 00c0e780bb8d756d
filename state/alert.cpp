#include "state/alert.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/hooks.h"
#include "platform/text.h"
#include "platform/win/win.h"

namespace {
int alertShowing = 0;
constexpr size_t kMaxWaiting = 5;
constexpr size_t kLineMax = 255;

struct WaitingAlert {
  std::string line1, line2;
};
std::vector<WaitingAlert> waitingAlerts;
constexpr size_t kMaxHeld = 20;
std::vector<WaitingAlert> heldAlerts;

std::string Cut(const char* s) {
  std::string t = s ? s : "";
  if (t.size() > kLineMax) t.resize(kLineMax);
  return t;
}

int busyUseSystemCursor = 0;
int busyIconShown = 0;
int busyIconFrame = 0;
}  // namespace

namespace {
// An alert no box can show is said on standard error (in the program's own
// text, one line), and in a box of the front end's own where one can be
// opened without a window.
void WriteToStderr(const std::string& line1, const std::string& line2);
void SayWithoutBox(const std::string& line1, const std::string& line2) {
  std::string text = line1;
  if (!line2.empty()) text += "\n" + line2;
  WriteToStderr(text, "");
  platform::RunOwnerlessBox("Information", text.c_str());
}

void WriteToStderr(const std::string& line1, const std::string& line2) {
  std::string said = platform::Cp1252ToUtf8(line2.empty() ? line1 : line1 + " " + line2);
  for (char& c : said)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "noctivane: %s\n", said.c_str());
  std::fflush(stderr);
}

// Alerts asked for inside a drawing, shown when it has ended: the box's own
// message loop must not run inside a window's paint.
std::vector<WaitingAlert> drawingAlerts;
void ShowDrawingAlerts() {
  std::vector<WaitingAlert> held;
  held.swap(drawingAlerts);
  for (const WaitingAlert& a : held) ShowAlert(a.line1.c_str(), a.line2.c_str());
}

bool drainingAlerts = false;

// Alerts asked for while a form is built, shown when it is whole.
int formBuildDepth = 0;
std::vector<WaitingAlert> buildAlerts;

// Shows the box, or queues the alert while one is open. 0 when no window can
// own a box (nothing shown).
int ShowAlertBox(const char* line1, const char* line2) {
  if (platform::InDrawing() && platform::HasForegroundWindow()) {
    if (drawingAlerts.size() < kMaxHeld) {
      drawingAlerts.push_back({Cut(line1), Cut(line2)});
      platform::AfterDrawing(ShowDrawingAlerts);
    } else {
      SayWithoutBox(Cut(line1), Cut(line2));
    }
    return 1;
  }
  if (formBuildDepth > 0 && platform::HasForegroundWindow()) {
    if (buildAlerts.size() < kMaxHeld)
      buildAlerts.push_back({Cut(line1), Cut(line2)});
    else
      SayWithoutBox(Cut(line1), Cut(line2));
    return 1;
  }
  if (alertShowing) {
    if (waitingAlerts.size() < kMaxWaiting)
      waitingAlerts.push_back({Cut(line1), Cut(line2)});
    else
      SayWithoutBox(Cut(line1), Cut(line2));  // more than the box can keep
    return 1;
  }
  if (!platform::HasForegroundWindow()) return 0;
  std::string text = std::string(line1 ? line1 : "") + "\n" + (line2 ? line2 : "");
  if (text.size() > 511) text.resize(511);
  alertShowing = 1;
  platform::RunMessageBox("Information", text.c_str(), platform::BoxButtons::Ok);
  alertShowing = 0;
  // The first box shows the waiting ones one after the other: alerts that
  // keep coming while each is up wait their turn here, they do not nest a
  // box (and its stack) inside the last one.
  if (drainingAlerts) return 1;
  drainingAlerts = true;
  while (!waitingAlerts.empty()) {
    // Slot 0 is shown next and the last waiting alert moves into its place,
    // so waiting alerts A, B, C, D are shown as A, D, C, B.
    WaitingAlert next = waitingAlerts.front();
    waitingAlerts.front() = waitingAlerts.back();
    waitingAlerts.pop_back();
    ShowAlert(next.line1.c_str(), next.line2.c_str());
  }
  drainingAlerts = false;
  return 1;
}
}  // namespace

int ShowAlert(const char* line1, const char* line2) {
  if (ShowAlertBox(line1, line2)) return 1;
  SayWithoutBox(line1 ? line1 : "", line2 ? line2 : "");
  return 0;
}

void SayWithoutWindow(const char* line1, const char* line2) { SayWithoutBox(Cut(line1), Cut(line2)); }

void ShowAlertOrHold(const char* line1, const char* line2) {
  if (ShowAlertBox(line1, line2)) return;
  if (heldAlerts.size() < kMaxHeld)
    heldAlerts.push_back({Cut(line1), Cut(line2)});
  else
    SayWithoutBox(Cut(line1), Cut(line2));
}

void BeginFormBuild() { ++formBuildDepth; }

void EndFormBuild() {
  if (formBuildDepth > 0 && --formBuildDepth > 0) return;
  std::vector<WaitingAlert> held;
  held.swap(buildAlerts);
  for (const WaitingAlert& a : held) ShowAlert(a.line1.c_str(), a.line2.c_str());
}

void ShowHeldAlerts() {
  if (heldAlerts.empty() || !platform::HasForegroundWindow()) return;
  std::vector<WaitingAlert> held;
  held.swap(heldAlerts);
  for (const WaitingAlert& a : held) ShowAlertOrHold(a.line1.c_str(), a.line2.c_str());
}

void SayHeldAlerts() {
  std::vector<WaitingAlert> held;
  held.swap(heldAlerts);
  for (const WaitingAlert& a : held) ShowAlert(a.line1.c_str(), a.line2.c_str());
}

namespace {
int internalReports = 0;
}  // namespace

void ReportInternal(const char* line1, const char* line2) {
  ++internalReports;
  std::string text = line1 ? line1 : "";
  if (line2 != nullptr && line2[0] != '\0') text += std::string(" ") + line2;
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "noctivane: internal: %s\n", platform::Cp1252ToUtf8(text).c_str());
  std::fflush(stderr);
}

int InternalReportCount() { return internalReports; }

bool AskYesNo(const char* line1, const char* line2) {
  std::string text = std::string(line1 ? line1 : "") + "\n" + (line2 ? line2 : "");
  return platform::RunMessageBox("Information", text.c_str(), platform::BoxButtons::YesNo) ==
         platform::BoxAnswer::No;
}

void SetWaitCursorMode(int useSystemCursor) { busyUseSystemCursor = useSystemCursor; }

void ShowWaitCursor(int on) {
  if (!on) return;
  if (busyUseSystemCursor) {
    if (busyIconShown) return;
    busyIconShown = 1;
    platform::BusyShow(-1);
    return;
  }
  busyIconShown = 1;
  platform::BusyShow(busyIconFrame);
  busyIconFrame = (busyIconFrame + 1) % 10;
}

void HideWaitCursor(int) {
  if (!busyIconShown) return;
  busyIconShown = 0;
  platform::BusyHide();
}

void ShowSaveFailure(const char* line1, const char* line2, bool atStop) {
  if (!atStop) {
    ShowAlert(line1, line2);
    return;
  }
  // Said once on standard error: by the box itself where boxes go there, by
  // the words of what no box can show, or here.
  if (!ShowAlertBox(line1, line2))
    SayWithoutBox(Cut(line1), Cut(line2));
  else if (!platform::BoxesSaidOnStderr())
    WriteToStderr(line1 ? line1 : "", line2 ? line2 : "");
}
