#include "scope/lx200.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/serial.h"
#include "tests/support/scope_sim.h"

namespace {

const std::string kDegreeChar = "\xDF";

// An LX200 controller: answers the probe, the position reads, the position
// commands, the slew and the sync.
class Lx200 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.Ok());
    meadeHighPrecision = 0;
    meadeEmulated = MeadeEmulatedMount{};
    prefs.scopeDrive = 5;
    sim.OnTerminated("#:R", '#', "");
    sim.OnTerminated("#:M", '#', "");
    sim.OnTerminated("#:Q", '#', "");
    sim.OnTerminated("#:Sr", '#', "1");
    sim.OnTerminated(":Sd", '#', "1");
    sim.On(":ON#", "");
    sim.On("#:MS#", "0");
    sim.On("#:CM#", " M31 EX GAL MAG 3.5 SZ178.0'#");
    sim.On("#:GR#", "05:34:33#");
    sim.On(":GD#", "+22" + kDegreeChar + "01:00#");
  }
  void Probe(const std::string& reply) { sim.On("#:GD#", reply); }
  std::vector<std::string> Sent() {
    std::vector<std::string> c = sim.Commands();
    return c;
  }

  ScopeSim sim;
  ScopePortSession session{sim};
};

}  // namespace

TEST_F(Lx200, LowPrecisionProbeSendsTenthsOfMinutes) {
  Probe("+22" + kDegreeChar + "01#");  // 7 bytes: no seconds
  ASSERT_EQ(MeadeConnect(), 1);
  EXPECT_EQ(meadeHighPrecision, 0);
  sim.ClearRecord();
  EXPECT_EQ(MeadeGotoEQ(5.5757, 22.0167), 1);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"#:Sr 05:34.5#", ":Sd +22" + kDegreeChar + "01#", "#:MS#"}));
}

TEST_F(Lx200, HighPrecisionProbeSendsSeconds) {
  Probe("+22" + kDegreeChar + "01:00#");  // 10 bytes
  ASSERT_EQ(MeadeConnect(), 1);
  EXPECT_EQ(meadeHighPrecision, 1);
  sim.ClearRecord();
  EXPECT_EQ(MeadeGotoEQ(5.5757, 22.0167), 1);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"#:Sr 05:34:33#", ":Sd +22" + kDegreeChar + "01:00#", "#:MS#"}));
}

TEST_F(Lx200, PositionCommandTexts) {
  struct Case {
    double ra, dec;
    int high;
    const char* raText;
    std::string decText;
  } cases[] = {
      {5.5757, 22.0167, 1, "#:Sr 05:34:33#", ":Sd +22" + kDegreeChar + "01:00#"},
      {12.0, -0.5, 1, "#:Sr 12:00:00#", ":Sd -00" + kDegreeChar + "30:00#"},
      {0.0, 0.0, 1, "#:Sr 00:00:00#", ":Sd +00" + kDegreeChar + "00:00#"},
      {0.0, -90.0, 0, "#:Sr 00:00.0#", ":Sd -90" + kDegreeChar + "00#"},
      // Rounding up to 24 h wraps to 0, in both precisions.
      {23.99999, 45.0, 1, "#:Sr 00:00:00#", ":Sd +45" + kDegreeChar + "00:00#"},
      {23.99999, 45.0, 0, "#:Sr 00:00.0#", ":Sd +45" + kDegreeChar + "00#"},
      {23.998, 45.0, 0, "#:Sr 23:59.9#", ":Sd +45" + kDegreeChar + "00#"},
      // The low-precision texts round to their last unit (a tenth of a minute,
      // a minute of arc): 05h36m35.6s, -05 deg 20'43".
      {5.6099, -5.3453, 0, "#:Sr 05:36.6#", ":Sd -05" + kDegreeChar + "21#"},
      {5.6099, -5.3453, 1, "#:Sr 05:36:36#", ":Sd -05" + kDegreeChar + "20:43#"},
      {10.0, 89.999, 0, "#:Sr 10:00.0#", ":Sd +90" + kDegreeChar + "00#"},
      // Places outside 0..24 h are taken modulo 24 h.
      {-1.0, 10.0, 1, "#:Sr 23:00:00#", ":Sd +10" + kDegreeChar + "00:00#"},
      {25.5, 10.0, 1, "#:Sr 01:30:00#", ":Sd +10" + kDegreeChar + "00:00#"},
  };
  for (const Case& c : cases) {
    char text[64];
    FormatMeadeRaCommand(text, sizeof text, c.ra, c.high);
    EXPECT_STREQ(text, c.raText) << c.ra;
    FormatMeadeDecCommand(text, sizeof text, c.dec, c.high);
    EXPECT_EQ(std::string(text), c.decText) << c.dec;
  }
  char small[6];
  FormatMeadeRaCommand(small, sizeof small, 5.0, 1);  // cut, still terminated
  EXPECT_STREQ(small, "#:Sr ");
}

