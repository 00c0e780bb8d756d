#include "scope/ui/nstar_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/widgets.h"
#include "astro/altaz.h"
#include "astro/angletext.h"
#include "astro/fixtrig.h"
#include "astro/sidereal.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "chart/fields.h"
#include "chart/projection.h"
#include "chart/stars.h"
#include "chart/view.h"
#include "platform/win/controls.h"
#include "scope/dispatch.h"
#include "scope/nstar.h"
#include "scope/starlog.h"

using namespace platform;

int nstarAddPending = -1;
int nstarLeftScaleIndex = 0, nstarRightScaleIndex = 0;
const float nstarScaleTable[7] = {0.1f, 0.2f, 1.0f / 3.0f, 1.0f, 2.0f, 4.0f, 8.0f};
int nstarPlotLeft = 88, nstarPlotTop = 130, nstarPlotSize = 83;

namespace {

constexpr int kStarKind = 30;
constexpr int kHrCatalog = 28;
constexpr int kBrightStarCatalog = 54;
constexpr double kRadToDeg = 57.29577951308232;

int nstarRedraw = 0;
ShellActivateInfo nstarActivate;
int framePos[4] = {-1000, -1000, -1000, -1000};

constexpr uint32_t kRowListStyle = kListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;

const char* const kScaleRows[] = {"10\xB0", "5\xB0", "3\xB0", "1\xB0", "30'", "15'", "7'"};

const DialogItem kNStarItems[] = {
    {kButtonClass, "   N-Star   ", kNStarTitle, kVis, 0, 0, 60, 10},
    {kButtonClass, "", kNStarHelp, kVis, 126, 0, 10, 10},
    {kListViewClass, "", kNStarList, kRowListStyle | kVis, 2, 13, 38, 58},
    {kButtonClass, "Add", kNStarAdd, kVis, 2, 73, 18, 10},
    {kButtonClass, "Del", kNStarDelete, kVis, 22, 73, 18, 10},
    {kStaticClass, "Star position", kNStarPositionLabel, kVis, 44, 13, 60, 9},
    {kStaticClass, "Obs :", -1, kVis, 44, 24, 20, 9},
    {kStaticClass, "", kNStarObsRa, kField, 65, 24, 35, 9},
    {kStaticClass, "", kNStarObsDec, kField, 101, 24, 35, 9},
    {kStaticClass, "True:", -1, kVis, 44, 35, 20, 9},
    {kStaticClass, "", kNStarTrue1, kField, 65, 35, 35, 9},
    {kStaticClass, "", kNStarTrue2, kField, 101, 35, 35, 9},
    {kStaticClass, "Calc:", -1, kVis, 44, 46, 20, 9},
    {kStaticClass, "", kNStarCalc1, kField, 65, 46, 35, 9},
    {kStaticClass, "", kNStarCalc2, kField, 101, 46, 35, 9},
    {kStaticClass, "Mean Error :", -1, kVis, 44, 56, 40, 9},
    {kStaticClass, "", kNStarError, kVis, 86, 56, 50, 9},
    // The scales above their plots.
    {kButtonClass, "", kNStarLeftScaleTrigger, kVis, 42, 65, 22, 9},
    {kListViewClass, "", kNStarLeftScaleList, kListStyle, 42, 65, 24, 70},
    {kButtonClass, "", kNStarRightScaleTrigger, kVis, 89, 65, 22, 9},
    {kListViewClass, "", kNStarRightScaleList, kListStyle, 89, 65, 24, 70},
    {kButtonClass, "Sync", kNStarSync, 0, 2, 86, 18, 10},
    {kButtonClass, "Calc", kNStarCalc, 0, 22, 86, 18, 10},
    {kButtonClass, "Save", kNStarSave, 0, 2, 99, 18, 10},
    {kButtonClass, "Load", kNStarLoad, 0, 22, 99, 18, 10},
    {kButtonClass, "", kNStarOk, 0, 2, 184, 10, 10},
};
const DialogTemplate kNStarTemplate{kNStarAlignFormId, 0, 0, 0, 138, 180, "N-StarAlignment Setup", kNStarItems,
                                    static_cast<int>(sizeof kNStarItems / sizeof kNStarItems[0])};

const int kLabels[] = {kNStarObsRa, kNStarObsDec, kNStarTrue1, kNStarTrue2, kNStarCalc1, kNStarCalc2};

HWND Form() { return currentFormWnd; }
bool AltAzMount() { return prefs.mountType != 0; }
int Count() { return alignStarListPtr == nullptr ? 0 : std::clamp(alignStarCount, 0, kAlignStarMax); }

void ReadClock() {
  GetLocalDateTime(&nstarDate[0], &nstarDate[1], &nstarDate[2], &nstarDate[3], &nstarDate[4], &nstarDate[5]);
}

// The telescope's reading in the set's axes (degrees).
void ReadScope(double* axis1, double* axis2) {
  double a = 0, b = 0;
  ReadScopeRawPosition(&a, &b);
  *axis1 = AltAzMount() ? a : a * 15.0;
  *axis2 = b;
}

ColorRef PlotColour() {
  if (prefs.nightMode != 0) return MakeColorRef(static_cast<uint8_t>(2 * GetNightRedLevel() / 3), 0, 0);
  return MakeColorRef(200, 0, 0);
}
ColorRef MarkColour() {
  if (prefs.nightMode != 0) return MakeColorRef(static_cast<uint8_t>(GetNightRedLevel()), 0, 0);
  return MakeColorRef(0, 0, 0);
}

// Each plot covers size + 1 pixels; a gap keeps the two apart.
int PlotLeft(int plot) { return nstarPlotLeft + plot * (nstarPlotSize + 1 + SX(2)); }

void DrawPlot(int plot) {
  const int size = nstarPlotSize, top = nstarPlotTop;
  const int x0 = PlotLeft(plot);
  const int cx = x0 + size / 2, cy = top + size / 2;
  const ColorRef old = SetForeColor(PlotColour());
  DrawFilledDisk(cx, cy, size, 0);
  DrawFilledDisk(cx, cy, size / 2, 0);
  DrawLine(cx, top, cx, top + size);
  DrawLine(x0, cy, x0 + size, cy);
  const int row = plot == 0 ? nstarLeftScaleIndex : nstarRightScaleIndex;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    int dx = 0, dy = 0;
    if (!NStarPlotOffset(alignStarListPtr[i], plot, row, size, &dx, &dy)) continue;
    SetForeColor(i == nstarSelected ? MarkColour() : PlotColour());
    const Rectangle mark{cx + dx - 1, cy + dy, std::max(1, SX(2)), std::max(1, SY(2))};
    FillRectangle(&mark, 0);
  }
  SetForeColor(old);
}

