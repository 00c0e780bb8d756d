/*
 * Tests the NexStar driver against a simulated hand controller (ScopeSim), with prefs.scopeDrive
 * choosing the command set: the text protocol (drive 10), the binary drive 8, the old GT's motor
 * packets (drive 9), the Ultima 2000 (drive 15) and drive 20. Each fixture test opens with
 * NexstarOpen, whose "Kx" echo probe must succeed before positions, gotos, syncs or motion
 * commands are tried. Positions travel as 16-bit fractions of a full turn, either as hex text or
 * as raw bytes. Boxes recorded by the platform hooks show what the user would be told.
 */
#include "scope/nexstar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/serial.h"
#include "tests/support/scope_sim.h"

namespace {

// Each int is cast to char, so values such as 0xF8 or 0 become single raw bytes, which string
// literals can't easily hold.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

// A NexStar hand controller: echo, position, goto and sync acknowledged with
// '#', pass-through motor commands, the old GT's motor commands.
class Nexstar : public ::testing::Test {
 protected:
  // Drive 10 speaks text: "E" answers 0x4000,0xF8E3 (6 h, -10 degrees), and "R", "S" and "P" are a
  // letter followed by a fixed count of bytes (9 for "R4000,F8E3", 7 for a pass-through packet),
  // each answered '#'.
  void SetUp() override {
    ASSERT_TRUE(sim.Ok());
    nexstarRate = 9;
    prefs.scopeDrive = 10;
    sim.On("Kx", "x#");
    sim.On("E", "4000,F8E3#");
    sim.OnFixed("R", 9, "#");
    sim.OnFixed("S", 9, "#");
    sim.OnFixed("P", 7, "#");
    sim.On("M", "#");
  }
  // Drive 8 speaks binary: "?" is answered '#', positions are 4 bytes.
  void BinaryController() {
    // All text rules are dropped: the binary position is the same two angles as four big-endian
    // bytes, and "R" takes four bytes with no reply.
    sim.ClearRules();
    sim.On("?", "#");
    sim.On("E", Bytes({0x40, 0x00, 0xF8, 0xE3}));
    sim.OnFixed("R", 4, "");
  }
  ScopeSim sim;
  ScopePortSession session{sim};
};

}  // namespace

// 6 h of right ascension is 6 x 15 = 90 degrees, so both angles go in one "R" command as four hex
// digits each.
TEST_F(Nexstar, GotoSendsHexUnits) {
  ASSERT_EQ(NexstarOpen(), 1);
  sim.ClearRecord();
  EXPECT_EQ(NexstarGotoEQ(6.0, -10.0), 1);
  // 90 degrees is 0x4000 units; -10 goes as 350 = trunc(350 x 65536 / 360) = 0xF8E3.
  EXPECT_EQ(sim.Commands(), std::vector<std::string>{"R4000,F8E3"});
}

// 0x4000 is exactly a quarter turn, so right ascension comes back as 6.0 exactly, while the
// declination keeps the truncation loss of its goto.
TEST_F(Nexstar, ReadsTextPosition) {
  ASSERT_EQ(NexstarOpen(), 1);
  double ra = 0, dec = 0;
  ASSERT_EQ(NexstarQueryEQ(&ra, &dec), 1);
  EXPECT_DOUBLE_EQ(ra, 6.0);
  // 0xF8E3 units = 349.99695 degrees: one unit is 0.0055 degrees.
  EXPECT_NEAR(dec, -10.003, 0.0005);
}

TEST_F(Nexstar, UnitsAndFolding) {
  EXPECT_EQ(NexstarDegToUnits(90.0), 0x4000);
  EXPECT_EQ(NexstarDegToUnits(350.0), 0xF8E3);
  EXPECT_EQ(NexstarDegToUnits(-10.0), 0xF8E3);
  EXPECT_EQ(NexstarDegToUnits(360.0), 0);        // a full turn wraps
  // 359.99999 x 65536 / 360 = 65535.998, truncated to 0xFFFF rather than wrapping to 0.
  EXPECT_EQ(NexstarDegToUnits(359.99999), 0xFFFF);
  EXPECT_DOUBLE_EQ(NexstarUnitsToDeg(0x8000), 180.0);
  struct Case {
    double in, out;
  } folds[] = {{200, -20}, {100, 80}, {180, 0}, {270, -90}, {300, -60}, {360, 0}, {45, 45}, {90, 90}};
  // Angles past 90 fold back over the pole: 100 gives 80, 180 gives 0, 200 gives -20 and 270 gives
  // -90.
  for (const Case& c : folds) EXPECT_DOUBLE_EQ(NexstarFoldDeclination(c.in), c.out) << c.in;
}

