// Telescope limiting magnitude and object visibility.
#include "astro/visibility.h"

#include <cmath>


namespace {
const double kThresholdAngles[7] = {-0.2255, 0.5563, 0.9859, 1.2601, 1.7419, 2.0828, 2.5563};

// log10 of the threshold contrast, by background 4..27 and apparent size.
const double kContrastThreshold[24][7] = {
    {-0.376911, -1.806444, -2.336825, -2.460093, -2.546943, -2.560968, -2.565971},
    {-0.331451, -1.774717, -2.333688, -2.460781, -2.546521, -2.560729, -2.565756},
    {-0.268183, -1.734482, -2.331011, -2.460521, -2.546681, -2.560819, -2.565837},
    {-0.198177, -1.685101, -2.313951, -2.457228, -2.548051, -2.561529, -2.56646},
    {-0.123815, -1.625192, -2.279119, -2.446245, -2.546321, -2.55969, -2.56457},
    {-0.042444, -1.552937, -2.229734, -2.421422, -2.534318, -2.55013, -2.555202},
    {0.049842, -1.465538, -2.165945, -2.376266, -2.504717, -2.526875, -2.533309},
    {0.159558, -1.358054, -2.081004, -2.303572, -2.449928, -2.482261, -2.49371},
    {0.293354, -1.22564, -1.967364, -2.196521, -2.363052, -2.40917, -2.431807},
    {0.455739, -1.067267, -1.818647, -2.053094, -2.24449, -2.308296, -2.349087},
    {0.64999, -0.884068, -1.629165, -1.874059, -2.098851, -2.184839, -2.250534},
    {0.880777, -0.668706, -1.39667, -1.661059, -1.92837, -2.041067, -2.137519},
    {1.15584, -0.395243, -1.126426, -1.417576, -1.729969, -1.872722, -2.003406},
    {1.482228, -0.041944, -0.824314, -1.147481, -1.502126, -1.676828, -1.842016},
    {1.855923, 0.345791, -0.492425, -0.856105, -1.266128, -1.472054, -1.662449},
    {2.266949, 0.696, -0.131546, -0.550963, -1.056193, -1.28921, -1.482659},
    {2.676, 1.088, 0.206, -0.321, -0.88, -1.137, -1.362},
    {2.776553, 1.206474, 0.346695, -0.13774, -0.736142, -0.9964, -1.2439},
    {2.930431, 1.382138, 0.535251, 0.032813, -0.560534, -0.8606, -1.1187},
    {3.163406, 1.610655, 0.770789, 0.253144, -0.3895, -0.703, -0.968133},
    {3.464285, 1.903381, 1.033812, 0.494252, -0.203342, -0.525901, -0.8288},
    {3.821092, 2.256431, 1.326535, 0.760529, 0.0172, -0.2992, -0.6394},
    {4.221, 2.632, 1.699, 1.132, 0.286, -0.051, -0.408},
    {4.61, 3.066, 2.132, 1.585, 0.652, 0.241, -0.121},
};

// (background, log10 of the optimum apparent size in arcminutes)
const double kOptimumSize[18][2] = {
    {4, 0.97},   {9, 1.01},   {11, 1.04},  {13, 1.07},  {14, 1.11},  {15, 1.14},
    {16, 1.2},   {17, 1.26},  {18, 1.36},  {19, 1.49},  {20, 1.62},  {21, 1.71},
    {22, 1.79},  {23, 1.83},  {24, 1.86},  {25, 1.9},   {26, 1.96},  {27, 2.07},
};

// The best-magnification iteration shrinks its error by a factor of at most
// 0.65 per round; the bound only guards values that are not numbers.
constexpr int kMagnificationRounds = 200;

double Clamp37(double y) {
  if (y < -37.0) return -37.0;
  if (y > 37.0) return 37.0;
  return y;
}

// A value read across one row of the threshold table at a = log10(size).
double RowValue(const double* row, double a) {
  if (a <= kThresholdAngles[0]) return row[0];
  if (a >= kThresholdAngles[6]) {
    return row[6] + (a - kThresholdAngles[6]) * (row[6] - row[5]) / (kThresholdAngles[6] - kThresholdAngles[5]);
  }
  int j = 0;
  while (j < 5 && !(kThresholdAngles[j] < a && a <= kThresholdAngles[j + 1])) ++j;
  return row[j] + (a - kThresholdAngles[j]) * (row[j + 1] - row[j]) / (kThresholdAngles[j + 1] - kThresholdAngles[j]);
}
}  // namespace

void TelescopeLimits(double apertureMm, double* limitingMagnitude, int* magnification) {
  *limitingMagnitude = 2.5 * std::log10(apertureMm * apertureMm) + 3.7;
  *magnification = static_cast<int>(apertureMm * 0.03937007874015748 * 3.375 + 0.5);
}

