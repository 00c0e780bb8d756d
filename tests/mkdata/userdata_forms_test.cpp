// The list manager and the memo import form through the real program, with the
// data folder built from the real packages, at Lyon on 2024-03-05 21:30: the
// ways in, the five pages, the downloads from a server on 127.0.0.1, and the
// memos loaded into a waiting data request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/prefs_store.h"
#include "catalog/database.h"
#include "catalog/download.h"
#include "catalog/listfile.h"
#include "catalog/object.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "catalog/ui/criteria_form.h"
#include "catalog/ui/listmanager.h"
#include "catalog/ui/memo_form.h"
#include "catalog/ui/tripper_form.h"
#include "chart/chartform.h"
#include "mkdata_real_fixture.h"
#include "platform/fs/fs.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/source_packages.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Three objects that never set at Lyon, in the user-object line format.
const char kServedObjects[] =
    "User;901;Polar One;GALXY;Sb;02:31:49;+89:15:51;9.1;2;1;0;0\n"
    "User;902;Polar Two;OPNCL;OC;12:00:00;+80:00:00;8.0;5;5;0;0\n"
    "User;903;Polar Three;PLNNB;PN;18:00:00;+75:00:00;10.5;1;1;0;0\n";

// Two good objects, a line of an unknown catalog and a last line cut short.
const char kHalfObjects[] =
    "User;901;Polar One;GALXY;Sb;02:31:49;+89:15:51;9.1;2;1;0;0\n"
    "Nowhere;1;Nothing;GALXY;Sb;02:31:49;+89:15:51;9.1;2;1;0;0\n"
    "User;902;Polar Two;OPNCL;OC;12:00:00;+80:00:00;8.0;5;5;0;0\n"
    "User;903;Polar\n";

// A good observer log and one whose visual limit no sky has.
const char kServedLogs[] =
    "05/03/2012;21:07;M42;05:35:18;-05:23:28;DN;4.0;Ori;75%;-18;6.2;3;2;Dob;Yard;UHC;first;1;2;3;\n"
    "06/03/2012;21:07;M43;05:35:18;-05:23:28;DN;4.0;Ori;75%;-18;622222222;3;2;Dob;Yard;UHC;x;1;2;3;\n";

class UserDataForms : public ProgramTest {
 protected:
  std::mutex m;
  std::vector<std::string> paths;
  LoopbackHttpServer server{[this](const std::string& path) {
    std::lock_guard<std::mutex> l(m);
    paths.push_back(path);
    if (path == "/data/user_object.txt") return LoopbackHttpServer::Ok(kServedObjects);
    if (path == "/data/unreadable.txt") return LoopbackHttpServer::Ok("Nowhere;1;Nothing\nno object either\n");
    if (path == "/data/half.txt") return LoopbackHttpServer::Ok(kHalfObjects);
    if (path == "/data/logs.txt") return LoopbackHttpServer::Ok(kServedLogs);
    return LoopbackHttpServer::NotFound();
  }};

