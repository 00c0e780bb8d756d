/*
 * Builds and runs the form where the user sets the selection criteria: vision, object, and the
 * list's own moment. From it the user starts a new search, adds to or removes from the selection
 * list, or picks tonight's best objects. SelectionCriteriaSetUp fills every popup list once.
 * SelectionCriteriaInit, the form's draw hook, then brings the stored selectionCriteria back into
 * range and shows it in the popups. Clicks and label taps go to SelectionCriteriaHandleControl,
 * and ReadSelectionCriteria copies the popups' rows back into selectionCriteria just before each
 * search. catalogIds and ConstellationOrder translate between list rows and stored catalog or
 * constellation values in both directions.
 */
#include "catalog/ui/criteria_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/arrays.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/home.h"
#include "astro/angletext.h"
#include "astro/constellation.h"
#include "catalog/criteria.h"
#include "catalog/eyepieces.h"
#include "catalog/object.h"
#include "catalog/opendb.h"
#include "catalog/search.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "catalog/ui/tripper_form.h"
#include "ephem/sun.h"
#include "platform/win/controls.h"

using namespace platform;

namespace {

// Set to 1 when the controls are released. The form code reaches it through
// kSelectionCriteriaForm's redraw pointer.
int criteriaRedraw = 0;
ShellActivateInfo criteriaActivate;
// Filled by SelectionCriteriaSetUp. ReadSelectionCriteria reads any row at or past count as
// catalog 0.
IntArray catalogIds;  // list row to catalog id; row 0 "No Criteria" is 0

// A row index here is the value stored in the matching criterion. The lengths (5, 9, 11) must
// therefore agree with the range checks in FillSelectionCriteriaForm and the counts passed to
// InitPopup.
const char* const kVisibilityRows[] = {"No Criteria", "Very Easy", "Easy", "Difficult", "Very Difficult"};
const char* const kMagnitudeRows[] = {"No Criteria", "Eyes Limit", "Scope Limit", "<4", "<6", "<8", "<10", "<12", "<14"};
const char* const kElevationRows[] = {"No Criteria", "Visible", ">15\xB0", ">20\xB0", ">25\xB0", ">30\xB0",
                                      ">35\xB0",     ">40\xB0", ">45\xB0", ">50\xB0", "Not Visible"};

// Each popup is a trigger button plus a list view placed at the same spot, 84 by 60 units.
#define POPUP(trigger, list, y) \
  {kButtonClass, "", trigger, kVis, 52, y, 84, 11}, {kListViewClass, "", list, kListStyle, 52, y, 84, 60}

// Coordinates are in units of the 138 x 180 template. Ids 138, 139 and 140 are the section
// headings: they get their own font in SelectionCriteriaSetUp and are released separately.
const DialogItem kCriteriaItems[] = {
    {kButtonClass, "Selection Criteria", kCritTitle, kVis, 0, 0, 100, 10},
    {kButtonClass, "?", kCritInfo, kVis, 126, 0, 11, 10},
    {kStaticClass, "Vision Criteria", 138, kVis, 2, 14, 110, 10},
    {kButtonClass, "x", kCritTrashVision, kVis, 126, 13, 11, 10},
    {kStaticClass, "Visibility", -1, kVis, 2, 26, 48, 10},
    POPUP(kCritVisibilityTrigger, kCritVisibilityList, 25),
    {kStaticClass, "Eyepiece", -1, kVis, 2, 38, 48, 10},
    {kButtonClass, "", kCritEyepieceTrigger, kVis, 52, 37, 84, 11},
    {kListViewClass, "", kCritEyepieceList, kListStyle | LVS_OWNERDRAWFIXED, 2, 37, 134, 60},
    {kStaticClass, "Magnitude", -1, kVis, 2, 50, 48, 10},
    POPUP(kCritMagnitudeTrigger, kCritMagnitudeList, 49),
    {kStaticClass, "Object Criteria", 139, kVis, 2, 64, 110, 10},
    {kButtonClass, "x", kCritTrashObject, kVis, 126, 63, 11, 10},
    {kStaticClass, "Catalog", -1, kVis, 2, 76, 48, 10},
    POPUP(kCritCatalogTrigger, kCritCatalogList, 75),
    {kStaticClass, "Type", -1, kVis, 2, 88, 48, 10},
    // The kinds' list spans the form: its names are long.
    {kButtonClass, "", kCritTypeTrigger, kVis, 52, 87, 84, 11},
    {kListViewClass, "", kCritTypeList, kListStyle, 2, 87, 134, 60},
    {kStaticClass, "Constellation", -1, kVis, 2, 100, 48, 10},
    POPUP(kCritConstTrigger, kCritConstList, 99),
    {kStaticClass, "Elevation", -1, kVis, 2, 112, 48, 10},
    POPUP(kCritElevationTrigger, kCritElevationList, 111),
    {kStaticClass, "Time & Date Criteria", 140, kVis, 2, 126, 110, 10},  // one "&", shown as it is
    {kButtonClass, "Now", kCritNow, kVis, 114, 137, 22, 11},
    {kStaticClass, "Date", -1, kVis, 2, 139, 20, 10},
    {kStaticClass, "", kCritDateLabel, kVis | WS_BORDER | SS_NOTIFY, 24, 138, 46, 10},
    {kStaticClass, "Time", -1, kVis, 74, 139, 18, 10},
    {kStaticClass, "", kCritTimeLabel, kVis | WS_BORDER | SS_NOTIFY, 92, 138, 20, 10},
    {kButtonClass, "<", kCritBack, kVis, 2, 166, 14, 12},
    {kButtonClass, "Tonight", kCritNightTrip, kVis, 18, 166, 40, 12},
    {kButtonClass, "N", kCritNew, kVis, 62, 166, 16, 12},
    {kButtonClass, "+", kCritAdd, kVis, 80, 166, 16, 12},
    {kButtonClass, "-", kCritRemove, kVis, 98, 166, 16, 12},
    {kButtonClass, "xx", kCritTrashBoth, kVis, 120, 166, 16, 12},
};
#undef POPUP
const DialogTemplate kCriteriaTemplate{kSelectionCriteriaFormId, 0, 0, 0, 138, 180, "SelectionCriteria", kCriteriaItems,
                                       static_cast<int>(sizeof kCriteriaItems / sizeof kCriteriaItems[0])};

// SelectionCriteriaReleaseControls releases these one by one. No list view id is in this array.
const int kControls[] = {kCritTitle,          kCritInfo,          kCritTrashVision,      kCritTrashObject,
                         kCritVisibilityTrigger, kCritEyepieceTrigger, kCritMagnitudeTrigger, kCritCatalogTrigger,
                         kCritTypeTrigger,    kCritConstTrigger,  kCritElevationTrigger, kCritNow,
                         kCritDateLabel,      kCritTimeLabel,     kCritBack,             kCritNightTrip,
                         kCritNew,            kCritAdd,           kCritRemove,           kCritTrashBoth};

// The constellations as the list shows them, by full name: list row i + 1
// is constellationTable row ConstellationOrder()[i] (row 0 is "No
// Criteria"). The table holds Cancer twice; the places carry its later row,
// so the list offers that one only.
const std::vector<int>& ConstellationOrder() {
  // Built once, on first call. When a name appears again further down the table, only the last row
  // with that name is kept. Rows are then sorted with strcmp, so the order is by byte value.
  static const std::vector<int> order = [] {
    std::vector<int> o;
    for (int i = 0; i < kConstellationCount; ++i) {
      bool later = false;
      for (int j = i + 1; j < kConstellationCount && !later; ++j)
        later = std::strcmp(constellationTable[i].name, constellationTable[j].name) == 0;
      if (!later) o.push_back(i);
    }
    std::sort(o.begin(), o.end(),
              [](int a, int b) { return std::strcmp(constellationTable[a].name, constellationTable[b].name) < 0; });
    return o;
  }();
  return order;
}

// The criterion's value (0 none, else table row + 1) and its list row.
int ConstellationListRow(int value) {
  // For example, value 1 names table row 0; if row 0 sorts third, the list row is 3. Value 0, or a
  // row left out of the order, gives list row 0.
  const std::vector<int>& order = ConstellationOrder();
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] + 1 == value) return static_cast<int>(i) + 1;
  return 0;
}

