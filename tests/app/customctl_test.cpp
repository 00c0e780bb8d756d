// The custom controls driven by injected pen and key input: the popup's
// drop-down loop, notifying lists, text and repeating buttons, the title,
// tappable labels and the registry's report of unreleased controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/alert.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;
using uitest::UiTest;

namespace {

class CustomControlsTest : public UiTest {
 protected:
  HWND form = nullptr;
  HWND trigger = nullptr;
  HWND list = nullptr;
  void SetUp() override {
    UiTest::SetUp();
    form = OpenForm();
    for (const char* t : {"Five", "Four", "Three", "Two", "One"}) AddListItem(form, uitest::kPopupList, t);
    InitPopup(form, uitest::kTrigger, uitest::kPopupList, -1, -1, 0);
    trigger = GetDlgItem(form, uitest::kTrigger);
    list = GetDlgItem(form, uitest::kPopupList);
    RunUntilIdle();
  }
  static WPARAM Choice() { return MakeWParam(uitest::kTrigger, uitest::kPopupList); }
  std::string TriggerText() {
    PopupCtl* p = GetPopupCtl(form, uitest::kTrigger);
    if (p->label[0]) return p->label;
    char text[32] = "";
    if (p->selection >= 0) ListViewGetItemText(list, p->selection, text, sizeof text);
    return text;
  }
};

std::vector<int>& TriggerPaints() {
  static std::vector<int> paints;
  return paints;
}
void RecordTriggerPaint(int16_t index, const Rectangle*, int) { TriggerPaints().push_back(index); }

// A developer's message: one line on standard error, no box for the user.
// -> what act wrote on standard error.
template <typename Act>
std::string InternalReport(Act act, int reports = 1) {
  ClearRecordedBoxes();
  const int before = InternalReportCount();
  ::testing::internal::CaptureStderr();
  act();
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(InternalReportCount(), before + reports);
  EXPECT_TRUE(RecordedBoxes().empty());
  return said;
}

TEST_F(CustomControlsTest, PopupChoiceStartsWithThePenDownInsideTheList) {
  EXPECT_EQ(TriggerText(), "One");
  EXPECT_FALSE(IsWindowVisible(list));
  // Tap on the trigger: the list opens; lifting on the trigger chooses nothing
  // (otherwise the list would be closed and the next pen down would miss it).
  Point t = Centre(trigger);
  InjectPenDown(t.x, t.y);
  InjectPenUp(t.x, t.y, 10);
  Point row = RowPoint(list, 2);
  InjectPenDown(row.x, row.y, 50);
  InjectPenUp(row.x, row.y, 10);
  RunUntilIdle();
  AdvanceTime(200);
  EXPECT_EQ(uitest::CountCommands(Choice()), 1);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(GetListSelection(uitest::kPopupList), 2);
  EXPECT_EQ(TriggerText(), "Three");
}

TEST_F(CustomControlsTest, DraggingMovesTheSelectionAndLiftingOutsideKeepsTheListOpen) {
  TriggerPaints().clear();
  SetPopupDrawFunc(form, uitest::kTrigger, RecordTriggerPaint);
  Point t = Centre(trigger);
  InjectTap(t.x, t.y);
  Point r0 = RowPoint(list, 0), r3 = RowPoint(list, 3), r1 = RowPoint(list, 1);
  Rect lr = GetWindowRect(list);
  InjectPenDown(r0.x, r0.y, 50);
  InjectPenMove(r3.x, r3.y, 10);
  InjectPenUp(r3.x, lr.bottom + 30, 10);  // lifted below every entry: still open
  InjectPenDown(r1.x, r1.y, 50);
  InjectPenUp(r1.x, r1.y, 10);
  RunUntilIdle();
  AdvanceTime(400);
  // The trigger followed the drag (row 3) before the final choice (row 1).
  auto three = std::find(TriggerPaints().begin(), TriggerPaints().end(), 3);
  EXPECT_NE(three, TriggerPaints().end());
  EXPECT_NE(std::find(three, TriggerPaints().end(), 1), TriggerPaints().end());
  EXPECT_EQ(uitest::CountCommands(Choice()), 1);
  EXPECT_EQ(GetListSelection(uitest::kPopupList), 1);
  EXPECT_FALSE(IsWindowVisible(list));
}

TEST_F(CustomControlsTest, TappingOutsideKeepsTheOldSelectionAndKeysMoveIt) {
  SetPopupList(uitest::kTrigger, uitest::kPopupList, 1);
  Point t = Centre(trigger);
  InjectTap(t.x, t.y);
  InjectTap(230, 300, 50);
  RunUntilIdle();
  AdvanceTime(200);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(GetPopupCtl(form, uitest::kTrigger)->selection, 1);
  EXPECT_EQ(uitest::CountCommands(Choice()), 0);
  // Keys on the closed trigger: down and up, never above the first entry.
  SetFocus(trigger);
  for (int vk : {VK_DOWN, VK_UP, VK_UP, VK_UP}) SendMessage(trigger, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
  EXPECT_EQ(GetPopupCtl(form, uitest::kTrigger)->selection, 0);
  // The page keys move a page, to the ends at most, with no box.
  SendMessage(trigger, WM_KEYDOWN, VK_NEXT, 0);
  const int afterPage = GetPopupCtl(form, uitest::kTrigger)->selection;
  EXPECT_GT(afterPage, 1);
  SendMessage(trigger, WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(GetPopupCtl(form, uitest::kTrigger)->selection, 0);
  for (int i = 0; i < 4; ++i) SendMessage(trigger, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(GetPopupCtl(form, uitest::kTrigger)->selection, ListViewGetItemCount(list) - 1);
  EXPECT_FALSE(BoxShown("VK_PRIOR"));
  EXPECT_FALSE(BoxShown("VK_NEXT"));
}

TEST_F(CustomControlsTest, EmptyPopupDoesNotOpenAndBlankTriggers) {
  InitPopup(form, uitest::kEmptyTrigger, uitest::kEmptyList, -1, -1, 0);
  InjectTapOn(GetDlgItem(form, uitest::kEmptyTrigger));
  RunUntilIdle();
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(form, uitest::kEmptyList)));

  SetPopupList(uitest::kTrigger, uitest::kPopupList, -1);
  EXPECT_EQ(TriggerText(), " ");
  SetPopupList(uitest::kTrigger, uitest::kPopupList, 4);
  EXPECT_EQ(TriggerText(), "Five");
  SetPopupLabel(uitest::kTrigger, "");
  EXPECT_EQ(TriggerText(), " ");
  SetPopupLabel(uitest::kTrigger, nullptr);
  EXPECT_EQ(TriggerText(), "Five");
  SetPopupLabel(uitest::kTrigger, std::string(100, 'y').c_str());
  EXPECT_EQ(TriggerText().size(), 63u);
  EXPECT_EQ(InternalReport([] { SetPopupList(999, uitest::kPopupList, 0); }),
            "noctivane: internal: SetPopupList: NULL popup window 999\n");
}

TEST_F(CustomControlsTest, ButtonsPostTheirCommandOnPenUpInside) {
  InitButton(form, uitest::kTextButton, -1, 0, 0);
  HWND button = GetDlgItem(form, uitest::kTextButton);
  InjectTapOn(button);
  RunUntilIdle();
  EXPECT_EQ(uitest::CountCommands(uitest::kTextButton), 1);
  // Dragged off before lifting: no command.
  Point c = Centre(button);
  InjectPenDown(c.x, c.y);
  InjectPenMove(200, 300, 10);
  InjectPenUp(200, 300, 10);
  RunUntilIdle();
  AdvanceTime(100);
  EXPECT_EQ(uitest::CountCommands(uitest::kTextButton), 1);
}

TEST_F(CustomControlsTest, RepeatingButtonHeldForThreeRepeatsGivesAtLeastFourCommands) {
  InitButton(form, uitest::kPictureButton, kPopupArrowBitmap, 1, 0xFFFFFF);
  SetButtonRepeat(form, uitest::kPictureButton, 1);
  HWND button = GetDlgItem(form, uitest::kPictureButton);
  EXPECT_EQ(RectWidth(GetWindowRect(button)), 9);  // sized to its 9 x 9 picture
  Point c = Centre(button);
  InjectPenDown(c.x, c.y);
  InjectPenUp(c.x, c.y, 350);
  RunUntilIdle();
  AdvanceTime(500);
  EXPECT_GE(uitest::CountCommands(uitest::kPictureButton), 4);
  EXPECT_EQ(InternalReport([this] { SetButtonIcon(form, 4321, 124, 0, 0); }),
            "noctivane: internal: SetButtonIcon Can't find 4321\n");
  EXPECT_EQ(InternalReport([this] { SetButtonIcon(form, uitest::kPictureButton, 9999, 0, 0); }),
            "noctivane: internal: SetButtonIcon Can't find bitmap 9999 for button 51\n");
}

TEST_F(CustomControlsTest, TitleTapMeansDoneAndLabelTapNotifiesTheForm) {
  InjectTapOn(GetDlgItem(form, uitest::kTitle));
  InitLabel(form, uitest::kLabel, 0);
  InjectTapOn(GetDlgItem(form, uitest::kLabel), 20);
  RunUntilIdle();
  AdvanceTime(100);
  EXPECT_EQ(uitest::CountCommands(1), 1);
  ASSERT_FALSE(uitest::ReceivedMessages().empty());
  EXPECT_EQ(uitest::ReceivedMessages().back().msg, msgLabelTap);
  EXPECT_EQ(uitest::ReceivedMessages().back().wParam, static_cast<WPARAM>(uitest::kLabel));
  EXPECT_EQ(RectHeight(GetWindowRect(GetDlgItem(form, uitest::kTitle))), 24);
}

TEST_F(CustomControlsTest, ListNotifiesItsFormOnTapsAndArrowKeys) {
  for (const char* t : {"c", "b", "a"}) AddListItem(form, uitest::kList, t);
  InitList(form, uitest::kList, -1, 0, 0);
  HWND l = GetDlgItem(form, uitest::kList);
  SendMessage(l, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(GetListSelection(uitest::kList), 1);  // one row per key
  SendMessage(l, WM_KEYDOWN, VK_UP, 0);
  SendMessage(l, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(GetListSelection(uitest::kList), 0);
  EXPECT_EQ(uitest::CountCommands(uitest::kList), 3);
  Point r2 = RowPoint(l, 2);
  InjectTap(r2.x, r2.y);
  RunUntilIdle();
  EXPECT_EQ(GetListSelection(uitest::kList), 2);
  EXPECT_EQ(uitest::CountCommands(uitest::kList), 4);
}

TEST_F(CustomControlsTest, UnreleasedControlsAreReportedInOneLineForTheDevelopers) {
  InitButton(form, uitest::kTextButton, -1, 0, 0);
  InitLabel(form, uitest::kLabel, 0);
  ReleaseControl(form, uitest::kTitle);
  ReleaseControl(form, uitest::kTrigger);
  // Releasing moves the last id into the freed slot: 10 30 50 60 -> 60 50.
  EXPECT_EQ(InternalReport([] { DestroyOpenForm(); }), "noctivane: internal: Controls left registered: 60 50 \n");
  EXPECT_FALSE(IsWindow(form));
  EXPECT_EQ(currentFormWnd, nullptr);
  EXPECT_EQ(controlRegistry.count, 0);
}

TEST_F(CustomControlsTest, OpeningAFormOverAnOpenOneClosesTheOldOne) {
  HWND second = CreateDialogFromTemplate(uitest::kFormId, nullptr, uitest::TestFormProc, 0);
  // The old form's controls were never released: that is said too.
  EXPECT_EQ(InternalReport([second] { InitTitle(second, uitest::kTitle, "Second"); }, 2),
            "noctivane: internal: InitTitle Close Dialog\n"
            "noctivane: internal: Controls left registered: 10 30 \n");
  EXPECT_FALSE(IsWindow(form));
  EXPECT_EQ(currentFormWnd, second);
  EXPECT_EQ(activeFormPtr, second);
}

}  // namespace
