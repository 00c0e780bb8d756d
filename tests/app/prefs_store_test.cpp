// The preference file: missing, damaged and older stored values, and values
// that come back byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/prefs.h"
#include "app/prefs_store.h"
#include "catalog/download.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "tests/support/forms/harness.h"

namespace {

constexpr size_t B = kCurrentLocationSize;  // block offsets start here in the stored value

void PutI32(std::vector<uint8_t>& v, size_t at, int32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i));
}
void PutI16(std::vector<uint8_t>& v, size_t at, int16_t x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(x) >> 8);
}
void PutF32(std::vector<uint8_t>& v, size_t at, float x) {
  uint32_t u;
  std::memcpy(&u, &x, 4);
  PutI32(v, at, static_cast<int32_t>(u));
}
void PutText(std::vector<uint8_t>& v, size_t at, size_t width, const std::string& s) {
  std::fill(v.begin() + static_cast<long>(at), v.begin() + static_cast<long>(at + width), 0);
  std::memcpy(v.data() + at, s.data(), s.size());
}

// A value this system stored: a set location and settings away from the defaults.
std::vector<uint8_t> StoredValue(int32_t version) {
  SetDefaultPrefs();
  std::memset(currentLocation.name, 0, sizeof currentLocation.name);
  std::strcpy(currentLocation.name, "Lyon");
  SetLocationLatitude(45.75f);
  currentLocation.longitude = -4.85f;
  currentLocation.gmtOffset = 60;
  prefs.scopeDrive = 5;
  prefs.nightMode = 2;
  prefs.distanceFormat = 1;
  prefs.grsLongitude = 201.5f;
  prefs.savedDateTime[0] = 2023;
  std::strcpy(prefs.cometUrl, "https://example.org/comets.txt");
  PrefsBlob blob;
  BuildPrefsBlob(&blob);
  std::vector<uint8_t> v(blob.bytes, blob.bytes + kPrefsBlobSize);
  PutI32(v, B + 144, version);
  // Bytes a migration clears, set so that the clearing shows.
  v[B + 1300] = 0x5A;
  v[B + 1960] = 0x11;
  return v;
}

std::vector<uint8_t> LoadAndSave() {
  LoadPrefs();
  SavePrefs();
  return ReadFile(PrefsFilePath());
}

class PrefsStoreTest : public AppTest {};

TEST_F(PrefsStoreTest, NoValueGivesTheDefaultsAndTheNextSaveWritesVersion30) {
  EXPECT_EQ(PrefsFilePath(), prefsPath_);
  firstRunPending = 0;
  EXPECT_EQ(LoadPrefs(), 0);
  EXPECT_EQ(firstRunPending, 1);
  EXPECT_STREQ(currentLocation.name, "None");
  EXPECT_FLOAT_EQ(currentLocation.latitude, 51.0f);
  EXPECT_EQ(prefs.currentFormId, 1950);
  EXPECT_EQ(prefs.savedDateTime[0], 2024);
  EXPECT_EQ(prefs.savedDateTime[4], 30);
  EXPECT_STREQ(prefs.userCatalogName, "noctivane_user_catalog.pdb");
  EXPECT_STREQ(prefs.asteroidUrl, kDefaultAsteroidUrl);
  SavePrefs();
  const std::vector<uint8_t> saved = ReadFile(prefsPath_);
  ASSERT_EQ(saved.size(), 2096u);
  EXPECT_EQ(saved[B + 144], 30);
  // Replaced through a temporary file: nothing else is left in the folder.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(prefsPath_).parent_path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(PrefsStoreTest, AValueOfThisVersionComesBackByteForByte) {
  std::vector<uint8_t> stored = StoredValue(30);
  stored[B + 1300] = 0;  // reserved bytes a save of this version keeps as loaded
  stored[B + 1960] = 0;
  PutI32(stored, B + 160, 0);  // chartRedrawMode: always 1 after a load
  WriteFile(prefsPath_, stored);
  firstRunPending = 0;
  EXPECT_EQ(LoadPrefs(), 2096);
  EXPECT_EQ(firstRunPending, 0);
  std::vector<uint8_t> expected = stored;
  PutI32(expected, B + 160, 1);
  EXPECT_EQ(LoadAndSave(), expected);
}

