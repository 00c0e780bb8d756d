// The program's stop keeps what the user had: the values of an open
// preference page, the preferences and the observing list, each failure said
// with its file, the system's reason and what was kept; a damaged list of the
// last run is said and set aside; a box open over a page, or a download that
// hangs, does not hold the stop back or break it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "state/alert.h"
#include "state/formids.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/prefpages.h"
#include "app/prefpages2.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "assist/ui/orbit_update.h"
#include "catalog/bytes.h"
#include "catalog/dbfile.h"
#include "catalog/listfile.h"
#include "catalog/selection.h"
#include "catalog/selection_record.h"
#include "chart/chartform.h"
#include "drawing/draw.h"
#include "main/program.h"
#include "platform/fs/fs.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/forms/harness.h"
#include "tests/support/program_user.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// A list file as the program writes it: the header and the records.
std::vector<uint8_t> ListFile(const std::vector<SelectionRecord>& records) {
  std::vector<uint8_t> bytes(kListHeaderSize + records.size() * kSelectionRecordSize, 0);
  std::memcpy(bytes.data() + 4, "last_list", 9);
  ::PutI32(bytes.data() + 44, 2024);
  ::PutI32(bytes.data() + 48, 3);
  ::PutI32(bytes.data() + 52, 5);
  ::PutI32(bytes.data() + 56, 21);
  ::PutI32(bytes.data() + 60, 30);
  ::PutI32(bytes.data() + 64, static_cast<int32_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i)
    SelectionRecordToBytes(records[i], bytes.data() + kListHeaderSize + i * kSelectionRecordSize);
  return bytes;
}

std::vector<SelectionRecord> Stars(int count) {
  std::vector<SelectionRecord> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::snprintf(out[i].label, sizeof out[i].label, "Star %d", i + 1);
    out[i].number = i + 1;
    out[i].ra = 0.5f * static_cast<float>(i);
    out[i].dec = -40.0f + 3.0f * static_cast<float>(i);
  }
  return out;
}

// The databases the home form's first paint asks for and a star catalog,
// each with one blank record.
void WriteStubDatabases(const std::string& home) {
  const struct {
    const char* file;
    const char type[5];
    uint32_t version, recordSize;
  } databases[] = {{"noctivane_default_stars.ppc", "pl01", 0, 44},
                   {"noctivane_obj_18k.ppc", "pl00", 26, 44},
                   {"noctivane_moon.ppc", "pl08", 24, 44},
                   {"noctivane_hip_16k.ppc", "pl02", 0, 42 * 12}};
  for (const auto& d : databases) {
    std::vector<uint8_t> bytes(16 + d.recordSize, 0);
    DbHeaderToBytes({d.version, DbTypeCode(d.type), 1, d.recordSize}, bytes.data());
    WriteFile(home + "/data/" + d.file, bytes);
  }
}

class StopTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteStubDatabases(root_ + "/home");
  }
  std::string ListPath() const { return root_ + "/home/userlists/last_list.lst"; }
};

