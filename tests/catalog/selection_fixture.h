// A small deep-sky database (the small edition: IC in records 0..71, NGC in
// 72..1125, four SAO double stars after them), a cross-reference database and
// a comet database, written into a fresh program folder; the program-wide
// state the selected object and the selection list touch is saved and put back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "catalog/criteria.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/records.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "temp_folder.h"

namespace fixture {

// The 72 IC records (0..71), 1054 NGC records (72..1125) and four SAO double-star records
// (1126..1129) add up to these 1130.
constexpr int kRecords = 1130;
// DeepSkyRecord returns this slot as a default ObjectRecord. The duplicate test looks for the
// Caldwell entry that points at it and expects that entry to be refused.
constexpr int kPlaceholderRecord = 100;  // an NGC slot holding no object
constexpr int kGalaxyKind = 16;
constexpr int kOpenClusterKind = 6;
constexpr int kStarKind = 30;

// NGC number of record r (72..1125): record 89 is NGC 224 (M31).
inline int32_t NgcNumber(int r) { return 105 + (r - 72) * 7; }

// Builds record r of the deep-sky file from its index alone, so tests can recompute any record.
// The ra and dec values grow by 0.01 per record. Example: r = 73 is NGC 105 + 7 = 112 and, being
// odd, a galaxy.
inline ObjectRecord DeepSkyRecord(int r) {
  ObjectRecord o;
  if (r == kPlaceholderRecord) return o;
  if (r < 72) {
    o.catalog = kCatIc;
    o.number = 1000 + r * 3;
    o.kind = kOpenClusterKind;
  } else if (r < 1126) {
    o.catalog = kCatNgc;
    o.number = NgcNumber(r);
    o.kind = r % 2 ? kGalaxyKind : kOpenClusterKind;
  } else {
    o.catalog = kCatSaoDouble;
    // Records 1126..1129 become SAO 5000..5003, and SAO 5001 also has a cross-reference name.
    o.number = 5000 + (r - 1126);
    o.kind = 31;
  }
  o.constellation = 1;
  o.ra = 1.0f + r * 0.01f;
  o.dec = 10.0f + r * 0.01f;
  o.magnitude = 8.5f;
  o.size1 = 3.0f;
  o.size2 = 2.0f;
  o.typeCode = 252;
  // NgcNumber(89) is 105 + 17 * 7 = 224. This record takes the galaxy's own position, magnitude
  // and size instead of the generated ones.
  if (r == 89) {  // NGC 224
    o.kind = kGalaxyKind;
    o.constellation = 0;
    o.ra = 0.712f;
    o.dec = 41.27f;
    o.magnitude = 3.4f;
    o.size1 = 190.0f;
    o.size2 = 60.0f;
  }
  return o;
}

// Lays out a database image: a kDbHeaderSize-byte header holding the version, type code, record
// count and record size, then the records back to back. The four type characters are packed with
// the first in the highest byte. The header's record size comes from size, not from the records.
inline std::vector<uint8_t> Database(uint32_t version, const char* type, uint32_t size,
                                     const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> b(kDbHeaderSize);
  const uint32_t code = (uint32_t(uint8_t(type[0])) << 24) | (uint32_t(uint8_t(type[1])) << 16) |
                        (uint32_t(uint8_t(type[2])) << 8) | uint32_t(uint8_t(type[3]));
  DbHeaderToBytes({version, code, uint32_t(records.size()), size}, b.data());
  for (auto& r : records) b.insert(b.end(), r.begin(), r.end());
  return b;
}

// Builds one 48-byte cross-reference record linking catalog and number to a single other catalog
// entry and a name. snprintf cuts the name to fit rec.name and always ends it with a NUL.
inline std::vector<uint8_t> CrossRef(int16_t catalog, int32_t number, int16_t other, int32_t otherNumber,
                                     const char* name) {
  CrossRefRecord rec;
  rec.catalog = catalog;
  rec.number = number;
  rec.catalogs[0] = other;
  rec.numbers[0] = otherNumber;
  std::snprintf(rec.name, sizeof rec.name, "%s", name);
  std::vector<uint8_t> b(48);
  CrossRefRecordToBytes(rec, b.data(), b.size());
  return b;
}

class SelectionState : public ::testing::Test {
 protected:
  TempFolder home;
  CatalogEntry savedTable[kCatalogCount];
  PrefsBlock savedPrefs;
  CurrentLocationRecord savedLocation;
  SelectionCriteria savedCriteria;
  CivilTime savedMoment;
  // Captured when gtest constructs the fixture, before the test can replace the comet hook.
  CometPositionFn savedCometSolver = computeCometPositionHook;

