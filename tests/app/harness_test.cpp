// The form harness on the real program: its observer presets, the driver's
// taps, popup picks, typing and box answers on real forms, and the one reset
// after a run.
#include "tests/support/forms/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "state/prefs.h"
#include "app/forms.h"
#include "app/widgets.h"
#include "drawing/colors.h"
#include "state/helpers.h"
#include "platform/win/dialog.h"
#include "app/home.h"
#include "app/location.h"
#include "app/prefpages2.h"
#include "app/services.h"
#include "app/startup.h"
#include "chart/services.h"
#include "main/program.h"
#include "scope/dispatch.h"

using namespace platform;

namespace {

class HarnessTest : public ProgramTest {};

TEST_F(HarnessTest, PresetsStoreTheirObserverAndNoneIsAFirstRun) {
  const struct {
    const char* preset;
    const char* place;
    int form;
  } cases[] = {{"lyon", "Lyon", kHomeFormId}, {"paris", "Paris", kHomeFormId}, {"none", nullptr, kLocationFormId}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    formtest::ClearAlerts();
    UsePreset(c.preset);
    StartProgram();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(GetActiveFormId(), c.form);
    if (c.place != nullptr) {
      EXPECT_STREQ(currentLocation.name, c.place);
    }
    EXPECT_EQ(formtest::AlertContaining(kHomeFirstRunText), c.place == nullptr);
    StopProgram();
  }
}

TEST_F(HarnessTest, TheDriverPicksTypesTapsAndAnswersOnTheRealForms) {
  StartProgram();
  // The settings menu's second row is the Location form.
  formtest::Pick(homeSettingsTrigger, homeSettingsList, 1);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  formtest::Type(kLocNameField, "Nice");
  EXPECT_EQ(formtest::Text(kLocNameField), "Nice");
  formtest::Tap(kLocOkButton);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_STREQ(currentLocation.name, "Nice");
  // Clear on the last preference page asks first: No keeps the pictures, Yes deletes them.
  const std::string picture = Path("home/img/messier/m31.jpg");
  WriteFile(picture, {1});
  formtest::Open(kPref7FormId);
  formtest::ClearAlerts();
  formtest::Answer(BoxAnswer::No);
  formtest::Tap(kClearButton);
  EXPECT_TRUE(std::filesystem::exists(picture));
  formtest::Answer(BoxAnswer::Yes);
  formtest::Tap(kClearButton);
  EXPECT_FALSE(std::filesystem::exists(picture));
  EXPECT_EQ(formtest::Alerts().size(), 2u);
  EXPECT_TRUE(formtest::AlertContaining("This action will delete all the images."));
}

TEST_F(HarnessTest, OneResetLeavesNothingOfTheRunAndTheProgramStartsAgain) {
  StartProgram();
  formtest::Open(kSkyChartFormId);
  ASSERT_NE(chartServices.centreOn, nullptr);
  StopProgram();
  ResetProgramState();
  EXPECT_EQ(scopeFrame.chartTracking, nullptr);
  EXPECT_EQ(chartServices.centreOn, nullptr);
  EXPECT_EQ(GetActiveFormId(), 0);
  EXPECT_EQ(GetActiveForm(), nullptr);
  EXPECT_EQ(currentFormWnd, nullptr);
  EXPECT_EQ(openFormPending, 0);
  EXPECT_EQ(formHistory[kFormHistorySize - 1], kHomeFormId);
  StartProgram();
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_NE(chartServices.centreOn, nullptr);
}

// What one run leaves for the rest of the process is gone after the reset: a
// later test at 96 dpi makes its own fonts and scale, keeps no colour preset
// for the day colours, draws text transparent, and opens the generic form
// where a module's form is no longer registered.
TEST_F(HarnessTest, TheResetLeavesNoDrawingStateOfADenserScreen) {
  StartProgram(192);
  formtest::Open(kSkyChartFormId);
  SetDrawFont(fontStd);
  ApplyColorPreset(2005);
  SetTransparentText(0);
  ASSERT_NE(FindDialogTemplate(kScopeControlFormId), nullptr);  // the telescope module's form
  StopProgram();
  ResetProgramState();
  EXPECT_EQ(stdFont, nullptr);
  EXPECT_EQ(screenScaleInt, -1);
  EXPECT_EQ(sysColorSavedValid, 0);
  EXPECT_EQ(transparentText, 1);
  EXPECT_EQ(FindDialogTemplate(kScopeControlFormId), nullptr);
  StartHeadless(96);
  ASSERT_EQ(HeadlessProgramStart(), 1);
  EXPECT_EQ(screenScaleInt, 2);
  prefs.scopeDrive = 5;
  SwitchToForm(kScopeControlFormId);
  RunUntilIdle();
  ASSERT_NE(currentFormWnd, nullptr);
  EXPECT_EQ(GetWindowTextString(currentFormWnd), "Scope Control");  // the generic form's title
}

}  // namespace
