// A careless user on damaged data: the real program starts from a fresh
// program folder whose catalogs are damaged copies of the real ones (cut,
// garbage over records, NaN, infinite and huge floats in records, a header
// that lies, empty), and a driver does random
// user actions with a fixed seed: taps on controls, list rows, popup rows and
// the open area of a form, keys, drags, double taps, the wheel, the title
// (back), random Yes and No to questions. The driver is a timer, so it goes on
// inside the program's own message loops (dialogs, boxes) as a user would.
// After every action the program still runs (a Quit chosen from a menu is
// followed by a new start), no developers' message comes, and at the end the
// home form is reached through the titles.
//
// At random moments, also inside a box, a popup or a download, a stop comes
// from outside as the desktop front end passes on SIGTERM or a closed window
// (the program's Quit, and every loop ended a second later when the stop
// has not ended the program). After each stop the files hold what the user
// last had: the preferences and the observing list as they were when the
// program's main window went, byte for byte; then the program starts again.
//
// Each shard has its own seed; NOCT_RANDOM_USER_SEED replaces it (with
// --gtest_filter on one shard, the same run again) and
// NOCT_RANDOM_USER_ACTIONS the number of actions. Every action is written to
// standard error as it is done, so a run stopped by a sanitizer says what the
// last actions were.
//
// Nothing leaves the machine: every HTTP request goes to a stub on 127.0.0.1
// (as the proxy and as every server address), and the serial ports lead to
// devices that do not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/formids.h"
#include "state/prefs.h"
#include "app/customctl.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "app/startup.h"
#include "catalog/dbfile.h"
#include "catalog/listfile.h"
#include "catalog/selection.h"
#include "catalog/selection_record.h"
#include "app/prefs_store.h"
#include "platform/hooks.h"
#include "mkdata_real_fixture.h"
#include "platform/net/http.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/forms/harness.h"
#include "tests/support/http_server.h"
#include "tests/support/source_packages.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;


// The random users' own copy of the data build: the shared build is made
// again by whichever test program comes next under the shared lock, while
// the shards, which run side by side, only read this copy.
std::string RandomUserFolder() { return std::string(NOCT_BINARY_DIR) + "/tests/mkdata/random_user_data"; }
bool CopyForTheRandomUsers(const std::string& from) {
  std::error_code ec;
  const std::string to = RandomUserFolder();
  fs::remove_all(to, ec);
  fs::create_directories(to, ec);
  for (const char* folder : {"data", "img", "maps"}) {
    if (!fs::exists(from + "/" + folder)) continue;
    fs::copy(from + "/" + folder, to + "/" + folder, fs::copy_options::recursive, ec);
    if (ec) return false;
  }
  std::ofstream(to + "/.complete").put('\n');
  return true;
}

// Run first, alone under the shared lock (a ctest fixture): the data built
// and copied for the shards.
class RandomUserData : public MkdataReal {};
TEST_F(RandomUserData, IsBuiltAndCopiedBeforeTheShardsRun) { EXPECT_TRUE(CopyForTheRandomUsers(home)); }

// ---- the damaged program folder ---------------------------------------------------

enum class Damage { Intact, Cut, Garbage, BadHeader, Empty, Floats };
const char* DamageName(Damage d) {
  switch (d) {
    case Damage::Intact: return "intact";
    case Damage::Cut: return "cut";
    case Damage::Garbage: return "garbage over records";
    case Damage::BadHeader: return "bad header";
    case Damage::Empty: return "empty";
    case Damage::Floats: return "floats that are no number";
  }
  return "?";
}

