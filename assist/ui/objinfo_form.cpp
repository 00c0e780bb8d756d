// The object information form: the page and entry of the current object,
// what the form computes about it, and its actions.
#include "assist/ui/objinfo_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/formids.h"
#include "state/getters.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/dialogs.h"
#include "drawing/formstyle.h"
#include "app/services.h"
#include "drawing/colors.h"
#include "drawing/formlayout.h"
#include "app/forms.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/widgets.h"
#include "assist/objinfo.h"
#include "assist/orbitstate.h"
#include "assist/ui/ephemeris_form.h"
#include "app/form_moment.h"
#include "astro/altaz.h"
#include "astro/angletext.h"
#include "state/angleprefs.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "astro/numtext.h"
#include "astro/riseset.h"
#include "astro/sidereal.h"
#include "catalog/dreyer.h"
#include "catalog/eyepieces.h"
#include "catalog/images.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/search.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "solarsys/ui/risesetgraph.h"
#include "catalog/services.h"
#include "chart/fields.h"
#include "chart/helpers.h"
#include "chart/symbols.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "platform/win/controls.h"
#include "scope/dispatch.h"
#include "solarsys/jupiter_cm.h"
#include "solarsys/services.h"

using namespace platform;

// Today's rise, transit and set of the shown object in decimal local hours, each rounded to the
// clock minute by ObjInfoFill. The kNoEventThatDay mark passes through unchanged, and ShowNoPlace
// sets all three to 0.
double objInfoRise = 0, objInfoTransit = 0, objInfoSet = 0;
// The area under or beside the fields where ObjInfoFill draws the finder chart, or Jupiter's or
// Saturn's drawing. ObjInfoFill reshapes it to the screen's shape. ObjInfoPageChosen erases it
// before a page change so the old drawing does not stay.
Rectangle objInfoDrawArea{0, 135, 160, 65};
// The mode passed to DrawFinderChart. ObjInfoFill sets it to 3 on a landscape screen and otherwise
// keeps whatever value it holds.
int32_t objInfoFinderMode = 3;
// The display size, read again by ObjInfoFormInit at each opening. EraseForm and the drawing areas
// in ObjInfoFill are computed from it.
int32_t objInfoScreenWidth = 240, objInfoScreenHeight = 320;
// The value last given to the visibility gauge. It is 0 when the object is fainter than the
// limiting magnitude or has no margin, and ShowNoPlace also sets it to 0.
float objInfoGauge = 0;
// The symbol button's bitmap, set by ObjInfoTitle from what ResolveEntry chose for the entry.
int32_t objInfoSymbol = 3030;
// Handed to the form framework as its redraw flag. It is set to 1 again at set-up and at release.
int32_t objInfoFirstPaint = 1;

