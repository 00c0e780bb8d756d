#include "scope/align.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/pointmodel.h"
#include "mount_sim.h"

namespace {

using namespace mountsim;

std::string lastField;
void RecordField(int id, const char* text) {
  if (id == kAlignErrorField) lastField = text;
}

void ResetModel() {
  alignValid = 0;
  mountErrors[0] = mountErrors[1] = mountErrors[2] = 0;
  axis1ZeroOffset = axis2ZeroOffset = 0;
  alignRefTime = 0;
  SetPlatformMode(0);
  ClearPointingModel();
}

class Align : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultPrefs();
    prefs.scopeDrive = 0;
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    ResetModel();
    alignFieldSetter = RecordField;
    lastField.clear();
  }
  void TearDown() override {
    alignFieldSetter = nullptr;
    ResetModel();
    platform::ResetClock();
  }
};


}  // namespace

TEST_F(Align, TwoStarsReproduceAThirdStar) {
  prefs.mountType = 1;
  AltAzMount mount;
  // Reference 20:00:00, the stars read 10 and 25 minutes later.
  AlignStar s1 = mount.Star(80.0, 45.0, 300.0 + 2.5);
  AlignStar s2 = mount.Star(200.0, 10.0, 300.0 + 6.25);
  ASSERT_EQ(TwoStarAlign("20:00:00", &s1, &s2), 1);
  EXPECT_TRUE(IsAligned());

  // Third stars across the sky and over the next hours, before and after the
  // reference time: the model is an exact rotation, so only rounding remains
  // (1e-6 deg is far above double rounding on unit vectors).
  // The clock runs past midnight for the last star: 01:20 is 5 h 20 min on.
  const double third[][4] = {
      {140.0, 30.0, 310.0, 310.0}, {20.0, 70.0, 330.0, 330.0}, {250.0, -10.0, 345.0, 345.0}, {5.0, 60.0, 20.0, 380.0}};
  for (const auto& t : third) {
    SCOPED_TRACE(t[0]);
    AlignStar star;
    star.ra = t[0];
    star.dec = t[1];
    star.time = t[2];
    SkyToScope(&star);
    double axis1, axis2;
    mount.Read(t[0], t[1], t[3], &axis1, &axis2);
    EXPECT_NEAR(AngleDiff(star.modelAxis1 * kR2D, axis1), 0.0, 1e-6);
    EXPECT_NEAR(star.modelAxis2 * kR2D, axis2, 1e-6);

    // And back: the reading gives the star's place; the right ascension is
    // never negative but may pass 24 h.
    double ra = -1, dec = -99;
    ASSERT_EQ(ScopeToSky(t[2], axis1, axis2, &ra, &dec), 1);
    EXPECT_GE(ra, 0.0);
    EXPECT_NEAR(AngleDiff(ra * 15.0, t[0]), 0.0, 1e-6);
    EXPECT_NEAR(dec, t[1], 1e-6);
  }
}

TEST_F(Align, FailedSolutions) {
  prefs.mountType = 1;
  AltAzMount mount;
  // Same readings at the same time: parallel telescope directions.
  AlignStar s1 = mount.Star(80.0, 45.0, 300.0);
  AlignStar same = s1;
  EXPECT_EQ(TwoStarAlign("20:00:00", &s1, &same), 0);
  EXPECT_FALSE(IsAligned());
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "Please, fill all values\n");

  // Different readings but one sky position: refused without a message, and a
  // previous solution does not survive.
  AlignStar s2 = mount.Star(200.0, 10.0, 306.0);
  ASSERT_EQ(TwoStarAlign("20:00:00", &s1, &s2), 1);
  AlignStar skySame = s1;
  skySame.axis1 += 30;
  EXPECT_EQ(TwoStarAlign("20:00:00", &s1, &skySame), 0);
  EXPECT_FALSE(IsAligned());
  EXPECT_EQ(platform::RecordedBoxes().size(), 1u);

  // Without a solution the conversions leave their outputs alone.
  AlignStar star;
  star.modelAxis1 = 1.25;
  SkyToScope(&star);
  EXPECT_EQ(star.modelAxis1, 1.25);
  double ra = 7, dec = 8;
  EXPECT_EQ(ScopeToSky(0, 10, 20, &ra, &dec), 0);
  EXPECT_EQ(ra, 7);
  EXPECT_EQ(dec, 8);
}

