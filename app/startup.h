// The program's entry and exit: the single-instance test, the main window and
// its window procedure, the small thread that reports device resumes, the
// start-up sequence that allocates the shared buffers and restores the
// observing date and time, and the stop sequence that saves and frees
// everything.
//
// The main window draws nothing: it lies behind every form, receives the
// open-form command (9900), the resume report (9901), Ctrl+Q (command 1) and
// the quit command (1035), and owns the stop of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/forms.h"
#include "app/services.h"
#include "platform/win/win.h"

// ---- program-wide values ----------------------------------------------------------
extern platform::HWND mainWindow;
extern const platform::Accelerator accelTable[];  // table 3: Ctrl+Q gives command 1
extern const int accelTableCount;
extern ShellActivateInfo mainActivateInfo;
extern ShellActivateInfo firstActivateInfo;  // copy taken at the first activation (modal input boxes)
extern int mainActivated;
extern int weekStartsSunday;  // 1 when the device's short date shows the month first

// The shared start-up buffers (null until StartApplication made them). The
// chart's hit buffers begin with their end marks: 20000000 in the first
// 32-bit word of starBuffer, 30000 in the first 16-bit word of objectBuffer.
constexpr std::size_t kStarBufferSize = 16000;
constexpr std::size_t kObjectBufferSize = 21600;
constexpr std::size_t kButtonListSize = 80;
constexpr std::size_t kCatalogList0Size = 276;
constexpr std::size_t kCatalogList1Size = 172;
constexpr std::size_t kAlignmentStarsSize = 2560;  // 20 records of 128 bytes
constexpr std::size_t kDreyerLongSize = 200;
constexpr int kObjListNameCount = 100;
constexpr int32_t kStarBufferEndMark = 20000000;
constexpr int16_t kObjectBufferEndMark = 30000;

extern uint8_t* starBuffer;
extern uint8_t* objectBuffer;
extern uint8_t* buttonList[2];
extern uint8_t* buttonListSave;
extern uint8_t* buttonListTypeSave;
extern uint8_t* catalogList[2];
extern uint8_t* alignmentStars;
extern char* dreyerLong;
// Texts stored here belong to whoever stored them until the stop, which frees
// the entries up to the first null one (allocate them with std::malloc).
extern char** objListNamePtr;

// Command the single-instance listener posts to the main window when another
// start of the program asks the running one to come to the front.
constexpr int cmdRaiseInstance = 9902;

// ---- modules built after the frame ------------------------------------------------
// The chart, the Moon and planet assistants and the observer log live in
// libraries above this one: the start-up and the stop reach them through
// chartServices and formServices (app/services.h).

// ---- entry and main window -----------------------------------------------------------
// The whole program on the front end already started (SDL or headless):
// InitInstance, then the message loop with the accelerator table until
// WM_QUIT. -> exit code: 0 after a normal stop or when another instance runs,
// 1 when the start-up failed.
int WinMain(int showCommand);
// 1 when the program goes on, 0 when it must end (another instance runs, the
// window could not be made, or a start-up buffer could not be allocated).
int InitInstance(int showCommand);
// Why the last InitInstance returned 0: 1 another instance runs, 2 the
// window could not be made, 3 a start-up buffer failed; 0 it went on.
int InitInstanceFailure();
// The frame's install: its services to the layers below it (the telescope
// layer's form switch and open form, the Finder's form switch, the picture
// synchronisation request) and its forms (home, date and time, location and
// its chooser, the seven preference pages). The program's module install runs
// it before the start-up, and InitInstance again (it is idempotent).
void InstallFrame();
platform::LRESULT MainWndProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                              platform::LPARAM lParam);

// The start-up sequence: preferences (and the notice of a damaged preference
// file), the serial port file, shared buffers, the observing moment, system
// colours, chart clock, serial keep-open, first-run rule or the last object
// list. 0 when every buffer was made; -1 after an allocation failure (its
// message is shown and the rest is skipped). Messages that no window can show
// yet wait for the first form.
int StartApplication();
// The chart's star and object hit buffers; -1 when one could not be made.
int InitChartBuffers();
// The stop sequence: saves the moment and the preferences and the list, puts
// the system colours back, closes the serial port and the databases, frees
// every shared buffer. Frees only what exists; safe to call twice.
void StopApplication();
// The stop's save, once a run: the moment, the preferences and the observing
// list (an empty one too), each failure said with its file, the system's
// reason and what the file still holds. The program's Quit does it while its
// windows still stand; StopApplication does it when the Quit did not.
void SaveAtStop();
// The program's Quit began: commands that come after it (from a box still
// open over a form, a stop asked for again) are dropped.
bool ProgramStopping();
// A stopped program's mark forgotten (a test's next program or form in the
// same process; InitInstance does it for the next start).
void ForgetProgramStop();

// Test hooks. The n-th allocation of the start-up sequence fails, counting
// from 1: the star and object hit buffers (1, 2), the selection's index,
// records and pointers (3 to 5), the two buttonList buffers (6, 7),
// buttonListSave, buttonListTypeSave, the two catalogList buffers,
// alignmentStars, dreyerLong and objListNamePtr (8 to 14); 0 = none fails.
void SetStartupAllocFailure(int nth);
// While set, the main window cannot be made (InitInstance ends with
// "Can't Create window"). The program sets it from NOCTIVANE_FAULT=window.
void SetStartupWindowFailure(bool fail);

// Removes the temporary files a save killed half-way left behind (the
// preferences' "prefs.bin.tmpXXXXXX" in their folder, "<name>.ppc.tmpXXXXXX"
// and the user databases' ".eyp" / ".loc" ones in the program folder, data\,
// usercatalogs\ and usercatalogs\data\), when at least 10 s old and the
// user's own. The start runs it first.
void RemoveStaleTempFiles();

// ---- single instance -------------------------------------------------------------------
// The runtime folder: $XDG_RUNTIME_DIR, else /tmp/noctivane-<uid> (made, mode 0700).
std::string InstanceRuntimeFolder();
struct InstanceLock {
  int lockFd = -1;    // holds an exclusive lock on <folder>/noctivane.lock
  int socketFd = -1;  // listens on <folder>/noctivane.sock for raise requests
  std::string folder;
};
// The display this start shows its window on (sdl_front's SdlDisplayName),
// "headless" without a desktop window.
std::string InstanceDisplayName();
// Takes the program's lock in folder. False only when another instance holds
// it. A folder that cannot be used (missing, not the user's own) gives true
// without a lock: the program then runs without the test. The holder writes
// its process id and display into the lock file.
bool TakeInstanceLock(const std::string& folder, InstanceLock* lock,
                      const std::string& display = InstanceDisplayName());
// Who holds the lock in folder, as it wrote itself; false when unknown.
struct InstanceHolder {
  int pid = 0;
  std::string display;
};
bool ReadInstanceHolder(const std::string& folder, InstanceHolder* holder);
// Asks the instance holding the lock in folder to come to the front.
bool AskInstanceToRaise(const std::string& folder);
// Reads one waiting raise request without blocking; true when there was one.
bool TakeRaiseRequest(InstanceLock* lock);
void ReleaseInstanceLock(InstanceLock* lock);

// ---- headless runs (tests, screenshots, benchmarks) --------------------------------------
// Starts the program on the headless front end already started by the caller:
// InitInstance and every message ready now, so the first form is painted.
// -> 1 when the program runs.
int HeadlessProgramStart();
// The program's own Quit (command 1035 to the main window) and every message
// up to WM_QUIT. -> true when the program stopped.
bool HeadlessProgramStop();
