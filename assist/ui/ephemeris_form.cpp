// The ephemeris assistant form and its table.
#include "assist/ui/ephemeris_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/formids.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "assist/ephemeris.h"
#include "app/form_moment.h"
#include "astro/angletext.h"
#include "astro/constellation.h"
#include "astro/numtext.h"
#include "astro/riseset.h"
#include "catalog/object.h"
#include "catalog/tables.h"
#include "chart/stars.h"
#include "chart/view.h"
#include "platform/win/controls.h"

using namespace platform;

int32_t ephemerisDisplayWidth = 240, ephemerisDisplayHeight = 320;
int32_t ephemerisRowsDrawn = 0;
int32_t ephemerisFirstPaint = 1;

namespace {

ShellActivateInfo ephemerisActivateInfo;
int penX = 0, penY = 0;
bool penDown = false;
// The object OpenEphemeris named: its catalog row and entry, kept while it
// stays the selected object (a user object's record number is not its entry).
int openedCatalog = -1, openedIndex = 0, openedNumber = 0;
// The opener's date and time, taken by the next activation instead of the
// program's moment.
bool openedStartPending = false;
EphemerisStart openedStart;
// The start is the program's moment (taken again at each activation) until
// the user or an opener sets another.
bool startFollows = true;
// The start was taken anew at this activation (a shower's table then starts
// at its peak); the object the table showed last (its step is the user's).
bool startTaken = true;
int shownCatalog = -1, shownIndex = -1;

CivilTime StartMoment() {
  const EphemerisStart& s = ephemerisStart;
  return CivilTime{s.year, s.month, s.day, s.hour, s.minute, s.second};
}
void SetStart(const CivilTime& m, bool follows) {
  ephemerisStart = EphemerisStart{m.year, m.month, m.day, m.hour, m.minute, m.second};
  startFollows = follows;
}
// The choice OpenEphemeris replaced by the table's object (none, or the
// opener's own): given back when the table goes back to its opener while its
// object is still the one chosen, so that the opener shows what it showed.
struct OpenerChoice {
  bool replaced = false;
  uint8_t selected = 0;
  ObjectRecord object;
  char name[kSelectedNameSize] = {};
  int32_t index = 0, listCode = 0;
};
OpenerChoice openerChoice;

void GiveBackOpenerChoice() {
  if (!openerChoice.replaced) return;
  openerChoice.replaced = false;
  // Another object chosen since (the Finder) stays chosen.
  if (!IsObjectSelected() || openedCatalog < 0 || selectedObject.number != openedNumber ||
      selectedObjectIndex != openedIndex)
    return;
  objectSelected = openerChoice.selected;
  selectedObject = openerChoice.object;
  std::memcpy(selectedObjectName, openerChoice.name, sizeof selectedObjectName);
  selectedObjectIndex = openerChoice.index;
  selectedListCode = openerChoice.listCode;
}

constexpr uint32_t kPopupListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER;

const DialogItem kEphItems[] = {
    {kButtonClass, "", kEphTitle, kVis, 0, 0, 80, 10},
    {kButtonClass, "", kEphModeTrigger, kVis, 82, 0, 42, 10},
    {kListViewClass, "", kEphModeList, kPopupListStyle, 82, 10, 50, 24},
    {kButtonClass, "", kEphHelpButton, kVis, 127, 0, 10, 10},
    {kButtonClass, "", kEphBackButton, 0, 1, 184, 12, 10},
    {kButtonClass, "", kEphFinderButton, 0, 15, 184, 12, 10},
    // The step, the date and the local time ("21:30 LT") share the row up
    // to the Now button: each box as wide as its widest text.
    {kButtonClass, "", kEphStepTrigger, 0, 29, 184, 22, 10},
    {kListViewClass, "", kEphStepList, kPopupListStyle, 29, 75, 30, 94},
    {kStaticClass, "", kEphDateLabel, SS_NOTIFY | WS_BORDER, 52, 184, 39, 10},
    {kStaticClass, "", kEphTimeLabel, SS_NOTIFY | WS_BORDER, 93, 184, 32, 10},
    {kButtonClass, "", kEphNowButton, 0, 127, 184, 10, 10},
};
const DialogTemplate kEphTemplate{kEphemerisAssistantFormId, 0, 0, 0, 138, 180, "EphemerisAssistant", kEphItems,
                                  static_cast<int>(sizeof kEphItems / sizeof kEphItems[0])};

const char* const kModeRows[2] = {"Rise/Set", "Position"};
const char* const kStepRows[kEphemerisStepCount] = {"1d", "2d", "5d", "7d", "10d", "14d", "30d", "60d", "90d"};

HWND Form() { return currentFormWnd; }
int WholeScale() {
  const int s = static_cast<int>(screenScaleX);
  return s < 1 ? 1 : s;
}

int Width(const char* sample) { return CharsWidth(sample, static_cast<int>(std::strlen(sample))); }

// The text without its last n characters (nothing left of a shorter text).
void CutTail(char* text, size_t n) {
  const size_t length = std::strlen(text);
  text[length > n ? length - n : 0] = '\0';
}
// The text's first n characters.
void KeepHead(char* text, size_t n) {
  if (std::strlen(text) > n) text[n] = '\0';
}

// A rise, transit or set time "hh:mm" to the nearest minute, or "-" on a day
// without that event.
void EventTime(char* text, size_t size, double hours) {
  if (hours == kNoEventThatDay) {
    std::snprintf(text, size, "-");
    return;
  }
  int hour = 0, minute = 0;
  HoursToClockMinute(hours, &hour, &minute);
  HMSToStr(text, size, hour + minute / 60.0);
  KeepHead(text, 5);
}

void RightAligned(const char* text, int edge, int y) {
  const int length = static_cast<int>(std::strlen(text));
  DrawTextPlain(text, length, edge - CharsWidth(text, length), y);
}

// The table's columns: the date, the magnitude, the constellation and four
// of the mode. Each is as wide as its widest text in the table's font; the
// room left over is shared between the gaps, so the last column ends inside
// the screen whatever the font's size against the screen. The rise, transit
// and set times are the place's local ones: the last time heading says so
// once for the table.
constexpr int kTableColumns = 7;
const char* const kPositionHeadings[kTableColumns] = {"Date", "Mag", "Cnst", "RA", "Dec", "Az", "Alt"};
const char* const kRiseSetHeadings[kTableColumns] = {"Date", "Mag", "Cnst", "Rise", "Transit", "Alt", "Set LT"};
const char* const kPositionSamples[kTableColumns] = {"00/00/00", "-00.0", "Www", "00h00", "-00\xB0" "00", "000\xB0",
                                                     "-00\xB0"};
const char* const kRiseSetSamples[kTableColumns] = {"00/00/00", "-00.0", "Www", "00h00", "00h00", "00\xB0", "00h00"};

struct TableColumns {
  int edge[kTableColumns];  // the right edge of each column's text
};

// Lays the columns out in the current font; false when they do not fit.
bool LayColumns(bool position, int width, TableColumns* out) {
  const char* const* headings = position ? kPositionHeadings : kRiseSetHeadings;
  const char* const* samples = position ? kPositionSamples : kRiseSetSamples;
  int widths[kTableColumns], total = 0;
  for (int c = 0; c < kTableColumns; ++c) {
    widths[c] = std::max(Width(headings[c]), Width(samples[c]));
    total += widths[c];
  }
  const int room = width - 3;  // one pixel left, two right: a heading's last letter may ink its whole cell
  const int least = Width(" ");
  if (total + least * (kTableColumns - 1) > room) return false;
  const int spare = room - total;
  int x = 1;
  for (int c = 0; c < kTableColumns; ++c) {
    x += widths[c];
    out->edge[c] = x;
    x += spare * (c + 1) / (kTableColumns - 1) - spare * c / (kTableColumns - 1);
  }
  return true;
}

// The largest of the table's fonts whose columns fit the screen's width; the
// font is left selected.
TableColumns FitColumns(bool position, int width) {
  TableColumns columns{};
  const int fonts[2] = {WholeScale() == 1 ? fontSmall : fontMedium, fontSmall};
  for (int font : fonts) {
    SetDrawFont(font);
    if (LayColumns(position, width, &columns)) return columns;
  }
  // Narrower than any font allows: the columns side by side from the left.
  int x = 1;
  const char* const* samples = position ? kPositionSamples : kRiseSetSamples;
  for (int c = 0; c < kTableColumns; ++c) {
    x += Width(samples[c]) + (c > 0 ? Width(" ") : 0);
    columns.edge[c] = x;
  }
  return columns;
}

void WriteStartLabels() {
  char text[kFootTimeSize];
  FormatDate(text, sizeof text, ephemerisStart.day, ephemerisStart.month, ephemerisStart.year);
  SetField(kEphDateLabel, text);
  FormatFootTime(text, sizeof text, StartMoment());
  SetField(kEphTimeLabel, text);
}

void PaintCycleEnd(HWND form) {
  if (UnderlineOpenForm(form)) SaveScreen();
}

// Fills a row's band; its colour becomes the text background.
void FillBand(int y, int width, bool even) {
  RgbColor colour{};
  if (prefs.nightMode) {
    // Dark enough for the red text to read.
    colour.red = static_cast<uint8_t>(even ? GetNightRedLevel() / 4 : 0);
  } else if (even) {
    colour.red = 0xB4, colour.green = 0xB4, colour.blue = 0xFA;
  } else {
    colour.red = colour.green = colour.blue = 0xFF;
  }
  const ColorRef fill = RgbToColorRef(&colour);
  const ColorRef old = SetForeColor(fill);
  const Rectangle band{0, y, width, SY(20)};
  FillRectangle(&band, 0);
  SetForeColor(old);
  SetBackColor(fill);
}

}  // namespace

