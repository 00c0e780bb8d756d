/*
 * Turns fixed-column Minor Planet Center element lines and three-line satellite element sets into
 * records, and satellite records back into text. ParseMpcOrbitLine cuts one line from the text
 * with GetLineField and hands it to MpcColumnsToComet. MpcColumnsToComet reads every field through
 * the column helpers, so a short line yields zeros and empty text rather than reading past its
 * length. For minor planets, the packed epoch is converted to a Julian date and fed with a, M and
 * e to PerihelionFromMeanAnomaly, whose result becomes a calendar perihelion.
 */
#include "catalog/elements.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/calendar.h"
#include "catalog/exchange.h"

namespace {

// Columns first..last (from 1) as text; columns past the end are missing.
void Columns(const char* line, size_t length, int first, int last, char* out) {
  size_t n = 0;
  for (int c = first; c <= last; ++c) {
    size_t i = static_cast<size_t>(c - 1);
    if (i >= length) break;
    out[n++] = line[i];
  }
  out[n] = '\0';
}

double RealOf(const char* line, size_t length, int first, int last) {
  char buf[64];
  Columns(line, length, first, last, buf);
  return std::atof(buf);
}

int IntOf(const char* line, size_t length, int first, int last) {
  char buf[64];
  Columns(line, length, first, last, buf);
  return std::atoi(buf);
}

char CharAt(const char* line, size_t length, int column) {
  size_t i = static_cast<size_t>(column - 1);
  return i < length ? line[i] : '\0';
}

// The name columns: 31 of them from `first`; a full set loses its last one.
void NameOf(const char* line, size_t length, int first, bool dropLast, char* out) {
  char buf[40];
  Columns(line, length, first, first + 30, buf);
  size_t n = std::strlen(buf);
  // With length 133 all of columns 103-133 exist and column 133 is dropped; with length 120 the
  // name keeps columns 103-120 whole.
  if (dropLast && n == 31) buf[30] = '\0';
  std::snprintf(out, 32, "%s", buf);
}

}  // namespace

int MpcPackedDigit(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  // 'A' gives 10 and 'C' gives 12, so one character covers months 1-12 and days up to 31.
  return static_cast<unsigned char>(c) - 55;
}

void PerihelionFromMeanAnomaly(double epochJD, double a, double meanAnomalyDeg, double e, double* perihelionJD,
                               double* q) {
  // fabs keeps pow away from a negative base. For example, a = 4 gives 8 x 365.2568984 ≈ 2922.06
  // days, and M = 90 puts perihelion a quarter of that, ≈ 730.51 days, before the epoch.
  double period = std::pow(std::fabs(a), 1.5) * 365.2568984;
  if (perihelionJD) *perihelionJD = epochJD - period * meanAnomalyDeg / 360.0;
  if (q) *q = (1.0 - e) * a;
}

