// The scope control form through the real program: the pad's holds against
// simulated controllers, the speed popup, Ok and the title, the emulation
// fallback and the encoder page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/home.h"
#include "assist/ui/ephemeris_form.h"
#include "chart/view.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "scope/dispatch.h"
#include "scope/encoder.h"
#include "scope/serial.h"
#include "scope/ui/encoder_page.h"
#include "scope/ui/scope_control.h"
#include "tests/scopeui/scope_fixture.h"

using namespace platform;

namespace {

using Commands = std::vector<std::string>;

class ScopeControlTest : public ScopeProgramTest {
 protected:
  // The form opened, and the telescope reached once it is drawn.
  static void OpenConnected() {
    formtest::Open(kScopeControlFormId);
    AdvanceTime(50);
  }
};

// True when the read-out's sky field is one colour: no field drawn.
bool ReadoutFieldBlank() {
  const Point origin = ClientToScreen(currentFormWnd, Point{0, 0});
  return formtest::ColoursIn(Rect{origin.x + scopeChartRect.x, origin.y + scopeChartRect.y,
                                  origin.x + scopeChartRect.x + scopeChartRect.width,
                                  origin.y + scopeChartRect.y + scopeChartRect.height}) == 1;
}

// True when the read-out's value area (96 dpi) is one colour: no values drawn.
bool ReadoutValuesBlank() {
  const int y0 = scopeChartRect.height + 26;
  const uint16_t first = ScreenPixel(80, y0);
  for (int y = y0; y < y0 + 46; ++y)
    for (int x = 80; x < 150; ++x)
      if (ScreenPixel(x, y) != first) return false;
  return true;
}

// What a box shows over: its text, and whether the scope control form was on
// the screen with its title and Ok drawn. The box handler is the front end's
// (the headless one only records): here it looks at the screen behind the box.
struct BoxOver {
  std::string text;
  bool formDrawn;
};
std::vector<BoxOver> boxes;
BoxAnswer LookBehindTheBox(const char*, const char* text, BoxButtons) {
  const bool drawn = GetActiveFormId() == kScopeControlFormId && IsWindow(currentFormWnd) &&
                     formtest::ColoursIn(kScopeTitle) > 1 && formtest::ColoursIn(kScopeOkButton) > 1;
  boxes.push_back({text, drawn});
  return BoxAnswer::Ok;
}

// Opened from the home menu, the form is drawn at once, before the telescope
// is reached: the boxes of a missing drive or of a silent telescope come over
// the drawn form. Without a drive the form then goes back.
TEST_F(ScopeControlTest, TheFormIsDrawnBeforeTheTelescopeIsReached) {
  AnswerAsLx200();
  const struct {
    int drive;
    bool silent;
    std::vector<std::string> boxes;
    int formAfter;
  } cases[] = {{0, false, {"No Scope Drive Selected\n"}, kHomeFormId},
               {5, true, {"Fail to open Meade connection\n", "Activating Telescope emulation mode.\n"},
                kScopeControlFormId},
               {5, false, {}, kScopeControlFormId}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.drive) + (c.silent ? " silent" : ""));
    sim.SetSilent(c.silent);
    StartWithDrive(c.drive);
    sim.WaitUntilAnswered();
    sim.ClearRecord();
    boxes.clear();
    SetMessageBoxHandler(LookBehindTheBox);
    const uint32_t before = TickCountMs();
    formtest::Open(kScopeControlFormId);
    EXPECT_EQ(TickCountMs() - before, 0u) << "the first paint waited on the telescope";
    EXPECT_EQ(sim.Received(), "");
    ASSERT_EQ(GetActiveFormId(), kScopeControlFormId);
    EXPECT_GT(formtest::ColoursIn(kScopeTitle), 1);
    EXPECT_GT(formtest::ColoursIn(kScopeOkButton), 1);
    AdvanceTime(100);
    SetMessageBoxHandler(nullptr);
    std::vector<std::string> texts;
    for (const BoxOver& box : boxes) {
      EXPECT_TRUE(box.formDrawn) << box.text;
      // The read-out's sky field misses the catalogs this test folder does not build.
      if (box.text.find("noctivane_constellation") == std::string::npos) texts.push_back(box.text);
    }
    EXPECT_EQ(texts, c.boxes);
    EXPECT_EQ(GetActiveFormId(), c.formAfter);
    if (c.formAfter == kHomeFormId) {
      EXPECT_GT(formtest::ColoursIn(homeScopeTrigger), 1);
    } else if (!c.silent) {
      EXPECT_NE(sim.Received(), "");  // reached after the paint
    }
    StopProgram();
    sim.Normal();
  }
}

