// The planet views' forms, installed at the program's start-up.
#include "solarsys/ui/install.h"

#include "solarsys/ui/moon_install.h"

void InstallSolarSysUi() {
  InstallMoonUi();
}