// A text reply must be exactly four hex digits, a comma, four hex digits and '#', in either letter
// case with nothing after; a refused reply leaves the outputs untouched.
TEST(NexstarParse, RepliesAcceptedOnlyWhole) {
  struct Case {
    std::string text;
    int ok;
  } cases[] = {
      {"4000,F8E3#", 1}, {"4000,f8e3#", 1}, {"4000,F8E3", 0}, {"4000,F8#", 0},
      {"40G0,F8E3#", 0}, {"4000;F8E3#", 0}, {"4000,F8E3#x", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    double ra = -1, dec = -1;
    EXPECT_EQ(ParseNexstarTextReply(reinterpret_cast<const uint8_t*>(c.text.data()), static_cast<int>(c.text.size()),
                                    &ra, &dec),
              c.ok)
        << c.text;
    if (!c.ok) {
      EXPECT_EQ(ra, -1) << c.text;
    }
  }
  // 0xC000 / 65536 of a turn is 270 degrees, or 18 h; 0x2000 is 45 degrees. Three bytes are too
  // few.
  const uint8_t binary[4] = {0xC0, 0x00, 0x20, 0x00};  // 270 degrees, 45 degrees
  double ra = 0, dec = 0;
  EXPECT_EQ(ParseNexstarBinaryReply(binary, 3, &ra, &dec), 0);
  ASSERT_EQ(ParseNexstarBinaryReply(binary, 4, &ra, &dec), 1);
  EXPECT_DOUBLE_EQ(ra, 18.0);
  EXPECT_DOUBLE_EQ(dec, 45.0);
}

// Each mode starts from Normal(): silence, a reply cut to 7 of its 10 bytes, or non-hex text all
// give 0 and keep the caller's values.
TEST_F(Nexstar, FailedRepliesAreNoPosition) {
  ASSERT_EQ(NexstarOpen(), 1);
  struct Mode {
    const char* what;
    void (*apply)(ScopeSim&);
  } modes[] = {
      {"silent", [](ScopeSim& s) { s.SetSilent(true); }},
      {"partial", [](ScopeSim& s) { s.SetReplyLimit(7); }},
      {"garbage", [](ScopeSim& s) { s.SetGarbage("zzzz,zzzz#"); }},
  };
  for (const Mode& m : modes) {
    sim.Normal();
    m.apply(sim);
    double ra = 7, dec = 8;
    EXPECT_EQ(NexstarQueryEQ(&ra, &dec), 0) << m.what;
    EXPECT_EQ(ra, 7) << m.what;
  }
}

// On the binary drive both goto and sync send "?" first and send the 'R' packet only after '#'
// comes back.
TEST_F(Nexstar, BinaryDriveReadsAndSyncsLikeItsGoto) {
  prefs.scopeDrive = 8;
  BinaryController();
  ASSERT_EQ(NexstarOpen(), 1);
  double ra = 0, dec = 0;
  ASSERT_EQ(NexstarQueryEQ(&ra, &dec), 1);
  EXPECT_DOUBLE_EQ(ra, 6.0);
  EXPECT_NEAR(dec, -10.003, 0.0005);
  sim.ClearRecord();
  EXPECT_EQ(NexstarGotoEQ(6.0, -10.0), 1);
  EXPECT_EQ(NexstarSyncEQ(6.0, -10.0), 1);
  const std::string r = Bytes({'R', 0x40, 0x00, 0xF8, 0xE3});
  EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"?", r, "?", r}));
  // Without the "?" answer nothing else is sent.
  sim.SetSilent(true);
  sim.ClearRecord();
  EXPECT_EQ(NexstarGotoEQ(6.0, -10.0), 0);
  EXPECT_EQ(sim.Commands(), std::vector<std::string>{"?"});
  // The binary drive has no motor commands.
  sim.ClearRecord();
  EXPECT_EQ(NexstarMove(0), 1);
  EXPECT_EQ(NexstarStopAll(), 1);
  EXPECT_TRUE(sim.Received().empty());
}

