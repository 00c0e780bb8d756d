// The seven preference pages "Preference 1/7" .. "Preference 7/7": what they
// share (page set-up, page buttons, title tap, information buttons, the common
// command handler) and pages 1/7 to 4/7. Pages 5/7 to 7/7 and the picture
// synchronisation are in app/prefpages2.h.
//
// Each page is a form of its own: its load function fills the controls from
// `prefs` at the first paint, its save function writes them back and stores
// the block with SavePrefs. Leaving a page through a page button or the title
// saves it; closing it any other way does not.
#pragma once

#include "app/forms.h"
#include "app/services.h"
#include "platform/win/dialog.h"
#include "platform/win/win.h"

// ---- command and control ids shared by the pages -------------------------------
constexpr int kPrefPageButtonFirst = 1359;  // "1" .. "7": 1359 .. 1365
constexpr int kPrefPageButtonLast = 1365;
constexpr int kPrefInfoBitmap = 5076;

constexpr int kPref1OkCmd = 1425;
constexpr int kPref2OkCmd = 1447;
constexpr int kPref3OkCmd = 1463;
constexpr int kPref4OkCmd = 1621;
constexpr int kPref5OkCmd = 1479;
constexpr int kPref6OkCmd = 1340;
constexpr int kPref7OkCmd = 1356;
constexpr int kPrefDriveChosenCmd = 1410;
constexpr int kPrefClearCmd = 1354;
constexpr int kPrefSyncCmd = 1355;
constexpr int kPrefStopCmd = 1358;

// Page 1/7 controls.
constexpr int kDriveTrigger = 1409, kDriveList = 1410;
constexpr int kConnectionTrigger = 1396, kConnectionList = 1397;
constexpr int kEncoderLabel = 1427, kEncoderAzLabel = 1495, kEncoderAltLabel = 1496;
constexpr int kEncoderAzField = 1419, kEncoderAltField = 1420;
constexpr int kScopePortTrigger = 1407, kScopePortList = 1408;
constexpr int kGpsPortTrigger = 1401, kGpsPortList = 1402;
constexpr int kCameraPortTrigger = 1428, kCameraPortList = 1429;
constexpr int kCorrectionTrigger = 1413, kCorrectionList = 1414;
constexpr int kAlignTrigger = 1415, kAlignList = 1416;
constexpr int kHorizonTrigger = 1417, kHorizonList = 1418;

// Page 2/7 controls.
constexpr int kExperienceTrigger = 1431, kExperienceList = 1432;
constexpr int kAgeTrigger = 1433, kAgeList = 1434;
constexpr int kVisionTrigger = 1435, kVisionList = 1436;
constexpr int kDiameterTrigger = 1437, kDiameterList = 1438, kDiameterField = 1535;
constexpr int kFRatioTrigger = 1439, kFRatioList = 1440, kFRatioField = 1536;
constexpr int kMountTrigger = 1411, kMountList = 1412;
constexpr int kMaxItemsTrigger = 1441, kMaxItemsList = 1442;
constexpr int kTimeUpdateTrigger = 1443, kTimeUpdateList = 1444;
constexpr int kNightTrigger = 1445, kNightList = 1446;

// Page 3/7 controls.
constexpr int kStarColorTrigger = 1451, kStarColorList = 1452;
constexpr int kBackgroundTrigger = 1453, kBackgroundList = 1454;
constexpr int kLineColorTrigger = 1455, kLineColorList = 1456;
constexpr int kStarsTrigger = 1457, kStarsList = 1458;
constexpr int kCardCatalogTrigger = 1472, kCardCatalogList = 1473;
constexpr int kConstLinesTrigger = 1464, kConstLinesList = 1465;
constexpr int kEyepieceTrigger = 1467, kEyepieceList = 1468;
constexpr int kChartTypeTrigger = 1480, kChartTypeList = 1481;
constexpr int kFontSizeTrigger = 1474, kFontSizeList = 1475;
constexpr int kTimeStepTrigger = 1459, kTimeStepList = 1460;
constexpr int kCursorTrigger = 1398, kCursorList = 1399;

// Page 4/7: the star popups of zoom levels 5..9 and the object and view
// popups of levels 0..9 (trigger ids; each list id is trigger + 1).
extern const int kZoomStarTriggers[5];
extern const int kZoomObjectTriggers[10];
extern const int kZoomViewTriggers[10];
constexpr int kViewIconBase = 1682;
constexpr int kViewIconNightBase = 2008;

// ---- program-wide state -----------------------------------------------------------
// The save function of the page whose load function ran last (null at start).
extern void (*prefsPageSaveFn)();
extern int pref1FirstPaint, pref2FirstPaint, pref3FirstPaint, pref4FirstPaint;

// Every page-3 save recomputes the chart colours through chartServices.setColours;
// a background change frees the star sprites and a chart type or star catalog
// change restarts the chart clock through its freeStarSprites and updateClock
// (app/services.h).

// ---- the pages ------------------------------------------------------------------------
void Pref1Load();
void Pref2Load();
void Pref3Load();
void Pref4Load();
void Pref1Save();
void Pref2Save();
int Pref3Save();  // -> 1
void Pref4Save();

// Steps 1 to 4 of the set-up of page 1/7 (title, buttons, lists, labels).
void Pref1Init(platform::HWND form);

// The command handler shared by the seven pages: page buttons, the Ok
// commands, the drive choice of page 1/7, information buttons, and Clear,
// Sync and Stop of page 7/7.
void PrefsHandleCommand(int commandId);

// The stop's take-over of the open page: its values go into the preferences
// as when the page is left (nothing is written; the stop saves once). Nothing
// when no page is open.
void TakeOverOpenPrefPage();

// Registers the seven pages and their templates with the switcher (the
// frame's install does; idempotent).
void RegisterPrefPageForms();

// ---- shared by both halves of the pages (internal) -----------------------------------
// What one page adds to its form: its Ok command, information buttons, its
// own controls and the buttons that move with the screen's shape. Every page
// is a form (FormDesc) made by PrefPageForm, which gives it the functions the
// pages share: the set-up of the title, information and page buttons, the
// layout, the commands and the release of the tracked controls.
struct PrefPageDesc {
  int okCommand;
  int infoButtons[3];
  int infoCount;
  void (*setup)(platform::HWND form);  // page-specific lists, labels and headings
  int shortScreenShift;  // pages 4/7 and 5/7: a short screen lifts the bottom row by 20
  int pageButtonsOnly;   // page 7/7 moves only its page buttons
  int okId, prevId, nextId;
};
// The page's form: form holds its id, title, first-paint flag, load (draw)
// and its own messages and label taps; the rest is the pages' common part.
FormDesc PrefPageForm(const PrefPageDesc& page, FormDesc form);
// Control set-up that the page's release function undoes.
void PrefInitPopup(platform::HWND form, int triggerId, int listId, const char* const* rows, int count,
                   int visibleRows = -1);
void PrefInitLabel(platform::HWND form, int id);
void PrefInitFontLabel(platform::HWND form, int id);
void PrefInitButton(platform::HWND form, int id, int bitmapId, int style);
// Shows the seven page buttons.
void ShowPageButtons();
// The selected row of a list of the active form (-1 without selection).
int PrefRow(int listId);