void OpenEphemeris(int index, int catalog, int year, int month, int day, int hour, int minute) {
  ObjectRecord o;
  char name[kSelectedNameSize], alt[kSelectedNameSize];
  openedCatalog = -1;
  openerChoice = OpenerChoice{};
  openerChoice.selected = IsObjectSelected();
  openerChoice.object = selectedObject;
  std::memcpy(openerChoice.name, selectedObjectName, sizeof openerChoice.name);
  openerChoice.index = selectedObjectIndex;
  openerChoice.listCode = selectedListCode;
  if (ResolveObject(catalog, index, &o, name, alt, 1, nullptr)) {
    if (o.name[0] == '\0') SetObjectName(&o, name);
    openerChoice.replaced = true;
    SetSelectedObject(&o, index);
    openedCatalog = catalog;
    openedIndex = index;
    openedNumber = o.number;
  }
  ephemerisCatalog = catalog;
  ephemerisIndex = index;
  ephemerisStart = EphemerisStart{year, month, day, hour, minute, 0};
  openedStart = ephemerisStart;
  openedStartPending = true;
  ephemerisStepIndex = catalog == kCatMeteor ? 0 : 3;
  ephemerisMode = ephemerisRiseSet;
  SwitchToForm(kEphemerisAssistantFormId);
}

