#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "catalog/damage.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/tables.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "temp_folder.h"

namespace {

class DbTest : public ::testing::Test {
 protected:
  TempFolder home;
  void SetUp() override {
    platform::SetProgramFolder(home.path);
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
  }
  void TearDown() override { platform::SetProgramFolder(""); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> r;
    for (auto& b : platform::RecordedBoxes()) r.push_back(b.text);
    return r;
  }
};

TEST_F(DbTest, HeaderBytesAndTypeCode) {
  EXPECT_EQ(DbTypeCode("pl13"), 0x706C3133u);
  uint8_t b[16];
  DbHeaderToBytes({24, DbTypeCode("pl11"), 3, 128}, b);
  const uint8_t want[16] = {0x18, 0, 0, 0, 0x31, 0x31, 0x6c, 0x70, 3, 0, 0, 0, 0x80, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(b, want, 16));
}

TEST_F(DbTest, OpenChecksTheHeaderAgainstTheFile) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int result;
  } cases[] = {
      {"good", MakeDb(24, 3, 8), 0},
      {"short header", std::vector<uint8_t>(15, 0), 1},
      {"count beyond the file", MakeDb(24, 3, 8, 4), 1},
      {"huge record size", MakeDb(24, 0, 1u << 20), 1},
      {"size 0 with records", MakeDb(24, 0, 0, 2), 1},
      {"empty database", MakeDb(0, 0, 0), 0},
  };
  for (auto& c : cases) {
    WriteBytes(home / "data/t.ppc", c.bytes);
    DbFileHandle* h = reinterpret_cast<DbFileHandle*>(1);
    EXPECT_EQ(DbFileOpen(0, "data\\t.ppc", 0, &h), c.result) << c.what;
    EXPECT_EQ(h != nullptr, c.result == 0) << c.what;
    DbFileClose(h);
  }
}

// A header counting more records than 16-bit indexes reach (70,000 user
// objects) gives the first 65535, never the count's low bits (4,464), says
// so once, and the file is never rewritten from the part read.
TEST_F(DbTest, CountAboveWhatTheProgramReadsGivesTheFirst65535AndIsSaid) {
  WriteBytes(home / "data/big.ppc", MakeDb(7, 70000, 1));
  DbSlotPair pair;
  ASSERT_EQ(DbOpen(&pair, DbTypeCode("pl13"), kCreatorQRW1, kDbWritableCopy, "data\\", "big.ppc"), 1);
  DbFileHandle* h = pair.fileSlot;
  EXPECT_EQ(DbFileNumRecords(h), 65535);
  EXPECT_EQ(h->headerCount, 70000u);
  uint16_t v = 0, n = 0;
  DbFileGetInfo(h, &v, &n);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(n, 65535);
  uint8_t* record = nullptr;
  EXPECT_EQ(DbFileGetRecord(h, 65534, &record), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "big.ppc holds 70000 records; only the first 65535 are used.\nThe file is not changed by "
                         "the program."});
  const std::vector<uint8_t> before = ReadBytes(home / "usercatalogs/data/big.ppc");
  EXPECT_EQ(DbFileRemoveRecord(h, 0), 1);
  uint16_t index = 0;
  EXPECT_EQ(DbFileNewRecord(h, &index, 1), nullptr);
  EXPECT_EQ(ReadBytes(home / "usercatalogs/data/big.ppc"), before);
  DbClose(&pair);
  ASSERT_EQ(DbOpen(&pair, DbTypeCode("pl13"), kCreatorQRW1, kDbWritableCopy, "data\\", "big.ppc"), 1);
  EXPECT_EQ(Boxes().size(), 1u);  // once per file per run
  DbClose(&pair);
}

