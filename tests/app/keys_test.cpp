// The desktop's keys on the real program, typed as key events: Escape (the
// handheld's Back key) leaves a form as its title does and cancels a box,
// Return is a box's OK, and the keys that move in a list reach a form's list
// without a tap on it first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/customctl.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/location.h"
#include "app/prefpages.h"
#include "app/startup.h"
#include "eclipse/ui/eclipse_form.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "state/globals.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;

namespace {

class KeysTest : public ProgramTest {
 protected:
  static void Key(int key) {
    InjectKey(key);
    RunUntilIdle();
    AdvanceTime(100);
  }
  // Opens the text entry box of a field with a tap, types text into it and
  // ends the box with the key.
  static void TypeInBox(int field, const char* text, int key) {
    bool typed = false;
    uitest::ModalProbe probe([&] {
      if (typed || GetActiveWindow() == nullptr || GetActiveWindow() == GetActiveForm()) return;
      typed = true;
      InjectText(text);
      InjectKey(key);
    });
    InjectTapOn(formtest::Control(field));
    RunUntilIdle();
    EXPECT_TRUE(typed) << "no text entry box for field " << field;
  }
};

// Escape does on each form what a tap on its title does (forms that use
// keys of their own among them), one form back; on the home form, whose
// title stops the program, it does nothing.
TEST_F(KeysTest, EscapeLeavesEachFormAsItsTitleDoesAndLeavesTheHomeFormUp) {
  StartProgram();
  const int forms[] = {kMoonAssistantFormId, kEphemerisAssistantFormId, kLocationListFormId, kMoonMapFormId,
                       kPref3FormId};
  for (int id : forms) {
    SCOPED_TRACE(id);
    const auto openAfterTheEclipses = [id] {
      formtest::Open(kHomeFormId);
      formtest::Open(kEclipseAssistantFormId);
      formtest::Open(id);
    };
    openAfterTheEclipses();
    const FormDesc* desc = FormOf(currentFormWnd);
    ASSERT_TRUE(desc != nullptr && desc->titleId > 0);
    formtest::Tap(desc->titleId);
    AdvanceTime(100);
    const int byTitle = GetActiveFormId();
    EXPECT_NE(byTitle, id);
    openAfterTheEclipses();
    Key(VK_ESCAPE);
    EXPECT_EQ(GetActiveFormId(), byTitle);
  }
  // The sky chart has no title: Escape is its back button.
  formtest::Open(kHomeFormId);
  formtest::Open(kSkyChartFormId);
  Key(VK_ESCAPE);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  // One form back at a time, to the home form.
  formtest::Open(kHomeFormId);
  formtest::Open(kEclipseAssistantFormId);
  formtest::Open(kMoonAssistantFormId);
  Key(VK_ESCAPE);
  EXPECT_EQ(GetActiveFormId(), kEclipseAssistantFormId);
  Key(VK_ESCAPE);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  Key(VK_ESCAPE);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_FALSE(QuitSeen());
  EXPECT_NE(mainWindow, nullptr);
}

TEST_F(KeysTest, EscapeTypedInAFormsListLeavesTheForm) {
  StartProgram();
  formtest::Tap(homeEclipse);
  ASSERT_EQ(GetActiveFormId(), kEclipseAssistantFormId);
  HWND list = formtest::Control(kEclList);
  InjectTapAt(list, 10, 3);
  RunUntilIdle();
  ASSERT_EQ(GetFocus(), list);
  Key(VK_ESCAPE);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
}

TEST_F(KeysTest, TheTextEntryBoxTakesReturnAsOkAndEscapeAsCancel) {
  StartProgram();
  formtest::Pick(homeSettingsTrigger, homeSettingsList, 1);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  TypeInBox(kLocNameField, "Nice", VK_RETURN);
  EXPECT_EQ(formtest::Text(kLocNameField), "Nice");
  TypeInBox(kLocNameField, "Rome", VK_ESCAPE);
  EXPECT_EQ(formtest::Text(kLocNameField), "Nice");
  EXPECT_EQ(GetActiveFormId(), kLocationFormId);  // the Escape closed the box only
}

// Opening the large map and leaving it without a tap, by Escape (the title's
// Ok) or by Cancel, changes nothing: the map once put its centre in the
// fields, some 15 km off, with the zone of its longitude (GMT 0 for Paris).
TEST_F(KeysTest, TheLocationMapLeftWithoutATapChangesNothing) {
  UsePreset("paris");
  StartProgram();
  const CurrentLocationRecord before = currentLocation;
  formtest::Pick(homeSettingsTrigger, homeSettingsList, 1);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  const std::string latitude = formtest::Text(kLocLatField), longitude = formtest::Text(kLocLonField);
  const std::string gmt = formtest::Text(kLocGmtField);
  EXPECT_EQ(gmt, "60");
  for (bool byEscape : {true, false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
    formtest::Tap(kLocMapButton);
    ASSERT_EQ(locationMapMode, 1);
    if (byEscape)
      Key(VK_ESCAPE);
    else
      formtest::Tap(kLocCancelButton);
    EXPECT_EQ(locationMapMode, 0);
    ASSERT_EQ(GetActiveFormId(), kLocationFormId);
    EXPECT_EQ(formtest::Text(kLocLatField), latitude);
    EXPECT_EQ(formtest::Text(kLocLonField), longitude);
    EXPECT_EQ(formtest::Text(kLocGmtField), gmt);
  }
  Key(VK_ESCAPE);  // the form's own Ok
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_FLOAT_EQ(currentLocation.latitude, before.latitude);
  EXPECT_FLOAT_EQ(currentLocation.longitude, before.longitude);
  EXPECT_EQ(currentLocation.gmtOffset, before.gmtOffset);
}

// Escape closes a drop-down list on the value it had: the row the arrows or
// the letters typed went to is not taken (Return takes it).
TEST_F(KeysTest, EscapeClosesADropDownOnItsOldValue) {
  StartProgram();
  formtest::Pick(homeSettingsTrigger, homeSettingsList, 1);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  formtest::Pick(kLocConditionTrigger, kLocConditionList, 1);  // Town
  ASSERT_EQ(currentLocation.siteCondition, 1);
  const auto inOpenList = [](const std::function<void()>& keys) {
    const Rect t = GetWindowRect(formtest::Control(kLocConditionTrigger));
    InjectPenDown((t.left + t.right) / 2, (t.top + t.bottom) / 2);
    InjectPenUp((t.left + t.right) / 2, (t.top + t.bottom) / 2, 10);
    keys();
    RunUntilIdle();
    AdvanceTime(100);
  };
  inOpenList([] { InjectText("Des"); InjectKey(VK_ESCAPE, 10); });
  inOpenList([] { InjectKey(VK_UP, 10); InjectKey(VK_ESCAPE, 10); });
  EXPECT_FALSE(GetPopupCtl(GetActiveForm(), kLocConditionTrigger)->open);
  EXPECT_EQ(GetActiveFormId(), kLocationFormId);  // the Escape closed the list only
  EXPECT_EQ(GetPopupCtl(GetActiveForm(), kLocConditionTrigger)->selection, 1);
  formtest::Tap(kLocOkButton);
  EXPECT_EQ(currentLocation.siteCondition, 1);

  formtest::Pick(homeSettingsTrigger, homeSettingsList, 1);
  inOpenList([] { InjectText("Des"); InjectKey(VK_RETURN, 10); });
  EXPECT_EQ(GetPopupCtl(GetActiveForm(), kLocConditionTrigger)->selection, 4);  // Desert/Mountain
  formtest::Tap(kLocOkButton);
  EXPECT_EQ(currentLocation.siteCondition, 4);
}

// The preferences are left in one step from whichever page, however many
// pages were walked (each page once took an Escape of its own on the way
// back), and what was set on the pages is kept.
TEST_F(KeysTest, OneStepLeavesThePreferencesFromAnyPage) {
  StartProgram();
  for (bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Escape" : "title");
    formtest::Pick(homeSettingsTrigger, homeSettingsList, 2);
    ASSERT_EQ(GetActiveFormId(), kPref1FormId);
    for (int page = 2; page <= 5; ++page) formtest::Tap(kPrefPageButtonFirst + page - 1);
    ASSERT_EQ(GetActiveFormId(), kPref5FormId);
    const int shown = GetCheck(GetActiveForm(), 1510) ? 0 : 1;  // the constellation names
    SetCheck(GetActiveForm(), 1510, shown);
    formtest::Tap(kPrefPageButtonFirst + 2);  // back to page 3
    formtest::Tap(kPrefPageButtonFirst + 4);  // and to 5 again
    EXPECT_EQ(GetCheck(GetActiveForm(), 1510), shown);
    if (byEscape)
      Key(VK_ESCAPE);
    else
      formtest::Tap(FormOf(GetActiveForm())->titleId);
    AdvanceTime(100);
    EXPECT_EQ(GetActiveFormId(), kHomeFormId);
    EXPECT_EQ(prefs.chartConstNames, shown);
  }
}

}  // namespace
