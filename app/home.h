// The home form (id 1950): the first form of every run and the bottom of the
// form history. 22 picture buttons around the "tonight" panel and three popup
// menus along the bottom open the forms of every part of the program or
// start an object selection that ends on the sky chart. The panel shows the
// local time, UT and local sidereal time, the Sun's rise and set and the
// start of the night, the Moon's rise and set and its illuminated fraction.
//
// The object selections the home buttons and other forms start live here too:
// SelectObjects, SelectVisibleObjects, SelectTonightBest, ReselectObjects.
#pragma once

#include "app/services.h"
#include "platform/win/win.h"

constexpr int kHomeDialogId = 1950;
constexpr int kHomeTimerId = 1001;
constexpr unsigned kHomeTimerMs = 300000;

// Control ids of dialog 1950.
enum HomeCtl : int {
  homeInfo = 5089,
  homeClock = 5146,
  homeSky = 5080,
  homePlanets = 5023,
  homeGalaxies = 5024,
  homeNebulae = 5025,
  homeGlobulars = 5027,
  homeOpenClusters = 5058,
  homeMoon = 5081,
  homeEclipse = 5054,
  homeSatellite = 5028,
  homeComet = 5018,
  homePlanetAssistant = 5050,
  homeMars = 5115,
  homeJupiter = 5051,
  homeSaturn = 5052,
  homeFind = 5059,
  homeLoad = 5049,
  homeUserObjects = 5063,
  homeUserSelection = 5111,
  homeVazevOzerper = 5060,
  homeObserverLog = 5053,
  homeToolsTrigger = 1976,
  homeToolsList = 1977,
  homeScopeTrigger = 1978,
  homeScopeList = 1979,
  homeSettingsTrigger = 1980,
  homeSettingsList = 1981,
};

struct TonightPanelState {
  float moonFraction;        // the Moon's illuminated fraction, then the percentage drawn
  platform::ColorRef backColor;
  platform::ColorRef textColor;
  int displayHeight;
  int displayWidth;
  float siderealHours;       // the last local sidereal time drawn
  int originX;               // left edge of the panel
  int lineY;                 // baseline of the next panel line
};

extern int homeRedrawPending;
extern int alignmentOfferPending;
extern TonightPanelState tonightPanel;

// The texts the last panel drawing put on the screen, in drawing order, each
// with its x and its baseline (screen pixels): what the panel reads.
struct TonightPanelText {
  int x, y;
  char text[64];
};
constexpr int kTonightPanelTextMax = 24;
extern TonightPanelText tonightPanelTexts[kTonightPanelTextMax];
extern int tonightPanelTextCount;

// The help text of the Inf button and the first-run hint (Windows-1252).
extern const char kHomeHelpText[];
extern const char kHomeFirstRunText[];

void HomeFormReleaseControls(platform::HWND form);
void HomeFormInit();
void HomeFormLayout(platform::HWND form, int width, int height);
void RefreshHomeTime();
int HomeFormHandleCommand(int id);
void DrawTonightPanel();
void DrawHomeClock();
// Registers the form and its template 1950 with the switcher (the frame's install does).
void RegisterHomeForm();

void SelectObjects(int kindGroup, int catalog, int kind);
void SelectVisibleObjects(int kindGroup, int catalog, int kind);
// Asks before a list the user changed by hand is replaced: true when the user
// keeps it (answered No); false, without a question, for any other list.
bool KeepUsersList();
void SelectTonightBest();
void ReselectObjects(int kindGroup, int catalog, int kind);

// The "Please wait, selecting" second line of SelectVisibleObjects.
const char* SelectionWaitText(int kindGroup, int catalog);

// (The services of modules built above the frame: app/services.h.)
