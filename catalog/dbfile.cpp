/*
 * Reads and writes the catalog file format: a header of four 32-bit fields (version, type, record
 * count, record size) followed by that many records of one fixed size. DbFileOpen finds the file,
 * makes the user's writable copy from the program folder's file on first use, and checks the
 * header against the file's length. It then builds a handle with one record buffer, or notes why
 * it failed in lastOpenFailure. Reads go through the handle's stream, with filePos remembering
 * where it stands so consecutive records need no seek. Removing or replacing records writes a
 * whole new file atomically and reopens the handle on it.
 */
#include "catalog/dbfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catalog/bytes.h"
#include "platform/fs/fs.h"

// Writes the fields at offsets 0, 4, 8 and 12, in the order DbHeaderFromBytes reads them.
void DbHeaderToBytes(const DbFileHeader& h, uint8_t out[16]) {
  PutU32(out + 0, h.version);
  PutU32(out + 4, h.type);
  PutU32(out + 8, h.recordCount);
  PutU32(out + 12, h.recordSize);
}

DbFileHeader DbHeaderFromBytes(const uint8_t in[16]) {
  DbFileHeader h;
  h.version = GetU32(in + 0);
  h.type = GetU32(in + 4);
  h.recordCount = GetU32(in + 8);
  h.recordSize = GetU32(in + 12);
  return h;
}

