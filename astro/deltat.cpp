// Delta T from the historical table, the observed yearly values and, outside
// them, polynomials that join the tabulated values without a jump.
#include "astro/deltat.h"

#include <cstdint>

#include "astro/calendar.h"

namespace {

// Delta T in tenths of a second at the start of every second year 1620..2012
// (Meeus, table 10.A, continued with observed values).
const int16_t kDeltaTTable[197] = {
    1210, 1120, 1030, 950, 880, 820, 770, 720, 680, 630,   // 1620
    600,  560,  530,  510, 480, 460, 440, 420, 400, 380,   // 1640
    350,  330,  310,  290, 260, 240, 220, 200, 180, 160,   // 1660
    140,  120,  110,  100, 90,  80,  70,  70,  70,  70,    // 1680
    70,   70,   80,   80,  90,  90,  90,  90,  90,  100,   // 1700
    100,  100,  100,  100, 100, 100, 100, 110, 110, 110,   // 1720
    110,  110,  120,  120, 120, 120, 130, 130, 130, 140,   // 1740
    140,  140,  140,  150, 150, 150, 150, 150, 160, 160,   // 1760
    160,  160,  160,  160, 160, 160, 150, 150, 140, 130,   // 1780
    131,  125,  122,  120, 120, 120, 120, 120, 120, 119,   // 1800
    116,  110,  102,  92,  82,  71,  62,  56,  54,  53,    // 1820
    54,   56,   59,   62,  65,  68,  71,  73,  75,  76,    // 1840
    77,   73,   62,   52,  27,  14,  -12, -28, -38, -48,   // 1860
    -55,  -53,  -56,  -57, -59, -60, -63, -65, -62, -47,   // 1880
    -28,  -1,   26,   53,  77,  104, 133, 160, 182, 202,   // 1900
    212,  224,  235,  238, 243, 240, 239, 239, 237, 240,   // 1920
    243,  253,  262,  273, 282, 291, 300, 307, 314, 322,   // 1940
    331,  340,  350,  365, 383, 402, 422, 445, 465, 485,   // 1960
    505,  522,  538,  549, 558, 569, 583, 600, 616, 630,   // 1980
    638,  643,  648,  649, 655, 661, 667,                  // 2000
};

// Observed Delta T (TT - UT1) in seconds at 1 January 0 h UTC of 2013..2025,
// from the IERS series of UT1 - UTC and the leap-second list.
constexpr int kObservedFirstYear = 2013;
constexpr int kObservedLastYear = 2025;
constexpr double kObserved[kObservedLastYear - kObservedFirstYear + 1] = {
    66.9069, 67.2811, 67.6439, 68.1025, 68.5927, 68.9676, 69.2202,
    69.3611, 69.3594, 69.2945, 69.2038, 69.1752, 69.1377,
};

// Beyond the observations: the Espenak-Meeus expressions (2005-2050,
// 2050-2150, then the long-term parabola of Morrison and Stephenson), each
// shifted by a constant so that it starts where the previous piece ends.
constexpr double Forecast2005(double y) {
  double t = y - 2000.0;
  return 62.92 + 0.32217 * t + 0.005589 * t * t;
}
constexpr double LongTerm(double y) {
  double u = (y - 1820.0) * 0.01;
  return -20.0 + 32.0 * u * u;
}
constexpr double Forecast2050(double y) { return LongTerm(y) - 0.5628 * (2150.0 - y); }

constexpr double kLastObserved = kObservedLastYear;
constexpr double kOffset2005 = kObserved[kObservedLastYear - kObservedFirstYear] - Forecast2005(kLastObserved);
constexpr double kOffset2050 = Forecast2005(2050.0) + kOffset2005 - Forecast2050(2050.0);
constexpr double kOffsetLong = Forecast2050(2150.0) + kOffset2050 - LongTerm(2150.0);

// Tabulated value at decimal year y, 1620 <= y <= 2012.
double FromTable(double y) {
  int i = static_cast<int>((y - 1620.0) * 0.5);
  if (i >= 196) return kDeltaTTable[196] * 0.1;
  double p = y * 0.5 - i - 810.0;
  return (kDeltaTTable[i] + (kDeltaTTable[i + 1] - kDeltaTTable[i]) * p) * 0.1;
}

// Observed value at decimal year y, 2012 < y <= 2025, linear between the
// yearly values; the piece up to 2013 starts from the table's last entry.
double FromObserved(double y) {
  int i = static_cast<int>(y);  // the year whose value starts the step
  if (i >= kObservedLastYear) return kObserved[kObservedLastYear - kObservedFirstYear];
  double a = i < kObservedFirstYear ? kDeltaTTable[196] * 0.1 : kObserved[i - kObservedFirstYear];
  double b = kObserved[i + 1 - kObservedFirstYear];
  return a + (b - a) * (y - i);
}

}  // namespace

double DeltaT(int year, int month, int day, const Options& options) {
  if (options.userDeltaTYear != 0 && year == options.userDeltaTYear) return options.userDeltaT;
  return DeltaT(year, month, day);
}

double DeltaT(int year, int month, int day) {
  double y = DateToYearFraction(year, month, day, 0, 0, 0);
  double t = (y - 2000.0) * 0.01;

  if (y < 948.0) {
    double u = (y - 1820.0) * 0.01;
    return 31.0 * u * u;
  }
  if (y < 1620.0) return 22.5 * t * t + 67.5 * t + 50.6;
  if (y <= 2012.0) return FromTable(y);
  if (y <= kLastObserved) return FromObserved(y);
  if (y < 2050.0) return Forecast2005(y) + kOffset2005;
  if (y < 2150.0) return Forecast2050(y) + kOffset2050;
  return LongTerm(y) + kOffsetLong;
}
