// The limiting magnitudes of the object search and the sky chart: the
// naked-eye limit of the site for the observing moment and the telescope's
// limit from its aperture, kept in the selection criteria.
#pragma once

#include "astro/skybright.h"

// Local sidereal time of the criteria's moment, hours.
extern double criteriaLst;
// The sky-brightness model's record of the last computation.
extern SkyBrightnessRecord skyBrightnessRecord;

// Copies the program's date and time (year .. minute) into the criteria,
// computes their sidereal time and the sky brightness, and sets
// nakedEyeLimit (the model's limit, at most 7.0) and telescopeLimit
// (7.5 + 5 log10 of the aperture in whole centimetres, cut to one decimal).
void ComputeLimitingMagnitudes();

// The telescope's limiting magnitude for an aperture in millimetres.
float TelescopeLimitForAperture(int apertureMm);
