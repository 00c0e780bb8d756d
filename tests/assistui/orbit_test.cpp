// The orbit assistant and the comet update, worked through the real program
// (Lyon, 2024-03-05 21:30) on a small comet database of its own; the element
// files come from a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "state/moment.h"
#include "state/alert.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/home.h"
#include "assist/orbitstate.h"
#include "assist/ui/objinfo_form.h"
#include "assist/ui/orbit_form.h"
#include "assist/ui/orbit_update.h"
#include "catalog/cometupdate.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/opendb.h"
#include "catalog/records.h"
#include "platform/fs/fs.h"
#include "platform/gfx/surface.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/every_page.h"
#include "assist/orbitcalc.h"
#include "astro/calendar.h"
#include "tests/support/http_server.h"
#include "tests/support/mpc_lines.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

using S = LoopbackHttpServer;

CometRecord Record(uint32_t kind, const std::string& name, int16_t mark = 0) {
  CometRecord r;
  r.kind = kind;
  std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
  r.perihelionYear = 2024, r.perihelionMonth = 2, r.perihelionDay = 10;
  r.q = 1.0f, r.e = kind == kKindComet ? 0.7f : 0.1f, r.h = 8, r.g = 4;
  r.incl = 10, r.node = 30, r.peri = 60;
  r.epochJD = kind == kKindComet ? 0.0f : 2460400.5f;
  r.workA = 2.5f;
  r.reserved2 = mark;
  return r;
}

std::vector<uint8_t> CometDatabase(const std::vector<CometRecord>& records) {
  std::vector<uint8_t> b(16 + records.size() * kCometRecordSize, 0);
  DbHeaderToBytes({1, DbTypeCode("pl11"), static_cast<uint32_t>(records.size()), kCometRecordSize}, b.data());
  for (size_t i = 0; i < records.size(); ++i) CometRecordToBytes(records[i], b.data() + 16 + i * kCometRecordSize);
  return b;
}

std::string Trimmed(const char* name) {
  std::string s(name);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::vector<std::string> StoredNames() {
  std::vector<std::string> names;
  for (uint16_t i = 0; i < NumComets(); ++i) {
    CometRecord r;
    GetCometData(i, &r);
    names.push_back(Trimmed(r.name));
  }
  return names;
}

// The comet file: Encke, a parabolic and a hyperbolic comet.
std::string CometFile() {
  return mpc::File(std::vector<mpc::Comet>{{}, mpc::ParabolicComet(), mpc::HyperbolicComet()}, mpc::CometLine);
}
std::string AsteroidFile() {
  mpc::Asteroid eros;
  eros.name = "(433) Eros";
  eros.number = "00433";
  eros.a = 1.458;
  eros.e = 0.2228;
  return mpc::File(std::vector<mpc::Asteroid>{{}, eros}, mpc::AsteroidLine);
}

class OrbitTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    UsePreset("lyon");
    fs::create_directories(Path("home/data"));
    UseDatabase({Record(kKindComet, "2P/Encke"), Record(kKindComet, "C/2023 A3 (Tsuchinshan-ATLAS)"),
                 Record(kKindMinorPlanet, "(1) Ceres")});
    elementServerBase = server.Url("");
    // The assistant as a new program run finds it.
    orbitYear = -1;
    SetOrbitPage(0);
    SetOrbitComet(0);
    dateStepIndex = 3;
    orbit3DZoom = 5;
    skyZoom = 0;
    skyFoundIndex = -1;
  }
  void TearDown() override {
    elementServerBase = "https://www.minorplanetcenter.net";
    ProgramTest::TearDown();
  }
  // The shipped database; the program's writable copy is made from it afresh.
  void UseDatabase(const std::vector<CometRecord>& records) {
    WriteFile(Path("home/data/") + kCometFile, CometDatabase(records));
    std::error_code ec;
    if (fs::exists(Path("home/usercatalogs")))
      for (const auto& e : fs::recursive_directory_iterator(Path("home/usercatalogs"), ec))
        if (e.path().filename() == kCometFile) fs::remove(e.path(), ec);
  }
  // The program's comet database as it is on disk.
  static std::vector<uint8_t> Stored() {
    std::vector<uint8_t> bytes;
    if (cometDatabasePtr.fileSlot) platform::ReadWholeFile(cometDatabasePtr.fileSlot->path, &bytes);
    return bytes;
  }
  void Start(int dpi = 96) {
    StartProgram(dpi);
    std::snprintf(prefs.cometUrl, sizeof prefs.cometUrl, "%s", server.Url("/comets.txt").c_str());
    char asteroids[kUrlSize];
    DefaultAsteroidUrl(asteroids, sizeof asteroids, curYear);
    std::snprintf(prefs.asteroidUrl, sizeof prefs.asteroidUrl, "%s", asteroids);
    std::snprintf(prefs.dataServerUrl, sizeof prefs.dataServerUrl, "%s", server.Url("/").c_str());  // the server the check asks
  }
  void Serve(const std::string& comets, const std::string& asteroids) {
    std::lock_guard<std::mutex> l(m);
    cometAnswer = comets;
    asteroidAnswer = asteroids;
  }
  std::vector<std::string> Requested() {
    std::lock_guard<std::mutex> l(m);
    return requests;
  }
  void Key(int key) {
    SendMessage(GetActiveForm(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    RunUntilIdle();
  }
  static void Pen(UINT msg, int x, int y) {
    SendMessage(GetActiveForm(), msg, msg == WM_MOUSEMOVE ? MK_LBUTTON : 0, MakeLParam(x, y));
  }
  static bool PaintOnly(int trigger) { return GetWindowProc(formtest::Control(trigger)) == PopupPaintProc; }

  std::mutex m;
  std::string cometAnswer = S::Ok(CometFile()), asteroidAnswer = S::Ok(AsteroidFile());
  std::vector<std::string> requests;
  std::function<void()> onFirstRequest;
  LoopbackHttpServer server{[this](const std::string& path) {
    std::function<void()> first;
    {
      std::lock_guard<std::mutex> l(m);
      const bool elements = path == "/comets.txt" || path.find("Soft00Bright.txt") != std::string::npos;
      if (elements) requests.push_back(path);
      if (elements && requests.size() == 1) first = onFirstRequest;
    }
    if (first) first();
    std::lock_guard<std::mutex> l(m);
    if (path == "/check" || path.empty()) return S::Ok("up");  // the network check
    if (path == "/comets.txt") return cometAnswer;
    if (path.find("Soft00Bright.txt") != std::string::npos) return asteroidAnswer;
    return S::NotFound();
  }};
};

TEST_F(OrbitTest, HomeCometOpensTheAssistantAndSyncUpdatesTheComets) {
  UseDatabase({Record(kKindComet, "C/Old one"), Record(kKindComet, "C/Old two"), Record(kKindComet, "C/Old three"),
               Record(kKindComet, "C/Old four"), Record(kKindComet, "C/Mine", kUserCometMark)});
  Start();
  formtest::Tap(homeComet);
  ASSERT_EQ(GetActiveFormId(), kOrbitAssistantFormId);
  EXPECT_EQ(formtest::Text(kOrbitTitle), "OrbitAssistant");
  formtest::Tap(kOrbitClose);
  ASSERT_EQ(GetActiveFormId(), kHomeFormId);

  formtest::ClearAlerts();
  // The satellite half of the sync asks the loopback server too, which has no element files.
  std::snprintf(prefs.iridiumUrl, sizeof prefs.iridiumUrl, "%s", server.Url("/iridium.txt").c_str());
  formtest::Pick(homeSettingsTrigger, homeSettingsList, 3);  // "Sync Comet & Sat."
  char asteroids[kUrlSize];
  DefaultAsteroidUrl(asteroids, sizeof asteroids, 2024);
  EXPECT_EQ(Requested(), (std::vector<std::string>{"/comets.txt", "/iau/Ephemerides/Bright/2024/Soft00Bright.txt"}));
  EXPECT_EQ(formtest::Alerts(), (std::vector<std::string>{"3 Comet replaced and \n 2 removed.\n",
                                                           "5 record(s) imported.\n0 line(s) skipped",
                                                           // the download layer's own reason
                                                           "The server answered 404 Not Found.\n" + server.Url("/iridium.txt")}));
  // Minor planets first, then the comets by their number; the user's own record kept.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"(1) Ceres", "(433) Eros", "C/2020 P1 (Parabola)",
                                                     "C/2021 H1 (Hyperbola)", "C/Mine", "2P/Encke"}));
  EXPECT_EQ(orbitCometIndex, 0);
}