void DamageFile(const fs::path& path, Damage damage, std::mt19937& rng) {
  std::vector<uint8_t> b = ReadFile(path.string());
  auto below = [&rng](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  switch (damage) {
    case Damage::Intact: return;
    case Damage::Empty: b.clear(); break;
    case Damage::Cut: b.resize(below(b.size())); break;
    case Damage::Garbage:
      for (int run = 0, runs = 1 + static_cast<int>(below(8)); run < runs && b.size() > kDbHeaderSize; ++run) {
        const size_t at = kDbHeaderSize + below(b.size() - kDbHeaderSize);
        const size_t length = std::min(b.size() - at, 1 + below(300));
        for (size_t i = 0; i < length; ++i) b[at + i] = static_cast<uint8_t>(rng());
      }
      break;
    case Damage::Floats: {
      // NaN, infinities and floats beyond any int, at float places of some
      // records (every record's fields lie at 4-byte steps from its start).
      if (b.size() < kDbHeaderSize) break;
      const DbFileHeader h = DbHeaderFromBytes(b.data());
      const size_t size = h.recordSize, count = size > 0 ? (b.size() - kDbHeaderSize) / size : 0;
      if (size < 4 || count == 0) break;
      const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 3e38f, -3e38f};
      for (int n = 0, many = 1 + static_cast<int>(below(40)); n < many; ++n) {
        const size_t at = kDbHeaderSize + below(count) * size + 4 * below(size / 4);
        const float v = values[below(sizeof values / sizeof values[0])];
        std::memcpy(b.data() + at, &v, sizeof v);
      }
      break;
    }
    case Damage::BadHeader: {
      if (b.size() < kDbHeaderSize) break;
      DbFileHeader h = DbHeaderFromBytes(b.data());
      switch (below(5)) {
        case 0: h.recordCount += 1 + static_cast<uint32_t>(below(5000)); break;  // more than the file holds
        case 1: h.recordCount = 0xFFFFFFFFu; break;
        case 2: h.recordSize = 0; break;
        case 3: h.recordSize = 0x7FFFFFFFu; break;
        default: h.version = static_cast<uint32_t>(rng()); h.type = static_cast<uint32_t>(rng()); break;
      }
      DbHeaderToBytes(h, b.data());
      break;
    }
  }
  WriteFile(path.string(), b);
}

// A copy of the real data folder with about half of its files damaged, each
// kind several times, the files chosen by the seed.
void PutDamagedData(const std::string& from, const std::string& to, std::mt19937& rng) {
  fs::create_directories(to);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::shuffle(files.begin(), files.end(), rng);
  const Damage kinds[] = {Damage::Garbage, Damage::Cut,     Damage::Intact, Damage::BadHeader,
                          Damage::Floats,  Damage::Garbage, Damage::Empty,  Damage::Intact,
                          Damage::Cut,     Damage::Intact,  Damage::Floats, Damage::Garbage,
                          Damage::Intact,  Damage::Intact};
  size_t k = 0;
  for (const fs::path& file : files) {
    const fs::path copy = fs::path(to) / file.filename();
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    const Damage damage = kinds[k++ % (sizeof kinds / sizeof kinds[0])];
    std::fprintf(stderr, "  %s: %s\n", file.filename().c_str(), DamageName(damage));
    DamageFile(copy, damage, rng);
  }
}

// ---- the random user -----------------------------------------------------------------

struct Target {
  HWND window;
  Rect rect;  // screen
};

