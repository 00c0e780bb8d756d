// The owner of the program's moment and place: what reads it, what changes it
// and when its change count moves.
#include "state/moment.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hooks.h"
#include "state/formids.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"

namespace {

class MomentOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDateOrderQuery([] { return false; });
    dateOrderCache = -1;
    LoadPrefsFromBytes(nullptr, 0);
    currentLocation.gmtOffset = 60;  // Paris, one hour east
    // 14 December 2026, 20:30:10 UT: 21:30:10 in Paris.
    platform::UseManualClock({2026, 12, 14, 20, 30, 10});
    SetProgramMomentToClock();
  }
  void TearDown() override {
    platform::ResetClock();
    platform::SetDateOrderQuery(nullptr);
    dateOrderCache = -1;
    LoadPrefsFromBytes(nullptr, 0);
  }
  static CivilTime Kept() { return CivilTime{curYear, curMonth, curDay, curHour, curMinute, curSecond}; }
  static std::string Text(const CivilTime& m) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", m.year, m.month, m.day, m.hour, m.minute,
                  m.second);
    return text;
  }
};

// With the clock's time the moment is the clock's now at the place; reading
// it writes nothing (the kept copy moves only with the clock's tick), and a
// time set by hand stays as set while the clock runs on.
TEST_F(MomentOwnerTest, ReadingChangesNothingAndOnlyTheTickMovesTheKeptCopy) {
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_EQ(Text(ProgramMoment()), "2026-12-14 21:30:10");
  platform::UseManualClock({2026, 12, 14, 20, 45, 0});
  EXPECT_EQ(Text(ProgramMoment()), "2026-12-14 21:45:00");
  EXPECT_EQ(Text(Kept()), "2026-12-14 21:30:10");
  FollowProgramClock();
  EXPECT_EQ(Text(Kept()), "2026-12-14 21:45:00");
  EXPECT_EQ(selectionCriteria.minute, 45);

  SetProgramMoment(2027, 11, 21, 23, 0, 0);
  EXPECT_FALSE(ProgramMomentIsNow());
  platform::UseManualClock({2026, 12, 14, 21, 0, 0});
  FollowProgramClock();
  EXPECT_EQ(Text(ProgramMoment()), "2027-11-21 23:00:00");
  EXPECT_EQ(Text(Kept()), "2027-11-21 23:00:00");
  SetProgramMomentToClock();
  EXPECT_EQ(Text(ProgramMoment()), "2026-12-14 22:00:00");
}

// The count moves with every change of the moment, the place and the
// preferences a result depends on, made through the owner or anywhere else;
// not with the clock running on, a moment set again as it was, nor the
// words the program keeps in the preferences for itself.
TEST_F(MomentOwnerTest, TheCountMovesWithTheMomentThePlaceAndThePreferences) {
  uint32_t count = ProgramStateChanges();
  const auto moved = [&count] {
    const uint32_t now = ProgramStateChanges();
    const bool was = now != count;
    count = now;
    return was;
  };
  platform::UseManualClock({2026, 12, 14, 20, 59, 0});
  FollowProgramClock();
  EXPECT_FALSE(moved()) << "the clock running on";
  SetProgramMoment(2027, 11, 21, 23, 0, 0);
  EXPECT_TRUE(moved()) << "a time set by hand";
  SetProgramMoment(2027, 11, 21, 23, 0, 0);
  EXPECT_FALSE(moved()) << "the same time set again";
  SetProgramMomentToClock();
  EXPECT_TRUE(moved()) << "Now";
  prefs.correctionMode = 3;
  EXPECT_TRUE(moved()) << "Correction";
  prefs.horizonChoice = 2;
  EXPECT_TRUE(moved()) << "the horizon";
  currentLocation.daylightSaving = 1;
  currentLocation.gmtOffset = 120;
  EXPECT_TRUE(moved()) << "DayLight";
  ProgramPlaceChanged(60);
  EXPECT_TRUE(moved()) << "a place stored";
  prefs.currentFormId = kHomeFormId + 1;
  prefs.nightMode = 1;
  prefs.savedDateTime[0] = 1999;
  EXPECT_FALSE(moved()) << "the last form, the night mode, the moment saved at the stop";
}

// A place stored: the clock's time keeps its instant and reads in the new
// zone, and so does a time set by hand within three minutes of the clock; a
// time set by hand to another moment keeps its local reading.
TEST_F(MomentOwnerTest, AnotherPlaceKeepsTheClocksInstantAndAHandSetTimesReading) {
  struct Case {
    const char* what;
    bool byHand;
    CivilTime set;
    const char* after;
  } cases[] = {
      {"the clock's time", false, {}, "2026-12-15 07:30:10"},
      {"set by hand two minutes from the clock", true, {2026, 12, 14, 21, 32, 0}, "2026-12-15 07:32:00"},
      {"set by hand to another evening", true, {2026, 12, 20, 23, 0, 0}, "2026-12-20 23:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    currentLocation.gmtOffset = 60;
    if (c.byHand)
      SetProgramMoment(c.set);
    else
      SetProgramMomentToClock();
    currentLocation.gmtOffset = 660;  // Sydney in summer
    ProgramPlaceChanged(60);
    EXPECT_EQ(Text(ProgramMoment()), c.after);
    EXPECT_EQ(ProgramMomentIsNow(), !c.byHand);
  }
}

// One foot for every moment shown: "LT" only for now (the clock's minute or
// the one beside it), "set" otherwise, with the date first when asked.
TEST_F(MomentOwnerTest, TheFootSaysWhetherTheMomentIsNow) {
  char text[kFootTimeSize];
  const struct {
    CivilTime moment;
    bool withDate;
    const char* foot;
  } cases[] = {
      {{2026, 12, 14, 21, 30, 0}, false, "21:30 LT"},
      {{2026, 12, 14, 21, 31, 0}, false, "21:31 LT"},
      {{2026, 12, 14, 21, 33, 0}, false, "21:33 set"},
      {{2025, 12, 14, 21, 30, 0}, false, "21:30 set"},
      {{2026, 12, 14, 21, 30, 0}, true, "14/12/2026 21:30 LT"},
      {{2026, 11, 21, 23, 0, 0}, true, "21/11/2026 23:00 set"},
  };
  for (const auto& c : cases) {
    FormatFootTime(text, sizeof text, c.moment, c.withDate);
    EXPECT_EQ(std::string(text), c.foot);
  }
}

}  // namespace
