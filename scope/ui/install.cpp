// The telescope's forms, installed at the program's start-up.
#include "scope/ui/install.h"

void InstallScopeForms() {}
