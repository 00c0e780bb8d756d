/*
 * Registers the Moon assistant and Moon map forms, and hands the feature list and feature index
 * freeing functions to formServices.
 */
#include "solarsys/ui/moon_install.h"

#include "app/services.h"
#include "solarsys/moon_features.h"
#include "solarsys/ui/moon_assistant.h"
#include "solarsys/ui/moon_map.h"

void InstallMoonUi() {
  RegisterMoonAssistantForm();
  RegisterMoonMapForm();
  formServices.freeMoonFeatureList = FreeMoonFeatureList;
  formServices.freeMoonFeatureIndex = [] { FreeMoonFeatureIndex(); };
}
