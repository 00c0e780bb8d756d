// The satellite form, installed at the program's start-up.
#include "satellite/ui/install.h"

void InstallSatelliteUi() {}
