// How Mars is seen from the Earth: central meridian, position angle of the
// north pole, sub-Earth latitude and diameter, and where Phobos and Deimos
// stand around the disk.
#pragma once

// Filled by MarsViewGeometry; degrees.
struct MarsView {
  double centralMeridian = 0;  // 0 <= value < 360
  double earthLatitude = 0;    // planetocentric latitude of the sub-Earth point
  double positionAngle = 0;    // 0 <= value < 360
};

// Local date and time of the current location; the geocentric apparent place
// of Mars. Diameter in arc minutes. False, writing nothing, when the date is
// outside Mars' theory (BodyNotComputedReason says why).
bool MarsPhysicalEphemeris(int year, int month, int day, int hour, int minute, float* centralMeridian,
                           float* positionAngle, float* earthLatitude, float* diameter);
// Self-contained low-precision orientation at a Julian date (UT).
void MarsViewGeometry(double jd, MarsView* out);
// Offsets in pixels from the centre of Mars as the sky shows them at the
// Julian date jd (UT): north up (y downwards is south), east to the left;
// index 0 Phobos and 1 Deimos; visible 0 for a moon hidden behind the disk.
// Each moon's place comes from its orbit seen from the Earth (view is not
// needed). screenScale is the display's integer scale (dots per inch / 48):
// one Mars radius is 6 pixels of it. False, with both moons hidden at the
// centre, when the date is outside Mars' theory.
bool MarsMoonPositions(double jd, const MarsView* view, double x[2], double y[2], int visible[2], int screenScale);
