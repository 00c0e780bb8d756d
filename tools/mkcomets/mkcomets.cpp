// mkcomets: comet_list.txt (Minor Planet Center one-line elements of comets
// and minor planets) -> the comet database.
#include <cmath>
#include <cstdio>
#include <string>

#include "catalog/elements.h"
#include "tools/dbwrite/dbwrite.h"

static void PrintUsage() {
  std::printf(
      "Usage:\nPut comet_list.txt and mkcomets.exe in the same folder and run mkcomets.exe.\nOnce done install "
      "noctivane_comet.pdb on your palm.");
}

// Columns first..last (from 0) hold a number within low..high.
static bool InRange(const std::string& line, size_t first, size_t last, double low, double high) {
  double v = 0;
  return ToolColumnsNumber(line, first, last, &v) && v >= low && v <= high;
}

// Columns first..last are blank or hold a number.
static bool BlankOrNumber(const std::string& line, size_t first, size_t last) {
  double v = 0;
  return ToolColumnsBlank(line, first, last) || ToolColumnsNumber(line, first, last, &v);
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Why a comet line (columns from 0) cannot be a record; nullptr when it can.
static const char* CometLineFault(const std::string& line) {
  if (line.size() < 79) return "too short for a comet line";
  for (size_t i = 0; i < 4; ++i)
    if (line[i] != ' ' && !IsDigit(line[i])) return "no valid comet number";
  if (std::string("PCDXIA").find(line[4]) == std::string::npos) return "no valid orbit type";
  for (size_t i = 14; i <= 17; ++i)
    if (!IsDigit(line[i])) return "no valid perihelion year";
  if (!IsDigit(line[19]) || !IsDigit(line[20]) || !InRange(line, 19, 20, 1, 12)) return "no valid perihelion month";
  if (!InRange(line, 22, 28, 0, 32)) return "no valid perihelion day";
  if (!InRange(line, 30, 38, 1e-6, 1000)) return "no valid perihelion distance";
  if (!InRange(line, 41, 48, 0, 100)) return "no valid eccentricity";
  if (!InRange(line, 51, 58, 0, 360) || !InRange(line, 61, 68, 0, 360) || !InRange(line, 71, 78, 0, 180))
    return "no valid orbit angles";
  if (!BlankOrNumber(line, 91, 94) || !BlankOrNumber(line, 96, 99)) return "no valid magnitude parameters";
  return nullptr;
}

static bool IsPackedDigit(char c, char lastLetter) { return (c >= '1' && c <= '9') || (c >= 'A' && c <= lastLetter); }

// Why a minor-planet line (columns from 0) cannot be a record; nullptr when it can.
static const char* MinorPlanetLineFault(const std::string& line) {
  if (line.size() < 103) return "too short for a minor-planet line";
  if ((line[20] != 'J' && line[20] != 'K') || !IsDigit(line[21]) || !IsDigit(line[22]) ||
      !IsPackedDigit(line[23], 'C') || !IsPackedDigit(line[24], 'V'))
    return "no valid epoch";
  if (!BlankOrNumber(line, 8, 12) || !BlankOrNumber(line, 14, 18)) return "no valid magnitude parameters";
  double m = 0, e = 0, a = 0;
  if (!ToolColumnsNumber(line, 26, 34, &m) || m < 0 || m > 360) return "no valid mean anomaly";
  if (!InRange(line, 37, 45, 0, 360) || !InRange(line, 48, 56, 0, 360) || !InRange(line, 59, 67, 0, 180))
    return "no valid orbit angles";
  if (!ToolColumnsNumber(line, 70, 78, &e) || e < 0 || e >= 1) return "no valid eccentricity";
  if (!ToolColumnsNumber(line, 92, 102, &a) || a <= 0) return "no valid semi-major axis";
  // The perihelion date must fit the record's year.
  if (std::pow(a, 1.5) * m / 360.0 > 30000.0) return "perihelion more than 30000 years from the epoch";
  return nullptr;
}

static void ConvertCometList(ToolOutput* output, const char* dbName) {
  FILE* in = OpenToolInput("comet_list.txt", PrintUsage);
  if (!in) return;
  std::string line;
  while (output->NextLine(in, &line)) {
    // Column 20 decides the kind as the record reader does: up to '9' a comet.
    bool comet = line.size() <= 20 || static_cast<unsigned char>(line[20]) <= '9';
    if (const char* fault = comet ? CometLineFault(line) : MinorPlanetLineFault(line)) {
      output->Refuse(output->LineNumber(), fault);
      continue;
    }
    CometRecord rec;
    MpcColumnsToComet(line.c_str(), line.size(), &rec, true);
    std::printf("%s %s %d %3.5f %3.5f %d %d %3.5f %3.5f %3.5f %3.5f %3.5f %3.5f %3.5f\n",
                rec.kind == kKindMinorPlanet ? "Aster:" : "Comet:", rec.name, rec.number, rec.h, rec.g,
                rec.perihelionYear, rec.perihelionMonth, rec.perihelionDay, rec.meanAnomaly, rec.peri, rec.node,
                rec.incl, rec.e, rec.workA);
    uint8_t bytes[128];
    ToolCometBytes(rec, bytes, ppcOutput != 0);
    output->Add(bytes, sizeof bytes);
  }
  if (!output->CloseInput(in, "comet_list.txt")) return;
  std::printf("Nb Lines %d\n", static_cast<int>(output->Written()));
}

int main(int argc, char**) { return RunConsoleTool(argc, cometToolDb, PrintUsage, ConvertCometList); }