// A sync waiting for a server that does not answer can be cancelled: Escape,
// or a tap on the Cancel button of the box the download shows, ends it at
// once; nothing is changed or said, and the rest of the sync (the minor
// planets, the satellites) is not started.
TEST_F(OrbitTest, ASyncWaitingForTheServerIsCancelledByEscapeOrTheCancelButton) {
  const struct {
    const char* name;
    bool tap;
  } cases[] = {{"Escape", false}, {"the Cancel button", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseDatabase({Record(kKindComet, "C/Old one")});
    Serve(S::Stall(), S::Ok(AsteroidFile()));  // accepted, never answered
    {
      std::lock_guard<std::mutex> l(m);
      requests.clear();
    }
    Start();
    std::snprintf(prefs.iridiumUrl, sizeof prefs.iridiumUrl, "%s", server.Url("/iridium.txt").c_str());
    platform::HWND form = GetActiveForm();
    const bool tap = c.tap;
    {
      std::lock_guard<std::mutex> l(m);
      // What the user does while the box is up (the request has arrived).
      onFirstRequest = [form, tap] {
        if (tap) {
          const Rectangle b = DownloadCancelButtonRect();
          PostMessage(form, WM_LBUTTONDOWN, 0, MakeLParam(b.x + b.width / 2, b.y + b.height / 2));
          PostMessage(form, WM_LBUTTONUP, 0, MakeLParam(b.x + b.width / 2, b.y + b.height / 2));
        } else {
          PostMessage(form, WM_KEYDOWN, static_cast<WPARAM>(VK_ESCAPE), 0);
        }
      };
    }
    formtest::ClearAlerts();
    const auto begun = std::chrono::steady_clock::now();
    formtest::Pick(homeSettingsTrigger, homeSettingsList, 3);  // "Sync Comet & Sat."
    const auto waited = std::chrono::steady_clock::now() - begun;
    EXPECT_LT(waited, std::chrono::seconds(10));  // the stall window is 20 s
    EXPECT_EQ(Requested(), std::vector<std::string>{"/comets.txt"});
    EXPECT_TRUE(formtest::Alerts().empty());
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"C/Old one"});
    EXPECT_EQ(GetActiveFormId(), kHomeFormId);
    {
      std::lock_guard<std::mutex> l(m);
      onFirstRequest = nullptr;
    }
    StopProgram();
  }
}

// The box a download shows over the home form: the busy icon, the
// kilobytes received of the announced length, and the Cancel button.
TEST_F(OrbitTest, ScreenshotOfTheDownloadBox) {
  formtest::Screenshot("download", "box", [&](const formtest::ScreenMode& mode, const formtest::Shoot& shoot) {
    StartIn(mode);
    const Rectangle cancel = DownloadCancelButtonRect();
    const int x = cancel.x + 2, y = cancel.y + cancel.height / 2;
    const uint16_t before = platform::ScreenPixel(x, y);
    ShowWaitCursor(1);
    EXPECT_FALSE(platform::BusyProgress(123 * 1024, 456 * 1024));
    shoot("box");
    HideWaitCursor(1);
    EXPECT_EQ(platform::ScreenPixel(x, y), before);  // the box leaves nothing behind
  });
}

TEST_F(OrbitTest, ReplacedAndRemovedCountsOfAnImport) {
  struct Case {
    int stored, lines;
    const char* alert;
  } cases[] = {{100, 80, "80 Comet replaced and \n 20 removed.\n"}, {0, 50, "50 Comet replaced and \n 0 removed.\n"}};
  for (const Case& c : cases) {
    std::vector<CometRecord> stored;
    for (int i = 0; i < c.stored; ++i) stored.push_back(Record(kKindComet, "C/Stored " + std::to_string(i)));
    UseDatabase(stored);
    std::vector<mpc::Comet> comets(static_cast<size_t>(c.lines));
    for (int i = 0; i < c.lines; ++i) comets[static_cast<size_t>(i)].name = "C/Line " + std::to_string(i);
    Serve(S::Ok(mpc::File(comets, mpc::CometLine)), S::Ok(AsteroidFile()));
    Start();
    formtest::ClearAlerts();
    ASSERT_EQ(UpdateComets(3), 1);
    EXPECT_EQ(formtest::Alerts().at(0), c.alert);
    EXPECT_EQ(NumComets(), c.lines + 2);
    StopProgram();
  }
}