  static void SetUpTestSuite() { RealData::SetUpTestSuite(); }
  void SetUp() override {
    if (RealData::home.empty()) NOCT_SKIP_WITHOUT_SOURCE_PACKAGES();
    ASSERT_TRUE(RealData::built);
    ProgramTest::SetUp();
    fs::create_directory_symlink(RealData::home + "/data", Path("home/data"));
    UsePreset("lyon");
  }
  void TearDown() override {
    fetchRunning = 0;
    fetchBuffer = nullptr;
    ProgramTest::TearDown();
  }
  void Start() {
    StartProgram();
    std::snprintf(prefs.dataUrl, sizeof prefs.dataUrl, "%s", server.Url("/data/").c_str());
  }
  // The list manager on a page, as the chart's list popup opens it.
  static void OpenPage(int page) {
    SetListManagerPage(page);
    formtest::Open(kListManagerFormId);
  }
  static void ChooseRow(int listId, int row) {
    SetListSelection(listId, row);
    SendMessage(GetActiveForm(), WM_COMMAND, static_cast<WPARAM>(listId), 0);
    RunUntilIdle();
  }
  void Touch(const std::string& relative, const std::string& bytes = "x") {
    const std::string path = Path("home/" + relative);
    fs::create_directories(fs::path(path).parent_path());
    WriteFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  std::vector<std::string> Listed() const { return listManagerFiles; }

  // "@" on the list manager with the user's Yes to loading a memo instead:
  // in the memo form that opens over the list manager, the user taps the
  // memo's row and Import. False when no memo form came.
  static bool DownloadFromMemo(const std::string& memo) {
    formtest::Answer(BoxAnswer::Yes);
    HWND listManager = GetActiveForm();
    bool formSeen = false;
    uitest::ModalProbe probe([&] {
      HWND box = GetActiveForm();
      if (box == listManager || box == nullptr || GetDlgItem(box, kMemoList) == nullptr) return;
      // The rows are there: the form was painted while the request waits.
      const auto found = std::find(memoFiles.begin(), memoFiles.end(), memo);
      if (found == memoFiles.end()) return;
      formSeen = true;
      HWND list = GetDlgItem(box, kMemoList);
      const int row = static_cast<int>(found - memoFiles.begin());
      ListViewEnsureVisible(list, row, false);
      Rect r;
      if (!ListViewGetItemRect(list, row, &r)) return;
      const Point at = ClientToScreen(list, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      InjectTap(at.x, at.y);
      InjectTapOn(GetDlgItem(box, kMemoImport));
    });
    formtest::Tap(kLmDownload);
    return formSeen;
  }
};

}  // namespace

TEST_F(UserDataForms, EveryWayInOpensTheListManagerAndADownloadedCatalogLoadsIntoTheList) {
  Start();
  formtest::Tap(homeUserObjects);
  EXPECT_EQ(GetActiveFormId(), kListManagerFormId);
  formtest::Open(kVazevOzerperFormId);
  formtest::Tap(kTripListManager);
  EXPECT_EQ(GetActiveFormId(), kListManagerFormId);
  formtest::Open(kSkyChartFormId);
  SetListSelection(chartCategoryList, categoryLoadCatalog);
  SendMessage(GetActiveForm(), WM_COMMAND, static_cast<WPARAM>(chartCategoryTrigger | (chartCategoryList << 16)), 0);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kListManagerFormId);
  EXPECT_EQ(listManagerPage, 1);
  EXPECT_EQ(formtest::Text(kLmName), "user_object");

  formtest::ClearAlerts();
  formtest::Type(kLmName, "user_object");
  formtest::Tap(kLmDownload);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"3 User Objects uploaded, 0 rejected\n"});
  ASSERT_EQ(Listed(), std::vector<std::string>{"user_object.ppc"});
  ChooseRow(kLmList, 0);
  formtest::Tap(kLmLoad);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  std::vector<std::string> labels;
  for (int i = 0; i < selectionRecordCount; ++i) {
    EXPECT_EQ(selectionPtr[i].catalog, kCatUser);
    labels.push_back(selectionPtr[i].label);
  }
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"Polar One", "Polar Three", "Polar Two"}));
  EXPECT_STREQ(prefs.userCatalogName, "user_object.ppc");

  SwitchToForm(kImportMemoFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kImportMemoFormId);
  EXPECT_EQ(formtest::Text(kMemoTitle), "Import Memo File");
}

TEST_F(UserDataForms, AShortDataAddressIsReplacedAndStoredAndAnUnreachableOneChangesNothing) {
  Start();
  OpenPage(1);
  std::snprintf(prefs.dataUrl, sizeof prefs.dataUrl, "abc");
  SetDataServerAddress(server.Url("").c_str());
  formtest::Tap(kLmDownload);
  const std::string address = server.Url("/data/");
  EXPECT_EQ(std::string(prefs.dataUrl), address);
  const std::vector<uint8_t> stored = ReadFile(PrefsFilePath());
  EXPECT_NE(std::string(stored.begin(), stored.end()).find(address), std::string::npos);
  EXPECT_EQ(paths.back(), "/data/user_object.txt");

  // Nobody listens there: the alert, and the catalogs stay as they are.
  const std::vector<uint8_t> before = ReadFile(Path("home/usercatalogs/user_object.ppc"));
  std::snprintf(prefs.dataUrl, sizeof prefs.dataUrl, "http://127.0.0.1:1/data/");
  formtest::ClearAlerts();
  formtest::Tap(kLmDownload);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"Fail to download custom catalog:\n"
                                                         "user_object.txt: Web is not reachable\n"
                                                         "(http://127.0.0.1:1/data/user_object.txt)\n"
                                                         "\nTry user_object as a test."});
  EXPECT_EQ(ReadFile(Path("home/usercatalogs/user_object.ppc")), before);
}

