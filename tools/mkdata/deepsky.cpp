// The deep-sky record layout: the list anchors of records 0..1129 and the
// catalog ranges of the large edition.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "catalog/objects.h"
#include "catalog/tables.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {

namespace {

constexpr int kIcBlockEnd = 72, kNgcBlockEnd = 1126, kSmallCount = 1130;

bool Brighter(const DeepSkyObject& a, const DeepSkyObject& b) {
  if (a.exists != b.exists) return a.exists;
  if (a.mag != b.mag) return a.mag < b.mag;
  return a.size1 > b.size1;
}

// "M102", "C33": a Messier or Caldwell number as the warnings write it.
std::string ListName(char list, int number) {
  std::string name(1, list);
  name += std::to_string(number);
  return name;
}

DeepSkyObject Placeholder(int catalog) {
  DeepSkyObject o;
  o.catalog = catalog;
  o.mag = 0;
  o.exists = false;
  return o;
}

// Fills records [begin, end) of one catalog: anchored records keep their
// object; the free records between two anchors take the brightest objects
// numbered between them, in number order.
void FillBlock(int begin, int end, int catalog, const std::map<int, DeepSkyObject>& anchors,
               const std::map<int, const DeepSkyObject*>& byNumber, std::vector<DeepSkyObject>* records,
               std::vector<std::string>* warnings) {
  std::set<int> used;
  for (const auto& [rec, o] : anchors)
    if (rec >= begin && rec < end && o.catalog == catalog) used.insert(o.number);
  int lowNumber = 0;
  std::vector<int> freeRecords;
  auto flush = [&](int highNumber) {
    std::vector<const DeepSkyObject*> pool;
    for (auto it = byNumber.upper_bound(lowNumber); it != byNumber.end() && it->first < highNumber; ++it)
      if (!used.count(it->first)) pool.push_back(it->second);
    std::stable_sort(pool.begin(), pool.end(),
                     [](const DeepSkyObject* a, const DeepSkyObject* b) { return Brighter(*a, *b); });
    if (pool.size() > freeRecords.size()) pool.resize(freeRecords.size());
    std::sort(pool.begin(), pool.end(),
              [](const DeepSkyObject* a, const DeepSkyObject* b) { return a->number < b->number; });
    if (pool.size() < freeRecords.size())
      warnings->push_back("records " + std::to_string(freeRecords.front()) + ".." +
                          std::to_string(freeRecords.back()) + ": too few objects, placeholders used");
    for (size_t i = 0; i < freeRecords.size(); ++i)
      (*records)[freeRecords[i]] = i < pool.size() ? *pool[i] : Placeholder(catalog);
    freeRecords.clear();
  };
  for (int r = begin; r < end; ++r) {
    auto it = anchors.find(r);
    if (it == anchors.end()) {
      freeRecords.push_back(r);
      continue;
    }
    (*records)[r] = it->second;
    if (it->second.catalog != catalog) continue;  // M45 and the like: no number bound
    if (it->second.number <= lowNumber)
      warnings->push_back("record " + std::to_string(r) + " breaks the number order of its catalog");
    flush(it->second.number);
    lowNumber = std::max(lowNumber, it->second.number);
  }
  flush(1 << 30);
}

DeepSkyObject FromStellarium(const StelDso& s, int catalog, int number, int kind) {
  DeepSkyObject o;
  o.catalog = catalog;
  o.number = number;
  o.kind = kind;
  o.ra = s.ra;
  o.dec = s.dec;
  o.mag = s.mag;
  o.size1 = s.major;
  o.size2 = s.minor > 0 ? s.minor : s.major;
  return o;
}

int KindForCatalog(int catalog) {
  std::string p = catalogTable[catalog].prefix;
  const char* code = "OPNCL";
  if (p == "Abell") code = "GALCL";
  if (p == "B" || p == "LDN") code = "DRKNB";
  if (p == "Sh2" || p == "RCW" || p == "Ced" || p == "vdB") code = "BRTNB";
  if (p == "UGC") code = "GALXY";
  int k = FindKindByCode(code);
  return k < 0 ? 0 : k;
}

// Pairs the scripts name by the member that the record of another list
// holds: M76 is NGC 650 and the Herschel record after it NGC 651; C60 is
// NGC 4038, whose record the Herschel list shares (the script names its
// partner NGC 4039).
int ListMember(int ngcNumber) {
  switch (ngcNumber) {
    case 650: return 651;
    case 4039: return 4038;
    default: return ngcNumber;
  }
}

// Puts the NGC objects of an observing list at the list's records, which
// ascend with the NGC numbers of the block: the i-th smallest number goes to
// the i-th record. A record that Messier, Caldwell or a list before already
// holds must hold the same object. When the script lists more objects than the program has
// records, the members already held by a record outside the list are left
// out (the best-of-NGC script adds NGC 7789, a Herschel object, to the 110).
void AnchorList(const char* listName, const int16_t* records, int count, const std::vector<int>& numbers,
                const std::map<int, const DeepSkyObject*>& ngc, std::map<int, DeepSkyObject>* anchors,
                std::vector<std::string>* warnings) {
  std::vector<int> members;
  for (int n : numbers) members.push_back(ListMember(n));
  std::sort(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end()), members.end());
  if (static_cast<int>(members.size()) > count) {
    const std::set<int> own(records, records + count);
    std::set<int> elsewhere;
    for (const auto& [rec, o] : *anchors)
      if (o.catalog == kCatNgc && !own.count(rec)) elsewhere.insert(o.number);
    std::erase_if(members, [&](int n) { return elsewhere.count(n) > 0; });
  }
  if (static_cast<int>(members.size()) != count)
    warnings->push_back(std::string(listName) + ": " + std::to_string(members.size()) + " objects for " +
                        std::to_string(count) + " records");
  for (int i = 0; i < count && i < static_cast<int>(members.size()); ++i) {
    const int rec = records[i], n = members[static_cast<size_t>(i)];
    auto it = ngc.find(n);
    if (it == ngc.end()) {
      warnings->push_back(std::string(listName) + ": NGC " + std::to_string(n) + " is missing from the sources");
      continue;
    }
    auto held = anchors->find(rec);
    if (held == anchors->end()) {
      (*anchors)[rec] = *it->second;
    } else if (held->second.catalog != kCatNgc || held->second.number != n) {
      warnings->push_back(std::string(listName) + ": record " + std::to_string(rec) + " holds another object than NGC " +
                          std::to_string(n));
    }
  }
}

}  // namespace

