// The pages of a form walked as a user walks them, for the tests that every
// screen of the program stays as its form paints it: the popup lists a user
// can open, the buttons a user can tap, a page told apart from another, and
// the checks that a list opened and closed, a row chosen or a button tapped
// leaves no piece of a list behind and loses nothing it covered.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "state/formids.h"
#include "app/customctl.h"
#include "app/forms.h"
#include "drawing/colors.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/surface.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "tests/support/forms/harness.h"

namespace everypage {

using namespace platform;

// The rows of the screen (from its top) where two pictures of it differ;
// empty when none. The picture is kept bottom-up.
inline std::string ChangedRows(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after) {
  const int stride = Framebuffer()->bytesPerRow / 2, height = Framebuffer()->height;
  int first = -1, last = -1;
  for (size_t k = 0; k < before.size() && k < after.size(); ++k)
    if (before[k] != after[k]) {
      const int y = height - 1 - static_cast<int>(k) / stride;
      if (first < 0 || y < first) first = y;
      if (y > last) last = y;
    }
  if (first < 0) return {};
  return "the screen changed between rows " + std::to_string(first) + " and " + std::to_string(last);
}

// The triggers of the popup lists a user can open on the form now.
inline std::vector<int> OpenablePopups(HWND form) {
  std::vector<int> triggers;
  HWND children[128];
  const int count = std::min(GetChildren(form, children, 128), 128);
  for (int i = 0; i < count; ++i) {
    HWND trigger = children[i];
    const int triggerId = GetDlgCtrlID(trigger);
    const PopupCtl* popup = GetPopupCtl(form, triggerId);
    if (popup == nullptr || !IsWindowVisible(trigger) || GetWindowProc(trigger) != PopupTriggerProc ||
        ListViewGetItemCount(popup->list) < 1)
      continue;
    triggers.push_back(triggerId);
  }
  return triggers;
}

// What the user sees of the form's page: the controls shown, and where.
inline std::string PageOf(HWND form) {
  std::string page;
  HWND children[128];
  const int count = std::min(GetChildren(form, children, 128), 128);
  for (int i = 0; i < count; ++i)
    if (IsWindowVisible(children[i])) {
      const Rect r = GetWindowRect(children[i]);
      page += std::to_string(GetDlgCtrlID(children[i])) + "@" + std::to_string(r.left) + "," +
              std::to_string(r.top) + ";";
    }
  return page;
}

// Each popup list of the form's page opened and closed by a tap outside it
// leaves the screen exactly as it was: no row of the list stays behind, and
// nothing it covered (a title, a button, a label) is lost.
inline void ExpectTapsOutsideListsLeaveTheScreen(HWND form, int id) {
  for (int triggerId : OpenablePopups(form)) {
    SCOPED_TRACE(testing::Message() << "trigger " << triggerId);
    HWND trigger = GetDlgItem(form, triggerId);
    const PopupCtl* popup = GetPopupCtl(form, triggerId);
    if (trigger == nullptr || popup == nullptr || !IsWindowVisible(trigger)) continue;
    const std::vector<uint16_t> before = Framebuffer()->memory;
    // A point of the screen the list will not cover (it opens at its trigger).
    const Rect t = GetWindowRect(trigger);
    const int width = Framebuffer()->width, height = Framebuffer()->height;
    const int x = t.left > width / 2 ? 1 : width - 2, y = t.top > height / 2 ? 1 : height - 2;
    InjectTapOn(trigger);
    InjectTap(x, y);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), id);
    EXPECT_FALSE(IsWindowVisible(popup->list));
    // The list opened whole on the screen (it keeps the place it opened at).
    EXPECT_LE(GetWindowRect(popup->list).bottom, height) << "the list ran off the screen's foot";
    EXPECT_EQ(ChangedRows(before, Framebuffer()->memory), "");
  }
}

// The form painted afresh, as when it is opened: its own drawing again from
// nothing, then its controls over it.
inline void PaintAfresh(HWND form) {
  const FormDesc* desc = FormOf(form);
  if (desc != nullptr && desc->redraw != nullptr) *desc->redraw = 1;
  InvalidateRect(form, nullptr, false);
  RunUntilIdle();
}

