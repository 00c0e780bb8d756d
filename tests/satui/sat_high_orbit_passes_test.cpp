// The passes of high orbits against an independent computation
// (tests/satellite/make_high_orbit_passes.py, with Debian's python3-sgp4):
// every pass found, none stepped over, each with its culmination as the
// listed highest elevation; and a geostationary satellite's place said
// instead of an empty list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "astro/calendar.h"
#include "state/observer.h"
#include "satellite/satpos.h"
#include "tests/satui/sat_fixture.h"

namespace sattest {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

struct RefPass {
  double rise, top, maxElevDeg, set;  // UT Julian dates, degrees
};

// One element set seen from one site.
struct RefCase {
  std::string name, line1, line2;
  double latitudeDeg = 0, longitudeEastDeg = 0, heightM = 0;
  double start = 0, end = 0;
  double lookJd = 0, lookAzDeg = 0, lookAltDeg = 0;  // the geostationary sets
  std::vector<RefPass> passes;
};

// Reads data/high_orbit_passes.csv ("case" rows) or data/iss_passes.csv
// (one "site" row for all its sets).
std::vector<RefCase> ReadCases(const char* file) {
  std::vector<RefCase> cases;
  std::ifstream in(std::string(NOCT_SOURCE_DIR) + "/tests/satellite/data/" + file);
  std::string line;
  RefCase site;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    if (f.size() < 3) continue;
    if (f[0] == "site" && f.size() >= 4) {
      site.latitudeDeg = std::stod(f[1]);
      site.longitudeEastDeg = std::stod(f[2]);
      site.heightM = std::stod(f[3]);
    } else if (f[0] == "case" && f.size() >= 5) {
      cases.push_back({});
      cases.back().name = f[1];
      cases.back().latitudeDeg = std::stod(f[2]);
      cases.back().longitudeEastDeg = std::stod(f[3]);
      cases.back().heightM = std::stod(f[4]);
    } else if (f[0] == "elements") {
      if (cases.empty() || !cases.back().line1.empty()) {
        cases.push_back(site);
        cases.back().name = f[1].substr(2, 5);
      }
      cases.back().line1 = f[1];
      cases.back().line2 = f[2];
    } else if (cases.empty()) {
      continue;
    } else if (f[0] == "span") {
      cases.back().start = std::stod(f[1]);
      cases.back().end = std::stod(f[2]);
    } else if (f[0] == "look" && f.size() >= 4) {
      cases.back().lookJd = std::stod(f[1]);
      cases.back().lookAzDeg = std::stod(f[2]);
      cases.back().lookAltDeg = std::stod(f[3]);
    } else if (f[0] == "pass" && f.size() >= 5) {
      cases.back().passes.push_back({std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), std::stod(f[4])});
    }
  }
  return cases;
}

const RefCase* FindCase(const std::vector<RefCase>& cases, const std::string& name) {
  for (const RefCase& c : cases)
    if (c.name == name) return &c;
  return nullptr;
}

Site SiteOf(const RefCase& c) {
  Site site;
  site.latitudeDeg = c.latitudeDeg;
  site.longitudeWestDeg = -c.longitudeEastDeg;
  site.heightM = c.heightM;
  return site;
}

