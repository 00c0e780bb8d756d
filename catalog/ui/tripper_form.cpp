/*
 * Runs the observing list form, which shows the selection's entries in one of two owner-data
 * lists. The plain list draws a symbol and a name per row; the time view draws each entry's
 * rise-to-set bar on a 24-hour axis centred on the list's moment. Beside the lists sits a detail
 * panel for the chosen entry. VazevOzerperRefresh filters the selection records by category into
 * selectionListCount rows, settles currentSelection and calls ShowLists, which fills the visible
 * list and calls FormatObjectInfo. FormatObjectInfo turns the chosen record into shownObject and
 * writes position, transit, eyepiece, size and gauge fields. Control events go from TripCommand to
 * VazevOzerperHandleControl, and Map and Go act on the shownObject that FormatObjectInfo last
 * wrote. All times come from ListMoment, which the time view sets to midnight on entry and hands
 * back on leaving.
 */
#include "catalog/ui/tripper_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/angleprefs.h"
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
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/services.h"
#include "app/widgets.h"
#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "astro/riseset.h"
#include "astro/sidereal.h"
#include "astro/visibility.h"
#include "catalog/criteria.h"
#include "catalog/eyepieces.h"
#include "catalog/images.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "catalog/ui/pictures.h"
#include "chart/stars.h"
#include "chart/symbols.h"
#include "chart/view.h"
#include "ephem/bodies.h"
#include "ephem/bodydata.h"
#include "ephem/sun.h"
#include "platform/win/controls.h"
#include "scope/dispatch.h"

using namespace platform;

// An index into kSortRows, 0 to 5. SortTripperByOrder stores it even when it then returns without
// sorting.
int32_t tripperSortOrder = 0;
// Nonzero while the time list is shown. TripperSortOrderTransit also sets it, together with the
// transit order.
int32_t tripperTimeView = 0;
// The index into selectionPtr of the record in the detail panel, found through
// selectionListIndexPtr. Each refresh resets it to 0.
int32_t tripperRecord = 0;
// Read from GetMaxSelectedItems at each init; Del ignores rows at or beyond it.
int32_t tripperMaxItems = 0;
// 1 only while the panel shows body index 0, which makes Go refuse.
int32_t tripperShowsSun = 0;
// Chooses the "No object matches the criteria." reason when there are no records; Clr resets it.
bool tripperSearchFoundNothing = false;

