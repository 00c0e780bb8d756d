#include "scope/encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/align.h"
#include "scope/dispatch.h"
#include "scope/serial.h"
#include "tests/support/scope_sim.h"
#include "tests/support/serial_fixture.h"

namespace {

using Commands = std::vector<std::string>;

int requestedForm = 0;
void RecordRequestedForm(int formId) { requestedForm = formId; }

// An encoder box on COM3 with 8192 counts per turn on both axes.
class EncoderBox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartSerialTest(sim));
    EncoderReset();
    prefs.scopeDrive = 11;  // NGC-Max
    prefs.scopePort = 3;
    prefs.encoderStepsAz = 8192;
    prefs.encoderStepsAlt = 8192;
    requestedForm = 0;
    // No frame here: the form the encoder asks for is recorded instead of opened.
    scopeFrame.switchToForm = RecordRequestedForm;
  }
  void TearDown() override {
    ResetScopeFrameServices();
    EndSerialTest();
    EncoderReset();
    emulationMode = 0;
  }
  std::string LastBox() const {
    return platform::RecordedBoxes().empty() ? std::string() : platform::RecordedBoxes().back().text;
  }
  ScopeSim sim;
};

}  // namespace

TEST(EncoderAngles, CountsToAngles) {
  struct Case {
    int raw, steps, sync;
    double alt, az;
  } cases[] = {
      {6000, 8192, 0, -96.328125, 263.671875},  // altitude past half a turn reads negative
      {100, -8192, 0, -4.39453125, 8092 * 360.0 / 8192},  // counted from the other end: 8092
      {-5000, 8192, 0, 3192 * 360.0 / 8192, 3192 * 360.0 / 8192},  // below zero: one turn up
      {1000, 8192, 1000, 0.0, 0.0},
      {20000, 8192, 0, 3616 * 360.0 / 8192, 3616 * 360.0 / 8192},  // several turns
  };
  for (const Case& c : cases) {
    double alt = 0, az = 0;
    ASSERT_EQ(EncoderCountsToAltitude(c.raw, c.steps, c.sync, &alt), 1);
    ASSERT_EQ(EncoderCountsToAzimuth(c.raw, c.steps, c.sync, &az), 1);
    EXPECT_DOUBLE_EQ(alt, c.alt) << c.raw;
    EXPECT_DOUBLE_EQ(az, c.az) << c.raw;
  }
  double v = 5;
  EXPECT_EQ(EncoderCountsToAltitude(10, 0, 0, &v), 0);
  EXPECT_EQ(v, 5);
}

TEST(EncoderAngles, ReplyDecoding) {
  int az = 0, alt = 0;
  auto text = [&](const char* r) {
    return EncoderParseTextReply(reinterpret_cast<const uint8_t*>(r), static_cast<int>(std::strlen(r)), &az, &alt);
  };
  ASSERT_EQ(text("+01234\t-00100"), 1);
  EXPECT_EQ(az, 1234);
  EXPECT_EQ(alt, -100);
  ASSERT_EQ(text("  4096\t 2048 "), 1);
  EXPECT_EQ(az, 4096);
  EXPECT_EQ(alt, 2048);
  for (const char* bad : {"+01234\t-0010", "+01234\t-00100\r", "+01a34\t-00100", "      \t-00100", "++1234\t-00100"})
    EXPECT_EQ(text(bad), 0) << bad;

  const uint8_t bytes[4] = {0x70, 0x17, 0x00, 0x10};
  ASSERT_EQ(EncoderParseBinaryReply(bytes, 4, &az, &alt), 1);
  EXPECT_EQ(alt, 6000);
  EXPECT_EQ(az, 4096);
  EXPECT_EQ(EncoderParseBinaryReply(bytes, 3, &az, &alt), 0);
}

TEST_F(EncoderBox, QueryGivesAnglesAndRawCounts) {
  sim.On("Q", "+06000\t+06000");
  ASSERT_EQ(EncoderConnect(), 1);
  double az = 0, alt = 0;
  int rawAz = 0, rawAlt = 0;
  ASSERT_EQ(QueryEncoderPosition(&az, &alt, &rawAz, &rawAlt), 1);
  EXPECT_DOUBLE_EQ(az, 263.671875);
  EXPECT_DOUBLE_EQ(alt, -96.328125);
  EXPECT_EQ(rawAz, 6000);
  ASSERT_EQ(QueryEncoderPositionHours(&az, &alt, nullptr, nullptr), 1);
  EXPECT_DOUBLE_EQ(az, 263.671875 / 15.0);

  // A partial or missing reply is a failed read with every output 0.
  sim.SetReplyLimit(9);
  EXPECT_EQ(QueryEncoderPosition(&az, &alt, &rawAz, &rawAlt), 0);
  EXPECT_EQ(az, 0);
  EXPECT_EQ(rawAz, 0);
  sim.SetSilent(true);
  EXPECT_EQ(QueryEncoderPosition(&az, &alt, &rawAz, &rawAlt), 0);
}

