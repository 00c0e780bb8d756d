// The SGP and SGP4 propagators (near-earth models, WGS-72 constants).
//
// Both take the converted element block and a time since the element epoch in
// minutes and write the position (earth radii) and velocity (earth radii per
// minute) into x, y, z of two vectors, in the inertial frame of the element
// sets.
//
// Only the near-earth models are here: an element set with a period of 225
// minutes or more is refused (kSatDeepSpace), and so is any time for which
// the model has no valid answer (mean motion not positive, eccentricity out
// of range, semi-latus rectum negative, satellite below the Earth's surface).
// A refused propagation writes NaN into both vectors and returns the reason.
// The eccentricity after the secular updates is kept at 1e-6 or more.
#pragma once

#include "satellite/tle.h"

SatStatus PropagateSGP(double tsince, SatVector* position, SatVector* velocity,
                       const SatElements* elements);
SatStatus PropagateSGP4(double tsince, SatVector* position, SatVector* velocity,
                        const SatElements* elements);

// Scales a propagated state to km and km/s and sets both magnitudes.
void ConvertSatState(SatVector* position, SatVector* velocity);
