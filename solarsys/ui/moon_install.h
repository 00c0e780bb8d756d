// The Moon assistant and the Moon map, with what they free at the program's stop.
#pragma once

void InstallMoonUi();