void ForgetEphemerisOpener() {
  openerChoice = OpenerChoice{};
  openedStartPending = false;
  startFollows = true;
  shownCatalog = shownIndex = -1;
}

// The start follows the program's moment until the user or an opener sets
// another; after a change of the program's state the table starts at the
// program's moment again. The step and the mode are the user's and stay.
void EphemerisRefresh(bool changed) {
  startTaken = false;
  if (openedStartPending) {
    const EphemerisStart& o = openedStart;
    const CivilTime now = ProgramMoment();
    SetStart(CivilTime{o.year, o.month, o.day, o.hour, o.minute, o.second},
             o.year == now.year && o.month == now.month && o.day == now.day && o.hour == now.hour &&
                 o.minute == now.minute);
    openedStartPending = false;
    shownCatalog = shownIndex = -1;
    startTaken = true;
  } else if (changed || startFollows) {
    CivilTime m = ProgramMoment();
    m.second = 0;
    SetStart(m, true);
    startTaken = true;
  }
}

void EphemerisInit() {
  HWND form = Form();
  PushFormHistory(kEphemerisAssistantFormId);
  GetDisplayExtent(&ephemerisDisplayWidth, &ephemerisDisplayHeight);
  for (int id : {kEphBackButton, kEphFinderButton, kEphStepTrigger, kEphDateLabel, kEphTimeLabel, kEphNowButton})
    ShowObject(form, id);
  if (!IsObjectSelected()) {
    ObjectRecord sun;
    char name[kSelectedNameSize];
    if (ResolveObject(kCatPlanet, 0, &sun, name, nullptr, 1, nullptr)) SetSelectedObject(&sun, 0);
  }
  GetSelectedObject(&ephemerisObject, nullptr);
  if (openedCatalog >= 0 && ephemerisObject.number == openedNumber &&
      (ephemerisObject.catalog == openedCatalog || openedCatalog == kCatUser)) {
    ephemerisCatalog = openedCatalog;
    ephemerisIndex = openedIndex;
  } else {
    ephemerisCatalog = ephemerisObject.catalog;
    ephemerisIndex = ephemerisObject.number;
  }
  // Another object (the Finder's choice, an opener's) starts with its own
  // step; a shower's table starts at its peak of the start's year.
  const bool otherObject = ephemerisCatalog != shownCatalog || ephemerisIndex != shownIndex;
  shownCatalog = ephemerisCatalog;
  shownIndex = ephemerisIndex;
  const bool shower = ephemerisCatalog == kCatMeteor && ephemerisIndex >= 0 && ephemerisIndex < kMeteorShowerCount;
  if (otherObject) ephemerisStepIndex = shower ? 0 : 3;
  if (shower && (otherObject || startTaken)) {
    int day = 0, month = 0;
    MeteorShowerDate(ephemerisIndex, &day, &month);
    ephemerisStart.day = day;
    ephemerisStart.month = month;
    startFollows = false;
  }
  EphemerisDraw();
}

