#include "catalog/exchange.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "state/angleprefs.h"
#include "state/helpers.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "catalog/objects.h"
#include "catalog/tables.h"

int32_t GetLineField(const char* text, char* out, int32_t maxLength, int32_t stopAtLineEnd) {
  int32_t i = 0;
  if (maxLength < 0) maxLength = 0;
  while (i < maxLength) {
    char c = text[i];
    if (c == '\0' || c == ';') break;
    if (stopAtLineEnd && (c == '\r' || c == '\n')) break;
    out[i] = c;
    ++i;
  }
  out[i] = '\0';
  // The end character (or, after a cut, the next character) is skipped too;
  // the text's terminator is never passed over.
  if (text[i] == '\0') return i + 1;
  int32_t pos = i + 1;
  while (text[pos] == '\r') ++pos;
  while (text[pos] == '\n') ++pos;
  return pos;
}

int32_t SkipLine(const char* text, int32_t limit) {
  int32_t i = 0;
  while (text[i] != '\0' && text[i] != '\r' && text[i] != '\n') {
    if (++i >= limit) return -1;
  }
  while (text[i] == '\r') ++i;
  while (text[i] == '\n') ++i;
  return i;
}

int32_t GetLineFloat(const char* text, float* value) {
  char field[30];
  int32_t n = GetLineField(text, field, 29, 1);
  if (value) *value = static_cast<float>(StrToDouble(field));
  return n;
}

int32_t GetLineInt(const char* text, int32_t* value) {
  char field[30];
  int32_t n = GetLineField(text, field, 29, 1);
  if (value) *value = StrToInt(field);
  return n;
}

namespace {

// Why the last parse refused its line.
thread_local const char* lineFault = "";

int32_t Refuse(const char* why) {
  lineFault = why;
  return -1;
}

constexpr char kTooFewFields[] = "too few fields";

// Walks a line field by field; once the text is used up, every further field
// reads as empty and `over` records that the line ran past the text. The
// length of the text is never measured: GetLineField steps one past the
// terminator exactly when it reached it.
struct FieldReader {
  const char* text;
  size_t pos = 0;
  bool over = false;
  bool lineEnded = false;

  explicit FieldReader(const char* t) : text(t) {}