TEST_F(OrbitTest, SyncUpdatesByName) {
  Start();
  ASSERT_EQ(UpdateComets(3), 1);  // the stored names as the files give them
  const uint16_t count = NumComets();
  mpc::Asteroid vesta;
  vesta.name = "(4) Vesta";
  const std::string noAsteroid = S::Ok(mpc::AsteroidLine(vesta) + "\n");
  mpc::Comet encke, unknown;
  encke.q = 0.34;
  unknown.name = "C/2099 Z9 (Nobody)";
  struct Case {
    std::vector<mpc::Comet> lines;
    const char* alert;
  } cases[] = {{{unknown}, "0 record(s) updated.\n0 line(s) skipped"},
               {{encke, encke}, "2 record(s) updated.\n0 line(s) skipped"}};
  for (const Case& c : cases) {
    Serve(S::Ok(mpc::File(c.lines, mpc::CometLine)), noAsteroid);
    formtest::ClearAlerts();
    ASSERT_EQ(UpdateComets(2), 1);
    EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{c.alert});
    EXPECT_EQ(NumComets(), count);
  }
  CometRecord last;
  GetCometData(static_cast<uint16_t>(count - 1), &last);
  EXPECT_EQ(Trimmed(last.name), "2P/Encke");
  EXPECT_FLOAT_EQ(last.q, 0.34f);
}

TEST_F(OrbitTest, BadAnswersLeaveTheDatabaseAsItWas) {
  Start();
  const std::vector<uint8_t> before = Stored();
  ASSERT_FALSE(before.empty());
  const std::string good = CometFile();
  struct Case {
    const char* what;
    std::string comets, asteroids;
  } cases[] = {
      {"cut comet file", S::Ok(good, good.size() + 500), S::Ok(AsteroidFile())},
      {"HTML page", S::Ok("<html><body>Moved</body></html>\n"), S::Ok(AsteroidFile())},
      {"404", S::NotFound(), S::Ok(AsteroidFile())},
      {"asteroid file missing", S::Ok(good), S::NotFound()},
      {"zero bytes", S::Ok(std::string(4000, '\0')), S::Ok(AsteroidFile())},
      {"5 MB", S::Ok(good + std::string(5 * 1024 * 1024, '7') + "\n"), S::Ok(AsteroidFile())},
      {"only broken lines", S::Ok(mpc::File(std::vector<std::string>{"nan", "1e999", std::string(1 << 20, '1')},
                                            [](const std::string& s) { return s; })),
       S::Ok(AsteroidFile())},
      {"no line end", S::OkUntilClose(mpc::CometLine({})), S::Ok(AsteroidFile())},
  };
  for (const Case& c : cases) {
    Serve(c.comets, c.asteroids);
    formtest::ClearAlerts();
    EXPECT_EQ(UpdateComets(3), 0) << c.what;
    EXPECT_EQ(Stored(), before) << c.what;
    EXPECT_FALSE(formtest::Alerts().empty()) << c.what;  // each failure is said
  }
  EXPECT_TRUE(formtest::AlertShown("No data retrieved from\n" + server.Url("/comets.txt")));

  // Hostile lines among good ones: only the good ones are taken.
  mpc::Comet negative, month13;
  negative.e = -1, negative.name = "C/Negative";
  month13.month = 13, month13.name = "C/Month";
  std::string mixed = good + mpc::CometLine(negative) + "\n" + mpc::CometLine(month13) + "\n" +
                      std::string(1 << 20, 'x') + "\n" + "nan\n" + std::string("\0\0\0\n", 4);
  Serve(S::Ok(mixed), S::Ok(AsteroidFile()));
  formtest::ClearAlerts();
  ASSERT_EQ(UpdateComets(3), 1);
  EXPECT_TRUE(formtest::AlertShown("5 record(s) imported.\n5 line(s) skipped"));
  EXPECT_EQ(NumComets(), 5);
}

TEST_F(OrbitTest, LastYearsAsteroidAddressIsReplacedAndSavedBeforeAnyRequest) {
  Start();
  char lastYear[kUrlSize], thisYear[kUrlSize];
  DefaultAsteroidUrl(lastYear, sizeof lastYear, 2023);
  DefaultAsteroidUrl(thisYear, sizeof thisYear, 2024);
  std::snprintf(prefs.asteroidUrl, sizeof prefs.asteroidUrl, "%s", lastYear);
  std::snprintf(prefs.cometUrl, sizeof prefs.cometUrl, "%s", server.Url("/comets.txt").c_str());
  std::string savedAtFirstRequest;
  onFirstRequest = [&] {
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile(prefsPath_, &bytes);
    savedAtFirstRequest.assign(bytes.begin(), bytes.end());
  };
  formtest::ClearAlerts();
  ASSERT_EQ(UpdateComets(3), 1);
  EXPECT_EQ(formtest::Alerts().at(0),
            "The default URL to upload asteroid data has been updated to get data from year 2024.\n");
  EXPECT_STREQ(prefs.asteroidUrl, thisYear);
  EXPECT_NE(savedAtFirstRequest.find(thisYear), std::string::npos);
  EXPECT_EQ(Requested().at(1), "/iau/Ephemerides/Bright/2024/Soft00Bright.txt");
}

TEST_F(OrbitTest, FirstOpeningThenTheLastPageRecordDateAndZoom) {
  Start();
  prefs.chartType = 0;
  prefs.chartObjNames = 1;
  formtest::Tap(homeComet);
  ASSERT_EQ(GetActiveFormId(), kOrbitAssistantFormId);
  EXPECT_EQ(orbitPage, 0);
  EXPECT_EQ(orbitCometIndex, 0);
  EXPECT_EQ(std::vector<int>({orbitYear, orbitMonth, orbitDay}), std::vector<int>({2024, 3, 5}));
  EXPECT_EQ(prefs.chartType, 2);
  EXPECT_EQ(prefs.chartObjNames, 0);
  formtest::Tap(kOrbitZoomIn);
  EXPECT_EQ(orbit3DZoom, 6);

  formtest::Pick(kOrbitPageTrigger, kOrbitPageList, 2);  // "Ephemeris"
  ASSERT_EQ(orbitPage, 2);
  Key(34);  // page down on record 0 stays there
  EXPECT_EQ(orbitCometIndex, 0);
  for (int k = 0; k < 4; ++k) Key(33);  // page up stops on the last record
  EXPECT_EQ(orbitCometIndex, 2);
  Key(39);  // one date step (7 days) on
  EXPECT_EQ(std::vector<int>({orbitYear, orbitMonth, orbitDay}), std::vector<int>({2024, 3, 12}));

  formtest::Tap(kOrbitClose);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_EQ(prefs.chartType, 0);
  EXPECT_EQ(prefs.chartObjNames, 1);
  formtest::Tap(homeComet);
  EXPECT_EQ(orbitPage, 2);
  EXPECT_EQ(orbitCometIndex, 2);
  EXPECT_EQ(orbitDay, 12);  // nothing of the program's changed: the date stepped to stays
  EXPECT_EQ(orbit3DZoom, 6);
  EXPECT_EQ(GetPopupCtl(GetActiveForm(), kOrbitPageTrigger)->selection, 2);  // "Ephemeris"
  // The step was the assistant's own: the program's time is still the clock's.
  EXPECT_TRUE(ProgramMomentIsNow());
  // After a change of the program's moment the assistant takes it; its page
  // and record stay.
  formtest::Tap(kOrbitClose);
  SetProgramMoment(2025, 1, 20, 22, 0, 0);
  formtest::Tap(homeComet);
  EXPECT_EQ(std::vector<int>({orbitYear, orbitMonth, orbitDay, orbitHour}), std::vector<int>({2025, 1, 20, 22}));
  EXPECT_EQ(orbitPage, 2);
  EXPECT_EQ(orbitCometIndex, 2);
}