namespace {

int tripRedraw = 0;
char tripperPicture[64] = "";  // the shown entry's picture name and its catalog
int tripperPictureCatalog = 0;
ShellActivateInfo tripActivate;
ObjectRecord shownObject;  // the entry of the detail panel, as an object
// Why the body of the detail panel has no place at the list's time
// ("outside 1885-2099"); nullptr when it has one.
const char* shownNoPlace = nullptr;

// With owner data, the rows come from kTripRows' drawers and the row count from SetListChoices,
// not from stored items.
constexpr uint32_t kRowListStyle = kListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;

// Indexed by selectionCategory 0 to 6; SetEmptyListLines names category 1 to 6 with these words.
const char* const kCategoryRows[] = {"All", "Star", "Cluster", "Double Star", "Galaxy", "Nebula", "Planet"};
const char* const kSortRows[] = {"Name", "Mag.", "Size", "Transit", "RA", "Alt"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The ids 140 to 143 and 146 are labels reached by number elsewhere; the -1 labels are never
// touched.
const DialogItem kTripItems[] = {
    {kButtonClass, "Observing List", kTripTitle, kVis, 0, 0, 60, 10},
    {kButtonClass, "", kTripCategoryTrigger, kVis, 62, 0, 34, 10},
    {kListViewClass, "", kTripCategoryList, kListStyle, 62, 0, 40, 60},
    {kButtonClass, "", kTripSortTrigger, kVis, 98, 0, 26, 10},
    {kListViewClass, "", kTripSortList, kListStyle, 98, 0, 30, 60},
    {kButtonClass, "?", kTripHelp, kVis, 127, 0, 10, 10},
    {kListViewClass, "", kTripList, kRowListStyle, 1, 13, 56, 76},
    {kListViewClass, "", kTripTimeList, kRowListStyle, 1, 13, 135, 76},
    {kButtonClass, "Add", kTripAdd, kVis, 1, 90, 27, 10},
    {kButtonClass, "Del", kTripDelete, kVis, 30, 90, 27, 10},
    {kStaticClass, "", kTripName, kField, 60, 13, 52, 10},
    {kButtonClass, "img", kTripImage, 0, 114, 13, 23, 22},
    {kStaticClass, "Position", kTripPositionLabel, kVis, 60, 24, 53, 10},
    {kStaticClass, "RA", -1, kVis, 60, 35, 14, 9},
    {kStaticClass, "", kTripRa, kField, 75, 35, 40, 9},
    {kStaticClass, "Dec", -1, kVis, 60, 44, 14, 9},
    {kStaticClass, "", kTripDec, kField, 75, 44, 40, 9},
    {kStaticClass, "Az", -1, kVis, 60, 53, 14, 9},
    {kStaticClass, "", kTripAz, kField, 75, 53, 40, 9},
    {kStaticClass, "Alt", -1, kVis, 60, 62, 14, 9},
    {kStaticClass, "", kTripAlt, kField, 75, 62, 40, 9},
    {kStaticClass, "Information", 146, kVis, 60, 72, 50, 10},
    {kStaticClass, "", kTripKind, kField, 111, 72, 26, 9},
    {kStaticClass, "Const", 143, kVis, 60, 82, 22, 9},
    {kStaticClass, "", kTripConst, kField, 84, 82, 20, 9},
    {kStaticClass, "Mag", kTripMagLabel, kVis, 60, 91, 22, 9},
    {kStaticClass, "", kTripMag, kField, 84, 91, 30, 9},
    // The gauge takes the size of its picture (50 x 30 design pixels) and
    // writes its caption under it: below Add and Del, where both have room.
    {kButtonClass, "", kTripGauge, kVis, 15, 101, 21, 18},
    {kStaticClass, "Eyep", kTripEyepieceLabel, kVis, 60, 100, 22, 9},
    {kStaticClass, "", kTripEyepiece, kField, 84, 100, 50, 9},
    {kStaticClass, "Size", kTripSizeLabel, kVis, 60, 109, 22, 9},
    {kStaticClass, "", kTripSize, kField, 84, 109, 53, 9},
    {kStaticClass, "Dist", kTripDistanceLabel, kVis, 60, 118, 22, 9},
    {kStaticClass, "", kTripDistance, kField, 84, 118, 53, 9},
    {kStaticClass, "Rise & Set", 140, kVis, 2, 128, 50, 9},  // one "&": our labels show their text as it is
    {kStaticClass, "Alt at Transit", 141, kVis, 2, 148, 50, 9},
    {kStaticClass, ":", 142, kVis, 52, 148, 3, 9},
    {kStaticClass, "", kTripTransitAlt, kField, 56, 148, 20, 9},
    // Under the year's chart, the moment the panel's places, rise and set are
    // of: the list's.
    {kStaticClass, "", kTripMoment, kVis, 56, 171, 81, 9},
    {kButtonClass, "<", kTripBack, kVis, 1, 184, 14, 11},
    {kButtonClass, "Map", kTripChart, kVis, 16, 184, 16, 11},
    {kButtonClass, "Go", kTripGoto, kVis, 33, 184, 14, 11},
    {kButtonClass, "Log", kTripLog, kVis, 48, 184, 16, 11},
    {kButtonClass, "Lst", kTripListManager, kVis, 66, 184, 14, 11},
    {kButtonClass, "Crit", kTripCriteria, kVis, 81, 184, 16, 11},
    {kButtonClass, "Sli", kTripSlideShow, kVis, 98, 184, 12, 11},
    {kButtonClass, "Tm", kTripTimeView, kVis, 111, 184, 12, 11},
    {kButtonClass, "Clr", kTripEmpty, kVis, 124, 184, 12, 11},
};
const DialogTemplate kTripTemplate{kVazevOzerperFormId, 0, 0, 0, 138, 180, "Observing List", kTripItems,
                                   static_cast<int>(sizeof kTripItems / sizeof kTripItems[0])};

// The buttons set up by TripSetUp and released by TripRelease as a group.
const int kButtons[] = {kTripHelp,  kTripAdd,         kTripDelete,  kTripBack,      kTripChart, kTripGoto,
                        kTripLog,   kTripListManager, kTripCriteria, kTripSlideShow, kTripTimeView,
                        kTripEmpty, kTripImage,       kTripGauge};
const int kFields[] = {kTripName, kTripRa,   kTripDec,      kTripAz,   kTripAlt,      kTripTransitAlt,
                       kTripMag,  kTripConst, kTripKind,    kTripEyepiece, kTripSize, kTripDistance};
// Shown only on displays taller than SY(240). Because kTripTransitAlt is among them, the day and
// year widgets are drawn only there.
const int kLowerRows[] = {kTripDistanceLabel, kTripDistance, kTripEyepieceLabel, kTripEyepiece,
                          140,                141,           142,                kTripTransitAlt,
                          kTripMoment};

// Every control lookup goes through currentFormWnd, so these functions expect the observing list
// to be the current form.
HWND Form() { return currentFormWnd; }

// Truncates toward zero; with +0.5 it rounds positive altitudes (41.6 gives 42), while -3.7 gives
// -3.
int Trunc(double v) { return static_cast<int>(v); }

void ClearObjectInfo() {
  for (int id : {kTripName, kTripRa, kTripDec, kTripAz, kTripAlt, kTripTransitAlt, kTripMag, kTripConst, kTripKind,
                 kTripEyepiece, kTripSize, kTripDistance})
    SetField(id, "");
  // No entry, no difficulty: the gauge would be an empty button.
  ClearVisibilityGauge(kTripGauge);
}

// The object of a record, as the detail panel shows it; the name into name.
void ObjectOfRecord(const SelectionRecord& rec, ObjectRecord* obj, char* name, std::size_t nameSize) {
  // Each category fills obj and name and returns. Other categories fall through to the catalog
  // handling at the end.
  const CivilTime c = ListMoment();
  *obj = ObjectRecord{};
  switch (rec.category) {
    case kCategoryPlanet: {
      BodyData data{};
      const bool placed = ListBodyData(&data, rec.index, c.year, c.month, c.day, c.hour, c.minute, 0);
      // An unplaced body still gets its fields from the zeroed data; FormatObjectInfo then
      // replaces the figures with "-" because shownNoPlace is set.
      if (!placed) {
        shownNoPlace = BodyNotComputedReason(rec.index, c.year, c.month, c.day, c.hour, c.minute, 0);
        if (shownNoPlace == nullptr) shownNoPlace = "not computed";
      }
      obj->ra = static_cast<float>(data.ra);
      obj->dec = static_cast<float>(data.dec);
      obj->size1 = static_cast<float>(data.diameter);
      // For body index 13, size2 holds data.illumination instead of a second diameter.
      obj->size2 = static_cast<float>(rec.index == 13 ? data.illumination : data.diameter);
      obj->magnitude = static_cast<float>(BodyDisplayMagnitude(static_cast<BodyId>(rec.index), &data));
      obj->distance = static_cast<float>(data.distance);
      obj->kind = 27;
      obj->catalog = kCatPlanet;
      obj->number = rec.index;
      // The constellation of the place shown, not of the record's (which
      // may be of another moment).
      obj->constellation =
          placed ? static_cast<int16_t>(GetConstellation(
                       data.ra, data.dec, DateTimeToJD(c.year, c.month, c.day, c.hour, c.minute, 0,
                                                       currentLocation.gmtOffset)))
                 : rec.constellation;
      const char* body = BodyName(rec.index);
      std::snprintf(name, nameSize, "%s", body ? body : rec.label);
      tripperShowsSun = rec.index == 0 ? 1 : 0;
      return;
    }
    case kCategoryMessier:
    case kCategoryCaldwell:
    case kCategoryHerschel:
    case kCategoryBestNgc: {
      int ok = 0;
      // Each of the four catalogs has its own lookup. When the lookup fails, the record's packed
      // fields are unpacked instead.
      if (rec.category == kCategoryMessier) ok = GetMessierRecord(rec.index, obj);
      else if (rec.category == kCategoryCaldwell) ok = GetCaldwellRecord(rec.index, obj);
      else if (rec.category == kCategoryHerschel) ok = GetHerschelRecord(rec.index, obj);
      else ok = GetBestNgcRecord(rec.index, obj);
      if (!ok) UnpackSelectionRecord(obj, &rec);
      // An out-of-range catalog indexes catalogTable at 0, so the prefix lookup stays inside the
      // table.
      const int cat = obj->catalog >= 0 && obj->catalog < kCatalogCount ? obj->catalog : 0;
      std::snprintf(name, nameSize, "%s%d", catalogTable[cat].prefix, obj->number);
      return;
    }
    case kCategoryStar:
      obj->ra = rec.ra;
      obj->dec = rec.dec;
      // Star and comet records keep magnitudes in tenths: 45 becomes 4.5.
      obj->magnitude = rec.magnitude * 0.1f;
      obj->typeCode = rec.typeCode;
      obj->constellation = rec.constellation;
      obj->catalog = kCatBrightStars;
      obj->kind = 30;
      obj->size1 = obj->size2 = 0.1f;
      // The shown star number is the record index plus one.
      obj->number = rec.index + 1;
      std::snprintf(name, nameSize, "%s", rec.label);
      return;
    case kCategoryComet:
      obj->ra = rec.ra;
      obj->dec = rec.dec;
      obj->size1 = rec.size1;
      obj->size2 = rec.size2;
      obj->magnitude = rec.magnitude * 0.1f;
      obj->distance = rec.distance;
      obj->number = rec.index;
      obj->kind = rec.kind;
      obj->catalog = kCatComet;
      obj->constellation = rec.constellation;
      std::snprintf(name, nameSize, "%s", rec.label);
      return;
    default: break;
  }
  // A catalog-0 record has only a place, a constellation and a label, so size, magnitude and kind
  // stay zero.
  if (rec.catalog == 0) {
    obj->ra = rec.ra;
    obj->dec = rec.dec;
    obj->constellation = rec.constellation;
    std::snprintf(name, nameSize, "%s", rec.label);
    return;
  }
  // HIP, HR and Tycho records, and any record ResolveObject cannot resolve, use the unpacked
  // record with both sizes scaled by 100.
  if (rec.catalog == kCatHip || rec.catalog == kCatHr || rec.catalog == kCatTycho ||
      !ResolveObject(rec.catalog, rec.number, obj, nullptr, nullptr, 1, nullptr)) {
    UnpackSelectionRecord(obj, &rec);
    obj->number = rec.number;
    obj->size1 *= 100.0f;
    obj->size2 *= 100.0f;
  }
  const int cat = rec.catalog >= 0 && rec.catalog < kCatalogCount ? rec.catalog : 0;
  // Tycho numbers are split at 100000: 123400567 gives "TYC1234-567-1". Other records with their
  // own name (except HIP and HR) show that name; the rest show prefix plus number.
  if (rec.catalog == kCatTycho)
    std::snprintf(name, nameSize, "TYC%d-%d-1", rec.number / 100000, rec.number % 100000);
  else if (obj->name[0] != '\0' && rec.catalog != kCatHip && rec.catalog != kCatHr)
    std::snprintf(name, nameSize, "%s", obj->name);
  else
    std::snprintf(name, nameSize, "%s%d", catalogTable[cat].prefix, rec.number);
}

void FormatObjectInfo() {
  tripperShowsSun = 0;
  // The row comes from whichever list is shown. An empty list or a missing selection clears the
  // panel.
  int row = GetListSelection(tripperTimeView ? kTripTimeList : kTripList);
  if (row < 0 || row >= selectionListCount) {
    ClearObjectInfo();
    return;
  }
  tripperRecord = selectionListIndexPtr[row];
  if (tripperRecord < 0 || tripperRecord >= selectionRecordCount) {
    ClearObjectInfo();
    return;
  }
  const SelectionRecord& rec = selectionPtr[tripperRecord];
  char name[48];
  shownNoPlace = nullptr;
  ObjectOfRecord(rec, &shownObject, name, sizeof name);
  // The name is cut to 20 characters for the field, whatever the buffer holds.
  name[20] = '\0';
  SetField(kTripName, name);
  // With no place, the Position heading shows the reason instead.
  SetField(kTripPositionLabel, shownNoPlace != nullptr ? shownNoPlace : "Position");
  if (shownNoPlace != nullptr) {
    // A body outside its theory's range at the list's time: no figures, the
    // heading says why.
    for (int id : {kTripRa, kTripDec, kTripAz, kTripAlt, kTripTransitAlt, kTripMag, kTripEyepiece, kTripSize,
                   kTripDistance})
      SetField(id, "-");
    SetField(kTripConst, "");
    ClearVisibilityGauge(kTripGauge);
    Show(Form(), kTripImage, 0);
    currentSelection = tripperRecord;
    return;
  }
  // The image button, when the entry has a picture on hand (not in the time view).
  tripperPictureCatalog = SelectionEntryPicture(rec, tripperPicture, sizeof tripperPicture);
  Show(Form(), kTripImage,
       !tripperTimeView && GetObjectImage(tripperPicture, 0, tripperPictureCatalog) == 1 ? 1 : 0);
  // Meteor shower entries relabel Mag, Eyep, Dist and Size as Start, Max, Zhr and End, and fill
  // them with dates and a rate.
  const bool meteor = rec.catalog == kCatMeteor;
  SetField(kTripMagLabel, meteor ? "Start" : "Mag");
  SetField(kTripEyepieceLabel, meteor ? "Max" : "Eyep");
  SetField(kTripDistanceLabel, meteor ? "Zhr" : "Dist");
  SetField(kTripSizeLabel, meteor ? "End" : rec.kind == 31 ? "Sep." : rec.catalog == kCatComet ? "Period" : "Size");

  const CivilTime c = ListMoment();
  char text[64];
  double ra = shownObject.ra, dec = shownObject.dec, alt = 0, az = 0;
  // A body's, a comet's or a minor planet's place is of date already (and
  // from the site where the corrections ask for it): only turned to the
  // horizon, as the chart does.
  const int mode = PlaceIsOfDate(shownObject.catalog, shownObject.kind) ? -1 : prefs.correctionMode;
  ApparentAltAz(shownObject.ra, shownObject.dec, &ra, &dec, &alt, &az, mode, c.year, c.month, c.day, c.hour,
                c.minute, 0);
  SetField(kTripRa, HMSToStr(text, sizeof text, ra));
  SetField(kTripDec, DegToStr(text, sizeof text, dec));
  SetField(kTripAz, DegToStr(text, sizeof text, az));
  SetField(kTripAlt, DegToStr(text, sizeof text, alt));

  double rise = 0, transit = 0, set = 0;
  // A body's events from its place of the list's moment (the record's may be
  // of another).
  const bool body = rec.category == kCategoryPlanet;
  QuickRiseSet(c.year, c.month, c.day, 0, 0, currentLocation.longitude, currentLocation.gmtOffset,
               currentLocation.height, GetHorizonDeg(), body ? shownObject.ra : rec.ra,
               body ? shownObject.dec : rec.dec, &rise, &transit, &set);
  // Transit hours become whole seconds for the sidereal time: 21.5 h gives 77400 s, which is
  // 21:30:00.
  const int transitSeconds = static_cast<int>(transit * 3600.0);
  const double lst = LocalSiderealTime(c.year, c.month, c.day, transitSeconds / 3600, transitSeconds / 60 % 60,
                                       transitSeconds % 60, currentLocation.longitude, currentLocation.gmtOffset);
  double transitAlt = AltitudeFromEQ(lst, shownObject.ra, shownObject.dec, currentLocation.latitude);
  bool transitPlaced = true;
  // The first pass places the body at the first transit and finds the transit again from that
  // place. The second pass places it at the refined time. A refined transit outside 0 to 24 h
  // keeps the earlier time. If either pass cannot place the body, the transit altitude shows "-".
  if (rec.category == kCategoryPlanet) {
    // A body moves (the Moon some degrees a day, so the transit of its place
    // at the list's moment can be most of an hour off): the transit found
    // again from its own place at the first one, and its altitude from its
    // place there; none when the transit falls past the end of its theory.
    BodyData atTransit{};
    int seconds = transitSeconds;
    for (int pass = 0; pass < 2; ++pass) {
      transitPlaced = ListBodyData(&atTransit, rec.index, c.year, c.month, c.day, seconds / 3600, seconds / 60 % 60,
                                   seconds % 60);
      if (!transitPlaced || pass == 1) break;
      double again = 0, riseAgain = 0, setAgain = 0;
      QuickRiseSet(c.year, c.month, c.day, 0, 0, currentLocation.longitude, currentLocation.gmtOffset,
                   currentLocation.height, GetHorizonDeg(), atTransit.ra, atTransit.dec, &riseAgain, &again, &setAgain);
      if (again >= 0.0 && again < 24.0) seconds = static_cast<int>(again * 3600.0);
    }
    double tRa = 0, tDec = 0, tAz = 0;
    if (transitPlaced)
      ApparentAltAz(atTransit.ra, atTransit.dec, &tRa, &tDec, &transitAlt, &tAz, -1, c.year, c.month, c.day,
                    seconds / 3600, seconds / 60 % 60, seconds % 60);
  }
  // Rounds to whole degrees through Trunc(x + 0.5).
  if (transitPlaced)
    std::snprintf(text, sizeof text, "%d\xB0", Trunc(transitAlt + 0.5));
  else
    std::snprintf(text, sizeof text, "-");
  SetField(kTripTransitAlt, text);
  // The widgets draw only in the plain view and only when the lower rows are visible. The year
  // chart uses the record's place, not shownObject's.
  if (!tripperTimeView && IsWindowVisible(GetDlgItem(Form(), kTripTransitAlt))) {
    Rectangle day{}, year{};
    TripperWidgetAreas(&day, &year);
    // The widgets clear their areas with the fore colour: the form's own
    // background, so that their hour and month letters show by day.
    const ColorRef fore = SetForeColor(GetBackColor());
    DrawDayTimeBar(day.x, day.y, day.width, day.height, static_cast<float>(c.hour + c.minute / 60.0),
                   static_cast<float>(rise), static_cast<float>(transit), static_cast<float>(set));
    DrawYearVisibilityChart(year.x, year.y, year.width, year.height, c.year, c.month, c.day, rec.ra, rec.dec);
    SetForeColor(fore);
  }

  char number[kFormatDoubleSize];
  FormatDouble(number, sizeof number, shownObject.magnitude, 1);
  SetField(kTripMag, number);
  if (shownObject.constellation >= 0 && shownObject.constellation < kConstellationCount)
    SetField(kTripConst, constellationTable[shownObject.constellation].abbr);
  else
    SetField(kTripConst, "");
  SetField(kTripKind, rec.kind >= 0 && rec.kind < kObjectKindCount ? objectKindTable[rec.kind].code : "");

  float visibility = 0;
  // Shower dates go to the Mag, Eyep and Size fields. The gauge value comes from activityClass: 1
  // gives 3, 3 gives 1.5, 4 gives 1, any other gives 2.
  if (meteor) {
    if (rec.number >= 0 && rec.number < kMeteorShowerCount) {
      const MeteorShowerEntry& m = meteorShowerTable[rec.number];
      FormatShowerDate(text, m.startDay, m.startMonth);
      SetField(kTripMag, text);
      FormatShowerDate(text, m.peakDay, m.peakMonth);
      SetField(kTripEyepiece, text);
      FormatShowerDate(text, m.endDay, m.endMonth);
      SetField(kTripSize, text);
      visibility = m.activityClass == 1 ? 3.0f : m.activityClass == 3 ? 1.5f : m.activityClass == 4 ? 1.0f : 2.0f;
    }
  } else {
    double s1 = shownObject.size1, s2 = shownObject.size2;
    // SAO doubles use size1/60 as both sizes; comets use size1 as their second size.
    if (rec.catalog == kCatSaoDouble) s1 = s2 = shownObject.size1 / 60.0;
    if (rec.catalog == kCatComet) s2 = shownObject.size1;
    int magnification = 0;
    double margin = 0;
    ObjectVisibility(GetApertureMm(), GetFocalLengthMm(), GetSkyConditionValue(), shownObject.magnitude, s1, s2,
                     &magnification, &margin);
    float focal = 0;
    FindEyepieceForMagnification(magnification, nullptr, &focal, nullptr, 0);
    if (focal > 0)
      std::snprintf(text, sizeof text, "%dmm", static_cast<int>(focal));
    else
      std::snprintf(text, sizeof text, "None");
    visibility = static_cast<float>(margin);
    // An eyepiece is shown only when the object is brighter than the aperture's limit and the
    // margin is positive. Otherwise the field reads "None" and the gauge falls to 0.
    if (shownObject.magnitude < TelescopeLimitForAperture(GetApertureMm()) && margin > 0) {
      SetField(kTripEyepiece, text);
    } else {
      SetField(kTripEyepiece, "None");
      visibility = 0;
    }
    if (rec.catalog == kCatSaoDouble) {
      FormatDouble(number, sizeof number, rec.size1, 1);
      std::snprintf(text, sizeof text, "%s''", number);
    } else if (rec.catalog == kCatComet) {
      FormatCometPeriod(text, rec.size2, shownObject.magnitude);
    } else {
      FormatTripperSize(text, shownObject.size1, shownObject.size2, rec.kind == 27);
    }
    SetField(kTripSize, text);
  }
  Show(Form(), kTripGauge, 1);
  // However bright, an object under the horizon cannot be seen then.
  if (alt < 0 && !meteor)
    DrawBelowHorizonGauge(kTripGauge);
  else
    DrawVisibilityGauge(kTripGauge, visibility);
  currentSelection = tripperRecord;
  if (meteor) {
    std::snprintf(text, sizeof text, "%d",
                  rec.number >= 0 && rec.number < kMeteorShowerCount ? meteorShowerTable[rec.number].zhr : 0);
    SetField(kTripDistance, text);
  } else {
    char distance[kDistanceTextSize];
    FormatObjectDistance(&shownObject, distance);
    SetField(kTripDistance, distance);
  }
}

// Why the list has no entry to show, cut into the lines of a list as wide as
// the one shown (the plain list is narrow): its rows.
std::vector<std::string> emptyListLines;

// Fills emptyListLines only when the list has no rows. The reason is wrapped greedily to the
// list's width minus SX(6). A single word wider than that still gets a line of its own. Category 4
// gives "No Galaxy in the observing list."
void SetEmptyListLines(int listId) {
  emptyListLines.clear();
  if (selectionListCount > 0) return;
  char reason[96];
  if (selectionRecordCount <= 0 && tripperSearchFoundNothing)
    std::snprintf(reason, sizeof reason, "No object matches the criteria.");
  else if (selectionRecordCount <= 0 || selectionCategory <= 0 || selectionCategory > 6)
    std::snprintf(reason, sizeof reason, "The observing list is empty: add objects from the chart or the Finder.");
  else
    std::snprintf(reason, sizeof reason, "No %s in the observing list.", kCategoryRows[selectionCategory]);
  Rectangle bounds{};
  GetObjectBounds(Form(), listId, &bounds);
  const int room = bounds.width - SX(6);
  std::string line;
  for (const char* word = reason; *word != '\0';) {
    const char* end = std::strchr(word, ' ');
    if (end == nullptr) end = word + std::strlen(word);
    const std::string next = line.empty() ? std::string(word, end) : line + " " + std::string(word, end);
    if (!line.empty() && CharsWidth(next.c_str(), static_cast<int>(next.size())) > room) {
      emptyListLines.push_back(line);
      line.assign(word, end);
    } else {
      line = next;
    }
    // Steps over one space after each word, or stops at the string's end.
    word = *end == ' ' ? end + 1 : end;
  }
  if (!line.empty()) emptyListLines.push_back(line);
}

// A row of the reason the list is empty; false when the list has entries.
bool DrawEmptyListLine(int16_t row, const Rectangle* bounds) {
  // With an empty list it answers true for every row, so the row drawers draw nothing else even
  // past the reason's lines.
  if (selectionListCount > 0 || bounds == nullptr) return false;
  if (row >= 0 && row < static_cast<int>(emptyListLines.size())) {
    const std::string& line = emptyListLines[static_cast<size_t>(row)];
    DrawTextPlain(line.c_str(), static_cast<int>(line.size()), bounds->x + SX(2), bounds->y);
  }
  return true;
}

void ShowLists() {
  HWND form = Form();
  HWND plain = GetDlgItem(form, kTripList);
  HWND time = GetDlgItem(form, kTripTimeList);
  SetEmptyListLines(tripperTimeView ? kTripTimeList : kTripList);
  // An empty list shows the reason in its rows.
  const int rows = selectionListCount > 0 ? selectionListCount : static_cast<int>(emptyListLines.size());
  if (tripperTimeView) {
    SetListChoices(time, nullptr, rows);
    // The rows of an empty list are its reason: none is chosen.
    SetListSelection(kTripTimeList, selectionListCount > 0 ? currentSelection : -1);
    // The time view sets both lists' selection, so Del, which reads the plain list, stays in step.
    SetListSelection(kTripList, selectionListCount > 0 ? currentSelection : -1);
    Show(form, kTripList, 0);
    Show(form, kTripTimeList, 1);
    FormatObjectInfo();
  } else {
    SetListChoices(plain, nullptr, rows);
    SetListSelection(kTripList, selectionListCount > 0 ? currentSelection : -1);
    Show(form, kTripTimeList, 0);
    Show(form, kTripList, 1);
    FormatObjectInfo();
  }
}

// The list's Sun, Moon, planets and comets where the sky has them at the
// list's moment, and the moment under the panel.
void PlaceListAtItsMoment() {
  const CivilTime m = ListMoment();
  // The chart is invalidated only when RefreshSelectionPositions reports that places were worked
  // out again.
  if (RefreshSelectionPositions(m.year, m.month, m.day, m.hour, m.minute)) InvalidateSelectionOnChart();
  char text[kFootTimeSize];
  FormatFootTime(text, sizeof text, m, true);
  SetField(kTripMoment, text);
}

void VazevOzerperRefresh() {
  PlaceListAtItsMoment();
  // A pending chosen object is added once and then cleared, so the next refresh does not add it
  // again.
  if (IsObjectSelected()) {
    // A choice that found no object leaves an empty record (catalog "None",
    // number 0): that is no entry for the list.
    ObjectRecord chosen{};
    GetSelectedObject(&chosen, nullptr);
    if (chosen.catalog != kCatNone || chosen.name[0] != '\0') AddSelectedObjectToList();
    ClearSelectedObject();
  }
  tripperRecord = 0;
  // An out-of-range category falls back to 0, "All".
  if (selectionCategory < 0 || selectionCategory > 6) selectionCategory = 0;
  SetPopupList(kTripCategoryTrigger, kTripCategoryList, selectionCategory);
  if (selectionPtr != nullptr && selectionRecordCount >= 0)
    selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
  else
    selectionListCount = 0;
  // A selection outside the filtered rows is looked up again; category 0 and a failed lookup both
  // end at row 0.
  if (currentSelection < 0 || currentSelection >= selectionListCount)
    currentSelection = selectionCategory != 0 ? FindInSelection(currentSelection) : 0;
  if (currentSelection < 0) currentSelection = 0;
  ShowLists();
}

// With nothing chosen in the sort popup, the stored order is used. The list is refreshed after
// sorting, and the stored order is returned.
int SortTripperList() {
  const int order = GetListSelection(kTripSortList);
  SortTripperByOrder(order < 0 ? tripperSortOrder : order);
  VazevOzerperRefresh();
  return tripperSortOrder;
}

void VazevOzerperInit() {
  tripperMaxItems = GetMaxSelectedItems();
  if (selectionServices.invalidateChartList) {
  }
  HWND form = Form();
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  // Displays taller than SY(240) show the lower rows; shorter ones hide them together with the
  // widgets.
  const bool tall = height > SY(240);
  for (int id : kLowerRows) Show(form, id, tall ? 1 : 0);
  Show(form, kTripImage, 0);
  // The image button stays hidden until FormatObjectInfo decides. SortTripperList refreshes again
  // after the first refresh.
  VazevOzerperRefresh();
  SortTripperList();
}

void DrawTripperRow(int16_t row, const Rectangle* bounds, int /*selected*/) {
  if (DrawEmptyListLine(row, bounds)) return;
  if (bounds == nullptr || row < 0 || row >= selectionListCount || selectionListPtr == nullptr) return;
  const SelectionRecord& rec = *selectionListPtr[row];
  // Kind-30 records draw as stars from their packed magnitude; HR records show their star name
  // instead of the label.
  if (rec.kind == 30)
    DrawStar(nullptr, 4, rec.magnitude >> 4, rec.typeCode, bounds->x + SX(5), bounds->y + SY(6));
  else
    DrawObjectSymbol(rec.kind, rec.number, bounds->x + SX(8), bounds->y + SX(8));
  if (rec.catalog == kCatHr)
    DrawStarName(rec.number, bounds->x + SX(18), bounds->y, 0);
  else
    DrawTextPlain(rec.label, static_cast<int>(std::strlen(rec.label)), bounds->x + SX(18), bounds->y);
}

ColorRef ColourOf(int part) {
  // In night mode the bands take the night red level, so they match the page's text.
  const RgbColor rgb = TimeViewColor(part, prefs.nightMode != 0 ? GetNightRedLevel() : 0);
  return RgbToColorRef(&rgb);
}

void FillBand(double fromHour, double hours, double axisStart, double pxPerHour, const Rectangle& row, int corner) {
  // Hours become pixels from the axis start. With 10 pixels an hour and the axis starting at 10 h,
  // a band from 20 h starts 100 pixels in. corner trims the band's height by corner pixels and
  // rounds its ends.
  const int x = row.x + static_cast<int>((fromHour - axisStart) * pxPerHour);
  const Rectangle r{x, row.y + corner / 2, static_cast<int>(hours * pxPerHour), row.height - corner};
  FillRectangle(&r, corner);
}

}  // namespace

void DrawTripperTimeRow(int16_t row, const Rectangle* bounds, int /*selected*/) {
  if (DrawEmptyListLine(row, bounds)) return;
  if (bounds == nullptr || row < 0 || row >= selectionListCount || selectionListPtr == nullptr) return;
  const SelectionRecord& rec = *selectionListPtr[row];
  const CivilTime c = ListMoment();
  const int w = bounds->width, h = bounds->height;
  const double pxPerHour = w / 24.0;
  // The axis spans 24 hours with the list's moment in the middle; a list moment of 22:00 starts it
  // at 10 h.
  const double axisStart = c.hour + c.minute / 60.0 - 12.0;
  double rise = 0, transit = 0, set = 0, dusk = 0;
  SunRiseSet(c.year, c.month, c.day, &rise, &transit, &set, &dusk);
  const ColorRef saved = SetForeColor(ColourOf(kTimeTwilight));
  // Night runs from sunset to the next sunrise: set 19 and rise 6 give 11 hours from 19 to 30. A
  // copy shifted back 24 hours covers the part that falls before the axis start.
  const double night = 24.0 - set + rise;
  FillBand(set, night, axisStart, pxPerHour, *bounds, 0);
  FillBand(set - 24.0, night, axisStart, pxPerHour, *bounds, 0);
  // A dusk of 23.99 h or later draws no dark band.
  if (dusk < 23.99) {
    double start = dusk < rise ? dusk + 24.0 : dusk;
    const double dark = (24.0 - dusk + rise) - (dusk - set);
    SetForeColor(ColourOf(kTimeDark));
    FillBand(start, dark, axisStart, pxPerHour, *bounds, 0);
    FillBand(start - 24.0, dark, axisStart, pxPerHour, *bounds, 0);
  }
  double oRise = 0, oTransit = 0, oSet = 0;
  QuickRiseSet(c.year, c.month, c.day, 0, 0, currentLocation.longitude, currentLocation.gmtOffset,
               currentLocation.height, GetHorizonDeg(), rec.ra, rec.dec, &oRise, &oTransit, &oSet);
  // A set before the rise belongs to the next day: rise 20 and set 4 make a bar from 20 to 28.
  if (oSet < oRise) oSet += 24.0;
  SetForeColor(ColourOf(kTimeBar));
  std::vector<double> starts;
  // Bars shorter than 23.5 hours are drawn twice, the copy a day later or earlier depending on
  // whether the first starts left of the axis. Longer spans fill the whole row, and the name's
  // centre falls at the axis middle.
  if (oSet - oRise < 23.5) {
    FillBand(oRise, oSet - oRise, axisStart, pxPerHour, Rectangle{bounds->x, bounds->y + 1, w, h - 2}, h / 2);
    starts.push_back(oRise);
    const double other = (oRise - axisStart) * pxPerHour < 0 ? oRise + 24.0 : oRise - 24.0;
    FillBand(other, oSet - oRise, axisStart, pxPerHour, Rectangle{bounds->x, bounds->y + 1, w, h - 2}, h / 2);
    starts.push_back(other);
  } else {
    FillRectangle(bounds, 0);
    starts.push_back(axisStart);
    oSet = oRise + 24.0;
  }
  SetForeColor(ColourOf(kTimeGrid));
  // The grid lines run 20 pixels past the row's width.
  DrawLine(bounds->x, bounds->y, bounds->x + w + 20, bounds->y);
  DrawLine(bounds->x, bounds->y + h - 1, bounds->x + w + 20, bounds->y + h - 1);
  SetForeColor(saved);
  // The name once, on the copy of the bar nearest the row's middle (the other
  // copy is the same night wrapped round the axis), whole inside the row.
  int mid = bounds->x + w / 2;
  // nearest holds the distance from the row's centre of the best bar so far, and mid holds that
  // bar's centre.
  int nearest = -1;
  for (double s : starts) {
    const int m = bounds->x + static_cast<int>((s - axisStart + (oSet - oRise) / 2) * pxPerHour);
    if (nearest < 0 || std::abs(m - (bounds->x + w / 2)) < nearest) {
      nearest = std::abs(m - (bounds->x + w / 2));
      mid = m;
    }
  }
  // The name in the page's text colour on the bar's colour, on every row:
  // the chosen row's light text would vanish on the day's light bar, and the
  // night's text level is the bar's own.
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  const ColorRef oldText = SetTextColor(dc, GetForeColor());
  const ColorRef oldBack = SetBkColor(dc, ColourOf(kTimeBar));
  const BkMode oldMode = SetBkMode(dc, BkMode::Opaque);
  if (rec.catalog == kCatHr) {
    DrawStarName(rec.number, mid, bounds->y + h / 8, 1);
  } else {
    const int length = static_cast<int>(std::strlen(rec.label));
    const int previousFont = GetCurrentFontId();
    // The standard font is swapped for the small one while the name is measured and drawn, then
    // restored.
    if (previousFont == fontStd) SetDrawFont(fontSmall);
    const int width = CharsWidth(rec.label, length);
    // The name is kept whole inside the row: centred on mid, but never past the right edge and
    // never left of the row's start.
    const int left = std::max(bounds->x, std::min(mid - width / 2, bounds->x + w - width));
    DrawChars(rec.label, length, left, bounds->y + h / 8);
    if (previousFont == fontStd) SetDrawFont(previousFont);
  }
  SetBkMode(dc, oldMode);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
}

namespace {

// The chart shows the program's moment: a moment of the list's own stays the
// list's, and the object is shown (and asked about) at the chart's.
void ShowObjectOnChart() {
  // The altitude check uses the program's moment, not the list's. CentreChartOn may change
  // currentSelection, so it is restored.
  const CivilTime c = ProgramMoment();
  const int32_t kept = currentSelection;
  CentreChartOn(&shownObject);
  currentSelection = kept;
  const double lst = LocalSiderealTime(c.year, c.month, c.day, c.hour, c.minute, 0, currentLocation.longitude,
                                       currentLocation.gmtOffset);
  // For chart types other than 2 and 4, an object below the horizon asks first. A yes switches to
  // type 2; a no stays on the list.
  if (prefs.chartType != 2 && prefs.chartType != 4 &&
      AltitudeFromEQ(lst, shownObject.ra, shownObject.dec, currentLocation.latitude) < 0) {
    if (!AskYesNo("This object is below horizon and will not be displayed in your current chart.\n\n",
                  "Do you want to change your chart to see it?"))
      return;
    prefs.chartType = 2;
    UpdateChartClock(1);
    InvalidateChartList();
  }
  SwitchToForm(kSkyChartFormId);
}

void GotoSelectedObject() {
  // Altitude comes from the device's clock, not the list's moment, and GoTo needs more than 2
  // degrees.
  const double alt = AltitudeNowByDeviceClock(shownObject.ra, shownObject.dec);
  if (alt > 2.0) {
    if (tripperShowsSun == 1 || IsSunObject(&shownObject))
      ShowAlert("Sorry, GoTo to Sun is disable.", "");
    else
      GotoScope(shownObject.ra, shownObject.dec, PlaceIsOfDate(shownObject.catalog, shownObject.kind) ? -1 : 3,
                &shownObject);
  } else {
    ShowAlert("This object is below the horizon", "");
  }
}

// Visible children repaint at once over the erased area. The form is bound again afterwards so
// that later drawing goes to it.
void EraseForm(HWND form) {
  BindFormAsDrawTarget(form);
  Dc* dc = GetDrawDC();
  if (dc != nullptr) EraseBelowTitle(dc);
  // A control that stays shown is not painted again on its own: the buttons,
  // labels and fields on the cleared area paint again at once.
  for (HWND child : ChildrenOf(form)) {
    if (!IsWindowVisible(child)) continue;
    InvalidateRect(child, nullptr, true);
    UpdateWindow(child);
  }
  BindFormAsDrawTarget(form);
}

void PaintCycleEnd(HWND form) {
  // The screen is saved only when UnderlineOpenForm reports true.
  if (UnderlineOpenForm(form)) SaveScreen();
}

// The time view shows the list's day from its midnight (the axis runs from
// noon to noon); leaving it gives the list the moment it had before, unless
// it has taken another since.
struct TimeViewMoment {
  // before is the list's moment on entering the time view, midnight is before with hour and minute
  // set to 0, and beforeOwn records whether the list had a moment of its own.
  CivilTime before, midnight;
  bool beforeOwn = false;
} timeViewMoment;

void TimeViewTakesMidnight() {
  TimeViewMoment& t = timeViewMoment;
  t.before = ListMoment();
  t.beforeOwn = ListMomentIsOwn();
  t.midnight = t.before;
  t.midnight.hour = t.midnight.minute = 0;
  SetListMoment(t.midnight);
}

void TimeViewGivesMomentBack() {
  const TimeViewMoment& t = timeViewMoment;
  const CivilTime now = ListMoment();
  // The moment is handed back only if the list still holds exactly that midnight as its own. A
  // moment changed to 03:00 inside the view stays.
  if (!ListMomentIsOwn() || now.year != t.midnight.year || now.month != t.midnight.month ||
      now.day != t.midnight.day || now.hour != 0 || now.minute != 0)
    return;
  if (t.beforeOwn)
    SetListMoment(t.before);
  else
    ListMomentFollowsProgram();
}

// The lists show whole rows only: the part of a row below the last whole one
// would be cut by the lists' foot (the Add and Del buttons leave no room for
// one more).
void FitListsToRows(HWND form) {
  for (int id : {kTripList, kTripTimeList}) FitListToRows(form, id);
}

void TripSetUp(HWND form) {
  for (int id : kButtons) InitButton(form, id, -1, 0, 0);
  for (int id : kFields) InitLabel(form, id, 1);
  // The category popup gets 7 rows and the sort popup 6, matching the tables; both are added from
  // last to first. The sort popup then shows the stored order.
  for (int id : {145, 146}) InitFontLabel(form, id);
  for (int i = 6; i >= 0; --i) AddListItem(form, kTripCategoryList, kCategoryRows[i]);
  InitPopup(form, kTripCategoryTrigger, kTripCategoryList, -1, 7, 0);
  for (int i = 5; i >= 0; --i) AddListItem(form, kTripSortList, kSortRows[i]);
  InitPopup(form, kTripSortTrigger, kTripSortList, -1, 6, 0);
  SetPopupList(kTripSortTrigger, kTripSortList, GetTripperSortOrder());
  InitList(form, kTripList, 0, -1, 1);
  InitList(form, kTripTimeList, 0, -1, 1);
  FitListsToRows(form);
}

void TripLayout(HWND form, int width, int height) {
  // The template is a pixel or two wider than the screen: the controls on the
  // right keep to the screen's own edge.
  int screenWidth = 0, screenHeight = 0;
  GetDisplayExtent(&screenWidth, &screenHeight);
  // The width is clamped to the display before the delta is taken. The plain list grows only in
  // height; the time list grows in both directions.
  if (screenWidth > 0) width = std::min(width, screenWidth);
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  MoveObject(form, kTripHelp, dx, 0, 0, 0);
  MoveObject(form, kTripList, 0, 0, 0, dy);
  MoveObject(form, kTripTimeList, 0, 0, dx, dy);
  for (int id : {kTripBack, kTripChart, kTripGoto, kTripLog}) MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kTripListManager, kTripEmpty, kTripCriteria, kTripSlideShow, kTripTimeView})
    MoveObject(form, id, dx, dy, 0, 0);
  FitListsToRows(form);
}