// The form painted again as after a box covered it and went away: the
// drawing it keeps put back, then its controls over it. (A drawing from
// nothing is no measure after a choice: the preference pages and the
// selection criteria set their lists' values again from the stored settings
// when they draw.)
inline void PaintUncovered(HWND form) {
  InvalidateRect(form, nullptr, false);
  RunUntilIdle();
}

// The texts drawn while a recording runs, on the screen or on a picture
// the program composes before it shows it.
inline std::vector<TextDrawn>& RecordedTexts() {
  static std::vector<TextDrawn> texts;
  return texts;
}

inline void RecordScreenText(const TextDrawn& drawn) { RecordedTexts().push_back(drawn); }

// The texts drawn while act runs (each with the surface it went to).
inline std::vector<TextDrawn> TextsDrawnDuring(const std::function<void()>& act) {
  RecordedTexts().clear();
  SetTextRecorder(RecordScreenText);
  act();
  SetTextRecorder(nullptr);
  std::vector<TextDrawn> texts;
  texts.swap(RecordedTexts());
  return texts;
}

// Whether a text holding part was drawn while act ran.
inline bool DrawsTextContaining(const std::string& part, const std::function<void()>& act) {
  for (const TextDrawn& t : TextsDrawnDuring(act))
    if (t.text.find(part) != std::string::npos) return true;
  return false;
}

inline std::string Box(const Rect& r) {
  return std::to_string(r.left) + ".." + std::to_string(r.right) + " x " + std::to_string(r.top) + ".." +
         std::to_string(r.bottom);
}

// A value of at most kShortValue characters in a box of the form that shows
// only its first part and "...": a short value (a size, a time, a name) must
// show whole, as it could be misread in part; a long free text (an address, a
// comment) is shown in part by design.
constexpr size_t kShortValue = 30;
inline bool ShortenedValue(HWND form, const std::string& drawn) {
  if (drawn.size() <= 3 || drawn.compare(drawn.size() - 3, 3, "...") != 0) return false;
  const std::string shown = drawn.substr(0, drawn.size() - 3);
  HWND children[128];
  const int count = std::min(GetChildren(form, children, 128), 128);
  for (int i = 0; i < count; ++i) {
    if (!IsWindowVisible(children[i])) continue;
    const std::string whole = GetWindowTextString(children[i]);
    if (whole.size() <= kShortValue && whole.size() > shown.size() && whole != drawn &&
        whole.compare(0, shown.size(), shown) == 0)
      return true;
  }
  return false;
}

// What is wrong with the texts the form draws when it is painted afresh, one
// line each: a text its box cuts (part of its ink outside the clip it was
// drawn through or off the screen), a short value its box shortens to end in
// "..." (when the form is given), and two texts whose ink covers each
// other's. A text drawn again at its place or wholly hidden is no fault; of a
// text drawn over by another later, only the one painted last counts when
// both are the same text.
// What the form's title covers (screen pixels): the title itself and, right
// of it, its underline, both painted over the controls that reach into them
// (listed, as screen rectangles); nothing for a form without an underlined
// title.
struct TitleArea {
  Rect title, underline;
  std::vector<Rect> under;
};
inline bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
inline TitleArea TitleAreaOf(HWND form) {
  const FormDesc* desc = FormOf(form);
  if (desc == nullptr || !desc->underlineTitle || desc->titleId == 0) return TitleArea{};
  HWND title = GetDlgItem(form, desc->titleId);
  if (title == nullptr || !IsWindowVisible(title)) return TitleArea{};
  const Rect t = GetWindowRect(title), f = GetWindowRect(form);
  const int bottom = f.top + static_cast<int>(24 * screenScaleY);
  TitleArea area{t, Rect{t.right, bottom - static_cast<int>(2 * screenScaleY), f.right, bottom}, {}};
  HWND children[128];
  const int count = std::min(GetChildren(form, children, 128), 128);
  for (int i = 0; i < count; ++i) {
    if (children[i] == title || !IsWindowVisible(children[i])) continue;
    const Rect r = GetWindowRect(children[i]);
    if (!RectEmpty(IntersectRects(r, area.title)) || !RectEmpty(IntersectRects(r, area.underline)))
      area.under.push_back(r);
  }
  return area;
}

