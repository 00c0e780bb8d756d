// mkcomets: comet_list.txt (Minor Planet Center one-line elements of comets
// and minor planets) -> the comet database.
#include <cstdio>
#include <string>

#include "catalog/cometupdate.h"
#include "tools/dbwrite/dbwrite.h"

static void PrintUsage() {
  std::printf(
      "Usage:\nPut comet_list.txt and mkcomets.exe in the same folder and run mkcomets.exe.\nOnce done install "
      "noctivane_comet.pdb on your palm.");
}

static void ConvertCometList(ToolOutput* output, const char* dbName) {
  FILE* in = OpenToolInput("comet_list.txt", PrintUsage);
  if (!in) return;
  std::string line;
  while (output->NextLine(in, &line)) {
    // The same check and reader as the program's element update: one name
    // and one rule for every line.
    CometRecord rec;
    if (const char* fault = MpcLineFault(line.data(), line.size())) {
      output->Refuse(output->LineNumber(), fault);
      continue;
    }
    ParseCheckedMpcLine(line.data(), line.size(), &rec);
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
