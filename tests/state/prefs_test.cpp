/*
 * Tests the stored form of the preferences: a blob of kPrefsBlobSize bytes holding the
 * current-location record (kCurrentLocationSize bytes) and then the preferences block. Expected
 * bytes are written straight at their offsets with little-endian helpers. Blobs are built from the
 * globals with BuildPrefsBlob and read back with LoadPrefsFromBytes. The load checks ranges,
 * carries versions 25 and 27 forward, and resets everything for an unknown version or an oversized
 * value. Each test leaves its result in the globals `prefs` and `currentLocation`, so a check
 * reads the globals or builds a blob again from them.
 */
#include "state/prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "state/globals.h"
#include "platform/hooks.h"

namespace {

// Block offsets in these tests are written B + offset, while offsets into the location record that
// comes first are written bare.
constexpr size_t B = kCurrentLocationSize;  // block offsets start here in the blob

// Stores the value least significant byte first, so 1013 (0x3F5) becomes F5 03 00 00. The cast to
// uint32_t keeps negative values from shifting a sign bit in.
void PutI32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
void PutI16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
// Stores the float's bit pattern through memcpy, so the blob holds exactly the IEEE bits the float
// carries.
void PutF32(uint8_t* p, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  PutI32(p, static_cast<int32_t>(u));
}
// The top byte is widened to uint32_t before the shift by 24, so a byte of 0x80 or more does not
// shift into an int's sign bit. The result is then reinterpreted as int32_t.
int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24); }
// The cast to int16_t turns the high half back into a sign, so -300 (stored as D4 FE) reads back
// as -300.
int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
float GetF32(const uint8_t* p) {
  uint32_t u = static_cast<uint32_t>(GetI32(p));
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}
// Copies only the characters, with no terminator. The text ends in the blob only where the bytes
// after it are already zero.
void PutText(uint8_t* p, const char* s) { std::memcpy(p, s, std::strlen(s)); }

class PrefsTest : public ::testing::Test {
 protected:
  // The manual clock fixes the date and time words a reset stores. firstRunPending is cleared so
  // each test can see whether a load set it.
  void SetUp() override {
    platform::UseManualClock({2025, 8, 14, 21, 37, 52});
    firstRunPending = 0;
  }
  void TearDown() override { platform::ResetClock(); }

  // A value as this system stores it after a reset.
  static PrefsBlob DefaultBlob() {
    SetDefaultPrefs();
    PrefsBlob blob;
    BuildPrefsBlob(&blob);
    return blob;
  }
  // Loads the blob into the globals and builds it again, giving the bytes as the load's checks
  // left them.
  static PrefsBlob Reload(const PrefsBlob& in) {
    LoadPrefsFromBytes(in.bytes, kPrefsBlobSize);
    PrefsBlob out;
    BuildPrefsBlob(&out);
    return out;
  }
};

}  // namespace

// Each field must begin exactly where the one before it ended, with elements of 2 bytes for I16, 8
// for F64, 1 for Bytes and 4 otherwise. The last field must end at kPrefsBlockSize, so the table
// leaves no gap or overlap in the block.
TEST_F(PrefsTest, FieldTableCoversTheBlockInOrder) {
  size_t n = 0;
  const PrefsField* fields = PrefsFieldTable(&n);
  size_t at = 0;
  for (size_t i = 0; i < n; ++i) {
    const PrefsField& f = fields[i];
    EXPECT_EQ(f.offset, at) << f.name;
    size_t elem = f.type == PrefType::I16 ? 2 : f.type == PrefType::F64 ? 8 : f.type == PrefType::Bytes ? 1 : 4;
    at = f.offset + elem * f.count;
  }
  EXPECT_EQ(at, kPrefsBlockSize);
}