// A failed import keeps the name the user typed, names that file and says
// why; the next try is saved under that name.
TEST_F(UserDataForms, AFailedImportKeepsTheTypedNameAndSaysWhy) {
  Start();
  OpenPage(1);
  formtest::Type(kLmName, "my_cat");
  formtest::ClearAlerts();
  formtest::Tap(kLmDownload);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"Fail to download custom catalog:\n"
                                                         "my_cat.txt: The server answered 404 Not Found.\n(" +
                                                         server.Url("/data/my_cat.txt") +
                                                         ")\n\nTry user_object as a test."});
  EXPECT_EQ(formtest::Text(kLmName), "my_cat");
  formtest::ClearAlerts();
  formtest::Tap(kLmDownload);
  EXPECT_EQ(paths.back(), "/data/my_cat.txt");
  EXPECT_FALSE(fs::exists(Path("home/usercatalogs/user_object.ppc")));
}

TEST_F(UserDataForms, TheListsPageSavesLoadsAndDeletesByTheWholeName) {
  Start();
  OpenPage(0);
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(GetListSelection(kLmList), -1);
  EXPECT_EQ(formtest::Text(kLmName), "<New list name>");
  EXPECT_EQ(formtest::Text(kLmTime), "21:30 LT");
  EXPECT_NE(formtest::Text(kLmDate).find("2024"), std::string::npos);

  // Nothing selected, or no name: a message, and no file.
  selectionListCount = selectionRecordCount = 0;
  formtest::ClearAlerts();
  formtest::Tap(kLmSave);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"Please select at least one object\n"});
  SelectObjects(0, 12, 0);  // the Messier objects
  ASSERT_GT(selectionListCount, 0);
  formtest::ClearAlerts();
  formtest::Tap(kLmSave);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"Please type a name for the list.\n"});
  EXPECT_TRUE(Listed().empty());

  formtest::Type(kLmName, "messier");
  formtest::Tap(kLmSave);
  EXPECT_EQ(Listed(), std::vector<std::string>{"messier.lst"});
  ChooseRow(kLmList, 0);
  EXPECT_EQ(formtest::Text(kLmName), "messier");

  // A name longer than any fixed slot is listed, loaded and deleted whole.
  const std::string longName = std::string(116, 'l') + ".lst";
  fs::copy_file(Path("home/userlists/messier.lst"), Path("home/userlists/" + longName));
  Touch("userlists/" + std::string(116, 'l') + "x.lst", "short");  // the same start
  OpenPage(0);
  ASSERT_EQ(Listed().size(), 3u);
  EXPECT_EQ(Listed()[0], longName);
  const int records = selectionRecordCount;
  selectionListCount = selectionRecordCount = 0;
  ChooseRow(kLmList, 0);
  formtest::Tap(kLmLoad);
  EXPECT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  EXPECT_EQ(selectionRecordCount, records);
  OpenPage(0);
  ChooseRow(kLmList, 0);
  formtest::Tap(kLmDelete);
  EXPECT_FALSE(fs::exists(Path("home/userlists/" + longName)));
  EXPECT_TRUE(fs::exists(Path("home/userlists/" + std::string(116, 'l') + "x.lst")));
  // Deleting the last row chooses the new last row.
  ASSERT_EQ(Listed().size(), 2u);
  ChooseRow(kLmList, 1);
  formtest::Tap(kLmDelete);
  EXPECT_EQ(Listed().size(), 1u);
  EXPECT_EQ(GetListSelection(kLmList), 0);
  EXPECT_EQ(listManagerSelection, 0);
}

