#include "catalog/userimport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "state/helpers.h"
#include "state/prefs.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/exchange.h"
#include "catalog/opendb.h"
#include "catalog/records.h"
#include "catalog/tables.h"
#include "astro/constellation.h"
#include "platform/text.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "temp_folder.h"
#include "tests/support/http_server.h"

namespace {

using S = LoopbackHttpServer;

bool ImportDayFirst() { return true; }

const char kGoodObjects[] =
    "M;31;Andromeda Galaxy31;GALXY;Sb;00:42:44;+41:16:09;3.4;190;60;0;0.78\n"
    "this line is no object\n"
    "M;42;Great Orion Nebula;BRTNB;E;05:35:17;-05:23:28;4.0;85;60;0;0\n"
    "M;1;Unknown Kind Thing;ZZZZ;zzz;05:34:31;+22:00:52;8.4;6;4;999;0\n";

const char kGoodLog[] =
    "05/03/2012;21:07;M42;05:35:18;-05:23:28;DN;4.0;Ori;75%;-18;6.2;3;2;Dob;Yard;UHC;first;1;2;3;\n";

class UserImport : public ::testing::Test {
 protected:
  TempFolder home;
  std::mutex m;
  std::map<std::string, std::string> answers;  // path -> whole answer; others 404
  std::vector<std::string> paths;
  S server{[this](const std::string& path) {
    std::lock_guard<std::mutex> l(m);
    paths.push_back(path);
    auto it = answers.find(path);
    return it == answers.end() ? S::NotFound() : it->second;
  }};

  void SetUp() override {
    platform::SetProgramFolder(home.path);
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    platform::SetDateOrderQuery(ImportDayFirst);
    dateOrderCache = -1;
    SetDefaultPrefs();
    const std::string base = server.Url("/data/");
    std::snprintf(prefs.dataUrl, sizeof prefs.dataUrl, "%s", base.c_str());
  }
  void TearDown() override {
    DbClose(&userObjectDatabasePtr);
    platform::SetProgramFolder("");
    platform::SetDateOrderQuery(nullptr);
    dateOrderCache = -1;
  }
  void Serve(const std::string& path, const std::string& answer) {
    std::lock_guard<std::mutex> l(m);
    answers[path] = answer;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> r;
    for (auto& b : platform::RecordedBoxes()) r.push_back(b.text);
    return r;
  }
  std::string Catalog(const std::string& file) { return home / ("usercatalogs/" + file); }
  // A record database of count records, record i filled with the byte i + 1.
  void MakeDatabase(const std::string& file, const char (&type)[5], uint32_t count, uint32_t size) {
    std::vector<uint8_t> b = MakeDb(3, count, size);
    const uint32_t code = DbTypeCode(type);
    for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(code >> (8 * i));
    WriteBytes(Catalog(file), b);
  }
  std::vector<std::string> UserObjectNames() {
    std::vector<std::string> names;
    for (int i = 0; i < NumUserObjects(); ++i) {
      ObjectRecord r;
      EXPECT_EQ(GetUserObjectRecord(i, &r), 1);
      names.push_back(r.name);
    }
    return names;
  }
};

}  // namespace

TEST_F(UserImport, ObjectsReplaceTheCatalogExactlyOrFillAnEmptyOne) {
  Serve("/data/user_object.txt", S::Ok(kGoodObjects));
  // Names of 18 characters, the most the line holds, come back whole.
  const std::vector<std::string> expected = {"Andromeda Galaxy31", "Great Orion Nebula", "Unknown Kind Thing"};
  for (uint32_t before : {10u, 0u}) {
    SCOPED_TRACE(before);
    platform::ClearRecordedBoxes();
    MakeDatabase("user_object.ppc", "pl13", before, kObjectRecordSize);
    ASSERT_EQ(ImportUserObjectCatalog("user_object"), 1);
    EXPECT_STREQ(prefs.userCatalogName, "user_object.ppc");
    EXPECT_EQ(UserObjectNames(), expected);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"3 User Objects uploaded, 1 rejected\n"
                                                "1 line refused: line 2, unknown catalog prefix."});
    // An unknown kind reads as kind 0; the constellation is one of the table's.
    ObjectRecord r;
    ASSERT_EQ(GetUserObjectRecord(2, &r), 1);
    EXPECT_EQ(r.kind, 0);
    EXPECT_GE(r.constellation, 0);
    EXPECT_LT(r.constellation, 89);
    EXPECT_EQ(r.extra, 999 & 0xFF);
  }
  // A catalog that did not exist is made.
  platform::ClearRecordedBoxes();
  Serve("/data/fresh.txt", S::Ok(kGoodObjects));
  ASSERT_EQ(ImportUserObjectCatalog("fresh"), 1);
  EXPECT_EQ(UserObjectNames(), expected);
}

