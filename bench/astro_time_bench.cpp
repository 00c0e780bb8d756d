// Speed of the time conversions and angle texts that lists and charts call
// for every row and every redraw.
#include <benchmark/benchmark.h>

#include "state/angleprefs.h"
#include "state/prefs.h"
#include "astro/calendar.h"
#include "astro/sidereal.h"

namespace {

// A new instant every pass, so the sidereal-time cache never hits (target < 100 ns).
void BM_DateTimeToJDAndLocalSiderealTime(benchmark::State& state) {
  int second = 0;
  for (auto _ : state) {
    second = (second + 1) % 60;
    double jd = DateTimeToJD(2026, 3, 14, 21, 30, second, 60);
    double lst = LocalSiderealTime(2026, 3, 14, 21, 30, second, -7.45, 60);
    benchmark::DoNotOptimize(jd);
    benchmark::DoNotOptimize(lst);
  }
}
BENCHMARK(BM_DateTimeToJDAndLocalSiderealTime);

// The same instant again: what a list of objects costs after its first row.
void BM_LocalSiderealTimeCached(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LocalSiderealTime(2026, 3, 14, 21, 30, 0, -7.45, 60));
}
BENCHMARK(BM_LocalSiderealTimeCached);

// Printers in each form (target < 300 ns).
void BM_HMSToStr(benchmark::State& state) {
  prefs.raFormat = static_cast<int>(state.range(0));
  char out[kAngleTextSize];
  double h = 0.0;
  for (auto _ : state) {
    h += 0.0137;
    if (h > 24.0) h -= 24.0;
    benchmark::DoNotOptimize(HMSToStr(out, h));
  }
}
BENCHMARK(BM_HMSToStr)->DenseRange(0, 3);

void BM_DegToStr(benchmark::State& state) {
  prefs.decFormat = static_cast<int>(state.range(0));
  char out[kAngleTextSize];
  double d = -90.0;
  for (auto _ : state) {
    d += 0.0137;
    if (d > 90.0) d -= 180.0;
    benchmark::DoNotOptimize(DegToStr(out, d));
  }
}
BENCHMARK(BM_DegToStr)->DenseRange(0, 3);

}  // namespace
