// Speed of the apparent place service, the constellation lookup and the rise,
// transit and set search.
#include <benchmark/benchmark.h>

#include "state/moment.h"
#include "state/globals.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/altaz.h"
#include "astro/constellation.h"
#include "astro/riseset.h"

namespace {

void SetSite() {
  SetLocationLatitude(48.85f);
  currentLocation.longitude = -2.35f;
  currentLocation.gmtOffset = 60;
  currentLocation.height = 35;
  currentLocation.temperature = 10;
  currentLocation.pressure = 1010;
  SetProgramMoment(2024, 3, 20, 22, 30, 0);
}

// Target: below 2 us per star (topocentric place with refraction).
void BM_ApparentAltAzStar(benchmark::State& state) {
  SetSite();
  double ra = 5.919529, dec = 7.407064;  // Betelgeuse
  double raOut, decOut, alt, az;
  for (auto _ : state) {
    ApparentAltAz(ra, dec, &raOut, &decOut, &alt, &az, 3, 2025, 1, 20, 22, 15, 0);
    benchmark::DoNotOptimize(alt);
    benchmark::DoNotOptimize(az);
  }
}
BENCHMARK(BM_ApparentAltAzStar);

// Target: below 2 us per lookup.
void BM_GetConstellation(benchmark::State& state) {
  double ra = 0.0;
  for (auto _ : state) {
    ra += 0.37;
    if (ra >= 24.0) ra -= 24.0;
    benchmark::DoNotOptimize(GetConstellation(ra, -62.5 + ra, 2451545.0));
  }
}
BENCHMARK(BM_GetConstellation);

// Target: below 20 us for a star.
void BM_RiseTransitSetStar(benchmark::State& state) {
  SetSite();
  double rise, transit, set;
  for (auto _ : state) {
    RiseTransitSet(2025, 1, 20, 0, 0, 0, 5.919529, 7.407064, 5.919529, 7.407064, 5.919529, 7.407064, -0.5667, &rise,
                   &transit, &set);
    benchmark::DoNotOptimize(transit);
  }
}
BENCHMARK(BM_RiseTransitSetStar);

}  // namespace