void TripRelease(HWND form) {
  for (int id : kButtons) ReleaseControl(form, id);
  for (int id : kFields) ReleaseControl(form, id);
  // Releases the controls that are in neither kButtons nor kFields, then marks the form for a full
  // redraw.
  for (int id : {static_cast<int>(kTripTitle), static_cast<int>(kTripCategoryTrigger), static_cast<int>(kTripSortTrigger), static_cast<int>(kTripList), static_cast<int>(kTripTimeList), 145, 146})
    ReleaseControl(form, id);
  tripRedraw = 1;
}

bool TripCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  // A title tap acts as Back.
  if (id == cmdTitleTap) id = kTripBack;
  // List notifications erase the form before handling and always count as handled. Other ids
  // return false when VazevOzerperHandleControl gives 0, which leaves them to the form machinery.
  if (listId != 0) {
    EraseForm(form);
    VazevOzerperHandleControl(listId);
    PaintCycleEnd(form);
    return true;
  }
  BindFormAsDrawTarget(form);
  if (!VazevOzerperHandleControl(id)) return false;
  PaintCycleEnd(form);
  return true;
}

const FormListRows kTripRows[] = {{kTripList, DrawTripperRow}, {kTripTimeList, DrawTripperTimeRow}};

const FormDesc kTripperForm{
    .formId = kVazevOzerperFormId,
    .dialog = &kTripTemplate,
    .titleId = kTripTitle,
    .title = "Observing List",
    .redraw = &tripRedraw,
    .activate = &tripActivate,
    .setUp = TripSetUp,
    .layout = TripLayout,
    .history = true,
    .draw = VazevOzerperInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .ownBackground = true,
    .done = FormDone::kCommand,
    .command = TripCommand,
    .listRows = kTripRows,
    .release = TripRelease,
    // The entries' places, rise and set at the list's moment and the program's
    // place, turned with the program's correction.
    .shows = kShowsProgramState,
    .refresh = [](bool changed) {
      // The list's moment is refreshed first; any change of program state also drops the
      // worked-out places.
      ListMomentRefresh(changed);
      // Places of another place, Delta T or site height: worked out again.
      if (changed) ForgetSelectionPositions();
    },
};

}  // namespace

