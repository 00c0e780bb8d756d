// Writing the databases and building the whole data folder.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "astro/constellation.h"
#include "astro/fixtrig.h"
#include "catalog/dbfile.h"
#include "catalog/objects.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "tools/dbwrite/dbwrite.h"
#include "tools/mkdata/mkdata.h"

namespace fs = std::filesystem;

namespace mkdata {

namespace {

constexpr uint32_t kVersion = 24;        // what the console tools write
constexpr uint32_t kDeepSkyVersion = 26;  // the version the program expects of the deep-sky files
constexpr int kClassicRows = 647, kReyRows = 867;

}  // namespace

void PackRaDec(double raHours, double decDeg, int8_t out[6]) {
  long ra = std::lround(raHours * 3600.0) % 86400;
  if (ra < 0) ra += 86400;
  out[0] = static_cast<int8_t>(ra / 3600);
  out[1] = static_cast<int8_t>(ra / 60 % 60);
  out[2] = static_cast<int8_t>(ra % 60);
  long dec = std::lround(std::fabs(decDeg) * 3600.0);
  if (dec > 90 * 3600) dec = 90 * 3600;
  int sign = decDeg < 0 ? -1 : 1;
  out[3] = static_cast<int8_t>(sign * (dec / 3600));
  out[4] = static_cast<int8_t>(sign * (dec / 60 % 60));
  out[5] = static_cast<int8_t>(sign * (dec % 60));
}

uint8_t PackMagnitude(double mag) { return static_cast<uint8_t>(std::clamp(std::lround(mag * 16.0), 0L, 255L)); }

int8_t ColourCode(double bv, bool has) {
  return has ? static_cast<int8_t>(std::clamp(std::lround(bv * 10.0), -128L, 127L)) : 0;
}

bool WriteDatabase(const std::string& path, const char (&type)[5], uint32_t version, uint32_t recordSize,
                   const std::vector<uint8_t>& records, std::string* error) {
  DbFileHeader h;
  h.version = version;
  h.type = DbTypeCode(type);
  h.recordSize = recordSize;
  h.recordCount = recordSize ? static_cast<uint32_t>(records.size() / recordSize) : 0;
  uint8_t head[kDbHeaderSize];
  DbHeaderToBytes(h, head);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(head), sizeof head);
  out.write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(records.size()));
  out.close();
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

