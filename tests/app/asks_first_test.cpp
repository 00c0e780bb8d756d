// What cannot be undone is asked first: the list manager's delete of a saved
// list, and a home icon's search over an observing list the user built.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/forms.h"
#include "app/home.h"
#include "catalog/listfile.h"
#include "catalog/selection.h"
#include "catalog/ui/listmanager.h"
#include "catalog/ui/tripper_form.h"
#include "platform/win/headless.h"
#include "state/formids.h"
#include "tests/support/forms/harness.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class AsksFirst : public ProgramTest {
 protected:
  // A row of the open form's list chosen as a tap on it chooses it.
  static void ChooseListRow(int listId, int row) {
    SetListSelection(listId, row);
    SendMessage(GetActiveForm(), WM_COMMAND, static_cast<WPARAM>(listId), 0);
    RunUntilIdle();
  }
  static std::vector<std::string> Listed() {
    std::vector<std::string> names = listManagerFiles;
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace

// The trash icon asks before a saved list goes, and the program's own list
// (kept between runs, last_list.lst) is never offered as one of the user's:
// it was the row chosen after a delete, and a second tap deleted it too.
TEST_F(AsksFirst, TheListManagerAsksBeforeADeleteAndOffersNotItsOwnList) {
  for (const char* name : {"mine.lst", "other.lst", "last_list.lst"})
    WriteFile(Path(std::string("home/userlists/") + name), std::vector<uint8_t>(kListHeaderSize, 0));
  StartProgram();
  formtest::Tap(homeUserObjects);
  ASSERT_EQ(GetActiveFormId(), kListManagerFormId);
  ASSERT_EQ(Listed(), (std::vector<std::string>{"mine.lst", "other.lst"}));
  ChooseListRow(kLmList, static_cast<int>(std::find(listManagerFiles.begin(), listManagerFiles.end(), "other.lst") -
                                           listManagerFiles.begin()));
  formtest::ClearAlerts();
  formtest::Answer(BoxAnswer::No);
  formtest::Tap(kLmDelete);
  EXPECT_TRUE(formtest::AlertShown("Delete other.lst?\nThe file is removed for good."));
  EXPECT_TRUE(fs::exists(Path("home/userlists/other.lst")));
  formtest::Answer(BoxAnswer::Yes);
  formtest::Tap(kLmDelete);
  EXPECT_FALSE(fs::exists(Path("home/userlists/other.lst")));
  ASSERT_EQ(Listed(), std::vector<std::string>{"mine.lst"});
  formtest::Answer(BoxAnswer::Yes);
  formtest::Tap(kLmDelete);  // the row left is the user's last list
  EXPECT_FALSE(fs::exists(Path("home/userlists/mine.lst")));
  EXPECT_TRUE(Listed().empty());
  formtest::ClearAlerts();
  formtest::Tap(kLmDelete);  // nothing left to delete: no question
  EXPECT_TRUE(formtest::Alerts().empty());
  EXPECT_TRUE(fs::exists(Path("home/userlists/last_list.lst")));
}

// A home icon that fills the observing list asks before it replaces a list
// the user changed by hand, and keeps it on No; a list a search filled is
// replaced without a word.
TEST_F(AsksFirst, AHomeSearchAsksBeforeItReplacesAListTheUserChanged) {
  StartProgram();
  formtest::Tap(homePlanets);  // a search fills the list
  ASSERT_GT(selectionRecordCount, 2);
  formtest::Open(kHomeFormId);
  formtest::ClearAlerts();
  formtest::Tap(homePlanets);  // a searched list goes without a question
  EXPECT_TRUE(formtest::Alerts().empty());
  const int searched = selectionRecordCount;

  formtest::Open(kHomeFormId);
  formtest::Tap(homeVazevOzerper);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  ChooseListRow(kTripList, 0);
  formtest::Tap(kTripDelete);  // the user's own change
  ASSERT_EQ(selectionRecordCount, searched - 1);
  const std::string first = selectionPtr[0].label;
  for (int icon : {homeGalaxies, homePlanets, homeUserSelection}) {
    SCOPED_TRACE(icon);
    formtest::Open(kHomeFormId);
    formtest::ClearAlerts();
    formtest::Answer(BoxAnswer::No);
    formtest::Tap(icon);
    EXPECT_TRUE(formtest::AlertContaining("Replace your observing list (" + std::to_string(searched - 1) +
                                          " objects)?"));
    EXPECT_EQ(GetActiveFormId(), kHomeFormId);
    EXPECT_EQ(selectionRecordCount, searched - 1);
    EXPECT_EQ(selectionPtr[0].label, first);
  }
  formtest::Answer(BoxAnswer::Yes);
  formtest::Tap(homePlanets);
  EXPECT_EQ(selectionRecordCount, searched);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
}
