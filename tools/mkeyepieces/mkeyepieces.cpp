// mkeyepieces: eyepiece_list.txt (fixed columns) -> the eyepiece database.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/records.h"
#include "tools/dbwrite/dbwrite.h"

static void PrintUsage() {
  std::printf(
      "Usage:\nPut eyepiece_list.txt and mkeyepieces.exe in the same folder and run mkeyepieces.exe.\nOnce done "
      "install noctivane_eyepiece.pdb on your palm.");
}

// Columns first..last (from 0) of the line; columns past its end are blanks.
static std::string Columns(const std::string& line, size_t first, size_t last) {
  std::string s;
  for (size_t i = first; i <= last; ++i) s += i < line.size() ? line[i] : ' ';
  return s;
}

static void CopyTrimmed(char* dst, size_t width, const std::string& text) {
  std::snprintf(dst, width, "%s", text.c_str());
  size_t n = std::strlen(dst);
  while (n > 0 && dst[n - 1] == ' ') dst[--n] = '\0';
}

// Why an eyepiece line cannot be a record: the focal length and the apparent
// field must be there, as numbers above zero (the field at most 180 degrees).
static const char* EyepieceLineFault(const std::string& line) {
  double v = 0;
  if (!ToolColumnsNumber(line, 60, 64, &v) || !(v > 0)) return "no valid focal length";
  if (!ToolColumnsNumber(line, 66, 70, &v) || !(v > 0) || v > 180) return "no valid apparent field";
  return nullptr;
}

static void ConvertEyepieceList(ToolOutput* output, const char* dbName) {
  FILE* in = OpenToolInput("eyepiece_list.txt", PrintUsage);
  if (!in) return;
  std::string line;
  while (output->NextLine(in, &line)) {
    if (const char* fault = EyepieceLineFault(line)) {
      output->Refuse(output->LineNumber(), fault);
      continue;
    }
    EyepieceRecord rec;
    CopyTrimmed(rec.brandName, sizeof rec.brandName, Columns(line, 0, 24));
    CopyTrimmed(rec.brandCode, sizeof rec.brandCode, Columns(line, 25, 27));
    CopyTrimmed(rec.eyepieceName, sizeof rec.eyepieceName, Columns(line, 29, 59));
    rec.focalLength = static_cast<float>(std::atof(Columns(line, 60, 64).c_str()));
    rec.apparentField = static_cast<float>(std::atof(Columns(line, 66, 70).c_str()));
    std::printf("%28.28s %3.3s %32.32s %5.3f %5.3f\n", rec.brandName, rec.brandCode, rec.eyepieceName,
                rec.focalLength, rec.apparentField);
    uint8_t bytes[kEyepieceRecordSize];
    ToolEyepieceBytes(rec, bytes, ppcOutput != 0);
    output->Add(bytes, sizeof bytes);
  }
  if (!output->CloseInput(in, "eyepiece_list.txt")) return;
  std::printf("Nb Lines %d\n", static_cast<int>(output->Written()));
}

int main(int argc, char**) { return RunConsoleTool(argc, eyepieceToolDb, PrintUsage, ConvertEyepieceList); }
