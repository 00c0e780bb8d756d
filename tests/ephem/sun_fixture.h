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
    currentLocation = CurrentLocationRecord{};
    prefs.correctionMode = 0;
    prefs.deltaTUserYear = 0;  // Delta T from its tables for every date
  }
  void TearDown() override {
    currentLocation = savedLocation_;
    prefs = savedPrefs_;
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
};
