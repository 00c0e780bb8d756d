// The eclipse form, installed at the program's start-up.
#include "eclipse/ui/install.h"

#include "eclipse/ui/eclipse_form.h"

void InstallEclipseUi() { RegisterEclipseForm(); }
