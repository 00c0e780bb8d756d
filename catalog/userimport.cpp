#include "catalog/userimport.h"

#include <cerrno>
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
#include "catalog/objects.h"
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
  // The failure names the file the user asked for and why it brought nothing;
  // the address it was asked at follows.
  auto fail = [&](const std::string& reason) {
    ShowAlert(kind.failLine, (name + ".txt: " + reason + "\n(" + address + ")" + kind.testHint).c_str());
    return false;
  };
  std::vector<uint8_t> data;
  const int memo = LoadMemoInstead(address.c_str(), &data);
  if (memo == 0) return false;  // the user left the memo form without a memo
  if (memo == 1) {
    data.pop_back();  // the zero byte behind the memo's text
  } else {
    const platform::HttpResult r = FetchUrl(address.c_str(), &data);
    if (r.error == platform::HttpError::Cancelled) return false;  // the user's own choice
    if (r.error != platform::HttpError::None) {
      const std::string why = platform::HttpFailureText(r);
      return fail(why.empty() ? "it could not be downloaded." : why);
    }
  }
  if (data.empty() || data[0] == 0) return fail("the answer is empty.");
  if (data[0] == '<') return fail("the answer is a web page, not a list.");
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

// The refused lines of a text, each by number with its reason.
struct Refusals {
  static constexpr std::size_t kNamed = 3;  // named in the box
  struct Line {
    int number;
    std::string reason;
  };
  std::vector<Line> lines;

  int count() const { return static_cast<int>(lines.size()); }
  void Add(int line, const char* reason) { lines.push_back({line, reason && *reason ? reason : "unreadable"}); }
  // For the box: "1 line refused: line 2, too few fields.", "2 lines
  // refused: line 2, ...; line 5, ....", and past three "7 lines refused:
  // line 1, ...; line 2, ...; line 3, ...; and 4 more, each on standard
  // error." ("" for none).
  std::string Text() const {
    if (lines.empty()) return std::string();
    std::string text = std::to_string(count()) + (count() == 1 ? " line refused: " : " lines refused: ");
    for (std::size_t i = 0; i < lines.size() && i < kNamed; ++i)
      text += (i ? "; line " : "line ") + std::to_string(lines[i].number) + ", " + lines[i].reason;
    if (lines.size() > kNamed) text += "; and " + std::to_string(lines.size() - kNamed) + " more, each on standard error";
    return text + ".";
  }
  // Every refused line on standard error, one a line, as the console tools
  // say theirs: "noctivane: objects.txt line 2: refused (no valid declination)".
  void Say(const std::string& fileName) const {
    const std::string file = platform::Cp1252ToUtf8(fileName);
    for (const Line& line : lines)
      std::fprintf(stderr, "noctivane: %s line %d: refused (%s)\n", file.c_str(), line.number,
                   platform::Cp1252ToUtf8(line.reason).c_str());
    std::fflush(stderr);
  }
};

// The number (from 1) of the line that starts at offset: the line ends
// before it (LF, CR LF or a lone CR) plus one.
int LineNumberAt(const ImportText& text, std::size_t offset, std::size_t* countedTo, int* counted) {
  for (std::size_t i = *countedTo; i < offset && i < text.length; ++i) {
    const char c = *text.at(i);
    if (c == '\n' || (c == '\r' && (i + 1 >= text.length || *text.at(i + 1) != '\n'))) ++*counted;
  }
  *countedTo = offset > *countedTo ? offset : *countedTo;
  return *counted + 1;
}

// Reads the text's lines with parse (a result of 0 passes over the line
// without refusing it); each accepted record goes to accept, which returns
// nullptr, or the reason it could not keep the record (that line is then
// refused with it). Returns the refused lines (a last line cut off by the
// buffer counts), each also said on standard error under the text's file name.
template <typename Record, typename Parse, typename Accept>
Refusals ReadLines(const ImportText& text, const std::string& fileName, Parse parse, Accept accept) {
  Refusals refused;
  std::size_t offset = 0;
  std::size_t countedTo = 0;
  int counted = 0;
  while (offset < text.length) {
    Record rec;
    const int32_t r = parse(text.at(offset), &rec);
    if (r > 0) {
      const int line = LineNumberAt(text, offset, &countedTo, &counted);
      offset += static_cast<std::size_t>(r);
      if (const char* fault = accept(rec)) refused.Add(line, fault);
      continue;
    }
    if (r < 0) refused.Add(LineNumberAt(text, offset, &countedTo, &counted), ExchangeLineFault());
    const std::size_t left = text.length - offset;
    const int32_t skip = SkipLine(text.at(offset), left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left));
    if (skip <= 0) break;
    offset += static_cast<std::size_t>(skip);
  }
  if (text.cutLine) refused.Add(LineNumberAt(text, text.length, &countedTo, &counted), "cut off at 65535 bytes");
  refused.Say(fileName);
  return refused;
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
  // Why the folder could not be made is the reason the write then fails.
  int error = platform::MakeFolders(platform::ProgramPath(kUserCatalogFolder, true)) ? 0 : errno;
  if (path.empty() || !platform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
    if (error == 0) error = errno;
    const std::string said = path + (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
    ShowAlert("Can't write the catalog; it was left as it was:", said.c_str());
    return false;
  }
  return true;
}

void ShowCounts(const char* format, int written, const Refusals& refused) {
  char text[96];
  std::snprintf(text, sizeof text, format, written, refused.count());
  ShowAlert(text, refused.Text().c_str());
}