TEST_F(Align, WhenTheSkyTurns) {
  // Star times rotate the sky by the sidereal rate on an alt-az mount or with
  // an encoder box, and not on an equatorial mount with a computerised drive.
  struct Case {
    int mountType, drive;
    bool turns;
  };
  const Case cases[] = {{0, 2, false}, {0, 0, false}, {0, 1, true}, {1, 2, true}, {2, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mountType * 100 + c.drive);
    prefs.mountType = c.mountType;
    prefs.scopeDrive = c.drive;
    AlignStar s1, s2;
    s1.ra = 80;
    s1.dec = 45;
    s1.time = 302;
    s1.axis1 = 130;
    s1.axis2 = 40;
    s2.ra = 200;
    s2.dec = 10;
    s2.time = 305;
    s2.axis1 = 250;
    s2.axis2 = 15;
    ASSERT_EQ(TwoStarAlign("20:00:00", &s1, &s2), 1);

    const double delta = 20.0;  // degrees of clock, 1h20m
    AlignStar later, shifted, before, wrapped;
    later.ra = shifted.ra = before.ra = wrapped.ra = 140.0;
    later.dec = shifted.dec = before.dec = wrapped.dec = 30.0;
    later.time = 300.0 + delta;
    shifted.time = wrapped.time = 300.0;
    shifted.ra -= c.turns ? kRate * delta : 0.0;
    // Read before the reference time: the elapsed angle counts a full turn on.
    before.time = 300.0 - delta;
    wrapped.ra -= c.turns ? kRate * (360.0 - delta) : 0.0;
    for (AlignStar* s : {&later, &shifted, &before, &wrapped}) SkyToScope(s);
    EXPECT_NEAR(later.modelAxis1, shifted.modelAxis1, 1e-12);
    EXPECT_NEAR(later.modelAxis2, shifted.modelAxis2, 1e-12);
    EXPECT_NEAR(before.modelAxis1, wrapped.modelAxis1, 1e-12);
    EXPECT_NEAR(before.modelAxis2, wrapped.modelAxis2, 1e-12);
  }
}

TEST_F(Align, PlatformMode) {
  ResetPlatform();
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "ResetPlatform\nPlatFormMode is not activated.");
  EXPECT_EQ(platformOffset, 0.0);

  alignRefTime = 300.0 * kD2R;  // 20:00:00
  SetPlatformMode(1);
  EXPECT_EQ(GetPlatformMode(), 1);
  EXPECT_EQ(alignSiderealRate, 0.0);
  platform::UseManualClock({2024, 3, 1, 21, 30, 0});
  ResetPlatform();
  EXPECT_NEAR(platformOffset, kRate * 22.5 * kD2R, 1e-12);

  // With the platform the sky keeps still: star times no longer matter, the
  // reset offset turns it once.
  prefs.mountType = 1;
  AlignStar s1, s2, a, b;
  s1.ra = 80, s1.dec = 45, s1.time = 302, s1.axis1 = 130, s1.axis2 = 40;
  s2.ra = 200, s2.dec = 10, s2.time = 305, s2.axis1 = 250, s2.axis2 = 15;
  ASSERT_EQ(TwoStarAlign("20:00:00", &s1, &s2), 1);
  a.ra = b.ra = 140, a.dec = b.dec = 30, a.time = 301, b.time = 340;
  SkyToScope(&a);
  SkyToScope(&b);
  EXPECT_NEAR(a.modelAxis1, b.modelAxis1, 1e-12);

  SetPlatformMode(0);
  EXPECT_EQ(platformOffset, 0.0);
  EXPECT_EQ(alignSiderealRate, kRate);
}

TEST_F(Align, CorrectMountErrorsInvertsTheErrorModel) {
  mountErrors[0] = 0.002;
  mountErrors[1] = -0.0015;
  mountErrors[2] = 0.001;
  const double dirs[][2] = {{0.3, 0.2}, {2.5, 1.1}, {4.0, -0.4}, {5.9, 0.8}};
  for (const auto& d : dirs) {
    double a2 = d[1], a1 = d[0];
    CorrectMountErrors(&a2, &a1);
    // The corrected axes point the faulty mount along the error-free
    // direction; the correction is first order, so Z^2 ~ 1e-5 remains.
    const double want[3] = {std::cos(d[0]) * std::cos(d[1]), std::sin(d[0]) * std::cos(d[1]), std::sin(d[1])};
    const double got[3] = {ScopeDirectionL(a2, a1), ScopeDirectionM(a2, a1), std::sin(a2 + mountErrors[2])};
    for (int i = 0; i < 3; i++) EXPECT_NEAR(got[i], want[i], 1e-5);
    EXPECT_GE(a1, 0.0);
  }
  // Zero offsets are subtracted without wrapping.
  mountErrors[0] = mountErrors[1] = mountErrors[2] = 0;
  axis1ZeroOffset = 0.5;
  axis2ZeroOffset = 0.25;
  double a2 = 0.1, a1 = 0.2;
  CorrectMountErrors(&a2, &a1);
  EXPECT_NEAR(a1, -0.3, 1e-15);
  EXPECT_NEAR(a2, -0.15, 1e-15);
}

