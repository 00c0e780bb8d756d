#include "catalog/stars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "state/alert.h"
#include "astro/constellation.h"
#include "catalog/bytes.h"
#include "catalog/damage.h"
#include "catalog/database.h"
#include "catalog/opendb.h"

const char kTychoIndexFile[] = "noctivane_tycho_idx.ppc";
const char kHipIndexFile[] = "noctivane_hip_110k_idx.ppc";
const char kHrIndexFile[] = "noctivane_hr_idx.ppc";
const char kBrightStarNameFile[] = "noctivane_brightstar.ppc";
const char kTychoStarName[] = "Tycho star";

BrightStar brightStarList[kBrightStarListSize];
int defaultStarsLoaded = 0;
int brightStarNameCount = -1;

namespace {

// One unit of each packed field in 2^31 x radians.
constexpr int64_t kRaHourK = 562209904;
constexpr int64_t kRaMinuteK = 9370165;
constexpr int64_t kRaSecondK = 156169;
constexpr int64_t kDecDegreeK = 37480660;
constexpr int64_t kDecMinuteK = 624677;
constexpr int64_t kDecSecondK = 10411;

constexpr int kStarIndexEntries = 42;
constexpr size_t kStarIndexRecordSize = 84;
constexpr size_t kTychoIndexRecordSize = 8;
constexpr int32_t kHighestHipNumber = 121000;

FixAngle PackedPart(int8_t b, int64_t k) {
  // The 64-bit product b x K x 2^17 shifted right arithmetically by 24.
  int64_t product = static_cast<int64_t>(b) * k * (int64_t{1} << 17);
  return static_cast<FixAngle>(product >> 24);
}

// float hours or degrees to FixAngle, truncated toward zero; false for values
// that are no number or do not fit.
bool FloatToFix(float value, double factor, FixAngle* out) {
  double v = static_cast<double>(value) * factor;
  if (!std::isfinite(v) || v >= 2147483647.0 || v <= -2147483648.0) {
    *out = 0;
    return false;
  }
  *out = static_cast<FixAngle>(v);
  return true;
}

// Reads one record of a per-call database into the buffer; 1 / 0.
int ReadPerCall(DbSlotPair* pair, int index, uint8_t* dest, uint32_t size) {
  if (index < 0 || index >= static_cast<int>(DbNumRecords(pair, 1))) return 0;
  return DbReadRecord(pair, static_cast<uint16_t>(index), dest, size);
}

// The first packed star of a catalog record. The search needs only these 12
// bytes per probe, read with one positioned read that leaves the stream alone.
bool ReadFirstStar(DbFileHandle* h, int record, uint8_t* out) {
  if (record < 0 || record >= DbFileNumRecords(h) || h->recordSize < kPackedStarSize) return false;
  int fd = h->file ? fileno(h->file) : -1;
  off_t at = static_cast<off_t>(kDbHeaderSize) + static_cast<off_t>(record) * static_cast<off_t>(h->recordSize);
  if (fd >= 0) return pread(fd, out, kPackedStarSize, at) == static_cast<ssize_t>(kPackedStarSize);
  uint8_t* rec = nullptr;
  if (DbFileGetRecord(h, static_cast<uint16_t>(record), &rec) != 0 || !rec) return false;
  std::memcpy(out, rec, kPackedStarSize);
  return true;
}

// Declination keys of the first stars of the open catalog's records, filled
// as the searches probe them: the upper levels of every binary search are the
// same records, so a warm search reads only its last few probes. The keys
// belong to one open file and are dropped when another one is open.
struct FirstStarKeys {
  const DbFileHandle* handle = nullptr;
  std::string path;
  uint32_t count = 0, size = 0;
  std::vector<int32_t> keys;  // -1 not read yet
} firstStarKeys;

// (degrees, minutes, seconds) as one number in their lexicographic order.
int32_t DecKey(int d, int m, int s) { return ((d + 128) << 16) | ((m + 128) << 8) | (s + 128); }

// The key of a record whose first star is damaged: its first usable star,
// else the last usable star of a record before it, else the south pole.
int32_t UsableFirstStarKey(int record) {
  PackedStar stars[kMaxStarsPerRecord];
  for (int r = record; r >= 0; --r) {
    const int n = ReadStarRecord(r, stars);
    if (n <= 0) continue;
    const PackedStar& s = r == record ? stars[0] : stars[n - 1];
    return DecKey(s.decDegrees, s.decMinutes, s.decSeconds);
  }
  return DecKey(-90, 0, 0);
}

bool FirstStarKey(DbFileHandle* h, int record, int32_t* key) {
  FirstStarKeys& memo = firstStarKeys;
  if (memo.handle != h || memo.path != h->path || memo.count != h->recordCount || memo.size != h->recordSize) {
    memo.handle = h;
    memo.path = h->path;
    memo.count = h->recordCount;
    memo.size = h->recordSize;
    memo.keys.assign(DbFileNumRecords(h), -1);
  }
  if (record < 0 || record >= static_cast<int>(memo.keys.size())) return false;
  if (memo.keys[record] >= 0) {
    *key = memo.keys[record];
    return true;
  }
  uint8_t first[kPackedStarSize];
  if (!ReadFirstStar(h, record, first)) return false;
  PackedStar star;
  PackedStarFromBytes(first, &star);
  *key = PackedStarInRange(star) ? DecKey(star.decDegrees, star.decMinutes, star.decSeconds)
                                 : UsableFirstStarKey(record);
  memo.keys[record] = *key;
  return true;
}

// A catalog file mapped once, with each band of kZoneBandRecords records
// indexed by minute of right ascension: a band's start[minute] is where that
// zone's stars begin in its stars, which hold each star's number within the
// band (ascending within a zone). A band is indexed when a field first asks
// for it, so a zoom step costs only the bands its field covers (most of it
// the first reading of their pages of the mapped file: a band of 256 records,
// a quarter of a megabyte of Tycho-2, keeps that within a millisecond or two
// where indexing a whole Tycho-2 file took over 100 ms); the bands are kept
// for the run per file, every file of the zoom levels at once: about 2 bytes
// per star indexed plus 3 kB per band, 5.4 MB when all of the seven shipped
// catalogs (2.5 million stars) are indexed whole, 0.3 MB after zooming in and
// out through every level over one field (BM_StarZonesWholeCatalogs).
constexpr int kZoneBandRecords = 256;  // 20480 stars of 80 at most: a band's numbers fit 16 bits
struct StarZoneBand {
  std::vector<uint16_t> start;  // kRaMinuteZones + 1 entries once indexed, empty before
  std::vector<uint16_t> stars;
};
struct StarZones {
  std::string path;
  uint32_t count = 0, size = 0;
  dev_t device = 0;
  ino_t inode = 0;
  off_t bytes = 0;
  long long modified = 0;
  int perRecord = 0;
  const uint8_t* mapped = nullptr;  // the whole file, header included; null when it could not be mapped
  size_t mappedSize = 0;
  std::vector<StarZoneBand> bands;