// Leaving a page takes over its values; so does the stop (the window closed,
// SIGTERM: both come as the program's Quit) with the page still open.
TEST_F(StopTest, TheOpenPreferencePagesValuesAreSavedByTheStop) {
  struct Case {
    const char* what;
    int form, trigger, list, before, chosen;
    int32_t* pref;
  } cases[] = {
      {"3/7 Background White -> Black", kPref3FormId, kBackgroundTrigger, kBackgroundList, 2, 0,
       &prefs.chartBackground},
      {"3/7 Card Catalog Hipparcos 16K -> No expansion card", kPref3FormId, kCardCatalogTrigger, kCardCatalogList, 1,
       0, &prefs.starCatalog},
      {"1/7 Correction Geocentric -> Topo + Refract", kPref1FormId, kCorrectionTrigger, kCorrectionList, 0, 3,
       &prefs.correctionMode},
      {"4/7 objects at 180 degrees All -> <5", kPref4FormId, kZoomObjectTriggers[0], kZoomObjectTriggers[0] + 1, 0,
       3, &prefs.zoomObjectLimit[0]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *c.pref = c.before;
    StartProgram();
    ASSERT_EQ(*c.pref, c.before) << "the start changed it";
    formtest::Open(c.form);
    formtest::Pick(c.trigger, c.list, c.chosen);
    StopProgram();
    ASSERT_EQ(LoadPrefs(), 2096);
    EXPECT_EQ(*c.pref, c.chosen);
  }
  EXPECT_TRUE(formtest::Alerts().empty()) << formtest::Alerts().front();
}

// A stop that comes while a box (an information box, a question, a text
// entry box, a popup list) is open over a preference page ends the program:
// the box's own loop passes the stop on, nothing more is done on the page
// once the stop began, and no developers' message comes.
bool boxSeen = false;
// The stop comes from outside while the box is up: the front end posts the
// program's Quit, which the box's loop takes.
void StopFromOutside() {
  if (boxSeen || !IsWindow(mainWindow)) return;
  boxSeen = true;
  PostMessage(mainWindow, WM_COMMAND, static_cast<WPARAM>(cmdQuit), 0);
}
WndProc listProc = nullptr;

TEST_F(StopTest, AStopWithABoxOpenOverEachPreferencePageEndsTheProgram) {
  struct Case {
    int form;
    int control;  // what opens the box
  } cases[] = {{kPref1FormId, 1485},           {kPref2FormId, 1488}, {kPref3FormId, 1469},
               {kPref4FormId, kZoomObjectTriggers[0]}, {kPref5FormId, kTelradField1}, {kPref6FormId, 1492},
               {kPref7FormId, kClearButton}};
  const int reports = InternalReportCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    StartProgram();
    boxSeen = false;
    SetMessageBoxHandler([](const char* title, const char* text, BoxButtons buttons) {
      StopFromOutside();
      return WindowedMessageBox(title, text, buttons);
    });
    HWND page = formtest::Open(c.form);
    ASSERT_NE(page, nullptr);
    // The popup list and the text entry box: the stop comes at their first paint.
    if (c.form == kPref4FormId) {
      listProc = SubclassWindow(GetDlgItem(page, c.control + 1), [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT && IsWindowVisible(h)) StopFromOutside();
        return CallWindowProc(listProc, h, m, w, l);
      });
    }
    uitest::User user({{"the text entry box", [page] {
                          HWND front = GetActiveWindow();
                          return front != nullptr && front != page && GetDlgItem(front, 137) != nullptr;
                        },
                        [] { StopFromOutside(); }}});
    formtest::Tap(c.control);
    for (int i = 0; i < 50 && IsWindow(mainWindow); ++i) AdvanceTime(100);
    EXPECT_TRUE(boxSeen);
    EXPECT_FALSE(IsWindow(mainWindow)) << "the program still runs";
    SetMessageBoxHandler(nullptr);
    StopProgram();
    EXPECT_EQ(InternalReportCount(), reports);
  }
}

// The same with the Sky Chart's position input box up: the box's controls
// go with it, and the chart closed after it finds none left registered.
TEST_F(StopTest, AStopWithThePositionBoxUpLeavesNoControlRegistered) {
  const int reports = InternalReportCount();
  StartProgram();
  boxSeen = false;
  HWND chart = formtest::Open(kSkyChartFormId);
  ASSERT_NE(chart, nullptr);
  uitest::User user({{"the position box", [chart] {
                        HWND front = GetActiveWindow();
                        return front != nullptr && front != chart && GetDlgItem(front, 2957) != nullptr;
                      },
                      [] { StopFromOutside(); }}});
  formtest::Tap(chartRaDecInputButton);
  for (int i = 0; i < 50 && IsWindow(mainWindow); ++i) AdvanceTime(100);
  EXPECT_TRUE(boxSeen);
  EXPECT_FALSE(IsWindow(mainWindow)) << "the program still runs";
  StopProgram();
  EXPECT_EQ(InternalReportCount(), reports);
}

