// Observer log files and their text export.
#include "assist/obslog.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "state/alert.h"
#include "state/arrays.h"
#include "state/getters.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "assist/objinfo.h"
#include "astro/altaz.h"
#include "astro/sidereal.h"
#include "catalog/exchange.h"
#include "catalog/object.h"
#include "catalog/obslogfile.h"
#include "catalog/selection.h"
#include "platform/fs/fs.h"
#include "platform/text.h"

ObserverLogRecord* obsLogRecord = nullptr;
int obsLogLastTransparency = 0;
int obsLogLastSeeing = 0;
int obsLogLastEyepiece = 0;
int obsLogLastVisualLimit = -1;
char obsLogLastFilter[16] = "";

namespace {

// One export part: a new part begins once the text passes this length, well
// before a line could overflow the part.
constexpr size_t kPartBytes = 65536;
constexpr size_t kPartFullAt = 65036;

bool Yes(const char* line1, const char* line2) { return !AskYesNo(line1, line2); }

// A path as the alerts show it (8-bit text).
std::string Shown(const std::string& path) { return platform::Utf8ToCp1252(path); }

bool EndsWithLog(const std::string& name) {
  if (name.size() < 4) return false;
  const char* tail = name.c_str() + name.size() - 4;
  return (tail[0] == '.') && (tail[1] | 0x20) == 'l' && (tail[2] | 0x20) == 'o' && (tail[3] | 0x20) == 'g';
}

// Reads one log file. 1 read and valid, 0 not opened (silent), -1 refused
// with a message; corruptLine is the second line of the corruption alert.
int ReadLog(const std::string& path, ObserverLogRecord* out, const char* corruptLine) {
  std::vector<uint8_t> bytes;
  if (path.empty() || !platform::FileExists(path) || !platform::ReadWholeFile(path, &bytes, kObserverLogRecordSize))
    return 0;
  if (bytes.size() < kObserverLogRecordSize) {
    ShowAlert("Fail to read log file.", Shown(path).c_str());
    return -1;
  }
  ObserverLogRecordFromBytes(bytes.data(), out);
  if (out->ident != kObserverLogIdent) {
    ShowAlert("It seems your log data are corrupted.", corruptLine ? corruptLine : Shown(path).c_str());
    return -1;
  }
  return 1;
}

// "1 Observer log exported to userlogs/logs_1.txt.": the count and the part
// file written last, as the program folder holds it ("" when none was).
void ShowExported(int exported, const std::string& part, bool lineEnd) {
  char text[160];
  const std::string where = part.empty() ? std::string() : " to " + std::string(kObsLogFolder) + "/" + part;
  std::snprintf(text, sizeof text, "%d Observer log%s exported%s.%s", exported, exported > 1 ? "s" : "",
                where.c_str(), lineEnd ? "\n" : "");
  ShowAlert(text, "");
}

// The name of part number's file.
std::string PartName(int number) { return "logs_" + std::to_string(number) + ".txt"; }

// Writes one part; false with a message when it cannot be written whole.
// The part is in the program's code page, Windows-1252, as the import reads
// it: a part of up to 64 KB then comes back whole through the import's 64 KB
// buffer (in UTF-8 its degree signs and accents would make it longer).
bool WritePart(int number, const std::string& text) {
  const std::string name = PartName(number);
  const std::string path = ObsLogFilePath(name);
  if (path.empty() || !platform::WriteFileAtomic(path, text.data(), text.size())) {
    ShowAlert("Fail to write log file.", Shown(path.empty() ? name : path).c_str());
    return false;
  }
  return true;
}

void CopyField(char* out, std::size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// The object of the current selection entry or of the Finder's choice.
void TakeObject(ObserverLogRecord* r) {
  if (currentSelection >= 0 && currentSelection < selectionListCount && !IsObjectSelected() && selectionPtr) {
    int at = GetSelectionItem(currentSelection);
    if (at == -1) at = currentSelection;
    if (at < 0 || at >= selectionRecordCount) return;
    const SelectionRecord& e = selectionPtr[at];
    CopyField(r->objectName, sizeof r->objectName, e.label);
    r->kind = e.kind;
    SetObserverLogMagnitude(r, e.magnitude / 10.0);
    r->ra = e.ra;
    r->dec = e.dec;
  } else if (IsObjectSelected()) {
    char name[kSelectedNameSize] = {};
    GetSelectedObjectName(name);
    std::snprintf(r->objectName, sizeof r->objectName, "%.19s", name);
    int32_t index = 0;
    GetSelectedObject(&currentObject, &index);
    r->kind = currentObject.kind;
    SetObserverLogMagnitude(r, currentObject.magnitude);
    r->ra = currentObject.ra;
    r->dec = currentObject.dec;
  }
}

}  // namespace

bool ObsLogAllocRecord() {
  if (!obsLogRecord) obsLogRecord = new (std::nothrow) ObserverLogRecord{};
  return obsLogRecord != nullptr;
}

void ObsLogFreeRecord() {
  delete obsLogRecord;
  obsLogRecord = nullptr;
}

void ObsLogFillRecord(ObserverLogRecord* record, const ObsLogMoment& t, bool newLog, bool fromFinder) {
  ObserverLogRecord& r = *record;
  int age = 0;
  const double fraction = MoonPhase(t.year, t.month, t.day, static_cast<double>(t.hour), &age);
  BodyData sun{};
  GetBodyData(&sun, kBodySun, t.year, t.month, t.day, t.hour, t.minute, t.second);
  const double lst = LocalSiderealTime(t.year, t.month, t.day, t.hour, t.minute, 0,
                                       static_cast<double>(currentLocation.longitude), currentLocation.gmtOffset);
  const double altitude = AltitudeFromEQ(lst, sun.ra, sun.dec, currentLocation.latitude);
  const int moonPercent = static_cast<int>(fraction * 100.0);
  const int sunAltitude = static_cast<int>(altitude);
  r.moonPercent = moonPercent;
  r.sunAltitude = sunAltitude;
  if (newLog) {
    r = ObserverLogRecord{};
    r.moonPercent = moonPercent;
    r.sunAltitude = sunAltitude;
    r.transparency = obsLogLastTransparency;
    r.seeing = obsLogLastSeeing;
    if (obsLogLastVisualLimit != -1) {
      r.visualLimit = obsLogLastVisualLimit;
    } else {
      SkyBrightnessRecord sky{};
      SkyBrightnessLimit(&sky, t.year, t.month, t.day, t.hour, t.minute);
      r.visualLimit = static_cast<int32_t>(sky.visualLimit * 10.0);
    }
    CopyField(r.filter, sizeof r.filter, obsLogLastFilter[0] ? obsLogLastFilter : "None");
    r.choices[0] = obsLogLastEyepiece;
    std::snprintf(r.telescope, sizeof r.telescope, "%dmm", GetApertureMm());
    r.kind = currentObject.kind;
    SetObserverLogMagnitude(&r, currentObject.magnitude);
    r.ra = currentObject.ra;
    r.dec = currentObject.dec;
    CopyField(r.location, sizeof r.location, currentLocation.name);
  }
  // A stored log keeps its object unless the user chose another in the Finder.
  if (newLog || fromFinder) TakeObject(&r);
}

int ObsLogListFiles() {
  obsLogFileList.count = 0;
  const std::string folder = ObsLogFolder();
  int n = 0;
  for (const std::string& entry : platform::ListFolder(folder)) {
    if (!EndsWithLog(entry) || !platform::FileExists(folder + "/" + entry)) continue;
    const std::string name = platform::Utf8ToCp1252(entry);
    if (name.size() >= kName64Size) continue;  // no slot holds it whole: it could not be found again
    NameListPut(&obsLogFileList, n++, name.c_str());
  }
  return 1;
}

std::string ObsLogListedName(int index) {
  if (index < 0 || index >= obsLogFileList.count) return std::string();
  return NameListAt(&obsLogFileList, index);
}

int ObsLogLoad(int selected) {
  if (selected < 0 || selected >= obsLogFileList.count) {
    ShowAlert("Please select an observation log.", "");
    return 0;
  }
  if (!ObsLogAllocRecord()) return 0;
  ObserverLogRecord read;
  if (ReadLog(ObsLogFilePath(ObsLogListedName(selected)), &read, "") != 1) return 0;
  *obsLogRecord = read;
  obsLogRecord->listIndex = selected;
  return 1;
}

int ObsLogSave(int oldListIndex) {
  if (!obsLogRecord) return 0;
  obsLogRecord->ident = kObserverLogIdent;
  const std::string name = ObsLogFileName(obsLogRecord->objectName);
  const std::string path = ObsLogFilePath(name);
  const std::string oldName = ObsLogListedName(oldListIndex);
  const std::string oldPath = oldName.empty() ? std::string() : ObsLogFilePath(oldName);
  if (path.empty()) {
    ShowAlert("Fail to write log file.", name.c_str());
    return 0;
  }
  if (path != oldPath && platform::FileExists(path)) {
    char question[120];
    std::snprintf(question, sizeof question, "A log named %s exists. Replace it?", name.c_str());
    if (!Yes(question, "")) return 0;
  }
  uint8_t bytes[kObserverLogRecordSize];
  ObserverLogRecordToBytes(*obsLogRecord, bytes);
  if (!platform::WriteFileAtomic(path, bytes, sizeof bytes)) {
    ShowAlert("Fail to write log file.", Shown(path).c_str());
    return 0;
  }
  if (!oldPath.empty() && oldPath != path) platform::RemoveFile(oldPath);
  return 1;
}

int ObsLogDelete(int selected) {
  if (selected < 0 || selected >= obsLogFileList.count) {
    ShowAlert("Please select an observation log.", "");
    return 0;
  }
  const std::string path = ObsLogFilePath(ObsLogListedName(selected));
  const bool removed = !path.empty() && platform::RemoveFile(path);
  ObsLogListFiles();
  return removed ? 1 : 0;
}

int ObsLogExport() {
  ObsLogListFiles();
  const int listed = obsLogFileList.count;
  if (listed == 0) {
    ShowAlert("Nothing to export.", "");
    return 0;
  }
  if (!Yes("Do you want to export your Observer Logs to a text file ?", "")) return 0;
  std::vector<char> buffer(kPartBytes, 0);
  std::string part;
  int partNumber = 1;
  int exported = 0;  // logs of the parts written
  int pending = 0;   // logs of the part being filled
  int visited = listed;
  std::string lastPart;  // the part file written last
  ObserverLogRecord log;
  for (int p = 0; p < listed; ++p) {
    const std::string path = ObsLogFilePath(ObsLogListedName(p));
    if (ReadLog(path, &log, nullptr) != 1) continue;
    log.listIndex = p;
    if (part.size() > kPartFullAt) {
      if (!WritePart(p, part)) {
        visited = -1;
        break;
      }
      lastPart = PartName(p);
      exported += pending;
      pending = 0;
      ShowExported(exported, lastPart, true);
      part.clear();
    }
    if (part.empty()) {
      char heading[200];
      std::snprintf(heading, sizeof heading, "%s %d\n%s\n", kObserverLogPartTitle, partNumber++, kObserverLogHeader);
      part += heading;
    }
    buffer[0] = '\0';
    FormatObserverLogLine(buffer.data(), buffer.size(), &log);
    part += buffer.data();
    ++pending;
  }
  if (visited >= 0 && WritePart(visited, part)) {
    exported += pending;
    lastPart = PartName(visited);
  }
  if (obsLogRecord && exported > 0) *obsLogRecord = log;
  ShowExported(exported, lastPart, false);
  return 1;
}