void RegisterVazevOzerperForm() { RegisterForm(kTripperForm); }

void TripperWidgetAreas(Rectangle* dayBar, Rectangle* yearChart) {
  // The day's bar beside "Rise & Set" (its 24 hours at a whole number of
  // pixels each, its last "0h" included, end short of the screen's edge), the
  // year's chart under "Alt at Transit", both above the bottom row.
  HWND form = Form();
  auto rowOf = [form](int id) {
    Rectangle r{0, 0, 0, 0};
    GetObjectBounds(form, id, &r);
    // Bounds are converted from screen to client coordinates of the form, where the widgets draw.
    if (form != nullptr) {
      const Point p = ScreenToClient(form, Point{r.x, r.y});
      r.x = p.x;
      r.y = p.y;
    }
    return r;
  };
  const Rectangle riseSet = rowOf(140), transit = rowOf(141);
  // Both widgets start at SX(97). The day bar sits on the "Rise & Set" row, and the year chart
  // sits SY(5) below the "Alt at Transit" row.
  if (dayBar) *dayBar = Rectangle{SX(97), riseSet.y, SX(120), SY(18)};
  if (yearChart) *yearChart = Rectangle{SX(97), transit.y + transit.height + SY(5), SX(140), SY(15)};
}

int GetTripperSortOrder() { return tripperSortOrder; }

