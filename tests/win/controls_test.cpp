// Buttons, edits and list views driven by injected pen and key input.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/win/controls.h"
#include "tests/win/win_fixture.h"

using namespace platform;

TEST_F(WinTest, ButtonsClickOnlyWhenThePenIsLiftedInside) {
  HWND form = MakeRecorder(nullptr, 0, 0, 240, 320, false);
  HWND push = CreateWindow(kButtonClass, "Go", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20, form, 21, nullptr);
  HWND check = CreateWindow(kButtonClass, "Night", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 40, 80, 16, form, 22,
                            nullptr);
  InjectTap(20, 20);
  InjectPenDown(20, 20);
  InjectPenMove(150, 150);
  InjectPenUp(150, 150);  // lifted outside: no click
  InjectTap(15, 48);
  InjectTap(15, 48);
  InjectTap(15, 48, 600);
  AdvanceTime(1000);
  int goClicks = 0, nightClicks = 0;
  for (const Seen& s : SeenOf(WM_COMMAND, form)) {
    EXPECT_EQ(HiWord(s.wParam), BN_CLICKED);
    if (LoWord(s.wParam) == 21) {
      ++goClicks;
      EXPECT_EQ(reinterpret_cast<HWND>(s.lParam), push);
    }
    if (LoWord(s.wParam) == 22) ++nightClicks;
  }
  EXPECT_EQ(goClicks, 1);
  EXPECT_EQ(nightClicks, 3);  // a double tap is two clicks
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  SendMessage(check, BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
}

TEST_F(WinTest, EditTakesTypedTextWithinItsLimitAndRules) {
  HWND form = MakeRecorder(nullptr, 0, 0, 240, 320, false);
  HWND edit = CreateWindow(kEditClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 20, form, 31, nullptr);
  HWND number = CreateWindow(kEditClass, "", WS_CHILD | WS_VISIBLE | ES_NUMBER, 10, 40, 100, 20, form, 32, nullptr);
  SendMessage(edit, EM_LIMITTEXT, 6, 0);
  InjectTapAt(edit, 5, 10);  // focus
  InjectText("M31 x\xB0");  // the degree sign is one Windows-1252 byte
  InjectChar('!');           // over the limit
  InjectKey(VK_HOME);
  InjectKey(VK_DELETE);
  InjectKey(VK_END);
  InjectKey(VK_BACK);
  InjectTapAt(number, 5, 10);
  InjectText("12a3");
  RunUntilIdle();
  EXPECT_EQ(GetWindowTextString(edit), "31 x");
  EXPECT_EQ(GetWindowTextString(number), "123");
  EXPECT_EQ(GetFocus(), number);
  int changes = 0, maxText = 0;
  for (const Seen& s : SeenOf(WM_COMMAND, form)) {
    if (LoWord(s.wParam) != 31) continue;
    if (HiWord(s.wParam) == EN_CHANGE) ++changes;
    if (HiWord(s.wParam) == EN_MAXTEXT) ++maxText;
  }
  EXPECT_EQ(changes, 8);  // six characters, one delete, one backspace
  EXPECT_EQ(maxText, 1);
  // Select all and type over it.
  SendMessage(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  InjectChar('Z');
  RunUntilIdle();
  EXPECT_EQ(GetWindowTextString(edit), "Z");
}

namespace {
int drawCalls = 0, lastDrawn = -1;
void CountRows(HWND, Dc*, int index, const Rect&, bool, intptr_t) {
  ++drawCalls;
  lastDrawn = index;
}
LRESULT RowTextProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY) {
    NmLvDispInfo* info = reinterpret_cast<NmLvDispInfo*>(lParam);
    if (info->hdr.code == LVN_GETDISPINFO) {
      std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "Star %d", info->item.iItem);
      return 0;
    }
    SeenMessages().push_back({hwnd, msg, static_cast<WPARAM>(info->hdr.code), static_cast<LPARAM>(
                                  reinterpret_cast<NmListView*>(lParam)->iItem)});
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

TEST_F(WinTest, ListViewKeepsItemsNewestFirstAndOneSelection) {
  HWND form = MakeRecorder(nullptr, 0, 0, 240, 320, false);
  HWND list = CreateWindow(kListViewClass, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 10, 10, 200, 100,
                           form, 41, nullptr);
  for (const char* t : {"A", "B", "C", "D"}) ListViewInsertItem(list, 0, t);
  char buf[8];
  std::string shown;
  for (int i = 0; i < 4; ++i) {
    ListViewGetItemText(list, i, buf, sizeof buf);
    shown += buf;
  }
  EXPECT_EQ(shown, "DCBA");
  EXPECT_EQ(ListViewGetSelectionMark(list), -1);
  // A tap on the top row selects it and marks it.
  InjectTapAt(list, 20, 2);
  RunUntilIdle();
  EXPECT_EQ(ListViewGetSelectionMark(list), 0);
  EXPECT_EQ(ListViewGetNextItem(list, -1, LVNI_SELECTED), 0);
  // Selecting another row moves the one selection; clearing all leaves none
  // while the mark stays.
  ListViewSetItemState(list, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(ListViewGetItemState(list, 0, LVIS_SELECTED), 0u);
  EXPECT_EQ(ListViewGetItemState(list, 2, LVIS_SELECTED), LVIS_SELECTED);
  ListViewSetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(ListViewGetNextItem(list, -1, LVNI_SELECTED), -1);
  EXPECT_EQ(ListViewGetSelectionMark(list), 0);
  // Down keys move the selection and stop at the last row.
  SetFocus(list);
  for (int i = 0; i < 6; ++i) InjectKey(VK_DOWN);
  RunUntilIdle();
  EXPECT_EQ(ListViewGetNextItem(list, -1, LVNI_SELECTED), 3);
}

// An owner-drawn list asks its parent for its rows' height once, when it is
// made; a parent that does not answer leaves the default.
LRESULT MeasureProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MEASUREITEM && wParam == 7) {
    auto* mi = reinterpret_cast<MeasureItemStruct*>(lParam);
    EXPECT_EQ(mi->itemHeight, 14u);  // the default comes in
    mi->itemHeight = 36;
    return 1;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(WinTest, OwnerDrawnListRowsTakeTheHeightTheParentMeasures) {
  HWND form = MakeWindowOfClass("Measure", MeasureProc, WS_VISIBLE, 0, 0, 240, 320);
  const uint32_t style = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED;
  HWND measured = CreateWindow(kListViewClass, "", style, 0, 0, 200, 144, form, 7, nullptr);
  HWND other = CreateWindow(kListViewClass, "", style, 0, 150, 200, 140, form, 8, nullptr);
  EXPECT_EQ(SendMessage(measured, LVM_GETROWHEIGHT, 0, 0), 36);
  EXPECT_EQ(ListViewGetCountPerPage(measured), 4);
  EXPECT_EQ(SendMessage(other, LVM_GETROWHEIGHT, 0, 0), 14);
}

TEST_F(WinTest, OwnerDataListServesThousandsOfVirtualRowsAndScrollsByPen) {
  HWND form = MakeWindowOfClass("RowText", RowTextProc, WS_VISIBLE, 0, 0, 240, 320);
  HWND list = CreateWindow(kListViewClass, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0, 200, 140,
                           form, 42, nullptr);
  ListViewSetItemCount(list, 5000);
  int rowH = static_cast<int>(SendMessage(list, LVM_GETROWHEIGHT, 0, 0));
  int perPage = ListViewGetCountPerPage(list);
  EXPECT_EQ(rowH, 14);  // 13-pixel font cell + 1 at 96 dpi
  EXPECT_EQ(perPage, 10);
  char buf[32];
  ListViewGetItemText(list, 4321, buf, sizeof buf);
  EXPECT_STREQ(buf, "Star 4321");
  // Only the visible rows are drawn.
  ListViewSetDrawFunc(list, CountRows, 0);
  drawCalls = 0;
  ListViewEnsureVisible(list, 4000, false);
  RunUntilIdle();
  EXPECT_EQ(ListViewGetTopIndex(list), 4000 - perPage + 1);
  EXPECT_LE(drawCalls, perPage + 1);
  EXPECT_EQ(lastDrawn, 4000);
  // The scroll bar: the down arrow moves one row, the track below the thumb a
  // page, dragging the thumb to the bottom reaches the last page.
  int barX = 200 - GetSystemMetrics(SM_CXVSCROLL) / 2;
  int top = ListViewGetTopIndex(list);
  InjectTapAt(list, barX, 140 - 2);
  RunUntilIdle();
  EXPECT_EQ(ListViewGetTopIndex(list), top + 1);
  ListViewEnsureVisible(list, 0, false);
  InjectTapAt(list, barX, 100);
  RunUntilIdle();
  EXPECT_EQ(ListViewGetTopIndex(list), perPage);
  ListViewEnsureVisible(list, 0, false);
  Point grab = ClientToScreen(list, Point{barX, GetSystemMetrics(SM_CXVSCROLL) + 1});
  InjectPenDown(grab.x, grab.y);
  InjectPenMove(grab.x, grab.y + 300);
  InjectPenUp(grab.x, grab.y + 300);
  RunUntilIdle();
  EXPECT_EQ(ListViewGetTopIndex(list), 5000 - perPage);
  // A tap on a row selects it and tells the parent.
  SeenMessages().clear();
  InjectTapAt(list, 10, 3 * rowH + 2);
  RunUntilIdle();
  EXPECT_EQ(ListViewGetSelectionMark(list), 5000 - perPage + 3);
  bool clicked = false;
  for (const Seen& s : SeenOf(WM_NOTIFY, form))
    if (static_cast<int>(s.wParam) == NM_CLICK && s.lParam == 5000 - perPage + 3) clicked = true;
  EXPECT_TRUE(clicked);
  // Fewer rows than the selection: it is dropped.
  ListViewSetItemCount(list, 10);
  EXPECT_EQ(ListViewGetSelectionMark(list), -1);
  EXPECT_EQ(ListViewGetTopIndex(list), 0);
}

// What desktop users expect of a text field: the tap that focuses it selects the
// whole text, so typing replaces it; a tap in the focused field places the caret;
// Ctrl+A selects all; Shift with the arrows extends the selection.
TEST_F(WinTest, EditFocusSelectsTheWholeTextAndKeysEditAsOnTheDesktop) {
  HWND form = MakeRecorder(nullptr, 0, 0, 240, 320, false);
  HWND edit = CreateWindow(kEditClass, "40 00' 00 N", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 150, 20, form,
                           31, nullptr);
  HWND other = CreateWindow(kEditClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 40, 150, 20, form, 32, nullptr);
  InjectTapAt(edit, 5, 10);
  InjectText("45");
  RunUntilIdle();
  EXPECT_EQ(GetWindowTextString(edit), "45");

  AdvanceTime(600);          // no double tap
  InjectTapAt(edit, 2, 10);  // focused already: the caret goes before the text
  InjectChar('X');
  InjectKey(VK_END);
  InjectChar('Y');
  RunUntilIdle();
  EXPECT_EQ(GetWindowTextString(edit), "X45Y");

  InjectKeyDown(VK_SHIFT);
  InjectKey(VK_LEFT);
  InjectKey(VK_LEFT);
  InjectKeyUp(VK_SHIFT);
  InjectChar('Z');
  RunUntilIdle();
  EXPECT_EQ(GetWindowTextString(edit), "X4Z");

  InjectKeyDown(VK_CONTROL);
  InjectKey('A');
  InjectKeyUp(VK_CONTROL);
  InjectChar('Q');
  RunUntilIdle();
  EXPECT_EQ(GetWindowTextString(edit), "Q");

  // Focus from elsewhere and text set into a focused field select it whole too.
  SetFocus(other);
  SetFocus(edit);
  InjectChar('R');
  RunUntilIdle();
  EXPECT_EQ(GetWindowTextString(edit), "R");
  SetWindowText(edit, "edited line");
  InjectText("Bright core");
  RunUntilIdle();
  EXPECT_EQ(GetWindowTextString(edit), "Bright core");
}

namespace {
const char* const kStarNames[] = {"Aldebaran", "Altair", "Betelgeuse", "Bellatrix", "Capella", "Castor", "deneb"};
LRESULT StarNameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY) {
    NmLvDispInfo* info = reinterpret_cast<NmLvDispInfo*>(lParam);
    if (info->hdr.code == LVN_GETDISPINFO) {
      int i = info->item.iItem;
      std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s",
                    i < 7 ? kStarNames[i] : "Zeta");
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

// Letters typed in a focused list go to the first row that starts with them
// (case folded); a pause starts again; the same letter again steps on.
TEST_F(WinTest, TypingInAListJumpsToTheRowThatStartsWithTheLetters) {
  HWND form = MakeWindowOfClass("StarNames", StarNameProc, WS_VISIBLE, 0, 0, 240, 320);
  HWND list = CreateWindow(kListViewClass, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0, 200, 140,
                           form, 42, nullptr);
  ListViewSetItemCount(list, 500);
  SetFocus(list);
  struct Step {
    const char* typed;
    uint32_t pauseBefore;
    int row;
  };
  const Step steps[] = {
      {"bel", 0, 3},      // Bellatrix, not Betelgeuse
      {"c", 1500, 4},     // a pause: a new search
      {"a", 0, 4},        // "ca" still fits Capella
      {"s", 0, 5},        // "cas": Castor
      {"D", 1500, 6},     // case folded
      {"a", 1500, 0},     // from the top again after the last row
      {"a", 0, 1},        // the same letter again: the next row with it
      {"q", 1500, 1},     // nothing starts with it: the row stays
  };
  for (const Step& step : steps) {
    AdvanceTime(step.pauseBefore);
    InjectText(step.typed);
    RunUntilIdle();
    EXPECT_EQ(ListViewGetNextItem(list, -1, LVNI_SELECTED), step.row) << "after typing " << step.typed;
  }
}

// The mouse wheel scrolls the list under the pointer, three rows a notch, even
// when another window has the focus; over a window that does not scroll it
// goes to the window beneath.
TEST_F(WinTest, TheWheelScrollsTheListUnderThePointer) {
  HWND form = MakeWindowOfClass("StarNames", StarNameProc, WS_VISIBLE, 0, 0, 240, 320);
  HWND list = CreateWindow(kListViewClass, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0, 200, 140,
                           form, 42, nullptr);
  HWND edit = CreateWindow(kEditClass, "", WS_CHILD | WS_VISIBLE, 0, 200, 100, 20, form, 43, nullptr);
  ListViewSetItemCount(list, 500);
  SetFocus(edit);
  Point over = ClientToScreen(list, Point{50, 50});
  InjectWheel(over.x, over.y, -2);
  RunUntilIdle();
  EXPECT_EQ(ListViewGetTopIndex(list), 6);
  InjectWheel(over.x, over.y, 1);
  RunUntilIdle();
  EXPECT_EQ(ListViewGetTopIndex(list), 3);
  InjectWheel(over.x, over.y, 10);
  RunUntilIdle();
  EXPECT_EQ(ListViewGetTopIndex(list), 0);
  Point elsewhere = ClientToScreen(edit, Point{5, 5});
  InjectWheel(elsewhere.x, elsewhere.y, -3);
  RunUntilIdle();
  EXPECT_EQ(ListViewGetTopIndex(list), 0);
}
