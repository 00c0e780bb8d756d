// The CCD assistant form.
#include "assist/ui/ccd_form.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/formids.h"
#include "state/getters.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "state/moment.h"
#include "assist/ccd_fov.h"
#include "astro/numtext.h"
#include "catalog/objects.h"
#include "chart/fields.h"
#include "platform/win/controls.h"

using namespace platform;

// Cleared at the start of each DrawExample and set to 1 only after the chart is drawn, so it stays
// 0 on small screens or when M31's record is missing.
int32_t ccdExampleDrawn = 0;

namespace {

int firstPaint = 1;
ShellActivateInfo activateInfo;

constexpr uint32_t kPopupListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER;

// Design units of the 138 x 180 template. The diagonal and pixel rows and the Back and Update
// buttons lack kVis and start hidden until CcdFormInit shows them; the camera list lies under its
// trigger.
const DialogItem kCcdItems[] = {
    {kButtonClass, "CCD Assistant", kCcdTitle, kVis, 0, 0, 70, 10},
    {kButtonClass, "", kCcdInfoButton, kVis, 127, 0, 10, 10},
    {kButtonClass, "", kCcdCameraTrigger, kVis, 2, 14, 80, 10},
    {kListViewClass, "", kCcdCameraList, kPopupListStyle, 2, 24, 80, 100},
    {kStaticClass, "CCD Chip Information", kCcdChipLabel, kVis, 2, 28, 120, 9},
    {kStaticClass, "Width in mm", kCcdFirstStatic, kVis, 4, 38, 74, 9},
    {kStaticClass, "", kCcdWidthField, kField, 80, 38, 36, 9},
    {kStaticClass, "Height in mm", kCcdFirstStatic + 1, kVis, 4, 48, 74, 9},
    {kStaticClass, "", kCcdHeightField, kField, 80, 48, 36, 9},
    {kStaticClass, "Pixel Width in \xB5m", kCcdFirstStatic + 2, kVis, 4, 58, 74, 9},
    {kStaticClass, "", kCcdPixelWidthField, kField, 80, 58, 36, 9},
    {kStaticClass, "Pixel Height in \xB5m", kCcdFirstStatic + 3, kVis, 4, 68, 74, 9},
    {kStaticClass, "", kCcdPixelHeightField, kField, 80, 68, 36, 9},
    {kStaticClass, "CCD Scope Configuration", kCcdScopeLabel, kVis, 2, 80, 120, 9},
    {kStaticClass, "Scope Focal in mm", kCcdFirstStatic + 4, kVis, 4, 90, 74, 9},
    {kStaticClass, "", kCcdFocalField, kField, 80, 90, 36, 9},
    {kStaticClass, "CCD Optical Specifications", kCcdOpticsLabel, kVis, 2, 102, 130, 9},
    {kStaticClass, "FOV", kCcdFirstStatic + 5, kVis, 4, 112, 20, 9},
    {kStaticClass, "", kCcdFovWidthField, kField, 26, 112, 46, 9},
    {kStaticClass, "x", kCcdFirstStatic + 6, kVis, 75, 112, 6, 9},
    {kStaticClass, "", kCcdFovHeightField, kField, 83, 112, 46, 9},
    {kStaticClass, "Diag FOV", kCcdFirstStatic + 7, 0, 4, 122, 34, 9},
    {kStaticClass, "", kCcdDiagonalField, SS_NOTIFY, 40, 122, 46, 9},
    {kStaticClass, "Pixel FOV", kCcdFirstStatic + 8, 0, 4, 132, 34, 9},
    {kStaticClass, "", kCcdPixelFovWidthField, SS_NOTIFY, 40, 132, 24, 9},
    {kStaticClass, "''  x", kCcdFirstStatic + 9, 0, 65, 132, 14, 9},
    {kStaticClass, "", kCcdPixelFovHeightField, SS_NOTIFY, 80, 132, 24, 9},
    {kStaticClass, "''", kCcdFirstStatic + 10, 0, 105, 132, 8, 9},
    {kButtonClass, "", kCcdBackButton, 0, 1, 184, 12, 10},
    {kButtonClass, "Update", kCcdUpdateButton, 0, 104, 184, 32, 10},
};
const DialogTemplate kCcdTemplate{kCcdAssistantFormId, 0, 0, 0, 138, 180, "CCD Assistant", kCcdItems,
                                  static_cast<int>(sizeof kCcdItems / sizeof kCcdItems[0])};

struct FieldEntry {
  int id;
  const char* title;
  int maxLength;
};
// The entry box keeps maxLength - 1 characters: the sensor's sizes take five
// ("22.20"), the focal length five digits.
const FieldEntry kEntries[] = {
    {kCcdWidthField, "Width in mm:", 6},       {kCcdHeightField, "Height in mm:", 6},
    {kCcdPixelWidthField, "Pixel Width:", 6},  {kCcdPixelHeightField, "Pixel Height:", 6},
    {kCcdFocalField, "Scope Focal:", 6},       {kCcdFovWidthField, "FOV:", 4},
    {kCcdFovHeightField, "FOV:", 5},
};

// The camera row in use: a stored row outside the table is "User Data".
int CameraRow() {
  // A stored row outside the table is written back to prefs as 0, so later reads agree: -1 becomes
  // 0.
  if (prefs.ccdCamera < 0 || prefs.ccdCamera >= kCcdCameraCount) prefs.ccdCamera = 0;
  return prefs.ccdCamera;
}

// Sensor sizes are kept in hundredths: 2220 shows as 22.20.
void ShowHundredths(int id, int value) {
  char text[kFormatDoubleSize];
  FormatDouble(text, sizeof text, value / 100.0, 2);
  SetField(id, text);
}

// The reverse of ShowHundredths: the text is parsed as a decimal and turned back into hundredths
// by CcdHundredths.
int ReadHundredths(int id) {
  char text[32] = {};
  GetField(id, text, sizeof text);
  return CcdHundredths(StrToDouble(text));
}

// M31 framed by the camera, on screens larger than the 320 x 320 design.
void DrawExample() {
  ccdExampleDrawn = 0;
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  Rectangle area{};
  // The chart goes below the 320-pixel design square on a tall screen, else to its right on a wide
  // one, leaving the 22-pixel bottom margin. At scale 1, 320 x 480 gives x 0, y 320, 320 by 138;
  // 480 x 320 gives x 320, y 24, 155 by 274.
  if (height > SY(320))
    area = Rectangle{0, SY(320), width, height - SY(22) - SY(320)};
  else if (width > SY(320))
    area = Rectangle{SX(320), SY(24), width - 5 - SX(320), height - SY(22) - SY(24)};
  else
    return;
  ObjectRecord m31{};
  // An empty area or a missing record returns with ccdExampleDrawn still 0.
  if (area.width <= 0 || area.height <= 0 || !GetMessierRecord(30, &m31)) return;
  // The chart's CCD frame option is forced on for this one drawing, and the user's setting is put
  // back afterwards.
  const int saved = prefs.chartCcdFov;
  prefs.chartCcdFov = 1;
  const CivilTime m = ProgramMoment();
  DrawFinderChart(&m31, "M31", &area, 9, m.year, m.month, m.day, m.hour, m.minute);
  prefs.chartCcdFov = saved;
  ccdExampleDrawn = 1;
}

}  // namespace

