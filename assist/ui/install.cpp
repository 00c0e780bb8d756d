// The observing assistants' forms, installed at the program's start-up.
#include "assist/ui/install.h"

#include "assist/ui/ephemeris_form.h"
#include "assist/ui/objinfo_form.h"
#include "catalog/services.h"

void InstallAssistUi() {
  // The object information and the ephemeris, which the Finder opens too.
  RegisterObjectInfoForm();
  RegisterEphemerisForm();
  selectionServices.openEphemeris = OpenEphemeris;
}
