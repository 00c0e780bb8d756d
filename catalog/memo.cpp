#include "catalog/memo.h"

#include <cstdio>
#include <cstring>

#include "app/base/alert.h"
#include "app/base/globals.h"
#include "platform/fs/fs.h"

std::string MemoFileName() {
  char name[64];
  std::snprintf(name, sizeof name, "%04d%02d%02d_noctimemo_%02d%02d.txt", curYear, curMonth, curDay, curHour,
                curMinute);
  return name;
}

int ExportMemo(const char* text) {
  const std::string name = MemoFileName();
  const std::string folder = platform::ProgramPath("userlists", true);
  platform::MakeFolders(folder);
  const std::string path = platform::ProgramPath("userlists\\" + name, true);
  if (path.empty() || !platform::FolderExists(folder)) {
    ShowAlert("Can't open memo:", name.c_str());
    return 1;
  }
  const std::size_t length = text ? std::strlen(text) : 0;
  if (!platform::WriteFileAtomic(path, text ? text : "", length))
    ShowAlert("Error while exporting memo.", name.c_str());
  return 1;
}

void EndMemoExport() {}