namespace {

// Passed to the framework through kObjInfoForm.activate; this file only hands over its address.
ShellActivateInfo objInfoActivateInfo;
// The moment the form shows: the program's until the user sets another with
// the date box or the clock button; an opener may hand its own (the orbit
// assistant's date), which the next activation takes.
FormMoment objInfoMoment;
// Set by HandObjInfoMoment and consumed by the next ObjInfoRefresh. The handed moment then
// replaces the usual refresh once.
bool handedMomentPending = false;
CivilTime handedMoment;
// Every date this file computes reads the form's moment through M(). Only ObjInfoGoto (device
// clock) and ObjInfoCenterChart (program moment) use another moment.
CivilTime& M() { return objInfoMoment.moment; }
// Recorded by ObjInfoSetUp before anything moves the photo button. PlacePhotoBesideSymbol uses it
// as the position to return to.
int objInfoPhotoLeft = 0;  // the photo button's place in the layout (screen x)

// The symbol button takes its bitmap's size, which can be wider than its place
// in the layout: the photo button then moves right of it so that it stays
// whole and free to tap, and goes back to its own place beside a narrow one.
void PlacePhotoBesideSymbol(HWND form) {
  Rectangle symbol{}, photo{};
  GetObjectBounds(form, kObjInfoSymbolButton, &symbol);
  GetObjectBounds(form, kObjInfoPictureButton, &photo);
  // A zero or negative width means the bounds were not available, so nothing is moved.
  if (symbol.width <= 0 || photo.width <= 0) return;
  // Example: symbol at x 1 with width 36 gives x = max(21, 38) = 38, so the photo moves right.
  // With an 18-wide symbol, 1+18+1 = 20 and max(21, 20) = 21, so the photo is back at its own
  // place.
  const int x = std::max(objInfoPhotoLeft, symbol.x + symbol.width + 1);
  // MoveObject takes offsets, so the button is shifted by the difference from where it stands now.
  if (x != photo.x) MoveObject(form, kObjInfoPictureButton, x - photo.x, 0, 0, 0);
}

// Object kinds this form treats apart. They are also used as indices into objectKindTable.
constexpr int kCometKind = 13;
constexpr int kConstellationKind = 14;
constexpr int kPlanetKind = 27;
constexpr int kMeteorKind = 29;
constexpr int kStarKind = 30;
constexpr int kDoubleStarKind = 31;
constexpr int kNoSymbolBitmap = 5029;

// The page list is a single-selection report list without headers. The object list adds owner
// data, so it holds no items: SetPopupCount gives it a count and ObjInfoDrawListRow paints each
// visible row on demand.
constexpr uint32_t kPopupListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER;
constexpr uint32_t kVirtualListStyle = kPopupListStyle | LVS_OWNERDATA;

// Positions are in dialog units at the base scale; ObjInfoLayout shifts the bottom row and the
// help button. The controls in kShownLater are made visible by ObjInfoFormInit. The photo button
// is shown only by ObjInfoTitle, when an image of the entry exists.
const DialogItem kObjInfoItems[] = {
    {kButtonClass, "", kObjInfoTitleCtl, kVis, 0, 0, 60, 10},
    {kButtonClass, "", kObjInfoHelpButton, kVis, 127, 0, 10, 10},
    {kButtonClass, "", kObjInfoPageTrigger, kVis, 1, 13, 58, 10},
    {kListViewClass, "", kObjInfoPageList, kPopupListStyle, 1, 23, 70, 120},
    {kButtonClass, "", kObjInfoDescButton, kVis, 61, 13, 10, 10},
    {kButtonClass, "", kObjInfoObjectTrigger, kVis, 73, 13, 64, 10},
    {kListViewClass, "", kObjInfoObjectList, kVirtualListStyle, 20, 23, 117, 140},
    {kButtonClass, "", kObjInfoSymbolButton, kVis, 1, 25, 18, 16},
    {kButtonClass, "", kObjInfoPictureButton, 0, 21, 25, 10, 10},
    {kButtonClass, "", kObjInfoGaugeButton, kVis, 36, 25, 24, 14},
    {kStaticClass, "Obj. RA", -1, kVis, 1, 51, 30, 9},
    {kStaticClass, "", kObjInfoRaField, kField, 32, 51, 40, 9},
    {kStaticClass, "Obj. Az", -1, kVis, 74, 51, 28, 9},
    {kStaticClass, "", kObjInfoAzField, kField, 103, 51, 34, 9},
    {kStaticClass, "Obj. Dec", -1, kVis, 1, 61, 30, 9},
    {kStaticClass, "", kObjInfoDecField, kField, 32, 61, 40, 9},
    {kStaticClass, "Obj. Alt", -1, kVis, 74, 61, 28, 9},
    {kStaticClass, "", kObjInfoAltField, kField, 103, 61, 34, 9},
    {kStaticClass, "Constellation", -1, kVis, 1, 71, 45, 9},
    {kStaticClass, "", kObjInfoConstField, kField, 47, 71, 25, 9},
    {kStaticClass, "", kObjInfoKindField, kField, 74, 71, 28, 9},
    {kStaticClass, "", kObjInfoClassField, kField, 103, 71, 34, 9},
    {kStaticClass, "Size", kObjInfoSizeCaption, kVis, 1, 81, 30, 9},
    {kStaticClass, "", kObjInfoSizeField, kField, 32, 81, 40, 9},
    {kStaticClass, "Magnitude", kObjInfoMagCaption, kVis, 74, 81, 36, 9},
    {kStaticClass, "", kObjInfoMagField, kField, 111, 81, 26, 9},
    {kStaticClass, "Distance", kObjInfoDistanceCaption, kVis, 1, 91, 30, 9},
    {kStaticClass, "", kObjInfoDistanceField, kField, 32, 91, 40, 9},
    {kStaticClass, "Eyepiece", kObjInfoEyepieceCaption, kVis, 74, 91, 36, 9},
    {kStaticClass, "", kObjInfoEyepieceField, kField, 111, 91, 26, 9},
    {kStaticClass, "Rise&Set", kObjInfoRiseSetCaption, 0, 1, 115, 36, 9},
    {kStaticClass, ":", kObjInfoRiseSetColon, 0, 38, 115, 3, 9},
    {kButtonClass, "", kObjInfoRiseSetButton, 0, 43, 114, 10, 10},
    {kStaticClass, "Best Period", kObjInfoBestPeriodCaption, 0, 1, 124, 38, 9},
    {kStaticClass, ":", kObjInfoBestPeriodColon, 0, 39, 124, 3, 9},
    {kButtonClass, "", kObjInfoBestPeriodButton, 0, 43, 123, 10, 10},
    {kButtonClass, "", kObjInfoBackButton, 0, 1, 184, 12, 10},
    {kButtonClass, "Fd", kObjInfoFinderButton, 0, 15, 184, 12, 10},
    {kButtonClass, "Sk", kObjInfoSkyButton, 0, 29, 184, 12, 10},
    {kButtonClass, "Gt", kObjInfoGotoButton, 0, 43, 184, 12, 10},
    // The date and the local time to the minute ("21:30 LT").
    {kStaticClass, "", kObjInfoDateField, SS_NOTIFY | WS_BORDER, 56, 184, 39, 10},
    {kStaticClass, "", kObjInfoTimeField, SS_NOTIFY | WS_BORDER, 96, 184, 30, 10},
    {kButtonClass, "Cl", kObjInfoNowButton, 0, 127, 184, 10, 10},
};
const DialogTemplate kObjInfoTemplate{kObjectInfoFormId, 0, 0, 0, 138, 180, "ObjectInfo", kObjInfoItems,
                                      static_cast<int>(sizeof kObjInfoItems / sizeof kObjInfoItems[0])};

// The controls ObjInfoFormInit shows at each opening. The photo button is left out on purpose: it
// appears only when ObjInfoTitle finds a picture.
const int kShownLater[] = {kObjInfoBackButton,      kObjInfoFinderButton,    kObjInfoSkyButton,
                           kObjInfoGotoButton,      kObjInfoNowButton,       kObjInfoDateField,
                           kObjInfoTimeField,       kObjInfoRiseSetCaption,  kObjInfoRiseSetColon,
                           kObjInfoRiseSetButton,   kObjInfoBestPeriodCaption, kObjInfoBestPeriodColon,
                           kObjInfoBestPeriodButton};
// The eleven value fields. ClearFields empties them on a page change, and ObjInfoSetUp makes each
// one a label.
const int kValueFields[] = {kObjInfoRaField,   kObjInfoDecField,      kObjInfoAzField,  kObjInfoAltField,
                            kObjInfoConstField, kObjInfoKindField,    kObjInfoClassField, kObjInfoMagField,
                            kObjInfoDistanceField, kObjInfoEyepieceField, kObjInfoSizeField};

// Can be null when no form window is current, so callers check it before using the window.
HWND Form() { return currentFormWnd; }
// The integer display scale.
int WholeScale() {
  // Truncated toward zero and never below 1: a scale of 1.5 gives 1, 0.8 gives 1, and 2 gives 2.
  const int s = static_cast<int>(screenScaleX);
  return s < 1 ? 1 : s;
}

// A catalog outside the table gives an empty prefix, so a designation then shows only the number.
const char* Prefix(int c) { return c >= 0 && c < kCatalogCount ? catalogTable[c].prefix : ""; }

const char* MonthAbbreviation(int month) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A month outside 1..12 gives empty text, so ShowerDate then writes only the day and the dash
  // ("05-").
  return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

const MeteorShowerEntry* ShowerOf(const ObjectRecord* o) {
  // Null for any kind other than a meteor shower, and for a number outside the shower table.
  // Callers then fall back to the magnitude and eyepiece texts.
  if (o->kind != kMeteorKind || o->number < 0 || o->number >= kMeteorShowerCount) return nullptr;
  return &meteorShowerTable[o->number];
}

void ShowerDate(char* out, int size, int day, int month) {
  // For example, day 4 and month 1 give "04-Jan".
  std::snprintf(out, static_cast<size_t>(size), "%02d-%s", day, MonthAbbreviation(month));
}

void SetPopupCount(int trigger, int list, int count) {
  HWND form = Form();
  if (form == nullptr) return;
  SetListChoices(GetDlgItem(form, list), nullptr, count);
  // The popup keeps its own copy of the count as a 16-bit value, beside the list's count.
  if (PopupCtl* p = GetPopupCtl(form, trigger)) p->count = static_cast<int16_t>(count);
}

void ScrollObjectList(int row) {
  HWND list = Form() ? GetDlgItem(Form(), kObjInfoObjectList) : nullptr;
  // A negative row (no entry) leaves the scroll where it is.
  if (list != nullptr && row >= 0) EnsureListItemVisible(list, row);
}

void SelectObjectRow(int row) {
  HWND list = Form() ? GetDlgItem(Form(), kObjInfoObjectList) : nullptr;
  // The selection is recorded even when there is no window. A negative row is recorded without
  // scrolling, which clears the list's selection.
  SetListSelection(kObjInfoObjectList, row);
  if (list != nullptr && row >= 0) {
    SelectListItem(list, row);
    EnsureListItemVisible(list, row);
  }
}

void WriteDateTime() {
  char text[kFootTimeSize];
  FormatDate(text, sizeof text, M().day, M().month, M().year);
  SetField(kObjInfoDateField, text);
  // The time field gets the moment's foot text, the local time to the minute, as FormMoment writes
  // it.
  objInfoMoment.Foot(text, sizeof text);
  SetField(kObjInfoTimeField, text);
}

// The time field read back into the form's moment; false when it does not parse.
bool ReadTimeField() {
  char text[24];
  GetField(kObjInfoTimeField, text, sizeof text);
  int h = 0, m = 0;
  // On a parse failure the moment is left untouched. ObjInfoTitle then stops for bright stars and
  // planets, and ObjInfoFill draws only the gauge.
  if (!ParseSexagesimal(text, ':', &h, &m, nullptr)) return false;
  // The box shows the minute: the moment keeps its seconds.
  M().hour = h;
  M().minute = m;
  return true;
}

// An unparsable date leaves the moment's date unchanged, with no message.
void ReadDateField() {
  char text[24];
  GetField(kObjInfoDateField, text, sizeof text);
  int d = 0, m = 0, y = 0;
  if (ParseDate(text, &d, &m, &y)) {
    M().day = d;
    M().month = m;
    M().year = y;
  }
}

void ClearFields() {
  for (int id : kValueFields) SetField(id, "");
}

void EraseForm() {
  // Everything below the title band is erased. Erasing also paints over the controls, so each
  // visible one is redrawn; hidden ones are skipped so they stay hidden.
  const Rectangle all{0, SY(22), objInfoScreenWidth, objInfoScreenHeight - SY(22)};
  EraseRectangle(&all, 0);
  if (HWND form = Form()) {
    for (const DialogItem& item : kObjInfoItems)
      if (item.id > 0 && IsWindowVisible(GetDlgItem(form, item.id))) RedrawObject(form, item.id);
  }
}

// The chart symbol picture of a type: its example picture, else its kind's;
// 5029 when there is none.
int TypePicture(const ObjectRecord& o) {
  // The value ObjTypeToStr returns for the type code, with no text buffer, is taken as the picture
  // number. Zero falls back to the kind's example picture. A picture of 5 gives bitmap 3004, and
  // none at all gives kNoSymbolBitmap.
  int picture = static_cast<int>(ObjTypeToStr(nullptr, o.typeCode));
  if (picture == 0 && o.kind >= 0 && o.kind < kObjectKindCount) picture = objectKindTable[o.kind].examplePicture;
  return picture > 0 ? picture + 2999 : kNoSymbolBitmap;
}

int ConstellationNow(const ObjectRecord& o) {
  const CivilTime& m = M();
  // The constellation holding the record's RA and Dec at the Julian date of the form's moment,
  // with the location's GMT offset.
  return GetConstellation(o.ra, o.dec,
                          DateTimeToJD(m.year, m.month, m.day, m.hour, m.minute, m.second, currentLocation.gmtOffset));
}

// The page's category and kind of a selection entry.
void SelectionCategory(int page, int* category, int* kind) {
  *kind = 0;
  // Pages tied to one kind also fix the kind; the others leave kind 0. The user catalog page takes
  // its category and kind from the current object, and the Finder and any other page take the
  // category of the current object's kind.
  switch (page) {
    case objInfoBrightStars: *category = kCategoryStar; *kind = kStarKind; break;
    case objInfoCaldwell: *category = kCategoryCaldwell; break;
    case objInfoComets: *category = kCategoryComet; *kind = kCometKind; break;
    case objInfoConstellations: *category = kCategoryConstellation; break;
    case objInfoHerschel: *category = kCategoryHerschel; break;
    case objInfoMessier: *category = kCategoryMessier; break;
    case objInfoMeteors: *category = kCategoryMeteor; *kind = kMeteorKind; break;
    case objInfoPlanets: *category = kCategoryPlanet; *kind = kPlanetKind; break;
    case objInfoSac: *category = kCategoryBestNgc; break;
    case objInfoUserCatalog: *category = currentObject.catalog; *kind = currentObject.kind; break;
    default: *category = CategoryOfKind(currentObject.kind); break;
  }
}

// Resolves entry n of the page into currentObject: the designation and the
// symbol bitmap. False when the record cannot be read.
bool ResolveEntry(int page, int n, char* designation, int size, int* symbol) {
  // Works on a copy, so currentObject is replaced only once the entry reads (at the end). The
  // entry number n counts from 1 and the record readers from 0, hence every n - 1.
  ObjectRecord o = currentObject;
  char text[kSelectedNameSize] = {}, alt[kSelectedNameSize] = {};
  const size_t dsize = static_cast<size_t>(size);
  *symbol = kNoSymbolBitmap;
  switch (page) {
    case objInfoBrightStars:
      if (!ResolveObject(kCatBrightStars, n - 1, &o, text, nullptr, 1, nullptr)) return false;
      o.distance = 0;
      std::snprintf(designation, dsize, "%s", text);
      break;
    case objInfoCaldwell:
    case objInfoHerschel:
    case objInfoMessier:
    case objInfoSac: {
      // The four list pages share one reader call, chosen by the page. Caldwell and Messier prefix
      // their own number: C14 with catalog prefix P and number 869 gives "C14, P869".
      const int ok = page == objInfoCaldwell  ? GetCaldwellRecord(n - 1, &o)
                     : page == objInfoMessier ? GetMessierRecord(n - 1, &o)
                     : page == objInfoHerschel ? GetHerschelRecord(n - 1, &o)
                                              : GetBestNgcRecord(n - 1, &o);
      if (!ok) return false;
      if (page == objInfoCaldwell)
        std::snprintf(designation, dsize, "C%d, %s%ld", n, Prefix(o.catalog), static_cast<long>(o.number));
      else if (page == objInfoMessier)
        std::snprintf(designation, dsize, "M%d, %s%ld", n, Prefix(o.catalog), static_cast<long>(o.number));
      else
        std::snprintf(designation, dsize, "%s%ld", Prefix(o.catalog), static_cast<long>(o.number));
      *symbol = page == objInfoMessier ? 2999 + n : TypePicture(o);
      break;
    }
    case objInfoComets:
      // Entry 0 is taken as the first comet. SetOrbitComet selects that comet before its record is
      // read.
      if (n == 0) n = 1;
      SetOrbitComet(n - 1);
      if (!ResolveObject(kCatComet, n - 1, &o, text, nullptr, 1, nullptr)) return false;
      o.size1 = o.size2 = 0.5f;
      std::snprintf(designation, dsize, "%s", text);
      *symbol = 3996;
      break;
    case objInfoConstellations:
      if (!ResolveObject(kCatConstellation, n - 1, &o, text, alt, 1, nullptr)) return false;
      std::snprintf(designation, dsize, "%s, %s", text, alt);
      // The record's name becomes the second text, which is also the designation's second part.
      SetObjectName(&o, alt);
      break;
    case objInfoMeteors:
      if (n == 0) n = 1;
      if (!ResolveObject(kCatMeteor, n - 1, &o, text, alt, 1, nullptr)) return false;
      o.distance = 0;
      // For a meteor shower the designation shows the second text, and objInfoAltText keeps the
      // first.
      std::snprintf(designation, dsize, "%s", alt);
      std::snprintf(objInfoAltText, sizeof objInfoAltText, "%s", text);
      break;
    case objInfoPlanets:
      if (!ResolveObject(kCatPlanet, n - 1, &o, text, nullptr, 1, nullptr)) return false;
      std::snprintf(designation, dsize, "%s", text);
      *symbol = 4000 + n - 1;
      break;
    case objInfoUserCatalog:
      if (n == 0) n = 1;
      if (!ResolveObject(kCatUser, n - 1, &o, text, alt, 1, nullptr)) return false;
      o.distance = 0;
      std::snprintf(designation, dsize, "%s", text);
      std::snprintf(objInfoAltText, sizeof objInfoAltText, "%s", alt);
      break;
    // The Finder's entry: the record is the current object as it stands, and the designation is
    // the Finder's selected name.
    default: {
      char name[kSelectedNameSize];
      GetSelectedObjectName(name);
      std::snprintf(designation, dsize, "%s", name);
      *symbol = TypePicture(o);
      break;
    }
  }
  // Planets and comets for the form's moment.
  PlaceObjectAt(&o, M(), ProgramOptions());
  if (page != objInfoConstellations) o.constellation = ConstellationNow(o);
  currentObject = o;
  return true;
}

// The picture file name of the shown entry and its catalog.
void PictureName(int page, int n, char* name, int size, int* catalog) {
  const size_t s = static_cast<size_t>(size);
  *catalog = currentObject.catalog;
  switch (page) {
    case objInfoBrightStars:
      std::snprintf(name, s, "star.jpg");
      *catalog = kCatBrightStars;
      break;
    case objInfoMessier:
      std::snprintf(name, s, "M%d", n);
      *catalog = kCatMessier;
      break;
    case objInfoPlanets:
      // A missing body name, or n below 1, leaves the name empty, and ObjInfoTitle then does not
      // look for an image.
      std::snprintf(name, s, "%s", n >= 1 && BodyName(n - 1) ? BodyName(n - 1) : "");
      *catalog = kCatPlanet;
      break;
    default:
      // Every other page names the picture from the current object's catalog prefix and number,
      // with no extension.
      std::snprintf(name, s, "%s%d", Prefix(currentObject.catalog), static_cast<int>(currentObject.number));
      break;
  }
}

// The place of the current object at a local moment: planets and comets
// placed anew, every other object where it is.
void PlaceAt(const CivilTime& m, double* ra, double* dec, double* lst) {
  // Placed on a copy, so currentObject keeps its own RA and Dec. The sidereal time is for the same
  // moment at the location's longitude.
  ObjectRecord o = currentObject;
  PlaceObjectAt(&o, m, ProgramOptions());
  *ra = o.ra;
  *dec = o.dec;
  *lst = LocalSiderealTime(m.year, m.month, m.day, m.hour, m.minute, m.second, currentLocation.longitude,
                           currentLocation.gmtOffset);
}

void PaintCycleEnd(HWND form) {
  // Closes every handled input: the screen is saved when UnderlineOpenForm returns true.
  if (UnderlineOpenForm(form)) SaveScreen();
}

}  // namespace

