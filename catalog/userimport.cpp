#include "catalog/userimport.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "state/alert.h"
#include "state/prefs.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/download.h"
#include "catalog/exchange.h"
#include "catalog/opendb.h"
#include "catalog/obslogfile.h"
#include "catalog/records.h"
#include "catalog/services.h"
#include "platform/fs/fs.h"
#include "platform/net/http.h"
#include "platform/text.h"

namespace {

const char kUserCatalogFolder[] = "usercatalogs";

struct ImportKind {
  const char* failLine;  // the failed-download alert
  const char* testHint;  // appended to the address
};
const ImportKind kObjects{"Fail to download custom catalog:", "\n\nTry user_object as a test."};
const ImportKind kEyepieces{"Fail to download eyepiece catalog:", "\n\nTry eyepiece_list as a test."};
const ImportKind kLocations{"Fail to download location catalog:", "\n\nTry location_list as a test."};
const ImportKind kLogs{"Fail to download observation logs:", "\n\nTry noctivane_log_export as a test."};

// The downloaded text, NUL-terminated at length. cutLine is 1 when the answer
// was longer than the buffer and the part after its last complete line was
// dropped.
struct ImportText {
  std::vector<char> bytes;
  std::size_t length = 0;
  int cutLine = 0;
  const char* at(std::size_t offset) const { return bytes.data() + offset; }
};

// True for a text in UTF-8 with characters beyond ASCII (a text the program
// or an editor of this platform wrote); a Windows-1252 text with such
// characters is almost never valid UTF-8.
bool IsUtf8BeyondAscii(const uint8_t* p, std::size_t n) {
  bool beyond = false;
  for (std::size_t i = 0; i < n;) {
    const uint8_t c = p[i];
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 1 : (c & 0xF0) == 0xE0 ? 2
                                                                        : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= n)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    beyond |= extra > 0;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return beyond;
}

// Downloads <name>.txt (or loads the memo the user chose instead) into *text;
// false after the kind's alert when nothing usable came (no 2xx answer, an
// empty one, or a markup page), silently when the user left the memo form.
bool DownloadText(const std::string& name, const ImportKind& kind, ImportText* text) {
  const std::string address = UserDataAddress(name);
  std::vector<uint8_t> data;
  const int memo = LoadMemoInstead(address.c_str(), &data);
  if (memo == 0) return false;  // the user left the memo form without a memo
  if (memo == 1) {
    data.pop_back();  // the zero byte behind the memo's text
  } else {
    const platform::HttpResult r = FetchUrl(address.c_str(), &data);
    if (r.error != platform::HttpError::None) data.clear();
  }
  if (data.empty() || data[0] == 0 || data[0] == '<') {
    ShowAlert(kind.failLine, (address + kind.testHint).c_str());
    return false;
  }
  std::size_t length = data.size();
  if (length > kImportBufferSize - 1) {
    // Only complete lines of the part that fits are read; the cut line is lost.
    length = kImportBufferSize - 1;
    while (length > 0 && data[length - 1] != '\n' && data[length - 1] != '\r') --length;
    text->cutLine = 1;
  }
  const void* zero = std::memchr(data.data(), 0, length);
  if (zero) length = static_cast<std::size_t>(static_cast<const uint8_t*>(zero) - data.data());
  text->bytes.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
  if (IsUtf8BeyondAscii(data.data(), length)) {
    // The program reads Windows-1252 (an exported observer log, a list saved by an editor).
    const std::string cp1252 =
        platform::Utf8ToCp1252(std::string_view(reinterpret_cast<const char*>(text->bytes.data()), length));
    text->bytes.assign(cp1252.begin(), cp1252.end());
    length = cp1252.size();
  }
  text->bytes.push_back('\0');
  text->length = length;
  return true;
}

// Reads the text's lines with parse; each accepted record goes to accept.
// Returns the rejected lines (a last line that cannot be read counts).
template <typename Record, typename Parse, typename Accept>
int ReadLines(const ImportText& text, Parse parse, Accept accept) {
  int rejected = text.cutLine;
  std::size_t offset = 0;
  while (offset < text.length) {
    Record rec;
    const int32_t r = parse(text.at(offset), &rec);
    if (r > 0) {
      offset += static_cast<std::size_t>(r);
      accept(rec);
      continue;
    }
    ++rejected;
    const std::size_t left = text.length - offset;
    const int32_t skip = SkipLine(text.at(offset), left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left));
    if (skip <= 0) break;
    offset += static_cast<std::size_t>(skip);
  }
  return rejected;
}

