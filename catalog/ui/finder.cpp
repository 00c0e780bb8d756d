// The Finder form: choosing one object by catalog and entry or typed number,
// and its information page.
#include "catalog/ui/finder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/formids.h"
#include "state/getters.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/widgets.h"
#include "astro/altaz.h"
#include "astro/angletext.h"
#include "astro/constellation.h"
#include "astro/riseset.h"
#include "astro/visibility.h"
#include "assist/orbitstate.h"
#include "catalog/database.h"
#include "catalog/eyepieces.h"
#include "catalog/images.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/services.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "catalog/ui/dreyerdesc.h"
#include "catalog/ui/pictures.h"
#include "chart/fields.h"
#include "chart/symbols.h"
#include "chart/view.h"
#include "platform/win/controls.h"
#include "scope/dispatch.h"

using namespace platform;

// The catalog list's entry names, filled by BuildCatalogList in FinderInit. finderCatalogIds holds
// each entry's catalog row at the same index, and finderCatalogCount holds the count
// BuildCatalogList returned.
NameList64 finderCatalogNames;
IntArray finderCatalogIds;
int32_t finderCatalogCount = 0;
// The chosen object's apparent place and horizon coordinates. Only ComputePosition writes them,
// and only when ApparentAltAz returns 0, so otherwise they keep the previous values.
double finderApparentRa = 0, finderApparentDec = 0, finderAltitude = 0, finderAzimuth = 0;
// The display size the information page erases and lays out against. FinderInit and the layout
// step refresh it.
int32_t finderDisplayWidth = 240, finderDisplayHeight = 320;
// Set to 1 by set-up and by release. The form description points its redraw at it.
int32_t finderFirstPaint = 1;

