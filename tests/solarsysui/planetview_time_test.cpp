// The planet views through the real start-up: opened again from the home
// form, a view shows the program's moment of then, not the one it was left at.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/forms.h"
#include "app/home.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/gfx/surface.h"
#include "solarsys/ui/planetassist_form.h"
#include "solarsys/ui/planetview.h"
#include "solarsys/ui/strip_pages.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/harness.h"

namespace {

using PlanetViewTime = ProgramTest;

// Mars, Jupiter and Saturn from the home form at 21:30 (Lyon), back home, and
// the same button again after 400 s on the home form: the view's time is the
// clock's of then, 21:36.
TEST_F(PlanetViewTime, AViewOpenedAgainFromTheHomeFormShowsTheProgramsMoment) {
  for (int button : {homeMars, homeJupiter, homeSaturn}) {
    SCOPED_TRACE(button);
    if (running_) StopProgram();
    SetClock({2024, 3, 5, 20, 30, 17});
    StartProgram();
    ASSERT_TRUE(ProgramMomentIsNow());
    formtest::Tap(button);
    ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
    EXPECT_EQ(formtest::Text(kPvTime), "21:30 LT");
    formtest::Tap(kPvBack);
    ASSERT_EQ(GetActiveFormId(), kHomeFormId);
    // 400 s on the home form: its timers run, and the device's clock, which
    // the manual clock keeps still, is 400 s later.
    platform::AdvanceTime(400 * 1000);
    platform::UseManualClock({2024, 3, 5, 20, 36, 57}, platform::TickCountMs());
    formtest::Tap(button);
    ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
    EXPECT_EQ(formtest::Text(kPvTime), "21:36 LT");
  }
}

// The time the view's foot draws in its box while act runs, with the texts
// drawn there that are cut or shortened or that cover another.
std::string FootTimeDrawn(const std::function<void()>& act, std::string* faults) {
  const platform::Rect box = platform::GetWindowRect(formtest::Control(kPvTime));
  std::string shown;
  std::vector<platform::TextDrawn> inBox;
  for (const platform::TextDrawn& t : everypage::TextsDrawnDuring(act))
    if (!platform::RectEmpty(platform::IntersectRects(t.cell, box))) {
      shown = t.text;
      inBox.push_back(t);
    }
  *faults = everypage::TextFaults(inBox, everypage::TitleArea{}, GetActiveForm());
  return shown;
}

// The feet of the Mars, Jupiter and Saturn views show the view's time whole
// at 96 and 192 dpi: "21:30 LT" while it is the clock's, and, once a key
// moved it (Mars' view an hour on, the moons' strip cursor a row down), the
// time moved to with "set".
TEST_F(PlanetViewTime, TheFeetShowTheWholeTimeAndLTOnlyForNow) {
  for (int dpi : {96, 192}) {
    for (int button : {homeMars, homeJupiter, homeSaturn}) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, button " << button);
      if (running_) StopProgram();
      SetClock({2024, 3, 5, 20, 30, 17});
      StartProgram(dpi);
      formtest::Tap(button);
      ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
      std::string faults;
      EXPECT_EQ(FootTimeDrawn([] { everypage::PaintAfresh(GetActiveForm()); }, &faults), "21:30 LT");
      EXPECT_EQ(faults, "");
      const std::string drawn = FootTimeDrawn(
          [button] {
            platform::InjectKey(button == homeMars ? platform::VK_UP : platform::VK_DOWN);
            platform::RunUntilIdle();
          },
          &faults);
      const std::string time = formtest::Text(kPvTime);
      ASSERT_EQ(time.size(), 9u) << time;
      EXPECT_EQ(time.substr(5), " set");
      if (button == homeMars) {
        EXPECT_EQ(time, "22:30 set");
      }
      EXPECT_EQ(drawn, time);
      EXPECT_EQ(faults, "");
    }
  }
}

