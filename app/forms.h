// The form manager: one modeless form at a time, owned by the main window;
// switching from one form to the next, creating a form from its id, the
// active form and its id, painting a form from the saved screen, fitting a
// form to the screen, its activation, and the short history behind "back".
//
// A switch runs in three steps: SwitchToForm closes the open form at once and
// records the new id; the main window creates the new form when the posted
// command 9900 arrives (CreateFormById); the new form's WM_INITDIALOG calls
// InitTitle, which makes it currentFormWnd and the active form, and its first
// WM_PAINT draws it completely and saves the screen.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "state/formids.h"
#include "drawing/formlayout.h"
#include "platform/win/dialog.h"
#include "platform/win/win.h"

// ---- commands -------------------------------------------------------------------
constexpr int cmdTitleTap = 1;        // title tapped or Done: leave the form
constexpr int cmdLabelTap = 9500;     // message (not a command) of a tapped label
constexpr int cmdCloseForm = 9502;    // to the open form: release the controls and close
constexpr int cmdOpenForm = 9900;     // to the main window: lParam = form id
constexpr int cmdPowerResume = 9901;  // to the main window: the device resumed
constexpr int cmdQuit = 1035;         // to the main window: stop the program

constexpr int kFormHistorySize = 7;

// ---- program-wide state --------------------------------------------------------
extern int activeFormId;                 // set when a switch is asked for
extern platform::HWND activeFormPtr;     // the open form, or a modal dialog while it runs
extern platform::HWND currentFormWnd;    // the open modeless form (InitTitle sets it, DestroyOpenForm clears it)
extern int formHistory[kFormHistorySize];  // entry 0 the bottom .. entry 6 the newest
extern int openFormPending;              // 1 while an open-form command is on its way

// ---- the shell's form services (the handheld's shell calls, on our windows) ----
// The 12-byte activation record handed to the activation and settings-change
// handling: first word its size (12).
struct ShellActivateInfo {
  int32_t size = 12;
  int32_t previousWindow = 0;
  int32_t flags = 0;
};
// Full screen: 0x2A hides the taskbar, input-panel button and Start icon,
// 0x11 shows them again. Our windows have no taskbar; the state is recorded.
constexpr uint32_t kFullScreenHide = 0x2A;
constexpr uint32_t kFullScreenShow = 0x11;
void ShellFullScreen(platform::HWND window, uint32_t flags);
uint32_t ShellFullScreenFlags();  // the last flags given
// Activation handling: non-zero when the window was activated (low word of
// wParam not WA_INACTIVE) and may be refitted.
int ShellHandleActivate(platform::HWND window, platform::WPARAM wParam, platform::LPARAM lParam,
                        ShellActivateInfo* info);
int ShellHandleSettingChange(platform::HWND window, platform::WPARAM wParam, platform::LPARAM lParam,
                             ShellActivateInfo* info);

// ---- switching -------------------------------------------------------------------
// Closes the open form, posts WM_COMMAND 9900 (lParam = formId) to the main
// window and records formId as the active form id.
void SwitchToForm(int formId);
// With an open form: hides it, makes the main window full screen and
// repainted, then sends 9502 to the form (which releases its controls and is
// destroyed). Nothing without an open form.
void CloseActiveForm();
// Creates the form of that id (the modeless dialog from its template, owned
// by the main window, run by FormProc with its registered descriptor, or the
// generic form with its title when none is registered) and returns it; null
// with an alert for 2300 ("MonitorForm not done"), for 2400 without a
// telescope drive ("No Scope Drive Selected") and for any unknown id ("Unkown
// form call").
platform::HWND CreateFormById(int formId);

// ---- form descriptors -------------------------------------------------------------
// What a form is: its id, its template, its title and the pieces that are its
// own. FormProc, the one window procedure of every form, does what all forms
// repeat around them (see FormProc below).
enum class FormDone : uint8_t {
  kGoBack,    // a title tap (Done) goes back to the previous form
  kQuit,      // a title tap stops the program (the home form)
  kCommand,   // a title tap reaches the form's command handler as cmdTitleTap
};