// The 3D view's foot shows the time beside the date, "LT" while it is now
// and "set" for a date of the assistant's own; the object information it
// opens shows the comet at that date, and the program's time stays the
// clock's.
TEST_F(OrbitTest, TheThreeDViewsFootShowsTheTimeAndInfoTakesTheAssistantsDate) {
  Start();
  formtest::Tap(homeComet);
  ASSERT_EQ(GetActiveFormId(), kOrbitAssistantFormId);
  ASSERT_EQ(orbitPage, 0);
  EXPECT_TRUE(IsWindowVisible(formtest::Control(kOrbitTime)));
  EXPECT_EQ(formtest::Text(kOrbitTime), "21:30 LT");
  Key(39);  // seven days on
  EXPECT_EQ(formtest::Text(kOrbitTime), "21:30 set");
  const std::string date = formtest::Text(kOrbitDate);
  EXPECT_NE(date.find("12"), std::string::npos);
  formtest::Tap(kOrbitInfo);
  ASSERT_EQ(GetActiveFormId(), kObjectInfoFormId);
  EXPECT_EQ(formtest::Text(kObjInfoDateField), date);
  EXPECT_EQ(formtest::Text(kObjInfoTimeField), "21:30 set");
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_EQ(ProgramMoment().day, 5);
}

// The comet drop-down opens on every page; a comet chosen in it stays the
// assistant's on the Best Dates and Brightest pages (which mark its row when
// they list it), on the other pages and at the next opening. Those two pages
// used to show the drop-down without opening it and to take their first
// row's comet instead.
TEST_F(OrbitTest, TheChosenCometStaysOnEveryPageAndAtTheNextOpening) {
  Start();
  formtest::Open(kOrbitAssistantFormId);
  const std::vector<int> today{orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute};
  for (int page = 0; page < 6; ++page) {
    SCOPED_TRACE(page);
    formtest::Pick(kOrbitPageTrigger, kOrbitPageList, page);
    const int chosen = page % 2 == 0 ? 2 : 1;
    AdvanceTime(1500);  // not a typed search of the list
    formtest::Pick(kOrbitCometTrigger, kOrbitCometList, chosen);
    EXPECT_FALSE(PaintOnly(kOrbitCometTrigger));
    EXPECT_EQ(orbitCometIndex, chosen);
    EXPECT_EQ(GetPopupCtl(GetActiveForm(), kOrbitCometTrigger)->selection, chosen);
    // A comet chosen is not a row of the list chosen: the date stays.
    EXPECT_EQ(std::vector<int>({orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute}), today);
    if (page == 3 || page == 4) {
      int row = -1;
      for (size_t i = 0; i < cometMagList.size(); ++i)
        if (cometMagList[i].record == chosen) row = static_cast<int>(i);
      EXPECT_EQ(GetListSelection(kOrbitMagList), row);
    }
    // Another page keeps it.
    formtest::Pick(kOrbitPageTrigger, kOrbitPageList, page == 4 ? 3 : 4);
    EXPECT_EQ(orbitCometIndex, chosen);
    formtest::Pick(kOrbitPageTrigger, kOrbitPageList, page);
  }
  // The Brightest page was the last: opened again, it shows the comet chosen.
  formtest::Pick(kOrbitPageTrigger, kOrbitPageList, 4);
  formtest::Tap(kOrbitClose);
  ASSERT_EQ(GetActiveFormId(), kHomeFormId);
  formtest::Tap(homeComet);
  ASSERT_EQ(GetActiveFormId(), kOrbitAssistantFormId);
  EXPECT_EQ(orbitPage, 4);
  EXPECT_EQ(orbitCometIndex, 1);
  EXPECT_EQ(GetPopupCtl(GetActiveForm(), kOrbitCometTrigger)->selection, 1);
  formtest::Pick(kOrbitPageTrigger, kOrbitPageList, 2);
  EXPECT_EQ(orbitCometIndex, 1);
}