TEST_F(EncoderBox, BoxInitialisationsByDrive) {
  struct Case {
    int drive;
    Commands sent;
  } cases[] = {
      {3, {"Z08192 08192\n"}},
      {12, {"R08192\t08192\r", "I00000\t00000\r"}},
      {22, {"Z\t+08192\t+08192\n"}},
      {4, {std::string("z\x00\x20\x00\x20", 5), "A"}},
  };
  sim.OnTerminated("Z", '\n', "R");
  sim.OnTerminated("R", '\r', "");
  sim.OnTerminated("I", '\r', "");
  sim.OnFixed("z", 4, "Y");
  sim.On("A", "");
  for (const Case& c : cases) {
    EncoderReset();
    sim.ClearRecord();
    prefs.scopeDrive = c.drive;
    EXPECT_EQ(EncoderConnect(), 1) << c.drive;
    EXPECT_EQ(encoderReady, 1) << c.drive;
    sim.WaitForCommands(c.sent.size());
    EXPECT_EQ(sim.Commands(), c.sent) << c.drive;
    // A ready box is not initialised again.
    EncoderDisconnect();
    sim.ClearRecord();
    EXPECT_EQ(EncoderConnect(), 1);
    EXPECT_TRUE(sim.Commands().empty()) << c.drive;
    EncoderDisconnect();
  }
}

TEST_F(EncoderBox, DaveEkChecksStatusAndReadsBinaryCounts) {
  prefs.scopeDrive = 4;
  sim.OnFixed("z", 4, "Y");
  sim.On("A", "");
  sim.On("a", "Y");
  sim.On("y", std::string("\x70\x17\x00\x10", 4));
  ASSERT_EQ(EncoderConnect(), 1);
  double az = 0, alt = 0;
  ASSERT_EQ(QueryEncoderPosition(&az, &alt, nullptr, nullptr), 1);
  EXPECT_DOUBLE_EQ(alt, -96.328125);
  EXPECT_DOUBLE_EQ(az, 180.0);

  sim.On("a", "N");
  EXPECT_EQ(QueryEncoderPosition(&az, &alt, nullptr, nullptr), 0);
  EXPECT_EQ(LastBox(), "Bad encoder status\n");
  EXPECT_EQ(encoderOpen, 0);
}

TEST_F(EncoderBox, SilentBoxFailsToConnect) {
  prefs.scopeDrive = 3;
  SetSerialKeepOpen(1);
  EXPECT_EQ(EncoderConnect(), 0);
  EXPECT_EQ(LastBox(), "Fail to open encoder connection\n");
  EXPECT_EQ(IsSerialPortOpen(), 0);
}

TEST_F(EncoderBox, ZeroResolutionOpensThePreferences) {
  prefs.encoderStepsAlt = 0;
  EXPECT_EQ(EncoderConnect(), 0);
  EXPECT_EQ(LastBox(), "Please check the encoder's resolutions.\nIt must not be equal to 0.");
  EXPECT_EQ(requestedForm, 1400);
}

TEST_F(EncoderBox, DriveWithoutStatusAlwaysFails) {
  prefs.scopeDrive = 21;
  SetEncoderSync(0, 0);  // a restored alignment: the box counts as ready
  ASSERT_EQ(EncoderConnect(), 1);
  double az = 0, alt = 0;
  EXPECT_EQ(QueryEncoderPosition(&az, &alt, nullptr, nullptr), 0);
  EXPECT_EQ(LastBox(), "Bad encoder status\n");
}