inline std::string TextFaults(const std::vector<TextDrawn>& drawn, const TitleArea& title = TitleArea{},
                              HWND form = nullptr) {
  std::vector<TextDrawn> texts;
  for (const TextDrawn& t : drawn) {
    const Rect shown = IntersectRects(t.cell, t.clip);
    if (RectEmpty(shown)) continue;  // not on the screen at all
    // The same text over itself is a row drawn again (a chosen row in its
    // bold font, say): the later drawing is the one shown.
    const bool again = std::any_of(texts.begin(), texts.end(), [&](const TextDrawn& o) {
      return o.surface == t.surface && o.text == t.text && !RectEmpty(IntersectRects(o.cell, t.cell));
    });
    if (!again) texts.push_back(t);
  }
  std::string faults;
  const Rect screen{0, 0, Framebuffer()->width, Framebuffer()->height};
  for (size_t i = 0; i < texts.size(); ++i) {
    const TextDrawn& t = texts[i];
    const Rect clip = t.surface == Framebuffer() ? IntersectRects(t.clip, screen) : t.clip;
    // A pixel of a glyph's soft edge under a box's frame is no cut.
    const int slack = std::max(1, Framebuffer()->width / 240);
    if (t.cell.left < clip.left - slack || t.cell.right > clip.right + slack || t.cell.top < clip.top - slack ||
        t.cell.bottom > clip.bottom + slack)
      faults += "\"" + t.text + "\" at " + Box(t.cell) + " cut by " + Box(clip) + "\n";
    // A text of a control that reaches under the title or its underline is
    // lost there (one soft pixel row aside).
    const bool underTitle = std::any_of(title.under.begin(), title.under.end(),
                                        [&](const Rect& control) { return Inside(t.clip, control); });
    for (const Rect& over : {title.title, title.underline}) {
      if (!underTitle || RectEmpty(over)) continue;
      const Rect hidden = IntersectRects(IntersectRects(t.cell, clip), over);
      if (!RectEmpty(hidden) && RectHeight(hidden) > slack)
        faults += "\"" + t.text + "\" at " + Box(t.cell) + " covered by the title at " + Box(over) + "\n";
    }
    if (form != nullptr && ShortenedValue(form, t.text))
      faults += "\"" + t.text + "\" at " + Box(t.cell) + " is shortened to fit its box\n";
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const TextDrawn& o = texts[j];
      if (o.surface != t.surface) continue;
      if (!RectEmpty(IntersectRects(IntersectRects(t.cell, clip), IntersectRects(o.cell, o.clip))))
        faults += "\"" + t.text + "\" at " + Box(t.cell) + " and \"" + o.text + "\" at " + Box(o.cell) + " cover each other\n";
    }
  }
  return faults;
}

// What is wrong with the texts drawn on a picture that the form then copies
// to the screen with its top left at (x, y) (a chart drawn away from the
// screen): a text whose letters the screen does not show as the picture has
// them, one line each. A text is covered there by what was drawn over it
// after the copy (a picture box, a button, a mark), wholly or in part.
inline std::string TextsCoveredOnTheScreen(const std::vector<TextDrawn>& drawn, const Surface* picture, int x, int y) {
  std::string faults;
  const Surface* screen = Framebuffer();
  if (picture == nullptr || screen == nullptr || picture == screen) return faults;
  for (const TextDrawn& t : drawn) {
    if (t.surface != picture) continue;
    const Rect ink = IntersectRects(IntersectRects(t.cell, t.clip), Rect{0, 0, picture->width, picture->height});
    int covered = 0, shown = 0;
    for (int py = ink.top; py < ink.bottom; ++py)
      for (int px = ink.left; px < ink.right; ++px) {
        const int sx = px + x, sy = py + y;
        if (sx < 0 || sy < 0 || sx >= screen->width || sy >= screen->height) continue;
        ++shown;
        covered += GetSurfacePixel(picture, px, py) != GetSurfacePixel(screen, sx, sy);
      }
    if (covered > 0)
      faults += "\"" + t.text + "\" at " + Box(Rect{ink.left + x, ink.top + y, ink.right + x, ink.bottom + y}) +
                " covered on the screen (" + std::to_string(covered) + " of " + std::to_string(shown) + " pixels)\n";
  }
  return faults;
}

inline std::string TextsCutOrCovered(HWND form) {
  return TextFaults(TextsDrawnDuring([form] { PaintAfresh(form); }), TitleAreaOf(form), form);
}