// An owner-drawn list of a form and the function that draws its rows; text
// (optional) writes a row's text, which typing in the list searches.
struct FormListRows {
  int listId;
  ListItemDrawFunc draw;
  void (*text)(int row, char* text, int size) = nullptr;
};

struct FormDesc {
  int formId = 0;
  // The form's template (dialog units on the 138 x 180 design), registered
  // with the form; null: the template registered under the form id, else the
  // generic full-screen template with the title.
  const platform::DialogTemplate* dialog = nullptr;
  int titleId = 0;              // the title control; 0: the set-up draws its own title
  const char* title = nullptr;  // null: the form table's title of formId
  // What forms of one kind tell their shared functions apart by (FormOf).
  const void* data = nullptr;
  // The form's own state: its window while open (optional), its first-paint
  // flag (1 from the set-up to the first paint) and its activation record.
  platform::HWND* window = nullptr;
  int* redraw = nullptr;
  ShellActivateInfo* activate = nullptr;

  // WM_INITDIALOG, after the fit, the activation record and the title.
  void (*setUp)(platform::HWND form) = nullptr;
  // Then, with the client size: moves what depends on the screen's shape.
  void (*layout)(platform::HWND form, int width, int height) = nullptr;
  bool history = false;  // the set-up records the form in the history

  // The first paint draws the form with draw and saves the screen; every
  // later one copies the saved screen back (FormPaint). painted runs after
  // each paint (work that waits for the form to be on screen).
  void (*draw)() = nullptr;
  void (*painted)(platform::HWND form) = nullptr;
  int bottomMargin = 0;  // design pixels at the bottom cleared on later paints
  bool underlineTitle = false;
  bool ownBackground = false;  // WM_ERASEBKGND answered: the paint covers the form

  FormDone done = FormDone::kGoBack;
  // WM_COMMAND (id = low word, listId = high word: the list a popup chose
  // from); true when handled, with the result in *result.
  bool (*command)(platform::HWND form, int id, int listId, platform::LRESULT* result) = nullptr;
  // A tapped label (tracked labels send msgLabelTap): the screen is saved
  // from the form's own context first.
  void (*labelTap)(platform::HWND form, int labelId) = nullptr;
  // A timer started at the set-up and stopped at the release.
  unsigned timerId = 0;
  unsigned (*timerPeriod)() = nullptr;  // milliseconds
  void (*timer)(platform::HWND form) = nullptr;
  // The owner-drawn lists: WM_DRAWITEM of each goes to its row function.
  std::span<const FormListRows> listRows = {};
  // Any other message, seen before the shared handling; true when handled.
  bool (*message)(platform::HWND form, platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam,
                  platform::LRESULT* result) = nullptr;
  // Lets go of the tracked controls (a close from the switcher or the window).
  void (*release)(platform::HWND form) = nullptr;
  // What the form frees for good when the switcher closes it (before release).
  void (*closing)(platform::HWND form) = nullptr;
  // A rotated screen; null: the form opens again in the new orientation.
  void (*rotated)(platform::HWND form) = nullptr;

  // What the form shows of the program's state (FormShows bits: the moment,
  // the place, the preferences), and how it takes that state again. refresh
  // runs at every activation of the form (opened, come back to through the
  // history or Back, rebuilt for a turned screen), before setUp, with changed
  // set when the program's moment, place or preferences changed since the form
  // last drew (or it never drew in this run): the form then drops what it
  // worked out for the old state, its own choices among it (a day of its
  // calendar, a pass, an event), and takes the program's state. Without a
  // change it keeps its own choices; what follows the program's moment takes
  // it again (the clock's now while the time is the clock's). A form that
  // works out all it shows from the program's state at each opening needs no
  // refresh (null) and still says what it shows.
  unsigned shows = 0;
  void (*refresh)(bool changed) = nullptr;
};

// What a form shows of the program's state (FormDesc::shows).
enum FormShows : unsigned {
  kShowsNothing = 0,
  kShowsMoment = 1,
  kShowsPlace = 2,
  kShowsPreferences = 4,
  kShowsProgramState = kShowsMoment | kShowsPlace | kShowsPreferences,
};