// A save that fails at the stop is said with its file, the system's reason
// and what the file still holds; the old file is left whole.
TEST_F(StopTest, FailedSavesAtTheStopSayEachFileTheReasonAndWhatWasKept) {
  // A full disk: no file grows beyond 1000 bytes (the preferences take 2096,
  // the list of 20 stars 1588). The files saved before stay as they were.
  WriteFile(ListPath(), ListFile(Stars(20)));
  StartProgram();
  ASSERT_EQ(selectionRecordCount, 20);
  const std::vector<uint8_t> prefsBefore = ReadFile(prefsPath_), listBefore = ReadFile(ListPath());
  selectionRecordCount = 18;  // the user's list changed
  prefs.chartBackground = 1;
  formtest::ClearAlerts();
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1000;
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  StopProgram();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(formtest::Alerts(),
            (std::vector<std::string>{
                "The preferences could not be saved to " + prefsPath_ +
                    ": File too large.\nThe file keeps the preferences saved before; the changes since are not saved.",
                "The observing list could not be saved to " + ListPath() +
                    ": File too large.\nThe file keeps the list saved before; the changes since are not saved."}));
  EXPECT_EQ(ReadFile(prefsPath_), prefsBefore);
  EXPECT_EQ(ReadFile(ListPath()), listBefore);

  // Folders that cannot be made (a file stands in their place): nothing was
  // saved there before.
  StartProgram();
  const std::string blocked = Path("blocked");
  WriteFile(blocked, {1});
  SetPrefsFilePath(blocked + "/noctivane/prefs.bin");
  fs::remove_all(root_ + "/home/userlists");
  WriteFile(root_ + "/home/userlists", {1});
  formtest::ClearAlerts();
  // Standard error keeps every failure of the stop too: a stop from a signal
  // may end before its boxes are seen.
  testing::internal::CaptureStderr();
  StopProgram();
  const std::string onStderr = testing::internal::GetCapturedStderr();
  SetPrefsFilePath(prefsPath_);
  const std::vector<std::string> said = {
      "The preferences could not be saved to " + blocked +
          "/noctivane/prefs.bin: Not a directory.\nNo preferences were saved before: the next start uses the defaults.",
      "The observing list could not be saved to " + ListPath() + ": Not a directory.\nNo list was saved there before."};
  EXPECT_EQ(formtest::Alerts(), said);
  for (std::string line : said) {
    line.replace(line.find('\n'), 1, " ");
    EXPECT_NE(onStderr.find("noctivane: " + line + "\n"), std::string::npos) << line << "\nin: " << onStderr;
  }
  fs::remove(root_ + "/home/userlists");
}

// The list of the last run, damaged, is said once with its path and the
// reason, kept beside it as last_list.lst.bad, and the program starts with an
// empty list, which the stop saves.
TEST_F(StopTest, ADamagedListOfTheLastRunIsSaidSetAsideAndTheListStartsEmpty) {
  std::mt19937 rng(7);
  std::vector<uint8_t> random = ListFile(Stars(6));
  for (size_t i = kListHeaderSize; i < random.size(); ++i) random[i] = static_cast<uint8_t>(rng());
  std::vector<uint8_t> cut = ListFile(Stars(6));
  cut.resize(cut.size() - 30);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"a cut header", std::vector<uint8_t>(40, 0), "its header is cut"},
      {"cut records", cut, "its records are cut"},
      {"random records", random, "its records are not those of a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(ListPath() + ".bad");
    WriteFile(ListPath(), c.bytes);
    formtest::ClearAlerts();
    StartProgram();
    EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"The observing list " + ListPath() + " is damaged: " +
                                                           c.reason +
                                                           ".\nIt has been kept beside it as last_list.lst.bad; the "
                                                           "list starts empty."});
    EXPECT_EQ(selectionRecordCount, 0);
    EXPECT_EQ(ReadFile(ListPath() + ".bad"), c.bytes);
    StopProgram();
    // The next start finds the empty list the stop saved, and says nothing.
    formtest::ClearAlerts();
    StartProgram();
    EXPECT_TRUE(formtest::Alerts().empty()) << formtest::Alerts().front();
    EXPECT_EQ(selectionRecordCount, 0);
    StopProgram();
  }
  // An intact list comes back whole.
  WriteFile(ListPath(), ListFile(Stars(4)));
  StartProgram();
  ASSERT_EQ(selectionRecordCount, 4);
  EXPECT_STREQ(selectionPtr[3].label, "Star 4");
  selectionRecordCount = 0;  // the user cleared it
  StopProgram();
  StartProgram();
  EXPECT_EQ(selectionRecordCount, 0);
}