namespace {

// The one header scratch the file layer reads, patches and writes back.
uint8_t dbHeaderScratch[kDbHeaderSize];

// Returns the length in bytes, or -1 when fstat fails; the open then takes -1 for a file shorter
// than its header.
long long OpenFileLength(FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool SeekTo(FILE* f, long long offset) { return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0; }

// Positions for a read; a stream already standing there keeps its buffer, so
// records read one after the other cost no system call each.
bool SeekForRead(DbFileHandle* h, long long offset) {
  // filePos is either the stream's true position or -1 for unknown, so any other seek or write
  // must set it to -1.
  if (h->filePos == offset) return true;
  h->filePos = -1;
  if (!SeekTo(h->file, offset)) return false;
  h->filePos = offset;
  return true;
}

// Example: with 40-byte records, record 3 starts 120 bytes after the header.
long long RecordOffset(const DbFileHandle* h, uint32_t index) {
  return kDbHeaderSize + static_cast<long long>(index) * h->recordSize;
}

// Writes the handle's count (and its size where the header has none) into the header.
bool PatchHeader(DbFileHandle* h) {
  // The header is read back first so its version and type are kept. Only the count is replaced,
  // and the size only where the header holds 0, as a file made by DbFileCreate may.
  h->filePos = -1;
  if (!SeekTo(h->file, 0) || std::fread(dbHeaderScratch, 1, kDbHeaderSize, h->file) != kDbHeaderSize) return false;
  DbFileHeader hd = DbHeaderFromBytes(dbHeaderScratch);
  hd.recordCount = h->recordCount;
  if (hd.recordSize == 0) hd.recordSize = h->recordSize;
  DbHeaderToBytes(hd, dbHeaderScratch);
  if (!SeekTo(h->file, 0) || std::fwrite(dbHeaderScratch, 1, kDbHeaderSize, h->file) != kDbHeaderSize) return false;
  return std::fflush(h->file) == 0;
}

// The folder part of a path ("" when it has none).
std::string ParentOf(const std::string& path) {
  // "a/b/c" gives "a/b"; a path with no slash, or only a leading one like "/c", gives "".
  size_t cut = path.find_last_of('/');
  if (cut == std::string::npos || cut == 0) return std::string();
  return path.substr(0, cut);
}

// The reason for the latest failed DbFileOpen, reset at the start of each open.
DbOpenFailure lastOpenFailure;

// Notes why the open failed; -> 1, DbFileOpen's failure.
int Fail(DbOpenProblem kind, const std::string& path, int error = 0) {
  lastOpenFailure.kind = kind;
  lastOpenFailure.path = path;
  lastOpenFailure.error = error;
  return 1;
}

}  // namespace

const DbOpenFailure& DbFileLastOpenFailure() { return lastOpenFailure; }

int DbFileOpen(int card, const char* path, int mode, DbFileHandle** out) {
  lastOpenFailure = DbOpenFailure{};
  if (!out) return 1;
  *out = nullptr;
  // An empty path counts as missing, which no report says.
  if (!path || !*path) return Fail(DbOpenProblem::Missing, "");
  std::string real;
  FILE* f = nullptr;
  bool writable = mode != kDbReadOnly;
  if (!writable) {
    real = platform::ProgramPath(path);
    if (real.empty()) return Fail(DbOpenProblem::Missing, "");
    bool notRegular = false;
    f = platform::OpenRegularFile(real, false, &notRegular);
    if (!f && notRegular) return Fail(DbOpenProblem::NotRegular, real);
    // errno from the open decides: no such file is Missing, which is never reported, and any other
    // error is Unreadable with that error.
    if (!f) return Fail(errno == ENOENT ? DbOpenProblem::Missing : DbOpenProblem::Unreadable, real, errno);
  } else {
    // Why the folders could not be made (a read-only program folder) is the
    // reason a copy into them then fails, not the missing folder.
    int folderError = 0;
    // Only the first folder error is kept; it explains a later failure to copy.
    if (!platform::MakeFolder(platform::ProgramPath("usercatalogs", true))) folderError = errno;
    real = platform::ProgramPath(std::string("usercatalogs\\") + path, true);
    if (real.empty()) return Fail(DbOpenProblem::Missing, "");
    std::string parent = ParentOf(real);
    if (!parent.empty() && !platform::MakeFolders(parent) && folderError == 0) folderError = errno;
    bool notRegular = false;
    f = platform::OpenRegularFile(real, true, &notRegular);
    // Saved before later calls run, so the error reported is the open's own.
    const int openError = errno;
    if (!f && notRegular) return Fail(DbOpenProblem::NotRegular, real);
    // A copy that exists but cannot be opened is not replaced from the program folder.
    if (!f && platform::PathExists(real)) return Fail(DbOpenProblem::Unreadable, real, openError);
    if (!f) {
      // The first use: the writable copy is made from the program folder's
      // file, read with the size it has.
      std::string src = platform::ProgramPath(path);
      // Missing carries the program folder's path here, and the open is not reported.
      if (src.empty() || !platform::PathExists(src)) return Fail(DbOpenProblem::Missing, src);
      std::vector<uint8_t> original;
      if (!platform::ReadRegularFile(src, &original, &notRegular))
        return Fail(notRegular ? DbOpenProblem::NotRegular : DbOpenProblem::Unreadable, src, errno);
      // The error names the folder failure when there was one; otherwise it names the write's own
      // error.
      if (!platform::WriteFileAtomic(real, original.data(), original.size()))
        return Fail(DbOpenProblem::CopyFailed, real, folderError != 0 ? folderError : errno);
      f = platform::OpenRegularFile(real, true, nullptr);
      if (!f) return Fail(DbOpenProblem::CopyFailed, real, errno);
    }
  }
  long long length = OpenFileLength(f);
  // A length of -1 from a failed fstat also ends here.
  if (length < kDbHeaderSize || std::fread(dbHeaderScratch, 1, kDbHeaderSize, f) != kDbHeaderSize) {
    std::fclose(f);
    return Fail(DbOpenProblem::Empty, real);
  }
  // A size of 0 is accepted only with a count of 0, as in the header-only file DbFileCreate
  // writes; this also keeps the division below from seeing 0.
  DbFileHeader hd = DbHeaderFromBytes(dbHeaderScratch);
  // A header is trusted only when it fits the file it heads.
  if (hd.recordSize > kDbMaxRecordSize || (hd.recordSize == 0 && hd.recordCount != 0)) {
    std::fclose(f);
    return Fail(DbOpenProblem::BadHeader, real);
  }
  // The promised records must fit in the file, and bytes beyond them are allowed. Example: 100
  // records of 40 bytes with 3000 bytes after the header fail with 100 promised and 75 held.
  if (kDbHeaderSize + static_cast<long long>(hd.recordCount) * hd.recordSize > length) {
    std::fclose(f);
    Fail(DbOpenProblem::Cut, real);
    lastOpenFailure.promised = hd.recordCount;
    lastOpenFailure.held = static_cast<uint32_t>((length - kDbHeaderSize) / hd.recordSize);
    return 1;
  }
  DbFileHandle* h = new DbFileHandle;
  h->version = hd.version;
  h->recordCount = hd.recordCount;
  // The header's own count, kept for ReportUnreadRecords after the cap below.
  h->headerCount = hd.recordCount;
  h->recordSize = hd.recordSize;
  h->file = f;
  h->path = real;
  h->writable = writable;
  if (hd.recordCount > kDbMaxReadableRecords) {
    // More than 16-bit indexes reach: the first records are read, and the
    // file is never rewritten from them, which would lose the rest.
    h->recordCount = kDbMaxReadableRecords;
    h->writable = false;
  }
  // A file with no record size gets its buffer with its first record, in DbFileNewRecord.
  if (h->recordSize > 0) h->recordBuffer = static_cast<uint8_t*>(std::calloc(h->recordSize, 1));
  *out = h;
  return 0;
}

// Writes a header-only file under usercatalogs holding type; card and creator are not used.
// Returns 0 on success, 1 otherwise.
int DbFileCreate(int card, const char* name, uint32_t creator, uint32_t type) {
  if (!name || !*name) return 1;
  platform::MakeFolder(platform::ProgramPath("usercatalogs", true));
  std::string real = platform::ProgramPath(std::string("usercatalogs\\") + name, true);
  if (real.empty()) return 1;
  DbFileHeader hd;
  hd.type = type;
  uint8_t bytes[kDbHeaderSize];
  DbHeaderToBytes(hd, bytes);
  return platform::WriteFileAtomic(real, bytes, sizeof bytes) ? 0 : 1;
}

int DbFileGetRecord(DbFileHandle* h, uint16_t index, uint8_t** record) {
  if (record) *record = nullptr;
  // Returns 0 with *record set to the handle's buffer, which the next read overwrites. Returns 1
  // for a closed handle, a file without a record size, or an index at or past the count.
  if (!h || !h->file || !h->recordBuffer || index >= h->recordCount) return 1;
  if (!SeekForRead(h, RecordOffset(h, index))) return 1;
  size_t n = std::fread(h->recordBuffer, 1, h->recordSize, h->file);
  // The remembered position moves on only after a full read, so the next record in line is read
  // without a seek.
  h->filePos = n == h->recordSize ? h->filePos + static_cast<long long>(n) : -1;
  if (n != h->recordSize) return 1;
  if (record) *record = h->recordBuffer;
  return 0;
}

// Unlike DbFileGetRecord, no index is checked against the count, and the buffer is returned
// whether or not the read succeeded.
uint8_t* DbFileQueryRecord(DbFileHandle* h, uint16_t index) {
  if (!h || !h->file || !h->recordBuffer) return nullptr;
  if (!SeekForRead(h, RecordOffset(h, index))) return nullptr;
  size_t n = std::fread(h->recordBuffer, 1, h->recordSize, h->file);
  // A short read leaves the buffer's former bytes behind the data read.
  h->filePos = n == h->recordSize ? h->filePos + static_cast<long long>(n) : -1;
  return h->recordBuffer;
}

// Returns the same shared buffer as DbFileQueryRecord, not a separate copy.
uint8_t* DbFileQueryRecordCopy(DbFileHandle* h, uint16_t index) { return DbFileQueryRecord(h, index); }

uint8_t* DbFileNewRecord(DbFileHandle* h, uint16_t* index, uint32_t recordSize) {
  if (!index || !h || !h->file) return nullptr;
  // A file with no record size takes the caller's size with its first record.
  if (h->recordSize == 0) {
    if (recordSize == 0 || recordSize > kDbMaxRecordSize) return nullptr;
    h->recordSize = recordSize;
    std::free(h->recordBuffer);
    h->recordBuffer = static_cast<uint8_t*>(std::calloc(h->recordSize, 1));
    if (!h->recordBuffer) {
      h->recordSize = 0;
      return nullptr;
    }
  }
  h->filePos = -1;
  // Indexes are 16-bit: a full database takes no more records.
  if (h->recordCount >= 0xFFFF) return nullptr;
  // The new record goes right after the counted ones: with 10 records it becomes record 10,
  // written as zeros for the caller to fill.
  if (!SeekTo(h->file, RecordOffset(h, h->recordCount))) return nullptr;
  std::memset(h->recordBuffer, 0, h->recordSize);
  if (std::fwrite(h->recordBuffer, 1, h->recordSize, h->file) != h->recordSize) {
    // Clearing the error flag keeps a failed write from marking the stream for later calls.
    std::clearerr(h->file);
    return nullptr;
  }
  h->recordCount += 1;
  if (!PatchHeader(h)) {
    h->recordCount -= 1;  // the header still counts the old number
    std::clearerr(h->file);
    return nullptr;
  }
  *index = static_cast<uint16_t>(h->recordCount - 1);
  return h->recordBuffer;
}

// Writes at most one record's bytes: longer data is cut, and shorter data leaves the rest of the
// record unchanged. The index is not checked against the count; returns 0 on success, 1 on
// failure.
int DbFileWriteRecord(DbFileHandle* h, uint16_t index, const void* data, uint32_t length) {
  if (!h || !h->file || !data || h->recordSize == 0) return 1;
  h->filePos = -1;
  if (!SeekTo(h->file, RecordOffset(h, index))) return 1;
  uint32_t n = length < h->recordSize ? length : h->recordSize;
  if (std::fwrite(data, 1, n, h->file) != n || std::fflush(h->file) != 0) {
    std::clearerr(h->file);
    return 1;
  }
  return 0;
}

int DbFileRemoveRecord(DbFileHandle* h, uint16_t index) {
  // Only a writable handle with a record size and an index inside the count is changed.
  if (!h || !h->file || !h->writable || index >= h->recordCount || h->recordSize == 0) return 1;
  // Buffered writes reach the file first, because the whole file is read again by path.
  std::fflush(h->file);
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(h->path, &bytes)) return 1;
  size_t size = h->recordSize;
  size_t end = static_cast<size_t>(RecordOffset(h, h->recordCount));
  if (bytes.size() < end) return 1;
  size_t at = static_cast<size_t>(RecordOffset(h, index));
  // Example: with 5 records of 40 bytes and index 1, records 2 to 4 move down 40 bytes and the
  // last 40 bytes become zeros. The file keeps its length, and the header counts 4.
  std::memmove(bytes.data() + at, bytes.data() + at + size, end - at - size);
  std::memset(bytes.data() + end - size, 0, size);
  DbFileHeader hd = DbHeaderFromBytes(bytes.data());
  hd.recordCount = h->recordCount - 1;
  if (hd.recordSize == 0) hd.recordSize = h->recordSize;
  DbHeaderToBytes(hd, bytes.data());
  if (!platform::WriteFileAtomic(h->path, bytes.data(), bytes.size())) return 1;
  // The handle follows the new file.
  FILE* f = std::fopen(h->path.c_str(), "r+b");
  if (!f) return 1;
  std::fclose(h->file);
  h->file = f;
  h->filePos = -1;
  h->recordCount -= 1;
  return 0;
}