// Lines whose place is off the sky or whose magnitude is no number are refused
// by number and reason, every one; what is written is what the next start
// reads whole.
TEST_F(UserImport, LinesOffTheSkyAreRefusedByNumberAndTheNextStartFindsNothingDamaged) {
  Serve("/data/cat_mixed.txt", S::Ok("M;42;Great Orion Nebula;BRTNB;E;05:35:17;-05:23:28;4.0;85;60;0;0\n"
                                     "User;1;Bad RA;BRTNB;E;25:99:00;+10:00:00;5;1;1;0;0\n"
                                     "User;2;Bad Dec;BRTNB;E;05:00:00;+95:00:00;5;1;1;0;0\n"
                                     "User;3;Bright;BRTNB;E;05:00:00;+10:00:00;bright;1;1;0;0\n"
                                     "NGC;7000;North America;BRTNB;E;20:59:00;+44:20:00;4;120;100;0;0\n"
                                     "User;4;Minutes;BRTNB;E;05:61:00;+10:00:00;5;1;1;0;0\n"));
  // The box names the first three; standard error names every one.
  testing::internal::CaptureStderr();
  ASSERT_EQ(ImportUserObjectCatalog("cat_mixed"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "noctivane: cat_mixed.txt line 2: refused (no valid right ascension)\n"
            "noctivane: cat_mixed.txt line 3: refused (no valid declination)\n"
            "noctivane: cat_mixed.txt line 4: refused (no valid magnitude)\n"
            "noctivane: cat_mixed.txt line 6: refused (no valid right ascension)\n");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"2 User Objects uploaded, 4 rejected\n4 lines refused: "
                                              "line 2, no valid right ascension; line 3, no valid declination; "
                                              "line 4, no valid magnitude; and 1 more, each on standard error."});
  // The next start opens the catalog without a word and reads every record.
  DbClose(&userObjectDatabasePtr);
  platform::ClearRecordedBoxes();
  ASSERT_EQ(OpenUserObjects(), 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(UserObjectNames(), (std::vector<std::string>{"Great Orion Nebula", "North America"}));
}

TEST_F(UserImport, ATextWithoutOneGoodLineChangesNothing) {
  const std::string junk = "nothing;here\nat all\n";
  MakeDatabase("eyepiece_list.eyp", "pl62", 2, kEyepieceRecordSize);
  MakeDatabase("location_list.loc", "pl63", 2, kLocationRecordSize);
  MakeDatabase("user_object.ppc", "pl13", 2, kObjectRecordSize);
  const auto eyepieces = ReadBytes(Catalog("eyepiece_list.eyp"));
  const auto locations = ReadBytes(Catalog("location_list.loc"));
  const auto objects = ReadBytes(Catalog("user_object.ppc"));
  for (const char* name : {"eyepiece_list", "location_list", "user_object"})
    Serve(std::string("/data/") + name + ".txt", S::Ok(junk));

  EXPECT_EQ(ImportEyepieceCatalog("eyepiece_list"), 1);
  EXPECT_EQ(ImportLocationCatalog("location_list"), 1);
  EXPECT_EQ(ImportUserObjectCatalog("user_object"), 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "No eyepiece has been loaded.\n2 lines refused: line 1, too few fields; line 2, too few fields.\n"
                         "Please check the file format:\n"
                         "Brand full name;Brand Trigram;Eyepiece Name;Focal (in mm);Fov (in \xB0);",
                         "No location has been loaded.\n2 lines refused: line 1, too few fields; line 2, too few fields.\n"
                         "Please check the file format:\n"
                         "Country;Country Code;Town Name;longitude (in \xB0);latitude (in \xB0);",
                         "No user object has been loaded.\n2 lines refused: line 1, unknown catalog prefix; "
                         "line 2, unknown catalog prefix.\nPlease check the file format:\n"
                         "Prefix;Number;Name;Kind;Class;RA;Dec;Mag;Size 1;Size 2;Extra;Distance",
                     }));
  EXPECT_EQ(ReadBytes(Catalog("eyepiece_list.eyp")), eyepieces);
  EXPECT_EQ(ReadBytes(Catalog("location_list.loc")), locations);
  EXPECT_EQ(ReadBytes(Catalog("user_object.ppc")), objects);
}

