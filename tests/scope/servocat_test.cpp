/*
 * Tests the ServoCat driver at two levels. First come the goto formatter and the position-reply
 * parser as plain functions; then the driver runs on COM3 against the simulated scope. The
 * simulator records each command it receives and answers with replies set per command.
 */
#include "scope/servocat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/serial.h"
#include "tests/support/scope_sim.h"
#include "tests/support/serial_fixture.h"

namespace {

// A ServoCat on COM3 played by the simulator; manual clock and short
// time-outs keep the exchanges fast.
class ServoCatDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartSerialTest(sim));
    prefs.scopeDrive = 13;
    prefs.scopePort = 3;
  }
  void TearDown() override {
    EndSerialTest();
  }
  ScopeSim sim;
};

}  // namespace

TEST(ServoCatFormat, GotoFieldsAreTruncatedWithLeadingZeros) {
  struct Case {
    double ra, dec;
    const char* text;
  } cases[] = {
      {5.05, 22.004, "g05.050 +22.004"},
      {18.5, -0.25, "g18.500 -00.250"},
      {12.0, 0.0, "g12.000 -00.000"},       // exactly 0 goes with '-'
      {23.99999, 89.99999, "g23.999 +89.999"},  // truncated, never rounded up to 24
      {24.0, 10.0, "g00.000 +10.000"},      // wraps
      {-1.0, -45.5, "g23.000 -45.500"},
  };
  for (const Case& c : cases) {
    char out[40];
    // Each field keeps three decimals, truncated. RA is taken modulo 24 h (-1 -> 23, 24 -> 0), and
    // declination always carries a sign.
    ServoCatFormatGoto(out, sizeof out, c.ra, c.dec);
    EXPECT_STREQ(out, c.text) << c.ra << " " << c.dec;
  }
}

TEST(ServoCatFormat, ReplyMustBeWholeAndNumeric) {
  double ra = -1, dec = -1;
  const char* good = "05.050 +22.004";
  // A whole reply is 14 bytes: hh.hhh, a space, then a signed dd.ddd.
  ASSERT_EQ(ServoCatParseReply(reinterpret_cast<const uint8_t*>(good), 14, &ra, &dec), 1);
  EXPECT_DOUBLE_EQ(ra, 5.05);
  EXPECT_DOUBLE_EQ(dec, 22.004);
  // Rejected: one byte short, a non-digit in either field, 99 h of RA and 95 deg of declination.
  // None of these writes the outputs.
  const char* bad[] = {"05.050 +22.00", "05.0x0 +22.004", "05.050 +2#.004", "99.000 +22.004", "05.050 +95.000"};
  for (const char* b : bad) {
    ra = dec = -1;
    EXPECT_EQ(ServoCatParseReply(reinterpret_cast<const uint8_t*>(b), static_cast<int>(std::strlen(b)), &ra, &dec),
              0)
        << b;
    EXPECT_EQ(ra, -1);
  }
}

TEST_F(ServoCatDriver, GotoSendsOneCommandWithoutReply) {
  // The simulator answers a g command with nothing, so success cannot depend on a reply.
  sim.OnFixed("g", 14, "");
  ASSERT_EQ(ServoCatOpen(), 1);
  EXPECT_EQ(ServoCatGotoEQ(5.05, 22.004), 1);
  ASSERT_TRUE(sim.WaitForCommands(1));
  EXPECT_EQ(sim.Commands()[0], "g05.050 +22.004");
}

TEST_F(ServoCatDriver, ReadsPositionAndRefusesShortReply) {
  // A carriage return asks for the position, and the simulator answers with the 14-byte reply.
  sim.On("\r", "18.500 -00.250");
  ASSERT_EQ(ServoCatOpen(), 1);
  double ra = 0, dec = 0;
  ASSERT_EQ(ServoCatGetRaDec(&ra, &dec), 1);
  EXPECT_DOUBLE_EQ(ra, 18.5);
  EXPECT_DOUBLE_EQ(dec, -0.25);

  sim.SetReplyLimit(13);  // one byte short: a failed read, not a position
  ra = dec = 7;
  EXPECT_EQ(ServoCatGetRaDec(&ra, &dec), 0);
  // The failed read leaves both outputs as they were.
  EXPECT_EQ(ra, 7);
  EXPECT_EQ(dec, 7);
}

TEST_F(ServoCatDriver, OpenFailureIsReported) {
  platform::SetSerialDevicePath("COM4:", "/dev/nonexistent-port");
  prefs.scopePort = 4;
  EXPECT_EQ(ServoCatOpen(), 0);
  // Two boxes are recorded; the second carries the driver's own wording, ending in a period.
  ASSERT_EQ(platform::RecordedBoxes().size(), 2u);
  EXPECT_EQ(platform::RecordedBoxes()[1].text,
            "Fail to open serial connection\nCOM4: /dev/nonexistent-port: No such file or directory.");
  // A closed port: the read fails with its message, nothing is parsed.
  double ra = 0, dec = 0;
  EXPECT_EQ(ServoCatGetRaDec(&ra, &dec), 0);
  // The last box comes from the failed send.
  EXPECT_EQ(platform::RecordedBoxes().back().text, "Fail to send string\n\r");
}