// The sync reports 1 once '#' arrives, whatever follows it; an empty reply gives 0, and drive 14
// refuses both sync and goto.
TEST_F(Nexstar, SyncResultIsTheAcknowledgement) {
  ASSERT_EQ(NexstarOpen(), 1);
  sim.OnFixed("S", 9, "#trailing");
  EXPECT_EQ(NexstarSyncEQ(6.0, -10.0), 1);
  EXPECT_EQ(sim.Commands().back(), "S4000,F8E3");
  sim.OnFixed("S", 9, "");
  EXPECT_EQ(NexstarSyncEQ(6.0, -10.0), 0);
  prefs.scopeDrive = 14;  // not a NexStar drive
  EXPECT_EQ(NexstarSyncEQ(6.0, -10.0), 0);
  EXPECT_EQ(NexstarGotoEQ(6.0, -10.0), 0);
}

// The Ultima's text commands end in '\r', its sync uses 'F' and its goto 'R', each with 10 bytes
// after the letter. Move and stop send nothing; stop-all sends "M".
TEST_F(Nexstar, Ultima2000) {
  prefs.scopeDrive = 15;
  sim.ClearRules();
  sim.On("Kx\r", "x#");
  sim.On("E\r", "4000,F8E3#");
  sim.OnFixed("F", 10, "#");
  sim.OnFixed("R", 10, "#");
  sim.On("M", "#");
  ASSERT_EQ(NexstarOpen(), 1);
  double ra, dec;
  EXPECT_EQ(NexstarQueryEQ(&ra, &dec), 1);
  EXPECT_EQ(NexstarSyncEQ(6.0, -10.0), 1);
  EXPECT_EQ(NexstarGotoEQ(6.0, -10.0), 1);
  EXPECT_EQ(NexstarMove(0), 1);  // no manual motion: nothing sent
  EXPECT_EQ(NexstarStop(0), 1);
  EXPECT_EQ(NexstarStopAll(), 1);
  // Waits until all five commands are recorded before the list is compared.
  ASSERT_TRUE(sim.WaitForCommands(5));
  EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"Kx\r", "E\r", "F4000,F8E3\r", "R4000,F8E3\r", "M"}));
  EXPECT_TRUE(platform::RecordedBoxes().empty());
}

// Speed index 1 sets rate 7 without sending anything. Each packet is 'P', 2, an axis byte (17 or
// 16), a direction byte (36 or 37), the rate, then three zeros; a stop sends rate 0.
TEST_F(Nexstar, PassThroughMotion) {
  ASSERT_EQ(NexstarOpen(), 1);
  sim.ClearRecord();
  NexstarSetSpeed(1);  // Find: rate 7, nothing sent
  EXPECT_EQ(nexstarRate, 7);
  for (int d = 0; d < 4; ++d) EXPECT_EQ(NexstarMove(d), 1);
  EXPECT_EQ(NexstarStop(0), 1);
  EXPECT_EQ(NexstarStop(3), 1);
  EXPECT_EQ(sim.Commands(), (std::vector<std::string>{
                                Bytes({'P', 2, 17, 36, 7, 0, 0, 0}), Bytes({'P', 2, 17, 37, 7, 0, 0, 0}),
                                Bytes({'P', 2, 16, 37, 7, 0, 0, 0}), Bytes({'P', 2, 16, 36, 7, 0, 0, 0}),
                                Bytes({'P', 2, 17, 36, 0, 0, 0, 0}), Bytes({'P', 2, 16, 36, 0, 0, 0, 0})}));
  EXPECT_TRUE(platform::RecordedBoxes().empty());
  NexstarSetSpeed(9);  // not a speed: the rate stays
  EXPECT_EQ(nexstarRate, 7);
}

