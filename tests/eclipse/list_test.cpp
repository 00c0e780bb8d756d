// The eclipse list.
#include "eclipse/eclipselist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <span>
#include <vector>

#include "astro/calendar.h"
#include "published.h"

namespace {

class EclipseListTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeEclipseList(&list_); }
  EclipseRecord* list_ = nullptr;
};

struct Expect {
  int body;
  EclipseType type;
  int year, month, day;
};

void CheckList(const EclipseRecord* list, int n, const std::vector<Expect>& want) {
  ASSERT_EQ(n, static_cast<int>(want.size()));
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(testing::Message() << "entry " << i);
    EXPECT_EQ(list[i].body, want[i].body);
    EXPECT_EQ(list[i].type, want[i].type);
    EXPECT_EQ(list[i].year, want[i].year);
    EXPECT_EQ(list[i].month, want[i].month);
    EXPECT_EQ(list[i].day, want[i].day);
    EXPECT_EQ(list[i].separation, -1);
    if (list[i].body == 1) {
      EXPECT_EQ(list[i].duration, 0);
    }
  }
}

TEST_F(EclipseListTest, TwelveEclipsesFrom2024) {
  const int n = BuildEclipseList(&list_, 12, 2024, 1, 1, 0.0);
  CheckList(list_, n,
            {{0, kEclipsePenumbral, 2024, 3, 25}, {1, kEclipseTotal, 2024, 4, 8},   {0, kEclipsePartial, 2024, 9, 18},
             {1, kEclipseAnnular, 2024, 10, 2},   {0, kEclipseTotal, 2025, 3, 14},  {1, kEclipsePartial, 2025, 3, 29},
             {0, kEclipseTotal, 2025, 9, 7},      {1, kEclipsePartial, 2025, 9, 21}, {1, kEclipseAnnular, 2026, 2, 17},
             {0, kEclipseTotal, 2026, 3, 3},      {1, kEclipseTotal, 2026, 8, 12},  {0, kEclipsePartial, 2026, 8, 28}});

  // Durations of the longest phase that occurs, against the published ones
  // (penumbral 4h39m, partial 1h03m, totality 1h05m). The lunation series
  // give the contacts to a couple of minutes; the partial phase of 2024
  // September 18 is so shallow (umbral magnitude 0.08) that its length moves
  // by minutes for 0.001 in gamma, hence its wider margin.
  EXPECT_NEAR(list_[0].duration, 4 * 3600 + 39 * 60, 180);
  EXPECT_NEAR(list_[2].duration, 63 * 60, 300);
  EXPECT_NEAR(list_[4].duration, 65 * 60, 180);
}

TEST_F(EclipseListTest, FilteredLists) {
  int n = BuildEclipseList(&list_, 4, 2024, 1, 1, 4.0);
  CheckList(list_, n,
            {{1, kEclipseTotal, 2024, 4, 8},
             {1, kEclipseTotal, 2026, 8, 12},
             {1, kEclipseTotal, 2027, 8, 2},
             {1, kEclipseTotal, 2028, 7, 22}});
  n = BuildEclipseList(&list_, 4, 2024, 1, 1, -1.0);
  CheckList(list_, n,
            {{0, kEclipsePenumbral, 2024, 3, 25},
             {0, kEclipsePenumbral, 2027, 2, 20},
             {0, kEclipsePenumbral, 2027, 8, 17},
             {0, kEclipsePenumbral, 2030, 12, 9}});
  EXPECT_GT(list_[1].duration, 3600);
  n = BuildEclipseList(&list_, 4, 2024, 1, 1, -4.0);
  CheckList(list_, n,
            {{0, kEclipseTotal, 2025, 3, 14},
             {0, kEclipseTotal, 2025, 9, 7},
             {0, kEclipseTotal, 2026, 3, 3},
             {0, kEclipseTotal, 2028, 12, 31}});
}

// The shortest total lunar eclipse of the century (NASA: umbral magnitude
// 1.0008, totality 11:57:54 to 12:02:37 UT, 4m43s) and a hybrid eclipse
// under the filter of the total ones, shown as "Hybrid".
TEST_F(EclipseListTest, MarginalTotalityAndHybrids) {
  int n = BuildEclipseList(&list_, 1, 2015, 3, 25, -4.0);
  CheckList(list_, n, {{0, kEclipseTotal, 2015, 4, 4}});
  // So grazing a totality is long or short by 20 s for each arc second of
  // the shadow's radius.
  EXPECT_NEAR(list_[0].duration, 283, 60);
  n = BuildEclipseList(&list_, 1, 2023, 4, 1, 4.0);
  CheckList(list_, n, {{1, kEclipseHybrid, 2023, 4, 20}});
}

