#include "scope/takahashi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/serial.h"
#include "tests/support/scope_sim.h"
#include "tests/support/serial_fixture.h"

namespace {

using Commands = std::vector<std::string>;

// A Takahashi controller at a southern site (latitude -33.5). Its position
// replies report the pier side 'F' (not settled) for the first `unsettled`
// queries, then `side`.
class TakahashiDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartSerialTest(sim));
    SetLocationLatitude(-33.5f);
    TakahashiReset();
    prefs.scopeDrive = 14;
    prefs.scopePort = 3;
    sim.OnTerminated("", '\n', "");  // everything else: no answer
    sim.On("v\r\n", "vTakahashi 1.0\r\n");
    auto state = positionState;
    sim.OnFixed("E\r\n", 0, [state](const std::string&) {
      char side = state->queries++ < state->unsettled ? 'F' : state->side.load();
      return std::string("E053000-05300") + side + "\r\n";
    });
    AnswerTargets("P1\r\n");
  }
  void TearDown() override {
    EndSerialTest();
    TakahashiReset();
    takahashiSettleMaxQueries = 120;
  }
  // The 4-byte answer to goto ("P" + target) and sync ("D" + target) commands.
  void AnswerTargets(const std::string& answer) {
    sim.OnTerminated("P", '\n', [answer](const std::string& c) { return c.size() > 6 ? answer : std::string(); });
    sim.OnTerminated("D", '\n', answer);
  }
  // The first character of each command, except for the commands given whole.
  Commands Shape() const {
    Commands out;
    for (const std::string& c : sim.Commands()) out.push_back(c[0] == 'T' ? std::string("T") : c);
    return out;
  }
  struct PositionState {
    std::atomic<int> queries{0};
    std::atomic<int> unsettled{2};
    std::atomic<char> side{'W'};
  };
  std::shared_ptr<PositionState> positionState = std::make_shared<PositionState>();
  ScopeSim sim;
};

}  // namespace

TEST(TakahashiFormat, CommandTexts) {
  char out[32];
  TakahashiFormatLatitude(out, sizeof out, -33.5);
  EXPECT_STREQ(out, "I-33300\r\n");
  TakahashiFormatLatitude(out, sizeof out, 48.1175);  // 48 deg 7 min 3 s: tenths 0
  EXPECT_STREQ(out, "I+48070\r\n");
  struct Case {
    char command;
    double ra, dec;
    const char* text;
  } cases[] = {
      {'P', 5.5, -5.5, "P053000-05300\r\n"},
      {'P', 5.5, 0.0, "P053000 00000\r\n"},
      {'D', 5.5, 12.755, "D053000+12453\r\n"},     // 12 deg 45 min 18 s: 3 tenths
      {'P', 23.99999, 10.0, "P000000+10000\r\n"},  // rounds to 24 h: wraps
  };
  for (const Case& c : cases) {
    TakahashiFormatTarget(out, sizeof out, c.command, c.ra, c.dec);
    EXPECT_STREQ(out, c.text) << c.ra << " " << c.dec;
  }
  TakahashiFormatTime(out, sizeof out, 'T', 24.5);
  EXPECT_STREQ(out, "T003000\r\n");
}