TEST_F(UserImport, EyepiecesAndLocationsAreWrittenAndCounted) {
  Serve("/data/eyepiece_list.txt", S::Ok("Tele Vue;TV;Nagler 13mm;13;82;\nbad\nTakahashi;TAK;LE 5;5;52;\n"));
  // An offset of 622 hours is no clock on Earth (and no 16-bit count of minutes): that line is refused.
  Serve("/data/location_list.txt", S::Ok("France;FR;Paris;-2.35;48.85;1\nNowhere;NW;Far;1;2;622\n"
                                         "Chile;CL;La Silla;70.73;-29.26;-4\n"));
  MakeDatabase("eyepiece_list.eyp", "pl62", 5, kEyepieceRecordSize);
  EXPECT_EQ(ImportEyepieceCatalog("eyepiece_list"), 1);
  EXPECT_EQ(ImportLocationCatalog("location_list"), 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "2 User eyepieces uploaded, 1 rejected\n1 line refused: line 2, too few fields.",
                         "2 User locations uploaded, 1 rejected.\n"
                         "1 line refused: line 2, the UT offset is outside -12 to +14 hours."}));
  DbFileHandle* h = nullptr;
  ASSERT_EQ(DbFileOpen(0, "eyepiece_list.eyp", kDbWritableCopy, &h), 0);
  ASSERT_EQ(DbFileNumRecords(h), 2);
  EyepieceRecord e;
  EyepieceRecordFromBytes(DbFileQueryRecord(h, 1), &e);
  EXPECT_STREQ(e.eyepieceName, "LE 5");
  DbFileClose(h);
  ASSERT_EQ(DbFileOpen(0, "location_list.loc", kDbWritableCopy, &h), 0);
  EXPECT_EQ(DbFileNumRecords(h), 2);
  DbFileClose(h);
}

TEST_F(UserImport, NoUsableAnswerNamesTheFileTheReasonAndTheAddress) {
  MakeDatabase("user_object.ppc", "pl13", 4, kObjectRecordSize);
  const auto before = ReadBytes(Catalog("user_object.ppc"));
  const std::string line = "M;31;Andromeda Galaxy31;GALXY;Sb;00:42:44;+41:16:09;3.4;190;60;0;0.78\n";
  struct {
    const char* name;
    std::string answer;  // empty: nothing served (a 404 with a body)
    std::string said;    // what the server's answer was, when it failed
  } cases[] = {{"markup", S::Ok("<html>" + line + "</html>"), "the answer is a web page, not a list."},
               {"404", "", "The server answered 404 Not Found."},
               {"empty", S::Ok(""), "the answer is empty."},
               {"500 with a body",
                "HTTP/1.0 500 Oops\r\nContent-Length: " + std::to_string(line.size()) + "\r\n\r\n" + line,
                "The server answered 500 Internal Server Error."},
               {"a body cut short", S::Ok(line, line.size() + 100), "The answer broke off before its end."}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ClearRecordedBoxes();
    {
      std::lock_guard<std::mutex> l(m);
      answers.clear();
      if (!c.answer.empty()) answers["/data/user_object.txt"] = c.answer;
    }
    EXPECT_EQ(ImportUserObjectCatalog("user_object"), 0);
    // The file asked for, why it brought nothing, then where it was asked.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Fail to download custom catalog:\nuser_object.txt: " + c.said +
                                                "\n(" + server.Url("/data/user_object.txt") + ")" +
                                                "\n\nTry user_object as a test."});
    EXPECT_EQ(ReadBytes(Catalog("user_object.ppc")), before);
  }
  // Each import names its own test file.
  platform::ClearRecordedBoxes();
  EXPECT_EQ(ImportObserverLogs("x"), 0);
  EXPECT_EQ(ImportEyepieceCatalog("x"), 0);
  EXPECT_EQ(ImportLocationCatalog("x"), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].rfind("Fail to download observation logs:\n"), 0u);
  EXPECT_NE(boxes[0].find("\n\nTry noctivane_log_export as a test."), std::string::npos);
  EXPECT_NE(boxes[1].find("\n\nTry eyepiece_list as a test."), std::string::npos);
  EXPECT_NE(boxes[2].find("\n\nTry location_list as a test."), std::string::npos);
}

