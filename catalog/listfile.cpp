#include "catalog/listfile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "catalog/bytes.h"
#include "catalog/criteria.h"
#include "catalog/dbfile.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "platform/fs/fs.h"
#include "platform/text.h"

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

// A record the program wrote: its name is text and its place is on the
// sky. Random bytes (a file overwritten or of another kind) are not; the
// indexes into the program's tables are checked when the record is taken.
bool PlausibleListRecord(const SelectionRecord& r) {
  for (unsigned char c : r.label) {
    if (c == 0) break;
    if (c < 0x20 || c == 0x7F) return false;
  }
  return std::isfinite(r.ra) && r.ra >= 0.0f && r.ra <= 24.0f && std::isfinite(r.dec) && r.dec >= -90.0f &&
         r.dec <= 90.0f;
}

// Why the list file's bytes are not a list; nullptr when they are one, with
// the number of records to take.
const char* ListDamage(const std::vector<uint8_t>& bytes, int32_t* count) {
  if (bytes.size() < kListHeaderSize) return "its header is cut";
  int32_t n = GetI32(bytes.data() + 64);
  if (n < 0) return "its header gives a negative number of records";
  if (n >= selectionCapacity) n = selectionCapacity - 1;
  if (std::size_t(n) * kSelectionRecordSize > bytes.size() - kListHeaderSize) return "its records are cut";
  for (int i = 0; i < n; ++i) {
    SelectionRecord r;
    SelectionRecordFromBytes(bytes.data() + kListHeaderSize + std::size_t(i) * kSelectionRecordSize, &r);
    if (!PlausibleListRecord(r)) return "its records are not those of a list";
  }
  *count = n;
  return nullptr;
}

// Loads the list file; a file that cannot be read or is damaged is said with
// its path and the reason and leaves the list as it was. The start's own list
// (setAside) is then moved aside as <name>.bad, so that the next start does
// not find it again, and the program starts with an empty list.
void LoadListFile(const char* fileName, bool setAside) {
  if (!selectionPtr || selectionCapacity < 1) return;
  const std::string safe = platform::SafePathComponent(fileName, std::strlen(fileName));
  if (safe.empty()) return;
  const std::string path = platform::ProgramPath(std::string(kListFolder) + "\\" + safe);
  if (!platform::FileExists(path)) return;
  const std::string shown = platform::Utf8ToCp1252(path);
  // Records beyond the list's capacity are never read.
  const std::size_t most = kListHeaderSize + std::size_t(selectionCapacity) * kSelectionRecordSize;
  std::vector<uint8_t> bytes;
  errno = 0;
  if (!platform::ReadWholeFile(path, &bytes, most)) {
    const int error = errno;
    const std::string line1 = "The observing list " + shown + " could not be read" +
                              (error != 0 ? std::string(": ") + std::strerror(error) + "." : std::string("."));
    ShowAlertOrHold(line1.c_str(), setAside ? "The list starts empty." : "The list shown is kept.");
    return;
  }
  int32_t n = 0;
  if (const char* damage = ListDamage(bytes, &n)) {
    std::string line1 = "The observing list " + shown + " is damaged: " + damage + ".";
    std::string line2 = "The list shown is kept.";
    if (setAside) {
      const std::string name = shown.substr(shown.rfind('/') + 1);
      line2 = platform::MovePath(path, path + ".bad") ? "It has been kept beside it as " + name +
                                                            ".bad; the list starts empty."
                                                      : "It could not be moved aside; the list starts empty.";
    }
    ShowAlertOrHold(line1.c_str(), line2.c_str());
    return;
  }

  for (int i = 0; i < n; ++i) {
    SelectionRecordFromBytes(bytes.data() + kListHeaderSize + std::size_t(i) * kSelectionRecordSize,
                             &selectionPtr[i]);
    SanitizeSelectionRecord(&selectionPtr[i]);
  }
  selectionListCount = selectionRecordCount = n;
  selectionEditedByUser = false;  // the list is the file's
  // The start's empty list leaves the moment the start restored.
  if (setAside && n == 0) {
    currentSelection = -1;
    if (n < selectionCapacity) selectionPtr[0].number = -1;
    InvalidateSelectionOnChart();
    selectionListCount = 0;
    return;
  }
  // A list is shown at the program's moment, as the one restored at the
  // start: its Sun, Moon, planets and comets are worked out again for it,
  // not kept where they stood when the list was saved.
  ListMomentFollowsProgram();
  currentSelection = n > 0 ? 0 : -1;
  if (n < selectionCapacity) selectionPtr[n].number = -1;
  InvalidateSelectionOnChart();
  ForgetSelectionPositions();
  const CivilTime moment = ListMoment();
  RefreshSelectionPositions(moment.year, moment.month, moment.day, moment.hour, moment.minute);
  selectionListCount = SetKindFilter(selectionCategory, selectionPtr, n);
}