// The reset without a stored value, compared byte for byte with a blob built
// here from the documented offsets and defaults.
TEST_F(PrefsTest, ResetWritesEveryDefaultAtItsOffset) {
  // No bytes at all count as no stored value: the load returns 0, marks the first run and applies
  // the defaults.
  EXPECT_EQ(LoadPrefsFromBytes(nullptr, 0), 0);
  EXPECT_EQ(firstRunPending, 1);
  PrefsBlob got;
  BuildPrefsBlob(&got);

  // The expected blob starts all zero, so every byte not written below must also be zero after a
  // reset.
  std::vector<uint8_t> want(kPrefsBlobSize, 0);
  uint8_t* w = want.data();
  PutText(w, "None");
  PutF32(w + 12, 51.0f);
  // The default latitude's sine and cosine are stored beside it; 0.8901179185171082 is 51 degrees
  // in radians.
  PutF32(w + 20, static_cast<float>(std::sin(0.8901179185171082)));
  PutF32(w + 24, static_cast<float>(std::cos(0.8901179185171082)));
  PutI16(w + 32, 10);    // temperature
  PutI16(w + 34, 1013);  // pressure
  PutI16(w + 36, 40);    // humidity
  PutI16(w + 38, 3);     // site condition
  // Each of the three saved slots is 28 bytes from offset 40, and its short at slot offset 20
  // defaults to 3.
  for (int i = 0; i < 3; ++i) PutI16(w + 40 + 28 * i + 20, 3);
  struct Word {
    int offset, value;
  } words[] = {{16, 2},  {20, 2},  {24, 2},  {32, 1},   {52, 8},   {56, 6},   {72, 9},   {76, 1},
               {80, 2},  {84, 8},  {104, 2}, {108, 2},  {144, 30}, {160, 1},  {192, 1},  {212, 1000},
               {460, 4}, {464, 1}, {468, 2}, {476, 1},  {480, 1},  {484, 1},  {488, 1},  {492, 1},
               {496, 1}, {508, 1}, {512, 5}, {516, 20}, {520, 40}, {524, 1},  {536, 2025}, {540, 8},
               {544, 14}, {548, 21}, {552, 37}, {556, 1950}, {612, 2}, {948, 1}};
  // Each pair is a block offset and its int32 default. For example, {144, 30} is the version, {72,
  // 9} is maxSelectedItems, {160, 1} is chartRedrawMode and {556, 1950} is currentFormId. The
  // words at 536..552 are the manual clock's year, month, day, hour and minute.
  for (const Word& x : words) PutI32(w + B + x.offset, x.value);
  // Two runs of eleven words, from 216 and from 260.
  for (int i = 0; i < 11; ++i) PutI32(w + B + 216 + 4 * i, 2);
  for (int i = 0; i < 11; ++i) PutI32(w + B + 260 + 4 * i, 3);
  PutF32(w + B + 148, 173.0f);
  // 66.6925 is deltaTUser's default; the load falls back to it for rejected values.
  PutF32(w + B + 156, 66.6925f);
  PutText(w + B + 888, "noctivane_user_catalog.pdb");
  PutText(w + B + 1314, kDefaultCometUrl);
  PutText(w + B + 1442, kDefaultAsteroidUrl);
  PutText(w + B + 1570, kDefaultIridiumUrl);
  PutText(w + B + 1698, kDefaultSatelliteUrl);
  PutText(w + B + 1826, kDefaultDataUrl);

  // The message adds the block-relative offset for bytes past B, to match the offsets above.
  for (size_t i = 0; i < kPrefsBlobSize; ++i)
    EXPECT_EQ(got.bytes[i], want[i]) << "blob byte " << i << (i >= B ? " (block " + std::to_string(i - B) + ")" : "");

  // The fixed paths of the addresses.
  EXPECT_NE(std::strstr(prefs.cometUrl, "/iau/Ephemerides/Comets/Soft00Cmt.txt"), nullptr);
  EXPECT_NE(std::strstr(prefs.asteroidUrl, "/iau/Ephemerides/Bright/2010/Soft00Bright.txt"), nullptr);
  EXPECT_NE(std::strstr(prefs.iridiumUrl, "/NORAD/elements/iridium.txt"), nullptr);
  EXPECT_NE(std::strstr(prefs.satelliteUrl, "/NORAD/elements/visual.txt"), nullptr);
  EXPECT_NE(std::strstr(prefs.dataUrl, "/data"), nullptr);
}

