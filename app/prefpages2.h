// Preference pages 5/7 (chart display and scroll switches, Telrad circles),
// 6/7 (constants and output formats) and 7/7 (picture cache and download
// addresses), the picture synchronisation that page 7/7 runs one step per
// timer tick, and the clearing of the picture folders.
#pragma once

#include <string>

#include "platform/win/win.h"

// Page 5/7 Telrad fields, page 6/7 fields, page 7/7 controls.
constexpr int kTelradField1 = 1532, kTelradField2 = 1533, kTelradField3 = 1534;
constexpr int kGrsField = 1477, kDeltaTField = 1478, kEqDelayField = 1565;
constexpr int kDeltaTFormulaTrigger = 1497, kDeltaTFormulaList = 1498;
constexpr int kRaFormatTrigger = 1403, kRaFormatList = 1404;
constexpr int kDecFormatTrigger = 1405, kDecFormatList = 1406;
constexpr int kDistFormatTrigger = 1421, kDistFormatList = 1422;
constexpr int kClearButton = 1354, kSyncButton = 1355, kStopButton = 1358;
constexpr int kSyncCategoryField = 146, kSyncNameField = 139, kSyncProgressField = 147;
constexpr int kCometUrlField = 1349, kAsteroidUrlField = 1350, kIridiumUrlField = 1351,
              kSatelliteUrlField = 1352, kDataUrlField = 1353;
constexpr int kDataServerField = 1347;
// The data server's address may be typed this long, so that a longer text than
// the preferences keep is refused with a message instead of being cut.
constexpr int kTypedAddressSize = 500;
constexpr int kSyncTimerId = 1;
constexpr int kSyncTimerMs = 10;

// ---- synchronisation state (not stored) ---------------------------------------------
extern int imageSyncStopped;    // 1 while stopped
extern int planetSyncIndex;     // next planetNames entry, 0..10; 11 done; 0 = first step of a run
extern int messierSyncIndex;    // next Messier number 1..110; 111 done
extern int moonSyncIndex;       // next Moon feature record
extern int marsSyncIndex;       // next Mars feature record
extern int objectSyncIndex;     // deep-sky records stepped so far
extern int imageSyncRequested;  // page 7/7 starts a run at its first paint
extern const char* const kMarsPicturePrefixes[10];
extern int pref5FirstPaint, pref6FirstPaint, pref7FirstPaint;

// ---- the pages -----------------------------------------------------------------------------
void Pref5Load();
void Pref6Load();
void Pref7Load();
void Pref5Save();
void Pref6Save();
void Pref7Save();
void RegisterPrefPage2Templates();
// Registers pages 5/7 to 7/7 with the switcher (RegisterPrefPageForms does).
void RegisterPrefPage2Forms();

// Why a typed data-server address is refused (the first line of the message),
// or nullptr when it is taken: the empty text (no server) or an http or https
// address (platform::CheckServerAddress) of at most 255 characters.
const char* DataServerAddressProblem(const char* typed);

// Clear (1354), Sync (1355) and Stop (1358) of page 7/7.
void PrefsHandlePictureCommand(int commandId);

// ---- pictures ----------------------------------------------------------------------------------
// Asks page 7/7 to start the synchronisation when it opens.
void RequestImageSync();
// One step of the synchronisation (one picture).
void SyncImages();
// Restarts the counters and deletes the pictures of the seven picture folders.
void ClearPictureFolders();
// Deletes every regular file directly in folder (a real path); subfolders and
// other entries are left alone. Failures are not reported.
void DeleteFolderFiles(const std::string& folder);