DeepSkyBuild BuildSmallEdition(const std::vector<DeepSkyObject>& ngcIc, const std::vector<StelDso>& stel,
                               const std::vector<D3Dso>& d3, const ObservingLists& lists) {
  DeepSkyBuild b;
  b.records.assign(kSmallCount, Placeholder(0));
  std::map<int, const DeepSkyObject*> ngc, ic;
  std::map<int, const DeepSkyObject*> messier;  // M number -> object
  for (const DeepSkyObject& o : ngcIc) {
    if (o.catalog == kCatNgc) ngc[o.number] = &o;
    if (o.catalog == kCatIc) ic[o.number] = &o;
    if (o.catalog == kCatMessier) messier[o.number] = &o;
    for (const auto& [c, n] : o.crossIds)
      if (c == kCatMessier) messier[n] = &o;
  }
  std::map<int, const DeepSkyObject*> caldwell;  // C number -> NGC / IC object
  std::map<int, const StelDso*> caldwellOther;
  for (const StelDso& s : stel) {
    auto c = s.ids.find(kCatCaldwell);
    if (c == s.ids.end()) continue;
    auto n = s.ids.find(kCatNgc), i = s.ids.find(kCatIc);
    if (n != s.ids.end() && ngc.count(n->second))
      caldwell[c->second] = ngc[n->second];
    else if (i != s.ids.end() && ic.count(i->second))
      caldwell[c->second] = ic[i->second];
    else
      caldwellOther[c->second] = &s;
  }
  // Identifications the sources leave open or give differently from the
  // record order of the lists: M102 is NGC 5866; C33, the eastern Veil, is
  // held under NGC 6995 (NGC 6994 = M73 lies before it); C14, the Double
  // Cluster, under NGC 869, its western half (NGC 884 takes the next record,
  // as both are Herschel objects).
  if (!messier.count(102) && ngc.count(5866)) messier[102] = ngc[5866];
  if (ngc.count(6995)) caldwell[33] = ngc[6995];
  if (ngc.count(869)) caldwell[14] = ngc[869];
  std::map<int, DeepSkyObject> anchors;
  for (int m = 1; m <= kMessierCount; ++m) {
    auto it = messier.find(m);
    if (it == messier.end()) {
      b.warnings.push_back(ListName('M', m) + " is missing from the sources");
      continue;
    }
    anchors[messierRecords[m - 1]] = *it->second;
  }
  for (int c = 1; c <= kCaldwellCount; ++c) {
    int rec = caldwellRecords[c - 1];
    if (anchors.count(rec)) continue;
    auto it = caldwell.find(c);
    if (it != caldwell.end() && rec < kNgcBlockEnd) {
      anchors[rec] = *it->second;
    } else if (rec >= kNgcBlockEnd) {
      // C9, C41, C99 lie in no NGC or IC range: d3-celestial has them under their own names.
      std::string desig = "C " + std::to_string(c);
      bool found = false;
      for (const D3Dso& d : d3) {
        if (d.desig != desig) continue;
        DeepSkyObject o;
        o.catalog = kCatCaldwell;
        o.number = c;
        o.ra = d.ra;
        o.dec = d.dec;
        o.mag = d.mag;
        o.size1 = d.size1;
        o.size2 = d.size2;
        o.kind = FindKindByCode(d.type == "oc" ? "OPNCL" : (d.type == "dn" ? "DRKNB" : "BRTNB"));
        anchors[rec] = o;
        found = true;
      }
      if (!found) b.warnings.push_back(ListName('C', c) + " is missing from the sources");
    } else {
      b.warnings.push_back(ListName('C', c) + " has no NGC or IC object in the sources");
    }
  }
  AnchorList("Herschel 400", herschelRecords, kHerschelCount, lists.herschel, ngc, &anchors, &b.warnings);
  AnchorList("best of the NGC", bestNgcRecords, kBestNgcCount, lists.bestNgc, ngc, &anchors, &b.warnings);
  FillBlock(0, kIcBlockEnd, kCatIc, anchors, ic, &b.records, &b.warnings);
  FillBlock(kIcBlockEnd, kNgcBlockEnd, kCatNgc, anchors, ngc, &b.records, &b.warnings);
  for (int r = kNgcBlockEnd; r < kSmallCount; ++r) {
    auto it = anchors.find(r);
    if (it != anchors.end()) b.records[r] = it->second;
  }
  return b;
}

