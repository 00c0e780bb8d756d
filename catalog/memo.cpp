#include "catalog/memo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "state/alert.h"
#include "state/globals.h"
#include "catalog/database.h"
#include "catalog/elements.h"
#include "catalog/exchange.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "platform/fs/fs.h"

std::string MemoFileName() {
  char name[64];
  std::snprintf(name, sizeof name, "%04d%02d%02d_noctimemo_%02d%02d.txt", curYear, curMonth, curDay, curHour,
                curMinute);
  return name;
}

int ExportMemo(const char* text, std::string* fileName, bool* written) {
  const std::string name = MemoFileName();
  if (fileName) *fileName = name;
  if (written) *written = false;
  const std::string folder = MemoFolder();
  const std::string path = platform::ProgramPath("userlists\\" + name, true);
  if (path.empty() || folder.empty() || !platform::FolderExists(folder)) {
    ShowAlert("Can't open memo:", name.c_str());
    return 1;
  }
  const std::size_t length = text ? std::strlen(text) : 0;
  if (!platform::WriteFileAtomic(path, text ? text : "", length)) {
    ShowAlert("Error while exporting memo.", name.c_str());
    return 1;
  }
  if (written) *written = true;
  return 1;
}

void EndMemoExport() {}

std::string MemoFolder() {
  const std::string folder = platform::ProgramPath("userlists", true);
  if (!folder.empty()) platform::MakeFolders(folder);
  return folder;
}

std::vector<std::string> ListMemoFiles() {
  std::vector<std::string> names;
  const std::string folder = MemoFolder();
  if (folder.empty()) return names;
  for (const std::string& name : platform::ListFolder(folder))
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".txt") == 0 &&
        platform::FileExists(folder + "/" + name))
      names.push_back(name);
  return names;
}

namespace {

// Tells the user where the memo went (its whole path), after a write that
// succeeded; a failed one was reported by ExportMemo.
int FinishExport(const std::string& text, const char* what, int count) {
  std::string name;
  bool written = false;
  ExportMemo(text.c_str(), &name, &written);
  EndMemoExport();
  if (!written) return 0;
  char line[96];
  std::snprintf(line, sizeof line, "%d %s exported as a memo:", count, what);
  ShowAlert(line, platform::ProgramPath("userlists\\" + name).c_str());
  return count;
}

}  // namespace

int ExportSelectionMemo() {
  const int count = selectionPtr ? std::min(selectionRecordCount, selectionCapacity) : 0;
  if (count < 1) {
    ShowAlert("Please select at least one object", "");
    return 0;
  }
  std::string text;
  int written = 0;
  for (int i = 0; i < count; ++i) {
    char line[320] = "";
    SelectionRecord entry = selectionPtr[i];
    // A user object is written under the designation its own line gave
    // ("M;42;..."), read from the user catalog it came from.
    ObjectRecord own;
    if (entry.catalog == kCatUser && entry.number >= 0 && entry.number < NumUserObjects() &&
        GetUserObjectRecord(entry.number, &own) && own.catalog >= 0 && own.catalog < kCatalogCount &&
        std::strncmp(own.name, entry.label, std::strlen(entry.label)) == 0) {
      entry.catalog = static_cast<int16_t>(own.catalog);
      entry.number = own.number;
    }
    if (!FormatUserObjectLine(line, sizeof line, &entry)) continue;
    text += line;
    ++written;
  }
  return FinishExport(text, written == 1 ? "object" : "objects", written);
}

int ExportSatelliteMemo() {
  const uint16_t count = NumSatellites();
  std::string text;
  int written = 0;
  for (uint16_t i = 0; i < count; ++i) {
    SatelliteRecord record;
    if (!GetSatelliteRecord(i, &record)) continue;
    char lines[3 * 72 + 4] = "";
    if (!FormatTle(lines, sizeof lines, &record)) continue;
    text += lines;
    ++written;
  }
  if (written < 1) {
    ShowAlert("No satellite to export.", "");
    return 0;
  }
  return FinishExport(text, written == 1 ? "satellite" : "satellites", written);
}
