// Parsers of the text, JSON and SQLite sources.
#include <sqlite3.h>
#include <zlib.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "catalog/tables.h"
#include "platform/text.h"
#include "satellite/tle.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {

bool ReadText(const std::string& path, std::string* out, std::string* error, bool gz) {
  out->clear();
  if (gz) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) {
      *error = "cannot read " + path;
      return false;
    }
    char buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
    bool ok = n == 0;
    gzclose(f);
    if (!ok) *error = "damaged gzip file " + path;
    return ok;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

char GreekLetter(const std::string& abbr) {
  static const char* const names[] = {"Alp", "Bet", "Gam", "Del", "Eps", "Zet", "Eta", "The",
                                      "Iot", "Kap", "Lam", "Mu",  "Nu",  "Xi",  "Omi", "Pi",
                                      "Rho", "Sig", "Tau", "Ups", "Phi", "Chi", "Psi", "Ome"};
  static const char codes[] = "abgdezhqiklmnxoprstufcyw";
  for (int i = 0; i < 24; ++i)
    if (abbr == names[i]) return codes[i];
  return 0;
}

double JsonNumber(const nlohmann::json& v, double fallback) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (end != s.c_str()) return d;
  }
  return fallback;
}

}  // namespace

std::vector<BscStar> ParseBsc(const std::string& text) {
  std::vector<BscStar> out;
  for (const std::string& line : Lines(text)) {
    if (line.empty() || line[0] == '#') continue;
    size_t q1 = line.find('"');
    size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
    if (q2 == std::string::npos) continue;
    BscStar s;
    if (std::sscanf(line.c_str(), "%lf %lf %lf", &s.dec, &s.ra, &s.mag) != 3) continue;
    if (std::sscanf(line.c_str() + q2 + 1, "%d", &s.hr) != 1 || s.hr <= 0) continue;
    std::string name = line.substr(q1 + 1, q2 - q1 - 1);
    name.resize(10, ' ');
    s.flamsteed = std::atoi(name.substr(0, 3).c_str());
    s.greek = GreekLetter(Trim(name.substr(3, 3)));
    if (s.greek) s.greekIndex = name[6] >= '1' && name[6] <= '9' ? name[6] - '0' : 0;
    s.constellation = Trim(name.substr(7, 3));
    if (s.ra < 0 || s.ra >= 24 || s.dec < -90 || s.dec > 90) continue;
    out.push_back(s);
  }
  return out;
}

std::map<int, int> ParseCrossIdHrToHip(const std::string& text) {
  std::map<int, int> out;
  for (const std::string& line : Lines(text)) {
    if (line.empty() || line[0] == '#') continue;
    // Tab-separated HIP SAO HD HR; empty fields allowed.
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
      size_t tab = line.find('\t', start);
      f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // Fields may be separated by runs of tabs: keep the non-empty tokens' positions.
    if (f.size() < 4) continue;
    int hip = std::atoi(f[0].c_str());
    int hr = std::atoi(f.back().c_str());
    if (hip > 0 && hr > 0 && !out.count(hr)) out[hr] = hip;
  }
  return out;
}

bool ParseD3Stars(const std::string& text, std::vector<HipStar>* out, std::string* error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.contains("features") || !j["features"].is_array()) {
    *error = "the d3-celestial star file is not GeoJSON";
    return false;
  }
  out->clear();
  for (const auto& f : j["features"]) {
    if (!f.is_object() || !f.contains("geometry") || !f.contains("properties")) continue;
    const auto& c = f["geometry"]["coordinates"];
    if (!c.is_array() || c.size() < 2 || !c[0].is_number() || !c[1].is_number()) continue;
    HipStar s;
    s.hip = static_cast<int>(JsonNumber(f.value("id", nlohmann::json()), 0));
    if (s.hip <= 0) continue;
    double lon = c[0].get<double>();
    s.ra = (lon < 0 ? lon + 360.0 : lon) / 15.0;
    if (s.ra >= 24.0) s.ra -= 24.0;
    s.dec = c[1].get<double>();
    const auto& p = f["properties"];
    s.mag = JsonNumber(p.value("mag", nlohmann::json()), 99);
    if (s.mag >= 99) continue;
    if (p.contains("bv")) {
      double bv = JsonNumber(p["bv"], 1e9);
      if (bv < 1e8) {
        s.bv = bv;
        s.hasBv = true;
      }
    }
    out->push_back(s);
  }
  return !out->empty();
}

