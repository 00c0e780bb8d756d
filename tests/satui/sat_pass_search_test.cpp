// The pass search's shortest step against independent computations: passes
// of a few seconds on the horizon, shorter than the step, are found with
// their rise, culmination and set, and a pass that stays just below is not
// (tests/satellite/make_short_passes.py); and the elevation of the shipped
// satellites turns from rising to falling at most once within a step near
// the horizon (tests/satellite/make_turn_gaps.py), which the search's test of
// a step with both ends below rests on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "satellite/tle.h"
#include "satellite/ui/sat_search.h"
#include "tests/satui/sat_fixture.h"

namespace sattest {
namespace {

constexpr double kSecondDays = 1.0 / 86400.0;

Site SiteAt(double latitudeDeg, double longitudeEastDeg) {
  Site site;
  site.latitudeDeg = latitudeDeg;
  site.longitudeWestDeg = -longitudeEastDeg;
  site.heightM = 0.0;
  return site;
}

// From starts 23 s apart over the 40 minutes before each pass (so at every
// place within the search's steps), the next pass found is the short one:
// rise, culmination and set as the reference's. Where the satellite stays
// 0.005 degrees below the horizon the search goes on to a later pass.
TEST(SatPassSearch, FindsPassesShorterThanItsStep) {
  const auto rows = CsvRows("short_passes.csv");
  SatElements elements{};
  int passes = 0, misses = 0, checked = 0;
  for (const auto& f : rows) {
    if (f[0] == "elements" && f.size() >= 3) ConvertTLELinesToElements(f[1].c_str(), f[2].c_str(), &elements);
    if (f[0] == "pass" && f.size() >= 8) {
      const Site site = SiteAt(std::stod(f[1]), std::stod(f[2]));
      const double rise = std::stod(f[3]), top = std::stod(f[4]), highest = std::stod(f[5]), set = std::stod(f[6]);
      SCOPED_TRACE(testing::Message() << "pass of " << f[5] << " degrees, " << f[7] << " s");
      ++passes;
      for (double from = rise - 40.0 / 1440.0; from < rise; from += 23.0 * kSecondDays) {
        SatPass pass;
        ASSERT_EQ(FindNextPass(from, from + 1.0, &pass, &elements, site, 0, 0), 1);
        EXPECT_NEAR((pass.aosJd - rise) / kSecondDays, 0.0, 0.01);
        EXPECT_NEAR((pass.losJd - set) / kSecondDays, 0.0, 0.01);
        EXPECT_NEAR((pass.topJd - top) / kSecondDays, 0.0, 0.1);
        EXPECT_NEAR(pass.topElevDeg, highest, 1e-4);
        ++checked;
      }
      if (set - rise < kPassStepDays) ++misses;  // here: one shorter than the step
    }
    if (f[0] == "miss" && f.size() >= 5) {
      const Site site = SiteAt(std::stod(f[1]), std::stod(f[2]));
      const double top = std::stod(f[3]);
      SatPass pass;
      ASSERT_EQ(FindNextPass(top - 40.0 / 1440.0, top + 1.0, &pass, &elements, site, 0, 0), 1);
      EXPECT_GT(pass.aosJd, top + 30.0 / 1440.0) << "a pass found where it stays below";
    }
  }
  EXPECT_EQ(passes, 3) << "tests/satellite/data/short_passes.csv unread";
  EXPECT_GE(misses, 2) << "the reference has no pass shorter than the search's step";
  EXPECT_GT(checked, 300);
}

// Near the horizon (above -20 degrees) the elevation of every shipped set
// that the search steps along turns no sooner than two steps after its last
// turn: a step then holds one turn at most.
TEST(SatPassSearch, AStepNearTheHorizonHoldsOneTurnAtMost) {
  const auto rows = CsvRows("turn_gaps.csv");
  int sets = 0, gaps = 0;
  for (const auto& f : rows) {
    if (f[0] == "sets" && f.size() >= 2) sets = std::stoi(f[1]);
    if (f[0] != "gap" || f.size() < 3) continue;
    SCOPED_TRACE(f[2]);
    EXPECT_GE(std::stod(f[1]) / 1440.0, 2.0 * kPassStepDays);
    ++gaps;
  }
  EXPECT_GT(sets, 900) << "tests/satellite/data/turn_gaps.csv unread";
  EXPECT_EQ(gaps, 10);
}

}  // namespace
}  // namespace sattest
