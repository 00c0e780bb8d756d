// The N-star pointing correction: adding reference stars to the working set
// (alignStarListPtr, alignStarCount in scope/align.h) and fitting the
// correction from them, either the mount-error terms of the program's own
// 2-star alignment or the pointing model of the External alignment.
//
// For each star the set keeps where it is in the sky (its apparent place when
// it was added), where the telescope's axes pointed when it was centred
// (readAxis1/2) and where the current model puts it (modelAxis1/2, with a
// copy in axis1/2 and the corrected place in corrAxis1/2), all in degrees.
// First axis and second axis are right ascension and declination on an
// equatorial mount (prefs.mountType 0), azimuth and altitude otherwise.
#pragma once

#include "scope/align.h"

// Index of the selected star of the set; -1 at start.
extern int nstarSelected;
// Device clock of the last add: year, month, day, hour, minute, second.
extern int nstarDate[6];

// The two stars and the reference time of the program's own 2-star
// alignment, as the 2-star alignment form edits them; the mount-error fit
// solves the alignment again from them.
extern AlignStar alignWorkStar1;
extern AlignStar alignWorkStar2;
extern char alignTimeText[16];

// Adds a star at the end of the working set with the telescope reading
// (readAxis1, readAxis2, degrees). The candidate gives ra, dec (degrees),
// number, catalog and name (cut to 9 characters). Refused (0) when the set
// is full (silently), when a star of the set lies within 0.5 deg in right
// ascension and 1 deg in declination ("There is already a star selected at
// this position"), and with the program's own alignment method while no
// 2-star alignment exists ("Please do 2 stars alignment first."). 1 when added;
// the new star is then the selected one.
int NStarAddStar(AlignStar* candidate, double readAxis1, double readAxis2);

// Fits the correction from the working set. With the program's own
// alignment method and useModel 0: the mount-error terms (NStarAlign, at
// least 4 stars) and every star's corrAxis1/2 recomputed through them. Else
// (External method, or useModel 1): the pointing model (FitPointingModel, at
// least 1 star). 1 when computed, 0 with too few stars.
int NStarComputeCorrection(int useModel);

// The model position of a star (time, ra, dec and siderealTime set) in
// degrees, as the current alignment method and mount give it. 0 with the
// program's own method while no 2-star alignment exists (outputs 0), else 1.
int NStarModelPosition(AlignStar* star, double* axis1, double* axis2);