// The program's time past the end of the planets' theory (stepped there by
// the chart's time step): each planet view that would work from a place of
// zeros says why instead: the Red Spot page judges no transit seen or
// hidden, the Events page draws no day bar for the planet, Mars gets no
// moons, globe or disk, and the phase page draws no disk and shows "-".
TEST_F(PlanetViewTime, AViewPastThePlanetsTheorySaysWhy) {
  struct Case {
    int button;  // 0: the planet assistant's Phase page
    int page;
    const char* said;
  } cases[] = {{homeJupiter, 1, "Jupiter: outside 1694-2296"},
               {homeJupiter, 2, "outside 1694-2296"},
               {homeSaturn, 2, "outside 1694-2296"},
               {homeMars, 0, "outside 1694-2296"},
               {homeMars, 1, "Mars: outside 1694-2296"},
               {homeMars, 3, "outside 1694-2296"},
               {0, 0, "outside 1694-2296"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " page " << c.page);
    if (running_) StopProgram();
    StartProgram();
    SetProgramMoment(2296, 12, 12, 21, 30, 0);
    const std::vector<platform::TextDrawn> texts = everypage::TextsDrawnDuring([&] {
      if (c.button != 0) {
        formtest::Tap(c.button);
        formtest::Pick(kPvPageTrigger, kPvPageList, c.page);
      } else {
        formtest::Tap(homePlanetAssistant);
        formtest::Pick(kPaPageTrigger, kPaPageList, 8);  // "Phase"
      }
    });
    ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
    ASSERT_EQ(planetViewPage, c.page);
    EXPECT_EQ(planetViewYear, 2296);
    bool said = false, zeros = false;
    for (const platform::TextDrawn& t : texts) {
      said = said || t.text == c.said;
      zeros = zeros || t.text == "Phase 0%" || t.text == "Size 0''";
    }
    EXPECT_TRUE(said);
    EXPECT_FALSE(zeros);
  }
}

// The pages drawn from the planets' short series, which has no range of its
// own, in 2300 (past the planets' theory, 1694-2296): the Sun View and the Sky
// View leave the planets off and say why; the Mars size strip and the phase
// strip draw no curve (in 2024 they do), their pictures saying why.
TEST_F(PlanetViewTime, TheShortSeriesPagesPastThePlanetsTheorySayWhy) {
  auto start = [&](int year) {
    if (running_) StopProgram();
    StartProgram();
    SetProgramMoment(year, 6, 1, 21, 30, 0);
  };
  for (int page : {1, 3}) {  // "Sun View", "Sky View"
    SCOPED_TRACE(page);
    start(2300);
    formtest::Tap(homePlanetAssistant);
    const std::vector<platform::TextDrawn> texts = everypage::TextsDrawnDuring([&] {
      formtest::Pick(kPaPageTrigger, kPaPageList, page);
      everypage::PaintAfresh(GetActiveForm());
    });
    bool said = false, named = false;
    for (const platform::TextDrawn& t : texts) {
      said = said || t.text == "outside 1694-2296";
      named = named || t.text.rfind("Mercury", 0) == 0 || t.text.rfind("Jupiter", 0) == 0;
    }
    EXPECT_TRUE(said);
    EXPECT_FALSE(named);
  }
  // The strips' curves: pixels of the curves' colours in the strip.
  auto curvePixels = [] {
    const platform::Surface* screen = platform::ComposeScreen();
    int n = 0;
    for (int y = StripTop(); y < StripTop() + planetStripHeight; ++y)
      for (int x = 0; x < planetViewWidth; ++x) {
        const uint16_t p = platform::GetSurfacePixel(screen, x, y);
        n += p == platform::ColorRefToPixel(moonColors[1]) || p == platform::ColorRefToPixel(moonColors[3]);
      }
    return n;
  };
  for (int year : {2024, 2300}) {
    SCOPED_TRACE(year);
    start(year);
    formtest::Tap(homeMars);
    formtest::Pick(kPvPageTrigger, kPvPageList, 3);
    ASSERT_EQ(planetViewPage, 3);
    const int mars = curvePixels();
    formtest::Tap(kPvBack);
    formtest::Tap(homePlanetAssistant);
    formtest::Pick(kPaPageTrigger, kPaPageList, 8);  // "Phase"
    ASSERT_EQ(planetViewMode, kViewPhases);
    const int phases = curvePixels();
    if (year == 2024) {
      EXPECT_GT(mars, 50);
      EXPECT_GT(phases, 50);
    } else {
      EXPECT_EQ(mars, 0);
      EXPECT_EQ(phases, 0);
    }
  }
}

}  // namespace
