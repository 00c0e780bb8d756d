// The desktop's keys on the real program, typed as key events: Escape (the
// handheld's Back key) leaves a form as its title does and cancels a box,
// Return is a box's OK, and the keys that move in a list reach a form's list
// without a tap on it first.
#include <gtest/gtest.h>

#include <string>

#include "app/customctl.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/location.h"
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

}  // namespace