// A table camera (any row but 0) overwrites the sensor preferences; row 0 keeps the typed values.
// The fields are filled from prefs and then read back by ComputeCcdFov, so shown and stored values
// agree after every update.
void CcdFormUpdate() {
  const int row = CameraRow();
  SetPopupList(kCcdCameraTrigger, kCcdCameraList, row);
  if (row != 0) {
    const CcdCamera& c = ccdCameraTable[row];
    prefs.ccdWidth = c.width;
    prefs.ccdHeight = c.height;
    prefs.ccdPixelWidth = c.pixelWidth;
    prefs.ccdPixelHeight = c.pixelHeight;
  }
  ShowHundredths(kCcdWidthField, prefs.ccdWidth);
  ShowHundredths(kCcdHeightField, prefs.ccdHeight);
  ShowHundredths(kCcdPixelWidthField, prefs.ccdPixelWidth);
  ShowHundredths(kCcdPixelHeightField, prefs.ccdPixelHeight);
  char text[16];
  std::snprintf(text, sizeof text, "%d", prefs.ccdFocalLength);
  SetField(kCcdFocalField, text);
  DrawExample();
  ComputeCcdFov();
}

// Reads every field back into prefs, so typed values are kept even when no FOV can be shown. A
// focal length that parses to 0 or less falls back to the scope's and is written back to its box;
// if that is 0 too, the results are blanked.
void ComputeCcdFov() {
  prefs.ccdWidth = ReadHundredths(kCcdWidthField);
  prefs.ccdHeight = ReadHundredths(kCcdHeightField);
  prefs.ccdPixelWidth = ReadHundredths(kCcdPixelWidthField);
  prefs.ccdPixelHeight = ReadHundredths(kCcdPixelHeightField);
  char text[kAngleTextSize] = {};
  GetField(kCcdFocalField, text, sizeof text);
  prefs.ccdFocalLength = StrToInt(text);
  if (prefs.ccdFocalLength <= 0) prefs.ccdFocalLength = GetFocalLengthMm();
  std::snprintf(text, sizeof text, "%d", prefs.ccdFocalLength);
  SetField(kCcdFocalField, text);
  const int results[] = {kCcdFovWidthField, kCcdFovHeightField, kCcdDiagonalField, kCcdPixelFovWidthField,
                         kCcdPixelFovHeightField};
  if (prefs.ccdFocalLength <= 0) {
    // No focal length anywhere: nothing to show.
    for (int id : results) SetField(id, "");
    return;
  }
  // Width, height and diagonal go through DegToStr; the pixel angles are shown to two decimals,
  // the form labelling them in arcseconds.
  const CcdFov fov =
      ComputeCcdField(prefs.ccdWidth, prefs.ccdHeight, prefs.ccdPixelWidth, prefs.ccdPixelHeight, prefs.ccdFocalLength);
  SetField(kCcdFovWidthField, DegToStr(text, sizeof text, fov.width));
  SetField(kCcdFovHeightField, DegToStr(text, sizeof text, fov.height));
  SetField(kCcdDiagonalField, DegToStr(text, sizeof text, fov.diagonal));
  FormatDouble(text, sizeof text, fov.pixelWidth, 2);
  SetField(kCcdPixelFovWidthField, text);
  FormatDouble(text, sizeof text, fov.pixelHeight, 2);
  SetField(kCcdPixelFovHeightField, text);
}