  StarZones() = default;
  StarZones(const StarZones&) = delete;
  StarZones& operator=(const StarZones&) = delete;
  ~StarZones() {
    if (mapped != nullptr) munmap(const_cast<uint8_t*>(mapped), mappedSize);
  }
};

// The files' zones, the one used last at the end: one per star catalog of
// the zoom levels, so that none is dropped while the user zooms.
constexpr size_t kKeptStarZones = kStarCatalogFileCount;
std::vector<std::unique_ptr<StarZones>> keptStarZones;
// The zones of the open catalog and the handle they were taken for.
StarZones* openZones = nullptr;
const DbFileHandle* openZonesHandle = nullptr;

void ReleaseStarZones() {
  openZones = nullptr;
  openZonesHandle = nullptr;
}

// The mapped bytes of a record that holds no damaged star, else null (the
// record reader leaves damaged stars out).
const uint8_t* MappedRecord(const DbFileHandle* h, int record) {
  const StarZones* z = openZones;
  if (z == nullptr || z->mapped == nullptr || record < 0 || static_cast<uint32_t>(record) >= z->count ||
      RecordDamaged(h, record))
    return nullptr;
  return z->mapped + kDbHeaderSize + static_cast<size_t>(record) * z->size;
}

bool SameZoneFile(const StarZones& a, const StarZones& b) {
  return a.path == b.path && a.count == b.count && a.size == b.size && a.device == b.device && a.inode == b.inode &&
         a.bytes == b.bytes && a.modified == b.modified && a.perRecord == b.perRecord;
}

// Maps the file of h into z; its bands are indexed as they are asked for.
void MapStarZones(DbFileHandle* h, StarZones* z) {
  const size_t wanted = kDbHeaderSize + static_cast<size_t>(z->count) * z->size;
  if (static_cast<size_t>(z->bytes) >= wanted && wanted > kDbHeaderSize) {
    void* m = mmap(nullptr, wanted, PROT_READ, MAP_PRIVATE, fileno(h->file), 0);
    if (m != MAP_FAILED) {
      z->mapped = static_cast<const uint8_t*>(m);
      z->mappedSize = wanted;
    }
  }
  const int records = DbFileNumRecords(h);
  z->bands.assign(static_cast<size_t>((records + kZoneBandRecords - 1) / kZoneBandRecords), StarZoneBand{});
}

}  // namespace

