// mksatellites: satellite_list.txt (three-line element sets) -> the satellite database.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "catalog/records.h"
#include "satellite/tle.h"
#include "tools/dbwrite/dbwrite.h"

static void PrintUsage() {
  std::printf(
      "Usage:\nPut satellite_list.txt and mksatellites.exe in the same folder and run mksatellites.exe.\nOnce "
      "done install noctivane_satellites.pdb on your palm.");
}

struct NumberedLine {
  int number;
  std::string text;
};

// A line's first 70 characters, as its slot keeps them.
static std::string Slot(const std::string& line) { return line.substr(0, 70); }

static bool IsElementLine(const std::string& slot) {
  return slot.size() >= 69 && (slot[0] == '1' || slot[0] == '2') && slot[1] == ' ';
}

// A set is a name line that is not blank and no element line, followed by two
// element lines that pass the checksum and layout check together.
static bool IsElementSet(const std::deque<NumberedLine>& lines) {
  std::string name = Slot(lines[0].text);
  if (name.find_first_not_of(' ') == std::string::npos || IsElementLine(name)) return false;
  return CheckTLELines(Slot(lines[1].text).c_str(), Slot(lines[2].text).c_str()) != 0;
}

static void ConvertSatelliteList(ToolOutput* output, const char* dbName) {
  FILE* in = OpenToolInput("satellite_list.txt", PrintUsage);
  if (!in) return;
  // Three lines at a time; when they are no set, the first is refused and the
  // next three are tried, so one bad line costs no more than itself.
  std::deque<NumberedLine> lines;
  std::string line;
  for (;;) {
    while (lines.size() < 3 && output->NextLine(in, &line)) lines.push_back({output->LineNumber(), line});
    if (lines.size() < 3) break;
    if (!IsElementSet(lines)) {
      output->Refuse(lines.front().number, "no element set starts here");
      lines.pop_front();
      continue;
    }
    SatelliteRecord rec;
    char* slots[3] = {rec.nameLine, rec.line1, rec.line2};
    for (int i = 0; i < 3; ++i) {
      std::memset(slots[i], 0, 71);
      std::snprintf(slots[i], 71, "%.70s", lines[i].text.c_str());
    }
    lines.clear();
    std::printf("%s\n", rec.nameLine);
    uint8_t bytes[kSatelliteRecordSize];
    SatelliteRecordToBytes(rec, bytes);
    output->Add(bytes, sizeof bytes);
  }
  for (const NumberedLine& rest : lines) output->Refuse(rest.number, "incomplete element set");
  if (!output->CloseInput(in, "satellite_list.txt")) return;
  std::printf("Nb Lines %d\n", static_cast<int>(3 * output->Written()));
}

int main(int argc, char**) { return RunConsoleTool(argc, satelliteToolDb, PrintUsage, ConvertSatelliteList); }
