#include <gtest/gtest.h>

#include "state/alert.h"
#include "platform/hooks.h"
#include "platform/text.h"

TEST(Text, Cp1252RoundTrip) {
  std::string cp = "\x95 10\xB0 \x80";
  std::string utf = platform::Cp1252ToUtf8(cp);
  EXPECT_EQ(utf, "\u2022 10\u00B0 \u20AC");
  EXPECT_EQ(platform::Utf8ToCp1252(utf), cp);
  EXPECT_EQ(platform::Utf8ToCp1252("\xE2\x82"), "??");  // cut sequence: each byte
  EXPECT_EQ(platform::Utf8ToCp1252("\u4E2D"), "?");    // outside the code page
}

TEST(Alert, QueuedWhileOpenShownInTheProgramsOrder) {
  platform::SetBoxEcho(false);
  platform::ClearRecordedBoxes();
  // While the first box is open, four more alerts arrive: A is shown first,
  // then the waiting ones as B, E, D, C (slot 0, then from the newest back).
  static int calls = 0;
  calls = 0;
  platform::SetMessageBoxHandler([](const char* title, const char* text, platform::BoxButtons) {
    if (calls++ == 0)
      for (const char* l : {"B", "C", "D", "E"}) ShowAlert(l, "");
    platform::SetMessageBoxHandler(nullptr);
    return platform::RunMessageBox(title, text, platform::BoxButtons::Ok);
  });
  ShowAlert("A", "x");
  std::vector<std::string> order;
  for (auto& b : platform::RecordedBoxes()) order.push_back(b.text.substr(0, 1));
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "E", "D", "C"}));
  EXPECT_EQ(platform::RecordedBoxes()[0].title, "Information");
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "A\nx");
}

TEST(Alert, AskYesNoIsTrueForNo) {
  platform::SetBoxEcho(false);
  platform::ClearRecordedBoxes();
  platform::QueueBoxAnswer(platform::BoxAnswer::No);
  EXPECT_TRUE(AskYesNo("Delete?", ""));
  EXPECT_FALSE(AskYesNo("Again?", ""));  // no scripted answer: Yes
}

TEST(Busy, SystemCursorShownOnce) {
  platform::ResetBusyCounters();
  SetWaitCursorMode(1);
  ShowWaitCursor(1);
  ShowWaitCursor(1);
  ShowWaitCursor(0);
  EXPECT_EQ(platform::BusyShowCount(), 1);
  HideWaitCursor(0);
  EXPECT_FALSE(platform::BusyShown());
  SetWaitCursorMode(0);
}

TEST(Clock, ManualClockAdvancesBySleep) {
  platform::UseManualClock({2012, 3, 5, 22, 10, 0}, 1000);
  platform::SleepMs(250);
  EXPECT_EQ(platform::TickCountMs(), 1250u);
  EXPECT_EQ(platform::UtcNow().year, 2012);
  platform::ResetClock();
}