long long starsIndexedByZone = 0;

namespace {

// Sorts the stars of one band of the open catalog by minute (a counting sort:
// one pass counts, one places).
void IndexStarBand(DbFileHandle* h, StarZones* z, int band) {
  StarZoneBand& b = z->bands[static_cast<size_t>(band)];
  const int per = z->perRecord;
  const int first = band * kZoneBandRecords;
  const int end = std::min(static_cast<int>(DbFileNumRecords(h)), first + kZoneBandRecords);
  static std::vector<uint16_t> minuteOf;
  minuteOf.assign(static_cast<size_t>(kZoneBandRecords) * per, 0xFFFF);
  std::vector<uint32_t> count(kRaMinuteZones + 1, 0);
  PackedStar stars[kMaxStarsPerRecord];
  for (int r = first; r < end; ++r) {
    uint16_t* out = minuteOf.data() + static_cast<size_t>(r - first) * per;
    if (const uint8_t* bytes = MappedRecord(h, r)) {
      // Only the hours and minutes of right ascension are needed.
      for (int i = 0; i < per; ++i, bytes += kPackedStarSize) {
        const int m = static_cast<int8_t>(bytes[4]) * 60 + static_cast<int8_t>(bytes[5]);
        if (m < 0 || m >= kRaMinuteZones) continue;
        out[i] = static_cast<uint16_t>(m);
        ++count[m + 1];
      }
      continue;
    }
    const int n = ReadStarRecord(r, stars);
    for (int i = 0; i < n; ++i) {
      const int m = stars[i].raHours * 60 + stars[i].raMinutes;
      if (m < 0 || m >= kRaMinuteZones) continue;
      out[i] = static_cast<uint16_t>(m);
      ++count[m + 1];
    }
  }
  for (int m = 1; m <= kRaMinuteZones; ++m) count[m] += count[m - 1];
  b.start.assign(count.begin(), count.end());
  b.stars.assign(count.back(), 0);
  const size_t used = static_cast<size_t>(end - first) * per;
  for (size_t n = 0; n < used; ++n) {
    if (minuteOf[n] == 0xFFFF) continue;
    b.stars[count[minuteOf[n]]++] = static_cast<uint16_t>(n);
  }
  starsIndexedByZone += static_cast<long long>(used);
}

// The zones of the open catalog: those kept for its file, else built now.
bool UseStarZones() {
  DbFileHandle* h = starCatalogDatabasePtr.fileSlot;
  if (!h || starsPerRecord <= 0 || !h->file) return false;
  if (!h->damageChecked) CheckStarCatalog();
  struct stat st {};
  if (fstat(fileno(h->file), &st) != 0) return false;
  auto z = std::make_unique<StarZones>();
  z->path = h->path;
  z->count = h->recordCount;
  z->size = h->recordSize;
  z->device = st.st_dev;
  z->inode = st.st_ino;
  z->bytes = st.st_size;
  z->modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  z->perRecord = starsPerRecord;
  if (openZones != nullptr && openZonesHandle == h && SameZoneFile(*openZones, *z)) return true;
  auto known = std::find_if(keptStarZones.begin(), keptStarZones.end(),
                            [&](const std::unique_ptr<StarZones>& k) { return SameZoneFile(*k, *z); });
  if (known == keptStarZones.end()) {
    // A file of the same path that changed is built again.
    auto samePath = std::find_if(keptStarZones.begin(), keptStarZones.end(),
                                 [&](const std::unique_ptr<StarZones>& k) { return k->path == z->path; });
    if (samePath != keptStarZones.end()) keptStarZones.erase(samePath);
    if (keptStarZones.size() >= kKeptStarZones) keptStarZones.erase(keptStarZones.begin());
    MapStarZones(h, z.get());
    keptStarZones.push_back(std::move(z));
  } else if (known != keptStarZones.end() - 1) {
    std::rotate(known, known + 1, keptStarZones.end());
  }
  openZones = keptStarZones.back().get();
  openZonesHandle = h;
  return true;
}

}  // namespace

void ForgetStarCatalogKeys() {
  firstStarKeys.handle = nullptr;
  firstStarKeys.path.clear();
  firstStarKeys.keys.clear();
  ReleaseStarZones();
}

size_t KeptStarZoneBytes() {
  size_t bytes = 0;
  for (const auto& z : keptStarZones) {
    bytes += sizeof(StarZones) + z->path.capacity() + z->bands.capacity() * sizeof(StarZoneBand);
    for (const StarZoneBand& b : z->bands)
      bytes += (b.start.capacity() + b.stars.capacity()) * sizeof(uint16_t);
  }
  return bytes;
}

