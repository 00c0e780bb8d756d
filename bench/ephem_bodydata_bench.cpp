// The body data service at random dates (1950-2050) and random places, as the
// chart and the forms ask it: new instants every call, so no one-entry cache
// (nutation, the Earth of the pipelines) answers. Targets: the Moon 5 us or
// less, a planet 4 us or less, the Sun 3 us or less. Arg: correctionMode
// (0 from the Earth's centre, 2 from the observer).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/base/globals.h"
#include "app/base/observer.h"
#include "app/base/prefs.h"
#include "astro/planets.h"
#include "astro/precnut.h"
#include "astro/statevec.h"
#include "ephem/bodydata.h"
#include "ephem/moon_elp.h"
#include "ephem/sun.h"

namespace {

struct Case {
  int year, month, day, hour, minute, second;
  float latitude, longitude;
  int16_t height;
  int16_t gmtOffset;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = [] {
    std::mt19937 rng(20240510);
    std::uniform_int_distribution<int> year(1950, 2050), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59),
        second(0, 59), height(0, 3000), zone(-12, 12);
    std::uniform_real_distribution<float> lat(-66.0f, 66.0f), lon(-180.0f, 180.0f);
    std::vector<Case> v(4096);
    for (Case& c : v)
      c = {year(rng), month(rng),   day(rng),   hour(rng), minute(rng), second(rng), lat(rng), lon(rng),
           static_cast<int16_t>(height(rng)), static_cast<int16_t>(zone(rng) * 60)};
    return v;
  }();
  return cases;
}

void RunBody(benchmark::State& state, BodyId body) {
  curYear = 2024;
  prefs.correctionMode = static_cast<int>(state.range(0));
  const std::vector<Case>& cases = Cases();
  BodyData d{};
  size_t i = 0;
  for (auto _ : state) {
    const Case& c = cases[i];
    SetLocationLatitude(c.latitude);
    currentLocation.longitude = c.longitude;
    currentLocation.height = c.height;
    currentLocation.gmtOffset = c.gmtOffset;
    GetBodyData(&d, body, c.year, c.month, c.day, c.hour, c.minute, c.second);
    benchmark::DoNotOptimize(d);
    i = (i + 1) % cases.size();
  }
}

void BM_BodyDataRandomMoon(benchmark::State& state) { RunBody(state, kBodyMoon); }
BENCHMARK(BM_BodyDataRandomMoon)->Arg(0)->Arg(2);

void BM_BodyDataRandomMars(benchmark::State& state) { RunBody(state, kBodyMars); }
BENCHMARK(BM_BodyDataRandomMars)->Arg(0)->Arg(2);

void BM_BodyDataRandomJupiter(benchmark::State& state) { RunBody(state, kBodyJupiter); }
BENCHMARK(BM_BodyDataRandomJupiter)->Arg(2);

void BM_BodyDataRandomSun(benchmark::State& state) { RunBody(state, kBodySun); }
BENCHMARK(BM_BodyDataRandomSun)->Arg(0)->Arg(2);


// The parts, at random instants 1950-2050, to show where a place's time goes.
const std::vector<double>& Centuries() {
  static const std::vector<double> v = [] {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> T(-0.5, 0.5);
    std::vector<double> out(4096);
    for (double& t : out) t = T(rng);
    return out;
  }();
  return v;
}

void BM_PartNutationSeries(benchmark::State& state) {
  const std::vector<double>& T = Centuries();
  size_t i = 0;
  double dPsi, dEps;
  for (auto _ : state) {
    NutationSeries(T[i], &dPsi, &dEps);
    benchmark::DoNotOptimize(dPsi);
    i = (i + 1) % T.size();
  }
}
BENCHMARK(BM_PartNutationSeries);

void BM_PartMoonPositionELP(benchmark::State& state) {
  const std::vector<double>& T = Centuries();
  size_t i = 0;
  double lon, lat, dist;
  for (auto _ : state) {
    MoonPositionELP(T[i], &lon, &lat, &dist);
    benchmark::DoNotOptimize(lon);
    i = (i + 1) % T.size();
  }
}
BENCHMARK(BM_PartMoonPositionELP);

void BM_PartSunPositionVSOP(benchmark::State& state) {
  const std::vector<double>& T = Centuries();
  size_t i = 0;
  double lon, lat, dist;
  for (auto _ : state) {
    SunPositionVSOP(T[i], &lon, &lat, &dist);
    benchmark::DoNotOptimize(lon);
    i = (i + 1) % T.size();
  }
}
BENCHMARK(BM_PartSunPositionVSOP);

// The Earth of the pipelines (solar series at three instants) and Mars.
void BM_PartEarthState(benchmark::State& state) {
  const std::vector<double>& T = Centuries();
  size_t i = 0;
  double p[3], v[3];
  for (auto _ : state) {
    PlanetStateVector(2451545.0 + T[i] * 36525.0, 3, 1, p, v);
    benchmark::DoNotOptimize(p);
    i = (i + 1) % T.size();
  }
}
BENCHMARK(BM_PartEarthState);

void BM_PartPlanetHeliocentric(benchmark::State& state) {
  const std::vector<double>& T = Centuries();
  size_t i = 0;
  double pv[6];
  for (auto _ : state) {
    PlanetHeliocentric(2451545.0 + T[i] * 36525.0, 0.0, 3, pv, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(pv);
    i = (i + 1) % T.size();
  }
}
BENCHMARK(BM_PartPlanetHeliocentric);

}  // namespace