// Files that are there but refused at open say why, once per file per run;
// a missing file says nothing.
TEST_F(DbTest, FilesRefusedAtOpenAreSaidOnce) {
  ForgetDamagedFiles();
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* said;
  } cases[] = {
      {"empty", {}, "e0.ppc is damaged: it is empty or shorter than its header.\nThe file was not opened."},
      {"count beyond the file", MakeDb(24, 3, 8, 5),
       "e1.ppc is damaged: it is cut short (5 records promised, 3 there).\nThe file was not opened."},
      {"huge record size", MakeDb(24, 0, 1u << 20), "e2.ppc is damaged: its header is not valid.\nThe file was not opened."},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ClearRecordedBoxes();
    const std::string name = "e" + std::to_string(i++) + ".ppc";
    WriteBytes(home / ("data/" + name), c.bytes);
    DbSlotPair pair;
    for (int run = 0; run < 2; ++run)
      EXPECT_EQ(DbOpen(&pair, DbTypeCode("pl11"), kCreatorQRW1, kDbReadOnly, "data\\", name.c_str()), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.said});
  }
  platform::ClearRecordedBoxes();
  DbSlotPair pair;
  EXPECT_EQ(DbOpen(&pair, DbTypeCode("pl11"), kCreatorQRW1, kDbReadOnly, "data\\", "none.ppc"), 0);
  EXPECT_EQ(DbOpen(&pair, DbTypeCode("pl11"), kCreatorQRW1, kDbWritableCopy, "data\\", "none.ppc"), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DbTest, WritableCopyIsMadeOnceAndThenUsed) {
  WriteBytes(home / "data/c.ppc", MakeDb(24, 2, 4));
  DbFileHandle* h = nullptr;
  ASSERT_EQ(DbFileOpen(0, "data\\c.ppc", 1, &h), 0);
  EXPECT_TRUE(platform::FileExists(home / "usercatalogs/data/c.ppc"));
  uint8_t one[4] = {9, 9, 9, 9};
  EXPECT_EQ(DbFileWriteRecord(h, 0, one, 4), 0);
  DbFileClose(h);
  // A newer shipped file does not replace the copy.
  WriteBytes(home / "data/c.ppc", MakeDb(25, 1, 4));
  ASSERT_EQ(DbFileOpen(0, "data\\c.ppc", 1, &h), 0);
  EXPECT_EQ(DbFileNumRecords(h), 2);
  uint8_t* rec = nullptr;
  ASSERT_EQ(DbFileGetRecord(h, 0, &rec), 0);
  EXPECT_EQ(rec[0], 9);
  DbFileClose(h);
  // The shipped file itself was never touched by the write.
  EXPECT_EQ(ReadBytes(home / "data/c.ppc")[16], 1);
  // Missing everywhere: fails and leaves no handle.
  EXPECT_EQ(DbFileOpen(0, "data\\none.ppc", 1, &h), 1);
  EXPECT_EQ(h, nullptr);
}

