/*
 * Builds the selection list. SearchObjects takes the criteria at the list's moment and runs a
 * fixed sequence of passes: planets, constellations, meteor showers, comets, the four fixed lists,
 * user objects, the object database and bright stars. Each pass turns its candidates into
 * ObjectRecords and appends those that ObjectMatchesCriteria accepts into selectionPtr, until
 * selectionLimit is reached. Elevation tests use fixed-point sines, with 2^24 as one, kept in the
 * criteriaSin and criteriaCos globals. ComputeCriteriaLatitude and ComputeCriteriaSinLimit must
 * set these before any matching. RemoveMatchingObjects goes through the existing list and drops
 * the records the current criteria match.
 */
#include "catalog/search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/getters.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "astro/fixtrig.h"
#include "astro/visibility.h"
#include "catalog/criteria.h"
#include "catalog/database.h"
#include "catalog/eyepieces.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/selection.h"
#include "catalog/services.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "ephem/bodies.h"
#include "ephem/bodydata.h"
#include "ephem/sun.h"

// Elevation limits in degrees, indexed by selectionCriteria.elevation. SetSearchHorizon writes the
// user's horizon into rows 1 and 10; ObjectMatchesCriteria reads row 10 the other way round,
// keeping objects below the limit.
int16_t elevationTable[kElevationRows] = {0, 0, 15, 20, 25, 30, 35, 40, 45, 50, 0, 0};
// Fixed-point with 1 << 24 as one. Until ComputeCriteriaLatitude runs, the latitude is the
// equator: sine 0, cosine 1.
int32_t criteriaSinLimit = 0, criteriaSinLat = 0, criteriaCosLat = 1 << 24;

