// What the satellite core asks of the program: telling the user that a
// satellite's position is not available. The program installs the entry at
// start-up; while it is empty nothing is said.
#pragma once

#include <string>
#include <vector>

struct SatelliteServices {
  // The satellite's name and the reason, as the two lines of a box.
  void (*sayNotAvailable)(const char* name, const char* reason) = nullptr;
};
extern SatelliteServices satelliteServices;

void ResetSatelliteServices();  // every entry empty again
// Appends "satelliteServices.<entry>" for each empty entry.
void ListEmptySatelliteServices(std::vector<std::string>* out);
