#include "catalog/listfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "catalog/bytes.h"
#include "catalog/dbfile.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "platform/fs/fs.h"

namespace {

const char kListFolder[] = "userlists";
const char kUserCatalogFolder[] = "usercatalogs";

// A user catalog may replace a live database only when it is one of the same type.
bool IsRecordDatabaseOfType(const std::string& path, uint32_t type) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return false;
  if (bytes.size() < kDbHeaderSize) return false;
  const DbFileHeader h = DbHeaderFromBytes(bytes.data());
  if (h.type != type || h.recordSize > kDbMaxRecordSize) return false;
  if (h.recordCount > 0 && h.recordSize == 0) return false;
  return kDbHeaderSize + uint64_t(h.recordCount) * h.recordSize <= bytes.size();
}

void ReplaceLiveDatabase(const char* fileName, const char* liveName, uint32_t type) {
  // Never cut: a long name must not lead to another file.
  const std::string safe = platform::SafePathComponent(fileName, std::strlen(fileName));
  if (safe.empty()) return;
  const std::string src = platform::ProgramPath(std::string(kUserCatalogFolder) + "\\" + safe);
  if (!platform::FileExists(src)) return;
  if (!IsRecordDatabaseOfType(src, type)) {
    ShowAlert("Can't read header.", "");
    return;
  }
  platform::MakeFolders(platform::ProgramPath("usercatalogs\\data", true));
  platform::CopyFileOver(src, platform::ProgramPath(std::string("usercatalogs\\data\\") + liveName, true));
}

void LoadListFile(const char* fileName) {
  if (!selectionPtr || selectionCapacity < 1) return;
  const std::string safe = platform::SafePathComponent(fileName, std::strlen(fileName));
  if (safe.empty()) return;
  const std::string path = platform::ProgramPath(std::string(kListFolder) + "\\" + safe);
  if (!platform::FileExists(path)) return;
  // Records beyond the list's capacity are never read.
  const std::size_t most = kListHeaderSize + std::size_t(selectionCapacity) * kSelectionRecordSize;
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, &bytes, most)) return;
  if (bytes.size() < kListHeaderSize) {
    ShowAlert("Can't read header.", "");
    return;
  }
  int32_t n = GetI32(bytes.data() + 64);
  if (n < 0) {
    ShowAlert("Can't read header.", "");
    return;
  }
  if (n >= selectionCapacity) n = selectionCapacity - 1;
  if (std::size_t(n) * kSelectionRecordSize > bytes.size() - kListHeaderSize) {
    ShowAlert("Can't read data.", "");
    return;
  }

  for (int i = 0; i < n; ++i) {
    SelectionRecordFromBytes(bytes.data() + kListHeaderSize + std::size_t(i) * kSelectionRecordSize,
                             &selectionPtr[i]);
    SanitizeSelectionRecord(&selectionPtr[i]);
  }
  selectionListCount = selectionRecordCount = n;
  selectionCriteria.year = GetI16(bytes.data() + 44);
  selectionCriteria.month = GetI16(bytes.data() + 48);
  selectionCriteria.day = GetI16(bytes.data() + 52);
  selectionCriteria.hour = GetI16(bytes.data() + 56);
  selectionCriteria.minute = GetI16(bytes.data() + 60);
  currentSelection = n > 0 ? 0 : -1;
  if (n < selectionCapacity) selectionPtr[n].number = -1;
  InvalidateSelectionOnChart();
  selectionListCount = SetKindFilter(selectionCategory, selectionPtr, n);
}

}  // namespace

int32_t listManagerPage = 0;
int32_t listManagerSelection = -1;

void SetListManagerPage(int page) { listManagerPage = page; }

int SaveUserList(const char* name) {
  if (!selectionPtr || selectionRecordCount < 1 || !name) return 0;
  const std::string safe = platform::SafePathComponent(name, kListNameSize - 1);
  if (safe.empty()) return 0;
  const int count = std::min(selectionRecordCount, selectionCapacity);

  std::vector<uint8_t> bytes(kListHeaderSize + std::size_t(count) * kSelectionRecordSize, 0);
  std::strncpy(reinterpret_cast<char*>(bytes.data() + 4), name, kListNameSize - 1);
  PutI32(bytes.data() + 44, selectionCriteria.year);
  PutI32(bytes.data() + 48, selectionCriteria.month);
  PutI32(bytes.data() + 52, selectionCriteria.day);
  PutI32(bytes.data() + 56, selectionCriteria.hour);
  PutI32(bytes.data() + 60, selectionCriteria.minute);
  PutI32(bytes.data() + 64, count);
  for (int i = 0; i < count; ++i)
    SelectionRecordToBytes(selectionPtr[i], bytes.data() + kListHeaderSize + std::size_t(i) * kSelectionRecordSize);

  platform::MakeFolders(platform::ProgramPath(kListFolder, true));
  const std::string path = platform::ProgramPath(std::string(kListFolder) + "\\" + safe + ".lst", true);
  if (!platform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
    ShowAlert("Can't write data.", "");
    return 0;
  }
  return 1;
}

void LoadUserFile(const char* fileName, int kind) {
  if (!fileName) return;
  switch (kind) {
    case 0: LoadListFile(fileName); break;
    case 1:
      std::snprintf(prefs.userCatalogName, sizeof prefs.userCatalogName, "%s", fileName);
      OpenUserObjects();
      InvalidateSelectionOnChart();
      if (selectionPtr && selectionRecordCount >= 0)
        selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
      break;
    case 2: ReplaceLiveDatabase(fileName, "noctivane_location.ppc", DbTypeCode("pl63")); break;
    case 3: ReplaceLiveDatabase(fileName, "noctivane_eyepiece.ppc", DbTypeCode("pl62")); break;
    default: break;
  }
}