double ObjInfoLimitingMagnitude(int apertureMm) {
  // Centimetres by integer division: 95 mm gives 9 cm. An aperture under 10 mm gives 0, which is
  // taken as 1 so log10 stays at 0 and the limit at 7.5.
  const int cm = apertureMm / 10;
  const double l = 7.5 + 5.0 * std::log10(cm > 0 ? cm : 1);
  // Rounded to a tenth: 200 mm gives 7.5 + 5 × 1.301 = 14.005, shown as 14.0; 95 mm gives 12.27,
  // shown as 12.3.
  return static_cast<int>(l * 10.0 + 0.5) / 10.0;
}

void ObjInfoSizeText(const ObjectRecord* o, char* out, int size) {
  const size_t s = static_cast<size_t>(size);
  out[0] = '\0';
  switch (o->kind) {
    case kCometKind:
    // Comets and constellations leave the size empty.
    case kConstellationKind: break;
    case kPlanetKind: {
      ArcMinutesToStr(out, s, o->size1);
      break;
    }
    case kMeteorKind:
      if (const MeteorShowerEntry* m = ShowerOf(o)) ShowerDate(out, size, m->startDay, m->startMonth);
      break;
    case kStarKind: {
      // The star's typeCode holds tenths, under the "BV" caption that ObjInfoFill sets. The sign
      // is written apart so that -3 keeps it: a/10 is 0, so -3 gives "-0.3", and 65 gives "6.5".
      const int index = o->typeCode;
      const int a = index < 0 ? -index : index;
      std::snprintf(out, s, "%s%d.%d", index < 0 ? "-" : "", a / 10, a % 10);
      break;
    }
    case kDoubleStarKind: {
      char number[kFormatDoubleSize];
      // The separation in size1, to one decimal with a seconds mark: 2.5 gives "2.5''".
      FormatDouble(number, sizeof number, o->size1, 1);
      std::snprintf(out, s, "%s''", number);
      break;
    }
    default: {
      // From 10' on whole arc minutes ("178'x63'"): the seconds of a large
      // object mean nothing and would not fit the box; below, arc minutes
      // and seconds, rounded ("3'30x1'15").
      auto extent = [](float minutes, char* text, std::size_t room) {
        // The 9.5 threshold sends every value that rounds to 10 to whole minutes: 9.6 gives "10'",
        // while 9.4 gives minutes and seconds.
        if (minutes >= 9.5f)
          std::snprintf(text, room, "%ld'", std::lround(minutes));
        else
          ArcMinutesToStr(text, room, minutes);
      };
      char first[kAngleTextSize], second[kAngleTextSize];
      extent(o->size1, first, sizeof first);
      extent(o->size2, second, sizeof second);
      std::snprintf(out, s, "%sx%s", first, second);
      break;
    }
  }
}

