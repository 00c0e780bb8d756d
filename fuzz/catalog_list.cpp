// A damaged object list file: loaded into the selection list, then every
// loaded entry filtered, unpacked, described and sorted.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "catalog/listfile.h"
#include "catalog/selection.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string home;
  if (home.empty()) {
    home = FuzzScratchFolder("lst");
    platform::SetProgramFolder(home);
    platform::MakeFolder(home + "/userlists");
    platform::SetBoxEcho(false);
    AllocSelection();
  }
  // A fresh file each time: truncating one in place makes the file system flush it.
  const std::string path = home + "/userlists/f.lst";
  std::remove(path.c_str());
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  selectionCategory = size % 8;
  LoadUserFile("f.lst", 0);
  for (int i = 0; i < selectionListCount; ++i) {
    const int record = GetSelectionItem(i);
    if (record < 0 || record >= selectionRecordCount) __builtin_trap();
    ObjectRecord o;
    UnpackSelectionRecord(&o, &selectionPtr[record]);
    char text[kDistanceTextSize];
    FormatObjectDistance(&o, text);
    IsOfCurrentCategory(record);
  }
  SortSelectionWith(CompareSelectionByCatalog);
  platform::ClearRecordedBoxes();
  return 0;
}
