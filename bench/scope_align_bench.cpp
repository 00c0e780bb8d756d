// Speed of the alignment conversions and of the pointing-model fit.
#include <benchmark/benchmark.h>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/align.h"
#include "scope/pointmodel.h"

namespace {

void AlignOnTwoStars() {
  SetDefaultPrefs();
  prefs.mountType = 1;
  AlignStar s1, s2;
  s1.ra = 80, s1.dec = 45, s1.time = 302, s1.axis1 = 130, s1.axis2 = 40;
  s2.ra = 200, s2.dec = 10, s2.time = 305, s2.axis1 = 250, s2.axis2 = 15;
  TwoStarAlign("20:00:00", &s1, &s2);
}

void BM_SkyToScope(benchmark::State& state) {
  AlignOnTwoStars();
  AlignStar star;
  star.ra = 140, star.dec = 30, star.time = 310;
  for (auto _ : state) {
    star.time += 1e-6;
    SkyToScope(&star);
    benchmark::DoNotOptimize(star.modelAxis1);
  }
}
BENCHMARK(BM_SkyToScope);

void BM_ScopeToSky(benchmark::State& state) {
  AlignOnTwoStars();
  double ra = 0, dec = 0, axis1 = 120;
  for (auto _ : state) {
    axis1 += 1e-6;
    ScopeToSky(310, axis1, 35, &ra, &dec);
    benchmark::DoNotOptimize(ra);
  }
}
BENCHMARK(BM_ScopeToSky);

// Twenty stars on an alt-az mount, the full seven-term fit.
void BM_FitPointingModel20(benchmark::State& state) {
  SetDefaultPrefs();
  prefs.mountType = 1;
  platform::SetBoxEcho(false);
  AlignStar base[20];
  for (int i = 0; i < 20; i++) {
    base[i].axis1 = 18.0 * i + 3;
    base[i].axis2 = 15.0 + (i * 37) % 60;
    base[i].readAxis1 = base[i].axis1 + 0.2 + 0.01 * i;
    base[i].readAxis2 = base[i].axis2 - 0.1 + 0.005 * (i % 7);
  }
  for (auto _ : state) {
    AlignStar stars[20];
    for (int i = 0; i < 20; i++) stars[i] = base[i];
    pointingModelTerms = 7;
    benchmark::DoNotOptimize(FitPointingModel(stars, 20));
  }
}
BENCHMARK(BM_FitPointingModel20);

}  // namespace