// Ties the struct's named fields to their places in the blob. deltaTUserYear, eqPlatformDelay and
// distanceFormat are 16-bit at block 978, 976 and 994, and alignmentJD is an 8-byte double at 616.
TEST_F(PrefsTest, NamedFieldsLandAtTheirBlobOffsets) {
  SetDefaultPrefs();
  prefs.scopeDrive = 17;
  prefs.deltaTUser = 69.5f;
  prefs.deltaTUserYear = 2025;
  prefs.alignmentJD = 2460000.25;
  prefs.eqPlatformDelay = -3;
  prefs.distanceFormat = 1;
  prefs.alignStar2[127] = 0xAB;
  prefs.checklistItems[4][0] = 'Q';
  std::strcpy(prefs.dataUrl, "http://x/d");
  currentLocation.savedSlots[2].daylightSaving = 1;
  currentLocation.daylightSaving = 1;
  currentLocation.gmtOffset = -300;
  prefs.reserved120[2] = 99;  // never stored
  PrefsBlob blob;
  BuildPrefsBlob(&blob);
  const uint8_t* b = blob.bytes;
  EXPECT_EQ(GetI32(b + B + 0), 17);
  EXPECT_EQ(GetF32(b + B + 156), 69.5f);
  EXPECT_EQ(GetI16(b + B + 978), 2025);
  double jd;
  uint64_t u = 0;
  // Assembles the double's bytes from the most significant one (616 + 7) down, because they are
  // stored little-endian.
  for (int i = 7; i >= 0; --i) u = (u << 8) | b[B + 616 + i];
  std::memcpy(&jd, &u, 8);
  EXPECT_EQ(jd, 2460000.25);
  EXPECT_EQ(GetI16(b + B + 976), -3);
  EXPECT_EQ(GetI16(b + B + 994), 1);
  EXPECT_EQ(b[B + 752 + 127], 0xAB);
  // Checklist items are 30-byte rows from block 308, so row 4 starts at 308 + 120.
  EXPECT_EQ(b[B + 308 + 4 * 30], 'Q');
  EXPECT_STREQ(reinterpret_cast<const char*>(b + B + 1826), "http://x/d");
  // Slot index 2 starts at 40 + 2 * 28, with daylightSaving at offset 26 in it. The current
  // record's own flag is at 124.
  EXPECT_EQ(GetI16(b + 40 + 2 * 28 + 26), 1);
  EXPECT_EQ(GetI16(b + 124), 1);
  EXPECT_EQ(GetI16(b + 30), -300);
  // reserved120[2] is 99 in memory, yet the block word at 128 is stored as zero.
  EXPECT_EQ(GetI32(b + B + 128), 0);
}

// Decoding and encoding without the load's checks must give back the random input byte for byte.
// The only exceptions are block bytes 120..135 and 1956..1963, which the encoder writes as zero.
// The fixed seed makes the input the same on every run.
TEST_F(PrefsTest, EveryByteRoundTripsExceptTheZeroWords) {
  std::mt19937 rng(7);
  PrefsBlob in;
  for (auto& byte : in.bytes) byte = static_cast<uint8_t>(rng());
  CurrentLocationRecord loc;
  PrefsBlock block;
  DecodePrefsBlob(in, &loc, &block);
  PrefsBlob out;
  EncodePrefsBlob(loc, block, &out);
  for (size_t i = 0; i < kPrefsBlobSize; ++i) {
    bool zeroWord = (i >= B + 120 && i < B + 136) || (i >= B + 1956 && i < B + 1964);
    EXPECT_EQ(out.bytes[i], zeroWord ? 0 : in.bytes[i]) << "blob byte " << i;
  }
}

// Values away from the defaults, including reserved bytes and saved slots, survive a save and
// load. chartRedrawMode (block 160..163) is the only exception: it is stored as 0 and loads as 1.
TEST_F(PrefsTest, StoredValueComesBackUnchangedExceptRedrawMode) {
  SetDefaultPrefs();
  std::strcpy(currentLocation.name, "Haute-Prov");
  SetLocationLatitude(43.93f);
  currentLocation.longitude = -5.71f;
  currentLocation.height = 650;
  currentLocation.savedSlots[1].latitude = -33.5f;
  std::strcpy(currentLocation.savedSlots[1].name, "Sutherland");
  prefs.scopeDrive = 20;
  prefs.encoderStepsAz = -8192;
  prefs.observerVision = 11;
  prefs.grsLongitude = 359.5f;
  prefs.deltaTUser = 200.0f;
  prefs.zoomView[10] = 3;
  prefs.alignmentJD = 2459000.5;
  for (int i = 0; i < 128; ++i) prefs.alignStar1[i] = static_cast<uint8_t>(i * 7);
  prefs.reserved996[5] = 0x5A;  // reserved bytes are kept too
  std::strcpy(prefs.checklistItems[0], "Red torch");
  prefs.chartRedrawMode = 0;
  PrefsBlob saved;
  BuildPrefsBlob(&saved);

  PrefsBlob again = Reload(saved);
  EXPECT_EQ(firstRunPending, 0);
  for (size_t i = 0; i < kPrefsBlobSize; ++i) {
    if (i >= B + 160 && i < B + 164) continue;
    EXPECT_EQ(again.bytes[i], saved.bytes[i]) << "blob byte " << i;
  }
  EXPECT_EQ(prefs.chartRedrawMode, 1);
}