// A kind's name in the list, short enough to be read whole: the kinds
// within a galaxy or a Magellanic Cloud say so at the end.
std::string KindListLabel(int kind) {
  // Each replacement applies once, at its first occurrence, in table order. A name like "Diffuse
  // Nebula in the LMC" becomes "Diffuse Neb., LMC".
  std::string name = objectKindTable[kind].name;
  const char* const shorter[][2] = {{"Globular Cluster", "Globular Cl."}, {"Cluster with Nebulosity", "Cluster+Nebula"},
                                    {"Diffuse Nebula", "Diffuse Neb."},   {" in a Galaxy", ", galaxy"},
                                    {" in the LMC", ", LMC"},             {" in the SMC", ", SMC"},
                                    {"Unverified Southern Object", "Unverified South. Obj."}};
  for (const auto& r : shorter) {
    const size_t at = name.find(r[0]);
    if (at != std::string::npos) name.replace(at, std::strlen(r[0]), r[1]);
  }
  return name;
}

void FillList(HWND form, int listId, const char* const* rows, int count) {
  // Rows are added last to first, as every list on this form is, with "No Criteria" added after
  // the rest. The form's code treats list row 0 as that row.
  for (int i = count - 1; i >= 0; --i) AddListItem(form, listId, rows[i]);
}

