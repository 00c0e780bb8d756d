// Angle and time texts in the user's chosen forms: prefs.raFormat for
// hour-like values, prefs.decFormat for degree-like values, read at every
// call. The printers themselves are in astro/angletext.h.
#pragma once

#include <cstddef>

#include "astro/angletext.h"

// Hours in the raFormat form. A format outside 0..3 prints form 2 and raises
// the alert "HMSToStr Unkown hour format".
char* HMSToStr(char* out, double hours);
char* HMSToStr(char* out, std::size_t outSize, double hours);

// Signed degrees in the decFormat form; a format outside 0..3 prints form 1.
char* DegToStr(char* out, double degrees);
char* DegToStr(char* out, std::size_t outSize, double degrees);

// FixAngle hours in the raFormat form. A format outside 0..3 prints form 2
// and raises "HmsFixToStr Unknown hour format.".
char* HmsFixToStr(char* out, FixAngle hours);
char* HmsFixToStr(char* out, std::size_t outSize, FixAngle hours);

// FixAngle degrees in the decFormat form.
char* DegFixToStr(char* out, FixAngle degrees);
char* DegFixToStr(char* out, std::size_t outSize, FixAngle degrees);
