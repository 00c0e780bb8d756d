// noctivane: planetarium and telescope control.
//
//   noctivane [--home DIR] [--headless] [--screenshot FILE] [--dpi N] [--version]
//
// The program folder (databases, user lists, pictures) is DIR, else
// $NOCTIVANE_HOME, else $XDG_DATA_HOME/noctivane. The desktop window is the
// default front end; --headless runs the start-up and the first form without a
// display and stops again, --screenshot writes that first form as PNG (it
// implies --headless), --dpi sets the display's dots per inch (the screen is
// 240 x 320 at 96 dpi and grows with it, in the window as headless).
//
// A start that fails says why (in a box, else on standard error) and ends
// with 1. NOCTIVANE_FAULT=window makes the main window's creation fail, to try
// that path.
#include "main/program.h"

#include <cstdio>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/services.h"
#include "app/startup.h"
#include "astro/busy.h"
#include "catalog/services.h"
#include "assist/ui/install.h"
#include "catalog/ui/install.h"
#include "catalog/ui/pictures.h"
#include "chart/chartform.h"
#include "chart/services.h"
#include "eclipse/ui/install.h"
#include "platform/fs/fs.h"
#include "satellite/services.h"
#include "satellite/ui/install.h"
#include "platform/win/headless.h"
#include "platform/win/sdl_front.h"
#include "scope/dispatch.h"
#include "scope/ui/install.h"
#include "solarsys/services.h"
#include "solarsys/ui/install.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: noctivane [--home DIR] [--headless] [--screenshot FILE] [--dpi N] [--version]\n");
}

platform::DisplayMetrics DisplayAt(int dpi) {
  platform::DisplayMetrics display;
  display.width = 240 * dpi / 96;
  display.height = 320 * dpi / 96;
  display.dpiX = display.dpiY = dpi;
  return display;
}

int RunHeadless(const std::string& screenshot, int dpi) {
  platform::HeadlessOptions options;
  options.manualClock = false;
  options.display = DisplayAt(dpi);
  platform::HeadlessStart(options);
  int code = 0;
  if (!HeadlessProgramStart()) {
    code = InitInstanceFailure() == 1 ? 0 : 1;  // "already running" is said by the start itself
  } else {
    if (!screenshot.empty() && !platform::WriteScreenshot(screenshot)) {
      std::fprintf(stderr, "noctivane: cannot write %s\n", screenshot.c_str());
      code = 1;
    }
    if (!HeadlessProgramStop()) code = 1;
  }
  platform::HeadlessStop();
  return code;
}

}  // namespace

// Each module installs the services it gives the layers below it.
void InstallModuleHooks() {
  InstallFrame();
  InstallChart();
  InstallCatalogUi();
  InstallScopeForms();
  InstallAssistUi();
  InstallSolarSysUi();
  InstallEclipseUi();
  InstallSatelliteUi();
  // The Mars feature pictures open in the catalog's picture view.
  solarsysServices.showMarsPicture = [](const char* key) { return ShowObjectImage(key, 0, 0, 160, 160, 1, 3, 0); };
}

void ResetAllServices() {
  ResetScopeFrameServices();
  ResetSelectionServices();
  ResetChartServices();
  ResetFormServices();
  ResetChartFormServices();
  ResetBusyServices();
  ResetSatelliteServices();
  ResetSolarSysServices();
}

std::vector<std::string> EmptyServices() {
  std::vector<std::string> empty;
  ListEmptyScopeFrameServices(&empty);
  ListEmptySelectionServices(&empty);
  ListEmptyChartServices(&empty);
  ListEmptyFormServices(&empty);
  ListEmptyChartFormServices(&empty);
  ListEmptyBusyServices(&empty);
  ListEmptySatelliteServices(&empty);
  ListEmptySolarSysServices(&empty);
  return empty;
}

int NoctivaneMain(int argc, char** argv) {
  InstallModuleHooks();
  // The self-check of the start-up: the services no module installed (the
  // forms still to come), listed for developers who ask for it.
  if (std::getenv("NOCTIVANE_LIST_SERVICES") != nullptr)
    for (const std::string& entry : EmptyServices()) std::fprintf(stderr, "noctivane: no service %s\n", entry.c_str());
  const char* fault = std::getenv("NOCTIVANE_FAULT");
  SetStartupWindowFailure(fault != nullptr && std::strcmp(fault, "window") == 0);
  if (!platform::ProgramFolderFromArgs(&argc, argv)) {
    std::fprintf(stderr, "noctivane: --home needs a folder\n");
    return 2;
  }
  bool headless = false;
  std::string screenshot;
  int dpi = 96;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("noctivane %s\n", NOCT_VERSION);
      return 0;
    } else if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
      headless = true;
    } else if (std::strcmp(argv[i], "--dpi") == 0 && i + 1 < argc) {
      dpi = std::atoi(argv[++i]);
      if (dpi < 48 || dpi > 480) {
        std::fprintf(stderr, "noctivane: --dpi takes 48 to 480\n");
        return 2;
      }
    } else {
      Usage();
      return 2;
    }
  }
  if (headless) return RunHeadless(screenshot, dpi);

  platform::SetDisplayMetrics(DisplayAt(dpi));
  // SdlFrontStart prints the one line that says why there is no window.
  if (!platform::SdlFrontStart()) return 1;
  const int code = WinMain(platform::SW_SHOW);
  platform::SdlFrontStop();
  return code;
}