// A fresh program folder holding a saved list of ten entries: from home "M",
// "Lst", the list's row and Load, the observing list shows exactly them.
TEST_F(UserDataForms, ASavedListLoadsIntoAnEmptyObservingListWithExactlyItsEntries) {
  Start();
  SelectObjects(0, 12, 0);  // a selection of the catalogs, its first ten entries kept
  ASSERT_GE(selectionRecordCount, 10);
  selectionRecordCount = 10;
  std::vector<std::string> saved;
  for (int i = 0; i < 10; ++i) saved.push_back(selectionPtr[i].label);
  ASSERT_EQ(SaveUserList("ten"), 1);
  // The program keeps its list at the stop: without that file it starts empty.
  StopProgram();
  fs::remove(Path("home/userlists/last_list.lst"));
  StartProgram();
  ASSERT_EQ(selectionRecordCount, 0);
  formtest::Tap(homeVazevOzerper);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  formtest::Tap(kTripListManager);
  ASSERT_EQ(GetActiveFormId(), kListManagerFormId);
  ASSERT_EQ(Listed(), std::vector<std::string>{"ten.lst"});
  formtest::ClearAlerts();
  // A Finder choice that found no object (an HR number the catalog lacks)
  // leaves an empty record counted as selected.
  const ObjectRecord nothing{};
  SetSelectedObject(&nothing, 0);
  ChooseRow(kLmList, 0);
  // The desktop's real boxes: a box inside the list's first drawing runs its
  // own message loop there.
  platform::UseWindowedMessageBoxes(true);
  formtest::Tap(kLmLoad);
  RunUntilIdle();
  platform::UseWindowedMessageBoxes(false);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  std::vector<std::string> loaded;
  for (int i = 0; i < selectionRecordCount; ++i) loaded.push_back(selectionPtr[i].label);
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(selectionListCount, 10);
  EXPECT_EQ(GetListItemCount(kTripList), 10);
  EXPECT_TRUE(formtest::Alerts().empty());
}

// Save and a change of page redraw the form below its title: every label,
// field and button must be drawn again, not left erased, at 96 and 192 dpi.
TEST_F(UserDataForms, SaveAndAPageChangeKeepTheLabelsAndButtons) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    std::snprintf(prefs.dataUrl, sizeof prefs.dataUrl, "%s", server.Url("/data/").c_str());
    OpenPage(0);
    SelectObjects(0, 12, 0);  // the Messier objects
    ASSERT_GT(selectionListCount, 0);
    formtest::Type(kLmName, "messier");
    formtest::Tap(kLmSave);
    ASSERT_EQ(Listed(), std::vector<std::string>{"messier.lst"});
    for (int id : {kLmNameLabel, kLmNameColon, kLmName, kLmDateLabel, kLmDateColon, kLmDate, kLmTime, kLmList,
                   kLmBack, kLmLoad, kLmSave, kLmDelete}) {
      SCOPED_TRACE(id);
      EXPECT_GT(formtest::ColoursIn(id), 1) << "the control is erased after Save";
    }
    if (dpi == 96) {
      EXPECT_TRUE(formtest::WriteScreenshotOf("listmanager", "saved"));
    }
    // The catalogs page to the locations page: the name and its buttons stay shown.
    formtest::Pick(kLmPageTrigger, kLmPageList, 1);
    formtest::Pick(kLmPageTrigger, kLmPageList, 2);
    ASSERT_EQ(listManagerPage, 2);
    for (int id : {kLmNameLabel, kLmNameColon, kLmName, kLmWebLine, kLmDownload, kLmBack, kLmLoad, kLmDelete}) {
      SCOPED_TRACE(id);
      EXPECT_GT(formtest::ColoursIn(id), 1) << "the control is erased after a page change";
    }
    // The next dpi in an environment of its own, as a new test would have it.
    TearDown();
    SetUp();
  }
}

