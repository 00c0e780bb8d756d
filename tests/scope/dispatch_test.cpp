#include "scope/dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "astro/sidereal.h"
#include "platform/hooks.h"
#include "scope/align.h"
#include "scope/encoder.h"
#include "scope/lx200.h"
#include "scope/nexstar.h"
#include "scope/pointmodel.h"
#include "scope/serial.h"
#include "tests/support/scope_sim.h"

namespace {

const std::string kDeg = "\xDF";

std::vector<std::string> BoxTexts() {
  std::vector<std::string> out;
  for (const auto& b : platform::RecordedBoxes()) out.push_back(b.text);
  return out;
}

int activeForm = 0;
int chartTracking = 0;
std::vector<int> switchedForms;

// The drive layer against a controller that speaks LX200 (high precision) and
// NexStar at once; each test chooses its drive.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.Ok());
    meadeHighPrecision = 0;
    meadeEmulated = MeadeEmulatedMount{};
    nexstarRate = 9;
    ClearAlignment();
    ClearPointingModel();
    EncoderReset();
    ClearScopeFormRequest();
    activeForm = 0;
    chartTracking = 0;
    switchedForms.clear();
    ResetScopeFrameServices();
    prefs.alignMethod = 0;
    prefs.mountType = 0;

    sim.On("#:GD#", "+22" + kDeg + "01:00#");
    sim.On("#:GC#", "03/20/24#");
    sim.OnTerminated("#:Sr", '#', "1");
    sim.OnTerminated(":Sd", '#', "1");
    sim.On("#:MS#", "0");
    sim.On("#:CM#", "M31#");
    sim.On("#:GR#", "05:34:33#");
    sim.On(":GD#", "+22" + kDeg + "01:00#");
    sim.On("Kx", "x#");
    sim.On("?", "#");
    sim.OnFixed("R", 9, "#");
    sim.OnFixed("S", 9, "#");
  }
  void TearDown() override {
    ResetScopeFrameServices();
    ClearAlignment();
    ClearPointingModel();
    EncoderReset();
  }
  ScopeSim sim;
  ScopePortSession session{sim};
};

}  // namespace

TEST_F(Dispatch, DriveIdsWithoutADriver) {
  struct Case {
    int drive;
    const char* connect;
    const char* disconnect;
  } cases[] = {
      {0, "Sorry, no scope drive is selected\n", "Disconnect scope not supported\n"},
      {100, "Scope Connect not supported for the drive you selected\n", "Disconnect scope not supported\n"},
      {101, "Scope Connect not supported for the drive you selected\n", "Disconnect scope not supported\n"},
      {50, "Unknown scope drive\n", "Unknown scope drive.\n"},
  };
  for (const Case& c : cases) {
    prefs.scopeDrive = c.drive;
    platform::ClearRecordedBoxes();
    EXPECT_EQ(ConnectScope(), 0) << c.drive;
    EXPECT_EQ(DisconnectScope(), 0) << c.drive;
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{c.connect, c.disconnect})) << c.drive;
  }
  // Emulation connects any drive at once, without a driver.
  emulationMode = 1;
  platform::ClearRecordedBoxes();
  EXPECT_EQ(ConnectScope(), 1);
  EXPECT_TRUE(platform::RecordedBoxes().empty());
  EXPECT_TRUE(sim.Received().empty());
  EXPECT_STREQ(ScopeDriveName(19), "SkyCommander");
  EXPECT_STREQ(ScopeDriveName(21), "");
}

TEST_F(Dispatch, DrivesWithoutMotorCommands) {
  for (int drive : {0, 1, 6, 7, 8, 13, 19, 22, 100}) {
    prefs.scopeDrive = drive;
    // Outside emulation nothing moves: the operations hand back their argument.
    EXPECT_EQ(SetScopeSpeed(2), 2) << drive;
    EXPECT_EQ(MoveScope(3), 3) << drive;
    EXPECT_EQ(StopScopeMove(1), 1) << drive;
    EXPECT_EQ(StopScope(), 0) << drive;
  }
  EXPECT_TRUE(sim.Received().empty());
  EXPECT_TRUE(platform::RecordedBoxes().empty());

  // In emulation the NexStar 5&8 moves the encoder simulation.
  prefs.scopeDrive = 8;
  prefs.encoderStepsAlt = 32000;
  prefs.encoderStepsAz = 32000;
  emulationMode = 1;
  EXPECT_EQ(SetScopeSpeed(0), 1);
  EXPECT_EQ(MoveScope(0), 1);
  EXPECT_NE(encoderSimStepAlt, 0);
  EXPECT_EQ(StopScopeMove(0), 0);
  EXPECT_EQ(encoderSimStepAlt, 0);
  EXPECT_TRUE(sim.Received().empty());

  prefs.scopeDrive = 50;
  platform::ClearRecordedBoxes();
  EXPECT_EQ(SetScopeSpeed(0), 0);
  EXPECT_EQ(MoveScope(0), 0);
  EXPECT_EQ(StopScopeMove(0), 0);
  EXPECT_EQ(StopScope(), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Unknown scope drive.\n", "Unknown scope drive\n",
                                                  "Unknown scope drive.\n", "Unknown scope drive.\n"}));
}