int Row(int listId) {
  const int row = GetListSelection(listId);
  // No selection (negative) counts as row 0, meaning no criterion.
  return row < 0 ? 0 : row;
}

// The list's moment in the date and time fields.
void ShowDateTime() {
  char text[kDateTextSize];
  const CivilTime m = ListMoment();
  FormatDate(text, sizeof text, m.day, m.month, m.year);
  SetField(kCritDateLabel, text);
  // Only hours and minutes are shown.
  std::snprintf(text, sizeof text, "%02d:%02d", m.hour, m.minute);
  SetField(kCritTimeLabel, text);
}

// Now: the clock's moment for the list. While the program's time is the
// clock's the list follows it again; after a time set by hand the list has
// the clock's minute of its own, and the program keeps its time.
void CriteriaNow() {
  if (ProgramMomentIsNow()) {
    ListMomentFollowsProgram();
  } else {
    CivilTime now;
    GetLocalDateTime(&now.year, &now.month, &now.day, &now.hour, &now.minute, &now.second);
    SetListMoment(now);
  }
  ShowDateTime();
}

void EmptyList() {
  // The selection storage is allocated on first use. Slots up to the smaller of the configured
  // maximum and the capacity are marked free with number -1. The count drops to 0 even if
  // allocation failed.
  if (selectionPtr == nullptr) AllocSelection();
  if (selectionPtr != nullptr) {
    const int n = GetMaxSelectedItems() < selectionCapacity ? GetMaxSelectedItems() : selectionCapacity;
    for (int i = 0; i < n; ++i) selectionPtr[i].number = -1;
  }
  selectionListCount = 0;
}

void ResetVision() {
  // Resets the stored vision criteria and their popups. The eyepiece popup goes through
  // SetEyepiecePopup so its label text is reset as well.
  selectionCriteria.visibility = selectionCriteria.eyepiece = selectionCriteria.magnitude = 0;
  selectionCriteria.eyepieceFocal = 0;
  selectionCriteria.eyepieceField = 0;
  SetPopupList(kCritVisibilityTrigger, kCritVisibilityList, 0);
  SetEyepiecePopup(0, kCritEyepieceTrigger, kCritEyepieceList, "No Criteria");
  SetPopupList(kCritMagnitudeTrigger, kCritMagnitudeList, 0);
}

