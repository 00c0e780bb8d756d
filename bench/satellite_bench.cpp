// Speed of the satellite core: the searches propagate thousands of times.
#include <benchmark/benchmark.h>

#include <vector>

#include "astro/observer.h"
#include "satellite/satpos.h"
#include "satellite/sgp.h"
#include "satellite/tle.h"

namespace {

const char* kLine1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
const char* kLine2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
// Vanguard 1: an eccentric orbit (e = 0.186) that takes more Kepler iterations.
const char* kLine1Vanguard = "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753";
const char* kLine2Vanguard = "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667";

SatElements Elements(const char* line1, const char* line2) {
  SatElements el{};
  ConvertTLELinesToElements(line1, line2, &el);
  return el;
}

SatElements IssElements() { return Elements(kLine1, kLine2); }

Site Observer() {
  Site site;
  site.latitudeDeg = 48.85;
  site.longitudeWestDeg = -2.35;
  site.heightM = 35;
  return site;
}

// Target: 150 ns or less per propagation for both element sets.
void Sgp4Propagations(benchmark::State& state, const SatElements& el) {
  double t = 0.0;
  for (auto _ : state) {
    SatVector p, v;
    PropagateSGP4(t, &p, &v, &el);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(v);
    t += 1.0;
    if (t > 10000.0) t = 0.0;
  }
}

void BM_Sgp4Propagation(benchmark::State& state) { Sgp4Propagations(state, IssElements()); }
BENCHMARK(BM_Sgp4Propagation);

void BM_Sgp4PropagationEccentric(benchmark::State& state) {
  Sgp4Propagations(state, Elements(kLine1Vanguard, kLine2Vanguard));
}
BENCHMARK(BM_Sgp4PropagationEccentric);

// Target: below 1 us per propagation with the deep-space terms, for a GPS
// satellite, a geostationary one (24-hour resonance) and a Molniya orbit
// (12-hour resonance), stepping a minute at a time as the searches do.
void BM_Sgp4PropagationDeepSpace(benchmark::State& state) {
  static const char* const kSets[3][2] = {
      {"1 28129U 03058A   18020.64184242  .00000029  00000-0  00000-0 0  9991",
       "2 28129  52.9743 148.7068 0074409 266.8822  92.2409  2.00570027103223"},
      {"1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
       "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891"},
      {"1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
       "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"}};
  const int which = static_cast<int>(state.range(0));
  Sgp4Propagations(state, Elements(kSets[which][0], kSets[which][1]));
}
BENCHMARK(BM_Sgp4PropagationDeepSpace)->Arg(0)->Arg(1)->Arg(2);

// Target: below 1 us for the look angles of one satellite at one instant.
void BM_LookAngles(benchmark::State& state) {
  const Site site = Observer();
  SatElements el = IssElements();
  double jd = el.epochJd;
  for (auto _ : state) {
    ComputeSatelliteLook(jd, site, &el);
    benchmark::DoNotOptimize(el.elevDeg);
    jd += 1.0 / 1440.0;
    if (jd > el.epochJd + 4.0) jd = el.epochJd;
  }
}
BENCHMARK(BM_LookAngles);

// Target: below 100 ms for a day of one-minute steps for 100 satellites.
void BM_DayOfStepsFor100Satellites(benchmark::State& state) {
  const Site site = Observer();
  std::vector<SatElements> sats(100, IssElements());
  for (auto _ : state) {
    int visible = 0;
    for (size_t i = 0; i < sats.size(); ++i) {
      SatElements& el = sats[i];
      const double start = el.epochJd + 0.013 * static_cast<double>(i);  // spread the orbits
      for (int minute = 0; minute < 1440; ++minute) {
        ComputeSatelliteLook(start + minute / 1440.0, site, &el);
        visible += el.elevDeg >= 0.0;
      }
    }
    benchmark::DoNotOptimize(visible);
  }
  state.SetLabel("144000 look-angle steps");
}
BENCHMARK(BM_DayOfStepsFor100Satellites)->Unit(benchmark::kMillisecond);

}  // namespace
