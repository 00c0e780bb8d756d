// Telescope limiting magnitude and the visibility of extended objects by a
// contrast-threshold model. Sizes in arcminutes, surface brightness in
// magnitudes per square arcsecond, apertures and focal lengths in millimetres.
#pragma once

#include "astro/observer.h"

// Limiting magnitude 2.5 log10(D^2) + 3.7 and the magnification of a 7.5 mm
// exit pupil.
void TelescopeLimits(double apertureMm, double* limitingMagnitude, int* magnification);

// Mean surface brightness, log10 of the contrast against the sky, and the
// smaller of the two sizes.
void ObjectSurfaceBrightness(double magnitude, double size1, double size2, double skyBackground,
                             double* surfaceBrightness, double* logContrast, double* smallerSize);

// Threshold contrast (a plain ratio) for an apparent size and a background.
double ContrastThreshold(double apparentSizeArcmin, double background);

// Optimum apparent size in arcminutes for a background, at most 360.
double OptimumApparentSize(double background);

// Best magnification between the lowest and highest, and log10 of the
// threshold contrast at it.
void BestMagnification(double skyBackground, double smallerSize, double apertureMm, int lowestMag, int highestMag,
                       int* bestMag, double* logThreshold);

// Best magnification and visibility margin (log contrast minus log
// threshold; above 0 the object shows). magnification 0 and margin 0.0 when
// the object has no size, when the aperture or focal length is not positive,
// and when it is fainter than the telescope's limiting magnitude.
// The range of magnifications follows the observer's age (options) and the
// site's sky condition.
void ObjectVisibility(double apertureMm, double focalMm, double skyBackground, double magnitude, double size1,
                      double size2, const Site& site, const Options& options, int* magnification, double* margin);