TEST_F(UserImport, TheDataAddressDefaultsToTheServersDataFolder) {
  std::snprintf(prefs.dataUrl, sizeof prefs.dataUrl, "abc");
  const std::string serverBase = server.Url("");  // "http://127.0.0.1:<port>" and no "/"
  std::snprintf(prefs.dataServerUrl, sizeof prefs.dataServerUrl, "%s/", serverBase.c_str());
  Serve("/data/eyepiece_list.txt", S::Ok("Tele Vue;TV;Nagler 13mm;13;82;\n"));
  EXPECT_EQ(ImportEyepieceCatalog("eyepiece_list"), 1);
  EXPECT_EQ(std::string(prefs.dataUrl), serverBase + "/data/");
  EXPECT_EQ(paths.back(), "/data/eyepiece_list.txt");
  // A stored address without its final "/" is joined with exactly one.
  std::snprintf(prefs.dataUrl, sizeof prefs.dataUrl, "%s/data", serverBase.c_str());
  EXPECT_EQ(UserDataAddress("a b"), serverBase + "/data/a%20b.txt");
}

TEST_F(UserImport, NamesBecomeOneSafeFileNameOrAreRefused) {
  Serve("/data/a%26b%23c.txt", S::Ok("Tele Vue;TV;Nagler 13mm;13;82;\n"));
  EXPECT_EQ(ImportEyepieceCatalog("a&b#c"), 1);
  EXPECT_TRUE(platform::FileExists(Catalog("a&b#c.eyp")));
  Serve("/data/_etc_x.txt", S::Ok("Tele Vue;TV;Nagler 13mm;13;82;\n"));
  EXPECT_EQ(ImportEyepieceCatalog("../etc/x"), 1);
  EXPECT_TRUE(platform::FileExists(Catalog("_etc_x.eyp")));

  const size_t requests = paths.size();
  platform::ClearRecordedBoxes();
  const std::string tooLong(48, 'n');
  for (const char* name : {"..", "", tooLong.c_str()}) {
    EXPECT_EQ(ImportUserObjectCatalog(name), 0) << name;
    EXPECT_EQ(ImportLocationCatalog(name), 0) << name;
  }
  EXPECT_EQ(paths.size(), requests);  // nothing was asked for
  EXPECT_EQ(Boxes().size(), 6u);
  EXPECT_EQ(Boxes()[0].rfind("Please type a name of 1 to 47 characters:"), 0u);
  EXPECT_EQ(std::string(prefs.userCatalogName), std::string(kDefaultUserCatalogName));
  // 47 characters still fit the user catalog's name.
  const std::string longest(47, 'n');
  Serve("/data/" + longest + ".txt", S::Ok(kGoodObjects));
  EXPECT_EQ(ImportUserObjectCatalog(longest.c_str()), 1);
  EXPECT_EQ(std::string(prefs.userCatalogName), longest + ".ppc");
}

