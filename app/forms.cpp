// The form manager: switching, creating forms by id, the active form,
// painting from the saved screen, fitting to the screen and the history.
#include "app/forms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "state/alert.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/startup.h"

using namespace platform;

int activeFormId = 0;
HWND activeFormPtr = nullptr;
HWND currentFormWnd = nullptr;
int openFormPending = 0;
int formHistory[kFormHistorySize] = {kHomeFormId, kHomeFormId, kHomeFormId, kHomeFormId,
                                     kHomeFormId, kHomeFormId, kHomeFormId};

namespace {

struct FormEntry {
  int id;
  const char* title;
};

// Every form the switcher knows, with the title its generic form shows.
const FormEntry kForms[] = {
    {kObjectInfoFormId, "Object Info"},
    {kListManagerFormId, "List Manager"},
    {kLocationFormId, "Location"},
    {kTwoStarAlignFormId, "2 Star Alignment"},
    {kPref6FormId, "Preferences 6/7"},
    {kPref7FormId, "Preferences 7/7"},
    {kPref1FormId, "Preferences 1/7"},
    {kPref2FormId, "Preferences 2/7"},
    {kPref3FormId, "Preferences 3/7"},
    {kPref5FormId, "Preferences 5/7"},
    {kCcdAssistantFormId, "CCD Assistant"},
    {kLocationListFormId, "Locations"},
    {kPref4FormId, "Preferences 4/7"},
    {kSelectionCriteriaFormId, "Selection Criteria"},
    {kVazevOzerperFormId, "Observing List"},
    {kSkyChartFormId, "Sky Chart"},
    {kImageViewFormId, "Image"},
    {kHomeFormId, "Noctivane"},
    {kNStarAlignFormId, "N Star Alignment"},
    {kCheckList1FormId, "Check List 1/3"},
    {kCheckList2FormId, "Check List 2/3"},
    {kCheckList3FormId, "Check List 3/3"},
    {kMonitorFormId, "Monitor"},
    {kFinderAssistantFormId, "Finder"},
    {kScopeControlFormId, "Scope Control"},
    {kRiseSetGraphFormId, "Rise/Set Graph"},
    {kDayNightFormId, "Day & Night"},
    {kPlanetsAssistantFormId, "Planets"},
    {kPlanetViewFormId, "Planet View"},
    {kPolarAssistantFormId, "Polar Alignment"},
    {kEphemerisAssistantFormId, "Ephemeris"},
    {kOrbitAssistantFormId, "Comets & Asteroids"},
    {kObserverLogFormId, "Observer Log"},
    {kEclipseAssistantFormId, "Eclipses"},
    {kSatellitesAssistantFormId, "Satellites"},
    {kCompassChartFormId, "Compass Chart"},
    {kImportMemoFormId, "Import Memo"},
    {kDateTimeFormId, "Date & Time"},
    {kCameraControlFormId, "Camera Control"},
    {kMoonAssistantFormId, "Moon"},
    {kMoonMapFormId, "Moon Map"},
};
constexpr int kFormCount = static_cast<int>(sizeof kForms / sizeof kForms[0]);

int FormIndex(int formId) {
  for (int i = 0; i < kFormCount; ++i)
    if (kForms[i].id == formId) return i;
  return -1;
}

const FormDesc* registeredForms[kFormCount] = {};
// The count of the program's state changes each form last drew with; -1 for a
// form not drawn yet in this run.
int64_t formDrewWith[kFormCount];
bool formDrewWithSet = false;

// The form takes the program's state again at its activation (FormDesc::refresh).
void RefreshForm(const FormDesc& desc) {
  const int index = FormIndex(desc.formId);
  if (index < 0 || desc.shows == kShowsNothing || desc.refresh == nullptr) return;
  if (!formDrewWithSet) {
    std::fill(std::begin(formDrewWith), std::end(formDrewWith), -1);
    formDrewWithSet = true;
  }
  const int64_t now = ProgramStateChanges();
  const bool changed = formDrewWith[index] != now;
  formDrewWith[index] = now;
  desc.refresh(changed);
}
const FormDesc* formBeingMade = nullptr;  // from its creation to its WM_INITDIALOG
DlgProc standInProcs[kFormCount] = {};

// ---- the generic form -------------------------------------------------------------
// Forms whose module is not part of this build open as a full-screen form that
// shows their title; a tap on the title leaves it like any form's Done (the
// home form's is the program's Quit).
constexpr int kGenericTitleId = 100;
constexpr int kGenericFormWidthDu = 138;   // 240 design pixels
constexpr int kGenericFormHeightDu = 181;  // 320 with the menu bar band added by the fit

DialogItem genericItems[kFormCount][1];
DialogTemplate genericTemplates[kFormCount];
FormDesc genericForms[kFormCount];

int genericRedraw = 0;
ShellActivateInfo genericActivateInfo;

void GenericFormRelease(HWND form) { ReleaseControl(form, kGenericTitleId); }

const FormDesc& GenericForm(int index) {
  FormDesc& desc = genericForms[index];
  desc.formId = kForms[index].id;
  desc.titleId = kGenericTitleId;
  desc.title = kForms[index].title;
  desc.redraw = &genericRedraw;
  desc.activate = &genericActivateInfo;
  desc.history = true;
  desc.underlineTitle = true;
  desc.done = desc.formId == kHomeFormId ? FormDone::kQuit : FormDone::kGoBack;
  desc.release = GenericFormRelease;
  return desc;
}

const DialogTemplate* EnsureTemplate(int index) {
  const int id = kForms[index].id;
  if (const DialogTemplate* t = FindDialogTemplate(id)) return t;
  genericItems[index][0] = DialogItem{"STATIC", kForms[index].title, kGenericTitleId, WS_VISIBLE, 0, 0, 80, 14};
  genericTemplates[index] = DialogTemplate{id,  WS_VISIBLE, 0, 0, kGenericFormWidthDu, kGenericFormHeightDu,
                                           kForms[index].title, genericItems[index], 1};
  RegisterDialogTemplate(&genericTemplates[index]);
  return &genericTemplates[index];
}

uint32_t fullScreenFlags = 0;
HWND fittedForm = nullptr;
int fittedHeight = 0;

// Drops the newest `drop` entries: the rest move up, the bottom fills with the home form.
void DropNewest(int drop) {
  for (int i = kFormHistorySize - 1; i >= drop; --i) formHistory[i] = formHistory[i - drop];
  for (int i = 0; i < drop; ++i) formHistory[i] = kHomeFormId;
}

}  // namespace