// At 96 and 192 dpi: Ok, Stop and the speed popup sit in the screen's bottom
// band, where the ephemeris form has its row; the pad stays above it, inside
// the screen and clear of the read-out's values; the encoder page's refresh
// popup shows its whole row ("Real Time"): nothing is drawn in its last columns.
TEST_F(ScopeControlTest, TheRowsSitInTheirBandsAndThePopupsShowTheirWholeRow) {
  AnswerAsLx200();
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    prefs.encoderStepsAz = prefs.encoderStepsAlt = 8192;
    StartWithDrive(5, dpi);
    formtest::Open(kEphemerisAssistantFormId);
    Rect screen = GetWindowRect(currentFormWnd);
    const int bandTop = GetWindowRect(formtest::Control(kEphBackButton)).top;
    const int slack = dpi / 48;  // a dialog unit's rounding
    OpenConnected();
    for (int id : {kScopeOkButton, kScopeStopButton, kScopeSlewLabel, kScopeSpeedTrigger}) {
      const Rect r = GetWindowRect(formtest::Control(id));
      EXPECT_GE(r.top, bandTop - slack) << id;
      EXPECT_LE(r.bottom, screen.bottom) << id;
    }
    const int valuesRight = static_cast<int>(150 * dpi / 96);
    for (int id : {kScopeNorthButton, kScopeWestButton, kScopeEastButton, kScopeSouthButton}) {
      const Rect r = GetWindowRect(formtest::Control(id));
      EXPECT_LE(r.bottom, bandTop + slack) << id;
      EXPECT_LE(r.right, screen.right) << id;
      EXPECT_GE(r.left, valuesRight) << id;
    }
    StopProgram();
    sim.SetSilent(true);  // the box is emulated
    StartWithDrive(3, dpi);
    formtest::Open(kEphemerisAssistantFormId);
    screen = GetWindowRect(currentFormWnd);
    OpenConnected();
    sim.Normal();
    const Rect trigger = GetWindowRect(formtest::Control(kEncoderRefreshTrigger));
    // Below the title's underline, which runs through the trigger's top.
    const int below = std::max(static_cast<int>(trigger.top), screen.top + 24 * dpi / 96);
    EXPECT_EQ(formtest::ColoursIn(Rect{trigger.right - 2 * dpi / 96, below, trigger.right, trigger.bottom}), 1)
        << "the refresh row is cut";
    EXPECT_GT(formtest::ColoursIn(trigger), 1);
    StopProgram();
  }
}

TEST_F(ScopeControlTest, HoldingNorthStartsOnceReadsEveryPeriodAndStopsAtPenUp) {
  std::vector<uint32_t> reads;
  AnswerAsLx200([&reads](const std::string&) {
    reads.push_back(TickCountMs());
    return std::string("05:34:33#");
  });
  StartWithDrive(5);
  formtest::Pick(homeScopeTrigger, homeScopeList, 0);
  ASSERT_EQ(GetActiveFormId(), kScopeControlFormId);
  EXPECT_EQ(chartScopeTracking, 1);
  EXPECT_EQ(padRefreshMs, 125);
  sim.ClearRecord();
  reads.clear();
  HoldControl(kScopeNorthButton, 1000);
  EXPECT_EQ(Moves(), (Commands{"#:Mn#", "#:Qn#"}));
  EXPECT_FALSE(ReadoutValuesBlank());
  ASSERT_GE(reads.size(), 4u);
  for (size_t i = 1; i < reads.size(); ++i) EXPECT_GE(reads[i] - reads[i - 1], 125u) << i;
}

}  // namespace