TEST_F(Align, NStarFitFindsTheMountErrors) {
  prefs.mountType = 1;
  AltAzMount mount;
  mount.z[0] = 0.4 * kD2R;
  mount.z[1] = -0.3 * kD2R;
  mount.z[2] = 0.0;
  AlignStar s1 = mount.Star(80.0, 45.0, 302.5);
  AlignStar s2 = mount.Star(200.0, 10.0, 306.25);
  std::vector<AlignStar> stars;
  const double sky[][2] = {{140, 30}, {20, 70}, {250, -10}, {100, 20}, {180, 50}, {60, 15}, {300, 40}, {220, 60}};
  for (int i = 0; i < 8; i++) stars.push_back(mount.Star(sky[i][0], sky[i][1], 303.0 + i));

  const double before = EvaluateAlignment("20:00:00", &s1, &s2, stars.data(), 8) * kR2D;
  ASSERT_GT(before, 0.05);
  const int evaluations = NStarAlign("20:00:00", &s1, &s2, stars.data(), 8);
  EXPECT_GT(evaluations, 5);
  // The coordinate search sweeps each term once per step size, so it settles
  // near the true terms rather than on them: a tenth of a degree here, and the
  // mean error falls from 0.5 deg to about 0.03 deg.
  EXPECT_NEAR(mountErrors[0] * kR2D, 0.4, 0.1);
  EXPECT_NEAR(mountErrors[1] * kR2D, -0.3, 0.1);
  EXPECT_NEAR(mountErrors[2] * kR2D, 0.0, 0.1);
  const double after = MeanAlignmentError(stars.data(), 8) * kR2D;
  EXPECT_LT(after, before / 10);
  for (const AlignStar& s : stars) {
    EXPECT_NEAR(AngleDiff(s.corrAxis1, s.readAxis1), 0.0, 0.06);
    EXPECT_NEAR(s.corrAxis2, s.readAxis2, 0.06);
  }
  ASSERT_FALSE(platform::RecordedBoxes().empty());
  const std::string report = platform::RecordedBoxes().back().text;
  EXPECT_EQ(report.rfind("Converge in " + std::to_string(evaluations) + " iteration\nz0 :", 0), 0u) << report;
  EXPECT_NE(report.find("\nz2 :"), std::string::npos);
  EXPECT_FALSE(lastField.empty());
}

TEST_F(Align, NStarZeroOffsetsMoveCorrectionsOntoReadings) {
  // An error-free mount whose encoders read shifted on both axes for every
  // star but the two alignment stars (as after an encoder slip). After the
  // fit, what the GoTo sends leaves residuals centred on zero on both axes,
  // whichever side of zero the shift lies and on either mount.
  for (int mountType : {0, 1}) {
    for (double sign : {1.0, -1.0}) {
      SCOPED_TRACE(mountType * 10 + (sign > 0));
      ResetModel();
      prefs.mountType = mountType;
      prefs.scopeDrive = 1;  // an encoder box, so the equatorial sky turns too
      AltAzMount mount;
      if (mountType == 0) {
        mount.equatorial = true;
        mount.latitude = 90.0;
      }
      AlignStar s1 = mount.Star(80.0, 45.0, 302.5);
      AlignStar s2 = mount.Star(200.0, 10.0, 306.25);
      std::vector<AlignStar> stars;
      const double sky[][2] = {{140, 30}, {20, 70}, {250, -10}, {100, 20}, {180, 50}};
      for (int i = 0; i < 5; i++) {
        AlignStar s = mount.Star(sky[i][0], sky[i][1], 303.0 + i);
        s.readAxis1 += 0.2 * sign;
        s.readAxis2 -= 0.3 * sign;
        stars.push_back(s);
      }
      NStarAlign("20:00:00", &s1, &s2, stars.data(), 5);
      double lo1 = 1e9, hi1 = -1e9, lo2 = 1e9, hi2 = -1e9;
      for (const AlignStar& s : stars) {
        // What the GoTo sends for this star after the fit.
        AlignStar copy = s;
        SkyToScope(&copy);
        double a1 = mountType ? 6.283185307179586 - copy.modelAxis1 : copy.modelAxis1;
        double a2 = copy.modelAxis2;
        CorrectMountErrors(&a2, &a1);
        const double sent1 = mountType ? 360.0 - a1 * kR2D : a1 * kR2D;
        const double d1 = AngleDiff(sent1, s.readAxis1), d2 = a2 * kR2D - s.readAxis2;
        lo1 = std::min(lo1, d1), hi1 = std::max(hi1, d1), lo2 = std::min(lo2, d2), hi2 = std::max(hi2, d2);
      }
      // The offsets centre each axis' residual range on zero.
      EXPECT_NEAR(lo1 + hi1, 0.0, 1e-9);
      EXPECT_NEAR(lo2 + hi2, 0.0, 1e-9);
      EXPECT_LT(hi2 - lo2, 0.6);
    }
  }
}

