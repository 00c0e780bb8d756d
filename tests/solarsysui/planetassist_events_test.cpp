// The planet assistant's event search against the almanac of 2014, and the
// list's rules: one record per opposition and per pair, the period's
// lunations, the cap and the texts of the rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "astro/calendar.h"
#include "solarsys/ui/planetassist_events.h"
#include "tests/support/forms/harness.h"

namespace {

class PlanetEvents : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    UsePreset("lyon");
    StartProgram();
    FreeEventList();
  }
  void TearDown() override {
    FreeEventList();
    ProgramTest::TearDown();
  }
  std::vector<const PlanetEvent*> Find(int kind, int body1, int body2 = -1) const {
    std::vector<const PlanetEvent*> out;
    for (int i = 0; i < eventCount; ++i) {
      const PlanetEvent& e = eventRecords[i];
      if (e.kind == kind && (body1 < 0 || e.body1 == body1) && (body2 < 0 || e.body2 == body2)) out.push_back(&e);
    }
    return out;
  }
};

double Jd(int y, int m, int d) { return JulianDay(y, m, d); }

// Whether one of the records falls within a day of the date.
bool HasNear(const std::vector<const PlanetEvent*>& events, int y, int m, int d) {
  for (const PlanetEvent* e : events)
    if (std::abs(Jd(e->year, e->month, e->day) - Jd(y, m, d)) <= 1.0) return true;
  return false;
}

TEST_F(PlanetEvents, AYearFrom2014MatchesTheAlmanac) {
  SearchPlanetEvents(2014, 1, 1, 12);
  struct Expected {
    int kind, body1, body2, month, day;
  };
  // Mercury's inferior conjunctions of 2014: 15 February (31 January was its
  // greatest eastern elongation), 19 June, 16 October.
  const Expected expected[] = {
      {kEventMoonPhase, -1, -1, 1, 1},      {kEventMoonPhase, -1, -1, 1, 30},    {kEventMoonPhase, -1, -1, 1, 16},
      {kEventOpposition, 5, -1, 1, 5},      {kEventOpposition, 4, -1, 4, 8},     {kEventOpposition, 6, -1, 5, 10},
      {kEventOpposition, 9, -1, 7, 4},      {kEventOpposition, 8, -1, 8, 29},    {kEventOpposition, 7, -1, 10, 7},
      {kEventOpposition, 3, -1, 1, 11},     {kEventOpposition, 2, -1, 2, 15},    {kEventOpposition, 2, -1, 6, 19},
      {kEventOpposition, 2, -1, 10, 16},    {kEventConjunction, 3, 5, 8, 18},    {kEventLunarEclipse, -1, -1, 4, 15},
      {kEventLunarEclipse, -1, -1, 10, 8},  {kEventSolarEclipse, -1, -1, 4, 29}, {kEventSolarEclipse, -1, -1, 10, 23},
  };
  for (const Expected& x : expected) {
    SCOPED_TRACE(testing::Message() << "kind " << x.kind << " body " << x.body1 << " " << x.month << "/" << x.day);
    EXPECT_TRUE(HasNear(Find(x.kind, x.body1, x.body2), 2014, x.month, x.day));
  }
  // The year's twelve full and thirteen new Moons (1 and 30 January, 22
  // December); both lunar eclipses of the year total.
  int full = 0, fresh = 0;
  for (const PlanetEvent* e : Find(kEventMoonPhase, -1)) (e->value > 0.9f ? full : fresh)++;
  EXPECT_EQ(full, 12);
  EXPECT_EQ(fresh, 13);
  for (const PlanetEvent* e : Find(kEventLunarEclipse, -1)) EXPECT_EQ(static_cast<int>(e->value), 4);
  // One record per opposition, one per pair; kept conjunctions are close.
  for (int b = 4; b <= 9; ++b) EXPECT_EQ(Find(kEventOpposition, b).size(), 1u) << b;
  const auto venusJupiter = Find(kEventConjunction, 3, 5);
  ASSERT_EQ(venusJupiter.size(), 1u);
  EXPECT_NEAR(venusJupiter[0]->value, 0.2, 0.1);
  for (const PlanetEvent* e : Find(kEventConjunction, -1)) {
    SCOPED_TRACE(testing::Message() << e->body1 << "-" << e->body2);
    EXPECT_LT(e->value, e->body2 == 0 ? 0.5f : 3.0f);
  }
  // Sorted by date when unfiltered.
  for (int i = 1; i < eventCount; ++i)
    EXPECT_LE(Jd(eventRecords[i - 1].year, eventRecords[i - 1].month, eventRecords[i - 1].day),
              Jd(eventRecords[i].year, eventRecords[i].month, eventRecords[i].day));
}

