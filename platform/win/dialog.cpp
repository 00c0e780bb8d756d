// Dialog templates, the dialog-unit rule, modeless and modal dialogs, and the
// message boxes.
#include "platform/win/dialog.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/win/controls.h"
#include "platform/win/internal.h"

namespace platform {
namespace winsys {
namespace {

// Registered templates by id. Only the pointers are stored, so each table must outlive its
// registration.
std::unordered_map<int, const DialogTemplate*> templates;

// One running modal loop: the dialog's window id, whether EndDialog has ended it and the result it
// gave. Nested modal dialogs stack their frames in modalFrames, innermost last.
struct ModalFrame {
  uintptr_t dialog;
  bool ended;
  intptr_t result;
};
std::vector<ModalFrame> modalFrames;

// Computes value * num / den rounded to the nearest integer, halves away from zero, in 64 bits so
// the product cannot overflow int. It rounds the magnitude and then restores the sign: 138 * 672 /
// 384 gives p = 92736 and q = (185472 + 384) / 768 = 242, and -138 gives -242. It relies on den
// being positive.
int MulDivRound(int value, int num, int den) {
  long long p = static_cast<long long>(value) * num;
  long long q = (std::llabs(p) * 2 + den) / (2LL * den);
  return static_cast<int>(p < 0 ? -q : q);
}

// Window procedure of the dialog class. The dialog's own procedure sees each message first, and a
// non-zero answer means it was handled. Otherwise the message goes to DefDlgProc. This also covers
// messages sent during CreateWindow, before MakeDialog has attached the DialogState.
LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (w && w->dialog && w->dialog->proc) {
    LRESULT r = w->dialog->proc(hwnd, msg, wParam, lParam);
    if (r != 0) return r;
  }
  return DefDlgProc(hwnd, msg, wParam, lParam);
}

// Returns the first child that is a tab stop, visible and enabled, or null. Only the first 256
// children are looked at.
HWND FirstTabStop(HWND dialog) {
  HWND kids[256];
  int n = std::min(GetChildren(dialog, kids, 256), 256);
  // Children are listed top of the Z-order first, which is creation order for
  // dialog controls.
  for (int i = 0; i < n; ++i) {
    uint32_t style = static_cast<uint32_t>(GetWindowLongPtr(kids[i], GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return kids[i];
  }
  return nullptr;
}

// Rejects the same malformed templates as RegisterDialogTemplate and an owner that is no longer a
// window. It then creates the popup, each control in turn, and finally sends WM_INITDIALOG. The
// position is relative to the client origin of the owner's top-level window, or to the screen's
// top-left when there is no owner.
HWND MakeDialog(const DialogTemplate* t, HWND owner, DlgProc proc, LPARAM initParam, bool modal) {
  if (t == nullptr || t->itemCount < 0 || (t->itemCount > 0 && t->items == nullptr)) return nullptr;
  if (owner != nullptr && !IsWindow(owner)) return nullptr;
  Point origin = owner ? ClientToScreen(GetTopLevel(owner), Point{0, 0}) : Point{0, 0};
  // WS_VISIBLE is removed so the dialog stays hidden while its controls are created and
  // initialised. Modeless dialogs are shown further down and modal ones by RunModal. WS_CHILD is
  // dropped because the dialog is always top-level.
  uint32_t style = (t->style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
  HWND d = CreateWindow(kDialogClass, t->title ? t->title : "", style, origin.x + DialogUnitsToPixelsX(t->x),
                        origin.y + DialogUnitsToPixelsY(t->y), DialogUnitsToPixelsX(t->cx),
                        DialogUnitsToPixelsY(t->cy), owner ? GetTopLevel(owner) : nullptr, 0, nullptr);
  Window* w = Find(d);
  if (w == nullptr) return nullptr;
  // The DialogState is attached only after CreateWindow returns, so messages sent during creation
  // fall through to DefDlgProc.
  w->dialog = std::make_unique<DialogState>();
  w->dialog->proc = proc;
  w->dialog->modal = modal;
  for (int i = 0; i < t->itemCount; ++i) {
    const DialogItem& it = t->items[i];
    HWND c = CreateWindow(it.className, it.text ? it.text : "", it.style | WS_CHILD, DialogUnitsToPixelsX(it.x),
                          DialogUnitsToPixelsY(it.y), DialogUnitsToPixelsX(it.cx), DialogUnitsToPixelsY(it.cy), d,
                          it.id, nullptr);
    // If one control fails to create, the dialog is destroyed along with the controls already
    // made.
    if (c == nullptr) {
      DestroyWindow(d);
      return nullptr;
    }
  }
  HWND focus = FirstTabStop(d);
  // wParam carries the proposed focus control. The procedure may destroy the dialog or that
  // control here, hence the checks that follow.
  LRESULT r = SendMessage(d, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
  if (!IsWindow(d)) return nullptr;
  if (r != 0) SetFocus(focus && IsWindow(focus) ? focus : d);
  if (!modal && (t->style & WS_VISIBLE)) ShowWindow(d, SW_SHOW);
  return IsWindow(d) ? d : nullptr;
}

// Runs the modal loop for d until EndDialog marks its frame, d is destroyed or the message loop
// ends; in the last two cases the result is noAnswer. The frame is addressed by index rather than
// by reference, because nested modal dialogs push onto modalFrames and may reallocate it.
intptr_t RunModal(HWND d, HWND owner, intptr_t noAnswer) {
  HWND ownerTop = owner ? GetTopLevel(owner) : nullptr;
  // An owner that was already disabled stays disabled afterwards.
  bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
  modalFrames.push_back(ModalFrame{Id(d), false, noAnswer});
  size_t frame = modalFrames.size() - 1;
  if (ownerTop) EnableWindow(ownerTop, false);
  ShowWindow(d, SW_SHOW);
  MSG msg;
  while (!modalFrames[frame].ended && IsWindow(d)) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // GetMessage consumed WM_QUIT, so it is posted again to let the enclosing loop end too.
      if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  intptr_t result = modalFrames[frame].ended ? modalFrames[frame].result : noAnswer;
  // Drops this frame and any frame a nested loop left above it.
  modalFrames.resize(frame);
  if (ownerTop && ownerWasEnabled) EnableWindow(ownerTop, true);
  if (ownerTop && IsWindow(ownerTop)) SetActiveWindow(ownerTop);
  if (IsWindow(d)) DestroyWindow(d);
  return result;
}

// ---- the message box window ---------------------------------------------------------------
struct BoxState : ControlState {
  std::string title;
  std::string text;
  BoxButtons buttons = BoxButtons::Ok;
  // Pixel layout set by WindowedMessageBox: the top and height of the wrapped text, the title
  // band's height, and the margin used at the sides and between parts.
  int textTop = 0, textHeight = 0, bandHeight = 0, pad = 0;
  // Set once by Answer; the box's loop stops when it sees it.
  bool answered = false;
  BoxAnswer answer = BoxAnswer::Ok;
};
// The innermost open message box. WindowedMessageBox saves it and restores it around each box, so
// nested boxes unwind in order.
HWND openBox = nullptr;

// Null for windows whose control state is not a BoxState, and for windows no longer known.
BoxState* BoxOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? dynamic_cast<BoxState*>(w->control.get()) : nullptr;
}

// Only the first answer counts; later clicks or keys before the loop notices it are ignored.
void Answer(HWND box, BoxAnswer a) {
  BoxState* s = BoxOf(box);
  if (s == nullptr || s->answered) return;
  s->answered = true;
  s->answer = a;
}

LRESULT MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  BoxState* s = BoxOf(hwnd);
  switch (msg) {
    // Paints the static-coloured background, the title in a highlight band across the top, the
    // word-wrapped text below it and a frame around the box. Without state, only BeginPaint and
    // EndPaint run.
    case WM_PAINT: {
      PaintStruct ps;
      Dc* dc = BeginPaint(hwnd, &ps);
      if (dc && s) {
        Rect client = GetClientRect(hwnd);
        FillRectColor(dc, client, GetSysColor(kColorStatic));
        Rect band{0, 0, client.right, s->bandHeight};
        FillRectColor(dc, band, GetSysColor(kColorHighlight));
        SetBkMode(dc, BkMode::Transparent);
        SetTextColor(dc, GetSysColor(kColorHighlightText));
        Rect tr{s->pad, 0, client.right - s->pad, s->bandHeight};
        DrawText(dc, s->title.c_str(), static_cast<int>(s->title.size()), &tr, kDtLeft | kDtVCenter | kDtSingleLine);
        SetTextColor(dc, GetSysColor(kColorStaticText));
        Rect body{s->pad, s->textTop, client.right - s->pad, s->textTop + s->textHeight};
        DrawText(dc, s->text.c_str(), static_cast<int>(s->text.size()), &body, kDtLeft | kDtWordBreak);
        FrameRect(dc, client, GetSysColorBrush(kColorWindowFrame));
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    // The box's child buttons report their ids IDOK, IDYES and IDNO here.
    case WM_COMMAND:
      if (LoWord(wParam) == IDOK) Answer(hwnd, BoxAnswer::Ok);
      if (LoWord(wParam) == IDYES) Answer(hwnd, BoxAnswer::Yes);
      if (LoWord(wParam) == IDNO) Answer(hwnd, BoxAnswer::No);
      return 0;
    // Return gives the affirmative answer and Escape the negative one; an OK box answers Ok to
    // both. The box takes the focus when it opens, so keys arrive here.
    case WM_KEYDOWN:
      if (s && wParam == static_cast<WPARAM>(VK_RETURN))
        Answer(hwnd, s->buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok);
      if (s && wParam == static_cast<WPARAM>(VK_ESCAPE))
        Answer(hwnd, s->buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok);
      return 0;
    // Closing does not destroy the box: it answers No or Ok, and the box's loop destroys it.
    case WM_CLOSE:
      if (s) Answer(hwnd, s->buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// Registers the dialog class, whose background is the static colour, and the self-painted message
// box class.
void RegisterDialogClass() {
  WindowClass dc;
  dc.name = kDialogClass;
  dc.proc = DialogClassProc;
  dc.style = CS_DBLCLKS;
  dc.backgroundSysColor = kColorStatic;
  RegisterClass(dc);
  RegisterSelfPaintedClass("NoctMessageBox", MessageBoxProc, CS_DBLCLKS);
}

}  // namespace winsys

using namespace winsys;

// Rejects null and templates whose items are missing or counted below 0. Otherwise it stores the
// pointer, replacing any template already registered under that id.
bool RegisterDialogTemplate(const DialogTemplate* t) {
  if (t == nullptr || t->itemCount < 0 || (t->itemCount > 0 && t->items == nullptr)) return false;
  templates[t->id] = t;
  return true;
}

void UnregisterDialogTemplate(const DialogTemplate* t) {
  if (t == nullptr) return;
  auto it = templates.find(t->id);
  // The entry is forgotten only when it holds this very pointer, so unregistering a template that
  // was replaced leaves its replacement in place.
  if (it != templates.end() && it->second == t) templates.erase(it);
}

const DialogTemplate* FindDialogTemplate(int id) {
  auto it = templates.find(id);
  return it == templates.end() ? nullptr : it->second;
}

// Four horizontal units make one average character width, which is 7 pixels at 96 dpi. Eight
// vertical units make one cell, which is 13 pixels.
int DialogUnitsToPixelsX(int units) { return MulDivRound(units, 7 * GetDisplayMetrics().dpiX, 4 * 96); }
int DialogUnitsToPixelsY(int units) { return MulDivRound(units, 13 * GetDisplayMetrics().dpiY, 8 * 96); }

// Each edge is converted on its own, so a converted width can differ from a converted size. For
// example, x units 1 to 3 become 2 to 5, which is 3 pixels wide, while a width of 2 units converts
// to 4 pixels.
void MapDialogRect(Rect* rect) {
  if (rect == nullptr) return;
  rect->left = DialogUnitsToPixelsX(rect->left);
  rect->right = DialogUnitsToPixelsX(rect->right);
  rect->top = DialogUnitsToPixelsY(rect->top);
  rect->bottom = DialogUnitsToPixelsY(rect->bottom);
}

HWND CreateDialogFromTemplate(int templateId, HWND owner, DlgProc proc, LPARAM initParam) {
  return MakeDialog(FindDialogTemplate(templateId), owner, proc, initParam, false);
}
HWND CreateDialogIndirect(const DialogTemplate* t, HWND owner, DlgProc proc, LPARAM initParam) {
  return MakeDialog(t, owner, proc, initParam, false);
}

intptr_t DialogBoxIndirect(const DialogTemplate* t, HWND owner, DlgProc proc, LPARAM initParam) {
  // The frame is pushed before WM_INITDIALOG so that EndDialog works there too.
  HWND d = MakeDialog(t, owner, proc, initParam, true);
  // -1 when the template is null or malformed, the owner is gone, or creation or WM_INITDIALOG
  // destroyed the dialog.
  if (d == nullptr) return -1;
  // EndDialog during WM_INITDIALOG happened before the frame existed: it left
  // the dialog hidden and marked ended.
  Window* w = Find(d);
  if (w && w->dialog && w->dialog->ended) {
    intptr_t r = w->dialog->result;
    DestroyWindow(d);
    return r;
  }
  // When EndDialog never ran, the result is IDCANCEL.
  return RunModal(d, owner, IDCANCEL);
}
intptr_t DialogBoxFromTemplate(int templateId, HWND owner, DlgProc proc, LPARAM initParam) {
  return DialogBoxIndirect(FindDialogTemplate(templateId), owner, proc, initParam);
}

// For a dialog in a running modal loop, only its frame is marked; that loop then returns the
// result and destroys the dialog. Any other dialog stores the result in its DialogState, where
// DialogBoxIndirect finds it, and is hidden. Returns false only for an unknown window.
bool EndDialog(HWND dialog, intptr_t result) {
  Window* w = Find(dialog);
  if (w == nullptr) return false;
  for (ModalFrame& f : modalFrames)
    if (f.dialog == w->id) {
      f.ended = true;
      f.result = result;
      return true;
    }
  if (w->dialog) {
    w->dialog->ended = true;
    w->dialog->result = result;
  }
  ShowWindow(dialog, SW_HIDE);
  return true;
}

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(dialog);
  if (w == nullptr) return 0;
  switch (msg) {
    // wParam carries the device context to erase.
    case WM_ERASEBKGND:
      FillRectColor(reinterpret_cast<Dc*>(wParam), GetClientRect(dialog), GetSysColor(kColorStatic));
      return 1;
    case WM_KEYDOWN:
      // A box's Escape is its Cancel and its Return its OK (a key held down
      // answers once).
      if (w->dialog && w->dialog->modal && !(static_cast<uint32_t>(lParam) & (1u << 30))) {
        if (wParam == static_cast<WPARAM>(VK_ESCAPE)) {
          // The key becomes a WM_COMMAND sent to the dialog itself, so its procedure handles it as
          // it would a click on that button.
          SendMessage(dialog, WM_COMMAND, MakeWParam(IDCANCEL, 0), 0);
          return 1;
        }
        if (wParam == static_cast<WPARAM>(VK_RETURN)) {
          SendMessage(dialog, WM_COMMAND, MakeWParam(IDOK, 0), 0);
          return 1;
        }
      }
      return DefWindowProc(dialog, msg, wParam, lParam);
    case WM_CLOSE:
      // A modal dialog closes through EndDialog so its loop can unwind; a modeless one is
      // destroyed at once.
      if (w->dialog && w->dialog->modal)
        EndDialog(dialog, IDCANCEL);
      else
        DestroyWindow(dialog);
      return 0;
    default:
      return DefWindowProc(dialog, msg, wParam, lParam);
  }
}

// Each of these helpers looks the control up by id with GetDlgItem and forwards to the plain
// window call.
bool SetDlgItemText(HWND dialog, int id, const char* text) { return SetWindowText(GetDlgItem(dialog, id), text); }
int GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  return GetWindowText(GetDlgItem(dialog, id), buffer, size);
}
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessage(GetDlgItem(dialog, id), msg, wParam, lParam);
}
// False when the dialog has no control with that id. check is passed as the wParam of BM_SETCHECK.
bool CheckDlgButton(HWND dialog, int id, unsigned check) {
  HWND b = GetDlgItem(dialog, id);
  if (b == nullptr) return false;
  SendMessage(b, BM_SETCHECK, check, 0);
  return true;
}
unsigned IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<unsigned>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

int MessageBox(HWND owner, const char* text, const char* title, unsigned type) {
  // Only the low four bits of type matter, and only MB_YESNO asks a question; any other value
  // gives an OK box.
  BoxButtons b = (type & 0xF) == MB_YESNO ? BoxButtons::YesNo : BoxButtons::Ok;
  BoxAnswer a = RunMessageBox(title ? title : "", text ? text : "", b);
  // An OK box returns IDOK whatever the hook answers. A question returns IDNO only for No.
  if (b == BoxButtons::Ok) return IDOK;
  return a == BoxAnswer::No ? IDNO : IDYES;
}

BoxAnswer WindowedMessageBox(const char* title, const char* text, BoxButtons buttons) {
  // The answer used when the loop ends before one is given: No for a question, Ok otherwise.
  BoxAnswer fallback = buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
  HWND owner = GetActiveWindow();
  int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  auto state = std::make_unique<BoxState>();
  state->title = title ? title : "";
  state->text = text ? text : "";
  state->buttons = buttons;
  state->pad = std::max(2, ScaleX(6));
  state->bandHeight = std::max(8, ScaleY(20));
  // The box spans the screen less ScaleX(10) on each side, with a minimum of 40 pixels. On a
  // 240-pixel screen with ScaleX(10) = 10, the box is 220 wide.
  int width = std::max(40, screenW - 2 * ScaleX(10));
  int buttonW = std::max(16, ScaleX(60)), buttonH = std::max(8, ScaleY(22));
  // Measure the text wrapped to the box's width.
  Dc* measure = CreateDc(nullptr);
  Rect calc{0, 0, width - 2 * state->pad, 0};
  // kDtCalcRect only measures: DrawText sets calc's bottom to the height of the text wrapped to
  // the inner width.
  DrawText(measure, state->text.c_str(), static_cast<int>(state->text.size()), &calc,
           kDtLeft | kDtWordBreak | kDtCalcRect);
  DeleteDc(measure);
  state->textTop = state->bandHeight + state->pad;
  // At least one line high, so an empty text still leaves room.
  state->textHeight = std::max(RectHeight(calc), ScaleY(13));
  // The height adds the band, a margin, the text, two margins and the buttons. With band 20, pad
  // 6, text 13 and buttons 22, that is 26 + 13 + 12 + 22 = 73 pixels, which is then capped to the
  // screen height.
  int height = state->textTop + state->textHeight + 2 * state->pad + buttonH;
  height = std::min(height, std::max(40, screenH));
  int x = (screenW - width) / 2, y = std::max(0, (screenH - height) / 2);
  HWND box = CreateWindow("NoctMessageBox", state->title.c_str(), WS_POPUP, x, y, width, height, owner, 0, nullptr);
  // If the window cannot be made, the state is freed on return and the fallback is returned.
  if (box == nullptr) return fallback;
  // pad is copied before the state moves into the window, because state is empty after the move.
  int pad = state->pad;
  Find(box)->control = std::move(state);
  // The buttons sit one margin above the bottom edge and are centred: either a Yes/No pair with a
  // ScaleX(10) gap, or a single OK button.
  int by = height - pad - buttonH;
  if (buttons == BoxButtons::YesNo) {
    int gap = ScaleX(10);
    int bx = (width - 2 * buttonW - gap) / 2;
    CreateWindow(kButtonClass, "Yes", WS_CHILD | WS_VISIBLE, bx, by, buttonW, buttonH, box, IDYES, nullptr);
    CreateWindow(kButtonClass, "No", WS_CHILD | WS_VISIBLE, bx + buttonW + gap, by, buttonW, buttonH, box, IDNO,
                 nullptr);
  } else {
    CreateWindow(kButtonClass, "OK", WS_CHILD | WS_VISIBLE, (width - buttonW) / 2, by, buttonW, buttonH, box, IDOK,
                 nullptr);
  }
  // When a nested box finishes, the outer box becomes the open one again.
  HWND outer = openBox;
  openBox = box;
  HWND ownerTop = owner ? GetTopLevel(owner) : nullptr;
  bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
  if (ownerTop) EnableWindow(ownerTop, false);
  ShowWindow(box, SW_SHOW);
  SetFocus(box);
  BoxAnswer result = fallback;
  MSG msg;
  // The answer is checked before each wait, so an answer given during the previous dispatch ends
  // the loop at once. A box destroyed elsewhere ends the loop with the fallback, and WM_QUIT is
  // posted again for the outer loop.
  for (;;) {
    BoxState* s = BoxOf(box);
    if (s == nullptr) break;
    if (s->answered) {
      result = s->answer;
      break;
    }
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (ownerTop && ownerWasEnabled) EnableWindow(ownerTop, true);
  if (ownerTop && IsWindow(ownerTop)) SetActiveWindow(ownerTop);
  // The box is destroyed only after the owner has been enabled and activated again.
  DestroyWindow(box);
  openBox = outer;
  return result;
}

// Installs WindowedMessageBox as the message box handler, or removes it when on is false.
void UseWindowedMessageBoxes(bool on) { SetMessageBoxHandler(on ? WindowedMessageBox : nullptr); }
// Null when no box is open or the open box was destroyed.
HWND OpenMessageBoxWindow() { return IsWindow(openBox) ? openBox : nullptr; }

namespace {
// Set while ScreenMessageBox shows its box.
bool screenBoxOpen = false;
}  // namespace

// The box has only an OK button, so its answer is dropped. Returns true once the box has been
// shown and answered.
bool ScreenMessageBox(const char* title, const char* text) {
  if (screenBoxOpen) return false;
  screenBoxOpen = true;
  WindowedMessageBox(title, text, BoxButtons::Ok);
  screenBoxOpen = false;
  return true;
}

}  // namespace platform