std::string CatalogPath(const std::string& fileName, bool forCreate = false) {
  return platform::ProgramPath(std::string(kUserCatalogFolder) + "\\" + fileName, forCreate);
}

// The version of an existing database of that type, 0 for a missing file; -1
// when the file is there but is no record database of that type.
long ExistingVersion(const std::string& path, uint32_t type) {
  if (!platform::PathExists(path)) return 0;
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, &bytes, kDbHeaderSize) || bytes.size() < kDbHeaderSize) return -1;
  const DbFileHeader h = DbHeaderFromBytes(bytes.data());
  return h.type == type ? static_cast<long>(h.version) : -1;
}

// Replaces the database at path with the records as a whole (a temporary file
// renamed over it). False, with an alert, when it could not be written: the
// old file then stays as it was.
bool WriteDatabase(const std::string& path, uint32_t version, uint32_t type, const std::vector<uint8_t>& records,
                   uint32_t recordSize) {
  DbFileHeader h;
  h.version = version;
  h.type = type;
  h.recordCount = static_cast<uint32_t>(records.size() / recordSize);
  h.recordSize = recordSize;
  std::vector<uint8_t> bytes(kDbHeaderSize);
  DbHeaderToBytes(h, bytes.data());
  bytes.insert(bytes.end(), records.begin(), records.end());
  platform::MakeFolders(platform::ProgramPath(kUserCatalogFolder, true));
  if (path.empty() || !platform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
    ShowAlert("Can't write the catalog; it was left as it was:", path.c_str());
    return false;
  }
  return true;
}

void ShowCounts(const char* format, int written, int rejected) {
  char text[96];
  std::snprintf(text, sizeof text, format, written, rejected);
  ShowAlert(text, "");
}

// The eyepiece and location imports: the same steps, their own records.
template <typename Record>
int ImportRecordFile(const char* name, const ImportKind& kind, const char* extension, uint32_t type,
                     std::size_t recordSize, int32_t (*parse)(const char*, Record*),
                     void (*toBytes)(const Record&, uint8_t*), const char* countFormat, const char* helpLine1,
                     const char* helpLine2) {
  std::string safe;
  if (!UserFileName(name, &safe)) return 0;
  ImportText text;
  if (!DownloadText(safe, kind, &text)) return 0;
  const std::string path = CatalogPath(safe + extension, true);
  const long version = ExistingVersion(path, type);
  if (path.empty() || version < 0) {
    ShowAlert("Can't open file.", path.c_str());
    return 0;
  }
  std::vector<uint8_t> records;
  int written = 0;
  const int rejected = ReadLines<Record>(text, parse, [&](const Record& rec) {
    records.resize(records.size() + recordSize);
    toBytes(rec, records.data() + records.size() - recordSize);
    ++written;
  });
  int result = 1;
  if (written == 0) {
    ShowAlert(helpLine1, helpLine2);
  } else if (WriteDatabase(path, static_cast<uint32_t>(version), type, records, static_cast<uint32_t>(recordSize))) {
    ShowCounts(countFormat, written, rejected);
  } else {
    result = 0;
  }
  HideWaitCursor(1);
  return result;
}

}  // namespace

bool UserFileName(const char* name, std::string* out) {
  const std::string raw = name ? name : "";
  const std::string safe = platform::SafePathComponent(raw, raw.size() + 1);
  if (safe.empty() || safe.size() > kUserFileNameMax) {
    ShowAlert("Please type a name of 1 to 47 characters:", raw.c_str());
    return false;
  }
  *out = safe;
  return true;
}

