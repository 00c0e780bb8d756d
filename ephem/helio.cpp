// Ecliptic place by body id.
#include "ephem/helio.h"

#include <cmath>
#include <cstdint>

#include "astro/planets.h"
#include "ephem/moon_elp.h"
#include "ephem/sun.h"

void BodyHeliocentric(BodyId body, double jd, double* longitude, double* latitude, double* radius) {
  constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
  // PlanetHeliocentric index by body id (Mercury .. Neptune); -1 where the
  // planet theory does not serve the body.
  constexpr int kPlanetIndex[10] = {-1, -1, 0, 1, 3, 4, 5, 6, 7, -1};
  const double T = (jd - 2451545.0) / 36525.0;
  if (static_cast<uint32_t>(body) > 9u) return;
  if (body == kBodySun)
    SunPositionVSOP(T, longitude, latitude, radius);
  else if (body == kBodyMoon)
    MoonPositionELP(T, longitude, latitude, radius);
  else if (kPlanetIndex[body] >= 0)
    PlanetHeliocentric(jd, 0.0, kPlanetIndex[body], nullptr, longitude, latitude, radius);
  // Pluto is not computed: its outputs are only converted below.
  *longitude = std::fmod(*longitude * kRadToDeg, 360.0);
  *latitude = std::fmod(*latitude * kRadToDeg, 360.0);
}
