// The day's moon events: the scan's reach, the minute refinement at both
// ends, events over midnight, bad codes and the order of the records; and
// the real theories' events bounded where their codes change.
#include <gtest/gtest.h>

#include <vector>

#include "solarsys/jupiter_events.h"

namespace {

// Codes from a list of spans: moon, code, first and last minute.
struct Span {
  int moon, code, first, last;
};
class FakeSource : public MoonEventSource {
 public:
  explicit FakeSource(std::vector<Span> spans) : spans_(std::move(spans)) {}
  void Codes(int minute, int codes[5]) override {
    for (int k = 0; k < 5; ++k) codes[k] = 0;
    for (const Span& s : spans_)
      if (minute >= s.first && minute <= s.last) codes[s.moon] = s.code;
  }

 private:
  std::vector<Span> spans_;
};

const MoonEvent* Find(const MoonEvent table[], int moon, int kind) {
  for (int i = 0; i < kMoonEventRecords; ++i)
    if (table[i].startDay != 0 && table[i].moon == moon && table[i].kind == kind) return &table[i];
  return nullptr;
}

TEST(MoonEvents, ScanReachAndRefinedEnds) {
  struct Case {
    const char* what;
    int step;  // 12 Jupiter, 7 Saturn
    Span span;
    bool listed;
    int start, end;  // clock minutes
  };
  const Case cases[] = {
      {"inside the day", 12, {0, 1, 100, 200}, true, 100, 200},
      {"after the last Jupiter sample (23:00)", 12, {1, 4, 1381, 1500}, false, 0, 0},
      {"caught by the last Jupiter sample", 12, {1, 4, 1380, 1500}, true, 1380, 60},
      {"under way at midnight", 12, {2, 5, -30, 50}, true, 1410, 50},
      {"caught by the last Saturn sample (23:06)", 7, {3, 2, 1386, 1400}, true, 1386, 1400},
      {"after the last Saturn sample", 7, {3, 2, 1387, 1400}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSource source({c.span});
    MoonEvent table[kMoonEventRecords];
    EXPECT_TRUE(ScanMoonEvents(&source, 5, c.step, 16, table));
    const MoonEvent* e = Find(table, c.span.moon, c.span.code);
    ASSERT_EQ(e != nullptr, c.listed);
    if (!e) continue;
    EXPECT_EQ(e->startDay, 16);
    EXPECT_EQ(e->startHour * 60 + e->startMinute, c.start);
    EXPECT_EQ(e->endHour * 60 + e->endMinute, c.end);
  }
}

TEST(MoonEvents, BadCodesTwoSightingsAndOrder) {
  FakeSource source({{2, 1, 600, 700}, {2, 1, 900, 950}, {0, 3, 800, 820}, {0, 1, 300, 320}, {1, 9, 100, 400}});
  MoonEvent table[kMoonEventRecords];
  EXPECT_FALSE(ScanMoonEvents(&source, 5, 12, 3, table));  // the code 9: a bad event, not recorded
  std::vector<const MoonEvent*> listed;
  for (const MoonEvent& e : table)
    if (e.startDay != 0) listed.push_back(&e);
  ASSERT_EQ(listed.size(), 3u);
  // By moon, then by start.
  EXPECT_EQ(listed[0]->moon * 10000 + listed[0]->startHour * 60 + listed[0]->startMinute, 300);
  EXPECT_EQ(listed[1]->moon * 10000 + listed[1]->startHour * 60 + listed[1]->startMinute, 800);
  // The same kind twice a day: one record from the first start to the last end.
  EXPECT_EQ(listed[2]->moon, 2);
  EXPECT_EQ(listed[2]->startHour * 60 + listed[2]->startMinute, 600);
  EXPECT_EQ(listed[2]->endHour * 60 + listed[2]->endMinute, 950);
  EXPECT_STREQ(MoonEventText(2), "Transit+Shadow");
  EXPECT_STREQ(MoonEventText(6), "");
}

// Each refined start is the first minute of its code and each end the last,
// with both theories.
TEST(MoonEvents, RealEventsStartAndEndWhereTheirCodeDoes) {
  JupiterEventSource jupiter(1992, 12, 16, 0);
  SaturnEventSource saturn(2009, 8, 28, 120, 66);
  struct Planet {
    MoonEventSource* source;
    int moons, step;
  } planets[] = {{&jupiter, 4, 12}, {&saturn, 5, 7}};
  for (const Planet& p : planets) {
    MoonEvent table[kMoonEventRecords];
    ASSERT_TRUE(ScanMoonEvents(p.source, p.moons, p.step, 1, table));
    int n = 0;
    for (const MoonEvent& e : table) {
      if (e.startDay == 0) continue;
      ++n;
      const int start = e.startHour * 60 + e.startMinute, end = e.endHour * 60 + e.endMinute;
      // Both taken within the day (an event may run over either midnight).
      int codes[5];
      p.source->Codes(start, codes);
      EXPECT_EQ(codes[e.moon], e.kind);
      p.source->Codes(start - 1, codes);
      EXPECT_NE(codes[e.moon], e.kind);
      p.source->Codes(end, codes);
      const int atEnd = codes[e.moon];
      p.source->Codes(end + 1, codes);
      if (end >= start) {
        EXPECT_EQ(atEnd, e.kind);
        EXPECT_NE(codes[e.moon], e.kind);
      }
    }
    EXPECT_GT(n, 0);
  }
}

}  // namespace
