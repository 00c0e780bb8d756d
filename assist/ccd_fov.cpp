// The field of view of a camera sensor.
#include "assist/ccd_fov.h"

#include <cmath>

// Rows follow the popup order. Sizes are mm times 100 and pixels micrometres times 100, so the
// Canon row's 2220 is a 22.20 mm wide sensor.
const CcdCamera ccdCameraTable[kCcdCameraCount] = {
    {"User Data", 0, 0, 0, 0},
    {"Canon 350D", 2220, 1480, 642, 642},
    {"ToUCam Pro", 460, 397, 560, 560},
    {"SBIG ST-4", 260, 260, 1375, 1600},
    {"SBIG ST-5C", 320, 240, 1000, 1000},
    {"SBIG ST-6B", 860, 650, 2300, 2700},
    {"SBIG ST-7,7E,XE", 690, 460, 900, 900},
    {"SBIG ST-8,8E,XE", 1380, 920, 900, 900},
    {"SBIG ST-9E,XE", 1020, 1020, 2000, 2000},
    {"SBIG ST-10E,XE", 1490, 1000, 680, 680},
    {"SBIG ST-1001E", 2460, 2460, 2400, 2400},
    {"SBIG ST-2000XM", 1180, 890, 740, 740},
    {"StarLight MX5", 490, 260, 980, 1260},
    {"StarLight HX5", 490, 260, 740, 740},
    {"StarLight MX916", 870, 670, 2320, 2240},
};

namespace {
constexpr double kDeg = 57.29577951308232;
// A pixel of p (micrometres times 100) at f mm subtends about 2.06·p/f arc seconds, floored to
// hundredths. For example, 642 at 1000 mm gives 1.32252, shown as 1.32.
double PixelAngle(int pixel, int focalMm) { return std::floor(pixel * 2.06 / focalMm * 100.0) * 0.01; }
}  // namespace

CcdFov ComputeCcdField(int width, int height, int pixelWidth, int pixelHeight, int focalMm) {
  CcdFov r{};
  const double f = focalMm;
  // width·0.005 is half the sensor in mm. For example, 2220 at 1000 mm gives 2·atan(0.0111) ≈
  // 1.27°.
  r.width = 2 * std::atan(width * 0.005 / f) * kDeg;
  r.height = 2 * std::atan(height * 0.005 / f) * kDeg;
  r.diagonal = 2 * std::atan(0.5 * std::hypot(width * 0.01, height * 0.01) / f) * kDeg;
  r.pixelWidth = PixelAngle(pixelWidth, focalMm);
  r.pixelHeight = PixelAngle(pixelHeight, focalMm);
  return r;
}

int CcdHundredths(double value) {
  const double v = value * 100.0;
  // The 1e-6 nudge away from zero keeps 10.05·100 = 1004.99999… from truncating to 1004.
  return static_cast<int>(std::trunc(v + (v < 0 ? -1e-6 : 1e-6)));
}