// Each case stores one value into an otherwise valid blob and reads back
// what the load made of it.
TEST_F(PrefsTest, LoadRulesForceValuesIntoRange) {
  enum Kind { I32, I16, F32 };
  // blobOffset counts from the start of the blob. Some out-of-range values land on the range's
  // lower end rather than a default: encoderStepsAz 32128 becomes -32127, longitude 180.5 becomes
  // -180, gmtOffset 721 becomes -720 and pressure 899 becomes 900. deltaTUser keeps 200 but turns
  // 200.5, 40 and NaN into 66.6925.
  struct Case {
    const char* what;
    size_t blobOffset;
    Kind kind;
    double stored, loaded;
  } cases[] = {
      {"horizonChoice 7", B + 88, I32, 7, 0},
      {"scopeDrive 21", B + 0, I32, 21, 0},
      {"scopeDrive -1", B + 0, I32, -1, 0},
      {"maxSelectedItems 11", B + 72, I32, 11, 0},
      {"observerVision 11", B + 84, I32, 11, 11},
      {"deltaTUser 40", B + 156, F32, 40.0, 66.6925f},
      {"deltaTUser 200", B + 156, F32, 200.0, 200.0},
      {"deltaTUser 200.5", B + 156, F32, 200.5, 66.6925f},
      {"deltaTUser NaN", B + 156, F32, NAN, 66.6925f},
      {"encoderStepsAz 32128", B + 44, I32, 32128, -32127},
      {"encoderStepsAlt -32127", B + 48, I32, -32127, -32127},
      {"grsLongitude 360.5", B + 148, F32, 360.5, 0},
      {"chartRedrawMode 0", B + 160, I32, 0, 1},
      {"reserved 68", B + 68, I32, 5, 0},
      {"reserved 120", B + 124, I32, 5, 0},
      {"reserved 1956", B + 1960, I32, 5, 0},
      {"zoomView[10] 4", B + 560 + 40, I32, 4, 0},
      {"zoomStarLimit[0] 8", B + 216, I32, 8, 0},
      {"savedChartZoom 14", B + 612, I32, 14, 0},
      {"eyepieceChoice 400", B + 184, I32, 400, 400},
      {"currentFormId kept", B + 556, I32, 1700, 1700},
      {"eqPlatformDelay 10001", B + 976, I16, 10001, 0},
      {"distanceFormat 2", B + 994, I16, 2, 0},
      {"gmtOffset 721", 30, I16, 721, -720},
      {"gmtOffset -720", 30, I16, -720, -720},
      {"temperature 51", 32, I16, 51, -40},
      {"pressure 899", 34, I16, 899, 900},
      {"humidity 101", 36, I16, 101, 0},
      {"siteCondition 5", 38, I16, 5, 0},
      {"height 9001", 28, I16, 9001, 0},
      {"longitude 180.5", 16, F32, 180.5, -180},
      {"slot 1 gmtOffset -721", 40 + 28 + 24, I16, -721, -720},
      {"slot 2 latitude 91", 40 + 56 + 12, F32, 91, -90},
      {"daylightSaving 2", 124, I16, 2, 0},
  };
  // Every case starts from the same default blob, so only its one field is off.
  const PrefsBlob base = DefaultBlob();
  for (const Case& c : cases) {
    PrefsBlob blob = base;
    uint8_t* p = blob.bytes + c.blobOffset;
    switch (c.kind) {
      case I32: PutI32(p, static_cast<int32_t>(c.stored)); break;
      case I16: PutI16(p, static_cast<int16_t>(c.stored)); break;
      case F32: PutF32(p, static_cast<float>(c.stored)); break;
    }
    PrefsBlob out = Reload(blob);
    const uint8_t* q = out.bytes + c.blobOffset;
    // All three widths convert to double exactly. That makes EXPECT_EQ valid, including against
    // 66.6925f widened to double.
    double got = c.kind == I32 ? GetI32(q) : c.kind == I16 ? GetI16(q) : GetF32(q);
    EXPECT_EQ(got, c.loaded) << c.what;
  }
}