TEST_F(EncoderBox, SyncMakesTheCountsReadAsTheGivenPosition) {
  sim.On("Q", "+01000\t+07000");
  double az = 90, alt = 45;
  ASSERT_EQ(EncoderSyncOffsets(&az, &alt), 1);
  EXPECT_EQ(encoderOpen, 0);
  EXPECT_EQ(prefs.encoderOffsetAz, encoderSyncAz);
  EXPECT_EQ(prefs.encoderOffsetAlt, encoderSyncAlt);
  ASSERT_EQ(EncoderConnect(), 1);
  double a = 0, h = 0;
  ASSERT_EQ(QueryEncoderPosition(&a, &h, nullptr, nullptr), 1);
  // The offsets are whole counts: one count is 360/8192 degrees.
  EXPECT_NEAR(a, 90.0, 360.0 / 8192);
  EXPECT_NEAR(h, 45.0, 360.0 / 8192);

  // Taken once: a second sync leaves the offsets until they are cleared.
  const int syncAz = encoderSyncAz;
  double az2 = 10, alt2 = 10;
  EXPECT_EQ(EncoderSyncOffsets(&az2, &alt2), 1);
  EXPECT_EQ(encoderSyncAz, syncAz);
  ClearEncoderSync();
  EXPECT_EQ(EncoderSyncOffsets(&az2, &alt2), 1);
  EXPECT_NE(encoderSyncAz, syncAz);
}

TEST_F(EncoderBox, EmulationMovesTheSimulatedCounts) {
  emulationMode = 1;
  prefs.encoderStepsAz = 36000;
  prefs.encoderStepsAlt = 36000;
  ASSERT_EQ(EncoderConnect(), 1);
  EXPECT_EQ(EncoderSimMove(0), 1);  // no speed yet: step 0
  EXPECT_EQ(EncoderSimReset(), 1);
  EXPECT_EQ(EncoderSimMove(3), 1);  // 36000 x 0.05 / 360 = 5 counts a query, westwards
  EXPECT_EQ(encoderSimStepAz, -5);
  double az = 0, alt = 0;
  int rawAz = 0;
  ASSERT_EQ(QueryEncoderPosition(&az, &alt, &rawAz, nullptr), 1);
  EXPECT_EQ(rawAz, -5);
  EXPECT_DOUBLE_EQ(az, 359.95);

  // Counts wrap only from above half a turn.
  encoderSimCountAz = 17999;
  encoderSimStepAz = 5;
  ASSERT_EQ(QueryEncoderPosition(&az, &alt, &rawAz, nullptr), 1);
  EXPECT_EQ(rawAz, 18004 - 36000);
  encoderSimCountAz = -17999;
  encoderSimStepAz = -5;
  ASSERT_EQ(QueryEncoderPosition(&az, &alt, &rawAz, nullptr), 1);
  EXPECT_EQ(rawAz, -18004);
  EXPECT_DOUBLE_EQ(az, 179.96);  // the angle still reduces it

  EXPECT_EQ(EncoderSimStop(), 0);
  EXPECT_EQ(encoderSimStepAz, 0);
  EXPECT_TRUE(sim.Received().empty());
}

TEST_F(EncoderBox, InfoPageWithoutAlignmentShowsThePositionOnly) {
  ClearAlignment();
  emulationMode = 1;
  encoderSimCountAz = 2048;
  SetEncoderTarget(5.0, 20.0);
  EncoderInfo info;
  ASSERT_EQ(EncoderInfoCompute(&info), 1);
  EXPECT_EQ(info.hour, 20);
  EXPECT_DOUBLE_EQ(info.clockDeg, 300.0);
  EXPECT_EQ(info.positionValid, 1);
  EXPECT_DOUBLE_EQ(info.az, 90.0);
  EXPECT_EQ(info.targetValid, 0);
}

TEST_F(EncoderBox, EmulatedBoxDriftsTowardTheTarget) {
  // Any valid alignment will do: the target stays fixed while the clock stands.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) alignMatrix[i][j] = i == j ? 1.0 : 0.0;
  alignValid = 1;
  mountErrors[0] = mountErrors[1] = mountErrors[2] = 0.0;
  emulationMode = 1;
  prefs.mountType = 1;
  prefs.encoderStepsAz = -36000;  // one axis counting the other way
  prefs.encoderStepsAlt = 36000;
  SetEncoderTarget(5.0, 20.0);
  EncoderInfo info;
  ASSERT_EQ(EncoderInfoCompute(&info), 1);
  ASSERT_EQ(info.targetValid, 1);
  EXPECT_LE(std::fabs(info.deltaAz), 180.0);
  const double start = std::fabs(info.deltaAz) + std::fabs(info.deltaAlt);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(EncoderInfoCompute(&info), 1);
  EXPECT_LT(std::fabs(info.deltaAz) + std::fabs(info.deltaAlt), start / 50);
  ClearAlignment();
}
