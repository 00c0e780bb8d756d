// Eclipse list, Besselian polynomials and the local eclipse search.
#include <benchmark/benchmark.h>

#include "eclipse/besselian.h"
#include "eclipse/eclipselist.h"
#include "eclipse/shadow.h"
#include "ephem/eclipsectx.h"
#include "ephem/samplecache.h"

namespace {

// Target: under 1 ms.
void BM_EclipseList12(benchmark::State& state) {
  EclipseRecord* list = nullptr;
  for (auto _ : state) benchmark::DoNotOptimize(BuildEclipseList(&list, 12, 2024, 1, 1, 0.0));
  FreeEclipseList(&list);
}
BENCHMARK(BM_EclipseList12);

// Target: under 5 ms.
void BM_BesselianPolynomials(benchmark::State& state) {
  BesselianPolynomialSet set{};
  for (auto _ : state) benchmark::DoNotOptimize(BesselianPolynomials(&set, 2024, 4, 8, 18));
}
BENCHMARK(BM_BesselianPolynomials);

// Target: under 2 ms, with the Sun and Moon caches of the eclipse filled as
// the eclipse form fills them (fast mode).
void BM_LocalEclipseSearch(benchmark::State& state) {
  const double T0 = (2460409.5 - 2451545.0) / 36525.0 + 14.0 / 876600.0;
  const double step = 2.0 / 876600.0;  // two hours in centuries
  FillSunCache(T0, step, 0.0);
  FillMoonCache(T0, step, 0.0);
  EclipseResetContext(1);
  EclipseShadowResult r{};
  for (auto _ : state) {
    FindLocalEclipse(&r, 2024, 4, 8, 18, 30, 32.78, 96.80);
    benchmark::DoNotOptimize(r.greatestTime);
  }
  FreeSunCache();
  FreeMoonCache();
  EclipseResetContext(0);
}
BENCHMARK(BM_LocalEclipseSearch);

void BM_LocalEclipseSearchLongSeries(benchmark::State& state) {
  EclipseResetContext(0);
  EclipseShadowResult r{};
  for (auto _ : state) {
    FindLocalEclipse(&r, 2024, 4, 8, 18, 30, 32.78, 96.80);
    benchmark::DoNotOptimize(r.greatestTime);
  }
}
BENCHMARK(BM_LocalEclipseSearchLongSeries);

}  // namespace
