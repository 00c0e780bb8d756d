// The camera control form.
#include "assist/ui/camera_form.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "assist/camera.h"
#include "app/form_moment.h"
#include "astro/numtext.h"
#include "platform/win/controls.h"
#include "scope/serial.h"

using namespace platform;

namespace {

// The form's redraw flag, passed to the framework through kCameraControlForm;
// CameraReleaseControls sets it back to 1 when the controls go.
int camRedraw = 0;
ShellActivateInfo camActivate;

// Value boxes are bordered statics with SS_NOTIFY, so a tap on one reaches CameraLabelTap, which
// opens that box's entry dialog.
constexpr uint32_t kBoxField = kVis | SS_NOTIFY | WS_BORDER;
// A virtual, owner-drawn list: it keeps no rows itself, SetRowCount gives it the number of logs
// and CameraListDrawRow paints each row.
constexpr uint32_t kRowListStyle = kListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;

// Design units of the 138 x 180 template. Stop lacks kVis and lies exactly on Start, so the button
// band swaps one for the other; the ISO list lies on its trigger and starts hidden.
const DialogItem kCamItems[] = {
    {kButtonClass, "CameraControl", kCamTitle, kVis, 0, 0, 52, 10},
    {kButtonClass, "", kCamInfo, kVis, 126, 0, 11, 10},
    {kListViewClass, "", kCamList, kRowListStyle | kVis, 2, 14, 134, 40},
    {kStaticClass, "Exposure Setup", kCamSetupLabel, kVis, 2, 57, 80, 10},
    {kStaticClass, "Nb of Shots", kCamShotsLabel, kVis, 4, 69, 50, 10},
    {kStaticClass, "", kCamShots, kBoxField, 56, 68, 30, 10},
    {kStaticClass, "Time in Sec", kCamExposureLabel, kVis, 4, 81, 50, 10},
    {kStaticClass, "", kCamExposure, kBoxField, 56, 80, 30, 10},
    {kStaticClass, "Delay in Sec", kCamDelayLabel, kVis, 4, 93, 50, 10},
    {kStaticClass, "", kCamDelay, kBoxField, 56, 92, 30, 10},
    {kStaticClass, "Information", kCamInfoLabel, kVis, 2, 106, 80, 10},
    {kStaticClass, "ISO", kCamIsoLabel, kVis, 4, 118, 40, 10},
    {kButtonClass, "", kCamIsoTrigger, kVis, 46, 117, 34, 10},
    {kListViewClass, "", kCamIsoList, kListStyle, 46, 117, 34, 60},
    {kStaticClass, "Date/Time", kCamDateLabel, kVis, 4, 130, 40, 10},
    {kStaticClass, "", kCamDate, kBoxField, 46, 129, 42, 10},
    {kStaticClass, "", kCamTime, kBoxField, 90, 129, 44, 10},
    {kStaticClass, "Filename", kCamFileNameLabel, kVis, 4, 142, 40, 10},
    {kStaticClass, "", kCamFileName, kBoxField, 46, 141, 88, 10},
    {kStaticClass, "Description", kCamDescriptionLabel, kVis, 4, 154, 40, 10},
    {kStaticClass, "", kCamDescription, kBoxField, 46, 153, 88, 11},
    {kButtonClass, "", kCamOk, kVis, 2, 167, 14, 12},
    {kButtonClass, "Start", kCamStart, kVis, 20, 167, 26, 12},
    {kButtonClass, "Stop", kCamStop, 0, 20, 167, 26, 12},
    {kButtonClass, "Clear", kCamClear, kVis, 50, 167, 26, 12},
    {kButtonClass, "Save", kCamSave, kVis, 88, 167, 22, 12},
    {kButtonClass, "Del", kCamDel, kVis, 114, 167, 22, 12},
};
const DialogTemplate kCamTemplate{kCameraControlFormId, 0, 0, 0, 138, 180, "CameraControl", kCamItems,
                                  static_cast<int>(sizeof kCamItems / sizeof kCamItems[0])};

// kIsoCount must match these six rows: a saved or shown ISO is an index into this table, and one
// outside 0..5 becomes 0.
const char* const kIsoRows[] = {"100", "200", "400", "800", "1600", "3200"};
constexpr int kIsoCount = 6;
const int kFieldIds[] = {kCamShots, kCamExposure, kCamDelay, kCamDate, kCamTime, kCamFileName, kCamDescription};
const int kIdleButtons[] = {kCamStart, kCamOk, kCamSave, kCamDel, kCamClear};

// The camera form while it is the open form, else null: the sequencer draws on nothing else.
HWND Form() { return GetActiveFormId() == kCameraControlFormId ? currentFormWnd : nullptr; }

// Like the other drawing helpers it does nothing unless the camera form is the open one, so the
// sequencer may call it at any time.
void EraseForm() {
  if (Form() == nullptr) return;
  BindFormAsDrawTarget(Form());
  Dc* dc = GetDrawDC();
  if (dc != nullptr) EraseBelowTitle(dc);
}

// The status texts sit in the title band, right of the title.
void ClearStatusArea() {
  if (Form() == nullptr) return;
  BindFormAsDrawTarget(Form());
  // Design x 108, y 7, 108 wide and 14 high, scaled: the band where DrawStatusText writes at y 7.
  Rectangle r{SX(108), SY(7), SX(108), SY(14)};
  EraseRectangle(&r, 0);
}

void DrawStatusText(const char* text, int designX) {
  if (Form() == nullptr) return;
  BindFormAsDrawTarget(Form());
  const ColorRef oldText = SetTextColorRef(GetForeColor());
  const ColorRef oldBack = SetBackColor(GetBackColor());
  DrawChars(text, static_cast<int>(std::strlen(text)), SX(designX), SY(7));
  SetBackColor(oldBack);
  SetTextColorRef(oldText);
}

void ShowRunning(bool running) {
  HWND form = Form();
  if (form == nullptr) return;
  if (running) {
    // Only the button band changes: the settings stay in view.
    for (int id : kIdleButtons) HideObject(form, id);
    Show(form, kCamStop, 1);
  } else {
    Show(form, kCamStop, 0);
    for (int id : kIdleButtons) Show(form, id, 1);
  }
}

// Gives the sequencer its drawing and button callbacks; each looks up Form() itself, so calls made
// once the form is gone do nothing.
void UseFormView() {
  CameraView v;
  v.setRunning = ShowRunning;
  v.clearStatus = ClearStatusArea;
  v.drawStatus = DrawStatusText;
  v.keepAwake = ResetIdleTimer;
  SetCameraView(v);
}

// The list is virtual, so its length must be set again after each Save or Delete, or it keeps the
// old count.
void SetRowCount() {
  HWND list = GetDlgItem(Form(), kCamList);
  if (list != nullptr) SetListChoices(list, nullptr, NumCameraLogs());
}

int FieldNumber(int id) {
  char text[20] = "";
  GetField(id, text, sizeof text);
  return StrToInt(text);
}

void SetNumber(int id, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SetField(id, text);
}

// The moment of the series: the clock's now when Start releases the
// shutter, or a date and time the user sets for the log; never the program's
// moment. Unset, a saved log takes the clock's now.
FormMoment cameraMoment;
// False until Start stamps the clock or the user edits the date or time; while false, Save and the
// date dialog take the clock's now afresh each time.
bool cameraMomentSet = false;

void ShowDate(const CivilTime& m) {
  char text[kFootTimeSize];
  FormatDate(text, sizeof text, m.day, m.month, m.year);
  SetField(kCamDate, text);
  FormatFootTime(text, sizeof text, m);
  SetField(kCamTime, text);
}

// The moment is stamped first, so the date boxes show when the series began. Each count is parsed
// and written back, so the boxes show exactly what the series runs with. The first tick runs at
// once; CameraCommand starts the 500 ms timer only after Start returns.
void Start() {
  cameraMoment.SetToClock();
  cameraMomentSet = true;
  ShowDate(cameraMoment.moment);
  const int shots = FieldNumber(kCamShots);
  const int exposure = FieldNumber(kCamExposure);
  const int delay = FieldNumber(kCamDelay);
  SetNumber(kCamShots, shots);
  SetNumber(kCamExposure, exposure);
  SetNumber(kCamDelay, delay);
  CameraSetSeries(shots, exposure, delay);
  CameraShotStart();
  CameraTimerTick();
}

// shotsLeft goes to 0 before CameraShotStop so the series has nothing left to run, and the status
// band is wiped on both sides of that call; the caller kills the timer first.
void Stop() {
  camera.shotsLeft = 0;
  ClearStatusArea();
  CameraShotStop();
  ClearStatusArea();
}

// Nothing is saved when CameraLogAlloc fails. The record takes the series' moment to the minute,
// or the clock's now when none is set, and any ISO selection outside 0..5 saves as row 0.
void Save() {
  if (!CameraLogAlloc()) return;
  CameraLogRecord& r = *cameraLog;
  if (!cameraMomentSet) cameraMoment.SetToClock();
  const CivilTime& m = cameraMoment.moment;
  r.year = m.year;
  r.month = m.month;
  r.day = m.day;
  r.hour = m.hour;
  r.minute = m.minute;
  const int iso = GetListSelection(kCamIsoList);
  r.iso = iso >= 0 && iso < kIsoCount ? iso : 0;
  r.shots = FieldNumber(kCamShots);
  r.exposure = FieldNumber(kCamExposure);
  r.delay = FieldNumber(kCamDelay);
  char name[20] = "";
  GetField(kCamFileName, name, 19);
  // An empty name becomes "Shot N", N being the count of logs before this one is added: with three
  // saved, the new one is "Shot 3".
  if (name[0] == '\0') std::snprintf(name, sizeof name, "Shot %d", NumCameraLogs());
  std::snprintf(r.fileName, sizeof r.fileName, "%s", name);
  char description[300] = "";
  GetField(kCamDescription, description, 299);
  std::snprintf(r.description, sizeof r.description, "%s", description);
  CameraLogUpdate(-1, &r);
  SetRowCount();
}

// After a delete no row is chosen: a second Del removes nothing.
void ForgetRow() {
  SetListSelection(kCamList, -1);
  HWND list = GetDlgItem(Form(), kCamList);
  if (list != nullptr) ListViewSetSelectionMark(list, -1);
}

void Delete() {
  CameraLogDel(GetListSelection(kCamList));
  CloseCameraLog();
  OpenCameraLog();
  SetRowCount();
  ForgetRow();
}

// CameraLogEdit loads the chosen row into the shared cameraLog record; when it fails the boxes
// keep their text. Seconds are 0 because records keep only the minute.
void ShowRecord() {
  if (!CameraLogEdit(GetListSelection(kCamList))) return;
  const CameraLogRecord& r = *cameraLog;
  ShowDate(CivilTime{r.year, r.month, r.day, r.hour, r.minute, 0});
  SetNumber(kCamShots, r.shots);
  SetNumber(kCamExposure, r.exposure);
  SetNumber(kCamDelay, r.delay);
  SetPopupList(kCamIsoTrigger, kCamIsoList, r.iso >= 0 && r.iso < kIsoCount ? r.iso : 0);
  SetField(kCamFileName, r.fileName);
  SetField(kCamDescription, r.description);
}

// Zeroes the remaining shots as Stop does but leaves the timer and cameraMoment alone, so a Save
// after Clear still stamps the last Start or edited moment.
void Clear() {
  camera.shotsLeft = 0;
  for (int id : kFieldIds) SetField(id, "");
  SetPopupList(kCamIsoTrigger, kCamIsoList, 0);
}

void ShowHint() {
  ShowAlert("\x95 This assistant lets you control you Canon DSLR camera.\n\x95 To do this you need to build a dedicated "
            "cable",
            "\x95 The wiring plan is provided on Noctivane web site.");
}

// The view callbacks go in before anything draws, the button band is reset to idle, then the log
// is opened and the list length set. A failed allocation only warns; the form still opens.
void CameraFormInit() {
  HWND form = Form();
  PushFormHistory(kCameraControlFormId);
  UseFormView();
  Show(form, kCamStop, 0);
  for (int id : kIdleButtons) Show(form, id, 1);
  Show(form, kCamDescription, 1);
  if (!CameraLogAlloc()) ShowAlert("Can't allocated cameraLog data.", "");
  OpenCameraLog();
  SetRowCount();
  EraseForm();
}

// Painting a row loads it into the shared cameraLog record, replacing whatever ShowRecord or Save
// left there; a row that cannot be loaded stays blank.
void CameraListDrawRow(int16_t row, const Rectangle* rect, int /*selected*/) {
  if (rect == nullptr || row < 0 || !CameraLogEdit(row)) return;
  DrawChars(cameraLog->fileName, static_cast<int>(std::strlen(cameraLog->fileName)), rect->x, rect->y);
}

// Nothing moves when GetLayoutDelta returns false. The left buttons follow the bottom edge, Save
// and Del the bottom-right corner, the info button the right edge; the description grows both ways
// and the list only widens.
void CameraFormLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  for (int id : {kCamOk, kCamStart, kCamStop, kCamClear}) MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kCamSave, kCamDel}) MoveObject(form, id, dx, dy, 0, 0);
  MoveObject(form, kCamInfo, dx, 0, 0, 0);
  MoveObject(form, kCamDescription, 0, 0, dx, dy);
  MoveObject(form, kCamList, 0, 0, dx, 0);
}