TEST_F(Lx200, LosmandyTurnsTrackingOnBetweenThePositions) {
  prefs.scopeDrive = 17;
  Probe("+22" + kDegreeChar + "01:00#");
  ASSERT_EQ(MeadeConnect(), 1);
  sim.ClearRecord();
  EXPECT_EQ(MeadeGotoEQ(5.5757, 22.0167), 1);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"#:Sr 05:34:33#", ":ON#", ":Sd +22" + kDegreeChar + "01:00#", "#:MS#"}));
}

TEST_F(Lx200, SlewAnswer) {
  Probe("+22" + kDegreeChar + "01:00#");
  ASSERT_EQ(MeadeConnect(), 1);
  // An error text still means the controller took the command; its text is
  // drained so the next read starts clean.
  sim.On("#:MS#", "1Object Below Horizon #");
  EXPECT_EQ(MeadeGotoEQ(5.0, 80.0), 1);
  double ra = 0, dec = 0;
  EXPECT_EQ(MeadeQueryEQ(&ra, &dec), 1);
  // Silence: the slew was refused.
  sim.On("#:MS#", "");
  EXPECT_EQ(MeadeGotoEQ(5.0, 80.0), 0);
  // A controller that keeps talking after the slew cannot hold the program:
  // the drain stops after 256 bytes.
  sim.On("#:MS#", "0" + std::string(3000, 'x'));
  EXPECT_EQ(MeadeGotoEQ(5.0, 80.0), 1);
}

TEST_F(Lx200, SyncSendsThePositionThenCM) {
  Probe("+22" + kDegreeChar + "01:00#");
  ASSERT_EQ(MeadeConnect(), 1);
  sim.ClearRecord();
  EXPECT_EQ(MeadeSyncEQ(5.5757, 22.0167), 1);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"#:Sr 05:34:33#", ":Sd +22" + kDegreeChar + "01:00#", "#:CM#"}));
  sim.On("#:CM#", "");  // no answer is no failure
  EXPECT_EQ(MeadeSyncEQ(5.5757, 22.0167), 1);
}

TEST_F(Lx200, ReadsThePosition) {
  Probe("+22" + kDegreeChar + "01:00#");
  ASSERT_EQ(MeadeConnect(), 1);
  double ra = 0, dec = 0;
  ASSERT_EQ(MeadeQueryEQ(&ra, &dec), 1);
  EXPECT_NEAR(ra, 5.0 + 34.0 / 60 + 33.0 / 3600, 1e-9);
  EXPECT_NEAR(dec, 22.0 + 1.0 / 60, 1e-9);
  sim.On(":GD#", "-05" + kDegreeChar + "30:15#");
  ASSERT_EQ(MeadeQueryEQ(&ra, &dec), 1);
  EXPECT_NEAR(dec, -(5.0 + 30.0 / 60 + 15.0 / 3600), 1e-9);
}

// A position read ends at each reply's '#': with long time-outs, neither the
// drain before a command nor the read after it waits on the silence, and the
// pause after a command ends once the answer is arriving. A reply in the
// other precision than the probe's is read whole too.
TEST_F(Lx200, APositionReadEndsAtTheRepliesEndMarks) {
  Probe("+22" + kDegreeChar + "01:00#");
  ASSERT_EQ(MeadeConnect(), 1);
  SetSerialTimeouts({3000, 1, 3000, 1, 400});
  const auto start = std::chrono::steady_clock::now();
  const uint32_t ticks = platform::TickCountMs();
  double ra = 0, dec = 0;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(MeadeQueryEQ(&ra, &dec), 1);
  const auto realMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(realMs, 3000);  // one wait on silence would take 3 s
  EXPECT_LT(platform::TickCountMs() - ticks, 3u * 125u);  // less than a full pause a read
  sim.On("#:GR#", "05:34.5#");
  ASSERT_EQ(MeadeQueryEQ(&ra, &dec), 1);
  EXPECT_NEAR(ra, 5.0 + 34.5 / 60, 1e-9);
}

