// The form history and the form switcher.
#include "app/forms.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "state/prefs.h"
#include "app/startup.h"
#include "platform/gfx/surface.h"
#include "platform/win/headless.h"
#include "tests/support/forms/harness.h"

using namespace platform;

namespace {

using History = std::array<int, kFormHistorySize>;

History Current() {
  History h;
  for (int i = 0; i < kFormHistorySize; ++i) h[static_cast<size_t>(i)] = formHistory[i];
  return h;
}

TEST(FormHistory, PushRules) {
  const struct {
    std::initializer_list<int> pushes;
    History expected;
  } cases[] = {
      {{1900}, {1950, 1950, 1950, 1950, 1950, 1950, 1900}},
      // A new id drops entry 1; entry 0 stays.
      {{1900, 1200, 1400, 1430, 1450, 1620, 1476},
       {1950, 1200, 1400, 1430, 1450, 1620, 1476}},
      // An id already present changes nothing.
      {{1900, 1200, 1900}, {1950, 1950, 1950, 1950, 1950, 1900, 1200}},
      // The home form resets the history.
      {{1900, 1200, 1950, 2450}, {1950, 1950, 1950, 1950, 1950, 1950, 2450}},
  };
  for (const auto& c : cases) {
    ResetFormHistory();
    for (int id : c.pushes) PushFormHistory(id);
    EXPECT_EQ(Current(), c.expected);
    EXPECT_EQ(prefs.currentFormId, *(c.pushes.end() - 1));
  }
}

TEST(FormHistory, BackDropsOneOrTwoEntries) {
  ResetFormHistory();
  for (int id : {1900, 2450, 2460}) PushFormHistory(id);
  EXPECT_EQ(PreviousForm(), 2450);
  // The usual case: the active form is the newest entry.
  SetActiveFormId(2460);
  GoBackForm();
  EXPECT_EQ(GetActiveFormId(), 2450);
  EXPECT_EQ(Current(), (History{1950, 1950, 1950, 1950, 1950, 1900, 2450}));
  // Entry 5 is the active form (it opened without being pushed): two go.
  SetActiveFormId(1900);
  GoBackForm();
  EXPECT_EQ(GetActiveFormId(), 1950);
  EXPECT_EQ(Current(), (History{1950, 1950, 1950, 1950, 1950, 1950, 1950}));
  PushFormHistory(2800);
  PopFormHistory();
  EXPECT_EQ(Current(), (History{1950, 1950, 1950, 1950, 1950, 1950, 1950}));
}

class FormSwitchTest : public AppTest {};

TEST_F(FormSwitchTest, IdsWithoutAFormAreRefusedWithTheirAlert) {
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  prefs.scopeDrive = 0;
  const struct {
    int id;
    const char* alert;
  } cases[] = {{4242, "Unknown form call"}, {2300, "MonitorForm not done"}, {2400, "No Scope Drive Selected"}};
  for (const auto& c : cases) {
    ClearRecordedBoxes();
    SwitchToForm(c.id);
    RunUntilIdle();
    EXPECT_EQ(currentFormWnd, nullptr) << c.id;
    EXPECT_EQ(GetActiveFormId(), c.id);
    ASSERT_EQ(Alerts().size(), 1u) << c.id;
    EXPECT_NE(Alerts()[0].find(c.alert), std::string::npos);
  }
  // With a drive the scope control form opens.
  prefs.scopeDrive = 5;
  SwitchToForm(2400);
  RunUntilIdle();
  ASSERT_NE(currentFormWnd, nullptr);
  EXPECT_EQ(GetWindowTextString(currentFormWnd), "Scope Control");
}

TEST_F(FormSwitchTest, EveryFormOfTheTableOpensFullScreenAndGoesBack) {
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  // The first run opened the location form over the home form: back home.
  RunUntilIdle();
  SwitchToForm(1950);
  RunUntilIdle();
  ClearRecordedBoxes();
  prefs.scopeDrive = 5;
  // The forms still served by the titled stub (the location, chooser and
  // date and time forms are real and tested on their own).
  for (int id : {1337, 1357, 1400, 1430, 1450, 1476, 1620, 1700, 1800, 1900,
                 1940, 2350}) {
    SCOPED_TRACE(id);
    SwitchToForm(id);
    RunUntilIdle();
    ASSERT_TRUE(IsWindow(currentFormWnd));
    EXPECT_EQ(GetActiveForm(), currentFormWnd);
    EXPECT_EQ(formHistory[6], id);
    const Rect r = GetWindowRect(currentFormWnd);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 240);  // the screen (the template is 138 dialog units, 242 px)
    EXPECT_EQ(r.bottom, 320);  // 181 dialog units and the menu bar band
    // Done (the title tap) goes back to the home form.
    SendMessage(currentFormWnd, WM_COMMAND, cmdTitleTap, 0);
    RunUntilIdle();
    EXPECT_EQ(GetActiveFormId(), 1950);
    ASSERT_TRUE(IsWindow(currentFormWnd));
  }
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(FormSwitchTest, RegisteredFormsReplaceTheGenericOne) {
  static int inits;
  inits = 0;  // a repeated run counts afresh
  RegisterFormProc(2830, [](HWND form, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_INITDIALOG) {
      ++inits;
      currentFormWnd = form;
      SetActiveForm(form);
      return 1;
    }
    return 0;
  });
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  SwitchToForm(2830);
  RunUntilIdle();
  RegisterFormProc(2830, nullptr);
  EXPECT_EQ(inits, 1);
  ASSERT_TRUE(IsWindow(currentFormWnd));
  // A form that ignores the close command is still closed by the switch.
  HWND form = currentFormWnd;
  SwitchToForm(1950);
  EXPECT_FALSE(IsWindow(form));
  RunUntilIdle();
  EXPECT_TRUE(IsWindow(currentFormWnd));
}

TEST_F(FormSwitchTest, RepaintShowsTheSavedImageAndRotationRebuildsTheForm) {
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  SwitchToForm(2450);
  RunUntilIdle();
  HWND form = currentFormWnd;
  ASSERT_TRUE(IsWindow(form));
  const Surface* first = Framebuffer();
  const std::vector<uint16_t> before = first->memory;
  InvalidateRect(form, nullptr, true);
  RunUntilIdle();
  const Surface* again = Framebuffer();
  int diffs = 0, firstDiff = -1;
  for (size_t i = 0; i < before.size(); ++i)
    if (again->memory[i] != before[i]) {
      if (firstDiff < 0) firstDiff = static_cast<int>(i);
      ++diffs;
    }
  EXPECT_EQ(diffs, 0) << "first at row " << firstDiff / (again->bytesPerRow / 2) << " col " << firstDiff % (again->bytesPerRow / 2);

  const History history = Current();
  SendMessage(form, WM_SETTINGCHANGE, kSettingScreenRotated, 0);
  RunUntilIdle();
  EXPECT_FALSE(IsWindow(form));
  ASSERT_TRUE(IsWindow(currentFormWnd));
  EXPECT_EQ(GetActiveFormId(), 2450);
  EXPECT_EQ(Current(), history);
}

}  // namespace