void TripperSortOrderTransit() {
  // Only sets the state; the next sort and refresh apply it.
  tripperSortOrder = 3;
  tripperTimeView = 1;
}

void SortTripperByOrder(int order) {
  tripperSortOrder = order;
  if (selectionListCount < 1 || order < 0 || order > 5 || selectionPtr == nullptr) return;
  // Order 0 stable-sorts all records by category, then sorts by catalog every record after the
  // leading run of categories 1 to 3 (only when at least two remain). The filtered rows are
  // rebuilt from the new order.
  if (order == 0) {
    const int count = selectionRecordCount;
    std::stable_sort(selectionPtr, selectionPtr + count, [](const SelectionRecord& a, const SelectionRecord& b) {
      return CompareSelectionByCategory(&a, &b) < 0;
    });
    int lead = 0;
    while (lead < count && selectionPtr[lead].category >= 1 && selectionPtr[lead].category <= 3) ++lead;
    if (count - lead >= 2)
      std::stable_sort(selectionPtr + lead, selectionPtr + count, [](const SelectionRecord& a, const SelectionRecord& b) {
        return CompareSelectionByCatalog(&a, &b) < 0;
      });
    selectionListCount = SetKindFilter(selectionCategory, selectionPtr, count);
    return;
  }
  // Slot 0 is never used, since order 0 returns above.
  static const SelectionCompare kOrders[] = {nullptr, CompareSelectionByMagnitude, CompareSelectionBySize,
                                             CompareSelectionByNightTime, CompareSelectionByRa,
                                             CompareSelectionByAltitude};
  SortSelectionWith(kOrders[order]);
}