std::string UserDataAddress(const std::string& name) {
  std::string base(prefs.dataUrl, strnlen(prefs.dataUrl, sizeof prefs.dataUrl));
  if (base.size() < 10) {
    // The data folder of the data server; without a server, the program's own.
    std::string server(prefs.dataServerUrl, strnlen(prefs.dataServerUrl, sizeof prefs.dataServerUrl));
    while (!server.empty() && server.back() == '/') server.pop_back();
    base = server.empty() ? std::string(kDefaultDataUrl) + "/" : server + "/data/";
    if (base.size() < sizeof prefs.dataUrl) {
      std::memset(prefs.dataUrl, 0, sizeof prefs.dataUrl);
      std::memcpy(prefs.dataUrl, base.data(), base.size());
      if (selectionServices.savePrefs) selectionServices.savePrefs();
    }
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + platform::UrlEncode(name) + ".txt";
}

int ImportUserObjectCatalog(const char* name) {
  std::string safe;
  if (!UserFileName(name, &safe)) return 0;
  const std::string fileName = safe + ".ppc";
  std::memset(prefs.userCatalogName, 0, sizeof prefs.userCatalogName);
  std::memcpy(prefs.userCatalogName, fileName.data(), fileName.size());
  if (!OpenUserObjects()) {
    const std::string path = CatalogPath(fileName, true);
    // Only a missing catalog is made; a file that is there but unreadable stays.
    if (platform::PathExists(path) || DbFileCreate(0, fileName.c_str(), kCreatorQRW1, DbTypeCode("pl13")) != 0 ||
        !OpenUserObjects()) {
      ShowAlert("Can't open file.", path.c_str());
      return 0;
    }
  }
  ImportText text;
  if (!DownloadText(safe, kObjects, &text)) return 0;
  std::vector<uint8_t> records;
  int written = 0;
  const int rejected = ReadLines<ObjectRecord>(text, ParseUserObjectLine, [&](const ObjectRecord& rec) {
    records.resize(records.size() + kObjectRecordSize);
    ObjectRecordToBytes(rec, records.data() + records.size() - kObjectRecordSize);
    ++written;
  });
  int result = 1;
  if (written > 0) {
    const std::string path = CatalogPath(fileName, true);
    const long version = ExistingVersion(path, DbTypeCode("pl13"));
    if (WriteDatabase(path, version > 0 ? static_cast<uint32_t>(version) : 0, DbTypeCode("pl13"), records,
                      kObjectRecordSize))
      ShowCounts("%d User Objects uploaded, %d rejected", written, rejected);
    else
      result = 0;
    OpenUserObjects();  // the new file (or the old one again)
  }
  HideWaitCursor(1);
  return result;
}

int ImportEyepieceCatalog(const char* name) {
  return ImportRecordFile<EyepieceRecord>(
      name, kEyepieces, ".eyp", DbTypeCode("pl62"), kEyepieceRecordSize, ParseEyepieceLine, EyepieceRecordToBytes,
      "%d User eyepieces uploaded, %d rejected", "No eyepiece has been loaded.\nPlease check the file format:",
      "Brand full name;Brand Trigram;Eyepiece Name;Focal (in mm);Fov (in \xB0);");
}

int ImportLocationCatalog(const char* name) {
  return ImportRecordFile<LocationRecord>(
      name, kLocations, ".loc", DbTypeCode("pl63"), kLocationRecordSize, ParseLocationLine, LocationRecordToBytes,
      "%d User locations uploaded, %d rejected.", "No location has been loaded.\nPlease check the file format:",
      "Country;Country Code;Town Name;longitude (in \xB0);latitude (in \xB0);");
}

int ImportObserverLogs(const char* name) {
  std::string safe;
  if (!UserFileName(name, &safe)) return 0;
  ImportText text;
  if (!DownloadText(safe, kLogs, &text)) return 0;
  ObsLogFolder();
  int count = 0;
  int failed = 0;
  const int rejected = ReadLines<ObserverLogRecord>(text, ParseObserverLogLine, [&](const ObserverLogRecord& log) {
    const std::string path = ObsLogFilePath(ObsLogFileName(log.objectName));
    uint8_t bytes[kObserverLogRecordSize];
    ObserverLogRecordToBytes(log, bytes);
    if (path.empty() || !platform::WriteFileAtomic(path, bytes, sizeof bytes)) {
      ++failed;
      return;
    }
    ++count;
  });
  if (count >= 1)
    ShowCounts("%d User log uploaded, %d rejected.", count, rejected + failed);
  else
    ShowAlert("No observer log has been loaded.\nPlease check the file format.", "");
  HideWaitCursor(1);
  return 1;
}
