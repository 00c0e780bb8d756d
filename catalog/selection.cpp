/*
 * Keeps the selection list, a set of arrays sized once by AllocSelection: the records
 * (selectionPtr, 0..selectionRecordCount-1), plus an index and a pointer array that map each
 * visible position to a record (selectionListCount positions). AddSelectionRecord fills a slot
 * from a catalog ObjectRecord. SetKindFilter rebuilds the visible arrays from the records, so it
 * runs again after every sort, append or removal. UpdateSelectionPositions moves the list's
 * planets and comets to a given minute, and the comparators and SortSelectionWith reorder the
 * records. Records also pass to and from a fixed 76-byte layout.
 */
#include "catalog/selection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "astro/riseset.h"
#include "astro/sidereal.h"
#include "catalog/bytes.h"
#include "catalog/criteria.h"
#include "catalog/database.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/services.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "ephem/bodydata.h"

// Owned arrays made by AllocSelection and released by FreeSelection; the pointer array holds
// addresses inside selectionPtr.
SelectionRecord* selectionPtr = nullptr;
int32_t* selectionListIndexPtr = nullptr;
SelectionRecord** selectionListPtr = nullptr;
int32_t selectionCapacity = 0;
// -1 means no list is allocated; 0 means an empty list.
int32_t selectionRecordCount = -1;
// Number of visible positions. While a search appends, AddSelectionRecord also uses it as the slot
// to write next.
int32_t selectionListCount = -1;
// A visible position (an index into selectionListIndexPtr), not a record index; -1 for none.
int32_t currentSelection = -1;
int32_t selectionCategory = 0;
bool selectionEditedByUser = false;
// -1 until AddSelectionRecord first needs it, when it is taken from the preference.
int32_t selectionLimit = -1;
// Read by SelectionNightTimeKey to group records against the night.
double searchSunRise = 0, searchSunSet = 0;

namespace {
// The minute (its Julian date, UT) and the site the list's body places were
// last worked out for; 0 when none is known (a list searched or loaded since).
double placesJd = 0.0;
// Kept so RefreshSelectionPositions can tell whether the site changed since the last update.
float placesLatitude = 0.0f, placesLongitude = 0.0f;

// Seconds are fixed at 0, so two moments within the same minute give equal values.
double MinuteJd(int year, int month, int day, int hour, int minute) {
  return DateTimeToJD(year, month, day, hour, minute, 0, currentLocation.gmtOffset);
}
}  // namespace

// The chart hook is optional; nothing happens when it is unset.
void InvalidateSelectionOnChart() {
  if (selectionServices.invalidateChartList) selectionServices.invalidateChartList();
}

// With placesJd at 0, the next RefreshSelectionPositions call no longer matches the stored minute
// and computes again.
void ForgetSelectionPositions() { placesJd = 0.0; }

// ---- record bytes -------------------------------------------------------------------

void SelectionRecordToBytes(const SelectionRecord& r, uint8_t* out) {
  // Bytes 0..14 hold the label, and byte 14 is always written as 0. The layout then runs to offset
  // 75, 76 bytes in all.
  std::memcpy(out, r.label, 15);
  out[14] = 0;
  out[15] = r.noPlace;
  PutI32(out + 16, r.number);
  PutI16(out + 20, r.index);
  PutI16(out + 22, r.catalog);
  PutI16(out + 24, r.kind);
  PutI16(out + 26, r.constellation);
  PutF32(out + 28, r.ra);
  PutF32(out + 32, r.dec);
  PutI32(out + 36, r.viewX);
  PutI32(out + 40, r.viewY);
  PutI32(out + 44, r.viewZ);
  PutI16(out + 48, r.size1);
  PutI16(out + 50, r.size2);
  PutI16(out + 52, r.category);
  out[54] = static_cast<uint8_t>(r.extra);
  out[55] = static_cast<uint8_t>(r.typeCode);
  PutI32(out + 56, r.magnitude);
  PutI32(out + 60, r.screenX);
  PutI32(out + 64, r.screenY);
  PutI16(out + 68, r.offChart);
  PutI16(out + 70, r.forceShown);
  PutF32(out + 72, r.distance);
}

