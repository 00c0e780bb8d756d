// The public SGP4 verification sets: every set, near-earth and deep-space, at
// every published time, and the published error cases. The expected values
// come from data/sgp4_verification.csv (make_sgp4_verification.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "satellite/sgp.h"
#include "satellite/tle.h"
#include "tests/support/csv.h"

namespace {

SatStatus StatusOfReferenceError(int code) {
  switch (code) {
    case 1: return kSatBadEccentricity;
    case 3: return kSatBadEccentricity;  // after the Sun's and the Moon's terms
    case 2: return kSatNoMeanMotion;
    case 4: return kSatNegativeSemiLatus;
    case 6: return kSatDecayed;
  }
  return kSatOk;
}

double Num(const std::string& cell) { return std::strtod(cell.c_str(), nullptr); }

// With the program's constants every state agrees with the reference
// propagator's within 1 mm; the deep-space positions are also within 1 km of
// the published ones (made with the WGS-72 J2, which differs slightly).
TEST(Sgp4Verification, EverySetAtEveryPublishedTimeAndTheErrorCases) {
  bool found = false;
  const auto rows = ReadCsv(std::string(NOCT_TEST_DIR) + "/data/sgp4_verification.csv", &found);
  ASSERT_TRUE(found);
  std::map<std::string, SatElements> sets;
  int states = 0, errors = 0, published = 0, deepStates = 0;
  for (const auto& row : rows) {
    ASSERT_GE(row.size(), 2u);
    const std::string& kind = row[0];
    const std::string& name = row[1];
    SCOPED_TRACE(name);
    if (kind == "elements") {
      ASSERT_EQ(row.size(), 4u);
      SatElements el{};
      ConvertTLELinesToElements(row[2].c_str(), row[3].c_str(), &el);
      sets[name] = el;
      continue;
    }
    ASSERT_TRUE(sets.count(name));
    const SatElements& el = sets[name];
    SatVector p{}, v{};
    if (kind == "state") {
      ASSERT_EQ(row.size(), 9u);
      const double t = Num(row[2]);
      SCOPED_TRACE(t);
      ASSERT_EQ(PropagateSGP4(t, &p, &v, &el), kSatOk);
      ConvertSatState(&p, &v);
      EXPECT_NEAR(p.x, Num(row[3]), 1e-3);
      EXPECT_NEAR(p.y, Num(row[4]), 1e-3);
      EXPECT_NEAR(p.z, Num(row[5]), 1e-3);
      EXPECT_NEAR(v.x, Num(row[6]), 1e-6);
      EXPECT_NEAR(v.y, Num(row[7]), 1e-6);
      EXPECT_NEAR(v.z, Num(row[8]), 1e-6);
      ++states;
      if (el.deepSpace) ++deepStates;
    } else if (kind == "published") {
      ASSERT_EQ(row.size(), 6u);
      const double t = Num(row[2]);
      SCOPED_TRACE(t);
      EXPECT_EQ(el.deepSpace, 1);
      ASSERT_EQ(PropagateSGP4(t, &p, &v, &el), kSatOk);
      ConvertSatState(&p, &v);
      const double dx = p.x - Num(row[3]), dy = p.y - Num(row[4]), dz = p.z - Num(row[5]);
      EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0);
      ++published;
    } else if (kind == "error") {
      ASSERT_EQ(row.size(), 4u);
      const double t = Num(row[2]);
      SCOPED_TRACE(t);
      const SatStatus expected = StatusOfReferenceError(std::atoi(row[3].c_str()));
      EXPECT_NE(expected, kSatOk);
      EXPECT_EQ(PropagateSGP4(t, &p, &v, &el), expected);
      EXPECT_TRUE(std::isnan(p.x) && std::isnan(v.z));
      ++errors;
    } else {
      ADD_FAILURE() << "unknown row " << kind;
    }
  }
  // The file holds the whole set: 9 near-earth sets and 23 deep-space ones,
  // 7 of them stopping early.
  EXPECT_EQ(sets.size(), 32u);  // 20413 appears twice
  EXPECT_EQ(states, 666);
  EXPECT_EQ(deepStates, 508);
  EXPECT_EQ(published, 508);
  EXPECT_EQ(errors, 7);
}

}  // namespace