// Venus and Mercury pass the Sun a day apart in March 2025: each inferior
// conjunction is one row, on its date (PyEphem, equal geocentric ecliptic
// longitudes of date: Venus 2025-03-23 01:07 UT, Mercury 2025-03-24 19:48 UT;
// Lyon's dates are the same).
TEST_F(PlanetEvents, InferiorConjunctionsCloseTogetherAreOneRowEach) {
  SearchPlanetEvents(2025, 3, 1, 3);
  struct Expected {
    int body, day;
    double hourLocal;  // Lyon, UT + 1 h
  };
  for (const Expected& x : {Expected{3, 23, 2.12}, Expected{2, 24, 20.80}}) {
    SCOPED_TRACE(x.body);
    const auto found = Find(kEventOpposition, x.body);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->year, 2025);
    EXPECT_EQ(found[0]->month, 3);
    EXPECT_EQ(found[0]->day, x.day);
    EXPECT_NEAR(found[0]->hour + found[0]->minute / 60.0, x.hourLocal, 0.25);
    char row[64];
    EventRowText(*found[0], row, sizeof row);
    EXPECT_EQ(std::string(row), "2025/03/" + std::to_string(x.day) + " Inf. Conj.");
  }
}

// The close conjunctions of Mercury and Venus with the Sun, behind it as well
// as in front: in the year from 2026 December 1 PyEphem's least geocentric
// separations are Mercury 1.754 deg (2027-01-01 09:27 UT, superior), 0.300
// (04-28 22:16 UT, superior), 1.746 (08-11), 1.320 (10-19, inferior), 1.148
// (12-11) and Venus 1.243 (08-11): only 04-28 is within the half degree
// kept. The inferior conjunctions stay "Inf. Conj." rows, the superior ones
// do not become any.
TEST_F(PlanetEvents, CloseSuperiorConjunctionsWithTheSunAreListed) {
  SearchPlanetEvents(2026, 12, 1, 12);
  const auto withSun = Find(kEventConjunction, -1, 0);
  ASSERT_EQ(withSun.size(), 1u);
  EXPECT_EQ(withSun[0]->body1, 2);
  EXPECT_TRUE(HasNear(withSun, 2027, 4, 28)) << withSun[0]->month << "/" << withSun[0]->day;
  EXPECT_NEAR(withSun[0]->value, 0.300, 0.03);
  const auto inferior = Find(kEventOpposition, 2);
  EXPECT_EQ(inferior.size(), 3u);
  for (const PlanetEvent* e : inferior) EXPECT_FALSE(HasNear({e}, 2027, 4, 28));
}

