// The N-star working set: what NStarAddStar accepts and stores, and what
// NStarComputeCorrection fits for each alignment method.
#include "scope/nstar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/align.h"
#include "scope/pointmodel.h"
#include "mount_sim.h"

namespace {

using namespace mountsim;

class NStar : public ::testing::Test {
 protected:
  AlignStar set[kAlignStarMax];

  void SetUp() override {
    SetDefaultPrefs();
    prefs.scopeDrive = 0;
    prefs.mountType = 0;
    prefs.alignMethod = 1;
    SetLocationLatitude(50.0f);
    currentLocation.longitude = 10.0f;  // west
    currentLocation.gmtOffset = 0;
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    platform::UseManualClock({2024, 3, 20, 22, 30, 15}, 1000000);
    ClearAlignment();
    mountErrors[0] = mountErrors[1] = mountErrors[2] = 0;
    axis1ZeroOffset = axis2ZeroOffset = 0;
    ClearPointingModel();
    for (AlignStar& s : set) s = AlignStar();
    alignStarListPtr = set;
    alignStarCount = 0;
    nstarSelected = -1;
  }
  void TearDown() override {
    alignStarListPtr = nullptr;
    alignStarCount = 0;
    ClearAlignment();
    mountErrors[0] = mountErrors[1] = mountErrors[2] = 0;
    axis1ZeroOffset = axis2ZeroOffset = 0;
    ClearPointingModel();
    platform::ResetClock();
  }