// The ISO rows are added from the last one back and the popup starts on row 0; the value boxes
// become tappable labels.
void CameraSetUp(HWND form) {
  InitButton(form, kCamInfo, 5076, 0, 0);
  InitButton(form, kCamOk, 5074, 0, 0);
  for (int id : {kCamStart, kCamStop, kCamClear, kCamSave, kCamDel}) InitButton(form, id, -1, 0, 0);
  for (int i = kIsoCount - 1; i >= 0; --i) AddListItem(form, kCamIsoList, kIsoRows[i]);
  InitPopup(form, kCamIsoTrigger, kCamIsoList, -1, kIsoCount, 0);
  for (int id : kFieldIds) InitLabel(form, id, 0);
  InitFontLabel(form, kCamSetupLabel);
  InitFontLabel(form, kCamInfoLabel);
  InitList(form, kCamList, 0, -1, 1);
}

void CameraReleaseControls(HWND form) {
  // The timer is killed before the controls go, so no tick reaches CameraMessage for a released
  // form.
  KillTimer(form, kCameraTimerId);
  for (int id : {kCamTitle, kCamInfo, kCamOk, kCamStart, kCamStop, kCamClear, kCamSave, kCamDel, kCamIsoTrigger,
                 kCamList, kCamSetupLabel, kCamInfoLabel})
    ReleaseControl(form, id);
  for (int id : kFieldIds) ReleaseControl(form, id);
  camRedraw = 1;
}