void ResetObject() {
  selectionCriteria.catalog = selectionCriteria.type = selectionCriteria.constellation = 0;
  selectionCriteria.elevation = 0;
  // kindGroup is cleared with the type, because ReadSelectionCriteria derives it from the type.
  selectionCriteria.kindGroup = 0;
  SetPopupList(kCritCatalogTrigger, kCritCatalogList, 0);
  SetPopupList(kCritTypeTrigger, kCritTypeList, 0);
  SetPopupList(kCritConstTrigger, kCritConstList, 0);
  SetPopupList(kCritElevationTrigger, kCritElevationList, 0);
}

void FillSelectionCriteriaForm() {
  HWND form = currentFormWnd;
  SelectionCriteria& c = selectionCriteria;
  selectionLimit = GetMaxSelectedItems();
  ComputeCriteriaLatitude();
  // With no list entries, the list is emptied again and its record count zeroed, so the next
  // search starts clean.
  if (selectionListCount < 1) {
    EmptyList();
    selectionRecordCount = 0;
  }
  // The catalog row of the criterion; none when the list does not offer it.
  int catalogRow = 0;
  // If the same id appears twice, the last matching row is kept.
  for (int i = 1; i < catalogIds.count; ++i)
    if (catalogIds.items[i] == c.catalog) catalogRow = i;
  if (catalogRow == 0) c.catalog = 0;
  // Stored values outside each list's row range fall back to 0 before they select a popup row. The
  // constellation bound is the table size because it stores table row + 1.
  if (c.type >= kObjectKindCount || c.type < 0) c.type = 0;
  if (c.constellation < 0 || c.constellation > kConstellationCount) c.constellation = 0;
  if (c.elevation < 0 || c.elevation > 10) c.elevation = 0;
  if (c.visibility < 0 || c.visibility > 4) c.visibility = 0;
  if (c.magnitude < 0 || c.magnitude > 8) c.magnitude = 0;
  SetPopupList(kCritVisibilityTrigger, kCritVisibilityList, c.visibility);
  SetPopupList(kCritMagnitudeTrigger, kCritMagnitudeList, c.magnitude);
  SetPopupList(kCritCatalogTrigger, kCritCatalogList, catalogRow);
  SetPopupList(kCritTypeTrigger, kCritTypeList, c.type);
  // The constellation is stored as table row + 1, so it goes through the sorted order to find its
  // list row.
  SetPopupList(kCritConstTrigger, kCritConstList, ConstellationListRow(c.constellation));
  SetPopupList(kCritElevationTrigger, kCritElevationList, c.elevation);
  SetEyepiecePopup(c.eyepiece, kCritEyepieceTrigger, kCritEyepieceList, "No Criteria");
  ShowDateTime();
  (void)form;
}

// This is the form's draw hook. The default stars are loaded before the popups are refreshed from
// selectionCriteria.
void SelectionCriteriaInit() {
  selectionLimit = GetMaxSelectedItems();
  LoadDefaultStars(0);
  FillSelectionCriteriaForm();
}