TEST_F(Lx200, FailedRepliesAreNoPosition) {
  Probe("+22" + kDegreeChar + "01:00#");
  ASSERT_EQ(MeadeConnect(), 1);
  struct Mode {
    const char* what;
    void (*apply)(ScopeSim&);
  } modes[] = {
      {"silent", [](ScopeSim& s) { s.SetSilent(true); }},
      {"partial", [](ScopeSim& s) { s.SetReplyLimit(5); }},
      {"garbage", [](ScopeSim& s) { s.SetGarbage("99:99:99#"); }},
      {"stream", [](ScopeSim& s) {
         s.SetSilent(true);
         s.SetStreaming(true, '5');
       }},
  };
  for (const Mode& m : modes) {
    sim.Normal();
    m.apply(sim);
    double ra = 7, dec = 8;
    EXPECT_EQ(MeadeQueryEQ(&ra, &dec), 0) << m.what;
    EXPECT_EQ(ra, 7) << m.what;
    EXPECT_EQ(dec, 8) << m.what;
  }
  sim.Normal();
  // A good declination after a bad right ascension is not used either.
  sim.On("#:GR#", "05:34#");
  double ra = 7, dec = 8;
  EXPECT_EQ(MeadeQueryEQ(&ra, &dec), 0);
}

TEST(Lx200Parse, RepliesAcceptedOnlyWhole) {
  struct Case {
    std::string text;
    int ok;
    double value;
  } ra[] = {
      {"05:34:33#", 1, 5.0 + 34.0 / 60 + 33.0 / 3600},
      {"05:34.5#", 1, 5.0 + 34.5 / 60},
      {"23:59:59#", 1, 23.0 + 59.0 / 60 + 59.0 / 3600},
      {"05:34:33", 0, 0},   // no terminator
      {"05:34:3#", 0, 0},   // short
      {"24:00:00#", 0, 0},  // out of range
      {"05:60:00#", 0, 0},
      {"05:34:6x#", 0, 0},
      {"", 0, 0},
  }, dec[] = {
      {"+22" + kDegreeChar + "01:00#", 1, 22.0 + 1.0 / 60},
      {"-00" + kDegreeChar + "30:00#", 1, -0.5},
      {"+22*01#", 1, 22.0 + 1.0 / 60},
      {"+90" + kDegreeChar + "00:00#", 1, 90.0},
      {"+91" + kDegreeChar + "00:00#", 0, 0},
      {"+90" + kDegreeChar + "00:01#", 0, 0},
      {"22" + kDegreeChar + "01:00#", 0, 0},   // no sign
      {"+22" + kDegreeChar + "01:0#", 0, 0},   // partial
      {"+22" + kDegreeChar + "61#", 0, 0},
      {"+22101:00#", 0, 0},             // digit where the separator goes
  };
  for (const Case& c : ra) {
    double v = -1;
    int ok = ParseMeadeRaReply(reinterpret_cast<const uint8_t*>(c.text.data()), static_cast<int>(c.text.size()), &v);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (ok) {
      EXPECT_NEAR(v, c.value, 1e-9) << c.text;
    }
  }
  for (const Case& c : dec) {
    double v = -1;
    int ok = ParseMeadeDecReply(reinterpret_cast<const uint8_t*>(c.text.data()), static_cast<int>(c.text.size()), &v);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (ok) {
      EXPECT_NEAR(v, c.value, 1e-9) << c.text;
    }
  }
}

TEST_F(Lx200, ConnectFailuresCloseThePort) {
  SetSerialKeepOpen(1);  // even a persistent connection is dropped
  sim.On("#:GD#", "+22" + kDegreeChar + "#");  // 5 bytes: too short
  EXPECT_EQ(MeadeConnect(), 0);
  EXPECT_EQ(IsSerialPortOpen(), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "Fail to open Meade connection\n");

  platform::ClearRecordedBoxes();
  prefs.scopeDrive = 10;  // not a Meade drive
  SetSerialKeepOpen(1);
  EXPECT_EQ(MeadeConnect(), 0);
  EXPECT_EQ(IsSerialPortOpen(), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 2u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "Seems scope is not Meade !\n");
  EXPECT_EQ(platform::RecordedBoxes()[1].text, "Fail to open Meade connection\n");

  // The connection's failure says why the port did not open (the device
  // gone after it was unplugged, a port the list does not have).
  platform::ClearRecordedBoxes();
  prefs.scopeDrive = 5;
  platform::SetSerialDevicePath("COM3:", "/dev/nonexistent-port");
  EXPECT_EQ(MeadeConnect(), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 2u);
  EXPECT_EQ(platform::RecordedBoxes()[1].text,
            "Fail to open serial connection\nCOM3: /dev/nonexistent-port: No such file or directory.");
  // A pseudo-terminal unplugged: its master closed, the device is gone.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string device = ptsname(master);
  close(master);
  platform::SetSerialDevicePath("COM3:", device);
  platform::ClearRecordedBoxes();
  EXPECT_EQ(MeadeConnect(), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 2u);
  EXPECT_EQ(platform::RecordedBoxes()[1].text,
            "Fail to open serial connection\nCOM3: " + device + ": No such file or directory.");
  platform::ClearRecordedBoxes();
  const int port = prefs.scopePort;
  prefs.scopePort = 12;
  EXPECT_EQ(MeadeConnect(), 0);
  prefs.scopePort = port;
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text,
            "Fail to open serial connection\nThe chosen port (number 12) is not in the port list; choose one in "
            "Preference 1/6.");
}