void SaveDrawing(HWND form) {
  // Skips the save when the form was closed or replaced during the command, as after Ok, which
  // calls GoBackForm before the default branch saves.
  if (!IsWindow(form) || currentFormWnd != form) return;
  BindFormAsDrawTarget(form);
  SaveScreen();
}

// A title tap acts as Ok. A list notification is only claimed for the ISO trigger and does nothing
// more. Stop kills the timer before stopping, so no tick arrives afterwards; other ids go to
// CameraFormHandleControl, whose 1 means handled.
bool CameraCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  if (id == cmdTitleTap) id = kCamOk;
  if (listId != 0) return id == kCamIsoTrigger;
  BindFormAsDrawTarget(form);
  switch (id) {
    case kCamStart:
      Start();
      SaveDrawing(form);
      SetTimer(form, kCameraTimerId, kCameraTimerMs, nullptr);
      return true;
    case kCamStop:
      KillTimer(form, kCameraTimerId);
      Stop();
      SaveDrawing(form);
      return true;
    default: {
      const bool handled = CameraFormHandleControl(id) != 0;
      SaveDrawing(form);
      return handled;
    }
  }
}

bool CameraMessage(HWND form, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
  // Only the camera timer's WM_TIMER is taken: each 500 ms tick steps the series and saves the
  // screen; anything else goes back to the framework.
  if (msg != WM_TIMER || wParam != kCameraTimerId) return false;
  BindFormAsDrawTarget(form);
  CameraTimerTick();
  SaveDrawing(form);
  *result = 0;
  return true;
}