void ForgetStarZones() {
  ReleaseStarZones();
  keptStarZones.clear();
}

bool StarNumbersInZones(int first, int end, const uint8_t* minutes, std::vector<uint32_t>* out) {
  out->clear();
  if (!minutes || !UseStarZones()) return false;
  StarZones& z = *openZones;
  const int records = static_cast<int>(z.count);
  first = std::max(first, 0);
  end = std::min(end, records);
  if (first >= end) return true;
  int set = 0;
  for (int m = 0; m < kRaMinuteZones; ++m) set += minutes[m] != 0;
  const uint32_t per = static_cast<uint32_t>(z.perRecord);
  const uint32_t lowest = static_cast<uint32_t>(first) * per, beyond = static_cast<uint32_t>(end) * per;
  const uint32_t bandStars = static_cast<uint32_t>(kZoneBandRecords) * per;
  for (int band = first / kZoneBandRecords; band <= (end - 1) / kZoneBandRecords; ++band) {
    const uint32_t base = static_cast<uint32_t>(band) * bandStars;
    const uint32_t from = std::max(lowest, base) - base, to = std::min(beyond, base + bandStars) - base;
    const size_t before = out->size();
    if (set > kRaMinuteZones / 2) {
      // Most of the circle: every star of the records in order, as the zones
      // would give nearly all of them anyway.
      PackedStar star;
      for (uint32_t n = base + from; n < base + to; ++n) {
        if (!PackedStarByNumber(n, &star)) continue;
        const int m = star.raHours * 60 + star.raMinutes;
        if (m >= 0 && m < kRaMinuteZones && minutes[m]) out->push_back(n);
      }
      continue;
    }
    StarZoneBand& b = z.bands[static_cast<size_t>(band)];
    if (b.start.empty()) IndexStarBand(starCatalogDatabasePtr.fileSlot, &z, band);
    for (int m = 0; m < kRaMinuteZones; ++m) {
      if (!minutes[m]) continue;
      const uint16_t* begin = b.stars.data() + b.start[m];
      const uint16_t* stop = b.stars.data() + b.start[m + 1];
      // Only the edge bands hold stars outside the records asked for.
      if (from > 0) begin = std::lower_bound(begin, stop, from);
      if (to < bandStars) stop = std::lower_bound(begin, stop, to);
      for (const uint16_t* p = begin; p != stop; ++p) out->push_back(base + *p);
    }
    // Several zones of one band come out zone by zone: put them back in star order.
    if (set > 1) std::sort(out->begin() + static_cast<std::ptrdiff_t>(before), out->end());
  }
  return true;
}

bool PackedStarByNumber(uint32_t n, PackedStar* out) {
  DbFileHandle* h = starCatalogDatabasePtr.fileSlot;
  if (!h || starsPerRecord <= 0 || !out) return false;
  const uint32_t per = static_cast<uint32_t>(starsPerRecord);
  const int record = static_cast<int>(n / per);
  const int slot = static_cast<int>(n % per);
  if (openZonesHandle == h) {
    if (const uint8_t* bytes = MappedRecord(h, record)) {
      PackedStarFromBytes(bytes + static_cast<size_t>(slot) * kPackedStarSize, out);
      return true;
    }
  }
  PackedStar stars[kMaxStarsPerRecord];
  if (record > 65535 || ReadStarRecord(record, stars) <= slot) return false;
  *out = stars[slot];
  return true;
}

namespace {

bool OpenNameDatabase(DbSlotPair* pair) {
  return DbOpen(pair, DbTypeCode("pl65"), kCreatorQRW1, kDbReadOnly, kDataFolder, kBrightStarNameFile) != 0;
}

bool PackedStarBytesInRange(const uint8_t* bytes) {
  PackedStar star;
  PackedStarFromBytes(bytes, &star);
  return PackedStarInRange(star);
}

// The same test as PackedStarBytesInRange for a record's stars at once,
// without a branch per field: the damage check of a whole Tycho-2 file, 1.9
// million stars, looks at every one of them.
bool PackedStarsAllInRange(const uint8_t* record, int stars) {
  unsigned bad = 0;
  for (int i = 0; i < stars; ++i, record += kPackedStarSize) {
    const int decDegrees = static_cast<int8_t>(record[7]);
    const int decMinutes = static_cast<int8_t>(record[8]);
    const int decSeconds = static_cast<int8_t>(record[9]);
    const int arcseconds = decDegrees * 3600 + decMinutes * 60 + decSeconds;
    // Unsigned comparisons: a field below its lowest value wraps above its highest.
    bad |= static_cast<unsigned>(record[4] > 23) | static_cast<unsigned>(record[5] > 59) |
           static_cast<unsigned>(record[6] > 59) | static_cast<unsigned>(static_cast<unsigned>(decMinutes + 59) > 118u) |
           static_cast<unsigned>(static_cast<unsigned>(decSeconds + 59) > 118u) |
           static_cast<unsigned>(static_cast<unsigned>(arcseconds + 90 * 3600) > 180u * 3600u);
  }
  return bad == 0;
}

// The HR number of the bright star a name record points to; false when the
// record names no star of the list.
bool NameRecordHr(const BrightStarNameRecord& rec, int* hr) {
  if (rec.index < 0 || rec.index >= kDefaultStarCount) return false;
  *hr = brightStarList[rec.index].hr;
  return true;
}

}  // namespace

