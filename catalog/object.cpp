/*
 * Keeps the one selected object in globals and turns a catalog row plus an entry index or catalog
 * number into a filled ObjectRecord and its label. ResolveObject takes the absolute value of the
 * index and hands it to one resolver per catalog family. List entries and deep-sky catalogs read
 * the deep-sky database; HIP, HR and Tycho stars open a star catalog first; bright stars,
 * constellations and meteor showers read fixed tables; planets and comets compute a place when
 * asked. Every resolver composes its label in selectedObjectName through SetLabel, so each
 * successful resolve overwrites the name shown for the selection. Deep-sky lookups by number use a
 * key cache that is rebuilt whenever the open database file changes, and fall back to the cross
 * reference.
 */
#include "catalog/object.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "catalog/services.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "ephem/bodydata.h"
#include "ephem/comet.h"

// Body ids index this table directly. ResolvePlanet passes the same id to BodyName and
// GetBodyData, so the order must match the body ids.
const char* const planetNames[kPlanetNameCount] = {"Sun",     "Moon",   "Mercury", "Venus",   "Mars", "Jupiter",
                                                   "Saturn",  "Uranus", "Neptune", "Pluto",   "Earth"};
const char kEarthShadowName[] = "Earth Shadow";

const char* BodyName(int body) {
  if (body >= 0 && body < kPlanetNameCount) return planetNames[body];
  if (body == kBodyEarthShadow) return kEarthShadowName;
  return nullptr;
}

ObjectRecord selectedObject;
char selectedObjectName[kSelectedNameSize] = {};
int32_t selectedObjectIndex = 0;
uint8_t objectSelected = 0;
int32_t selectedListCode = 0;
int32_t finderCatalog = 0;
int32_t finderRow = 0;
int32_t finderObjectChosen = 0;
char finderNumberText[kFinderNumberTextSize] = {};

// Starts as the ephemeris solver. PlaceComet treats a null hook as "no place", and comets still
// resolve without a position.
CometPositionFn computeCometPositionHook = ComputeCometPosition;

