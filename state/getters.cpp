// Preference getters.
#include "state/getters.h"

#include "state/prefs.h"
#include "astro/skybright.h"

int GetSkyConditionValue() { return SkyConditionValue(currentLocation.siteCondition); }

int GetApertureMm() {
  // Row for row the Diameter list of preference page 2/7; 19 and more is
  // the aperture typed under "Other".
  static const int kApertures[19] = {50,  60,  70,  80,  90,  100, 125, 150, 166, 180,
                                     203, 235, 254, 280, 368, 457, 558, 635, 762};
  const int d = prefs.scopeDiameter;
  if (d < 19) return kApertures[d < 0 ? 0 : d];
  return d;
}

int GetFocalLengthMm() {
  const int r = prefs.scopeFRatio;
  const int aperture = GetApertureMm();
  if (r < 12) return aperture * ((r < 0 ? 0 : r) + 4);
  return static_cast<int>(static_cast<long long>(aperture) * r / 10);
}