TEST_F(OrbitTest, PagesListsAndTheirTriggers) {
  Start();
  formtest::Open(kOrbitAssistantFormId);

  // A Brightest row chooses its record and its date.
  formtest::Pick(kOrbitPageTrigger, kOrbitPageList, 4);
  ASSERT_FALSE(cometMagList.empty());
  EXPECT_EQ(GetListItemCount(kOrbitMagList), static_cast<int>(cometMagList.size()));
  const HWND list = formtest::Control(kOrbitMagList);
  Rect r;
  ASSERT_TRUE(ListViewGetItemRect(list, 1 < cometMagList.size() ? 1 : 0, &r));
  const Point p = ClientToScreen(list, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  const CometMagEntry chosen = cometMagList[1 < cometMagList.size() ? 1 : 0];
  InjectPenDown(p.x, p.y);
  InjectPenUp(p.x, p.y, 10);
  RunUntilIdle();
  EXPECT_EQ(orbitCometIndex, chosen.record);
  EXPECT_EQ(std::vector<int>({orbitYear, orbitMonth, orbitDay}),
            std::vector<int>({chosen.year, chosen.month, chosen.day}));
}

// A Best Dates row shows the moment of the closest approach, which the orbit
// gives in UT, and says so; a Brightest row keeps the local time.
TEST_F(OrbitTest, TheTimeOfARowSaysItsScale) {
  Start();
  formtest::Open(kOrbitAssistantFormId);
  for (int page : {3, 4}) {
    SCOPED_TRACE(page);
    formtest::Pick(kOrbitPageTrigger, kOrbitPageList, page);
    ASSERT_FALSE(cometMagList.empty());
    const size_t row = cometMagList.size() > 1 ? 1 : 0;
    const HWND list = formtest::Control(kOrbitMagList);
    Rect r;
    ASSERT_TRUE(ListViewGetItemRect(list, static_cast<int>(row), &r));
    const Point p = ClientToScreen(list, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    const CometMagEntry chosen = cometMagList[row];
    InjectPenDown(p.x, p.y);
    InjectPenUp(p.x, p.y, 10);
    RunUntilIdle();
    // Both lists' rows are local: the date box and the time take the row's,
    // which is not now (a best date, then the Brightest list of that moment):
    // "set".
    char expected[32];
    std::snprintf(expected, sizeof expected, "%02d:%02d set", chosen.hour, chosen.minute);
    EXPECT_EQ(formtest::Text(kOrbitTime), expected);
    EXPECT_EQ(orbitDay, chosen.day);
    EXPECT_EQ(orbitHour, chosen.hour);
    if (page == 3) {
      // The closest approach's moment: the list built for UT (zone 0) has it an hour earlier (Lyon, UT + 1 h).
      std::vector<CometRecord> records;
      for (uint16_t i = 0; i < NumComets(); ++i) {
        CometRecord r;
        GetCometData(i, &r);
        records.push_back(r);
      }
      const std::vector<CometMagEntry> ut = BuildBestDatesList(records, OrbitDate{orbitYear, orbitMonth, orbitDay, 0, 0, 0});
      bool found = false;
      for (const CometMagEntry& u : ut)
        if (u.record == chosen.record) {
          found = true;
          EXPECT_NEAR(DateTimeToJD(chosen.year, chosen.month, chosen.day, chosen.hour, chosen.minute, 0,
                                   currentLocation.gmtOffset),
                      DateTimeToJD(u.year, u.month, u.day, u.hour, u.minute, 0, 0), 1.5 / 1440.0);
        }
      EXPECT_TRUE(found);
    }
  }
}

// A Best Dates row sets the assistant to the moment of the closest approach
// that PyEphem finds (data/closest_approach_reference.py), and says the
// Earth's distance then: 46P/Wirtanen's four days after its perihelion,
// Halley's two months after it and Hyakutake's five weeks before it, both
// beyond the month about the perihelion where the search used to stop (and
// set its end, 01:00 at Lyon, as the best date).
TEST_F(OrbitTest, ABestDatesRowSetsTheMomentOfTheClosestApproach) {
  struct Reference {
    const char* name;
    int year, month;
    double day, q, e, incl, peri, node, h, k;
    double approachJd, delta;
  };
  const Reference references[] = {
#include "data/closest_approach_reference.inc"
  };
  std::vector<CometRecord> records;
  for (const Reference& r : references) {
    CometRecord c = Record(kKindComet, r.name);
    c.perihelionYear = static_cast<int16_t>(r.year);
    c.perihelionMonth = static_cast<int16_t>(r.month);
    c.perihelionDay = static_cast<float>(r.day);
    c.q = static_cast<float>(r.q), c.e = static_cast<float>(r.e);
    c.incl = static_cast<float>(r.incl), c.peri = static_cast<float>(r.peri), c.node = static_cast<float>(r.node);
    c.h = static_cast<float>(r.h), c.g = static_cast<float>(r.k);
    records.push_back(c);
  }
  UseDatabase(records);
  Start();
  SetProgramMoment(1985, 12, 1, 21, 30, 0);  // before the three perihelia
  formtest::Open(kOrbitAssistantFormId);
  formtest::Pick(kOrbitPageTrigger, kOrbitPageList, 3);
  ASSERT_EQ(cometMagList.size(), std::size(references));
  for (size_t row = 0; row < cometMagList.size(); ++row) {
    const Reference& want = references[cometMagList[row].record];
    SCOPED_TRACE(want.name);
    std::string earth;
    for (const TextDrawn& t : everypage::TextsDrawnDuring([row] { formtest::TapRow(kOrbitMagList, static_cast<int>(row)); }))
      if (t.text.rfind("Earth: ", 0) == 0) earth = t.text;
    const double shown =
        DateTimeToJD(orbitYear, orbitMonth, orbitDay, orbitHour, orbitMinute, 0, currentLocation.gmtOffset);
    // Within the minute the time shows (its seconds dropped).
    EXPECT_NEAR((shown - want.approachJd) * 1440.0, 0.0, 2.0) << orbitDay << "/" << orbitMonth << " " << orbitHour
                                                               << ":" << orbitMinute;
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d set", orbitHour, orbitMinute);
    EXPECT_EQ(formtest::Text(kOrbitTime), time);
    double distance = 0;
    ASSERT_EQ(std::sscanf(earth.c_str(), "Earth: %lf", &distance), 1) << earth;
    EXPECT_NEAR(distance, want.delta, 0.0015) << earth;
  }
}

// The texts drawn when the Brightest or the Best Dates page is chosen.
std::vector<std::string> MagListRows(int page) {
  std::vector<std::string> texts;
  const auto drawn = everypage::TextsDrawnDuring([page] { formtest::Pick(kOrbitPageTrigger, kOrbitPageList, page); });
  for (const auto& t : drawn) texts.push_back(t.text);
  return texts;
}

// The Brightest list reads in magnitude order: three comets on one orbit,
// 0.006 and 0.009 of a magnitude apart, are listed brightest first whatever
// their order in the database (magnitudes closer than 0.01 compared equal:
// 12.155 after 12.149 and 12.140 before it read 12.2 between two 12.1).
TEST_F(OrbitTest, TheBrightestListIsInMagnitudeOrder) {
  std::vector<CometRecord> records;
  for (const auto& [name, h] : std::vector<std::pair<std::string, float>>{{"C/faint", 12.015f}, {"C/middle", 12.009f},
                                                                          {"C/bright", 12.0f}}) {
    records.push_back(Record(kKindComet, name));
    records.back().h = h;
  }
  UseDatabase(records);
  Start();
  formtest::Open(kOrbitAssistantFormId);
  // The names drawn in the list, by their row.
  const Rect list = GetWindowRect(formtest::Control(kOrbitMagList));
  std::map<int, std::string> rows;
  for (const TextDrawn& t : everypage::TextsDrawnDuring([] { formtest::Pick(kOrbitPageTrigger, kOrbitPageList, 4); }))
    if (t.text.rfind("C/", 0) == 0 && t.cell.top >= list.top && t.cell.bottom <= list.bottom) rows[t.cell.top] = t.text;
  std::vector<std::string> names;
  for (const auto& [top, name] : rows) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"C/bright", "C/middle", "C/faint"}));
  ASSERT_EQ(cometMagList.size(), 3u);
  EXPECT_LT(cometMagList[0].magnitude, cometMagList[1].magnitude);
  EXPECT_LT(cometMagList[1].magnitude, cometMagList[2].magnitude);
}

// A Best Dates list with nothing to show says why instead of an empty box:
// Halley's perihelion of 1986 is behind the program's date.
TEST_F(OrbitTest, AnEmptyBestDatesListSaysWhy) {
  CometRecord halley = Record(kKindComet, "1P/Halley");
  halley.perihelionYear = 1986;
  UseDatabase({halley});
  Start();
  formtest::Open(kOrbitAssistantFormId);
  const std::vector<std::string> rows = MagListRows(3);
  EXPECT_TRUE(cometMagList.empty());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "No perihelion from a month ago on."), rows.end())
      << ::testing::PrintToString(rows);
}

