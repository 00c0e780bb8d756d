// The busy indicator of long computations: the computing layers report each
// step of long work and its end through this services table, which the
// program installs at start-up (the wait cursor). Empty entries do nothing.
#pragma once

#include <string>
#include <vector>

struct BusyServices {
  void (*step)() = nullptr;  // one more step of long work
  void (*end)() = nullptr;   // the long work is over, however many steps it took
};
extern BusyServices busyServices;

void ResetBusyServices();  // every entry empty again
// Appends "busyServices.<entry>" for each empty entry.
void ListEmptyBusyServices(std::vector<std::string>* out);

// Calls the entry when installed.
void BusyStep();
void BusyEnd();