// ---- packed stars --------------------------------------------------------------

void PackedStarFromBytes(const uint8_t* in, PackedStar* out) {
  out->id = GetU32(in);
  out->raHours = static_cast<int8_t>(in[4]);
  out->raMinutes = static_cast<int8_t>(in[5]);
  out->raSeconds = static_cast<int8_t>(in[6]);
  out->decDegrees = static_cast<int8_t>(in[7]);
  out->decMinutes = static_cast<int8_t>(in[8]);
  out->decSeconds = static_cast<int8_t>(in[9]);
  out->magnitude = in[10];
  out->colour = static_cast<int8_t>(in[11]);
}

void PackedStarToBytes(const PackedStar& s, uint8_t* out) {
  PutU32(out, s.id);
  out[4] = static_cast<uint8_t>(s.raHours);
  out[5] = static_cast<uint8_t>(s.raMinutes);
  out[6] = static_cast<uint8_t>(s.raSeconds);
  out[7] = static_cast<uint8_t>(s.decDegrees);
  out[8] = static_cast<uint8_t>(s.decMinutes);
  out[9] = static_cast<uint8_t>(s.decSeconds);
  out[10] = s.magnitude;
  out[11] = static_cast<uint8_t>(s.colour);
}

bool PackedStarInRange(const PackedStar& s) {
  if (s.raHours < 0 || s.raHours > 23 || s.raMinutes < 0 || s.raMinutes > 59 || s.raSeconds < 0 || s.raSeconds > 59)
    return false;
  if (s.decMinutes < -59 || s.decMinutes > 59 || s.decSeconds < -59 || s.decSeconds > 59) return false;
  const int arcseconds = s.decDegrees * 3600 + s.decMinutes * 60 + s.decSeconds;
  return arcseconds >= -90 * 3600 && arcseconds <= 90 * 3600;
}

FixAngle UnpackStarRa(int8_t hours, int8_t minutes, int8_t seconds) {
  return PackedPart(hours, kRaHourK) + PackedPart(minutes, kRaMinuteK) + PackedPart(seconds, kRaSecondK);
}

FixAngle UnpackStarDec(int8_t degrees, int8_t minutes, int8_t seconds) {
  return PackedPart(degrees, kDecDegreeK) + PackedPart(minutes, kDecMinuteK) + PackedPart(seconds, kDecSecondK);
}

void UnpackStar(const PackedStar& p, UnpackedStar* out) {
  out->id = static_cast<uint16_t>(p.id);
  out->ra = UnpackStarRa(p.raHours, p.raMinutes, p.raSeconds);
  out->dec = UnpackStarDec(p.decDegrees, p.decMinutes, p.decSeconds);
  out->magnitude = p.magnitude;
  out->colour = p.colour;
}

void CheckStarCatalog() {
  DbFileHandle* h = starCatalogDatabasePtr.fileSlot;
  if (!h || starsPerRecord <= 0) return;
  CheckDamagedRecords(h, starsPerRecord, kPackedStarSize, PackedStarBytesInRange, "star", "stars",
                      PackedStarsAllInRange);
}

void PrecheckStarCatalog(DbFileHandle* h) {
  if (!h) return;
  const int per = h->recordSize == 42 * kPackedStarSize ? 42 : h->recordSize == 80 * kPackedStarSize ? 80 : 0;
  if (per == 0) return;
  CheckDamagedRecords(h, per, kPackedStarSize, PackedStarBytesInRange, "star", "stars", PackedStarsAllInRange,
                      false);
}

int ReadStarRecord(int record, PackedStar* stars) {
  DbFileHandle* h = starCatalogDatabasePtr.fileSlot;
  if (!h || starsPerRecord <= 0 || !stars) return -1;
  if (record < 0 || record >= DbFileNumRecords(h)) return -1;
  if (!h->damageChecked) CheckStarCatalog();
  uint8_t* bytes = nullptr;
  if (DbFileGetRecord(h, static_cast<uint16_t>(record), &bytes) != 0 || !bytes) return -1;
  // Only a record the check marked has stars to leave out.
  const bool damaged = RecordDamaged(h, record);
  int n = 0;
  for (int i = 0; i < starsPerRecord; ++i) {
    PackedStarFromBytes(bytes + i * kPackedStarSize, &stars[n]);
    if (!damaged || PackedStarInRange(stars[n])) ++n;
  }
  return n;
}