// ---- the shell's form services ------------------------------------------------------
void ShellFullScreen(HWND window, uint32_t flags) {
  if (!IsWindow(window)) return;
  fullScreenFlags = flags;
}

uint32_t ShellFullScreenFlags() { return fullScreenFlags; }

int ShellHandleActivate(HWND window, WPARAM wParam, LPARAM lParam, ShellActivateInfo* info) {
  if (!IsWindow(window) || !info) return 0;
  if (LoWord(wParam) == WA_INACTIVE) {
    info->previousWindow = 0;
    return 0;
  }
  info->previousWindow = lParam != 0 ? 1 : 0;
  return 1;
}

int ShellHandleSettingChange(HWND window, WPARAM wParam, LPARAM /*lParam*/, ShellActivateInfo* info) {
  if (!IsWindow(window) || !info) return 0;
  return wParam == kSettingScreenRotated ? 1 : 0;
}

// ---- the form table --------------------------------------------------------------------
bool RegisterForm(const FormDesc& desc) {
  const int index = FormIndex(desc.formId);
  if (index < 0) return false;
  if (desc.dialog != nullptr && FindDialogTemplate(desc.dialog->id) != desc.dialog)
    RegisterDialogTemplate(desc.dialog);
  registeredForms[index] = &desc;
  return true;
}