TEST_F(EclipseListTest, WalkThroughLunationZeroStaysInOrder) {
  const int n = BuildEclipseList(&list_, 6, 1999, 1, 1, 4.0);
  ASSERT_EQ(n, 6);
  EXPECT_EQ(list_[0].year, 1999);
  EXPECT_EQ(list_[0].month, 8);
  EXPECT_EQ(list_[0].day, 11);
  for (int i = 1; i < n; ++i) {
    const double prev = DateTimeToJD(list_[i - 1].year, list_[i - 1].month, list_[i - 1].day, 0, 0, 0, 0);
    const double cur = DateTimeToJD(list_[i].year, list_[i].month, list_[i].day, 0, 0, 0, 0);
    EXPECT_GT(cur, prev + 100.0) << "entry " << i;
  }
}

TEST_F(EclipseListTest, StartInsideALunationKeepsLaterEclipses) {
  // The full moon of 2024 March 25 belongs to the lunation before the one
  // nearest 2024 March 20; it still comes first.
  int n = BuildEclipseList(&list_, 2, 2024, 3, 20, 0.0);
  CheckList(list_, n, {{0, kEclipsePenumbral, 2024, 3, 25}, {1, kEclipseTotal, 2024, 4, 8}});
  // Nothing before the start date.
  n = BuildEclipseList(&list_, 1, 2024, 4, 9, 0.0);
  CheckList(list_, n, {{0, kEclipsePartial, 2024, 9, 18}});
}

TEST_F(EclipseListTest, NothingWantedGivesAnEmptyList) {
  BuildEclipseList(&list_, 2, 2024, 1, 1, 0.0);
  EXPECT_EQ(BuildEclipseList(&list_, 0, 2024, 1, 1, 0.0), 0);
  EXPECT_EQ(list_, nullptr);
}

// Every lunar eclipse of 1900 to 2100 in one list started on 1900 January 1,
// against the Swiss Ephemeris' list (tests/eclipse/data/lunar_reference.py):
// no full moon that misses the penumbra is listed, and every eclipse the
// reference finds is, with its kind. The one eclipse left out is 2027 July
// 18 and 2096 June 6, of penumbral magnitude 0.002 and 0.005 by the
// reference: the lunation series, good to a few seconds of arc, puts the
// Moon's limb just outside the penumbra.
TEST_F(EclipseListTest, LunarEclipsesOf1900To2100AgainstTheSwissEphemeris) {
  struct Reference {
    int year, month, day, hour, minute, kind;
    double penumbral, umbral;
  };
  static const Reference kReference[] = {
#include "data/lunar_reference.inc"
  };
  const int n = BuildEclipseList(&list_, 1000, 1900, 1, 1, 0.0);
  ASSERT_EQ(n, 1000);
  ASSERT_GT(list_[n - 1].year, 2100);
  auto jdOf = [](int year, int month, int day, int hour, int minute) {
    return DateTimeToJD(year, month, day, hour, minute, 0, 0);
  };
  std::vector<bool> listed(std::size(kReference), false);
  for (int i = 0; i < n && list_[i].year <= 2100; ++i) {
    const EclipseRecord& r = list_[i];
    if (r.body != 0) continue;
    SCOPED_TRACE(testing::Message() << r.year << "-" << r.month << "-" << r.day);
    const double jd = jdOf(r.year, r.month, r.day, r.hour, r.minute);
    int found = -1;
    for (std::size_t k = 0; k < std::size(kReference); ++k) {
      const Reference& p = kReference[k];
      if (std::fabs(jdOf(p.year, p.month, p.day, p.hour, p.minute) - jd) < 0.5) found = static_cast<int>(k);
    }
    if (found < 0) {
      ADD_FAILURE() << "no such eclipse";
      continue;
    }
    listed[found] = true;
    // Contacts and a duration for every listed eclipse.
    EXPECT_GT(r.duration, 0);
    const Reference& p = kReference[found];
    // The kind, but where the two differ on whether the Moon's limb reaches
    // the umbra or fills it by less than 0.01 of its diameter.
    const bool grazing = std::fabs(p.umbral) < 0.01 || std::fabs(p.umbral - 1.0) < 0.01;
    if (!grazing) {
      EXPECT_EQ(static_cast<int>(r.type), p.kind);
    }
    EXPECT_NEAR(jd, jdOf(p.year, p.month, p.day, p.hour, p.minute), 5.0 / 1440.0);
  }
  for (std::size_t k = 0; k < std::size(kReference); ++k) {
    const Reference& p = kReference[k];
    if (listed[k]) continue;
    EXPECT_LT(p.penumbral, 0.006) << "not listed: " << p.year << "-" << p.month << "-" << p.day << " penumbral magnitude " << p.penumbral;
  }
}

