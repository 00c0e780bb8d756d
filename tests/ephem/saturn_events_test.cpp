// Events of the satellites of Saturn: the disk test, the event codes and
// whole-day scans of the sampled store.
#include "ephem/saturn_events.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ephem/saturn_moons.h"

namespace {

constexpr double kListStep = 1.1 / 7.0;
constexpr double kScanStep = 7.0 / 1440.0;  // the event list's seven minutes

struct SamplesFreedAtEnd {
  ~SamplesFreedAtEnd() { FreeSaturnMoonSamples(); }
};

TEST(ClassifyAgainstDisk, OutlineAndSides) {
  const double polar = 1.0 / 1.108601;
  const struct {
    double x, y, z;
    bool front, back;
  } cases[] = {
      {0.0, 0.0, -5.0, true, false},          // in front
      {0.3, 0.5 * polar, 2.0, false, true},   // behind
      {0.5, 0.5, 0.0, false, true},           // Z exactly 0 counts as behind
      {1.0, 0.0, -3.0, false, false},         // on the outline: outside
      {-1.0, 0.0, 3.0, false, false},
      {0.0, 0.95, -3.0, false, false},        // inside the unit circle, outside the flattened globe
      {0.0, 0.89, -3.0, true, false},
      {10.0, 3.0, 1.0, false, false},         // far
      {NAN, 0.0, -1.0, false, false},         // no position is no event
  };
  for (const auto& c : cases) {
    SaturnMoonState st = {c.x, c.y, c.z, 1, 1, 0, 0};
    ClassifyAgainstDisk(&st);
    EXPECT_EQ(st.inFront, c.front) << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(st.behind, c.back) << c.x << " " << c.y << " " << c.z;
  }
}

TEST(ClassifySaturnMoonEvents, CodesAndPrecedence) {
  SamplesFreedAtEnd guard;
  ASSERT_TRUE(SampleSaturnMoons(2451545.0, kListStep, kBodySaturn));
  // One fixture per moon: constant samples, so every instant reads them.
  struct View {
    double x, y, z;
  };
  const View far = {8.0, 2.0, 1.0}, front = {0.2, 0.1, -4.0}, back = {0.2, 0.1, 4.0}, edge = {0.2, 0.1, 0.0};
  const struct {
    View earth, sun;
    int code;
  } cases[][5] = {
      {{far, far, kSaturnNoEvent},
       {front, far, kSaturnTransit},
       {front, front, kSaturnTransitShadow},
       {far, front, kSaturnShadow},
       {back, far, kSaturnOccultation}},
      {{back, back, kSaturnEclipse},      // behind and in the shadow: eclipse
       {back, front, kSaturnOccultation}, // occultation hides a shadow on the disk
       {front, back, kSaturnEclipse},
       {edge, far, kSaturnOccultation},   // Z = 0 seen from the Earth
       {far, edge, kSaturnEclipse}},      // Z = 0 seen from the Sun
  };
  SaturnMoonSampleStore& s = saturnMoonSamples;
  for (const auto& group : cases) {
    for (int m = 0; m < 5; m++) {
      for (int k = 0; k < kSaturnSampleCount; k++) {
        const int at = m * kSaturnSampleCount + k;
        s.earthX[at] = group[m].earth.x;
        s.earthY[at] = group[m].earth.y;
        s.earthZ[at] = group[m].earth.z;
        s.sunX[at] = group[m].sun.x;
        s.sunY[at] = group[m].sun.y;
        s.sunZ[at] = group[m].sun.z;
      }
    }
    int codes[5] = {-1, -1, -1, -1, -1};
    ASSERT_TRUE(ClassifySaturnMoonEvents(s.epochs[0] + 0.37, codes));
    for (int m = 0; m < 5; m++) EXPECT_EQ(codes[m], group[m].code) << "moon " << m + 1;
  }
}

TEST(ClassifySaturnMoonEvents, EmptyStoreReadsNoEvent) {
  FreeSaturnMoonSamples();
  int codes[5] = {3, 3, 3, 3, 3};
  EXPECT_FALSE(ClassifySaturnMoonEvents(2451545.0, codes));
  for (int c : codes) EXPECT_EQ(c, kSaturnNoEvent);
  SaturnMoonState states[5];
  states[2].inFront = 1;
  EXPECT_FALSE(SaturnMoonDiskStates(2451545.0, states));
  EXPECT_EQ(states[2].inFront, 0);
  double v[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_FALSE(SaturnMoonFromSamples(2451545.0, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
  EXPECT_EQ(v[0], 9.0);
}

TEST(SaturnMoonFromSamples, MoonOutOfRangeWritesNothing) {
  SamplesFreedAtEnd guard;
  ASSERT_TRUE(SampleSaturnMoons(2451545.0, kListStep, kBodySaturn));
  for (int moon : {0, 6, -1}) {
    double v[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(SaturnMoonFromSamples(2451545.5, moon, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_EQ(v[0], 9.0);
  }
}

// Scans `days` days from jd0 the way the event list does (a fresh store for
// each day, seven-minute steps) and records, per moon, whether each code
// occurred and the longest unbroken run of transit codes (1 or 2), in hours.
struct Scan {
  bool seen[5][6] = {};
  double longestTransitHours[5] = {};
};
Scan ScanDays(double jd0, int days) {
  Scan scan;
  double run[5] = {};
  for (int d = 0; d < days; d++) {
    EXPECT_TRUE(SampleSaturnMoons(jd0 + d, kListStep, kBodySaturn));
    for (double jd = jd0 + d; jd < jd0 + d + 1.0; jd += kScanStep) {
      int codes[5];
      EXPECT_TRUE(ClassifySaturnMoonEvents(jd, codes));
      for (int m = 0; m < 5; m++) {
        scan.seen[m][codes[m]] = true;
        const bool transit = codes[m] == kSaturnTransit || codes[m] == kSaturnTransitShadow;
        run[m] = transit ? run[m] + kScanStep * 24.0 : 0.0;
        if (run[m] > scan.longestTransitHours[m]) scan.longestTransitHours[m] = run[m];
      }
    }
  }
  FreeSaturnMoonSamples();
  return scan;
}

TEST(ClassifySaturnMoonEvents, NearTheRingPlaneCrossingEveryInnerMoonPasses) {
  // 2009 August: the rings edge-on to the Earth and the Sun, so every inner
  // moon crosses the disk each revolution. A central crossing lasts 2 R / v:
  // Tethys (4.88 radii, 1.888 days) about 2.9 hours, Dione about 3.5 hours;
  // the seven-minute scan and the off-centre chords allow from 2 hours up.
  const Scan scan = ScanDays(2455050.5, 5);  // 2009 August 8 .. 12
  for (int m = 0; m < 4; m++) {
    EXPECT_TRUE(scan.seen[m][kSaturnTransit] || scan.seen[m][kSaturnTransitShadow]) << "moon " << m + 1;
    EXPECT_TRUE(scan.seen[m][kSaturnOccultation] || scan.seen[m][kSaturnEclipse]) << "moon " << m + 1;
  }
  EXPECT_GT(scan.longestTransitHours[1], 2.0);
  EXPECT_LT(scan.longestTransitHours[1], 3.2);
  EXPECT_GT(scan.longestTransitHours[2], 2.0);
  EXPECT_LT(scan.longestTransitHours[2], 3.8);
}

TEST(ClassifySaturnMoonEvents, WideOpenRingsKeepTheMoonsOffTheDisk) {
  // 2003 January: the rings open by 26 degrees; even Enceladus passes 1.7
  // radii north and south of the centre, so nothing happens.
  const Scan scan = ScanDays(2452640.5, 3);
  for (int m = 0; m < 5; m++) {
    for (int code = 1; code <= 5; code++) EXPECT_FALSE(scan.seen[m][code]) << "moon " << m + 1 << " code " << code;
  }
}

TEST(SaturnMoonEventName, ListTexts) {
  EXPECT_STREQ(SaturnMoonEventName(kSaturnNoEvent), "No event");
  EXPECT_STREQ(SaturnMoonEventName(kSaturnTransitShadow), "Transit+Shadow");
  EXPECT_STREQ(SaturnMoonEventName(kSaturnOccultation), "Occultation");
  EXPECT_STREQ(SaturnMoonEventName(6), "");
}

}  // namespace