namespace {

constexpr double kFixOne = 16777216.0;  // 2^24

// What one search works with: the criteria at the list's moment (its date and
// the limiting magnitudes of that moment) and that moment's sky at the
// program's place.
struct SearchSky {
  SelectionCriteria criteria;
  double lst = 0.0;  // local sidereal time of the moment, hours
  double jd = 0.0;   // the moment, UT
  Site site;
  Options bodies;    // the bodies' places: topocentric, as the list keeps them
  Instant instant;
};

// Works on a copy of selectionCriteria whose date is replaced by the list moment, so the global
// criteria keep their own date. LimitingMagnitudesAt fills the copy's limiting magnitudes and
// returns the sidereal time used by every elevation test of the search.
SearchSky SkyOfListMoment() {
  const CivilTime m = ListMoment();
  SearchSky s;
  s.criteria = selectionCriteria;
  s.criteria.year = static_cast<int16_t>(m.year);
  s.criteria.month = static_cast<int16_t>(m.month);
  s.criteria.day = static_cast<int16_t>(m.day);
  s.criteria.hour = static_cast<int16_t>(m.hour);
  s.criteria.minute = static_cast<int16_t>(m.minute);
  s.lst = LimitingMagnitudesAt(m, &s.criteria);
  s.site = ProgramSite();
  s.bodies = ListBodyOptions();
  s.instant = LocalInstant(s.site, m.year, m.month, m.day, m.hour, m.minute, 0, s.bodies);
  s.jd = DateTimeToJD(m.year, m.month, m.day, m.hour, m.minute, 0, s.site.zoneMinutes);
  // Refreshes the latitude globals that IsAboveElevation reads, in case the current location has
  // changed.
  ComputeCriteriaLatitude();
  return s;
}

void Progress(const char* title, const char* second = "", int narrow = 0) {
  // The progress hook is optional; with none set, nothing is shown.
  if (selectionServices.searchProgress) selectionServices.searchProgress(title, second, narrow);
}

bool StopRequested() { return selectionServices.searchStopRequested && selectionServices.searchStopRequested(); }

void Busy(int n, int every) {
  // Shows the wait cursor at step 0 and every `every` steps after it.
  if (n % every == 0) ShowWaitCursor(1);
}

// BrightStarPass raises selectionLimit for its own pass; every other pass stops at the limit
// SearchObjects set.
bool ListFull() { return selectionListCount >= selectionLimit; }

// Appends the object when it meets the criteria; the label is replaced by
// `label` when one is given. 1 added.
int Offer(const SearchSky& s, ObjectRecord* obj, int index, int category, const char* label = nullptr) {
  if (!ObjectMatchesCriteria(s.criteria, s.lst, obj)) return 0;
  // A negative count is reset to 0 and stored before the record is written at that slot.
  const int n = selectionListCount < 0 ? 0 : selectionListCount;
  selectionListCount = n;
  if (!AddSelectionRecord(n, index, category, selectionPtr, obj)) return 0;
  if (label != nullptr) {
    // At most 14 characters are copied, and byte 14 is set to NUL explicitly.
    std::snprintf(selectionPtr[n].label, sizeof selectionPtr[n].label, "%.14s", label);
    selectionPtr[n].label[14] = '\0';
  }
  ++selectionListCount;
  return 1;
}

// Returns the margin in tenths; ObjectMatchesCriteria divides it by 10. Class 1 gives 3.0, inside
// visibility row 1 (2.0..10.0). An unknown row or class gives 20.
int MeteorMargin(int row) {
  if (row < 0 || row >= kMeteorShowerCount) return 20;
  switch (meteorShowerTable[row].activityClass) {
    case 1: return 30;
    case 3: return 15;
    case 4: return 10;
    default: return 20;
  }
}

bool IsFixedListCatalog(int catalog) {
  return catalog == kCatMessier || catalog == kCatCaldwell || catalog == kCatHerschel || catalog == kCatBestNgc;
}

// A fixed-list pass runs only with no catalog or its own catalog chosen. It is skipped for kind
// 27, the kind PlanetPass gives bodies, and for the star group.
bool PassAllowed(const SelectionCriteria& c, int catalog) {
  return (c.catalog == 0 || c.catalog == catalog) && c.type != 27 && c.kindGroup != kGroupStar;
}

void PlanetPass(const SearchSky& s) {
  const SelectionCriteria& c = s.criteria;
  if (!((c.type == 0 || c.type == 27) && (c.catalog == 0 || c.catalog == kCatPlanet) && c.kindGroup != kGroupStar))
    return;
  Progress("Checking Planets");
  // Body ids run from kBodySun to kBodyPluto. The id is the object number, and the diameter is
  // used for both sizes.
  for (int body = kBodySun; body <= kBodyPluto && !ListFull(); ++body) {
    BodyData data{};
    // A body outside its theory's range at the time has no place to match.
    if (!GetBodyData(&data, static_cast<BodyId>(body), s.site, s.instant, s.bodies)) continue;
    ObjectRecord obj{};
    obj.catalog = kCatPlanet;
    obj.kind = 27;
    obj.number = body;
    obj.ra = static_cast<float>(data.ra);
    obj.dec = static_cast<float>(data.dec);
    obj.magnitude = static_cast<float>(BodyDisplayMagnitude(static_cast<BodyId>(body), &data));
    obj.distance = static_cast<float>(data.distance);
    obj.size1 = obj.size2 = static_cast<float>(data.diameter);
    obj.constellation = GetConstellation(obj.ra, obj.dec, s.jd);
    Offer(s, &obj, body, kCategoryPlanet);
  }
}

void ConstellationPass(const SearchSky& s) {
  const SelectionCriteria& c = s.criteria;
  if (c.catalog != kCatConstellation && c.type != 14) return;
  Progress("Checking Constellation");
  for (int row = 0; row < kConstellationCount && !ListFull(); ++row) {
    const ConstellationEntry& e = constellationTable[row];
    ObjectRecord obj{};
    obj.catalog = kCatConstellation;
    obj.kind = 14;
    obj.number = obj.constellation = row;
    // The label place is stored in thousandths of an hour for RA and hundredths of a degree for
    // declination.
    obj.ra = static_cast<float>(e.labelRa / 1000.0);
    obj.dec = static_cast<float>(e.labelDec / 100.0);
    // The magnitude is not 0, because ObjectMatchesCriteria turns 0 into 99. At 0.1 it passes
    // every magnitude limit.
    obj.magnitude = 0.1f;
    Offer(s, &obj, row, kCategoryConstellation, e.name);
  }
}

void MeteorPass(const SearchSky& s) {
  const SelectionCriteria& c = s.criteria;
  if (c.catalog != kCatMeteor && c.type != 29) return;
  Progress("Checking Meteor Showers", "", 1);
  for (int row = 0; row < kMeteorShowerCount && !ListFull(); ++row) {
    ObjectRecord obj{};
    if (!ResolveObject(kCatMeteor, row, &obj, nullptr, nullptr, 1, nullptr)) continue;
    Offer(s, &obj, row, kCategoryMeteor, meteorShowerTable[row].name);
  }
}

void CometPass(const SearchSky& s) {
  const SelectionCriteria& c = s.criteria;
  if (c.catalog != kCatComet && c.type != 13 && c.type != 18) return;
  Progress("Checking Comets&Asteroid", "", 1);
  const int count = NumComets();
  for (int i = 0; i < count && !ListFull(); ++i) {
    Busy(i, 10);
    CometRecord comet;
    if (!GetCometData(static_cast<uint16_t>(i), &comet)) continue;
    // Without the position hook no comet can be placed, so every comet is skipped.
    if (!computeCometPositionHook) continue;
    FillCometWorkArea(&comet);
    float ra = 0, dec = 0, delta = 0, r = 0, elongation = 0, phase = 0;
    if (!computeCometPositionHook(&comet, s.jd, c.year, &ra, &dec, &delta, &r, &elongation, &phase)) continue;
    ObjectRecord obj{};
    obj.catalog = kCatComet;
    obj.number = i;
    obj.kind = static_cast<int32_t>(comet.kind);
    obj.ra = ra;
    obj.dec = dec;
    obj.magnitude = static_cast<float>(CometMagnitude(comet, delta, r, phase));
    obj.size1 = 0.2f;
    // The period in tenths of years; an open orbit has none.
    if (comet.e >= 0.0f && comet.e < 1.0f && comet.q > 0.0f) {
      // For q = 1 and e = 0.5, a = 2 and 10 * 2^1.5 is about 28.3, stored as 28.3 tenths. The
      // value is capped at 32767. For e outside 0..1, size2 stays 0.
      const double a = comet.q / (1.0 - comet.e);
      obj.size2 = static_cast<float>(std::min(10.0 * std::pow(a, 1.5), 32767.0));
    }
    obj.distance = delta;
    obj.constellation = GetConstellation(ra, dec, s.jd);
    // comet.name may fill all its bytes with no NUL, so it is copied with a terminator added.
    char name[sizeof comet.name + 1];
    std::memcpy(name, comet.name, sizeof comet.name);
    name[sizeof comet.name] = '\0';
    Offer(s, &obj, i, kCategoryComet, name);
  }
}

// One of the four fixed lists: candidates are the deep-sky records of its
// entries; the list entry itself goes to the selection.
void FixedListPass(const SearchSky& s, int catalog, const char* title, int count, int busyEvery,
                   int (*get)(int, ObjectRecord*), int category) {
  if (!PassAllowed(s.criteria, catalog)) return;
  Progress(title);
  for (int i = 0; i < count && !ListFull(); ++i) {
    Busy(i, busyEvery);
    ObjectRecord obj{};
    // An entry whose record is a placeholder names no object.
    if (!get(i, &obj)) continue;
    // The criteria are tested on the deep-sky record. Catalog and number are then replaced by the
    // list and the entry index, and the name is cleared, so the selection refers to the list
    // entry.
    if (!ObjectMatchesCriteria(s.criteria, s.lst, &obj)) continue;
    obj.catalog = catalog;
    obj.number = i;
    obj.name[0] = '\0';
    // This bypasses Offer: no label is set and a negative count is not reset here.
    if (AddSelectionRecord(selectionListCount, i, category, selectionPtr, &obj)) ++selectionListCount;
  }
}

void UserPass(const SearchSky& s) {
  const SelectionCriteria& c = s.criteria;
  const int count = NumUserObjects();
  if (count == 0) {
    // The alert appears only when the user catalog itself was chosen.
    if (c.catalog == kCatUser) ShowAlert("No personal object found.", "");
    return;
  }
  // The pass runs only with no kind criterion and with no catalog or the user catalog chosen.
  if (c.type != 0 || (c.catalog != 0 && c.catalog != kCatUser)) return;
  Progress("Checking your Objects", "Press any key to stop.");
  for (int i = 0; i < count && !ListFull(); ++i) {
    ObjectRecord obj{};
    if (!GetUserObjectRecord(i, &obj)) continue;
    // A user object enters the list as itself, whatever catalog its line
    // named: an M 42 of the user's keeps its own name, place and magnitude
    // rather than becoming the program's Messier entry 42 (M43).
    obj.catalog = kCatUser;
    obj.number = i;
    char name[sizeof obj.name];
    std::memcpy(name, obj.name, sizeof name);
    name[sizeof name - 1] = '\0';
    Offer(s, &obj, i, CategoryOfKind(obj.kind), name);
  }
}

void ObjectDatabasePass(const SearchSky& s) {
  const SelectionCriteria& c = s.criteria;
  if (IsFixedListCatalog(c.catalog)) return;
  switch (c.catalog) {
    case kCatComet: case kCatConstellation: case kCatMeteor: case kCatBrightStars: return;
    default: break;
  }
  // These kinds and the star group belong to other passes.
  if (c.type == 13 || c.type == 29 || c.type == 18 || c.type == 27 || c.kindGroup == kGroupStar) return;
  const int records = NumObjects();
  int start = 0, end = records;
  // A chosen catalog limits the scan to its record range in catalogTable. An id past the table
  // ends the pass.
  if (c.catalog > 0) {
    if (c.catalog >= kCatalogCount) return;
    start = catalogTable[c.catalog].firstRecord;
    end = catalogTable[c.catalog].endRecord;
  }
  // A start of 50000 or more ends the pass with nothing offered.
  if (start >= 50000) return;
  end = std::min(end, records);
  char text[32];
  for (int rec = start; rec < end && !ListFull(); ++rec) {
    // Every 50 records the pass checks for a stop and updates the count. From 0 to 1200, at record
    // 50 it shows "Objects to check: 01150".
    if (rec % 50 == 0) {
      if (StopRequested()) break;
      std::snprintf(text, sizeof text, "Objects to check: %05d", end - rec);
      Progress(text);
      ShowWaitCursor(1);
    }
    ObjectRecord obj{};
    // Filler and damaged records stand for no object.
    if (!GetObjectRecord(rec, &obj)) continue;
    // A record of the Messier, Caldwell, Herschel or best-NGC catalog (an
    // object with no other designation, as the Cave Nebula C9) is an entry of
    // that list, which the list's own pass offers. Handed on as it stands, its
    // catalog number would be taken for a position in the list and another
    // object added in its place, one the criteria never saw.
    if (IsFixedListCatalog(obj.catalog)) continue;
    Offer(s, &obj, rec, CategoryOfKind(obj.kind));
  }
}

void BrightStarPass(const SearchSky& sky) {
  if (sky.criteria.catalog != kCatBrightStars || sky.criteria.type != 0) return;
  const int names = NumBrightStarNames();
  if (names <= 0) {
    ShowAlert("Could not find noctivane_brightstar.ppc catalog.", "");
    return;
  }
  Progress("Checking Bright Stars");
  LoadDefaultStars(0);
  // The pass offers stars: the kind criterion is the star's.
  SearchSky s = sky;
  s.criteria.type = 30;
  // The limit grows by the number of names, capped by capacity, so stars still fit after what
  // earlier passes added. SearchObjects restores the limit afterwards.
  selectionLimit = std::min(GetMaxSelectedItems() + names, selectionCapacity);
  for (int i = 0; i < names && !ListFull(); ++i) {
    Busy(i, 15);
    BrightStarNameRecord name;
    if (!GetBrightStarName(i, &name)) continue;
    // A name whose index falls outside brightStarList is skipped.
    if (name.index < 0 || name.index >= kBrightStarListSize) continue;
    const BrightStar& star = brightStarList[name.index];
    if (star.hidden < 0) continue;
    ObjectRecord obj{};
    obj.catalog = kCatBrightStars;
    obj.kind = 30;
    obj.number = i;
    // The fixed-point RA is converted to hours and wrapped into 0..24: -1 becomes 23. The
    // magnitude is stored in sixteenths.
    double ra = star.ra / hourToFix;
    ra = std::fmod(ra, 24.0);
    if (ra < 0) ra += 24.0;
    obj.ra = static_cast<float>(ra);
    obj.dec = static_cast<float>(star.dec / degToFix);
    obj.magnitude = star.magnitude / 16.0f;
    obj.typeCode = star.colour;
    obj.size1 = obj.size2 = 0.1f;
    SetObjectName(&obj, name.name);
    obj.constellation = GetConstellation(obj.ra, obj.dec, s.jd);
    Offer(s, &obj, i, kCategoryStar);
  }
}

bool InLeadingRun(int category) { return category >= kCategoryPlanet && category <= kCategoryCaldwell; }

// A user-catalog list keeps its insertion order. Otherwise records are stably sorted by category,
// and the records after the leading run of categories kCategoryPlanet..kCategoryCaldwell are then
// sorted by catalog.
void OrderRecords(const SelectionCriteria& c, int count) {
  if (count < 2 || c.catalog == kCatUser) return;
  std::stable_sort(selectionPtr, selectionPtr + count, [](const SelectionRecord& a, const SelectionRecord& b) {
    return CompareSelectionByCategory(&a, &b) < 0;
  });
  int lead = 0;
  while (lead < count && InLeadingRun(selectionPtr[lead].category)) ++lead;
  if (count - lead >= 2)
    std::stable_sort(selectionPtr + lead, selectionPtr + count, [](const SelectionRecord& a, const SelectionRecord& b) {
      return CompareSelectionByCatalog(&a, &b) < 0;
    });
}

}  // namespace