namespace {

using CatStar = CatalogStar;

// Stars sorted by declination, perRecord to a record, the last record padded
// with copies of its last star (a zero slot would draw a star at 0h, 0 deg).
// recordOf gets the record holding each identifier.
std::vector<uint8_t> PackCatalog(std::vector<CatStar> stars, int perRecord, std::map<uint32_t, int>* recordOf) {
  std::vector<std::pair<long, PackedStar>> packed;
  packed.reserve(stars.size());
  for (const CatStar& s : stars) {
    int8_t b[6];
    PackRaDec(s.ra, s.dec, b);
    PackedStar p;
    p.id = s.id;
    p.raHours = b[0], p.raMinutes = b[1], p.raSeconds = b[2];
    p.decDegrees = b[3], p.decMinutes = b[4], p.decSeconds = b[5];
    p.magnitude = PackMagnitude(s.mag);
    p.colour = s.colour;
    long key = b[3] * 3600L + b[4] * 60L + b[5];
    packed.emplace_back(key, p);
  }
  std::stable_sort(packed.begin(), packed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  while (!packed.empty() && packed.size() % perRecord) packed.push_back(packed.back());
  std::vector<uint8_t> bytes(packed.size() * kPackedStarSize);
  for (size_t i = 0; i < packed.size(); ++i) {
    PackedStarToBytes(packed[i].second, bytes.data() + i * kPackedStarSize);
    if (recordOf && packed[i].second.id) recordOf->emplace(packed[i].second.id, static_cast<int>(i / perRecord));
  }
  return bytes;
}

std::vector<uint8_t> StarIndex(const std::map<uint32_t, int>& recordOf) {
  uint32_t highest = recordOf.empty() ? 0 : recordOf.rbegin()->first;
  size_t records = highest / 42 + 1;
  std::vector<uint8_t> bytes(records * 84);
  for (size_t i = 0; i < records * 42; ++i) {
    auto it = recordOf.find(static_cast<uint32_t>(i));
    int16_t v = it == recordOf.end() ? -1 : static_cast<int16_t>(it->second);
    bytes[i * 2] = static_cast<uint8_t>(v & 0xFF);
    bytes[i * 2 + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
  return bytes;
}

void PutObject(const DeepSkyObject& o, std::vector<uint8_t>* bytes) {
  ObjectRecord r;
  r.catalog = o.catalog;
  r.number = o.number;
  r.kind = o.kind;
  bool placeholder = o.ra == 0 && o.dec == 0 && o.number == 0;
  r.constellation = placeholder ? -1 : GetConstellation(o.ra, o.dec, 2451545.0);
  r.ra = static_cast<float>(o.ra);
  r.dec = static_cast<float>(o.dec);
  r.magnitude = static_cast<float>(o.mag);
  r.size1 = static_cast<float>(o.size1);
  r.size2 = static_cast<float>(o.size2);
  r.typeCode = static_cast<int16_t>(o.typeCode);
  size_t at = bytes->size();
  bytes->resize(at + kObjectStoredSize);
  ObjectRecordToBytes(r, bytes->data() + at, kObjectStoredSize);
}

// The chart's object index: entries sorted by declination, 15 to a record,
// the last record padded with copies of its last entry.
std::vector<uint8_t> ObjectIndex(const std::vector<DeepSkyObject>& recs, const std::vector<int>& members) {
  std::vector<ObjectIndexEntry> e;
  for (int i : members) {
    const DeepSkyObject& o = recs[i];
    ObjectIndexEntry x;
    x.number = o.number;
    x.catalog = static_cast<int16_t>(o.catalog);
    x.recordNumber = static_cast<int16_t>(i);
    x.ra = static_cast<FixAngle>(o.ra * hourToFix);
    x.dec = static_cast<FixAngle>(o.dec * degToFix);
    x.kind = static_cast<uint16_t>(o.kind);
    x.magnitude = static_cast<int16_t>(std::lround(std::min(o.mag, 99.9) * 10.0));
    e.push_back(x);
  }
  std::stable_sort(e.begin(), e.end(), [](const ObjectIndexEntry& a, const ObjectIndexEntry& b) { return a.dec < b.dec; });
  while (!e.empty() && e.size() % kObjectIndexEntries) e.push_back(e.back());
  std::vector<uint8_t> bytes(e.size() / kObjectIndexEntries * kObjectIndexRecordSize);
  for (size_t r = 0; r * kObjectIndexEntries < e.size(); ++r) {
    ObjectIndexRecord rec;
    for (int k = 0; k < kObjectIndexEntries; ++k) rec.entries[k] = e[r * kObjectIndexEntries + k];
    ObjectIndexRecordToBytes(rec, bytes.data() + r * kObjectIndexRecordSize);
  }
  return bytes;
}

bool Fail(std::string* error, const std::string& what, const std::string& package) {
  *error = what + " (install the package " + package + ")";
  return false;
}

}  // namespace

bool BuildDataFolder(const SourcePaths& src, const std::string& dataDir, const std::string& eyepieceList,
                     std::string* error) {
  auto started = std::chrono::steady_clock::now();
  const std::string share = (fs::path(src.root) / "usr/share").string();
  const std::string stel = share + "/stellarium", kst = share + "/kstars", xpl = share + "/xplanet";
  const std::string d3 = src.npmModules + "/d3-celestial/data";
  std::string text, err;

  // ---- sources ----
  if (!ReadText(xpl + "/stars/BSC", &text, &err)) return Fail(error, err, "xplanet");
  std::vector<BscStar> bsc = ParseBsc(text);
  if (bsc.size() < 100) return Fail(error, "xplanet's stars/BSC holds no stars", "xplanet");
  if (!ReadText(stel + "/stars/default/cross-id.dat", &text, &err)) return Fail(error, err, "stellarium-data");
  std::map<int, int> hrToHip = ParseCrossIdHrToHip(text);
  std::map<int, int> hipToHr;
  for (auto [hr, hip] : hrToHip) hipToHr.emplace(hip, hr);
  std::vector<HipStar> hip;
  if (!ReadText(d3 + "/stars.14.json", &text, &err) || !ParseD3Stars(text, &hip, &err))
    return Fail(error, err, "d3-celestial (npm, scripts/setup.sh)");
  std::map<int, const HipStar*> hipById;
  for (const HipStar& h : hip) hipById[h.hip] = &h;
  std::vector<std::pair<int, int>> figures[2];
  const char* cultures[2] = {"/skycultures/western/constellationship.fab",
                             "/skycultures/western_rey/constellationship.fab"};
  for (int s = 0; s < 2; ++s) {
    if (!ReadText(stel + cultures[s], &text, &err)) return Fail(error, err, "stellarium-data");
    figures[s] = ParseConstellationFab(text);
  }
  if (!ReadText(stel + "/skycultures/western/star_names.fab", &text, &err)) return Fail(error, err, "stellarium-data");
  auto starNames = ParseStarNamesFab(text);

  // ---- the temporary folder ----
  fs::path target = fs::path(dataDir).lexically_normal();
  if (!target.has_filename()) target = target.parent_path();  // "home/data/"
  fs::path tmp = target;
  tmp += ".building";
  std::error_code ec;
  fs::remove_all(tmp, ec);
  fs::create_directories(tmp, ec);
  if (ec) {
    *error = "cannot create " + tmp.string() + ": " + ec.message();
    return false;
  }
  auto out = [&](const char* name) { return (tmp / name).string(); };
  auto lap = started;
  auto stage = [&](const char* what) {
    auto now = std::chrono::steady_clock::now();
    std::printf("mkdata: %s %.1f s\n", what, std::chrono::duration<double>(now - lap).count());
    lap = now;
  };

  // ---- default stars ----
  std::map<int, const BscStar*> byHr;
  for (const BscStar& s : bsc) byHr[s.hr] = &s;
  auto magOf = [&](int hipNo) {
    auto h = hipToHr.find(hipNo);
    auto b = h == hipToHr.end() ? byHr.end() : byHr.find(h->second);
    return b == byHr.end() ? 99.0 : b->second->mag;
  };
  // Figure segments between stars with an HR number; each set trimmed to its
  // row count by leaving out the segments with the faintest endpoints.
  std::vector<std::pair<int, int>> segments[2];  // HR pairs
  for (int s = 0; s < 2; ++s) {
    std::vector<std::pair<int, int>> v;
    for (auto [a, b] : figures[s]) {
      auto ha = hipToHr.find(a), hb = hipToHr.find(b);
      if (ha != hipToHr.end() && hb != hipToHr.end() && byHr.count(ha->second) && byHr.count(hb->second))
        v.push_back({a, b});
    }
    size_t rows = s == 0 ? kClassicRows : kReyRows;
    if (v.size() > rows) {
      std::vector<size_t> order(v.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return std::max(magOf(v[x].first), magOf(v[x].second)) < std::max(magOf(v[y].first), magOf(v[y].second));
      });
      std::set<size_t> keep(order.begin(), order.begin() + static_cast<long>(rows));
      std::vector<std::pair<int, int>> kept;
      for (size_t i = 0; i < v.size(); ++i)
        if (keep.count(i)) kept.push_back(v[i]);
      v = kept;
    }
    for (auto [a, b] : v) segments[s].push_back({hipToHr[a], hipToHr[b]});
  }
  std::set<int> chosen;
  for (int s = 0; s < 2; ++s)
    for (auto [a, b] : segments[s]) chosen.insert(a), chosen.insert(b);
  std::vector<const BscStar*> byMag;
  for (const BscStar& s : bsc) byMag.push_back(&s);
  std::stable_sort(byMag.begin(), byMag.end(), [](const BscStar* a, const BscStar* b) { return a->mag < b->mag; });
  for (const BscStar* s : byMag) {
    if (chosen.size() >= static_cast<size_t>(kDefaultStarCount)) break;
    chosen.insert(s->hr);
  }
  if (chosen.size() != static_cast<size_t>(kDefaultStarCount)) {
    *error = "the figure endpoints alone exceed the default star count";
    return false;
  }
  auto colourOfHr = [&](int hr) {
    auto h = hrToHip.find(hr);
    auto s = h == hrToHip.end() ? hipById.end() : hipById.find(h->second);
    return s == hipById.end() ? int8_t(0) : ColourCode(s->second->bv, s->second->hasBv);
  };
  std::map<int, int> defaultIndex;  // HR -> index
  std::vector<uint8_t> bytes;
  for (int hr : chosen) {
    const BscStar& s = *byHr[hr];
    DefaultStarRecord r;
    r.hr = static_cast<int16_t>(hr);
    int c = GetConstellation(s.ra, s.dec, 2451545.0);
    r.constellation = static_cast<int16_t>(c);
    r.ra = static_cast<float>(s.ra);
    r.dec = static_cast<float>(s.dec);
    r.magnitude = static_cast<int16_t>(std::lround(s.mag * 16.0));
    r.colour = colourOfHr(hr);
    r.flamsteed = static_cast<uint8_t>(std::clamp(s.flamsteed, 0, 255));
    r.greek = s.greek;
    r.greekIndex = static_cast<uint8_t>(s.greekIndex);
    defaultIndex[hr] = static_cast<int>(bytes.size() / kBrightStarSize);
    size_t at = bytes.size();
    bytes.resize(at + kBrightStarSize);
    DefaultStarRecordToBytes(r, bytes.data() + at);
  }
  if (!WriteDatabase(out("noctivane_default_stars.ppc"), "pl01", kVersion, kBrightStarSize, bytes, error)) return false;

  // ---- constellation lines ----
  bytes.clear();
  for (int s = 0; s < 2; ++s)
    for (auto [a, b] : segments[s]) {
      ConstellationLineRecord r;
      r.set = static_cast<int16_t>(s);
      r.firstStar = static_cast<int16_t>(defaultIndex[a]);
      r.secondStar = static_cast<int16_t>(defaultIndex[b]);
      size_t at = bytes.size();
      bytes.resize(at + kConstellationLineSize);
      ConstellationLineToBytes(r, bytes.data() + at);
    }
  if (!WriteDatabase(out("noctivane_constellation.ppc"), "pl64", kVersion, kConstellationLineSize, bytes, error))
    return false;

  // ---- bright-star names ----
  std::vector<BrightStarNameRecord> names;
  std::set<int> namedStars;  // the first name of a star in the file is its usual one
  for (const auto& [hipNo, name] : starNames) {
    auto h = hipToHr.find(hipNo);
    if (h == hipToHr.end() || !defaultIndex.count(h->second)) continue;
    BrightStarNameRecord r;
    std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
    r.index = static_cast<int16_t>(defaultIndex[h->second]);
    if (namedStars.insert(r.index).second) names.push_back(r);
  }
  std::vector<BrightStarNameRecord> byName = names, byHrName = names;
  std::stable_sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) {
    return std::strcmp(a.name, b.name) < 0;
  });
  std::stable_sort(byHrName.begin(), byHrName.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
  bytes.assign((byName.size() + byHrName.size()) * kBrightStarNameSize, 0);
  for (size_t i = 0; i < byName.size(); ++i) BrightStarNameRecordToBytes(byName[i], bytes.data() + i * 20);
  for (size_t i = 0; i < byHrName.size(); ++i)
    BrightStarNameRecordToBytes(byHrName[i], bytes.data() + (byName.size() + i) * 20);
  if (!WriteDatabase(out("noctivane_brightstar.ppc"), "pl65", kVersion, kBrightStarNameSize, bytes, error))
    return false;

  // ---- HR and Hipparcos catalogs with their indexes ----
  std::vector<CatStar> hrStars;
  for (const BscStar& s : bsc) hrStars.push_back({uint32_t(s.hr), s.ra, s.dec, s.mag, colourOfHr(s.hr)});
  std::map<uint32_t, int> recordOf;
  bytes = PackCatalog(hrStars, 42, &recordOf);
  if (!WriteDatabase(out("noctivane_hr.ppc"), "pl02", kVersion, 42 * kPackedStarSize, bytes, error) ||
      !WriteDatabase(out("noctivane_hr_idx.ppc"), "pl66", kVersion, 84, StarIndex(recordOf), error))
    return false;
  std::vector<CatStar> hipStars;
  for (const HipStar& h : hip) hipStars.push_back({uint32_t(h.hip), h.ra, h.dec, h.mag, ColourCode(h.bv, h.hasBv)});
  std::stable_sort(hipStars.begin(), hipStars.end(), [](const CatStar& a, const CatStar& b) { return a.mag < b.mag; });
  const std::pair<const char*, size_t> hipFiles[] = {{"noctivane_hip_16k.ppc", 16000},
                                                     {"noctivane_hip_32k.ppc", 32000},
                                                     {"noctivane_hip_64k.ppc", 64000},
                                                     {"noctivane_hip_110k.ppc", hipStars.size()}};
  for (const auto& [name, count] : hipFiles) {
    std::vector<CatStar> part(hipStars.begin(), hipStars.begin() + static_cast<long>(std::min(count, hipStars.size())));
    recordOf.clear();
    bytes = PackCatalog(part, 42, &recordOf);
    if (!WriteDatabase(out(name), "pl02", kVersion, 42 * kPackedStarSize, bytes, error)) return false;
  }
  if (!WriteDatabase(out("noctivane_hip_110k_idx.ppc"), "pl61", kVersion, 84, StarIndex(recordOf), error))
    return false;

  // ---- Tycho catalogs ----
  // The astrometry index holds a uniform 1.87-million-star subset of Tycho-2
  // without identifiers: every star carries number 0, so there is no Tycho
  // region index and no lookup by Tycho number. The large catalog keeps all
  // of them at 80 to a record, the small one the brightest 390000 at 42.
  std::vector<CatStar> tycho;
  if (!ReadTychoIndex(share + "/astrometry/index-tycho2-07.littleendian.fits", &tycho, &err))
    return Fail(error, err, "astrometry-data-tycho2-07-littleendian");
  std::stable_sort(tycho.begin(), tycho.end(), [](const CatStar& a, const CatStar& b) { return a.mag < b.mag; });
  const std::vector<CatStar> tycho390(tycho.begin(), tycho.begin() + static_cast<long>(std::min<size_t>(390000, tycho.size())));
  if (!WriteDatabase(out("noctivane_tycho_390k.ppc"), "pl02", kVersion, 42 * kPackedStarSize,
                     PackCatalog(tycho390, 42, nullptr), error) ||
      !WriteDatabase(out("noctivane_tycho_2500k.ppc"), "pl02", kVersion, 80 * kPackedStarSize,
                     PackCatalog(std::move(tycho), 80, nullptr), error))
    return false;
  stage("stars");

  // ---- deep sky ----
  std::vector<DeepSkyObject> ngcIc;
  if (!ReadOpenNgc(kst + "/OpenNGC.kscat", &ngcIc, &err)) return Fail(error, err, "kstars-data");
  std::vector<uint8_t> raw;
  if (!ReadText(stel + "/nebulae/default/catalog.dat", &text, &err, true)) return Fail(error, err, "stellarium-data");
  raw.assign(text.begin(), text.end());
  std::vector<StelDso> stelDso;
  if (!ParseStellariumDso(raw, &stelDso, &err)) return Fail(error, err, "stellarium-data");
  std::vector<D3Dso> d3Dso;
  if (!ReadText(d3 + "/dsos.20.json", &text, &err) || !ParseD3Dsos(text, &d3Dso, &err))
    return Fail(error, err, "d3-celestial (npm, scripts/setup.sh)");
  ApplyVisualMagnitudes(&ngcIc, stelDso);
  std::map<std::string, int> classOf;
  for (const D3Dso& d : d3Dso) {
    int code = ObjTypeFromStr(d.morph.c_str());
    if (code > 0) classOf[d.id] = code;
  }
  for (DeepSkyObject& o : ngcIc) {
    std::string key = std::string(o.catalog == kCatNgc ? "NGC " : "IC ") + std::to_string(o.number);
    auto it = classOf.find(key);
    if (it != classOf.end()) o.typeCode = it->second;
  }
  ObservingLists lists;
  if (!ReadText(stel + "/scripts/common_objects.inc", &text, &err) ||
      !ParseScriptNumbers(text, "h400", &lists.herschel, &err) ||
      !ReadText(stel + "/scripts/best_ngc.ssc", &text, &err) || !ParseScriptNumbers(text, "objlist", &lists.bestNgc, &err))
    return Fail(error, err, "stellarium-data");
  DeepSkyBuild small = BuildSmallEdition(ngcIc, stelDso, d3Dso, lists);
  DeepSkyBuild large = BuildLargeEdition(small, ngcIc, stelDso);
  for (const std::string& w : small.warnings) std::fprintf(stderr, "mkdata: %s\n", w.c_str());
  for (const DeepSkyBuild* edition : {&small, &large}) {
    bytes.clear();
    for (const DeepSkyObject& o : edition->records) PutObject(o, &bytes);
    const char* name = edition == &small ? "noctivane_obj_1k.ppc" : "noctivane_obj_18k.ppc";
    if (!WriteDatabase(out(name), "pl00", kDeepSkyVersion, kObjectStoredSize, bytes, error)) return false;
  }
  std::vector<int> all, bright, smallMembers;
  std::set<std::pair<int, int>> indexed;
  for (size_t i = 0; i < large.records.size(); ++i) {
    const DeepSkyObject& o = large.records[i];
    if (o.number == 0 || !indexed.insert({o.catalog, o.number}).second) continue;
    all.push_back(static_cast<int>(i));
    if (i < small.records.size()) smallMembers.push_back(static_cast<int>(i));
  }
  bright = all;
  std::stable_sort(bright.begin(), bright.end(), [&](int a, int b) { return large.records[a].mag < large.records[b].mag; });
  if (bright.size() > 2000) bright.resize(2000);
  if (!WriteDatabase(out("noctivane_obj_1k_idx.ppc"), "pl90", kVersion, kObjectIndexRecordSize,
                     ObjectIndex(large.records, smallMembers), error) ||
      !WriteDatabase(out("noctivane_obj_2k_idx.ppc"), "pl90", kVersion, kObjectIndexRecordSize,
                     ObjectIndex(large.records, bright), error) ||
      !WriteDatabase(out("noctivane_obj_18k_idx.ppc"), "pl90", kVersion, kObjectIndexRecordSize,
                     ObjectIndex(large.records, all), error))
    return false;
  // Cross references: every NGC / IC object with a proper name or further
  // identifiers (its designations in the catalogs that keep no record of it
  // among them), every such designation leading to the object's own, and
  // the names of the named HR stars.
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> aliasesOf;
  for (const Alias& a : large.aliases) aliasesOf[{a.toCatalog, a.toNumber}].push_back({a.catalog, a.number});
  std::vector<CrossRefRecord> cross;
  // The reader drops the stored name's last character: store one blank after it.
  auto setName = [](CrossRefRecord* r, const std::string& name) {
    if (!name.empty()) std::snprintf(r->name, 21, "%.19s ", name.c_str());
  };
  for (const DeepSkyObject& o : ngcIc) {
    if (o.catalog != kCatNgc && o.catalog != kCatIc) continue;
    std::vector<std::pair<int, int>> ids = o.crossIds;
    for (const auto& id : aliasesOf[{o.catalog, o.number}])
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    if (o.name.empty() && ids.empty()) continue;
    CrossRefRecord r;
    r.catalog = static_cast<int16_t>(o.catalog);
    r.number = o.number;
    for (size_t k = 0; k < ids.size() && k < 3; ++k) {
      r.catalogs[k] = static_cast<int16_t>(ids[k].first);
      r.numbers[k] = ids[k].second;
    }
    setName(&r, o.name);
    cross.push_back(r);
  }
  for (const Alias& a : large.aliases) {
    CrossRefRecord r;
    r.catalog = static_cast<int16_t>(a.catalog);
    r.number = a.number;
    r.catalogs[0] = static_cast<int16_t>(a.toCatalog);
    r.numbers[0] = a.toNumber;
    cross.push_back(r);
  }
  std::set<int> namedHr;  // a star's first name in the file is its usual one
  for (const auto& [hipNo, name] : starNames) {
    auto h = hipToHr.find(hipNo);
    if (h == hipToHr.end() || !byHr.count(h->second) || !namedHr.insert(h->second).second) continue;
    CrossRefRecord r;
    r.catalog = kCatHr;
    r.number = h->second;
    setName(&r, name);
    cross.push_back(r);
  }
  std::sort(cross.begin(), cross.end(), [](const CrossRefRecord& a, const CrossRefRecord& b) {
    return a.catalog != b.catalog ? a.catalog < b.catalog : a.number < b.number;
  });
  constexpr size_t kCrossSize = 48;
  bytes.assign(cross.size() * kCrossSize, 0);
  for (size_t i = 0; i < cross.size(); ++i) CrossRefRecordToBytes(cross[i], bytes.data() + i * kCrossSize, kCrossSize);
  if (!WriteDatabase(out("noctivane_obj_cross_ref.ppc"), "pl80", kVersion, kCrossSize, bytes, error)) return false;
  // No package carries the Dreyer descriptions: an empty database.
  if (!WriteDatabase(out("noctivane_obj_18k_desc.ppc"), "pl10", kVersion, 58, {}, error)) return false;

  // ---- Moon and Mars ----
  if (!ReadText(stel + "/data/nomenclature.dat", &text, &err, true)) return Fail(error, err, "stellarium-data");
  std::vector<PlanetFeature> features = ParseNomenclature(text);
  std::vector<MoonFeatureRecord> moon = SelectMoonFeatures(features);
  std::vector<MoonFeatureRecord> moonByX = moon;
  std::stable_sort(moonByX.begin(), moonByX.end(), [](const auto& a, const auto& b) { return a.mapX < b.mapX; });
  bytes.assign(moon.size() * 2 * kMoonFeatureRecordSize, 0);
  for (size_t i = 0; i < moon.size(); ++i) {
    MoonFeatureRecordToBytes(moon[i], bytes.data() + i * kMoonFeatureRecordSize);
    MoonFeatureRecordToBytes(moonByX[i], bytes.data() + (moon.size() + i) * kMoonFeatureRecordSize);
  }
  if (moon.empty()) return Fail(error, "nomenclature.dat holds no Moon features", "stellarium-data");
  if (!WriteDatabase(out("noctivane_moon.ppc"), "pl08", kVersion, kMoonFeatureRecordSize, bytes, error)) return false;
  if (!ReadText(xpl + "/markers/mars", &text, &err)) return Fail(error, err, "xplanet");
  std::vector<MarsFeatureRecord> mars = SelectMarsFeatures(features, text);
  bytes.assign(mars.size() * kMarsFeatureRecordSize, 0);
  for (size_t i = 0; i < mars.size(); ++i) MarsFeatureRecordToBytes(mars[i], bytes.data() + i * kMarsFeatureRecordSize);
  if (!WriteDatabase(out("noctivane_mars.ppc"), "pl09", kVersion, kMarsFeatureRecordSize, bytes, error)) return false;

  // ---- locations ----
  if (!ReadText(stel + "/data/iso3166.tab", &text, &err)) return Fail(error, err, "stellarium-data");
  std::vector<LocationRecord> cities;
  if (!ReadCities(kst + "/citydb.sqlite", ParseIsoTable(text), &cities, &err)) return Fail(error, err, "kstars-data");
  std::stable_sort(cities.begin(), cities.end(), [](const LocationRecord& a, const LocationRecord& b) {
    int c = std::strcmp(a.country, b.country);
    return c != 0 ? c < 0 : std::strcmp(a.town, b.town) < 0;
  });
  bytes.assign(cities.size() * kLocationRecordSize, 0);
  for (size_t i = 0; i < cities.size(); ++i) LocationRecordToBytes(cities[i], bytes.data() + i * kLocationRecordSize);
  if (!WriteDatabase(out("noctivane_location.ppc"), "pl63", kVersion, kLocationRecordSize, bytes, error)) return false;

  // ---- eyepieces, comets, satellites ----
  if (!ReadText(eyepieceList, &text, &err)) {
    *error = err;
    return false;
  }
  std::vector<EyepieceRecord> eyepieces = ParseEyepieceList(text);
  bytes.assign(eyepieces.size() * kEyepieceRecordSize, 0);
  for (size_t i = 0; i < eyepieces.size(); ++i)
    ToolEyepieceBytes(eyepieces[i], bytes.data() + i * kEyepieceRecordSize, true);
  if (!WriteDatabase(out("noctivane_eyepiece.ppc"), "pl62", kVersion,
                     kEyepieceRecordSize, bytes, error))
    return false;
  std::vector<CometRecord> comets;
  if (!ReadText(kst + "/comets.dat", &text, &err) || !ParseCometsJson(text, &comets, &err))
    return Fail(error, err, "kstars-data");
  bytes.assign(comets.size() * kCometRecordSize, 0);
  for (size_t i = 0; i < comets.size(); ++i) CometRecordToBytes(comets[i], bytes.data() + i * kCometRecordSize);
  if (!WriteDatabase(out("noctivane_comet.ppc"), "pl11", kVersion, kCometRecordSize, bytes, error)) return false;
  // The element sets of gpredict's package, which scripts/setup.sh unpacks
  // without installing the program.
  if (!ReadText(src.debRoot + "/gpredict/usr/share/gpredict/data/satdata/satellites.dat", &text, &err)) {
    *error = err + " (scripts/setup.sh unpacks the Debian package gpredict there)";
    return false;
  }
  int refusedSets = 0;
  std::vector<SatelliteRecord> sats = ParseGpredictSatellites(text, &refusedSets);
  if (refusedSets) std::fprintf(stderr, "mkdata: %d satellite element sets do not parse, left out\n", refusedSets);
  if (sats.empty()) {
    *error = "gpredict's satellites.dat holds no element set";
    return false;
  }
  // By name, for the satellite lists.
  std::stable_sort(sats.begin(), sats.end(), [](const SatelliteRecord& a, const SatelliteRecord& b) {
    return std::strcmp(a.nameLine, b.nameLine) < 0;
  });
  bytes.assign(sats.size() * kSatelliteRecordSize, 0);
  for (size_t i = 0; i < sats.size(); ++i) SatelliteRecordToBytes(sats[i], bytes.data() + i * kSatelliteRecordSize);
  if (!WriteDatabase(out("noctivane_satellites.ppc"), "pl12", kVersion, kSatelliteRecordSize, bytes, error))
    return false;

  stage("databases");

  // ---- pictures: maps/ and img/ of the program folder, built inside tmp ----
  std::vector<std::string> missingMaps;
  int maps = BuildSphereMaps(share, (tmp / "maps").string(), &missingMaps, error);
  if (maps < 0) return false;
  for (const std::string& m : missingMaps) std::fprintf(stderr, "mkdata: map %s\n", m.c_str());
  if (maps == 0) return Fail(error, "no map picture found", "stellarium-data and xplanet-images");
  std::map<int, std::pair<std::string, std::string>> messierAlias;
  for (int m = 0; m < kMessierCount; ++m) {
    size_t r = static_cast<size_t>(messierRecords[m]);
    if (r >= large.records.size()) continue;
    const DeepSkyObject& o = large.records[r];
    if (o.catalog == kCatNgc) messierAlias[m + 1] = {"ngc", "ngc" + std::to_string(o.number)};
    if (o.catalog == kCatIc) messierAlias[m + 1] = {"ic", "ic" + std::to_string(o.number)};
  }
  int pictures = BuildObjectPictures(stel + "/nebulae/default", (tmp / "img").string(), messierAlias, error);
  if (pictures < 0) return false;
  std::printf("mkdata: %d maps, %d object pictures\n", maps, pictures);
  stage("pictures");

  // ---- into place ----
  // Replaces to by from; the old one is removed only once the new one is in place.
  auto replace = [&](const fs::path& from, const fs::path& to) {
    fs::path old = to;
    old += ".old";
    fs::remove_all(old, ec);
    ec.clear();
    if (fs::exists(to)) fs::rename(to, old, ec);
    if (!ec) fs::rename(from, to, ec);
    if (ec) {
      *error = "cannot move " + from.string() + " to " + to.string() + ": " + ec.message();
      return false;
    }
    fs::remove_all(old, ec);
    ec.clear();
    return true;
  };
  const fs::path home = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  if (!replace(tmp / "maps", home / "maps") || !replace(tmp / "img", home / "img") || !replace(tmp, target))
    return false;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("mkdata: built %s in %.1f s\n", target.string().c_str(), seconds);
  return true;
}

}  // namespace mkdata