TEST_F(UserDataForms, CatalogPagesListTheirFilesAndLoadIntoTheirForms) {
  for (const char* f : {"usercatalogs/observing.ppc", "usercatalogs/abc.ppc", "usercatalogs/CAPS.PPC",
                        "usercatalogs/sites.loc", "usercatalogs/notes.txt", "usercatalogs/other.eyp"})
    Touch(f);
  Start();
  OpenPage(1);
  ASSERT_EQ(Listed(), (std::vector<std::string>{"CAPS.PPC", "abc.ppc", "observing.ppc"}));
  // The row's name without its extension; a name of four characters or fewer stays.
  const struct {
    int row;
    const char* name;
  } rows[] = {{2, "observing"}, {1, "abc"}, {0, "CAPS"}};
  for (const auto& r : rows) {
    ChooseRow(kLmList, r.row);
    EXPECT_EQ(formtest::Text(kLmName), r.name);
  }
  // The row kept outlives the form and is cut to the last row.
  listManagerSelection = 7;
  OpenPage(1);
  EXPECT_EQ(GetListSelection(kLmList), 2);
  // No row chosen: the name field stays as it was.
  ListViewSetSelectionMark(formtest::Control(kLmList), -1);
  SendMessage(GetActiveForm(), WM_COMMAND, kLmList, 0);
  RunUntilIdle();
  EXPECT_EQ(formtest::Text(kLmName), "user_object");
  // A catalog whose name does not fit the preferences is not made current.
  Touch("usercatalogs/" + std::string(60, 'c') + ".ppc");
  OpenPage(1);
  ChooseRow(kLmList, 2);  // after CAPS.PPC and abc.ppc
  const std::string current = prefs.userCatalogName;
  formtest::ClearAlerts();
  formtest::Tap(kLmLoad);
  EXPECT_EQ(GetActiveFormId(), kListManagerFormId);
  EXPECT_TRUE(formtest::AlertContaining("This name is too long for a user catalog:"));
  EXPECT_EQ(prefs.userCatalogName, current);

  // The page popup: the logs page lists texts; Load changes no file and opens the log form.
  formtest::Pick(kLmPageTrigger, kLmPageList, 4);
  EXPECT_EQ(listManagerPage, 4);
  EXPECT_EQ(formtest::Text(kLmName), "log_list");
  ASSERT_EQ(Listed(), std::vector<std::string>{"notes.txt"});
  std::vector<std::string> before = ListFolder(Path("home/usercatalogs"));
  ChooseRow(kLmList, 0);
  formtest::Tap(kLmLoad);
  EXPECT_EQ(GetActiveFormId(), kObserverLogFormId);
  EXPECT_EQ(ListFolder(Path("home/usercatalogs")), before);
  OpenPage(2);
  EXPECT_EQ(Listed(), std::vector<std::string>{"sites.loc"});
}

TEST_F(UserDataForms, EachPageHasItsHelp) {
  Start();
  for (int page = 0; page < kListManagerPages; ++page) {
    SCOPED_TRACE(page);
    OpenPage(page);
    formtest::ClearAlerts();
    formtest::Tap(kLmHelp);
    const char* line1 = "";
    const char* line2 = "";
    ListManagerHelp(page, &line1, &line2);
    EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{std::string(line1) + "\n" + line2});
    EXPECT_EQ(line1[0], '\x95');
    // The import pages point to the page of the formats, which is there.
    if (page == 0) continue;
    EXPECT_NE(std::string(line2).find("docs/import-formats.md"), std::string::npos);
    EXPECT_NE(formtest::Text(kLmWebLine).find("docs/import-formats.md"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::exists(std::string(NOCT_SOURCE_DIR) + "/docs/import-formats.md"));
  const char* line1 = "";
  const char* line2 = "";
  ListManagerHelp(3, &line1, &line2);
  EXPECT_STREQ(line1,
               "\x95 To import your own eyepieces list:\n- Upload the file (eyepieces.txt for example) at the URL "
               "indicated in preference 7/7 download data,\n- Type the file Name without .txt (i.e eyepieces),\n- "
               "Then press the @ button.");
}

TEST_F(UserDataForms, TheMemoFormPreviewsAndLoadsIntoAWaitingRequest) {
  Start();
  // No memo: Import does nothing, Ok goes back.
  formtest::Open(kSkyChartFormId);
  formtest::Open(kImportMemoFormId);
  EXPECT_TRUE(memoFiles.empty());
  formtest::Tap(kMemoImport);
  EXPECT_EQ(GetActiveFormId(), kImportMemoFormId);
  formtest::Tap(kMemoOk);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);

  Touch("userlists/a_short.txt", std::string(100, 's'));
  std::string big;
  for (int i = 0; big.size() < 70000; ++i) big += "line " + std::to_string(i) + "\n";
  big.resize(70000);
  Touch("userlists/b_big.txt", big);
  formtest::Open(kImportMemoFormId);
  ASSERT_EQ(memoFiles, (std::vector<std::string>{"a_short.txt", "b_big.txt"}));
  formtest::ClearAlerts();
  ChooseRow(kMemoList, 0);
  ChooseRow(kMemoList, 1);
  EXPECT_EQ(formtest::Alerts(),
            (std::vector<std::string>{"Beginning of memo data:\n" + std::string(100, 's'),
                                      "Beginning of memo data:\n" + big.substr(0, 255)}));

  // A request waits for its data: the memo is loaded in its place.
  std::vector<uint8_t> buffer;
  fetchBuffer = &buffer;
  fetchRunning = 1;
  formtest::Tap(kMemoImport);
  fetchRunning = 0;
  fetchBuffer = nullptr;
  ASSERT_EQ(buffer.size(), 65536u);
  EXPECT_EQ(buffer.back(), 0);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end() - 1), big.substr(0, 65535));
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);

  // Without one, Import loads nothing and goes back.
  formtest::Open(kImportMemoFormId);
  ChooseRow(kMemoList, 1);
  formtest::Tap(kMemoImport);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
}