void SelectionCriteriaSetUp(HWND form) {
  // Each popup list is filled once here, and the list rows stay fixed while the form exists.
  for (int id : {kCritInfo, kCritTrashVision, kCritTrashObject, kCritNow, kCritBack, kCritNightTrip, kCritNew,
                 kCritAdd, kCritRemove, kCritTrashBoth})
    InitButton(form, id, -1, 0, 0);
  InitLabel(form, kCritDateLabel, 0);
  InitLabel(form, kCritTimeLabel, 0);
  InitFontLabel(form, 138);
  InitFontLabel(form, 139);
  InitFontLabel(form, 140);

  FillList(form, kCritVisibilityList, kVisibilityRows, 5);
  InitPopup(form, kCritVisibilityTrigger, kCritVisibilityList, -1, 5, 0);
  FillList(form, kCritMagnitudeList, kMagnitudeRows, 9);
  InitPopup(form, kCritMagnitudeTrigger, kCritMagnitudeList, -1, 9, 0);
  FillList(form, kCritElevationList, kElevationRows, 11);
  InitPopup(form, kCritElevationTrigger, kCritElevationList, -1, 11, 0);

  const int eyepieces = CountEyepieces();
  // Eyepieces are added last to first and "No Criteria" after them, so list row r is eyepiece r -
  // 1. ReadSelectionCriteria, SetEyepiecePopup and EyepieceListDrawRow all index on that basis.
  for (int i = eyepieces - 1; i >= 0; --i) {
    char label[64];
    float field = 0, focal = 0;
    GetEyepiece(i, &field, &focal, label, sizeof label);
    AddListItem(form, kCritEyepieceList, label);
  }
  AddListItem(form, kCritEyepieceList, "No Criteria");
  InitPopup(form, kCritEyepieceTrigger, kCritEyepieceList, -1, 14, 0);
  SetPopupDrawFunc(form, kCritEyepieceTrigger, EyepieceListDrawRow);

  NameList64 names;
  IntArray ids;
  const int n = BuildCatalogList(&names, &ids, 1);
  // catalogIds row 0 is 0 for "No Criteria". The ids follow in the same order as the names, so
  // list row i + 1 maps to ids.items[i].
  catalogIds.count = 0;
  *IntArrayAt(&catalogIds, 0) = 0;
  catalogIds.count = 1;
  for (int i = 0; i < n; ++i) {
    *IntArrayAt(&catalogIds, i + 1) = ids.items[i];
    catalogIds.count = i + 2;
  }
  for (int i = n - 1; i >= 0; --i) AddListItem(form, kCritCatalogList, names.items[i]);
  AddListItem(form, kCritCatalogList, "No Criteria");
  InitPopup(form, kCritCatalogTrigger, kCritCatalogList, -1, 14, 0);

  // Kind 0 is left out, so list row k is kind k, and ReadSelectionCriteria stores that row
  // directly as the type.
  for (int k = kObjectKindCount - 1; k >= 1; --k) AddListItem(form, kCritTypeList, KindListLabel(k).c_str());
  AddListItem(form, kCritTypeList, "No Criteria");
  InitPopup(form, kCritTypeTrigger, kCritTypeList, -1, 14, 0);

  // Walking the sorted order backwards gives list row i + 1 = order[i], as ConstellationListRow
  // and ReadSelectionCriteria expect.
  for (auto it = ConstellationOrder().rbegin(); it != ConstellationOrder().rend(); ++it)
    AddListItem(form, kCritConstList, constellationTable[*it].name);
  AddListItem(form, kCritConstList, "No Criteria");
  InitPopup(form, kCritConstTrigger, kCritConstList, -1, 14, 0);
}

void SelectionCriteriaLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  // When GetLayoutDelta reports a shift, the bottom buttons move down and the two rightmost also
  // move right. The info button moves right only.
  if (GetLayoutDelta(form, width, height, &dx, &dy)) {
    for (int id : {kCritNightTrip, kCritNew, kCritBack, kCritAdd}) MoveObject(form, id, 0, dy, 0, 0);
    for (int id : {kCritRemove, kCritTrashBoth}) MoveObject(form, id, dx, dy, 0, 0);
    MoveObject(form, kCritInfo, dx, 0, 0, 0);
  }
  // Screens taller than SY(240) show 19 rows in the four long popups, others 13. The visibility,
  // magnitude and elevation popups keep what InitPopup gave them.
  const int rows = height > SY(240) ? 19 : 13;
  for (int trigger : {kCritCatalogTrigger, kCritTypeTrigger, kCritEyepieceTrigger, kCritConstTrigger}) {
    PopupCtl* popup = GetPopupCtl(form, trigger);
    if (popup != nullptr) popup->visibleRows = static_cast<int16_t>(rows);
  }
}

void SelectionCriteriaReleaseControls(HWND form) {
  for (int id : kControls) ReleaseControl(form, id);
  // The three section headings, 138 to 140, are not in kControls and are released here.
  for (int id : {138, 139, 140}) ReleaseControl(form, id);
  criteriaRedraw = 1;
}

void PaintCycleEnd(HWND form) {
  // The screen is saved only when UnderlineOpenForm returns true.
  if (UnderlineOpenForm(form)) SaveScreen();
}