void CollectControls(HWND parent, std::vector<Target>* out) {
  HWND children[256];
  const int n = std::min(GetChildren(parent, children, 256), 256);
  for (int i = 0; i < n; ++i) {
    HWND c = children[i];
    if (!IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
    const Rect r = GetWindowRect(c);
    if (r.right <= r.left || r.bottom <= r.top) continue;
    out->push_back({c, r});
    CollectControls(c, out);
  }
}

class RandomUser : public ProgramTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // Alone (not after the fixture), a shard makes the copy itself.
  static void SetUpTestSuite() {
    if (fs::exists(RandomUserFolder() + "/.complete")) return;
    RealData::SetUpTestSuite();
    if (RealData::built) CopyForTheRandomUsers(RealData::home);
  }

  void SetUp() override {
    if (!fs::exists(RandomUserFolder() + "/.complete")) {
      if (RealData::home.empty()) NOCT_SKIP_WITHOUT_SOURCE_PACKAGES();
      FAIL() << "no copy of the data build: " << RealData::error;
    }
    ProgramTest::SetUp();
    seed_ = GetParam();
    if (const char* s = std::getenv("NOCT_RANDOM_USER_SEED")) seed_ = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
    actions_ = kActionsPerShard;
    if (const char* s = std::getenv("NOCT_RANDOM_USER_ACTIONS")) actions_ = std::atoi(s);
    rng_.seed(seed_);
    std::fprintf(stderr, "random user: seed %u (NOCT_RANDOM_USER_SEED), %d actions (NOCT_RANDOM_USER_ACTIONS)\n",
                 seed_, actions_);

    PutDamagedData(RandomUserFolder() + "/data", Path("home/data"), rng_);
    // Copies: a user may empty the picture folders.
    for (const char* folder : {"img", "maps"})
      if (fs::exists(RandomUserFolder() + "/" + folder))
        fs::copy(RandomUserFolder() + "/" + folder, Path(std::string("home/") + folder), fs::copy_options::recursive);
    std::ofstream ports(Path("home/serial_ports.conf"));
    for (int n = 1; n <= 9; ++n) ports << "COM" << n << ": /dev/noctivane-random-user-none-" << n << "\n";
    ports.close();

    // Every request to the stub, through the proxy as well as by address.
    const std::string proxy = server_.Url("");
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      setenv(name, proxy.c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    HttpOptions http = HttpDefaults();
    http.connectTimeoutMs = 2000;
    http.totalTimeoutMs = 5000;
    http.stallSeconds = 2;
    SetHttpDefaults(http);
    const std::string stub = server_.Url("/data/");
    for (char* url : {prefs.cometUrl, prefs.asteroidUrl, prefs.iridiumUrl, prefs.satelliteUrl, prefs.dataUrl})
      std::snprintf(url, kUrlSize, "%s", stub.c_str());
    std::snprintf(prefs.dataServerUrl, sizeof prefs.dataServerUrl, "%s", server_.Url("").c_str());
    prefs.scopePort = prefs.gpsPort = prefs.cameraPort = 0;
    // Half the shards answer the program's boxes through the boxes
    // themselves (their own loops, as on the desktop), half through the
    // recorded answers, Yes or No at random.
    windowedBoxes_ = (GetParam() & 1) != 0;
    self_ = this;
  }

  void TearDown() override {
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
    window_ = nullptr;
    UseWindowedMessageBoxes(false);
    SetMessageBoxHandler(nullptr);
    ProgramTest::TearDown();
    ResetHttpDefaults();
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    self_ = nullptr;
    if (!HasFailure()) {
      std::error_code ec;
      fs::remove_all(root_, ec);
    }
  }

  // The program started (again) with the driver's timer window.
  void Start() {
    StartProgram();
    if (windowedBoxes_) {
      SetMessageBoxHandler(CountedWindowedBox);
    } else {
      SetMessageBoxHandler(AnswerAtRandom);
    }
    static bool registered = false;
    if (!registered) {
      WindowClass c;
      c.name = "RandomUser";
      c.proc = DriverProc;
      RegisterClass(c);
      registered = true;
    }
    window_ = CreateWindow("RandomUser", "", 0, 0, 0, 1, 1, nullptr, 0, nullptr);
    SetTimer(window_, 1, kActionPeriodMs, nullptr);
    // What the user has when the main window goes (the stop saved it just
    // before): the files must hold it afterwards.
    stopAskedAt_ = 0;
    snapshot_ = Snapshot{};
    mainProc_ = SubclassWindow(mainWindow, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_DESTROY && self_ != nullptr) self_->TakeSnapshot();
      return CallWindowProc(self_ != nullptr ? self_->mainProc_ : DefWindowProc, h, m, w, l);
    });
  }

  // ---- what a stop must keep ---------------------------------------------------------
  struct Snapshot {
    bool taken = false;
    std::vector<uint8_t> prefs;
    std::vector<uint8_t> records;  // the list's records as the file holds them
  };
  void TakeSnapshot() {
    snapshot_.taken = true;
    PrefsBlob blob{};
    BuildPrefsBlob(&blob);
    snapshot_.prefs.assign(blob.bytes, blob.bytes + kPrefsBlobSize);
    snapshot_.records.clear();
    const int count = selectionPtr != nullptr ? std::max(0, std::min(selectionRecordCount, selectionCapacity)) : 0;
    snapshot_.records.resize(size_t(count) * kSelectionRecordSize);
    for (int i = 0; i < count; ++i)
      SelectionRecordToBytes(selectionPtr[i], snapshot_.records.data() + size_t(i) * kSelectionRecordSize);
  }
  // After a stop: the files hold what the user had.
  void ExpectTheStopKeptWhatTheUserHad() {
    ++stops_;
    ASSERT_TRUE(snapshot_.taken) << "the program ended without its main window's end" << Recent();
    EXPECT_EQ(ReadFile(prefsPath_), snapshot_.prefs) << "the saved preferences differ from the user's" << Recent();
    const std::vector<uint8_t> list = ReadFile(Path("home/userlists/last_list.lst"));
    ASSERT_GE(list.size(), kListHeaderSize) << "no observing list saved" << Recent();
    EXPECT_EQ(std::vector<uint8_t>(list.begin() + kListHeaderSize, list.end()), snapshot_.records)
        << "the saved observing list differs from the user's" << Recent();
  }
  // A stop from outside, as the desktop front end passes it on.
  void AskToStop() {
    stopAskedAt_ = TickCountMs();
    NoteStopRequest();
    PostMessage(mainWindow, WM_COMMAND, static_cast<WPARAM>(cmdQuit), 0);
    Log("stop asked from outside");
  }

  bool Running() const { return IsWindow(mainWindow) && !QuitSeen(); }

  static BoxAnswer CountedWindowedBox(const char* title, const char* text, BoxButtons buttons) {
    ++self_->boxesShown_;
    return WindowedMessageBox(title, text, buttons);
  }

  static BoxAnswer AnswerAtRandom(const char* title, const char* text, BoxButtons buttons) {
    if (buttons == BoxButtons::YesNo) QueueBoxAnswer(self_->rng_() % 2 != 0 ? BoxAnswer::Yes : BoxAnswer::No);
    SetMessageBoxHandler(nullptr);  // the headless default records the box and takes the answer
    const BoxAnswer answer = RunMessageBox(title, text, buttons);
    SetMessageBoxHandler(AnswerAtRandom);
    return answer;
  }

  static LRESULT DriverProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_TIMER && self_ != nullptr) {
      // A stop that has not ended the program a second later ends every
      // loop, as the front end does; meanwhile the user does nothing more.
      if (self_->stopAskedAt_ != 0) {
        if (TickCountMs() - self_->stopAskedAt_ >= 1000 && IsWindow(mainWindow)) {
          self_->stopAskedAt_ = TickCountMs();
          PostQuitMessage(0);
        }
        return 0;
      }
      if (self_->done_ >= self_->actions_) {
        KillTimer(hwnd, 1);
        return 0;
      }
      if (self_->Below(kStopOneIn) == 0) {
        ++self_->done_;
        self_->AskToStop();
        return 0;
      }
      self_->Act();
      return 0;
    }
    return DefWindowProc(hwnd, msg, w, l);
  }

  uint32_t Below(uint32_t n) { return n == 0 ? 0 : std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
  int Within(int from, int to) { return to <= from ? from : from + static_cast<int>(Below(static_cast<uint32_t>(to - from))); }
  Point InRect(const Rect& r) { return {Within(r.left, r.right), Within(r.top, r.bottom)}; }

  void Log(const std::string& what) {
    char line[64];
    std::snprintf(line, sizeof line, "#%d form %d: ", done_, GetActiveFormId());
    recent_.push_back(line + what);
    if (recent_.size() > 30) recent_.pop_front();
    std::fprintf(stderr, "%s\n", recent_.back().c_str());
  }
  std::string Recent() const {
    std::string out = "\nseed " + std::to_string(seed_) + ", the last actions:";
    for (const std::string& a : recent_) out += "\n  " + a;
    return out;
  }

  // Taps a row the list shows (the list's own rectangle when it has none).
  void TapListRow(HWND list, uint32_t delay) {
    const int count = ListViewGetItemCount(list);
    const int top = ListViewGetTopIndex(list), shown = std::max(1, ListViewGetCountPerPage(list));
    Rect r;
    if (count > 0 && ListViewGetItemRect(list, std::min(count - 1, top + Within(0, shown)), &r)) {
      const Point p = ClientToScreen(list, InRect(r));
      InjectTap(p.x, p.y, delay);
      Log("row at " + std::to_string(p.x) + "," + std::to_string(p.y) + " of list " +
          std::to_string(GetDlgCtrlID(list)));
      return;
    }
    const Point p = InRect(GetWindowRect(list));
    InjectTap(p.x, p.y, delay);
    Log("empty list " + std::to_string(GetDlgCtrlID(list)));
  }

  // One user action on what is in front: the active window (a dialog or a
  // box while one is up), else the open form.
  void Act() {
    if (InternalReportCount() != reports_) {
      ADD_FAILURE() << "a developers' message (see standard error) before action #" << done_ << Recent();
      reports_ = InternalReportCount();
    }
    ++done_;
    // A box that comes back as soon as it is answered locks the user out:
    // many new boxes one after the other, with nothing else in between.
    if (OpenMessageBoxWindow() == nullptr) {
      boxesInARow_ = 0;
    } else if (boxesShown_ != lastBoxesShown_) {
      ++boxesInARow_;
      if (boxesInARow_ == kMostBoxesInARow)
        ADD_FAILURE() << "a box comes back each time it is answered: " << kMostBoxesInARow << " in a row" << Recent();
    }
    lastBoxesShown_ = boxesShown_;
    HWND front = GetActiveWindow();
    if (front == nullptr || !IsWindowVisible(front) || front == window_) front = currentFormWnd;
    if (front == nullptr || !IsWindow(front)) {
      Log("nothing in front");
      return;
    }
    std::vector<Target> controls;
    CollectControls(front, &controls);
    const Rect area = GetWindowRect(front);
    const uint32_t r = Below(100);
    if (r < 45 && !controls.empty()) {
      const Target& t = controls[Below(static_cast<uint32_t>(controls.size()))];
      if (GetClassName(t.window) == kListViewClass) return TapListRow(t.window, 0);
      const Point p = Below(3) == 0 ? InRect(t.rect) : Point{(t.rect.left + t.rect.right) / 2, (t.rect.top + t.rect.bottom) / 2};
      InjectTap(p.x, p.y);
      return Log("tap " + std::to_string(p.x) + "," + std::to_string(p.y) + " on " + std::to_string(GetDlgCtrlID(t.window)) +
                 " '" + GetWindowTextString(t.window).substr(0, 16) + "'");
    }
    if (r < 57) {
      // A popup: its trigger, then one of its rows (the list's loop ends
      // when no event waits, so both come at once).
      std::vector<const PopupCtl*> popups;
      HWND children[256];
      const int n = std::min(GetChildren(front, children, 256), 256);
      for (int i = 0; i < n; ++i)
        if (const PopupCtl* p = GetPopupCtl(front, GetDlgCtrlID(children[i]));
            p != nullptr && p->trigger == children[i] && IsWindowVisible(p->trigger) && IsWindowEnabled(p->trigger) &&
            p->list != nullptr)
          popups.push_back(p);
      if (!popups.empty()) {
        const PopupCtl* p = popups[Below(static_cast<uint32_t>(popups.size()))];
        const Rect tr = GetWindowRect(p->trigger);
        if (p->selection >= 0) ListViewEnsureVisible(p->list, p->selection, false);
        InjectTap((tr.left + tr.right) / 2, (tr.top + tr.bottom) / 2);
        Log("popup " + std::to_string(p->triggerId));
        return TapListRow(p->list, 50);
      }
    }
    if (r < 68) {
      const Point q = Below(4) == 0 ? Point{Within(0, GetDisplayMetrics().width), Within(0, GetDisplayMetrics().height)}
                                    : InRect(area);
      InjectTap(q.x, q.y);
      return Log("tap " + std::to_string(q.x) + "," + std::to_string(q.y));
    }
    if (r < 82) {
      static const int keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_ESCAPE, VK_RETURN, VK_PRIOR, VK_NEXT,
                                 VK_BACK, VK_SPACE, VK_TAB,   VK_HOME, VK_END,    VK_DELETE};
      static const char chars[] = "+-+-0123456789abcdefghijklmnopqrstuvwxyzANZ";
      if (Below(2) == 0) {
        const int key = keys[Below(sizeof keys / sizeof keys[0])];
        InjectKey(key);
        return Log("key " + std::to_string(key));
      }
      const char c = chars[Below(sizeof chars - 1)];
      if (c >= 'a' && c <= 'z' && Below(2) == 0) {
        InjectKey(c - 'a' + 'A');
        return Log(std::string("key ") + static_cast<char>(c - 'a' + 'A'));
      }
      if (c >= '0' && c <= '9' && Below(2) == 0) {
        InjectKey(c);
        return Log(std::string("key ") + c);
      }
      InjectChar(static_cast<unsigned char>(c));
      return Log(std::string("char ") + c);
    }
    if (r < 90) {
      Point p = InRect(area);
      InjectPenDown(p.x, p.y);
      for (int i = 0, moves = 1 + static_cast<int>(Below(6)); i < moves; ++i) {
        p.x = std::clamp(p.x + Within(-40, 41), area.left, area.right - 1);
        p.y = std::clamp(p.y + Within(-40, 41), area.top, area.bottom - 1);
        InjectPenMove(p.x, p.y, 20);
      }
      InjectPenUp(p.x, p.y, 20);
      return Log("drag to " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    if (r < 93) {
      const Point p = InRect(area);
      InjectDoubleTap(p.x, p.y);
      return Log("double tap " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    if (r < 95) {
      const Point p = InRect(area);
      const int notches = Below(2) == 0 ? 1 : -1;
      InjectWheel(p.x, p.y, notches);
      return Log("wheel " + std::to_string(notches));
    }
    if (r < 98 && front == currentFormWnd && GetActiveFormId() != kHomeFormId) {
      const FormDesc* desc = FormOf(currentFormWnd);
      HWND title = desc != nullptr && desc->titleId > 0 ? GetDlgItem(currentFormWnd, desc->titleId) : nullptr;
      if (title != nullptr) {
        InjectTapOn(title);
        return Log("title");
      }
    }
    Log("waits");
  }

  // Back to the home form as a user goes: whatever is up left with Escape,
  // then the form's title until the home form shows.
  bool BackHome() {
    for (int step = 0; step < 20 && Running(); ++step) {
      AdvanceTime(12000);  // a loop left waiting ends
      if (GetActiveFormId() == kHomeFormId && GetActiveWindow() == currentFormWnd) return true;
      HWND front = GetActiveWindow();
      if (front != nullptr && front != currentFormWnd && front != window_ && front != mainWindow &&
          IsWindowVisible(front)) {
        Log("back home: Escape on " + GetClassName(front) + " '" + GetWindowTextString(front) + "'");
        InjectKey(VK_ESCAPE);
        continue;
      }
      Log("back home: the title");
      const FormDesc* desc = currentFormWnd != nullptr ? FormOf(currentFormWnd) : nullptr;
      HWND title = desc != nullptr && desc->titleId > 0 ? GetDlgItem(currentFormWnd, desc->titleId) : nullptr;
      if (title != nullptr) {
        InjectTapOn(title);
      } else {
        // A form without a title to tap (the chart) goes home from its menu.
        SwitchToForm(kHomeFormId);
      }
    }
    return GetActiveFormId() == kHomeFormId;
  }

  static constexpr int kActionsPerShard = 1000;
  static constexpr int kMostBoxesInARow = 40;
  static constexpr uint32_t kStopOneIn = 150;  // a stop from outside among the actions
  static constexpr uint32_t kActionPeriodMs = 400;
  static inline RandomUser* self_ = nullptr;
  LoopbackHttpServer server_{[](const std::string&) { return LoopbackHttpServer::NotFound(); }};
  std::mt19937 rng_;
  uint32_t seed_ = 0;
  int actions_ = 0, done_ = 0, reports_ = 0;
  bool windowedBoxes_ = false;
  HWND window_ = nullptr;
  std::deque<std::string> recent_;
  WndProc mainProc_ = nullptr;
  Snapshot snapshot_;
  uint32_t stopAskedAt_ = 0;
  int stops_ = 0;
  int boxesShown_ = 0, lastBoxesShown_ = 0, boxesInARow_ = 0;
};

TEST_P(RandomUser, KeepsTheProgramRunningWithoutADevelopersMessage) {
  reports_ = InternalReportCount();
  const int firstReports = reports_;
  Start();
  int starts = 1;
  // The last action may be a stop: the program is started again before the
  // way home.
  for (bool last = false; !last && !HasFatalFailure();) {
    last = done_ >= actions_;
    AdvanceTime(2000);
    if (!Running()) {
      // A Quit from a menu or a stop from outside: the user starts the program again.
      Log("the program stopped; a new start");
      if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
      window_ = nullptr;
      StopProgram();
      ExpectTheStopKeptWhatTheUserHad();
      ASSERT_LT(++starts, 50 + actions_ / kStopOneIn * 2) << "the program keeps stopping" << Recent();
      Start();
    }
  }
  if (window_ != nullptr) KillTimer(window_, 1);
  EXPECT_TRUE(BackHome()) << "the home form is not reached; form " << GetActiveFormId() << " is open" << Recent();
  EXPECT_EQ(InternalReportCount(), firstReports) << "a developers' message (see standard error)" << Recent();
  EXPECT_EQ(done_, actions_);
  std::fprintf(stderr, "random user: %d actions, %d starts, %d stops checked, seed %u\n", done_, starts, stops_,
               seed_);
}

INSTANTIATE_TEST_SUITE_P(OnDamagedCatalogs, RandomUser, ::testing::Values(1001u, 2002u, 3003u, 4004u, 5005u));

}  // namespace
