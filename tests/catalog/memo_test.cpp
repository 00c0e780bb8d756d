#include "catalog/memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/moment.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/opendb.h"
#include "catalog/records.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "temp_folder.h"

namespace {

// A program folder of its own at 2024-03-05 07:09, the boxes recorded; the
// selection list as it was is put back after the test.
class MemoExport : public ::testing::Test {
 protected:
  TempFolder home;
  SelectionRecord* const savedPtr = selectionPtr;
  const int32_t savedCount = selectionRecordCount, savedCapacity = selectionCapacity;

  void SetUp() override {
    platform::SetProgramFolder(home.path);
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    SetProgramMoment(2024, 3, 5, 7, 9, 0);
  }
  void TearDown() override {
    selectionPtr = savedPtr;
    selectionRecordCount = savedCount;
    selectionCapacity = savedCapacity;
    platform::SetProgramFolder("");
  }
};

}  // namespace

TEST_F(MemoExport, NamedByTheMinuteAndReplacedWithinIt) {
  EXPECT_EQ(ExportMemo("M;31;first\n"), 1);
  EXPECT_EQ(ExportMemo("M;42;second\n"), 1);
  EndMemoExport();
  EXPECT_EQ(platform::ListFolder(home / "userlists"), std::vector<std::string>{"20240305_noctimemo_0709.txt"});
  const auto bytes = ReadBytes(home / "userlists/20240305_noctimemo_0709.txt");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "M;42;second\n");  // as handed over, nothing added
  EXPECT_TRUE(platform::RecordedBoxes().empty());

  // A folder that is a file: the memo cannot be made; the result stays 1.
  platform::RemoveFile(home / "userlists/20240305_noctimemo_0709.txt");
  std::filesystem::remove(home / "userlists");
  WriteBytes(home / "userlists", {'x'});
  EXPECT_EQ(ExportMemo("text"), 1);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "Can't open memo:\n20240305_noctimemo_0709.txt");
}

// The selection export tells the user where the memo went only when it was
// written; an empty selection writes nothing.
TEST_F(MemoExport, TheSelectionExportSaysWhereOnlyWhenTheMemoWasWritten) {

  selectionPtr = nullptr;
  selectionRecordCount = -1;
  EXPECT_EQ(ExportSelectionMemo(), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "Please select at least one object\n");
  EXPECT_TRUE(platform::ListFolder(home / "userlists").empty());

  SelectionRecord entries[2];
  std::snprintf(entries[0].label, sizeof entries[0].label, "M31");
  entries[0].catalog = kCatNgc;
  entries[0].number = 224;
  std::snprintf(entries[1].label, sizeof entries[1].label, "M45");
  entries[1].catalog = kCatMessier;
  entries[1].number = 45;
  selectionPtr = entries;
  selectionRecordCount = selectionCapacity = 2;
  platform::ClearRecordedBoxes();
  EXPECT_EQ(ExportSelectionMemo(), 2);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text,
            "2 objects exported as a memo:\n" + (home / "userlists/20240305_noctimemo_0709.txt"));
  const auto bytes = ReadBytes(home / "userlists/20240305_noctimemo_0709.txt");
  const std::string memo(bytes.begin(), bytes.end());
  EXPECT_EQ(memo.rfind("NGC;224;M31;", 0), 0u) << memo;
  EXPECT_NE(memo.find("\nM;45;M45;"), std::string::npos) << memo;

  // The memo cannot be made: its alert alone, no word of an export.
  std::filesystem::remove_all(home / "userlists");
  WriteBytes(home / "userlists", {'x'});
  platform::ClearRecordedBoxes();
  EXPECT_EQ(ExportSelectionMemo(), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "Can't open memo:\n20240305_noctimemo_0709.txt");

}

// A user object of the list goes out under the designation its own line gave
// (M 42), so the memo reads back into a user catalog as it came.
TEST_F(MemoExport, AUserObjectKeepsItsOwnDesignation) {
  ObjectRecord m42{};
  m42.catalog = kCatMessier;
  m42.number = 42;
  m42.kind = 25;
  m42.ra = 5.588f;
  m42.dec = -5.391f;
  m42.magnitude = 4.0f;
  std::snprintf(m42.name, sizeof m42.name, "Great Orion Nebula");
  std::vector<uint8_t> bytes(kDbHeaderSize + kObjectRecordSize);
  DbHeaderToBytes({26, DbTypeCode("pl13"), 1, kObjectRecordSize}, bytes.data());
  ObjectRecordToBytes(m42, bytes.data() + kDbHeaderSize);
  WriteBytes(home / "usercatalogs/mine.ppc", bytes);
  const std::string savedName = prefs.userCatalogName;
  std::snprintf(prefs.userCatalogName, sizeof prefs.userCatalogName, "mine.ppc");
  ASSERT_EQ(OpenUserObjects(), 1);

  SelectionRecord entry;  // as the user catalog's search puts it in the list
  std::snprintf(entry.label, sizeof entry.label, "Great Orion Ne");
  entry.catalog = kCatUser;
  entry.number = 0;
  selectionPtr = &entry;
  selectionRecordCount = selectionCapacity = 1;
  EXPECT_EQ(ExportSelectionMemo(), 1);
  const auto memo = ReadBytes(home / "userlists/20240305_noctimemo_0709.txt");
  EXPECT_EQ(std::string(memo.begin(), memo.end()).rfind("M;42;Great Orion Ne;", 0), 0u);

  DbClose(&userObjectDatabasePtr);
  std::snprintf(prefs.userCatalogName, sizeof prefs.userCatalogName, "%s", savedName.c_str());
}
