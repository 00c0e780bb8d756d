#include "astro/busy.h"

BusyServices busyServices;

void ResetBusyServices() { busyServices = BusyServices{}; }

void ListEmptyBusyServices(std::vector<std::string>* out) {
  // An entry added to the table and not below fails here.
  static_assert(sizeof(BusyServices) == 2 * sizeof(void (*)()), "list every entry of BusyServices");
  if (!busyServices.step) out->push_back("busyServices.step");
  if (!busyServices.end) out->push_back("busyServices.end");
}

void BusyStep() {
  if (busyServices.step) busyServices.step();
}

void BusyEnd() {
  if (busyServices.end) busyServices.end();
}