const FormDesc* RegisteredForm(int formId) {
  const int index = FormIndex(formId);
  return index >= 0 ? registeredForms[index] : nullptr;
}

void ForgetRegisteredForms() {
  for (int i = 0; i < kFormCount; ++i) {
    // Its template goes with it, or the generic form would be made from it.
    if (registeredForms[i] != nullptr) UnregisterDialogTemplate(registeredForms[i]->dialog);
    registeredForms[i] = nullptr;
    standInProcs[i] = nullptr;
  }
  formDrewWithSet = false;
}

std::vector<int> KnownFormIds() {
  std::vector<int> ids;
  for (const FormEntry& entry : kForms) ids.push_back(entry.id);
  return ids;
}

void RegisterFormProc(int formId, DlgProc proc) {
  const int index = FormIndex(formId);
  if (index >= 0) standInProcs[index] = proc;
}

DlgProc RegisteredFormProc(int formId) {
  const int index = FormIndex(formId);
  return index >= 0 ? standInProcs[index] : nullptr;
}

const char* FormTitle(int formId) {
  const int index = FormIndex(formId);
  return index >= 0 ? kForms[index].title : "";
}

bool IsKnownFormId(int formId) { return FormIndex(formId) >= 0; }

// ---- switching --------------------------------------------------------------------------
namespace {
int switchAfterDrawing = 0;
void SwitchAfterDrawing() {
  const int formId = switchAfterDrawing;
  switchAfterDrawing = 0;
  if (formId != 0) SwitchToForm(formId);
}
}  // namespace

void SwitchToForm(int formId) {
  // Asked for inside a drawing (a form's first paint that sends the user to
  // the settings it lacks), the switch would close the form that is drawing:
  // it comes when the drawing has ended.
  if (InDrawing()) {
    switchAfterDrawing = formId;
    AfterDrawing(SwitchAfterDrawing);
    return;
  }
  CloseActiveForm();
  openFormPending = 1;
  PostMessage(mainWindow, WM_COMMAND, static_cast<WPARAM>(cmdOpenForm), static_cast<LPARAM>(formId));
  SetActiveFormId(formId);
}

