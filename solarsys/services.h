// What the solar-system pictures need of the drawing layer above them, filled
// by the planet views' install at the program's start-up.
#pragma once

#include "platform/gfx/surface.h"

struct SolarSysServices {
  // Recolours a loaded picture for the night mode in force (maps, Earth halves).
  void (*recolorPicture)(platform::Surface* picture) = nullptr;
};
extern SolarSysServices solarsysServices;

void ResetSolarSysServices();
