/*
 * Turns the two text lines of an element set into the SatElements block that the propagators read.
 * CheckTLELines checks the layout, both checksums and the catalog number shared by the two lines.
 * ConvertTLELinesToElements reads the fields from fixed columns with ParseTLEDouble, ParseTLEInt
 * and the exponent reader. It converts degrees to radians and revolutions per day to radians per
 * minute, then derives the recovered semi-major axis, perigee, secular node and perigee rates,
 * period and deep-space flag. ConvertTLEToElements first copies a catalog record's fixed slots
 * into terminated strings.
 */
#include "satellite/tle.h"

#include <cmath>
#include <cstring>

#include "catalog/records.h"

namespace {

// 2π / 1440: one revolution per day in radians per minute.
constexpr double kTwoPiPerDay = 0.004363323129985824;  // rev/day -> rad/min
constexpr double kMinPerDay = 1440.0;
constexpr double kEarthRadiusKm = 6378.135;
// 1.5 and 3 times J2/2, the kCK2 of the propagators.
constexpr double kOnePointFiveK2 = 0.00081196185;
constexpr double kThreeK2 = 0.0016239237;
constexpr int kTleColumns = 69;

// Character at a 1-based column, or 0 past the end of the text.
char Col(const char* line, int column) { return line[column - 1]; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits add their value, a minus sign adds 1 and every other character adds nothing over columns
// 1–68. Column 69 must be the digit equal to the sum mod 10, so a sum of 237 needs '7'.
bool LineChecksumOk(const char* line) {
  int sum = 0;
  for (int i = 0; i < kTleColumns - 1; ++i) {
    char c = line[i];
    if (IsDigit(c))
      sum += c - '0';
    else if (c == '-')
      sum += 1;
  }
  char check = line[kTleColumns - 1];
  return IsDigit(check) && sum % 10 == check - '0';
}

bool AllBlank(const char* line, const int* columns, int count) {
  for (int i = 0; i < count; ++i)
    if (Col(line, columns[i]) != ' ') return false;
  return true;
}

// Mantissa with an assumed point before its five digits, times 10^-d, d the
// digit at the exponent's second character (its sign is not read).
double ParseTLEExponential(const char* line, int mantissaOffset, int exponentOffset) {
  // The six characters hold a sign and five digits. " 12345-3" gives 0.12345 × 10^-3 = 1.2345e-4.
  double mantissa = ParseTLEDouble(line, mantissaOffset, 6) * 1e-5;
  uint32_t d = ParseTLEInt(line, exponentOffset, 2);
  return mantissa * std::pow(10.0, -static_cast<double>(d));
}

}  // namespace

int CheckTLELines(const char* line1, const char* line2) {
  if (line1 == nullptr || line2 == nullptr) return 0;
  // With at least 69 characters before any terminator, every Col read below, up to column 69,
  // stays inside the text.
  if (strnlen(line1, kTleColumns) < static_cast<size_t>(kTleColumns)) return 0;
  if (strnlen(line2, kTleColumns) < static_cast<size_t>(kTleColumns)) return 0;
  if (!LineChecksumOk(line1) || !LineChecksumOk(line2)) return 0;

  static const int kBlank1[] = {2, 9, 18, 33, 44, 53, 62, 64};
  if (Col(line1, 1) != '1' || !AllBlank(line1, kBlank1, 8) || Col(line1, 8) != 'U' ||
      !IsDigit(Col(line1, 19)) || !IsDigit(Col(line1, 20)) || Col(line1, 24) != '.' ||
      Col(line1, 35) != '.' || Col(line1, 63) != '0')
    return 0;

  static const int kBlank2[] = {2, 8, 17, 26, 34, 43, 52};
  static const int kPoints2[] = {12, 21, 38, 47, 55};
  if (Col(line2, 1) != '2' || !AllBlank(line2, kBlank2, 7) || !IsDigit(Col(line2, 32)) ||
      !IsDigit(Col(line2, 33)))
    return 0;
  for (int column : kPoints2)
    if (Col(line2, column) != '.') return 0;

  // Columns 3–7 hold the catalog number, which both lines must agree on.
  for (int column = 3; column <= 7; ++column)
    if (Col(line1, column) != Col(line2, column)) return 0;
  return 1;
}

// The offset is 0-based and reading stops at a terminator. Spaces and other characters are
// skipped, and a '-' anywhere negates. For "1.2345", afterPoint ends at 4, giving 12345 / 10^4.
double ParseTLEDouble(const char* line, int offset, int length) {
  double value = 0.0;
  bool negative = false;
  int afterPoint = -1;  // characters seen after the point, -1 before it
  for (int i = 0; i < length; ++i) {
    char c = line[offset + i];
    if (c == '\0') break;
    if (afterPoint >= 0) ++afterPoint;
    if (IsDigit(c))
      value = value * 10.0 + (c - '0');
    else if (c == '.')
      afterPoint = 0;
    else if (c == '-')
      negative = true;
  }
  if (afterPoint > 0) value /= std::pow(10.0, afterPoint);
  return negative ? -value : value;
}

// Non-digits, a minus sign included, are skipped, so "-5" reads as 5; a value past 2^32 wraps.
uint32_t ParseTLEInt(const char* line, int offset, int length) {
  uint32_t value = 0;
  for (int i = 0; i < length; ++i) {
    char c = line[offset + i];
    if (c == '\0') break;
    if (IsDigit(c)) value = value * 10u + static_cast<uint32_t>(c - '0');
  }
  return value;
}

namespace {

// The year is carried as a real so that a malformed epoch field of many
// digits gives a far date rather than an integer overflow.
double JulianDayOfYearReal(double year) {
  // Gives the Julian day of 0h on day 0 of the year, so adding the element set's 1-based day of
  // year gives the epoch itself.
  double y = year - 1.0;
  double a = std::floor(y * 0.01);
  double b = 2.0 - a + std::floor(a * 0.25);
  return std::floor(365.25 * y) + 428.0 + 1720994.5 + b;
}

}  // namespace

double JulianDayOfYear(int year) { return JulianDayOfYearReal(year); }

double TleEpochToJd(double epochRaw) {
  // The thousands part is the two-digit year: below 57 it takes 2000, otherwise 1900. The
  // remainder is the fractional day of year.
  double yy = std::floor(epochRaw * 0.001);
  double year = yy < 57.0 ? 2000.0 + yy : 1900.0 + yy;
  return JulianDayOfYearReal(year) + (epochRaw - 1000.0 * yy);
}

void ConvertTLELinesToElements(const char* line1, const char* line2, SatElements* el) {
  // Both lines are read within a local copy so that a short text never lets a
  // field reader run past its end.
  char l1[72] = {0};
  char l2[72] = {0};
  // At most 71 characters are copied into 72 zeroed bytes, so the last byte stays a terminator; a
  // null line reads as empty.
  std::strncpy(l1, line1 ? line1 : "", 71);
  std::strncpy(l2, line2 ? line2 : "", 71);

  // Offsets here are 0-based, so the epoch occupies columns 19–32.
  el->epochRaw = ParseTLEDouble(l1, 18, 14);
  el->epochJd = TleEpochToJd(el->epochRaw);
  el->ndot2 = ParseTLEDouble(l1, 33, 10);
  el->nddot6 = ParseTLEExponential(l1, 44, 50);
  el->bstar = ParseTLEExponential(l1, 53, 59);

  el->inclination = ParseTLEDouble(l2, 8, 8);
  el->raan = ParseTLEDouble(l2, 17, 8);
  // The field has an assumed leading point: "0012345" becomes 0.0012345.
  el->eccentricity = ParseTLEDouble(l2, 26, 7) * 1e-7;
  el->argPerigee = ParseTLEDouble(l2, 34, 8);
  el->meanAnomaly = ParseTLEDouble(l2, 43, 8);
  el->meanMotion = ParseTLEDouble(l2, 52, 11);

  el->inclination = DegToRad(el->inclination);
  el->raan = DegToRad(el->raan);
  el->argPerigee = DegToRad(el->argPerigee);
  el->meanAnomaly = DegToRad(el->meanAnomaly);
  el->meanMotion *= kTwoPiPerDay;
  // The derivatives are per day² and per day³, so each takes one or two further divisions by 1440
  // to become per minute.
  el->ndot2 *= kTwoPiPerDay / kMinPerDay;
  el->nddot6 *= kTwoPiPerDay / (kMinPerDay * kMinPerDay);

  const double e = el->eccentricity;
  const double beta2 = 1.0 - e * e;
  el->xke = std::sqrt(1434962880.0 / Cube(kEarthRadiusKm));
  el->xkeOverN = el->xke / el->meanMotion;
  el->a1 = std::pow(el->xkeOverN, 2.0 / 3.0);
  el->cosIncl = std::cos(el->inclination);
  el->sinIncl = std::sin(el->inclination);
  const double theta2 = el->cosIncl * el->cosIncl;
  const double x3thm1 = 3.0 * theta2 - 1.0;
  const double beta3 = std::pow(beta2, 1.5);
  el->del1 = kOnePointFiveK2 * x3thm1 / (beta3 * el->a1 * el->a1);
  // Recovers the semi-major axis in earth radii from a1 by a series in del1. delo and xnodp below
  // then repeat that step with ao.
  el->ao = el->a1 * (1.0 - el->del1 / 3.0 - el->del1 * el->del1 -
                     (134.0 / 81.0) * el->del1 * el->del1 * el->del1);
  el->po = el->ao * beta2;
  el->qo = el->ao * (1.0 - e);
  el->xlo = el->meanAnomaly + el->argPerigee + el->raan;
  const double po2 = el->po * el->po;
  el->nodeRate = -kThreeK2 * el->cosIncl * el->meanMotion / po2;
  el->perigeeRate = kOnePointFiveK2 * (5.0 * theta2 - 1.0) * el->meanMotion / po2;

  const double delo = kOnePointFiveK2 * x3thm1 / (beta3 * el->ao * el->ao);
  const double xnodp = el->meanMotion / (1.0 + delo);
  el->periodMin = 6.283185307179586 / xnodp;
  // 225 minutes matches the propagators' deep-space threshold. One revolution per day, about 1436
  // minutes, is deep space.
  el->deepSpace = el->periodMin >= 225.0 ? 1 : 0;
}

const char* SatStatusText(SatStatus status) {
  switch (status) {
    // kSatOk maps to an empty string, and any value outside the listed statuses gets the general
    // text.
    case kSatOk: return "";
    case kSatDeepSpace: return "deep-space orbit, not computed";
    case kSatNoMeanMotion: return "mean motion not positive, not computed";
    case kSatBadEccentricity: return "eccentricity out of range, not computed";
    case kSatNegativeSemiLatus: return "semi-latus rectum negative, not computed";
    case kSatDecayed: return "decayed below the Earth's surface, not computed";
  }
  return "position not available";
}

void ConvertTLEToElements(const SatelliteRecord* record, SatElements* elements) {
  // A slot filled to its last byte is cut there, so the text always ends
  // within the record.
  char line1[sizeof record->line1 + 1] = {0};
  char line2[sizeof record->line2 + 1] = {0};
  std::memcpy(line1, record->line1, sizeof record->line1);
  std::memcpy(line2, record->line2, sizeof record->line2);
  // Overwriting the slot's last byte also drops whatever character it held, so a 69-column line
  // passes the length check only from a slot of 70 bytes or more.
  line1[sizeof record->line1 - 1] = '\0';
  line2[sizeof record->line2 - 1] = '\0';
  ConvertTLELinesToElements(line1, line2, elements);
}
