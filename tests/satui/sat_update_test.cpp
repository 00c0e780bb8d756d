// The element update from the two element files, served on 127.0.0.1.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "state/globals.h"
#include "drawing/draw.h"
#include "app/home.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/records.h"
#include "catalog/ui/memo_form.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "satellite/ui/sat_update.h"
#include "tests/satui/sat_fixture.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/http_server.h"

namespace sattest {
namespace {

using S = LoopbackHttpServer;

// Builds one element set as the served files carry it: the name line, then the two element lines,
// each ending in CRLF.
std::string Set(const SatelliteRecord& r) {
  return std::string(r.nameLine) + "\r\n" + r.line1 + "\r\n" + r.line2 + "\r\n";
}

// Gives each name a synthetic set whose catalogue number is the one passed, so sets differ in
// line1 and Names() can show which set a record holds. The name is kept as given: "ALPHA   " below
// keeps its trailing spaces.
SatelliteRecord Numbered(const char* name, int number) {
  const auto lines = Synthetic(number, " 51.6416", "15.72125391");
  return Record(name, lines[0], lines[1]);
}

// Runs a loopback server for the update tests. It answers each path from `answers`, answers any
// other path 404, and records every path asked for.
class SatUpdateTest : public SatTest {
 protected:
  // Guards `answers` and `paths`, which both the server's handler and the test body read and
  // write.
  std::mutex m;
  std::map<std::string, std::string> answers;  // path -> whole answer; others 404
  // Each requested path in order, including the ones answered 404.
  std::vector<std::string> paths;
  // Declared after `m`, `answers` and `paths`, so all three are built before the handler can run.
  S server{[this](const std::string& path) {
    std::lock_guard<std::mutex> l(m);
    paths.push_back(path);
    auto it = answers.find(path);
    return it == answers.end() ? S::NotFound() : it->second;
  }};