void ObjectSurfaceBrightness(double magnitude, double size1, double size2, double skyBackground,
                             double* surfaceBrightness, double* logContrast, double* smallerSize) {
  const double S = magnitude + 2.5 * std::log10(2827.0 * size1 * size2);
  *surfaceBrightness = S;
  *logContrast = -0.4 * (S - skyBackground);
  *smallerSize = size1 < size2 ? size1 : size2;
}

double ContrastThreshold(double apparentSizeArcmin, double background) {
  // Backgrounds far outside the table only select its end rows.
  const double bgClamped = background < 0.0 ? 0.0 : (background > 100.0 ? 100.0 : background);
  const int whole = static_cast<int>(bgClamped);
  int k = whole - 4;
  if (k < 0) k = 0;
  if (k > 22) k = 22;
  const double a = std::log10(apparentSizeArcmin);
  const double vk = RowValue(kContrastThreshold[k], a);
  const double vk1 = RowValue(kContrastThreshold[k + 1], a);
  double y;
  if (background < 4.0) {
    y = vk;
  } else if (background >= 27.0) {
    y = vk1 + (background - 27.0) * (vk1 - vk);
  } else {
    y = vk + (background - whole) * (vk1 - vk);
  }
  return std::pow(10.0, Clamp37(y));
}

double OptimumApparentSize(double background) {
  double y;
  if (background <= 4.0) {
    y = 0.97;
  } else if (background >= 27.0) {
    y = 1.96 + (background - 26.0) * (2.07 - 1.96) / (27.0 - 26.0);
  } else {
    int i = 0;
    while (i < 16 && !(kOptimumSize[i][0] < background && background <= kOptimumSize[i + 1][0])) ++i;
    y = kOptimumSize[i][1] + (background - kOptimumSize[i][0]) * (kOptimumSize[i + 1][1] - kOptimumSize[i][1]) /
                                 (kOptimumSize[i + 1][0] - kOptimumSize[i][0]);
  }
  double r = std::pow(10.0, Clamp37(y));
  if (r > 360.0) r = 360.0;
  return r;
}

void BestMagnification(double skyBackground, double smallerSize, double apertureMm, int lowestMag, int highestMag,
                       int* bestMag, double* logThreshold) {
  const double X = 1.5 / (0.11155460629921259 * apertureMm);
  const double Y = 1.5 / smallerSize;
  const double lowest = lowestMag;
  double m = 100.0, mNext = m, be = skyBackground;
  for (int round = 0; round < kMagnificationRounds; ++round) {
    be = skyBackground + 5.0 * std::log10(X * m);
    mNext = Y * OptimumApparentSize(be);
    if (mNext < lowest) mNext = lowest;
    if (mNext - m > 0.1 || mNext - m < -0.1) {
      m = mNext;
    } else {
      break;
    }
  }
  // Clamped while still a double: a tiny size asks for a magnification no
  // int holds (and NaN for a size of 0), and the highest is its answer.
  const double rounded = mNext + 0.5;
  int best = highestMag;
  if (rounded < lowestMag) {
    best = lowestMag;
  } else if (rounded < highestMag) {
    best = static_cast<int>(rounded);
  }
  *bestMag = best;
  *logThreshold = std::log10(ContrastThreshold(best * smallerSize, be));
}

void ObjectVisibility(double apertureMm, double focalMm, double skyBackground, double magnitude, double size1,
                      double size2, const Site& site, const Options& options, int* magnification, double* margin) {
  *magnification = 0;
  *margin = 0.0;
  if (!(size1 > 0.0)) return;
  if (!(apertureMm > 0.0) || !(focalMm > 0.0)) return;  // no telescope to judge with
  if (size2 <= 0.0) size2 = size1;
  double limitingMagnitude;
  int maxMag;
  TelescopeLimits(apertureMm, &limitingMagnitude, &maxMag);

  const double ratio = focalMm / apertureMm;
  const int age = options.observerAge;
  const double pupil = age <= 1 ? 6.0 : (age <= 3 ? 5.0 : 4.0);
  int longest = static_cast<int>(ratio * pupil);
  if (longest > 50) longest = 50;
  if (longest < 1) longest = 1;  // focal ratios below 1/6 would make it 0
  const int focal = static_cast<int>(focalMm);
  const int lowest = focal / longest;
  const int sky = site.skyCondition;
  int shortest = (sky == 0 || sky == 1) ? static_cast<int>(ratio * 1.5) : static_cast<int>(ratio);
  if (shortest < 1) shortest = 1;
  const int highest = focal / shortest;

  if (limitingMagnitude < magnitude) return;  // fainter than the telescope shows: margin stays 0.0

  double sb, logContrast, smaller;
  ObjectSurfaceBrightness(magnitude, size1, size2, skyBackground, &sb, &logContrast, &smaller);
  int best;
  double logThreshold;
  BestMagnification(skyBackground, smaller, apertureMm, lowest, highest, &best, &logThreshold);
  *magnification = best;
  *margin = logContrast - logThreshold;
}
