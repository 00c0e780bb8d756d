// Finding a satellite in a long list with the keyboard: the drop-down list of
// satellites takes letters, Return and Escape as desktop lists do.
#include <gtest/gtest.h>

#include "app/customctl.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "tests/satui/sat_fixture.h"

using namespace platform;

namespace sattest {
namespace {

TEST_F(SatTest, TypingInTheSatelliteListFindsTheSatelliteByItsName) {
  std::vector<SatelliteRecord> records;
  const char* names[] = {"AO-07", "GOES 16", "HST", "IRIDIUM 51", "ISS (ZARYA)", "METEOR M2", "NOAA 15", "NOAA 18"};
  int number = 10000;
  for (const char* name : names) {
    const auto set = Synthetic(number++, " 51.6416", "15.72125391");
    records.push_back(Record(name, set[0], set[1]));
  }
  Start(records);
  OpenForm();
  ASSERT_EQ(currentSatelliteIndex, 0);
  HWND trigger = GetDlgItem(GetActiveForm(), kSatSatelliteTrigger);
  struct Case {
    const char* typed;
    int key;       // what ends the choice
    int expected;  // the satellite shown after it
  };
  const Case cases[] = {
      {"is", VK_RETURN, 4},   // "IRIDIUM 51" comes first with "i", "is" goes on to the ISS
      {"noaa", VK_RETURN, 6},
      {"h", VK_ESCAPE, 6},    // Escape closes the list and keeps the satellite
  };
  for (const Case& c : cases) {
    AdvanceTime(1500);  // a new search
    InjectTapOn(trigger);
    InjectText(c.typed);
    InjectKey(c.key);
    RunUntilIdle();
    AdvanceTime(200);
    RunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(GetActiveForm(), kSatSatelliteList))) << c.typed;
    EXPECT_EQ(currentSatelliteIndex, c.expected) << "after typing " << c.typed;
  }
}

}  // namespace
}  // namespace sattest