// Both rows take the same value, so above-horizon and below-horizon searches share one limit.
void SetSearchHorizon(int horizonDeg) {
  elevationTable[1] = static_cast<int16_t>(horizonDeg);
  elevationTable[10] = static_cast<int16_t>(horizonDeg);
}

void ComputeCriteriaLatitude() {
  // For latitude 45 degrees, both the sine and the cosine come out as 11863283 (0.7071 * 2^24).
  const double lat = currentLocation.latitude * M_PI / 180.0;
  criteriaSinLat = static_cast<int32_t>(std::sin(lat) * kFixOne);
  criteriaCosLat = static_cast<int32_t>(std::cos(lat) * kFixOne);
}

void ComputeCriteriaSinLimit() {
  int e = selectionCriteria.elevation;
  // An elevation row outside the table falls back to row 0, which is 0 degrees and a sine of 0.
  if (e < 0 || e >= kElevationRows) e = 0;
  criteriaSinLimit = static_cast<int32_t>(std::sin(elevationTable[e] * M_PI / 180.0) * kFixOne);
}

void InitSelectionContext(int kindGroup, int catalog, int kind) {
  ClearSelectedObject();
  ComputeCriteriaLatitude();
  // Another form's search is for the program's moment.
  if (!ListMomentKept::Active()) ListMomentFollowsProgram();
  SelectionCriteria& c = selectionCriteria;
  c.catalog = static_cast<int16_t>(catalog);
  c.type = static_cast<int16_t>(kind);
  c.kindGroup = static_cast<int16_t>(kindGroup);
  c.visibility = c.eyepiece = c.eyepieceFocal = c.constellation = c.magnitude = 0;
  c.eyepieceField = 0;
  // Chart types 2 and 4 clear the elevation criterion; otherwise an unset elevation becomes row 1,
  // the horizon.
  if (prefs.chartType == 2 || prefs.chartType == 4)
    c.elevation = 0;
  else if (c.elevation == 0)
    c.elevation = 1;
  ComputeCriteriaSinLimit();
  ComputeLimitingMagnitudes();
  // An empty list is reset: each slot up to the maximum is marked unused with number -1.
  if (selectionListCount < 1) {
    if (selectionPtr != nullptr) {
      const int n = std::min(GetMaxSelectedItems(), selectionCapacity);
      for (int i = 0; i < n; ++i) selectionPtr[i].number = -1;
    }
    selectionListCount = 0;
  }
}

