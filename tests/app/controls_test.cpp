// The control layer on a headless test form: fields, lists newest-first,
// selection rules, missing-control reports and the small geometry helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/controls.h"
#include "state/alert.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;
using uitest::UiTest;

namespace {

class ControlsTest : public UiTest {};

TEST_F(ControlsTest, ListItemsShowNewestFirstAndTheTopRowIsIndexZero) {
  HWND form = OpenForm();
  for (const char* t : {"A", "B", "C", "D"}) AddListItem(form, uitest::kList, t);
  HWND list = GetDlgItem(form, uitest::kList);
  char text[8];
  std::string order;
  for (int i = 0; i < 4; ++i) {
    ListViewGetItemText(list, i, text, sizeof text);
    order += text;
  }
  EXPECT_EQ(order, "DCBA");
  InjectTapAt(list, 10, RowPoint(list, 0).y - GetWindowRect(list).top);
  RunUntilIdle();
  EXPECT_EQ(GetListSelection(uitest::kList), 0);
  EXPECT_EQ(GetListItemCount(uitest::kList), 4);
}

TEST_F(ControlsTest, SetListSelectionRules) {
  HWND form = OpenForm();
  HWND list = GetDlgItem(form, uitest::kList);
  for (int i = 0; i < 30; ++i) AddListItem(form, uitest::kList, "row");
  EXPECT_EQ(SetListSelection(uitest::kList, 20), -1);  // the previous mark
  EXPECT_EQ(GetListSelection(uitest::kList), 20);
  int top = ListViewGetTopIndex(list);
  EXPECT_LE(top, 20);
  EXPECT_GT(top, 0);  // scrolled into view
  ListViewEnsureVisible(list, 0, false);
  // The index already selected: nothing happens, not even a scroll.
  EXPECT_EQ(SetListSelection(uitest::kList, 20), 20);
  EXPECT_EQ(ListViewGetTopIndex(list), 0);
  EXPECT_EQ(SetListSelection(uitest::kList, -1), -1);
  EXPECT_EQ(ListViewGetNextItem(list, -1, LVNI_SELECTED), -1);
  EXPECT_EQ(GetListSelection(uitest::kList), ListViewGetSelectionMark(list));
}

TEST_F(ControlsTest, FieldsRoundTripWithinTheirBounds) {
  HWND form = OpenForm();
  EXPECT_EQ(SetField(uitest::kField, "Orion Nebula"), 1);
  char buffer[8] = "junk";
  EXPECT_EQ(GetField(uitest::kField, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "Orion N");  // maxLength counts the final zero
  std::string longText(700, 'x');
  SetField(uitest::kField, longText.c_str());
  EXPECT_EQ(GetWindowTextLength(GetDlgItem(form, uitest::kField)), 511);
  activeFormPtr = nullptr;
  EXPECT_EQ(SetField(uitest::kField, "x"), 0);
  EXPECT_EQ(GetField(uitest::kField, buffer, sizeof buffer), 0);
}

// A control the form does not have is the program's fault: it is said to the
// developers on standard error, never in a box in front of the user.
TEST_F(ControlsTest, MissingControlsAreReportedToTheDevelopersNotInABox) {
  HWND form = OpenForm();
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"SetField", [] { SetField(1234, "x"); }},
      {"Show", [form] { Show(form, 1234, 1); }},
      {"GetListSelection", [] { EXPECT_EQ(GetListSelection(1234), -1); }},
      {"SetListSelection", [] { SetListSelection(1234, 2); }},
      {"GetField",
       [] {
         char buffer[16] = "left over";
         EXPECT_EQ(GetField(1234, buffer, sizeof buffer), 1);
         EXPECT_STREQ(buffer, "");
       }},
  };
  for (const Case& c : cases) {
    ClearRecordedBoxes();
    const int reports = InternalReportCount();
    c.call();
    EXPECT_TRUE(RecordedBoxes().empty()) << c.what << ": " << RecordedBoxes()[0].text;
    EXPECT_EQ(InternalReportCount(), reports + 1) << c.what;
  }
}

TEST_F(ControlsTest, ChecksObjectsAndDefaultItemText) {
  HWND form = OpenForm();
  SetCheck(form, uitest::kCheck, 1);
  EXPECT_TRUE(GetCheck(form, uitest::kCheck));
  SetCheck(form, uitest::kCheck, 0);
  EXPECT_FALSE(GetCheck(form, uitest::kCheck));
  HideObject(form, uitest::kLabel);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(form, uitest::kLabel)));
  ShowObject(form, uitest::kLabel);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(form, uitest::kLabel)));

  char text[32];
  NmLvDispInfo info;
  info.hdr.code = LVN_GETDISPINFO;
  info.item.mask = LVIF_TEXT | LVIF_IMAGE;
  info.item.iItem = 7;
  info.item.iImage = 5;
  info.item.pszText = text;
  info.item.cchTextMax = sizeof text;
  ListDefaultItemText(form, &info);
  EXPECT_STREQ(text, "Item 7");
  EXPECT_EQ(info.item.iImage, 0);
  info.item.iSubItem = 2;
  ListDefaultItemText(form, &info);
  EXPECT_STREQ(text, "Item 7,2");
}

TEST(PtInRectangle, IncludesLeftAndTopEdgesOnly) {
  const Rectangle r{10, 20, 5, 4};
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{10, 20, true}, {14, 23, true}, {15, 20, false}, {10, 24, false}, {9, 21, false}, {12, 19, false}};
  for (const Case& c : cases) EXPECT_EQ(PtInRectangle(c.x, c.y, &r), c.inside) << c.x << "," << c.y;
  EXPECT_FALSE(PtInRectangle(0, 0, nullptr));
}

TEST_F(ControlsTest, TitleUnderlineIsTwoScaledRowsBelowTheBand) {
  for (int dpi : {96, 192}) {
    Stop();
    Start(dpi);
    HWND form = OpenForm();
    Dc* dc = GetDC(form);
    FillRect(dc, GetClientRect(form), GetBackBrush());
    DrawTitleUnderline(form, dc);
    int s = dpi / 96;
    uint16_t sel = ColorRefToPixel(GetSelBackColor());
    EXPECT_NE(GetSurfacePixel(dc->surface, 5, 22 * s - 1), sel) << dpi;
    EXPECT_EQ(GetSurfacePixel(dc->surface, 5, 22 * s), sel) << dpi;
    EXPECT_EQ(GetSurfacePixel(dc->surface, 5, 24 * s - 1), sel) << dpi;
    EXPECT_NE(GetSurfacePixel(dc->surface, 5, 24 * s), sel) << dpi;
    ReleaseDC(form, dc);
  }
}

}  // namespace