void ObjInfoSelectPage(int page) {
  // A page outside the list shows the Finder entry in the page popup.
  SetPopupList(kObjInfoPageTrigger, kObjInfoPageList, page >= 0 && page < kObjInfoPageCount ? page : objInfoFinder);
  WriteDateTime();
  // Only the list pages have entries to count. The Finder and anything past it get 0, and the
  // Finder's entry index is reset then.
  const int count = page >= 0 && page < objInfoFinder ? ObjInfoPageCount(page) : 0;
  if (count == 0 && page >= objInfoFinder) objInfoIndex = 0;
  SetPopupCount(kObjInfoObjectTrigger, kObjInfoObjectList, count);
  // Runs before objInfoPage changes, so this is the same-page case. The shown entry is kept, with
  // the popup given the zero-based row, objInfoIndex - 1.
  if (page == objInfoPage && objInfoIndex >= 0 && objInfoIndex < count) {
    ScrollObjectList(objInfoIndex);
    SetPopupList(kObjInfoObjectTrigger, kObjInfoObjectList, objInfoIndex - 1);
  } else if (count > 0) {
    ScrollObjectList(0);
  }
  // A new page forgets the entry: index, number, name, label, list selection and the value fields.
  // The list is not left showing the last page's choice.
  if (page != objInfoPage) {
    objInfoPage = page;
    objInfoIndex = objInfoNumber = 0;
    objInfoName[0] = '\0';
    SetPopupLabel(kObjInfoObjectTrigger, "");
    SetListSelection(kObjInfoObjectList, -1);
    ClearFields();
  }
  ObjInfoTitle();
}

void ObjInfoPageChosen() {
  // With no row chosen, the current page is shown again. The Finder's selection is cleared first
  // so the page's own entries rule.
  const int row = GetListSelection(kObjInfoPageList);
  EraseRectangle(&objInfoDrawArea, 0);
  ClearSelectedObject();
  ObjInfoSelectPage(row < 0 ? objInfoPage : row);
}

void ObjInfoTitle() {
  HWND form = Form();
  // Hidden first, and shown again at the end only when an image of the new entry exists.
  HideObject(form, kObjInfoPictureButton);
  EraseForm();
  WriteDateTime();
  // The page shown: the Finder's object while one is selected.
  const int page = IsObjectSelected() ? objInfoFinder : objInfoPage;
  // The Finder's selected object replaces currentObject whenever one is selected.
  if (IsObjectSelected()) GetSelectedObject(&currentObject, nullptr);
  // The current entry of the selection list, when it is one of this page's.
  if (page != objInfoFinder && currentSelection >= 0 && selectionPtr != nullptr) {
    const int record = GetSelectionItem(currentSelection);
    int category = 0, kind = 0;
    SelectionCategory(page, &category, &kind);
    if (record >= 0 && record < selectionRecordCount && selectionPtr[record].category == category)
      objInfoNumber = selectionPtr[record].index + 1;
  }
  objInfoValid = 0;
  int n = objInfoNumber;
  bool valid = false;
  // A list page falls back to objInfoIndex when objInfoNumber is out of range. The Finder entry
  // counts from the selected object's number + 1. With neither, both are set to -1 and the label
  // is cleared.
  if (page < objInfoFinder) {
    const int count = ObjInfoPageCount(page);
    if (n >= 1 && n <= count) {
      valid = true;
    } else if (objInfoIndex >= 1 && objInfoIndex <= count) {
      n = objInfoIndex;
      valid = true;
    }
  } else if (IsObjectSelected()) {
    valid = true;
    n = currentObject.number + 1;
  } else {
    objInfoNumber = objInfoIndex = -1;
  }
  if (!valid) {
    SetPopupLabel(kObjInfoObjectTrigger, "");
    return;
  }
  objInfoNumber = n;
  // The date box is read back before the entry is placed. An unreadable time stops only bright
  // stars and planets here; ObjInfoFill checks the time again for every entry.
  ReadDateField();
  if ((page == objInfoBrightStars || page == objInfoPlanets) && !ReadTimeField()) return;
  char designation[64];
  int symbol = kNoSymbolBitmap;
  objInfoAltText[0] = '\0';
  if (!ResolveEntry(page, n, designation, sizeof designation, &symbol)) {
    SetPopupLabel(kObjInfoObjectTrigger, "");
    return;
  }
  objInfoValid = 1;
  // An entry of the kCatHr catalog leaves the object popup's label empty.
  SetPopupLabel(kObjInfoObjectTrigger, currentObject.catalog == kCatHr ? "" : designation);
  if (page < objInfoFinder) SelectObjectRow(n - 1);
  // objInfoName keeps at most 19 characters of the designation. It names the finder chart and the
  // best-period graph.
  std::snprintf(objInfoName, sizeof objInfoName, "%.19s", designation);
  objInfoSymbol = symbol;
  if (form != nullptr) {
    SetButtonIcon(form, kObjInfoSymbolButton, symbol, 0, 0);
    PlacePhotoBesideSymbol(form);
  }
  char picture[48];
  int catalog = 0;
  PictureName(page, n, picture, sizeof picture, &catalog);
  if (picture[0] != '\0' && GetObjectImage(picture, kImageObject, catalog)) ShowObject(form, kObjInfoPictureButton);
  ObjInfoFill(&currentObject);
  // The entry just shown becomes the index that paging and the buttons start from.
  objInfoIndex = objInfoNumber;
}

namespace {

// Jupiter below the fields: the Red Spot's three transits of the day in red
// and the planet with its moons at the program's moment.
void ObjInfoDrawJupiter(int W, int s) {
  int hours[3], minutes[3];
  JupiterCentralMeridian(M().year, M().month, M().day, hours, minutes);
  // In night mode the red text takes the night red level instead of full red.
  SetTextColorRef(MakeColorRef(prefs.nightMode > 0 ? GetNightRedLevel() & 0xFF : 255, 0, 0));
  DrawTextSmall("Red Spot Transit :", 17, 2 * s, 216 * s);
  int x = 85 * s;
  for (int k = 0; k < 3; ++k) {
    char text[16];
    // Hours are taken modulo 24, so a transit at 25h10 is shown as "01h10".
    std::snprintf(text, sizeof text, "%02dh%02d", hours[k] % 24, minutes[k]);
    const int len = static_cast<int>(std::strlen(text));
    DrawTextSmall(text, len, x, 216 * s);
    // Each time moves the pen 8 pixels per character plus 5, at the display scale: "12h34" moves
    // it 45 × s.
    x += (8 * len + 5) * s;
  }
  // The moons are drawn only when the solar-system service is installed.
  if (solarsysServices.drawJupiterMoons)
    solarsysServices.drawJupiterMoons(W, 226 * s, M().year, M().month, M().day, M().hour, M().minute, nullptr, nullptr,
                                      nullptr, 1, 1, 1);
  SetTextColorRef(GetForeColor());
}

// Saturn with its rings and moons over the whole area at the program's moment.
void ObjInfoDrawSaturn() {
  if (solarsysServices.drawSaturnMoons == nullptr) return;
  // The form's colours are kept and set back after the drawing, for the text drawn later.
  const ColorRef fore = GetForeColor(), back = GetBackColor();
  const Rectangle& a = objInfoDrawArea;
  solarsysServices.drawSaturnMoons(M().year, M().month, M().day, M().hour, M().minute, a.x, a.y, a.width, a.height,
                                   nullptr, nullptr, nullptr, 2, 1, 1);
  SetForeColor(fore);
  SetBackColor(back);
}

// An event's time to the nearest clock minute, as every table and panel of
// the program gives it; a day without the event keeps its mark.
double ClockMinuteHours(double hours) {
  // kNoEventThatDay is returned as it is, so the day bar and the ephemeris still see that the day
  // has no such event.
  if (hours == kNoEventThatDay) return hours;
  int h = 0, m = 0;
  HoursToClockMinute(hours, &h, &m);
  return h + m / 60.0;
}

// A planet whose theory does not reach the form's moment has no place: each
// number shows "-" and, where the day's bar would stand, the reason; no
// chart, bar or drawing is made from a place it does not have. False when
// the object has its place.
bool ShowNoPlace(const ObjectRecord* o) {
  // Only planets of the planet catalog can lack a place; every other object returns false at once.
  if (o->kind != kPlanetKind || o->catalog != kCatPlanet) return false;
  const char* reason =
      BodyNotComputedReason(static_cast<BodyId>(o->number), M().year, M().month, M().day, M().hour, M().minute, M().second);
  if (reason == nullptr) return false;
  objInfoGauge = 0;
  ClearVisibilityGauge(kObjInfoGaugeButton);
  for (int id : {kObjInfoRaField, kObjInfoDecField, kObjInfoAzField, kObjInfoAltField, kObjInfoConstField,
                 kObjInfoMagField, kObjInfoDistanceField, kObjInfoEyepieceField, kObjInfoSizeField})
    SetField(id, "-");
  SetField(kObjInfoKindField, objectKindTable[kPlanetKind].code);
  SetField(kObjInfoClassField, " ");
  objInfoRise = objInfoTransit = objInfoSet = 0;
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  DrawTextSmall(reason, static_cast<int>(std::strlen(reason)), SX(98), SY(190));
  return true;
}

}  // namespace

