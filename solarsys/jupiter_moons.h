// The Galilean moons beside Jupiter: offsets in Jupiter equatorial radii
// (the disk a unit circle), the near or far half of each orbit, the shadows
// on the disk and each moon's event code.
#pragma once

// Per-moon event codes of Jupiter's and Saturn's moons.
enum MoonEventKind {
  kMoonNoEvent = 0,
  kMoonTransit = 1,
  kMoonTransitShadow = 2,
  kMoonShadow = 3,
  kMoonEclipse = 4,
  kMoonOccultation = 5,
};

struct JupiterMoonPlace {
  double x, y;              // X toward the right, Y' (stretched) up, radii
  double shadowX, shadowY;  // the shadow's position, radii
  double u;                 // orbit angle, radians
};

struct JupiterMoonScene {
  JupiterMoonPlace moon[4];
  int depth[4];   // k + 1 near half, -(k + 1) far half, 0 hidden
  int shadow[4];  // k + 1 when the shadow falls on the disk
  int code[4];    // MoonEventKind
};

extern const char jupiterMoonNames[5][10];

// Reduces into [0, 360).
double NormalizeDegrees(double x);
// Julian date at 0 h by the Gregorian rule for every date.
double JulianDayGregorian(int year, int month, int day);

// The moons at d days from J2000.0 (UT).
void JupiterMoonPositions(double d, JupiterMoonScene* out);
// Codes, depths and shadows of the places in scene.
void ClassifyJupiterMoons(JupiterMoonScene* scene);

// The scene at a local date and time of a zone (minutes east of UT).
void JupiterMoonsAt(int year, int month, int day, int hour, int minute, int zoneMinutes, JupiterMoonScene* out);

// The frame (0..28) of the turned Jupiter picture whose spot stands dt
// hours after its central-meridian transit; flipX -1 mirrors it.
int JupiterFrameIndex(double dt, int flipX);