// A program folder that cannot be written: the writable copy fails for the
// folder's own reason, not for the folder that could not be made. The open
// runs in a child process as an ordinary user (the superuser writes anywhere).
TEST_F(DbTest, AReadOnlyProgramFolderIsSaidAsSuch) {
  WriteBytes(home / "data/c.ppc", MakeDb(24, 2, 4));
  ASSERT_EQ(chmod(home.path.c_str(), 0555), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    DbFileHandle* h = nullptr;
    if (DbFileOpen(0, "data\\c.ppc", 1, &h) == 0) _exit(4);
    ReportRefusedFile(DbFileLastOpenFailure());
    const auto boxes = platform::RecordedBoxes();
    _exit(boxes.size() == 1 && boxes[0].text ==
                                   "The database c.ppc could not be prepared in usercatalogs/data/: Permission "
                                   "denied.\nIt is not opened until there is room and the folder can be written."
              ? 0
              : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(home.path.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no ordinary user, 4: opened, 5: another message";
  EXPECT_FALSE(platform::PathExists(home / "usercatalogs"));
}

TEST_F(DbTest, CreateAppendRemoveKeepHeaderAndFileInStep) {
  WriteBytes(home / "usercatalogs/old.ppc", MakeDb(3, 5, 4));
  ASSERT_EQ(DbFileCreate(0, "old.ppc", kCreatorQRW1, DbTypeCode("pl13")), 0);
  auto fresh = ReadBytes(home / "usercatalogs/old.ppc");
  ASSERT_EQ(fresh.size(), 16u);
  EXPECT_EQ(DbHeaderFromBytes(fresh.data()).type, DbTypeCode("pl13"));
  EXPECT_EQ(DbHeaderFromBytes(fresh.data()).recordCount, 0u);

  DbFileHandle* h = nullptr;
  ASSERT_EQ(DbFileOpen(0, "old.ppc", 1, &h), 0);
  uint8_t* rec = nullptr;
  EXPECT_EQ(DbFileGetRecord(h, 0, &rec), 1);  // no record size yet
  for (uint8_t v = 1; v <= 3; ++v) {
    uint16_t idx = 99;
    ASSERT_NE(DbFileNewRecord(h, &idx, 4), nullptr);
    EXPECT_EQ(idx, v - 1);
    uint8_t data[6] = {v, v, v, v, 0xEE, 0xEE};
    EXPECT_EQ(DbFileWriteRecord(h, idx, data, sizeof data), 0);  // only 4 bytes land
  }
  auto bytes = ReadBytes(home / "usercatalogs/old.ppc");
  ASSERT_EQ(bytes.size(), 16u + 12u);
  EXPECT_EQ(DbHeaderFromBytes(bytes.data()).recordSize, 4u);
  EXPECT_EQ(DbHeaderFromBytes(bytes.data()).recordCount, 3u);

  // Removing the middle record moves the last down and zeroes its old slot.
  ASSERT_EQ(DbFileRemoveRecord(h, 1), 0);
  bytes = ReadBytes(home / "usercatalogs/old.ppc");
  ASSERT_EQ(bytes.size(), 28u);  // never shortened
  EXPECT_EQ(DbHeaderFromBytes(bytes.data()).recordCount, 2u);
  EXPECT_EQ(bytes[16 + 4], 3);
  EXPECT_EQ(bytes[16 + 8], 0);
  // Removing the last zeroes it; the next append reuses the slot.
  ASSERT_EQ(DbFileRemoveRecord(h, 1), 0);
  uint16_t idx = 0;
  ASSERT_NE(DbFileNewRecord(h, &idx, 4), nullptr);
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(ReadBytes(home / "usercatalogs/old.ppc").size(), 28u);
  EXPECT_EQ(DbFileRemoveRecord(h, 5), 1);  // outside the records
  DbFileClose(h);
}

TEST_F(DbTest, ReadOnlyDatabaseRefusesChanges) {
  WriteBytes(home / "data/r.ppc", MakeDb(24, 2, 4));
  DbFileHandle* h = nullptr;
  ASSERT_EQ(DbFileOpen(0, "data\\r.ppc", 0, &h), 0);
  uint8_t d[4] = {};
  uint16_t idx;
  EXPECT_EQ(DbFileWriteRecord(h, 0, d, 4), 1);
  EXPECT_EQ(DbFileNewRecord(h, &idx, 4), nullptr);
  EXPECT_EQ(DbFileRemoveRecord(h, 0), 1);
  EXPECT_EQ(DbFileNumRecords(h), 2);
  DbFileClose(h);
  EXPECT_EQ(ReadBytes(home / "data/r.ppc"), MakeDb(24, 2, 4));
}

TEST_F(DbTest, SlotsOpenReadWriteDelete) {
  ASSERT_EQ(DbFileCreate(0, "u.ppc", kCreatorQRW1, DbTypeCode("pl13")), 0);
  DbSlotPair pair;
  ASSERT_EQ(DbOpen(&pair, DbTypeCode("pl13"), kCreatorQRW1, 2, "", "u.ppc"), 1);  // mode 2 acts as 1
  uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(DbWriteRecord(&pair, kDbAppend, data, 8), 1);
  EXPECT_EQ(DbNumRecords(&pair, 3), 3u);
  // The reader copies the record size and zero-fills what the caller asks beyond it.
  uint8_t out[12];
  std::memset(out, 0xAA, sizeof out);
  EXPECT_EQ(DbReadRecord(&pair, 0, out, sizeof out), 1);
  EXPECT_EQ(out[7], 8);
  EXPECT_EQ(out[8], 0);
  EXPECT_EQ(out[11], 0);
  EXPECT_EQ(DbReadRecord(&pair, 1, out, 8), 0);
  EXPECT_EQ(DbDeleteRecord(&pair, 1, 1), 1);  // index == count: nothing happens
  EXPECT_EQ(DbNumRecords(&pair, 1), 1u);
  EXPECT_EQ(DbDeleteRecord(&pair, 0, 1), 1);
  EXPECT_EQ(DbNumRecords(&pair, 1), 0u);
  DbClose(&pair);
  EXPECT_EQ(pair.fileSlot, nullptr);

  EXPECT_EQ(DbWriteRecord(&pair, 0, data, 8), 0);
  EXPECT_EQ(DbDeleteRecord(&pair, 0, 1), 0);
  uint16_t version = 5;
  EXPECT_EQ(DbGetVersion(&pair, &version), 0);
  EXPECT_EQ(version, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Database isn't open!\n", "Database isn't open!\n"}));
}

TEST_F(DbTest, PerDatabaseReadersAndTheirMessages) {
  CometRecord c;
  c.name[0] = 'x';
  EXPECT_EQ(GetCometData(0, &c), 0);  // closed: silent, cleared
  EXPECT_EQ(c.name[0], 0);
  SatelliteRecord s;
  EXPECT_EQ(GetSatelliteRecord(0, &s), 0);
  MoonFeatureRecord m;
  WriteBytes(home / "data/moon.ppc", MakeDb(24, 4, 44));
  ASSERT_EQ(DbOpen(&moonDatabasePtr, DbTypeCode("pl08"), kCreatorQRW1, 0, "data\\", "moon.ppc"), 1);
  EXPECT_EQ(NumMoonFeatures(), 2);
  EXPECT_EQ(GetMoonRecord(1795, &m), 0);
  EXPECT_EQ(GetMoonRecord(1, &m), 1);
  EXPECT_EQ(GetMoonRecord(5, &m), 0);  // past the file
  DbClose(&moonDatabasePtr);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Satellite database isn't open!\n", "Could not retrieve moon record!\n"}));
}

TEST_F(DbTest, CometRecordsRoundTripThroughTheDatabase) {
  ASSERT_EQ(DbFileCreate(0, "comet.ppc", kCreatorQRW1, DbTypeCode("pl11")), 0);
  ASSERT_EQ(DbOpen(&cometDatabasePtr, DbTypeCode("pl11"), kCreatorQRW1, 1, "", "comet.ppc"), 1);
  CometRecord in;
  in.kind = kKindComet;
  std::strcpy(in.name, "1P/Halley");
  in.orbitType = 'P';
  in.q = 0.586f;
  in.number = 1;
  in.perihelionYear = 1986;
  ASSERT_EQ(WriteCometRecord(kDbAppend, &in), 1);
  EXPECT_EQ(NumComets(), 1);
  auto bytes = ReadBytes(home / "usercatalogs/comet.ppc");
  ASSERT_EQ(bytes.size(), 16u + 128u);
  EXPECT_EQ(bytes[16 + 36], 'P');
  EXPECT_EQ(bytes[16 + 120], 1);
  EXPECT_EQ(bytes[16 + 122] | (bytes[16 + 123] << 8), 1986);
  CometRecord out;
  ASSERT_EQ(GetCometData(0, &out), 1);
  EXPECT_STREQ(out.name, "1P/Halley");
  EXPECT_FLOAT_EQ(out.q, 0.586f);
  EXPECT_EQ(GetCometData(3, &out), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"GetCometData: Could not retrieve comet record! 3\n"}));
  EXPECT_EQ(DeleteCometRecord(0), 1);
  EXPECT_EQ(NumComets(), 0);
  DbClose(&cometDatabasePtr);
}

TEST_F(DbTest, UserObjectLayoutFollowsTheRecordSize) {
  // Old layout (60 bytes): name at 40, no distance. Version 26 on purpose: the
  // size decides, not the version word.
  std::vector<uint8_t> old = MakeDb(26, 2, 60);
  std::memset(old.data() + 16, 0, 120);
  old[16 + 0] = 42;                       // catalog NGC
  old[16 + 4] = 0x58, old[16 + 5] = 0x1B;  // 7000
  std::memcpy(old.data() + 16 + 40, "Ring", 5);
  old[76 + 0] = 42;
  old[76 + 4] = 0x58, old[76 + 5] = 0x1B;  // no name
  WriteBytes(home / "data/uo.ppc", old);
  ASSERT_EQ(DbOpen(&userObjectDatabasePtr, DbTypeCode("pl13"), kCreatorQRW1, 0, "data\\", "uo.ppc"), 1);
  ObjectRecord r;
  ASSERT_EQ(GetUserObjectRecord(0, &r), 1);
  EXPECT_STREQ(r.name, "Ring");
  EXPECT_EQ(r.distance, 0);
  EXPECT_EQ(r.number, 7000);
  ASSERT_EQ(GetUserObjectRecord(1, &r), 1);
  EXPECT_STREQ(r.name, "NGC7000");
  EXPECT_EQ(GetUserObjectRecord(2, &r), 0);
  DbClose(&userObjectDatabasePtr);

  // Current layout written by the program: 64 bytes with distance and name at 44.
  ASSERT_EQ(DbFileCreate(0, "mine.ppc", kCreatorQRW1, DbTypeCode("pl13")), 0);
  ASSERT_EQ(DbOpen(&userObjectDatabasePtr, DbTypeCode("pl13"), kCreatorQRW1, 1, "", "mine.ppc"), 1);
  ObjectRecord w;
  w.catalog = 68;  // beyond the table: no name is made up
  w.distance = 2.5f;
  ASSERT_EQ(WriteUserObjectRecord(kDbAppend, &w), 1);
  ASSERT_EQ(GetUserObjectRecord(0, &r), 1);
  EXPECT_EQ(r.distance, 2.5f);
  EXPECT_STREQ(r.name, "");
  EXPECT_EQ(userObjectDatabasePtr.fileSlot->recordSize, 64u);
  DbClose(&userObjectDatabasePtr);
  EXPECT_TRUE(Boxes().empty());
}

// Damaged records of the object and comet databases: found when the file is
// checked (opening it does that), said once per file, and read as no object.
TEST_F(DbTest, DamagedObjectAndCometRecordsStandForNoneAndTheFileIsSaidOnce) {
  ForgetDamagedFiles();
  const float nan = std::nanf("");
  const struct {
    const char* what;
    float ra, dec, magnitude, size1;
    bool usable;
  } cases[] = {
      {"a galaxy", 11.3f, 13.0f, 8.9f, 9.1f, true},
      {"an unknown magnitude", 0.5f, -89.9f, 99.9f, 0.0f, true},
      {"25 hours", 25.0f, 13.0f, 8.9f, 9.1f, false},
      {"negative hours", -0.5f, 13.0f, 8.9f, 9.1f, false},
      {"beyond the pole", 11.0f, -90.5f, 8.9f, 9.1f, false},
      {"a magnitude that is no number", 11.0f, 13.0f, nan, 9.1f, false},
      {"magnitude 150", 11.0f, 13.0f, 150.0f, 9.1f, false},
      {"an endless size", 11.0f, 13.0f, 8.9f, INFINITY, false},
      {"a size of 1e-9'", 11.0f, 13.0f, 8.9f, 1e-9f, false},
      {"a size just under the floor", 11.0f, 13.0f, 8.9f, 0.00099f, false},
      {"the smallest size", 11.0f, 13.0f, 8.9f, 0.001f, true},
  };
  const uint32_t count = sizeof cases / sizeof cases[0];
  auto records = [&](uint32_t size) {
    std::vector<uint8_t> b(16 + count * size, 0);
    DbHeaderToBytes({26, DbTypeCode("pl00"), count, size}, b.data());
    for (uint32_t i = 0; i < count; ++i) {
      ObjectRecord r;
      r.catalog = kCatNgc;
      r.number = int32_t(i + 1);
      r.ra = cases[i].ra;
      r.dec = cases[i].dec;
      r.magnitude = cases[i].magnitude;
      r.size1 = r.size2 = cases[i].size1;
      ObjectRecordToBytes(r, b.data() + 16 + i * size, size);
    }
    return b;
  };
  WriteBytes(home / "data/objects.ppc", records(kObjectStoredSize));
  ASSERT_EQ(DbOpen(&objectDatabasePtr, DbTypeCode("pl00"), kCreatorQRW1, 0, "data\\", "objects.ppc"), 1);
  EXPECT_EQ(CheckObjectDatabase(&objectDatabasePtr), 8);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"objects.ppc is damaged: 8 records skipped.\n"});
  EXPECT_EQ(CheckObjectDatabase(&objectDatabasePtr), 8);
  EXPECT_EQ(Boxes().size(), 1u);
  WriteBytes(home / "data/user.ppc", records(kObjectRecordSize));
  ASSERT_EQ(DbOpen(&userObjectDatabasePtr, DbTypeCode("pl13"), kCreatorQRW1, 1, "data\\", "user.ppc"), 1);
  for (uint32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].what);
    ObjectRecord r;
    EXPECT_EQ(GetObjectRecord(int(i), &r), cases[i].usable ? 1 : 0);
    EXPECT_EQ(GetUserObjectRecord(int(i), &r), cases[i].usable ? 1 : 0);
  }
  DbClose(&objectDatabasePtr);
  DbClose(&userObjectDatabasePtr);

  ASSERT_EQ(DbFileCreate(0, "comet.ppc", kCreatorQRW1, DbTypeCode("pl11")), 0);
  ASSERT_EQ(DbOpen(&cometDatabasePtr, DbTypeCode("pl11"), kCreatorQRW1, 1, "", "comet.ppc"), 1);
  CometRecord comet;
  comet.kind = kKindComet;
  comet.q = 0.586f;
  ASSERT_EQ(WriteCometRecord(kDbAppend, &comet), 1);
  comet.e = nan;
  ASSERT_EQ(WriteCometRecord(kDbAppend, &comet), 1);
  EXPECT_EQ(CheckCometDatabase(), 1);
  EXPECT_EQ(Boxes().back(), "comet.ppc is damaged: 1 record skipped.\n");
  EXPECT_EQ(GetCometData(0, &comet), 1);
  EXPECT_EQ(GetCometData(1, &comet), 0);
  EXPECT_EQ(comet.q, 0.0f);
  DbClose(&cometDatabasePtr);
}

