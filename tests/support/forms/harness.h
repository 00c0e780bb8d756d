// The form harness. A form test derives its fixture from ProgramTest, which
// gives every test a program folder, a preference file and a runtime folder of
// its own, silent recorded message boxes and the manual clock at 2024-03-05
// 21:30:17 (SetClock moves it before the start). The test chooses an observer
// preset with UsePreset ("lyon" unless it says otherwise, "paris" the kept
// preference file of a user, "none" a first run), may change `prefs` and
// `currentLocation` further, and calls StartProgram(dpi): the modules install
// their services as the program's own start-up does and InitInstance brings
// the program up headless on its home form. It then works the form as a user
// would through the driver of namespace formtest: Open(formId), Tap(controlId)
// on the control's centre, Pick(trigger, list, row) in a popup, Type(fieldId,
// text) through the text entry box, Text(controlId) to read a field,
// Answer(...) queued before a question comes, Alerts() and AlertShown(...) for
// the boxes shown. Screenshots go through formtest::Screenshot(form, page,
// show): show brings the screen up for day and night at 96 and 192 dpi
// (usually StartIn(mode) and opening the form) and each shot becomes
// <form>_<page>_<day|night>_<dpi>dpi.png in the build's screens folder.
// TearDown stops the program and puts back, in one reset, every service the
// start-up installed and the state the frame keeps, so that the next test in
// the same process starts from nothing. AppTest is the same environment
// without the modules (the frame alone, the program started by the test with
// HeadlessProgramStart); StandInHomeTest adds a plain home form.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/screens/reference.h"

namespace formtest {
// A screen mode of the screenshots: night or day, and the display's dpi.
struct ScreenMode {
  bool night;
  int dpi;
};
}  // namespace formtest

// ---- the environment ---------------------------------------------------------------

// A clean program environment for the frame's tests: temporary program,
// configuration and runtime folders, the built resources, the headless front
// end at a fixed clock and silent message boxes.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the headless front end at that display (240 x 320 at 96 dpi by default).
  void StartHeadless(int dpi = 96);
  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  // Texts of the boxes shown since the start of the test.
  std::vector<std::string> Alerts() const;
  // The manual clock's moment (Universal Time) and the headless start's
  // (before StartHeadless).
  void SetClock(const platform::UtcDateTime& now);
  std::string root_;
  std::string runtime_;
  std::string prefsPath_;
  // 21:30:17 local time at Lyon (one hour east), the tests' usual site.
  platform::UtcDateTime clock_{2024, 3, 5, 20, 30, 17};
  bool headless_ = false;
};

// AppTest with a plain stand-in for the home form, so that the tests of one
// form stand on the form manager alone. The form's own device context is let
// go while the form still exists.
class StandInHomeTest : public AppTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  platform::DlgProc homeProc_ = nullptr;
};

// The real program, started headless through its own start-up (see the
// comment at the top).
class ProgramTest : public AppTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The observer of the stored preferences: "lyon" (45 45' N, 4 51' E, one
  // hour east of UT, the defaults otherwise; "santiago", 33 27' S 70 40' W,
  // four hours west, and "48n2e", 48 N 2 E, one hour east, alike), "paris" (a user's kept
  // preference file) or "none" (no preference file: a first run). The preset
  // is in `prefs` and `currentLocation` at once; StartProgram stores it.
  void UsePreset(const std::string& name);
  // The modules' install functions and InitInstance, as noctivane runs them,
  // on the headless front end at that dpi; every message ready is handled.
  // A failed start is a test failure.
  void StartProgram(int dpi = 96);
  // The program's own Quit and the headless front end stopped (nothing
  // without a running program).
  void StopProgram();
  // A fresh start in that screen mode: the running program stopped (it saves
  // its preferences), the night mode set and the program started at the dpi.
  void StartIn(const formtest::ScreenMode& mode);
  bool running_ = false;
  bool storedPreset_ = true;
};

