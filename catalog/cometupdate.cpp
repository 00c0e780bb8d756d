#include "catalog/cometupdate.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/elements.h"

namespace {

// Columns first..last (from 1) with the blanks around them removed.
std::string Field(const char* line, size_t length, int first, int last) {
  std::string s;
  for (int c = first; c <= last && static_cast<size_t>(c - 1) < length; ++c) s += line[c - 1];
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// A field that is one whole, finite number (and finite as a float).
bool Number(const char* line, size_t length, int first, int last, double* out) {
  std::string s = Field(line, length, first, last);
  if (s.empty() || s.find(' ') != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
  if (!std::isfinite(static_cast<float>(v))) return false;
  // strtod also reads "0x..", "inf" and "nan": element fields hold only digits, a point and a sign.
  if (s.find_first_not_of("0123456789.+-") != std::string::npos) return false;
  *out = v;
  return true;
}

bool Integer(const char* line, size_t length, int first, int last, int* out) {
  std::string s = Field(line, length, first, last);
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  *out = std::atoi(s.c_str());
  return true;
}

bool Angle(double v) { return v >= 0.0 && v <= 360.0; }

bool AngleFields(const char* line, size_t length, const int (&cols)[3][2]) {
  for (const auto& c : cols) {
    double v = 0;
    if (!Number(line, length, c[0], c[1], &v) || !Angle(v)) return false;
  }
  return true;
}

// The packed day or month character: '1'..'9', then 'A' = 10 onwards.
int Packed(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'V') return c - 'A' + 10;
  return 0;
}

// Why a comet line cannot be a record; nullptr when it can.
const char* CometLineFault(const char* line, size_t length) {
  int year = 0, month = 0;
  double day = 0, q = 0, e = 0, h = 0, g = 0;
  if (!Integer(line, length, 15, 18, &year)) return "no valid perihelion year";
  if (!Integer(line, length, 20, 21, &month) || month < 1 || month > 12) return "no valid perihelion month";
  if (!Number(line, length, 23, 29, &day) || day < 0.0 || day > 32.0) return "no valid perihelion day";
  if (!Number(line, length, 31, 39, &q) || !(q > 0.0) || !(static_cast<float>(q) > 0.0f))
    return "no valid perihelion distance";
  if (!Number(line, length, 42, 49, &e) || e < 0.0) return "no valid eccentricity";
  if (!AngleFields(line, length, {{52, 59}, {62, 69}, {72, 79}})) return "no valid orbit angles";
  if (!Number(line, length, 92, 95, &h) || !Number(line, length, 97, 100, &g)) return "no valid magnitude parameters";
  if (Field(line, length, 103, 158).empty()) return "no name";
  return nullptr;
}

// Why a minor-planet line cannot be a record; nullptr when it can.
const char* MinorPlanetLineFault(const char* line, size_t length) {
  if (length < 167) return "too short for a minor-planet line";
  const char century = line[20];
  // The packed epoch: century I (1800s), J (1900s) or K (2000s), two digits
  // of the year, the packed month and day.
  if (century != 'I' && century != 'J' && century != 'K') return "no valid epoch";
  if (!std::isdigit(static_cast<unsigned char>(line[21])) || !std::isdigit(static_cast<unsigned char>(line[22])))
    return "no valid epoch";
  const int month = Packed(line[23]), day = Packed(line[24]);
  if (month < 1 || month > 12 || day < 1 || day > 31) return "no valid epoch";
  double h = 0, g = 0, e = 0, a = 0, m = 0;
  if (!Number(line, length, 9, 13, &h) || !Number(line, length, 15, 19, &g)) return "no valid magnitude parameters";
  if (!Number(line, length, 27, 35, &m) || !Angle(m)) return "no valid mean anomaly";
  if (!AngleFields(line, length, {{38, 46}, {49, 57}, {60, 68}})) return "no valid orbit angles";
  if (!Number(line, length, 71, 79, &e) || e < 0.0 || e >= 1.0) return "no valid eccentricity";
  if (!Number(line, length, 93, 103, &a) || !(a > 0.0)) return "no valid semi-major axis";
  // The perihelion date must fit the record's year.
  if (std::pow(a, 1.5) * m / 360.0 > 30000.0) return "perihelion more than 30000 years from the epoch";
  if (Field(line, length, kMpcNameFirstColumn, kMpcNameLastColumn).empty()) return "no name";
  return nullptr;
}

// The number a name starts with, as a standard text-to-integer conversion
// reads it (0 when it starts with neither a digit nor a sign).
long LeadingNumber(const char* name) {
  char text[sizeof(CometRecord::name) + 1];
  std::memcpy(text, name, sizeof(CometRecord::name));
  text[sizeof(CometRecord::name)] = '\0';
  errno = 0;
  long v = std::strtol(text, nullptr, 10);
  return errno == ERANGE ? (v < 0 ? LONG_MIN : LONG_MAX) : v;
}

bool SameName(const CometRecord& a, const CometRecord& b) {
  return std::strncmp(a.name, b.name, sizeof a.name) == 0;
}

}  // namespace

const char* MpcLineFault(const char* line, size_t length) {
  if (!line) return "no line";
  if (length > 0 && line[length - 1] == '\r') --length;
  if (length > kMpcMaxLineLength) return "longer than 255 characters";
  if (length < 21) return "too short for an element line";
  for (size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(line[i]) < 0x20 || static_cast<unsigned char>(line[i]) > 0x7E)
      return "characters other than printable ASCII";
  return static_cast<unsigned char>(line[20]) <= '9' ? CometLineFault(line, length)
                                                    : MinorPlanetLineFault(line, length);
}

bool ParseCheckedMpcLine(const char* line, size_t length, CometRecord* out) {
  *out = CometRecord{};
  if (MpcLineFault(line, length)) return false;
  if (line[length - 1] == '\r') --length;
  MpcColumnsToComet(line, length, out);
  return true;
}

MpcFileLines ParseMpcFile(const char* text, size_t size) {
  MpcFileLines lines;
  size_t pos = 0;
  while (text && pos < size) {
    const void* found = std::memchr(text + pos, '\n', size - pos);
    if (!found) {
      ++lines.skipped;  // no line end: the answer may have been broken off here
      break;
    }
    const size_t end = static_cast<size_t>(static_cast<const char*>(found) - text);
    const size_t length = end - pos;
    const bool blank = length == 0 || (length == 1 && text[pos] == '\r');
    if (!blank) {
      CometRecord rec;
      if (ParseCheckedMpcLine(text + pos, length, &rec))
        lines.records.push_back(rec);
      else
        ++lines.skipped;
    }
    pos = end + 1;
  }
  return lines;
}

int CompareComets(const CometRecord* a, const CometRecord* b) {
  if (a->kind != b->kind) return a->kind > b->kind ? -1 : 1;
  const long na = LeadingNumber(a->name), nb = LeadingNumber(b->name);
  if (na != nb) return na < nb ? -1 : 1;
  const int c = std::strncmp(a->name, b->name, sizeof a->name);  // unsigned bytes, as 8-bit text
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

CometMerge MergeCometFiles(int mode, const std::vector<CometRecord>& stored, const MpcFileLines& comets,
                           const MpcFileLines& asteroids) {
  CometMerge m;
  if (mode == 3) {
    for (const CometRecord& r : comets.records) m.records.push_back(r);
    m.cometsWritten = static_cast<int>(comets.records.size());
    m.removed = std::max(0, static_cast<int>(stored.size()) - m.cometsWritten);
    for (const CometRecord& r : asteroids.records) m.records.push_back(r);
    m.written = static_cast<int>(m.records.size());
    for (const CometRecord& user : stored) {
      if (user.reserved2 != kUserCometMark) continue;
      bool downloaded = false;
      for (int i = 0; i < m.written && !downloaded; ++i) downloaded = SameName(m.records[i], user);
      if (!downloaded) m.records.push_back(user);
    }
  } else {
    m.records = stored;
    for (const MpcFileLines* file : {&comets, &asteroids}) {
      for (const CometRecord& r : file->records) {
        for (CometRecord& s : m.records) {
          if (!SameName(s, r)) continue;
          s = r;
          ++m.written;
          break;
        }
      }
      if (file == &comets) m.cometsWritten = m.written;
    }
  }
  std::stable_sort(m.records.begin(), m.records.end(),
                   [](const CometRecord& a, const CometRecord& b) { return CompareComets(&a, &b) < 0; });
  return m;
}