  // An empty answer leaves that path out of the map, so the server answers it 404. The second-file
  // failure test uses this for the visual file.
  void Serve(const std::string& iridium, const std::string& visual) {
    std::lock_guard<std::mutex> l(m);
    if (!iridium.empty()) answers["/iridium.txt"] = iridium;
    if (!visual.empty()) answers["/visual.txt"] = visual;
  }
  // Points both element-file URLs at this server's own port, after Start has loaded the records.
  void StartWith(const std::vector<SatelliteRecord>& records) {
    Start(records);
    std::snprintf(prefs.iridiumUrl, sizeof prefs.iridiumUrl, "%s", server.Url("/iridium.txt").c_str());
    std::snprintf(prefs.satelliteUrl, sizeof prefs.satelliteUrl, "%s", server.Url("/visual.txt").c_str());
  }
  // Lists each record as its trimmed name, "/", and its line1, in database order. A test can then
  // check both which name sits at each index and which element set it holds.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    SatelliteRecord r;
    for (int i = 0; i < NumSatellites(); ++i)
      if (GetSatelliteRecord(static_cast<uint16_t>(i), &r)) out.push_back(TrimmedName(r.nameLine) + "/" + r.line1);
    return out;
  }
};

// Sets the data-server and comet URLs to this server as well. Their paths are not in `answers`, so
// they get 404s; `order` below keeps only the two element files.
TEST_F(SatUpdateTest, HomeSyncFetchesIridiumThenVisualAndSaysTheCounts) {
  StartWith({Iss()});
  std::snprintf(prefs.dataServerUrl, sizeof prefs.dataServerUrl, "%s", server.Url("/").c_str());  // the server the check asks
  std::snprintf(prefs.cometUrl, sizeof prefs.cometUrl, "%s", server.Url("/comets.txt").c_str());
  const SatelliteRecord fresh = Numbered("ISS (ZARYA)", 25544);
  Serve(S::Ok(Set(Numbered("IRIDIUM 7", 24793))), S::Ok(Set(fresh)));
  ASSERT_NE(satelliteDatabasePtr.fileSlot, nullptr);
  const std::string file = satelliteDatabasePtr.fileSlot->path;
  const auto folder = std::filesystem::path(file).parent_path();
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  // Takes the folder's listing and the file's inode before the sync, so the test can show
  // afterwards that the file was replaced by a copy and that no copy was left behind.
  const std::vector<std::string> before = listing();
  struct stat old {};
  ASSERT_EQ(stat(file.c_str(), &old), 0);
  // Picking entry 3 of the home settings list starts the sync.
  formtest::Pick(homeSettingsTrigger, homeSettingsList, 3);
  const std::vector<std::string> order = [&] {
    std::lock_guard<std::mutex> l(m);
    std::vector<std::string> sat;
    for (const auto& p : paths)
      if (p == "/iridium.txt" || p == "/visual.txt") sat.push_back(p);
    return sat;
  }();
  EXPECT_EQ(order, (std::vector<std::string>{"/iridium.txt", "/visual.txt"}));
  EXPECT_TRUE(formtest::AlertContaining("1 TLE updated and 0 new TLE added."));
  EXPECT_EQ(Names(), (std::vector<std::string>{std::string("ISS (ZARYA)/") + fresh.line1}));
  // The file's changes went to a copy swapped in for the database: a new
  // file holds them, and no copy is left beside it.
  struct stat now {};
  ASSERT_EQ(stat(file.c_str(), &now), 0);
  // A new inode means the database file was swapped for another file, not rewritten in place.
  EXPECT_NE(now.st_ino, old.st_ino);
  EXPECT_EQ(listing(), before);
  const std::vector<uint8_t> bytes = ReadFile(file);
  // A 16-byte header followed by exactly one record: the ISS was updated in place, and nothing was
  // appended.
  ASSERT_EQ(bytes.size(), 16u + kSatelliteRecordSize);
  SatelliteRecord stored;
  SatelliteRecordFromBytes(bytes.data() + 16, &stored);
  EXPECT_STREQ(stored.line1, fresh.line1);
}

// The database holds ALPHA twice, at indexes 0 and 1. Mode 2 only replaces sets whose names are
// already known, and it replaces the lower index. Mode 3 also appends names that are not known.
// "ALPHA   " still matches ALPHA, and when both files name ALPHA the visual set, read second, is
// the one left at index 0.
TEST_F(SatUpdateTest, NamesReplaceTheLowerIndexOrAreAddedOnImport) {
  const SatelliteRecord a = Numbered("ALPHA", 10001), b = Numbered("BRAVO", 10002);
  const SatelliteRecord a2 = Numbered("ALPHA   ", 20001), a3 = Numbered("ALPHA", 30001);
  const SatelliteRecord c1 = Numbered("CHARLIE", 40001), c2 = Numbered("CHARLIE", 40002);
  struct Case {
    const char* what;
    int mode;
    std::string iridium, visual;
    std::string summary;
    std::vector<std::string> names;
  } cases[] = {
      {"no known names", 2, Set(c1), Set(c2), "0 TLE updated and 0 new TLE added.",
       {std::string("ALPHA/") + a.line1, std::string("ALPHA/") + a.line1, std::string("BRAVO/") + b.line1}},
      {"a name in both files: the visual set stays", 2, Set(a2), Set(a3), "2 TLE updated and 0 new TLE added.",
       {std::string("ALPHA/") + a3.line1, std::string("ALPHA/") + a.line1, std::string("BRAVO/") + b.line1}},
      {"new in both files: appended twice", 3, Set(c1), Set(c2), "0 TLE updated and 2 new TLE added.",
       {std::string("ALPHA/") + a.line1, std::string("ALPHA/") + a.line1, std::string("BRAVO/") + b.line1,
        std::string("CHARLIE/") + c1.line1, std::string("CHARLIE/") + c2.line1}},
  };
  // Each case starts from a fresh program and database, then stops and resets at its end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWith({a, a, b});
    Serve(S::Ok(c.iridium), S::Ok(c.visual));
    EXPECT_EQ(UpdateTLEs(c.mode), 1);
    EXPECT_TRUE(formtest::AlertContaining(c.summary)) << ::testing::PrintToString(formtest::Alerts());
    EXPECT_EQ(Names(), c.names);
    StopProgram();
    ResetProgramState();
  }
}