namespace {

ShellActivateInfo finderActivateInfo;

constexpr int kPlanetKind = 27;
constexpr int kMeteorKind = 29;
constexpr int kDoubleStarKind = 31;
// A catalog whose firstRecord equals this has no records in the open database. Keypad entry and
// the record search both refuse it.
constexpr int kNoRecords = 50000;
constexpr int kFieldMax = 15;  // characters read from the designation field

constexpr uint32_t kPopupListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER;
// The object list's rows are drawn on demand.
constexpr uint32_t kVirtualListStyle = kPopupListStyle | LVS_OWNERDATA;

// Positions and sizes in dialog units. Items with style 0 start hidden: FinderInit shows the
// bottom keypad row and Goto, FinderFillObjects shows the number field for star catalogs, and
// FinderDrawInfo shows the camera and ephemeris buttons when they apply.
const DialogItem kFinderItems[] = {
    {kButtonClass, "", kFinderTitle, kVis, 0, 0, 60, 10},
    {kButtonClass, "", kFinderHelpButton, kVis, 127, 0, 10, 10},
    {kButtonClass, "", kFinderCatalogTrigger, kVis, 1, 15, 64, 10},
    {kListViewClass, "", kFinderCatalogList, kPopupListStyle, 1, 25, 90, 150},
    {kButtonClass, "", kFinderObjectTrigger, kVis, 69, 15, 68, 10},
    {kListViewClass, "", kFinderObjectList, kVirtualListStyle, 47, 25, 90, 150},
    {kEditClass, "", kFinderNumberField, 0, 69, 15, 68, 10},
    {kButtonClass, "", kFinderGaugeButton, kVis, 69, 28, 24, 14},
    {kButtonClass, "", kFinderCameraButton, 0, 112, 28, 12, 10},
    {kButtonClass, "", kFinderEphemerisButton, 0, 125, 28, 12, 10},
    {kButtonClass, "1", kFinderDigit1 + 0, kVis, 1, 28, 20, 20},
    {kButtonClass, "2", kFinderDigit1 + 1, kVis, 23, 28, 20, 20},
    {kButtonClass, "3", kFinderDigit1 + 2, kVis, 45, 28, 20, 20},
    {kButtonClass, "4", kFinderDigit1 + 3, kVis, 1, 50, 20, 20},
    {kButtonClass, "5", kFinderDigit1 + 4, kVis, 23, 50, 20, 20},
    {kButtonClass, "6", kFinderDigit1 + 5, kVis, 45, 50, 20, 20},
    {kButtonClass, "7", kFinderDigit1 + 6, kVis, 1, 72, 20, 20},
    {kButtonClass, "8", kFinderDigit1 + 7, kVis, 23, 72, 20, 20},
    {kButtonClass, "9", kFinderDigit1 + 8, kVis, 45, 72, 20, 20},
    {kButtonClass, "Goto", kFinderGotoButton, 0, 1, 94, 20, 20},
    {kButtonClass, "0", kFinderDigit0, 0, 23, 94, 20, 20},
    {kButtonClass, "Find", kFinderFindButton, 0, 45, 94, 20, 20},
    {kButtonClass, "Ok", kFinderOkButton, 0, 1, 116, 20, 20},
    {kButtonClass, "Sky", kFinderSkyButton, 0, 23, 116, 20, 20},
    {kButtonClass, "Clear", kFinderClearButton, 0, 45, 116, 20, 20},
};
const DialogTemplate kFinderTemplate{kFinderAssistantFormId, 0, 0, 0, 138, 180, "FinderAssistant", kFinderItems,
                                     static_cast<int>(sizeof kFinderItems / sizeof kFinderItems[0])};

HWND Form() { return currentFormWnd; }

// Star catalogs are chosen by typed number only: ObjectCount gives them no rows, and the number
// field replaces the object popup.
bool IsStarCatalog(int c) { return c == kCatHip || c == kCatHr || c == kCatTycho; }
// In these fixed lists the typed number is the 1-based place in the list, so 1 is row 0.
bool IsFixedList(int c) { return c == kCatCaldwell || c == kCatHerschel || c == kCatMessier || c == kCatBestNgc; }
// Catalogs chosen only from the popup list. The keypad refuses them with an alert.
bool IsListOnly(int c) {
  return c == kCatComet || c == kCatConstellation || c == kCatMeteor || c == kCatPlanet || c == kCatBrightStars ||
         c == kCatUser;
}
// A row outside the table gives an empty prefix, so callers can format it without a check.
const char* Prefix(int c) { return c >= 0 && c < kCatalogCount ? catalogTable[c].prefix : ""; }

// The catalog row of the entry chosen in the catalog list (the Finder's own
// catalog when none is).
int ChosenCatalog() {
  // The entry must be inside both arrays; a selection past either one falls back to finderCatalog.
  const int entry = GetListSelection(kFinderCatalogList);
  if (entry >= 0 && entry < finderCatalogCount && entry < finderCatalogIds.count) return finderCatalogIds.items[entry];
  return finderCatalog;
}

// The object list is virtual: only its row count is set, with no names, and the popup's own count
// is kept in step, truncated to 16 bits.
void SetPopupCount(int trigger, int list, int count) {
  HWND form = Form();
  if (form == nullptr) return;
  SetListChoices(GetDlgItem(form, list), nullptr, count);
  if (PopupCtl* p = GetPopupCtl(form, trigger)) p->count = static_cast<int16_t>(count);
}

// The trigger's label follows the row through SetPopupList. The list's highlight and scroll change
// only for a row of 0 or more.
void SelectObjectRow(int row) {
  HWND list = Form() ? GetDlgItem(Form(), kFinderObjectList) : nullptr;
  SetPopupList(kFinderObjectTrigger, kFinderObjectList, row);
  if (list != nullptr && row >= 0) {
    SelectListItem(list, row);
    EnsureListItemVisible(list, row);
  }
}

void ClearObjectRow() {
  SetListSelection(kFinderObjectList, -1);
  SetPopupLabel(kFinderObjectTrigger, "");
}

// Row counts for the object list: fixed lists by their length, list-only catalogs by their tables,
// star catalogs 0, and every other catalog by its record span in the database.
int ObjectCount(int c) {
  switch (c) {
    case kCatCaldwell: return 109;
    case kCatComet: return NumComets();
    case kCatConstellation: return kConstellationCount;
    case kCatHerschel: return 400;
    case kCatHip: case kCatHr: case kCatTycho: return 0;
    case kCatMessier: case kCatBestNgc: return 110;
    case kCatMeteor: return kMeteorShowerCount;
    case kCatPlanet: return 10;
    case kCatBrightStars: return NumBrightStarNames();
    case kCatUser: return NumUserObjects();
    default: {
      if (c < 0 || c >= kCatalogCount) return 0;
      // The span is end minus first: firstRecord 100 and endRecord 250 give 150 rows. A reversed
      // span gives 0, not a negative count.
      const int n = static_cast<int>(catalogTable[c].endRecord) - static_cast<int>(catalogTable[c].firstRecord);
      return n < 0 ? 0 : n;
    }
  }
}

void ComputePosition() {
  double ra = 0, dec = 0, alt = 0, az = 0;
  // A planet's place is already the apparent one of now (the place GoTo sends):
  // it is only turned to the horizon.
  const int mode = PlaceIsOfDate(selectedObject.catalog, selectedObject.kind) ? -1 : prefs.correctionMode;
  const CivilTime m = ProgramMoment();
  // A nonzero return leaves the four finder values as they were.
  if (ApparentAltAz(selectedObject.ra, selectedObject.dec, &ra, &dec, &alt, &az, mode, m.year, m.month, m.day, m.hour,
                    m.minute, m.second) == 0) {
    finderApparentRa = ra;
    finderApparentDec = dec;
    finderAltitude = alt;
    finderAzimuth = az;
  }
}

// Used when a digit is pressed after a choice, so the digit starts a new number in an empty field.
void DropChoice() {
  SetField(kFinderNumberField, "");
  HideObject(Form(), kFinderCameraButton);
  // The information page goes (FinderDrawInfo erases its areas); the controls stay.
  finderNumberText[0] = '\0';
  finderObjectChosen = 0;
  FinderDrawInfo();
}

// The meteor shower's month abbreviation (nothing out of range).
const char* MonthAbbreviation(int month) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

// One row of the information column: the label, then its value.
void InfoRow(const char* label, const char* value, int x, int* y) {
  DrawTextSmall(label, static_cast<int>(std::strlen(label)), x, *y);
  // The value column starts 42 scaled units right of the label, and each row moves y down 12
  // scaled units.
  DrawTextSmall(value, static_cast<int>(std::strlen(value)), x + SX(42), *y);
  *y += SY(12);
}

// A size in arc minutes with its unit, one decimal: "90.0'"; below one
// minute in arc seconds, as the separations of double stars: "8.8''".
void FinderSizeText(char* out, size_t size, double arcminutes) {
  // Sizes above 0 and under 0.95' are shown in seconds: 0.5' gives 30.0''. A size of 0 or less
  // stays in minutes.
  const bool seconds = arcminutes > 0 && arcminutes < 0.95;
  FormatDouble(out, size, seconds ? arcminutes * 60.0 : arcminutes, 1);
  std::strncat(out, seconds ? "''" : "'", size - std::strlen(out) - 1);
}

// Why the chosen planet has no place at the program's moment (its theory
// does not reach it); nullptr for every other object.
const char* ChosenObjectNoPlace() {
  // Only a planet-catalog record of the planet kind is checked; every other object gives nullptr.
  if (selectedObject.catalog != kCatPlanet || selectedObject.kind != kPlanetKind) return nullptr;
  const CivilTime m = ProgramMoment();
  return BodyNotComputedReason(static_cast<BodyId>(selectedObject.number), m.year, m.month, m.day, m.hour, m.minute,
                               m.second);
}

// Under the column, the moment its places, rise and set are of: the
// program's.
void DrawFinderMoment(const CivilTime& m) {
  char text[kFootTimeSize];
  FormatFootTime(text, sizeof text, m, true);
  const int previousFont = GetCurrentFontId();
  SetDrawFont(fontSmall);
  DrawTextSmall(text, static_cast<int>(std::strlen(text)), SX(122), SY(214));
  SetDrawFont(previousFont);
}

}  // namespace

