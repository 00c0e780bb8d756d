// The observing assistants' forms, installed at the program's start-up.
#include "assist/ui/install.h"

#include "assist/ui/camera_form.h"
#include "assist/ui/obslog_form.h"

void InstallAssistUi() {
  InstallObserverLog();
  InstallCameraControl();
}