TEST_F(Lx200, OpenPortSkipsTheProbe) {
  Probe("+22" + kDegreeChar + "01:00#");
  SetSerialKeepOpen(1);
  ASSERT_EQ(MeadeConnect(), 1);
  EXPECT_EQ(MeadeDisconnect(), 1);
  EXPECT_EQ(IsSerialPortOpen(), 1);  // persistent connection
  sim.ClearRecord();
  EXPECT_EQ(MeadeConnect(), 1);
  EXPECT_TRUE(sim.Received().empty());
}

TEST_F(Lx200, MagellanProbeShowsTheBusyIndicator) {
  prefs.scopeDrive = 6;
  sim.On("#:GC#", "03/20/24#");
  EXPECT_EQ(MeadeConnect(), 1);
  EXPECT_GE(platform::BusyShowCount(), 1);
  EXPECT_FALSE(platform::BusyShown());
}

TEST_F(Lx200, ManualMotionCommands) {
  Probe("+22" + kDegreeChar + "01:00#");
  ASSERT_EQ(MeadeConnect(), 1);
  sim.ClearRecord();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MeadeSetSpeed(i), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MeadeMove(i), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MeadeStop(i), 1);
  EXPECT_EQ(MeadeStopAll(), 1);
  EXPECT_EQ(MeadeSetSpeed(4), 1);  // out of range: nothing sent
  EXPECT_EQ(MeadeMove(-1), 1);
  ASSERT_TRUE(sim.WaitForCommands(13));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"#:RS#", "#:RM#", "#:RC#", "#:RG#", "#:Mn#", "#:Ms#", "#:Me#",
                                              "#:Mw#", "#:Qn#", "#:Qs#", "#:Qe#", "#:Qw#", "#:Q#"}));
}

TEST(Lx200Emulation, GotoConvergesByTenthsAndSnaps) {
  ScopeSim sim;
  ScopePortSession session{sim};
  meadeEmulated = MeadeEmulatedMount{};
  emulationMode = 1;
  EXPECT_EQ(MeadeConnect(), 1);
  EXPECT_EQ(MeadeGotoEQ(2.0, 30.0), 1);
  double ra, dec;
  ASSERT_EQ(MeadeQueryEQ(&ra, &dec), 1);
  EXPECT_DOUBLE_EQ(ra, 0.2);
  EXPECT_DOUBLE_EQ(dec, 3.0);
  int reads = 1;
  while ((ra != 2.0 || dec != 30.0) && reads < 100) {
    MeadeQueryEQ(&ra, &dec);
    ++reads;
  }
  EXPECT_EQ(ra, 2.0);
  EXPECT_EQ(dec, 30.0);
  // Both distances are 30 times their snap limit; 30 x 0.9^33 < 1 < 30 x 0.9^32,
  // so 33 reads move by tenths and the 34th snaps.
  EXPECT_EQ(reads, 34);
  EXPECT_TRUE(sim.Received().empty());  // nothing was sent
}

TEST(Lx200Emulation, ManualMotionAndLimits) {
  ScopeSim sim;
  ScopePortSession session{sim};
  meadeEmulated = MeadeEmulatedMount{};
  emulationMode = 1;
  double ra, dec;
  MeadeSyncEQ(23.9, 89.0);
  MeadeSetSpeed(0);  // 2 degrees per read
  MeadeMove(1);      // south: declination grows
  MeadeQueryEQ(&ra, &dec);
  EXPECT_EQ(dec, 90.0);  // held at the pole
  MeadeStop(1);
  MeadeMove(3);  // west: +2/15 h per read, wrapping past 24 h
  MeadeQueryEQ(&ra, &dec);
  EXPECT_NEAR(ra, 23.9 + 2.0 / 15 - 24.0, 1e-12);
  MeadeStopAll();
  double ra2, dec2;
  MeadeQueryEQ(&ra2, &dec2);
  EXPECT_EQ(ra2, ra);  // stopped where it was
  MeadeSetSpeed(3);
  MeadeMove(0);
  MeadeQueryEQ(&ra, &dec);
  EXPECT_NEAR(dec, 89.95, 1e-12);
}