// The full and new Moons, oppositions and inferior conjunctions of a span
// against PyEphem (data/planet_events_reference.py): each on its local date,
// at its local time, and no other of these kinds. A year from 2026 December
// 9 at Lyon (UT + 1 h) holds the full Moon of 20 February 23:23 UT as
// 21 February, the new Moon of its first night and the Uranus opposition of
// 30 November, and not the full Moon of 13 December; three months from 2025
// March 1 at Santiago (UT - 4 h) Venus's inferior conjunction of 23 March
// 01:07 UT on 22 March.
TEST_F(PlanetEvents, TheSpansEventsFallOnTheirLocalDatesAsInPyEphem) {
  struct Row {
    int zone, firstYear, firstMonth, firstDay, months, kind, body, value, year, month, day;
    double minutes;
  };
  const Row rows[] = {
#include "data/planet_events_reference.inc"
  };
  for (const char* site : {"lyon", "santiago"}) {
    SCOPED_TRACE(site);
    UsePreset(site);
    const Row* span = nullptr;
    for (const Row& r : rows)
      if (r.zone == currentLocation.gmtOffset) span = &r;
    ASSERT_NE(span, nullptr);
    FreeEventList();
    SearchPlanetEvents(span->firstYear, span->firstMonth, span->firstDay, span->months);
    int expected = 0;
    for (const Row& r : rows) {
      if (r.zone != currentLocation.gmtOffset) continue;
      SCOPED_TRACE(testing::Message() << "kind " << r.kind << " body " << r.body << " value " << r.value << " "
                                      << r.year << "/" << r.month << "/" << r.day);
      ++expected;
      const PlanetEvent* found = nullptr;
      for (const PlanetEvent* e : Find(r.kind, r.body)) {
        if (r.kind == kEventMoonPhase && (e->value > 0.9f) != (r.value > 0)) continue;
        if (std::abs(Jd(e->year, e->month, e->day) - Jd(r.year, r.month, r.day)) <= 2.0) found = e;
      }
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->year * 10000 + found->month * 100 + found->day, r.year * 10000 + r.month * 100 + r.day);
      // The Moon's phases within a minute. An opposition is the moment the
      // planet's longitude passes the Sun's plus 180 degrees: the slow
      // planets' longitudes, some 20" to 40" from PyEphem's, move it by up
      // to a quarter of an hour.
      EXPECT_NEAR(found->hour * 60 + found->minute, r.minutes, r.kind == kEventMoonPhase ? 1.0 : 20.0);
    }
    EXPECT_EQ(Find(kEventMoonPhase, -1).size() + Find(kEventOpposition, -1).size(), static_cast<size_t>(expected))
        << "an event of these kinds outside the span, or one PyEphem does not have";
  }
}

// January 2014 begins and ends with a new Moon: a month holds both.
TEST_F(PlanetEvents, AMonthHoldsThePhasesOfItsDays) {
  SearchPlanetEvents(2014, 1, 1, 1);
  const auto phases = Find(kEventMoonPhase, -1);
  ASSERT_EQ(phases.size(), 3u);
  EXPECT_EQ(phases[0]->value > 0.9f, false);
  EXPECT_EQ(phases[1]->value > 0.9f, true);
  EXPECT_EQ(phases[2]->value > 0.9f, false);
  EXPECT_EQ(phases[2]->day, 30);
}