double CriteriaMagnitudeLimit(const SelectionCriteria& c) {
  // Rows 1 and 2 use the computed limits, and rows 3..8 use 4 to 14 in steps of 2 (row 5 gives
  // 8.0). Any other row gives 0.0, which rejects every object with a positive magnitude.
  static const double kLimits[] = {4.0, 6.0, 8.0, 10.0, 12.0, 14.0};
  if (c.magnitude == 1) return c.nakedEyeLimit;
  if (c.magnitude == 2) return c.telescopeLimit;
  if (c.magnitude >= 3 && c.magnitude <= 8) return kLimits[c.magnitude - 3];
  return 0.0;
}

// sinAlt = cosDec * cosH * cosLat + sinLat * sinDec, all on the 2^24 scale. Each product is
// shifted back by 24 bits, and int64 holds the 2^48-sized intermediate values.
int IsAboveElevation(double lst, double ra, double dec, int32_t limit) {
  // Wraps the hour angle into -12..12. For lst 2 and ra 23, fmod gives -21, which becomes 3.
  double h = std::fmod(lst - ra, 24.0);
  if (h > 12.0) h -= 24.0;
  if (h < -12.0) h += 24.0;
  int32_t cosH = 0, sinH = 0, cosDec = 0, sinDec = 0;
  FixSinCos(static_cast<FixAngle>(h * hourToFix), &cosH, &sinH);
  FixSinCos(static_cast<FixAngle>(dec * degToFix), &cosDec, &sinDec);
  const int64_t a = (static_cast<int64_t>(cosDec) * cosH) >> 24;
  const int64_t sinAlt = ((a * criteriaCosLat) >> 24) + ((static_cast<int64_t>(criteriaSinLat) * sinDec) >> 24);
  return sinAlt >= limit ? 1 : 0;
}

