// Start-up, the main window and stop.
#include "app/startup.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "state/moment.h"
#include "drawing/colors.h"
#include "app/datetime.h"
#include "drawing/draw.h"
#include "app/helpers_draw.h"
#include "app/home.h"
#include "app/locchooser.h"
#include "app/location.h"
#include "app/prefpages.h"
#include "app/prefpages2.h"
#include "app/prefs_store.h"
#include "astro/busy.h"
#include "astro/fastsin.h"
#include "astro/fixtrig.h"
#include "astro/precnut.h"
#include "catalog/listfile.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/sdl_front.h"
#include "satellite/services.h"
#include "scope/align.h"
#include "scope/dispatch.h"
#include "scope/serial.h"

using namespace platform;

HWND mainWindow = nullptr;
const Accelerator accelTable[] = {{FVIRTKEY | FCONTROL, 'Q', cmdTitleTap}};
const int accelTableCount = 1;
ShellActivateInfo mainActivateInfo;
ShellActivateInfo firstActivateInfo;
int mainActivated = 0;
int weekStartsSunday = 0;

uint8_t* starBuffer = nullptr;
uint8_t* objectBuffer = nullptr;
uint8_t* buttonList[2] = {nullptr, nullptr};
uint8_t* buttonListSave = nullptr;
uint8_t* buttonListTypeSave = nullptr;
uint8_t* catalogList[2] = {nullptr, nullptr};
uint8_t* alignmentStars = nullptr;
char* dreyerLong = nullptr;
char** objListNamePtr = nullptr;