int DbFileReplaceRecords(DbFileHandle* h, uint32_t recordSize, const uint8_t* records, uint32_t count) {
  if (!h || !h->file || !h->writable || count > 0xFFFF || (count > 0 && !records)) return 1;
  // The record size must match the file's own when it has one.
  if (recordSize == 0 || recordSize > kDbMaxRecordSize || (h->recordSize != 0 && h->recordSize != recordSize)) return 1;
  if (!h->recordBuffer) h->recordBuffer = static_cast<uint8_t*>(std::calloc(recordSize, 1));
  if (!h->recordBuffer) return 1;
  h->recordSize = recordSize;
  h->filePos = -1;
  // The old header is read so the new file keeps its version and type.
  if (!SeekTo(h->file, 0) || std::fread(dbHeaderScratch, 1, kDbHeaderSize, h->file) != kDbHeaderSize) {
    std::clearerr(h->file);
    return 1;
  }
  DbFileHeader hd = DbHeaderFromBytes(dbHeaderScratch);
  hd.recordCount = count;
  hd.recordSize = h->recordSize;
  const size_t body = static_cast<size_t>(count) * h->recordSize;
  std::vector<uint8_t> bytes(kDbHeaderSize + body);
  DbHeaderToBytes(hd, bytes.data());
  if (body > 0) std::memcpy(bytes.data() + kDbHeaderSize, records, body);
  if (!platform::WriteFileAtomic(h->path, bytes.data(), bytes.size())) return 1;
  FILE* f = std::fopen(h->path.c_str(), "r+b");
  if (!f) return 1;
  std::fclose(h->file);
  h->file = f;
  h->recordCount = count;
  // The damage flags described the old records and are dropped; the new records are not checked
  // here.
  h->damagedRecords.clear();
  return 0;
}