TEST_F(PlanetEvents, RecordsMergeByBodyAndKindAndTheListStopsAtAHundred) {
  // A pair found again keeps the closer approach, anywhere in the list.
  AddPlanetEvent(0, 5, 0, 6, kEventConjunction, 1.5f, 2020, 12, 19, 0, 0, 1, 0);
  for (int i = 0; i < 5; ++i) AddPlanetEvent(0, 0, 0, 0, kEventMoonPhase, 0.0f, 2021, 1, i + 1, 0, 0, 1, 0);
  AddPlanetEvent(0, 5, 0, 6, kEventConjunction, 0.1f, 2020, 12, 21, 18, 0, 1, 0);
  AddPlanetEvent(0, 5, 0, 6, kEventConjunction, 0.9f, 2020, 12, 23, 0, 0, 1, 0);
  ASSERT_EQ(eventCount, 6);
  EXPECT_FLOAT_EQ(eventRecords[0].value, 0.1f);
  EXPECT_EQ(eventRecords[0].day, 21);
  // An opposition found again merges with its record wherever other records
  // came in between; the next year's is another opposition.
  AddPlanetEvent(0, 7, 0, 0, kEventOpposition, 0.8f, 2021, 2, 1, 0, 0, 1, 0);
  for (int i = 0; i < 3; ++i) AddPlanetEvent(0, 0, 0, 0, kEventMoonPhase, 0.0f, 2021, 3, i + 1, 0, 0, 1, 0);
  AddPlanetEvent(0, 7, 0, 0, kEventOpposition, 0.3f, 2021, 2, 2, 0, 0, 1, 0);
  EXPECT_EQ(eventCount, 10);
  EXPECT_EQ(eventRecords[6].day, 2);
  AddPlanetEvent(0, 7, 0, 0, kEventOpposition, 0.5f, 2022, 2, 5, 0, 0, 1, 0);
  EXPECT_EQ(eventCount, 11);
  for (int i = 0; i < 200; ++i) AddPlanetEvent(0, 0, 0, 0, kEventMoonPhase, 0.0f, 2022, 1, 1, 0, 0, 1, 0);
  EXPECT_EQ(eventCount, kMaxPlanetEvents);
}

TEST_F(PlanetEvents, TheFilterSortsByKindIntoOneRun) {
  AddPlanetEvent(0, 0, 0, 0, kEventSolarEclipse, 2.0f, 2014, 4, 29, 6, 0, 1, 0);
  AddPlanetEvent(0, 0, 0, 0, kEventMoonPhase, 100.0f, 2014, 4, 15, 7, 0, 1, 0);
  AddPlanetEvent(0, 0, 0, 0, kEventLunarEclipse, 4.0f, 2014, 4, 15, 7, 0, 1, 0);
  AddPlanetEvent(0, 5, 0, 0, kEventOpposition, 0.2f, 2014, 1, 5, 0, 0, 1, 0);
  struct Case {
    int filter, rows, first;
  };
  for (const Case& c : {Case{0, 4, 0}, Case{4, 2, 2}, Case{3, 1, 0}, Case{1, 0, 4}}) {
    SCOPED_TRACE(c.filter);
    eventFilter = c.filter;
    EXPECT_EQ(SortEventRecords(), c.rows);
    EXPECT_EQ(FirstFilteredEvent(), c.first);
  }
}

TEST_F(PlanetEvents, RowTexts) {
  struct Case {
    PlanetEvent e;
    const char* text;
  };
  const Case cases[] = {
      {{0, 3, 0, 0, 1, 0.5f, 2014, 1, 11, 0, 0, 1, 0}, "2014/01/11 Inf. Conj."},
      {{0, 5, 0, 0, 1, 0.5f, 2014, 1, 5, 0, 0, 1, 0}, "2014/01/05 Opp. "},
      {{0, 0, 0, 0, 3, 100.0f, 2014, 1, 16, 0, 0, 1, 0}, "2014/01/16 Full Moon"},
      {{0, 0, 0, 0, 3, 0.0f, 2014, 1, 1, 0, 0, 1, 0}, "2014/01/01 New Moon"},
      {{0, 0, 0, 0, 5, 4.0f, 2014, 4, 15, 0, 0, 1, 0}, "2014/04/15 Total lunar eclipse"},
      {{0, 0, 0, 0, 6, 2.0f, 2014, 10, 23, 0, 0, 1, 0}, "2014/10/23 Partial solar eclipse"},
      {{0, 0, 0, 0, 9, 0.0f, 2014, 1, 1, 0, 0, 1, 0}, "Unknown event"},
  };
  char text[80];
  for (const Case& c : cases) {
    EventRowText(c.e, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  const PlanetEvent conj{0, 3, 0, 5, 2, 0.2f, 2014, 8, 18, 0, 0, 1, 0};
  EventRowText(conj, text, sizeof text);
  EXPECT_EQ(std::string(text).rfind("2014/08/18 Conj. ", 0), 0u) << text;
}

}  // namespace
