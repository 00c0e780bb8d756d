// The satellites form's event lists through the real program: what the list
// shows while a search runs, what a Transit row says, which passes the Next
// page and the elevation filter keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "state/observer.h"
#include "astro/calendar.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "satellite/satpos.h"
#include "app/controls.h"
#include "app/datetime.h"
#include "tests/support/forms/ui_fixture.h"
#include "satellite/ui/sat_search.h"
#include "tests/satui/sat_fixture.h"
#include "tests/support/forms/every_page.h"

namespace sattest {
namespace {

// A geostationary satellite and a 12-hour orbit beside the ISS.
SatelliteRecord Geostationary() {
  const auto set = Synthetic(40732, "  0.0500", " 1.00270000", "0002000", " 20.0000", "100.0000");
  return Record("METEOSAT-11", set[0], set[1]);
}
SatelliteRecord Gps() {
  const auto set = Synthetic(28129, " 55.0000", " 2.00563000", "0050000");
  return Record("GPS BIIR-10", set[0], set[1]);
}

// What the page shows at the first step of the search under way: its texts
// and its screen as a box shown then would uncover them.
struct DuringSearch {
  bool seen = false;
  std::vector<std::string> texts;
  int detailColours = 0;  // colours between the list and the bottom row
};
DuringSearch duringSearch;

void LookDuringSearch(int) {
  if (duringSearch.seen) return;
  duringSearch.seen = true;
  platform::HWND form = currentFormWnd;
  for (const platform::TextDrawn& t : everypage::TextsDrawnDuring([form] { everypage::PaintUncovered(form); }))
    duringSearch.texts.push_back(t.text);
  const platform::Rect list = platform::GetWindowRect(formtest::Control(kSatRowList));
  const platform::Rect back = platform::GetWindowRect(formtest::Control(kSatBackButton));
  duringSearch.detailColours = formtest::ColoursIn(platform::Rect{0, list.bottom + 1, list.right, back.top - 1});
}

void TapFirstRow() {
  const platform::Rect list = platform::GetWindowRect(formtest::Control(kSatRowList));
  const platform::Point corner = platform::ScreenToClient(currentFormWnd, platform::Point{list.left, list.top});
  formtest::TapAt(corner.x + SX(20), corner.y + SY(6));
}

// METEOSAT-11, then the ISS with a row chosen, then GPS: while GPS's search
// runs its page shows neither METEOSAT's reason nor the ISS's details.
TEST_F(SatTest, AnEventListShowsNothingOfTheSatelliteBeforeWhileItsSearchRuns) {
  for (int view : {kSatViewPass, kSatViewTransit}) {
    SCOPED_TRACE(view);
    if (running_) StopProgram();
    satelliteViewMode = view;
    passCount = 0;
    Start({Geostationary(), Iss(), Gps()});
    OpenForm();
    formtest::Pick(kSatSatelliteTrigger, kSatSatelliteList, 0);
    ASSERT_EQ(currentSatelliteIndex, 0);
    formtest::Pick(kSatSatelliteTrigger, kSatSatelliteList, 1);
    if (passCount > 0) TapFirstRow();
    ASSERT_EQ(passCount > 0, passSelection == 0);
    // The program's busy indicator is replaced for this search only: its
    // first step looks at the page (the next start installs it again).
    duringSearch = DuringSearch{};
    platform::BusyHooks hooks;
    hooks.show = LookDuringSearch;
    platform::SetBusyHooks(hooks);
    formtest::Pick(kSatSatelliteTrigger, kSatSatelliteList, 2);
    platform::SetBusyHooks(platform::BusyHooks{});
    ASSERT_TRUE(duringSearch.seen);
    for (const std::string& text : duringSearch.texts) {
      EXPECT_EQ(text.find("Geostationary"), std::string::npos) << text;
      EXPECT_EQ(text.find("AOS"), std::string::npos) << text;
      EXPECT_EQ(text.find("Angle"), std::string::npos) << text;
    }
    EXPECT_NE(std::find(duringSearch.texts.begin(), duringSearch.texts.end(), "Searching..."), duringSearch.texts.end())
        << ::testing::PrintToString(duringSearch.texts);
    EXPECT_EQ(duringSearch.detailColours, 1) << "details left below the list";
  }
}

// The ISS near the Moon on 2018-02-17 (tests/satellite/make_iss_transits.py,
// python3-sgp4 and PyEphem): from Lyon half a degree from its centre, twice
// its radius, a near miss; from 46 N it crosses the disc. The row and its
// details name the body, the moment of the closest approach and which of
// the two it is.
TEST_F(SatTest, ATransitRowNamesTheBodyTheMomentAndWhetherItCrossesTheDisc) {
  const auto rows = CsvRows("iss_transits.csv");
  ASSERT_GE(rows.size(), 4u) << "tests/satellite/data/iss_transits.csv unread";
  ASSERT_EQ(rows[1][0], "elements");
  const SatelliteRecord iss = Record("ISS (ZARYA)", rows[1][1], rows[1][2]);
  int cases = 0;
  for (const auto& f : rows) {
    if (f[0] != "transit") continue;
    ++cases;
    const double latitude = std::stod(f[1]), start = std::stod(f[3]), closest = std::stod(f[5]);
    const double distance = std::stod(f[6]), radius = std::stod(f[7]);
    const bool crosses = distance < radius;
    SCOPED_TRACE(testing::Message() << latitude << " N, " << (crosses ? "crossing" : "near miss"));
    if (running_) StopProgram();
    satelliteViewMode = kSatViewTransit;
    passCount = 0;
    int y, mo, d, h, mi, s;
    JDToDateCarry(start, &y, &mo, &d, &h, &mi, &s);
    SetClock({y, mo, d, h, mi, s});
    Start({iss});
    currentLocation.latitude = static_cast<float>(latitude);
    currentLocation.longitude = -static_cast<float>(std::stod(f[2]));  // west positive
    OpenForm();
    ASSERT_EQ(passCount, 1);
    const SatPassRecord& row = passList[0];
    const double zone = ProgramSite().zoneMinutes / 1440.0;
    EXPECT_EQ(row.body, 0);
    EXPECT_NEAR((row.eventLocal - zone - closest) * 86400.0, 0.0, 0.5);
    EXPECT_NEAR(row.angleDeg, distance, 0.01);
    EXPECT_NEAR(row.bodyRadiusDeg, radius, 0.005);
    char text[96];
    FormatEventRow(0, text, sizeof text);
    JDToDateCarry(closest + zone, &y, &mo, &d, &h, &mi, &s);
    char moment[16];
    std::snprintf(moment, sizeof moment, "%02d:%02d:%02d", h, mi, s);
    EXPECT_NE(std::string(text).find(moment), std::string::npos) << text;
    EXPECT_NE(std::string(text).find("\tMoon\t"), std::string::npos) << text;
    EXPECT_NE(std::string(text).find(crosses ? "crosses" : "beside"), std::string::npos) << text;
    char lines[3][96];
    ASSERT_TRUE(FormatEventDetails(0, lines));
    std::snprintf(moment, sizeof moment, "%02dh%02dm", h, mi);
    EXPECT_EQ(std::string(lines[0]).rfind(std::string("Closest to the Moon: ") + moment, 0), 0u) << lines[0];
    EXPECT_NE(std::string(lines[0]).find(" LT"), std::string::npos) << lines[0];
    EXPECT_NE(std::string(lines[1]).find(crosses ? "crosses the disc" : "passes beside it"), std::string::npos)
        << lines[1];
  }
  EXPECT_EQ(cases, 2);
}

// Six low orbits before the ISS in the database, each with passes enough to
// fill the list: the Next page holds the 30 earliest rises of all seven (each
// satellite's own, as a search over it alone finds them), the ISS's among them.
TEST_F(SatTest, TheNextPageHoldsTheEarliestRisesOfAllTheSatellites) {
  std::vector<SatelliteRecord> records;
  const char* const nodes[] = {"  0.0000", " 50.0000", "100.0000", "150.0000", "200.0000", "300.0000"};
  for (int i = 0; i < 6; ++i) {
    const auto set = Synthetic(30010 + i, " 51.6416", "15.72125391", "0006703", nodes[i]);
    records.push_back(Record("LEO " + std::to_string(i + 1), set[0], set[1]));
  }
  records.push_back(Iss());
  auto nextRows = [&](const std::vector<SatelliteRecord>& database) {
    if (running_) StopProgram();
    satelliteViewMode = kSatViewNext;
    passCount = 0;
    minElevationIndex = 1;  // over 5 degrees, day and night
    Start(database);
    OpenForm();
    std::vector<SatPassRecord> rows(passList, passList + passCount);
    for (SatPassRecord& r : rows) r.satIndex = 0;
    return rows;
  };
  std::vector<SatPassRecord> alone;
  for (const SatelliteRecord& r : records)
    for (const SatPassRecord& row : nextRows({r})) alone.push_back(row);
  std::sort(alone.begin(), alone.end(), [](const SatPassRecord& a, const SatPassRecord& b) { return a.aosLocal < b.aosLocal; });
  ASSERT_GT(alone.size(), static_cast<size_t>(kMaxPassRows));
  alone.resize(kMaxPassRows);
  const std::vector<SatPassRecord> all = nextRows(records);
  ASSERT_EQ(all.size(), alone.size());
  bool iss = false;
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(all[i].name, alone[i].name);
    EXPECT_NEAR((all[i].aosLocal - alone[i].aosLocal) * 86400.0, 0.0, 0.01);
    iss = iss || std::string(all[i].name) == "ISS (ZARYA)";
  }
  EXPECT_TRUE(iss);
}

// ">5°" on the Pass and the Next page of the ISS over Lyon (three days of
// passes, tests/satellite/data/iss_passes.csv, python3-sgp4): both list the
// same passes, those reaching 5 degrees with the station in sunlight at its
// rise or its set as PyEphem finds it (tests/satellite/make_iss_pass_light.py),
// night passes in the Earth's shadow from end to end left out by both; the
// entry says that it asks for sunlight.
TEST_F(SatTest, AnElevationEntryAsksForSunlightOnThePassAndTheNextPage) {
  const auto passes = CsvRows("iss_passes.csv");
  const auto light = CsvRows("iss_pass_light.csv");
  ASSERT_GT(light.size(), 10u) << "tests/satellite/data/iss_pass_light.csv unread";
  double spanEnd = 0.0;
  for (const auto& f : passes)
    if (f[0] == "span") {
      spanEnd = std::stod(f[2]);
      break;
    }
  Start({Iss()});
  OpenForm();
  const double zone = ProgramSite().zoneMinutes / 1440.0;
  std::vector<std::vector<double>> listed;  // the rises of the Pass page, then of the Next page
  for (int view : {kSatViewPass, kSatViewNext}) {
    ChooseView(view);
    EXPECT_TRUE(everypage::DrawsTextContaining(
        "Sunlit >5\xB0", [] { formtest::Pick(kSatElevationTrigger, kSatElevationList, 1); }));
    ASSERT_EQ(minElevationIndex, 1);
    listed.emplace_back();
    for (int i = 0; i < passCount; ++i) listed.back().push_back(passList[i].aosLocal - zone);
  }
  ASSERT_FALSE(listed[1].empty());
  const double nextEnd = listed[1].back();  // the Next page's last row (its 5 passes)
  auto has = [](const std::vector<double>& rises, double rise) {
    for (double r : rises)
      if (std::fabs(r - rise) < 10.0 / 86400.0) return true;
    return false;
  };
  int sunlit = 0, dark = 0;
  for (const auto& f : light) {
    if (f[0] != "pass") continue;
    const double rise = std::stod(f[1]), top = std::stod(f[2]);
    // Passes on the edge of a rule (5 degrees, the shadow's edge at an end)
    // may go either way.
    if (std::fabs(top - 5.0) < 1.0 || f[3] != f[4] || f[5] != f[6] || rise > spanEnd - 0.02) continue;
    if (rise < listed[0].front() - 60.0 / 86400.0) continue;  // before the form's time
    const bool kept = top >= 5.0 && (f[4] == "0" || f[5] == "0");
    SCOPED_TRACE(testing::Message() << std::fixed << rise << ", " << top << " deg");
    EXPECT_EQ(has(listed[0], rise), kept) << "Pass page";
    if (rise <= nextEnd) {
      EXPECT_EQ(has(listed[1], rise), kept) << "Next page";
    }
    (kept ? sunlit : dark) += 1;
  }
  EXPECT_GE(sunlit, 5);
  EXPECT_GE(dark, 3);
}

void PressEscape(int) {
  if (duringSearch.seen) return;
  duringSearch.seen = true;
  platform::PostMessage(currentFormWnd, platform::WM_KEYDOWN, static_cast<platform::WPARAM>(platform::VK_ESCAPE), 0);
}

// Escape during the Next search over every satellite stops it with the rows
// found so far; the form stays open (the key is the search's).
TEST_F(SatTest, EscapeStopsTheNextSearch) {
  std::vector<SatelliteRecord> records;
  for (int i = 0; i < 6; ++i) {
    char node[16];
    std::snprintf(node, sizeof node, "%8.4f", 50.0 * i);
    const auto set = Synthetic(30010 + i, " 51.6416", "15.72125391", "0006703", node);
    records.push_back(Record("LEO " + std::to_string(i + 1), set[0], set[1]));
  }
  Start(records);
  OpenForm();
  minElevationIndex = 1;
  ChooseView(kSatViewNext);
  const int whole = passCount;
  ASSERT_GT(whole, 5);
  ChooseView(kSatViewInfo);
  passCount = 0;  // searched again
  // The busy indicator is replaced for this search only: its first step
  // presses Escape (the next start installs the program's again).
  duringSearch = DuringSearch{};
  platform::BusyHooks hooks;
  hooks.show = PressEscape;
  platform::SetBusyHooks(hooks);
  ChooseView(kSatViewNext);
  platform::SetBusyHooks(platform::BusyHooks{});
  ASSERT_TRUE(duringSearch.seen);
  EXPECT_EQ(GetActiveFormId(), kSatellitesAssistantFormId);
  EXPECT_LT(passCount, whole);
  EXPECT_LE(passCount, 5);  // the first satellite's rows at most
}

// With 18:00 set in the form (Lyon, 2008-09-20), ">5\xB0" on the Next page
// lists the ISS's passes from then on: the five first of the reference
// passes (tests/satellite/data/iss_passes.csv, python3-sgp4) rising after
// 18:00 that reach 5 degrees with the station sunlit at their rise or set
// (iss_pass_light.csv, PyEphem), the evening's first; none before 18:00.
TEST_F(SatTest, TheNextPageListsFromTheFormsMomentOn) {
  const auto light = CsvRows("iss_pass_light.csv");
  ASSERT_GT(light.size(), 10u) << "tests/satellite/data/iss_pass_light.csv unread";
  Start({Iss()});
  OpenForm();
  const double start = 2454730.208333;  // 17:00 UT
  EnterJdInTheDateBox(formtest::Control(kSatTimeLabel), "2454730.208333");
  ASSERT_EQ(satHour, 18);
  ASSERT_EQ(satMinute, 0);
  ChooseView(kSatViewNext);
  formtest::Pick(kSatElevationTrigger, kSatElevationList, 1);
  std::vector<double> expected;
  for (const auto& f : light) {
    if (f[0] != "pass" || expected.size() == 5) continue;
    const double rise = std::stod(f[1]), top = std::stod(f[2]);
    if (rise < start || rise > start + kEventSearchDays) continue;
    ASSERT_FALSE(std::fabs(top - 5.0) < 1.0 || f[3] != f[4] || f[5] != f[6]) << "a pass on the edge of a rule";
    if (top >= 5.0 && (f[4] == "0" || f[5] == "0")) expected.push_back(rise);
  }
  ASSERT_EQ(expected.size(), 5u);
  const double zone = ProgramSite().zoneMinutes / 1440.0;
  ASSERT_EQ(passCount, 5);
  for (int i = 0; i < passCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR((passList[i].aosLocal - zone - expected[static_cast<size_t>(i)]) * 86400.0, 0.0, 10.0);
  }
}

// The arrow keys walk the Next list's rows: each shows its row's details and
// brings the form's time to its rise, without a new search (the rows keep a
// mark a search would not) and without another satellite.
TEST_F(SatTest, TheArrowKeysWalkTheNextListWithoutANewSearch) {
  const auto leo = Synthetic(30010, " 51.6416", "15.72125391", "0006703", "100.0000");
  Start({Iss(), Record("LEO 1", leo[0], leo[1])});
  OpenForm();
  ChooseView(kSatViewNext);
  ASSERT_GE(passCount, 4);
  const int rows = passCount, satellite = currentSatelliteIndex;
  for (int i = 0; i < passCount; ++i) passList[i].magnitude = 77;
  const struct {
    int key, row;
  } steps[] = {{platform::VK_DOWN, 1}, {platform::VK_DOWN, 2}, {platform::VK_UP, 1}, {platform::VK_NEXT, rows - 1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.row);
    platform::InjectKey(step.key);
    platform::RunUntilIdle();
    ASSERT_EQ(passSelection, step.row);
    EXPECT_EQ(GetListSelection(kSatRowList), step.row);
    int y, mo, d, h, mi, sec;
    JDToDateCarry(passList[step.row].aosLocal, &y, &mo, &d, &h, &mi, &sec);
    EXPECT_EQ(satDay * 10000 + satHour * 100 + satMinute, d * 10000 + h * 100 + mi);
  }
  EXPECT_EQ(passCount, rows);
  for (int i = 0; i < passCount; ++i) EXPECT_EQ(passList[i].magnitude, 77) << "searched again";
  EXPECT_EQ(currentSatelliteIndex, satellite);
  EXPECT_EQ(satelliteViewMode, kSatViewNext);
}

// An empty Next list says why, whole, in as many rows as its words need, and
// what it says is so: the search's end, or that the user stopped it.
TEST_F(SatTest, AnEmptyNextListSaysWhyInRowsThatFit) {
  // A low inclination never rises over Lyon.
  const auto equatorial = Synthetic(30020, " 10.0000", "15.72125391");
  struct Case {
    std::vector<SatelliteRecord> database;
    int elevation;
    bool stop;  // Escape at the search's first step
    const char* reason;
  } cases[] = {
      {{Record("EQUATORIAL", equatorial[0], equatorial[1])}, 9, false, "No sunlit pass above 45\xB0 until 09/21\xA0" "21:12."},
      {{Record("EQUATORIAL", equatorial[0], equatorial[1])}, 0, false, "No visible pass until 09/21\xA0" "21:12."},
      {{Iss()}, 0, true, "Search stopped before a pass was found."},
  };
  for (int dpi : {96, 192}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, " << c.reason);
      if (running_) StopProgram();
      satelliteViewMode = kSatViewInfo;
      passCount = 0;
      minElevationIndex = c.elevation;
      Start(c.database, dpi);
      OpenForm();
      duringSearch = DuringSearch{};
      platform::BusyHooks hooks;
      if (c.stop) hooks.show = PressEscape;
      platform::SetBusyHooks(hooks);
      ChooseView(kSatViewNext);
      platform::SetBusyHooks(platform::BusyHooks{});
      ASSERT_EQ(passCount, 0);
      platform::HWND list = formtest::Control(kSatRowList);
      std::string shown;
      for (const platform::TextDrawn& t : everypage::TextsDrawnDuring([list] {
             platform::InvalidateRect(list, nullptr, true);
             platform::RunUntilIdle();
           }))
        shown += (shown.empty() ? "" : " ") + t.text;
      EXPECT_EQ(shown, c.reason);
      EXPECT_EQ(everypage::ListRowsCutOrCovered(currentFormWnd), "");
      if (dpi == 96 && c.elevation == 9) {
        EXPECT_TRUE(formtest::WriteScreenshotOf("satellites", "next_none"));
      }
      // A tap on the reason chooses nothing and searches nothing.
      TapFirstRow();
      EXPECT_EQ(passSelection, -1);
      EXPECT_EQ(GetListSelection(kSatRowList), -1);
    }
  }
}


