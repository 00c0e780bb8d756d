#include "catalog/ui/memo_form.h"

#include "state/alert.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "catalog/download.h"
#include "catalog/memo.h"
#include "catalog/services.h"
#include "catalog/userimport.h"
#include "platform/fs/fs.h"
#include "platform/win/controls.h"

using namespace platform;

std::vector<std::string> memoFiles;

namespace {

int memoFormFirstPaint = 0;
ShellActivateInfo memoActivate;
HWND memoWindow = nullptr;        // the form while it is open, as a form or over one
HWND memoPreviousForm = nullptr;  // the active form under the memo form while a request waits

constexpr uint32_t kRowListStyle =
    LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_OWNERDATA | WS_BORDER;

const DialogItem kMemoItems[] = {
    {kButtonClass, "Import Memo File", kMemoTitle, kVis, 0, 0, 70, 10},
    {kListViewClass, "", kMemoList, kRowListStyle, 2, 16, 134, 165},
    {kButtonClass, "Ok", kMemoOk, 0, 5, 184, 26, 11},
    {kButtonClass, "Import", kMemoImport, 0, 107, 184, 26, 11},
};
const DialogTemplate kMemoTemplate{kImportMemoFormId, 0, 0, 0, 138, 180, "Import Memo File", kMemoItems,
                                   static_cast<int>(sizeof kMemoItems / sizeof kMemoItems[0])};

// The chosen memo's path; empty without a chosen row.
std::string ChosenMemo() {
  const int row = GetListSelection(kMemoList);
  if (row < 0 || row >= static_cast<int>(memoFiles.size())) return std::string();
  const std::string& name = memoFiles[static_cast<std::size_t>(row)];
  const std::string path = MemoFolder() + "/" + name;
  return PathInside(MemoFolder(), path) ? path : std::string();
}

void MemoImportFillList() {
  memoFiles = ListMemoFiles();
  HWND list = memoWindow ? GetDlgItem(memoWindow, kMemoList) : nullptr;
  if (list != nullptr) SetListChoices(list, nullptr, static_cast<int>(memoFiles.size()));
}

void MemoImportFormInit() {
  if (!fetchRunning) PushFormHistory(kImportMemoFormId);
  MemoImportFillList();
}

void MemoListDrawRow(int16_t row, const Rectangle* rect, int /*selected*/) {
  if (rect == nullptr || row < 0 || row >= static_cast<int>(memoFiles.size())) return;
  const std::string& name = memoFiles[static_cast<std::size_t>(row)];
  DrawChars(name.c_str(), static_cast<int>(name.size()), rect->x + SX(2), rect->y);
}

void MemoImportPreview() {
  const std::string path = ChosenMemo();
  if (path.empty()) return;
  std::vector<uint8_t> head;
  if (!FileExists(path) || !ReadWholeFile(path, &head, 256)) {
    ShowAlert("Can't open file.", path.c_str());
    return;
  }
  if (head.empty()) {
    ShowAlert("This memo is empty:", path.c_str());
    return;
  }
  // The first 255 characters, or the whole of a shorter memo.
  if (head.size() < 256) head.push_back(0);
  head.back() = 0;
  ShowAlert("Beginning of memo data:", reinterpret_cast<const char*>(head.data()));
}

// A memo is text the program or an editor wrote: control characters other
// than tabs, line and page ends (or a zero, which would end the text early)
// mean a damaged or foreign file.
bool LooksLikeText(const std::vector<uint8_t>& data) {
  for (uint8_t c : data)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1A) return false;
  return true;
}

// Loads the chosen memo into the waiting request's buffer: at most 65535 bytes
// and a zero behind them. Nothing without a waiting request.
void MemoImportLoad() {
  if (!fetchRunning || fetchBuffer == nullptr) return;
  const std::string path = ChosenMemo();
  if (path.empty()) return;
  std::vector<uint8_t> data;
  if (!FileExists(path) || !ReadWholeFile(path, &data, kImportBufferSize - 1)) {
    ShowAlert("Can't open file.", path.c_str());
    return;
  }
  if (data.empty()) {
    ShowAlert("Can't read file.", "");
    return;
  }
  if (!LooksLikeText(data)) {
    ShowAlert("This memo is damaged (it is no text); nothing was loaded:", path.c_str());
    return;
  }
  data.push_back(0);
  fetchBuffer->swap(data);
}

// Back to the form before, or, while a request waits, the form is closed.
void MemoImportDone() {
  if (!fetchRunning) {
    GoBackForm();
    return;
  }
  HWND form = GetActiveForm();
  if (form != nullptr) SendMessage(form, WM_COMMAND, cmdTitleTap, 0);
}

void MemoImportLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (GetLayoutDelta(form, width, height, &dx, &dy)) {
    MoveObject(form, kMemoOk, 0, dy, 0, 0);
    MoveObject(form, kMemoImport, dx, dy, 0, 0);
    MoveObject(form, kMemoList, 0, 0, dx, dy);
  }
  for (int id : {kMemoList, kMemoOk, kMemoImport}) Show(form, id, 1);
}

void MemoSetUp(HWND form) {
  InitButton(form, kMemoOk, -1, 0, 0);
  InitButton(form, kMemoImport, -1, 0, 0);
  InitList(form, kMemoList, 0, -1, 1);
}

void MemoRelease(HWND form) {
  for (int id : {kMemoTitle, kMemoList, kMemoOk, kMemoImport}) ReleaseControl(form, id);
  memoFormFirstPaint = 1;
}

bool MemoCommand(HWND form, int id, int listId, LRESULT* result) {
  if (listId != 0 || (id != kMemoList && id != kMemoOk && id != kMemoImport)) return false;
  *result = 1;
  BindFormAsDrawTarget(form);
  if (id == kMemoImport) SaveScreen();
  MemoImportHandleControl(id);
  return true;
}

const FormListRows kMemoRows[] = {{kMemoList, MemoListDrawRow}};

const FormDesc kImportMemoForm{
    .formId = kImportMemoFormId,
    .dialog = &kMemoTemplate,
    .titleId = kMemoTitle,
    .title = "Import Memo File",
    .window = &memoWindow,
    .redraw = &memoFormFirstPaint,
    .activate = &memoActivate,
    .setUp = MemoSetUp,
    .layout = MemoImportLayout,
    .draw = MemoImportFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .command = MemoCommand,
    .listRows = kMemoRows,
    .release = MemoRelease,
    .shows = kShowsNothing,  // the memo files in the lists folder
};

// ---- the form over another one while a data request waits -----------------------------
// A modal dialog: the request's call waits in its loop, which goes on painting
// and running timers; the form below stays open and becomes active again.

void MemoDialogSetUp(HWND form) {
  InitDialogTitle(form, kMemoTitle, "Import Memo File");
  memoPreviousForm = SwapActiveForm(form);
  MemoSetUp(form);
}

void EndMemoDialog(HWND form) {
  MemoRelease(form);
  SetActiveForm(memoPreviousForm);
  EndDialog(form, 0);
}

// Done (the title, Ok, or Import's end), a close from the window or the
// switcher, and Cancel all end the dialog.
bool MemoDialogMessage(HWND form, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
  if (msg == WM_CLOSE ||
      (msg == WM_COMMAND && (LoWord(wParam) == cmdTitleTap || LoWord(wParam) == cmdCloseForm ||
                             LoWord(wParam) == IDCANCEL))) {
    EndMemoDialog(form);
    *result = 1;
    return true;
  }
  return false;
}

const FormDesc kImportMemoDialog{
    .formId = kImportMemoFormId,
    .dialog = &kMemoTemplate,
    .window = &memoWindow,
    .redraw = &memoFormFirstPaint,
    .activate = &memoActivate,
    .setUp = MemoDialogSetUp,
    .layout = MemoImportLayout,
    .draw = MemoImportFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = MemoCommand,
    .listRows = kMemoRows,
    .message = MemoDialogMessage,
    .release = MemoRelease,
    .shows = kShowsNothing,
};

void RunMemoImport() {
  HWND owner = GetActiveForm();
  memoPreviousForm = owner;
  DialogBoxIndirect(&kMemoTemplate, owner, FormProc, FormParam(kImportMemoDialog));
  memoWindow = nullptr;
  SetActiveForm(owner);
  if (owner == nullptr || !IsWindow(owner)) return;
  // The memo form's paints kept its own picture as the saved screen: the form
  // below draws itself whole again.
  const FormDesc* desc = FormOf(owner);
  if (desc != nullptr && desc->redraw != nullptr) *desc->redraw = 1;
  BindFormAsDrawTarget(owner);
  InvalidateRect(owner, nullptr, true);
}

}  // namespace

int MemoImportHandleControl(int controlId) {
  switch (controlId) {
    case kMemoList:
      SetListSelection(kMemoList, GetListSelection(kMemoList));
      MemoImportPreview();
      return 1;
    case kMemoOk: MemoImportDone(); return 0;
    case kMemoImport:
      if (!memoFiles.empty()) {
        MemoImportLoad();
        MemoImportDone();
      }
      return 0;
    default: return 0;
  }
}

void RegisterImportMemoForm() {
  RegisterForm(kImportMemoForm);
  selectionServices.runMemoImport = RunMemoImport;
}