// From starts spread over each span (37 minutes apart, so at every stage of
// a pass and of the time between), the search finds the next pass of the
// reference: the one in progress at the start, or the first to rise after
// it. None is stepped over, low orbit or high; the culmination is the
// reference's.
TEST(SatPassSearch, FindsTheNextPassFromAnyStart) {
  std::vector<RefCase> cases = ReadCases("high_orbit_passes.csv");
  for (const RefCase& iss : ReadCases("iss_passes.csv"))
    if (iss.name == "25544") cases.push_back(iss);
  ASSERT_EQ(cases.size(), 5u) << "tests/satellite/data/*_passes.csv unread";
  int checked = 0;
  for (const RefCase& c : cases) {
    if (c.passes.empty()) continue;
    SCOPED_TRACE(c.name);
    const Site site = SiteOf(c);
    SatElements elements{};
    ConvertTLELinesToElements(c.line1.c_str(), c.line2.c_str(), &elements);
    for (double from = c.start; from < c.passes.back().rise; from += 37.0 / 1440.0) {
      const RefPass* next = nullptr;
      for (const RefPass& p : c.passes)
        if (p.set > from) {
          next = &p;
          break;
        }
      ASSERT_NE(next, nullptr);
      SCOPED_TRACE(testing::Message() << std::fixed << "from " << from);
      SatPass pass;
      ASSERT_EQ(FindNextPass(from, from + 5.0, &pass, &elements, site, 0, 0), 1);
      EXPECT_NEAR((pass.aosJd - next->rise) / kSecond, 0.0, 3.0);
      EXPECT_NEAR((pass.losJd - next->set) / kSecond, 0.0, 3.0);
      EXPECT_NEAR((pass.topJd - next->top) / kSecond, 0.0, 1.0);
      EXPECT_NEAR(pass.topElevDeg, next->maxElevDeg, 0.5);
      ++checked;
    }
  }
  EXPECT_GT(checked, 200);
}

struct FormCase {
  const char* name;
  const char* preset;
  const char* recordName;
};

// The Pass view from the start of each span with ">5°" and then ">20°":
// each reference pass that the view's rules keep (high enough, sunlit at its
// rise or its set) is listed with its rise and set, and its highest elevation
// is the culmination's, in the row and on the "Max" line under the list.
TEST_F(SatTest, HighOrbitPassesListTheirCulmination) {
  const std::vector<RefCase> cases = ReadCases("high_orbit_passes.csv");
  const FormCase forms[] = {{"MOLNIYA 2-14", "santiago", "MOLNIYA 2-14"}, {"GPS BIIR-10", "48n2e", "GPS BIIR-10 (PRN 22)"}};
  for (const FormCase& fc : forms) {
    SCOPED_TRACE(fc.name);
    const RefCase* c = FindCase(cases, fc.name);
    ASSERT_NE(c, nullptr) << "tests/satellite/data/high_orbit_passes.csv unread";
    ASSERT_GE(c->passes.size(), 2u);
    int y, mo, d, h, mi, s;
    JDToDateCarry(c->start, &y, &mo, &d, &h, &mi, &s);
    SetClock({y, mo, d, h, mi, s});
    UsePreset(fc.preset);
    minElevationIndex = 0;
    passCount = 0;
    satelliteViewMode = 0;
    currentSatelliteIndex = -1;
    satYear = -1;
    Start({Record(fc.recordName, c->line1, c->line2)});
    const Site site = ProgramSite();
    ASSERT_NEAR(site.latitudeDeg, c->latitudeDeg, 1e-4);
    ASSERT_NEAR(-site.longitudeWestDeg, c->longitudeEastDeg, 1e-4);
    OpenForm();
    ASSERT_NEAR(DateTimeToJD(satYear, satMonth, satDay, satHour, satMinute, satSecond, site.zoneMinutes), c->start,
                1e-6);
    const double zone = site.zoneMinutes / 1440.0;
    ChooseView(kSatViewPass);
    for (int choice : {1, 4}) {  // ">5°", ">20°"
      SCOPED_TRACE(choice);
      formtest::Pick(kSatElevationTrigger, kSatElevationList, choice);
      const int threshold = passElevationThresholds[choice];
      auto rowOf = [&](const RefPass& p) {
        for (int i = 0; i < passCount; ++i)
          if (std::fabs(passList[i].aosLocal - zone - p.rise) < 10.0 * kSecond) return i;
        return -1;
      };
      int listed = 0;
      for (const RefPass& p : c->passes) {
        if (p.set > c->end) continue;
        SCOPED_TRACE(testing::Message() << std::fixed << "pass rising at " << p.rise);
        const int row = rowOf(p);
        const bool dark = IsSatelliteEclipsed(p.rise, site, satelliteElements) != 0 &&
                          IsSatelliteEclipsed(p.set, site, satelliteElements) != 0;
        ASSERT_EQ(row >= 0, !dark && p.maxElevDeg >= threshold);
        if (row < 0) continue;
        ++listed;
        const SatPassRecord& r = passList[row];
        EXPECT_NEAR((r.losLocal - zone - p.set) / kSecond, 0.0, 10.0);
        EXPECT_NEAR(r.maxElevDeg, p.maxElevDeg, 0.6);
        char details[3][96];
        passSelection = row;
        ASSERT_TRUE(FormatEventDetails(row, details));
        int th = 0, tm = 0, ts = 0, alt = -1;
        const char* at = std::strstr(details[1], "Alt: ");
        ASSERT_EQ(std::sscanf(details[1], "Max: %dh%dm%d", &th, &tm, &ts), 3) << details[1];
        ASSERT_NE(at, nullptr) << details[1];
        std::sscanf(at, "Alt: %d", &alt);
        EXPECT_NEAR(alt, p.maxElevDeg, 0.6) << details[1];
        int ry, rmo, rd, rh, rmi, rs;
        JDToDateCarry(p.top + zone, &ry, &rmo, &rd, &rh, &rmi, &rs);
        const int shown = th * 3600 + tm * 60 + ts, reference = rh * 3600 + rmi * 60 + rs;
        EXPECT_NEAR(shown, reference, 60) << details[1];
      }
      EXPECT_GE(listed, 1);
    }
    formtest::Tap(kSatBackButton);
    StopProgram();
    ResetProgramState();
  }
}