void DrawFrames() {
  const int n = Count();
  const int size = nstarPlotSize;
  for (int plot = 0; plot < 2; ++plot) {
    const int x0 = PlotLeft(plot);
    const int cx = x0 + size / 2, cy = nstarPlotTop + size / 2;
    if (framePos[plot * 2] != -1000) {
      const ColorRef old = SetForeColor(PlotColour());
      const Rectangle r{cx + framePos[plot * 2] - 2, cy + framePos[plot * 2 + 1] - 1, 4, 4};
      DrawEdgeFrame(&r, 0);
      SetForeColor(old);
    }
    framePos[plot * 2] = framePos[plot * 2 + 1] = -1000;
    if (nstarSelected < 0 || nstarSelected >= n) continue;
    int dx = 0, dy = 0;
    const int row = plot == 0 ? nstarLeftScaleIndex : nstarRightScaleIndex;
    if (!NStarPlotOffset(alignStarListPtr[nstarSelected], plot, row, size, &dx, &dy)) continue;
    framePos[plot * 2] = dx;
    framePos[plot * 2 + 1] = dy;
    const ColorRef old = SetForeColor(MarkColour());
    const Rectangle r{cx + dx - 2, cy + dy - 1, 4, 4};
    DrawEdgeFrame(&r, 0);
    SetForeColor(old);
  }
}

