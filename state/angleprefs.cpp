// Angle and time texts in the user's chosen forms.
#include "state/angleprefs.h"

#include "state/alert.h"
#include "state/prefs.h"

char* HMSToStr(char* out, std::size_t outSize, double hours) {
  if (HMSToStr(out, outSize, hours, prefs.raFormat) > 0) ShowAlert("HMSToStr Unknown hour format", "");
  return out;
}

// These short forms assume out holds at least kAngleTextSize bytes.
char* HMSToStr(char* out, double hours) { return HMSToStr(out, kAngleTextSize, hours); }

// The printer's result is not looked at here, so an unknown decFormat raises no alert.
char* DegToStr(char* out, std::size_t outSize, double degrees) {
  DegToStr(out, outSize, degrees, prefs.decFormat);
  return out;
}

char* DegToStr(char* out, double degrees) { return DegToStr(out, kAngleTextSize, degrees); }

char* HmsFixToStr(char* out, std::size_t outSize, FixAngle hours) {
  if (HmsFixToStr(out, outSize, hours, prefs.raFormat) > 0) ShowAlert("HmsFixToStr Unknown hour format.", "");
  return out;
}

char* HmsFixToStr(char* out, FixAngle hours) { return HmsFixToStr(out, kAngleTextSize, hours); }

char* DegFixToStr(char* out, std::size_t outSize, FixAngle degrees) {
  DegFixToStr(out, outSize, degrees, prefs.decFormat);
  return out;
}

char* DegFixToStr(char* out, FixAngle degrees) { return DegFixToStr(out, kAngleTextSize, degrees); }