void EphemerisDraw() {
  SetPopupList(kEphStepTrigger, kEphStepList, ephemerisStepIndex);
  SetPopupList(kEphModeTrigger, kEphModeList, ephemerisMode);
  WriteStartLabels();
  GetDisplayExtent(&ephemerisDisplayWidth, &ephemerisDisplayHeight);
  const int W = ephemerisDisplayWidth, H = ephemerisDisplayHeight;
  const Rectangle page{0, SY(22), W, H - SY(22) - SY(22)};
  EraseRectangle(&page, 0);
  ephemerisRowsDrawn = 0;

  const int maxRows = (H - SY(22) - SY(50)) / SY(20);
  std::vector<EphemerisRow> rows;
  char title[kSelectedNameSize], alt[kSelectedNameSize];
  if (!BuildEphemerisRows(ephemerisStart, ProgramOptions(), maxRows, GetHorizonDeg(), &rows, title, alt)) return;

  const RgbColor black{};
  const ColorRef ink = prefs.nightMode ? GetForeColor() : RgbToColorRef(&black);
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  SetDrawFont(fontBold);
  if (ephemerisCatalog == kCatHr) {
    DrawStarName(ephemerisIndex, SX(2), SY(24), 0);
  } else {
    char text[2 * kSelectedNameSize + 4];
    if (alt[0] != '\0')
      std::snprintf(text, sizeof text, "%s, %s", title, alt);
    else
      std::snprintf(text, sizeof text, "%s", title);
    DrawTextPlain(text, static_cast<int>(std::strlen(text)), SX(2), SY(24));
  }

  const bool position = ephemerisMode == ephemerisPosition;
  const TableColumns columns = FitColumns(position, W);
  const int* e = columns.edge;

  SetTextColorRef(prefs.nightMode ? GetForeColor() : ink);
  DrawTextPlain("Date", 4, 1, SY(37));
  const char* const* headings = position ? kPositionHeadings : kRiseSetHeadings;
  for (int c = 1; c < kTableColumns; ++c) RightAligned(headings[c], e[c], SY(37));
  const int e1 = e[1], e2 = e[2], e3 = e[3], e4 = e[4], e5 = e[5], e6 = e[6];
  int y = SY(50);
  char text[48];
  bool reasonSaid = false;
  for (size_t r = 0; r < rows.size(); ++r) {
    const EphemerisRow& row = rows[r];
    FillBand(y, W, r % 2 == 0);
    SetTextColorRef(ink);
    FormatDateShort(text, sizeof text, row.day, row.month, row.year);
    DrawTextPlain(text, static_cast<int>(std::strlen(text)), 1, y + SY(3));
    const char* noPlace = position || row.noPlace != nullptr ? row.noPlace : row.noEvents;
    if (noPlace != nullptr) {
      // A day the object's theory does not reach: no figures. The first
      // such row says why after its date, "-" in every cell the reason
      // leaves free; the rows after it show "-" alone.
      int reasonRight = 0;
      if (!reasonSaid) {
        const int left = e[0] + Width(" ");
        DrawTextPlain(noPlace, static_cast<int>(std::strlen(noPlace)), left, y + SY(3));
        reasonRight = left + Width(noPlace) + Width(" ");
        reasonSaid = true;
      }
      for (int c = 1; c < kTableColumns; ++c)
        if (e[c] - Width("-") >= reasonRight) RightAligned("-", e[c], y + SY(3));
      y += SY(20);
      continue;
    }
    FormatDouble(text, sizeof text, row.magnitude, 1);
    RightAligned(text, e1, y + SY(3));
    RightAligned(row.constellation >= 0 && row.constellation < kConstellationCount
                     ? constellationTable[row.constellation].abbr
                     : "",
                 e2, y + SY(3));
    if (position) {
      HMSToStr(text, sizeof text, row.ra);
      CutTail(text, 3);
      RightAligned(text, e3, y + SY(3));
      DegToStr(text, sizeof text, row.dec);
      CutTail(text, 3);
      RightAligned(text, e4, y + SY(3));
      DegToStr(text, sizeof text, row.azimuth);
      CutTail(text, 5);
      RightAligned(text, e5, y + SY(3));
      DegToStr(text, sizeof text, row.altitude);
      CutTail(text, 5);
      RightAligned(text, e6, y + SY(3));
    } else {
      EventTime(text, sizeof text, row.rise);
      RightAligned(text, e3, y + SY(3));
      EventTime(text, sizeof text, row.transit);
      RightAligned(text, e4, y + SY(3));
      if (row.transit == kNoEventThatDay) {
        std::snprintf(text, sizeof text, "-");
      } else {
        DegToStr(text, sizeof text, std::round(row.transitAltitude));  // whole degrees, rounded
        CutTail(text, 5);
      }
      RightAligned(text, e5, y + SY(3));
      EventTime(text, sizeof text, row.set);
      RightAligned(text, e6, y + SY(3));
    }
    y += SY(20);
  }
  ephemerisRowsDrawn = static_cast<int32_t>(rows.size());
  SetDrawFont(fontStd);
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
}