// A pass over Lyon whose highest point is 44.68 degrees by PyEphem
// (tests/satellite/make_near_threshold_pass.py), sunlit at its rise: the
// Pass and the Next pages show it "45\xB0", rounded, but ">45\xB0" leaves it
// out, the choice being decided on the elevation itself; ">40\xB0" keeps it.
TEST_F(SatTest, OverFortyFiveLeavesOutAPassThatCulminatesJustUnder) {
  const auto rows = CsvRows("near_threshold_pass.csv");
  ASSERT_GE(rows.size(), 4u) << "tests/satellite/data/near_threshold_pass.csv unread";
  ASSERT_EQ(rows[1][0], "site");
  ASSERT_EQ(rows[2][0], "elements");
  double rise = 0, top = 0;
  for (const auto& f : rows)
    if (f[0] == "pass" && std::stod(f[3]) > 44.5 && std::stod(f[3]) < 45.0 && (f[6] == "1" || f[7] == "1")) {
      rise = std::stod(f[1]);
      top = std::stod(f[3]);
    }
  ASSERT_GT(rise, 0.0) << "no sunlit pass just under 45 degrees in the table";
  Start({Record("NEAR 45", rows[2][1], rows[2][2])});
  const Site site = ProgramSite();
  ASSERT_NEAR(site.latitudeDeg, std::stod(rows[1][1]), 1e-4);
  ASSERT_NEAR(-site.longitudeWestDeg, std::stod(rows[1][2]), 1e-4);
  OpenForm();
  const double zone = site.zoneMinutes / 1440.0;
  for (int view : {kSatViewPass, kSatViewNext}) {
    SCOPED_TRACE(view == kSatViewPass ? "Pass" : "Next");
    ChooseView(view);
    for (int choice : {8, 9}) {  // ">40°", ">45°"
      SCOPED_TRACE(choice);
      formtest::Pick(kSatElevationTrigger, kSatElevationList, choice);
      int row = -1;
      for (int i = 0; i < passCount; ++i)
        if (std::fabs(passList[i].aosLocal - zone - rise) < 10.0 / 86400.0) row = i;
      EXPECT_EQ(row >= 0, top >= passElevationThresholds[choice]);
      if (row < 0) continue;
      char text[96];
      FormatEventRow(row, text, sizeof text);
      EXPECT_NE(std::strstr(text, "\t45\xB0"), nullptr) << text;
    }
  }
}

}  // namespace
}  // namespace sattest
