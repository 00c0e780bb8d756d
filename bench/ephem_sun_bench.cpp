// The body data service and the Sun. Target: GetBodyData for a planet under
// 10 microseconds.
#include <benchmark/benchmark.h>

#include "state/moment.h"
#include "state/globals.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "ephem/bodydata.h"
#include "ephem/sun.h"

namespace {

void Setup(int mode) {
  currentLocation.latitude = 45.0f;
  currentLocation.longitude = -7.5f;
  currentLocation.gmtOffset = 60;
  prefs.correctionMode = mode;
}

// A new instant on every call, so the Earth cache of the pipelines never
// helps.
void BM_GetBodyDataPlanet(benchmark::State& state) {
  Setup(static_cast<int>(state.range(0)));
  BodyData d{};
  int minute = 0;
  for (auto _ : state) {
    GetBodyData(&d, kBodyMars, 2024, 5, 10, 22, minute, 0);
    minute = (minute + 1) % 60;
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_GetBodyDataPlanet)->Arg(0)->Arg(2);

// All planets for one instant, as the chart asks for them.
void BM_GetBodyDataAllPlanets(benchmark::State& state) {
  Setup(0);
  BodyData d{};
  int minute = 0;
  for (auto _ : state) {
    for (BodyId id = kBodyMercury; id <= kBodyNeptune; ++id) GetBodyData(&d, id, 2024, 5, 10, 22, minute, 0);
    minute = (minute + 1) % 60;
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_GetBodyDataAllPlanets);

void BM_GetBodyDataSun(benchmark::State& state) {
  Setup(0);
  BodyData d{};
  int minute = 0;
  for (auto _ : state) {
    GetBodyData(&d, kBodySun, 2024, 5, 10, 22, minute, 0);
    minute = (minute + 1) % 60;
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_GetBodyDataSun);

void BM_SunPositionVSOP(benchmark::State& state) {
  double T = 0.24, lon, lat, dist;
  for (auto _ : state) {
    SunPositionVSOP(T, &lon, &lat, &dist);
    T += 1e-7;
    benchmark::DoNotOptimize(lon);
  }
}
BENCHMARK(BM_SunPositionVSOP);

void BM_ComputeSunPosition(benchmark::State& state) {
  Setup(0);
  double ra, dec;
  int minute = 0;
  for (auto _ : state) {
    ComputeSunPosition(&ra, &dec, 2024, 5, 10, 22, minute, 0);
    minute = (minute + 1) % 60;
    benchmark::DoNotOptimize(ra);
  }
}
BENCHMARK(BM_ComputeSunPosition);

}  // namespace
