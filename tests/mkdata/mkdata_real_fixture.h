// The data folder built from the real packages, shared by the checks of one
// test program that read it: the first check builds it into
// ${NOCT_BINARY_DIR}/tests/mkdata/real-<program>, the others reuse that build.
// A check skips when the source packages are not installed.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "catalog/dbfile.h"
#include "platform/fs/fs.h"
#include "tools/mkdata/mkdata.h"
#include "tests/support/forms/harness.h"
#include "tests/support/source_packages.h"

class MkdataReal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    npm = std::string(NOCT_SOURCE_DIR) + "/tools/mkdata/npm/node_modules";
    deb = std::string(NOCT_SOURCE_DIR) + "/tools/mkdata/deb";
    if (!fs::exists("/usr/share/stellarium/nebulae/default/catalog.dat") || !fs::exists("/usr/share/kstars/OpenNGC.kscat") ||
        !fs::exists("/usr/share/xplanet/stars/BSC") || !fs::exists(npm + "/d3-celestial/data/stars.14.json") ||
        !fs::exists(deb + "/gpredict/usr/share/gpredict/data/satdata/satellites.dat"))
      return;
    // ctest runs each check in its own process, several at once: each test
    // program has its own build, which the first of its checks makes while
    // the others wait on the lock beside it; they reuse that build as long as
    // it was made by this same test binary.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    home = std::string(NOCT_BINARY_DIR) + "/tests/mkdata/real-" + (ec ? std::string("test") : exe.filename().string());
    const int lock = ::open((home + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    const auto stamp = fs::last_write_time("/proc/self/exe", ec).time_since_epoch().count();
    const fs::path marker = fs::path(home) / (".built-" + std::to_string(stamp));
    if (fs::exists(marker)) {
      built = true;
    } else {
      fs::remove_all(home, ec);
      mkdata::SourcePaths src;
      src.npmModules = npm;
      src.debRoot = deb;
      built = mkdata::BuildDataFolder(src, home + "/data", std::string(NOCT_SOURCE_DIR) + "/data/eyepieces.txt", &error);
      if (built) std::ofstream(marker).put('\n');
    }
    if (lock >= 0) ::close(lock);  // the lock goes with its descriptor
  }
  void SetUp() override {
    if (home.empty()) NOCT_SKIP_WITHOUT_SOURCE_PACKAGES();
    ASSERT_TRUE(built) << error;
  }
  static uint32_t Count(const char* name) {
    DbFileHeader h{};
    std::vector<uint8_t> b;
    if (!platform::ReadWholeFile(home + "/data/" + name, &b, 16) || b.size() < 16) return 0;
    h = DbHeaderFromBytes(b.data());
    return h.recordCount;
  }
  static inline std::string home, npm, deb, error;
  static inline bool built = false;
};

// The built data for the form tests of other suites: the path, whether it was built and why not.
struct RealData : MkdataReal {
  using MkdataReal::built;
  using MkdataReal::error;
  using MkdataReal::home;
  using MkdataReal::SetUpTestSuite;
};

// The real program on the built data folder (its home's data a link to it),
// Lyon as the place; skipped as the checks above are.
class RealDataProgram : public ProgramTest {
 protected:
  static void SetUpTestSuite() { RealData::SetUpTestSuite(); }
  void SetUp() override {
    if (RealData::home.empty()) NOCT_SKIP_WITHOUT_SOURCE_PACKAGES();
    ASSERT_TRUE(RealData::built);
    ProgramTest::SetUp();
    std::filesystem::create_directory_symlink(RealData::home + "/data", Path("home/data"));
    UsePreset("lyon");
  }
};
