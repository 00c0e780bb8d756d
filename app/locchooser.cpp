// The location database and the location chooser.
#include "app/locchooser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/location.h"
#include "catalog/opendb.h"
#include "platform/win/controls.h"

using namespace platform;

// Wraps the location database behind open, count, delete, write and read calls, and runs the
// location chooser form that lists its records. The chooser's draw step opens the database into
// locationDbSlots and stores the record count. Row drawing, the row search text and the coordinate
// display then read records by row through that open pair, and closing the form closes it.
// Choosing a row shows its coordinates and sets chosenLocationIndex; Ok keeps it, while Cancel or
// Escape clears it before the form goes back. LocationDbRead opens a pair of its own, so it reads
// a record whether or not the chooser holds the file.
DbSlotPair locationDbSlots;
// Set by the chooser's draw step and capped there at 0xFFFF; rows at or past it are neither drawn
// nor chosen.
int locationRecordCount = 0;

// ---- location database -----------------------------------------------------------------
int LocationDbOpen(const char* fileName) {
  // A null or empty name returns -1 before any open is tried, so the caller can tell it apart from
  // a failed open.
  if (fileName == nullptr || fileName[0] == '\0') return -1;
  return DbOpen(&locationDbSlots, kLocationDbType, kCreatorQRW1, kDbWritableCopy, "", fileName);
}

void LocationDbClose() { DbClose(&locationDbSlots); }

uint32_t LocationDbNumRecords() { return DbNumRecords(&locationDbSlots, 1); }

int LocationDbDeleteRecord(int index) {
  // The current record count is passed along with the index.
  return DbDeleteRecord(&locationDbSlots, index, static_cast<int>(LocationDbNumRecords()));
}

int LocationDbWriteRecord(uint16_t index, const LocationRecord* record) {
  // A null record writes nothing and returns 0.
  if (record == nullptr) return 0;
  uint8_t bytes[kLocationRecordSize];
  // The record goes to the database in its fixed form of kLocationRecordSize bytes.
  LocationRecordToBytes(*record, bytes);
  return DbWriteRecord(&locationDbSlots, index, bytes, kLocationRecordSize);
}

int LocationDbRead(int index, LocationRecord* out) {
  // Records are read through a 16-bit index, so indexes above 0xFFFF are refused up front; a
  // negative index or a null out also returns 0 without opening anything.
  if (out == nullptr || index < 0 || index > 0xFFFF) return 0;
  // A pair of its own: the chooser's open database is never closed under it.
  DbSlotPair pair;
  if (!DbOpen(&pair, kLocationDbType, kCreatorQRW1, kDbWritableCopy, kDataFolder, kLocationDbFile)) return 0;
  uint8_t bytes[kLocationRecordSize];
  int ok = 0;
  // The index is checked against the record count before the read, so an index past the end
  // returns 0 and leaves out untouched.
  if (static_cast<uint32_t>(index) < DbNumRecords(&pair, 1) &&
      DbReadRecord(&pair, static_cast<uint16_t>(index), bytes, kLocationRecordSize)) {
    LocationRecordFromBytes(bytes, out);
    // Stored longitudes are east positive; the negation gives the west-positive value the location
    // form works in, so a stored 2.35 becomes -2.35.
    out->longitude = -out->longitude;
    ok = 1;
  }
  // Every path after a successful open reaches this close, whether or not the read worked.
  DbClose(&pair);
  return ok;
}

// ---- chooser ----------------------------------------------------------------------------
namespace {

// The chooser's redraw flag, which the form description points at; releasing the controls sets it
// to 1.
int listRedraw = 0;
ShellActivateInfo listActivateInfo;

// Turns a template x distance into pixels with the screen's x scale, truncating toward zero: 95 at
// a scale of 1.5 gives 142.
int ScaleX(double v) { return static_cast<int>(v * screenScaleX); }

constexpr uint32_t kRowListStyle =
    LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_OWNERDATA | WS_BORDER;

const DialogItem kListItems[] = {
    {kButtonClass, "", kLocListTitleCtl, kVis, 0, 0, 45, 10},
    {kListViewClass, "", kLocListList, kRowListStyle, 2, 16, 134, 127},
    {kStaticClass, "Latitude", 1607, 0, 5, 146, 44, 10},
    {kStaticClass, ":", 1609, 0, 51, 146, 4, 10},
    {kEditClass, "", kLocListLatField, 0, 55, 146, 45, 10},
    {kStaticClass, "Longitude", 1608, 0, 5, 156, 44, 10},
    {kStaticClass, ":", 1610, 0, 51, 156, 4, 10},
    {kEditClass, "", kLocListLonField, 0, 55, 156, 45, 10},
    {kButtonClass, "Ok", kLocListOkButton, 0, 5, 169, 26, 11},
    {kButtonClass, "Cancel", kLocListCancelButton, 0, 107, 169, 26, 11},
};
const DialogTemplate kListTemplate{kLocationListFormId, 0, 0, 0, 138, 180, "LocationList", kListItems,
                                   static_cast<int>(sizeof kListItems / sizeof kListItems[0])};

HWND Form() { return currentFormWnd; }

// The text from x, ending in "..." where it would pass right.
void DrawWithin(const char* text, int x, int right, int y) {
  std::string shown(text);
  const auto width = [](const std::string& s) { return CharsWidth(s.c_str(), static_cast<int>(s.size())); };
  // Text that fits is drawn as it is. Otherwise characters come off the end until the rest plus
  // "..." fits, trailing blanks go too, and "..." is added; when nothing fits, "..." alone is
  // drawn.
  if (width(shown) > right - x) {
    while (!shown.empty() && width(shown + "...") > right - x) shown.pop_back();
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    shown += "...";
  }
  DrawTextPlain(shown.c_str(), static_cast<int>(shown.size()), x, y);
}

void PaintCycleEnd(HWND form) {
  // Does nothing when the form is gone or is no longer the current one, so a late call cannot draw
  // onto another form.
  if (!IsWindow(form) || currentFormWnd != form) return;
  BindFormAsDrawTarget(form);  // list rows drew through contexts of their own
  Dc* dc = GetDrawDC();
  if (dc != nullptr) DrawTitleUnderline(form, dc);
  SaveScreen();
}

}  // namespace

