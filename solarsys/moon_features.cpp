/*
 * Keeps a sortable index of the Moon feature database and the searches the feature pages use.
 * BuildMoonFeatureIndex fills moonFeatureIndex with each record's index, map x and type.
 * ApplyMoonTypeFilter re-sorts that index, by record for All and by type then record otherwise,
 * and stores one type's contiguous run as moonIndexFirst and moonIndexCount. GetIndexedMoonFeature
 * then maps list positions to records through that range. FindTerminatorFeatures picks records
 * whose Sun stands low at a date, SortMoonFeatureList orders terminatorList through qsort, and
 * FindMoonFeatureNear finds the feature closest to a map point.
 */
#include "solarsys/moon_features.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "state/alert.h"
#include "catalog/database.h"
#include "ephem/moon_seleno.h"

std::vector<MoonIndexEntry> moonFeatureIndex;
int moonTypeFilter = 0;
int moonIndexFirst = 0;
int moonIndexCount = 0;
std::vector<int> terminatorList;

namespace {

constexpr double kDeg = M_PI / 180.0;
constexpr int kFilterTypes[] = {6, 2, 11, 12, 1, 10};
// Indexed by feature type 0..12, the bounds MoonFeatureTypeAbbrev checks before reading it.
constexpr const char* kTypeAbbrev[] = {"Cv", "Mn", "Cr", "Pa", "Pn", "Ld", "Ca", "Ch", "Ru", "Tr", "Oc", "Lc", "Ma"};

// The size and latitude comparators tie within a whole kilometre or a tenth
// of a degree, which is no strict order: the list goes through qsort, which
// stays inside the array whatever the comparator says.
template <int (*Cmp)(int, int)>
int QsortCompare(const void* a, const void* b) {
  // Adapts an int-pair comparator to qsort by reading both elements as ints; each instantiation is
  // its own function pointer.
  return Cmp(*static_cast<const int*>(a), *static_cast<const int*>(b));
}

}  // namespace

int MoonTypeOfFilterRow(int row) { return row >= 1 && row <= 6 ? kFilterTypes[row - 1] : -1; }

const char* MoonFeatureTypeAbbrev(int type) { return type >= 0 && type <= 12 ? kTypeAbbrev[type] : ""; }

int BuildMoonFeatureIndex() {
  // A present index is kept in whatever order and filter it was left in; free it first to rebuild.
  if (!moonFeatureIndex.empty()) return 1;
  const int n = NumMoonFeatures();
  // With no records the index stays empty, yet 0 is returned as for a build.
  if (n <= 0) return 0;
  moonFeatureIndex.assign(static_cast<size_t>(n), MoonIndexEntry{});
  for (int i = 0; i < n; ++i) {
    MoonFeatureRecord rec;
    // A record that cannot be read leaves its entry zeroed: record 0, map x 0, type 0.
    if (GetMoonRecord(i, &rec))
      moonFeatureIndex[static_cast<size_t>(i)] = {static_cast<int16_t>(i), rec.mapX, rec.type};
  }
  // The index comes back in record order: the filter that fits it is All.
  moonTypeFilter = 0;
  SetMoonFeatureRange(0, n);
  return 0;
}

int FreeMoonFeatureIndex() {
  moonFeatureIndex.clear();
  moonFeatureIndex.shrink_to_fit();
  return 1;
}

void SortMoonFeatureIndex(int mode) {
  if (moonFeatureIndex.empty()) return;
  if (mode == 0) {
    std::sort(moonFeatureIndex.begin(), moonFeatureIndex.end(),
              [](const MoonIndexEntry& a, const MoonIndexEntry& b) { return a.record < b.record; });
  } else {
    std::sort(moonFeatureIndex.begin(), moonFeatureIndex.end(), [](const MoonIndexEntry& a, const MoonIndexEntry& b) {
      // Sorting by type first makes each type one contiguous run, and the record index keeps that
      // run in record order.
      return a.type != b.type ? a.type < b.type : a.record < b.record;
    });
  }
}

int FindMoonFeatureTypeRange(int type, int* count) {
  if (moonFeatureIndex.empty()) return 0;
  const int n = static_cast<int>(moonFeatureIndex.size());
  for (int i = 0; i < n; ++i) {
    if (moonFeatureIndex[static_cast<size_t>(i)].type != type) continue;
    // The first match's run already holds every entry of the type once SortMoonFeatureIndex(1) has
    // run.
    int j = i;
    while (j < n && moonFeatureIndex[static_cast<size_t>(j)].type == type) ++j;
    if (count) *count = j - i;
    return i;
  }
  if (count) *count = 0;
  // ApplyMoonTypeFilter stores -1 with count 0 as the range, and that count of 0 makes
  // GetIndexedMoonFeature reject every position.
  return -1;
}

void SetMoonFeatureRange(int first, int count) {
  moonIndexFirst = first;
  moonIndexCount = count;
}

void ApplyMoonTypeFilter(int row) {
  moonTypeFilter = row;
  if (row == 0) {
    SortMoonFeatureIndex(0);
    SetMoonFeatureRange(0, NumMoonFeatures());
    return;
  }
  const int type = MoonTypeOfFilterRow(row);
  if (type < 0) {
    SetMoonFeatureRange(0, 0);
    return;
  }
  SortMoonFeatureIndex(1);
  int count = 0;
  const int first = FindMoonFeatureTypeRange(type, &count);
  SetMoonFeatureRange(first, count);
}

