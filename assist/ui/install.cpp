// The observing assistants' forms, installed at the program's start-up.
#include "assist/ui/install.h"

#include "app/services.h"
#include "assist/ui/orbit_form.h"
#include "assist/ui/orbit_update.h"

void InstallAssistUi() {
  // The orbit assistant, and the comet update the home form's sync runs.
  RegisterOrbitAssistantForm();
  formServices.updateComets = [](int mode) { UpdateComets(mode); };
}