void LocationListFormInit() {
  HWND form = Form();
  // Cleared at every start, so a chooser left without a shown row hands back no record.
  chosenLocationIndex = -1;
  // When the open fails, the count is zeroed so no rows from an earlier run are listed, and the
  // form is not pushed onto the history.
  if (!DbOpen(&locationDbSlots, kLocationDbType, kCreatorQRW1, kDbWritableCopy, kDataFolder, kLocationDbFile)) {
    locationRecordCount = 0;
    ShowAlert("Could not retrieve noctivane_location.ppc database.", "");
    return;
  }
  locationRecordCount = static_cast<int>(LocationDbNumRecords());
  // Rows are read through 16-bit indexes, so at most 0xFFFF records are listed.
  if (locationRecordCount > 0xFFFF) locationRecordCount = 0xFFFF;
  PushFormHistory(kLocationListFormId);
  const int shown[] = {kLocListOkButton, kLocListCancelButton, kLocListList, 1607, 1608, 1609, 1610,
                       kLocListLatField, kLocListLonField};
  for (int id : shown)
    Show(form, id, 1);
  // An empty list has one row: the reason it is empty.
  SetListChoices(GetDlgItem(form, kLocListList), nullptr, std::max(locationRecordCount, 1));
}

void LocationListRowDraw(int16_t row, const Rectangle* bounds, int /*selected*/) {
  // This test comes before the null and range test below, because row 0 is not below a count of 0
  // and would be dropped there.
  if (bounds != nullptr && row == 0 && locationRecordCount == 0) {
    static const char kNone[] = "No place in the location database.";
    DrawTextPlain(kNone, static_cast<int>(sizeof kNone - 1), bounds->x + ScaleX(1), bounds->y);
    return;
  }
  if (bounds == nullptr || row < 0 || row >= locationRecordCount) return;
  uint8_t bytes[kLocationRecordSize];
  // A row whose record cannot be read is left blank.
  if (!DbReadRecord(&locationDbSlots, static_cast<uint16_t>(row), bytes, kLocationRecordSize)) return;
  LocationRecord rec;
  LocationRecordFromBytes(bytes, &rec);
  char text[32];
  // Each name within its column: a long country ends in "..." short of its town.
  const int townX = bounds->x + ScaleX(95);
  // Up to 21 characters of the country and 24 of the town are taken before the width trim. The
  // country stops 3 scaled units short of the town column: at a scale of 1 it fits x+1 to x+92,
  // and the town starts at x+95.
  snprintf(text, sizeof text, "%.21s", rec.country);
  DrawWithin(text, bounds->x + ScaleX(1), townX - ScaleX(3), bounds->y);
  snprintf(text, sizeof text, "%.24s", rec.town);
  DrawWithin(text, townX, bounds->x + bounds->width - ScaleX(1), bounds->y);
}

void LocationListShowCoords() {
  // A selection out of range (none, or past the count) changes nothing and leaves any earlier
  // choice in place.
  const int row = GetListSelection(kLocListList);
  if (row < 0 || row >= locationRecordCount) return;
  uint8_t bytes[kLocationRecordSize];
  if (!DbReadRecord(&locationDbSlots, static_cast<uint16_t>(row), bytes, kLocationRecordSize)) {
    // A failed read drops the choice, so Ok cannot hand back a row whose coordinates were never
    // shown.
    chosenLocationIndex = -1;
    return;
  }
  LocationRecord rec;
  LocationRecordFromBytes(bytes, &rec);
  char angle[kAngleTextSize];
  char text[kAngleTextSize + 4];
  // Magnitudes are formatted and the sign becomes a letter: a latitude of 0 or more is N, and a
  // longitude below 0 is W because stored longitudes are east positive. A stored -73.5 shows as
  // 73.5 with W.
  DegToStr(angle, sizeof angle, std::fabs(rec.latitude));
  snprintf(text, sizeof text, "%s %s", angle, rec.latitude >= 0 ? "N" : "S");
  SetField(kLocListLatField, text);
  DegToStr(angle, sizeof angle, std::fabs(rec.longitude));
  snprintf(text, sizeof text, "%s %s", angle, rec.longitude < 0 ? "W" : "E");
  SetField(kLocListLonField, text);
  chosenLocationIndex = row;
}