void ObjInfoFill(const ObjectRecord* o) {
  const double limit = ObjInfoLimitingMagnitude(GetApertureMm());
  // The size caption follows the kind: B−V for stars, separation for doubles, start date for
  // showers.
  SetField(kObjInfoSizeCaption, o->kind == kStarKind         ? "BV"
                                : o->kind == kDoubleStarKind ? "Sep."
                                : o->kind == kMeteorKind     ? "Start"
                                                             : "Size");
  const MeteorShowerEntry* shower = ShowerOf(o);
  float value = 0;
  int eyepiece = -1;
  if (o->kind == kMeteorKind) {
    SetField(kObjInfoMagCaption, "Max");
    SetField(kObjInfoEyepieceCaption, "End");
    const int c = shower ? shower->activityClass : 0;
    // A shower's gauge comes from its activity class: class 1 gives 3.0, 3 gives 1.5 and 4 gives
    // 1.0. Any other class, or no shower entry (class 0), gives 2.0.
    value = c == 1 ? 3.0f : c == 3 ? 1.5f : c == 4 ? 1.0f : 2.0f;
  } else {
    SetField(kObjInfoMagCaption, "Magnitude");
    SetField(kObjInfoEyepieceCaption, "Eyepiece");
    int magnification = 0;
    double margin = 0;
    // The suggested magnification and the visibility margin, for the telescope, the sky condition
    // and the object's magnitude and size. An eyepiece is looked up only when a magnification
    // comes back.
    ObjectVisibility(GetApertureMm(), GetFocalLengthMm(), GetSkyConditionValue(), o->magnitude, o->size1, o->size2,
                     &magnification, &margin);
    float focal = 0;
    if (magnification > 0 && FindEyepieceForMagnification(magnification, nullptr, &focal, nullptr, 0))
      eyepiece = static_cast<int>(focal);
    value = static_cast<float>(margin);
    // Bright stars and constellations always show a gauge of 3.0, whatever the margin.
    if (objInfoPage == objInfoBrightStars || objInfoPage == objInfoConstellations) value = 3.0f;
  }
  const bool meteorCatalog = o->catalog == kCatMeteor;
  // Other objects show a gauge only when they are brighter than the limit and the margin is
  // positive. With a limit of 12.3, a magnitude of 13 gives 0.
  objInfoGauge = meteorCatalog ? value : (o->magnitude < limit && value > 0 ? value : 0.0f);

  ReadDateField();
  // An unreadable time box stops the fill here: only the gauge is drawn, and the fields keep what
  // they had.
  if (!ReadTimeField()) {
    DrawVisibilityGauge(kObjInfoGaugeButton, objInfoGauge);
    return;
  }
  if (ShowNoPlace(o)) return;
  // The form's moment in decimal hours, for the day bar: 21:30:36 gives 21.51.
  const double now = M().hour + M().minute / 60.0 + M().second / 3600.0;
  const int s = WholeScale();

  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  DrawYearVisibilityChart(SX(98), SY(202), SX(130), SY(15), M().year, M().month, M().day, o->ra, o->dec);

  char text[64];
  for (int id : {kObjInfoRaField, kObjInfoDecField, kObjInfoAzField, kObjInfoAltField}) SetField(id, "");
  const int page = IsObjectSelected() ? objInfoFinder : objInfoPage;
  // Planets and comets pages pass -1 instead of the preference's correction mode.
  const int correction = page == objInfoPlanets || page == objInfoComets ? -1 : prefs.correctionMode;
  double ra = o->ra, dec = o->dec, alt = 0, az = 0;
  ApparentAltAz(o->ra, o->dec, &ra, &dec, &alt, &az, correction, M().year, M().month, M().day, M().hour, M().minute,
                M().second);
  HMSToStr(text, sizeof text, ra);
  SetField(kObjInfoRaField, text);
  DegToStr(text, sizeof text, dec);
  SetField(kObjInfoDecField, text);
  DegToStr(text, sizeof text, az);
  SetField(kObjInfoAzField, text);
  DegToStr(text, sizeof text, alt);
  SetField(kObjInfoAltField, text);
  // However bright, an object under the horizon cannot be seen now.
  if (alt < 0 && o->kind != kMeteorKind)
    DrawBelowHorizonGauge(kObjInfoGaugeButton);
  else
    DrawVisibilityGauge(kObjInfoGaugeButton, objInfoGauge);

  double rise = 0, transit = 0, set = 0;
  // Number 0 of the planet kind takes SunRiseSet and number 1 MoonRiseSet; everything else goes
  // through QuickRiseSet.
  if (o->kind == kPlanetKind && o->number == 0) {
    double dusk = 0;
    SunRiseSet(M().year, M().month, M().day, &rise, &transit, &set, &dusk);
  } else if (o->kind == kPlanetKind && o->number == 1) {
    MoonRiseSet(M().year, M().month, M().day, &rise, &transit, &set);
    // Brings the Moon's times into the day: -1.5 becomes 22.5 and 25.2 becomes 1.2. The transit is
    // left as it comes.
    if (rise < 0) rise += 24.0;
    if (rise > 24) rise -= 24.0;
    if (set < 0) set += 24.0;
    if (set > 24) set -= 24.0;
  } else {
    // A planet's or a comet's place without the refraction: the search's
    // standard altitude holds it.
    ObjectRecord unrefracted = *o;
    Options options = ProgramOptions();
    options.correctionMode = UnrefractedMode(options.correctionMode);
    PlaceObjectAt(&unrefracted, M(), options);
    QuickRiseSet(M().year, M().month, M().day, 0, 0, currentLocation.longitude, currentLocation.gmtOffset,
                 currentLocation.height, GetHorizonDeg(), unrefracted.ra, unrefracted.dec, &rise, &transit, &set);
  }
  // Rounded as the clock shows them, so the bar matches the times shown elsewhere in the program.
  objInfoRise = ClockMinuteHours(rise);
  objInfoTransit = ClockMinuteHours(transit);
  objInfoSet = ClockMinuteHours(set);

  SetField(kObjInfoConstField,
           o->constellation >= 0 && o->constellation < kConstellationCount ? constellationTable[o->constellation].abbr
                                                                            : "");
  SetField(kObjInfoKindField, o->kind >= 0 && o->kind < kObjectKindCount ? objectKindTable[o->kind].code : "");
  char type[16] = " ";
  // Planets, meteor showers, stars, and the bright stars, comets and constellation pages show a
  // blank class.
  const bool noClass = o->kind == kPlanetKind || o->kind == kMeteorKind || o->kind == kStarKind ||
                       page == objInfoBrightStars || page == objInfoComets || page == objInfoConstellations;
  if (!noClass) ObjTypeToStr(type, o->typeCode);
  SetField(kObjInfoClassField, type);

  // The symbol is drawn at a slightly different place at scale 1. A planet has no symbol at scale
  // 1 and an icon above it.
  if (o->kind != kPlanetKind) {
    if (s == 1)
      DrawObjectSymbol(o->kind, o->typeCode, SX(115), SY(63));
    else
      DrawObjectSymbol(o->kind, o->typeCode, SX(118), SY(65));
  } else if (s > 1) {
    DrawIcon(o->number, 0, SX(118), SY(65));
  }

  // A shower shows its peak date where other objects show their magnitude to one decimal.
  if (shower != nullptr)
    ShowerDate(text, sizeof text, shower->peakDay, shower->peakMonth);
  else
    FormatDouble(text, sizeof text, o->magnitude, 1);
  SetField(kObjInfoMagField, text);
  char distance[kDistanceTextSize];
  FormatObjectDistance(o, distance);
  SetField(kObjInfoDistanceField, distance);

  SetForeColor(GetBackColor());
  SetTextColorRef(GetForeColor());
  // The bar places the form's moment against the object's rise, transit and set.
  DrawDayTimeBar(SX(98), SY(187), SX(120), SY(15), static_cast<float>(now), static_cast<float>(objInfoRise),
                 static_cast<float>(objInfoTransit), static_cast<float>(objInfoSet));

  if (shower != nullptr)
    ShowerDate(text, sizeof text, shower->endDay, shower->endMonth);
  else if (eyepiece > 0)
    std::snprintf(text, sizeof text, "%dmm", eyepiece);
  else
    std::snprintf(text, sizeof text, "none");
  // Objects fainter than the limiting magnitude show "None" instead of the eyepiece, except
  // showers, which show their end date.
  SetField(kObjInfoEyepieceField, o->magnitude < limit || o->kind == kMeteorKind ? text : "None");
  ObjInfoSizeText(o, text, sizeof text);
  SetField(kObjInfoSizeField, text);

  // Below the fields: Jupiter and Saturn keep their area for their own
  // drawing; every other object gets its finder chart.
  const int W = objInfoScreenWidth, H = objInfoScreenHeight;
  // Numbers 5 and 6 are the two planets with their own drawings, Jupiter and Saturn. They return
  // before any finder chart is drawn.
  const bool planetDrawing = o->kind == kPlanetKind && (o->number == 5 || o->number == 6);
  if (planetDrawing) {
    // The drawing needs a screen taller than 240 × s. The old area is erased, then the new one, so
    // neither leaves an old drawing behind.
    if (H > 240 * s) {
      EraseRectangle(&objInfoDrawArea, 0);
      objInfoDrawArea = Rectangle{0, 218 * s, W, H - SY(22) - 218 * s};
      EraseRectangle(&objInfoDrawArea, 0);
      if (o->number == 5) ObjInfoDrawJupiter(W, s);
      if (o->number == 6) ObjInfoDrawSaturn();
    }
    return;
  }
  // A finder chart only on a screen larger than 240 × s in one direction, not square, and with a
  // resolved entry. Landscape puts it right of x = 230 × s, and portrait below y = 220 × s, 240 ×
  // s wide.
  if ((H > 240 * s || W > 240 * s) && W != H && objInfoValid) {
    if (W > H) {
      objInfoDrawArea = Rectangle{230 * s, SY(22), W - 230 * s, H - SY(22) - SY(24)};
      objInfoFinderMode = 3;
    } else {
      objInfoDrawArea = Rectangle{0, 220 * s, 240 * s, H - SY(24) - 220 * s};
    }
    DrawFinderChart(&currentObject, objInfoName, &objInfoDrawArea, objInfoFinderMode, M().year, M().month, M().day,
                    M().hour, M().minute);
    SetTextColorRef(GetForeColor());
    SetBackColor(GetBackColor());
  }
}