void CameraLabelTap(HWND form, int id) {
  switch (id) {
    // The last argument is the entry maximum, the box keeping one less: shots take 3 characters,
    // exposure and delay 4, the file name 31, the description 249.
    case kCamShots: EditFieldInDialog(form, id, "Nb of Shots:", 4); break;
    case kCamExposure: EditFieldInDialog(form, id, "Time in Sec:", 5); break;
    case kCamDelay: EditFieldInDialog(form, id, "Delay in Sec:", 5); break;
    case kCamFileName: EditFieldInDialog(form, id, "Filename:", 32); break;
    case kCamDescription: EditFieldInDialog(form, id, "Description:", 250); break;
    case kCamDate:
    case kCamTime: {
      // An unset moment starts from the clock's now, so the dialog opens on the present time.
      if (!cameraMomentSet) cameraMoment.SetToClock();
      // false: the form went while the box was up.
      if (!cameraMoment.Edit() || !IsWindow(form) || currentFormWnd != form) return;
      cameraMomentSet = true;
      ShowDate(cameraMoment.moment);
      break;
    }
    default: break;
  }
  SaveDrawing(form);
}

const FormListRows kCamRows[] = {{kCamList, CameraListDrawRow}};

const FormDesc kCameraControlForm{
    .formId = kCameraControlFormId,
    .dialog = &kCamTemplate,
    .titleId = kCamTitle,
    .title = "CameraControl",
    .redraw = &camRedraw,
    .activate = &camActivate,
    .setUp = CameraSetUp,
    .layout = CameraFormLayout,
    .draw = CameraFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = CameraCommand,
    .labelTap = CameraLabelTap,
    .listRows = kCamRows,
    .message = CameraMessage,
    .release = CameraReleaseControls,
    // The date and time are the series' and the log's own.
    .shows = kShowsNothing,
};

}  // namespace