// The selection exported as a memo comes back as a user catalog through the
// memo form that stands in for the download; a damaged memo changes nothing.
TEST_F(UserDataForms, TheSelectionExportedAsAMemoImportsBackAsAUserCatalog) {
  Start();
  formtest::Open(kSelectionCriteriaFormId);
  HWND catalogs = formtest::Control(kCritCatalogList);
  int messierRow = -1;
  for (int row = 0; row < ListViewGetItemCount(catalogs) && messierRow < 0; ++row) {
    char text[64];
    ListViewGetItemText(catalogs, row, text, sizeof text);
    if (std::strncmp(text, "Messier", 7) == 0) messierRow = row;
  }
  ASSERT_GE(messierRow, 0);
  formtest::Pick(kCritCatalogTrigger, kCritCatalogList, messierRow);
  formtest::Tap(kCritNew);
  ASSERT_EQ(selectionRecordCount, 110);

  // Export: on the User Catalogs page.
  OpenPage(0);
  EXPECT_TRUE(IsWindowVisible(formtest::Control(kLmMemo)));
  OpenPage(2);
  EXPECT_FALSE(IsWindowVisible(formtest::Control(kLmMemo)));
  OpenPage(1);
  formtest::ClearAlerts();
  formtest::Tap(kLmMemo);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"110 objects exported as a memo:\n" +
                                                         Path("home/userlists/20240305_noctimemo_2130.txt")});
  const std::vector<uint8_t> bytes = ReadFile(Path("home/userlists/20240305_noctimemo_2130.txt"));
  const std::string memo(bytes.begin(), bytes.end());
  // One user-object line per entry, the entry's own catalog and number, the
  // label the list shows.
  std::set<std::string> messier, labels;
  for (int m = 1; m <= 110; ++m) messier.insert("M" + std::to_string(m));
  std::size_t lines = 0;
  for (std::size_t at = 0; at < memo.size(); at = memo.find('\n', at) + 1, ++lines) {
    const std::size_t first = memo.find(';', at), second = memo.find(';', first + 1);
    labels.insert(memo.substr(second + 1, memo.find(';', second + 1) - second - 1));
    if (memo.find('\n', at) == std::string::npos) break;
  }
  EXPECT_EQ(lines, 110u);
  EXPECT_EQ(labels, messier);
  EXPECT_NE(memo.find("\nNGC;224;M31;"), std::string::npos);

  // Import: "@" with the memo in place of the download.
  formtest::Type(kLmName, "messier_memo");
  formtest::ClearAlerts();
  ASSERT_TRUE(DownloadFromMemo("20240305_noctimemo_2130.txt"));
  EXPECT_EQ(GetActiveFormId(), kListManagerFormId);
  EXPECT_EQ(GetActiveForm(), currentFormWnd);
  const std::vector<std::string> alerts = formtest::Alerts();
  ASSERT_FALSE(alerts.empty());
  EXPECT_EQ(alerts.front(), "Load the data from a memo file instead?\n" + server.Url("/data/messier_memo.txt"));
  EXPECT_EQ(alerts.back(), "110 User Objects uploaded, 0 rejected\n");
  EXPECT_STREQ(prefs.userCatalogName, "messier_memo.ppc");
  ASSERT_EQ(NumUserObjects(), 110);
  // M31 where the catalogs put it (J2000 00h42m44.3s +41 16' 09"), to the
  // exported text's precision.
  bool m31 = false;
  labels.clear();
  for (int i = 0; i < NumUserObjects(); ++i) {
    ObjectRecord rec;
    ASSERT_TRUE(GetUserObjectRecord(i, &rec));
    labels.insert(rec.name);
    if (std::strcmp(rec.name, "M31") != 0) continue;
    m31 = true;
    EXPECT_EQ(rec.catalog, kCatNgc);
    EXPECT_EQ(rec.number, 224);
    EXPECT_NEAR(rec.ra, 0.71231, 0.0005);
    EXPECT_NEAR(rec.dec, 41.2692, 0.005);
  }
  EXPECT_TRUE(m31);
  EXPECT_EQ(labels, messier);
  EXPECT_TRUE(paths.empty()) << "the memo stands in for the data server";

  // Shown: the catalog loads into the observing list.
  ASSERT_EQ(Listed(), std::vector<std::string>{"messier_memo.ppc"});
  ChooseRow(kLmList, 0);
  formtest::Tap(kLmLoad);
  ASSERT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  ASSERT_GT(selectionRecordCount, 0);
  for (int i = 0; i < selectionRecordCount; ++i) EXPECT_EQ(messier.count(selectionPtr[i].label), 1u);

  // A damaged memo: said, and the catalog of that name keeps its objects.
  const std::vector<uint8_t> catalogBefore = ReadFile(Path("home/usercatalogs/messier_memo.ppc"));
  std::string garbage;
  for (int i = 0; i < 600; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
  Touch("userlists/garbage.txt", garbage);
  OpenPage(1);
  formtest::Type(kLmName, "messier_memo");
  formtest::ClearAlerts();
  ASSERT_TRUE(DownloadFromMemo("garbage.txt"));
  EXPECT_TRUE(formtest::AlertContaining("This memo is damaged (it is no text); nothing was loaded:"))
      << ::testing::PrintToString(formtest::Alerts());
  EXPECT_FALSE(formtest::AlertContaining("uploaded"));
  EXPECT_EQ(ReadFile(Path("home/usercatalogs/messier_memo.ppc")), catalogBefore);
  EXPECT_EQ(GetActiveFormId(), kListManagerFormId);
}