TEST(TakahashiFormat, PositionReplyParsing) {
  struct Case {
    const char* reply;
    int ok;
    double ra, dec;
    char side;
  } cases[] = {
      {"E053000-05300E\r\n", 1, 5.5, -5.5, 'E'},
      {"E123456+45000W\r\n", 1, 12.0 + 34.0 / 60 + 56.0 / 3600, 45.0, 'W'},
      {"E000000 00000F", 1, 0.0, 0.0, 'F'},
      {"E053000-05300", 0, 0, 0, 0},      // 13 bytes: cut off
      {"E05x000-05300E\r\n", 0, 0, 0, 0},
      {"E250000-05300E\r\n", 0, 0, 0, 0},  // 25 h
      {"E053000*05300E\r\n", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double ra = 0, dec = 0;
    uint8_t side = 0;
    EXPECT_EQ(TakahashiParsePosition(reinterpret_cast<const uint8_t*>(c.reply), static_cast<int>(std::strlen(c.reply)),
                                     &ra, &dec, &side),
              c.ok)
        << c.reply;
    EXPECT_NEAR(ra, c.ra, 1e-9) << c.reply;
    EXPECT_NEAR(dec, c.dec, 1e-9) << c.reply;
    EXPECT_EQ(side, static_cast<uint8_t>(c.side)) << c.reply;
  }
}

TEST_F(TakahashiDriver, FirstConnectionInitialisesOnceAndAsksOnce) {
  platform::QueueBoxAnswer(platform::BoxAnswer::Yes);  // tube on the East side
  ASSERT_EQ(TakahashiConnect(), 1);
  sim.WaitForCommands(11);
  EXPECT_EQ(Shape(), (Commands{"v\r\n", "T", "I-33300\r\n", "T", "Z\r\n", "E\r\n", "E\r\n", "E\r\n", "PT\r,\n", "T",
                               "Z\r\n"}));
  EXPECT_EQ(takahashiZenithAnswer, 0);
  EXPECT_EQ(takahashiInitDone, 1);

  TakahashiDisconnect();
  sim.ClearRecord();
  ASSERT_EQ(TakahashiConnect(), 1);
  EXPECT_EQ(sim.Commands(), (Commands{"v\r\n"}));
  auto questions = std::count_if(platform::RecordedBoxes().begin(), platform::RecordedBoxes().end(),
                                 [](const platform::RecordedBox& b) { return b.buttons == platform::BoxButtons::YesNo; });
  EXPECT_EQ(questions, 1);
}

TEST_F(TakahashiDriver, NoFlipWhenThePierSideMatches) {
  platform::QueueBoxAnswer(platform::BoxAnswer::No);  // West
  ASSERT_EQ(TakahashiConnect(), 1);
  EXPECT_EQ(takahashiZenithAnswer, 1);
  const Commands c = sim.Commands();
  EXPECT_EQ(std::count(c.begin(), c.end(), std::string("PT\r,\n")), 0);
}

TEST_F(TakahashiDriver, SilentControllerFailsButStaysInitialised) {
  sim.SetSilent(true);
  SetSerialKeepOpen(1);
  EXPECT_EQ(TakahashiConnect(), 0);
  EXPECT_EQ(IsSerialPortOpen(), 0);
  EXPECT_EQ(takahashiInitDone, 1);
  EXPECT_EQ(platform::RecordedBoxes().back().text, "Fail to open Takahashi connection.\n");
}

TEST_F(TakahashiDriver, ZenithWaitIsBounded) {
  positionState->unsettled = 1000;
  takahashiSettleMaxQueries = 5;
  ASSERT_EQ(OpenSerialPort(3, 19200), 1);
  EXPECT_EQ(TakahashiZenithFlip('E'), 0);
  const Commands c = sim.Commands();
  EXPECT_EQ(std::count(c.begin(), c.end(), std::string("E\r\n")), 5);
}

TEST_F(TakahashiDriver, GotoBeforeConnectionSendsLatitudeTimeAndTarget) {
  ASSERT_EQ(OpenSerialPort(3, 19200), 1);
  TakahashiSetLst(5.5);
  EXPECT_EQ(TakahashiGotoEQ(5.5, -5.5), 1);
  sim.WaitForCommands(4);
  EXPECT_EQ(sim.Commands(), (Commands{"I-33300\r\n", "T053000\r\n", "P053000-05300\r\n", "PS\r\n"}));

  // A controller error is shown; the goto still counts as sent.
  sim.ClearRecord();
  AnswerTargets("P3\r\n");
  EXPECT_EQ(TakahashiGotoEQ(5.5, 0.0), 1);
  EXPECT_EQ(sim.Commands(), (Commands{"T053000\r\n", "P053000 00000\r\n"}));
  EXPECT_EQ(platform::RecordedBoxes().back().text, "Takahashi\nWrong dec in Goto.\n");

  AnswerTargets("D4\r\n");
  EXPECT_EQ(TakahashiSyncEQ(5.5, 1.0), 1);
  EXPECT_EQ(platform::RecordedBoxes().back().text, "Takahashi\nToo many digits in Sync.\n");

  sim.SetSilent(true);
  EXPECT_EQ(TakahashiGotoEQ(5.5, -5.5), 0);
  EXPECT_EQ(platform::RecordedBoxes().back().text, "No response from Takahashi\n");
}

TEST_F(TakahashiDriver, MoveSetsAndStops) {
  ASSERT_EQ(OpenSerialPort(3, 19200), 1);
  EXPECT_EQ(TakahashiSetSpeed(3), 1);
  EXPECT_EQ(TakahashiMove(2), 1);
  EXPECT_EQ(TakahashiStop(2), 0);
  EXPECT_EQ(TakahashiSetSpeed(9), 0);  // unknown: the fast set
  EXPECT_EQ(TakahashiMove(2), 1);
  EXPECT_EQ(TakahashiMove(0), 1);
  EXPECT_EQ(TakahashiStopAll(), 1);
  sim.WaitForCommands(6);
  EXPECT_EQ(sim.Commands(), (Commands{"MB\r\n", "M@\r\n", "MC\r\n", "MI\r\n", "PS\r\n", "s\r\n"}));
}

TEST_F(TakahashiDriver, QueryReadsPositionAndPierSide) {
  positionState->unsettled = 0;
  positionState->side = 'E';
  ASSERT_EQ(OpenSerialPort(3, 19200), 1);
  double ra = 0, dec = 0;
  ASSERT_EQ(TakahashiQueryEQ(&ra, &dec), 1);
  EXPECT_NEAR(ra, 5.5, 1e-12);
  EXPECT_NEAR(dec, -5.5, 1e-12);
  EXPECT_EQ(takahashiPierSide, 'E');
  sim.SetReplyLimit(12);
  EXPECT_EQ(TakahashiQueryEQ(&ra, &dec), 0);
  EXPECT_EQ(ra, 0);
  EXPECT_EQ(dec, 0);
}