void DrawTable() {
  const int n = Count();
  if (n == 0) {
    for (int id : kLabels) SetField(id, "");
    return;
  }
  const int s = GetListSelection(kNStarList);
  if (s < 0 || s >= n) return;
  nstarSelected = s;
  const AlignStar& star = alignStarListPtr[s];
  char text[32];
  SetField(kNStarObsRa, HMSToStr(text, sizeof text, star.ra / 15.0));
  SetField(kNStarObsDec, DegToStr(text, sizeof text, star.dec));
  auto axis1 = [&](double v) { return AltAzMount() ? DegToStr(text, sizeof text, v) : HMSToStr(text, sizeof text, v / 15.0); };
  SetField(kNStarTrue1, axis1(star.readAxis1));
  SetField(kNStarCalc1, axis1(star.corrAxis1));
  SetField(kNStarTrue2, DegToStr(text, sizeof text, star.readAxis2));
  SetField(kNStarCalc2, DegToStr(text, sizeof text, star.corrAxis2));
  ObjectRecord obj;
  GetChartObject(&obj);
  obj.catalog = star.catalog;
  obj.number = star.number;
  obj.ra = static_cast<float>(star.ra / 15.0);
  obj.dec = static_cast<float>(star.dec);
  SetChartObject(&obj);
  DrawFrames();
}

void DrawField() {
  const int n = Count();
  if (n == 0 || nstarSelected < 0 || nstarSelected >= n) return;
  int w = 240, h = 320;
  GetDisplayExtent(&w, &h);
  Rectangle field;
  if (h > SY(240)) {
    field.x = SX(3);
    field.y = SY(215);
    field.width = w - 2 * field.x;
  } else {
    field.x = SX(240);
    field.y = SY(24);
    field.width = w - field.x;
  }
  field.height = h - field.y - SY(22);
  // The field ends above the bottom row, whose Ok it would cover.
  if (HWND ok = Form() ? GetDlgItem(Form(), kNStarOk) : nullptr) {
    const int rowTop = GetWindowRect(ok).top - GetWindowRect(Form()).top;
    if (rowTop > field.y) field.height = std::min(field.height, rowTop - SY(2) - field.y);
  }
  if (field.width <= 0 || field.height <= 0) return;
  const AlignStar& star = alignStarListPtr[nstarSelected];
  SelectionRecord entry{};
  entry.kind = kStarKind;
  entry.ra = static_cast<float>(star.ra / 15.0);
  entry.dec = static_cast<float>(star.dec);
  entry.magnitude = 17;
  const int savedType = prefs.chartType, savedView = prefs.chartViewOption, savedZoomView = prefs.zoomView[2];
  const int savedInfo = prefs.chartHideInfoBar, savedCompass = prefs.chartHideCompass;
  prefs.chartType = chartWholeSky;
  prefs.chartViewOption = 0;
  prefs.zoomView[2] = 0;
  prefs.chartHideInfoBar = 1;
  prefs.chartHideCompass = 1;
  SetChartTime(1, curYear, curMonth, curDay, curHour, curMinute, 0, 0);
  int32_t x = 0, y = 0, z = 0;
  EqToHorFixed(static_cast<FixAngle>(entry.ra * hourToFix), static_cast<FixAngle>(entry.dec * degToFix), &x, &y, &z);
  const double lon = std::atan2(x * fixToRad, y * fixToRad) * kRadToDeg;
  const double lat = std::asin(std::clamp(z * fixToRad, -1.0, 1.0)) * kRadToDeg;
  ProjectObjectList(&entry, 1);
  DrawSkyField(&entry, 1, &field, nullptr, 4, static_cast<float>(lon), static_cast<float>(lat), 0);
  prefs.chartType = savedType;
  prefs.chartViewOption = savedView;
  prefs.zoomView[2] = savedZoomView;
  prefs.chartHideInfoBar = savedInfo;
  prefs.chartHideCompass = savedCompass;
}

// The chart's object (or the selection entry it was picked from), at its
// apparent place now.
struct PickedStar {
  AlignStar candidate;
  double ra = 0, dec = 0, alt = 0, az = 0;
};