TEST_F(Align, ErrorMeasuresAndTheirField) {
  EXPECT_EQ(MeanAlignmentError(nullptr, 0), 0.0);
  EXPECT_EQ(ShowAlignmentError(nullptr, 0), 0.0);
  EXPECT_EQ(lastField, "No stars");

  AlignStar stars[2];
  stars[0].modelAxis1 = 10.0;
  stars[0].readAxis1 = 10.3;
  stars[0].modelAxis2 = 20.0;
  stars[0].readAxis2 = 20.4;  // 0.5 deg off
  stars[1].modelAxis1 = 50.0;
  stars[1].readAxis1 = 50.0;
  stars[1].modelAxis2 = 30.0;
  stars[1].readAxis2 = 30.0;
  prefs.decFormat = 0;
  EXPECT_NEAR(ShowAlignmentError(stars, 2), 0.25, 1e-9);
  EXPECT_EQ(lastField.rfind("0.25", 0), 0u) << lastField;

  prefs.alignMethod = 1;  // External: the pointing-model residual
  EXPECT_NEAR(ShowAlignmentError(stars, 2), 0.25, 1e-9);
}

TEST_F(Align, StarFromTypedText) {
  AlignStar s;
  s.dec = 11;
  AlignStarFromText(&s, "20:30:00", "05:34:30", "", "123:30:00", "-05:30:00", "A name longer than nineteen");
  EXPECT_DOUBLE_EQ(s.time, 307.5);
  EXPECT_DOUBLE_EQ(s.ra, 83.625);
  EXPECT_EQ(s.dec, 11);  // empty text keeps the field
  EXPECT_DOUBLE_EQ(s.axis1, 123.5);
  EXPECT_DOUBLE_EQ(s.axis2, -5.5);
  EXPECT_EQ(std::string(s.name), "A name longer than ");

  AlignStar untouched;
  AlignStarFromText(&untouched, "20:30:00", "05:34:30", "10", "1", "2", nullptr);
  EXPECT_EQ(untouched.time, 0.0);
}

TEST_F(Align, RecordLayout) {
  AlignStar s;
  s.number = -1;
  std::snprintf(s.name, sizeof s.name, "Vega");
  s.time = 1.5;
  s.siderealTime = 18.25;
  s.catalog = 28;
  s.corrAxis2 = -2.0;
  uint8_t bytes[kAlignStarBytes];
  AlignStarToBytes(s, bytes);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(std::memcmp(bytes + 4, "Vega", 5), 0);
  double d;
  std::memcpy(&d, bytes + 24, 8);  // the test host is little-endian like the file
  EXPECT_EQ(d, 1.5);
  std::memcpy(&d, bytes + 112, 8);
  EXPECT_EQ(d, 18.25);
  std::memcpy(&d, bytes + 104, 8);
  EXPECT_EQ(d, -2.0);
  EXPECT_EQ(bytes[120], 28);

  std::memset(bytes + 4, 'x', 20);  // an unterminated name stays within its field
  AlignStar back = AlignStarFromBytes(bytes);
  EXPECT_EQ(std::strlen(back.name), 19u);
  EXPECT_EQ(back.number, -1);
  EXPECT_EQ(back.siderealTime, 18.25);
  EXPECT_EQ(back.catalog, 28);
}