TEST_F(PrefsStoreTest, Version25KeepsItsSettingsWithTheDistanceFormatReset) {
  const std::vector<uint8_t> stored = StoredValue(25);
  WriteFile(prefsPath_, stored);
  firstRunPending = 0;
  std::vector<uint8_t> expected = stored;
  PutI32(expected, B + 144, 30);
  PutI16(expected, B + 992, 4);
  PutI16(expected, B + 994, 0);
  expected[B + 1960] = 0;  // reserved words zero in every stored value
  EXPECT_EQ(LoadAndSave(), expected);
  EXPECT_EQ(firstRunPending, 0);
  EXPECT_STREQ(currentLocation.name, "Lyon");
}

TEST_F(PrefsStoreTest, Version27GetsTheDefaultAddressesAndTheMigratedRedSpot) {
  const std::vector<uint8_t> stored = StoredValue(27);
  WriteFile(prefsPath_, stored);
  std::vector<uint8_t> expected = stored;
  PutI32(expected, B + 144, 30);
  for (size_t i = B + 1004; i < B + 1314; ++i) expected[i] = 0;
  std::string asteroid = kDefaultAsteroidUrl;
  asteroid.replace(asteroid.find("/2010/"), 6, "/2013/");
  PutText(expected, B + 1314, 128, kDefaultCometUrl);
  PutText(expected, B + 1442, 128, asteroid);
  PutText(expected, B + 1570, 128, kDefaultIridiumUrl);
  PutText(expected, B + 1698, 128, kDefaultSatelliteUrl);
  PutText(expected, B + 1826, 128, kDefaultDataUrl);
  for (size_t i = B + 1956; i < B + 1964; ++i) expected[i] = 0;
  PutF32(expected, B + 148, 157.0f);
  EXPECT_EQ(LoadAndSave(), expected);
  EXPECT_EQ(prefs.scopeDrive, 5);
}

TEST_F(PrefsStoreTest, UnknownVersionsResetEverythingIncludingTheLocation) {
  // The block a reset gives, from a load with no stored value at all.
  std::filesystem::remove(prefsPath_);
  LoadPrefs();
  SavePrefs();
  const std::vector<uint8_t> reset = ReadFile(prefsPath_);
  for (int32_t version : {28, 0, 31}) {
    SCOPED_TRACE(version);
    WriteFile(prefsPath_, StoredValue(version));
    firstRunPending = 0;
    EXPECT_EQ(LoadPrefs(), 0);
    EXPECT_EQ(firstRunPending, 1);
    EXPECT_EQ(currentLocation.name[0], '\0');
    EXPECT_EQ(currentLocation.latitude, 0.0f);
    EXPECT_EQ(currentLocation.longitude, 0.0f);
    EXPECT_EQ(currentLocation.sinLatitude, 0.0f);
    EXPECT_EQ(currentLocation.cosLatitude, 1.0f);
    SavePrefs();
    const std::vector<uint8_t> saved = ReadFile(prefsPath_);
    ASSERT_EQ(saved.size(), 2096u);
    EXPECT_TRUE(std::equal(saved.begin() + B, saved.end(), reset.begin() + B));
  }
}

TEST_F(PrefsStoreTest, TheRegistryReadRefusesAValueLongerThanAskedFor) {
  WriteFile(prefsPath_, StoredValue(30));
  uint8_t buffer[16];
  std::memset(buffer, 0xEE, sizeof buffer);
  uint16_t size = sizeof buffer;
  EXPECT_EQ(PrefsReadRegistry(kPrefsCreator, buffer, &size), 0);
  EXPECT_EQ(buffer[0], 0xEE);
}

