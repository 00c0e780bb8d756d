// The observing assistants' forms, installed at the program's start-up.
#include "assist/ui/install.h"

void InstallAssistUi() {}