TEST_F(Dispatch, MotionGoesToTheDriver) {
  prefs.scopeDrive = 10;
  sim.OnFixed("P", 7, "#");
  sim.On("M", "#");
  ASSERT_EQ(ConnectScope(), 1);
  sim.ClearRecord();
  EXPECT_EQ(SetScopeSpeed(3), 1);
  EXPECT_EQ(MoveScope(2), 1);
  EXPECT_EQ(StopScopeMove(2), 1);
  EXPECT_EQ(StopScope(), 1);
  const std::string move{'P', 2, 16, 37, 2, 0, 0, 0}, stop{'P', 2, 16, 36, 0, 0, 0, 0};
  EXPECT_EQ(sim.Commands(), (std::vector<std::string>{move, stop, "M"}));
}

TEST_F(Dispatch, SyncNotImplementedStillDisconnects) {
  prefs.scopeDrive = 6;  // Magellan: connect and read only
  ASSERT_EQ(ConnectScope(), 1);
  ASSERT_EQ(IsSerialPortOpen(), 1);
  EXPECT_EQ(SyncScope(5.0, 20.0), 0);
  EXPECT_EQ(IsSerialPortOpen(), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Sorry, this function is not implemented for your telescope\n"});
  emulationMode = 1;
  for (int drive : {7, 9, 13, 18, 19}) {
    prefs.scopeDrive = drive;
    platform::ClearRecordedBoxes();
    EXPECT_EQ(SyncScope(5.0, 20.0), 0) << drive;
    ASSERT_FALSE(platform::RecordedBoxes().empty()) << drive;
    EXPECT_EQ(platform::RecordedBoxes()[0].text, "Sorry, this function is not implemented for your telescope\n");
  }
}

TEST_F(Dispatch, SyncReportsTheSyncNotTheDisconnect) {
  prefs.scopeDrive = 10;
  EXPECT_EQ(SyncScope(6.0, -10.0), 1);
  EXPECT_EQ(sim.Commands().back(), "S4000,F8E3");
  EXPECT_EQ(IsSerialPortOpen(), 0);
  sim.OnFixed("S", 9, "");  // not acknowledged; the disconnect still succeeds
  EXPECT_EQ(SyncScope(6.0, -10.0), 0);
  // In emulation an LX200 sync moves the simulated mount.
  emulationMode = 1;
  prefs.scopeDrive = 5;
  EXPECT_EQ(SyncScope(3.0, 40.0), 1);
  EXPECT_EQ(meadeEmulated.ra, 3.0);
}

TEST_F(Dispatch, GotoWithoutDriveShowsWhereItWouldPoint) {
  prefs.scopeDrive = 0;
  prefs.raFormat = 1;
  prefs.decFormat = 1;
  GotoScope(5.5, 22.25, -1, nullptr);
  ASSERT_EQ(platform::RecordedBoxes().size(), 2u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "Please first perform the 2 star alignment\n");
  const std::string box = platform::RecordedBoxes()[1].text;
  EXPECT_EQ(box.rfind("Sky position:\nRa:05:30:00\nDec:22:15:00\nAzt:", 0), 0u) << box;
  EXPECT_NE(box.find("\n\nScope Position:\nRa:05:30:00\nDec:22:15:00"), std::string::npos) << box;
  EXPECT_EQ(LastScopeFormRequest(), 0);
  EXPECT_TRUE(sim.Received().empty());
  // On an alt-azimuth mount the scope position is shown as azimuth and altitude.
  prefs.mountType = 1;
  platform::ClearRecordedBoxes();
  GotoScope(5.5, 22.25, -1, nullptr);
  EXPECT_NE(platform::RecordedBoxes().back().text.find("Scope Position:\nAzt:82:30:00\nAlt:22:15:00"),
            std::string::npos);
}

TEST_F(Dispatch, UnalignedGotoStillSlewsTheLx200) {
  prefs.scopeDrive = 5;
  // The telescope layer alone: a recorder stands in for the frame's form switch.
  scopeFrame.switchToForm = [](int id) { switchedForms.push_back(id); };
  GotoScope(5.5757, 22.0167, -1, nullptr);  // -1: the place is already apparent
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please first perform the 2 star alignment\n"});
  EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"#:GD#", "#:Sr 05:34:33#", ":Sd +22" + kDeg + "01:00#",
                                                      "#:MS#"}));
  EXPECT_EQ(LastScopeFormRequest(), kScopeControlFormId);
  EXPECT_EQ(switchedForms, std::vector<int>{kScopeControlFormId});
  EXPECT_EQ(IsSerialPortOpen(), 1);  // the control form works on the same connection
}