TEST_F(UserImport, AnAnswerLongerThanTheBufferKeepsItsCompleteLines) {
  const std::string line = "Tele Vue;TV;Nagler 13mm;13;82;\n";  // 31 bytes
  std::string text;
  while (text.size() < 70000) text += line;
  Serve("/data/big.txt", S::Ok(text));
  EXPECT_EQ(ImportEyepieceCatalog("big"), 1);
  const int fit = static_cast<int>(65535 / line.size());
  EXPECT_EQ(Boxes(), std::vector<std::string>{std::to_string(fit) + " User eyepieces uploaded, 1 rejected\n" +
                                              "1 line refused: line " + std::to_string(fit + 1) +
                                              ", cut off at 65535 bytes."});
  DbFileHandle* h = nullptr;
  ASSERT_EQ(DbFileOpen(0, "big.eyp", kDbWritableCopy, &h), 0);
  EXPECT_EQ(DbFileNumRecords(h), fit);
  DbFileClose(h);
}

TEST_F(UserImport, AFailedWriteLeavesTheOldCatalogAndIsReported) {
  MakeDatabase("user_object.ppc", "pl13", 10, kObjectRecordSize);
  {
    // Objects without a size: the filler bytes would be sizes under the
    // floor, which the reader skips as damaged.
    auto old = ReadBytes(Catalog("user_object.ppc"));
    for (uint32_t i = 0; i < 10; ++i) std::fill_n(old.begin() + 16 + i * kObjectRecordSize + 28, 8, uint8_t{0});
    WriteBytes(Catalog("user_object.ppc"), old);
  }
  MakeDatabase("eyepiece_list.eyp", "pl62", 2, kEyepieceRecordSize);
  const auto objects = ReadBytes(Catalog("user_object.ppc"));
  const auto eyepieces = ReadBytes(Catalog("eyepiece_list.eyp"));
  Serve("/data/user_object.txt", S::Ok(kGoodObjects));
  Serve("/data/eyepiece_list.txt", S::Ok("Tele Vue;TV;Nagler 13mm;13;82;\n"));
  // A folder that cannot be written; the superuser writes anywhere, so a file
  // size limit makes the writes fail instead.
  chmod(Catalog("").c_str(), 0500);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  if (geteuid() == 0) {
    rlimit small = old;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  const int objectsResult = ImportUserObjectCatalog("user_object");
  const int eyepiecesResult = ImportEyepieceCatalog("eyepiece_list");
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  chmod(Catalog("").c_str(), 0700);

  EXPECT_EQ(objectsResult, 0);
  EXPECT_EQ(eyepiecesResult, 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  // Each names the file and the system's reason.
  const std::string reason = geteuid() == 0 ? ": File too large" : ": Permission denied";
  for (auto& b : boxes) {
    EXPECT_EQ(b.rfind("Can't write the catalog; it was left as it was:\n" + home.path + "/usercatalogs/", 0), 0u)
        << b;
    EXPECT_EQ(b.substr(b.size() - reason.size()), reason) << b;
  }
  EXPECT_EQ(ReadBytes(Catalog("user_object.ppc")), objects);
  EXPECT_EQ(ReadBytes(Catalog("eyepiece_list.eyp")), eyepieces);
  EXPECT_EQ(NumUserObjects(), 10);  // the old catalog is open again
  EXPECT_EQ(platform::ListFolder(Catalog("")), (std::vector<std::string>{"eyepiece_list.eyp", "user_object.ppc"}));
}

TEST_F(UserImport, ObserverLogsAreWrittenOnePerObjectInsideTheirFolder) {
  std::string second = kGoodLog;
  second.replace(second.find("first"), 5, "again");
  std::string hostile = kGoodLog;
  hostile.replace(hostile.find("M42"), 3, "../data/x");
  Serve("/data/logs.txt", S::Ok(std::string(kGoodLog) + "00/03/2012;bad\n" + hostile + second));
  EXPECT_EQ(ImportObserverLogs("logs"), 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"3 User log uploaded, 1 rejected.\n1 line refused: line 2, no date."});
  EXPECT_EQ(platform::ListFolder(home / "userlogs"), (std::vector<std::string>{"%2e%2e%2fdata%2fx.log", "m42.log"}));
  EXPECT_FALSE(platform::PathExists(home / "data"));
  const auto bytes = ReadBytes(home / "userlogs/m42.log");
  ASSERT_EQ(bytes.size(), kObserverLogRecordSize);
  ObserverLogRecord log;
  ObserverLogRecordFromBytes(bytes.data(), &log);
  EXPECT_STREQ(log.logText, "again");  // the later line of the same object

  platform::ClearRecordedBoxes();
  Serve("/data/none.txt", S::Ok("00/03/2012;21:07;M42;\n"));
  EXPECT_EQ(ImportObserverLogs("none"), 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"No observer log has been loaded.\n1 line refused: line 1, no date.\n"
                                              "Please check the file format:\n" +
                                              std::string(kObserverLogHeader)});
}