// The empty lists' reasons stand whole inside the list, at 96 and 192 dpi.
TEST_F(OrbitTest, AnEmptyListsReasonFitsItsBox) {
  CometRecord halley = Record(kKindComet, "1P/Halley");
  halley.perihelionYear = 1986;
  halley.h = 30;  // too faint for the Brightest list too
  UseDatabase({halley});
  for (int dpi : {96, 192})
    for (int page : {3, 4}) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, page " << page);
      Start(dpi);
      formtest::Open(kOrbitAssistantFormId);
      const Rect list = GetWindowRect(formtest::Control(kOrbitMagList));
      int reasons = 0;
      for (const auto& t : everypage::TextsDrawnDuring([page] { formtest::Pick(kOrbitPageTrigger, kOrbitPageList, page); }))
        if (t.text.rfind("No ", 0) == 0) {
          ++reasons;
          EXPECT_LE(t.cell.right, list.right - 1) << t.text;
          EXPECT_LE(t.cell.right, t.clip.right) << t.text;
        }
      EXPECT_GT(reasons, 0);
      StopProgram();
    }
}

// The Brightest and Best Dates lists tell apart two pieces of one comet
// whose names they must shorten: the second piece's row still ends in its
// letter (the comet popup shows the first one).
TEST_F(OrbitTest, TheMagnitudeListsKeepShortenedNamesApart) {
  UseDatabase({Record(kKindComet, "73P/Schwassmann-Wachmann-B"), Record(kKindComet, "73P/Schwassmann-Wachmann-C")});
  for (int dpi : {96, 192})
    for (int page : {3, 4}) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, page " << page);
      Start(dpi);
      formtest::Open(kOrbitAssistantFormId);
      ASSERT_EQ(GetActiveFormId(), kOrbitAssistantFormId);
      bool second = false;
      std::vector<std::string> names;
      for (const std::string& text : MagListRows(page))
        if (text.rfind("73P/", 0) == 0) {
          names.push_back(text);
          second = second || text.back() == 'C';
        }
      ASSERT_EQ(cometMagList.size(), 2u);
      EXPECT_TRUE(second) << ::testing::PrintToString(names);
      StopProgram();
    }
}

// The Sky View's foot line says its clock time is local, before the
// sidereal time.
TEST_F(OrbitTest, SkyViewDateLineSaysItsTimeIsLocal) {
  Start();
  SetOrbitPage(1);
  std::string line;
  for (const auto& t : everypage::TextsDrawnDuring([] { formtest::Open(kOrbitAssistantFormId); }))
    if (t.text.find("LST:") != std::string::npos) line = t.text;
  char expected[32];
  std::snprintf(expected, sizeof expected, "%02d:%02d LT  LST:", curHour, curMinute);
  EXPECT_NE(line.find(expected), std::string::npos) << line;
}

TEST_F(OrbitTest, SkyViewDragStopsAtTheZenithAndASmallMoveIsATap) {
  Start();
  SetOrbitPage(1);
  formtest::Open(kOrbitAssistantFormId);
  const float azimuth = skyAzimuth, altitude = skyAltitude;
  EXPECT_TRUE(WithinTapThreshold(3, 3));
  EXPECT_FALSE(WithinTapThreshold(4, 0));
  Pen(WM_LBUTTONDOWN, 120, 150);
  Pen(WM_MOUSEMOVE, 123, 153);
  EXPECT_EQ(skyAzimuth, azimuth);
  EXPECT_EQ(skyAltitude, altitude);
  Pen(WM_MOUSEMOVE, 120, 250);
  Pen(WM_MOUSEMOVE, 120, 300);
  EXPECT_EQ(skyAltitude, 90.0f);
  Pen(WM_LBUTTONUP, 120, 300);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kOrbitAssistantFormId);
}

TEST_F(OrbitTest, DataPageNewSaveImportAndDelete) {
  Start();
  SetOrbitPage(5);
  SetOrbitComet(2);  // (1) Ceres
  formtest::Open(kOrbitAssistantFormId);
  EXPECT_EQ(orbitElementMode, 0);
  EXPECT_TRUE(IsWindowVisible(formtest::Control(kOrbitAsteroidMode)));
  EXPECT_FALSE(IsWindowVisible(formtest::Control(kOrbitNameField)));
  formtest::Tap(kOrbitNew);
  EXPECT_EQ(orbitCometIndex, -1);
  EXPECT_EQ(orbitElementMode, 0);  // still an asteroid, with Ceres's a
  EXPECT_STREQ(GetPopupCtl(GetActiveForm(), kOrbitCometTrigger)->label, "<New>");
  EXPECT_EQ(formtest::Text(kOrbitDistanceField), "2.50000");
  ASSERT_TRUE(IsWindowVisible(formtest::Control(kOrbitNameField)));
  formtest::Type(kOrbitNameField, "(99) Mine");
  formtest::Type(kOrbitYearField, "2024");
  formtest::Type(kOrbitMonthField, "10");
  formtest::Type(kOrbitDayField, "15.75");
  formtest::Type(kOrbitEField, "1");
  formtest::Tap(kOrbitSave);
  ASSERT_EQ(NumComets(), 4);
  EXPECT_EQ(orbitCometIndex, 0);
  CometRecord saved;
  ASSERT_EQ(GetCometData(3, &saved), 1);
  EXPECT_STREQ(saved.name, "(99) Mine");
  EXPECT_FLOAT_EQ(saved.q, 0.0f);
  EXPECT_EQ(saved.reserved2, kUserCometMark);

  // An import keeps the user's record.
  formtest::ClearAlerts();
  formtest::Tap(kOrbitImport);
  EXPECT_TRUE(formtest::AlertShown("5 record(s) imported.\n0 line(s) skipped"));
  const std::vector<std::string> names = StoredNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "(99) Mine"), names.end());

  // Deleting the last record selects the new last.
  SetOrbitComet(NumComets() - 1);
  OrbitFormUpdate(orbitCometIndex);
  const int before = NumComets();
  formtest::Tap(kOrbitDelete);
  EXPECT_EQ(NumComets(), before - 1);
  EXPECT_EQ(orbitCometIndex, before - 2);
}

TEST_F(OrbitTest, ImportWithoutANetworkChangesNothing) {
  Start();
  std::snprintf(prefs.dataServerUrl, sizeof prefs.dataServerUrl, "%s", "http://127.0.0.1:9/");  // a data server that cannot be reached
  const std::vector<uint8_t> before = Stored();
  SetOrbitPage(5);
  formtest::Open(kOrbitAssistantFormId);
  formtest::ClearAlerts();
  formtest::Tap(kOrbitImport);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"The data server http://127.0.0.1:9/ can't be reached: the connection was refused (no server listens there).\nThis feature needs it."});
  EXPECT_TRUE(Requested().empty());
  EXPECT_EQ(Stored(), before);
}

