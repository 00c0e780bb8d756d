// mkuserobjects: user_object.txt (';'-separated user objects) -> a user-object
// database of 60-byte records; objects without a constellation are rejected.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "astro/calendar.h"
#include "astro/constellation.h"
#include "catalog/records.h"
#include "catalog/tables.h"
#include "tools/dbwrite/dbwrite.h"

static void PrintUsage() {
  std::printf(
      "Usage:\nPut user_object.txt and mkuserobjects.exe in the same folder and run mkuserobjects.exe.\nOnce done "
      "install noctivane_user_object.pdb on your palm or inside the noctivane folder of your memory card.\n");
}

// Copies the field at pos (up to ';', a line end or the end of the text, at
// most limit characters) and moves pos past its separator; a field cut at the
// limit loses the character after the cut as well.
static void CopyListField(const std::string& line, size_t* pos, char* out, size_t limit) {
  size_t n = 0;
  size_t i = *pos;
  while (i < line.size() && n < limit && line[i] != ';' && line[i] != '\r' && line[i] != '\n') out[n++] = line[i++];
  out[n] = '\0';
  *pos = i < line.size() ? i + 1 : line.size();
}

static bool IsSexSeparator(char c) { return c == ':' || c == ' ' || c == '\xB0' || c == 'h'; }

// First number, then minutes after the first separator and seconds after the next.
static double SplitSexagesimal(const char* text) {
  double first = std::atof(text);
  double minutes = 0, seconds = 0;
  const char* p = text;
  while (*p && !IsSexSeparator(*p)) ++p;
  if (*p) {
    ++p;
    minutes = std::atof(p);
    while (*p && !IsSexSeparator(*p)) ++p;
    if (*p) seconds = std::atof(p + 1);
  }
  double value = std::fabs(first) + (minutes + seconds / 60.0) / 60.0;
  return text[0] == '-' ? -value : value;
}

// A position field: an optional sign, a digit, then only digits, points and
// the characters that part or mark sexagesimal numbers.
static bool IsSexagesimalText(const char* text) {
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  if (*p < '0' || *p > '9') return false;
  for (; *p; ++p)
    if (!std::strchr("0123456789.: hms'\"", *p) && *p != '\xB0') return false;
  return true;
}

// A field that is blank or missing, else a number within low..high.
static bool OptionalNumber(const char* field, double low, double high) {
  double v = 0;
  std::string text(field);
  if (text.find_first_not_of(' ') == std::string::npos) return true;
  return ToolTextNumber(text, &v) && v >= low && v <= high;
}

// An optional number without a fraction that fits 32 bits.
static bool OptionalInteger(const char* field) {
  return OptionalNumber(field, -2147483648.0, 2147483647.0) && !std::strchr(field, '.');
}

// Fills the record from the line; the reason when the line cannot be a
// record: its position must be there and on the sky, the numbers numbers.
static const char* ParseUserObjectToolLine(const std::string& line, ObjectRecord* rec) {
  *rec = ObjectRecord{};
  size_t pos = 0;
  char field[31];
  CopyListField(line, &pos, field, 30);
  int catalog = FindCatalogByPrefix(field);
  rec->catalog = catalog < 0 ? kCatUser : catalog;
  CopyListField(line, &pos, field, 29);
  if (!OptionalInteger(field)) return "no valid number";
  rec->number = std::atoi(field);
  CopyListField(line, &pos, field, 18);
  std::snprintf(rec->name, sizeof rec->name, "%s", field);
  CopyListField(line, &pos, field, 30);
  int kind = FindKindByCode(field);
  rec->kind = kind < 0 ? 19 : kind;
  CopyListField(line, &pos, field, 30);
  rec->typeCode = static_cast<int16_t>(ObjTypeFromStr(field));
  // Blanks before a position do not hide its sign.
  bool present = pos < line.size();
  CopyListField(line, &pos, field, 30);
  const char* text = field + std::strspn(field, " ");
  if (!present || !IsSexagesimalText(text)) return "no valid right ascension";
  double value = SplitSexagesimal(text);
  if (!(value >= 0 && value < 24)) return "no valid right ascension";
  rec->ra = static_cast<float>(value);
  present = pos < line.size();
  CopyListField(line, &pos, field, 30);
  text = field + std::strspn(field, " ");
  if (!present || !IsSexagesimalText(text)) return "no valid declination";
  value = SplitSexagesimal(text);
  if (!(value >= -90 && value <= 90)) return "no valid declination";
  rec->dec = static_cast<float>(value);
  CopyListField(line, &pos, field, 29);
  if (!OptionalNumber(field, -100, 100)) return "no valid magnitude";
  rec->magnitude = static_cast<float>(std::atof(field));
  CopyListField(line, &pos, field, 29);
  if (!OptionalNumber(field, 0, 1e6)) return "no valid size";
  rec->size1 = static_cast<float>(std::atof(field));
  CopyListField(line, &pos, field, 29);
  if (!OptionalNumber(field, 0, 1e6)) return "no valid size";
  rec->size2 = static_cast<float>(std::atof(field));
  CopyListField(line, &pos, field, 29);
  if (!OptionalInteger(field)) return "no valid extra value";
  rec->extra = static_cast<int16_t>(std::atoi(field) & 0xFF);
  return nullptr;
}

static void ConvertUserObjectList(ToolOutput* output, const char* dbName) {
  FILE* in = OpenToolFile("user_object.txt");
  if (!in) {
    SayCannotOpen("user_object.txt");
    return;
  }
  uint32_t n = CountToolLines(in);
  std::printf("Number of Objects %d\n", static_cast<int>(n));
  const double j2000Day = DateTimeToJD(2000, 1, 1, 0, 0, 0, 0);
  std::string line;
  while (output->NextLine(in, &line)) {
    int lineNumber = output->LineNumber();
    std::printf("%s\n", line.c_str());
    ObjectRecord rec;
    if (const char* fault = ParseUserObjectToolLine(line, &rec)) {
      output->Refuse(lineNumber, fault);
      continue;
    }
    rec.constellation = GetConstellation(rec.ra, rec.dec, j2000Day);
    if (rec.constellation < 0) {
      std::printf("Line %d: ERROR Fail to compute Constellation >%s<. Reject record.\n", lineNumber, "NO ");
      output->Refuse(lineNumber, nullptr);
      continue;
    }
    uint8_t bytes[kUserObjectOldSize];
    ToolUserObjectBytes(rec, bytes, ppcOutput != 0);
    output->Add(bytes, sizeof bytes);
  }
  if (!output->CloseInput(in, "user_object.txt")) return;
  uint32_t count = output->Written();
  std::printf("Converted %d\nLosted %d\n", static_cast<int>(count), static_cast<int>(n - count));
}

int main(int argc, char**) { return RunConsoleTool(argc, userObjectToolDb, PrintUsage, ConvertUserObjectList); }