namespace {

// The Takahashi controller redraws and repeats its move only every 2000 ms.
TEST_F(ScopeControlTest, TakahashiRefreshesAndRepeatsItsMoveEveryTwoSeconds) {
  std::vector<uint32_t> reads, moves;
  sim.OnTerminated("", '\n', "");
  sim.OnFixed("E\r\n", 0, [&reads](const std::string&) {
    reads.push_back(TickCountMs());
    return std::string("E053000-05300W\r\n");
  });
  sim.OnFixed("MI\r\n", 0, [&moves](const std::string&) {
    moves.push_back(TickCountMs());
    return std::string();
  });
  sim.On("v\r\n", "vTakahashi 1.0\r\n");
  StartWithDrive(14);
  OpenConnected();
  EXPECT_EQ(padRefreshMs, 2000);
  sim.WaitUntilAnswered();
  reads.clear();
  HoldControl(kScopeNorthButton, 5000);
  sim.WaitUntilAnswered();
  ASSERT_GE(reads.size(), 3u);
  ASSERT_EQ(moves.size(), reads.size());  // the start, then one again at each later refresh
  for (size_t i = 1; i < reads.size(); ++i) {
    EXPECT_GE(reads[i] - reads[i - 1], 2000u) << i;
    EXPECT_LT(moves[i] - reads[i - 1], reads[i] - reads[i - 1]) << "the move repeats before the read";
  }
  EXPECT_EQ(Count("M@\r\n") >= 1, true);
}

// Keys: the up arrow and Page Down move north, the down arrow and Page Up
// south, left west and right east; a held key moves until it is let go.
TEST_F(ScopeControlTest, ArrowAndPageKeysHoldTheirDirection) {
  AnswerAsLx200();
  StartWithDrive(5);
  OpenConnected();
  const struct {
    int key;
    const char* move;
    const char* stop;
  } cases[] = {{VK_PRIOR, "#:Ms#", "#:Qs#"}, {VK_NEXT, "#:Mn#", "#:Qn#"}, {VK_UP, "#:Mn#", "#:Qn#"},
               {VK_DOWN, "#:Ms#", "#:Qs#"}, {VK_LEFT, "#:Mw#", "#:Qw#"}, {VK_RIGHT, "#:Me#", "#:Qe#"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    sim.WaitUntilAnswered();
    sim.ClearRecord();
    InjectKeyDown(c.key);
    InjectKeyUp(c.key, 700);
    RunUntilIdle();
    AdvanceTime(800);
    EXPECT_EQ(Moves(), (Commands{c.move, c.stop}));
    EXPECT_GE(Count("#:GR#"), 2);
  }
  // Any other key moves nothing.
  sim.ClearRecord();
  InjectKey(VK_SPACE);
  RunUntilIdle();
  EXPECT_TRUE(Moves().empty());
}

TEST_F(ScopeControlTest, SpeedRowsSetTheDriveSpeedAndTheFieldZoom) {
  AnswerAsLx200();
  StartWithDrive(5);
  OpenConnected();
  const struct {
    int row;
    const char* command;
    int zoom;
  } cases[] = {{3, "#:RG#", 10}, {0, "#:RS#", 6}, {1, "#:RM#", 8}, {2, "#:RC#", 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    sim.WaitUntilAnswered();
    sim.ClearRecord();
    formtest::Pick(kScopeSpeedTrigger, kScopeSpeedList, c.row);
    EXPECT_EQ(scopeSpeed, c.row);
    EXPECT_EQ(Moves(), (Commands{c.command}));
    AdvanceTime(700);  // a read-out
    EXPECT_EQ(scopeChartZoom, c.zoom);
  }
  // The speed stays for the next opening.
  formtest::Pick(kScopeSpeedTrigger, kScopeSpeedList, 3);
  formtest::Tap(kScopeOkButton);
  RunUntilIdle();
  OpenConnected();
  EXPECT_EQ(PopupRow(kScopeSpeedTrigger), 3);
}

// Ok and the title stop the telescope, disconnect and turn chart tracking
// off; the SkyScan EQ6 (20) is never sent a stop.
TEST_F(ScopeControlTest, OkAndTheTitleStopExceptForTheSkyScan) {
  AnswerAsLx200();
  for (int drive : {5, 20}) {
    SCOPED_TRACE(drive);
    StartWithDrive(drive);
    OpenConnected();
    EXPECT_EQ(chartScopeTracking, 1);
    sim.WaitUntilAnswered();
    sim.ClearRecord();
    formtest::Tap(kScopeOkButton);
    RunUntilIdle();
    EXPECT_EQ(GetActiveFormId(), kHomeFormId);
    EXPECT_EQ(chartScopeTracking, 0);
    EXPECT_EQ(Count("#:Q#"), drive == 20 ? 0 : 1);  // Ok; the close sends no second
    OpenConnected();
    sim.WaitUntilAnswered();
    sim.ClearRecord();
    SendMessage(currentFormWnd, WM_COMMAND, cmdTitleTap, 0);
    RunUntilIdle();
    EXPECT_EQ(GetActiveFormId(), kHomeFormId);
    EXPECT_EQ(Count("#:Q#"), drive == 20 ? 0 : 1);  // Stop; Ok and the close send no second
    StopProgram();
  }
}

// A silent controller: the form says it emulates and stays; the read-out
// then follows the emulated mount and nothing more is sent.
TEST_F(ScopeControlTest, SilentControllerTurnsOnEmulationAndTheFormStays) {
  sim.SetSilent(true);
  StartWithDrive(5);
  OpenConnected();
  EXPECT_TRUE(formtest::AlertShown("Activating Telescope emulation mode.\n"));
  EXPECT_EQ(GetActiveFormId(), kScopeControlFormId);
  EXPECT_EQ(emulationMode, 1);
  sim.WaitUntilAnswered();
  sim.ClearRecord();
  HoldControl(kScopeWestButton, 400);
  AdvanceTime(1300);
  EXPECT_EQ(sim.Received(), "");
  // The form says that the telescope is emulated (the reference picture).
  EXPECT_TRUE(formtest::WriteScreenshotOf("scopecontrol", "emulation"));
  formtest::Tap(kScopeOkButton);
  RunUntilIdle();
  EXPECT_EQ(emulationMode, 0);
}

// A controller that answers garbage, half answers or streams: the read-out
// shows no values, the form answers its buttons and leaves.
TEST_F(ScopeControlTest, MisbehavingControllersLeaveTheFormResponsive) {
  AnswerAsLx200();
  StartWithDrive(5);
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    OpenConnected();
    if (mode == 0) sim.SetGarbage("zz");
    if (mode == 1) sim.SetReplyLimit(3);
    if (mode == 2) sim.SetStreaming(true);
    // A streaming controller costs each exchange its whole bounded drain: one read-out.
    AdvanceTime(mode == 2 ? 610 : 700);
    // A read that failed shows no position (never 0h 0 deg): its place
    // says "no answer" and the field of the last reading goes.
    if (mode == 0) {
      EXPECT_FALSE(ReadoutValuesBlank());
      EXPECT_TRUE(ReadoutFieldBlank());
    }
    if (mode != 2) HoldControl(kScopeNorthButton, 200);
    formtest::Tap(kScopeOkButton);
    RunUntilIdle();
    EXPECT_EQ(GetActiveFormId(), kHomeFormId);
    sim.Normal();
  }
}

// Without a drive the timer leaves the screen as it is.
TEST_F(ScopeControlTest, NoDriveDrawsNothingAtTheTimer) {
  AnswerAsLx200();
  StartWithDrive(5);
  OpenConnected();
  AdvanceTime(700);
  prefs.scopeDrive = 0;
  sim.WaitUntilAnswered();
  sim.ClearRecord();
  const std::vector<uint16_t> before = ScreenDigest();
  AdvanceTime(1300);
  EXPECT_TRUE(ScreenDigest() == before);
  EXPECT_EQ(sim.Received(), "");
  prefs.scopeDrive = 5;
}

// An encoder box without its resolutions: the form's first paint says so and
// asks for the first preference page, which comes once that paint has ended
// (the page opened inside it closed the form that was drawing and left a
// form's controls registered, a developers' message).
TEST_F(ScopeControlTest, EncoderBoxWithoutResolutionsOpensThePreferencesAfterTheFormsPaint) {
  sim.SetSilent(true);
  prefs.encoderStepsAz = 0;
  prefs.encoderStepsAlt = 0;
  StartWithDrive(3);
  const int reports = InternalReportCount();
  SwitchToForm(kScopeControlFormId);
  RunUntilIdle();
  AdvanceTime(3000);
  EXPECT_TRUE(formtest::AlertContaining("Please check the encoder's resolutions."))
      << ::testing::PrintToString(formtest::Alerts());
  EXPECT_EQ(GetActiveFormId(), kPref1FormId);
  EXPECT_TRUE(IsWindow(currentFormWnd));
  const FormDesc* open = FormOf(currentFormWnd);
  EXPECT_TRUE(open != nullptr && open->formId == kPref1FormId);
  SwitchToForm(kHomeFormId);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_EQ(InternalReportCount(), reports);
}

// An encoder box: the page with its refresh popup instead of the pad; a row
// restarts timer 1 with its period.
TEST_F(ScopeControlTest, EncoderBoxShowsItsPageAndTheRefreshRestartsTheTimer) {
  sim.SetSilent(true);  // the box is emulated
  prefs.encoderStepsAz = 8192;
  prefs.encoderStepsAlt = 8192;
  StartWithDrive(3);
  OpenConnected();
  EXPECT_TRUE(IsWindowVisible(formtest::Control(kEncoderRefreshTrigger)));
  EXPECT_FALSE(IsWindowVisible(formtest::Control(kScopeNorthButton)));
  EXPECT_FALSE(IsWindowVisible(formtest::Control(kScopeSpeedTrigger)));
  std::vector<std::string> rows;
  for (int i = 0; i < 9; ++i) rows.push_back(ListRowText(kEncoderRefreshList, i));
  EXPECT_EQ(rows, (std::vector<std::string>{"Real Time", " 1/4s", " 1/2s", " 1s ", " 2s ", " 3s ", " 4s ", " 5s ",
                                            " 6s "}));
  formtest::Pick(kEncoderRefreshTrigger, kEncoderRefreshList, 4);
  EXPECT_EQ(PopupRow(kEncoderRefreshTrigger), 4);
  EXPECT_EQ(encoderRefreshMs, 2000);
  // The emulated counts move at each query: the page changes only when the timer draws it.
  encoderSimStepAz = 7;
  const std::vector<uint16_t> picked = ScreenDigest();
  AdvanceTime(1500);
  EXPECT_TRUE(ScreenDigest() == picked);
  AdvanceTime(600);
  const std::vector<uint16_t> drawn = ScreenDigest();
  EXPECT_FALSE(drawn == picked);
  AdvanceTime(1500);
  EXPECT_TRUE(ScreenDigest() == drawn);
}

}  // namespace

namespace {

// A tap on Stop or the Escape key, at any moment of the read-out's cycle
// (also while the telescope is being read), is acted on within 0.2 s: Stop
// sends the stop at once, Escape stops and leaves.
TEST_F(ScopeControlTest, StopAndEscapeAreActedOnWithinAFifthOfASecond) {
  std::vector<uint32_t> stops;
  AnswerAsLx200();
  sim.OnFixed("#:Q#", 0, [&stops](const std::string&) {
    stops.push_back(TickCountMs());
    return std::string();
  });
  StartWithDrive(5);
  for (bool escape : {false, true}) {
    for (uint32_t delay = 0; delay < 600; delay += 20) {
      SCOPED_TRACE(std::string(escape ? "Escape" : "Stop") + " after " + std::to_string(delay) + " ms");
      if (GetActiveFormId() != kScopeControlFormId) OpenConnected();
      sim.WaitUntilAnswered();
      stops.clear();
      const uint32_t at = TickCountMs() + delay;
      if (escape)
        InjectKey(VK_ESCAPE, delay);
      else
        InjectTapOn(formtest::Control(kScopeStopButton), delay);
      AdvanceTime(delay + 300);
      sim.WaitUntilAnswered();
      ASSERT_FALSE(stops.empty());
      EXPECT_LE(stops.front() - at, 200u);
      EXPECT_EQ(GetActiveFormId(), escape ? kHomeFormId : kScopeControlFormId);
    }
  }
}

// A telescope that stops answering: one message, then the form reads it no
// more and its buttons still work.
TEST_F(ScopeControlTest, ATelescopeThatStopsAnsweringIsSaidOnceAndTheFormStaysUsable) {
  AnswerAsLx200();
  StartWithDrive(5);
  OpenConnected();
  AdvanceTime(700);
  EXPECT_FALSE(ReadoutValuesBlank());
  sim.SetSilent(true);
  formtest::ClearAlerts();
  AdvanceTime(700);
  EXPECT_EQ(formtest::Alerts(), (std::vector<std::string>{
                                    "The telescope does not answer.\nCheck its cable and Preference 1/7, then open "
                                    "ScopeControl again."}));
  // Where the position was, "no answer" (the reference picture), and no sky
  // field of the last position.
  EXPECT_FALSE(ReadoutValuesBlank());
  EXPECT_TRUE(ReadoutFieldBlank());
  EXPECT_TRUE(formtest::WriteScreenshotOf("scopecontrol", "no_answer"));
  sim.WaitUntilAnswered();
  sim.ClearRecord();
  AdvanceTime(2000);
  EXPECT_EQ(Count("#:GR#"), 0);
  formtest::Tap(kScopeStopButton);
  EXPECT_EQ(Count("#:Q#"), 1);
  formtest::Tap(kScopeOkButton);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_EQ(formtest::Alerts().size(), 1u);
}

}  // namespace
