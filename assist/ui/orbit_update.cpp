/*
 * Refreshes the comet database from two element files, the comet file and a year's bright-asteroid
 * file, both downloaded and parsed before anything is stored. UpdateComets first corrects the URLs
 * kept in prefs, then fetches both files through FetchElementFile. It reads every stored record,
 * merges them with the two files according to mode, and replaces the database in one write. It
 * reports the counts in alerts. A failed download, parse or write returns 0 and leaves the
 * database as it was.
 */
#include "assist/ui/orbit_update.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "app/prefs_store.h"
#include "assist/orbitstate.h"
#include "catalog/cometupdate.h"
#include "catalog/database.h"
#include "catalog/download.h"

namespace {

// The comet file is about 200 KB; an answer beyond this is no element file.
constexpr size_t kMaxElementFile = 4 * 1024 * 1024;

// Downloads and checks one file. False (after its alert) when nothing usable came.
bool FetchElementFile(const char* url, MpcFileLines* lines) {
  std::vector<uint8_t> buffer;
  ShowWaitCursor(1);
  if (!GetData(5, url, &buffer)) return false;  // the download layer said why
  // GetData leaves a zero byte after the answer, so the parsed size leaves it out, and an empty
  // buffer counts as size 0.
  const size_t size = buffer.empty() ? 0 : buffer.size() - 1;  // the zero byte behind the answer
  if (size > kMaxElementFile) {
    ShowAlert("The element file is too large (over 4 MB):", url);
    return false;
  }
  *lines = ParseMpcFile(reinterpret_cast<const char*>(buffer.data()), size);
  // An answer that parses to no records counts as a failed fetch.
  if (lines->records.empty()) {
    ShowAlert("No data retrieved from", url);
    return false;
  }
  return true;
}

}  // namespace

std::string elementServerBase = "https://www.minorplanetcenter.net";

void DefaultAsteroidUrl(char* out, size_t size, int year) {
  std::snprintf(out, size, "%s/iau/Ephemerides/Bright/%04d/Soft00Bright.txt", elementServerBase.c_str(), year);
}

int UpdateComets(int mode) {
  // A comet URL shorter than 11 characters is replaced by the default.
  if (std::strlen(prefs.cometUrl) < 11) std::snprintf(prefs.cometUrl, sizeof prefs.cometUrl, "%s", kDefaultCometUrl);
  char asteroidDefault[kUrlSize];
  DefaultAsteroidUrl(asteroidDefault, sizeof asteroidDefault, curYear);
  // Only the default's length is compared, so anything after it is ignored. Any other URL,
  // including a custom one or the default of another year, is overwritten and saved.
  if (std::strncmp(prefs.asteroidUrl, asteroidDefault, std::strlen(asteroidDefault)) != 0) {
    char line[96];
    std::snprintf(line, sizeof line,
                  "The default URL to upload asteroid data has been updated to get data from year %d.", curYear);
    ShowAlert(line, "");
    std::snprintf(prefs.asteroidUrl, sizeof prefs.asteroidUrl, "%s", asteroidDefault);
    SavePrefs();
  }

  SetWaitCursorMode(1);
  char urls[2][kUrlSize];
  // At most 127 characters are copied, which limits the URL passed to the download.
  std::snprintf(urls[0], sizeof urls[0], "%.127s", prefs.cometUrl);
  std::snprintf(urls[1], sizeof urls[1], "%.127s", prefs.asteroidUrl);
  MpcFileLines files[2];
  // Because && short-circuits, the asteroid file is fetched only after the comet file succeeded.
  // The cursor is restored either way.
  bool read = FetchElementFile(urls[0], &files[0]) && FetchElementFile(urls[1], &files[1]);
  HideWaitCursor(0);
  SetWaitCursorMode(0);
  if (!read) return 0;

  // Every stored record is loaded first, indexed 0 to NumComets()-1 as uint16_t, so the merge sees
  // the whole old database.
  std::vector<CometRecord> stored(NumComets());
  for (size_t i = 0; i < stored.size(); ++i) GetCometData(static_cast<uint16_t>(i), &stored[i]);
  const CometMerge merge = MergeCometFiles(mode, stored, files[0], files[1]);
  if (!ReplaceCometRecords(merge.records.data(), merge.records.size())) {
    ShowAlert("Could not write the comet database.", "Nothing was changed.");
    return 0;
  }

  char line1[96], line2[64];
  // The skipped lines of both files are summed into one count.
  std::snprintf(line2, sizeof line2, "%d line(s) skipped", files[0].skipped + files[1].skipped);
  if (mode == 3) {
    // After a full replacement, the assistant's selection goes back to the first record.
    orbitCometIndex = 0;
    std::snprintf(line1, sizeof line1, "%d Comet replaced and \n %d removed.", merge.cometsWritten, merge.removed);
    ShowAlert(line1, "");
    std::snprintf(line1, sizeof line1, "%d record(s) imported.", merge.written);
  } else {
    std::snprintf(line1, sizeof line1, "%d record(s) updated.", merge.written);
  }
  ShowAlert(line1, line2);
  return 1;
}