namespace {

constexpr const char* kClassName = "POCKETPC";
constexpr const char* kWindowTitle = "Noctivane";
constexpr int kDesignWidth = 240;
constexpr int kDesignHeight = 320;

int failureReason = 0;
int allocFailAt = 0;
int allocCount = 0;
bool windowFails = false;  // test switch: the main window cannot be made
bool startupComplete = false;  // the preferences were loaded and every buffer made
bool stopping = false;         // the stop began: commands that come after it are dropped
bool savedAtStop = false;      // the stop saved what the user had

InstanceLock instanceLock;

// ---- the power thread ----------------------------------------------------------------
// Waits on the stop pipe and the single-instance socket. A resume shows as a
// jump of the boot clock (which counts suspended time) against the monotonic
// clock (which does not).
std::thread powerThread;
int powerStopPipe[2] = {-1, -1};

double ClockSeconds(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void PowerNotifyThread(HWND window, int stopFd, int raiseFd) {
  double suspended = ClockSeconds(CLOCK_BOOTTIME) - ClockSeconds(CLOCK_MONOTONIC);
  for (;;) {
    pollfd fds[2] = {{stopFd, POLLIN, 0}, {raiseFd, POLLIN, 0}};
    const int n = poll(fds, raiseFd >= 0 ? 2 : 1, 2000);
    if (n < 0 && errno != EINTR) return;
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return;
    if (n > 0 && raiseFd >= 0 && (fds[1].revents & POLLIN)) {
      char buffer[16];
      while (recv(raiseFd, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
        PostMessage(window, WM_COMMAND, static_cast<WPARAM>(cmdRaiseInstance), 0);
    }
    const double now = ClockSeconds(CLOCK_BOOTTIME) - ClockSeconds(CLOCK_MONOTONIC);
    if (now - suspended > 1.0) PostMessage(window, WM_COMMAND, static_cast<WPARAM>(cmdPowerResume), 0);
    suspended = now;
  }
}

void StartPowerThread(HWND window) {
  if (powerThread.joinable()) return;
  if (pipe2(powerStopPipe, O_CLOEXEC) != 0) {
    powerStopPipe[0] = powerStopPipe[1] = -1;
    return;  // the program runs without resume reports
  }
  powerThread = std::thread(PowerNotifyThread, window, powerStopPipe[0], instanceLock.socketFd);
}

void StopPowerThread() {
  if (powerStopPipe[1] >= 0) {
    const char stop = 1;
    ssize_t written = write(powerStopPipe[1], &stop, 1);
    (void)written;
  }
  if (powerThread.joinable()) powerThread.join();
  for (int& fd : powerStopPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

// ---- start-up buffers --------------------------------------------------------------------
void* StartupAlloc(std::size_t size) {
  ++allocCount;
  if (allocFailAt > 0 && allocCount == allocFailAt) return nullptr;
  return std::calloc(1, size);
}

template <typename T>
bool AllocBuffer(T** out, std::size_t size, const char* message) {
  *out = static_cast<T*>(StartupAlloc(size));
  if (*out) return true;
  ShowAlert(message, "");
  return false;
}

// The selection's three arrays count as three start-up allocations; a failed
// one is reported by the selection itself.
bool AllocStartupSelection() {
  const int first = allocCount + 1;
  allocCount += 3;
  SetSelectionAllocFailure(allocFailAt >= first && allocFailAt <= allocCount ? allocFailAt - first + 1 : 0);
  const int made = AllocSelection();
  SetSelectionAllocFailure(0);
  return made != 0;
}

template <typename T>
void FreeBuffer(T** p) {
  std::free(*p);
  *p = nullptr;
}

// ---- single instance ------------------------------------------------------------------------
// The listener's address: the socket file in the runtime folder, or, when
// that path is too long for a socket address, an abstract name made from the
// user and the folder (a raise request is all it ever carries).
socklen_t SocketAddress(const std::string& folder, sockaddr_un* addr) {
  const std::string path = folder + "/noctivane.sock";
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() < sizeof addr->sun_path) {
    std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return static_cast<socklen_t>(sizeof *addr);
  }
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : folder) hash = (hash ^ c) * 1099511628211ull;
  const int n = std::snprintf(addr->sun_path + 1, sizeof addr->sun_path - 1, "noctivane-%u-%016llx",
                              static_cast<unsigned>(getuid()), static_cast<unsigned long long>(hash));
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(n));
}

// ---- stale temporary files -------------------------------------------------------------------
// The kinds of file the program saves in a folder, by their endings.
struct TempFolder {
  const char* folder;  // "" the program folder
  std::vector<const char*> endings;
};

}  // namespace

void RemoveStaleTempFiles() {
  const std::string prefsPath = PrefsFilePath();
  const std::size_t slash = prefsPath.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const std::string prefsName = prefsPath.substr(nameAt);
  if (slash != std::string::npos) platform::RemoveStaleTempFiles(prefsPath.substr(0, slash), {prefsName.c_str()});
  const std::vector<const char*> databases = {".ppc", ".eyp", ".loc"};
  const TempFolder folders[] = {
      {"", databases},
      {"data", databases},
      {"usercatalogs", databases},
      {"usercatalogs\\data", databases},
      {"userlists", {".lst", ".txt"}},  // observing lists, memos
      {"userlogs", {".log", ".txt"}},   // observer logs, their exports
  };
  for (const TempFolder& f : folders) {
    const std::string path = *f.folder ? ProgramPath(f.folder) : ProgramFolder();
    if (FolderExists(path)) platform::RemoveStaleTempFiles(path, f.endings);
  }
}

// ---- single instance ---------------------------------------------------------------------------
std::string InstanceRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return runtime;
  char folder[64];
  std::snprintf(folder, sizeof folder, "/tmp/noctivane-%u", static_cast<unsigned>(getuid()));
  mkdir(folder, 0700);
  return folder;
}

std::string InstanceDisplayName() { return SdlFrontRunning() ? SdlDisplayName() : std::string("headless"); }

bool ReadInstanceHolder(const std::string& folder, InstanceHolder* holder) {
  *holder = InstanceHolder{};
  const int fd = open((folder + "/noctivane.lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  char text[256];
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  close(fd);
  if (n <= 0) return false;
  text[n] = 0;
  char* lineEnd = std::strchr(text, '\n');
  if (lineEnd == nullptr) return false;
  *lineEnd = 0;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || pid <= 0) return false;
  std::string display(lineEnd + 1);
  if (!display.empty() && display.back() == '\n') display.pop_back();
  for (char c : display)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  holder->pid = static_cast<int>(pid);
  holder->display = display;
  return true;
}

bool TakeInstanceLock(const std::string& folder, InstanceLock* lock, const std::string& display) {
  *lock = InstanceLock{};
  lock->folder = folder;
  struct stat st {};
  // A folder that is not ours (a shared /tmp) is not trusted: run without the test.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return true;
  const std::string lockPath = folder + "/noctivane.lock";
  lock->lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock->lockFd < 0) return true;
  if (flock(lock->lockFd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(lock->lockFd);
    lock->lockFd = -1;
    return !held;
  }
  // Who holds it, for a second start to say: "<pid>\n<display>\n".
  const std::string holder = std::to_string(getpid()) + "\n" + display + "\n";
  if (ftruncate(lock->lockFd, 0) == 0) {
    const ssize_t written = pwrite(lock->lockFd, holder.data(), holder.size(), 0);
    (void)written;  // without it a second start only cannot say where
  }
  sockaddr_un addr{};
  const socklen_t length = SocketAddress(folder, &addr);
  lock->socketFd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (lock->socketFd >= 0) {
    // A socket file left by an instance that ended without its stop.
    if (addr.sun_path[0] != '\0') unlink(addr.sun_path);
    if (bind(lock->socketFd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
      close(lock->socketFd);
      lock->socketFd = -1;
    }
  }
  return true;
}

bool AskInstanceToRaise(const std::string& folder) {
  sockaddr_un addr{};
  const socklen_t length = SocketAddress(folder, &addr);
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const char request[] = "raise";
  const bool sent = sendto(fd, request, sizeof request - 1, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&addr),
                           length) == static_cast<ssize_t>(sizeof request - 1);
  close(fd);
  return sent;
}

bool TakeRaiseRequest(InstanceLock* lock) {
  if (!lock || lock->socketFd < 0) return false;
  char buffer[16];
  return recv(lock->socketFd, buffer, sizeof buffer, MSG_DONTWAIT) > 0;
}

void ReleaseInstanceLock(InstanceLock* lock) {
  if (!lock) return;
  if (lock->socketFd >= 0) {
    sockaddr_un addr{};
    SocketAddress(lock->folder, &addr);
    if (addr.sun_path[0] != '\0') unlink(addr.sun_path);
    close(lock->socketFd);
  }
  if (lock->lockFd >= 0) close(lock->lockFd);
  lock->socketFd = lock->lockFd = -1;
}

// ---- start-up and stop ----------------------------------------------------------------------------
void SetStartupAllocFailure(int nth) { allocFailAt = nth; }
void SetStartupWindowFailure(bool fail) { windowFails = fail; }

int InitChartBuffers() {
  if (!AllocBuffer(&starBuffer, kStarBufferSize, "Can't allocate memory during initialization for star buffer"))
    return -1;
  const uint32_t starMark = static_cast<uint32_t>(kStarBufferEndMark);
  for (int i = 0; i < 4; ++i) starBuffer[i] = static_cast<uint8_t>(starMark >> (8 * i));
  if (!AllocBuffer(&objectBuffer, kObjectBufferSize,
                   "Can't allocate memory during initialization for object buffer"))
    return -1;
  const uint16_t objectMark = static_cast<uint16_t>(kObjectBufferEndMark);
  objectBuffer[0] = static_cast<uint8_t>(objectMark & 0xFF);
  objectBuffer[1] = static_cast<uint8_t>(objectMark >> 8);
  return 0;
}

int StartApplication() {
  startupComplete = false;
  savedAtStop = false;
  ClearStopRequest();
  allocCount = 0;
  GetScreenScale();
  RemoveStaleTempFiles();
  LoadPrefs();
  ShowPrefsDamageNotice();
  // Each run finds the saved site of the place in use again and has nothing chosen yet.
  locationSlotIndex = -1;
  chosenLocationIndex = -1;
  locationFormLoaded = 0;
  LoadSerialPortsFile();
  // The busy indicator of long work, downloads among it.
  InstallBusyIndicator();
  std::memset(txtBuffer, 0, sizeof txtBuffer);
  // The shared buffers: each failure is reported and ends the start.
  if (InitChartBuffers() != 0 || !AllocStartupSelection()) return -1;
  if (!AllocBuffer(&buttonList[0], kButtonListSize, "Can't allocate memory during initialization for buttonList") ||
      !AllocBuffer(&buttonList[1], kButtonListSize, "Can't allocate memory during initialization for buttonList") ||
      !AllocBuffer(&buttonListSave, kButtonListSize,
                   "Can't allocate memory during initialization for buttonListSave") ||
      !AllocBuffer(&buttonListTypeSave, kButtonListSize,
                   "Can't allocate memory during initialization for buttonListTypeSave") ||
      !AllocBuffer(&catalogList[0], kCatalogList0Size,
                   "Can't allocate memory during initialization for catalogList") ||
      !AllocBuffer(&catalogList[1], kCatalogList1Size,
                   "Can't allocate memory during initialization for catalogList") ||
      !AllocBuffer(&alignmentStars, kAlignmentStarsSize,
                   "Can't allocate memory during initialization for alignment stars") ||
      !AllocBuffer(&dreyerLong, kDreyerLongSize, "Can't allocate memory dreyerLong") ||
      !AllocBuffer(&objListNamePtr, kObjListNameCount * sizeof(char*), "Can't allocate memory objListNamePtr"))
    return -1;
  // The N-star working set lives in the alignment stars' buffer.
  static_assert(sizeof(AlignStar) * kAlignStarMax == kAlignmentStarsSize);
  for (int i = 0; i < kAlignStarMax; ++i) new (alignmentStars + i * sizeof(AlignStar)) AlignStar{};
  alignStarListPtr = reinterpret_cast<AlignStar*>(alignmentStars);
  alignStarCount = 0;

  StartProgramMoment(prefs.savedDateTime);
  const int order = GetDateFormatOrder(0);
  weekStartsSunday = (order >= 1 && order <= 3) ? 1 : 0;
  SetNightSystemColors(prefs.nightMode);
  if (chartServices.setBitmaps) chartServices.setBitmaps(1);
  if (chartServices.updateClock) chartServices.updateClock(1);
  if (chartServices.getMoonBitmap) chartServices.getMoonBitmap(curYear, curMonth, curDay, curHour);
  SetSerialKeepOpen(prefs.scopeDrive > 0 ? 1 : 0);
  startupComplete = true;

  if (currentLocation.latitude == 0.0f && currentLocation.longitude == 0.0f) {
    prefs.currentFormId = kHomeFormId;
    firstRunPending = 1;
    PushFormHistory(kLocationFormId);
    PushFormHistory(kLocationFormId);
    return 0;
  }
  if (prefs.currentFormId == 0) prefs.currentFormId = kHomeFormId;
  LoadLastList();
  return 0;
}

bool ProgramStopping() { return stopping; }
void ForgetProgramStop() { stopping = false; }

void SaveAtStop() {
  if (!startupComplete || savedAtStop) return;
  savedAtStop = true;
  prefs.savedDateTime[0] = curYear;
  prefs.savedDateTime[1] = curMonth;
  prefs.savedDateTime[2] = curDay;
  prefs.savedDateTime[3] = curHour;
  prefs.savedDateTime[4] = curMinute;
  SavePrefs(true);
  SaveLastList(true);
}

void StopApplication() {
  SaveAtStop();
  FreeSinCosCache();
  FreeSinCosTables();
  if (prefs.nightMode != 0) SetNightSystemColors(0);
  DeleteColorSet();
  FreeSinCosTables();
  if (formServices.freeMoonFeatureList) formServices.freeMoonFeatureList();
  if (formServices.freeMoonFeatureIndex) formServices.freeMoonFeatureIndex();
  FreeFormOffscreen();
  NopRelease();
  SetSerialKeepOpen(0);
  CloseSerialPort();
  FreeConstellationBuffer();
  if (chartServices.freeScopeBoxBitmaps) chartServices.freeScopeBoxBitmaps();
  if (formServices.freeMoonSprites) formServices.freeMoonSprites();
  if (formServices.obsLogFreeRecord) formServices.obsLogFreeRecord();
  if (formServices.freeEventList) formServices.freeEventList();
  if (formServices.cameraLogFree) formServices.cameraLogFree();
  FreeNutationTables();
  FreeIconStrips();
  FreeSelection();
  if (chartServices.freeStarSprites) chartServices.freeStarSprites();
  CloseAllDatabases();

  FreeBuffer(&buttonList[0]);
  FreeBuffer(&buttonList[1]);
  FreeBuffer(&buttonListSave);
  FreeBuffer(&buttonListTypeSave);
  FreeBuffer(&catalogList[0]);
  FreeBuffer(&catalogList[1]);
  FreeBuffer(&dreyerLong);
  if (objListNamePtr) {
    for (int i = 0; i < kObjListNameCount && objListNamePtr[i]; ++i) FreeBuffer(&objListNamePtr[i]);
    FreeBuffer(&objListNamePtr);
  }
  FreeBuffer(&starBuffer);
  FreeBuffer(&objectBuffer);
  alignStarListPtr = nullptr;
  alignStarCount = 0;
  FreeBuffer(&alignmentStars);
  startupComplete = false;
}

// ---- the main window ---------------------------------------------------------------------------------
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      mainActivateInfo = ShellActivateInfo{};
      mainWindow = window;
      StartPowerThread(window);
      return 0;
    case WM_PAINT: {
      PaintStruct ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ACTIVATE:
      ShellHandleActivate(window, wParam, lParam, &mainActivateInfo);
      if (LoWord(wParam) != WA_INACTIVE && mainActivated == 0) {
        firstActivateInfo = mainActivateInfo;
        mainActivated = 1;
      }
      return 0;
    case WM_SETTINGCHANGE:
      ShellHandleSettingChange(window, wParam, lParam, &mainActivateInfo);
      return 0;
    case WM_COMMAND:
      switch (static_cast<int>(LoWord(wParam))) {
        case cmdOpenForm:
          openFormPending = 0;
          if (stopping) return 0;  // no form opens once the stop began
          CreateFormById(static_cast<int>(LoWord(static_cast<uintptr_t>(lParam))));
          // What the start had to say before a window could show it.
          ShowHeldAlerts();
          return 0;
        case cmdPowerResume:
          return 0;
        case cmdRaiseInstance:
          SetForegroundWindow(IsWindow(currentFormWnd) ? currentFormWnd : window);
          SdlRaiseWindow();  // the desktop window too
          return 0;
        case cmdTitleTap:
        case cmdQuit:
          // One stop: a second request (a box of the stop's own is up) is dropped.
          if (stopping) return 0;
          stopping = true;
          // The values of an open preference page count, as when the page is left.
          TakeOverOpenPrefPage();
          // The open form is released while everything it uses still exists,
          // then what the user had is saved while a window can still say a
          // failure.
          CloseActiveForm();
          SaveAtStop();
          DestroyWindow(window);
          return 0;
        default:
          return DefWindowProc(window, message, wParam, lParam);
      }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      // A tap on the bare main window brings back the home form (once).
      if (!openFormPending && !stopping) SwitchToForm(kHomeFormId);
      return 0;
    case WM_DESTROY:
      StopPowerThread();
      CloseActiveForm();
      StopApplication();
      ReleaseDrawWindow();
      FreeSavedScreen();
      ReleaseFonts();
      ShellFullScreen(window, kFullScreenShow);
      ReleaseInstanceLock(&instanceLock);
      SdlSetStopTarget(nullptr);
      if (mainWindow == window) mainWindow = nullptr;
      openFormPending = 0;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

int InitInstanceFailure() { return failureReason; }

void InstallFrame() {
  // The telescope layer opens its forms and asks for the open one through these.
  scopeFrame.switchToForm = SwitchToForm;
  scopeFrame.activeFormId = [] { return currentFormWnd != nullptr ? GetActiveFormId() : 0; };
  // The Finder opens through the frame (its titled stub until the form exists).
  selectionServices.finderSwitchToForm = SwitchToForm;
  selectionServices.savePrefs = [] { SavePrefs(); };
  formServices.requestImageSync = RequestImageSync;
  // Long computations of the astronomy layers show the wait cursor.
  busyServices.step = [] { ShowWaitCursor(1); };
  busyServices.end = [] { HideWaitCursor(1); };
  // The satellite core says a position it cannot compute in the alert box.
  satelliteServices.sayNotAvailable = [](const char* name, const char* reason) { ShowAlert(name, reason); };
  RegisterHomeForm();
  RegisterDateTimeForm();
  RegisterLocationForm();
  RegisterLocationListForm();
  RegisterPrefPageForms();
}

namespace {

// A second start of the same user: on the display of the running program its
// window comes to the front; elsewhere (another display, a run without a
// window) the user is told where it runs, on standard error and in a box.
void SayAlreadyRunning(const std::string& folder, const std::string& display) {
  InstanceHolder holder;
  const bool known = ReadInstanceHolder(folder, &holder);
  if (known && holder.display == display) {
    AskInstanceToRaise(folder);
    if (display == "headless")
      std::fprintf(stderr, "noctivane: already running (process %d)\n", holder.pid);
    else
      std::fprintf(stderr, "noctivane: already running (process %d); its window is brought to the front\n",
                   holder.pid);
    return;
  }
  AskInstanceToRaise(folder);
  char line1[200];
  if (!known)
    std::snprintf(line1, sizeof line1, "Noctivane is already running for this user.");
  else if (holder.display == "headless")
    std::snprintf(line1, sizeof line1, "Noctivane is already running without a window (headless, process %d).",
                  holder.pid);
  else
    std::snprintf(line1, sizeof line1, "Noctivane is already running on display %.60s (process %d).",
                  holder.display.c_str(), holder.pid);
  // No window of this start exists: standard error and a box of the display's own.
  SayHeldAlerts();
  ShowAlert(line1, "Only one can run at a time: use that one, or end it and start again.");
}

}  // namespace

int InitInstance(int showCommand) {
  failureReason = 0;
  stopping = false;
  // Another instance in this process, then one anywhere for this user.
  if (HWND other = FindWindow(kClassName, kWindowTitle)) {
    mainWindow = other;
    SetForegroundWindow(other);
    failureReason = 1;
    return 0;
  }
  const std::string folder = InstanceRuntimeFolder();
  const std::string display = InstanceDisplayName();
  if (!TakeInstanceLock(folder, &instanceLock, display)) {
    SayAlreadyRunning(folder, display);
    failureReason = 1;
    return 0;
  }
  WindowClass wc;
  wc.name = kClassName;
  wc.proc = MainWndProc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.background = 0;  // black
  RegisterClass(wc);   // false when an earlier run registered it: the same class
  HWND window = windowFails ? nullptr
                             : CreateWindow(kClassName, kWindowTitle, WS_VISIBLE, 0, 0,
                                            static_cast<int>(kDesignWidth * screenScaleX),
                                            static_cast<int>(kDesignHeight * screenScaleY), nullptr, 0, nullptr);
  if (window == nullptr) {
    // No window owns a box yet: the alert goes to standard error (and to a
    // box of the display's own where there is one).
    SayHeldAlerts();
    ShowAlert("Can't Create window", "");
    StopPowerThread();
    ReleaseInstanceLock(&instanceLock);
    failureReason = 2;
    return 0;
  }
  mainWindow = window;
  SdlSetStopTarget(window);
  alignmentOfferPending = 1;  // each run's first home paint may offer the last alignment
  InstallFrame();
  ShellFullScreen(window, kFullScreenHide);
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  ComputeScreenScale();
  if (StartApplication() != 0) {
    // A start without its shared buffers would fail later in any form: stop now.
    DestroyWindow(window);
    SayHeldAlerts();
    failureReason = 3;
    return 0;
  }
  openFormPending = 1;
  PostMessage(mainWindow, WM_COMMAND, static_cast<WPARAM>(cmdOpenForm), kHomeFormId);
  SetActiveFormId(kHomeFormId);
  return 1;
}

int WinMain(int showCommand) {
  if (!InitInstance(showCommand)) return InitInstanceFailure() == 1 ? 0 : 1;
  MSG msg;
  bool quit = false;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (!TranslateAccelerator(msg.hwnd, accelTable, accelTableCount, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  quit = msg.message == WM_QUIT;
  // The loop ended without the program's own stop: stop it now.
  if (IsWindow(mainWindow)) {
    SendMessage(mainWindow, WM_COMMAND, static_cast<WPARAM>(cmdQuit), 0);
  }
  return quit ? static_cast<int>(msg.wParam) : 0;
}

int HeadlessProgramStart() {
  if (!InitInstance(SW_SHOW)) return 0;
  RunUntilIdle();
  return 1;
}

bool HeadlessProgramStop() {
  if (!IsWindow(mainWindow)) return false;
  PostMessage(mainWindow, WM_COMMAND, static_cast<WPARAM>(cmdQuit), 0);
  RunUntilIdle();
  return mainWindow == nullptr;
}