int ObjectMatchesCriteria(const SelectionCriteria& c, ObjectRecord* obj) {
  // Uses the global criteriaLst as the sidereal time.
  return ObjectMatchesCriteria(c, criteriaLst, obj);
}

int ObjectMatchesCriteria(const SelectionCriteria& c, double lst, ObjectRecord* obj) {
  if (obj == nullptr) return 0;
  if (c.kindGroup > 0) {
    // A kind outside objectKindTable fails any group criterion.
    if (obj->kind < 0 || obj->kind >= kObjectKindCount || objectKindTable[obj->kind].group != c.kindGroup) return 0;
  }
  // The constellation criterion stores the row plus one; 0 means any constellation.
  if (c.constellation > 0 && obj->constellation != c.constellation - 1) return 0;
  // The fixed lists and the user catalog are not compared here, because their passes set the
  // catalog themselves.
  if (c.catalog > 0 && c.catalog != kCatMessier && c.catalog != kCatCaldwell && c.catalog != kCatHerschel &&
      c.catalog != kCatBestNgc && c.catalog != kCatUser && c.catalog != obj->catalog)
    return 0;
  // Kind 19 accepts any kind.
  if (c.type > 0 && c.type != 19 && c.type != obj->kind) return 0;
  // A magnitude of 0 counts as unknown and is written back into the caller's record as 99, so it
  // fails every magnitude limit.
  if (obj->magnitude == 0.0f) obj->magnitude = 99.0f;
  if (c.magnitude > 0 && obj->magnitude > CriteriaMagnitudeLimit(c)) return 0;

  if (c.visibility > 0 || c.eyepiece > 0) {
    double margin = 0.0;
    int magnification = 0;
    if (obj->catalog == kCatMeteor) {
      margin = MeteorMargin(obj->number) / 10.0;
    } else {
      double s1 = obj->size1, s2 = obj->size2;
      // For SAO doubles, size1 is divided by 60 and used for both axes; comets always use 0.2.
      if (obj->catalog == kCatSaoDouble) s1 = s2 = obj->size1 / 60.0;
      else if (obj->catalog == kCatComet) s1 = s2 = 0.2;
      ObjectVisibility(GetApertureMm(), GetFocalLengthMm(), GetSkyConditionValue(), obj->magnitude, s1, s2,
                       &magnification, &margin);
    }
    if (c.eyepiece > 0) {
      // The object passes when the eyepiece best suited to its magnification is the one chosen.
      if (magnification <= 0) return 0;
      float field = 0, focal = 0;
      if (!FindEyepieceForMagnification(magnification, &field, &focal, nullptr, 0)) return 0;
      // The eyepiece's focal length is truncated to an integer before it is compared.
      if (static_cast<int>(focal) != c.eyepieceFocal || std::fabs(field - c.eyepieceField) > 0.01f) return 0;
    }
    if (c.visibility > 0) {
      // Visibility rows 1..4 give inclusive margin ranges; row 0 is never reached here, and a row
      // above 4 fails.
      static const double kRanges[5][2] = {{0, 0}, {2.0, 10.0}, {1.5, 2.0}, {1.0, 1.5}, {0.5, 1.0}};
      if (c.visibility > 4) return 0;
      if (margin < kRanges[c.visibility][0] || margin > kRanges[c.visibility][1]) return 0;
    }
  }

  if (c.elevation > 0) {
    const int above = IsAboveElevation(lst, obj->ra, obj->dec, criteriaSinLimit);
    // Row 10 keeps only objects below the limit. Other rows need the object above it, and a meteor
    // shower must also be active on the criteria date.
    if (c.elevation == 10) {
      if (above) return 0;
    } else {
      if (!above) return 0;
      if (obj->catalog == kCatMeteor && !MeteorShowerActiveOn(obj->number, c.month, c.day)) return 0;
    }
  }
  return 1;
}

