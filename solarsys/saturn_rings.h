// Saturn's rings and five bright moons by a compact theory: mean elements of
// 1900 for Saturn and the Sun, fixed ring-plane elements and circular moons.
#pragma once

constexpr int kSaturnRingMoons = 5;  // Enceladus, Tethys, Dione, Rhea, Titan

struct SaturnRingScene {
  double tilt;                  // ring tilt B toward the Earth, degrees
  double x[kSaturnRingMoons];   // offsets in Saturn equatorial radii
  double y[kSaturnRingMoons];
  double phase[kSaturnRingMoons];  // radians; far half between 1.571 and 4.712
};

// Reduces into [0, 2 pi).
double NormalizeRadians(double x);

// The scene at a local date and time of a zone (minutes east of UT);
// deltaT in seconds.
void SaturnRingsAt(int year, int month, int day, int hour, int minute, int zoneMinutes, double deltaT,
                   SaturnRingScene* out);

// The ring picture's column for a tilt: 0 edge-on .. 9 widest open.
int SaturnRingCell(double tilt);
// 0 off the disk, 1 in front of it, 5 behind it.
int SaturnMoonDiskCode(const SaturnRingScene& scene, int k);