TEST_F(Dispatch, GotoFromAFollowingChartLeavesTheChartOpen) {
  prefs.scopeDrive = 5;
  emulationMode = 1;
  // The telescope layer alone, without the frame and the chart that install these in the program.
  scopeFrame.activeFormId = [] { return activeForm; };
  scopeFrame.chartTracking = [] { return chartTracking; };
  struct Case {
    int form, tracking, request;
  } cases[] = {{kSkyChartFormId, 1, 0}, {kSkyChartFormId, 0, kScopeControlFormId}, {1950, 1, kScopeControlFormId}};
  for (const Case& c : cases) {
    activeForm = c.form;
    chartTracking = c.tracking;
    ClearScopeFormRequest();
    GotoScope(1.0, 10.0, -1, nullptr);
    EXPECT_EQ(LastScopeFormRequest(), c.request) << c.form << " " << c.tracking;
  }
}

TEST_F(Dispatch, RefusedGotoFailsAndDisconnects) {
  prefs.scopeDrive = 5;
  sim.On("#:MS#", "");
  GotoScope(5.0, 20.0, -1, nullptr);
  EXPECT_EQ(platform::RecordedBoxes().back().text, "Goto failed\n");
  EXPECT_EQ(IsSerialPortOpen(), 0);
  EXPECT_EQ(LastScopeFormRequest(), 0);
}

TEST_F(Dispatch, NexstarGotos) {
  prefs.scopeDrive = 8;  // slews, then closes; no control form
  sim.OnFixed("R", 4, "");
  GotoScope(6.0, -10.0, -1, nullptr);
  ASSERT_TRUE(sim.WaitForCommands(3));  // probe, ready check, position; no acknowledgement
  EXPECT_EQ(sim.Commands().back(), (std::string{'R', 0x40, 0x00, static_cast<char>(0xF8), static_cast<char>(0xE3)}));
  EXPECT_EQ(IsSerialPortOpen(), 0);
  EXPECT_EQ(LastScopeFormRequest(), 0);

  prefs.scopeDrive = 10;
  sim.OnFixed("R", 9, "#");
  GotoScope(6.0, -10.0, -1, nullptr);
  EXPECT_EQ(sim.Commands().back(), "R4000,F8E3");
  EXPECT_EQ(LastScopeFormRequest(), kScopeControlFormId);
}

TEST_F(Dispatch, UnsupportedGotos) {
  struct Case {
    int drive;
    const char* box;
  } cases[] = {{100, "Goto not yet implemented for PowerFlex\n"},
               {101, "Goto not yet implemented for Dynastar\n"},
               {50, "Unknown scope drive: 50\n"}};
  prefs.alignMethod = 1;  // no alignment message
  for (const Case& c : cases) {
    prefs.scopeDrive = c.drive;
    platform::ClearRecordedBoxes();
    GotoScope(1.0, 1.0, -1, nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
  }
  // Encoder boxes need the program's own alignment.
  prefs.scopeDrive = 3;
  platform::ClearRecordedBoxes();
  GotoScope(1.0, 1.0, -1, nullptr);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Please select Noctivane 2 Stars alignment method into Pref1/7 panel.\n"});
  prefs.alignMethod = 0;
  platform::ClearRecordedBoxes();
  GotoScope(1.0, 1.0, -1, nullptr);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Please first perform the 2 star alignment\n",
                                                  "Please do the 2 Stars alignment first.\n"}));
}

TEST_F(Dispatch, ExternalMethodCorrectsInDegrees) {
  // A pure first-axis offset of 1.5 degrees moves the right ascension by 0.1 h.
  prefs.scopeDrive = 5;
  prefs.alignMethod = 1;
  emulationMode = 1;
  pointingModelTerms = 7;
  pointingModelCoef[0] = 1.5 * 3.14159265358979323846 / 180.0;
  GotoScope(5.0, 20.0, -1, nullptr);
  EXPECT_NEAR(meadeEmulated.targetRa, 5.1, 1e-12);
  EXPECT_NEAR(meadeEmulated.targetDec, 20.0, 1e-12);
}

