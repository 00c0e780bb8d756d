// Where the preferences live: one file holding the 2096-byte stored value
// (the location record followed by the preference block, little-endian),
// $XDG_CONFIG_HOME/noctivane/prefs.bin, else ~/.config/noctivane/prefs.bin.
// The file is replaced as a whole through a temporary file and a rename, so
// a failed write leaves the previous value as it was.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kPrefsCreator = 0x51525731;  // 'QRW1', passed along and never used
constexpr int kPrefsId = 30;

// The preference file's path. A path set here (tests) wins over the
// environment; an empty path forgets it.
void SetPrefsFilePath(const std::string& path);
std::string PrefsFilePath();

// Reads the stored value, migrates and validates it into currentLocation and
// prefs (defaults when there is nothing usable). -> 2096 when a stored value
// was used, 0 when the defaults were applied.
// Only a file of exactly 2096 bytes is read. A file that is there but gives
// nothing usable (another size, unreadable, a folder, an unknown layout) is
// damaged: it is moved aside as "<file>.bad" (replacing an older one), so its
// bytes are kept and the next save finds its place free, and the notice below
// is prepared. A missing file is the first run: no notice.
int LoadPrefs();
// Shows the notice of the last LoadPrefs that found a damaged file, once:
// the file, where it was kept, and that the defaults are used. Nothing when
// there is none; while no window can own the alert it waits for the first form.
void ShowPrefsDamageNotice();
// Stores currentLocation and prefs as one 2096-byte value. -> false when it
// could not be written: the previous value stays, and the failure is said
// with the file's path, the reason and what the file still holds ("The
// preferences could not be saved to <path>: <reason>."), once until a save
// succeeds again. The stop's save (atStop) always says it, in the program's
// box and on standard error.
bool SavePrefs(bool atStop = false);
// While held, SavePrefs writes nothing (the stop takes over the open
// preference page's values and saves them once itself).
void HoldPrefsSaves(bool hold);

// Puts a checked data-server address (empty for none) into prefs and hands it
// to the downloads (dataServerBase, catalog/download.h). LoadPrefs hands over
// the loaded address the same way.
void SetDataServerAddress(const char* address);

// Writes size bytes as the stored value. False when it could not be written.
bool PrefsWriteRegistry(int32_t creator, int id, const void* data, uint16_t size);
// Reads the stored value into data (*size bytes wanted): when it exists and
// is at most *size bytes long, data gets it zero-padded to *size and *size is
// returned; otherwise 0, data untouched.
int16_t PrefsReadRegistry(int32_t creator, void* data, uint16_t* size);