// Reads the layout written by SelectionRecordToBytes, field for field at the same offsets.
void SelectionRecordFromBytes(const uint8_t* in, SelectionRecord* r) {
  GetText(r->label, in, sizeof r->label);
  r->noPlace = in[15];
  r->number = GetI32(in + 16);
  r->index = GetI16(in + 20);
  r->catalog = GetI16(in + 22);
  r->kind = GetI16(in + 24);
  r->constellation = GetI16(in + 26);
  r->ra = GetF32(in + 28);
  r->dec = GetF32(in + 32);
  r->viewX = GetI32(in + 36);
  r->viewY = GetI32(in + 40);
  r->viewZ = GetI32(in + 44);
  r->size1 = GetI16(in + 48);
  r->size2 = GetI16(in + 50);
  r->category = GetI16(in + 52);
  r->extra = static_cast<int8_t>(in[54]);
  r->typeCode = static_cast<int8_t>(in[55]);
  r->magnitude = GetI32(in + 56);
  r->screenX = GetI32(in + 60);
  r->screenY = GetI32(in + 64);
  r->offChart = GetI16(in + 68);
  r->forceShown = GetI16(in + 70);
  r->distance = GetF32(in + 72);
}

// Run on records read from bytes: out-of-range indexes become the "no" sentinels, so later table
// lookups by catalog, kind or constellation stay in range.
void SanitizeSelectionRecord(SelectionRecord* r) {
  r->label[14] = '\0';
  if (r->catalog < 0 || r->catalog >= kCatalogCount) r->catalog = static_cast<int16_t>(kNoCatalog);
  if (r->kind < 0 || r->kind >= kObjectKindCount) r->kind = static_cast<int16_t>(kNoKind);
  if (r->constellation < 0 || r->constellation >= kConstellationCount)
    r->constellation = static_cast<int16_t>(kNoConstellation);
}

// ---- capacity -----------------------------------------------------------------------

int GetMaxSelectedItems() {
  // Preference index 0..10 chooses the count, so index 3 gives 150.
  static const int kItems[11] = {25, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500};
  // An out-of-range preference is reset to 0 and reported, and 25 (the count for index 0) is
  // returned.
  if (prefs.maxSelectedItems < 0 || prefs.maxSelectedItems > 10) {
    prefs.maxSelectedItems = 0;
    ShowAlert("Bad pref setting", "");
    return 25;
  }
  return kItems[prefs.maxSelectedItems];
}

// Room beyond the user's maximum for the bright-star names plus 5 slots. With a preference of 25
// and 100 names, that is 130.
int GetListCapacity() { return GetMaxSelectedItems() + NumBrightStarNames() + 5; }

// ---- allocation ---------------------------------------------------------------------

void FreeSelection() {
  delete[] selectionListIndexPtr;
  delete[] selectionPtr;
  delete[] selectionListPtr;
  selectionListIndexPtr = nullptr;
  selectionPtr = nullptr;
  selectionListPtr = nullptr;
  selectionCapacity = 0;
  // All three counts go back to -1, the "no list" state checked throughout.
  currentSelection = selectionListCount = selectionRecordCount = -1;
}

namespace {
// 0 never matches, because the arrays are numbered 1..3, so allocation then behaves normally.
int selectionAllocFailAt = 0;  // test switch

// Array nth (1 the index, 2 the records, 3 the pointers) of the selection.
template <typename T>
T* NewSelectionArray(int nth, int capacity) {
  // Makes array number nth fail as if out of memory, to exercise the cleanup paths.
  if (nth == selectionAllocFailAt) return nullptr;
  return new (std::nothrow) T[capacity];
}
}  // namespace

void SetSelectionAllocFailure(int nth) { selectionAllocFailAt = nth; }

int AllocSelection() {
  // Any earlier list is released first, so calling this again resets the list.
  FreeSelection();
  const int capacity = GetListCapacity();
  // A failed array frees the ones made before it: the list is whole or absent.
  selectionListIndexPtr = NewSelectionArray<int32_t>(1, capacity);
  if (!selectionListIndexPtr) {
    FreeSelection();
    ShowAlert("Can't allocate memory during initialization for selection list index", nullptr);
    return 0;
  }
  // -1 marks index slots that map to no record.
  std::fill(selectionListIndexPtr, selectionListIndexPtr + capacity, -1);
  selectionPtr = NewSelectionArray<SelectionRecord>(2, capacity);
  if (!selectionPtr) {
    FreeSelection();
    ShowAlert("Can't allocate memory during initialization for selection", nullptr);
    return 0;
  }
  // number -1 marks an empty record slot, as RemoveSelectionItem also does.
  for (int i = 0; i < capacity; ++i) selectionPtr[i].number = -1;
  selectionListPtr = NewSelectionArray<SelectionRecord*>(3, capacity);
  if (!selectionListPtr) {
    FreeSelection();
    ShowAlert("Can't allocate memory selectionListPtr", nullptr);
    return 0;
  }
  // Starts as the identity map; SetKindFilter later packs the visible records to the front.
  for (int i = 0; i < capacity; ++i) selectionListPtr[i] = &selectionPtr[i];
  selectionCapacity = capacity;
  InvalidateSelectionOnChart();
  selectionRecordCount = 0;
  // -1 until a filter or an append sets the visible count.
  selectionListCount = -1;
  currentSelection = -1;
  return 1;
}

