// What the solar-system pictures need of the drawing layer above them, filled
// by the planet views' install at the program's start-up.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/surface.h"

struct SolarSysServices {
  // Recolours a loaded picture for the night mode in force (maps, Earth halves).
  void (*recolorPicture)(platform::Surface* picture) = nullptr;
  // Shows a Mars feature's picture ("mars\<key>.jpg") full screen until a
  // tap: the catalog's picture view.
  int (*showMarsPicture)(const char* key) = nullptr;
  // Jupiter with its Galilean moons drawn across width from top for a local
  // date and time (the planet view's drawing; outputs may be null).
  void (*drawJupiterMoons)(int width, int top, int year, int month, int day, int hour, int minute, double outX[4],
                           double outY[4], int codes[4], int draw, int flipX, int flipY) = nullptr;
  // Saturn with its rings and five moons drawn in {x, y, w, h} for a local
  // date and time in the planet view's colours, rebuilt for the night mode in
  // force (the planet view's drawing and its modes; outputs may be null).
  void (*drawSaturnMoons)(int year, int month, int day, int hour, int minute, int x, int y, int w, int h,
                          double outX[5], double outY[5], int codes[5], int mode, int flipX, int flipY) = nullptr;
};
extern SolarSysServices solarsysServices;

void ResetSolarSysServices();  // every entry empty again
// Appends "solarsysServices.<entry>" for each empty entry.
void ListEmptySolarSysServices(std::vector<std::string>* out);
