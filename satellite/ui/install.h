// The satellite form, installed at the program's start-up.
#pragma once

void InstallSatelliteUi();