// Moon and Mars features whose angles are no number, infinite, beyond any
// int or off the globe stand for no feature, and each file is said once with
// their count, as the other catalogs' damaged records are.
TEST_F(DbTest, FeaturesWithAnglesOffTheGlobeStandForNoneAndTheFileIsSaidOnce) {
  ForgetDamagedFiles();
  const float inf = INFINITY, nan = std::nanf("");
  const struct {
    const char* what;
    float latitude, longitude, diameter;
    bool usable;
  } cases[] = {
      {"Tycho", 43.3f, -11.2f, 85.0f, true},
      {"at the pole, half way round", -90.0f, 360.0f, 0.0f, true},
      {"longitude +inf", 10.0f, inf, 5.0f, false},
      {"latitude -inf", -inf, 10.0f, 5.0f, false},
      {"latitude NaN", nan, 10.0f, 5.0f, false},
      {"longitude 3e38", 10.0f, 3e38f, 5.0f, false},
      {"latitude -3e38", -3e38f, 10.0f, 5.0f, false},
      {"latitude beyond the pole", 90.5f, 10.0f, 5.0f, false},
      {"a diameter larger than the Moon", 10.0f, 10.0f, 9000.0f, false},  // the Moon only
  };
  const uint32_t count = sizeof cases / sizeof cases[0];
  std::vector<uint8_t> moon(16 + count * kMoonFeatureRecordSize), mars(16 + count * kMarsFeatureRecordSize);
  DbHeaderToBytes({24, DbTypeCode("pl08"), count, uint32_t(kMoonFeatureRecordSize)}, moon.data());
  DbHeaderToBytes({1, DbTypeCode("pl09"), count, uint32_t(kMarsFeatureRecordSize)}, mars.data());
  for (uint32_t i = 0; i < count; ++i) {
    // The stored layouts: the Moon's floats at 8, 12 and 16, the Mars ones at 28 and 32.
    uint8_t* m = moon.data() + 16 + i * kMoonFeatureRecordSize;
    std::memcpy(m + 8, &cases[i].latitude, 4);
    std::memcpy(m + 12, &cases[i].longitude, 4);
    std::memcpy(m + 16, &cases[i].diameter, 4);
    uint8_t* r = mars.data() + 16 + i * kMarsFeatureRecordSize;
    r[0] = 'A';
    std::memcpy(r + 28, &cases[i].latitude, 4);
    std::memcpy(r + 32, &cases[i].longitude, 4);
  }
  WriteBytes(home / "data/moon.ppc", moon);
  WriteBytes(home / "data/mars.ppc", mars);
  ASSERT_EQ(DbOpen(&moonDatabasePtr, DbTypeCode("pl08"), kCreatorQRW1, 0, "data\\", "moon.ppc"), 1);
  ASSERT_EQ(DbOpen(&marsDatabasePtr, DbTypeCode("pl09"), kCreatorQRW1, 0, "data\\", "mars.ppc"), 1);
  EXPECT_EQ(CheckFeatureDatabases(), 7 + 6);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"moon.ppc is damaged: 7 features skipped.\n",
                                               "mars.ppc is damaged: 6 features skipped.\n"}));
  for (uint32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].what);
    MoonFeatureRecord m;
    MarsFeatureRecord r;
    EXPECT_EQ(GetMoonRecord(int(i), &m), cases[i].usable ? 1 : 0);
    EXPECT_EQ(GetMarsRecord(int(i), &r), cases[i].usable || i + 1 == count ? 1 : 0);
    if (!cases[i].usable) {
      EXPECT_EQ(m.latitude, 0.0f);  // nothing of a damaged record is handed out
    }
  }
  EXPECT_EQ(CheckFeatureDatabases(), 13);
  EXPECT_EQ(Boxes().size(), 2u);
  DbClose(&moonDatabasePtr);
  DbClose(&marsDatabasePtr);
}

