// The fixed-point frame of the sky chart: the two Q24 view matrices (of date
// and from J2000) that turn equatorial unit vectors into the horizontal frame,
// the sidereal offset of the inverse mappings, the Q24 latitude and view-angle
// terms, the integer projection of the Sky Map and the Horizon View, and the
// turning of already projected lists when the Sky Map's view angle changes.
#pragma once

#include <cstdint>

#include "astro/fixtrig.h"

// Q24 3 x 3 matrices, rows of three.
extern int32_t chartEqHorMatrix[9];     // H: of date -> horizontal
extern int32_t chartJ2000HorMatrix[9];  // H x P x N: J2000 -> horizontal of date

// The current view matrix with the cached Q24 products M00 M01, M10 M11, M20 M21.
struct ChartViewMatrix {
  int32_t m[9];
  int32_t p0, p1, p2;
};
extern ChartViewMatrix chartViewMatrix;

extern FixAngle chartLstOffset;  // pi - local sidereal time, in [0, 2 pi)
extern int32_t chartSinLatFix, chartCosLatFix;  // Q24, site latitude
extern float chartRotCos, chartRotSin;          // Sky Map view angle
extern int32_t chartRotCosFix, chartRotSinFix;  // the same in Q24

// 64-bit product of two Q24 values shifted right by 24, cut to 32 bits.
inline int32_t Q24Product(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 24);
}

// Builds both matrices for a local date and time at the current location and
// leaves the J2000 matrix current.
void BuildChartMatrices(int year, int month, int day, int hour, int minute, int second);
void UseJ2000Matrix();
void UseDateMatrix();
// Latitude terms from the current location, view-angle terms from degrees.
void SetChartRotationFix(int degrees);
// The Sky Map's and the Horizon View's turn from the catalogs' J2000 places
// to the true equator and equinox of the chart's moment (precession and
// nutation), rebuilt with the chart's sidereal time: a catalog place is then
// drawn where it stands at that moment, next to the planets of date.
extern double chartPrecession[9];       // y-first vectors, as PrecessionNutationMatrix
extern int32_t chartPrecessionFix[9];   // the same in Q24
void SetChartPrecession(int year, int month, int day, int hour, int minute, int second);
// A place of the chart's moment turned back to J2000 (the transpose).
void ChartPlaceToJ2000(double* raHours, double* decDeg);
// Chart-plane pair of a J2000 place: 1, or 0 below the horizon (nothing written).
int ProjectFixed(FixAngle lst, FixAngle ra, FixAngle dec, int32_t* planeY, int32_t* planeX);
// The same for a place of date (a planet, the Moon, the telescope, the grid).
int ProjectFixedOfDate(FixAngle lst, FixAngle ra, FixAngle dec, int32_t* planeY, int32_t* planeX);
// Turns the projected bright stars and selection entries by degrees and maps
// them again to the chart window; empties both hit buffers.
void RotateChartLists(int degrees);
