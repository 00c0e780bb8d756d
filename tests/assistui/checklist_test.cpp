// The checklist pages through the real program: the marks across the pages
// and a restart, the personal items, the short screen and Done.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "state/formids.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/forms.h"
#include "assist/ui/checklist_form.h"
#include "tests/assistui/assist_fixture.h"

using namespace platform;

namespace {

// Reads a check box's state on whichever form is active.
class ChecklistTest : public assisttest::AssistTest {
 protected:
  static bool Checked(int box) { return GetCheck(GetActiveForm(), box); }
};

TEST_F(ChecklistTest, MarksSurvivePageChangesButNotARestartWhileTheItemsStay) {
  StartProgram();
  formtest::Open(kCheckList1FormId);
  // The control ids are the boxes and fields of the three pages; page 1's boxes run from 2210 to
  // 2220.
  formtest::Tap(2210);  // "Telescope OTA"
  formtest::Tap(kCheckNext1Button);
  ASSERT_EQ(GetActiveFormId(), kCheckList2FormId);
  formtest::Tap(2222);  // "Cables and power plugs"
  formtest::Tap(kCheckNext2Button);
  ASSERT_EQ(GetActiveFormId(), kCheckList3FormId);
  // Field 2242 is the first personal item, kept in prefs.checklistItems[0]; 2237 is a check box on
  // page 3.
  formtest::Type(2242, "Red flashlight");
  formtest::Tap(2237);
  formtest::Tap(kCheckPrev3Button);
  ASSERT_EQ(GetActiveFormId(), kCheckList2FormId);
  EXPECT_TRUE(Checked(2222));
  EXPECT_FALSE(Checked(2221));
  formtest::Tap(kCheckPrev2Button);
  EXPECT_TRUE(Checked(2210));
  // Opening page 3 directly, not through Next, still shows its mark and its item.
  formtest::Open(kCheckList3FormId);
  EXPECT_TRUE(Checked(2237));
  EXPECT_EQ(formtest::Text(2242), "Red flashlight");
  // The typed item is already in the preferences, before any Done.
  EXPECT_STREQ(prefs.checklistItems[0], "Red flashlight");
  formtest::Tap(kCheckPrev3Button);
  formtest::Tap(kCheckPrev2Button);
  formtest::Tap(kCheckOk1Button);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);

  // A new start: the boxes clear, the items kept with the preferences.
  StopProgram();
  StartProgram();
  formtest::Open(kCheckList3FormId);
  EXPECT_FALSE(Checked(2237));
  EXPECT_EQ(formtest::Text(2242), "Red flashlight");
  formtest::Open(kCheckList1FormId);
  EXPECT_FALSE(Checked(2210));
}

TEST_F(ChecklistTest, APersonalItemKeepsWhatFitsItsSlot) {
  StartProgram();
  formtest::Open(kCheckList3FormId);
  // The entry box takes 25 characters; the slot keeps them.
  formtest::Type(2243, "An item with a rather long name indeed");
  formtest::Tap(kCheckPrev3Button);
  // "An item with a rather lon" is the first 25 characters of the typed text.
  EXPECT_EQ(std::string(prefs.checklistItems[1]), "An item with a rather lon");
}

// A tap on the title acts as Done: page 3 goes to page 2, page 2 to page 1, and page 1 to the home
// form.
TEST_F(ChecklistTest, DoneIsOkOnTheFirstPageAndPrevOnTheOthers) {
  StartProgram();
  struct Case {
    int page, after;
  } cases[] = {{kCheckList3FormId, kCheckList2FormId}, {kCheckList2FormId, kCheckList1FormId},
               {kCheckList1FormId, kHomeFormId}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    formtest::Open(c.page);
    formtest::Tap(kCheckTitle);
    EXPECT_EQ(GetActiveFormId(), c.after);
  }
}

TEST_F(ChecklistTest, AShortScreenHidesTheLastRowsAndKeepsTheirMarks) {
  StartProgram();
  formtest::Open(kCheckList1FormId);
  formtest::Tap(2220);  // "Flashlight and Batteries", the last row
  formtest::Tap(kCheckNext1Button);
  // A 320 by 240 screen is only 240 pixels high, so each page hides its lowest rows while its
  // buttons stay visible.
  SetDisplayMetrics(DisplayMetrics{320, 240, 96, 96});
  formtest::Open(kCheckList1FormId);
  HWND form = GetActiveForm();
  for (int box : {2218, 2219, 2220}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(form, box))) << box;
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(form, 2217)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(form, kCheckNext1Button)));
  formtest::Tap(kCheckNext1Button);
  for (int box : {2229, 2230, 2231}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(GetActiveForm(), box))) << box;
  formtest::Tap(kCheckNext2Button);
  for (int id : {2240, 2241, 2245, 2246}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(GetActiveForm(), id))) << id;
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(GetActiveForm(), 2244)));
  formtest::Tap(kCheckPrev3Button);
  formtest::Tap(kCheckPrev2Button);
  // Box 2220 is mark 10 (2220 - 2210), so the hidden box keeps the mark set on the tall screen.
  EXPECT_EQ(checklistMarks[10], 1);
  // Back to the tall screen, so the hidden row shows again and the fixture's usual metrics hold
  // for the next test.
  SetDisplayMetrics(DisplayMetrics{240, 320, 96, 96});
  formtest::Open(kCheckList1FormId);
  EXPECT_TRUE(Checked(2220));
}

TEST_F(ChecklistTest, Screenshots) {
  const int ids[3] = {kCheckList1FormId, kCheckList2FormId, kCheckList3FormId};
  const char* names[3] = {"page1", "page2", "page3"};
  for (int i = 0; i < 3; ++i)
    formtest::Screenshot("checklist", names[i], [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
      StartIn(mode);
      // Each page is shot with the first personal item filled in.
      std::snprintf(prefs.checklistItems[0], sizeof prefs.checklistItems[0], "Red flashlight");
      formtest::Open(ids[i]);
    });
}

}  // namespace