namespace {
// The sample line of docs/import-formats.md marked "<!-- sample: name -->",
// as the page holds it (UTF-8), with its line end.
std::string DocSample(const std::string& name) {
  const std::string page = [] {
    const auto bytes = ReadBytes(std::string(NOCT_SOURCE_DIR) + "/docs/import-formats.md");
    return std::string(bytes.begin(), bytes.end());
  }();
  const std::string marker = "<!-- sample: " + name + " -->\n```text\n";
  const size_t at = page.find(marker);
  if (at == std::string::npos) return std::string();
  const size_t start = at + marker.size();
  const size_t end = page.find("```", start);
  return end == std::string::npos ? std::string() : page.substr(start, end - start);
}
}  // namespace

// Each sample line of the import formats page comes in through its import as
// the page says, as the page writes it (UTF-8) and in the program's code page
// (Windows-1252).
TEST_F(UserImport, TheSampleLinesOfTheFormatsPageImportAsThePageSays) {
  const std::vector<std::string> names = {"user-object", "location", "eyepiece", "observer-log"};
  for (const std::string& name : names) {
    const std::string utf8 = DocSample(name);
    ASSERT_FALSE(utf8.empty()) << "no sample " << name << " in docs/import-formats.md";
    ASSERT_EQ(utf8.back(), '\n');
    const std::vector<std::string> forms = {utf8, platform::Utf8ToCp1252(utf8)};
    for (size_t f = 0; f < forms.size(); ++f) {
      SCOPED_TRACE(name + " form " + std::to_string(f));
      platform::ClearRecordedBoxes();
      Serve("/data/sample.txt", S::Ok(forms[f]));
      DbFileHandle* h = nullptr;
      if (name == "user-object") {
        ASSERT_EQ(ImportUserObjectCatalog("sample"), 1);
        EXPECT_EQ(Boxes(), std::vector<std::string>{"1 User Objects uploaded, 0 rejected\n"});
        ObjectRecord r;
        ASSERT_EQ(GetUserObjectRecord(0, &r), 1);
        EXPECT_STREQ(r.name, "Great Orion Nebula");
        EXPECT_STREQ(catalogTable[r.catalog].prefix, "M");
        EXPECT_EQ(r.number, 42);
        EXPECT_STREQ(objectKindTable[r.kind].code, "BRTNB");
        EXPECT_NEAR(r.ra, 5 + 35 / 60.0 + 17 / 3600.0, 1e-4);
        EXPECT_NEAR(r.dec, -(5 + 23 / 60.0 + 28 / 3600.0), 1e-4);
        EXPECT_STREQ(constellationTable[r.constellation].abbr, "Ori");
        EXPECT_FLOAT_EQ(r.magnitude, 4.0f);
        EXPECT_FLOAT_EQ(r.size1, 85.0f);
        EXPECT_FLOAT_EQ(r.size2, 60.0f);
        DbClose(&userObjectDatabasePtr);
      } else if (name == "location") {
        ASSERT_EQ(ImportLocationCatalog("sample"), 1);
        EXPECT_EQ(Boxes(), std::vector<std::string>{"1 User locations uploaded, 0 rejected.\n"});
        ASSERT_EQ(DbFileOpen(0, "sample.loc", kDbWritableCopy, &h), 0);
        ASSERT_EQ(DbFileNumRecords(h), 1);
        LocationRecord l;
        LocationRecordFromBytes(DbFileQueryRecord(h, 0), &l);
        DbFileClose(h);
        EXPECT_STREQ(l.country, "France");
        EXPECT_STREQ(l.countryCode, "FR");
        EXPECT_STREQ(l.town, "Lyon");
        EXPECT_FLOAT_EQ(l.longitude, 4.85f);  // west positive in the line: Lyon lies east
        EXPECT_FLOAT_EQ(l.latitude, 45.75f);
        EXPECT_EQ(l.gmtOffset, 60);
      } else if (name == "eyepiece") {
        ASSERT_EQ(ImportEyepieceCatalog("sample"), 1);
        EXPECT_EQ(Boxes(), std::vector<std::string>{"1 User eyepieces uploaded, 0 rejected\n"});
        ASSERT_EQ(DbFileOpen(0, "sample.eyp", kDbWritableCopy, &h), 0);
        ASSERT_EQ(DbFileNumRecords(h), 1);
        EyepieceRecord e;
        EyepieceRecordFromBytes(DbFileQueryRecord(h, 0), &e);
        DbFileClose(h);
        EXPECT_STREQ(e.brandName, "Generic Optics");
        EXPECT_STREQ(e.brandCode, "GEN");
        EXPECT_STREQ(e.eyepieceName, "Plossl 25 mm");
        EXPECT_FLOAT_EQ(e.focalLength, 25.0f);
        EXPECT_FLOAT_EQ(e.apparentField, 52.0f);
      } else {
        ASSERT_EQ(ImportObserverLogs("sample"), 1);
        EXPECT_EQ(Boxes(), std::vector<std::string>{"1 User log uploaded, 0 rejected.\n"});
        const auto bytes = ReadBytes(home / "userlogs/m42.log");
        ASSERT_EQ(bytes.size(), kObserverLogRecordSize);
        ObserverLogRecord log;
        ObserverLogRecordFromBytes(bytes.data(), &log);
        EXPECT_EQ(std::vector<int>({log.day, log.month, log.year, log.hour, log.minute}),
                  std::vector<int>({3, 5, 2024, 21, 7}));  // the fixture's computer puts the month first
        EXPECT_STREQ(log.objectName, "M42");
        EXPECT_EQ(log.moonPercent, 75);
        EXPECT_EQ(log.sunAltitude, -18);
        EXPECT_EQ(log.visualLimit, 62);
        EXPECT_EQ(log.transparency, 3);
        EXPECT_EQ(log.seeing, 2);
        EXPECT_STREQ(log.telescope, "Dobson 200");
        EXPECT_STREQ(log.location, "Clairi\xE8re");  // in Windows-1252 whichever way the file came
        EXPECT_STREQ(log.filter, "UHC");
        EXPECT_STREQ(log.logText, "Trapezium sharp");
        EXPECT_EQ(std::vector<int>({log.choices[0], log.choices[1], log.choices[2]}), std::vector<int>({1, 2, 3}));
      }
    }
  }
  // Where the computer writes the day first, the log's date reads day first.
  platform::SetDateOrderQuery([] { return false; });
  dateOrderCache = -1;
  Serve("/data/sample.txt", S::Ok(DocSample("observer-log")));
  ASSERT_EQ(ImportObserverLogs("sample"), 1);
  const auto bytes = ReadBytes(home / "userlogs/m42.log");
  ASSERT_EQ(bytes.size(), kObserverLogRecordSize);
  ObserverLogRecord log;
  ObserverLogRecordFromBytes(bytes.data(), &log);
  EXPECT_EQ(std::vector<int>({log.day, log.month, log.year}), std::vector<int>({5, 3, 2024}));
}