  static AlignStar Candidate(double ra, double dec, const char* name = "Star") {
    AlignStar c;
    c.ra = ra;
    c.dec = dec;
    c.number = 7001;
    c.catalog = 28;
    std::snprintf(c.name, sizeof c.name, "%s", name);
    return c;
  }
  static std::string OnlyBox() {
    const auto& boxes = platform::RecordedBoxes();
    return boxes.size() == 1 ? boxes[0].title + "|" + boxes[0].text : std::to_string(boxes.size()) + " boxes";
  }
};

// A candidate closer than 0.5 deg in right ascension and 1 deg in declination
// to a star of the set is the same star; the window is open at its limits
// and taken across 0 h.
TEST_F(NStar, DuplicateWindow) {
  const struct {
    double storedRa, ra, dec;
    bool added;
  } cases[] = {
      {100.0, 100.4, 20.9, false}, {100.0, 100.5, 20.9, true}, {100.0, 99.6, 19.1, false},
      {100.0, 100.0, 21.0, true},  {359.8, 0.1, 20.0, false},  {0.1, 359.7, 20.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ra);
    platform::ClearRecordedBoxes();
    alignStarCount = 0;
    AlignStar first = Candidate(c.storedRa, 20.0, "First");
    ASSERT_EQ(NStarAddStar(&first, 1.0, 2.0), 1);
    AlignStar second = Candidate(c.ra, c.dec, "Second");
    EXPECT_EQ(NStarAddStar(&second, 3.0, 4.0), c.added ? 1 : 0);
    EXPECT_EQ(alignStarCount, c.added ? 2 : 1);
    EXPECT_EQ(nstarSelected, c.added ? 1 : 0);
    if (c.added)
      EXPECT_TRUE(platform::RecordedBoxes().empty());
    else
      EXPECT_EQ(OnlyBox(), "Information|There is already a star selected at this position\n");
  }
}

// A full set refuses without a message and is left as it was.
TEST_F(NStar, TwentyStarsAtMostWithoutAMessage) {
  for (int i = 0; i < kAlignStarMax; ++i) {
    AlignStar c = Candidate(10.0 * i, 5.0);
    ASSERT_EQ(NStarAddStar(&c, 0, 0), 1) << i;
  }
  AlignStar extra = Candidate(300.0, -40.0);
  EXPECT_EQ(NStarAddStar(&extra, 0, 0), 0);
  EXPECT_EQ(alignStarCount, kAlignStarMax);
  EXPECT_EQ(nstarSelected, kAlignStarMax - 1);
  EXPECT_TRUE(platform::RecordedBoxes().empty());
}

// With the program's own method the model position needs the 2-star
// alignment: refused with its message, the count unchanged.
TEST_F(NStar, OwnMethodNeedsTheTwoStarAlignment) {
  prefs.alignMethod = 0;
  AlignStar c = Candidate(100.0, 20.0);
  EXPECT_EQ(NStarAddStar(&c, 1.0, 2.0), 0);
  EXPECT_EQ(alignStarCount, 0);
  EXPECT_EQ(nstarSelected, -1);
  EXPECT_EQ(OnlyBox(), "Information|Please do 2 stars alignment first.\n");
}

// What an added star holds with the External method: the reading, the clock
// angle and local sidereal time of the add, and the model position (the
// place itself on an equatorial mount, its azimuth and altitude on an
// alt-az mount) in the three copies.
TEST_F(NStar, ExternalModelPositionsOnBothMounts) {
  // Greenwich mean sidereal time for 2024-03-20 22:30:15 UT from the IAU
  // 1982 expression (JD 2460390.4376736), minus 10 deg of west longitude.
  // Both are mean sidereal times of the same moment, so they agree to well
  // within 1e-4 h (0.4 s); the difference is rounding and the UT/TT split.
  const double jd = 2460389.5 + (22 + 30 / 60.0 + 15 / 3600.0) / 24.0;
  double gmst = std::fmod(280.46061837 + 360.98564736629 * (jd - 2451545.0), 360.0);
  if (gmst < 0) gmst += 360.0;
  double lstHours = std::fmod((gmst - 10.0) / 15.0 + 24.0, 24.0);

  for (int mount : {0, 1, 2}) {
    SCOPED_TRACE(mount);
    prefs.mountType = mount;
    alignStarCount = 0;
    AlignStar c = Candidate(213.9, 19.18, "Arcturus-long-name");  // Arcturus, RA 14.26 h
    ASSERT_EQ(NStarAddStar(&c, 123.0, 45.0), 1);
    const AlignStar& s = set[0];
    EXPECT_EQ(s.number, 7001);
    EXPECT_EQ(s.catalog, 28);
    EXPECT_STREQ(s.name, "Arcturus-");  // 9 characters
    EXPECT_DOUBLE_EQ(s.readAxis1, 123.0);
    EXPECT_DOUBLE_EQ(s.readAxis2, 45.0);
    EXPECT_DOUBLE_EQ(s.time, (22 + 30 / 60.0 + 15 / 3600.0) * 15.0);
    EXPECT_NEAR(s.siderealTime, lstHours, 1e-4);
    double a1 = 0, a2 = 0;
    if (mount == 0) {
      a1 = 213.9;
      a2 = 19.18;
    } else {
      // The spherical triangle for hour angle H = LST - RA at latitude 50 N,
      // azimuth from north through east. Same formula, independent code:
      // agreement to 1e-9 deg.
      const double h = (s.siderealTime * 15.0 - 213.9) * kD2R, d = 19.18 * kD2R, p = 50.0 * kD2R;
      a2 = std::asin(std::sin(p) * std::sin(d) + std::cos(p) * std::cos(d) * std::cos(h)) * kR2D;
      a1 = std::atan2(-std::cos(d) * std::sin(h), std::sin(d) * std::cos(p) - std::cos(d) * std::sin(p) * std::cos(h)) *
           kR2D;
      if (a1 < 0) a1 += 360.0;
    }
    for (const double* v : {&s.modelAxis1, &s.axis1, &s.corrAxis1}) EXPECT_NEAR(*v, a1, 1e-9);
    for (const double* v : {&s.modelAxis2, &s.axis2, &s.corrAxis2}) EXPECT_NEAR(*v, a2, 1e-9);
  }
}


// The program's own method: fewer than 4 stars compute nothing; with more
// the mount-error fit moves every star's corrected place onto its reading
// (the model position before the fit is off by the uncorrected errors).
TEST_F(NStar, OwnMethodFitsTheMountErrors) {
  prefs.alignMethod = 0;
  prefs.mountType = 1;
  AltAzMount mount;
  mount.z[0] = 0.4 * kD2R;
  mount.z[1] = -0.3 * kD2R;
  alignWorkStar1 = mount.Star(80.0, 45.0, 302.5);
  alignWorkStar2 = mount.Star(200.0, 10.0, 306.25);
  std::snprintf(alignTimeText, sizeof alignTimeText, "%s", "20:00:00");
  ASSERT_EQ(TwoStarAlign(alignTimeText, &alignWorkStar1, &alignWorkStar2), 1);

  const double sky[][2] = {{140, 30}, {20, 70}, {250, -10}, {100, 20}, {180, 50}, {60, 15}};
  for (int i = 0; i < 6; ++i) {
    AlignStar& s = set[i];
    s = mount.Star(sky[i][0], sky[i][1], 303.0 + i);
    s.readAxis1 = s.axis1;
    s.readAxis2 = s.axis2;
    double m1 = 0, m2 = 0;
    ASSERT_EQ(NStarModelPosition(&s, &m1, &m2), 1);
    s.modelAxis1 = s.axis1 = s.corrAxis1 = m1;
    s.modelAxis2 = s.axis2 = s.corrAxis2 = m2;
  }
  alignStarCount = 3;
  EXPECT_EQ(NStarComputeCorrection(0), 0);
  EXPECT_EQ(mountErrors[0], 0.0);

  alignStarCount = 6;
  double worst = 0;
  for (int i = 0; i < 6; ++i)
    worst = std::max(worst, std::fabs(AngleDiff(set[i].corrAxis1, set[i].readAxis1)));
  ASSERT_GT(worst, 0.1);
  EXPECT_EQ(NStarComputeCorrection(0), 1);
  EXPECT_NE(mountErrors[0], 0.0);
  // The coordinate search settles near the true terms (Z1 0.4, Z2 -0.3 deg),
  // leaving residuals of a few hundredths of a degree.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(AngleDiff(set[i].corrAxis1, set[i].readAxis1), 0.0, 0.06);
    EXPECT_NEAR(set[i].corrAxis2, set[i].readAxis2, 0.06);
  }
}

// The pointing model is fitted with the External method, and with useModel 1
// (the chart's refit) whatever the method: one star gives the two index
// terms, the mean read-minus-model differences. No star: nothing.
TEST_F(NStar, PointingModelFromOneStar) {
  const struct {
    int method, useModel;
  } cases[] = {{1, 0}, {1, 1}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method * 10 + c.useModel);
    prefs.alignMethod = c.method;
    ClearPointingModel();
    alignStarCount = 0;
    EXPECT_EQ(NStarComputeCorrection(c.useModel), 0);
    set[0] = AlignStar();
    set[0].axis1 = 150.0;
    set[0].axis2 = 30.0;
    set[0].readAxis1 = 150.5;
    set[0].readAxis2 = 29.8;
    alignStarCount = 1;
    EXPECT_EQ(NStarComputeCorrection(c.useModel), 1);
    EXPECT_NEAR(pointingModelCoef[0], 0.5 * kD2R, 1e-12);
    EXPECT_NEAR(pointingModelCoef[1], -0.2 * kD2R, 1e-12);
    EXPECT_NEAR(set[0].corrAxis1, 150.5, 1e-9);
    EXPECT_NEAR(set[0].corrAxis2, 29.8, 1e-9);
  }
}

}  // namespace