int LocationListHandleControl(int ctlId) {
  switch (ctlId) {
    case kLocListList:
      LocationListShowCoords();
      return 1;
    // Ok goes back with chosenLocationIndex as the last shown row left it.
    case kLocListOkButton:
      GoBackForm();
      return 1;
    case kLocListCancelButton:
      chosenLocationIndex = -1;
      GoBackForm();
      return 1;
    default:
      return 0;
  }
}

int LocationListLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  // With no size change to apply, nothing moves and 0 is returned.
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return 0;
  // The bottom rows keep their x and follow the bottom edge. Cancel also follows the right edge,
  // and the list grows by both deltas before its rows are fitted again.
  for (int id : {static_cast<int>(kLocListOkButton), static_cast<int>(kLocListLatField),
                 static_cast<int>(kLocListLonField), 1607, 1608, 1609, 1610})
    MoveObject(form, id, 0, dy, 0, 0);
  MoveObject(form, kLocListCancelButton, dx, dy, 0, 0);
  MoveObject(form, kLocListList, 0, 0, dx, dy);
  FitListToRows(form, kLocListList);
  return 1;
}

void LocationListReleaseControls(HWND form) {
  for (int id : {kLocListTitleCtl, kLocListList, kLocListLatField, kLocListLonField, kLocListOkButton,
                 kLocListCancelButton})
    ReleaseControl(form, id);
  // Sets the flag the form description names as its redraw flag.
  listRedraw = 1;
}

namespace {

void LocationListSetUpControls(HWND form) {
  InitButton(form, kLocListOkButton, 5074, 0, 0);
  InitButton(form, kLocListCancelButton, -1, 0, 0);
  InitLabel(form, kLocListLatField, 1);
  InitLabel(form, kLocListLonField, 1);
  InitList(form, kLocListList, 0, -1, 1);
  FitListToRows(form, kLocListList);
}

bool LocationListCommand(HWND form, int id, int, LRESULT* result) {
  // A tap on the title counts as Ok.
  if (id == cmdTitleTap) id = kLocListOkButton;
  // Any other id returns false and is left to the default handling.
  if (id != kLocListList && id != kLocListOkButton && id != kLocListCancelButton) return false;
  // The form is bound as the draw target before the handler, which writes the coordinate fields,
  // and PaintCycleEnd finishes the paint after it.
  BindFormAsDrawTarget(form);
  LocationListHandleControl(id);
  PaintCycleEnd(form);
  *result = 1;
  return true;
}

// A place's row as typing in the list searches it: by its town or by its country.
void LocationListRowText(int row, char* text, int size) {
  uint8_t bytes[kLocationRecordSize];
  // For a negative row or an unreadable record, text is left as the caller gave it.
  if (row < 0 || !DbReadRecord(&locationDbSlots, static_cast<uint16_t>(row), bytes, kLocationRecordSize)) return;
  LocationRecord rec;
  LocationRecordFromBytes(bytes, &rec);
  // Town first, then a tab, then the country, each cut to the lengths the row drawing uses.
  snprintf(text, static_cast<size_t>(size), "%.24s\t%.21s", rec.town, rec.country);
}

const FormListRows kLocationListRows[] = {{kLocListList, LocationListRowDraw, LocationListRowText}};

// Escape (the Back key) leaves the list as it was, as Cancel does: a row only
// highlighted by the keys or by typing is no place chosen. The title's Done
// takes the highlighted row, as Ok does.
bool LocationListKey(HWND form, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
  // Only the Escape key-down is taken; every other message goes on to the default handling.
  if (msg != WM_KEYDOWN || wParam != static_cast<WPARAM>(VK_ESCAPE)) return false;
  LocationListCommand(form, kLocListCancelButton, 0, result);
  return true;
}

// The draw step opens the database and the closing step closes it, so the chooser holds the file
// only while it is up.
const FormDesc kLocationListForm{
    .formId = kLocationListFormId,
    .dialog = &kListTemplate,
    .titleId = kLocListTitleCtl,
    .title = "LocationList",
    .redraw = &listRedraw,
    .activate = &listActivateInfo,
    .setUp = LocationListSetUpControls,
    .layout = [](HWND form, int width, int height) { LocationListLayout(form, width, height); },
    .draw = LocationListFormInit,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = LocationListCommand,
    .listRows = kLocationListRows,
    .message = LocationListKey,
    .release = LocationListReleaseControls,
    .closing = [](HWND) { LocationDbClose(); },
};

}  // namespace

// Each call registers the same static description.
void RegisterLocationListForm() { RegisterForm(kLocationListForm); }
