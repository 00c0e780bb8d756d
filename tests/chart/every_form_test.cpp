// Every form of the program opened and left through the real program: none
// leaves a control registered or looks up a control it does not have (the
// developers' messages of the form manager), and each one's leaving brings
// the home form back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "state/alert.h"
#include "assist/ui/compass_form.h"
#include "assist/ui/objinfo_form.h"
#include "assist/ui/orbit_form.h"
#include "catalog/ui/listmanager.h"
#include "satellite/ui/sat_form.h"
#include "scope/ui/polar.h"
#include "solarsys/ui/planetview.h"
#include "state/formids.h"
#include "state/prefs.h"
#include "app/customctl.h"
#include "app/forms.h"
#include "platform/gfx/surface.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/location_db.h"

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

class EveryForm : public ProgramTest {
 protected:
  // Each form that opens, day and night at 96 and 192 dpi: `check` runs on it
  // open and idle, then the home form comes back.
  template <class Check>
  void OnEveryFormInEveryMode(Check check) {
    for (const formtest::ScreenMode& mode : formtest::ScreenModes()) {
      prefs.nightMode = mode.night ? 1 : 0;
      StartIn(mode);
      for (int id : kFormIds) {
        SwitchToForm(id);
        RunUntilIdle();
        AdvanceTime(1500);
        if (GetActiveFormId() != id) continue;
        check(mode, id);
        SwitchToForm(kHomeFormId);
        RunUntilIdle();
      }
    }
  }
};

using everypage::ExpectTapsOutsideListsLeaveTheScreen;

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
  OnEveryFormInEveryMode([](const formtest::ScreenMode& mode, int id) {
    SCOPED_TRACE(testing::Message() << FormTitle(id) << ", " << (mode.night ? "night " : "day ") << mode.dpi
                                    << " dpi");
    ExpectTapsOutsideListsLeaveTheScreen(GetActiveForm(), id);
  });
}