// Returns 1 for a handled id and 0 for an unknown one; the slide show returns
// StartImageSlideShow's result.
int VazevOzerperHandleControl(int id) {
  HWND form = Form();
  switch (id) {
    case kTripBack:
      ClearSelectedObject();
      GoBackForm();
      return 1;
    case kTripCriteria:
      ClearSelectedObject();
      // The list's history entry is popped before switching to the criteria form.
      PopFormHistory();
      SwitchToForm(kSelectionCriteriaFormId);
      return 1;
    case kTripChart:
      ClearSelectedObject();
      ShowObjectOnChart();
      return 1;
    case kTripGoto: GotoSelectedObject(); return 1;
    case kTripHelp:
      ShowAlert("\x95 Use Filter to display only one type of object.\n\x95 Use Up and Down PDA keys to browse the "
                "list.\n\x95 Use Add and Del to adjust the list,\n\x95 Use List to import several objects,",
                "\x95 Tap on the underlined field or image to get local help.");
      return 1;
    case kTripSortList: SortTripperList(); return 1;
    case kTripSlideShow: {
      // The show starts at the entry chosen here; the list's own entry stays.
      const int kept = currentSelection;
      // The show starts at the row chosen here; currentSelection is restored after the modal view
      // returns.
      currentSelection = GetListSelection(tripperTimeView ? kTripTimeList : kTripList);
      const int more = StartImageSlideShow(10);
      currentSelection = kept;
      return more;
    }
    case kTripImage:
      if (tripperPicture[0] != '\0') ShowObjectImage(tripperPicture, 0, 0, 160, 160, 1, 0, tripperPictureCatalog);
      return 1;
    case kTripLog: {
      // A new log of the chosen row: the log reads the current entry as a row of the shown list.
      const int row = GetListSelection(tripperTimeView ? kTripTimeList : kTripList);
      if (row >= 0 && row < selectionListCount) currentSelection = row;
      if (formServices.openNewObserverLog) formServices.openNewObserverLog();
      return 1;
    }
    case kTripCategoryList: {
      const int tab = GetListSelection(kTripCategoryList);
      // The filter is redone only when the category changes, but the form is refreshed either way.
      if (tab >= 0 && tab != selectionCategory) {
        selectionCategory = tab;
        selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
        currentSelection = FindInSelection(currentSelection);
        if (currentSelection < 0) currentSelection = 0;
      }
      VazevOzerperRefresh();
      return 1;
    }
    case kTripList:
    case kTripTimeList: {
      // The rows of an empty list are its reason, not entries to choose.
      if (selectionListCount <= 0) {
        SetListSelection(id, -1);
        return 1;
      }
      const int row = GetListSelection(id);
      // The other list mirrors the row, so switching views keeps the same entry.
      SetListSelection(id == kTripList ? kTripTimeList : kTripList, row);
      FormatObjectInfo();
      return 1;
    }
    case kTripAdd: OpenFinder(kVazevOzerperFormId, -1); return 1;
    case kTripDelete: {
      const int row = GetListSelection(kTripList);
      // Del reads the plain list in both views; the two lists are kept in step. The row goes
      // through selectionListIndexPtr to its record.
      if (row < 0 || row >= tripperMaxItems || row >= selectionListCount) return 1;
      const int record = selectionListIndexPtr[row];
      if (record < 0) return 1;
      ClearSelectedObject();
      RemoveSelectionItem(record);
      selectionEditedByUser = true;
      InvalidateSelectionOnChart();
      VazevOzerperRefresh();
      return 1;
    }
    case kTripTimeView:
      if (!tripperTimeView) {
        TimeViewTakesMidnight();
        tripperTimeView = 1;
      } else {
        TimeViewGivesMomentBack();
        tripperTimeView = 0;
      }
      // Both lists are hidden before the erase, so neither paints over it; ShowLists then shows
      // the right one.
      Show(form, kTripList, 0);
      Show(form, kTripTimeList, 0);
      EraseForm(form);
      VazevOzerperRefresh();
      return 1;
    case kTripEmpty:
      // The whole list in one tap: the user says so first.
      if (selectionListCount > 0 && AskYesNo("Clear the observing list?", "Every object of the list is removed."))
        return 1;
      // Clearing zeroes both counts and the category, marks the first record's number -1, and
      // switches to this form again so it rebuilds empty.
      ClearSelectedObject();
      tripperSearchFoundNothing = false;
      selectionEditedByUser = false;
      selectionCategory = 0;
      selectionListCount = 0;
      selectionRecordCount = 0;
      if (selectionPtr != nullptr) selectionPtr[0].number = -1;
      InvalidateSelectionOnChart();
      PopFormHistory();
      SwitchToForm(kVazevOzerperFormId);
      return 1;
    case kTripListManager: SwitchToForm(kListManagerFormId); return 1;
    default: return 0;
  }
}

