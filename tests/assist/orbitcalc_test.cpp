#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "assist/orbitcalc.h"
#include "astro/calendar.h"
#include "astro/precnut.h"
#include "ephem/comet.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Encke's elements of the worked example (Meeus, Astronomical Algorithms, Example 33.a).
CometRecord Encke() {
  CometRecord r;
  r.kind = kKindComet;
  std::strcpy(r.name, "2P/Encke");
  r.perihelionYear = 1990;
  r.perihelionMonth = 10;
  r.perihelionDay = 28.54502f;
  r.e = 0.8502196f;
  r.q = static_cast<float>(2.2091404 * (1.0 - 0.8502196));
  r.incl = 11.94524f;
  r.node = 334.75006f;
  r.peri = 186.23352f;
  r.h = 5.0f;
  r.g = 4.0f;
  return r;
}

// A comet whose perihelion falls days before 2024 March 5.
CometRecord PerihelionDaysBefore(int days) {
  CometRecord r = Encke();
  int y, mo, d, h, mi, s;
  JDToDate(DateTimeToJD(2024, 3, 5, 0, 0, 0, 0) - days, &y, &mo, &d, &h, &mi, &s);
  r.perihelionYear = static_cast<int16_t>(y);
  r.perihelionMonth = static_cast<int16_t>(mo);
  r.perihelionDay = static_cast<float>(d);
  std::snprintf(r.name, sizeof r.name, "C/%d days", days);
  return r;
}

CometMagEntry Entry(float magnitude, int day = 1, int hour = 0) {
  CometMagEntry e;
  e.magnitude = magnitude;
  e.year = 2024, e.month = 3, e.day = day, e.hour = hour;
  return e;
}

}  // namespace

TEST(OrbitMagnitude, CometsByTheStoredSlopeAndMinorPlanetsByTheHGLaw) {
  CometRecord comet;
  comet.kind = kKindComet;
  comet.h = 5, comet.g = 4;
  EXPECT_NEAR(CometMagnitude(&comet, 1.0f, 2.0f, 0.0f), 8.010, 5e-4);
  CometRecord ceres;
  ceres.kind = kKindMinorPlanet;
  ceres.h = 3.34f, ceres.g = 0.12f;
  EXPECT_NEAR(CometMagnitude(&ceres, 1.9f, 2.9f, 0.0f), 7.046, 5e-4);
  EXPECT_NEAR(CometMagnitude(&ceres, 1.9f, 2.9f, static_cast<float>(20 * kDeg)), 8.085, 5e-4);
  // New records take the usual slopes.
  EXPECT_FLOAT_EQ(NewCometRecord(true).g, 4.0f);
  EXPECT_FLOAT_EQ(NewCometRecord(false).g, 0.15f);
}