// What is wrong with the texts of the rows of each list the form shows (its
// own lists, not the drop-downs), as TextsCutOrCovered says it: each list
// walked a page at a time from its first row to its last, so that a row out
// of sight when the form opens is checked too. The lists are left scrolled
// as they were.
inline std::string ListRowsCutOrCovered(HWND form) {
  std::string faults;
  HWND children[128];
  const int count = std::min(GetChildren(form, children, 128), 128);
  for (int i = 0; i < count; ++i) {
    HWND list = children[i];
    if (GetWindowProc(list) != ListCtlProc || !IsWindowVisible(list)) continue;
    const int rows = ListViewGetItemCount(list), perPage = std::max(1, ListViewGetCountPerPage(list));
    const int top = ListViewGetTopIndex(list);
    for (int first = 0; first < rows; first += perPage) {
      ListViewEnsureVisible(list, std::min(rows - 1, first + perPage - 1), false);
      ListViewEnsureVisible(list, first, false);
      const std::string page = TextFaults(TextsDrawnDuring([list] {
        InvalidateRect(list, nullptr, true);
        RunUntilIdle();
      }), TitleAreaOf(form));
      if (!page.empty())
        faults += "list " + std::to_string(GetDlgCtrlID(list)) + ", rows from " + std::to_string(first) + ":\n" + page;
    }
    ListViewEnsureVisible(list, rows - 1, false);
    ListViewEnsureVisible(list, top, false);
    InvalidateRect(list, nullptr, true);
    RunUntilIdle();
  }
  return faults;
}

// The form opened again from the home form; prepare, when given, runs on the
// way (what the form that opens it sets first, as the view of a planet).
inline void OpenAfresh(int id, const std::function<void()>& prepare = nullptr) {
  SwitchToForm(kHomeFormId);
  RunUntilIdle();
  if (prepare) prepare();
  SwitchToForm(id);
  RunUntilIdle();
  AdvanceTime(1500);
}

// A step of a user on a form: a row chosen in a popup list, or a button
// tapped (row -1).
struct Step {
  int control;
  int row;
};

inline std::string Describe(const std::vector<Step>& path) {
  std::string text;
  for (const Step& step : path)
    text += (text.empty() ? "" : ", then ") +
            (step.row < 0 ? "button " + std::to_string(step.control)
                          : "trigger " + std::to_string(step.control) + " row " + std::to_string(step.row));
  return text.empty() ? "as opened" : text;
}

// The buttons a user can tap on the form now (its title band is no button:
// its tap is Done).
inline std::vector<int> TappableButtons(HWND form) {
  std::vector<int> buttons;
  const FormDesc* desc = FormOf(form);
  HWND children[128];
  const int count = std::min(GetChildren(form, children, 128), 128);
  for (int i = 0; i < count; ++i) {
    const int id = GetDlgCtrlID(children[i]);
    if (IsWindowVisible(children[i]) && GetWindowProc(children[i]) == BitmapButtonProc &&
        (desc == nullptr || id != desc->titleId))
      buttons.push_back(id);
  }
  return buttons;
}

// A page as a user tells it apart: the controls shown and where, and the
// lists it offers with their lengths (the object information's kinds differ
// by the entries of their list).
inline std::string PageKey(HWND form) {
  std::string key = PageOf(form) + "|";
  for (int trigger : OpenablePopups(form))
    key += std::to_string(trigger) + ":" + std::to_string(ListViewGetItemCount(GetPopupCtl(form, trigger)->list)) + ";";
  return key;
}

// The steps a user can take on the form now: each button, and the rows of
// each popup list (long lists at their first, second, middle and last rows).
inline std::vector<Step> StepsOf(HWND form) {
  std::vector<Step> steps;
  for (int trigger : OpenablePopups(form)) {
    const int count = ListViewGetItemCount(GetPopupCtl(form, trigger)->list);
    for (int row = 0; row < count; ++row)
      if (count <= 12 || row <= 1 || row == count / 2 || row == count - 1) steps.push_back({trigger, row});
  }
  for (int button : TappableButtons(form)) steps.push_back({button, -1});
  return steps;
}

