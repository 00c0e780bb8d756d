// Every form of the program opened and left through the real program: none
// leaves a control registered or looks up a control it does not have (the
// developers' messages of the form manager), and each one's leaving brings
// the home form back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/formids.h"
#include "state/prefs.h"
#include "app/customctl.h"
#include "app/forms.h"
#include "platform/gfx/surface.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "tests/support/forms/harness.h"

namespace {

using namespace platform;

constexpr int kFormIds[] = {
    kObjectInfoFormId,         kListManagerFormId,        kLocationFormId,        kTwoStarAlignFormId,
    kPref6FormId,              kPref7FormId,              kPref1FormId,           kPref2FormId,
    kPref3FormId,              kPref5FormId,              kCcdAssistantFormId,    kLocationListFormId,
    kPref4FormId,              kSelectionCriteriaFormId,  kVazevOzerperFormId,    kSkyChartFormId,
    kImageViewFormId,          kNStarAlignFormId,         kCheckList1FormId,      kCheckList2FormId,
    kCheckList3FormId,         kFinderAssistantFormId,    kRiseSetGraphFormId,    kDayNightFormId,
    kPlanetsAssistantFormId,   kPlanetViewFormId,         kPolarAssistantFormId,  kEphemerisAssistantFormId,
    kOrbitAssistantFormId,     kObserverLogFormId,        kEclipseAssistantFormId, kSatellitesAssistantFormId,
    kCompassChartFormId,       kImportMemoFormId,         kDateTimeFormId,        kCameraControlFormId,
    kMoonAssistantFormId,      kMoonMapFormId,
};

class EveryForm : public ProgramTest {};

TEST_F(EveryForm, OpensAndLeavesWithoutADevelopersMessage) {
  StartProgram();
  int registered = 0;
  for (int id : kFormIds) {
    if (RegisteredForm(id) == nullptr) continue;
    ++registered;
    SCOPED_TRACE(std::string(FormTitle(id)) + " " + std::to_string(id));
    const int before = InternalReportCount();
    SwitchToForm(id);
    RunUntilIdle();
    AdvanceTime(1500);
    EXPECT_EQ(GetActiveFormId(), id);
    const FormDesc* open = FormOf(currentFormWnd);
    EXPECT_TRUE(open != nullptr && open->formId == id);
    SwitchToForm(kHomeFormId);
    RunUntilIdle();
    EXPECT_EQ(GetActiveFormId(), kHomeFormId);
    EXPECT_EQ(InternalReportCount(), before);
  }
  // Every form of this build is the program's own, none the generic stand-in.
  EXPECT_EQ(registered, static_cast<int>(sizeof kFormIds / sizeof kFormIds[0]));
}

// The rows of the screen where two pictures of it differ; empty when none.
std::string ChangedRows(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after, int width) {
  int first = -1, last = -1;
  for (size_t k = 0; k < before.size() && k < after.size(); ++k)
    if (before[k] != after[k]) {
      if (first < 0) first = static_cast<int>(k) / width;
      last = static_cast<int>(k) / width;
    }
  if (first < 0) return {};
  return "the screen changed between rows " + std::to_string(first) + " and " + std::to_string(last);
}

// The triggers of the popup lists a user can open on the form now.
std::vector<int> OpenablePopups(HWND form) {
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
std::string PageOf(HWND form) {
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
void ExpectTapsOutsideListsLeaveTheScreen(HWND form, int id) {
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
    EXPECT_EQ(ChangedRows(before, Framebuffer()->memory, width), "");
  }
}

// The form painted afresh, as when it is opened: its own drawing again from
// nothing, then its controls over it.
void PaintAfresh(HWND form) {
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
void PaintUncovered(HWND form) {
  InvalidateRect(form, nullptr, false);
  RunUntilIdle();
}

void OpenAfresh(int id) {
  SwitchToForm(kHomeFormId);
  RunUntilIdle();
  SwitchToForm(id);
  RunUntilIdle();
  AdvanceTime(1500);
}

// On every form, day and night at 96 and 192 dpi, each popup list opened and
// closed by a tap outside it leaves the screen exactly as it was: no row of
// the list stays behind, and nothing it covered (a title, a button, a label)
// is lost, also on a form of more controls than most (Preferences 4/7).
TEST_F(EveryForm, ATapOutsideAnOpenListLeavesEveryScreenAsItWas) {
  for (const formtest::ScreenMode& mode : formtest::ScreenModes()) {
    prefs.nightMode = mode.night ? 1 : 0;
    StartIn(mode);
    for (int id : kFormIds) {
      SwitchToForm(id);
      RunUntilIdle();
      AdvanceTime(1500);
      if (GetActiveFormId() != id) continue;
      SCOPED_TRACE(testing::Message() << FormTitle(id) << ", " << (mode.night ? "night " : "day ") << mode.dpi
                                      << " dpi");
      ExpectTapsOutsideListsLeaveTheScreen(GetActiveForm(), id);
      SwitchToForm(kHomeFormId);
      RunUntilIdle();
    }
  }
}

// On every form, day and night at 96 and 192 dpi, a row chosen in a popup list
// of the page a form opens on leaves the screen as the form paints it again
// after a box covered it: nothing of the list stays behind and nothing it covered is
// lost. Where the choice brings another page (a page popup, a view list),
// every popup list of that page, opened and closed by a tap outside it, leaves
// the screen as it was too. Long lists are tried at their first, second,
// middle and last rows.
TEST_F(EveryForm, AChoiceLeavesEveryPageAsItIsPaintedAgain) {
  for (const formtest::ScreenMode& mode : formtest::ScreenModes()) {
    prefs.nightMode = mode.night ? 1 : 0;
    StartIn(mode);
    for (int id : kFormIds) {
      OpenAfresh(id);
      if (GetActiveFormId() != id) continue;
      const std::vector<int> triggers = OpenablePopups(GetActiveForm());
      std::vector<std::string> pages{PageOf(GetActiveForm())};
      for (int triggerId : triggers) {
        OpenAfresh(id);
        const PopupCtl* popup = GetPopupCtl(GetActiveForm(), triggerId);
        if (GetActiveFormId() != id || popup == nullptr) continue;
        const int listId = popup->listId, count = ListViewGetItemCount(popup->list);
        std::vector<int> rows;
        for (int row = 0; row < count; ++row)
          if (count <= 12 || row <= 1 || row == count / 2 || row == count - 1) rows.push_back(row);
        for (int row : rows) {
          SCOPED_TRACE(testing::Message() << FormTitle(id) << ", trigger " << triggerId << " row " << row << ", "
                                          << (mode.night ? "night " : "day ") << mode.dpi << " dpi");
          HWND trigger = GetDlgItem(GetActiveForm(), triggerId);
          if (GetActiveFormId() != id || trigger == nullptr || !IsWindowVisible(trigger)) {
            OpenAfresh(id);
            trigger = GetDlgItem(GetActiveForm(), triggerId);
            if (GetActiveFormId() != id || trigger == nullptr || !IsWindowVisible(trigger)) break;
          }
          formtest::Pick(triggerId, listId, row);
          RunUntilIdle();
          // A choice that leads to another form is that form's own test.
          if (GetActiveFormId() != id) continue;
          HWND form = GetActiveForm();
          const std::vector<uint16_t> chosen = Framebuffer()->memory;
          PaintUncovered(form);
          EXPECT_EQ(ChangedRows(chosen, Framebuffer()->memory, Framebuffer()->width), "")
              << "between the screen after the choice and the form painted again";
          const std::string page = PageOf(form);
          if (std::find(pages.begin(), pages.end(), page) != pages.end()) continue;
          pages.push_back(page);
          // The lists of the new page against its own drawing, whatever the
          // choice left.
          PaintAfresh(form);
          ExpectTapsOutsideListsLeaveTheScreen(form, id);
        }
      }
      SwitchToForm(kHomeFormId);
      RunUntilIdle();
    }
  }
}

// On every form at 96 and 192 dpi each control a user can see lies wholly on
// the screen: none starts left of it or ends past its right or bottom edge.
TEST_F(EveryForm, KeepsEveryControlOnTheScreen) {
  for (int dpi : {96, 192}) {
    StartIn(formtest::ScreenMode{false, dpi});
    const int width = Framebuffer()->width, height = Framebuffer()->height;
    for (int id : kFormIds) {
      SwitchToForm(id);
      RunUntilIdle();
      AdvanceTime(1500);
      if (GetActiveFormId() != id) continue;
      HWND children[128];
      const int count = std::min(GetChildren(GetActiveForm(), children, 128), 128);
      for (int i = 0; i < count; ++i) {
        if (!IsWindowVisible(children[i])) continue;
        const Rect r = GetWindowRect(children[i]);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height)
            << FormTitle(id) << " (" << id << "), control " << GetDlgCtrlID(children[i]) << " \""
            << GetWindowTextString(children[i]) << "\" at " << dpi << " dpi: " << r.left << ".." << r.right
            << " x " << r.top << ".." << r.bottom << " on a screen of " << width << " x " << height;
      }
      SwitchToForm(kHomeFormId);
      RunUntilIdle();
    }
  }
}

// The texts of a window's controls, and of theirs.
void CollectTexts(HWND hwnd, std::vector<std::string>* texts) {
  HWND children[256];
  const int count = std::min(GetChildren(hwnd, children, 256), 256);
  for (int i = 0; i < count; ++i) {
    texts->push_back(GetWindowTextString(children[i]));
    CollectTexts(children[i], texts);
  }
}

// Words that stood in for names while the program was written mean nothing to
// a user: no title, heading or button shows one.
TEST_F(EveryForm, ShowsNoPlaceholderName) {
  StartProgram();
  const char* placeholders[] = {"vazevozer", "davoz", "uzuraza", "dideredu", "vuvovavur"};
  for (int id : kFormIds) {
    if (RegisteredForm(id) == nullptr) continue;
    SCOPED_TRACE(std::to_string(id));
    SwitchToForm(id);
    RunUntilIdle();
    std::vector<std::string> texts{FormTitle(id), GetWindowTextString(currentFormWnd)};
    CollectTexts(currentFormWnd, &texts);
    for (std::string text : texts) {
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const char* word : placeholders) EXPECT_EQ(text.find(word), std::string::npos) << text;
    }
    SwitchToForm(kHomeFormId);
    RunUntilIdle();
  }
}

}  // namespace