void SearchObjects() {
  // The list is allocated on first use; if that fails, no search runs.
  if (selectionPtr == nullptr && !AllocSelection()) return;
  if (selectionListCount < 0) selectionListCount = 0;
  const SearchSky s = SkyOfListMoment();
  const SelectionCriteria& c = s.criteria;
  selectionLimit = std::min(GetMaxSelectedItems(), selectionCapacity);
  double rise = 0, transit = 0, set = 0, dusk = 0;
  // The sun times of the criteria date are kept for later use.
  SunRiseSet(c.year, c.month, c.day, &rise, &transit, &set, &dusk);
  searchSunRise = rise;
  searchSunSet = set;

  PlanetPass(s);
  ConstellationPass(s);
  MeteorPass(s);
  CometPass(s);
  // Before sorting, the list order follows the order of these passes.
  FixedListPass(s, kCatMessier, "Checking Messier  ", kMessierCount, 30, GetMessierRecord, kCategoryMessier);
  UserPass(s);
  // An alert's loop may have run the program's stop, which lets the list go:
  // nothing more is written into it.
  if (selectionPtr == nullptr) {
    HideWaitCursor(0);
    return;
  }
  FixedListPass(s, kCatCaldwell, "Checking Caldwell   ", kCaldwellCount, 15, GetCaldwellRecord, kCategoryCaldwell);
  FixedListPass(s, kCatBestNgc, "Checking Best SAC", kBestNgcCount, 10, GetBestNgcRecord, kCategoryBestNgc);
  FixedListPass(s, kCatHerschel, "Checking Herschel", kHerschelCount, 10, GetHerschelRecord, kCategoryHerschel);
  ObjectDatabasePass(s);
  // Sorting happens before the bright stars are added, so stars stay after the sorted records.
  OrderRecords(c, selectionListCount);
  BrightStarPass(s);
  if (selectionPtr == nullptr) {
    HideWaitCursor(0);
    return;
  }

  const int count = selectionListCount;
  InvalidateSelectionOnChart();
  // Records of this search and of the list it added to: of no one moment.
  ForgetSelectionPositions();
  HideWaitCursor(0);
  // selectionRecordCount keeps the full count; selectionListCount becomes the count left after the
  // kind filter.
  selectionRecordCount = count;
  // A number of -1 marks the end of the list when there is room for it.
  if (count < selectionCapacity) selectionPtr[count].number = -1;
  selectionListCount = SetKindFilter(selectionCategory, selectionPtr, count);
  currentSelection = 0;
  // Restores the limit that BrightStarPass may have raised.
  selectionLimit = std::min(GetMaxSelectedItems(), selectionCapacity);
}