TEST(OrbitLists, LimitAndComparisons) {
  EXPECT_TRUE(ListedMagnitude(19.0));
  EXPECT_FALSE(ListedMagnitude(19.01));
  EXPECT_FALSE(ListedMagnitude(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(ListedMagnitude(-std::numeric_limits<double>::infinity()));
  struct {
    float a, b;
    int sign;
  } mags[] = {{8.004f, 8.009f, -1}, {8.0f, 8.0f, 0},     {8.0f, 8.02f, -1},
               {9.0f, 8.0f, 1},     {400.0f, -400.0f, 1}, {-400.0f, 400.0f, -1}};
  for (const auto& c : mags) {
    CometMagEntry a = Entry(c.a), b = Entry(c.b);
    const int r = CompareCometMag(&a, &b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;  // no 16-bit wrap at 400 magnitudes apart
  }
  CometMagEntry morning = Entry(5, 7, 3), evening = Entry(9, 7, 22), later = Entry(1, 8, 0);
  EXPECT_EQ(CompareCometDate(&morning, &evening), 0);
  EXPECT_LT(CompareCometDate(&evening, &later), 0);
}

TEST(OrbitLists, BrightestAndBestDatesOverRecords) {
  const OrbitDate date{2024, 3, 5, 0, 0};
  CometRecord faint = Encke();
  faint.h = 40;  // never bright enough
  CometRecord broken = Encke();
  broken.q = -1;  // no orbit: no position, no entry
  std::vector<CometRecord> records = {PerihelionDaysBefore(31), PerihelionDaysBefore(29), faint, broken};
  const std::vector<CometMagEntry> best = BuildBestDatesList(records, date);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(best[0].record, 1);
  // The closest approach lies within the bracket around the perihelion, here before the date.
  const double when = DateTimeToJD(best[0].year, best[0].month, best[0].day, 0, 0, 0, 0);
  EXPECT_GE(when, DateTimeToJD(2024, 3, 5, 0, 0, 0, 0) - 60);
  EXPECT_LT(when, DateTimeToJD(2024, 3, 5, 0, 0, 0, 0));

  const std::vector<CometMagEntry> bright = BuildBrightestList(records, date);
  ASSERT_EQ(bright.size(), 2u);
  EXPECT_LE(bright[0].magnitude, bright[1].magnitude);
  for (const auto& e : bright) EXPECT_LT(e.record, 2);
  EXPECT_TRUE(BuildBrightestList({}, date).empty());
}

// The lists' dates are local: 21:30 at UT + 1 h is 20:30 UT. The Brightest
// list's magnitudes are those of that UT moment (not of 21:30 UT), and a best
// date is the closest approach's UT moment an hour on, the date carried.
TEST(OrbitLists, TheListsTakeTheLocalTimeForWhatItIs) {
  const std::vector<CometRecord> records = {PerihelionDaysBefore(29), Encke()};
  const OrbitDate local{2024, 3, 5, 21, 30, 60}, ut{2024, 3, 5, 20, 30, 0}, wrong{2024, 3, 5, 21, 30, 0};
  const std::vector<CometMagEntry> a = BuildBrightestList(records, local), b = BuildBrightestList(records, ut),
                                   c = BuildBrightestList(records, wrong);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), c.size());
  ASSERT_FALSE(a.empty());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].magnitude, b[i].magnitude);
    EXPECT_NE(a[i].magnitude, c[i].magnitude);
    EXPECT_EQ(a[i].hour, 21);  // the row keeps the assistant's local time
  }
  const std::vector<CometMagEntry> bestLocal = BuildBestDatesList(records, local);
  const std::vector<CometMagEntry> bestUt = BuildBestDatesList(records, ut);
  ASSERT_EQ(bestLocal.size(), bestUt.size());
  ASSERT_FALSE(bestLocal.empty());
  for (size_t i = 0; i < bestLocal.size(); ++i) {
    const CometMagEntry& l = bestLocal[i];
    const CometMagEntry& u = bestUt[i];
    EXPECT_NEAR(DateTimeToJD(l.year, l.month, l.day, l.hour, l.minute, 0, 60),
                DateTimeToJD(u.year, u.month, u.day, u.hour, u.minute, 0, 0), 1.0 / 1440.0);
  }
}

TEST(OrbitEphemeris, RowsStepsAndTexts) {
  EXPECT_EQ(EphemerisRowCount(320, 1.0), 12);
  EXPECT_EQ(EphemerisRowCount(640, 2.0), 12);
  const std::vector<OrbitEphemerisRow> rows = BuildEphemerisRows(Encke(), OrbitDate{2024, 1, 31, 21, 0}, 90, 12, 60);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_DOUBLE_EQ(rows.back().jd - rows.front().jd, 11 * 90.0);
  EXPECT_EQ(rows[1].month, 4);  // 90 days after January 31 of a leap year: April 30
  EXPECT_EQ(rows[1].day, 30);

  char text[16];
  FormatElongation(179.9 * kDeg, text, sizeof text);
  EXPECT_STREQ(text, "179\xB0");
  struct {
    int step, y0, y, days;
  } drags[] = {{1, 100, 101, 0}, {1, 100, 102, 1}, {1, 102, 100, -1}, {7, 100, 103, 10}};
  for (const auto& d : drags) EXPECT_EQ(EphemerisDragDays(d.step, d.y0, d.y), d.days) << d.y0 << "->" << d.y;
}