// Planets show only the first size. Output is bounded by kTripTextSize.
void FormatTripperSize(char* out, float size1, float size2, int planet) {
  char first[kAngleTextSize], second[kAngleTextSize];
  ArcMinutesToStr(first, sizeof first, size1);
  if (planet) {
    std::snprintf(out, kTripTextSize, "%s", first);
    return;
  }
  ArcMinutesToStr(second, sizeof second, size2);
  std::snprintf(out, kTripTextSize, "%sx%s", first, second);
}

// The period is kept in tenths of a year: 76 gives "7.6 years". A zero period, or a magnitude of
// 1000 or more, gives "-".
void FormatCometPeriod(char* out, int size2Tenths, float magnitude) {
  if (size2Tenths != 0 && magnitude < 1000.0f)
    std::snprintf(out, kTripTextSize, "%d.%d years", size2Tenths / 10, size2Tenths % 10);
  else
    std::snprintf(out, kTripTextSize, "-");
}

// Day 5 of month 8 gives "05-Aug". A day below 1 or a month outside 1 to 12 gives "Var.".
void FormatShowerDate(char* out, int day, int month) {
  if (day < 1 || month < 1 || month > 12)
    std::snprintf(out, kTripTextSize, "Var.");
  else
    std::snprintf(out, kTripTextSize, "%02d-%s", day, kMonths[month - 1]);
}

