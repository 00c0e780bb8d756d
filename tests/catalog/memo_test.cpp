#include "catalog/memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/globals.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "temp_folder.h"

TEST(MemoExport, NamedByTheMinuteAndReplacedWithinIt) {
  TempFolder home;
  platform::SetProgramFolder(home.path);
  platform::SetBoxEcho(false);
  platform::ClearRecordedBoxes();
  curYear = 2024, curMonth = 3, curDay = 5, curHour = 7, curMinute = 9;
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
  platform::SetProgramFolder("");
}
