#include "scope/skycommander.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/serial.h"
#include "tests/support/scope_sim.h"
#include "tests/support/serial_fixture.h"

namespace {

class SkyCommanderDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartSerialTest(sim));
    prefs.scopeDrive = 19;
    prefs.scopePort = 3;
  }
  void TearDown() override {
    EndSerialTest();
  }
  ScopeSim sim;
};

}  // namespace

TEST(SkyCommanderFormat, GotoTextIsRoundedAndWraps) {
  struct Case {
    double ra, dec;
    const char* text;
  } cases[] = {
      {5.5, -5.25, "L0 05.500 -05.250\n"},
      {12.25, 45.1, "L0 12.250 +45.100\n"},
      {23.9996, 0.0, "L0 00.000 +00.000\n"},  // rounds to 24 h: sent as 0
      {9.99996, -9.99996, "L0 10.000 -10.000\n"},
  };
  for (const Case& c : cases) {
    char out[64];
    SkyCommanderFormatGoto(out, sizeof out, c.ra, c.dec);
    EXPECT_STREQ(out, c.text) << c.ra << " " << c.dec;
  }
}

TEST(SkyCommanderFormat, ReplyParsing) {
  struct Case {
    const char* reply;
    int ok;
    double ra, dec;
  } cases[] = {
      {"05.5000 -05.250\r", 1, 5.5, -5.25},
      {"12.2500 +45.100", 1, 12.25, 45.1},
      {"05.5000 -05.2", 0, 0, 0},           // cut short
      {"05.5000 -0x.250\r", 0, 0, 0},
      {"AB.CDEF +45.100\r", 0, 0, 0},
  };
  for (const Case& c : cases) {
    double ra = 0, dec = 0;
    EXPECT_EQ(SkyCommanderParseReply(reinterpret_cast<const uint8_t*>(c.reply),
                                     static_cast<int>(std::strlen(c.reply)), &ra, &dec),
              c.ok)
        << c.reply;
    EXPECT_DOUBLE_EQ(ra, c.ra);
    EXPECT_DOUBLE_EQ(dec, c.dec);
  }
}

TEST_F(SkyCommanderDriver, GotoNeedsTheAcknowledge) {
  sim.OnTerminated("L0", '\n', "A");
  ASSERT_EQ(SkyCommanderConnect(), 1);
  EXPECT_EQ(SkyCommanderGotoEQ(5.5, -5.25), 1);
  ASSERT_EQ(sim.Commands().size(), 1u);
  EXPECT_EQ(sim.Commands()[0], "L0 05.500 -05.250\n");
  EXPECT_TRUE(platform::RecordedBoxes().empty());

  sim.ClearRules();
  sim.OnTerminated("L0", '\n', "N");
  EXPECT_EQ(SkyCommanderGotoEQ(12.25, 45.1), 0);
  sim.SetSilent(true);
  EXPECT_EQ(SkyCommanderGotoEQ(12.25, 45.1), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 2u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "Fail to get SkyCommander acknowledgment for RA & Dec set.\n");
}

TEST_F(SkyCommanderDriver, QueryReadsThePositionAndFailsOnAPartialReply) {
  sim.On("\r", "05.5000 -05.250\r");
  ASSERT_EQ(SkyCommanderConnect(), 1);
  double ra = 0, dec = 0;
  ASSERT_EQ(SkyCommanderQueryEQ(&ra, &dec), 1);
  EXPECT_DOUBLE_EQ(ra, 5.5);
  EXPECT_DOUBLE_EQ(dec, -5.25);
  sim.SetReplyLimit(10);
  EXPECT_EQ(SkyCommanderQueryEQ(&ra, &dec), 0);
  sim.SetSilent(true);
  EXPECT_EQ(SkyCommanderQueryEQ(&ra, &dec), 0);
}