void ObjInfoPrevious() {
  // Stepping leaves the Finder and the selection list, so the page's own list decides the entry.
  // On the Finder page itself there is no list to step: the number is reset and nothing is
  // redrawn.
  currentSelection = -1;
  ClearSelectedObject();
  if (objInfoPage >= objInfoFinder) {
    objInfoNumber = 0;
    return;
  }
  // ObjInfoStepNumber gives the entry one step back on the page.
  objInfoNumber = ObjInfoStepNumber(objInfoPage, objInfoNumber, -1);
  SelectObjectRow(objInfoNumber - 1);
  ObjInfoTitle();
}

void ObjInfoNext() {
  currentSelection = -1;
  ClearSelectedObject();
  if (objInfoPage >= objInfoFinder) {
    objInfoNumber = 0;
    return;
  }
  // ObjInfoStepNumber gives the entry one step forward on the page.
  objInfoNumber = ObjInfoStepNumber(objInfoPage, objInfoNumber, 1);
  SelectObjectRow(objInfoNumber - 1);
  ObjInfoTitle();
}

void ObjInfoKeyDown(int key) {
  // Only the arrow and page keys step the entry; ObjInfoMessage passes no other key here.
  switch (key) {
    case VK_UP: case VK_LEFT: case VK_NEXT: ObjInfoPrevious(); break;
    case VK_DOWN: case VK_RIGHT: case VK_PRIOR: ObjInfoNext(); break;
    default: break;
  }
}

void ObjInfoDrawListRow(int16_t row, const Rectangle* bounds, int) {
  if (bounds == nullptr || row < 0) return;
  ObjectRecord o;
  char label[kSelectedNameSize] = {}, alt[kSelectedNameSize] = {};
  char kept[kSelectedNameSize];
  // Reading a row's record can change the Finder's selected name, so the name is kept and put
  // back, even when the read fails.
  std::memcpy(kept, selectedObjectName, sizeof kept);
  const int page = IsObjectSelected() ? objInfoFinder : objInfoPage;
  int ok = 0;
  if (page == objInfoFinder) {
    GetSelectedObjectName(label);
    ok = 1;
    // The Finder's row shows only the selected name, with kind 0 so that no symbol is drawn.
    o.kind = 0;
  } else {
    ok = ResolveObject(ObjInfoPageCatalog(page), row, &o, label, alt, 0, nullptr);
  }
  std::memcpy(selectedObjectName, kept, sizeof kept);
  if (!ok) return;
  int x = bounds->x;
  // Planets draw their symbol by number, others by type code. Showers draw none but keep the
  // symbol column, so their names line up with the other rows.
  const bool symbol = page != objInfoFinder && o.kind > 0 && o.kind != kMeteorKind;
  if (symbol) DrawObjectSymbol(o.kind, o.kind == kPlanetKind ? o.number : o.typeCode, x + SX(6), bounds->y + SY(6));
  if (symbol || o.kind == kMeteorKind) x += SX(15);
  DrawTextPlain(label, static_cast<int>(std::strlen(label)), x, bounds->y);
  // The second name starts SX(54) right of the first.
  if (alt[0] != '\0') DrawTextPlain(alt, static_cast<int>(std::strlen(alt)), x + SX(54), bounds->y);
}

void ObjInfoGoto() {
  if (!objInfoValid) {
    ShowAlert("Please select at least one object.", "");
    return;
  }
  // The telescope points now: the altitude is judged at the device clock,
  // whatever moment the form shows.
  CivilTime now;
  GetLocalDateTime(&now.year, &now.month, &now.day, &now.hour, &now.minute, &now.second);
  double ra = 0, dec = 0, lst = 0;
  PlaceAt(now, &ra, &dec, &lst);
  // Anything within 2 degrees of the horizon or below it counts as below, and the telescope is not
  // moved.
  if (AltitudeFromEQ(lst, ra, dec, currentLocation.latitude) <= 2.0) {
    ShowAlert("This object is below the horizon now", "");
    return;
  }
  if (IsSunObject(&currentObject)) {
    ShowAlert("Sorry, GoTo to Sun is disable.", "");
    return;
  }
  // A planet passes -1 in place of 3 to GotoScope.
  GotoScope(ra, dec, currentObject.kind == kPlanetKind ? -1 : 3, &currentObject);
}

void ObjInfoCenterChart() {
  if (!objInfoValid) {
    ShowAlert("Please select at least one object.", "");
    return;
  }
  // The chart shows the program's moment, whatever moment the form shows:
  // the object is placed and judged for it.
  const CivilTime m = ProgramMoment();
  const int page = IsObjectSelected() ? objInfoFinder : objInfoPage;
  int category = 0, kind = 0;
  if (page == objInfoFinder) {
    GetSelectedObject(&currentObject, nullptr);
    category = CategoryOfKind(currentObject.kind);
  } else {
    SelectionCategory(page, &category, &kind);
    // The entry of the page: a list page's record is read again by the
    // selection from the list and its entry.
    if (page == objInfoCaldwell || page == objInfoHerschel || page == objInfoMessier || page == objInfoSac)
      currentObject.catalog = ObjInfoPageCatalog(page);
    currentObject.number = objInfoIndex - 1;
    if (page == objInfoComets || page == objInfoMeteors || page == objInfoPlanets) currentObject.kind = kind;
  }
  double ra = 0, dec = 0, lst = 0;
  // The seconds are dropped: the object is placed at the program's minute.
  PlaceAt(CivilTime{m.year, m.month, m.day, m.hour, m.minute, 0}, &ra, &dec, &lst);
  currentObject.ra = static_cast<float>(ra);
  currentObject.dec = static_cast<float>(dec);
  InitSelectionContext(0, category, kind);
  // A count of -1 is set to 0 before the object is added.
  if (selectionListCount == -1) selectionListCount = 0;
  CentreChartOn(&currentObject);
  const int most = GetMaxSelectedItems();
  // The record count is capped one below the maximum, so AddObjectToSelection always has room for
  // the shown object.
  if (selectionRecordCount >= most) selectionRecordCount = most - 1;
  currentSelection = AddObjectToSelection(&currentObject, category);
  // Chart types 2 and 4 switch at once, without the horizon check.
  if (prefs.chartType == 2 || prefs.chartType == 4) {
    SwitchToForm(kSkyChartFormId);
    return;
  }
  // An object below the horizon asks first. When the chart is to change, it becomes type 2, its
  // clock is updated and its list is rebuilt before switching.
  if (AltitudeFromEQ(lst, currentObject.ra, currentObject.dec, currentLocation.latitude) < 0) {
    if (AskYesNo("This object is below horizon and will not be displayed in your current chart.\n\n",
                 "Do you want to change your chart to see it?"))
      return;  // No: the form stays
    prefs.chartType = 2;
    UpdateChartClock(1);
    InvalidateChartList();
  }
  SwitchToForm(kSkyChartFormId);
}