// A file that is there but cannot be used: the defaults, the file kept
// byte for byte beside it as prefs.bin.bad (an older one replaced), one
// notice, and the next load and save as usual.
TEST_F(PrefsStoreTest, DamagedFilesAreKeptAsBadWithOneNoticeAndTheDefaultsUsed) {
  std::vector<uint8_t> truncated = StoredValue(30);
  truncated.resize(600);
  std::vector<uint8_t> grown = StoredValue(30);
  grown.push_back(0);
  std::vector<uint8_t> noise(kPrefsBlobSize);
  uint32_t seed = 12345;
  for (uint8_t& b : noise) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  const int32_t noiseVersion = noise[B + 144] | noise[B + 145] << 8 | noise[B + 146] << 16 | noise[B + 147] << 24;
  ASSERT_TRUE(noiseVersion < 24 || noiseVersion > 30);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool folder;
  } cases[] = {
      {"truncated", truncated, false}, {"one byte too many", grown, false}, {"empty", {}, false},
      {"random bytes", noise, false},  {"a folder", {}, true},
  };
  const std::string bad = prefsPath_ + ".bad";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(bad, {1, 2, 3});  // left by an earlier damage
    if (c.folder) {
      std::filesystem::create_directories(prefsPath_);
      WriteFile(prefsPath_ + "/inside", {7});
    } else {
      WriteFile(prefsPath_, c.bytes);
    }
    firstRunPending = 0;
    EXPECT_EQ(LoadPrefs(), 0);
    EXPECT_EQ(firstRunPending, 1);
    EXPECT_EQ(prefs.prefsVersion, 30);
    EXPECT_EQ(prefs.currentFormId, 1950);
    EXPECT_STREQ(prefs.asteroidUrl, kDefaultAsteroidUrl);
    EXPECT_FALSE(platform::PathExists(prefsPath_));
    if (c.folder) {
      EXPECT_EQ(ReadFile(bad + "/inside"), std::vector<uint8_t>{7});
    } else {
      EXPECT_EQ(ReadFile(bad), c.bytes);
    }
    EXPECT_TRUE(Alerts().empty());
    ShowPrefsDamageNotice();
    ShowPrefsDamageNotice();
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0], "The preferences file " + prefsPath_ +
                               " was damaged and has been kept beside it as prefs.bin.bad.\n"
                               "Default preferences are used.");
    platform::ClearRecordedBoxes();

    SavePrefs();
    EXPECT_EQ(ReadFile(prefsPath_).size(), 2096u);
    EXPECT_EQ(LoadPrefs(), 2096);
    ShowPrefsDamageNotice();
    EXPECT_TRUE(Alerts().empty());
    std::filesystem::remove_all(bad);
    std::filesystem::remove(prefsPath_);
  }

  // A missing file is the first run: no notice and nothing kept.
  EXPECT_EQ(LoadPrefs(), 0);
  ShowPrefsDamageNotice();
  EXPECT_TRUE(Alerts().empty());
  EXPECT_FALSE(platform::PathExists(bad));
}

// A folder full of entries where the .bad goes: the damaged file stays where
// it is, and the notice says so.
TEST_F(PrefsStoreTest, ADamagedFileThatCannotBeMovedAsideIsSaidSo) {
  WriteFile(prefsPath_ + ".bad/entry", {1});
  WriteFile(prefsPath_, {1, 2, 3});
  EXPECT_EQ(LoadPrefs(), 0);
  EXPECT_EQ(ReadFile(prefsPath_), (std::vector<uint8_t>{1, 2, 3}));
  ShowPrefsDamageNotice();
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0], "The preferences file " + prefsPath_ +
                             " was damaged and could not be moved aside.\nDefault preferences are used.");
}

