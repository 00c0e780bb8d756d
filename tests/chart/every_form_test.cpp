// Every form of the program opened and left through the real program: none
// leaves a control registered or looks up a control it does not have (the
// developers' messages of the form manager), and each one's leaving brings
// the home form back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
      HWND form = GetActiveForm();
      HWND children[128];
      const int count = GetChildren(form, children, 128);
      for (int i = 0; i < count; ++i) {
        HWND trigger = children[i];
        const int triggerId = GetDlgCtrlID(trigger);
        const PopupCtl* popup = GetPopupCtl(form, triggerId);
        if (popup == nullptr || !IsWindowVisible(trigger) || GetWindowProc(trigger) != PopupTriggerProc ||
            ListViewGetItemCount(popup->list) < 1)
          continue;
        SCOPED_TRACE(testing::Message() << FormTitle(id) << ", trigger " << triggerId << ", "
                                        << (mode.night ? "night " : "day ") << mode.dpi << " dpi");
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
        const std::vector<uint16_t>& after = Framebuffer()->memory;
        int first = -1, last = -1;
        for (size_t k = 0; k < before.size() && k < after.size(); ++k)
          if (before[k] != after[k]) {
            if (first < 0) first = static_cast<int>(k) / width;
            last = static_cast<int>(k) / width;
          }
        EXPECT_EQ(first, -1) << "the screen changed between rows " << first << " and " << last;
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
