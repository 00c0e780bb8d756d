#include "scope/siderealtech.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/serial.h"
#include "tests/support/scope_sim.h"
#include "tests/support/serial_fixture.h"

namespace {

using Commands = std::vector<std::string>;

// A SiderealTech controller with 2,000,000 ticks per turn on X and 3,000,000
// on Y; its axes stand at X 166666 and Y -500 ticks.
class SiderealTechDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartSerialTest(sim));
    SiderealTechReset();
    prefs.scopeDrive = 18;
    prefs.scopePort = 3;
    prefs.mountType = 0;
    // Later rules win: the silent catch-alls first.
    sim.OnTerminated("X", '\r', "");
    sim.OnTerminated("Y", '\r', "");
    sim.On("Q\r", "Q\r");
    sim.On("XXU<E>\r", "U2000000\r");
    sim.On("XXV<E>\r", "V3000000\r");
    sim.On("X\r", "X166666\r");
    sim.On("Y\r", "Y-500\r");
  }
  void TearDown() override {
    EndSerialTest();
    SiderealTechReset();
  }
  ScopeSim sim;
};

}  // namespace

TEST_F(SiderealTechDriver, ConnectReadsResolutionsOnce) {
  ASSERT_EQ(SiderealTechConnect(), 1);
  EXPECT_EQ(siderealTechAltRes, 2000000);
  EXPECT_EQ(siderealTechAzRes, 3000000);
  EXPECT_EQ(sim.Commands(), (Commands{"Q\r", "XXU<E>\r", "XXV<E>\r"}));

  // A later connection only opens the port.
  SiderealTechDisconnect();
  sim.ClearRecord();
  ASSERT_EQ(SiderealTechConnect(), 1);
  EXPECT_TRUE(sim.Commands().empty());
}

TEST_F(SiderealTechDriver, GotoOnEquatorialMountSendsTicksAndSpeeds) {
  ASSERT_EQ(SiderealTechConnect(), 1);
  sim.ClearRecord();
  EXPECT_EQ(SiderealTechGotoEQ(6.0, 30.0), 1);
  sim.WaitForCommands(2);
  EXPECT_EQ(sim.Commands(), (Commands{"Y750000S838914\r", "X166666S559276\r"}));
}

TEST_F(SiderealTechDriver, AxesReadAsAnglesWithTheFirstInAFullTurn) {
  ASSERT_EQ(SiderealTechConnect(), 1);
  double first = 0, second = 0;
  ASSERT_EQ(SiderealTechReadAxes(&first, &second), 1);
  EXPECT_NEAR(first, 359.94, 1e-9);             // -500 of 3,000,000 ticks
  EXPECT_NEAR(second, 29.99988, 1e-9);          // 166666 of 2,000,000 ticks
  double ra = 0, dec = 0;
  ASSERT_EQ(SiderealTechQueryEQ(&ra, &dec), 1);
  EXPECT_NEAR(ra, 359.94 / 15.0, 1e-9);

  sim.SetGarbage("?\r");  // no number: a failed read
  EXPECT_EQ(SiderealTechReadAxes(&first, &second), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
}

TEST_F(SiderealTechDriver, SpeedsMovesAndStops) {
  siderealTechAltRes = 2000000;
  siderealTechAzRes = 2000000;
  ASSERT_EQ(SiderealTechConnect(), 1);
  EXPECT_EQ(SiderealTechSetSpeed(3), 1);
  EXPECT_EQ(SiderealTechMove(3), 1);
  EXPECT_EQ(SiderealTechMove(0), 1);
  EXPECT_EQ(SiderealTechMove(7), 0);
  EXPECT_EQ(SiderealTechStop(1), 1);
  sim.WaitForCommands(6);
  EXPECT_EQ(sim.Commands(),
            (Commands{"XS1553\r", "YS1553\r", "Y-1073741824\r", "X1073741824\r", "XN\r", "YN\r"}));
}

TEST_F(SiderealTechDriver, ZeroOrNegativeResolutionFailsTheConnection) {
  for (const char* reply : {"U0\r", "U-2000\r", "U\r"}) {
    platform::ClearRecordedBoxes();
    SiderealTechReset();
    sim.ClearRules();
    sim.On("Q\r", "Q\r");
    sim.On("XXU<E>\r", reply);
    sim.On("XXV<E>\r", "V3000000\r");
    SetSerialKeepOpen(1);
    EXPECT_EQ(SiderealTechConnect(), 0) << reply;
    EXPECT_EQ(IsSerialPortOpen(), 0) << "a failed connection forces the port closed";
    ASSERT_EQ(platform::RecordedBoxes().size(), 2u) << reply;
    EXPECT_EQ(platform::RecordedBoxes()[0].text.rfind("Wrong Al resolution.\n", 0), 0u);
    EXPECT_EQ(platform::RecordedBoxes()[1].text, "Fail to open SiderealTech connection\n");
    EXPECT_EQ(siderealTechAltRes, 0);
  }
}