TEST_F(SatUpdateTest, BadAnswersChangeNothingAndTakeValidSetsOnly) {
  const SatelliteRecord a = Numbered("ALPHA", 10001), a2 = Numbered("ALPHA", 20001);
  std::string manyBad;
  // 10,000 three-line sets with invalid element lines. They must give a single "Corrupted TLE" box
  // that names the first and counts the other 9,999.
  for (int i = 0; i < 10000; ++i) manyBad += "BAD " + std::to_string(i) + "\n1 12345U bad line\n2 12345 bad\n";
  // Dropping the last 20 characters cuts line2 short, so no whole set is left.
  std::string cut = Set(a2);
  cut.resize(cut.size() - 20);
  std::string nuls = std::string("\0\0\0", 3) + Set(a2) + std::string(5, '\0');
  // A line of 1 << 20 = 1,048,576 characters comes before the valid set, which must still be read.
  const std::string longLine = std::string(1 << 20, 'x') + "\n" + Set(a2);
  struct Case {
    const char* what;
    std::string iridium;
    bool changed;
    std::vector<std::string> alerts;  // what must be among the boxes
    // The reason expected when a case leaves the data unchanged, unless the case names a more
    // specific one.
    const char* failure = "No data retrieved from";  // the reason said when nothing changed
  } cases[] = {
      {"404", S::NotFound(), false, {}, "The server answered 404 Not Found."},
      {"a broken-off answer", S::Ok(Set(a2), Set(a2).size() + 100), false, {}, "The answer broke off before its end."},
      {"an HTML page", S::Ok("<html><body>Moved</body></html>"), false, {}},
      {"a cut set", S::Ok(cut), false, {}},
      {"10,000 bad sets", S::Ok(manyBad), false, {"Corrupted TLE\nBAD 0 and 9999 more"}},
      {"NUL bytes around a set", S::Ok(nuls), true, {}},
      {"a 1 MB line before a set", S::Ok(longLine), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWith({a});
    Serve(c.iridium, S::Ok(Set(a2)));
    // The visual file always serves a2. Yet a bad first file leaves ALPHA at `a`, so a failed
    // iridium answer stops the update before the visual file changes anything.
    const int result = UpdateTLEs(2);
    EXPECT_EQ(Names(), (std::vector<std::string>{std::string("ALPHA/") + (c.changed ? a2.line1 : a.line1)}));
    if (!c.changed) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(formtest::AlertContaining(std::string(c.failure) + "\n" + server.Url("/iridium.txt")))
          << ::testing::PrintToString(formtest::Alerts());
      // When a specific reason is shown, the generic message must not appear next to it.
      if (std::string(c.failure) != "No data retrieved from") {
        EXPECT_FALSE(formtest::AlertContaining("No data retrieved from"));
      }
      EXPECT_FALSE(formtest::AlertContaining("TLE updated"));
    }
    for (const std::string& alert : c.alerts)
      EXPECT_TRUE(formtest::AlertContaining(alert)) << ::testing::PrintToString(formtest::Alerts());
    // However many bad sets there are, at most one "Corrupted TLE" box is shown per update.
    int boxes = 0;
    for (const std::string& shown : formtest::Alerts()) boxes += shown.rfind("Corrupted TLE", 0) == 0 ? 1 : 0;
    EXPECT_LE(boxes, 1);
    StopProgram();
    ResetProgramState();
  }
}

// A host that does not answer: the download layer's reason is what the user
// reads, and nothing changes.
TEST_F(SatUpdateTest, AnUnreachableHostIsSaidWithItsReason) {
  const SatelliteRecord a = Numbered("ALPHA", 10001);
  std::string gone;
  {
    // The server is destroyed at the end of this block, so `gone` keeps a URL on which this server
    // no longer answers.
    S closed{[](const std::string&) { return S::NotFound(); }};
    gone = closed.Url("/iridium.txt");
  }
  StartWith({a});
  std::snprintf(prefs.iridiumUrl, sizeof prefs.iridiumUrl, "%s", gone.c_str());
  EXPECT_EQ(UpdateTLEs(2), 0);
  EXPECT_TRUE(formtest::AlertContaining("Web is not reachable\n" + gone))
      << ::testing::PrintToString(formtest::Alerts());
  EXPECT_FALSE(formtest::AlertContaining("No data retrieved from"));
  EXPECT_EQ(Names(), (std::vector<std::string>{std::string("ALPHA/") + a.line1}));
}

// The visual file answers 404. The iridium set stays stored, but the update returns 0 and shows no
// summary.
TEST_F(SatUpdateTest, AFailedSecondFileKeepsTheFirstFilesChangesWithoutSummary) {
  const SatelliteRecord a = Numbered("ALPHA", 10001), a2 = Numbered("ALPHA", 20001);
  StartWith({a});
  Serve(S::Ok(Set(a2)), "");
  EXPECT_EQ(UpdateTLEs(2), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{std::string("ALPHA/") + a2.line1}));
  EXPECT_FALSE(formtest::AlertContaining("TLE updated"));
}