bool SelectionCriteriaCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  // A tap on the title acts as the back button.
  if (id == cmdTitleTap) id = kCritBack;
  BindFormAsDrawTarget(form);
  // A pick in the eyepiece popup is handled as kCritEyepieceList. Any other list notification is
  // accepted without action. A plain control id that the handler does not know returns false.
  if (listId != 0 && id == kCritEyepieceTrigger) {
    SelectionCriteriaHandleControl(kCritEyepieceList);
  } else if (listId == 0) {
    if (!SelectionCriteriaHandleControl(id)) return false;
  }
  PaintCycleEnd(form);
  return true;
}

// The eyepiece list is the only one drawn row by row.
const FormListRows kCriteriaRows[] = {{kCritEyepieceList, EyepieceListDrawRow}};

const FormDesc kSelectionCriteriaForm{
    .formId = kSelectionCriteriaFormId,
    .dialog = &kCriteriaTemplate,
    .titleId = kCritTitle,
    .title = "Choose Selection Criteria",
    .redraw = &criteriaRedraw,
    .activate = &criteriaActivate,
    .setUp = SelectionCriteriaSetUp,
    .layout = SelectionCriteriaLayout,
    .history = true,
    .draw = SelectionCriteriaInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = SelectionCriteriaCommand,
    .labelTap = [](HWND form, int id) {
      // Taps on the date and time labels, which carry SS_NOTIFY, arrive here and open the date and
      // time dialog through the handler.
      BindFormAsDrawTarget(form);
      SelectionCriteriaHandleControl(id);
      PaintCycleEnd(form);
    },
    .listRows = kCriteriaRows,
    .release = SelectionCriteriaReleaseControls,
    // The list's moment in the date and time fields, read at each opening.
    .shows = kShowsMoment | kShowsPlace,
    .refresh = ListMomentRefresh,
};

}  // namespace

void RegisterSelectionCriteriaForm() { RegisterForm(kSelectionCriteriaForm); }

// Each criterion is taken from its list's current row, not from the stored values. Row 0 of every
// list means no criterion.
void ReadSelectionCriteria() {
  SelectionCriteria& c = selectionCriteria;
  SetSearchHorizon(GetHorizonDeg());
  c.type = static_cast<int16_t>(Row(kCritTypeList));
  // Only type 19 also sets a group filter, taken from its table entry. Every other type leaves
  // kindGroup at 0.
  c.kindGroup = static_cast<int16_t>(c.type == 19 ? objectKindTable[19].group : 0);
  c.visibility = static_cast<int16_t>(Row(kCritVisibilityList));
  c.eyepiece = static_cast<int16_t>(Row(kCritEyepieceList));
  c.eyepieceFocal = 0;
  c.eyepieceField = 0;
  // Eyepiece list row r is eyepiece r - 1. The focal length is cut to a whole number. If
  // GetEyepiece fails, focal and field stay 0.
  if (c.eyepiece > 0) {
    float field = 0, focal = 0;
    char label[8];
    if (GetEyepiece(c.eyepiece - 1, &field, &focal, label, sizeof label)) {
      c.eyepieceFocal = static_cast<int16_t>(focal);
      c.eyepieceField = field;
    }
  }
  c.magnitude = static_cast<int16_t>(Row(kCritMagnitudeList));
  const int constellationRow = Row(kCritConstList);
  const std::vector<int>& order = ConstellationOrder();
  // List row i + 1 stores order[i] + 1. For example, list row 1 stores the first row of the sorted
  // order plus one.
  c.constellation = static_cast<int16_t>(
      constellationRow > 0 && constellationRow <= static_cast<int>(order.size())
          ? order[static_cast<size_t>(constellationRow - 1)] + 1
          : 0);
  c.elevation = static_cast<int16_t>(Row(kCritElevationList));
  ComputeCriteriaSinLimit();
  const int catalogRow = Row(kCritCatalogList);
  // A row at or past catalogIds.count gives 0, meaning no catalog criterion.
  c.catalog = static_cast<int16_t>(catalogRow < catalogIds.count ? catalogIds.items[catalogRow] : 0);
}