int RemoveMatchingObjects() {
  selectionLimit = GetMaxSelectedItems();
  if (selectionPtr == nullptr || selectionRecordCount < 1) return 0;
  const SearchSky s = SkyOfListMoment();
  const SelectionCriteria& c = s.criteria;
  int only = 0;
  switch (c.catalog) {
    case kCatMessier: only = kCategoryMessier; break;
    case kCatCaldwell: only = kCategoryCaldwell; break;
    case kCatHerschel: only = kCategoryHerschel; break;
    case kCatBestNgc: only = kCategoryBestNgc; break;
    default: break;
  }
  // Goes backwards, so removing record i shifts only records already visited.
  for (int i = selectionRecordCount - 1; i >= 0; --i) {
    Busy(i, 15);
    const SelectionRecord& rec = selectionPtr[i];
    ObjectRecord obj{};
    UnpackSelectionRecord(&obj, &rec);
    obj.number = rec.number;
    // The sizes are multiplied by 100 before the test, which changes the visibility margin
    // ObjectMatchesCriteria computes.
    obj.size1 *= 100.0f;
    obj.size2 *= 100.0f;
    if (!ObjectMatchesCriteria(c, s.lst, &obj)) continue;
    // With a fixed-list catalog chosen, only records of that list's category are removed.
    if (only != 0 && rec.category != only) continue;
    RemoveSelectionItem(i);
  }
  selectionListCount = selectionRecordCount;
  InvalidateSelectionOnChart();
  // After removal nothing is selected. The return value is the number of records left.
  currentSelection = -1;
  HideWaitCursor(0);
  return selectionRecordCount;
}