int32_t NumStars() {
  if (!starCatalogDatabasePtr.fileSlot) return 0;
  return static_cast<int32_t>(DbNumRecords(&starCatalogDatabasePtr, 1)) * starsPerRecord;
}

uint32_t GetStarByIndex(uint32_t n, UnpackedStar* out) {
  if (!starCatalogDatabasePtr.fileSlot) {
    ShowAlert("Database Hipparcos isn't open!", "");
    return 0;
  }
  if (starsPerRecord <= 0 || !out) return 0;
  PackedStar stars[kMaxStarsPerRecord];
  uint32_t record = n / static_cast<uint32_t>(starsPerRecord);
  const int slot = static_cast<int>(n % static_cast<uint32_t>(starsPerRecord));
  if (record > 65535 || ReadStarRecord(static_cast<int>(record), stars) <= slot) return 0;
  const PackedStar& star = stars[slot];
  UnpackStar(star, out);
  return star.id;
}

int FindStarRecordByDec(float dec) {
  DbFileHandle* h = starCatalogDatabasePtr.fileSlot;
  if (!h || !(dec >= -90.0f && dec <= 90.0f)) return -1;
  int d = static_cast<int>(dec);
  int m = static_cast<int>(static_cast<double>(dec) * 60.0) % 60;
  int s = static_cast<int>(static_cast<double>(dec) * 3600.0) % 60;
  int count = DbFileNumRecords(h);
  if (count <= 0) return -1;
  if (count == 1) return 0;
  const int32_t target = DecKey(d, m, s);
  int low = 0, high = count - 1;
  for (;;) {
    int mid = (low + high) / 2;
    int32_t key = 0;
    if (!FirstStarKey(h, mid, &key)) {
      char line[64];
      std::snprintf(line, sizeof line, "Can't find Hipparcos record number %d", mid);
      ShowAlert(line, "");
      return -1;
    }
    int cmp = target != key ? (target < key ? -1 : 1) : 0;
    if (cmp == 0) return mid;
    if (cmp < 0)
      high = mid - 1;
    else
      low = mid + 1;
    // Ends only when the range is empty, so record 1 is probed as well when
    // the search comes down to records 0 and 1.
    if (low > high) return mid;
  }
}

int GetTychoIndexRecord(int region, float* lowest, float* highest) {
  DbSlotPair& pair = tychoIndexDatabasePtr;
  if (!DbOpen(&pair, DbTypeCode("pl60"), kCreatorQRW1, kDbReadOnly, kDataFolder, kTychoIndexFile)) {
    ShowAlert("Can't open Tycho index.", "");
    return 0;
  }
  uint8_t bytes[kTychoIndexRecordSize];
  int ok = ReadPerCall(&pair, region, bytes, sizeof bytes);
  DbClose(&pair);
  if (!ok) {
    ShowAlert("Could not retrieve Tycho record!", "");
    return 0;
  }
  if (lowest) *lowest = GetF32(bytes);
  if (highest) *highest = GetF32(bytes + 4);
  return 1;
}

int GetTychoStar(uint32_t id, UnpackedStar* out) {
  if (!starCatalogDatabasePtr.fileSlot || starsPerRecord <= 0 || !out) return 0;
  float lowest = 0, highest = 0;
  if (!GetTychoIndexRecord(static_cast<int>(id / 100000), &lowest, &highest)) return 0;
  int first = FindStarRecordByDec(lowest);
  int last = FindStarRecordByDec(highest);
  if (first < 0 || last < 0 || first > last) return 0;
  // Stars at the region's lowest declination may lie in the record before.
  if (first > 0) --first;
  PackedStar stars[kMaxStarsPerRecord];
  for (int r = first; r <= last; ++r) {
    int n = ReadStarRecord(r, stars);
    if (n < 0) {
      ShowAlert("Can't get stellar record", "");
      continue;
    }
    for (int i = 0; i < n; ++i) {
      if (stars[i].id == id) {
        UnpackStar(stars[i], out);
        return 1;
      }
    }
  }
  return 0;
}