PickedStar TakePicked() {
  PickedStar p;
  ObjectRecord obj;
  GetChartObject(&obj);
  ReadClock();
  // A star's catalog place reduced to now; a planet, the Moon or a comet
  // where it is seen now.
  TargetPlaceOf(&obj, obj.ra, obj.dec, 3, nstarDate[0], nstarDate[1], nstarDate[2], nstarDate[3], nstarDate[4],
                nstarDate[5], &p.ra, &p.dec, &p.alt, &p.az);
  AlignStar& candidate = p.candidate;
  candidate.ra = p.ra * 15.0;
  candidate.dec = p.dec;
  int index = -1;
  if (selectionPtr != nullptr && currentSelection >= 0 && currentSelection < selectionListCount) {
    index = GetSelectionItem(currentSelection);
    if (index < 0) index = currentSelection;
  }
  if (index >= 0 && index < selectionRecordCount) {
    const SelectionRecord& r = selectionPtr[index];
    candidate.number = r.number;
    candidate.catalog = r.catalog;
    std::snprintf(candidate.name, 10, "%.9s", r.label);
  } else {
    candidate.number = obj.number;
    candidate.catalog = obj.catalog;
    NStarObjectName(obj.catalog, obj.number, candidate.name);
  }
  return p;
}

// The picked star joins the set with the telescope's reading (or, without a
// drive, the reading its place gives).
void AddPicked(PickedStar p) {
  if (Count() >= kAlignStarMax) return;
  double read1 = 0, read2 = 0;
  if (prefs.scopeDrive != 0) {
    ReadScope(&read1, &read2);
  } else if (AltAzMount()) {
    read1 = p.az;
    read2 = p.alt;
  } else {
    read1 = p.candidate.ra;
    read2 = p.candidate.dec;
  }
  if (NStarAddStar(&p.candidate, read1, read2)) {
    char text[32];
    SetField(kNStarObsRa, HMSToStr(text, sizeof text, p.ra));
    SetField(kNStarObsDec, DegToStr(text, sizeof text, p.dec));
  }
}

// A star picked on the chart whose telescope reading waits for the form to be
// on the screen: opening the port waits seconds for the line to settle, and a
// silent telescope adds its time-outs. The one-shot timer comes after every
// paint waiting, so the whole form is drawn first.
constexpr unsigned kAddTimer = 1;
constexpr unsigned kAddDelayMs = 20;
bool pickWaiting = false;
PickedStar waitingPick;

void NStarDraw() {
  HWND form = Form();
  if (form == nullptr) return;
  int n = Count();
  if (nstarSelected < 0 || nstarSelected >= n) nstarSelected = 0;
  SetListChoices(GetDlgItem(form, kNStarList), nullptr, n);
  if (n > 0) SetListSelection(kNStarList, nstarSelected);
  SetPopupList(kNStarLeftScaleTrigger, kNStarLeftScaleList, nstarLeftScaleIndex);
  SetPopupList(kNStarRightScaleTrigger, kNStarRightScaleList, nstarRightScaleIndex);
  if (nstarAddPending >= 0 && n < kAlignStarMax) AddPicked(TakePicked());
  nstarAddPending = -1;
  n = Count();
  alignStarCount = n;
  for (int i = 0; i < n; ++i)
    if (alignStarListPtr[i].name[0] == '\0') std::snprintf(alignStarListPtr[i].name, 10, "St %d", i);
  SetListChoices(GetDlgItem(form, kNStarList), nullptr, n);
  if (n > 0) SetListSelection(kNStarList, nstarSelected);
  BindFormAsDrawTarget(form);
  // The plots first: the table's frames go over them.
  NStarDrawPlots();
  DrawTable();
  ShowAlignmentError(alignStarListPtr, n);
  DrawField();
}