namespace {

// The night trip: a daylight time of the list moves to the sunset of its
// date, and the home form's tonight's best objects are chosen for the list's
// moment; the program keeps its own.
void NightTrip() {
  ReadSelectionCriteria();
  CivilTime m = ListMoment();
  double rise = 0, transit = 0, set = 0, dusk = 0;
  SunRiseSet(m.year, m.month, m.day, &rise, &transit, &set, &dusk);
  // Times are compared as decimal hours against the rise and set from SunRiseSet. For example,
  // 14:30 is 14.5, and a set of 19.75 becomes 19:45 (1185 minutes, truncated).
  const double t = m.hour + m.minute / 60.0;
  if (t > rise && t < set) {
    const int minutes = static_cast<int>(set * 60.0);
    m.hour = minutes / 60;
    m.minute = minutes % 60;
    SetListMoment(m);
    ShowDateTime();
  }
  // The criteria form leaves the history first. kept lives until the function returns, so it
  // covers SelectTonightBest.
  PopFormHistory();
  const ListMomentKept kept;
  SelectTonightBest();
}

// The date and time dialog on the list's moment; what it gives is the
// list's own (Now in it: as the form's Now).
void EditDateTime() {
  const CivilTime shown = ListMoment();
  int y = shown.year, mo = shown.month, d = shown.day, h = shown.hour, mi = shown.minute, s = 0;
  // Nothing changes when the dialog fails or is cancelled.
  if (!DateTimeDialog(&y, &mo, &d, &h, &mi, &s) || DateTimeDialogCancelled()) return;
  if (DateTimeDialogTookNow()) {
    CriteriaNow();
    return;
  }
  // SetListMoment is called only when a field differs. Confirming the dialog unchanged therefore
  // leaves the list moment as it was.
  if (y != shown.year || mo != shown.month || d != shown.day || h != shown.hour || mi != shown.minute)
    SetListMoment(CivilTime{y, mo, d, h, mi, 0});
  ShowDateTime();
}

// fresh (N) clears the selected object and empties the list. Add (+) empties the list only when it
// is empty, and otherwise continues from the current record count. SearchObjects then fills the
// list from the criteria just read, and tripperSearchFoundNothing records an empty result before
// the form switches.
void Search(bool fresh) {
  selectionLimit = GetMaxSelectedItems();
  if (fresh) ClearSelectedObject();
  selectionCategory = 0;
  if (fresh || selectionListCount < 1) EmptyList();
  if (!fresh) selectionListCount = selectionRecordCount > 0 ? selectionRecordCount : 0;
  ReadSelectionCriteria();
  SearchObjects();
  tripperSearchFoundNothing = selectionRecordCount <= 0;
  PopFormHistory();
  SwitchToForm(kVazevOzerperFormId);
}

}  // namespace

// Returns 1 for every id it handles and 0 otherwise; SelectionCriteriaCommand turns 0 into false.
int SelectionCriteriaHandleControl(int id) {
  switch (id) {
    case kCritNightTrip: NightTrip(); return 1;
    case kCritEyepieceList: {
      const int row = Row(kCritEyepieceList);
      SetEyepiecePopup(row, kCritEyepieceTrigger, kCritEyepieceList, "No Criteria");
      selectionCriteria.eyepiece = static_cast<int16_t>(row);
      return 1;
    }
    case kCritDateLabel:
    case kCritTimeLabel: EditDateTime(); return 1;
    case kCritNow: CriteriaNow(); return 1;
    case kCritBack:
      PopFormHistory();
      SwitchToForm(kVazevOzerperFormId);
      return 1;
    case kCritNew: Search(true); return 1;
    case kCritAdd: Search(false); return 1;
    // Removal acts only on a non-empty list. With no records it just empties the list and stays on
    // this form.
    case kCritRemove:
      selectionLimit = GetMaxSelectedItems();
      if (selectionRecordCount > 0) {
        ReadSelectionCriteria();
        RemoveMatchingObjects();
        InvalidateSelectionOnChart();
        PopFormHistory();
        SwitchToForm(kVazevOzerperFormId);
      } else {
        EmptyList();
      }
      return 1;
    case kCritInfo:
      ShowAlert("\x95 N Icon: Create a new list with the matching objects.\n\x95 + Icon: Add new matching objects to "
                "the current list.",
                "\x95 - Icon: Delete only matching objects from the current list.\n\x95 Trash Icons: Reset filters to "
                "their default values.");
      return 1;
    case kCritTrashBoth:
      ResetVision();
      ResetObject();
      return 1;
    case kCritTrashVision: ResetVision(); return 1;
    case kCritTrashObject: ResetObject(); return 1;
    default: return 0;
  }
}

