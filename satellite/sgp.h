// The SGP4 propagator (WGS-72 constants), and the older SGP.
//
// Both take the converted element block and a time since the element epoch in
// minutes and write the position (earth radii) and velocity (earth radii per
// minute) into x, y, z of two vectors, in the inertial frame of the element
// sets.
//
// SGP4 is what the program computes every satellite with: an element set
// with a period of 225 minutes or more takes its deep-space terms (the Sun,
// the Moon and, for 12- and 24-hour orbits, resonance with the Earth's
// rotation). SGP is the near-earth model only and refuses such a set
// (kSatDeepSpace). Both refuse any time for which the model has no valid
// answer (mean motion not positive, eccentricity out of range, semi-latus
// rectum negative, satellite below the Earth's surface): a refused
// propagation writes NaN into both vectors and returns the reason. The
// eccentricity after the secular updates is kept at 1e-6 or more.
#pragma once

#include "satellite/tle.h"

SatStatus PropagateSGP(double tsince, SatVector* position, SatVector* velocity,
                       const SatElements* elements);
SatStatus PropagateSGP4(double tsince, SatVector* position, SatVector* velocity,
                        const SatElements* elements);

// Scales a propagated state to km and km/s and sets both magnitudes.
void ConvertSatState(SatVector* position, SatVector* velocity);