const uint8_t* DbFileAllRecords(DbFileHandle* h) {
  // Only a read-only handle is read whole; a writable one gets null.
  if (!h || !h->file || h->writable) return nullptr;
  if (!h->allRecordsRead) {
    // Marked before reading, so a failed or refused read is not tried again and later calls get
    // null.
    h->allRecordsRead = true;
    const size_t length = static_cast<size_t>(h->recordCount) * h->recordSize;
    if (length == 0 || length > kDbMaxWholeFile) return nullptr;
    h->allRecords.resize(length);
    const int fd = fileno(h->file);
    size_t done = 0;
    while (done < length) {
      // pread leaves the stream's position alone, so filePos stays true.
      const ssize_t n = pread(fd, h->allRecords.data() + done, length - done,
                              static_cast<off_t>(kDbHeaderSize + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A short read drops everything: callers get the whole record list or none.
    if (done != length) h->allRecords.clear();
  }
  return h->allRecords.empty() ? nullptr : h->allRecords.data();
}

uint16_t DbFileNumRecords(const DbFileHandle* h) { return h ? static_cast<uint16_t>(h->recordCount) : 0; }

uint16_t DbFileNumRecordsOf(const DbFileHandle* h, int) { return DbFileNumRecords(h); }

// Always returns 0; a null handle yields zeros.
int DbFileGetInfo(const DbFileHandle* h, uint16_t* version, uint16_t* count) {
  if (version) *version = h ? static_cast<uint16_t>(h->version) : 0;
  if (count) *count = h ? static_cast<uint16_t>(h->recordCount) : 0;
  return 0;
}

// Closes the stream and frees the buffer and the handle, then returns 1; DbFileCloseDatabase
// returns 0 instead.
int DbFileClose(DbFileHandle* h) {
  if (h) {
    if (h->file) std::fclose(h->file);
    std::free(h->recordBuffer);
    delete h;
  }
  return 1;
}

int DbFileCloseDatabase(DbFileHandle* h) {
  DbFileClose(h);
  return 0;
}

// These calls do nothing and return fixed values: nothing is released, moved, found or sorted
// here, and the last error is always 0.
void DbReleaseRecord(const void*) {}
int DbFileReleaseRecord(DbFileHandle*, uint16_t, int) { return 1; }
int DbFileMoveRecord(DbFileHandle*, uint16_t, int) { return 1; }
int DbFileGetLastError() { return 0; }
int DbFileFindRecordStub(int* card, int32_t* id) {
  if (card) *card = 0;
  if (id) *id = -1;
  return 0;
}
void* DbMemOpenStub(uint32_t, uint32_t, int) { return nullptr; }
int DbMemOpenInfoStub() { return 1; }
int DbMemDatabaseInfoStub() { return 1; }
int DbMemSortStub() { return 1; }