void MpcColumnsToComet(const char* line, size_t length, CometRecord* out) {
  *out = CometRecord{};
  char c21 = CharAt(line, length, 21);
  // The unsigned compare sends blanks, digits and a missing column 21 (read as '\0') down the
  // comet path; letters such as the century marks take the minor-planet path.
  if (static_cast<unsigned char>(c21) <= '9') {
    out->kind = kKindComet;
    NameOf(line, length, 103, true, out->name);
    out->number = static_cast<int16_t>(IntOf(line, length, 1, 5));
    out->orbitType = CharAt(line, length, 5);
    Columns(line, length, 6, 12, out->designation);
    out->perihelionYear = static_cast<int16_t>(IntOf(line, length, 15, 18));
    out->perihelionMonth = static_cast<int16_t>(IntOf(line, length, 20, 21));
    out->perihelionDay = static_cast<float>(RealOf(line, length, 23, 29));
    out->q = static_cast<float>(RealOf(line, length, 31, 39));
    out->e = static_cast<float>(RealOf(line, length, 42, 49));
    out->peri = static_cast<float>(RealOf(line, length, 52, 59));
    out->node = static_cast<float>(RealOf(line, length, 62, 69));
    out->incl = static_cast<float>(RealOf(line, length, 72, 79));
    out->h = static_cast<float>(RealOf(line, length, 92, 95));
    out->g = static_cast<float>(RealOf(line, length, 97, 100));
    return;
  }
  out->kind = kKindMinorPlanet;
  {
    // 28 name columns plus the terminator; the trimmed copy is cut further to fit out->name.
    char name[kMpcNameLastColumn - kMpcNameFirstColumn + 2];
    Columns(line, length, kMpcNameFirstColumn, kMpcNameLastColumn, name);
    const char* first = name;
    while (*first == ' ') ++first;
    size_t n = std::strlen(first);
    while (n > 0 && first[n - 1] == ' ') --n;
    std::snprintf(out->name, sizeof out->name, "%.*s", static_cast<int>(n), first);
  }
  out->number = static_cast<int16_t>(IntOf(line, length, 1, 6));
  out->h = static_cast<float>(RealOf(line, length, 9, 13));
  out->g = static_cast<float>(RealOf(line, length, 15, 19));
  // For example, 'K', "24", 'A', '1' in columns 21-25 give year 2024, month 10 and day 1.
  int century = c21 == 'K' ? 2000 : (c21 == 'J' ? 1900 : (c21 == 'I' ? 1800 : 0));
  int year = century + IntOf(line, length, 22, 23);
  int month = MpcPackedDigit(CharAt(line, length, 24));
  int day = MpcPackedDigit(CharAt(line, length, 25));
  double epoch = DateTimeToJD(year, month, day, 0, 0, 0, 0);
  out->epochJD = static_cast<float>(epoch);
  double m = RealOf(line, length, 27, 35);
  out->meanAnomaly = static_cast<float>(m);
  out->peri = static_cast<float>(RealOf(line, length, 38, 46));
  out->node = static_cast<float>(RealOf(line, length, 49, 57));
  out->incl = static_cast<float>(RealOf(line, length, 60, 68));
  double e = RealOf(line, length, 71, 79);
  out->e = static_cast<float>(e);
  double a = RealOf(line, length, 93, 103);
  out->workA = static_cast<float>(a);
  double t = 0, q = 0;
  PerihelionFromMeanAnomaly(epoch, a, m, e, &t, &q);
  out->q = static_cast<float>(q);
  // A non-finite t leaves the perihelion date at the cleared zeros instead of passing it to
  // JDToDate.
  if (std::isfinite(t)) {
    int y = 0, mo = 0, d = 0, hh = 0, mi = 0, ss = 0;
    JDToDate(t, &y, &mo, &d, &hh, &mi, &ss);
    out->perihelionYear = static_cast<int16_t>(y);
    out->perihelionMonth = static_cast<int16_t>(mo);
    // Seconds are dropped: 5 d 12 h 36 m gives 5 + 0.5 + 0.025 = 5.525.
    out->perihelionDay = static_cast<float>(d + hh / 24.0 + mi / 1440.0);
  }
}

int32_t ParseMpcOrbitLine(const char* text, CometRecord* out) {
  if (!text || !out) return -1;
  char line[256];
  int32_t next = GetLineField(text, line, 255, 1);
  MpcColumnsToComet(line, std::strlen(line), out);
  // An empty text gives next = 1 and a result of 0, so a caller looping on the offset stops on the
  // terminator.
  return text[next - 1] == '\0' ? next - 1 : next;  // never past the terminator
}

int32_t ParseTleLines(const char* text, SatelliteRecord* out) {
  if (!text || !out) return -1;
  // A field that reached the terminator returns one past it.
  int32_t pos = GetLineField(text, out->nameLine, 69, 1);
  // Only the first two fields are checked; a third line that ends at the terminator still
  // completes the record.
  if (text[pos - 1] == '\0') return -1;
  pos += GetLineField(text + pos, out->line1, 69, 1);
  if (text[pos - 1] == '\0') return -1;
  pos += GetLineField(text + pos, out->line2, 69, 1);
  return text[pos - 1] == '\0' ? pos - 1 : pos;
}

int FormatTle(char* out, size_t outSize, const SatelliteRecord* s) {
  if (!out || !s) return 0;
  char lines[3 * 72 + 1];
  // Each field is cut to 71 characters, so three lines with their line feeds fit the 217-byte
  // buffer.
  std::snprintf(lines, sizeof lines, "%.71s\n%.71s\n%.71s\n", s->nameLine, s->line1, s->line2);
  size_t used = strnlen(out, outSize);
  size_t add = std::strlen(lines);
  // If used >= outSize, out holds no terminator within outSize. The add check leaves room for the
  // copied NUL: outSize 100 with 40 used accepts at most 59 characters.
  if (used >= outSize || add >= outSize - used) return 0;
  std::memcpy(out + used, lines, add + 1);
  return 1;
}
