/*
 * Finds damaged entries in catalog files and tells the user about damaged, refused or partly read
 * files, each path at most once per run. CheckDamagedRecords reads the records after the header in
 * large steps and judges each entry with the caller's check function. It keeps the count and a
 * per-record flag vector in checkedFiles, keyed by the file's identity and the check's layout, so
 * a second open of an unchanged file reuses the result. The three Report functions share
 * reportedFiles, so a path said by one of them is not said again by any; ForgetDamagedFiles
 * empties both lists.
 */
#include "catalog/damage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "state/alert.h"
#include "platform/fs/fs.h"
#include "platform/text.h"

namespace {

// The check of one file, remembered for the run; one per path.
struct CheckedFile {
  std::string path;
  // Modification time is in nanoseconds; with size, device and inode it tells whether the file on
  // disk is still the one that was checked.
  long long size = 0, modified = 0;
  unsigned long long device = 0, inode = 0;
  EntryCheck check = nullptr;
  int entriesPerRecord = 0;
  std::size_t entrySize = 0;
  uint32_t recordSize = 0, recordCount = 0;
  // One byte per record, 1 where an entry failed; emptied when nothing failed.
  std::vector<uint8_t> damagedRecords;
  // Counts damaged entries, not records: a record with two bad entries counts 2.
  int damaged = 0;
};
// The remembered checks of this run, at most one per path.
std::vector<CheckedFile> checkedFiles;
// Paths already shown by any Report function, so each is shown once until ForgetDamagedFiles.
std::set<std::string> reportedFiles;

// About this many bytes of whole records are read per step of the pass.
constexpr std::size_t kPassStep = 1 << 18;

// Reads exactly length bytes at offset at without moving the stream's position. It goes on after
// short reads and retries reads cut by a signal; it returns false on an error or on end of file
// before length bytes.
bool ReadAt(int fd, uint8_t* out, std::size_t length, off_t at) {
  while (length > 0) {
    const ssize_t n = pread(fd, out, length, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    length -= static_cast<std::size_t>(n);
    at += n;
  }
  return true;
}

// Every identity and layout field must match; damagedRecords and damaged are the result and take
// no part.
bool SameFile(const CheckedFile& a, const CheckedFile& b) {
  return a.path == b.path && a.size == b.size && a.modified == b.modified && a.device == b.device &&
         a.inode == b.inode && a.check == b.check && a.entriesPerRecord == b.entriesPerRecord &&
         a.entrySize == b.entrySize && a.recordSize == b.recordSize && a.recordCount == b.recordCount;
}

}  // namespace

int CheckDamagedRecords(DbFileHandle* h, int entriesPerRecord, std::size_t entrySize, EntryCheck check,
                        const char* one, const char* many, RecordCheck whole, bool report) {
  if (!h) return 0;
  // Set before any early return, so a caller sees the file as checked even when the check could
  // not run; the old flags are dropped first, so such a file ends with none.
  h->damageChecked = true;
  h->damagedRecords.clear();
  // The bytes the entries take in a record; they must fit in the record, or nothing is checked and
  // 0 is returned.
  const std::size_t used = static_cast<std::size_t>(entriesPerRecord) * entrySize;
  const int fd = h->file ? fileno(h->file) : -1;
  struct stat st {};
  if (!check || fd < 0 || entriesPerRecord <= 0 || used == 0 || used > h->recordSize || h->recordCount == 0 ||
      fstat(fd, &st) != 0)
    return 0;

  CheckedFile file;
  file.path = h->path;
  file.size = static_cast<long long>(st.st_size);
  // Seconds and nanoseconds are folded into one number: 2 s and 5 ns give 2000000005.
  file.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  file.device = static_cast<unsigned long long>(st.st_dev);
  file.inode = static_cast<unsigned long long>(st.st_ino);
  file.check = check;
  file.entriesPerRecord = entriesPerRecord;
  file.entrySize = entrySize;
  file.recordSize = h->recordSize;
  file.recordCount = h->recordCount;
  // A hit means the same file was already passed over with the same check this run, so no bytes
  // are read again.
  auto known = std::find_if(checkedFiles.begin(), checkedFiles.end(),
                            [&](const CheckedFile& c) { return SameFile(c, file); });
  if (known == checkedFiles.end()) {
    // One pass over the records; a part that cannot be read is left to the
    // readers, which say so themselves.
    file.damagedRecords.assign(h->recordCount, 0);
    // Whole records per read: with 40-byte records, 262144 / 40 gives 6553 records and a
    // 262120-byte buffer; a record larger than the step is read one at a time.
    const std::size_t perStep = std::max<std::size_t>(1, kPassStep / h->recordSize);
    std::vector<uint8_t> buffer(perStep * h->recordSize);
    for (uint32_t first = 0; first < h->recordCount;) {
      const std::size_t n = std::min<std::size_t>(perStep, h->recordCount - first);
      const off_t at = static_cast<off_t>(kDbHeaderSize) + static_cast<off_t>(first) * h->recordSize;
      // A failed read ends the pass, so the records from here on stay unflagged and uncounted.
      if (!ReadAt(fd, buffer.data(), n * h->recordSize, at)) break;
      for (std::size_t r = 0; r < n; ++r) {
        const uint8_t* record = buffer.data() + r * h->recordSize;
        // A record the quick whole-record check accepts is not judged entry by entry.
        if (whole != nullptr && whole(record, entriesPerRecord)) continue;
        for (int e = 0; e < entriesPerRecord; ++e) {
          if (check(record + static_cast<std::size_t>(e) * entrySize)) continue;
          ++file.damaged;
          file.damagedRecords[first + r] = 1;
        }
      }
      first += static_cast<uint32_t>(n);
    }
    // An empty vector stands for no damage, which RecordDamaged reads as no record flagged.
    if (file.damaged == 0) file.damagedRecords.clear();
    // A result for the same path with another size, time or layout is replaced, keeping one entry
    // per path.
    auto samePath = std::find_if(checkedFiles.begin(), checkedFiles.end(),
                                 [&](const CheckedFile& c) { return c.path == file.path; });
    if (samePath != checkedFiles.end()) checkedFiles.erase(samePath);
    checkedFiles.push_back(std::move(file));
    // The erase and push_back can move the vector's elements, so the result is found again as the
    // last element.
    known = checkedFiles.end() - 1;
  }
  // A writable file changes under its flags: its reader checks each record it reads.
  if (!h->writable) h->damagedRecords = known->damagedRecords;
  // Uses the remembered count, so a reopened unchanged file is still reported; reportedFiles keeps
  // it to once per run.
  if (report) ReportDamagedFile(h->path, known->damaged, one, many);
  return known->damaged;
}

void ReportDamagedFile(const std::string& path, int count, const char* one, const char* many) {
  // Nothing is shown for a count of 0 or less or for a path already said. The name is what follows
  // the last slash, or the whole path when there is none.
  if (count <= 0 || !reportedFiles.insert(path).second) return;
  const std::string name = platform::Utf8ToCp1252(path.substr(path.find_last_of('/') + 1));
  char line[200];
  // A count of exactly 1 picks the singular noun; a line longer than the buffer is cut to 199
  // characters.
  std::snprintf(line, sizeof line, "%s is damaged: %d %s skipped.", name.c_str(), count, count == 1 ? one : many);
  ShowAlert(line, "");
}

void ReportRefusedFile(const DbOpenFailure& failure) {
  // No failure, a missing file, or a failure without a path is never said, and the path is not
  // marked.
  if (failure.kind == DbOpenProblem::None || failure.kind == DbOpenProblem::Missing || failure.path.empty()) return;
  if (!reportedFiles.insert(failure.path).second) return;
  const std::string name = platform::Utf8ToCp1252(failure.path.substr(failure.path.find_last_of('/') + 1));
  const char* why = failure.error != 0 ? std::strerror(failure.error) : "unknown error";
  char line1[200], line2[200];
  std::snprintf(line2, sizeof line2, "The file was not opened.");
  switch (failure.kind) {
    case DbOpenProblem::Empty:
      std::snprintf(line1, sizeof line1, "%s is damaged: it is empty or shorter than its header.", name.c_str());
      break;
    case DbOpenProblem::BadHeader:
      std::snprintf(line1, sizeof line1, "%s is damaged: its header is not valid.", name.c_str());
      break;
    case DbOpenProblem::Cut:
      std::snprintf(line1, sizeof line1, "%s is damaged: it is cut short (%u records promised, %u there).",
                    name.c_str(), failure.promised, failure.held);
      break;
    case DbOpenProblem::NotRegular:
      std::snprintf(line1, sizeof line1, "%s can't be opened: it is not a regular file (a device or a pipe).",
                    name.c_str());
      break;
    case DbOpenProblem::Unreadable:
      std::snprintf(line1, sizeof line1, "%s can't be opened: %s.", name.c_str(), why);
      break;
    case DbOpenProblem::CopyFailed: {
      // Where the writable copy goes, as the user finds it in the program folder.
      std::string folder = failure.path.substr(0, failure.path.find_last_of('/') + 1);
      const std::string& home = platform::ProgramFolder();
      // Cuts the program folder from the front: with program folder /opt/chart and folder
      // /opt/chart/usercatalogs/, the user reads usercatalogs/.
      if (folder.compare(0, home.size() + 1, home + "/") == 0) folder = folder.substr(home.size() + 1);
      std::snprintf(line1, sizeof line1, "The database %s could not be prepared in %s: %s.", name.c_str(),
                    platform::Utf8ToCp1252(folder).c_str(), why);
      std::snprintf(line2, sizeof line2, "It is not opened until there is room and the folder can be written.");
      break;
    }
    // Any other kind shows nothing, though its path was already marked as said.
    default:
      return;
  }
  ShowAlertOrHold(line1, line2);
}

void ReportUnreadRecords(const std::string& path, uint32_t held, uint32_t used) {
  // Nothing is shown when the file holds no more than is used: 500 held and 500 used shows
  // nothing, while 500 and 400 shows one line.
  if (held <= used || !reportedFiles.insert(path).second) return;
  const std::string name = platform::Utf8ToCp1252(path.substr(path.find_last_of('/') + 1));
  char line[200];
  std::snprintf(line, sizeof line, "%s holds %u records; only the first %u are used.", name.c_str(), held, used);
  ShowAlertOrHold(line, "The file is not changed by the program.");
}

// Both lists go, so the next open checks every file again and each report can be shown once more.
void ForgetDamagedFiles() {
  checkedFiles.clear();
  reportedFiles.clear();
}
