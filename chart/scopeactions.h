// Telescope actions on the chart's current object: GoTo and adding it to the
// N-star pointing alignment.
#pragma once

#include "catalog/records.h"
#include "scope/align.h"

extern AlignStar chartAlignStar;

void GotoChartObject(const ObjectRecord* object);
// Adds the current entry to the N-star set (NStarAddStar) with the reading
// of the telescope, or its computed place without a drive, and refits the
// pointing model (NStarComputeCorrection(1)).
void AddChartObjectToNStar();
