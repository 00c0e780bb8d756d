// The body data service (ephem/bodydata.h) at random dates (1950-2050) and
// random places, as the chart and the forms ask it: new instants every call,
// so no one-entry cache (nutation, the Earth of the pipelines) answers. The
// sites and instants are made before the timing; each call is the service
// itself. Targets: the Moon 5 us or less, a planet 4 us or less, the Sun 3 us
// or less. Arg: correctionMode (0 from the Earth's centre, 2 from the
// observer).
//
// BM_BodyPlaceRandomMoon/2 is the topocentric Moon's place alone, what a
// peer library's equatorial place gives: bench/peer/moon_place.js times
// astronomy-engine on the same cases (the same generator); target at most
// half of its time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "astro/observer.h"
#include "astro/planets.h"
#include "astro/precnut.h"
#include "astro/statevec.h"
#include "ephem/bodydata.h"
#include "ephem/moon_elp.h"
#include "ephem/sun.h"

namespace {

struct Case {
  Site site;
  Instant instant;
};

// A 32-bit linear congruential generator that bench/peer/moon_place.js
// repeats step for step, so both measure the same dates and places.
struct Lcg {
  uint32_t state = 20240510u;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;  // 24 bits
  }
  int Int(int low, int high) { return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1)); }
  double Real(double low, double high) { return low + (high - low) * (Next() / 16777216.0); }
};

// Local date and time, latitude, longitude (east positive, as the peer takes
// it), height and zone, in this order from the generator.
std::vector<Case> MakeCases(const Options& options) {
  Lcg rng;
  std::vector<Case> cases(4096);
  for (Case& c : cases) {
    const int year = rng.Int(1950, 2050), month = rng.Int(1, 12), day = rng.Int(1, 28), hour = rng.Int(0, 23),
              minute = rng.Int(0, 59), second = rng.Int(0, 59);
    c.site.latitudeDeg = rng.Real(-66.0, 66.0);
    c.site.longitudeWestDeg = -rng.Real(-180.0, 180.0);
    c.site.heightM = rng.Int(0, 3000);
    c.site.zoneMinutes = rng.Int(-12, 12) * 60;
    c.instant = LocalInstant(c.site, year, month, day, hour, minute, second, options);
  }
  return cases;
}

void RunBody(benchmark::State& state, BodyId body, bool placeOnly = false) {
  Options options;
  options.correctionMode = static_cast<int>(state.range(0));
  const std::vector<Case> cases = MakeCases(options);
  BodyData d{};
  size_t i = 0;
  for (auto _ : state) {
    const Case& c = cases[i];
    if (placeOnly)
      GetBodyPlace(&d, body, c.site, c.instant, options);
    else
      GetBodyData(&d, body, c.site, c.instant, options);
    benchmark::DoNotOptimize(d);
    i = (i + 1) % cases.size();
  }
}

void BM_BodyDataRandomMoon(benchmark::State& state) { RunBody(state, kBodyMoon); }
BENCHMARK(BM_BodyDataRandomMoon)->Arg(0)->Arg(2);

void BM_BodyPlaceRandomMoon(benchmark::State& state) { RunBody(state, kBodyMoon, true); }
BENCHMARK(BM_BodyPlaceRandomMoon)->Arg(2);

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