void ObjInfoBack() {
  // Coming from the sky chart, Back does not just return: the history step is dropped and the
  // chart is centred on the shown object.
  if (PreviousForm() == kSkyChartFormId) {
    PopFormHistory();
    ObjInfoCenterChart();
    return;
  }
  GoBackForm();
}

void ObjInfoSetNow() {
  // The form's moment goes to the device clock; the fields and the entry are then redrawn for it.
  objInfoMoment.SetToClock();
  WriteDateTime();
  ObjInfoTitle();
}

namespace {

void ShowDescription() {
  const ObjectRecord& o = currentObject;
  static char text[512];
  switch (o.catalog) {
    case kCatComet:
      // A comet opens the orbit assistant on its page 1 instead of a text.
      SetOrbitPage(1);
      SwitchToForm(kOrbitAssistantFormId);
      return;
    case kCatBrightStars:
    case kCatHr: {
      std::snprintf(text, sizeof text, "%s", o.name);
      int16_t catalogs[3] = {0, 0, 0};
      int32_t numbers[3] = {0, 0, 0};
      char name[21] = {};
      // Up to three cross-references and a common name of at most 20 characters. A name found
      // replaces the star's own name on the first line.
      const int found = CrossRefSearch(kCatHr, o.number, catalogs, numbers, 3, name, 20);
      if (name[0] != '\0') std::snprintf(text, sizeof text, "%s", name);
      size_t used = std::strlen(text);
      used += static_cast<size_t>(std::snprintf(text + used, sizeof text - used, "\n%s%ld", Prefix(kCatHr),
                                                 static_cast<long>(o.number)));
      // Each catalog with a positive id adds one line, while the text still has room.
      if (found)
        for (int i = 0; i < 3 && used < sizeof text; ++i)
          if (catalogs[i] > 0)
            used += static_cast<size_t>(std::snprintf(text + used, sizeof text - used, "\n%s%ld",
                                                       Prefix(catalogs[i]), static_cast<long>(numbers[i])));
      ShowAlert("Identifiers:", text);
      return;
    }
    case kCatPlanet:
      // Planet number 1 opens the Moon assistant; numbers 4 to 6 open the planet view on that
      // planet. Any other planet does nothing.
      if (o.number == 1) SwitchToForm(kMoonAssistantFormId);
      if (o.number == 4 || o.number == 5 || o.number == 6) {
        if (formServices.selectPlanetView) formServices.selectPlanetView(o.number);
        SwitchToForm(kPlanetViewFormId);
      }
      return;
    default: {
      char code[kDreyerTextSize] = {};
      // Without a Dreyer code there is only the alert, and no cross-reference search.
      if (!GetDreyerDesc(o.catalog, o.number, code)) {
        ShowAlert("No description available.", "");
        return;
      }
      text[0] = '\0';
      char name[21] = {};
      if (CrossRefSearch(o.catalog, o.number, nullptr, nullptr, 0, name, 20) && name[0] != '\0')
        std::snprintf(text, sizeof text, "%s\n", name);
      static char translation[512];
      TranslateDreyer(code, translation);
      const size_t used = std::strlen(text);
      // The alert's title holds the common name, if any, and the code; the translation goes in its
      // second text.
      std::snprintf(text + used, sizeof text - used, "Dreyer code:\n%s\n\nTranslation:", code);
      ShowAlert(text, translation);
      return;
    }
  }
}

void EditDateTime() {
  // false: the form went while the box was up, and another form is open now.
  if (!objInfoMoment.Edit()) return;
  WriteDateTime();
  // The entry is placed again for the new moment only when one is shown.
  if (objInfoValid) ObjInfoTitle();
}

}  // namespace

int ObjInfoHandleControl(int id) {
  HWND form = Form();
  switch (id) {
    case kObjInfoHelpButton:
      // The leading bytes are the platform's bullet character, one per help line.
      ShowAlert("\x95 Use the popup to choose the object type,\n\x95 Use Up or Down PDA keys to go to next or previous "
                "object,",
                "\x95 Tap on underlined fields or graphics to get more information,\n\x95 Tap on the date/hours fields "
                "or clock icon to update the date.");
      return 1;
    case kObjInfoBackButton: ObjInfoBack(); return 1;
    case kObjInfoFinderButton:
      currentSelection = -1;
      // The Finder opens on the catalog of the current page, and comes back to this form.
      OpenFinder(kObjectInfoFormId, ObjInfoPageCatalog(objInfoPage));
      return 1;
    case kObjInfoSkyButton: ObjInfoCenterChart(); return 1;
    case kObjInfoGotoButton: ObjInfoGoto(); return 1;
    case kObjInfoNowButton: ObjInfoSetNow(); return 1;
    case kObjInfoPageList: ObjInfoPageChosen(); return 1;
    case kObjInfoObjectList: {
      const int row = GetListSelection(kObjInfoObjectList);
      // Outside the comets page, choosing a row first clears the Finder's selection. On the comets
      // page a selection still held makes the choice return 0.
      if (objInfoPage != objInfoComets) ClearSelectedObject();
      // A negative row, or the row already shown, returns 0: the command path then skips
      // PaintCycleEnd.
      if (row < 0 || row == objInfoNumber - 1 || IsObjectSelected()) return 0;
      objInfoNumber = row + 1;
      SelectObjectRow(row);
      currentSelection = -1;
      ClearSelectedObject();
      ObjInfoTitle();
      return 1;
    }
    case kObjInfoDateField:
    case kObjInfoTimeField: EditDateTime(); return 1;
    case kObjInfoPictureButton: {
      // Nothing is shown until an entry resolves.
      if (objInfoIndex == -1 || !objInfoValid) return 1;
      char name[48];
      int catalog = currentObject.catalog;
      // On the constellations page the picture is named by the constellation's abbreviation, in
      // the constellation catalog.
      if (objInfoPage == objInfoConstellations && currentObject.constellation >= 0 &&
          currentObject.constellation < kConstellationCount) {
        std::snprintf(name, sizeof name, "%s", constellationTable[currentObject.constellation].abbr);
        catalog = kCatConstellation;
      } else {
        PictureName(IsObjectSelected() ? objInfoFinder : objInfoPage, objInfoIndex, name, sizeof name, &catalog);
      }
      if (selectionServices.showObjectImage)
        selectionServices.showObjectImage(name, 0, 0, 160, 160, 1, kImageObject, catalog);
      // The form is bound again as the drawing target after the image has been shown.
      if (form != nullptr) BindFormAsDrawTarget(form);
      return 1;
    }
    case kObjInfoDescButton:
      if (objInfoValid) ShowDescription();
      return 1;
    case kObjInfoRiseSetButton:
      if (!objInfoValid) return 1;
      // The ephemeris gets the zero-based entry and the form's moment. A Finder object, or any
      // selected one, passes its own catalog; otherwise the page's catalog is passed.
      OpenEphemeris(objInfoIndex - 1,
                    objInfoPage >= objInfoFinder || IsObjectSelected() ? currentObject.catalog
                                                                       : ObjInfoPageCatalog(objInfoPage),
                    M().year, M().month, M().day, M().hour, M().minute);
      return 1;
    case kObjInfoBestPeriodButton: {
      if (!objInfoValid) return 1;
      // Planet numbers 2 to 9 are handed to the graph; every other object passes -1 and is drawn
      // from its RA and Dec.
      const bool planet = currentObject.catalog == kCatPlanet && currentObject.number >= 2 && currentObject.number <= 9;
      RiseSetGraphOpen(objInfoName,
                       objInfoPage >= objInfoFinder || IsObjectSelected() ? currentObject.catalog
                                                                          : ObjInfoPageCatalog(objInfoPage),
                       objInfoIndex - 1, currentObject.ra, currentObject.dec, planet ? currentObject.number : -1,
                       M().year, M().month);
      return 1;
    }
    case kObjInfoConstField:
    case kObjInfoKindField:
      // Field help only for a valid entry that is a page's entry or a Finder selection.
      if (objInfoValid && (objInfoIndex >= 0 || IsObjectSelected()))
        ShowObjectFieldHelp(id == kObjInfoConstField ? 0 : 1, &currentObject);
      return 1;
    case kObjInfoMagField:
      if (objInfoValid) ShowObjectFieldHelp(11, &currentObject);
      return 1;
    case kObjInfoEyepieceField:
      if (objInfoValid) ShowObjectFieldHelp(16, &currentObject);
      return 1;
    case kObjInfoSizeField:
      if (objInfoValid) ShowObjectFieldHelp(17, &currentObject);
      return 1;
    default: return 0;
  }
}

