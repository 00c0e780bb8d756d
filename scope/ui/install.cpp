// The telescope's forms, installed at the program's start-up.
#include "scope/ui/install.h"

#include "app/services.h"
#include "scope/ui/nstar_form.h"
#include "scope/ui/polar.h"
#include "scope/ui/scope_control.h"
#include "scope/ui/two_star.h"

void InstallScopeForms() {
  RegisterScopeControlForm();
  RegisterTwoStarForm();
  RegisterNStarForm();
  RegisterPolarForm();
  nstarAddPending = -1;
  polarDate[0] = -10;  // the assistant's date is taken from the clock at its first paint
  // Each run offers the stored alignment once, and starts with no pick pending.
  restoreOfferPending = 1;
  alignPickPending = -1;
  // The home form's first paint offers the last alignment back.
  formServices.offerRestoreAlignment = OfferRestoreAlignment;
}
