// The field of view of a camera sensor behind a telescope, and the table of
// cameras the CCD assistant offers.
#pragma once

constexpr int kCcdCameraCount = 15;

struct CcdCamera {
  const char* name;
  int width, height;             // sensor, mm x 100
  int pixelWidth, pixelHeight;   // micrometres x 100
};
// Row 0 is "User Data", whose values are the entered ones.
extern const CcdCamera ccdCameraTable[kCcdCameraCount];

// The sensor's view at a focal length in mm (above 0): along the width and
// the height and across the diagonal in degrees, one pixel's angle along the
// width and the height in arc seconds (cut to hundredths).
struct CcdFov {
  double width, height, diagonal;
  double pixelWidth, pixelHeight;
};
CcdFov ComputeCcdField(int width, int height, int pixelWidth, int pixelHeight, int focalMm);

// Millimetres or micrometres as typed ("10.05") to hundredths (1005); the
// binary error of the typed decimal does not cost a hundredth.
int CcdHundredths(double value);