  // The next field; returns false when the running offset passed the text,
  // or when the line ended before this field (a short line does not take
  // its missing fields from the next one).
  bool Next(char* out, int32_t limit, bool stopAtLineEnd = true) {
    if (over || lineEnded) {
      out[0] = '\0';
      return false;
    }
    size_t n = static_cast<size_t>(GetLineField(text + pos, out, limit, stopAtLineEnd ? 1 : 0));
    if (text[pos + n - 1] == '\0') {
      over = true;
      pos += n - 1;  // stays on the terminator
      return false;
    }
    // The character that ended the field and what was skipped behind it:
    // a line end there ends the line.
    for (size_t i = std::strlen(out); i < n; ++i)
      if (text[pos + i] == '\r' || text[pos + i] == '\n') lineEnded = true;
    pos += n;
    return true;
  }
  int32_t Offset() const { return static_cast<int32_t>(pos); }
};

void CopyText(char* dst, size_t width, const char* src) {
  size_t n = strnlen(src, width - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// Clears trailing blanks from the end of a name, keeping its first character.
void TrimBlanks(char* s) {
  size_t n = std::strlen(s);
  while (n > 1 && s[n - 1] == ' ') s[--n] = '\0';
}

// A number field: false when the text holds no number at all.
bool ParseNumber(const char* field, double* value) {
  char* end = nullptr;
  *value = std::strtod(field, &end);
  return end != field;
}

}  // namespace

const char* ExchangeLineFault() { return lineFault; }

int32_t ParseEyepieceLine(const char* text, EyepieceRecord* out) {
  lineFault = "";
  if (!out || !text) return Refuse("no text");
  *out = EyepieceRecord{};
  FieldReader r(text);
  char field[255];
  if (!r.Next(field, 254)) return Refuse(kTooFewFields);
  CopyText(out->brandName, sizeof out->brandName, field);
  TrimBlanks(out->brandName);
  if (!r.Next(field, 254)) return Refuse(kTooFewFields);
  CopyText(out->brandCode, sizeof out->brandCode, field);
  if (!r.Next(field, 254)) return Refuse(kTooFewFields);
  CopyText(out->eyepieceName, sizeof out->eyepieceName, field);
  TrimBlanks(out->eyepieceName);
  if (!r.Next(field, 254)) return Refuse(kTooFewFields);
  out->focalLength = static_cast<float>(std::atof(field));
  if (!(out->focalLength > 0)) return Refuse("the focal length is not above 0");
  if (!r.Next(field, 254)) return Refuse(kTooFewFields);
  out->apparentField = static_cast<float>(std::atof(field));
  if (!(out->apparentField > 0)) return Refuse("the field of view is not above 0");
  return r.Offset();
}

namespace {

// Appends text when it fits whole; 1 / 0.
int AppendLine(char* out, size_t outSize, const char* line) {
  size_t used = strnlen(out, outSize);
  size_t add = std::strlen(line);
  if (used >= outSize || add >= outSize - used) return 0;
  std::memcpy(out + used, line, add + 1);
  return 1;
}

const char* OrBlank(const char* s) { return (s && *s) ? s : " "; }

}  // namespace

int FormatEyepieceLine(char* out, size_t outSize, const EyepieceRecord* rec) {
  if (!out || !rec) return 0;
  char focal[kFormatDoubleSize], field[kFormatDoubleSize], line[200];
  FormatDouble(focal, sizeof focal, rec->focalLength, 1);
  FormatDouble(field, sizeof field, rec->apparentField, 1);
  std::snprintf(line, sizeof line, "%s;%s;%s;%s;%s\n", OrBlank(rec->brandName), OrBlank(rec->brandCode),
                OrBlank(rec->eyepieceName), focal, field);
  return AppendLine(out, outSize, line);
}

int32_t ParseLocationLine(const char* text, LocationRecord* out) {
  lineFault = "";
  if (!out || !text) return Refuse("no text");
  *out = LocationRecord{};
  FieldReader r(text);
  char field[255];
  if (!r.Next(field, 254)) return Refuse(kTooFewFields);
  CopyText(out->country, sizeof out->country, field);
  if (!r.Next(field, 254)) return Refuse(kTooFewFields);
  CopyText(out->countryCode, sizeof out->countryCode, field);
  if (!r.Next(field, 254)) return Refuse(kTooFewFields);
  CopyText(out->town, sizeof out->town, field);
  TrimBlanks(out->town);
  double value = 0;
  if (!r.Next(field, 254)) return Refuse(kTooFewFields);
  if (!ParseNumber(field, &value)) return Refuse("the longitude is no number");
  out->longitude = static_cast<float>(-value);  // the line is west positive, the record east positive
  if (!r.Next(field, 254)) return Refuse(kTooFewFields);
  if (!ParseNumber(field, &value)) return Refuse("the latitude is no number");
  out->latitude = static_cast<float>(value);
  // Clock offsets on Earth lie between -12 and +14 hours; anything beyond
  // is no offset (and would not fit the record's minutes).
  if (!r.Next(field, 254)) return Refuse(kTooFewFields);
  const double hours = std::atof(field);  // a field without a number is 0
  if (!(hours >= -12.0 && hours <= 14.0)) return Refuse("the UT offset is outside -12 to +14 hours");
  out->gmtOffset = static_cast<int16_t>(std::lround(hours * 60.0));
  return r.Offset();
}

int FormatLocationLine(char* out, size_t outSize, const LocationRecord* rec) {
  if (!out || !rec) return 0;
  char lon[kFormatDoubleSize], lat[kFormatDoubleSize], zone[kFormatDoubleSize], line[200];
  FormatDouble(lon, sizeof lon, -rec->longitude, 4);
  FormatDouble(lat, sizeof lat, rec->latitude, 4);
  FormatDouble(zone, sizeof zone, rec->gmtOffset / 60.0, 2);
  std::snprintf(line, sizeof line, "%s;%s;%s;%s;%s;%s\n", OrBlank(rec->country), OrBlank(rec->countryCode),
                OrBlank(rec->town), lon, lat, zone);
  return AppendLine(out, outSize, line);
}

namespace {

// Blanks, an optional sign, digits with at most one point, blanks; *value the
// number. False for anything else (an exponent, a word, two numbers).
bool PlainNumber(const char* field, double* value) {
  const char* p = field;
  while (*p == ' ') ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  bool digits = false, point = false;
  for (; *p && *p != ' '; ++p) {
    if (*p >= '0' && *p <= '9') digits = true;
    else if (*p == '.' && !point) point = true;
    else return false;
  }
  while (*p == ' ') ++p;
  if (!digits || *p) return false;
  *value = std::strtod(start, nullptr);
  return std::isfinite(*value);
}

bool IsBlankField(const char* field) { return field[std::strspn(field, " ")] == '\0'; }

// A size that is not 0 and under the smallest an object may have.
bool SizeBelowFloor(const char* field) {
  double v = 0;
  return !IsBlankField(field) && PlainNumber(field, &v) && v > 0.0 && v < kObjectSizeFloorArcmin;
}

bool IsPlaceMark(char c) { return std::strchr(":hms'\" ", c) != nullptr || c == '\xB0'; }

}  // namespace

bool UserObjectPlaceText(const char* field) {
  const char* p = field + std::strspn(field, " ");
  if (*p == '+' || *p == '-') ++p;
  if (*p < '0' || *p > '9') return false;
  int numbers = 0;
  while (*p) {
    if (IsPlaceMark(*p)) {
      ++p;
      continue;
    }
    if (!((*p >= '0' && *p <= '9') || *p == '.')) return false;
    const char* start = p;
    while ((*p >= '0' && *p <= '9') || *p == '.') ++p;
    if (++numbers > 3) return false;
    // Minutes and seconds are below 60.
    if (numbers > 1 && !(std::strtod(start, nullptr) < 60.0)) return false;
  }
  return true;
}

bool UserObjectNumberText(const char* field, double low, double high) {
  double v = 0;
  if (IsBlankField(field)) return true;
  return PlainNumber(field, &v) && v >= low && v <= high;
}

bool UserObjectIntegerText(const char* field) {
  return UserObjectNumberText(field, -2147483648.0, 2147483647.0) && !std::strchr(field, '.');
}

const char* UserObjectFieldFault(const UserObjectFields& f) {
  if (!UserObjectIntegerText(f.number)) return "no valid number";
  if (!UserObjectPlaceText(f.raText) || !(f.ra >= 0.0 && f.ra < 24.0)) return "no valid right ascension";
  if (!UserObjectPlaceText(f.decText) || !(f.dec >= -90.0 && f.dec <= 90.0)) return "no valid declination";
  if (!UserObjectNumberText(f.magnitude, kUserObjectMagnitudeMin, kUserObjectMagnitudeMax))
    return "no valid magnitude";
  if (!UserObjectNumberText(f.size1, 0, 1e6) || !UserObjectNumberText(f.size2, 0, 1e6)) return "no valid size";
  if (SizeBelowFloor(f.size1) || SizeBelowFloor(f.size2)) return "a size below 0.001'";
  if (!UserObjectIntegerText(f.extra)) return "no valid extra value";
  return nullptr;
}

int32_t ParseUserObjectLine(const char* text, ObjectRecord* out) {
  lineFault = "";
  if (!out || !text) return Refuse("no text");
  *out = ObjectRecord{};
  FieldReader r(text);
  char field[31];
  if (!r.Next(field, 30)) return Refuse(kTooFewFields);
  int catalog = FindCatalogByPrefix(field);
  if (catalog < 0) return Refuse("unknown catalog prefix");
  out->catalog = catalog;
  char number[30], ra[31], dec[31], magnitude[30], size1[30], size2[30], extra[30] = "", distance[30] = "";
  if (!r.Next(number, 29)) return Refuse(kTooFewFields);
  out->number = StrToInt(number);
  if (!r.Next(field, 18)) return Refuse(kTooFewFields);
  CopyText(out->name, sizeof out->name, field);
  if (!r.Next(field, 30)) return Refuse(kTooFewFields);
  int kind = FindKindByCode(field);
  out->kind = kind < 0 ? 0 : kind;
  if (!r.Next(field, 30)) return Refuse(kTooFewFields);
  out->typeCode = static_cast<int16_t>(ObjTypeFromStr(field));
  // Blanks before a place do not hide its sign.
  if (!r.Next(ra, 30)) return Refuse(kTooFewFields);
  const double hours = DMSStrToDeg(ra + std::strspn(ra, " "));
  if (!r.Next(dec, 30)) return Refuse(kTooFewFields);
  const double degrees = DMSStrToDeg(dec + std::strspn(dec, " "));
  if (!r.Next(magnitude, 29)) return Refuse(kTooFewFields);
  if (!r.Next(size1, 29)) return Refuse(kTooFewFields);
  if (!r.Next(size2, 29)) return Refuse(kTooFewFields);
  // The last two fields may end the text without a line end.
  r.Next(extra, 29);
  r.Next(distance, 29);
  const UserObjectFields fields{number, ra, hours, dec, degrees, magnitude, size1, size2, extra};
  if (const char* fault = UserObjectFieldFault(fields)) return Refuse(fault);
  if (!UserObjectNumberText(distance, -1e30, 1e30)) return Refuse("no valid distance");
  out->ra = static_cast<float>(hours);
  out->dec = static_cast<float>(degrees);
  out->constellation = GetConstellation(out->ra, out->dec, DateTimeToJD(2000, 1, 1, 0, 0, 0, 0));
  out->magnitude = static_cast<float>(StrToDouble(magnitude));
  out->size1 = static_cast<float>(StrToDouble(size1));
  out->size2 = static_cast<float>(StrToDouble(size2));
  out->extra = static_cast<int16_t>(StrToInt(extra) & 0xFF);
  out->distance = static_cast<float>(StrToDouble(distance));
  return r.Offset();
}

int FormatUserObjectLine(char* out, size_t outSize, const SelectionRecord* e) {
  if (!out || !e) return 0;
  const char* prefix = (e->catalog >= 0 && e->catalog < kCatalogCount) ? catalogTable[e->catalog].prefix : " ";
  const char* kind = (e->kind >= 0 && e->kind < kObjectKindCount) ? objectKindTable[e->kind].code : " ";
  char type[9];
  ObjTypeToStr(type, static_cast<uint8_t>(e->typeCode));
  char label[16];
  std::snprintf(label, sizeof label, "%.14s", e->label);
  char ra[40], dec[40], mag[kFormatDoubleSize], dist[kFormatDoubleSize];
  HMSToStr(ra, sizeof ra, e->ra);
  DegToStr(dec, sizeof dec, e->dec);
  FormatDouble(mag, sizeof mag, e->magnitude * 0.1, 1);
  FormatDouble(dist, sizeof dist, e->distance, 6);
  char line[300];
  std::snprintf(line, sizeof line, "%s;%ld;%s;%s;%s;%s;%s;%s;%d;%d;%d;%s\n", OrBlank(prefix),
                static_cast<long>(e->number), OrBlank(label), OrBlank(kind), OrBlank(type), OrBlank(ra),
                OrBlank(dec), mag, e->size1, e->size2, static_cast<int>(e->extra), dist);
  return AppendLine(out, outSize, line);
}

const char kObserverLogHeader[] =
    "Date;Time;Object;RA;Dec;Type;Obj Mag;Const;Moon;Sun;Vis. Mag;Transparency;Seeing;Scope;Location;Filter;Log";
const char kObserverLogPartTitle[] = "Noctivane Observer log";

bool IsObserverLogHeading(const char* text) {
  if (!text) return false;
  auto lineEnd = [](char c) { return c == '\0' || c == '\r' || c == '\n'; };
  const size_t header = sizeof kObserverLogHeader - 1, title = sizeof kObserverLogPartTitle - 1;
  if (std::strncmp(text, kObserverLogHeader, header) == 0 && lineEnd(text[header])) return true;
  return std::strncmp(text, kObserverLogPartTitle, title) == 0 && (text[title] == ' ' || lineEnd(text[title]));
}

namespace {
// Every field of an observer-log line is read with this limit, then cut to
// the width of its record field.
constexpr int32_t kLogFieldLimit = 398;

// A text field as the line holds it: a ';' inside would end the field early,
// so it becomes ','; the one-line fields take a blank for a line end too (the
// log text is read across line ends and keeps them).
void LogFieldText(char* out, size_t outSize, const char* text, bool oneLine) {
  CopyText(out, outSize, text);
  for (char* c = out; *c; ++c) {
    if (*c == ';') *c = ',';
    else if (oneLine && (*c == '\n' || *c == '\r')) *c = ' ';
  }
}

int ConstellationOf2000(float ra, float dec) {
  return GetConstellation(ra, dec, DateTimeToJD(2000, 1, 1, 0, 0, 0, 0));
}

// A text field of a log line: the lone blank the export writes for an empty
// text reads as empty again.
void LogText(char* out, size_t size, const char* field) {
  CopyText(out, size, std::strcmp(field, " ") == 0 ? "" : field);
}

// The sky's popups of the log form, by position: the words the export writes.
const char* const kSkyWords[] = {"Excellent", "Good", "Poor"};

// The word of a popup position; a value no popup has stays a number.
const char* SkyWord(int32_t position, char (&number)[12]) {
  if (position >= 0 && position < 3) return kSkyWords[position];
  if (position == -1) return "None";
  std::snprintf(number, sizeof number, "%d", static_cast<int>(position));
  return number;
}

// A word of kSkyWords or "None" (any case), else the number the field holds.
int32_t SkyPosition(const char* field) {
  const char* p = field + std::strspn(field, " ");
  size_t n = std::strlen(p);
  while (n > 0 && p[n - 1] == ' ') --n;
  for (int32_t i = 0; i < 3; ++i)
    if (n == std::strlen(kSkyWords[i]) && strncasecmp(p, kSkyWords[i], n) == 0) return i;
  if (n == 4 && strncasecmp(p, "None", 4) == 0) return -1;
  return StrToInt(field);
}
}  // namespace

int32_t ParseObserverLogLine(const char* text, ObserverLogRecord* out) {
  lineFault = "";
  if (!out || !text) return Refuse("no text");
  *out = ObserverLogRecord{};
  FieldReader r(text);
  char field[kLogFieldLimit + 1];

  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  int day = 0, month = 0, year = 0;
  ParseDate(field, &day, &month, &year);
  if (day == 0 || month == 0 || year == 0) return Refuse("no date");
  out->day = day;
  out->month = month;
  out->year = year;
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  ParseSexagesimal(field, ':', &out->hour, &out->minute, nullptr);
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  LogText(out->objectName, sizeof out->objectName, field);
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  out->ra = static_cast<float>(HMSStrToHours(field));
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  out->dec = static_cast<float>(DMSStrToDeg(field));
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  int kind = FindKindByCode(field);
  out->kind = kind < 0 ? 0 : kind;
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  SetObserverLogMagnitude(out, StrToDouble(field));
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);  // the constellation is recomputed
  out->constellation = ConstellationOf2000(out->ra, out->dec);
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  out->moonPercent = StrToInt(field);
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  out->sunAltitude = StrToInt(field);
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  const double visualLimit = StrToDouble(field);
  if (!(std::fabs(visualLimit) <= kObserverLogVisualLimitMax)) return Refuse("the visual limit is out of range");
  out->visualLimit = static_cast<int32_t>(visualLimit * 10.0);
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  out->transparency = SkyPosition(field);
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  out->seeing = SkyPosition(field);
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  LogText(out->telescope, sizeof out->telescope, field);
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  LogText(out->location, sizeof out->location, field);
  if (!r.Next(field, kLogFieldLimit)) return Refuse(kTooFewFields);
  LogText(out->filter, sizeof out->filter, field);
  // The log text runs across line ends up to the next ';'.
  bool more = r.Next(field, kLogFieldLimit, false);
  LogText(out->logText, sizeof out->logText, field);
  for (int i = 0; i < 3 && more; ++i) {
    more = r.Next(field, kLogFieldLimit);
    out->choices[i] = StrToInt(field);
  }
  out->ident = kObserverLogIdent;
  return r.Offset();
}

int FormatObserverLogLine(char* out, size_t outSize, const ObserverLogRecord* log) {
  if (!out || !log) return 0;
  char date[kDateTextSize], ra[40], dec[40], mag[kFormatDoubleSize], vis[kFormatDoubleSize];
  FormatDate(date, sizeof date, log->day, log->month, log->year);
  HMSToStr(ra, sizeof ra, log->ra);
  DegToStr(dec, sizeof dec, log->dec);
  FormatDouble(mag, sizeof mag, ObserverLogMagnitude(*log), 1);
  FormatDouble(vis, sizeof vis, log->visualLimit * 0.1, 1);
  const char* kind = (log->kind >= 0 && log->kind < kObjectKindCount) ? objectKindTable[log->kind].code : " ";
  int row = ConstellationOf2000(log->ra, log->dec);
  const char* constellation = row >= 0 ? constellationTable[row].abbr : " ";
  // A log of no object (no name, no place) has no place to write: its RA, Dec
  // and constellation stay blank rather than 00h00m00, 00°00'00 and Psc.
  if (log->objectName[0] == '\0' && log->ra == 0.0f && log->dec == 0.0f) {
    ra[0] = dec[0] = '\0';
    constellation = " ";
  }
  char name[21], scope[21], place[31], filter[16], text[289];
  LogFieldText(name, sizeof name, log->objectName, true);
  LogFieldText(scope, sizeof scope, log->telescope, true);
  LogFieldText(place, sizeof place, log->location, true);
  LogFieldText(filter, sizeof filter, log->filter, true);
  LogFieldText(text, sizeof text, log->logText, false);
  char line[900], transparency[12], seeing[12];
  std::snprintf(line, sizeof line, "%s;%02d:%02d LT;%s;%s;%s;%s;%s;%s;%d%%;%d\xB0;%s;%s;%s;%s;%s;%s;%s;%d;%d;%d;\n",
                date, log->hour, log->minute, OrBlank(name), OrBlank(ra), OrBlank(dec), OrBlank(kind), mag, OrBlank(constellation),
                log->moonPercent, log->sunAltitude, vis, SkyWord(log->transparency, transparency),
                SkyWord(log->seeing, seeing), OrBlank(scope), OrBlank(place), OrBlank(filter), OrBlank(text),
                log->choices[0], log->choices[1], log->choices[2]);
  return AppendLine(out, outSize, line);
}