void NStarSync() {
  const int n = Count();
  if (n == 0) {
    ShowAlert("Please add at least one stars.", "");
    return;
  }
  const int s = GetListSelection(kNStarList);
  if (s < 0 || s >= n) {
    ShowAlert("Please select one stars.", "");
    return;
  }
  if (prefs.alignMethod == 0 && !IsAligned()) {
    ShowAlert("Please do 2 stars alignment first", "");
    return;
  }
  nstarSelected = s;
  AlignStar& star = alignStarListPtr[s];
  ReadClock();
  star.time = (nstarDate[3] + nstarDate[4] / 60.0 + nstarDate[5] / 3600.0) * 15.0;
  star.siderealTime = LocalSiderealTime(nstarDate[0], nstarDate[1], nstarDate[2], nstarDate[3], nstarDate[4],
                                        nstarDate[5], currentLocation.longitude, currentLocation.gmtOffset);
  if (prefs.scopeDrive != 0) {
    ReadScope(&star.readAxis1, &star.readAxis2);
  } else {
    char a[257] = "", b[257] = "";
    GetField(kNStarTrue1, a, sizeof a);
    GetField(kNStarTrue2, b, sizeof b);
    star.readAxis1 = DMSStrToDeg(a) * (AltAzMount() ? 1.0 : 15.0);
    star.readAxis2 = DMSStrToDeg(b);
  }
  double m1 = 0, m2 = 0;
  NStarModelPosition(&star, &m1, &m2);
  star.modelAxis1 = star.corrAxis1 = star.axis1 = m1;
  star.modelAxis2 = star.corrAxis2 = star.axis2 = m2;
  DrawTable();
  ShowAlignmentError(alignStarListPtr, n);
}

void NStarCalc() {
  StarLogStoreCurrent();
  if (!NStarComputeCorrection(0)) {
    ShowAlert("Please add at least 4 stars to do correction.", "");
    return;
  }
  NStarDraw();
}

void NStarDeleteStar() {
  HWND form = Form();
  const int n = Count();
  if (n == 0) {
    ShowAlert("Sorry, there is no more star to delete.", "");
    alignStarCount = 0;
  } else {
    const int s = GetListSelection(kNStarList);
    if (s >= 0 && s < n) {
      if (s == n - 1) --nstarSelected;
      for (int i = s; i < n - 1; ++i) alignStarListPtr[i] = alignStarListPtr[i + 1];
      alignStarListPtr[n - 1] = AlignStar{};
      alignStarCount = n - 1;
      StarLogStoreCurrent();
      NStarDraw();
    }
  }
  if (form != nullptr) SetListChoices(GetDlgItem(form, kNStarList), nullptr, Count());
}

void NStarAddLimited() {
  if (prefs.alignMethod == 0 && !IsAligned()) {
    ShowAlert("Please do 2 stars alignment first", "");
    return;
  }
  prefs.chartType = chartVisibleSky;
  if (selectionRecordCount <= 0) {
    const bool listEmpty = selectionListCount <= 0;
    ReselectObjects(0, kBrightStarCatalog, 0);
    if (selectionRecordCount > 0 && listEmpty && selectionPtr != nullptr) {
      ReadClock();
      ObjectRecord obj;
      GetChartObject(&obj);
      obj.constellation = selectionPtr[0].constellation;
      obj.ra = selectionPtr[0].ra;
      obj.dec = selectionPtr[0].dec;
      currentSelection = 0;
      CentreChartOn(&obj);
      currentSelection = 0;
    }
  } else {
    currentSelection = 0;
  }
  nstarAddPending = 1;
  SwitchToForm(kSkyChartFormId);
}

void NStarLoadList() {
  if (!StarLogOpen()) return;
  if (StarLogNbList() == 0) {
    StarLogClose();
    return;
  }
  StarLogLoad(0);
  StarLogClose();
  const int n = Count();
  if (nstarSelected < 0 || nstarSelected >= n) nstarSelected = 0;
  if (n > 0) SetListSelection(kNStarList, nstarSelected);
  NStarDraw();
  if (n > 0) {
    DrawTable();
    if (prefs.alignMethod == 0) {
      ShowAlert("Are the stars' positions accurate?", "");
      NStarCalc();
    }
  }
}

void NStarRow(int16_t index, const Rectangle* bounds, int) {
  if (index < 0 || index >= Count() || bounds == nullptr) return;
  const AlignStar& star = alignStarListPtr[index];
  if (star.catalog == kHrCatalog) {
    DrawStarName(star.number, bounds->x + 1, bounds->y, 0);
    return;
  }
  DrawChars(star.name, static_cast<int>(strnlen(star.name, sizeof star.name)), bounds->x + 1, bounds->y);
}