// Returns 1 only when the form stays open and was refilled, which tells CcdCommand to end the
// paint cycle; Back stores the fields before leaving and returns 0.
int CcdFormHandleControl(int id) {
  switch (id) {
    case kCcdBackButton:
      ComputeCcdFov();
      GoBackForm();
      return 0;
    case kCcdInfoButton:
      ShowAlert("To display your CCD Field Of View (FOV) in the Sky Chart:",
                "\x95 Select your CCD camera from the list or manually enter your CCD specs.\n\x95 Then tap Update "
                "to compute the FOV and to save the specs.");
      return 0;
    case kCcdCameraList: {
      const int row = GetListSelection(kCcdCameraList);
      // A choice outside the table keeps the previous camera.
      if (row >= 0 && row < kCcdCameraCount) prefs.ccdCamera = row;
      CcdFormUpdate();
      ComputeCcdFov();
      return 1;
    }
    case kCcdUpdateButton:
      // The fields are read into prefs before CcdFormUpdate rewrites them from prefs; in the other
      // order, typed values would be lost.
      ComputeCcdFov();
      CcdFormUpdate();
      return 1;
    default: return 0;
  }
}

namespace {

// A focal length never set (0) starts from the scope's, and the controls the template leaves
// hidden are shown before the first update.
void CcdFormInit() {
  HWND form = currentFormWnd;
  PushFormHistory(kCcdAssistantFormId);
  if (prefs.ccdFocalLength == 0) prefs.ccdFocalLength = GetFocalLengthMm();
  const int shown[] = {kCcdBackButton, kCcdUpdateButton, kCcdFirstStatic + 7, kCcdFirstStatic + 8, kCcdFirstStatic + 9,
                 kCcdFirstStatic + 10, kCcdDiagonalField, kCcdPixelFovWidthField, kCcdPixelFovHeightField};
  for (int id : shown) ShowObject(form, id);
  CcdFormUpdate();
}

// Camera names are added from the last row back and the popup opens on the current row. The loop
// turns ten ids, from the width field to the pixel FOV height field, into labels.
void CcdSetUp(HWND form) {
  for (int i = kCcdCameraCount - 1; i >= 0; --i) AddListItem(form, kCcdCameraList, ccdCameraTable[i].name);
  InitPopup(form, kCcdCameraTrigger, kCcdCameraList, -1, kCcdCameraCount, CameraRow());
  InitButton(form, kCcdInfoButton, 5076, 1, 0);
  InitButton(form, kCcdBackButton, 5074, 1, 0);
  InitButton(form, kCcdUpdateButton, 5148, 1, 0);
  for (int id = kCcdWidthField; id <= kCcdPixelFovHeightField; ++id) InitLabel(form, id, 0);
  for (int id : {kCcdChipLabel, kCcdScopeLabel, kCcdOpticsLabel}) InitFontLabel(form, id);
  firstPaint = 1;
}

void CcdLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  MoveObject(form, kCcdBackButton, 0, dy, 0, 0);
  MoveObject(form, kCcdUpdateButton, dx, dy, 0, 0);
  MoveObject(form, kCcdInfoButton, dx, 0, 0, 0);
}

