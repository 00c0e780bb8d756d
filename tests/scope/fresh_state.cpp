// Every test of this program starts with the telescope as a new process has
// it, whatever the test before it (in any order) left: the same reset the
// form harness makes between its tests.
#include <gtest/gtest.h>

#include "tests/support/telescope_state.h"

namespace {

class FreshTelescope : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetTelescopeState(); }
};

const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshTelescope);
  return true;
}();

}  // namespace