void NStarSetUp(HWND form) {
  InitButton(form, kNStarHelp, 5076, 0, 0);
  InitButton(form, kNStarOk, 5074, 0, 0);
  for (int id : {kNStarAdd, kNStarDelete, kNStarSync, kNStarCalc, kNStarSave, kNStarLoad}) InitButton(form, id, -1, 0, 0);
  for (int id : kLabels) InitLabel(form, id, 0);
  for (int i = 6; i >= 0; --i) AddListItem(form, kNStarLeftScaleList, kScaleRows[i]);
  InitPopup(form, kNStarLeftScaleTrigger, kNStarLeftScaleList, -1, 7, nstarLeftScaleIndex);
  for (int i = 6; i >= 0; --i) AddListItem(form, kNStarRightScaleList, kScaleRows[i]);
  InitPopup(form, kNStarRightScaleTrigger, kNStarRightScaleList, -1, 7, nstarRightScaleIndex);
  InitFontLabel(form, kNStarPositionLabel);
  InitList(form, kNStarList, 0, -1, 1);
  alignFieldSetter = [](int id, const char* text) {
    if (GetActiveFormId() == kNStarAlignFormId && currentFormWnd != nullptr) SetField(id, text);
  };
}

void NStarLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  MoveObject(form, kNStarHelp, dx, 0, 0, 0);
  for (int id : {kNStarOk, kNStarSync, kNStarCalc}) MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kNStarSave, kNStarLoad}) MoveObject(form, id, dx, dy, 0, 0);
}

void NStarPaint() {
  int w = 240, h = 320;
  GetDisplayExtent(&w, &h);
  nstarPlotLeft = SX(73);
  nstarPlotTop = SX(130);
  // Both plots whole inside the display, whatever its scale.
  nstarPlotSize = std::min(SX(83), (w - nstarPlotLeft - SX(2)) / 2 - 1);
  PushFormHistory(kNStarAlignFormId);
  LoadDefaultStars(0);
  HWND form = Form();
  for (int id : {kNStarOk, kNStarSync, kNStarCalc, kNStarSave, kNStarLoad, kNStarList}) ShowObject(form, id);
  pickWaiting = nstarAddPending >= 0 && prefs.scopeDrive != 0;
  if (pickWaiting) {
    waitingPick = TakePicked();
    nstarAddPending = -1;
    SetTimer(form, kAddTimer, kAddDelayMs, nullptr);
  }
  NStarDraw();
}

void NStarAddTimer(HWND form) {
  KillTimer(form, kAddTimer);
  if (!pickWaiting || form != Form() || GetActiveFormId() != kNStarAlignFormId) return;
  pickWaiting = false;
  BindFormAsDrawTarget(form);
  AddPicked(waitingPick);
  NStarDraw();
  if (IsWindow(form) && currentFormWnd == form) {
    BindFormAsDrawTarget(form);
    SaveScreen();
  }
}

void NStarLabelTap(HWND form, int id) {
  const bool raBox = id == kNStarObsRa || id == kNStarTrue1 || id == kNStarCalc1;
  EditFieldInDialog(form, id, raBox ? "Ra" : "Dec", 12);
}

bool NStarCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  if (listId != 0) id = listId;
  if (id == cmdTitleTap) id = kNStarOk;
  const bool pass = id == kNStarList || id == kNStarSync || id == kNStarDelete || id == kNStarCalc ||
                    id == kNStarLeftScaleList || id == kNStarRightScaleList;
  if (pass) BindFormAsDrawTarget(form);
  if (!NStarHandleControl(id)) return false;
  if (pass && IsWindow(form) && currentFormWnd == form) {
    BindFormAsDrawTarget(form);
    SaveScreen();
  }
  return true;
}

void NStarRelease(HWND form) {
  nstarRedraw = 1;
  alignFieldSetter = nullptr;
  for (int id : {kNStarTitle, kNStarHelp, kNStarObsRa, kNStarObsDec, kNStarTrue1, kNStarTrue2, kNStarCalc1,
                 kNStarCalc2, kNStarRightScaleTrigger, kNStarLeftScaleTrigger, kNStarList, kNStarPositionLabel,
                 kNStarOk, kNStarSync, kNStarCalc, kNStarSave, kNStarLoad, kNStarAdd, kNStarDelete})
    ReleaseControl(form, id);
}