// A reader of a database that is not open says so once, however often it is
// asked (the chart reads on every drawing), and again once the database was
// opened and closed since.
TEST_F(DbTest, AClosedDatabaseIsSaidOnceUntilItIsOpenedAgain) {
  DbClose(&objectDatabasePtr);
  DbClose(&marsDatabasePtr);
  ObjectRecord o;
  MarsFeatureRecord r;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(GetObjectRecord(i, &o), 0);
    EXPECT_EQ(GetMarsRecord(i, &r), 0);
  }
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Object database isn't open!\n", "Mars Database isn't open!\n"}));
  WriteBytes(home / "data/objects.ppc", MakeDb(26, 1, kObjectStoredSize));
  ASSERT_EQ(DbOpen(&objectDatabasePtr, DbTypeCode("pl00"), kCreatorQRW1, 0, "data\\", "objects.ppc"), 1);
  DbClose(&objectDatabasePtr);
  platform::ClearRecordedBoxes();
  EXPECT_EQ(GetObjectRecord(0, &o), 0);
  EXPECT_EQ(GetObjectRecord(0, &o), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Object database isn't open!\n"});
}

// Catalogs that are no regular file are refused at once with the usual
// notice: a FIFO would block the open for ever, a link to /dev/zero would be
// read as the writable copy's source until memory runs out.
TEST_F(DbTest, ACatalogThatIsNoRegularFileIsRefusedWithoutWaiting) {
  ForgetDamagedFiles();
  ASSERT_TRUE(platform::MakeFolders(home / "data"));
  ASSERT_EQ(mkfifo((home / "data/fifo.ppc").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (home / "data/zero.ppc").c_str()), 0);
  ASSERT_TRUE(platform::MakeFolders(home / "usercatalogs/data"));
  ASSERT_EQ(mkfifo((home / "usercatalogs/data/copy.ppc").c_str(), 0600), 0);
  alarm(20);  // a blocked open ends the test program
  const struct {
    const char* name;
    int mode;
  } cases[] = {{"fifo.ppc", kDbReadOnly}, {"zero.ppc", kDbReadOnly}, {"fifo.ppc", kDbWritableCopy},
               {"zero.ppc", kDbWritableCopy}, {"copy.ppc", kDbWritableCopy}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.mode == kDbReadOnly ? " read-only" : " writable"));
    ForgetDamagedFiles();
    platform::ClearRecordedBoxes();
    DbSlotPair pair;
    EXPECT_EQ(DbOpen(&pair, DbTypeCode("pl11"), kCreatorQRW1, c.mode, "data\\", c.name), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(c.name) +
                                                " can't be opened: it is not a regular file (a device or a pipe).\n"
                                                "The file was not opened."});
  }
  alarm(0);
  EXPECT_FALSE(platform::PathExists(home / "usercatalogs/data/zero.ppc"));
}

}  // namespace