// Text fields filled to their full length without a terminator are cut one character short: 128
// becomes 127, 12 becomes 11 and 52 becomes 51. A latitude of -95 is clamped to -90, and its sine
// and cosine are computed again to match.
TEST_F(PrefsTest, LoadTerminatesTextsAndKeepsLatitudeTrig) {
  PrefsBlob blob = DefaultBlob();
  std::memset(blob.bytes + B + 1314, 'c', 128);  // a 128-character address loses its last one
  std::memset(blob.bytes, 'n', 12);               // an unterminated location name
  std::memset(blob.bytes + B + 888, 'u', 52);
  PutF32(blob.bytes + 12, -95.0f);  // out of range: becomes -90 with its sine and cosine
  LoadPrefsFromBytes(blob.bytes, kPrefsBlobSize);
  EXPECT_EQ(std::strlen(prefs.cometUrl), 127u);
  EXPECT_EQ(std::strlen(currentLocation.name), 11u);
  EXPECT_EQ(std::strlen(prefs.userCatalogName), 51u);
  EXPECT_EQ(currentLocation.latitude, -90.0f);
  EXPECT_FLOAT_EQ(currentLocation.sinLatitude, -1.0f);
  EXPECT_NEAR(currentLocation.cosLatitude, 0.0f, 1e-7);
}

// The data server's address at block bytes 1004..1259: what a load keeps.
TEST_F(PrefsTest, DataServerAddressLoadsOnlyAsAnAddressOrEmpty) {
  // 9 + 246 = 255 characters: the longest text that still leaves room for a terminator in the
  // field.
  const std::string longest = "http://h/" + std::string(246, 'p');  // 255 characters
  const struct {
    std::string stored;
    std::string loaded;
  } cases[] = {
      {"", ""},
      {"http://127.0.0.1:8080/srv/", "http://127.0.0.1:8080/srv/"},
      {"https://data.example.org", "https://data.example.org"},
      {longest, longest},
      {longest + "p", ""},  // fills the field: no terminator inside it
      {"ftp://data.example.org/", ""},
      {"http://a b/", ""},
      {std::string("\x11\x11\x11\x11", 4), ""},  // whatever an older layout left there
  };
  const PrefsBlob base = DefaultBlob();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    PrefsBlob blob = base;
    // The text is copied without a terminator into a field the default blob holds at zero, so
    // shorter texts end there.
    std::memcpy(blob.bytes + B + 1004, c.stored.data(), c.stored.size());
    PrefsBlob out = Reload(blob);
    EXPECT_EQ(std::string(prefs.dataServerUrl), c.loaded);
    // Stored again: the text with zeros behind it, the next field untouched.
    for (size_t i = 0; i < kServerUrlSize; ++i)
      EXPECT_EQ(out.bytes[B + 1004 + i], i < c.loaded.size() ? uint8_t(c.loaded[i]) : 0) << i;
    // Block byte 1260 is the first byte past the field and must stay zero.
    EXPECT_EQ(out.bytes[B + 1260], 0);
  }
  // A reset has no server.
  SetDefaultPrefs();
  EXPECT_EQ(prefs.dataServerUrl[0], '\0');
}

// Version 25 keeps the settings and the location name and raises the version to 30. It resets
// distanceFormat to 0 and sets reserved992 to 4. The load returns 2096, as it does for the other
// accepted loads here.
TEST_F(PrefsTest, Version25KeepsSettings) {
  PrefsBlob blob = DefaultBlob();
  PutI32(blob.bytes + B + 144, 25);
  PutI32(blob.bytes + B + 0, 5);       // scopeDrive
  PutI16(blob.bytes + B + 994, 1);     // distanceFormat
  PutText(blob.bytes, "Old site");
  EXPECT_EQ(LoadPrefsFromBytes(blob.bytes, kPrefsBlobSize), 2096);
  EXPECT_EQ(firstRunPending, 0);
  EXPECT_EQ(prefs.prefsVersion, 30);
  EXPECT_EQ(prefs.scopeDrive, 5);
  EXPECT_EQ(prefs.distanceFormat, 0);
  EXPECT_EQ(prefs.reserved992, 4);
  EXPECT_STREQ(currentLocation.name, "Old site");
}