// Reads "region-star": for "1234-567", the region 1234 is written back as "1234" (4 characters),
// the star is read one separator character further on, and the identifier is 1234 * 100000 + 567 =
// 123400567.
bool ParseTychoDesignation(const char* text, int32_t* identifier) {
  if (text == nullptr || identifier == nullptr) return false;
  const long region = std::strtol(text, nullptr, 10);
  char written[24];
  std::snprintf(written, sizeof written, "%d", static_cast<int>(region));
  const std::size_t length = std::strlen(written);
  // A text with nothing after the region number is refused before the star is read.
  if (length >= std::strlen(text)) return false;
  const long star = std::strtol(text + length + 1, nullptr, 10);
  if (region < 0 || region > 9999 || star < 0 || star > 99999) return false;
  *identifier = static_cast<int32_t>(region * 100000 + star);
  return true;
}

bool FinderPictureName(char* name, int size, int* catalog) {
  if (name == nullptr || size <= 0 || catalog == nullptr) return false;
  name[0] = '\0';
  // finderNumberText holds the typed part without the catalog prefix.
  const int n = StrToInt(finderNumberText);
  *catalog = finderCatalog;
  switch (finderCatalog) {
    case kCatUser:
      return false;
    case kCatPlanet: {
      const char* body = BodyName(n);
      if (body == nullptr) return false;
      std::snprintf(name, static_cast<std::size_t>(size), "%s", body);
      return true;
    }
    case kCatConstellation:
      if (n < 0 || n >= kConstellationCount) return false;
      // Read back as the row by GetObjectImage.
      std::snprintf(name, static_cast<std::size_t>(size), "      %d", n);
      return true;
    case kCatCaldwell:
    case kCatHerschel: {
      ObjectRecord record;
      // Caldwell and Herschel numbers are 1-based and their records start at 0. The picture is
      // named after the record's own catalog designation, and *catalog is turned to that catalog.
      const int ok = finderCatalog == kCatCaldwell ? GetCaldwellRecord(n - 1, &record) : GetHerschelRecord(n - 1, &record);
      if (!ok || record.catalog < 0 || record.catalog >= kCatalogCount) return false;
      std::snprintf(name, static_cast<std::size_t>(size), "%s%d", Prefix(record.catalog), record.number);
      *catalog = record.catalog;
      return true;
    }
    default:
      if (finderNumberText[0] == '\0') return false;
      // Prefix plus the typed text: prefix "P" and text "42" give "P42". An empty typed text gives
      // no name.
      std::snprintf(name, static_cast<std::size_t>(size), "%s%s", Prefix(finderCatalog), finderNumberText);
      return true;
  }
}

// Runs as the form's draw step. It rebuilds the catalog popup, restores the stored catalog and
// selection name, shows the bottom keypad row, then fills the object list and redraws the page.
void FinderInit() {
  HWND form = Form();
  FreeIconStrips();
  PushFormHistory(kFinderAssistantFormId);
  LoadDefaultStars(0);
  GetDisplayExtent(&finderDisplayWidth, &finderDisplayHeight);
  finderCatalogCount = BuildCatalogList(&finderCatalogNames, &finderCatalogIds, 1);
  std::vector<const char*> names;
  for (int i = 0; i < finderCatalogCount && i < finderCatalogNames.count; ++i)
    names.push_back(finderCatalogNames.items[i]);
  HWND list = form ? GetDlgItem(form, kFinderCatalogList) : nullptr;
  SetListChoices(list, names.data(), static_cast<int>(names.size()));
  if (PopupCtl* p = GetPopupCtl(form, kFinderCatalogTrigger)) p->count = static_cast<int16_t>(names.size());
  int entry = -1;
  for (int i = 0; i < finderCatalogCount && i < finderCatalogIds.count; ++i)
    if (finderCatalogIds.items[i] == finderCatalog) {
      entry = i;
      break;
    }
  // A stored catalog no longer in the list falls back to entry 0, catalog 0 and row 0.
  if (finderCatalog < 0 || entry < 0) {
    finderRow = 0;
    finderCatalog = 0;
    entry = 0;
  }
  SetPopupList(kFinderCatalogTrigger, kFinderCatalogList, entry);
  // The field takes at most 10 characters of the selected name.
  char field[11];
  std::snprintf(field, sizeof field, "%s", selectedObjectName);
  SetField(kFinderNumberField, field);
  // Without a selection the typed text is dropped, although the field still shows the selected
  // name.
  if (!objectSelected) finderNumberText[0] = '\0';
  for (int id : {kFinderGotoButton, kFinderDigit0, kFinderFindButton, kFinderOkButton, kFinderSkyButton,
                 kFinderClearButton})
    ShowObject(form, id);
  FinderFillObjects();
  FinderDrawInfo();
}

void FinderFillObjects() {
  HWND form = Form();
  // Star catalogs swap the object popup for the typed-number field; every other catalog shows the
  // popup.
  if (IsStarCatalog(finderCatalog)) {
    HideObject(form, kFinderObjectTrigger);
    ShowObject(form, kFinderNumberField);
  } else {
    HideObject(form, kFinderNumberField);
    ShowObject(form, kFinderObjectTrigger);
  }
  const int count = ObjectCount(finderCatalog);
  SetPopupCount(kFinderObjectTrigger, kFinderObjectList, count);
  if (!IsStarCatalog(finderCatalog)) {
    // A remembered row outside the new count, for example after switching to a shorter list,
    // leaves nothing selected.
    if (finderRow >= 0 && finderRow < count)
      SelectObjectRow(finderRow);
    else
      SetListSelection(kFinderObjectList, -1);
  }
  if (!finderObjectChosen) SetPopupLabel(kFinderObjectTrigger, "");
}