const FormListRows kNStarRows[] = {{kNStarList, NStarRow}};

const FormDesc kNStarForm{
    .formId = kNStarAlignFormId,
    .dialog = &kNStarTemplate,
    .titleId = kNStarTitle,
    .title = "   N-Star   ",
    .redraw = &nstarRedraw,
    .activate = &nstarActivate,
    .setUp = NStarSetUp,
    .layout = NStarLayout,
    .draw = NStarPaint,
    .bottomMargin = 22,
    .underlineTitle = true,
    .ownBackground = true,
    .done = FormDone::kCommand,
    .command = NStarCommand,
    .labelTap = NStarLabelTap,
    .timerId = kAddTimer,
    .timer = NStarAddTimer,
    .listRows = kNStarRows,
    .release = NStarRelease,
    // The table follows the mount and the alignment method. The set's stars,
    // their readings and the model are the alignment's own; the field of the
    // chosen star is drawn at each paint for the program's moment and place,
    // and an empty set shows none.
    .shows = kShowsPreferences,
};

}  // namespace

void NStarDrawPlots() {
  const Rectangle plots{nstarPlotLeft, nstarPlotTop, PlotLeft(1) - nstarPlotLeft + nstarPlotSize + 1,
                        nstarPlotSize + SY(2)};
  EraseRectangle(&plots, 0);
  DrawPlot(0);
  DrawPlot(1);
  framePos[0] = framePos[1] = framePos[2] = framePos[3] = -1000;
}

void NStarDrawPlotsAndField() {
  NStarDrawPlots();
  DrawFrames();
  DrawField();
}

bool NStarPlotOffset(const AlignStar& star, int plot, int scaleRow, int size, int* dx, int* dy) {
  const float f = static_cast<float>(size) / 2.0f * nstarScaleTable[std::clamp(scaleRow, 0, 6)];
  const double p1 = plot == 0 ? star.axis1 : star.corrAxis1;
  const double p2 = plot == 0 ? star.axis2 : star.corrAxis2;
  *dx = static_cast<int>((p1 - star.readAxis1) * f);
  *dy = static_cast<int>((p2 - star.readAxis2) * f);
  // Only inside the plot's square: a marker further out would land on the
  // other plot, the scale popups or the buttons.
  const int half = size / 2;
  return -half <= *dx && *dx <= half && -half <= *dy && *dy <= half;
}

void NStarObjectName(int catalog, int number, char out[10]) {
  out[0] = '\0';
  if (catalog < 0 || catalog > 62) return;
  std::snprintf(out, 10, "%s%d", catalogTable[catalog].prefix, number);
}

int NStarHandleControl(int id) {
  switch (id) {
    case kNStarList: {
      const int s = GetListSelection(kNStarList);
      if (s >= 0) nstarSelected = s;
      NStarDraw();
      return 1;
    }
    case kNStarAdd: NStarAddLimited(); return 1;
    case kNStarSync:
      NStarSync();
      NStarDraw();
      if (prefs.alignMethod == 1) NStarCalc();
      return 1;
    case kNStarDelete: NStarDeleteStar(); return 1;
    case kNStarCalc: NStarCalc(); return 1;
    case kNStarOk:
      StarLogStoreCurrent();
      GoBackForm();
      return 1;
    case kNStarLeftScaleList:
    case kNStarRightScaleList: {
      const int row = std::max(0, GetListSelection(id));
      (id == kNStarLeftScaleList ? nstarLeftScaleIndex : nstarRightScaleIndex) = std::min(row, 6);
      NStarDraw();
      return 1;
    }
    case kNStarHelp:
      ShowAlert("Tap Add to choose 4 or more stars. For each, center it in your reticle eyepiece. Then tap Sync "
                "after each entry. In case of manual inputs tap Sync after.",
                "Calc will compute the pointing correction parameters.");
      return 1;
    case kNStarSave: StarLogStoreCurrent(); return 1;
    case kNStarLoad: NStarLoadList(); return 1;
    default: return 0;
  }
}

void RegisterNStarForm() { RegisterForm(kNStarForm); }