// Unanswered stops each show one box and still return 1, while an unanswered move shows none.
TEST_F(Nexstar, MissingAcknowledgementsOfStops) {
  ASSERT_EQ(NexstarOpen(), 1);
  sim.On("M", "");
  sim.OnFixed("P", 7, "");
  EXPECT_EQ(NexstarMove(0), 1);  // a move is not reported
  EXPECT_EQ(NexstarStop(0), 1);
  EXPECT_EQ(NexstarStopAll(), 1);
  ASSERT_EQ(platform::RecordedBoxes().size(), 2u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "No acknowledgment from telescope in StopSlew.\n");
  EXPECT_EQ(platform::RecordedBoxes()[1].text, "No acknowledgment from telescope in Stop Goto.\n");
  // The SkyScan EQ6 does not acknowledge and is not reported.
  platform::ClearRecordedBoxes();
  prefs.scopeDrive = 20;
  EXPECT_EQ(NexstarStop(2), 1);
  EXPECT_EQ(NexstarStopAll(), 1);
  EXPECT_TRUE(platform::RecordedBoxes().empty());
}

// Old GT packets start with 6 or 7 and carry two 4-byte groups; a move puts the speed in one group
// and zeros in the other, and a stop zeros both.
TEST_F(Nexstar, OldGtMotorCommands) {
  prefs.scopeDrive = 9;
  sim.OnFixed(Bytes({6}), 7, "");
  sim.OnFixed(Bytes({7}), 7, "");
  sim.On(Bytes({5, 25}), "");
  ASSERT_EQ(NexstarOpen(), 1);
  sim.ClearRecord();
  EXPECT_EQ(NexstarMove(0), 1);
  EXPECT_EQ(NexstarMove(1), 1);
  EXPECT_EQ(NexstarMove(2), 1);
  EXPECT_EQ(NexstarMove(3), 1);
  EXPECT_EQ(NexstarStop(2), 1);
  EXPECT_EQ(NexstarStopAll(), 1);
  ASSERT_TRUE(sim.WaitForCommands(6));
  // Rate 9: v = 100000 = 0x0186A0.
  EXPECT_EQ(sim.Commands(),
            (std::vector<std::string>{Bytes({6, 0, 0, 0, 26, 1, 134, 160}), Bytes({6, 0, 0, 0, 27, 1, 134, 160}),
                                      Bytes({7, 1, 134, 160, 26, 0, 0, 0}), Bytes({6, 1, 134, 160, 26, 0, 0, 0}),
                                      Bytes({6, 0, 0, 0, 26, 0, 0, 0}), Bytes({5, 25})}));
}

// Each case sets a persistent connection, yet every failed probe must leave the port closed; a
// non-NexStar drive adds a box of its own before the common failure box.
TEST_F(Nexstar, ProbeFailuresCloseThePort) {
  struct Case {
    int drive;
    const char* echo;
    std::vector<std::string> boxes;
  } cases[] = {
      {10, "y#", {"Fail to open NexStar connection\n"}},
      {10, "", {"Fail to open NexStar connection\n"}},
      {5, "x#", {"Seems scope is not a NexStar !\n", "Fail to open NexStar connection\n"}},
      {15, "x", {"Fail to open NexStar connection\n"}},  // the Ultima needs both bytes
  };
  for (const Case& c : cases) {
    prefs.scopeDrive = c.drive;
    sim.ClearRules();
    sim.On(c.drive == 15 ? "Kx\r" : "Kx", c.echo);
    platform::ClearRecordedBoxes();
    SetSerialKeepOpen(1);
    EXPECT_EQ(NexstarOpen(), 0) << c.drive << c.echo;
    EXPECT_EQ(IsSerialPortOpen(), 0) << c.drive << c.echo;
    std::vector<std::string> texts;
    for (const auto& b : platform::RecordedBoxes()) texts.push_back(b.text);
    EXPECT_EQ(texts, c.boxes) << c.drive << c.echo;
  }
  // The echo may come upper case; a second byte is optional.
  prefs.scopeDrive = 20;
  sim.On("Kx", "X");
  EXPECT_EQ(NexstarOpen(), 1);
}
