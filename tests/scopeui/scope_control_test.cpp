// The scope control form through the real program: the pad's holds against
// simulated controllers, the speed popup, Ok and the title, the emulation
// fallback and the encoder page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/alert.h"
#include "app/base/prefs.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/home.h"
#include "chart/view.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "scope/dispatch.h"
#include "scope/encoder.h"
#include "scope/serial.h"
#include "scope/ui/encoder_page.h"
#include "scope/ui/scope_control.h"
#include "tests/scopeui/scope_fixture.h"

using namespace platform;

namespace {

using Commands = std::vector<std::string>;

class ScopeControlTest : public ScopeProgramTest {};

TEST_F(ScopeControlTest, HoldingNorthStartsOnceReadsEveryPeriodAndStopsAtPenUp) {
  std::vector<uint32_t> reads;
  AnswerAsLx200([&reads](const std::string&) {
    reads.push_back(TickCountMs());
    return std::string("05:34:33#");
  });
  StartWithDrive(5);
  formtest::Pick(homeScopeTrigger, homeScopeList, 0);
  ASSERT_EQ(GetActiveFormId(), kScopeControlFormId);
  EXPECT_EQ(chartScopeTracking, 1);
  EXPECT_EQ(padRefreshMs, 125);
  sim.ClearRecord();
  reads.clear();
  HoldControl(kScopeNorthButton, 1000);
  EXPECT_EQ(Moves(), (Commands{"#:Mn#", "#:Qn#"}));
  ASSERT_GE(reads.size(), 4u);
  for (size_t i = 1; i < reads.size(); ++i) EXPECT_GE(reads[i] - reads[i - 1], 125u) << i;
}

}  // namespace
