#include "satellite/services.h"

SatelliteServices satelliteServices;

void ResetSatelliteServices() { satelliteServices = SatelliteServices{}; }

void ListEmptySatelliteServices(std::vector<std::string>* out) {
  if (!satelliteServices.sayNotAvailable) out->push_back("satelliteServices.sayNotAvailable");
}
