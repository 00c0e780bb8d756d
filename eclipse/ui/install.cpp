// The eclipse form, installed at the program's start-up.
#include "eclipse/ui/install.h"

void InstallEclipseUi() {}