// Draws one row of the virtual object list and the popup. ResolveObject takes the row negated, as
// the object list handler also passes it.
void FinderObjectRowDraw(int16_t row, const Rectangle* bounds, int) {
  if (bounds == nullptr || row < 0) return;
  ObjectRecord scratch;
  char label[kSelectedNameSize], alt[kSelectedNameSize];
  // Composed in a copy: the selection keeps its name.
  char kept[kSelectedNameSize];
  std::memcpy(kept, selectedObjectName, sizeof kept);
  // ResolveObject also writes the selection's name, so the name is restored right after it to keep
  // the chosen object's name through list painting.
  const int ok = ResolveObject(finderCatalog, -row, &scratch, label, alt, 0, nullptr);
  std::memcpy(selectedObjectName, kept, sizeof kept);
  if (!ok) return;
  DrawTextPlain(label, static_cast<int>(std::strlen(label)), bounds->x + 2, bounds->y);
  // The alternate name, when there is one, starts 54 scaled units right of the row's left edge.
  if (alt[0] != '\0') DrawTextPlain(alt, static_cast<int>(std::strlen(alt)), bounds->x + SX(54) + 2, bounds->y);
}

// Appends a digit. The field's text after the prefix becomes finderNumberText, the new value is
// checked against the catalog's range or digit limit, and the field, popup label and
// finderNumberText all take the result. In a 109-entry list, typing 2 after 11 (112) does nothing.
void FinderKeypadDigit(int digit) {
  const int c = finderCatalog;
  const char* prefix = Prefix(c);
  const std::size_t prefixLength = std::strlen(prefix);
  char field[kFieldMax + 1];
  GetField(kFinderNumberField, field, sizeof field);
  // The field is read back only when it holds more than its prefix; otherwise the stored text
  // stays.
  if (std::strlen(field) > prefixLength) std::snprintf(finderNumberText, kFinderNumberTextSize, "%s", field + prefixLength);
  char typed[kFinderNumberTextSize + 2];
  std::snprintf(typed, sizeof typed, "%s%d", finderNumberText, digit);
  const int v = StrToInt(typed);
  std::size_t maxDigits = 3;
  switch (c) {
    case kCatCaldwell:
      if (v < 1 || v > 109) return;
      break;
    case kCatHerschel:
      if (v < 1 || v > 400) return;
      break;
    case kCatMessier:
    case kCatBestNgc:
      if (v < 1 || v > 110) return;
      break;
    case kCatHip:
    case kCatSaoDouble: maxDigits = 6; break;
    case kCatHr: maxDigits = 4; break;
    case kCatTycho: maxDigits = 12; break;
    case kCatComet: case kCatConstellation: case kCatMeteor: case kCatPlanet: case kCatBrightStars: case kCatUser:
      ShowAlert("Please use the popup list to select your object and not the numeric keyboard.", "");
      return;
    default:
      maxDigits = 4;
      if (c < 0 || c >= kCatalogCount || catalogTable[c].firstRecord == kNoRecords) {
        finderObjectChosen = 0;
        ShowAlert("Sorry, there is no object available from this catalog using your current object database.", "");
        return;
      }
      break;
  }
  // The check uses the text before the new digit. With maxDigits 4 and 1234 already typed, a 5
  // passes here, but the cut below keeps 1234.
  if (std::strlen(finderNumberText) > maxDigits) {
    ShowAlert("To many digits", "");
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%s%s%d", prefix, finderNumberText, digit);
  if (std::strlen(text) > prefixLength + maxDigits) text[prefixLength + maxDigits] = '\0';
  SetField(kFinderNumberField, text);
  SetPopupLabel(kFinderObjectTrigger, text);
  // finderNumberText takes the cut text, so it never holds more digits than the field shows.
  std::snprintf(finderNumberText, kFinderNumberTextSize, "%s", text + prefixLength);
}

// Turns the typed number, or the list selection of the chosen catalog, into selectedObject and its
// name, and sets the selection globals. It then draws the page, or only computes the position for
// the caller's action.
void FinderParseDesignation(int drawAfter) {
  // Cleared first, so any path below that finds nothing leaves no object chosen.
  finderObjectChosen = 0;
  const int c = ChosenCatalog();
  char alt[kSelectedNameSize];
  if (c == kCatTycho) {
    char field[kFieldMax + 1];
    GetField(kFinderNumberField, field, sizeof field);
    // For Tycho, the text is reread from the field past its three-character prefix, so a text
    // edited in the field dialog, with its separators, is what gets parsed.
    std::snprintf(finderNumberText, kFinderNumberTextSize, "%s", std::strlen(field) > 3 ? field + 3 : "");
  }
  // List-only catalogs resolve from the list selection even when no number was typed.
  if (finderNumberText[0] != '\0' || IsListOnly(c)) {
    const int n = StrToInt(finderNumberText);
    finderCatalog = c;
    if (IsFixedList(c)) {
      if (ResolveObject(c, n - 1, &selectedObject, selectedObjectName, alt, 1, nullptr)) {
        selectedObjectIndex = n;
        objectSelected = 1;
        selectedListCode = c == kCatCaldwell ? 1 : c == kCatHerschel ? 4 : c == kCatMessier ? 5 : 8;
        finderObjectChosen = 1;
        finderRow = n - 1;
        SetPopupList(kFinderObjectTrigger, kFinderObjectList, n - 1);
        // Herschel and best-NGC entries show the resolved name on the trigger; the other fixed
        // lists keep the label SetPopupList wrote.
        if (c == kCatHerschel || c == kCatBestNgc) SetPopupLabel(kFinderObjectTrigger, selectedObjectName);
      }
    } else if (c == kCatHip || c == kCatHr) {
      // For these star catalogs finderRow takes the star number itself, not a list row.
      finderObjectChosen = ResolveObject(c, n, &selectedObject, selectedObjectName, alt, 1, nullptr);
      selectedListCode = CatalogToListIndex(&selectedObject);
      objectSelected = 1;
      finderRow = n;
    } else if (c == kCatTycho) {
      int32_t identifier = 0;
      if (ParseTychoDesignation(finderNumberText, &identifier)) {
        finderObjectChosen = ResolveObject(kCatTycho, identifier, &selectedObject, selectedObjectName, alt, 1, nullptr);
        selectedListCode = CatalogToListIndex(&selectedObject);
        objectSelected = 1;
        finderRow = identifier;
      } else {
        ShowAlert("It seems the format is not correct.", "Please use this one:\nTYCnnnn-nnnnnn-1");
      }
    } else if (IsListOnly(c)) {
      finderRow = GetListSelection(kFinderObjectList);
      if (finderRow >= 0 && ResolveObject(c, finderRow, &selectedObject, selectedObjectName, alt, 1, nullptr)) {
        SelectObjectRow(finderRow);
        // Constellations and meteor showers take their alternate name as the selection's name.
        if (c == kCatConstellation || c == kCatMeteor)
          std::snprintf(selectedObjectName, kSelectedNameSize, "%s", alt);
        SetPopupLabel(kFinderObjectTrigger, selectedObjectName);
        selectedObjectIndex = selectedObject.number + 1;
        objectSelected = 1;
        selectedListCode = CatalogToListIndex(&selectedObject);
        finderObjectChosen = 1;
      } else {
        // Without a usable row, the list highlights its first row and nothing is chosen.
        SetListSelection(kFinderObjectList, 0);
      }
    } else if (c > 0 && c < kCatalogCount && catalogTable[c].firstRecord != kNoRecords) {
      // The catalog's records are sorted by number: a binary search; a
      // designation the database keeps under another one finds that record.
      const int found = FindDeepSkyRecord(c, n, &selectedObject);
      if (found >= 0) {
        selectedObjectIndex = found;
        selectedListCode = CatalogToListIndex(&selectedObject);
        objectSelected = 1;
        finderObjectChosen = 1;
        std::snprintf(selectedObjectName, kSelectedNameSize, "%s%d", Prefix(selectedObject.catalog),
                      selectedObject.number);
        if (selectedObject.catalog == c) {
          // The list row is the record's offset from the catalog's first record: record 1203 with
          // firstRecord 1200 is row 3.
          finderRow = found - catalogTable[c].firstRecord;
          SelectObjectRow(finderRow);
        } else {
          // A record found under another catalog has no row in this catalog's list.
          finderRow = -1;
          SetListSelection(kFinderObjectList, -1);
        }
      } else {
        selectedObjectName[0] = '\0';
      }
    }
  }
  // Without drawing, the apparent place is still computed for Sky, Goto and Ok, which read it
  // next.
  if (drawAfter)
    FinderDrawInfo();
  else
    ComputePosition();
}

// Redraws the information column and, on tall screens, the chart and Dreyer text below the keypad.
// Its areas are erased first, so it is called after any change of choice. With nothing chosen it
// only repaints the gauge and the object popup.
void FinderDrawInfo() {
  HWND form = Form();
  const int W = finderDisplayWidth, H = finderDisplayHeight;
  HideObject(form, kFinderEphemerisButton);
  HideObject(form, kFinderCameraButton);
  // The column starts 120 scaled units across and 46 down, and runs to the display's bottom.
  const Rectangle column{SX(120), SY(46), SX(120), H - SY(46)};
  EraseRectangle(&column, 0);
  // The band below 240 scaled units, where the chart goes, exists only on taller displays.
  if (H > SY(240)) {
    const Rectangle band{0, SY(240), W, H - SY(240)};
    EraseRectangle(&band, 0);
  }
  if (H > SY(190)) {
    // The lower right corner beside the keypad (the keypad itself stays).
    const Rectangle box{SX(120), SY(160), SX(120), SY(80)};
    EraseRectangle(&box, 0);
  }
  if (W > SX(190)) {
    const Rectangle strip{SX(160), SY(24), SX(110), H - SY(24)};
    EraseRectangle(&strip, 0);
  }
  // The page writes in the form's own colours (and leaves them set).
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  // The moment under the column, and the one used for rise, set and chart, is the program's moment
  // read once here.
  const CivilTime moment = ProgramMoment();
  DrawFinderMoment(moment);
  if (!finderObjectChosen) {
    // The gauge and the object's popup stand in the erased areas.
    RedrawObject(form, kFinderGaugeButton);
    RedrawObject(form, kFinderObjectTrigger);
    return;
  }
  // The camera shows only when a picture is found. User objects have no pictures, and their camera
  // stays hidden from the hiding above.
  if (finderCatalog != kCatUser) {
    char name[kSelectedNameSize + 16];
    int catalog = 0;
    if (FinderPictureName(name, sizeof name, &catalog) && GetObjectImage(name, kImageObject, catalog))
      ShowObject(form, kFinderCameraButton);
    else
      HideObject(form, kFinderCameraButton);
  }
  ShowObject(form, kFinderEphemerisButton);
  if (const char* reason = ChosenObjectNoPlace()) {
    // A planet without a place: "-" for every number and the reason where
    // the day's bar would stand; no gauge and no chart.
    ClearVisibilityGauge(kFinderGaugeButton);
    DrawObjectSymbol(selectedObject.kind, selectedObject.number, SX(176), SY(58));
    const int x = SX(122);
    int y = SY(88);
    const int previousFont = GetCurrentFontId();
    SetDrawFont(fontSmall);
    for (const char* label : {"RA", "Dec", "Alt", "Az", "Const", "Mag", "Eye.", "Size"}) InfoRow(label, "-", x, &y);
    DrawTextSmall(reason, static_cast<int>(std::strlen(reason)), x, y);
    SetDrawFont(previousFont);
    return;
  }
  ComputePosition();

  const ObjectRecord& o = selectedObject;
  float value = 0;
  int eyepiece = -1;
  // A meteor shower's gauge comes from its activity class: class 1 gives 3.0 and class 4 gives
  // 1.0. Any other class gives 0.
  if (o.kind == kMeteorKind) {
    const int row = o.number;
    const int activity = row >= 0 && row < kMeteorShowerCount ? meteorShowerTable[row].activityClass : 0;
    value = activity == 1 ? 3.0f : activity == 2 ? 2.0f : activity == 3 ? 1.5f : activity == 4 ? 1.0f : 0.0f;
  } else {
    int magnification = 0;
    double margin = 0;
    ObjectVisibility(GetApertureMm(), GetFocalLengthMm(), GetSkyConditionValue(), o.magnitude, o.size1, o.size2,
                     &magnification, &margin);
    value = static_cast<float>(margin);
    float focal = 0;
    // The eyepiece's focal length is cut to whole millimetres; -1 means none was found for the
    // magnification.
    if (magnification > 0 && FindEyepieceForMagnification(magnification, nullptr, &focal, nullptr, 0))
      eyepiece = static_cast<int>(focal);
    // Bright stars and constellations always show the full gauge, whatever the visibility margin.
    if (finderCatalog == kCatBrightStars || finderCatalog == kCatConstellation) value = 3.0f;
  }
  // However bright, an object under the horizon cannot be seen now.
  if (finderAltitude < 0 && o.kind != kMeteorKind)
    DrawBelowHorizonGauge(kFinderGaugeButton);
  else
    DrawVisibilityGauge(kFinderGaugeButton, value);

  // The symbol beside the gauge, the red eye under it, then the rows under the gauge's caption.
  const int x = SX(122);
  // A planet's symbol is chosen by its number, every other object's by its type code.
  DrawObjectSymbol(o.kind, o.kind == kPlanetKind ? o.number : o.typeCode, SX(176), SY(58));
  if (finderAltitude > 0) {
    // Right of the gauge's button, which paints its whole box again over
    // whatever lies in it.
    Rectangle gauge{0, 0, 0, 0};
    GetObjectBounds(form, kFinderGaugeButton, &gauge);
    const Point right = ScreenToClient(form, Point{gauge.x + gauge.width, gauge.y});
    // The bitmap stands at least 168 scaled units across, or one pixel past the gauge's right edge
    // when the gauge reaches further.
    DrawResBitmap(1943, std::max(SX(168), static_cast<int>(right.x) + 1), SY(70));
  }
  int y = SY(88);
  const int previousFont = GetCurrentFontId();
  SetDrawFont(fontSmall);
  char text[48];
  HMSToStr(text, sizeof text, finderApparentRa);
  InfoRow("RA", text, x, &y);
  DegToStr(text, sizeof text, finderApparentDec);
  InfoRow("Dec", text, x, &y);
  DegToStr(text, sizeof text, finderAltitude);
  InfoRow("Alt", text, x, &y);
  DegToStr(text, sizeof text, finderAzimuth);
  InfoRow("Az", text, x, &y);
  InfoRow("Const", o.constellation >= 0 && o.constellation < kConstellationCount ? constellationTable[o.constellation].abbr : "",
          x, &y);
  if (o.kind == kMeteorKind) {
    const int row = o.number;
    if (row >= 0 && row < kMeteorShowerCount) {
      const MeteorShowerEntry& m = meteorShowerTable[row];
      std::snprintf(text, sizeof text, "%02d-%s", m.startDay, MonthAbbreviation(m.startMonth));
      InfoRow("Start", text, x, &y);
      // A peak day below 1 is shown as "Variable".
      if (m.peakDay < 1)
        std::snprintf(text, sizeof text, "Variable");
      else
        std::snprintf(text, sizeof text, "%02d-%s", m.peakDay, MonthAbbreviation(m.peakMonth));
      InfoRow("Max", text, x, &y);
      std::snprintf(text, sizeof text, "%02d-%s", m.endDay, MonthAbbreviation(m.endMonth));
      InfoRow("End", text, x, &y);
      std::snprintf(text, sizeof text, "%d", m.zhr);
      InfoRow("Zhr", text, x, &y);
    }
  } else {
    FormatDouble(text, sizeof text, o.magnitude, 1);
    InfoRow("Mag", text, x, &y);
    if (eyepiece > 0)
      std::snprintf(text, sizeof text, "%dmm", eyepiece);
    else
      std::snprintf(text, sizeof text, "none");
    InfoRow("Eye.", text, x, &y);
    if (o.kind == kDoubleStarKind) {
      FormatDouble(text, sizeof text, o.size1, 1);
      std::strncat(text, "''", sizeof text - std::strlen(text) - 1);
      InfoRow("Sep.", text, x, &y);
    } else {
      FinderSizeText(text, sizeof text, o.size1);
      InfoRow("Size", text, x, &y);
    }
    DrawTextSmall("Rise & Set", 10, x, y);
    y += SY(12);
    double rise = 0, transit = 0, set = 0;
    // Rise, transit and set are worked out for the moment's date at 0h, at the current location
    // and horizon.
    QuickRiseSet(moment.year, moment.month, moment.day, 0, 0, currentLocation.longitude, currentLocation.gmtOffset,
                 currentLocation.height, GetHorizonDeg(), o.ra, o.dec, &rise, &transit, &set);
    // Whole pixels per hour, the bar and its last "0h" inside the screen.
    const int hourWidth = std::max(1, (W - x - SX(6)) / 24);
    DrawDayTimeBar(x, y, 24 * hourWidth, SY(10), static_cast<float>(moment.hour + moment.minute / 60.0), static_cast<float>(rise),
                   static_cast<float>(transit), static_cast<float>(set));
  }
  SetDrawFont(previousFont);

  if (H > SY(240)) {
    ObjectRecord record = selectedObject;
    // A Messier or Caldwell entry carries its place in the list (from 0) as its number.
    if (finderCatalog == kCatCaldwell) GetCaldwellRecord(selectedObject.number, &record);
    if (finderCatalog == kCatMessier) GetMessierRecord(selectedObject.number, &record);
    // On a screen taller than the design the description takes the room below the chart.
    const bool withDreyer = H > SY(320);
    // The chart is 80 scaled units high when the Dreyer text follows it, otherwise it takes
    // everything below 240.
    const Rectangle chart{SX(2), SY(240), W - SX(2), withDreyer ? SY(80) : H - SY(240)};
    DrawFinderChart(&record, selectedObjectName, &chart, 4, moment.year, moment.month, moment.day, moment.hour,
                    moment.minute);
    if (withDreyer) {
      // The description starts at 322 scaled units down, two pixels in from each side.
      Rectangle area{2, SY(322), W - 4, H - SY(322)};
      SetTextColorRef(GetForeColor());
      DrawDreyerDesc(&record, &area);
    }
    // The chart leaves its own colours: the form's again for the controls' labels.
    SetTextColorRef(GetForeColor());
    SetBackColor(GetBackColor());
  }
}

void FinderGoBack() {
  if (!finderObjectChosen) SetField(kFinderNumberField, "");
  GoBackForm();
}

// Handles the form's actions by id, updating the selection globals and redrawing as needed. It
// returns 1 for every id, including those it ignores.
int FinderHandleControl(int id) {
  HWND form = Form();
  char alt[kSelectedNameSize];
  switch (id) {
    case kFinderCatalogList: {
      const int entry = GetListSelection(kFinderCatalogList);
      SetPopupList(kFinderCatalogTrigger, kFinderCatalogList, entry);
      // The trigger follows the list even for an out-of-range entry, but nothing else changes
      // then.
      if (entry < 0 || entry >= finderCatalogCount || entry >= finderCatalogIds.count) return 1;
      const int chosen = finderCatalogIds.items[entry];
      // Choosing the catalog already shown keeps the typed number and choice.
      if (chosen == finderCatalog) return 1;
      finderNumberText[0] = '\0';
      finderCatalog = chosen;
      SetField(kFinderNumberField, "");
      char prefix[11];
      std::snprintf(prefix, sizeof prefix, "%s", Prefix(chosen));
      // The field starts over with the new catalog's prefix, which FinderKeypadDigit then skips
      // when reading the typed part.
      SetField(kFinderNumberField, prefix);
      SetListSelection(kFinderObjectList, -1);
      finderRow = 0;
      selectedObjectName[0] = '\0';
      finderObjectChosen = 0;
      selectedObjectIndex = -1;
      FinderFillObjects();
      FinderDrawInfo();
      return 1;
    }
    case kFinderObjectList: {
      finderRow = GetListSelection(kFinderObjectList);
      if (finderRow < 0) return 1;
      if (ResolveObject(finderCatalog, -finderRow, &selectedObject, selectedObjectName, alt, 1, nullptr)) {
        SelectObjectRow(finderRow);
        if (finderCatalog == kCatConstellation || finderCatalog == kCatMeteor)
          std::snprintf(selectedObjectName, kSelectedNameSize, "%s", alt);
        SetPopupLabel(kFinderObjectTrigger, selectedObjectName);
        // Stored as finderNumberText so a later parse of it finds the same object: a fixed list
        // stores its 1-based place, and every other catalog stores the record's number.
        const long number = IsFixedList(finderCatalog) ? finderRow + 1 : selectedObject.number;
        // A comet or minor planet is also the orbit assistant's record.
        if (finderCatalog == kCatComet) SetOrbitComet(finderRow);
        std::snprintf(finderNumberText, kFinderNumberTextSize, "%ld", number);
        finderObjectChosen = 1;
      } else {
        ClearObjectRow();
        selectedObjectName[0] = '\0';
        finderObjectChosen = 0;
      }
      FinderDrawInfo();
      return 1;
    }
    case kFinderHelpButton:
      ShowAlert("\x95 Select a catalog and type the object id,",
                "\x95 A red eye displayed means the object is visible,\n\x95 If displayed, tap on the camera to see "
                "the object image.");
      return 1;
    case kFinderFindButton:
      FinderParseDesignation(1);
      return 1;
    case kFinderSkyButton:
      FinderParseDesignation(0);
      if (!finderObjectChosen) {
        ShowAlert("Sorry, no object was found.", "");
        return 1;
      }
      // Chart types below 2, and type 3, are the ones the alert says do not show objects below the
      // horizon. Accepting switches to type 2 and refreshes the chart.
      if (finderAltitude < 0 && (prefs.chartType < 2 || prefs.chartType == 3)) {
        if (AskYesNo("This object is below horizon and will not be displayed in your current chart.\n\n",
                     "Do you want to change your chart to see it?"))
          return 1;  // No
        prefs.chartType = 2;
        UpdateChartClock(1);
        InvalidateChartList();
      }
      // The object goes to the list first. The chart is then reached by going back when it opened
      // the Finder, or by switching to it otherwise.
      AddSelectedObjectToList();
      if (PreviousForm() == kSkyChartFormId)
        GoBackForm();
      else
        SwitchToForm(kSkyChartFormId);
      return 1;
    case kFinderGotoButton:
      FinderParseDesignation(0);
      if (!finderObjectChosen) {
        ShowAlert("Sorry, no object was found.", "");
        return 1;
      }
      if (const char* reason = ChosenObjectNoPlace()) {
        ShowAlert("This planet has no place at this date:", reason);
        return 1;
      }
      // The place mode is -1 when the place is already of date, otherwise 3.
      GotoScope(selectedObject.ra, selectedObject.dec, PlaceIsOfDate(selectedObject.catalog, selectedObject.kind) ? -1 : 3,
                &selectedObject);
      return 1;
    case kFinderOkButton:
      // Coming from the chart, Ok with a found object posts the Sky command, so that command runs
      // after this handler returns.
      if (PreviousForm() == kSkyChartFormId) {
        FinderParseDesignation(0);
        if (finderObjectChosen && form != nullptr)
          PostMessage(form, WM_COMMAND, static_cast<WPARAM>(kFinderSkyButton), 0);
        else
          GoBackForm();
        return 1;
      }
      FinderParseDesignation(0);
      FinderGoBack();
      return 1;
    case kFinderEphemerisButton:
      FinderParseDesignation(0);
      if (finderObjectChosen && selectionServices.openEphemeris) {
        // A user object is named by its entry; every other object by its number.
        const int index = finderCatalog == kCatUser ? finderRow : selectedObject.number;
        const CivilTime m = ProgramMoment();
        selectionServices.openEphemeris(index, selectedObject.catalog, m.year, m.month, m.day, m.hour, m.minute);
      }
      return 1;
    case kFinderClearButton:
      SetPopupLabel(kFinderObjectTrigger, "");
      SetField(kFinderNumberField, "");
      finderNumberText[0] = '\0';
      finderObjectChosen = 0;
      FinderDrawInfo();
      return 1;
    case kFinderCameraButton: {
      char name[kSelectedNameSize + 16];
      int catalog = 0;
      if (FinderPictureName(name, sizeof name, &catalog)) {
        objectSelected = 1;
        ShowObjectImage(name, 0, 0, 160, 160, 1, kImageObject, catalog);
      }
      // The image view draws elsewhere, so the form is bound again as the draw target before the
      // page is repainted.
      if (Form() != nullptr) BindFormAsDrawTarget(Form());
      FinderDrawInfo();
      return 1;
    }
    default:
      if (id == kFinderDigit0 || (id >= kFinderDigit1 && id <= kFinderDigit1 + 8)) {
        // After a choice, a digit starts a new number: DropChoice empties the field and the typed
        // text first.
        if (finderObjectChosen) DropChoice();
        FinderKeypadDigit(id - kFinderDigit0);
        return 1;
      }
      return 1;
  }
}

namespace {

// Called after every handled command; the screen is saved only when UnderlineOpenForm reports
// nonzero.
void PaintCycleEnd(HWND form) {
  if (UnderlineOpenForm(form)) SaveScreen();
}

void FinderSetUp(HWND form) {
  InitButton(form, kFinderHelpButton, 5076, 1, 0);
  InitButton(form, kFinderEphemerisButton, 5125, 1, 0);
  InitButton(form, kFinderCameraButton, 1941, 1, 0);
  // The gauge button's bitmap depends on night mode.
  InitButton(form, kFinderGaugeButton, prefs.nightMode ? 5007 : 5002, 0, 0);
  InitPopup(form, kFinderCatalogTrigger, kFinderCatalogList, 20, 17, 0);
  InitPopup(form, kFinderObjectTrigger, kFinderObjectList, 110, 17, 0);
  SetPopupDrawFunc(form, kFinderObjectTrigger, FinderObjectRowDraw);
  InitLabel(form, kFinderNumberField, 0);
  for (int id = kFinderDigit1; id <= kFinderDigit1 + 8; ++id) InitButton(form, id, -1, 0, 0);
  for (int id : {kFinderGotoButton, kFinderDigit0, kFinderFindButton, kFinderOkButton, kFinderSkyButton,
                 kFinderClearButton})
    InitButton(form, id, -1, 0, 0);
  finderFirstPaint = 1;
}

// Only the help button moves, by the horizontal delta. The display size is refreshed for
// FinderDrawInfo's erase areas.
int FinderFormLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return 0;
  MoveObject(form, kFinderHelpButton, dx, 0, 0, 0);
  GetDisplayExtent(&finderDisplayWidth, &finderDisplayHeight);
  return 1;
}

void FinderAssistantReleaseControls(HWND form) {
  finderFirstPaint = 1;
  for (const DialogItem& item : kFinderItems) ReleaseControl(form, item.id);
}

// Routes the form's commands. A title tap acts as Ok, and popup triggers act on the list id that
// was picked. The help, camera and ephemeris buttons set the result to 0. Keypad ids are matched
// by the range from kFinderOkButton to the ninth digit, plus Sky, Goto, Clear and Find.
bool FinderCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  if (id == cmdTitleTap) id = kFinderOkButton;
  if (id == kFinderCatalogTrigger || id == kFinderObjectTrigger) {
    // A trigger with no list id is left unhandled.
    if (listId == 0) return false;
    BindFormAsDrawTarget(form);
    FinderHandleControl(listId);
    PaintCycleEnd(form);
    return true;
  }
  if (id == kFinderHelpButton || id == kFinderCameraButton || id == kFinderEphemerisButton) {
    FinderHandleControl(id);
    PaintCycleEnd(form);
    *result = 0;
    return true;
  }
  const bool keypad = (id >= kFinderOkButton && id <= kFinderDigit1 + 8) || id == kFinderSkyButton ||
                      id == kFinderGotoButton || id == kFinderClearButton || id == kFinderFindButton;
  if (!keypad) return false;
  BindFormAsDrawTarget(form);
  FinderHandleControl(id);
  PaintCycleEnd(form);
  return true;
}

// Only the number field opens the edit dialog, which takes up to 16 characters under "ID:".
void FinderLabelTap(HWND form, int labelId) {
  if (labelId != kFinderNumberField) return;
  EditFieldInDialog(form, kFinderNumberField, "ID:", 16);
}

const FormListRows kFinderRows[] = {{kFinderObjectList, FinderObjectRowDraw}};

// The layout lambda drops FinderFormLayout's result, since the form's layout slot takes none.
const FormDesc kFinderForm{
    .formId = kFinderAssistantFormId,
    .dialog = &kFinderTemplate,
    .titleId = kFinderTitle,
    .title = "FinderAssistant",
    .redraw = &finderFirstPaint,
    .activate = &finderActivateInfo,
    .setUp = FinderSetUp,
    .layout = [](HWND form, int width, int height) { FinderFormLayout(form, width, height); },
    .draw = FinderInit,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = FinderCommand,
    .labelTap = FinderLabelTap,
    .listRows = kFinderRows,
    .release = FinderAssistantReleaseControls,
    // The chosen object's places, rise and set and chart at the program's
    // moment and place, worked out at each drawing.
    .shows = kShowsProgramState,
};

}  // namespace

void RegisterFinderForm() { RegisterForm(kFinderForm); }
