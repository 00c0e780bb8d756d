/*
 * Puts the telescope's globals back to the values a new process starts with: alignment, pointing
 * model, encoder box, form settings and mount drivers. Without it, one test's alignment or driver
 * state would carry into the next. It only assigns values, except for one call to TakeStartedGoto.
 */
#include "tests/support/telescope_state.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "scope/align.h"
#include "scope/dispatch.h"
#include "scope/encoder.h"
#include "scope/lx200.h"
#include "scope/nexstar.h"
#include "scope/nstar.h"
#include "scope/pointmodel.h"
#include "scope/serial.h"
#include "scope/siderealtech.h"
#include "scope/takahashi.h"
#include "scope/ui/nstar_form.h"
#include "scope/ui/polar.h"
#include "scope/ui/scope_control.h"
#include "scope/ui/two_star.h"

void ResetTelescopeState() {
  // alignMatrix is a 3x3 array, so its nine doubles are zeroed through a pointer to the first
  // element.
  std::fill(&alignMatrix[0][0], &alignMatrix[0][0] + 9, 0.0);
  alignValid = 0;
  std::fill(std::begin(mountErrors), std::end(mountErrors), 0.0);
  axis1ZeroOffset = axis2ZeroOffset = 0.0;
  alignRefTime = 0.0;
  alignSiderealRate = kAlignSiderealRate;
  platformOffset = 0.0;
  platformMode = 0;
  std::fill(std::begin(pointingModelCoef), std::end(pointingModelCoef), 0.0);
  pointingModelTerms = 7;
  nstarSelected = -1;
  std::fill(std::begin(nstarDate), std::end(nstarDate), 0);
  alignWorkStar1 = alignWorkStar2 = AlignStar{};
  // snprintf with sizeof keeps the text inside the buffer and cuts it if the buffer is shorter.
  std::snprintf(alignTimeText, sizeof alignTimeText, "00:00:00");
  encoderOpen = encoderReady = 0;
  encoderSyncAlt = encoderSyncAz = 0;
  encoderTargetRa = 0.0;
  // The target declination is set to kEncoderNoTarget rather than 0, marking that no target is
  // chosen.
  encoderTargetDec = kEncoderNoTarget;
  encoderSimSpeed = 0.0;
  encoderSimStepAz = encoderSimStepAlt = encoderSimCountAz = encoderSimCountAlt = 0;
  encoderRefreshMs = 600;
  encoderRefreshIndex = 0;
  scopeSpeed = 0;
  scopeChartZoom = 6;
  padFromKey = 0;
  nstarLeftScaleIndex = nstarRightScaleIndex = 0;
  nstarAddPending = -1;
  polarDate[0] = -10;
  polarDate[1] = polarDate[2] = 1;
  polarDate[3] = polarDate[4] = polarDate[5] = 0;
  polarDateByHand = 0;
  polarMethod = 0;
  alignPickFields[0] = alignPickFields[1] = 0;
  alignPickPending = -1;
  restoreOfferPending = 1;
  TakeStartedGoto();  // a GoTo's slew no form took
  // The drives: no emulated mount, nothing read from a controller yet.
  emulationMode = 0;
  meadeHighPrecision = 0;
  meadeEmulated = MeadeEmulatedMount{};
  nexstarRate = 9;
  siderealTechAltRes = siderealTechAzRes = 0;
  takahashiLst = 0;
  takahashiInitDone = takahashiPierSide = 0;
  // The zenith answer starts at -1, not 0, like the other pending markers above.
  takahashiZenithAnswer = -1;
  takahashiSlowSet = 0;
  takahashiSettleMaxQueries = 120;
  takahashiSettleMaxMs = 60000;
}