// ---- a stop during a slow download, through the program's own main -------------------

// A server that answers the comet list one byte a second, and the
// connection check at once.
class TricklingServer {
 public:
  TricklingServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 16);
    thread_ = std::thread([this] { Run(); });
  }
  ~TricklingServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::atomic<bool> trickling{false};

 private:
  void Run() {
    std::vector<std::thread> clients;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      clients.emplace_back([this, c] {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
          pollfd q{c, POLLIN, 0};
          if (stop_ || poll(&q, 1, 50) < 0) break;
          if (q.revents == 0) continue;
          const ssize_t n = recv(c, buffer, sizeof buffer, 0);
          if (n <= 0) break;
          request.append(buffer, static_cast<size_t>(n));
        }
        if (request.find("/comets") != std::string::npos) {
          const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n";
          send(c, head.data(), head.size(), MSG_NOSIGNAL);
          trickling = true;
          for (int i = 0; i < 600 && !stop_; ++i) {
            if (i % 10 == 0 && send(c, "C", 1, MSG_NOSIGNAL) != 1) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
        } else {
          const std::string ok = "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n";
          send(c, ok.data(), ok.size(), MSG_NOSIGNAL);
        }
        close(c);
      });
    }
    for (std::thread& t : clients) t.join();
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// SIGTERM while the comets come one byte a second: the download ends as
// Cancel ends it, and the program saves and ends within 2 s.
// The program runs through its own main: what it leaves (its forms, the
// modules' services) goes as after any program of the harness.
class StopInTheDesktopWindow : public AppTest {
 protected:
  void TearDown() override {
    ResetProgramState();
    AppTest::TearDown();
  }
};
TEST_F(StopInTheDesktopWindow, SigtermDuringASlowDownloadEndsTheDownloadAndTheProgramWithinTwoSeconds) {
  TricklingServer server;
  WriteStubDatabases(Path("home"));
  LoadPrefsFromBytes(nullptr, 0);
  std::strcpy(currentLocation.name, "Lyon");
  SetLocationLatitude(45.75f);
  currentLocation.longitude = -4.85f;
  currentLocation.gmtOffset = 60;
  // Every address the sync may ask goes to the local server; the comets come first.
  for (char* url : {prefs.iridiumUrl, prefs.satelliteUrl, prefs.dataUrl})
    std::snprintf(url, kUrlSize, "%s", server.Url("/data/").c_str());
  std::snprintf(prefs.cometUrl, sizeof prefs.cometUrl, "%s", server.Url("/comets.txt").c_str());
  const std::string elementServer = elementServerBase;
  elementServerBase = server.Url("");
  const time_t clock = time(nullptr);
  tm local{};
  localtime_r(&clock, &local);
  DefaultAsteroidUrl(prefs.asteroidUrl, sizeof prefs.asteroidUrl, local.tm_year + 1900);
  std::snprintf(prefs.dataServerUrl, sizeof prefs.dataServerUrl, "%s", server.Url("/").c_str());
  prefs.chartBackground = 1;
  ASSERT_TRUE(SavePrefs());
  firstRunPending = 0;  // a stored value, not a first run
  const std::vector<uint8_t> before = ReadFile(prefsPath_);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  SetPrefsFilePath("");
  ASSERT_EQ(PrefsFilePath(), prefsPath_);
  platform::ResetClock();  // the desktop window runs on the system's clock

  // The user opens the home form's settings list and chooses the sync.
  uitest::User user({
      {"the home form", [] {
         // What the start may say is closed with Return.
         if (OpenMessageBoxWindow() != nullptr) {
           InjectKey(VK_RETURN);
           return false;
         }
         return GetActiveFormId() == kHomeFormId && IsWindow(currentFormWnd);
       },
       // The list's loop takes no timers: the row is tapped right after the
       // trigger, where the open list shows it.
       [] {
         HWND list = GetDlgItem(currentFormWnd, homeSettingsList);
         for (int row = 0; row < ListViewGetItemCount(list); ++row) {
           char text[64] = "";
           ListViewGetItemText(list, row, text, sizeof text);
           if (std::strcmp(text, "Sync Comet & Sat.") != 0) continue;
           ListViewEnsureVisible(list, row, false);
           Rect r;
           if (!ListViewGetItemRect(list, row, &r)) continue;
           InjectTapOn(GetDlgItem(currentFormWnd, homeSettingsTrigger));
           const Point p = ClientToScreen(list, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
           InjectTap(p.x, p.y, 50);
         }
       }},
  });
  std::atomic<bool> ended{false};
  std::atomic<double> signalled{0}, endedAt{0};
  const auto start = std::chrono::steady_clock::now();
  auto now = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  std::thread signaller([&] {
    while (!server.trickling && !ended && now() < 60) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the download box is up
    signalled = now();
    kill(getpid(), SIGTERM);
    for (int i = 0; i < 1000 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended) {
      std::fprintf(stderr, "the program did not end within 20 s of SIGTERM during the download\n");
      std::abort();
    }
  });
  std::string homeArg = Path("home");
  char* argv[] = {const_cast<char*>("noctivane"), const_cast<char*>("--home"), homeArg.data(), nullptr};
  const int code = NoctivaneMain(3, argv);
  endedAt = now();
  ended = true;
  signaller.join();
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("XDG_CONFIG_HOME");
  SetPrefsFilePath(prefsPath_);
  elementServerBase = elementServer;
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(user.Done()) << "the user still waits for " << user.Waiting();
  ASSERT_TRUE(server.trickling) << "the download never began";
  EXPECT_LT(endedAt - signalled, 2.0) << "from SIGTERM to the program's end";
  // The stop saved the preferences (the moment of the stop among them).
  EXPECT_NE(ReadFile(prefsPath_), before);
  ASSERT_EQ(LoadPrefs(), 2096);
  EXPECT_EQ(prefs.chartBackground, 1);
}

}  // namespace