// Every template item is released, whether or not it was set up.
void CcdRelease(HWND form) {
  firstPaint = 1;
  for (const DialogItem& item : kCcdItems) ReleaseControl(form, item.id);
}

// The screen is saved only when the title underline is drawn for the open form.
void PaintCycleEnd(HWND form) {
  if (UnderlineOpenForm(form)) SaveScreen();
}

bool CcdCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  // A title tap or id 1 acts as Back. A pick in the camera popup arrives on the trigger with the
  // list id and is handled as a list choice; the trigger alone is left to the framework.
  if (id == cmdTitleTap || id == 1) id = kCcdBackButton;
  if (id == kCcdCameraTrigger) {
    if (listId == 0) return false;
    id = listId;
  }
  if (id != kCcdBackButton && id != kCcdInfoButton && id != kCcdCameraList && id != kCcdUpdateButton) return false;
  BindFormAsDrawTarget(form);
  if (CcdFormHandleControl(id)) PaintCycleEnd(form);
  return true;
}

void CcdLabelTap(HWND form, int labelId) {
  // A chosen camera fixes the sensor: the fields take no typing.
  if (CameraRow() != 0) return;
  // Only ids listed in kEntries open a dialog, with their own titles and maximums.
  for (const FieldEntry& e : kEntries)
    if (e.id == labelId) EditFieldInDialog(form, labelId, e.title, e.maxLength);
}

const FormDesc kCcdForm{
    .formId = kCcdAssistantFormId,
    .dialog = &kCcdTemplate,
    .titleId = kCcdTitle,
    .title = "CCD Assistant",
    .redraw = &firstPaint,
    .activate = &activateInfo,
    .setUp = CcdSetUp,
    .layout = CcdLayout,
    .draw = CcdFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = CcdCommand,
    .labelTap = CcdLabelTap,
    .release = CcdRelease,
    // The example chart on large screens is drawn anew for the program's
    // moment at each opening.
    .shows = kShowsNothing,
};

}  // namespace

void RegisterCcdAssistantForm() { RegisterForm(kCcdForm); }