namespace {

// Kept objects by declination band, for the test of an arcminute.
class PlaceIndex {
 public:
  struct Entry {
    double ra, dec;
    int kind, catalog, number;
  };
  void Add(const DeepSkyObject& o) { bands_[Band(o.dec)].push_back({o.ra, o.dec, o.kind, o.catalog, o.number}); }
  // A kept object of the kind within one arcminute of (ra, dec), or null.
  const Entry* Near(double ra, double dec, int kind) const {
    constexpr double kLimit = 1.0 / 60.0;  // degrees
    const double cosDec = std::cos(dec * M_PI / 180.0);
    for (int band = Band(dec) - 1; band <= Band(dec) + 1; ++band) {
      auto it = bands_.find(band);
      if (it == bands_.end()) continue;
      for (const Entry& e : it->second) {
        if (e.kind != kind) continue;
        double dra = std::fabs(e.ra - ra) * 15.0;
        if (dra > 180.0) dra = 360.0 - dra;
        const double ddec = e.dec - dec, dx = dra * cosDec;
        if (dx * dx + ddec * ddec <= kLimit * kLimit) return &e;
      }
    }
    return nullptr;
  }

 private:
  static int Band(double dec) { return static_cast<int>(std::floor(dec)); }
  std::map<int, std::vector<Entry>> bands_;
};

bool IsPlaceholder(const DeepSkyObject& o) { return o.number == 0 && o.ra == 0 && o.dec == 0; }

// The catalogs the Stellarium objects fill, best known first: an object
// goes to the first of them that has room for it.
const char* const kStellariumCatalogOrder[] = {"Mel", "Cr", "B", "Sh2", "vdB", "LDN", "RCW", "Ced",
                                               "Abell", "Tr", "Stock", "Ru", "vdB-Ha", "UGC"};

}  // namespace

bool IsStellariumGalaxy(int type) { return type >= 0 && type <= 3; }

double VisualMagnitude(double b, double v, bool galaxy) {
  if (v < 99) return v;
  if (b < 99) return galaxy ? b - 0.9 : b;
  return 99.9;
}

void ApplyVisualMagnitudes(std::vector<DeepSkyObject>* ngcIc, const std::vector<StelDso>& stel) {
  std::map<std::pair<int, int>, const StelDso*> byNumber;
  for (const StelDso& s : stel)
    for (int c : {kCatNgc, kCatIc}) {
      auto it = s.ids.find(c);
      if (it != s.ids.end()) byNumber.emplace(std::make_pair(c, it->second), &s);
    }
  const int galaxy = FindKindByCode("GALXY"), ugc = FindCatalogByPrefix("UGC");
  for (DeepSkyObject& o : *ngcIc) {
    auto it = byNumber.find({o.catalog, o.number});
    const StelDso* s = it == byNumber.end() ? nullptr : it->second;
    const double b = s && s->bmag < 99 ? s->bmag : o.mag;
    o.mag = VisualMagnitude(b, s ? s->vmag : 99.9, o.kind == galaxy);
    if (!s) continue;
    auto u = s->ids.find(ugc);
    if (u == s->ids.end()) continue;
    const std::pair<int, int> id(ugc, u->second);
    if (std::find(o.crossIds.begin(), o.crossIds.end(), id) == o.crossIds.end()) o.crossIds.push_back(id);
  }
}

