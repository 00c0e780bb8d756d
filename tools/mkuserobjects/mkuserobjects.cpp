// mkuserobjects: user_object.txt (';'-separated user objects) -> a user-object
// database of 60-byte records; objects without a constellation are rejected.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "astro/calendar.h"
#include "astro/constellation.h"
#include "catalog/exchange.h"
#include "catalog/objects.h"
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

// Fills the record from the line; the reason when the line cannot be a
// record: its position must be there and on the sky, the numbers numbers.
static const char* ParseUserObjectToolLine(const std::string& line, ObjectRecord* rec) {
  *rec = ObjectRecord{};
  size_t pos = 0;
  char field[31];
  CopyListField(line, &pos, field, 30);
  int catalog = FindCatalogByPrefix(field);
  rec->catalog = catalog < 0 ? kCatUser : catalog;
  char number[30], ra[31], dec[31], magnitude[30], size1[30], size2[30], extra[30];
  CopyListField(line, &pos, number, 29);
  rec->number = std::atoi(number);
  CopyListField(line, &pos, field, 18);
  std::snprintf(rec->name, sizeof rec->name, "%s", field);
  CopyListField(line, &pos, field, 30);
  int kind = FindKindByCode(field);
  rec->kind = kind < 0 ? 19 : kind;
  CopyListField(line, &pos, field, 30);
  rec->typeCode = static_cast<int16_t>(ObjTypeFromStr(field));
  // A missing place field is no place; blanks before a place do not hide its sign.
  const bool raThere = pos < line.size();
  CopyListField(line, &pos, ra, 30);
  const bool decThere = pos < line.size();
  CopyListField(line, &pos, dec, 30);
  CopyListField(line, &pos, magnitude, 29);
  CopyListField(line, &pos, size1, 29);
  CopyListField(line, &pos, size2, 29);
  CopyListField(line, &pos, extra, 29);
  const double hours = raThere ? SplitSexagesimal(ra + std::strspn(ra, " ")) : -1;
  const double degrees = decThere ? SplitSexagesimal(dec + std::strspn(dec, " ")) : 1000;
  // The program's import checks the same fields the same way.
  const UserObjectFields fields{number, ra, hours, dec, degrees, magnitude, size1, size2, extra};
  if (const char* fault = UserObjectFieldFault(fields)) return fault;
  rec->ra = static_cast<float>(hours);
  rec->dec = static_cast<float>(degrees);
  rec->magnitude = static_cast<float>(std::atof(magnitude));
  rec->size1 = static_cast<float>(std::atof(size1));
  rec->size2 = static_cast<float>(std::atof(size2));
  rec->extra = static_cast<int16_t>(std::atoi(extra) & 0xFF);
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
    const char* fault = ParseUserObjectToolLine(line, &rec);
    // The program's reader skips a record out of its ranges as damaged.
    if (!fault && !ObjectRecordInRange(rec)) fault = "values out of range";
    if (fault) {
      output->Refuse(lineNumber, fault);
      continue;
    }
    rec.constellation = GetConstellation(rec.ra, rec.dec, j2000Day);
    if (rec.constellation < 0) {
      output->Refuse(lineNumber, "no constellation for its place");
      continue;
    }
    uint8_t bytes[kUserObjectOldSize];
    ToolUserObjectBytes(rec, bytes, ppcOutput != 0);
    output->Add(bytes, sizeof bytes);
  }
  if (!output->CloseInput(in, "user_object.txt")) return;
  uint32_t count = output->Written();
  std::printf("Converted %d\nRejected %d\n", static_cast<int>(count), static_cast<int>(n - count));
}

int main(int argc, char**) { return RunConsoleTool(argc, userObjectToolDb, PrintUsage, ConvertUserObjectList); }