int GetHipStar(int32_t number, BrightStar* out) {
  if (!starCatalogDatabasePtr.fileSlot || starsPerRecord <= 0) return 0;
  if (number < 1 || number > kHighestHipNumber) return -1;
  int32_t stars = NumStars();
  const char* indexFile = nullptr;
  uint32_t indexType = 0;
  if (stars >= 118001 && stars <= 119999) {
    indexFile = kHipIndexFile;
    indexType = DbTypeCode("pl61");
  } else if (stars >= 9101 && stars <= 9199) {
    indexFile = kHrIndexFile;
    indexType = DbTypeCode("pl66");
  } else {
    return -1;
  }
  DbSlotPair index;
  if (!DbOpen(&index, indexType, kCreatorQRW1, kDbReadOnly, kDataFolder, indexFile)) {
    ShowAlert("Could not open Hipparcos index file", "");
    return -1;
  }
  int indexRecord = number / kStarIndexEntries;
  uint8_t bytes[kStarIndexRecordSize];
  if (!ReadPerCall(&index, indexRecord, bytes, sizeof bytes)) {
    DbClose(&index);
    char line[64];
    std::snprintf(line, sizeof line, "Can't find Hipparcos index record number %d", indexRecord);
    ShowAlert(line, "");
    return indexRecord;
  }
  int record = GetI16(bytes + 2 * (number % kStarIndexEntries));
  DbClose(&index);
  if (out) *out = BrightStar{};
  // An entry that names no record of the open catalog holds no star.
  if (record < 0 || record >= DbFileNumRecords(starCatalogDatabasePtr.fileSlot)) return -1;
  PackedStar packed[kMaxStarsPerRecord];
  int n = ReadStarRecord(record, packed);
  if (n < 0) {
    char line[64];
    std::snprintf(line, sizeof line, "Can't find Hipparcos record number %d", indexRecord);
    ShowAlert(line, "");
    return indexRecord;
  }
  for (int i = 0; i < n; ++i) {
    if (packed[i].id != static_cast<uint32_t>(number)) continue;
    if (out) {
      UnpackedStar u;
      UnpackStar(packed[i], &u);
      out->hr = static_cast<int16_t>(u.id);
      out->ra = u.ra;
      out->dec = u.dec;
      out->magnitude = static_cast<int16_t>(u.magnitude);
      out->colour = u.colour;
    }
    break;
  }
  return record;
}

// ---- default stars -------------------------------------------------------------------

void DefaultStarRecordFromBytes(const uint8_t* in, DefaultStarRecord* out) {
  out->hr = GetI16(in);
  out->constellation = GetI16(in + 2);
  out->ra = GetF32(in + 4);
  out->dec = GetF32(in + 8);
  out->magnitude = GetI16(in + 12);
  out->colour = GetI16(in + 14);
  out->flamsteed = in[16];
  out->greek = static_cast<char>(in[17]);
  out->greekIndex = in[18];
  out->spare = in[19];
}

void DefaultStarRecordToBytes(const DefaultStarRecord& s, uint8_t* out) {
  std::memset(out, 0, kBrightStarSize);
  PutI16(out, s.hr);
  PutI16(out + 2, s.constellation);
  PutF32(out + 4, s.ra);
  PutF32(out + 8, s.dec);
  PutI16(out + 12, s.magnitude);
  PutI16(out + 14, s.colour);
  out[16] = s.flamsteed;
  out[17] = static_cast<uint8_t>(s.greek);
  out[18] = s.greekIndex;
  out[19] = s.spare;
}

bool DefaultStarInRange(const DefaultStarRecord& s) {
  // Comparisons with a value that is no number fail.
  return s.ra >= 0.0f && s.ra < 24.0f && s.dec >= -90.0f && s.dec <= 90.0f && s.magnitude >= -30 * 16 &&
         s.magnitude <= 30 * 16;
}

int GetDefaultStar(int index, DefaultStarRecord* out) {
  if (index < 0 || index >= kDefaultStarCount || !out) return 0;
  if (!defaultStarDatabasePtr.fileSlot) return 0;
  uint8_t bytes[kBrightStarSize];
  if (!ReadPerCall(&defaultStarDatabasePtr, index, bytes, sizeof bytes)) {
    char line[32];
    std::snprintf(line, sizeof line, "recId %d", index);
    ShowAlert("Could not retrieve star record!", line);
    return 0;
  }
  DefaultStarRecordFromBytes(bytes, out);
  return 1;
}

