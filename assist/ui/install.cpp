// The observing assistants' forms, installed at the program's start-up.
#include "assist/ui/install.h"

#include "app/services.h"
#include "assist/camera.h"
#include "assist/ui/camera_form.h"
#include "assist/ui/ccd_form.h"
#include "assist/ui/checklist_form.h"
#include "assist/ui/compass_form.h"
#include "assist/ui/daynight_form.h"
#include "assist/ui/ephemeris_form.h"
#include "assist/ui/objinfo_form.h"
#include "assist/ui/obslog_form.h"
#include "assist/ui/orbit_form.h"
#include "assist/ui/orbit_update.h"
#include "catalog/services.h"
#include "solarsys/ui/planetassist_form.h"

void InstallAssistUi() {
  // The object information and the ephemeris, which the Finder opens too.
  RegisterObjectInfoForm();
  RegisterEphemerisForm();
  selectionServices.openEphemeris = OpenEphemeris;
  // The orbit assistant, and the comet update the home form's sync runs.
  RegisterOrbitAssistantForm();
  formServices.updateComets = [](int mode) { UpdateComets(mode); };
  // The observer log and the camera control.
  InstallObserverLog();
  InstallCameraControl();
  // The day and night map.
  RegisterDayNightForm();
  // The three checklist pages.
  RegisterChecklistForms();
  // The CCD field-of-view assistant.
  RegisterCcdAssistantForm();
  // The compass chart, also the chart's compass button.
  RegisterCompassChartForm();
  // The compass draws in the planet assistant's offscreen picture and lets it
  // go when it closes.
  SetCompassSharedOffscreenRelease(FreePlanetOffscreen);
  // The camera log's record buffer, freed at the program's stop.
  formServices.cameraLogFree = CameraLogFree;
}
