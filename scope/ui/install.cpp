// The telescope's forms, installed at the program's start-up.
#include "scope/ui/install.h"

#include "scope/ui/scope_control.h"

void InstallScopeForms() {
  RegisterScopeControlForm();
}