// Nothing was read: says so, how many lines were refused and why, and the
// line format the import reads.
void ShowNothingRead(const char* noneLine, const Refusals& refused, const char* formatLine) {
  std::string text = noneLine;
  if (refused.count() > 0) text += "\n" + refused.Text();
  text += "\nPlease check the file format:";
  ShowAlert(text.c_str(), formatLine);
}

// The eyepiece and location imports: the same steps, their own records.
template <typename Record>
int ImportRecordFile(const char* name, const ImportKind& kind, const char* extension, uint32_t type,
                     std::size_t recordSize, int32_t (*parse)(const char*, Record*),
                     void (*toBytes)(const Record&, uint8_t*), const char* countFormat, const char* noneLine,
                     const char* formatLine) {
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
  const Refusals refused = ReadLines<Record>(text, safe + ".txt", parse, [&](const Record& rec) {
    records.resize(records.size() + recordSize);
    toBytes(rec, records.data() + records.size() - recordSize);
    ++written;
    return static_cast<const char*>(nullptr);
  });
  int result = 1;
  if (written == 0) {
    ShowNothingRead(noneLine, refused, formatLine);
  } else if (WriteDatabase(path, static_cast<uint32_t>(version), type, records, static_cast<uint32_t>(recordSize))) {
    ShowCounts(countFormat, written, refused);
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
  // The text first: a download or memo that brings nothing, or a text without
  // one good line, leaves the catalogs and the choice of catalog as they were.
  ImportText text;
  if (!DownloadText(safe, kObjects, &text)) return 0;
  std::vector<uint8_t> records;
  int written = 0;
  const Refusals refused = ReadLines<ObjectRecord>(text, safe + ".txt", ParseUserObjectLine, [&](const ObjectRecord& rec) {
    uint8_t bytes[kObjectRecordSize];
    ObjectRecordToBytes(rec, bytes);
    // What is written is what the reader will take: a record it would skip
    // as damaged is refused here instead.
    ObjectRecord stored;
    ObjectRecordFromBytes(bytes, &stored, kObjectRecordSize);
    if (!ObjectRecordInRange(stored)) return "its values are out of range";
    records.insert(records.end(), bytes, bytes + sizeof bytes);
    ++written;
    return static_cast<const char*>(nullptr);
  });
  if (written == 0) {
    ShowNothingRead("No user object has been loaded.", refused,
                    "Prefix;Number;Name;Kind;Class;RA;Dec;Mag;Size 1;Size 2;Extra;Distance");
    HideWaitCursor(1);
    return 1;
  }
  const std::string path = CatalogPath(fileName, true);
  const long version = ExistingVersion(path, DbTypeCode("pl13"));
  // A file of that name that is no user catalog is not replaced.
  if (path.empty() || version < 0) {
    ShowAlert("Can't open file.", path.c_str());
    HideWaitCursor(1);
    return 0;
  }
  const bool wrote =
      WriteDatabase(path, static_cast<uint32_t>(version), DbTypeCode("pl13"), records, kObjectRecordSize);
  // The catalog of that name becomes the current one: the new file, or the old
  // one it was to replace; a catalog that could not be made is not chosen.
  if (wrote || version > 0 || platform::PathExists(path)) {
    std::memset(prefs.userCatalogName, 0, sizeof prefs.userCatalogName);
    std::memcpy(prefs.userCatalogName, fileName.data(), fileName.size());
  }
  if (wrote) ShowCounts("%d User Objects uploaded, %d rejected", written, refused);
  OpenUserObjects();
  const int result = wrote ? 1 : 0;
  HideWaitCursor(1);
  return result;
}

int ImportEyepieceCatalog(const char* name) {
  return ImportRecordFile<EyepieceRecord>(
      name, kEyepieces, ".eyp", DbTypeCode("pl62"), kEyepieceRecordSize, ParseEyepieceLine, EyepieceRecordToBytes,
      "%d User eyepieces uploaded, %d rejected", "No eyepiece has been loaded.",
      "Brand full name;Brand Trigram;Eyepiece Name;Focal (in mm);Fov (in \xB0);");
}

int ImportLocationCatalog(const char* name) {
  return ImportRecordFile<LocationRecord>(
      name, kLocations, ".loc", DbTypeCode("pl63"), kLocationRecordSize, ParseLocationLine, LocationRecordToBytes,
      "%d User locations uploaded, %d rejected.", "No location has been loaded.",
      "Country;Country Code;Town Name;longitude (in \xB0);latitude (in \xB0);");
}

int ImportObserverLogs(const char* name) {
  std::string safe;
  if (!UserFileName(name, &safe)) return 0;
  ImportText text;
  if (!DownloadText(safe, kLogs, &text)) return 0;
  ObsLogFolder();
  int count = 0;
  // The heading lines of an export part are passed over: an export comes back whole.
  auto parse = [](const char* at, ObserverLogRecord* log) -> int32_t {
    return IsObserverLogHeading(at) ? 0 : ParseObserverLogLine(at, log);
  };
  const Refusals refused = ReadLines<ObserverLogRecord>(text, safe + ".txt", parse, [&](const ObserverLogRecord& log) {
    const std::string path = ObsLogFilePath(ObsLogFileName(log.objectName));
    uint8_t bytes[kObserverLogRecordSize];
    ObserverLogRecordToBytes(log, bytes);
    if (path.empty() || !platform::WriteFileAtomic(path, bytes, sizeof bytes)) return "its log could not be written";
    ++count;
    return static_cast<const char*>(nullptr);
  });
  if (count >= 1)
    ShowCounts("%d User log uploaded, %d rejected.", count, refused);
  else
    ShowNothingRead("No observer log has been loaded.", refused, kObserverLogHeader);
  HideWaitCursor(1);
  return 1;
}
