// The preference file: missing, oversized, short and older stored values, and
// values that come back byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/base/globals.h"
#include "app/base/prefs.h"
#include "app/prefs_store.h"
#include "catalog/download.h"
#include "tests/app/app_fixture.h"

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
  EXPECT_EQ(curSecond, 17);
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

TEST_F(PrefsStoreTest, OversizedValuesAreMissingAndShortOnesArePadded) {
  std::vector<uint8_t> big = StoredValue(30);
  big.push_back(0);
  WriteFile(prefsPath_, big);
  EXPECT_EQ(LoadPrefs(), 0);
  EXPECT_STREQ(currentLocation.name, "None");

  // Cut inside the block: the version word is kept, the tail reads as zeros.
  std::vector<uint8_t> shortValue = StoredValue(30);
  shortValue.resize(600);
  WriteFile(prefsPath_, shortValue);
  EXPECT_EQ(LoadPrefs(), 2096);
  EXPECT_STREQ(currentLocation.name, "Lyon");
  EXPECT_EQ(prefs.cometUrl[0], '\0');
  EXPECT_EQ(prefs.savedDateTime[0], 0);

  // The registry-style read: a value longer than asked for is refused.
  uint8_t buffer[16];
  std::memset(buffer, 0xEE, sizeof buffer);
  uint16_t size = sizeof buffer;
  EXPECT_EQ(PrefsReadRegistry(kPrefsCreator, buffer, &size), 0);
  EXPECT_EQ(buffer[0], 0xEE);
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
  const std::vector<uint8_t> old = ReadFile(std::string(NOCT_SHARED_DIR) + "/tools/prefs_paris.bin");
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
  // A folder where the file should be: the rename over it fails.
  SetPrefsFilePath(root_ + "/config");
  LoadPrefs();
  SavePrefs();
  SetPrefsFilePath(prefsPath_);
  EXPECT_EQ(ReadFile(prefsPath_), before);
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/config"));
}

}  // namespace
