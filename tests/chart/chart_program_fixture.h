// The program started headless on its home form (Lyon, 2024-03-05 21:30)
// through the form harness: its own start-up installs the chart.
#pragma once

#include <gtest/gtest.h>

#include "state/prefs.h"
#include "app/home.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "chart/chartform.h"
#include "chart/draworder.h"
#include "chart/scopemark.h"
#include "chart/taps.h"
#include "main/program.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/forms/harness.h"

namespace charttest {

using namespace platform;

class ChartProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    StartProgram();
  }
};

}  // namespace charttest