// The window procedure of every form. Its initParam (or, for a window made
// elsewhere, the value of FormParam) is the descriptor.
//   WM_INITDIALOG  keeps the window, the clock's tick (FollowProgramClock),
//                  refresh, full screen and fit, a fresh activation record,
//                  the title, setUp, the first-paint flag, the timer, the
//                  history, layout
//   WM_PAINT       FormPaint with draw, then painted
//   WM_ACTIVATE    refit (not before the first paint)
//   rotation       rotated, else the form again
//   msgLabelTap    labelTap on the saved screen
//   WM_COMMAND     cmdCloseForm: closing, release, DestroyOpenForm;
//                  cmdTitleTap: done; everything else: command
//   WM_DRAWITEM    the row function of the list in listRows
//   WM_NOTIFY      a row's text (LVN_GETDISPINFO) from the text function in listRows
//   WM_CLOSE       release
platform::LRESULT FormProc(platform::HWND form, platform::UINT msg, platform::WPARAM wParam,
                           platform::LPARAM lParam);
inline platform::LPARAM FormParam(const FormDesc& desc) { return reinterpret_cast<platform::LPARAM>(&desc); }
// The descriptor of a window FormProc runs (null for any other window).
const FormDesc* FormOf(platform::HWND form);

// Registers a form: its descriptor (kept: descriptors are static) and its
// template. Each module registers its forms from its install function, which
// the program's start-up calls. False for an id the form table does not know.
bool RegisterForm(const FormDesc& desc);
const FormDesc* RegisteredForm(int formId);  // null when none
// Every registered descriptor and stand-in procedure forgotten: each id opens
// the generic form again until a module registers it (the frame registers its
// own forms at every start). The forms' counts of the program's state they
// last drew with go too: each form next opens as in a new run.
void ForgetRegisteredForms();
// Every form id the switcher knows, in the order of its table.
std::vector<int> KnownFormIds();

// A window procedure in place of a form's descriptor, for tests that stand a
// plain form in for a real one (null: the descriptor again).
void RegisterFormProc(int formId, platform::DlgProc proc);
platform::DlgProc RegisteredFormProc(int formId);  // null when none
// The title of a form id ("" for an unknown id).
const char* FormTitle(int formId);
// True for the ids the switcher knows (the table of forms).
bool IsKnownFormId(int formId);

void SetActiveFormId(int formId);
int GetActiveFormId();
void SetActiveForm(platform::HWND window);
platform::HWND GetActiveForm();
platform::HWND SwapActiveForm(platform::HWND window);  // -> the previous one

// ---- painting and fitting --------------------------------------------------------
// The WM_PAINT of every form: the first paint (*redrawFlag set) draws the whole
// form with drawFunc and saves the screen; every later one copies the saved
// screen back (the title band above the underline and, with bottomMargin, the
// bottom band cleared to the background).
void FormPaint(platform::HWND form, void (*drawFunc)(), int* redrawFlag, int bottomMargin, int underlineTitle);
// Every child window of the form, however many it has.
std::vector<platform::HWND> ChildrenOf(platform::HWND form);
// Sizes the form to its client width and its client height plus 26 x
// screenScaleX at 0,0, shown, full screen.
void FormFitScreen(platform::HWND form);
// Activation: refits the form (as FormFitScreen) and gives it the focus when
// it was activated and noResize is 0. -> the shell's result.
int FormOnActivate(platform::HWND form, platform::WPARAM wParam, platform::LPARAM lParam, ShellActivateInfo* info,
                   int noResize);

// ---- history ---------------------------------------------------------------------
// Each form calls PushFormHistory with its own id when it initialises. The
// home form resets the history; an id already present changes nothing; a new
// id drops entry 1 and becomes entry 6.
void PushFormHistory(int formId);
int PreviousForm();  // entry 5
void PopFormHistory();
// Opens the previous form (dropping two entries when entry 5 is the active form).
void GoBackForm();
void ResetFormHistory();  // seven times the home form