RgbColor TimeViewColor(int part, int nightLevel) {
  static const RgbColor kDay[4] = {{0, 60, 60, 120}, {0, 0, 0, 30}, {0, 240, 240, 255}, {0, 100, 100, 100}};
  // Red levels for a night text level of 255; a dimmer night dims them alike,
  // so that no band outshines the page's text.
  static const int kNight[4] = {120, 30, 100, 200};
  // An unknown part falls back to part 0. At night only the red channel is set, scaled by the
  // level capped at 255: part 3 at level 128 gives 200 * 128 / 255 = 100.
  if (part < 0 || part > 3) part = 0;
  if (nightLevel > 0)
    return RgbColor{0, static_cast<uint8_t>(kNight[part] * std::min(nightLevel, 255) / 255), 0, 0};
  return kDay[part];
}

double AltitudeNowByDeviceClock(double ra, double dec) {
  int y, mo, d, h, mi, s;
  // Uses the device's local clock, independent of the list's or the program's moment.
  GetLocalDateTime(&y, &mo, &d, &h, &mi, &s);
  const double lst = LocalSiderealTime(y, mo, d, h, mi, s, currentLocation.longitude, currentLocation.gmtOffset);
  return AltitudeFromEQ(lst, ra, dec, currentLocation.latitude);
}
