// Sun and Moon sample caches for the eclipse computations.
#include "ephem/samplecache.h"

#include <new>

#include "astro/busy.h"
#include "astro/interp.h"
#include "ephem/moon_elp.h"
#include "ephem/sun.h"

SampleCache sunCache;
SampleCache moonCache;

namespace {

constexpr int kSamples = 5;
constexpr double kTwoPi = 6.283185307179586476925;
constexpr double kPi = 3.14159265358979323846;

using SeriesFn = void (*)(double T, double* lon, double* lat, double* dist);

void FreeCache(SampleCache* c) {
  delete[] c->abscissae;
  delete[] c->weights;
  delete[] c->longitude;
  delete[] c->latitude;
  delete[] c->distance;
  c->abscissae = c->weights = c->longitude = c->latitude = c->distance = nullptr;
}

bool Complete(const SampleCache* c) {
  return c->abscissae && c->weights && c->longitude && c->latitude && c->distance;
}

void FillCache(SampleCache* c, SeriesFn series, double T0, double step, double lonOffset) {
  FreeCache(c);
  c->abscissae = new (std::nothrow) double[kSamples]();
  c->weights = new (std::nothrow) double[kSamples]();
  c->longitude = new (std::nothrow) double[kSamples]();
  c->latitude = new (std::nothrow) double[kSamples]();
  c->distance = new (std::nothrow) double[kSamples]();
  if (!Complete(c)) {
    FreeCache(c);
    return;
  }
  for (int k = 0; k < kSamples; ++k) {
    BusyStep();
    c->abscissae[k] = k * step + T0;
    series(c->abscissae[k], &c->longitude[k], &c->latitude[k], &c->distance[k]);
    c->longitude[k] += lonOffset;
    // The series jump by a whole turn once a year (Sun) or a month (Moon);
    // keep the samples continuous so the polynomial does not fit the jump.
    if (k > 0) {
      while (c->longitude[k] - c->longitude[k - 1] > kPi) c->longitude[k] -= kTwoPi;
      while (c->longitude[k] - c->longitude[k - 1] < -kPi) c->longitude[k] += kTwoPi;
    }
  }
  LagrangeWeights(kSamples, c->abscissae, c->weights);
  BusyEnd();
}

void Lookup(const SampleCache* c, double T, double* lon, double* lat, double* dist) {
  if (!Complete(c)) return;
  if (lon) *lon = LagrangeEval(T, kSamples, c->abscissae, c->weights, c->longitude);
  if (lat) *lat = LagrangeEval(T, kSamples, c->abscissae, c->weights, c->latitude);
  if (dist) *dist = LagrangeEval(T, kSamples, c->abscissae, c->weights, c->distance);
}

}  // namespace

void FillSunCache(double T0, double step, double lonOffset) { FillCache(&sunCache, SunPositionVSOP, T0, step, lonOffset); }
void FillMoonCache(double T0, double step, double lonOffset) {
  FillCache(&moonCache, MoonPositionELP, T0, step, lonOffset);
}

void SunFromCache(double T, double* lon, double* lat, double* dist) { Lookup(&sunCache, T, lon, lat, dist); }
void MoonFromCache(double T, double* lon, double* lat, double* dist) { Lookup(&moonCache, T, lon, lat, dist); }

void FreeSunCache() { FreeCache(&sunCache); }
void FreeMoonCache() { FreeCache(&moonCache); }
