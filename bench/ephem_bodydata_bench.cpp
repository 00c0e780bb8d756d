// The body data service at random dates (1950-2050) and random places, as the
// chart and the forms ask it: new instants every call, so no one-entry cache
// (nutation, the Earth of the pipelines) answers. Targets: the Moon 5 us or
// less, a planet 4 us or less, the Sun 3 us or less. Arg: correctionMode
// (0 from the Earth's centre, 2 from the observer).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/base/globals.h"
#include "app/base/prefs.h"
#include "ephem/bodydata.h"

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

}  // namespace
