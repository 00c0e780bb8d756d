// The planet views' forms, installed at the program's start-up.
#pragma once

void InstallSolarSysUi();