int GetIndexedMoonFeature(int position, MoonFeatureRecord* out) {
  if (moonFeatureIndex.empty() || position < 0 || position >= moonIndexCount) return 0;
  // Position p maps to entry moonIndexFirst + p, so first 120 and position 3 read entry 123; the
  // next check rejects a range reaching past the index.
  const int entry = moonIndexFirst + position;
  if (entry < 0 || entry >= static_cast<int>(moonFeatureIndex.size())) return 0;
  return GetMoonRecord(moonFeatureIndex[static_cast<size_t>(entry)].record, out);
}

int FindMoonFeaturePosition(const MoonFeatureRecord* rec) {
  if (moonFeatureIndex.empty() || rec == nullptr) return -1;
  const int limit = std::min(moonIndexCount, static_cast<int>(moonFeatureIndex.size()));
  for (int p = 0; p < limit; ++p) {
    const MoonIndexEntry& e = moonFeatureIndex[static_cast<size_t>(p)];
    // Map x is compared first, and only a match reads the record to compare names up to the name
    // field's size.
    if (e.mapX != rec->mapX) continue;
    MoonFeatureRecord other;
    if (GetMoonRecord(e.record, &other) && std::strncmp(other.name, rec->name, sizeof other.name) == 0) return p;
  }
  return -1;
}

double TerminatorSunSine(double b0Deg, double c0Deg, double latDeg, double lonDeg) {
  return std::sin(b0Deg * kDeg) * std::sin(latDeg * kDeg) +
         std::cos(b0Deg * kDeg) * std::cos(latDeg * kDeg) * std::sin((c0Deg + lonDeg) * kDeg);
}

int FindTerminatorFeatures(double jd, int* indices, int maxCount, int minSize, int maxSunAltDeg) {
  const double limit = std::sin(maxSunAltDeg * kDeg);
  double l0 = 0, b0 = 0, c0 = 0;
  MoonSelenographicSun(jd, &l0, &b0, &c0);
  const int n = NumMoonFeatures();
  int count = 0;
  // Stops at maxCount, so a full array holds the lowest qualifying record indices.
  for (int i = 0; i < n && count < maxCount; ++i) {
    ShowWaitCursor(1);
    MoonFeatureRecord rec;
    if (!GetMoonRecord(i, &rec) || rec.diameter < static_cast<float>(minSize)) continue;
    // The latitude goes in negated; a sine from 0 to sin(maxSunAltDeg) puts the Sun between the
    // horizon and that altitude.
    const double s = TerminatorSunSine(b0, c0, -rec.latitude, rec.longitude);
    if (s >= 0.0 && s <= limit) indices[count++] = i;
  }
  // The cursor is shown on each record and hidden once here, also after an early stop at maxCount.
  HideWaitCursor(0);
  return count;
}

void FreeMoonFeatureList() {
  terminatorList.clear();
  terminatorList.shrink_to_fit();
}

int CompareTerminatorSize(int a, int b) {
  MoonFeatureRecord ra, rb;
  GetMoonRecord(a, &ra);
  GetMoonRecord(b, &rb);
  // The difference is cut to an int, so sizes within 1 km tie and fall back to record order;
  // taking b minus a puts larger first.
  const int d = static_cast<int>(rb.diameter - ra.diameter);
  return d != 0 ? d : a - b;
}

int CompareTerminatorRecord(int a, int b) { return a - b; }

int CompareTerminatorLatitude(int a, int b) {
  MoonFeatureRecord ra, rb;
  GetMoonRecord(a, &ra);
  GetMoonRecord(b, &rb);
  // Latitudes closer than a tenth of a degree truncate to 0 and fall back to record order.
  const int d = static_cast<int>((ra.latitude - rb.latitude) * 10.0f);
  return d != 0 ? d : a - b;
}

void SortMoonFeatureList(int mode, int count) {
  if (terminatorList.empty()) return;
  // Clamping keeps qsort inside the vector for a negative or oversized count.
  count = std::clamp(count, 0, static_cast<int>(terminatorList.size()));
  int (*cmp)(const void*, const void*) = mode == 0   ? QsortCompare<CompareTerminatorSize>
                                         : mode == 1 ? QsortCompare<CompareTerminatorRecord>
                                                     : QsortCompare<CompareTerminatorLatitude>;
  std::qsort(terminatorList.data(), static_cast<size_t>(count), sizeof(int), cmp);
}

int FindMoonFeatureNear(int mx, int my, MoonFeatureRecord* out) {
  const int n = NumMoonFeatures();
  if (n <= 0) return 0;
  // The search runs over records n .. 2n - 1.
  int low = n, high = 2 * n - 1, m = n;
  MoonFeatureRecord rec;
  while (low <= high) {
    m = (low + high) / 2;
    // A failed read gives -1, unlike 0 for no feature near.
    if (!GetMoonRecord(m, &rec)) return -1;
    // Without an exact hit the loop ends with m at the last probe, next to where mx would sit.
    if (rec.mapX == mx) break;
    if (rec.mapX < mx) low = m + 1;
    else high = m - 1;
  }
  int best = -1, bestDistance = 0;
  MoonFeatureRecord bestRec;
  // Scans up to 20 records, m - 10 to m + 9, clamped to n .. 2n - 1; m = n + 3 scans n .. n + 12.
  for (int i = std::max(m - 10, n); i <= std::min(m + 9, 2 * n - 1); ++i) {
    if (!GetMoonRecord(i, &rec)) return -1;
    const int d = std::abs(mx - rec.mapX) + std::abs(my - rec.mapY);
    // With <=, a later record at equal distance replaces the earlier one.
    if (best < 0 || d <= bestDistance) {
      best = i;
      bestDistance = d;
      bestRec = rec;
    }
  }
  // A least distance over 500 map pixels counts as no feature.
  if (best < 0 || bestDistance > 500) return 0;
  if (out) *out = bestRec;
  return 1;
}
