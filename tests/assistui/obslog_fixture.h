// The observing assistants' forms through the real program on the shipped data
// (Lyon, 2024-03-05 21:30 unless a test moves the clock).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/mkdata/mkdata_real_fixture.h"
#include "tests/support/forms/harness.h"
#include "tests/support/source_packages.h"

// Makes MkdataReal's suite setup and its static results (home folder, build flag, build error)
// reachable from another fixture, so the shipped data is built once and each test only reads the
// outcome.
struct AssistRealData : MkdataReal {
  static void Build() { SetUpTestSuite(); }
  static const std::string& Home() { return home; }
  static bool Built() { return built; }
  static const std::string& Error() { return error; }
};

class AssistFormTest : public ProgramTest {
 protected:
  static void SetUpTestSuite() { AssistRealData::Build(); }
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    // An empty home means the source packages are absent, so the test is skipped; a home whose
    // build failed stops the test with the build's error instead.
    if (AssistRealData::Home().empty()) NOCT_SKIP_WITHOUT_SOURCE_PACKAGES();
    ASSERT_TRUE(AssistRealData::Built()) << AssistRealData::Error();
    namespace fs = std::filesystem;
    // Each entry of the built data folder is symlinked into this test's own home/data, so every
    // test reads the same shipped data without rebuilding it.
    const std::string data = Path("home/data");
    fs::create_directories(data);
    for (const auto& e : fs::directory_iterator(AssistRealData::Home() + "/data"))
      fs::create_symlink(e.path(), data + "/" + e.path().filename().string());
  }
};