  void SetUp() override {
    std::memcpy(savedTable, catalogTable, sizeof savedTable);
    savedPrefs = prefs;
    savedLocation = currentLocation;
    savedCriteria = selectionCriteria;
    savedMoment = CivilTime{curYear, curMonth, curDay, curHour, curMinute, curSecond};
    platform::SetProgramFolder(home.path);
    // Boxes are recorded but not echoed, and the record starts empty, so Boxes() shows only this
    // test's messages.
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    // A maxSelectedItems of 0 gives a maximum of 25 items, as CapacityAndAllocation checks.
    prefs.maxSelectedItems = 0;
    prefs.starCatalog = 0;
    selectionCategory = 0;
    selectionLimit = -1;
    SetCurrentDate(2024, 8, 12, 22, 0);
  }

  void TearDown() override {
    // The list and the databases are released first; the catalog table, moment, preferences and
    // program folder are put back after them.
    FreeSelection();
    CloseAllDatabases();
    computeCometPositionHook = savedCometSolver;
    ResetSelectionServices();
    std::memcpy(catalogTable, savedTable, sizeof savedTable);
    SetProgramMoment(savedMoment);
    prefs = savedPrefs;
    currentLocation = savedLocation;
    selectionCriteria = savedCriteria;
    ListMomentFollowsProgram();
    platform::SetProgramFolder("");
  }

  // The program's moment, set by hand as the date form sets it; the list follows it.
  static void SetCurrentDate(int year, int month, int day, int hour, int minute) {
    SetProgramMoment(year, month, day, hour, minute, 0);
    ListMomentFollowsProgram();
  }

  // The deep-sky and cross-reference databases, opened as the program opens them.
  void OpenCatalogs() {
    std::vector<std::vector<uint8_t>> records;
    for (int r = 0; r < kRecords; ++r) {
      std::vector<uint8_t> b(kObjectStoredSize);
      ObjectRecordToBytes(DeepSkyRecord(r), b.data(), kObjectStoredSize);
      records.push_back(b);
    }
    WriteBytes(home / "data/noctivane_obj_1k.ppc", Database(26, "pl00", kObjectStoredSize, records));
    // The Labels test expects HR 7001 to be labelled Vega and SAO 5001 to be labelled Albireo,
    // without the trailing asterisk.
    WriteBytes(home / "data/noctivane_obj_cross_ref.ppc",
               Database(1, "pl80", 48,
                        {CrossRef(kCatHr, 7001, 0, 0, "Vega*"), CrossRef(kCatNgc, 105, kCatIc, 999, ""),
                         CrossRef(kCatSaoDouble, 5001, 0, 0, "Albireo*")}));
    // An ASSERT here returns only from this helper, so the calling test goes on after a failed
    // open.
    ASSERT_TRUE(DbOpen(&objectDatabasePtr, DbTypeCode("pl00"), kCreatorQRW1, kDbReadOnly, "data\\",
                       "noctivane_obj_1k.ppc"));
    ASSERT_TRUE(DbOpen(&crossRefDatabasePtr, DbTypeCode("pl80"), kCreatorQRW1, kDbReadOnly, "data\\",
                       "noctivane_obj_cross_ref.ppc"));
    // The ranges come from the record count. The SAO double range is then set by hand, with
    // endRecord one past the last record, like kRecords.
    ResetCatalogRangesForSmallDatabase(NumObjects());
    catalogTable[kCatSaoDouble].firstRecord = 1126;
    catalogTable[kCatSaoDouble].endRecord = 1130;
  }

  void OpenComets(const std::vector<CometRecord>& comets) {
    DbClose(&cometDatabasePtr);
    std::vector<std::vector<uint8_t>> records;
    for (auto& c : comets) {
      std::vector<uint8_t> b(kCometRecordSize);
      CometRecordToBytes(c, b.data());
      records.push_back(b);
    }
    WriteBytes(home / "data/noctivane_comet.ppc", Database(1, "pl11", kCometRecordSize, records));
    ASSERT_TRUE(
        DbOpen(&cometDatabasePtr, DbTypeCode("pl11"), kCreatorQRW1, kDbReadOnly, "data\\", "noctivane_comet.ppc"));
  }

  static std::vector<std::string> Boxes() {
    std::vector<std::string> r;
    for (auto& b : platform::RecordedBoxes()) r.push_back(b.text);
    return r;
  }
};

// An object for AddSelectionRecord.
inline ObjectRecord Obj(int32_t catalog, int32_t number, int32_t kind = kGalaxyKind, const char* name = "") {
  ObjectRecord o;
  o.catalog = catalog;
  o.number = number;
  o.kind = kind;
  o.constellation = 3;
  o.ra = 5.5f;
  o.dec = -5.0f;
  o.magnitude = 7.0f;
  o.size1 = 4.0f;
  // An empty or blank name leaves the label to be built from catalog and number, as the Labels
  // test shows with IC 434.
  SetObjectName(&o, name);
  return o;
}

}  // namespace fixture