TEST(OrbitEphemeris, EnckeAtThePublishedPlace) {
  // 1990 October 6.0: alpha 10h34m14.151s, delta +19 09' 30.58" (J2000), here of the row's equinox.
  const std::vector<OrbitEphemerisRow> rows = BuildEphemerisRows(Encke(), OrbitDate{1990, 10, 6, 0, 0}, 1, 1, 0);
  ASSERT_TRUE(rows[0].placed);
  const double ra = 158.558965 * kDeg, dec = 19.158495 * kDeg;
  const double j2000[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  double ofDate[3];
  Precession(2451545.0, j2000, rows[0].jd, ofDate);
  const double wantRa = std::atan2(ofDate[1], ofDate[0]) / kDeg, wantDec = std::asin(ofDate[2]) / kDeg;
  EXPECT_NEAR(rows[0].ra * 15.0, wantRa, 2.0 / 60.0 / std::cos(dec));
  EXPECT_NEAR(rows[0].dec, wantDec, 2.0 / 60.0);
  EXPECT_GT(std::fabs(rows[0].ra * 15.0 - 158.558965), 2.0 / 60.0);  // the precession to 1990 is visible
}

TEST(OrbitEditor, FieldsIntoRecords) {
  int day, hour, minute;
  SplitEpochDay(15.75, &day, &hour, &minute);
  EXPECT_EQ(day, 15);
  EXPECT_EQ(hour, 18);
  EXPECT_EQ(minute, 0);

  CometRecord rec = NewCometRecord(false);
  rec.g = 0.25f;
  rec.number = 433;
  ElementFields f;
  std::strcpy(f.name, "(433) Eros");
  f.year = 2024, f.month = 10, f.day = 15.75, f.value = 1.458, f.meanAnomaly = 10, f.e = 1.0;
  ApplyElementFields(f, false, &rec);
  EXPECT_EQ(rec.kind, kKindMinorPlanet);
  EXPECT_FLOAT_EQ(rec.q, 0.0f);  // e = 1
  EXPECT_FLOAT_EQ(static_cast<float>(rec.epochJD), static_cast<float>(DateTimeToJD(2024, 10, 15, 18, 0, 0, 0)));
  EXPECT_FLOAT_EQ(rec.g, 0.25f);  // kept
  EXPECT_EQ(rec.number, 433);
  EXPECT_EQ(rec.reserved2, 1);    // the user's record

  f.e = 0.2;
  ApplyElementFields(f, true, &rec);
  EXPECT_EQ(rec.kind, kKindComet);
  EXPECT_FLOAT_EQ(rec.q, 1.458f);
  EXPECT_EQ(rec.perihelionYear, 2024);
  EXPECT_FLOAT_EQ(rec.perihelionDay, 15.75f);
}

TEST(Orbit3D, OrbitKindsAndWhatIsDrawn) {
  float planets[11][3] = {};
  for (int i = 2; i <= 10; ++i) planets[i][0] = static_cast<float>(i);
  Orbit3DObject scene[kOrbit3DCount];
  const double jd = DateTimeToJD(2024, 3, 5, 0, 0, 0, 0);
  CometRecord comet = Encke();
  comet.e = 0.95f;
  BuildOrbit3DScene(&comet, jd, planets, 5, scene);
  EXPECT_EQ(scene[1].kind, kOrbitNearParabolic);
  EXPECT_NEAR(scene[1].q, comet.q, 1e-6);  // drawn as a circle of radius q
  EXPECT_EQ(scene[1].a, 0);                // no ellipse from a and b
  EXPECT_TRUE(Orbit3DDrawn(scene[1], 1));
  EXPECT_STREQ(scene[10].name, "Earth");
  // At 32 pixels per AU the orbits beyond Saturn are left out.
  for (int i = 2; i <= 9; ++i) EXPECT_EQ(Orbit3DDrawn(scene[i], i), i <= 6) << scene[i].name;

  comet.e = 1.2f;
  BuildOrbit3DScene(&comet, jd, planets, 1, scene);
  EXPECT_EQ(scene[1].kind, kOrbitHyperbolic);
  EXPECT_GT(scene[1].sunDistance, 0.0f);  // its place, without an orbit line
  // At 2 pixels per AU every orbit fits, but the small ones (10 px or less,
  // Jupiter's 5.2 AU included) are skipped.
  for (int i = 2; i <= 9; ++i) EXPECT_EQ(Orbit3DDrawn(scene[i], i), i >= 6) << scene[i].name;

  // Far places stay far, clamped before drawing.
  double view[9];
  ViewMatrix(0, 0, 0, view);
  const double far[3] = {1e30, -1e30, 0};
  int x = 0, y = 0;
  ProjectOrbitPoint(view, far, 7, 120, 160, &x, &y);
  EXPECT_GT(x, 120);
  EXPECT_GT(y, 160);
}