// Every services table empty again and the form manager as before any start:
// no form, no pending switch, the home form's history, no registered form
// procedure, no control, the default preferences and colours, no box.
void ResetProgramState();

// The drawing state of a new process: no fonts (the next start makes them for
// its own display's dpi), no colour set, the display scale not computed, the
// window system's default colours with no day colours kept (a colour preset
// chosen in night mode), text drawn on a transparent background (the chart
// turns that off for its labels and leaves it off).
void ResetDrawingState();

// A private runtime folder made from a mkdtemp pattern in /tmp (socket paths
// are short), fallback when that fails; XDG_RUNTIME_DIR points to it.
std::string MakeRuntimeFolder(const char* pattern, const std::string& fallback);

// The stored value as a file, and back.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

namespace formtest {

// ---- the form driver: what a user does, on the open form ---------------------------

// Switches to the form of that id (SwitchToForm and the main window's
// CreateFormById) and returns it; a test failure when another form is open then.
platform::HWND Open(int formId);
// The control of that id on the active form (a modal dialog while one runs).
platform::HWND Control(int id);
// A pen tap on the centre of the control, and every message it brings.
void Tap(int id);
// A pen tap at client coordinates of the active form.
void TapAt(int x, int y);
// A pen tap on the middle of a row of a list of the active form, the row
// first brought into view.
void TapRow(int listId, int row);
// Opens the popup list of trigger with a tap and taps its row; a row the open
// list does not show is first brought into view with the arrow keys.
void Pick(int trigger, int list, int row);
// Taps the field, which opens the text entry box; the box gets text and OK.
void Type(int field, const std::string& text);
// The text a control shows.
std::string Text(int id);
// The number of different colours on the screen inside the rectangle (screen
// coordinates) or the control's area: 1 when nothing is drawn there but a
// flat fill, as where a label or a button was erased.
int ColoursIn(const platform::Rect& screen);
int ColoursIn(int id);
// How a ruled label's text lies against its dashed rules, measured on the
// screen: the label painted once without its text (its rules alone) and once
// with it, the text's ink being the pixels that differ. Empty when every rule
// lies clear of the text (no ink on a rule's row or on the rows next to it), a
// rule runs under the last line of text, and no text is cut by the label's
// bottom edge; otherwise what is wrong, and at which rows.
std::string RulesAgainstText(int labelId);
// The answer of the next Yes/No box (the headless boxes take it in order;
// Yes when none is queued).
void Answer(platform::BoxAnswer answer);
// Texts of the boxes shown since the last ClearAlerts (or the test's start).
std::vector<std::string> Alerts();
bool AlertShown(const std::string& text);            // a box with exactly this text
bool AlertContaining(const std::string& part);       // a box whose text holds part
void ClearAlerts();

// ---- screenshots ---------------------------------------------------------------------

// Day and night at 96 dpi, then at 192 dpi.
const std::vector<ScreenMode>& ScreenModes();
// <build>/screens/<form>_<page>_<day|night>_<dpi>dpi.png (the folder made).
std::string ScreenshotPath(const std::string& form, const std::string& page, const ScreenMode& mode);
// The screen as it is now under that name, in the mode of the moment (the
// night mode of `prefs`, the display's dpi), compared with its reference.
// False when it was not written.
bool WriteScreenshotOf(const std::string& form, const std::string& page);
// Writes one screenshot of the page inside show.
using Shoot = std::function<void(const std::string& page)>;
// For each screen mode: show(mode, shoot) brings the screen up in that mode;
// the page's screenshot is written when show returns, unless show wrote it
// itself with shoot(page) (a screen that lasts only inside show, as a modal
// dialog). show may write further pages of the same form with shoot(other).
void Screenshot(const std::string& form, const std::string& page,
                const std::function<void(const ScreenMode& mode, const Shoot& shoot)>& show);

}  // namespace formtest