int EphemerisHandleControl(int id) {
  switch (id) {
    case kEphBackButton:
      GiveBackOpenerChoice();
      GoBackForm();
      return 1;
    case kEphStepList:
    case kEphModeList: {
      const int row = GetListSelection(id);
      if (row >= 0) (id == kEphStepList ? ephemerisStepIndex : ephemerisMode) = row;
      EphemerisDraw();
      return 1;
    }
    case kEphDateLabel:
    case kEphTimeLabel: {
      FormMoment start{StartMoment(), startFollows};
      // false: the form went while the box was up.
      if (!start.Edit()) return 1;
      SetStart(start.moment, start.follows);
      EphemerisDraw();
      return 1;
    }
    case kEphNowButton: {
      FormMoment start;
      start.SetToClock();
      SetStart(start.moment, start.follows);
      EphemerisDraw();
      return 1;
    }
    case kEphHelpButton:
      if (ephemerisMode == ephemerisRiseSet)
        ShowAlert("\x95 Display the rise and set ephemeris of an object.",
                  "\x95 Change the date step to adjust the ephemeris upon your needs.");
      else if (ephemerisMode == ephemerisPosition)
        ShowAlert("\x95 Display the position ephemeris of an object.",
                  "\x95 Change the date step to adjust the ephemeris upon your needs.");
      return 1;
    case kEphFinderButton: OpenFinder(kEphemerisAssistantFormId, ephemerisObject.catalog); return 1;
    default: return 1;
  }
}

void EphemerisPenDown(int x, int y) {
  penX = x;
  penY = y;
  penDown = true;
}

void EphemerisPenMove(int x, int y) {
  const int days = (y - penY) / 10;
  if (days == 0) return;
  AddDays(&ephemerisStart.year, &ephemerisStart.month, &ephemerisStart.day, days);
  startFollows = false;
  penX = x;
  penY = y;
  EphemerisDraw();
}

