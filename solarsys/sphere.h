// Globes from cylindrical surface maps: the map picture (longitude across,
// -180 at the left edge, north at the top) wrapped onto a sphere or an oblate
// spheroid seen from any direction, in 16-bit fixed point (FastAngle angles,
// Q11 sines, cosines and matrix elements), drawn into an offscreen and copied
// onto the target context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/surface.h"

// Rows of the map table: the picture of id n is "maps\<name>_map.jpg".
enum SphereMapId {
  kMapSky = 0, kMapSun = 1, kMapMercury = 2, kMapVenusClouds = 3, kMapVenusGround = 4, kMapEarth = 5,
  kMapEarthNight = 6, kMapMoon = 7, kMapMars = 8, kMapDeimos = 9, kMapPhobos = 10, kMapJupiter = 11,
  kMapSaturn = 16, kMapUranus = 22, kMapNeptune = 28, kMapPluto = 30, kMapSaturnRing = 31, kMapUranusRing = 32
};
constexpr int kSphereMapCount = 33;
extern const char sphereMapNames[kSphereMapCount][15];

// The one globe map in memory (and the one ring map).
struct SphereMapState {
  int mapId = -1;
  platform::Surface* mapWindow = nullptr;  // 5-5-5, rows bottom-up: memory row 0 is the southern edge
  std::vector<int16_t> lonCos, lonSin;     // per picture column, Q11
  std::vector<int16_t> latCos, latSin;     // per memory row, Q11
  int ringId = -1;
  platform::Surface* ringWindow = nullptr;
  // The id whose picture could not be read: drawing it again stays silent
  // until FreeSphereMap or another id.
  int failedId = -1;
  int ringFailedId = -1;  // likewise for the ring map
};
extern SphereMapState sphereMap;

// The orientation of the last globe drawn.
struct SphereView {
  int16_t matrix[9] = {2048, 2048, 0, 0, 0, 0, 0, 0, 2048};  // E0..E8
  int16_t radius = 0;
  int16_t scaleX = 0, scaleY = 0;
  int16_t mirrorMode = 0;  // 0 none, 1 top to bottom, 2 half turn, 3 left to right
};
extern SphereView sphereView;

// Pictures larger than this are refused as maps.
constexpr int kMaxSphereMapWidth = 4096;
constexpr int kMaxSphereMapHeight = 2048;

// Degrees to FastAngle units (1/2048 radian).
int32_t FastAngleFromDegrees(double degrees);
// Fills sphereView.matrix for the three angles (degrees).
void SetSphereMatrix(float meridianAngle, float axisAngle, float tiltAngle);
// sphereView.scaleX and scaleY from the projection radius and the mirror mode.
void SetSphereScales(int scale);
// Closes the isolated black pixels of a bottom-up 16-bit picture (stride in
// pixels): a zero interior pixel with more than 4 non-zero neighbours takes
// their mean, in place.
void FillSphereHoles(uint16_t* bits, int stride, int width, int height);

int LoadSphereMap(int mapId);
void FreeSphereMap();
// The globe of map mapId, radius pixels, centred on (cx, cy) of the target;
// 0 when no map is loaded.
int DrawSphereMap(platform::Dc* target, int mapId, int cx, int cy, float meridianAngle, float axisAngle,
                  float tiltAngle, float radius, float polarRatio);
// The same globe with its rings (ring map 31 or 32) in a square of 4 x size.
int DrawRingedSphereMap(platform::Dc* target, int mapId, int ringMapId, int cx, int cy, float meridianAngle,
                        float axisAngle, float tiltAngle, float size, float polarRatio);
// The Earth from two square resource halves (west bitmapId, east bitmapId + 1).
int DrawMapOnSphere(platform::Dc* target, int bitmapId, int smallBitmapId, int cx, int cy, int largeDisk,
                    float meridianAngle, float axisAngle, float tiltAngle, float radius, int skipPixel,
                    platform::ColorRef diskColour);
// The screen position of a surface point on the last globe drawn; 0 (x, y
// untouched) on the far hemisphere.
int SpherePointToScreen(int* x, int* y, int cx, int cy, float longitudeWest, float latitude);