// The ephemeris table at 96 and 192 dpi: its headings and its last column
// end inside the screen, whose last columns keep each row's band colour; the
// page popup shows "Best Dates" whole.
TEST_F(OrbitTest, TheEphemerisTableEndsInsideTheScreen) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    Start(dpi);
    SetOrbitPage(2);
    SetOrbitComet(0);
    formtest::Open(kOrbitAssistantFormId);
    Rect screen = GetWindowRect(currentFormWnd);
    screen.right = screen.left + GetSystemMetrics(SM_CXSCREEN);
    const int x = screen.right - 2 * dpi / 96, s = dpi / 96;
    EXPECT_EQ(formtest::ColoursIn(Rect{x, screen.top + 43 * s, screen.right, screen.top + 58 * s}), 1) << "headings";
    for (int row = 0; row < 10; ++row) {
      const int y = screen.top + (58 + 20 * row) * s;
      EXPECT_EQ(formtest::ColoursIn(Rect{x, y, screen.right, y + 20 * s}), 1) << "row " << row;
    }
    // The page popup shows its longest name whole: its last columns stay bare.
    formtest::Pick(kOrbitPageTrigger, kOrbitPageList, 3);
    ASSERT_EQ(orbitPage, 3);
    const Rect trigger = GetWindowRect(formtest::Control(kOrbitPageTrigger));
    EXPECT_EQ(formtest::ColoursIn(Rect{trigger.right - 2 * s, trigger.top, trigger.right, trigger.bottom}), 1)
        << "\"Best Dates\" is cut";
    EXPECT_LE(trigger.right, GetWindowRect(formtest::Control(kOrbitInfo)).left);
    StopProgram();
  }
}

// The ephemeris of a comet far out (34 AU) keeps its columns apart: the
// constellation and the distance do not run together ("Hya34.246").
TEST_F(OrbitTest, TheEphemerisColumnsStandApartForAFarComet) {
  CometRecord far = Record(kKindComet, "C/2014 UN271 (Bernardinelli-Bernstein)");
  far.q = 34.0f;
  far.e = 0.3f;
  UseDatabase({far});
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    Start(dpi);
    SetOrbitPage(2);
    SetOrbitComet(0);
    const auto drawn = everypage::TextsDrawnDuring([] { formtest::Open(kOrbitAssistantFormId); });
    int rows = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
      for (size_t j = 0; j < drawn.size(); ++j) {
        const auto &a = drawn[i], &b = drawn[j];
        if (i == j || a.surface != b.surface || a.cell.top != b.cell.top || a.cell.left > b.cell.left) continue;
        if (b.text.find('.') != std::string::npos && a.text.size() == 3 && std::isalpha(static_cast<unsigned char>(a.text[0])) &&
            b.cell.left - a.cell.right < 3 * dpi / 96 && b.cell.left >= a.cell.left) {
          ADD_FAILURE() << "\"" << a.text << "\" runs into \"" << b.text << "\"";
        }
        if (a.text.size() == 3 && b.text.find('.') != std::string::npos && std::strtod(b.text.c_str(), nullptr) > 30.0) ++rows;
      }
    EXPECT_GT(rows, 0) << "no distance beyond 30 AU drawn";
    StopProgram();
  }
}

// The 3D view at 96 and 192 dpi: the names drawn never overlap and stay
// inside the diagram, and the double-density display shows the same scene
// twice as large, so that its names, twice as large, fit as they do at 96.
TEST_F(OrbitTest, TheThreeDViewNamesItsObjectsWithoutOverlapAtEveryScale) {
  std::vector<OrbitLabelBox> at96;
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    Start(dpi);
    SetOrbitPage(0);
    SetOrbitComet(0);
    formtest::Open(kOrbitAssistantFormId);
    const std::vector<OrbitLabelBox> boxes = orbitLabelBoxes;
    ASSERT_GE(boxes.size(), 3u);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const OrbitLabelBox& a = boxes[i];
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= width && a.y + a.height <= height) << i;
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const OrbitLabelBox& b = boxes[j];
        EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
            << i << " and " << j;
      }
    }
    if (dpi == 96) {
      at96 = boxes;
    } else {
      ASSERT_EQ(boxes.size(), at96.size());
      // Each name stands where twice its place at 96 is.
      for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_NEAR(boxes[i].x, 2 * at96[i].x, 4) << i;
        EXPECT_NEAR(boxes[i].y, 2 * at96[i].y, 4) << i;
      }
    }
    StopProgram();
  }
}

TEST_F(OrbitTest, Screenshots) {
  const char* const pages[] = {"3dview", "skyview", "ephemeris", "bestdates", "brightest", "data"};
  for (int page = 0; page < 6; ++page) {
    formtest::Screenshot("orbit", pages[page], [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
      StartIn(mode);
      SetOrbitPage(page);
      SetOrbitComet(0);
      formtest::Open(kOrbitAssistantFormId);
    });
  }
}

TEST_F(OrbitTest, AnEmptyDatabaseOpensQuietlyAndOffersNewAndImport) {
  UseDatabase({});
  Start();
  formtest::ClearAlerts();
  for (int page = 0; page < 6; ++page) {
    formtest::Open(kOrbitAssistantFormId);
    formtest::Pick(kOrbitPageTrigger, kOrbitPageList, page);
    EXPECT_EQ(orbitPage, page);
  }
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{});
  EXPECT_TRUE(IsWindowVisible(formtest::Control(kOrbitNew)));
  EXPECT_TRUE(IsWindowVisible(formtest::Control(kOrbitImport)));
  formtest::Tap(kOrbitImport);
  EXPECT_EQ(NumComets(), 5);
}

}  // namespace