void CloseActiveForm() {
  if (currentFormWnd == nullptr) return;
  HWND form = currentFormWnd;
  if (!IsWindow(form)) {
    currentFormWnd = nullptr;
    if (activeFormPtr == form) activeFormPtr = nullptr;
    return;
  }
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  SetWindowPos(form, HWND_TOP, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  if (IsWindow(mainWindow)) {
    ShellFullScreen(mainWindow, kFullScreenHide);
    MoveWindow(mainWindow, 0, 0, width, height, false);
    ShowWindow(mainWindow, SW_SHOW);
    InvalidateRect(mainWindow, nullptr, true);
    UpdateWindow(mainWindow);
  }
  SendMessage(form, WM_COMMAND, static_cast<WPARAM>(cmdCloseForm), 0);
  // A form that did not destroy itself is not left half open.
  if (currentFormWnd == form) {
    if (IsWindow(form)) DestroyWindow(form);
    currentFormWnd = nullptr;
  }
  if (activeFormPtr == form) activeFormPtr = nullptr;
}

HWND CreateFormById(int formId) {
  const int index = FormIndex(formId);
  if (index < 0) {
    ShowAlert("Unknown form call", "");
    return nullptr;
  }
  if (formId == kMonitorFormId) {
    ShowAlert("MonitorForm not done", "");
    return nullptr;
  }
  // The telescope module's own form says this itself, over its drawn form.
  if (formId == kScopeControlFormId && prefs.scopeDrive == 0 && registeredForms[index] == nullptr) {
    ShowAlert("No Scope Drive Selected", "");
    return nullptr;
  }
  if (standInProcs[index] != nullptr) {
    const FormDesc* desc = registeredForms[index];
    const int templateId = desc && desc->dialog ? desc->dialog->id : EnsureTemplate(index)->id;
    return CreateDialogFromTemplate(templateId, mainWindow, standInProcs[index], 0);
  }
  const FormDesc* desc = registeredForms[index] ? registeredForms[index] : &GenericForm(index);
  const int templateId = desc->dialog ? desc->dialog->id : EnsureTemplate(index)->id;
  // The controls are made before WM_INITDIALOG brings the descriptor, and
  // measure their rows through the form already.
  formBeingMade = desc;
  HWND form = CreateDialogFromTemplate(templateId, mainWindow, FormProc, FormParam(*desc));
  formBeingMade = nullptr;
  return form;
}

void SetActiveFormId(int formId) { activeFormId = formId; }
int GetActiveFormId() { return activeFormId; }
void SetActiveForm(HWND window) { activeFormPtr = window; }
HWND GetActiveForm() { return activeFormPtr; }

HWND SwapActiveForm(HWND window) {
  HWND previous = activeFormPtr;
  activeFormPtr = window;
  return previous;
}

// ---- painting and fitting ------------------------------------------------------------------
std::vector<HWND> ChildrenOf(HWND form) {
  std::vector<HWND> children(static_cast<size_t>(std::max(0, GetChildren(form, nullptr, 0))));
  const int count = GetChildren(form, children.data(), static_cast<int>(children.size()));
  children.resize(static_cast<size_t>(std::clamp(count, 0, static_cast<int>(children.size()))));
  return children;
}

void FormPaint(HWND form, void (*drawFunc)(), int* redrawFlag, int bottomMargin, int underlineTitle) {
  const double s = screenScaleY;
  const int titleBottom = static_cast<int>(24 * s);
  const int underlineTop = titleBottom - static_cast<int>(2 * s);
  Rect client = GetClientRect(form);
  const bool haveClient = IsWindow(form);
  Rect underline{0, underlineTop, client.right, titleBottom};
  if (underlineTitle && haveClient) InvalidateRect(form, &underline, false);

  PaintStruct ps;
  Dc* dc = BeginPaint(form, &ps);
  if (dc == nullptr) return;
  SetDrawWindowDC(form, dc);
  if (redrawFlag && *redrawFlag) {
    *redrawFlag = 0;
    FreeFormOffscreen();
    // The kept picture belongs to what was on the screen before: a paint
    // while this drawing runs (under an alert's box) must not put it back.
    FreeSavedScreen();
    FillRect(dc, client, GetBackBrush());
    if (drawFunc) drawFunc();
    // A message loop inside the drawing (an alert) may have painted other
    // windows and left their released contexts as the target: draw into
    // this paint's own context again.
    if (GetDrawDC() != dc) SetDrawWindowDC(form, dc);
    SaveScreen();
    SetFocus(form);
    // Children draw into the form's picture: the ones the fill covered paint
    // again over it.
    for (HWND child : ChildrenOf(form))
      if (IsWindowVisible(child)) InvalidateRect(child, nullptr, false);
  } else {
    FillRect(dc, Rect{0, 0, client.right, underlineTop}, GetBackBrush());
    RestoreSavedScreen(bottomMargin);
    if (bottomMargin != 0) {
      FillRect(dc, Rect{0, client.bottom - static_cast<int>(22 * s), client.right, client.bottom}, GetBackBrush());
    }
    // The saved picture is the form's own drawing, taken before its controls
    // painted over it (a title, a button, a label): the controls in the area
    // put back paint again over it, or a list closed over them would wipe them.
    for (HWND child : ChildrenOf(form)) {
      if (!IsWindowVisible(child)) continue;
      const Rect r = GetWindowRect(child);
      const Point topLeft = ScreenToClient(form, Point{r.left, r.top});
      const Rect area{topLeft.x, topLeft.y, topLeft.x + RectWidth(r), topLeft.y + RectHeight(r)};
      if (!RectEmpty(IntersectRects(area, ps.rcPaint))) InvalidateRect(child, nullptr, false);
    }
  }
  if (underlineTitle) FillRect(dc, underline, GetSelBackBrush());
  // The context ends with the paint: it must not stay the draw target.
  if (GetDrawDC() == dc) ReleaseDrawWindow();
  EndPaint(form, &ps);
}

void FormFitScreen(HWND form) {
  if (!IsWindow(form)) return;
  Rect client = GetClientRect(form);
  // The form takes the menu bar's band once; a later refit of the same form
  // (on activation) keeps the size it already has.
  int height = client.bottom;
  if (form != fittedForm || height != fittedHeight) height += static_cast<int>(26 * screenScaleX);
  // A screen larger than the form's design (the desktop window made larger
  // or turned) is covered whole; the form's layout follows the difference.
  int displayWidth = 0, displayHeight = 0;
  GetDisplayExtent(&displayWidth, &displayHeight);
  int width = std::max(static_cast<int>(client.right), displayWidth);
  // The templates are 138 dialog units wide, a pixel or three more than the
  // screen: the form is the screen's width and what its right-hand edge held
  // keeps to the screen (a small control moves in, a wide one gives up its
  // last pixels). A template clearly wider than the screen is left alone.
  if (displayWidth > 0 && width > displayWidth && width - displayWidth <= static_cast<int>(4 * screenScaleX)) {
    width = displayWidth;
    for (HWND child : ChildrenOf(form)) {
      const Rect r = GetWindowRect(child);
      const Point topLeft = ScreenToClient(form, Point{r.left, r.top});
      const int over = topLeft.x + RectWidth(r) - width;
      if (over <= 0) continue;
      if (RectWidth(r) < width / 2 && topLeft.x >= over)
        MoveWindow(child, topLeft.x - over, topLeft.y, RectWidth(r), RectHeight(r), false);
      else
        MoveWindow(child, topLeft.x, topLeft.y, RectWidth(r) - over, RectHeight(r), false);
    }
  }
  height = std::max(height, displayHeight);
  fittedForm = form;
  fittedHeight = height;
  SetWindowPos(form, HWND_TOP, 0, 0, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
  ShellFullScreen(form, kFullScreenHide);
}

int FormOnActivate(HWND form, WPARAM wParam, LPARAM lParam, ShellActivateInfo* info, int noResize) {
  const int result = ShellHandleActivate(form, wParam, lParam, info);
  if (result != 0 && LoWord(wParam) != WA_INACTIVE && noResize == 0) {
    FormFitScreen(form);
    SetFocus(form);
  }
  return result;
}

// ---- the procedure every form shares ---------------------------------------------------
namespace {
// The list the keys of a form go to when the form itself does not use them:
// the focused one, else the first shown.
HWND KeyList(HWND form) {
  HWND first = nullptr;
  for (HWND child : ChildrenOf(form)) {
    if (GetWindowProc(child) != ListCtlProc || !IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
    if (GetFocus() == child) return child;
    if (first == nullptr) first = child;
  }
  return first;
}

bool IsListKey(WPARAM key) {
  return key == static_cast<WPARAM>(VK_UP) || key == static_cast<WPARAM>(VK_DOWN) ||
         key == static_cast<WPARAM>(VK_PRIOR) || key == static_cast<WPARAM>(VK_NEXT) ||
         key == static_cast<WPARAM>(VK_HOME) || key == static_cast<WPARAM>(VK_END);
}
}  // namespace

const FormDesc* FormOf(HWND form) {
  if (!IsWindow(form) || GetWindowLongPtr(form, DWL_DLGPROC) != reinterpret_cast<intptr_t>(&FormProc)) return nullptr;
  return reinterpret_cast<const FormDesc*>(GetWindowLongPtr(form, DWL_USER));
}

LRESULT FormProc(HWND form, UINT msg, WPARAM wParam, LPARAM lParam) {
  const FormDesc* desc = msg == WM_INITDIALOG ? reinterpret_cast<const FormDesc*>(lParam) : FormOf(form);
  if (desc == nullptr) desc = formBeingMade;
  if (desc == nullptr) return 0;
  if (msg == WM_INITDIALOG) SetWindowLongPtr(form, DWL_USER, lParam);
  if (desc->message != nullptr) {
    LRESULT result = 0;
    if (desc->message(form, msg, wParam, lParam, &result)) return result;
  }
  switch (msg) {
    case WM_INITDIALOG: {
      // A box asked for while the form is made waits until it is whole.
      BeginFormBuild();
      if (desc->window) *desc->window = form;
      // The clock's tick, then what the form shows taken again where the
      // program's state changed since it last drew.
      FollowProgramClock();
      RefreshForm(*desc);
      ShellFullScreen(form, kFullScreenHide);
      FormFitScreen(form);
      if (desc->activate) *desc->activate = ShellActivateInfo{};
      if (desc->titleId != 0) InitTitle(form, desc->titleId, desc->title ? desc->title : FormTitle(desc->formId));
      if (desc->setUp) desc->setUp(form);
      if (desc->redraw) *desc->redraw = 1;
      if (desc->timerId != 0 && desc->timerPeriod)
        SetTimer(form, desc->timerId, desc->timerPeriod(), nullptr);
      if (desc->history) PushFormHistory(desc->formId);
      if (desc->layout) {
        const Rect client = GetClientRect(form);
        desc->layout(form, client.right, client.bottom);
      }
      EndFormBuild();
      return 1;
    }
    case WM_PAINT:
      FormPaint(form, desc->draw, desc->redraw, static_cast<int>(desc->bottomMargin * screenScaleY),
                desc->underlineTitle ? 1 : 0);
      if (desc->painted) desc->painted(form);
      return 1;
    case WM_ERASEBKGND:
      return desc->ownBackground ? 1 : 0;
    case WM_ACTIVATE: {
      ShellActivateInfo scratch;
      FormOnActivate(form, wParam, lParam, desc->activate ? desc->activate : &scratch,
                     desc->redraw ? *desc->redraw : 0);
      return 0;
    }
    case WM_SETTINGCHANGE: {
      ShellActivateInfo scratch;
      if (wParam == kSettingScreenRotated) {
        if (desc->rotated) {
          desc->rotated(form);
          return 0;
        }
        SwitchToForm(GetActiveFormId());
      }
      ShellHandleSettingChange(form, wParam, lParam, desc->activate ? desc->activate : &scratch);
      return 0;
    }
    case WM_TIMER:
      if (desc->timer == nullptr || wParam != desc->timerId) return 0;
      desc->timer(form);
      return 1;
    case msgLabelTap:
      if (desc->labelTap) {
        // The paint that drew the form let its device context go: the screen
        // is saved from the form's own one.
        BindFormAsDrawTarget(form);
        SaveScreen();
        desc->labelTap(form, static_cast<int>(wParam));
      }
      return 1;
    case WM_COMMAND: {
      const int id = static_cast<int>(LoWord(wParam));
      if (id == cmdCloseForm) {
        if (desc->closing) desc->closing(form);
        if (desc->timerId != 0) KillTimer(form, desc->timerId);
        if (desc->release) desc->release(form);
        if (desc->window && *desc->window == form) *desc->window = nullptr;
        DestroyOpenForm();
        return 1;
      }
      // The program's stop began (a box still open over the form passes on
      // what comes meanwhile): nothing more is done on the form.
      if (ProgramStopping()) return 0;
      if (id == cmdTitleTap && desc->done != FormDone::kCommand) {
        if (desc->done == FormDone::kQuit)
          PostMessage(mainWindow, WM_COMMAND, static_cast<WPARAM>(cmdQuit), 0);
        else
          GoBackForm();
        return 1;
      }
      LRESULT result = 0;
      const bool handled = desc->command && desc->command(form, id, static_cast<int>(HiWord(wParam)), &result);
      // A row chosen in a popup list or a button tapped often redraws part of
      // the form straight onto the screen (a page, a field, the whole drawing
      // again), over controls that stand in that area: they paint again over
      // the new drawing.
      if (IsWindow(form) && currentFormWnd == form) {
        const PopupCtl* popup = GetPopupCtl(form, id);
        HWND button = GetDlgItem(form, id);
        const bool chosen = popup != nullptr && static_cast<int>(HiWord(wParam)) == popup->listId;
        const bool tapped = button != nullptr && GetWindowProc(button) == BitmapButtonProc;
        if (chosen || tapped)
          for (HWND child : ChildrenOf(form))
            if (IsWindowVisible(child) && (popup == nullptr || child != popup->list))
              InvalidateRect(child, nullptr, false);
      }
      return handled ? result : 0;
    }
    case WM_KEYDOWN: {
      // Escape (the handheld's Back key) leaves the form as a tap on its
      // title does; the home form stays (its title stops the program).
      if (wParam == static_cast<WPARAM>(VK_ESCAPE)) {
        if (desc->done == FormDone::kQuit || (static_cast<uint32_t>(lParam) & (1u << 30))) return 1;
        PostMessage(form, WM_COMMAND, static_cast<WPARAM>(cmdTitleTap), 0);
        return 1;
      }
      // The keys that move in a list go to the form's list.
      if (!IsListKey(wParam)) return 0;
      HWND list = KeyList(form);
      if (list == nullptr) return 0;
      SendMessage(list, msg, wParam, lParam);
      return 1;
    }
    case WM_CHAR: {
      // Letters typed find a row of the form's list.
      if (wParam < 0x20 || wParam == 0x7F) return 0;
      HWND list = KeyList(form);
      if (list == nullptr) return 0;
      SendMessage(list, msg, wParam, lParam);
      return 1;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DrawItemStruct*>(lParam);
      if (item == nullptr) return 0;
      for (const FormListRows& list : desc->listRows)
        if (list.listId == static_cast<int>(wParam) && list.draw != nullptr) {
          DrawListItem(form, item, list.draw);
          return 1;
        }
      return 0;
    }
    case WM_NOTIFY: {
      auto* info = reinterpret_cast<NmLvDispInfo*>(lParam);
      if (info == nullptr || info->hdr.code != LVN_GETDISPINFO) return 0;
      LvItem& item = info->item;
      if (!(item.mask & LVIF_TEXT) || item.pszText == nullptr || item.cchTextMax <= 0) return 0;
      for (const FormListRows& list : desc->listRows)
        if (list.listId == static_cast<int>(wParam) && list.text != nullptr) {
          item.pszText[0] = '\0';
          list.text(item.iItem, item.pszText, item.cchTextMax);
          return 0;
        }
      return 0;
    }
    case WM_CLOSE:
      if (desc->timerId != 0) KillTimer(form, desc->timerId);
      if (desc->release) desc->release(form);
      return 0;
    default:
      return 0;
  }
}

// ---- history ---------------------------------------------------------------------------------
void ResetFormHistory() {
  for (int& entry : formHistory) entry = kHomeFormId;
}

void PushFormHistory(int formId) {
  prefs.currentFormId = formId;
  if (formId == kHomeFormId) {
    ResetFormHistory();
    return;
  }
  for (int entry : formHistory)
    if (entry == formId) return;
  for (int i = 1; i < kFormHistorySize - 1; ++i) formHistory[i] = formHistory[i + 1];
  formHistory[kFormHistorySize - 1] = formId;
}

int PreviousForm() { return formHistory[kFormHistorySize - 2]; }

void PopFormHistory() { DropNewest(1); }

void GoBackForm() {
  int target;
  if (formHistory[5] == activeFormId) {
    target = formHistory[4];
    DropNewest(2);
  } else {
    target = formHistory[5];
    DropNewest(1);
  }
  SwitchToForm(target & 0xFFFF);
}