namespace {

// Copies at most size - 1 characters and terminates.
void CopyText(char* dst, std::size_t size, const char* src) {
  // A null or zero-sized destination is left untouched, and a null source gives an empty string.
  // Example: with size 4, "Vega" becomes "Veg".
  if (!dst || size == 0) return;
  std::size_t n = 0;
  if (src)
    while (n + 1 < size && src[n]) ++n;
  std::memcpy(dst, src ? src : "", n);
  dst[n] = '\0';
}

const char* CatalogPrefix(int32_t catalog) {
  // Rows outside the table give an empty prefix, so catalogTable is never indexed past its end.
  if (catalog < 0 || catalog >= kCatalogCount) return "";
  return catalogTable[catalog].prefix;
}

// The label is composed in selectedObjectName and handed to text.
void SetLabel(char* text, const char* label) {
  // The label lands in selectedObjectName even when text is null, so resolving any object replaces
  // the name of the current selection.
  CopyText(selectedObjectName, sizeof selectedObjectName, label);
  if (text) CopyText(text, kSelectedNameSize, selectedObjectName);
}

void ClearFinderChoice() {
  // Only the choice flags and texts are reset; selectedObject keeps its record.
  objectSelected = 0;
  finderObjectChosen = 0;
  finderNumberText[0] = '\0';
  finderRow = 0;
  selectedObjectName[0] = '\0';
}

// FixAngle counts 2^24 units per radian. Example: a = 52707179 (about π × 16777216) gives π rad,
// which is 12.0 h. An angle of -π/2 gives -6 h after fmod, and the correction turns it into 18 h.
constexpr double kFixToRadians = 1.0 / 16777216.0;
double FixToHours(FixAngle a) {
  double h = a * kFixToRadians * 12.0 / M_PI;
  h = std::fmod(h, 24.0);
  return h < 0 ? h + 24.0 : h;
}
double FixToDegrees(FixAngle a) { return a * kFixToRadians * 180.0 / M_PI; }

double JdNow() {
  // Julian date of the program's clock fields, shifted by the current location's GMT offset.
  return DateTimeToJD(curYear, curMonth, curDay, curHour, curMinute, curSecond, currentLocation.gmtOffset);
}

// The equinox passed to GetConstellation for HIP, HR and Tycho stars. Bright stars, meteors and
// planets pass JdNow instead.
constexpr double kJ2000 = 2451545.0;

// HIP, HR and Tycho stars need their star catalog open; HIP and HR lift the
// preference's cap for the call.
bool OpenCatalogForStars(int32_t catalog) {
  // prefs.starCatalog is overwritten only around the open and restored right after it, whether the
  // open succeeds or not, so the user's preference is unchanged after the call.
  int ok;
  if (catalog == kCatTycho) {
    ok = OpenStarCatalog(10);
  } else {
    const int32_t saved = prefs.starCatalog;
    prefs.starCatalog = 6;
    ok = OpenStarCatalog(catalog == kCatHip ? 8 : 0);
    prefs.starCatalog = saved;
  }
  if (!ok) ShowAlert("Can't find stellar catalog", "");
  return ok != 0;
}

// A lookup that fills nothing leaves an all-zero star, and that counts as not found.
bool StarFound(const BrightStar& s) { return s.hr != 0 || s.ra != 0 || s.dec != 0 || s.magnitude != 0; }

// "prefix" + number of a record's own catalog.
void OwnDesignation(char* out, const ObjectRecord& rec) {
  if (!out) return;
  // The prefix and number are joined without a blank: a prefix "P" and number 224 give "P224".
  std::snprintf(out, kSelectedNameSize, "%s%ld", CatalogPrefix(rec.catalog), static_cast<long>(rec.number));
}

// Catalog and number of every deep-sky record, read once per open database
// so that a lookup by number costs one record read. The shipped database
// fills unused slots with placeholder records, which hold no object (catalog -1).
struct DeepSkyKeys {
  // The cache stays valid only while the handle, the path and the record count all match the open
  // file. Any difference triggers a full rebuild.
  const DbFileHandle* handle = nullptr;
  std::string path;
  uint32_t count = 0;
  // Both vectors are indexed by record number. In catalog, -1 marks placeholders and records that
  // could not be read.
  std::vector<int32_t> catalog, number;
};
DeepSkyKeys deepSkyKeys;

const DeepSkyKeys* CurrentDeepSkyKeys() {
  const DbFileHandle* h = objectDatabasePtr.fileSlot;
  if (!h) return nullptr;
  DeepSkyKeys& k = deepSkyKeys;
  if (k.handle == h && k.count == h->recordCount && k.path == h->path) return &k;
  k.handle = h;
  k.path = h->path;
  k.count = h->recordCount;
  // Reads every record once. After that, a lookup costs only the final GetObjectRecord.
  const uint32_t n = NumObjects();
  k.catalog.assign(n, -1);
  k.number.assign(n, 0);
  uint8_t bytes[kObjectStoredSize];
  for (uint32_t r = 0; r < n; ++r) {
    // Unreadable records keep catalog -1, so the search skips them like placeholders.
    if (!DbReadRecord(&objectDatabasePtr, static_cast<uint16_t>(r), bytes, sizeof bytes)) continue;
    ObjectRecord o;
    ObjectRecordFromBytes(bytes, &o, kObjectStoredSize);
    if (IsPlaceholderObject(o)) continue;
    k.catalog[r] = o.catalog;
    k.number[r] = o.number;
  }
  return &k;
}

// Binary search of a deep-sky catalog's range by number; a placeholder in the
// middle is passed by stepping down to the nearest real record of the range.
int FindDeepSkyByNumber(int32_t catalog, int32_t number, int first, int last, ObjectRecord* out) {
  // The range must be sorted by number, with placeholders in between. Example: searching 250 in
  // range 10..20, mid 15 is a placeholder and record 14 holds 300. The probe lands on 14, 300 >
  // 250, so hi becomes 13. Without the key cache it returns -1.
  const DeepSkyKeys* keys = CurrentDeepSkyKeys();
  if (!keys) return -1;
  const int size = static_cast<int>(keys->catalog.size());
  // The clamp keeps last inside the key table, so a range given up to its end record cannot index
  // past the vectors.
  if (last >= size) last = size - 1;
  int lo = first, hi = last;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    int probe = mid;
    while (probe >= lo && keys->catalog[probe] < 0) --probe;
    if (probe < lo) {
      lo = mid + 1;
      continue;
    }
    // A match needs both number and catalog. The record is then read in full, and a failed read
    // returns -1 as if the object were absent.
    if (keys->number[probe] == number && keys->catalog[probe] == catalog)
      return GetObjectRecord(probe, out) ? probe : -1;
    if (keys->number[probe] > number)
      hi = probe - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

// The record of a designation without looking further (a Messier or
// Caldwell number through its list), -1 when it has none.
int OwnDeepSkyRecord(int32_t catalog, int32_t number, ObjectRecord* out) {
  // Messier and Caldwell numbers go through the fixed lists, and the result is the list's stored
  // record number. Number 0, or one past the list, gives -1.
  if (catalog == kCatMessier)
    return number >= 1 && number <= kMessierCount && GetMessierRecord(number - 1, out) ? messierRecords[number - 1] : -1;
  if (catalog == kCatCaldwell)
    return number >= 1 && number <= kCaldwellCount && GetCaldwellRecord(number - 1, out) ? caldwellRecords[number - 1]
                                                                                         : -1;
  // Catalog 0 and rows outside the table have no range to search.
  if (catalog <= 0 || catalog >= kCatalogCount) return -1;
  const int first = catalogTable[catalog].firstRecord, end = catalogTable[catalog].endRecord;
  if (end <= first) return -1;
  return FindDeepSkyByNumber(catalog, number, first, end, out);
}

int ResolveDeepSky(int32_t catalog, int32_t index, int64_t k, ObjectRecord* out, char* text) {
  // An index of 0 or below reads entry k from the start of the catalog's range and leaves the
  // selection globals alone. A positive index is a catalog number: it is looked up with the
  // cross-reference fallback, and the result also sets the selected index, list code and Finder
  // row.
  const int first = catalogTable[catalog].firstRecord;
  const int end = catalogTable[catalog].endRecord;
  if (index <= 0) {
    // Entry k of the catalog's list; an entry past the range is no object.
    if (end <= first || k >= end - first) return 0;
    if (!GetObjectRecord(static_cast<int>(first + k), out)) return 0;
  } else {
    const int found = FindDeepSkyRecord(catalog, index, out);
    if (found < 0) return 0;
    selectedObjectIndex = found;
    selectedListCode = CatalogToListIndex(out);
    // A designation kept under another catalog has no row in this one's list.
    finderRow = found >= first && found < end ? found - first : -1;
    objectSelected = 1;
  }
  char label[64];
  // The prefix comes from the found record's catalog, so a number reached through the cross
  // reference is labelled with the designation the database keeps. The label ends in a blank. For
  // SAO doubles, the cross reference's name follows it, but only when prefix and number fit.
  int n = std::snprintf(label, sizeof label, "%s%ld ", CatalogPrefix(out->catalog), static_cast<long>(out->number));
  if (catalog == kCatSaoDouble && n > 0 && n < static_cast<int>(sizeof label)) {
    char name[16] = {};
    CrossRefSearch(kCatSaoDouble, out->number, nullptr, nullptr, 0, name, 15);
    std::snprintf(label + n, sizeof label - n, "%s", name);
  }
  SetLabel(text, label);
  return 1;
}

// Messier, Caldwell, Herschel 400 and best-NGC entries: the deep-sky record of the entry.
int ResolveListEntry(int32_t catalog, int64_t k, ObjectRecord* out, char* text, char* altText) {
  // Indices past 100000 become -1 before the int cast. Each list getter rejects a negative entry.
  const int entry = k > 100000 ? -1 : static_cast<int>(k);
  int ok = 0;
  switch (catalog) {
    case kCatMessier: ok = GetMessierRecord(entry, out); break;
    case kCatCaldwell: ok = GetCaldwellRecord(entry, out); break;
    case kCatHerschel: ok = GetHerschelRecord(entry, out); break;
    default: ok = GetBestNgcRecord(entry, out); break;
  }
  if (!ok) return 0;
  char label[kSelectedNameSize];
  // Messier and Caldwell entries are labelled with their one-based list number (entry 0 is "M1").
  // The record's own designation goes to altText, and out is relabelled with the list's catalog
  // and the zero-based entry.
  if (catalog == kCatMessier || catalog == kCatCaldwell) {
    std::snprintf(label, sizeof label, "%s%d", catalog == kCatMessier ? "M" : "C", entry + 1);
    SetLabel(text, label);
    OwnDesignation(altText, *out);
    out->catalog = catalog;
    out->number = entry;
    return 1;
  }
  OwnDesignation(label, *out);
  SetLabel(text, label);
  // Herschel entries take the first cross-referenced designation as altText. When that slot names
  // no catalog of the table, they take the cross reference's name instead.
  if (catalog == kCatHerschel && altText) {
    int16_t cats[1] = {0};
    int32_t nums[1] = {0};
    char name[16] = {};
    CrossRefSearch(out->catalog, out->number, cats, nums, 1, name, 15);
    if (cats[0] > 0 && cats[0] < kCatalogCount)
      std::snprintf(altText, kSelectedNameSize, "%s%ld", CatalogPrefix(cats[0]), static_cast<long>(nums[0]));
    else
      CopyText(altText, kSelectedNameSize, name);
  }
  return 1;
}

int ResolveComet(int64_t k, ObjectRecord* out, char* text, int32_t withPosition) {
  // Comet numbers must fit in 16 bits. The name is terminated because it comes from the file.
  if (k > 0xFFFF) return 0;
  CometRecord comet;
  if (!GetCometData(static_cast<uint16_t>(k), &comet)) return 0;
  comet.name[sizeof comet.name - 1] = '\0';
  SetLabel(text, comet.name);
  SetObjectName(out, comet.name);
  // Any kind other than minor planet is treated as a comet.
  out->kind = comet.kind == kKindMinorPlanet ? static_cast<int32_t>(kKindMinorPlanet) : static_cast<int32_t>(kKindComet);
  out->catalog = kCatComet;
  out->number = static_cast<int32_t>(k);
  // PlaceComet's result is not checked: when the solver gives no place, the comet still resolves,
  // with no computed position.
  if (withPosition) PlaceComet(&comet, JdNow(), curYear, out);
  return 1;
}

int ResolveHipOrHr(int32_t catalog, int64_t k, ObjectRecord* out, char* text, int32_t withPosition) {
  if (!OpenCatalogForStars(catalog)) return 0;
  BrightStar star;
  // Without withPosition, only catalog, number and magnitude are filled, and the record's name
  // stays empty.
  if (k > 0x7FFFFFFF || GetHipStar(static_cast<int32_t>(k), &star) < 0 || !StarFound(star)) return 0;
  char label[kSelectedNameSize];
  std::snprintf(label, sizeof label, "%s%ld", catalog == kCatHip ? "HIP" : "HR", static_cast<long>(k));
  SetLabel(text, label);
  out->catalog = catalog;
  out->number = static_cast<int32_t>(k);
  // Magnitudes are stored in sixteenths: a stored 40 gives 2.5.
  out->magnitude = static_cast<float>(star.magnitude * 0.0625);
  if (withPosition) {
    SetObjectName(out, label);
    out->kind = 30;
    out->ra = static_cast<float>(FixToHours(star.ra));
    out->dec = static_cast<float>(FixToDegrees(star.dec));
    out->size1 = out->size2 = 0.1f;
    out->distance = 0;
    out->extra = 0;
    out->typeCode = star.colour;
    out->constellation = GetConstellation(out->ra, out->dec, kJ2000);
  }
  return 1;
}

int ResolveTycho(int64_t k, ObjectRecord* out, char* text, int32_t withPosition) {
  if (!OpenCatalogForStars(kCatTycho)) return 0;
  UnpackedStar star;
  if (k > 0xFFFFFFFFll || !GetTychoStar(static_cast<uint32_t>(k), &star)) return 0;
  char label[kSelectedNameSize];
  // Example: k = 123400567 gives "TYC1234-567-1", because the quotient and the remainder by 100000
  // form the first two fields.
  std::snprintf(label, sizeof label, "TYC%lld-%lld-1", static_cast<long long>(k / 100000),
                static_cast<long long>(k % 100000));
  SetLabel(text, label);
  out->catalog = kCatTycho;
  out->number = static_cast<int32_t>(k);
  out->magnitude = static_cast<float>(star.magnitude * 0.0625);
  if (withPosition) {
    SetObjectName(out, label);
    out->kind = 30;
    out->size1 = out->size2 = 0;
    out->distance = 0;
    out->extra = 0;
    out->typeCode = star.colour;
    out->ra = static_cast<float>(FixToHours(star.ra));
    out->dec = static_cast<float>(FixToDegrees(star.dec));
    out->constellation = GetConstellation(out->ra, out->dec, kJ2000);
  }
  return 1;
}

int ResolveBrightStar(int64_t k, ObjectRecord* out, char* text, int32_t withPosition) {
  // Bright-star name numbers above 0x7FFF are refused before the int cast.
  if (k > 0x7FFF) return 0;
  BrightStarNameRecord name;
  if (!GetBrightStarName(static_cast<int>(k), &name)) return 0;
  name.name[sizeof name.name - 1] = '\0';
  // The name record's star index comes from the file.
  if (name.index < 0 || name.index >= kDefaultStarCount) return 0;
  // The default star list is loaded before brightStarList is indexed by the file's star index.
  LoadDefaultStars(0);
  const BrightStar& star = brightStarList[name.index];
  // A star marked hidden with a negative value does not resolve.
  if (star.hidden < 0) return 0;
  SetLabel(text, name.name);
  SetObjectName(out, name.name);
  out->catalog = kCatBrightStars;
  out->number = static_cast<int32_t>(k);
  out->kind = 30;
  out->magnitude = static_cast<float>(star.magnitude * 0.0625);
  out->typeCode = star.colour;
  if (withPosition) {
    out->ra = static_cast<float>(FixToHours(star.ra));
    out->dec = static_cast<float>(FixToDegrees(star.dec));
    out->size1 = out->size2 = 1.0f;
    out->distance = 0;
    out->extra = 0;
    out->constellation = GetConstellation(out->ra, out->dec, JdNow());
  }
  return 1;
}

int ResolveConstellation(int64_t k, ObjectRecord* out, char* text, char* altText, int32_t withPosition) {
  // k is an absolute value, so checking the upper bound alone keeps the table index in range.
  if (k >= kConstellationCount) return 0;
  const ConstellationEntry& c = constellationTable[k];
  SetLabel(text, c.abbr);
  CopyText(altText, kSelectedNameSize, c.name);
  SetObjectName(out, c.abbr);
  out->kind = 14;
  out->catalog = kCatConstellation;
  out->number = static_cast<int32_t>(k);
  if (withPosition) {
    // The label place is stored scaled: a labelRa of 12500 gives 12.5 h, and a labelDec of -4550
    // gives -45.5°.
    out->ra = static_cast<float>(c.labelRa * 0.001);
    out->dec = static_cast<float>(c.labelDec * 0.01);
    out->magnitude = 0;
    out->size1 = out->size2 = 0;
    out->distance = 0;
    out->constellation = static_cast<int32_t>(k);
  }
  return 1;
}

int ResolveMeteor(int64_t k, ObjectRecord* out, char* text, char* altText, int32_t withPosition) {
  if (k >= kMeteorShowerCount) return 0;
  const int row = static_cast<int>(k);
  const MeteorShowerEntry& m = meteorShowerTable[row];
  int day = 0, month = 0;
  MeteorShowerDate(row, &day, &month);
  char date[kDateTextSize];
  // Only the first five characters of the formatted date are kept as the label.
  FormatDate(date, sizeof date, day, month, 2000);
  date[5] = '\0';
  SetLabel(text, date);
  CopyText(altText, kSelectedNameSize, m.name);
  SetObjectName(out, m.name);
  out->kind = 29;
  out->catalog = kCatMeteor;
  out->number = row;
  if (withPosition) {
    // Example: a radiantRa of 1230 gives 12.3 h. The peak day, the peak month and the ZHR reuse
    // typeCode, extra and magnitude.
    out->ra = static_cast<float>(m.radiantRa / 100.0);
    out->dec = m.radiantDec;
    out->typeCode = m.peakDay;
    out->extra = m.peakMonth;
    out->magnitude = m.zhr;
    out->size1 = out->size2 = 400.0f;
    out->distance = 6.7e-7f;
    out->constellation = GetConstellation(out->ra, out->dec, JdNow());
  }
  return 1;
}

int ResolvePlanet(int64_t k, ObjectRecord* out, char* text, int32_t withPosition) {
  // Only ids up to kBodyPluto and the Earth's shadow resolve. Any other id that BodyName could
  // name is refused here.
  const char* name = k <= kBodyPluto || k == kBodyEarthShadow ? BodyName(static_cast<int>(k)) : nullptr;
  if (!name) return 0;
  SetLabel(text, name);
  SetObjectName(out, name);
  out->kind = 27;
  out->catalog = kCatPlanet;
  out->number = static_cast<int32_t>(k);
  if (withPosition) {
    BodyData body{};
    GetBodyData(&body, static_cast<BodyId>(k), curYear, curMonth, curDay, curHour, curMinute, curSecond);
    out->ra = static_cast<float>(body.ra);
    out->dec = static_cast<float>(body.dec);
    out->distance = static_cast<float>(body.distance);
    out->magnitude = static_cast<float>(BodyDisplayMagnitude(static_cast<BodyId>(k), &body));
    out->size1 = static_cast<float>(body.diameter);
    // For the Earth's shadow, size2 carries the illumination instead of a second diameter.
    out->size2 = static_cast<float>(k == kBodyEarthShadow ? body.illumination : body.diameter);
    out->constellation = GetConstellation(body.ra, body.dec, JdNow());
  }
  return 1;
}

int ResolveUserObject(int64_t k, ObjectRecord* out, char* text) {
  // The user-object number must fit in 16 bits. The stored name is force-terminated before it
  // becomes the label.
  if (k > 0xFFFF || !GetUserObjectRecord(static_cast<int>(k), out)) return 0;
  out->name[sizeof out->name - 1] = '\0';
  SetLabel(text, out->name);
  return 1;
}

}  // namespace

int FindDeepSkyRecord(int32_t catalog, int32_t number, ObjectRecord* out) {
  // The scratch record lets callers pass a null out.
  ObjectRecord scratch;
  if (!out) out = &scratch;
  int found = OwnDeepSkyRecord(catalog, number, out);
  if (found >= 0) return found;
  int16_t catalogs[3] = {};
  int32_t numbers[3] = {};
  // When the object has no record of its own, up to three cross-referenced designations are tried
  // in order. Empty slots and the same catalog are skipped, and the first record found wins.
  if (!CrossRefSearch(catalog, number, catalogs, numbers, 3, nullptr, 0)) return -1;
  for (int i = 0; i < 3 && found < 0; ++i)
    if (catalogs[i] > 0 && catalogs[i] != catalog) found = OwnDeepSkyRecord(catalogs[i], numbers[i], out);
  return found;
}

void SetSelectedObject(const ObjectRecord* object, int32_t index) {
  if (!object) return;
  // A non-user object with an empty name leaves selectedObjectName as it was, so an earlier label
  // survives. The list code becomes 10 whatever the object's catalog.
  selectedObject = *object;
  selectedObject.name[sizeof selectedObject.name - 1] = '\0';
  if (object->catalog == kCatUser || selectedObject.name[0] != '\0')
    CopyText(selectedObjectName, sizeof selectedObjectName, selectedObject.name);
  selectedListCode = 10;
  selectedObjectIndex = index;
  objectSelected = 1;
}

int32_t GetSelectedObject(ObjectRecord* out, int32_t* index) {
  if (!out) return -1;
  *out = selectedObject;
  if (index) *index = selectedObjectIndex;
  return selectedListCode;
}

int GetSelectedObjectName(char* out) {
  CopyText(out, kSelectedNameSize, selectedObjectName);
  return 1;
}

int32_t GetSelectedCatalog() { return selectedListCode; }
uint8_t IsObjectSelected() { return objectSelected; }

int ClearSelectedObject() {
  ClearFinderChoice();
  return 0;
}

void SetObjectName(ObjectRecord* object, const char* name) {
  if (!object) return;
  std::memset(object->name, 0, sizeof object->name);
  CopyText(object->name, sizeof object->name, name);
}

int AddSelectedObjectToList() {
  // The list replaces a Messier or Caldwell entry by its deep-sky record;
  // that happens on a copy, so the selected object stays as chosen.
  ObjectRecord object = selectedObject;
  // The selection service, when one is set, takes the place of the local append.
  if (selectionServices.addObjectToSelection)
    selectionServices.addObjectToSelection(&object, -1);
  else
    AppendObjectToSelection(&object, -1);
  if (selectionPtr) {
    const int record = FindSelectionRecord(selectionPtr, &object);
    // currentSelection becomes -1 when the added object cannot be found in the list afterwards.
    currentSelection = record < 0 ? -1 : FindInSelection(record);
  }
  return 1;
}

void OpenFinder(int32_t returnForm, int32_t catalog) {
  (void)returnForm;  // the Finder goes back through the form history
  // The previous choice is cleared before the form switch, so the Finder opens with no object
  // chosen.
  ClearFinderChoice();
  if (catalog >= 0) finderCatalog = catalog;
  if (selectionServices.finderSwitchToForm) selectionServices.finderSwitchToForm(kFinderFormId);
}

void FillCometWorkArea(CometRecord* c) {
  if (!c) return;
  // A fractional perihelion day is split: JD of the whole day at 0h plus the fraction. Example:
  // day 5.25 gives the JD of day 5 plus 0.25.
  const double whole = std::floor(c->perihelionDay);
  const double jd = DateTimeToJD(c->perihelionYear, c->perihelionMonth, static_cast<int>(whole), 0, 0, 0, 0) +
                    (c->perihelionDay - whole);
  c->workPerihelionJD = static_cast<float>(jd);
  c->workE = c->e;
  c->workA = c->q / (1.0f - c->e);
  c->workQ = c->q;
  c->workPeri = c->peri;
  c->workNode = c->node;
  c->workIncl = c->incl;
  c->workEquinox = 2000.0f;
}

double CometMagnitude(const CometRecord& c, double delta, double r, double phase) {
  // The element files store the comet's slope n of the 2.5 n log r law.
  if (c.kind == kKindComet) return c.h + 5.0 * std::log10(delta) + 2.5 * c.g * std::log10(r);
  // Minor planets use the H-G law with c.g as the slope parameter G. Example: a phase of 0 gives t
  // = 0 and phi1 = phi2 = 1, leaving H + 5 log10(r·delta).
  const double t = std::tan(phase / 2.0);
  const double phi1 = std::exp(-3.33 * std::pow(t, 0.63));
  const double phi2 = std::exp(-1.87 * std::pow(t, 1.22));
  return c.h + 5.0 * std::log10(r * delta) - 2.5 * std::log10((1.0 - c.g) * phi1 + c.g * phi2);
}

int ResolveObject(int32_t catalog, int32_t index, ObjectRecord* out, char* text, char* altText,
                  int32_t withPosition, int32_t* activeFlag) {
  // The outputs are cleared first, so a failed resolve leaves empty text, altText and name.
  ObjectRecord scratch;
  if (!out) out = &scratch;
  if (text) text[0] = '\0';
  if (altText) altText[0] = '\0';
  out->name[0] = '\0';
  // The sign of the index matters only for deep-sky catalogs, which receive it unchanged. Example:
  // -5 and 5 both give k = 5, entry 5 of a list or star number 5.
  const int64_t k = std::llabs(static_cast<int64_t>(index));

  int result = 0;
  bool keepFlag = false;
  // Rows outside 0..kCatalogCount-1 return 0 without touching the selection.
  if (catalog >= 0 && catalog < kCatalogCount) {
    switch (catalog) {
      case kCatCaldwell:
      case kCatMessier:
      case kCatHerschel:
      case kCatBestNgc: result = ResolveListEntry(catalog, k, out, text, altText); break;
      case kCatComet: result = ResolveComet(k, out, text, withPosition); break;
      case kCatConstellation:
        result = ResolveConstellation(k, out, text, altText, withPosition);
        // A constellation that fails to resolve leaves activeFlag as the caller set it.
        keepFlag = result == 0;
        break;
      case kCatHip:
      case kCatHr: result = ResolveHipOrHr(catalog, k, out, text, withPosition); break;
      case kCatMeteor: result = ResolveMeteor(k, out, text, altText, withPosition); break;
      case kCatPlanet: result = ResolvePlanet(k, out, text, withPosition); break;
      case kCatBrightStars: result = ResolveBrightStar(k, out, text, withPosition); break;
      case kCatTycho: result = ResolveTycho(k, out, text, withPosition); break;
      case kCatUser: result = ResolveUserObject(k, out, text); break;
      default: result = ResolveDeepSky(catalog, index, k, out, text); break;
    }
  }

  // Stars and constellations are flagged inactive and meteor showers by their activity on the
  // current date. Anything else that resolves is flagged active. A failure flags HIP, HR and Tycho
  // inactive and every other catalog active.
  if (activeFlag && !keepFlag) {
    if (result) {
      switch (catalog) {
        case kCatConstellation:
        case kCatHip:
        case kCatHr:
        case kCatBrightStars:
        case kCatTycho: *activeFlag = 0; break;
        case kCatMeteor: *activeFlag = MeteorShowerActiveOn(static_cast<int>(k), curMonth, curDay) ? 1 : 0; break;
        default: *activeFlag = 1; break;
      }
    } else {
      *activeFlag = catalog == kCatHip || catalog == kCatHr || catalog == kCatTycho ? 0 : 1;
    }
  }
  return result;
}

bool PlaceComet(CometRecord* comet, double jd, int year, ObjectRecord* out) {
  if (computeCometPositionHook == nullptr) return false;
  // The work area is filled before the solver runs, so the comet record changes even when no place
  // results; only out stays untouched on failure.
  FillCometWorkArea(comet);
  float ra = 0, dec = 0, delta = 0, r = 0, elongation = 0, phase = 0;
  // Elements the solver cannot use give no place (and no magnitude from zero distances).
  if (!computeCometPositionHook(comet, jd, year, &ra, &dec, &delta, &r, &elongation, &phase)) return false;
  out->ra = ra;
  out->dec = dec;
  out->magnitude = static_cast<float>(CometMagnitude(*comet, delta, r, phase));
  out->size1 = out->size2 = 0.5f;
  out->distance = delta;
  out->constellation = GetConstellation(ra, dec, jd);
  return true;
}