// Takes the step on the open form as a user would; false when its control is
// not there to take it.
inline bool Take(const Step& step) {
  HWND form = GetActiveForm();
  HWND control = GetDlgItem(form, step.control);
  if (control == nullptr || !IsWindowVisible(control)) return false;
  if (step.row < 0) {
    InjectTapOn(control);
    RunUntilIdle();
    return true;
  }
  const PopupCtl* popup = GetPopupCtl(form, step.control);
  if (popup == nullptr || step.row >= ListViewGetItemCount(popup->list)) return false;
  formtest::Pick(step.control, popup->listId, step.row);
  RunUntilIdle();
  return true;
}

// The form opened afresh and the steps of the path taken; false when one
// cannot be taken or the form is left.
inline bool Reach(int id, const std::vector<Step>& path, const std::function<void()>& prepare) {
  OpenAfresh(id, prepare);
  for (const Step& step : path)
    if (GetActiveFormId() != id || !Take(step)) return false;
  return GetActiveFormId() == id;
}


// The title the form shows (a form of several kinds names the one shown).
inline std::string TitleOf(HWND form) {
  HWND children[128];
  const int count = std::min(GetChildren(form, children, 128), 128);
  for (int i = 0; i < count; ++i)
    if (GetWindowProc(children[i]) == TitleProc)
      if (const auto* t = reinterpret_cast<const TitleCtl*>(GetWindowLongPtr(children[i], GWL_USERDATA))) return t->text;
  return {};
}

// Every step a user takes on the form's pages, in this screen mode: each
// button tapped that keeps the form and each row chosen in a popup list
// leaves the screen as the form paints it again after a box covered it
// (nothing of a list stays behind, nothing it covered is lost, and what the
// step drew is kept). Where a step brings another page (a page popup, the
// Moon's pages, an object of another kind, a button that shows another view),
// every popup list of that page, opened and closed by a tap outside it,
// leaves the screen as it was, and the steps of that page are taken in turn,
// up to two steps from the page the form opens on. With everyEntry, the
// lists are opened and closed again after each entry chosen on a page a step
// brought (each object of a kind, each feature shows a drawing of its own). A
// step that leads to another form is that form's own test.
inline void ExpectEveryStepLeavesItsPage(int id, const formtest::ScreenMode& mode, bool everyEntry = false,
                                         const std::function<void()>& prepare = nullptr) {
  constexpr size_t kMostSteps = 2;
  OpenAfresh(id, prepare);
  if (GetActiveFormId() != id) return;
  std::vector<std::string> pages{PageKey(GetActiveForm())};
  std::vector<std::vector<Step>> paths{{}};
  for (size_t p = 0; p < paths.size(); ++p) {
    const std::vector<Step> path = paths[p];
    if (!Reach(id, path, prepare)) continue;
    const std::string here = PageKey(GetActiveForm());
    for (const Step& step : StepsOf(GetActiveForm())) {
      std::vector<Step> next = path;
      next.push_back(step);
      SCOPED_TRACE(testing::Message() << FormTitle(id) << " (" << TitleOf(GetActiveForm()) << "), " << Describe(next) << ", "
                                      << (mode.night ? "night " : "day ") << mode.dpi << " dpi");
      // Each step from the page the path leads to: the form again when the
      // last one left it or showed another page.
      if ((GetActiveFormId() != id || PageKey(GetActiveForm()) != here) && !Reach(id, path, prepare)) break;
      if (!Take(step) || GetActiveFormId() != id) continue;
      HWND form = GetActiveForm();
      {
        const std::vector<uint16_t> taken = Framebuffer()->memory;
        PaintUncovered(form);
        EXPECT_EQ(ChangedRows(taken, Framebuffer()->memory), "")
            << "between the screen after the step and the form painted again";
      }
      // A new page is walked in turn.
      const std::string page = PageKey(form);
      const bool known = std::find(pages.begin(), pages.end(), page) != pages.end();
      if (!known) {
        pages.push_back(page);
        if (next.size() < kMostSteps) paths.push_back(next);
      }
      if (known && (!everyEntry || path.empty() || step.row < 0)) continue;
      // The lists of the page against its own drawing, whatever the step
      // left.
      PaintAfresh(form);
      ExpectTapsOutsideListsLeaveTheScreen(form, id);
    }
  }
  SwitchToForm(kHomeFormId);
  RunUntilIdle();
}

}  // namespace everypage