int LoadDefaultStars(int showBusy) {
  if (defaultStarsLoaded) return 1;
  int filled = 0, damaged = 0;
  for (int i = 0; i < kDefaultStarCount; ++i) {
    if (i % 150 == 0) ShowWaitCursor(showBusy);
    DefaultStarRecord rec;
    if (!GetDefaultStar(i, &rec)) break;
    BrightStar& star = brightStarList[i];
    star = BrightStar{};
    star.hr = rec.hr;
    filled = i + 1;
    if (!DefaultStarInRange(rec)) {
      star.hidden = -1;
      ++damaged;
      continue;
    }
    star.constellation =
        rec.constellation >= 0 && rec.constellation < kConstellationCount ? rec.constellation : int16_t{-1};
    // In range, both fit.
    FloatToFix(rec.ra, hourToFix, &star.ra);
    FloatToFix(rec.dec, degToFix, &star.dec);
    star.magnitude = rec.magnitude;
    star.colour = rec.colour;
    star.flamsteed = rec.flamsteed;
    star.greek = rec.greek;
    star.greekIndex = rec.greekIndex;
    star.spare = rec.spare;
  }
  // Slots without a star are marked so that no pass draws them.
  for (int i = filled; i < kBrightStarListSize; ++i) {
    brightStarList[i] = BrightStar{};
    brightStarList[i].hidden = -1;
  }
  defaultStarsLoaded = 1;
  HideWaitCursor(showBusy);
  if (defaultStarDatabasePtr.fileSlot)
    ReportDamagedFile(defaultStarDatabasePtr.fileSlot->path, damaged, "star", "stars");
  return 1;
}

// ---- bright-star names ------------------------------------------------------------------

void BrightStarNameRecordFromBytes(const uint8_t* in, BrightStarNameRecord* out) {
  GetText(out->name, in, sizeof out->name);
  int16_t index = GetI16(in + 18);
  out->index = index >= 0 && index < kDefaultStarCount ? index : int16_t{-1};
}

void BrightStarNameRecordToBytes(const BrightStarNameRecord& rec, uint8_t* out) {
  std::memset(out, 0, kBrightStarNameSize);
  std::memcpy(out, rec.name, sizeof rec.name);
  out[17] = 0;
  PutI16(out + 18, rec.index);
}

int NumBrightStarNames() {
  if (brightStarNameCount >= 0) return brightStarNameCount;
  DbSlotPair pair;
  if (OpenNameDatabase(&pair)) {
    brightStarNameCount = static_cast<int>(DbNumRecords(&pair, 1) / 2);
    DbClose(&pair);
  } else {
    brightStarNameCount = 0;
  }
  return brightStarNameCount;
}

int GetBrightStarName(int index, BrightStarNameRecord* out) {
  if (!out) return 0;
  DbSlotPair pair;
  if (!OpenNameDatabase(&pair)) return 0;
  uint8_t bytes[kBrightStarNameSize];
  int ok = ReadPerCall(&pair, index, bytes, sizeof bytes);
  DbClose(&pair);
  if (ok) BrightStarNameRecordFromBytes(bytes, out);
  return ok;
}

int FindBrightStarName(int hr, BrightStarNameRecord* out) {
  BrightStarNameRecord scratch;
  if (!out) out = &scratch;
  int n = NumBrightStarNames();
  DbSlotPair pair;
  if (!OpenNameDatabase(&pair)) return -1;
  int result = -1;
  uint8_t bytes[kBrightStarNameSize];
  auto read = [&](int index) {
    if (!ReadPerCall(&pair, index, bytes, sizeof bytes)) return false;
    BrightStarNameRecordFromBytes(bytes, out);
    return true;
  };
  int low = n, high = 2 * n - 1, found = -1;
  while (n > 0 && low <= high) {
    int mid = (low + high) / 2;
    int key = 0;
    if (!read(mid) || !NameRecordHr(*out, &key)) break;
    if (key == hr) {
      found = mid;
      break;
    }
    if (key > hr)
      high = mid - 1;
    else
      low = mid + 1;
  }
  if (found >= 0) {
    result = found;
    const BrightStarNameRecord own = *out;
    const char* name = own.name;
    // The first record of that name in the half sorted by name, then the
    // one of this star among those of the same name.
    low = 0;
    high = n - 1;
    int first = -1;
    while (low <= high) {
      int mid = (low + high) / 2;
      if (!read(mid)) break;
      if (std::strcmp(out->name, name) >= 0) {
        if (std::strcmp(out->name, name) == 0) first = mid;
        high = mid - 1;
      } else {
        low = mid + 1;
      }
    }
    for (int i = first; i >= 0 && i < n && read(i) && std::strcmp(out->name, name) == 0; ++i)
      if (out->index == own.index) {
        result = i;
        break;
      }
    // The record handed back is the star's own, whatever the search by name
    // read last.
    *out = own;
  } else {
    // A star without a name: nothing of the neighbours the search read.
    *out = BrightStarNameRecord{};
  }
  DbClose(&pair);
  return result;
}

void FormatTychoLabel(char* out, size_t size, uint32_t id) {
  if (!out || size == 0) return;
  std::snprintf(out, size, "TYC%u-%u-1", id / 100000u, id % 100000u);
}
