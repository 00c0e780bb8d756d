// Speed of the Moon: the apparent Moon from the long series (target below
// 20 us a call) and the short series (below 2 us a call).
#include <benchmark/benchmark.h>

#include "state/observer.h"
#include "ephem/bodies.h"
#include "ephem/moon_apparent.h"
#include "ephem/moon_elp.h"
#include "ephem/moon_short.h"

namespace {

// A new T on every call, so that no one-entry cache (nutation) answers.
void BM_MoonApparentPlace(benchmark::State& state) {
  BodyData out{};
  double T = 0.2;
  for (auto _ : state) {
    MoonApparentPlace(&out, T, 4.8934);
    benchmark::DoNotOptimize(out);
    T += 1e-6;
  }
}
BENCHMARK(BM_MoonApparentPlace);

void BM_MoonPositionELP(benchmark::State& state) {
  double T = 0.2, lon = 0, lat = 0, dist = 0;
  for (auto _ : state) {
    MoonPositionELP(T, &lon, &lat, &dist);
    benchmark::DoNotOptimize(lon);
    benchmark::DoNotOptimize(lat);
    benchmark::DoNotOptimize(dist);
    T += 1e-6;
  }
}
BENCHMARK(BM_MoonPositionELP);

void BM_MoonEclipticAU(benchmark::State& state) {
  double T = 0.2, lon = 0, lat = 0, dist = 0;
  for (auto _ : state) {
    MoonEclipticAU(T, &lon, &lat, &dist);
    benchmark::DoNotOptimize(lon);
    benchmark::DoNotOptimize(lat);
    benchmark::DoNotOptimize(dist);
    T += 1e-6;
  }
}
BENCHMARK(BM_MoonEclipticAU);

void BM_ComputeMoonPosition(benchmark::State& state) {
  double ra = 0, dec = 0;
  int minute = 0;
  for (auto _ : state) {
    ComputeMoonPosition(&ra, &dec, 2025, 6, 15, 21, minute, 0);
    benchmark::DoNotOptimize(ra);
    benchmark::DoNotOptimize(dec);
    minute = (minute + 1) % 60;
  }
}
BENCHMARK(BM_ComputeMoonPosition);

}  // namespace
