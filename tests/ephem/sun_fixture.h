// Shared set-up of the Sun and body-data tests: a known location and
// preferences, restored after each test.
#pragma once

#include <gtest/gtest.h>

#include "state/globals.h"
#include "state/prefs.h"
#include "astro/deltat.h"

class SunTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLocation_ = currentLocation;
    savedPrefs_ = prefs;
    savedDate_[0] = curYear;
    savedDate_[1] = curMonth;
    savedDate_[2] = curDay;
    savedDate_[3] = curHour;
    currentLocation = CurrentLocationRecord{};
    prefs.correctionMode = 0;
    // A current year far from every test date, so DeltaT never answers the
    // user's own value.
    curYear = 1;
    curMonth = 1;
    curDay = 1;
    curHour = 0;
  }
  void TearDown() override {
    currentLocation = savedLocation_;
    prefs = savedPrefs_;
    curYear = savedDate_[0];
    curMonth = savedDate_[1];
    curDay = savedDate_[2];
    curHour = savedDate_[3];
  }
  // Seconds to pass with a Universal-Time clock reading of 0 h so that the
  // local time plus whole-second delta T lands on 0 h TT of the date
  // (location at offset 0).
  static int SecondsForTT0(int year, int month, int day) {
    return -static_cast<int>(std::trunc(DeltaT(year, month, day)));
  }

 private:
  CurrentLocationRecord savedLocation_{};
  PrefsBlock savedPrefs_{};
  int savedDate_[4] = {};
};
