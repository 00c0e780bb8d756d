#include "satellite/ui/sat_update.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/prefs.h"
#include "catalog/database.h"
#include "catalog/download.h"
#include "satellite/satgeom.h"
#include "satellite/tle.h"
#include "satellite/ui/sat_form.h"

namespace {

// An element file is some hundred KB; an answer beyond this is none.
constexpr size_t kMaxElementFile = 4 * 1024 * 1024;
// A database holds at most this many records (their index is 16 bits, the
// last value meaning "append").
constexpr size_t kMaxSatelliteRecords = 0xFFFF;

// The refused sets of one file of one kind, said once: the first name and
// how many more.
struct Refusals {
  const char* message;
  std::string first;
  int count = 0;
  void Add(const char* name) {
    if (count++ == 0) first = TrimmedName(name);
  }
  void Say() const {
    if (count == 0) return;
    if (count == 1) {
      ShowAlert(message, first.c_str());
      return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%s and %d more", first.c_str(), count - 1);
    ShowAlert(message, line);
  }
};

void CopyLine(char (&slot)[71], const std::string& line) {
  std::memset(slot, 0, sizeof slot);
  std::memcpy(slot, line.data(), std::min<size_t>(line.size(), 69));
}

bool StartsWith(const std::string& line, char digit) {
  return line.size() >= 2 && line[0] == digit && line[1] == ' ';
}

}  // namespace

std::string TrimmedName(const char* name) {
  std::string s(name, strnlen(name, 71));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

std::vector<SatelliteRecord> SplitTleSets(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\0') {
      flush();
    } else if (line.size() < 70) {
      line.push_back(c);  // one past a slot: a cut line never passes the checks
    }
  }
  flush();
  std::vector<SatelliteRecord> sets;
  for (size_t i = 0; i + 2 < lines.size();) {
    if (StartsWith(lines[i + 1], '1') && StartsWith(lines[i + 2], '2')) {
      SatelliteRecord r;
      CopyLine(r.nameLine, lines[i]);
      CopyLine(r.line1, lines[i + 1]);
      CopyLine(r.line2, lines[i + 2]);
      if (lines[i + 1].size() > 69 || lines[i + 2].size() > 69) r.line1[0] = 'X';  // too long: corrupted
      sets.push_back(r);
      i += 3;
    } else {
      ++i;
    }
  }
  return sets;
}

int UpdateTLEs(int mode) {
  const std::string urls[2] = {std::string(prefs.iridiumUrl, strnlen(prefs.iridiumUrl, sizeof prefs.iridiumUrl)),
                               std::string(prefs.satelliteUrl, strnlen(prefs.satelliteUrl, sizeof prefs.satelliteUrl))};
  const int start = NumSatellites();
  std::vector<std::string> names(start);
  for (int i = 0; i < start; ++i) {
    SatelliteRecord r;
    if (GetSatelliteRecord(static_cast<uint16_t>(i), &r)) names[i] = TrimmedName(r.nameLine);
  }
  int updated = 0, added = 0;
  SetWaitCursorMode(1);
  ShowWaitCursor(1);
  auto stop = [] {
    HideWaitCursor(1);
    SetWaitCursorMode(0);
    return 0;
  };
  bool fromMemo = false;
  for (const std::string& url : urls) {
    if (fromMemo) break;  // the memo the user chose stands in for the whole update
    std::vector<uint8_t> body;
    ShowWaitCursor(1);
    // A failed download is said by the download layer, with its reason.
    if (!GetData(5, url.c_str(), &body)) return stop();
    fromMemo = fetchFromMemo != 0;
    ShowWaitCursor(1);
    const size_t size = body.empty() ? 0 : body.size() - 1;  // the zero byte behind the answer
    if (size > kMaxElementFile) {
      ShowAlert("The element file is too large (over 4 MB):", url.c_str());
      return stop();
    }
    const std::vector<SatelliteRecord> sets =
        SplitTleSets(std::string(reinterpret_cast<const char*>(body.data()), size));
    Refusals corrupted{"Corrupted TLE", "", 0}, geostationary{"Geostationary satellite not supported.", "", 0};
    // The file's changes are gathered first; once the file has been read to
    // its end they go to a copy of the database that is swapped in whole: a
    // bad file, or a write that fails, changes nothing.
    std::vector<std::pair<int, SatelliteRecord>> writes;
    int valid = 0;
    for (const SatelliteRecord& set : sets) {
      if (!CheckTLELines(set.line1, set.line2)) {
        corrupted.Add(set.nameLine);
        continue;
      }
      SatElements elements{};
      ConvertTLEToElements(&set, &elements);
      if (IsGeostationary(&elements)) {
        geostationary.Add(set.nameLine);
        continue;
      }
      ++valid;
      const std::string name = TrimmedName(set.nameLine);
      int index = -1;
      for (int i = 0; i < start && index < 0; ++i)
        if (!names[i].empty() && names[i] == name) index = i;
      if (index >= 0 || mode == 3) writes.emplace_back(index, set);
    }
    corrupted.Say();
    geostationary.Say();
    if (valid == 0) {
      ShowAlert("No data retrieved from", url.c_str());
      return stop();
    }
    if (writes.empty()) continue;
    std::vector<SatelliteRecord> records(NumSatellites());
    bool read = true;
    for (size_t i = 0; i < records.size() && read; ++i)
      read = GetSatelliteRecord(static_cast<uint16_t>(i), &records[i]) != 0;
    int fileUpdated = 0, fileAdded = 0;
    for (const auto& [index, set] : writes) {
      if (index >= 0) {
        records[index] = set;
        ++fileUpdated;
      } else if (records.size() < kMaxSatelliteRecords) {
        records.push_back(set);
        ++fileAdded;
      }
    }
    if (read && ReplaceSatelliteRecords(records.data(), records.size())) {
      updated += fileUpdated;
      added += fileAdded;
    } else {
      ShowAlert("The satellite database could not be written.", url.c_str());
    }
  }
  stop();
  char line[96];
  std::snprintf(line, sizeof line, "%d TLE updated and %d new TLE added.", updated, added);
  ShowAlert(line, "");
  SortSatellites();
  SatellitesFormReload();
  return 1;
}