// The eclipses of 2000 to 2052 from one list started on 2000 January 1,
// against the published ones: the same eclipses, their types, and their times.
// Each entry takes the delta T of its own date: the offset from the
// published times does not drift over the half century (the start date's
// delta T alone would move the last entries 24 s, a start in the current
// year with the user's delta T more). The lunation series itself departs
// from the published solar times by 23 s on average and at most 72 s; the
// lunar times are published to the minute from an older ephemeris.
TEST_F(EclipseListTest, TwoThousandToTwentyFiftyTwoAgainstPublishedEclipses) {
  // Three penumbral eclipses of the catalog are none by Danjon's rule: the
  // Moon passes outside the penumbra (2016-08-18, 2042-10-28), or enters it
  // by 0.002 of its diameter, which the lunation series cannot resolve
  // (2027-07-18); the program does not list them.
  const int missed = 3;
  const int wanted = static_cast<int>(std::size(kPublishedSolar2000To2052) + std::size(kPublishedLunar2000To2052)) -
                     missed;
  const int n = BuildEclipseList(&list_, wanted + 1, 2000, 1, 1, 0.0);
  ASSERT_EQ(n, wanted + 1);
  EXPECT_EQ(list_[wanted].year, 2053);  // nothing more before 2053
  auto utOf = [](const PublishedEclipse& p) {
    return DateTimeToJD(p.year, p.month, p.day, p.hour, p.minute, p.second, 0) - p.deltaT / 86400.0;
  };
  // Every kind as published: the hybrids, the non-central total and annular
  // eclipses whose axis just misses the Earth (2014-04-29, 2043-04-09,
  // 2043-10-03) and the total lunar eclipse of umbral magnitude 1.0008
  // (2015-04-04), which the lunation series alone takes for partial. One
  // grazing lunar eclipse differs: 2042-09-29 is partial in the catalog
  // (which enlarges the shadow by a fiftieth) and of umbral magnitude just
  // below 0 by Danjon's rule of the newer predictions that the program
  // follows.
  struct Differs {
    int year, month, day;
    EclipseType type;
  };
  const Differs differs[] = {{2042, 9, 29, kEclipsePenumbral}};
  double early = 0.0, late = 0.0;
  int earlyCount = 0, lateCount = 0;
  for (int i = 0; i < wanted; ++i) {
    const EclipseRecord& r = list_[i];
    SCOPED_TRACE(testing::Message() << "entry " << i << ": " << r.year << "-" << r.month << "-" << r.day);
    const double jd = DateTimeToJD(r.year, r.month, r.day, r.hour, r.minute, r.second, 0);
    const PublishedEclipse* found = nullptr;
    for (const PublishedEclipse& p : r.body == 1 ? std::span<const PublishedEclipse>(kPublishedSolar2000To2052)
                                                  : std::span<const PublishedEclipse>(kPublishedLunar2000To2052))
      if (std::fabs(utOf(p) - jd) < 1.0) found = &p;
    ASSERT_NE(found, nullptr) << "not a published eclipse";
    EclipseType type = found->type;
    for (const Differs& d : differs)
      if (d.year == r.year && d.month == r.month && d.day == r.day) type = d.type;
    EXPECT_EQ(r.type, type);
    const double seconds = (jd - utOf(*found)) * 86400.0;
    if (r.body == 1) {
      EXPECT_LE(std::fabs(seconds), 75.0);
      if (r.year <= 2015) early += seconds, ++earlyCount;
      if (r.year >= 2037) late += seconds, ++lateCount;
    } else {
      EXPECT_LE(std::fabs(seconds), 150.0);
    }
  }
  // The published solar times take a delta T 6 s above the program's by 2050.
  EXPECT_NEAR(late / lateCount - early / earlyCount, 5.0, 8.0);
}

}  // namespace