TEST_F(Dispatch, PositionThroughTheAlignment) {
  // An alignment whose matrix is the identity; the reading is passed to the
  // model as axis angles in degrees (the right ascension times 15 on an
  // equatorial mount) at the clock's time of day (22:00:00 = 330 degrees).
  prefs.scopeDrive = 5;
  emulationMode = 1;
  MeadeSyncEQ(5.0, 20.0);
  double ra = 0, dec = 0;
  ASSERT_EQ(GetScopePosition(&ra, &dec), 1);
  EXPECT_EQ(ra, 5.0);  // not aligned: as read
  EXPECT_EQ(dec, 20.0);

  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) alignMatrix[r][c] = r == c ? 1.0 : 0.0;
  alignValid = 1;
  alignRefTime = 0;
  double wantRa = 0, wantDec = 0;
  ASSERT_EQ(ScopeToSky(330.0, 75.0, 20.0, &wantRa, &wantDec), 1);
  ASSERT_EQ(GetScopePosition(&ra, &dec), 1);
  EXPECT_DOUBLE_EQ(ra, wantRa);
  EXPECT_DOUBLE_EQ(dec, wantDec);
}

TEST_F(Dispatch, UnalignedAltAzReadingBecomesEquatorial) {
  // An encoder box on an alt-azimuth mount, pointing due south at altitude 40
  // from latitude 50: the celestial equator on the meridian, so the right
  // ascension is the local sidereal time and the declination 0.
  prefs.scopeDrive = 1;
  prefs.mountType = 1;
  prefs.encoderStepsAz = 3600;
  prefs.encoderStepsAlt = 3600;
  SetLocationLatitude(50.0f);
  currentLocation.longitude = 0;
  currentLocation.gmtOffset = 0;
  emulationMode = 1;
  ASSERT_EQ(EncoderConnect(), 1);
  // 3600 counts a turn: 1800 is azimuth 180, 400 altitude 40.
  encoderSimCountAz = 1800;
  encoderSimCountAlt = 400;
  double ra = 0, dec = 0;
  ASSERT_EQ(GetScopePosition(&ra, &dec), 1);
  const double lst = LocalSiderealTime(2024, 3, 20, 22, 0, 0, 0.0, 0);
  EXPECT_NEAR(ra, lst, 1e-6);  // float latitude: well below an arc second
  EXPECT_NEAR(dec, 0.0, 1e-5);
}

TEST_F(Dispatch, RawPosition) {
  double a = 7, b = 8;
  prefs.scopeDrive = 50;  // unrecognised: silently nothing
  EXPECT_EQ(ReadScopeRawPosition(&a, &b), 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(platform::RecordedBoxes().empty());
  struct Case {
    int drive;
    const char* box;
  } cases[] = {{0, "No drive is selected in Preference\n"},
               {100, "Read not yet implemented for PowerFlex\n"},
               {101, "Read not yet implemented for Dynastar\n"}};
  for (const Case& c : cases) {
    prefs.scopeDrive = c.drive;
    platform::ClearRecordedBoxes();
    EXPECT_EQ(ReadScopeRawPosition(&a, &b), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
  }

  prefs.scopeDrive = 5;
  platform::ClearRecordedBoxes();
  ASSERT_EQ(ReadScopeRawPosition(&a, &b), 1);
  EXPECT_NEAR(a, 5.0 + 34.0 / 60 + 33.0 / 3600, 1e-9);
  EXPECT_NEAR(b, 22.0 + 1.0 / 60, 1e-9);
  EXPECT_EQ(IsSerialPortOpen(), 0);  // connected, read, disconnected
  sim.On("#:GR#", "05:3");           // partial
  EXPECT_EQ(ReadScopeRawPosition(&a, &b), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Failed to get Meade RA and Dec.\n"});
  EXPECT_EQ(a, 0);
}

TEST_F(Dispatch, DrainIsBoundedAgainstAStreamingDevice) {
  prefs.scopeDrive = 5;
  ASSERT_EQ(ConnectScope(), 1);
  sim.SetStreaming(true);
  // 256 bytes, however long the device streams. The read time-outs are far
  // above the device's pace even on a loaded machine, so only the byte bound
  // can end the drain.
  SetSerialTimeouts({5000, 1, 5000, 1, 400});
  EXPECT_EQ(DrainScopeReply(-1), 256);
  sim.SetStreaming(false);
  SetSerialTimeouts({60, 1, 60, 1, 400});
  sim.ClearRecord();
  FlushSerialInput();
  sim.Send("abc#def");
  EXPECT_EQ(DrainScopeReply('#'), 4);
  EXPECT_EQ(DrainScopeReply('#'), 3);
}