// ---- building -----------------------------------------------------------------------

namespace {

// Float to a whole number toward zero, kept inside the target's range (a
// value that is no number gives 0).
template <typename T>
T Truncate(double v) {
  // Infinity and NaN become 0. Values past the limits saturate: Truncate<int16_t>(40000.7) gives
  // 32767, and -3.9 gives -3.
  if (!std::isfinite(v)) return 0;
  const double lo = static_cast<double>(std::numeric_limits<T>::min());
  const double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (v <= lo) return std::numeric_limits<T>::min();
  if (v >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

// A magnitude in the record's tenths, to the nearest tenth: every screen that
// shows the record shows the value the object's own page rounds to.
int32_t MagnitudeTenths(double magnitude) { return Truncate<int32_t>(std::round(magnitude * 10.0)); }

// Copies at most size - 1 characters and terminates.
void CopyBounded(char* dst, std::size_t size, const char* src) {
  // size must be at least 1. With size 20, at most 19 characters are copied.
  std::size_t n = 0;
  while (n + 1 < size && src[n]) ++n;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// The record holds the object: the same catalog and number; Tycho stars
// without a Tycho number (the catalogs built from a source without them)
// all have number 0 and are told apart by their place.
bool SameObject(const SelectionRecord& rec, const ObjectRecord& obj) {
  if (rec.number != obj.number || rec.catalog != obj.catalog) return false;
  // Exact float equality of ra and dec is the only test that separates these stars.
  if (obj.catalog == kCatTycho && obj.number == 0) return rec.ra == obj.ra && rec.dec == obj.dec;
  return true;
}

const char* Prefix(int32_t catalog) {
  // An out-of-range catalog gets an empty prefix instead of a table read past its end.
  return catalog >= 0 && catalog < kCatalogCount ? catalogTable[catalog].prefix : "";
}

// Composes the display name in a 64-byte buffer, then keeps only its first 14 characters in
// rec->label.
void BuildLabel(SelectionRecord* rec, int32_t index, int32_t category, const ObjectRecord& obj) {
  char label[64] = {};
  const long number = static_cast<long>(obj.number);
  switch (category) {
    case kCategoryPlanet: {
      const char* name = BodyName(index);
      CopyBounded(label, 20, name ? name : obj.name);
      break;
    }
    // The printed number is index + 1, where index is the value AddSelectionRecord passes in.
    case kCategoryMessier: std::snprintf(label, sizeof label, "M%d", index + 1); break;
    case kCategoryCaldwell: std::snprintf(label, sizeof label, "C%d", index + 1); break;
    case kCategoryHerschel: std::snprintf(label, sizeof label, "%.12s%ld", Prefix(obj.catalog), number); break;
    case kCategoryStar:
      if (obj.catalog == kCatBrightStars) {
        CopyBounded(label, sizeof obj.name, obj.name);
      } else if (obj.catalog == kCatHip) {
        std::snprintf(label, sizeof label, "%.12s%ld", Prefix(obj.catalog), number);
      } else if (obj.catalog == kCatHr) {
        // Tries the cross-reference name first, and falls back to prefix plus number when the
        // lookup fails or gives an empty string.
        if (!CrossRefSearch(kCatHr, obj.number, nullptr, nullptr, 0, label, 14) || label[0] == '\0')
          std::snprintf(label, sizeof label, "%.12s%ld", Prefix(obj.catalog), number);
      } else if (obj.catalog == kCatTycho && number == 0) {
        CopyBounded(label, sizeof label, kTychoStarName);
      } else if (obj.catalog == kCatTycho) {
        // The number splits into two parts: 123400567 prints as the prefix, then "1234-567-1". The
        // second part is not zero-padded.
        std::snprintf(label, sizeof label, "%.12s%ld-%ld-1", Prefix(obj.catalog), number / 100000, number % 100000);
      } else if (obj.name[0] == '\0' || obj.name[0] == ' ') {
        std::snprintf(label, sizeof label, "%.12s%ld", Prefix(obj.catalog), number);
      } else {
        CopyBounded(label, sizeof obj.name, obj.name);
      }
      break;
    default:
      // This branch builds its text in the shared txtBuffer, which is then clipped to 14
      // characters below.
      if (obj.catalog < 0 || obj.catalog >= kCatalogCount) {
        std::snprintf(txtBuffer, sizeof txtBuffer, "NoCat%d %ld", static_cast<int>(obj.catalog), number);
      } else if (obj.catalog == kCatConstellation || obj.kind == 14) {
        // The object's number is taken as a constellation row; an out-of-range value gives an
        // empty name.
        const bool row = obj.number >= 0 && obj.number < kConstellationCount;
        CopyBounded(txtBuffer, sizeof txtBuffer, row ? constellationTable[obj.number].abbr : "");
      } else if (obj.catalog == kCatTycho && number == 0) {
        CopyBounded(txtBuffer, sizeof txtBuffer, kTychoStarName);
      } else if (obj.catalog == kCatTycho) {
        std::snprintf(txtBuffer, sizeof txtBuffer, "%.12s%ld-%ld-1", Prefix(obj.catalog), number / 100000,
                      number % 100000);
      } else if (obj.catalog == kCatSaoDouble) {
        if (!CrossRefSearch(kCatSaoDouble, obj.number, nullptr, nullptr, 0, txtBuffer, 15) || txtBuffer[0] == '\0')
          std::snprintf(txtBuffer, sizeof txtBuffer, "%.12s%ld", Prefix(obj.catalog), number);
      } else if (obj.name[0] != '\0') {
        std::snprintf(txtBuffer, sizeof txtBuffer, "%.19s", obj.name);
      } else {
        std::snprintf(txtBuffer, sizeof txtBuffer, "%.12s%ld", Prefix(obj.catalog), number);
      }
      std::snprintf(label, sizeof label, "%.14s", txtBuffer);
      break;
  }
  // The label is zeroed before the copy, so the bytes after a short name never keep text from an
  // earlier record.
  std::memset(rec->label, 0, sizeof rec->label);
  std::memcpy(rec->label, label, 14);
  rec->label[14] = '\0';
}

}  // namespace

// Writes one record at slot selectionListCount of records and returns 1, or returns 0 when the
// slot is over the limit or capacity, the catalog entry is missing, or the object is already
// present. It never changes any count, so the caller advances it. The first argument is not used.
int AddSelectionRecord(int32_t ignored, int32_t index, int32_t category, SelectionRecord* records, ObjectRecord* obj) {
  (void)ignored;
  if (!records || !obj) return 0;
  if (selectionLimit < 0) selectionLimit = GetMaxSelectedItems();
  const int n = selectionListCount < 0 ? 0 : selectionListCount;
  if (n >= selectionLimit) return 0;
  // The arrays never grow: a slot beyond them is refused whatever the limit says.
  if (records == selectionPtr && n >= selectionCapacity) return 0;

  switch (obj->catalog) {
    case kCatMessier:
    case kCatCaldwell: {
      // For these catalogs the catalog number becomes the index, and the full entry is read into
      // *obj, overwriting the caller's object.
      index = obj->number;
      char name[sizeof obj->name];
      // The caller's name is saved across the lookup and put back, so a name chosen upstream
      // survives.
      std::memcpy(name, obj->name, sizeof name);
      const int ok = obj->catalog == kCatMessier ? GetMessierRecord(index, obj) : GetCaldwellRecord(index, obj);
      if (!ok) return 0;  // no entry, or a placeholder record
      std::memcpy(obj->name, name, sizeof name);
      obj->name[sizeof obj->name - 1] = '\0';
      break;
    }
    case kCatHerschel:
    case kCatBestNgc: {
      index = obj->number;
      const int ok = obj->catalog == kCatHerschel ? GetHerschelRecord(index, obj) : GetBestNgcRecord(index, obj);
      if (!ok) return 0;
      break;
    }
    default: break;
  }

  // The duplicate check covers only the first n slots, so a record at or after the slot being
  // written is not compared.
  for (int i = 0; i < n; ++i)
    if (SameObject(records[i], *obj)) return 0;

  // The new slot starts as its own visible entry; SetKindFilter later rebuilds the mapping.
  if (selectionListIndexPtr && records == selectionPtr) selectionListIndexPtr[n] = n;
  SelectionRecord& rec = records[n];
  rec.noPlace = 0;
  rec.index = static_cast<int16_t>(index);
  rec.catalog = static_cast<int16_t>(obj->catalog);
  rec.kind = static_cast<int16_t>(obj->kind);
  rec.constellation = static_cast<int16_t>(obj->constellation);
  rec.category = static_cast<int16_t>(category);
  rec.number = obj->number;
  rec.ra = obj->ra;
  rec.dec = obj->dec;
  rec.distance = obj->distance;
  rec.magnitude = MagnitudeTenths(obj->magnitude);
  rec.size1 = Truncate<int16_t>(obj->size1);
  rec.size2 = Truncate<int16_t>(obj->size2);
  // A zero second size is taken as a round object: 12 and 0 become 12 and 12.
  if (rec.size2 == 0) rec.size2 = rec.size1;
  rec.extra = static_cast<int8_t>(obj->extra & 0xFF);
  rec.typeCode = static_cast<int8_t>(obj->typeCode & 0xFF);
  rec.forceShown = 0;
  BuildLabel(&rec, index, category, *obj);
  return 1;
}

int FindSelectionRecord(const SelectionRecord* records, const ObjectRecord* obj) {
  // Searches every record, including those hidden by the kind filter, and returns a record index.
  if (!records || !obj || selectionRecordCount < 1) return -1;
  for (int i = 0; i < selectionRecordCount; ++i)
    if (SameObject(records[i], *obj)) return i;
  return -1;
}

int RemoveSelectionItem(int recordIndex) {
  if (!selectionPtr || recordIndex < 0 || recordIndex >= selectionRecordCount) return 0;
  // Both counts drop by one. The visible arrays keep their old mapping until SetKindFilter runs
  // again.
  --selectionListCount;
  --selectionRecordCount;
  for (int i = recordIndex; i < selectionRecordCount; ++i) selectionPtr[i] = selectionPtr[i + 1];
  // The freed last slot is marked empty with number -1 and a blank label.
  SelectionRecord& last = selectionPtr[selectionRecordCount];
  last.number = -1;
  std::memset(last.label, 0, sizeof last.label);
  return 1;
}

void UnpackSelectionRecord(ObjectRecord* out, const SelectionRecord* rec) {
  if (!out || !rec) return;
  out->catalog = rec->catalog;
  // number comes back as index + 1, and the magnitude comes back from tenths (55 gives 5.5).
  out->number = rec->index + 1;
  out->kind = rec->kind;
  out->constellation = rec->constellation;
  out->ra = rec->ra;
  out->dec = rec->dec;
  out->magnitude = rec->magnitude * 0.1f;
  out->size1 = rec->size1 * 0.01f;
  out->size2 = rec->size2 * 0.01f;
  out->extra = rec->extra;
  out->typeCode = rec->typeCode;
  out->distance = rec->distance;
}

int SetKindFilter(int tab, SelectionRecord* records, int count) {
  // ApplyKindFilter(tab) is called before the records' kinds are tested below.
  ApplyKindFilter(tab);
  if (!records || !selectionListIndexPtr || !selectionListPtr) return 0;
  if (count > selectionCapacity) count = selectionCapacity;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const int kind = records[i].kind;
    // Tab 0 or below shows every record. Otherwise a record shows only if its kind is in range and
    // that kind's table entry is enabled.
    const bool shown = tab <= 0 || (kind >= 0 && kind < kObjectKindCount && objectKindTable[kind].enabled);
    if (!shown) continue;
    // Shown records are packed in record order, so visible position n maps to the n-th shown
    // record.
    selectionListIndexPtr[n] = i;
    selectionListPtr[n] = &records[i];
    ++n;
  }
  return n;
}

int IsOfCurrentCategory(int recordIndex) {
  // With no list, a bad index, or category 0 or above 6, every record counts as in the current
  // category.
  if (!selectionPtr || recordIndex < 0 || recordIndex >= selectionRecordCount || selectionCategory < 1) return 1;
  if (selectionCategory > 6) return 1;
  return categoryCodes[selectionCategory] == CategoryOfKind(selectionPtr[recordIndex].kind) ? 1 : 0;
}

int FindInSelection(int recordIndex) {
  if (!selectionListIndexPtr) return -1;
  // Linear search over the visible positions; returns a position, or -1 when the record is hidden.
  for (int i = 0; i < selectionListCount && i < selectionCapacity; ++i)
    if (selectionListIndexPtr[i] == recordIndex) return i;
  return -1;
}

int GetSelectionItem(int position) {
  // Bounded by the array's capacity, not by the visible count.
  if (position < 0 || !selectionListIndexPtr || position >= selectionCapacity) return -1;
  return selectionListIndexPtr[position];
}

Options ListBodyOptions() {
  Options options = ProgramOptions();
  // The program's options, except that the correction is always topocentric.
  options.correctionMode = kCorrectionTopocentric;
  return options;
}

bool ListBodyData(BodyData* out, int body, int year, int month, int day, int hour, int minute, int second) {
  const Site site = ProgramSite();
  const Options options = ListBodyOptions();
  return GetBodyData(out, static_cast<BodyId>(body), site,
                     LocalInstant(site, year, month, day, hour, minute, second, options), options);
}

void UpdateSelectionPositions(int year, int month, int day, int hour, int minute, int second) {
  if (!selectionPtr) return;
  const Site site = ProgramSite();
  // The list keeps its bodies' topocentric places, whatever the correction
  // the forms turn them with.
  const Options options = ListBodyOptions();
  const Instant instant = LocalInstant(site, year, month, day, hour, minute, second, options);
  // Includes seconds and is used for the constellation and comet positions. The stored placesJd
  // keeps only the minute, so it matches RefreshSelectionPositions' test.
  const double jd = DateTimeToJD(year, month, day, hour, minute, second, site.zoneMinutes);
  placesJd = MinuteJd(year, month, day, hour, minute);
  placesLatitude = currentLocation.latitude;
  placesLongitude = currentLocation.longitude;
  for (int i = 0; i < selectionRecordCount; ++i) {
    SelectionRecord& rec = selectionPtr[i];
    if (rec.catalog == kCatPlanet) {
      const int body = rec.index;
      // Only the Sun..Pluto bodies and the Earth's shadow are recomputed; other planet-catalog
      // indexes keep their stored place.
      if (!((body >= kBodySun && body <= kBodyPluto) || body == kBodyEarthShadow)) continue;
      BodyData data{};
      const bool placed = GetBodyData(&data, static_cast<BodyId>(body), site, instant, options);
      // Outside its theory the body keeps no place: the chart leaves it out.
      rec.noPlace = placed ? 0 : 1;
      if (!placed) continue;
      rec.ra = static_cast<float>(data.ra);
      rec.dec = static_cast<float>(data.dec);
      rec.magnitude = MagnitudeTenths(BodyDisplayMagnitude(static_cast<BodyId>(body), &data));
      rec.distance = static_cast<float>(data.distance);
      rec.size1 = Truncate<int16_t>(data.diameter);
      // For the Earth's shadow, the second size field holds the illumination value rather than a
      // second diameter.
      rec.size2 = Truncate<int16_t>(body == kBodyEarthShadow ? data.illumination : data.diameter);
      rec.constellation = static_cast<int16_t>(GetConstellation(rec.ra, rec.dec, jd));
    } else if (rec.catalog == kCatComet) {
      // Skipped when no comet hook is set, or when the number does not fit the 16-bit comet id.
      if (!computeCometPositionHook || rec.number < 0 || rec.number > 0xFFFF) continue;
      CometRecord comet;
      if (!GetCometData(static_cast<uint16_t>(rec.number), &comet)) continue;
      FillCometWorkArea(&comet);
      float ra = 0, dec = 0, delta = 0, r = 0, elongation = 0, phase = 0;
      // When the hook fails, the record keeps its previous place.
      if (!computeCometPositionHook(&comet, jd, year, &ra, &dec, &delta, &r, &elongation, &phase)) continue;
      rec.ra = ra;
      rec.dec = dec;
      rec.magnitude = MagnitudeTenths(CometMagnitude(comet, delta, r, phase));
      rec.distance = delta;
      rec.constellation = static_cast<int16_t>(GetConstellation(ra, dec, jd));
    }
  }
}

// Returns 1 when it recomputed, and 0 when there is no list, the year is 0, or both the minute and
// the site match the last update.
int RefreshSelectionPositions(int year, int month, int day, int hour, int minute) {
  if (!selectionPtr || year == 0) return 0;
  if (MinuteJd(year, month, day, hour, minute) == placesJd && placesLatitude == currentLocation.latitude &&
      placesLongitude == currentLocation.longitude)
    return 0;
  // Of the minute, as a search works them out.
  UpdateSelectionPositions(year, month, day, hour, minute, 0);
  return 1;
}

// ---- sorting -------------------------------------------------------------------------

namespace {

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

int CompareCatalogNumber(const SelectionRecord* a, const SelectionRecord* b) {
  // Catalogs are ordered by their number, then by object number within a catalog. This tie-break
  // keeps every comparator below a total order.
  if (a->catalog != b->catalog) return a->catalog - b->catalog;
  if (a->number != b->number) return a->number < b->number ? -1 : 1;
  return 0;
}

// The altitude at the list's moment, which the observing list shows.
float AltitudeAtListMoment(const SelectionRecord* r) {
  // Each call works out the sidereal time again, which is why SortSelectionWith caches this key.
  const CivilTime m = ListMoment();
  const double lst = LocalSiderealTime(m.year, m.month, m.day, m.hour, m.minute, 0, currentLocation.longitude,
                                       currentLocation.gmtOffset);
  return static_cast<float>(AltitudeFromEQ(lst, r->ra, r->dec, currentLocation.latitude));
}

int CompareAltitudeKeys(float ka, float kb, const SelectionRecord* a, const SelectionRecord* b) {
  if (ka != kb) return ka < kb ? -1 : 1;
  return CompareCatalogNumber(a, b);
}

int CompareNightKeys(double ka, double kb, const SelectionRecord* a, const SelectionRecord* b) {
  if (ka != kb) return Sign(ka - kb);
  if (a->ra != b->ra) return a->ra < b->ra ? -1 : 1;
  return CompareCatalogNumber(a, b);
}

}  // namespace

int CompareSelectionByCategory(const SelectionRecord* a, const SelectionRecord* b) {
  // Orders by category, then by the index within it.
  if (a->category != b->category) return a->category - b->category;
  return a->index - b->index;
}

int CompareSelectionByCatalog(const SelectionRecord* a, const SelectionRecord* b) {
  // For the user catalog, records are ordered by label first.
  if (selectionCriteria.catalog == kCatUser) {
    const int c = std::strncmp(a->label, b->label, sizeof a->label);
    if (c != 0) return c;
  }
  return CompareCatalogNumber(a, b);
}

int CompareSelectionByMagnitude(const SelectionRecord* a, const SelectionRecord* b) {
  if (a->magnitude != b->magnitude) return a->magnitude < b->magnitude ? -1 : 1;
  return CompareCatalogNumber(a, b);
}

int CompareSelectionBySize(const SelectionRecord* a, const SelectionRecord* b) {
  // The larger first size comes first; on a tie, the smaller second size. For example, 30x10 sorts
  // before 30x20, and both sort before 20x20.
  if (a->size1 != b->size1) return b->size1 - a->size1;
  if (a->size2 != b->size2) return a->size2 - b->size2;
  return CompareCatalogNumber(a, b);
}

int CompareSelectionByRa(const SelectionRecord* a, const SelectionRecord* b) {
  if (a->ra != b->ra) return a->ra < b->ra ? -1 : 1;
  return CompareCatalogNumber(a, b);
}

// Turns rise and set hours into a key whose offset puts each record in a group. Groups: set after
// sunset (set-72), set before sunrise (set-48), rise after sunset (rise-24), then rise. Spans over
// 23 get set+24, and a zero span gets set+96. With sunset at 18.5 and a set at 21, the key is -51.
double SelectionNightTimeKey(const SelectionRecord* rec) {
  const CivilTime m = ListMoment();
  double rise = 0, transit = 0, set = 0;
  QuickRiseSet(m.year, m.month, m.day, 0, 0, currentLocation.longitude, currentLocation.gmtOffset,
               currentLocation.height, 0.0, rec->ra, rec->dec, &rise, &transit, &set);
  const double span = set - rise;
  // A zero span is tested first, so those records come last whatever their set time.
  if (span == 0) return set + 96;
  if (span > 23) return set + 24;
  if (set > searchSunSet) return set - 72;
  if (set < searchSunRise) return set - 48;
  if (rise > searchSunSet) return rise - 24;
  return rise;
}

int CompareSelectionByNightTime(const SelectionRecord* a, const SelectionRecord* b) {
  return CompareNightKeys(SelectionNightTimeKey(a), SelectionNightTimeKey(b), a, b);
}

int CompareSelectionByAltitude(const SelectionRecord* a, const SelectionRecord* b) {
  return CompareAltitudeKeys(AltitudeAtListMoment(a), AltitudeAtListMoment(b), a, b);
}

void SortSelectionWith(SelectionCompare compare) {
  if (!selectionPtr || !compare || selectionRecordCount < 1) return;
  // Clamped so a count larger than the arrays never reads past them.
  const int count = std::min(selectionRecordCount, selectionCapacity);
  // The night-time and altitude keys cost a rise/set or a sidereal time each:
  // they are computed once per record and the records sorted by them.
  struct Keyed {
    double key;
    SelectionRecord rec;
  };
  std::vector<Keyed> items(static_cast<size_t>(count));
  // The comparator is identified by its address, so only these two functions get the cached keys.
  const bool night = compare == CompareSelectionByNightTime;
  const bool altitude = compare == CompareSelectionByAltitude;
  for (int i = 0; i < count; ++i) {
    items[i].rec = selectionPtr[i];
    items[i].key = night ? SelectionNightTimeKey(&selectionPtr[i]) : altitude ? AltitudeAtListMoment(&selectionPtr[i]) : 0;
  }
  // A stable sort keeps records with equal keys in their existing order.
  std::stable_sort(items.begin(), items.end(), [&](const Keyed& x, const Keyed& y) {
    if (night) return CompareNightKeys(x.key, y.key, &x.rec, &y.rec) < 0;
    if (altitude)
      return CompareAltitudeKeys(static_cast<float>(x.key), static_cast<float>(y.key), &x.rec, &y.rec) < 0;
    return compare(&x.rec, &y.rec) < 0;
  });
  // The records are copied back, and the visible list is rebuilt for the current tab, since record
  // indexes changed.
  for (int i = 0; i < count; ++i) selectionPtr[i] = items[i].rec;
  selectionListCount = SetKindFilter(selectionCategory, selectionPtr, count);
}

void SortSelection() {
  SortSelectionWith(CompareSelectionByNightTime);
  // The optional hook runs after the records are reordered.
  if (selectionServices.sortOrderTransit) selectionServices.sortOrderTransit();
}

// ---- distance text -------------------------------------------------------------------

void FormatObjectDistance(const ObjectRecord* obj, char* out) {
  if (!out) return;
  if (!obj) {
    std::snprintf(out, kDistanceTextSize, "-");
    return;
  }
  const int kind = obj->kind;
  // These kinds hold a distance in AU; below 0.01 AU it is shown in km. For example, 0.0026 AU
  // shows as about 388952 km.
  if (kind == 13 || kind == 18 || kind == 27) {
    const double d = obj->distance;
    char number[kFormatDoubleSize];
    if (d > 0.01) {
      FormatDouble(number, sizeof number, d, 4);
      std::snprintf(out, kDistanceTextSize, "%.24s AU", number);
    } else {
      FormatDouble(number, sizeof number, d * 149597970.0, 0);
      std::snprintf(out, kDistanceTextSize, "%.24s km", number);
    }
    return;
  }
  if (kind == 14 || kind == 15 || (kind >= 30 && kind <= 37)) {
    std::snprintf(out, kDistanceTextSize, "-");
    return;
  }
  // For this kind, the shower's ZHR from the table is shown, when the number is a table row.
  if (kind == 29) {
    if (obj->number >= 0 && obj->number < kMeteorShowerCount)
      std::snprintf(out, kDistanceTextSize, "%d", meteorShowerTable[obj->number].zhr);
    else
      std::snprintf(out, kDistanceTextSize, "-");
    return;
  }
  // The scaled value is in millions of the unit: above 10 it prints with "m", above 0.01 with "k"
  // after multiplying by 1000, and otherwise multiplied by 1e6. A distance of 71000 gives v = 1
  // and prints "1000 kpc".
  float v = std::fabs(obj->distance) / 71.0f;
  v = v / 1000.0f;
  const char* unit = "pc";
  if (prefs.distanceFormat == 1) {
    v = v * 3.26163626f;
    unit = "ly";
  }
  if (v > 10)
    std::snprintf(out, kDistanceTextSize, "%d m%s", Truncate<int>(v + 0.5), unit);
  else if (v > 0.01)
    std::snprintf(out, kDistanceTextSize, "%d k%s", Truncate<int>(v * 1000 + 0.5), unit);
  else if (v > 1e-8)
    std::snprintf(out, kDistanceTextSize, "%d %s", Truncate<int>(v * 1000000 + 0.5), unit);
  else
    std::snprintf(out, kDistanceTextSize, "-");
}

// ---- adding one object ------------------------------------------------------------------

int AppendObjectToSelection(ObjectRecord* object, int category) {
  // Returns the visible position of the object's record, or -1 when there is no list or the object
  // was neither added nor found.
  if (!object || !selectionPtr) return -1;
  if (category < 0) category = CatalogToCategory(object);
  if (selectionRecordCount < 0) selectionRecordCount = 0;
  // The smaller of the user's maximum and the allocated capacity.
  const int max = std::min(GetMaxSelectedItems(), selectionCapacity);
  const bool full = selectionRecordCount >= max;
  const int savedListCount = selectionListCount;
  // Appending writes the slot after the last record; a full list reuses its last one.
  selectionListCount = full ? selectionRecordCount - 1 : selectionRecordCount;
  const int32_t savedLimit = selectionLimit;
  // The limit is raised to max only for this call and restored afterwards, so a search limit set
  // elsewhere is not changed.
  selectionLimit = max;
  // The guard stops a write to slot -1 when the list is full at zero records. The object passed in
  // may be rewritten by the catalog lookup.
  const int added = selectionListCount >= 0 &&
                    AddSelectionRecord(selectionListCount, object->number, category, selectionPtr, object);
  selectionLimit = savedLimit;
  int record;
  if (added) {
    record = selectionListCount;
    // A full list keeps its count, because a slot was reused rather than appended.
    if (!full) ++selectionRecordCount;
    selectionEditedByUser = true;
    InvalidateSelectionOnChart();
  } else {
    selectionListCount = savedListCount;
    // A refused add usually means the object is already listed; its existing record is then
    // selected.
    record = FindSelectionRecord(selectionPtr, object);
    if (record < 0) {
      selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
      return -1;
    }
  }
  selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
  currentSelection = FindInSelection(record);
  if (currentSelection < 0) {
    // The entry is hidden by the category tab: show every category.
    selectionCategory = 0;
    // Clearing the tab makes every record visible, so the position found next is the record's own.
    selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
    currentSelection = FindInSelection(record);
  }
  return currentSelection;
}
