// The program started headless on its home form (Lyon, 2024-03-05 21:30),
// with the sky chart registered and a program folder, preferences file and
// runtime folder of its own under the build's tests/chart/tmp.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/base/prefs.h"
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

namespace charttest {

using namespace platform;

class ChartProgramTest : public ::testing::Test {
 protected:
  std::string root_, screens_;
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::string(NOCT_BINARY_DIR) + "/tests/chart/tmp/" + info->test_suite_name() + "_" + info->name();
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ + "/home/userlists");
    // A runtime folder of its own: the single-instance lock lives there, and
    // ctest runs these tests in parallel processes.
    std::filesystem::create_directories(root_ + "/run");
    namespace fs = std::filesystem;
    fs::permissions(root_ + "/run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    screens_ = std::string(NOCT_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(screens_);
    SetPrefsFilePath(root_ + "/config/prefs.bin");
    SetProgramFolder(root_ + "/home");
    SetResourceDir(std::string(NOCT_BINARY_DIR) + "/res");
    SetBoxEcho(false);
    ClearRecordedBoxes();
    UseManualClock({2024, 3, 5, 21, 30, 17});
    InstallModuleHooks();  // what the program plugs in before its start-up
    RegisterHomeForm();
    LoadPrefsFromBytes(nullptr, 0);
    std::snprintf(currentLocation.name, sizeof currentLocation.name, "Lyon");
    SetLocationLatitude(45.75f);
    currentLocation.longitude = -4.85f;
    currentLocation.gmtOffset = 60;
    SavePrefs();
    firstRunPending = 0;
    HeadlessOptions options;
    options.start = {2024, 3, 5, 21, 30, 17};
    HeadlessStart(options);
    ASSERT_EQ(HeadlessProgramStart(), 1);
    RunUntilIdle();
  }
  void TearDown() override {
    if (IsWindow(mainWindow)) HeadlessProgramStop();
    HeadlessStop();
    // What the start-up installed goes back to empty for the other tests.
    ResetAllServices();
    SetPrefsFilePath("");
    SetProgramFolder("");
    ResetClock();
  }
};

}  // namespace charttest