void EphemerisPenUp() { penDown = false; }

namespace {

void EphSetUp(HWND form) {
  for (int i = 1; i >= 0; --i) AddListItem(form, kEphModeList, kModeRows[i]);
  InitPopup(form, kEphModeTrigger, kEphModeList, -1, 2, ephemerisMode);
  for (int i = kEphemerisStepCount - 1; i >= 0; --i) AddListItem(form, kEphStepList, kStepRows[i]);
  InitPopup(form, kEphStepTrigger, kEphStepList, -1, kEphemerisStepCount, ephemerisStepIndex);
  InitButton(form, kEphHelpButton, 5076, 1, 0);
  InitButton(form, kEphNowButton, 120, 1, 0);
  InitButton(form, kEphBackButton, 5074, 1, 0);
  if (prefs.nightMode)
    InitButton(form, kEphFinderButton, 5134, 0, 0);
  else
    InitButton(form, kEphFinderButton, 5124, 1, 0xFFFFFF);
  InitLabel(form, kEphDateLabel, 0);
  InitLabel(form, kEphTimeLabel, 0);
  penDown = false;
  ephemerisFirstPaint = 1;
}

void EphLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  for (int id : {kEphBackButton, kEphFinderButton, kEphStepTrigger}) MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kEphDateLabel, kEphTimeLabel, kEphNowButton}) MoveObject(form, id, dx, dy, 0, 0);
  MoveObject(form, kEphHelpButton, dx, 0, 0, 0);
}

void EphReleaseControls(HWND form) {
  ephemerisFirstPaint = 1;
  for (const DialogItem& item : kEphItems) ReleaseControl(form, item.id);
}

bool EphCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  if (id == cmdTitleTap) id = kEphBackButton;
  if (id == kEphStepTrigger || id == kEphModeTrigger) {
    if (listId == 0) return false;
    BindFormAsDrawTarget(form);
    EphemerisHandleControl(listId);
    PaintCycleEnd(form);
    return true;
  }
  if (id == kEphNowButton || id == kEphHelpButton || id == kEphFinderButton || id == kEphBackButton) {
    BindFormAsDrawTarget(form);
    EphemerisHandleControl(id);
    PaintCycleEnd(form);
    return true;
  }
  return false;
}

void EphLabelTap(HWND form, int labelId) {
  if (labelId != kEphDateLabel && labelId != kEphTimeLabel) return;
  BindFormAsDrawTarget(form);
  EphemerisHandleControl(labelId);
  PaintCycleEnd(form);
}

bool EphMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      EphemerisPenDown(GetXLParam(lParam), GetYLParam(lParam));
      return false;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) == 0 || !penDown) return false;
      BindFormAsDrawTarget(form);
      BeginFormOffscreen(0);
      EphemerisPenMove(GetXLParam(lParam), GetYLParam(lParam));
      EndFormOffscreen();
      *result = 0;
      return true;
    case WM_LBUTTONUP:
      if (!penDown) return false;
      EphemerisPenUp();
      PaintCycleEnd(form);
      *result = 0;
      return true;
    case WM_KEYDOWN: {
      const int key = static_cast<int>(wParam);
      // Other keys (Escape) are the frame's.
      if (key != VK_PRIOR && key != VK_NEXT && (key < VK_LEFT || key > VK_DOWN)) return false;
      *result = 1;
      return true;
    }
    default: return false;
  }
}

const FormDesc kEphForm{
    .formId = kEphemerisAssistantFormId,
    .dialog = &kEphTemplate,
    .titleId = kEphTitle,
    .title = "EphemerisAssistant",
    .redraw = &ephemerisFirstPaint,
    .activate = &ephemerisActivateInfo,
    .setUp = EphSetUp,
    .layout = EphLayout,
    .draw = EphemerisInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = EphCommand,
    .labelTap = EphLabelTap,
    .message = EphMessage,
    .release = EphReleaseControls,
    .shows = kShowsProgramState,
    .refresh = EphemerisRefresh,
};

}  // namespace

void RegisterEphemerisForm() { RegisterForm(kEphForm); }
