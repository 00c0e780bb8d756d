// Preference storage: the stored value is one file of at most 2096 bytes.
#include "app/prefs_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/prefs.h"
#include "catalog/download.h"
#include "platform/fs/fs.h"
#include "platform/text.h"

namespace {
std::string prefsPathOverride;
// A failed save was said and no save has succeeded since.
bool saveFailureSaid = false;
// The open preference page's values are being taken over: its save writes nothing.
bool savesHeld = false;
// The notice of the last load that found a damaged file; empty when none.
std::string damageLine1, damageLine2;

// Moves the damaged file (or whatever stands in its place) aside and words
// the notice.
void KeepDamagedPrefs(const std::string& path) {
  const bool kept = platform::MovePath(path, path + ".bad");
  const std::string shown = platform::Utf8ToCp1252(path);
  const std::string name = shown.substr(shown.rfind('/') + 1);
  damageLine1 = "The preferences file " + shown + " was damaged and " +
                (kept ? "has been kept beside it as " + name + ".bad." : "could not be moved aside.");
  damageLine2 = "Default preferences are used.";
}
}  // namespace

void SetPrefsFilePath(const std::string& path) { prefsPathOverride = path; }

std::string PrefsFilePath() {
  if (!prefsPathOverride.empty()) return prefsPathOverride;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home && home[0] ? home : ".") + "/.config";
  }
  return folder + "/noctivane/prefs.bin";
}

bool PrefsWriteRegistry(int32_t /*creator*/, int /*id*/, const void* data, uint16_t size) {
  const std::string path = PrefsFilePath();
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) platform::MakeFolders(path.substr(0, slash));
  return platform::WriteFileAtomic(path, data, size);
}

int16_t PrefsReadRegistry(int32_t /*creator*/, void* data, uint16_t* size) {
  if (!size) return 0;
  const std::size_t wanted = *size;
  std::vector<uint8_t> stored;
  // One byte more than wanted tells an oversized value from a full one.
  if (!platform::ReadWholeFile(PrefsFilePath(), &stored, wanted + 1)) return 0;
  if (stored.size() > wanted) return 0;
  std::vector<uint8_t> buffer(wanted, 0);
  if (!stored.empty()) std::memcpy(buffer.data(), stored.data(), stored.size());
  std::memcpy(data, buffer.data(), wanted);
  return static_cast<int16_t>(wanted);
}

int LoadPrefs() {
  const std::string path = PrefsFilePath();
  PrefsBlob blob{};
  uint16_t size = static_cast<uint16_t>(kPrefsBlobSize);
  // This system always stores the whole value: a shorter or longer file is a damaged one.
  const bool whole = platform::FileSize(path) == static_cast<long long>(kPrefsBlobSize);
  const int16_t got = whole ? PrefsReadRegistry(kPrefsCreator, blob.bytes, &size) : 0;
  const int result = LoadPrefsFromBytes(got > 0 ? blob.bytes : nullptr, got > 0 ? kPrefsBlobSize : 0);
  // The user catalog is opened by this name inside the user-catalog folder:
  // only a plain file name is taken, anything else falls back to the default.
  const std::string name(prefs.userCatalogName);
  if (name.empty() || platform::SafePathComponent(name, sizeof prefs.userCatalogName - 1) != name) {
    std::memset(prefs.userCatalogName, 0, sizeof prefs.userCatalogName);
    std::memcpy(prefs.userCatalogName, kDefaultUserCatalogName, std::strlen(kDefaultUserCatalogName));
  }
  dataServerBase = prefs.dataServerUrl;
  damageLine1.clear();
  damageLine2.clear();
  if (result == 0 && platform::PathExists(path)) KeepDamagedPrefs(path);
  return result;
}

void SetDataServerAddress(const char* address) {
  std::memset(prefs.dataServerUrl, 0, sizeof prefs.dataServerUrl);
  if (address) std::snprintf(prefs.dataServerUrl, sizeof prefs.dataServerUrl, "%s", address);
  dataServerBase = prefs.dataServerUrl;
}

void ShowPrefsDamageNotice() {
  if (damageLine1.empty()) return;
  ShowAlertOrHold(damageLine1.c_str(), damageLine2.c_str());
  damageLine1.clear();
  damageLine2.clear();
}

void HoldPrefsSaves(bool hold) { savesHeld = hold; }

bool SavePrefs(bool atStop) {
  if (savesHeld) return true;
  PrefsBlob blob{};
  BuildPrefsBlob(&blob);
  errno = 0;
  if (PrefsWriteRegistry(kPrefsCreator, kPrefsId, blob.bytes, static_cast<uint16_t>(kPrefsBlobSize))) {
    saveFailureSaid = false;  // a later failure is news again
    return true;
  }
  // Said once until a save succeeds again: every preference page saves, and
  // a folder that cannot be written fails each time the same way. The stop's
  // save is the last one: its failure is always said.
  if (!saveFailureSaid || atStop) {
    saveFailureSaid = true;
    const int error = errno;
    const std::string path = PrefsFilePath();
    const std::string line1 = "The preferences could not be saved to " + platform::Utf8ToCp1252(path) +
                              (error != 0 ? std::string(": ") + std::strerror(error) + "." : std::string("."));
    // A failed save leaves the file as it was (it is replaced whole or not at all).
    const char* line2 = platform::FileExists(path)
                            ? "The file keeps the preferences saved before; the changes since are not saved."
                            : "No preferences were saved before: the next start uses the defaults.";
    ShowSaveFailure(line1.c_str(), line2, atStop);
  }
  return false;
}