// Version 27 keeps scopeDiameter but replaces the five addresses with the defaults and sets
// grsLongitude to 157. It clears reserved1956 and block bytes 1004..1313, so old filler is not
// read as a data-server address.
TEST_F(PrefsTest, Version27GetsNewAddresses) {
  PrefsBlob blob = DefaultBlob();
  PutI32(blob.bytes + B + 144, 27);
  PutI32(blob.bytes + B + 52, 254);  // scopeDiameter in millimetres
  // 318 bytes from 996 reach 1313, just short of the addresses at 1314.
  std::memset(blob.bytes + B + 996, 0x11, 318);
  // The five 128-byte addresses occupy 1314..1953.
  std::memset(blob.bytes + B + 1314, 0, 5 * 128);
  PutText(blob.bytes + B + 1314, "http://old/comets.txt");
  PutI32(blob.bytes + B + 1956, 77);
  EXPECT_EQ(LoadPrefsFromBytes(blob.bytes, kPrefsBlobSize), 2096);
  EXPECT_EQ(firstRunPending, 0);
  EXPECT_EQ(prefs.scopeDiameter, 254);
  EXPECT_STREQ(prefs.cometUrl, kDefaultCometUrl);
  EXPECT_NE(std::strstr(prefs.asteroidUrl, "/iau/Ephemerides/Bright/2013/Soft00Bright.txt"), nullptr);
  EXPECT_STREQ(prefs.dataUrl, kDefaultDataUrl);
  EXPECT_EQ(prefs.grsLongitude, 157.0f);
  EXPECT_EQ(prefs.reserved1956[0], 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(prefs.reserved996[i], 0x11) << i;  // bytes 996..1003 stay
  // Bytes 1004..1313 are cleared: no data server, zero reserved bytes.
  for (size_t i = 0; i < kServerUrlSize; ++i) EXPECT_EQ(prefs.dataServerUrl[i], 0) << i;
  for (int i = 0; i < 54; ++i) EXPECT_EQ(prefs.reserved1260[i], 0) << i;
}

// For version 28, 0 and 31, the load returns 0 and marks the first run. The location comes back
// with an empty name and zero latitude and longitude (cosine 1) rather than the null load's "None"
// at 51 degrees. Pressure and the preferences get their defaults.
TEST_F(PrefsTest, UnknownVersionsResetEverything) {
  for (int version : {28, 0, 31}) {
    PrefsBlob blob = DefaultBlob();
    PutI32(blob.bytes + B + 144, version);
    PutI32(blob.bytes + B + 0, 3);
    PutText(blob.bytes, "Kept?");
    PutF32(blob.bytes + 12, 45.0f);
    firstRunPending = 0;
    EXPECT_EQ(LoadPrefsFromBytes(blob.bytes, kPrefsBlobSize), 0) << version;
    EXPECT_EQ(firstRunPending, 1) << version;
    EXPECT_STREQ(currentLocation.name, "") << version;
    EXPECT_EQ(currentLocation.latitude, 0.0f);
    EXPECT_EQ(currentLocation.longitude, 0.0f);
    EXPECT_EQ(currentLocation.sinLatitude, 0.0f);
    EXPECT_EQ(currentLocation.cosLatitude, 1.0f);
    EXPECT_EQ(currentLocation.pressure, 1013);
    EXPECT_EQ(prefs.scopeDrive, 0);
    EXPECT_EQ(prefs.maxSelectedItems, 9);
    EXPECT_EQ(prefs.currentFormId, 1950);
  }
}

TEST_F(PrefsTest, ShortAndOversizedValues) {
  PrefsBlob full = DefaultBlob();
  PutI32(full.bytes + B + 96, 2);  // nightMode
  // A shorter value: the missing tail is zero and validated like the rest.
  EXPECT_EQ(LoadPrefsFromBytes(full.bytes, 300), 2096);
  EXPECT_EQ(firstRunPending, 0);
  EXPECT_EQ(prefs.nightMode, 2);
  EXPECT_EQ(prefs.chartRedrawMode, 1);
  EXPECT_STREQ(prefs.cometUrl, "");
  EXPECT_EQ(prefs.currentFormId, 0);
  // A longer one counts as missing.
  std::vector<uint8_t> longer(full.bytes, full.bytes + kPrefsBlobSize);
  // One byte past kPrefsBlobSize makes the load act as for no value: it returns 0, marks the first
  // run and applies the reset defaults.
  longer.push_back(0);
  EXPECT_EQ(LoadPrefsFromBytes(longer.data(), longer.size()), 0);
  EXPECT_EQ(firstRunPending, 1);
  EXPECT_STREQ(currentLocation.name, "None");
  EXPECT_EQ(currentLocation.latitude, 51.0f);
  EXPECT_EQ(prefs.nightMode, 0);
}