// The 3D view from the starting angles looks down on the ecliptic from the
// north (its y axis up) at 2^zoom = 32 pixels per AU. A comet of q = 1 AU,
// e = 0.5 and perihelion 90 degrees from the node in the ecliptic has its
// perihelion 1 AU up from the Sun, its aphelion 3 AU down and the ends of its
// minor axis (b = 2 sqrt(0.75) AU) 1 AU below the Sun; a parabolic comet with
// the perihelion on the x axis reaches 2q up and down at right angles to it
// (the latus rectum); a hyperbolic one (e 1.5) has no orbit line.
TEST_F(OrbitTest, TheThreeDViewDrawsKnownOrbitsOnTheirPixels) {
  Start();
  struct Case {
    const char* what;
    float e, peri;
    std::vector<std::pair<double, double>> onOrbit;  // AU: x right, y up from the Sun
  };
  const double b = 2 * std::sqrt(0.75);
  const std::vector<Case> cases = {
      {"ellipse", 0.5f, 90, {{0, 1}, {0, -3}, {b, -1}, {-b, -1}}},
      {"parabola", 1.0f, 0, {{1, 0}, {0, 2}, {0, -2}}},
      {"hyperbola", 1.5f, 0, {}},
  };
  int error = 0;
  DrawWindow* window = CreateDibWindow(400, 400, 16, &error);
  ASSERT_NE(window, nullptr);
  const Rectangle rect{0, 0, 400, 400};
  const int cx = 200, cy = 200;
  // Red of the selected object's orbit within a pixel of (x, y).
  auto red = [&](double x, double y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const ColorRef c = PixelToColorRef(GetSurfacePixel(window->bitmap, static_cast<int>(std::lround(x)) + dx,
                                                           static_cast<int>(std::lround(y)) + dy));
        if (ColorRefRed(c) > 100 && ColorRefGreen(c) == 0 && ColorRefBlue(c) == 0) return true;
      }
    return false;
  };
  const float planets[11][3] = {};
  for (const Case& c : cases) {
    CometRecord comet = Record(kKindComet, c.what);
    comet.q = 1.0f, comet.e = c.e, comet.peri = c.peri, comet.node = 0, comet.incl = 0;
    Orbit3DObject scene[kOrbit3DCount];
    BuildOrbit3DScene(&comet, 2460374.5, planets, 5, scene);
    DrawOrbitDiagram(window, &rect, scene, 2, 0, 0, 0, 5);
    for (const auto& [x, y] : c.onOrbit)
      EXPECT_TRUE(red(cx + 32 * x, cy - 32 * y)) << c.what << " misses (" << x << ", " << y << ") AU";
    // Half-way between the Sun and the perihelion lies inside every orbit.
    const double px = c.peri == 90 ? 0 : 16, py = c.peri == 90 ? -16 : 0;
    EXPECT_FALSE(red(cx + px, cy + py)) << c.what;
    if (c.onOrbit.empty()) {
      EXPECT_FALSE(red(cx + 32, cy)) << c.what << " draws an orbit line";
      continue;
    }
    // Turned by the stylus, the comet's place (from its elements, drawn by
    // its icon) stays on its orbit line, which passes out of the icon.
    comet.incl = 40, comet.node = 70;
    BuildOrbit3DScene(&comet, 2460600.5, planets, 5, scene);
    DrawOrbitDiagram(window, &rect, scene, 2, 60, 0, 30, 5);
    double view[9];
    ViewMatrix(60, 0, 30, view);
    int x = 0, y = 0;
    ProjectOrbitPoint(view, scene[1].pos, 5, cx, cy, &x, &y);
    int near = 0;
    for (int dy = -12; dy <= 12; dy += 3)
      for (int dx = -12; dx <= 12; dx += 3) near += red(x + dx, y + dy);
    EXPECT_GT(near, 0) << c.what << " turned: the place at " << x << ", " << y << " is off the orbit";
  }
  DeleteDrawWindow(window);
}

// A tap outside an open list closes it and leaves the screen as it was: the
// title (the way back), its buttons and the page stay drawn, on every page
// and at both densities.
TEST_F(OrbitTest, ATapOutsideAnOpenListLeavesTheScreenAsItWas) {
  for (int dpi : {96, 192}) {
    Start(dpi);
    for (int page = 0; page < 6; ++page) {
      SetOrbitPage(page);
      formtest::Open(kOrbitAssistantFormId);
      for (int trigger : {kOrbitPageTrigger, kOrbitCometTrigger, kOrbitFovTrigger, kOrbitStepTrigger}) {
        if (!IsWindowVisible(formtest::Control(trigger)) || PaintOnly(trigger)) continue;
        SCOPED_TRACE(testing::Message() << dpi << " dpi, page " << page << ", trigger " << trigger);
        const std::vector<uint16_t> before = Framebuffer()->memory;
        InjectTapOn(formtest::Control(trigger));
        InjectTap(SX(3), SY(150), 10);  // on the page, below every list
        RunUntilIdle();
        ASSERT_EQ(GetActiveFormId(), kOrbitAssistantFormId);
        EXPECT_FALSE(IsWindowVisible(formtest::Control(trigger + 1)));
        const std::vector<uint16_t>& after = Framebuffer()->memory;
        size_t differ = 0;
        for (size_t k = 0; k < before.size() && k < after.size(); ++k) differ += before[k] != after[k];
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(formtest::ColoursIn(kOrbitTitle), 1);
      }
      formtest::Open(kHomeFormId);
    }
    StopProgram();
  }
}

// The comet list is long: a name typed in its drop-down list finds the comet
// (rows drawn by the form, not texts of the list), Home and End go to its
// ends, Return takes the row and Escape keeps the comet shown.
TEST_F(OrbitTest, TheCometListFindsATypedNameAndGoesToItsEnds) {
  UseDatabase({Record(kKindComet, "2P/Encke"), Record(kKindComet, "C/2023 A3 (Tsuchinshan-ATLAS)"),
               Record(kKindComet, "12P/Pons-Brooks"), Record(kKindComet, "1P/Halley"),
               Record(kKindComet, "C/2020 F3 (NEOWISE)"), Record(kKindMinorPlanet, "(1) Ceres")});
  Start();
  formtest::Open(kOrbitAssistantFormId);
  const std::vector<std::string> names = StoredNames();
  const auto at = [&](const std::string& name) {
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  };
  ASSERT_EQ(at("1P/Halley") < static_cast<int>(names.size()), true);
  HWND trigger = formtest::Control(kOrbitCometTrigger);
  struct Case {
    const char* typed;
    int key;  // a key before the last one, or 0
    int last;
    int expected;
  } cases[] = {
      {"1p", 0, VK_RETURN, at("1P/Halley")},
      {"12", 0, VK_RETURN, at("12P/Pons-Brooks")},
      {"c/2020", 0, VK_RETURN, at("C/2020 F3 (NEOWISE)")},
      {"", VK_END, VK_RETURN, static_cast<int>(names.size()) - 1},
      {"", VK_HOME, VK_RETURN, 0},
      {"(1", 0, VK_ESCAPE, 0},  // Escape closes the list and keeps the comet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    AdvanceTime(1500);  // a new search
    InjectTapOn(trigger);
    InjectText(c.typed);
    if (c.key != 0) InjectKey(c.key);
    InjectKey(c.last);
    RunUntilIdle();
    AdvanceTime(200);
    EXPECT_FALSE(IsWindowVisible(formtest::Control(kOrbitCometList)));
    EXPECT_EQ(orbitCometIndex, c.expected);
  }
}