// Writes the current list (an empty one too when evenEmpty) as a whole; a
// failure is said with the path, the reason and what the file still holds.
int WriteList(const char* name, bool evenEmpty, bool atStop = false) {
  if (!selectionPtr || !name || (selectionRecordCount < 1 && !evenEmpty)) return 0;
  const std::string safe = platform::SafePathComponent(name, kListNameSize - 1);
  if (safe.empty()) return 0;
  const int count = std::max(0, std::min(selectionRecordCount, selectionCapacity));

  std::vector<uint8_t> bytes(kListHeaderSize + std::size_t(count) * kSelectionRecordSize, 0);
  std::strncpy(reinterpret_cast<char*>(bytes.data() + 4), name, kListNameSize - 1);
  const CivilTime moment = ListMoment();
  PutI32(bytes.data() + 44, moment.year);
  PutI32(bytes.data() + 48, moment.month);
  PutI32(bytes.data() + 52, moment.day);
  PutI32(bytes.data() + 56, moment.hour);
  PutI32(bytes.data() + 60, moment.minute);
  PutI32(bytes.data() + 64, count);
  for (int i = 0; i < count; ++i)
    SelectionRecordToBytes(selectionPtr[i], bytes.data() + kListHeaderSize + std::size_t(i) * kSelectionRecordSize);

  // A folder that cannot be made is said with its own reason, not as the
  // file's missing folder.
  errno = 0;
  const bool folderMade = platform::MakeFolders(platform::ProgramPath(kListFolder, true));
  const int folderError = folderMade ? 0 : errno;
  const std::string path = platform::ProgramPath(std::string(kListFolder) + "\\" + safe + ".lst", true);
  errno = 0;
  if (!folderMade || !platform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
    const int error = folderMade ? errno : folderError;
    const std::string line1 = "The observing list could not be saved to " + platform::Utf8ToCp1252(path) +
                              (error != 0 ? std::string(": ") + std::strerror(error) + "." : std::string("."));
    // A failed save leaves the file as it was (it is replaced whole or not at all).
    const char* line2 = platform::FileExists(path)
                            ? "The file keeps the list saved before; the changes since are not saved."
                            : "No list was saved there before.";
    ShowSaveFailure(line1.c_str(), line2, atStop);
    return 0;
  }
  return 1;
}

}  // namespace

int32_t listManagerPage = 0;
int32_t listManagerSelection = -1;

void SetListManagerPage(int page) { listManagerPage = page; }

int SaveUserList(const char* name) {
  const int saved = WriteList(name, false);
  if (saved) selectionEditedByUser = false;  // kept in the file
  return saved;
}

int SaveLastList(bool atStop) { return WriteList("last_list", true, atStop); }

void LoadLastList() { LoadListFile("last_list.lst", true); }

void LoadUserFile(const char* fileName, int kind) {
  if (!fileName) return;
  switch (kind) {
    case 0: LoadListFile(fileName, false); break;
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