// A geostationary satellite has no passes: the view says where it stands
// (or that it never rises) instead of showing an empty list without a word.
TEST_F(SatTest, AGeostationarySatelliteSaysWhereItStands) {
  const std::vector<RefCase> cases = ReadCases("high_orbit_passes.csv");
  const RefCase* up = FindCase(cases, "GEO 0E");
  const RefCase* down = FindCase(cases, "GEO 180E");
  ASSERT_TRUE(up != nullptr && down != nullptr) << "tests/satellite/data/high_orbit_passes.csv unread";
  ASSERT_GT(up->lookAltDeg, 0.0);
  ASSERT_LT(down->lookAltDeg, 0.0);
  int y, mo, d, h, mi, s;
  JDToDateCarry(up->lookJd, &y, &mo, &d, &h, &mi, &s);
  SetClock({y, mo, d, h, mi, s});
  UsePreset("48n2e");
  Start({Record("GEO 0E", up->line1, up->line2), Record("GEO 180E", down->line1, down->line2)});
  OpenForm();
  ChooseView(kSatViewPass);
  EXPECT_EQ(passCount, 0);
  std::string said;
  for (const std::string& a : formtest::Alerts())
    if (a.find("always above the horizon") != std::string::npos) said = a;
  ASSERT_FALSE(said.empty()) << "nothing said";
  int az = -1, alt = -1;
  const size_t at = said.find("(Az ");
  ASSERT_NE(at, std::string::npos) << said;
  ASSERT_EQ(std::sscanf(said.c_str() + at, "(Az %d\xB0, Alt %d", &az, &alt), 2) << said;
  EXPECT_NEAR(az, up->lookAzDeg, 1.0) << said;
  EXPECT_NEAR(alt, up->lookAltDeg, 1.0) << said;

  formtest::ClearAlerts();
  formtest::Pick(kSatSatelliteTrigger, kSatSatelliteList, 1);
  ChooseView(kSatViewInfo);
  passCount = 0;
  ChooseView(kSatViewPass);
  EXPECT_EQ(passCount, 0);
  EXPECT_TRUE(formtest::AlertContaining("never rises")) << ::testing::PrintToString(formtest::Alerts());
}

}  // namespace
}  // namespace sattest