namespace {

void ObjInfoFormInit() {
  HWND form = Form();
  // Runs at each drawing of the form: it enters the history, reads the display size, and sets the
  // chart bitmaps in day mode. It then shows the hidden controls and selects the page, the
  // Finder's while an object is selected.
  PushFormHistory(kObjectInfoFormId);
  GetDisplayExtent(&objInfoScreenWidth, &objInfoScreenHeight);
  FreeIconStrips();
  if (!prefs.nightMode) SetChartBitmaps(1);
  for (int id : kShownLater) ShowObject(form, id);
  ObjInfoSelectPage(IsObjectSelected() ? objInfoFinder : objInfoPage);
}

void ObjInfoSetUp(HWND form) {
  const bool night = prefs.nightMode != 0;
  // The page names are added from the last index down to the first.
  for (int i = kObjInfoPageCount - 1; i >= 0; --i) AddListItem(form, kObjInfoPageList, objInfoPageNames[i]);
  InitPopup(form, kObjInfoPageTrigger, kObjInfoPageList, -1, kObjInfoPageCount, 0);
  InitPopup(form, kObjInfoObjectTrigger, kObjInfoObjectList, 110, 12, 0);
  // The object popup's rows are drawn by ObjInfoDrawListRow, the same function the form's list
  // rows use.
  SetPopupDrawFunc(form, kObjInfoObjectTrigger, ObjInfoDrawListRow);
  InitButton(form, kObjInfoHelpButton, 5076, 1, 0);
  InitButton(form, kObjInfoDescButton, 5125, 1, 0);
  InitButton(form, kObjInfoPictureButton, 1941, 1, 0);
  Rectangle photo{};
  GetObjectBounds(form, kObjInfoPictureButton, &photo);
  // Taken before anything moves the button, so PlacePhotoBesideSymbol always has the button's home
  // position.
  objInfoPhotoLeft = photo.x;
  InitButton(form, kObjInfoSymbolButton, 3030, 0, 0);
  // Night mode picks other bitmaps for the gauge and the bottom buttons.
  InitButton(form, kObjInfoGaugeButton, night ? 5007 : 5002, 0, 0);
  InitButton(form, kObjInfoRiseSetButton, 5125, 1, 0);
  InitButton(form, kObjInfoBestPeriodButton, 5125, 1, 0);
  InitButton(form, kObjInfoBackButton, 5074, 1, 0);
  InitButton(form, kObjInfoFinderButton, night ? 5134 : 5124, 1, 0);
  InitButton(form, kObjInfoSkyButton, night ? 5138 : 5094, 1, 0);
  InitButton(form, kObjInfoGotoButton, night ? 5136 : 5070, 1, 0);
  InitButton(form, kObjInfoNowButton, 120, 1, 0);
  for (int id : kValueFields) InitLabel(form, id, 0);
  InitLabel(form, kObjInfoDateField, 0);
  InitLabel(form, kObjInfoTimeField, 0);
  objInfoFirstPaint = 1;
}

void ObjInfoLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  // Nothing moves when the layout gives no offsets.
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  // The bottom buttons move down with the form; the date, time and clock controls also move right,
  // and the help button only right.
  for (int id : {kObjInfoBackButton, kObjInfoFinderButton, kObjInfoSkyButton, kObjInfoGotoButton})
    MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kObjInfoDateField, kObjInfoTimeField, kObjInfoNowButton}) MoveObject(form, id, dx, dy, 0, 0);
  MoveObject(form, kObjInfoHelpButton, dx, 0, 0, 0);
  // The object list grows by the height beyond SY(240), so a taller screen shows more rows.
  const int grow = height - SY(240);
  if (grow > 0) MoveObject(form, kObjInfoObjectList, 0, 0, 0, grow);
}

void ObjInfoReleaseControls(HWND form) {
  // The next opening paints from the start again, as after set-up.
  objInfoFirstPaint = 1;
  for (const DialogItem& item : kObjInfoItems)
    if (item.id > 0) ReleaseControl(form, item.id);
}

bool ObjInfoCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  // A tap on the title acts as the Back button.
  if (id == cmdTitleTap) id = kObjInfoBackButton;
  // A popup is handled by its list's id. With no list id the command is left to the frame, and the
  // paint cycle ends only when the choice was handled.
  if (id == kObjInfoPageTrigger || id == kObjInfoObjectTrigger) {
    if (listId == 0) return false;
    BindFormAsDrawTarget(form);
    if (ObjInfoHandleControl(listId)) PaintCycleEnd(form);
    return true;
  }
  switch (id) {
    case kObjInfoNowButton:
      BindFormAsDrawTarget(form);
      ObjInfoHandleControl(id);
      PaintCycleEnd(form);
      return true;
    case kObjInfoSymbolButton: case kObjInfoGaugeButton: case kObjInfoPictureButton: case kObjInfoHelpButton:
    case kObjInfoBackButton: case kObjInfoFinderButton: case kObjInfoSkyButton: case kObjInfoGotoButton:
    case kObjInfoDescButton: case kObjInfoRiseSetButton: case kObjInfoBestPeriodButton:
      BindFormAsDrawTarget(form);
      ObjInfoHandleControl(id);
      PaintCycleEnd(form);
      return true;
    default: return false;
  }
}

void ObjInfoLabelTap(HWND form, int labelId) {
  BindFormAsDrawTarget(form);
  ObjInfoHandleControl(labelId);
  PaintCycleEnd(form);
}

bool ObjInfoMessage(HWND form, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
  if (msg != WM_KEYDOWN) return false;
  const int key = static_cast<int>(wParam);
  // Other keys (Escape) are the frame's.
  if (key != VK_PRIOR && key != VK_NEXT && (key < VK_LEFT || key > VK_DOWN)) return false;
  BindFormAsDrawTarget(form);
  ObjInfoKeyDown(key);
  PaintCycleEnd(form);
  *result = 1;
  return true;
}

// The form's moment at each activation: an opener's, else the program's
// after a change of the program's state or while it follows it. The page and
// the entry are the user's and stay.
void ObjInfoRefresh(bool changed) {
  // A handed moment wins once and skips the usual refresh. It keeps following the clock only when
  // it and the program's moment are both now.
  if (handedMomentPending) {
    handedMomentPending = false;
    objInfoMoment.Set(handedMoment);
    if (MomentIsNow(handedMoment) && ProgramMomentIsNow()) objInfoMoment.follows = true;
    return;
  }
  objInfoMoment.Refresh(changed);
}

const FormListRows kObjInfoRows[] = {{kObjInfoObjectList, ObjInfoDrawListRow}};

// Ties this file's handlers to the framework: set-up at creation, layout at resize,
// ObjInfoFormInit at drawing, commands, label taps, keys, release and refresh.
const FormDesc kObjInfoForm{
    .formId = kObjectInfoFormId,
    .dialog = &kObjInfoTemplate,
    .titleId = kObjInfoTitleCtl,
    .title = "ObjectInfo",
    .redraw = &objInfoFirstPaint,
    .activate = &objInfoActivateInfo,
    .setUp = ObjInfoSetUp,
    .layout = ObjInfoLayout,
    .draw = ObjInfoFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = ObjInfoCommand,
    .labelTap = ObjInfoLabelTap,
    .listRows = kObjInfoRows,
    .message = ObjInfoMessage,
    .release = ObjInfoReleaseControls,
    .shows = kShowsProgramState,
    .refresh = ObjInfoRefresh,
};

}  // namespace

// Only stored here; the next ObjInfoRefresh applies it. A second call before that replaces the
// first.
void HandObjInfoMoment(const CivilTime& moment) {
  handedMoment = moment;
  handedMomentPending = true;
}

// Called once from InstallAssistUi at the program's start-up.
void RegisterObjectInfoForm() { RegisterForm(kObjInfoForm); }