// On every form, day and night at 96 and 192 dpi, every step a user takes on
// a page (a row chosen in a popup list, a button tapped that keeps the form)
// leaves the screen as the form paints it again after a box covered it, and
// every page a step brings is walked in turn (everypage's walk). Long lists
// are tried at their first, second, middle and last rows. The forms whose
// pages come from the shipped data (the objects', the Moon's, the planets',
// the orbits', the Finder) are walked on that data by the assistants' tests.
TEST_F(EveryForm, AChoiceLeavesEveryPageAsItIsPaintedAgain) {
  const int onData[] = {kObjectInfoFormId,       kMoonAssistantFormId,  kMoonMapFormId, kPlanetsAssistantFormId,
                        kOrbitAssistantFormId,   kFinderAssistantFormId, kPlanetViewFormId};
  for (const formtest::ScreenMode& mode : formtest::ScreenModes()) {
    prefs.nightMode = mode.night ? 1 : 0;
    StartIn(mode);
    for (int id : kFormIds)
      if (std::find(std::begin(onData), std::end(onData), id) == std::end(onData))
        everypage::ExpectEveryStepLeavesItsPage(id, mode);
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

// A location database whose list scrolls, with the longest names a record
// holds (21 characters of country, 24 of town) past its first page.
void WriteLocationsOfLongNames(const std::string& path) {
  std::vector<LocationRecord> places;
  const char* const fillers[] = {"Albania", "Algeria", "Andorra", "Angola", "Anguilla", "Argentina",
                                 "Armenia", "Aruba",   "Austria", "Belgium", "Bolivia",  "Brazil"};
  places.resize(std::size(fillers));
  for (size_t i = 0; i < places.size(); ++i) {
    snprintf(places[i].country, sizeof places[i].country, "%s", fillers[i]);
    snprintf(places[i].town, sizeof places[i].town, "Capital %zu", i);
  }
  const char* const longOnes[][2] = {{"Antigua and Barbuda", "St. John's"},
                                     {"Ascension Island", "Georgetown"},
                                     {"Papua New Guinea", "Port Moresby"},
                                     {"Bosnia and Herzegovina", "Santa Cruz de la Sierra W"},
                                     {"Saint Kitts and Nevis", "Basseterre"}};
  for (const auto& place : longOnes) {
    LocationRecord r{};
    snprintf(r.country, sizeof r.country, "%s", place[0]);
    snprintf(r.town, sizeof r.town, "%s", place[1]);
    places.push_back(r);
  }
  WriteLocationDatabase(path, places);
}

// On every form as it opens, at 96 and 192 dpi, day and night, no text is
// cut by its box or the screen's edge and none covers another, in the rows
// of its lists too (each list walked to its last row): the location list's
// long countries once ran over their towns.
TEST_F(EveryForm, DrawsNoTextCutOrCovered) {
  WriteLocationsOfLongNames(Path("home/data/noctivane_location.ppc"));
  OnEveryFormInEveryMode([&](const formtest::ScreenMode& mode, int id) {
    EXPECT_EQ(everypage::TextsCutOrCovered(GetActiveForm()) + everypage::ListRowsCutOrCovered(GetActiveForm()), "")
        << FormTitle(id) << " (" << id << "), " << (mode.night ? "night " : "day ") << mode.dpi << " dpi";
  });
}

// The time a form shows in its date and time box says it is the place's
// local time; the text is drawn whole in its box at 96 and 192 dpi.
TEST_F(EveryForm, TimesInTheDateBoxesSayTheyAreLocal) {
  // The form, the page a user picks first where the form opens on one
  // without the time (its popup and row; 0, 0, -1 for none), and the box.
  struct Case {
    int form, pageTrigger, pageList, pageRow, box;
  };
  const Case cases[] = {
      {kSatellitesAssistantFormId, 0, 0, -1, kSatTimeLabel},
      {kSatellitesAssistantFormId, kSatViewTrigger, kSatViewList, kSatViewSky, kSatTimeLabel},
      {kObjectInfoFormId, 0, 0, -1, kObjInfoTimeField},
      {kListManagerFormId, 0, 0, -1, kLmTime},
      {kOrbitAssistantFormId, kOrbitPageTrigger, kOrbitPageList, 2, kOrbitTime},  // Ephemeris
      {kOrbitAssistantFormId, kOrbitPageTrigger, kOrbitPageList, 3, kOrbitTime},  // Best Dates
      {kCompassChartFormId, 0, 0, -1, kCompassTimeField},
      {kPlanetViewFormId, 0, 0, -1, kPvTime},
      {kPolarAssistantFormId, 0, 0, -1, kPolarTimeLabel},
  };
  for (int dpi : {96, 192}) {
    StartProgram(dpi);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << FormTitle(c.form) << ", " << dpi << " dpi");
      SwitchToForm(c.form);
      RunUntilIdle();
      ASSERT_EQ(GetActiveFormId(), c.form);
      if (c.pageRow >= 0) formtest::Pick(c.pageTrigger, c.pageList, c.pageRow);
      RunUntilIdle();
      HWND box = GetDlgItem(GetActiveForm(), c.box);
      ASSERT_NE(box, nullptr);
      const Rect r = GetWindowRect(box);
      std::string shown;
      for (const TextDrawn& t : everypage::TextsDrawnDuring([] { everypage::PaintAfresh(GetActiveForm()); }))
        if (t.cell.left >= r.left && t.cell.right <= r.right && t.cell.top >= r.top && t.cell.bottom <= r.bottom)
          shown = t.text;
      EXPECT_EQ(shown.find(':'), 2u) << shown;
      EXPECT_TRUE(shown.size() > 3 && shown.compare(shown.size() - 3, 3, " LT") == 0) << shown;
      EXPECT_EQ(everypage::TextsCutOrCovered(GetActiveForm()), "");
      SwitchToForm(kHomeFormId);
      RunUntilIdle();
    }
    TearDown();
    SetUp();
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
