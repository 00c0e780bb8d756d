#include "satellite/services.h"

SatelliteServices satelliteServices;

void ResetSatelliteServices() { satelliteServices = SatelliteServices{}; }

void ListEmptySatelliteServices(std::vector<std::string>* out) {
  // An entry added to the table and not below fails here.
  static_assert(sizeof(SatelliteServices) == sizeof(void (*)()), "list every entry of SatelliteServices");
  if (!satelliteServices.sayNotAvailable) out->push_back("satelliteServices.sayNotAvailable");
}
