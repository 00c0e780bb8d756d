// The N-star working set: adding stars and fitting the pointing correction.

#include "scope/nstar.h"

#include <cmath>
#include <cstdio>

#include "state/alert.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "astro/altaz.h"
#include "astro/sidereal.h"
#include "scope/pointmodel.h"

int nstarSelected = -1;
int nstarDate[6] = {};

AlignStar alignWorkStar1;
AlignStar alignWorkStar2;
char alignTimeText[16] = "00:00:00";

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kTwoPi = 6.283185307179586;
// A candidate this close to a star of the set (degrees) is the same star.
constexpr double kSameRaDeg = 0.5;
constexpr double kSameDecDeg = 1.0;

bool AltAzMount() { return prefs.mountType != 0; }

void ReadClockIntoDate() {
  GetLocalDateTime(&nstarDate[0], &nstarDate[1], &nstarDate[2], &nstarDate[3], &nstarDate[4], &nstarDate[5]);
}

// Right ascension difference in degrees, taken the short way round the circle
// so that places on both sides of 0 h compare as neighbours.
double RaDifference(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  if (d > 180.0) d = 360.0 - d;
  return d;
}

}  // namespace

int NStarModelPosition(AlignStar* star, double* axis1, double* axis2) {
  *axis1 = 0.0;
  *axis2 = 0.0;
  if (prefs.alignMethod == 0) {
    if (!IsAligned()) return 0;
    SkyToScope(star);
    *axis1 = star->modelAxis1 * kRadToDeg;
    *axis2 = star->modelAxis2 * kRadToDeg;
    return 1;
  }
  if (!AltAzMount()) {
    *axis1 = star->ra;
    *axis2 = star->dec;
    return 1;
  }
  const double latitude = currentLocation.latitude;
  *axis1 = AzimuthFromEQ(star->siderealTime, star->ra / 15.0, star->dec, latitude);
  *axis2 = AltitudeFromEQ(star->siderealTime, star->ra / 15.0, star->dec, latitude);
  return 1;
}

int NStarAddStar(AlignStar* candidate, double readAxis1, double readAxis2) {
  if (candidate == nullptr || alignStarListPtr == nullptr) return 0;
  if (alignStarCount < 0) alignStarCount = 0;
  if (alignStarCount >= kAlignStarMax) return 0;
  ReadClockIntoDate();
  for (int i = 0; i < alignStarCount; ++i) {
    const AlignStar& star = alignStarListPtr[i];
    if (RaDifference(star.ra, candidate->ra) < kSameRaDeg && std::fabs(star.dec - candidate->dec) < kSameDecDeg) {
      ShowAlert("There is already a star selected at this position", "");
      return 0;
    }
  }
  const int n = alignStarCount;
  AlignStar entry;
  entry.ra = candidate->ra;
  entry.dec = candidate->dec;
  entry.number = candidate->number;
  entry.catalog = candidate->catalog;
  entry.readAxis1 = readAxis1;
  entry.readAxis2 = readAxis2;
  entry.time = (nstarDate[3] + nstarDate[4] / 60.0 + nstarDate[5] / 3600.0) * 15.0;
  entry.siderealTime = LocalSiderealTime(nstarDate[0], nstarDate[1], nstarDate[2], nstarDate[3], nstarDate[4],
                                         nstarDate[5], currentLocation.longitude, currentLocation.gmtOffset);
  double axis1 = 0.0, axis2 = 0.0;
  if (!NStarModelPosition(&entry, &axis1, &axis2)) {
    ShowAlert("Please do 2 stars alignment first.", "");
    return 0;
  }
  entry.modelAxis1 = entry.corrAxis1 = entry.axis1 = axis1;
  entry.modelAxis2 = entry.corrAxis2 = entry.axis2 = axis2;
  std::snprintf(entry.name, 10, "%.9s", candidate->name);
  alignStarListPtr[n] = entry;
  nstarSelected = n;
  alignStarCount = n + 1;
  return 1;
}

int NStarComputeCorrection(int useModel) {
  if (alignStarListPtr == nullptr) return 0;
  const int count = alignStarCount < kAlignStarMax ? alignStarCount : kAlignStarMax;
  if (prefs.alignMethod == 0 && useModel == 0) {
    if (count < 4) return 0;
    NStarAlign(alignTimeText, &alignWorkStar1, &alignWorkStar2, alignStarListPtr, count);
    for (int i = 0; i < count; ++i) {
      AlignStar& star = alignStarListPtr[i];
      AlignStar copy = star;
      SkyToScope(&copy);
      double a1 = copy.modelAxis1;
      if (AltAzMount()) a1 = kTwoPi - a1;
      double a2 = copy.modelAxis2;
      CorrectMountErrors(&a2, &a1);
      star.corrAxis1 = AltAzMount() ? 360.0 - a1 * kRadToDeg : a1 * kRadToDeg;
      star.corrAxis2 = a2 * kRadToDeg;
    }
    return 1;
  }
  if (count < 1) return 0;
  FitPointingModel(alignStarListPtr, count);
  return 1;
}