std::vector<std::pair<int, std::string>> ParseStarNamesFab(const std::string& text) {
  std::vector<std::pair<int, std::string>> out;
  for (const std::string& line : Lines(text)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t bar = t.find('|');
    size_t q1 = t.find('"', bar == std::string::npos ? 0 : bar);
    size_t q2 = q1 == std::string::npos ? q1 : t.find('"', q1 + 1);
    if (bar == std::string::npos || q2 == std::string::npos) continue;
    int hip = std::atoi(t.substr(0, bar).c_str());
    std::string name = platform::Utf8ToCp1252(t.substr(q1 + 1, q2 - q1 - 1));
    if (hip > 0 && !name.empty()) out.emplace_back(hip, name);
  }
  return out;
}

std::vector<std::pair<int, int>> ParseConstellationFab(const std::string& text) {
  std::vector<std::pair<int, int>> out;
  std::set<std::pair<int, int>> seen;
  for (const std::string& line : Lines(text)) {
    std::istringstream in(line);
    std::string abbr;
    int n = 0;
    if (!(in >> abbr >> n) || abbr[0] == '#') continue;
    for (int i = 0; i < n; ++i) {
      int a = 0, b = 0;
      if (!(in >> a >> b)) break;
      if (a == b || a <= 0 || b <= 0) continue;
      std::pair<int, int> key(std::min(a, b), std::max(a, b));
      if (seen.insert(key).second) out.emplace_back(a, b);
    }
  }
  return out;
}

// ---- OpenNGC --------------------------------------------------------------------------------

namespace {

int KindOf(const char* code) {
  int k = FindKindByCode(code);
  return k < 0 ? 0 : k;
}

int OpenNgcKind(int type) {
  switch (type) {
    case 0: return KindOf("1STAR");
    case 3: return KindOf("OPNCL");
    case 4: return KindOf("GLOCL");
    case 5: return KindOf("BRTNB");
    case 6: return KindOf("PLNNB");
    case 7: return KindOf("SNREM");
    case 8: return KindOf("GALXY");
    case 13: return KindOf("ASTER");
    case 14: return KindOf("GALCL");
    case 17: return KindOf("2STAR");
    default: return KindOf("NONEX");
  }
}

// "NGC0224" / "IC4725" / "NGC0061A": catalog, number and suffix.
bool SplitIdentifier(const std::string& id, int* catalog, int* number, std::string* suffix) {
  size_t digits = id.find_first_of("0123456789");
  if (digits == std::string::npos) return false;
  std::string prefix = Trim(id.substr(0, digits));
  if (prefix == "NGC")
    *catalog = kCatNgc;
  else if (prefix == "IC")
    *catalog = kCatIc;
  else if (prefix == "M")
    *catalog = kCatMessier;
  else
    return false;
  size_t end = digits;
  while (end < id.size() && id[end] >= '0' && id[end] <= '9') ++end;
  *number = std::atoi(id.substr(digits, end - digits).c_str());
  *suffix = Trim(id.substr(end));
  return *number > 0;
}

bool LooksLikeDesignation(const std::string& s) {
  size_t sp = s.find(' ');
  if (sp == std::string::npos || sp == 0) return false;
  for (size_t i = 0; i < sp; ++i)
    if (!(s[i] >= 'A' && s[i] <= 'Z') && s[i] != '-') return false;
  return sp + 1 < s.size() && ((s[sp + 1] >= '0' && s[sp + 1] <= '9') || s[sp + 1] == '+' || s[sp + 1] == '-');
}

}  // namespace