// Ok stops the timer and any running shot before leaving, so nothing keeps firing once the form is
// gone.
int CameraFormHandleControl(int controlId) {
  switch (controlId) {
    case kCamInfo: ShowHint(); return 1;
    case kCamList: ShowRecord(); return 1;
    case kCamSave: Save(); return 1;
    case kCamDel: Delete(); return 1;
    case kCamClear: Clear(); return 1;
    case kCamOk:
      KillTimer(Form(), kCameraTimerId);
      CameraShotStop();
      GoBackForm();
      return 1;
    default: return 0;
  }
}

namespace {

// The release cable on the camera port, through the serial module.
class SerialCameraRelease : public CameraRelease {
 public:
  bool Open(int portIndex) override { return port_.Open(portIndex, 9600) == 1; }
  // DTR on, RTS on handshake, CTS output flow, 8 bits.
  bool Hold() override { return port_.SetLineFlags(0xF0) == 1; }
  void Drop() override { port_.ResetLines(); }
  void Close() override { port_.Close(); }

 private:
  SerialDevicePort port_{{"No camera port selected.", "", "The camera can't use the telescope port.",
                          "Please select another camera port."}};
};

}  // namespace

std::unique_ptr<CameraRelease> MakeSerialCameraRelease() { return std::make_unique<SerialCameraRelease>(); }

void InstallCameraControl() {
  RegisterForm(kCameraControlForm);
  SetCameraRelease(MakeSerialCameraRelease());
}
