// The planet views' forms, installed at the program's start-up.
#include "solarsys/ui/install.h"

void InstallSolarSysUi() {}