// A selection of 0 or below shows noneText. If the eyepiece cannot be read, the popup is left
// unchanged. Labels longer than four characters lose their first four, and the focal length is
// appended as an integer, so focal 12.5 shows as "-12".
void SetEyepiecePopup(int selection, int triggerId, int listId, const char* noneText) {
  if (selection <= 0) {
    SetPopupList(triggerId, listId, 0);
    SetPopupLabel(triggerId, noneText);
    return;
  }
  float field = 0, focal = 0;
  char label[64];
  if (!GetEyepiece(selection - 1, &field, &focal, label, sizeof label)) return;
  SetPopupList(triggerId, listId, selection);
  char text[96];
  const char* shown = std::strlen(label) > 4 ? label + 4 : label;
  std::snprintf(text, sizeof text, "%s-%d", shown, static_cast<int>(focal));
  SetPopupLabel(triggerId, text);
}

// Row 0 draws "None". Other rows draw eyepiece row - 1: its label, then its focal length at
// SX(100), then its field at SX(155). A whole focal length prints as "25mm", a fractional one with
// one decimal as "12.5mm", and the field is truncated.
void EyepieceListDrawRow(int16_t row, const Rectangle* bounds, int /*selected*/) {
  if (bounds == nullptr || row < 0) return;
  if (row == 0) {
    DrawTextPlain("None", 4, bounds->x + 1, bounds->y);
    return;
  }
  float field = 0, focal = 0;
  char label[64];
  if (!GetEyepiece(row - 1, &field, &focal, label, sizeof label)) return;
  DrawTextPlain(label, static_cast<int>(std::strlen(label)), bounds->x + 1, bounds->y);
  char text[32];
  if (focal != std::floor(focal))
    std::snprintf(text, sizeof text, "%0.1fmm", focal);
  else
    std::snprintf(text, sizeof text, "%dmm", static_cast<int>(focal));
  DrawTextPlain(text, static_cast<int>(std::strlen(text)), bounds->x + SX(100) + 4, bounds->y);
  std::snprintf(text, sizeof text, "%d\xB0", static_cast<int>(field));
  DrawTextPlain(text, static_cast<int>(std::strlen(text)), bounds->x + SX(155) + 4, bounds->y);
}

// Draws a box SX(140) by SY(40). Its x is centred as if the box were SX(160) wide, its y is at
// least SY(60), and it sits SY(135) lower while the criteria form is active. narrow halves the
// text indent. The second line is drawn only when it is not empty.
void DrawSearchProgress(const char* title, const char* second, int narrow) {
  if (GetDrawDC() == nullptr) return;
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  int x = (width - SX(160)) / 2;
  int y = (height - SY(80)) / 2;
  if (y < SY(60)) y = SY(60);
  if (activeFormId == kSelectionCriteriaFormId) y += SY(135);
  const Rectangle box{x, y, SX(140), SY(40)};
  // The box is filled with colour 0, and the previous fore colour is restored for the text.
  const ColorRef fore = SetForeColor(0);
  FillRectangle(&box, 0);
  SetForeColor(fore);
  const int tx = x + (narrow ? SX(5) : SX(10));
  if (title != nullptr) DrawTextSmall(title, static_cast<int>(std::strlen(title)), tx, y + SY(10));
  if (second != nullptr && second[0] != '\0')
    DrawTextSmall(second, static_cast<int>(std::strlen(second)), tx, y + SY(22));
}

// Holding any arrow key asks a running search to stop.
bool SearchStopRequested() { return IsArrowKeyDown(); }
