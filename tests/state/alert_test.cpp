// Alerts that no box can show: said on standard error, and in the front end's
// own box where one can be opened, once each and in the order they came.
#include "state/alert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/hooks.h"

namespace {

std::vector<std::string> ownerlessBoxes;

class AlertWithoutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    ownerlessBoxes.clear();
    SetWindows(false);
  }
  void TearDown() override {
    SetWindows(true);
    SayHeldAlerts();  // nothing kept for the next test
    platform::SetForegroundQuery(nullptr);
    platform::SetOwnerlessBoxHandler(nullptr);
    platform::SetMessageBoxHandler(nullptr);
    platform::ClearRecordedBoxes();
  }
  static void SetWindows(bool exist) {
    if (exist)
      platform::SetForegroundQuery([] { return true; });
    else
      platform::SetForegroundQuery([] { return false; });
  }
  static void UseOwnerlessBox() {
    platform::SetOwnerlessBoxHandler([](const char* title, const char* text) {
      ownerlessBoxes.push_back(std::string(title) + "|" + text);
      return true;
    });
  }
};

TEST_F(AlertWithoutWindowTest, IsWrittenToStandardErrorAndToTheFrontEndsOwnBox) {
  // Without a box of the front end's own (headless, no display): standard error only.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowAlert("Can't Create window", ""), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "noctivane: Can't Create window\n");
  EXPECT_TRUE(platform::RecordedBoxes().empty());

  // With one: both, the two lines joined on standard error, Windows-1252 text
  // written as UTF-8 there and handed to the box as the program wrote it.
  UseOwnerlessBox();
  testing::internal::CaptureStderr();
  ShowAlert("T\xB0 (C\xB0):", "out of range");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "noctivane: T\u00b0 (C\u00b0): out of range\n");
  ASSERT_EQ(ownerlessBoxes.size(), 1u);
  EXPECT_EQ(ownerlessBoxes[0], "Information|T\xB0 (C\xB0):\nout of range");
  EXPECT_TRUE(platform::RecordedBoxes().empty());
}

TEST_F(AlertWithoutWindowTest, KeptAlertsAreSaidOnceInOrderWhenTheStartEndsWithoutAWindow) {
  testing::internal::CaptureStderr();
  ShowAlertOrHold("first", "");
  ShowAlertOrHold("second", "line two");
  // Kept, not said yet: a window may still come to show them.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ShowHeldAlerts();  // still no window: they stay kept

  testing::internal::CaptureStderr();
  SayHeldAlerts();
  SayHeldAlerts();  // said once
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "noctivane: first\nnoctivane: second line two\n");
  EXPECT_TRUE(platform::RecordedBoxes().empty());
}

TEST_F(AlertWithoutWindowTest, KeptAlertsBeyondTwentyAreSaidAtOnceAndTheRestShownInBoxesLater) {
  testing::internal::CaptureStderr();
  for (int i = 0; i < 21; ++i) ShowAlertOrHold(("kept " + std::to_string(i)).c_str(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "noctivane: kept 20\n");
  SetWindows(true);
  testing::internal::CaptureStderr();
  ShowHeldAlerts();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(platform::RecordedBoxes().size(), 20u);
  EXPECT_EQ(platform::RecordedBoxes().front().text, "kept 0\n");
  EXPECT_EQ(platform::RecordedBoxes().back().text, "kept 19\n");
}

TEST_F(AlertWithoutWindowTest, AWaitingAlertWhoseWindowWentIsSaidInsteadOfDropped) {
  // The box of the first alert closes its window; the two raised while it was
  // open find no owner and are said, in the waiting order.
  SetWindows(true);
  platform::SetMessageBoxHandler([](const char*, const char*, platform::BoxButtons) {
    ShowAlert("A", "");
    ShowAlert("B", "");
    SetWindows(false);
    return platform::BoxAnswer::Ok;
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowAlert("first", ""), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "noctivane: A\nnoctivane: B\n");
}

}  // namespace

// An alert raised again and again while each box is up (a drawing that asks
// for a missing file at every step, with a timer redrawing under the box):
// the boxes come one after the other however long the chain, each from the
// first box's frame, none opened from inside the one before (a stack that
// grew by a box each time until it overflowed).
int chainLeft = 0, chainShown = 0;
uintptr_t firstBoxStack = 0, deepestBoxStack = 0;
TEST(AlertChain, BoxesRaisedUnderBoxesComeOneAfterAnotherWithoutNesting) {
  platform::SetBoxEcho(false);
  platform::SetForegroundQuery([] { return true; });
  chainLeft = 20000;
  chainShown = 0;
  firstBoxStack = deepestBoxStack = 0;
  platform::SetMessageBoxHandler([](const char*, const char*, platform::BoxButtons) {
    char here = 0;
    const uintptr_t at = reinterpret_cast<uintptr_t>(&here);
    if (firstBoxStack == 0) firstBoxStack = deepestBoxStack = at;
    deepestBoxStack = std::min(deepestBoxStack, at);
    ++chainShown;
    if (chainLeft > 0) {
      --chainLeft;
      ShowAlert("again", "");
    }
    return platform::BoxAnswer::Ok;
  });
  ShowAlert("first", "");
  platform::SetMessageBoxHandler(nullptr);
  platform::SetForegroundQuery(nullptr);
  EXPECT_EQ(chainShown, 20001);
  EXPECT_LT(firstBoxStack - deepestBoxStack, 4096u) << "the boxes nest";
}