namespace {

// How many times text occurs in said.
int Occurrences(const std::string& said, const std::string& text) {
  int n = 0;
  for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) ++n;
  return n;
}

}  // namespace

// The program run headless (its boxes written to standard error) to its first
// form and stopped, with a preference folder and a list folder that cannot be
// made: each failed save of the stop is said once on standard error.
TEST(RunningProgramStop, EachFailedSaveIsSaidOnceOnStandardError) {
  char pattern[] = "/tmp/noct-stop-XXXXXX";
  const std::string root = mkdtemp(pattern);
  fs::create_directories(root + "/run");
  fs::permissions(root + "/run", fs::perms::owner_all, fs::perm_options::replace);
  WriteFile(root + "/config", {1});               // no folder for the preferences
  WriteFile(root + "/home/userlists", {1});       // nor for the observing list
  const std::string command = "XDG_RUNTIME_DIR='" + root + "/run' XDG_CONFIG_HOME='" + root + "/config' '" +
                              NOCT_BINARY_DIR "/main/noctivane' --home '" + root + "/home' --screenshot '" + root +
                              "/first.png' 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) said.append(buffer, n);
  pclose(pipe);
  fs::remove_all(root);
  EXPECT_EQ(Occurrences(said, "The preferences could not be saved"), 1) << said;
  EXPECT_EQ(Occurrences(said, "The observing list could not be saved"), 1) << said;
}