// The Data view's Memo writes the satellites' element sets; with the
// network away, Import takes that memo in place of the element files, and the
// deleted satellite comes back.
TEST_F(SatUpdateTest, ElementsExportedAsAMemoComeBackThroughImport) {
  const SatelliteRecord b = Numbered("BRAVO", 10002);
  StartWith({Iss(), b});
  std::snprintf(prefs.dataServerUrl, sizeof prefs.dataServerUrl, "%s", "http://127.0.0.1:9/");  // no network: the data server cannot be reached
  OpenForm();
  ChooseView(kSatViewData);
  formtest::Tap(kSatMemoButton);
  // The memo's file name is built from the program's date and time, 2008-09-20 at 14:00.
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"2 satellites exported as a memo:\n" +
                                                         Path("home/userlists/20080920_noctimemo_1400.txt")});
  const std::vector<uint8_t> bytes = ReadFile(Path("home/userlists/20080920_noctimemo_1400.txt"));
  const std::string memo(bytes.begin(), bytes.end());
  EXPECT_EQ(memo, std::string("ISS (ZARYA)\n") + kIss1 + "\n" + kIss2 + "\nBRAVO\n" + b.line1 + "\n" + b.line2 + "\n");

  // Deletes BRAVO, so the import must add it back.
  formtest::Pick(kSatSatelliteTrigger, kSatSatelliteList, 1);
  formtest::Tap(kSatDeleteButton);
  ASSERT_EQ(NumSatellites(), 1);

  formtest::ClearAlerts();
  // Answers Yes to the box asking whether to load from a memo.
  formtest::Answer(platform::BoxAnswer::Yes);
  using platform::HWND;
  HWND form = GetActiveForm();
  bool memoForm = false;
  // Runs when a modal window opens. It acts only on a window other than the form, and only if memo
  // files exist: it taps the middle of the first memo row and then Import.
  uitest::ModalProbe probe([&] {
    HWND box = GetActiveForm();
    if (box == form || box == nullptr || memoFiles.empty()) return;
    memoForm = true;
    HWND list = platform::GetDlgItem(box, kMemoList);
    platform::Rect r;
    if (list == nullptr || !platform::ListViewGetItemRect(list, 0, &r)) return;
    const platform::Point at = platform::ClientToScreen(list, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    platform::InjectTap(at.x, at.y);
    platform::InjectTapOn(platform::GetDlgItem(box, kMemoImport));
  });
  formtest::Tap(kSatImportButton);
  EXPECT_TRUE(memoForm);
  const std::vector<std::string> alerts = formtest::Alerts();
  ASSERT_FALSE(alerts.empty());
  EXPECT_EQ(alerts.front(), "Load the data from a memo file instead?\n" + server.Url("/iridium.txt"));
  // ISS is known, so it counts as updated; BRAVO was deleted, so it comes back as new.
  EXPECT_EQ(alerts.back(), "1 TLE updated and 1 new TLE added.\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{std::string("ISS (ZARYA)/") + kIss1, std::string("BRAVO/") + b.line1}));
  std::lock_guard<std::mutex> l(m);
  // No path was requested, so neither element file was fetched.
  EXPECT_TRUE(paths.empty()) << "the memo stands in for both element files";
}

// Random bytes, and valid sets with random damage, never crash the walker
// and give only sets whose three lines fit their slots.
TEST(SatSetWalker, FuzzedTextGivesOnlyWellFormedSets) {
  // A fixed seed makes every run walk the same 2,000 inputs.
  std::mt19937 random(7);
  const std::string good = Set(Numbered("ALPHA", 10001));
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Even rounds use up to 599 random bytes. Odd rounds use two valid sets with five random bytes
    // overwritten.
    if (round % 2 == 0) {
      text.resize(random() % 600);
      for (char& c : text) c = static_cast<char>(random() % 256);
    } else {
      text = good + good;
      for (int k = 0; k < 5; ++k) text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    for (const SatelliteRecord& r : SplitTleSets(text)) {
      // strnlen stops at 71 bytes, so reading stays bounded even if a slot has no terminator; each
      // line must fit in 69 characters.
      EXPECT_LE(strnlen(r.nameLine, 71), 69u);
      EXPECT_LE(strnlen(r.line1, 71), 69u);
      EXPECT_LE(strnlen(r.line2, 71), 69u);
      EXPECT_EQ(r.line2[0], '2');
    }
  }
  // The junk line between two good sets is skipped, and both sets are still found.
  EXPECT_EQ(SplitTleSets(good + "junk\n" + good).size(), 2u);
}

}  // namespace
}  // namespace sattest