// An import that reads no line makes no catalog, and one that reads some
// counts the refused lines with the first one's number and reason.
TEST_F(UserDataForms, AnImportSaysWhichLinesItRefusedAndMakesNoCatalogFromNothing) {
  Start();
  const std::string chosenBefore = prefs.userCatalogName;
  OpenPage(1);
  formtest::Type(kLmName, "unreadable");
  formtest::ClearAlerts();
  formtest::Tap(kLmDownload);
  EXPECT_EQ(formtest::Alerts(),
            std::vector<std::string>{"No user object has been loaded.\n"
                                     "2 lines refused: line 1, unknown catalog prefix; line 2, unknown catalog prefix.\n"
                                     "Please check the file format:\n"
                                     "Prefix;Number;Name;Kind;Class;RA;Dec;Mag;Size 1;Size 2;Extra;Distance"});
  EXPECT_FALSE(fs::exists(Path("home/usercatalogs/unreadable.ppc")));
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(prefs.userCatalogName, chosenBefore);

  formtest::Type(kLmName, "half");
  formtest::ClearAlerts();
  formtest::Tap(kLmDownload);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"2 User Objects uploaded, 2 rejected\n"
                                                         "2 lines refused: line 2, unknown catalog prefix; "
                                                         "line 4, too few fields."});
  EXPECT_EQ(Listed(), std::vector<std::string>{"half.ppc"});

  // A memo refused as no text makes no catalog either.
  std::string garbage;
  for (int i = 0; i < 600; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
  Touch("userlists/garbage.txt", garbage);
  OpenPage(1);
  formtest::Type(kLmName, "from_garbage");
  formtest::ClearAlerts();
  ASSERT_TRUE(DownloadFromMemo("garbage.txt"));
  EXPECT_TRUE(formtest::AlertContaining("This memo is damaged (it is no text); nothing was loaded:"));
  EXPECT_FALSE(fs::exists(Path("home/usercatalogs/from_garbage.ppc")));
  EXPECT_EQ(Listed(), std::vector<std::string>{"half.ppc"});
  EXPECT_STREQ(prefs.userCatalogName, "half.ppc");

  // An observer log whose visual limit no sky has is refused by its line's number.
  OpenPage(4);
  formtest::Type(kLmName, "logs");
  formtest::ClearAlerts();
  formtest::Answer(BoxAnswer::No);  // no memo instead
  formtest::Tap(kLmDownload);
  EXPECT_TRUE(formtest::AlertShown("1 User log uploaded, 1 rejected.\n"
                                   "1 line refused: line 2, the visual limit is out of range."))
      << ::testing::PrintToString(formtest::Alerts());
  EXPECT_TRUE(fs::exists(Path("home/userlogs/m42.log")));
  EXPECT_FALSE(fs::exists(Path("home/userlogs/m43.log")));
}