bool ReadOpenNgc(const std::string& path, std::vector<DeepSkyObject>* out, std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    *error = "cannot open " + path;
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  const char* sql =
      "SELECT type, ra, dec, magnitude, name, long_name, catalog_identifier, major_axis, minor_axis FROM cat";
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    *error = path + " is not an OpenNGC catalog: " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return false;
  }
  out->clear();
  std::map<std::pair<int, int>, std::pair<std::string, size_t>> best;  // keep the unsuffixed, else 'A'
  auto text = [&](int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  while (sqlite3_step(st) == SQLITE_ROW) {
    DeepSkyObject o;
    int type = sqlite3_column_int(st, 0);
    o.ra = sqlite3_column_double(st, 1) / 15.0;
    o.dec = sqlite3_column_double(st, 2);
    if (sqlite3_column_type(st, 3) != SQLITE_NULL) o.mag = sqlite3_column_double(st, 3);
    std::string name = text(4), longName = text(5), ident = text(6);
    if (sqlite3_column_type(st, 7) != SQLITE_NULL) o.size1 = sqlite3_column_double(st, 7);
    o.size2 = sqlite3_column_type(st, 8) != SQLITE_NULL ? sqlite3_column_double(st, 8) : o.size1;
    std::string suffix;
    if (!SplitIdentifier(ident, &o.catalog, &o.number, &suffix)) continue;
    o.kind = OpenNgcKind(type);
    o.exists = type != 255;
    int messier = 0;
    std::string s2;
    int mcat = 0;
    if (SplitIdentifier(name, &mcat, &messier, &s2) && mcat == kCatMessier && o.catalog != kCatMessier)
      o.crossIds.emplace_back(kCatMessier, messier);
    // long_name: "Andromeda Galaxy, PGC 2557, UGC 454, NGC 224".
    std::stringstream parts(longName);
    std::string part;
    bool first = true;
    while (std::getline(parts, part, ',')) {
      part = Trim(part);
      if (part.rfind("UGC ", 0) == 0 && std::atoi(part.c_str() + 4) > 0)
        o.crossIds.emplace_back(FindCatalogByPrefix("UGC"), std::atoi(part.c_str() + 4));
      else if (first && !part.empty() && !LooksLikeDesignation(part))
        o.name = platform::Utf8ToCp1252(part);
      first = false;
    }
    auto key = std::make_pair(o.catalog, o.number);
    auto it = best.find(key);
    if (it == best.end()) {
      best[key] = {suffix, out->size()};
      out->push_back(o);
    } else if (it->second.first > suffix) {  // "" sorts before "A"
      (*out)[it->second.second] = o;
      it->second.first = suffix;
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (out->empty()) {
    *error = path + " holds no NGC or IC objects";
    return false;
  }
  return true;
}

bool ParseD3Dsos(const std::string& text, std::vector<D3Dso>* out, std::string* error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.contains("features") || !j["features"].is_array()) {
    *error = "the d3-celestial deep-sky file is not GeoJSON";
    return false;
  }
  out->clear();
  for (const auto& f : j["features"]) {
    if (!f.is_object() || !f.contains("properties") || !f.contains("geometry")) continue;
    const auto& p = f["properties"];
    const auto& c = f["geometry"]["coordinates"];
    if (!c.is_array() || c.size() < 2 || !c[0].is_number() || !c[1].is_number()) continue;
    D3Dso d;
    d.id = f.value("id", nlohmann::json()).is_string() ? f["id"].get<std::string>() : "";
    d.desig = p.value("desig", "");
    d.type = p.value("type", "");
    d.morph = p.value("morph", "");
    double lon = c[0].get<double>();
    d.ra = (lon < 0 ? lon + 360.0 : lon) / 15.0;
    d.dec = c[1].get<double>();
    d.mag = JsonNumber(p.value("mag", nlohmann::json()), 99.9);
    if (d.mag >= 99) d.mag = 99.9;
    std::string dim = p.value("dim", "");
    double a = 0, b = 0;
    int n = std::sscanf(dim.c_str(), "%lfx%lf", &a, &b);
    d.size1 = n >= 1 ? a : 0;
    d.size2 = n >= 2 ? b : d.size1;
    out->push_back(d);
  }
  return !out->empty();
}

// ---- Stellarium deep-sky catalog ------------------------------------------------------------

namespace {

struct BeReader {
  const std::vector<uint8_t>& b;
  size_t pos = 0;
  bool ok = true;
  bool Need(size_t n) {
    if (!ok || pos + n > b.size()) ok = false;
    return ok;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = (uint32_t(b[pos]) << 24) | (uint32_t(b[pos + 1]) << 16) | (uint32_t(b[pos + 2]) << 8) | b[pos + 3];
    pos += 4;
    return v;
  }
  double F64() {
    if (!Need(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | b[pos + i];
    pos += 8;
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  std::string Str() {  // UTF-16BE, kept as ASCII
    uint32_t n = U32();
    if (n == 0xFFFFFFFFu) return "";
    if (n % 2 || !Need(n)) {
      ok = false;
      return "";
    }
    std::string s;
    for (uint32_t i = 0; i < n; i += 2) {
      uint16_t c = static_cast<uint16_t>((b[pos + i] << 8) | b[pos + i + 1]);
      s += c < 128 ? static_cast<char>(c) : '?';
    }
    pos += n;
    return s;
  }
};

int LeadingNumber(const std::string& s) {
  size_t d = s.find_first_of("0123456789");
  return d == std::string::npos ? 0 : std::atoi(s.c_str() + d);
}

}  // namespace

bool ParseStellariumDso(const std::vector<uint8_t>& raw, std::vector<StelDso>* out, std::string* error) {
  BeReader r{raw};
  std::string version = r.Str();
  r.Str();
  if (!r.ok || version.empty()) {
    *error = "the Stellarium deep-sky catalog has no header";
    return false;
  }
  const int cat = FindCatalogByPrefix("Cr"), mel = FindCatalogByPrefix("Mel"), b = FindCatalogByPrefix("B"),
            sh2 = FindCatalogByPrefix("Sh2"), vdb = FindCatalogByPrefix("vdB"), rcw = FindCatalogByPrefix("RCW"),
            ldn = FindCatalogByPrefix("LDN"), ugc = FindCatalogByPrefix("UGC"), ced = FindCatalogByPrefix("Ced"),
            aco = FindCatalogByPrefix("Abell"), tr = FindCatalogByPrefix("Tr"), st = FindCatalogByPrefix("Stock"),
            ru = FindCatalogByPrefix("Ru"), vdbha = FindCatalogByPrefix("vdB-Ha");
  out->clear();
  while (r.ok && r.pos < raw.size()) {
    StelDso d;
    r.U32();
    d.ra = r.F64() * 12.0 / M_PI;
    d.dec = r.F64() * 180.0 / M_PI;
    const double bmag = r.F64(), vmag = r.F64();
    d.bmag = bmag < 90 ? bmag : 99.9;
    d.vmag = vmag < 90 ? vmag : 99.9;
    d.type = static_cast<int32_t>(r.U32());
    d.mag = VisualMagnitude(d.bmag, d.vmag, IsStellariumGalaxy(d.type));
    r.Str();
    d.major = r.F64() * 60.0;
    d.minor = r.F64() * 60.0;
    r.U32();
    for (int i = 0; i < 6; ++i) r.F64();
    uint32_t n[14];
    for (uint32_t& v : n) v = r.U32();
    std::string cedS = r.Str();
    r.U32();
    r.U32();
    std::string s[7];
    for (std::string& v : s) v = r.Str();
    uint32_t m[5];
    for (uint32_t& v : m) v = r.U32();
    if (!r.ok) break;
    if (d.ra < 0) d.ra += 24.0;
    const int ids[14] = {kCatNgc, kCatIc, kCatMessier, kCatCaldwell, b, sh2, vdb, rcw, ldn, -1, cat, mel, -1, ugc};
    for (int i = 0; i < 14; ++i)
      if (ids[i] >= 0 && n[i] > 0) d.ids[ids[i]] = static_cast<int>(n[i]);
    if (LeadingNumber(cedS) > 0) d.ids[ced] = LeadingNumber(cedS);
    if (LeadingNumber(s[3]) > 0 && s[3].find_first_not_of("0123456789 ") == std::string::npos)
      d.ids[aco] = LeadingNumber(s[3]);
    const int late[5] = {-1, tr, st, ru, vdbha};
    for (int i = 1; i < 5; ++i)
      if (m[i] > 0) d.ids[late[i]] = static_cast<int>(m[i]);
    out->push_back(d);
  }
  if (!r.ok && out->empty()) {
    *error = "the Stellarium deep-sky catalog is damaged";
    return false;
  }
  return true;
}

// ---- observing lists of the Stellarium scripts -------------------------------------------

bool ParseScriptNumbers(const std::string& text, const std::string& name, std::vector<int>* out,
                        std::string* error) {
  out->clear();
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  const std::string head = "var " + name;
  size_t at = 0;
  for (;; ++at) {
    at = text.find(head, at);
    if (at == std::string::npos) {
      *error = "the script has no list " + name;
      return false;
    }
    if ((at == 0 || !word(text[at - 1])) && (at + head.size() >= text.size() || !word(text[at + head.size()]))) break;
  }
  size_t p = text.find_first_not_of(" \t", at + head.size());
  if (p == std::string::npos || text[p] != '=' ||
      (p = text.find_first_not_of(" \t\r\n", p + 1)) == std::string::npos || text[p] != '[') {
    *error = "the list " + name + " is no array";
    return false;
  }
  for (++p; p < text.size() && text[p] != ']'; ++p) {
    const char c = text[p];
    if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    size_t end = p;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    const int v = end > p && end - p <= 5 ? std::atoi(text.substr(p, end - p).c_str()) : 0;
    if (v <= 0) {
      *error = "the list " + name + " holds something other than catalog numbers";
      out->clear();
      return false;
    }
    out->push_back(v);
    p = end - 1;
  }
  if (p >= text.size() || out->empty()) {
    *error = "the list " + name + " is cut short or empty";
    out->clear();
    return false;
  }
  return true;
}

// ---- planet features ----------------------------------------------------------------------

std::vector<PlanetFeature> ParseNomenclature(const std::string& text) {
  std::vector<PlanetFeature> out;
  for (const std::string& line : Lines(text)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t'))
      if (!field.empty()) f.push_back(field);
    if (f.size() < 7) continue;
    PlanetFeature p;
    p.body = f[0];
    // _("Name","descriptor")
    size_t q1 = f[2].find('"'), q2 = q1 == std::string::npos ? q1 : f[2].find('"', q1 + 1);
    if (q2 == std::string::npos) continue;
    p.name = platform::Utf8ToCp1252(f[2].substr(q1 + 1, q2 - q1 - 1));
    size_t q3 = f[2].find('"', q2 + 1), q4 = q3 == std::string::npos ? q3 : f[2].find('"', q3 + 1);
    if (q4 != std::string::npos) p.descriptor = f[2].substr(q3 + 1, q4 - q3 - 1);
    p.lat = std::atof(f[4].c_str());
    p.lon = std::atof(f[5].c_str());
    p.size = std::atof(f[6].c_str());
    out.push_back(p);
  }
  return out;
}

// ---- locations ----------------------------------------------------------------------------

std::map<std::string, std::string> ParseIsoTable(const std::string& text) {
  std::map<std::string, std::string> out;
  for (const std::string& line : Lines(text)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab != 2) continue;
    out[Trim(line.substr(3))] = line.substr(0, 2);
  }
  // KStars spellings of some countries.
  const char* const alias[][2] = {{"USA", "US"},        {"Ivory coast", "CI"}, {"Yugoslavia", "RS"},
                                  {"Russia", "RU"},     {"UK", "GB"},          {"Great Britain", "GB"},
                                  {"South Korea", "KR"}, {"North Korea", "KP"}, {"Iran", "IR"},
                                  {"Vietnam", "VN"},    {"Syria", "SY"},       {"Bolivia", "BO"},
                                  {"Venezuela", "VE"},  {"Tanzania", "TZ"},    {"Czech Republic", "CZ"},
                                  {"Laos", "LA"},       {"Taiwan", "TW"},      {"Moldova", "MD"},
                                  {"Macedonia", "MK"}};
  for (const auto& a : alias) out.emplace(a[0], a[1]);
  return out;
}

double ParseDms(const std::string& text) {
  // " 48° 51' 00"" or "-121° 17' 00"" (the degree sign in UTF-8 or Latin-1).
  std::string t;
  for (char c : text) t += (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) ? c : ' ';
  double d = 0, m = 0, s = 0;
  int n = std::sscanf(t.c_str(), "%lf %lf %lf", &d, &m, &s);
  if (n < 1) return std::nan("");
  bool neg = text.find('-') != std::string::npos;
  double v = std::fabs(d) + m / 60.0 + s / 3600.0;
  return neg ? -v : v;
}

bool ReadCities(const std::string& path, const std::map<std::string, std::string>& iso,
                std::vector<LocationRecord>* out, std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    *error = "cannot open " + path;
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT Name, Country, Latitude, Longitude, TZ FROM city", -1, &st, nullptr) !=
      SQLITE_OK) {
    *error = path + " is not a city database: " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return false;
  }
  out->clear();
  auto text = [&](int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  while (sqlite3_step(st) == SQLITE_ROW) {
    LocationRecord r;
    std::string town = platform::Utf8ToCp1252(text(0)), country = platform::Utf8ToCp1252(text(1));
    double lat = ParseDms(text(2)), lon = ParseDms(text(3));
    if (town.empty() || std::isnan(lat) || std::isnan(lon)) continue;
    std::snprintf(r.town, sizeof r.town, "%s", town.c_str());
    std::snprintf(r.country, sizeof r.country, "%s", country.c_str());
    auto it = iso.find(text(1));
    std::snprintf(r.countryCode, sizeof r.countryCode, "%s", it == iso.end() ? "" : it->second.c_str());
    r.latitude = static_cast<float>(lat);
    r.longitude = static_cast<float>(lon);
    r.gmtOffset = static_cast<int16_t>(std::lround(sqlite3_column_double(st, 4) * 60.0));
    out->push_back(r);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (out->empty()) {
    *error = path + " holds no cities";
    return false;
  }
  return true;
}

// ---- eyepieces, comets, satellites -----------------------------------------------------------

std::vector<EyepieceRecord> ParseEyepieceList(const std::string& text) {
  // The columns of eyepiece_list.txt: brand 0-24, code 25-27, name 29-59,
  // focal length 60-64, apparent field 66-70.
  auto cols = [](const std::string& line, size_t a, size_t b) {
    std::string s;
    for (size_t i = a; i <= b; ++i) s += i < line.size() ? line[i] : ' ';
    return Trim(s);
  };
  std::vector<EyepieceRecord> out;
  for (const std::string& line : Lines(text)) {
    if (Trim(line).empty() || line[0] == '#') continue;
    EyepieceRecord r;
    std::snprintf(r.brandName, sizeof r.brandName, "%s", cols(line, 0, 24).c_str());
    std::snprintf(r.brandCode, sizeof r.brandCode, "%s", cols(line, 25, 27).c_str());
    std::snprintf(r.eyepieceName, sizeof r.eyepieceName, "%s", cols(line, 29, 59).c_str());
    r.focalLength = static_cast<float>(std::atof(cols(line, 60, 64).c_str()));
    r.apparentField = static_cast<float>(std::atof(cols(line, 66, 70).c_str()));
    if (r.focalLength <= 0 || r.apparentField <= 0) continue;
    out.push_back(r);
  }
  return out;
}

namespace {

// Julian day -> calendar date (Gregorian), day with fraction.
void JdToDate(double jd, int* y, int* m, double* d) {
  double z = std::floor(jd + 0.5), f = jd + 0.5 - z;
  double a = z;
  if (z >= 2299161) {
    double alpha = std::floor((z - 1867216.25) / 36524.25);
    a = z + 1 + alpha - std::floor(alpha / 4);
  }
  double b = a + 1524, c = std::floor((b - 122.1) / 365.25), dd = std::floor(365.25 * c),
         e = std::floor((b - dd) / 30.6001);
  *d = b - dd - std::floor(30.6001 * e) + f;
  *m = static_cast<int>(e < 14 ? e - 1 : e - 13);
  *y = static_cast<int>(*m > 2 ? c - 4716 : c - 4715);
}

}  // namespace

bool ParseCometsJson(const std::string& text, std::vector<CometRecord>* out, std::string* error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.contains("fields") || !j.contains("data") || !j["data"].is_array()) {
    *error = "the comet file is not the small-body JSON";
    return false;
  }
  std::map<std::string, size_t> col;
  for (size_t i = 0; i < j["fields"].size(); ++i)
    if (j["fields"][i].is_string()) col[j["fields"][i].get<std::string>()] = i;
  for (const char* need : {"full_name", "q", "e", "i", "w", "om", "tp"})
    if (!col.count(need)) {
      *error = std::string("the comet file lacks the field ") + need;
      return false;
    }
  out->clear();
  for (const auto& row : j["data"]) {
    if (!row.is_array() || row.size() < j["fields"].size()) continue;
    auto num = [&](const char* f, double fallback) { return col.count(f) ? JsonNumber(row[col[f]], fallback) : fallback; };
    CometRecord c;
    c.kind = kKindComet;
    std::string name = row[col["full_name"]].is_string() ? Trim(row[col["full_name"]].get<std::string>()) : "";
    if (name.empty()) continue;
    std::snprintf(c.name, sizeof c.name, "%s", platform::Utf8ToCp1252(name).c_str());
    size_t slash = name.find('/');
    if (slash != std::string::npos && slash > 0) {
      c.orbitType = name[slash - 1];
      c.number = static_cast<int16_t>(std::atoi(name.c_str()));
    }
    c.q = static_cast<float>(num("q", 0));
    c.e = static_cast<float>(num("e", 0));
    c.incl = static_cast<float>(num("i", 0));
    c.peri = static_cast<float>(num("w", 0));
    c.node = static_cast<float>(num("om", 0));
    double tp = num("tp", 0);
    if (c.q <= 0 || tp <= 0) continue;
    int y, m;
    double d;
    JdToDate(tp, &y, &m, &d);
    c.perihelionYear = static_cast<int16_t>(y);
    c.perihelionMonth = static_cast<int16_t>(m);
    c.perihelionDay = static_cast<float>(d);
    c.h = static_cast<float>(num("M1", 10));
    c.g = 4.0f;  // the usual slope (10 log r): the source gives M1 without its slope
    out->push_back(c);
  }
  return !out->empty();
}

std::vector<SatelliteRecord> ParseGpredictSatellites(const std::string& text, int* refused) {
  std::vector<SatelliteRecord> out;
  *refused = 0;
  bool open = false;
  std::string name, line1, line2;
  auto finish = [&] {
    if (!open) return;
    open = false;
    if (name.empty() || line1.size() < 69 || line2.size() < 69 ||
        CheckTLELines(line1.substr(0, 69).c_str(), line2.substr(0, 69).c_str()) == 0) {
      ++*refused;
      return;
    }
    SatelliteRecord r;
    std::snprintf(r.nameLine, sizeof r.nameLine, "%.70s", name.c_str());
    std::snprintf(r.line1, sizeof r.line1, "%.69s", line1.c_str());
    std::snprintf(r.line2, sizeof r.line2, "%.69s", line2.c_str());
    out.push_back(r);
  };
  for (const std::string& raw : Lines(text)) {
    const std::string line = Trim(raw);
    if (!line.empty() && line[0] == '[') {
      finish();
      open = true;
      name.clear(), line1.clear(), line2.clear();
      continue;
    }
    const size_t eq = line.find('=');
    if (!open || eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = Trim(line.substr(eq + 1));
    if (key == "NAME") name = value;
    if (key == "TLE1") line1 = value;
    if (key == "TLE2") line2 = value;
  }
  finish();
  return out;
}

}  // namespace mkdata