DeepSkyBuild BuildLargeEdition(const DeepSkyBuild& small, const std::vector<DeepSkyObject>& ngcIc,
                               const std::vector<StelDso>& stel) {
  DeepSkyBuild b;
  b.records = small.records;
  int total = 0;
  for (int row = 0; row < kCatalogCount; ++row)
    if (catalogTable[row].firstRecord < 50000) total = std::max<int>(total, catalogTable[row].endRecord);
  b.records.resize(total, Placeholder(0));
  auto place = [&](int row, std::vector<DeepSkyObject> pool) {
    const CatalogEntry& e = catalogTable[row];
    const size_t room = e.endRecord - e.firstRecord;
    if (pool.size() > room) {
      std::stable_sort(pool.begin(), pool.end(), Brighter);
      pool.resize(room);
    }
    std::sort(pool.begin(), pool.end(),
              [](const DeepSkyObject& a, const DeepSkyObject& c) { return a.number < c.number; });
    for (size_t i = 0; i < room; ++i) b.records[e.firstRecord + i] = i < pool.size() ? pool[i] : Placeholder(row);
    return pool;
  };
  // NGC and IC first, from OpenNGC.
  std::set<std::pair<int, int>> kept;
  for (int row : {kCatNgc, kCatIc}) {
    std::vector<DeepSkyObject> pool;
    for (const DeepSkyObject& o : ngcIc)
      if (o.catalog == row) pool.push_back(o);
    for (const DeepSkyObject& o : place(row, pool)) kept.insert({o.catalog, o.number});
  }
  PlaceIndex near;
  for (const DeepSkyObject& o : b.records) {
    if (IsPlaceholder(o) || !o.exists) continue;
    if (o.catalog == kCatMessier || o.catalog == kCatCaldwell) kept.insert({o.catalog, o.number});
    near.Add(o);
  }
  // Which Stellarium objects the database already holds, under which designation.
  std::vector<std::pair<int, int>> owner(stel.size(), {0, 0});
  for (size_t i = 0; i < stel.size(); ++i)
    for (int c : {kCatNgc, kCatIc, kCatMessier, kCatCaldwell}) {
      auto it = stel[i].ids.find(c);
      if (it != stel[i].ids.end() && kept.count({c, it->second})) {
        owner[i] = {c, it->second};
        break;
      }
    }
  std::map<std::pair<int, int>, std::pair<int, int>> aliases;
  std::set<int> done = {kCatNgc, kCatIc};
  std::vector<int> order;
  for (const char* prefix : kStellariumCatalogOrder) order.push_back(FindCatalogByPrefix(prefix));
  for (int row = 0; row < kCatalogCount; ++row) order.push_back(row);
  for (int row : order) {
    if (row <= 0 || !done.insert(row).second) continue;
    const CatalogEntry& e = catalogTable[row];
    if (e.firstRecord >= 50000 || e.firstRecord < kSmallCount) continue;
    std::vector<DeepSkyObject> pool;
    std::map<int, size_t> sourceOf;  // number -> Stellarium object
    const int kind = KindForCatalog(row);
    for (size_t i = 0; i < stel.size(); ++i) {
      const StelDso& s = stel[i];
      auto it = s.ids.find(row);
      if (it == s.ids.end() || sourceOf.count(it->second)) continue;
      const std::pair<int, int> self(row, it->second);
      if (owner[i].first != 0) {
        aliases.emplace(self, owner[i]);
        continue;
      }
      if (const PlaceIndex::Entry* twin = near.Near(s.ra, s.dec, kind)) {
        aliases.emplace(self, std::make_pair(twin->catalog, twin->number));
        continue;
      }
      sourceOf[it->second] = i;
      pool.push_back(FromStellarium(s, row, it->second, kind));
    }
    for (const DeepSkyObject& o : place(row, pool)) {
      owner[sourceOf[o.number]] = {row, o.number};
      near.Add(o);
    }
  }
  for (const auto& [from, to] : aliases) b.aliases.push_back({from.first, from.second, to.first, to.second});
  return b;
}

}  // namespace mkdata