// The memo form's Ok and Import sit on the bottom row at 96 and 192 dpi.
TEST_F(UserDataForms, TheMemoFormsButtonsAreOnTheBottomRow) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    StartIn({false, dpi});
    formtest::Open(kImportMemoFormId);
    const Rect screen = GetClientRect(GetActiveForm());
    for (int id : {kMemoOk, kMemoImport}) {
      const Rect r = GetWindowRect(formtest::Control(id));
      EXPECT_GE(r.top, screen.bottom - 22 * dpi / 96) << id;
      EXPECT_LE(r.bottom, screen.bottom) << id;
    }
  }
}

// On every page of the list manager, at 96 and 192 dpi, its bottom row (close,
// Load, Save, Memo, the bin) sits in the bottom band as on every form, and no
// control leaves the screen or runs into the row.
TEST_F(UserDataForms, TheListManagersBottomRowIsInTheBottomBandOnEveryPage) {
  Touch("usercatalogs/user_object.ppc");
  for (int dpi : {96, 192}) {
    for (int page = 0; page < kListManagerPages; ++page) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, page " << page);
      StartIn({false, dpi});
      OpenPage(page);
      ASSERT_EQ(GetActiveFormId(), kListManagerFormId);
      const Rect screen = GetClientRect(GetActiveForm());
      const int band = screen.bottom - 22 * dpi / 96;
      int rowTop = screen.bottom;
      for (int id : {kLmBack, kLmLoad, kLmSave, kLmMemo, kLmDelete}) {
        HWND ctl = formtest::Control(id);
        if (!IsWindowVisible(ctl)) continue;
        const Rect r = GetWindowRect(ctl);
        EXPECT_GE(r.top, band) << "button " << id;
        EXPECT_LE(r.bottom, screen.bottom) << "button " << id;
        rowTop = std::min(rowTop, static_cast<int>(r.top));
      }
      HWND children[64];
      const int count = GetChildren(GetActiveForm(), children, 64);
      for (int i = 0; i < count; ++i) {
        if (!IsWindowVisible(children[i])) continue;
        const int id = GetDlgCtrlID(children[i]);
        const Rect r = GetWindowRect(children[i]);
        EXPECT_TRUE(r.left >= 0 && r.right <= screen.right && r.top >= 0 && r.bottom <= screen.bottom)
            << "control " << id << " leaves the screen";
        if (id != kLmBack && id != kLmLoad && id != kLmSave && id != kLmMemo && id != kLmDelete) {
          EXPECT_LE(r.bottom, rowTop) << "control " << id << " runs into the bottom row";
        }
      }
      // The list takes the room the row left.
      EXPECT_GE(GetWindowRect(formtest::Control(kLmList)).bottom, band - 10 * dpi / 96);
    }
  }
}

TEST_F(UserDataForms, Screenshots) {
  Touch("userlists/observing.lst");
  Touch("userlists/20240305_noctimemo_2130.txt", "M;31;Andromeda\n");
  Touch("usercatalogs/user_object.ppc");
  Touch("usercatalogs/location_list.loc");
  Touch("usercatalogs/eyepiece_list.eyp");
  Touch("usercatalogs/logs.txt");
  const char* const pages[] = {"lists", "catalogs", "locations", "eyepieces", "logs"};
  for (int page = 0; page < kListManagerPages; ++page)
    formtest::Screenshot("listmanager", pages[page], [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
      // The folders as above in every mode: not the last list the stop
      // before this start wrote.
      StopProgram();
      std::error_code gone;
      fs::remove(Path("home/userlists/last_list.lst"), gone);
      StartIn(mode);
      OpenPage(page);
    });
  formtest::Screenshot("importmemo", "list", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Open(kImportMemoFormId);
  });
  // Over the list manager while its download waits for a memo.
  formtest::Screenshot("importmemo", "waiting", [&](const formtest::ScreenMode& mode, const formtest::Shoot& shoot) {
    StartIn(mode);
    OpenPage(1);
    formtest::Type(kLmName, "from_memo");  // the kept user_object.ppc above is no catalog
    formtest::Answer(BoxAnswer::Yes);
    uitest::ModalProbe probe([&] {
      shoot("waiting");
      SendMessage(GetActiveForm(), WM_COMMAND, static_cast<WPARAM>(cmdTitleTap), 0);
    });
    formtest::Tap(kLmDownload);
    EXPECT_EQ(GetActiveForm(), currentFormWnd);
    shoot("closed");  // the list manager drawn whole again
  });
}
