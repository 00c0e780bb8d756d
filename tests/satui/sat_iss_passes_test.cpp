// The Pass view's passes of the ISS and of a GPS satellite against an
// independent computation: the rises, culminations and sets that
// tests/satellite/make_iss_passes.py found with Debian's python3-sgp4 and its
// own conversion to the site's sky (tests/satellite/data/iss_passes.csv).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "state/observer.h"
#include "astro/calendar.h"
#include "satellite/satpos.h"
#include "tests/satui/sat_fixture.h"

namespace sattest {
namespace {

struct ReferencePass {
  double rise, top, maxElevDeg, set;  // UT Julian dates, degrees
  double sunDeg[3];                   // the Sun's elevation at the rise, the culmination and the set
};

struct Reference {
  double start = 0, end = 0;
  std::string line1, line2;
  std::vector<ReferencePass> passes;
};

struct ReferenceFile {
  double latitudeDeg = 0, longitudeEastDeg = 0, heightM = -1;
  std::vector<Reference> sets;  // in the file's order: the ISS, then GPS BIIR-10
};

ReferenceFile ReadReference() {
  ReferenceFile file;
  std::ifstream in(std::string(NOCT_SOURCE_DIR) + "/tests/satellite/data/iss_passes.csv");
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    if (f.empty()) continue;
    if (f[0] == "site" && f.size() >= 4) {
      file.latitudeDeg = std::stod(f[1]);
      file.longitudeEastDeg = std::stod(f[2]);
      file.heightM = std::stod(f[3]);
    } else if (f[0] == "elements" && f.size() >= 3) {
      file.sets.emplace_back();
      file.sets.back().line1 = f[1];
      file.sets.back().line2 = f[2];
    } else if (file.sets.empty()) {
      continue;
    } else if (f[0] == "span" && f.size() >= 3) {
      file.sets.back().start = std::stod(f[1]);
      file.sets.back().end = std::stod(f[2]);
    } else if (f[0] == "pass" && f.size() >= 9) {
      file.sets.back().passes.push_back({std::stod(f[1]),
                                         std::stod(f[2]),
                                         std::stod(f[3]),
                                         std::stod(f[4]),
                                         {std::stod(f[6]), std::stod(f[7]), std::stod(f[8])}});
    }
  }
  return file;
}

constexpr double kOneSecond = 1.0 / 86400.0;

TEST_F(SatTest, IssPassesAgreeWithAnIndependentPropagator) {
  const ReferenceFile file = ReadReference();
  ASSERT_EQ(file.sets.size(), 2u) << "tests/satellite/data/iss_passes.csv unread";
  const Reference& ref = file.sets[0];
  ASSERT_GE(ref.passes.size(), 10u);
  ASSERT_EQ(ref.line1, kIss1);
  ASSERT_EQ(ref.line2, kIss2);
  Start({Iss()});
  const Site site = ProgramSite();
  ASSERT_NEAR(site.latitudeDeg, file.latitudeDeg, 1e-4);
  ASSERT_NEAR(-site.longitudeWestDeg, file.longitudeEastDeg, 1e-4);
  ASSERT_EQ(site.heightM, file.heightM);
  OpenForm();
  ASSERT_NEAR(DateTimeToJD(satYear, satMonth, satDay, satHour, satMinute, satSecond, site.zoneMinutes), ref.start,
              1e-6);
  ChooseView(kSatViewPass);
  ASSERT_GT(passCount, 3);
  const double zone = site.zoneMinutes / 1440.0;

  // Every row in the span is a reference pass: rise and set within 10 s,
  // the highest elevation within 1 degree.
  auto rowOf = [&](const ReferencePass& p) {
    for (int i = 0; i < passCount; ++i)
      if (std::fabs(passList[i].aosLocal - zone - p.rise) < 10.0 * kOneSecond) return i;
    return -1;
  };
  int compared = 0;
  for (int i = 0; i < passCount; ++i) {
    const SatPassRecord& r = passList[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.satIndex, 0);
    EXPECT_STREQ(r.name, "ISS (ZARYA)");
    EXPECT_NEAR(r.durationSec, (r.losLocal - r.aosLocal) * 86400.0, 1.0);
    if (i > 0) {
      EXPECT_GT(r.aosLocal, passList[i - 1].losLocal);
    }
    if (r.losLocal - zone > ref.end) continue;
    const ReferencePass* match = nullptr;
    for (const ReferencePass& p : ref.passes)
      if (std::fabs(r.aosLocal - zone - p.rise) < 10.0 * kOneSecond) match = &p;
    ASSERT_NE(match, nullptr) << "no reference pass rises within 10 s of row " << i;
    EXPECT_NEAR((r.losLocal - zone - match->set) / kOneSecond, 0.0, 10.0);
    EXPECT_NEAR(r.maxElevDeg, match->maxElevDeg, 1.0);
    ++compared;
  }
  EXPECT_GE(compared, 5);

  // Every reference pass that the view's rules keep is listed: its middle at
  // 2 degrees or more and, with "Visible" chosen, the satellite sunlit while
  // the Sun is 6 degrees or more below the horizon. A pass on the edge of a
  // rule (the Sun crossing -6 degrees, the satellite entering or leaving the
  // shadow at an end) may go either way and is left out.
  auto eclipsed = [&](double jd) { return IsSatelliteEclipsed(jd, site, satelliteElements) != 0; };
  int kept = 0;
  for (const ReferencePass& p : ref.passes) {
    if (p.set > ref.end || p.rise < ref.start) continue;
    if (std::fabs(p.maxElevDeg - 2.0) < 1.0) continue;
    bool clear = true;
    for (double end : {p.rise, p.set})
      clear = clear && eclipsed(end - 10 * kOneSecond) == eclipsed(end + 10 * kOneSecond);
    if (!clear) continue;
    const bool nightSky = p.sunDeg[0] < -7.0 && p.sunDeg[1] < -7.0 && p.sunDeg[2] < -7.0;
    const bool daySky = p.sunDeg[0] > -5.0 && p.sunDeg[1] > -5.0 && p.sunDeg[2] > -5.0;
    if (!nightSky && !daySky) continue;
    const bool dark = eclipsed(p.rise) && eclipsed(p.set);
    const bool listed = rowOf(p) >= 0;
    EXPECT_EQ(listed, nightSky && !dark && p.maxElevDeg >= 2.0) << "pass rising at " << std::fixed << p.rise;
    kept += listed ? 1 : 0;
  }
  EXPECT_GE(kept, 5);
}

// The Next page's time column is the pass's rise after its day of the month:
// each row's time is a reference pass's rise (local) and reads as the Pass
// page's "Aos" of the same pass.
TEST_F(SatTest, TheNextListTimesTheRiseAsThePassPage) {
  const ReferenceFile file = ReadReference();
  ASSERT_EQ(file.sets.size(), 2u) << "tests/satellite/data/iss_passes.csv unread";
  const Reference& ref = file.sets[0];
  Start({Iss()});
  const Site site = ProgramSite();
  const double zone = site.zoneMinutes / 1440.0;
  OpenForm();
  auto field = [](int row, int column) {
    char text[96];
    FormatEventRow(row, text, sizeof text);
    std::vector<std::string> f;
    std::stringstream fields(text);
    for (std::string one; std::getline(fields, one, '\t');) f.push_back(one);
    return column < static_cast<int>(f.size()) ? f[column] : std::string();
  };
  ChooseView(kSatViewNext);
  ASSERT_GT(passCount, 1);
  std::vector<std::pair<double, std::string>> next;  // the row's rise and its time as shown
  for (int i = 0; i < passCount; ++i) next.emplace_back(passList[i].aosLocal, field(i, 1));
  int compared = 0;
  for (const auto& [aos, shown] : next) {
    SCOPED_TRACE(shown);
    int d = -1, h = -1, m = -1, s = -1;
    ASSERT_EQ(std::sscanf(shown.c_str(), "%d %d:%d:%d", &d, &h, &m, &s), 4);
    const ReferencePass* match = nullptr;
    for (const ReferencePass& p : ref.passes)
      if (std::fabs(aos - zone - p.rise) < 10.0 * kOneSecond) match = &p;
    if (match == nullptr) continue;  // beyond the reference's span
    int ry, rmo, rd, rh, rmi, rs;
    JDToDateCarry(match->rise + zone, &ry, &rmo, &rd, &rh, &rmi, &rs);
    EXPECT_EQ(d, rd);
    const double riseSeconds = std::fmod(match->rise + zone + 0.5, 1.0) * 86400.0;
    EXPECT_NEAR(h * 3600 + m * 60 + s, riseSeconds, 10.0);
    ++compared;
  }
  EXPECT_GE(compared, 1);
  ChooseView(kSatViewPass);
  int same = 0;
  for (const auto& [aos, shown] : next)
    for (int i = 0; i < passCount; ++i)
      if (std::fabs(passList[i].aosLocal - aos) < kOneSecond) {
        EXPECT_EQ(field(i, 1), shown.substr(shown.find(' ') + 1));
        ++same;
      }
  EXPECT_EQ(same, static_cast<int>(next.size()));
}

// A 12-hour orbit: GPS BIIR-10's passes of seven hours over Lyon, each
// listed with its rise and set within a few seconds of the reference's.
TEST_F(SatTest, GpsPassesAgreeWithAnIndependentPropagator) {
  const ReferenceFile file = ReadReference();
  ASSERT_EQ(file.sets.size(), 2u) << "tests/satellite/data/iss_passes.csv unread";
  const Reference& ref = file.sets[1];
  ASSERT_EQ(ref.passes.size(), 5u);
  SetClock({2018, 1, 21, 13, 0, 0});  // UT: 14:00 at Lyon
  Start({Record("GPS BIIR-10 (PRN 22)", ref.line1, ref.line2)});
  const Site site = ProgramSite();
  OpenForm();
  ASSERT_NEAR(DateTimeToJD(satYear, satMonth, satDay, satHour, satMinute, satSecond, site.zoneMinutes), ref.start,
              1e-6);
  ChooseView(kSatViewPass);
  const double zone = site.zoneMinutes / 1440.0;
  int compared = 0;
  for (int i = 0; i < passCount; ++i) {
    const SatPassRecord& r = passList[i];
    SCOPED_TRACE(i);
    if (r.losLocal - zone > ref.end) break;
    ASSERT_LT(compared, static_cast<int>(ref.passes.size()));
    const ReferencePass& p = ref.passes[compared];
    EXPECT_NEAR((r.aosLocal - zone - p.rise) / kOneSecond, 0.0, 3.0);
    EXPECT_NEAR((r.losLocal - zone - p.set) / kOneSecond, 0.0, 3.0);
    EXPECT_LE(r.maxElevDeg, p.maxElevDeg + 0.5);
    EXPECT_GT(r.maxElevDeg, 60);
    ++compared;
  }
  EXPECT_EQ(compared, 5);
}

}  // namespace
}  // namespace sattest