TEST_F(PrefsStoreTest, TheUserCatalogNameMustBeAPlainFileName) {
  const struct {
    const char* stored;
    const char* loaded;
  } cases[] = {
      {"my_galaxies.pdb", "my_galaxies.pdb"},
      {"../../.bashrc", "noctivane_user_catalog.pdb"},
      {"/etc/passwd", "noctivane_user_catalog.pdb"},
      {"sub\\dir.pdb", "noctivane_user_catalog.pdb"},
      {"", "noctivane_user_catalog.pdb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<uint8_t> v = StoredValue(30);
    PutText(v, B + 888, 52, c.stored);
    WriteFile(prefsPath_, v);
    LoadPrefs();
    EXPECT_STREQ(prefs.userCatalogName, c.loaded);
  }
  // A name filling its whole field ends inside it.
  std::vector<uint8_t> v = StoredValue(30);
  std::memset(v.data() + B + 888, 'a', 52);
  WriteFile(prefsPath_, v);
  LoadPrefs();
  EXPECT_EQ(std::strlen(prefs.userCatalogName), 51u);
}

// A file written before the data server's address existed (here one a user
// kept) loads as it did, with no server, and comes back unchanged.
TEST_F(PrefsStoreTest, AnOlderFileLoadsUnchangedWithNoDataServer) {
  const std::vector<uint8_t> old = ReadFile(std::string(NOCT_SOURCE_DIR) + "/tests/support/fixtures/prefs_paris.bin");
  ASSERT_EQ(old.size(), 2096u);
  WriteFile(prefsPath_, old);
  dataServerBase = "http://left.over/";
  firstRunPending = 0;
  EXPECT_EQ(LoadPrefs(), 2096);
  EXPECT_EQ(firstRunPending, 0);
  EXPECT_EQ(prefs.dataServerUrl[0], '\0');
  EXPECT_EQ(dataServerBase, "");
  EXPECT_EQ(std::string(prefs.cometUrl), std::string(reinterpret_cast<const char*>(old.data() + B + 1314)));
  std::vector<uint8_t> expected = old;
  PutI32(expected, B + 160, 1);  // chartRedrawMode: always 1 after a load
  EXPECT_EQ(LoadAndSave(), expected);
}

TEST_F(PrefsStoreTest, TheDataServerAddressSurvivesSaveAndLoad) {
  WriteFile(prefsPath_, StoredValue(30));
  LoadPrefs();
  const std::string address = "http://127.0.0.1:8080/noct/";
  SetDataServerAddress(address.c_str());
  EXPECT_EQ(dataServerBase, address);
  SavePrefs();
  const std::vector<uint8_t> saved = ReadFile(prefsPath_);
  ASSERT_EQ(saved.size(), 2096u);  // still the one fixed-size value
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data() + B + 1004)), address);
  dataServerBase.clear();
  std::memset(prefs.dataServerUrl, 0, sizeof prefs.dataServerUrl);
  LoadPrefs();
  EXPECT_EQ(std::string(prefs.dataServerUrl), address);
  EXPECT_EQ(dataServerBase, address);  // the downloads use it from the start
  EXPECT_STREQ(currentLocation.name, "Lyon");
  // Emptied again: no server.
  SetDataServerAddress("");
  SavePrefs();
  LoadPrefs();
  EXPECT_EQ(prefs.dataServerUrl[0], '\0');
  EXPECT_EQ(dataServerBase, "");
}

TEST_F(PrefsStoreTest, AFailedWriteLeavesTheStoredValue) {
  WriteFile(prefsPath_, StoredValue(30));
  const std::vector<uint8_t> before = ReadFile(prefsPath_);
  LoadPrefs();
  // A folder where the file should be: the rename over it fails.
  SetPrefsFilePath(root_ + "/config");
  SavePrefs();
  SetPrefsFilePath(prefsPath_);
  EXPECT_EQ(ReadFile(prefsPath_), before);
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/config"));
}

}  // namespace
