/*
 * Wraps cylindrical map pictures onto globes in Q11 fixed point, and holds the services table that
 * the solar-system pictures use to reach the drawing layer. A globe draw first makes sure its map
 * and the map's per-column and per-row sine and cosine tables are loaded into the shared
 * sphereMap. It then builds the view matrix and scales in sphereView, forward-maps every visible
 * map pixel into a square offscreen, closes holes, and copies or stretches the square onto the
 * target. The ringed draw lays a ring picture's plane over the same square, and the Earth draw
 * maps two resource halves over a filled disc. SpherePointToScreen reuses the matrix and scales
 * the last draw left behind, so its positions belong to that globe.
 */
#include "solarsys/sphere.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "state/alert.h"
#include "astro/fastsin.h"
#include "astro/fixtrig.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "solarsys/services.h"

SolarSysServices solarsysServices;
void ResetSolarSysServices() { solarsysServices = SolarSysServices{}; }
// Appends the name of each unset function pointer for the caller to report; the static_assert ties
// the number of checks to the table's size.
void ListEmptySolarSysServices(std::vector<std::string>* out) {
  // An entry added to the table and not below fails here.
  static_assert(sizeof(SolarSysServices) == 4 * sizeof(void (*)()), "list every entry of SolarSysServices");
  if (!solarsysServices.recolorPicture) out->push_back("solarsysServices.recolorPicture");
  if (!solarsysServices.showMarsPicture) out->push_back("solarsysServices.showMarsPicture");
  if (!solarsysServices.drawJupiterMoons) out->push_back("solarsysServices.drawJupiterMoons");
  if (!solarsysServices.drawSaturnMoons) out->push_back("solarsysServices.drawSaturnMoons");
}

// Indexed by SphereMapId. Each name has at most 14 characters so it fits the 15-byte row with its
// terminator; the map and ring loaders build the file name from it.
const char sphereMapNames[kSphereMapCount][15] = {
    "sky",      "sun",   "mercury",  "venus clouds", "venus ground", "earth",   "earth night",
    "moon",     "mars",  "deimos",   "phobos",       "jupiter",      "io",      "europa",
    "ganymede", "callisto", "saturn", "enceladus",   "tethys",       "dione",   "rhea",
    "titan",    "uranus", "miranda", "ariel",        "umbriel",      "titania", "oberon",
    "neptune",  "triton", "pluto",   "saturn_ring",  "uranus_ring"};

SphereMapState sphereMap;
SphereView sphereView;

namespace {

constexpr const char* kAllocAlert = "Can't allocate DrawMapOnSphere";

// Product of two Q11 values, kept in Q11. 2048 stands for 1.0, so Q11(1024, 2048) = 1024, half
// times one. The product is taken in 32 bits before the shift.
inline int32_t Q11(int32_t a, int32_t b) { return (a * b) >> 11; }

struct SinCos {
  int16_t c, s;
};
SinCos Fast(int32_t angle) {
  SinCos r{};
  FastSinCos(angle, &r.c, &r.s);
  return r;
}

// Row pitch in 16-bit pixels; every memory index below uses it rather than the width.
inline int Stride(const platform::Surface* s) { return s->bytesPerRow / 2; }

// A picture as a map: readable and of a size the tables can take.
bool UsablePicture(const platform::Surface* s) {
  return s != nullptr && s->width > 0 && s->height > 0 && s->width <= kMaxSphereMapWidth &&
         s->height <= kMaxSphereMapHeight;
}

// Loads maps/<name>_map.jpg from the program's folder. A picture of zero or oversized dimensions
// is destroyed and refused, so the tables built from its size stay within their limits; a kept
// picture is recoloured when the service is set.
platform::Surface* LoadMapPicture(int id) {
  std::string file = std::string("maps/") + sphereMapNames[id] + "_map.jpg";
  platform::Surface* s = platform::LoadPicture(platform::ProgramPath(file));
  if (s != nullptr && !UsablePicture(s)) {
    platform::DestroySurface(s);
    s = nullptr;
  }
  if (s != nullptr && solarsysServices.recolorPicture) solarsysServices.recolorPicture(s);
  return s;
}

// Resource pictures skip the size check here; DrawMapOnSphere checks their sizes itself.
platform::Surface* LoadResourcePicture(int id) {
  platform::Surface* s = platform::LoadBitmapResource(id);
  if (s != nullptr && solarsysServices.recolorPicture) solarsysServices.recolorPicture(s);
  return s;
}

// The latitude angles of a picture's memory rows: -pi/2 at the bottom edge,
// accumulated in single precision.
void BuildRowTables(int height, std::vector<int16_t>* cosOut, std::vector<int16_t>* sinOut) {
  cosOut->resize(static_cast<size_t>(height));
  sinOut->resize(static_cast<size_t>(height));
  // 12867.96 is 2 pi in FastAngle units, so step is pi / height. With height 512, each row adds
  // about 12.57 units and angle starts at about -3217 (-pi/2). Row j sits at latitude -90 + j *
  // 180 / height degrees, so the top edge itself is never reached.
  const float step = static_cast<float>(12867.963509103796 / (2.0 * height));
  float angle = static_cast<float>(-0.5 * height * step);
  for (int j = 0; j < height; ++j) {
    SinCos sc = Fast(static_cast<int32_t>(angle));
    (*cosOut)[static_cast<size_t>(j)] = sc.c;
    (*sinOut)[static_cast<size_t>(j)] = sc.s;
    angle += step;
  }
}

void BuildColumnTables(int width, std::vector<int16_t>* cosOut, std::vector<int16_t>* sinOut) {
  cosOut->resize(static_cast<size_t>(width));
  sinOut->resize(static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) {
    // Column i sits at longitude -180 + i * 360 / width degrees in integer FastAngle units, so the
    // right edge stops one column short of +180. Multiplying before dividing keeps the integer
    // step from rounding to zero.
    SinCos sc = Fast(i * kFastFullTurn / width - kFastHalfTurn);
    (*cosOut)[static_cast<size_t>(i)] = sc.c;
    (*sinOut)[static_cast<size_t>(i)] = sc.s;
  }
}

// Releases both pictures and the memory of the four tables, and marks no map or ring loaded.
// failedId and ringFailedId are left as they are; FreeSphereMap clears them as well.
void FreeMaps() {
  platform::DestroySurface(sphereMap.mapWindow);
  platform::DestroySurface(sphereMap.ringWindow);
  sphereMap.mapWindow = sphereMap.ringWindow = nullptr;
  sphereMap.lonCos.clear();
  sphereMap.lonSin.clear();
  sphereMap.latCos.clear();
  sphereMap.latSin.clear();
  sphereMap.lonCos.shrink_to_fit();
  sphereMap.lonSin.shrink_to_fit();
  sphereMap.latCos.shrink_to_fit();
  sphereMap.latSin.shrink_to_fit();
  sphereMap.mapId = sphereMap.ringId = -1;
  FreeSinCosTables();
}

// Copies the top-left w x h of an offscreen onto the target at (x, y).
void CopyOut(platform::Surface* off, platform::Dc* target, int x, int y, int w, int h, bool transparentBlack) {
  // A null target turns the copy into a no-op after the offscreen was filled, so sphereView is
  // still set for SpherePointToScreen. With transparentBlack, pixels of value 0 are not copied.
  if (target == nullptr) return;
  platform::Dc* src = platform::CreateDc(off);
  if (transparentBlack)
    platform::TransparentBlt(target, x, y, w, h, src, 0, 0, w, h, 0);
  else
    platform::BitBlt(target, x, y, w, h, src, 0, 0);
  platform::DeleteDc(src);
}

// One forward-mapped pass of a map picture onto the offscreen (centre
// (centre, centre) in memory order, offsets limited to -limit .. limit - 1).
struct GlobePass {
  uint16_t* out;
  int outStride;
  // Offscreen index of the globe's centre on both axes. With limit equal to it, the offsets -limit
  // .. limit - 1 fill a square of side 2 * limit.
  int centre;
  int limit;
  int32_t k;       // polar ratio, Q11
  int skipPixel;   // -1: none
};

// Forward mapping: the map pixel at latitude phi and longitude lambda becomes the point (cos phi
// sin lambda, cos phi cos lambda, -k sin phi). The matrix rows (E8, E7, E4), (E1, E6, E5) and (E2,
// E3, E0) give its depth and its horizontal and vertical screen coordinates. Depth above 0 is the
// far hemisphere and is skipped. Pixels are written without a depth test, so a later map pixel
// overwrites an earlier one on the same spot, and screen pixels no map pixel reaches keep their
// previous value.
void MapPicture(const GlobePass& p, const platform::Surface* pic, const int16_t* lonCos, const int16_t* lonSin,
                const int16_t* latCos, const int16_t* latSin) {
  const int16_t* E = sphereView.matrix;
  const int32_t sx = sphereView.scaleX, sy = sphereView.scaleY;
  const int stride = Stride(pic);
  for (int j = 0; j < pic->height; ++j) {
    const int32_t lc = latCos[j];
    const int32_t z = -Q11(latSin[j], p.k);
    // The row's cos phi and -k sin phi are folded into the matrix elements once per row, leaving
    // two products per pixel for each coordinate.
    const int32_t e1 = Q11(E[1], lc), e6 = Q11(E[6], lc), e2 = Q11(E[2], lc), e3 = Q11(E[3], lc);
    const int32_t e8 = Q11(E[8], lc), e7 = Q11(E[7], lc);
    const int32_t e5 = Q11(E[5], z), e0 = Q11(E[0], z), e4 = Q11(E[4], z);
    const uint16_t* row = pic->memory.data() + static_cast<size_t>(j) * static_cast<size_t>(stride);
    for (int i = 0; i < pic->width; ++i) {
      const int32_t ls = lonSin[i], lcos = lonCos[i];
      const int16_t d = static_cast<int16_t>(Q11(e8, ls) + Q11(e7, lcos) + e4);
      if (d > 0) continue;
      const int16_t u = static_cast<int16_t>(Q11(e1, ls) + Q11(e6, lcos) + e5);
      const int16_t v = static_cast<int16_t>(Q11(e2, ls) + Q11(e3, lcos) + e0);
      // For example, u = 1024 (half the unit radius) with scaleX 99 gives cx = 101376 >> 11 = 49.
      const int32_t cx = Q11(u, sx), cy = -Q11(v, sy);
      // Offsets outside -limit .. limit - 1 would index past the offscreen, so they are dropped.
      if (cx < -p.limit || cx >= p.limit || cy < -p.limit || cy >= p.limit) continue;
      const uint16_t px = row[i];
      if (p.skipPixel >= 0 && px == p.skipPixel) continue;
      p.out[static_cast<size_t>(p.centre + cy) * static_cast<size_t>(p.outStride) + static_cast<size_t>(p.centre + cx)] =
          px;
    }
  }
}

// Alerts only on the first of consecutive failures of one id; repeats stay silent until a
// different id fails, a load succeeds, or FreeSphereMap runs.
void AlertOnce(int id) {
  if (sphereMap.failedId == id) return;
  sphereMap.failedId = id;
  ShowAlert(kAllocAlert, "");
}

// Loads the globe map unless it is the one in memory; false when none is.
bool EnsureMap(int mapId) {
  // A remembered failure returns at once without trying the file again, so a missing map costs one
  // attempt and one alert rather than one per redraw.
  if (mapId == sphereMap.failedId) return false;
  if (mapId != sphereMap.mapId) LoadSphereMap(mapId);
  return sphereMap.mapWindow != nullptr && sphereMap.mapId == mapId;
}

}  // namespace

// Converts with degToFix, then drops 13 bits. The shift floors, so negative angles round down
// rather than toward zero.
int32_t FastAngleFromDegrees(double degrees) {
  return static_cast<int32_t>(degrees * degToFix) >> 13;
}

// Builds the Q11 view matrix from the meridian (a1), axis (a2) and tilt (a3) angles, rescaling
// after every multiplication. With all three angles 0, E1 = E0 = 2048, E7 = -2048 and the rest are
// 0, so u = x, v = z and depth = -y. Longitude 0, where y = cos phi, then faces the viewer at the
// disc's centre.
void SetSphereMatrix(float meridianAngle, float axisAngle, float tiltAngle) {
  SinCos a1 = Fast(FastAngleFromDegrees(meridianAngle));
  SinCos a2 = Fast(FastAngleFromDegrees(axisAngle));
  SinCos a3 = Fast(FastAngleFromDegrees(tiltAngle));
  const int32_t c1 = a1.c, s1 = a1.s, c2 = a2.c, s2 = a2.s, c3 = a3.c, s3 = a3.s;
  const int32_t A = Q11(c1, s2), B = Q11(s1, s2);
  int16_t* E = sphereView.matrix;
  E[1] = static_cast<int16_t>(Q11(c1, c2));
  E[6] = static_cast<int16_t>(Q11(s1, c2));
  E[5] = static_cast<int16_t>(-s2);
  E[8] = static_cast<int16_t>(Q11(s1, c3) + Q11(A, s3));
  E[7] = static_cast<int16_t>(Q11(B, s3) - Q11(c1, c3));
  E[4] = static_cast<int16_t>(Q11(c2, s3));
  E[2] = static_cast<int16_t>(Q11(A, c3) - Q11(s1, s3));
  E[3] = static_cast<int16_t>(Q11(B, c3) + Q11(c1, s3));
  E[0] = static_cast<int16_t>(Q11(c2, c3));
}

// Modes 2 and 3 negate the columns and modes 1 and 2 negate the rows, so mode 2 turns the picture
// half a turn. For example, scale 99 in mode 3 gives scaleX -99 and scaleY 99.
void SetSphereScales(int scale) {
  int m = sphereView.mirrorMode;
  sphereView.scaleX = static_cast<int16_t>(m == 2 || m == 3 ? -scale : scale);
  sphereView.scaleY = static_cast<int16_t>(m == 1 || m == 2 ? -scale : scale);
}

// Only interior pixels are visited, in scan order, so a pixel filled here counts as a neighbour
// for the pixels after it. Channels are the three 5-bit fields and bit 15 is dropped. For example,
// six set neighbours with red 10, 10, 10, 12, 12, 12 give red 66 / 6 = 11. With 4 or fewer set
// neighbours the pixel stays 0, so the outline does not grow.
void FillSphereHoles(uint16_t* bits, int stride, int width, int height) {
  for (int j = 1; j < height - 1; ++j) {
    for (int i = 1; i < width - 1; ++i) {
      uint16_t* p = bits + static_cast<size_t>(j) * static_cast<size_t>(stride) + i;
      if (*p != 0) continue;
      int n = 0, r = 0, g = 0, b = 0;
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di) {
          if (di == 0 && dj == 0) continue;
          uint16_t q = p[dj * stride + di];
          if (q == 0) continue;
          ++n;
          r += (q >> 10) & 31;
          g += (q >> 5) & 31;
          b += q & 31;
        }
      if (n > 4) *p = static_cast<uint16_t>(((r / n) << 10) | ((g / n) << 5) | (b / n));
    }
  }
}

// Also forgets both remembered failures, so the next draw of a failed id tries its file again and
// alerts again.
void FreeSphereMap() {
  FreeMaps();
  sphereMap.failedId = sphereMap.ringFailedId = -1;
}

int LoadSphereMap(int mapId) {
  // The old map is released before the id is checked, so a refused or failing id leaves no map
  // loaded. Id 32 is refused here and is loaded only by the ring pass.
  FreeMaps();
  if (mapId < 0 || mapId > 31) return 0;
  platform::Surface* s = LoadMapPicture(mapId);
  if (s == nullptr) {
    AlertOnce(mapId);
    return 0;
  }
  // Success clears the failure memory, so a later failure of the earlier id alerts again.
  sphereMap.failedId = -1;
  sphereMap.mapWindow = s;
  BuildColumnTables(s->width, &sphereMap.lonCos, &sphereMap.lonSin);
  BuildRowTables(s->height, &sphereMap.latCos, &sphereMap.latSin);
  sphereMap.mapId = mapId;
  return 1;
}

int DrawSphereMap(platform::Dc* target, int mapId, int cx, int cy, float meridianAngle, float axisAngle,
                  float tiltAngle, float radius, float polarRatio) {
  if (!EnsureMap(mapId)) return 0;
  const int R = static_cast<int>(radius);
  // The radius is recorded even when nothing is drawn.
  sphereView.radius = static_cast<int16_t>(R);
  if (R < 1) return 1;
  // Each map pixel lands once: a globe larger than the map's pixels can cover
  // (a column step above one screen pixel across the face-on middle) would be
  // full of holes there, so it is drawn at the largest radius the map fills
  // and stretched to its size.
  const platform::Surface* pic = sphereMap.mapWindow;
  // A map W pixels wide covers a circumference of W, limiting the radius to W / (2 pi); H rows
  // span half a turn, giving H / pi. For example, a 1024 x 512 map gives about 162.97 for both, so
  // a globe of radius 300 is mapped at D = 162 into a 324-pixel square and stretched to 600.
  const double filled = std::min(pic->width / (2.0 * M_PI), pic->height / M_PI);
  const int D = std::max(1, std::min(R, static_cast<int>(filled)));
  platform::Surface* off = platform::CreateSurface(2 * D, 2 * D, true);
  if (off == nullptr) return 0;
  // Scale D - 1 keeps a unit vector inside -D .. D - 1: Q11(2048, D - 1) = D - 1.
  SetSphereScales(D - 1);
  SetSphereMatrix(meridianAngle, axisAngle, tiltAngle);
  // polarRatio becomes the Q11 factor k on the map's z. A ratio of 1.0 gives 2048, a sphere; a
  // smaller ratio brings the poles closer to the centre.
  GlobePass pass{off->memory.data(), Stride(off), D, D, static_cast<int32_t>(polarRatio * 2048.0f), -1};
  MapPicture(pass, sphereMap.mapWindow, sphereMap.lonCos.data(), sphereMap.lonSin.data(), sphereMap.latCos.data(),
             sphereMap.latSin.data());
  FillSphereHoles(off->memory.data(), Stride(off), 2 * D, 2 * D);
  if (D == R) {
    CopyOut(off, target, cx - R, cy - R, 2 * R, 2 * R, false);
  } else if (target != nullptr) {
    platform::Dc* src = platform::CreateDc(off);
    platform::StretchBlt(target, cx - R, cy - R, 2 * R, 2 * R, src, 0, 0, 2 * D, 2 * D);
    platform::DeleteDc(src);
  }
  // Points on the globe are asked for at the size it is shown.
  SetSphereScales(R - 1);
  platform::DestroySurface(off);
  return 1;
}

int DrawRingedSphereMap(platform::Dc* target, int mapId, int ringMapId, int cx, int cy, float meridianAngle,
                        float axisAngle, float tiltAngle, float size, float polarRatio) {
  if (!EnsureMap(mapId)) return 0;
  // S is the square's half side. For example, size 60 gives S = 120, globe radius rg = (600 / 6) /
  // 2 = 50 and a 241-pixel offscreen, of which the top-left 240 x 240 is copied out.
  const int S = static_cast<int>(2.0f * size);
  sphereView.radius = static_cast<int16_t>(S);
  if (S < 2) return 1;
  const int rg = ((5 * S) / 6) / 2;
  platform::Surface* off = platform::CreateSurface(2 * S + 1, 2 * S + 1, true);
  if (off == nullptr) return 0;
  uint16_t* out = off->memory.data();
  const int stride = Stride(off);
  SetSphereScales(rg - 1);
  SetSphereMatrix(meridianAngle, axisAngle, tiltAngle);
  // The globe, its row angles in double precision.
  {
    const int H = sphereMap.mapWindow->height;
    std::vector<int16_t> latCos(static_cast<size_t>(H)), latSin(static_cast<size_t>(H));
    // Same latitudes as BuildRowTables, but accumulated in double and rebuilt on every call; the
    // loaded map's column tables are reused.
    const double step = 12867.963509103796 / (2.0 * H);
    double angle = -0.5 * H * step;
    for (int j = 0; j < H; ++j) {
      SinCos sc = Fast(static_cast<int32_t>(angle));
      latCos[static_cast<size_t>(j)] = sc.c;
      latSin[static_cast<size_t>(j)] = sc.s;
      angle += step;
    }
    // The globe is drawn at scale rg - 1 around the centre S, with offsets allowed up to the whole
    // square.
    GlobePass pass{out, stride, S, S, static_cast<int32_t>(polarRatio * 2048.0f), -1};
    MapPicture(pass, sphereMap.mapWindow, sphereMap.lonCos.data(), sphereMap.lonSin.data(), latCos.data(),
               latSin.data());
  }
  // The ring map: without one the globe stands alone.
  if (ringMapId != sphereMap.ringId) {
    // The ring picture is reloaded only when the id changes. ringId is cleared first, so a failed
    // load leaves no ring, and on later calls the same id is skipped because ringFailedId matches
    // it. Any id other than 31 or 32 simply leaves the globe without rings.
    platform::DestroySurface(sphereMap.ringWindow);
    sphereMap.ringWindow = nullptr;
    sphereMap.ringId = -1;
    if ((ringMapId == 31 || ringMapId == 32) && ringMapId != sphereMap.ringFailedId) {
      std::string file = std::string("maps/") + sphereMapNames[ringMapId] + "_map.jpg";
      platform::Surface* r = platform::LoadPicture(platform::ProgramPath(file));
      if (r != nullptr && !UsablePicture(r)) {
        platform::DestroySurface(r);
        r = nullptr;
      }
      if (r == nullptr) {
        // Said once: the globes of that id go on without rings.
        if (sphereMap.ringFailedId != ringMapId) ShowAlert(kAllocAlert, "");
        sphereMap.ringFailedId = ringMapId;
      } else {
        if (solarsysServices.recolorPicture) solarsysServices.recolorPicture(r);
        sphereMap.ringWindow = r;
        sphereMap.ringId = ringMapId;
      }
    }
  }
  if (sphereMap.ringWindow != nullptr) {
    const platform::Surface* ring = sphereMap.ringWindow;
    // The ring plane is projected at the square's full half side, S - 1, not at the globe's scale.
    SetSphereScales(S - 1);
    const int16_t* E = sphereView.matrix;
    const int32_t sx = sphereView.scaleX, sy = sphereView.scaleY;
    const int Wr = ring->width, Hr = ring->height, rstride = Stride(ring);
    // Ring-plane coordinates are Q11 units of that scale. The width spans about -2145 .. 2145
    // (12868 / 6), about 1.05 times S - 1 after scaling, so the outermost ring pixels fall outside
    // the square and are clipped. rowStep keeps the picture's pixels square; for example, Wr = 600
    // gives stepR of about 7.15.
    const double stepR = 12868.0 / (3.0 * Wr), rowStep = stepR * Hr / Wr;
    // The third pixel of memory row 0 is the transparent key; pictures two pixels wide or narrower
    // use 0.
    const uint16_t key = Wr > 2 ? ring->memory[2] : 0;
    double Y = -0.5 * Hr * rowStep;
    for (int j = 0; j < Hr; ++j, Y += rowStep) {
      const int32_t Yi = static_cast<int32_t>(Y + 0.5);
      double X = -0.5 * Wr * stepR;
      const uint16_t* row = ring->memory.data() + static_cast<size_t>(j) * static_cast<size_t>(rstride);
      for (int i = 0; i < Wr; ++i, X += stepR) {
        const uint16_t px = row[i];
        if (px == key) continue;
        const int32_t Xi = static_cast<int32_t>(X + 0.5);
        // The ring lies in the plane z = 0, so only the x and y terms of each matrix row take
        // part: (E1, E6), (E2, E3) and the depth pair (E8, E7).
        const int32_t a = Q11(E[1], Xi) + Q11(E[6], Yi), b = Q11(E[2], Xi) + Q11(E[3], Yi);
        const int32_t co = -Q11(a, sx), ro = Q11(b, sy);
        if (co < -S || co >= S || ro < -S || ro >= S) continue;
        const int col = S + co, rw = S + ro;
        const int32_t dr = Q11(E[8], Xi) + Q11(E[7], Yi);
        // The globe's projected disc is taken as a circle of radius rg.
        const bool inside = co * co + ro * ro < rg * rg;
        uint16_t& dst = out[static_cast<size_t>(rw) * static_cast<size_t>(stride) + static_cast<size_t>(col)];
        // When dr is below 0, the ring pixel shows only outside the disc or where the globe left
        // 0. When dr is 0 or above, the ring pixel is always drawn outside the disc; inside it, a
        // dark ring pixel (every channel below 10) tints the globe and a brighter one covers it.
        if (dr < 0) {
          if (!inside || dst == 0) dst = px;
        } else if (!inside) {
          dst = px;
        } else {
          const int rr = (px >> 10) & 31, rgn = (px >> 5) & 31, rb = px & 31;
          if (rr < 10 && rgn < 10 && rb < 10) {
            const int gr = (dst >> 10) & 31, gg = (dst >> 5) & 31, gb = dst & 31;
            // mix equals g - r * (g - r) / 255: the globe channel stays at g when r is 0 and moves
            // toward r otherwise. For example, g = 20 and r = 5 give (5000 + 25) / 255 = 19.
            auto mix = [](int g, int r) { return (g * (255 - r) + r * r) / 255; };
            dst = static_cast<uint16_t>((mix(gr, rr) << 10) | (mix(gg, rgn) << 5) | mix(gb, rb));
          } else {
            dst = px;
          }
        }
      }
    }
  }
  // Holes are closed over the whole odd-sized square, but only 2S x 2S is copied, leaving out the
  // last memory row and column.
  FillSphereHoles(out, stride, 2 * S + 1, 2 * S + 1);
  CopyOut(off, target, cx - S, cy - S, 2 * S, 2 * S, false);
  platform::DestroySurface(off);
  return 1;
}

int DrawMapOnSphere(platform::Dc* target, int bitmapId, int /*smallBitmapId*/, int cx, int cy, int largeDisk,
                    float meridianAngle, float axisAngle, float tiltAngle, float radius, int skipPixel,
                    platform::ColorRef diskColour) {
  // Resource bitmapId holds the western half and bitmapId + 1 the eastern half; both must have the
  // same size.
  platform::Surface* west = LoadResourcePicture(bitmapId);
  if (west == nullptr || west->width < 1 || west->height < 1) {
    platform::DestroySurface(west);
    ShowAlert(kAllocAlert, "");
    return 0;
  }
  const int H = west->height, W = west->width;
  // Without a skip colour, the radius comes from the picture height and the radius argument is
  // ignored. H = 256 gives 8 * 256 / 32 - 4 = 60 for the large disc and 7 * 256 / 32 - 4 = 52 for
  // the small one.
  int R = skipPixel < 0 ? (largeDisk ? 8 * H / 32 - 4 : 7 * H / 32 - 4) : static_cast<int>(radius);
  sphereView.radius = static_cast<int16_t>(R);
  if (R < 1) {
    platform::DestroySurface(west);
    return 1;
  }
  platform::Surface* east = LoadResourcePicture(bitmapId + 1);
  if (east == nullptr || east->width != W || east->height != H) {
    platform::DestroySurface(west);
    platform::DestroySurface(east);
    ShowAlert(kAllocAlert, "");
    return 0;
  }
  // Each map pixel lands once: a globe larger than the map's pixels can cover
  // (each half spans 180 degrees of longitude in W columns, the map 180
  // degrees of latitude in H rows) would show the disc through a grid of
  // holes, so it is drawn at a radius the map fills, with a fifth to spare
  // for the rounding of the projection, and stretched.
  const int D = std::max(1, std::min(R, static_cast<int>(0.8 * std::min(W, H) / M_PI)));
  // For example, 256 x 256 halves give 0.8 * 256 / pi, about 65: R = 60 is drawn directly, while R
  // = 100 is mapped at 65 and stretched.
  platform::Surface* off = platform::CreateSurface(2 * D, 2 * D, true);
  if (off == nullptr) {
    platform::DestroySurface(west);
    platform::DestroySurface(east);
    return 0;
  }
  {
    platform::Dc* dc = platform::CreateDc(off);
    platform::Brush* brush = platform::CreateSolidBrush(diskColour);
    platform::SelectBrush(dc, brush);
    platform::SelectPen(dc, platform::GetStockPen(platform::StockObject::BlackPen));
    // A round rectangle whose corner ellipse equals its size is a circle, filled with diskColour
    // and outlined in black; it stays visible wherever no map pixel lands.
    platform::RoundRect(dc, 0, 0, 2 * D, 2 * D, 2 * D, 2 * D);
    platform::DeleteDc(dc);
    platform::DeleteBrush(brush);
  }
  // Scale D rather than D - 1: a unit vector reaches offset D and is dropped by the limit check.
  SetSphereScales(D);
  SetSphereMatrix(meridianAngle, axisAngle, tiltAngle);
  std::vector<int16_t> lonCos, lonSin, latCos, latSin;
  // One set of column tables spans the full turn in 2 W columns. The west half uses the first W
  // entries and the east half the next W, so the east half starts where the west half ends.
  BuildColumnTables(2 * W, &lonCos, &lonSin);
  BuildRowTables(H, &latCos, &latSin);
  GlobePass pass{off->memory.data(), Stride(off), D, D, 2048, skipPixel};
  MapPicture(pass, west, lonCos.data(), lonSin.data(), latCos.data(), latSin.data());
  MapPicture(pass, east, lonCos.data() + W, lonSin.data() + W, latCos.data(), latSin.data());
  platform::DestroySurface(west);
  platform::DestroySurface(east);
  if (D == R) {
    // Both the direct and the stretched copy skip every pixel of value 0.
    CopyOut(off, target, cx - R, cy - R, 2 * R, 2 * R, true);
  } else if (target != nullptr) {
    platform::Dc* src = platform::CreateDc(off);
    platform::TransparentBlt(target, cx - R, cy - R, 2 * R, 2 * R, src, 0, 0, 2 * D, 2 * D, 0);
    platform::DeleteDc(src);
  }
  // Points on the globe are asked for at the size it is shown.
  SetSphereScales(R);
  platform::DestroySurface(off);
  return 1;
}

// Builds the unit-sphere point the way MapPicture does, with the west longitude negated and no
// polar ratio, then projects it with the last matrix and scales. After a draw with all angles 0,
// longitude 0 at latitude 0 has depth -2048 and lands on (cx, cy).
int SpherePointToScreen(int* x, int* y, int cx, int cy, float longitudeWest, float latitude) {
  SinCos l = Fast(FastAngleFromDegrees(-longitudeWest));
  SinCos p = Fast(FastAngleFromDegrees(latitude));
  const int32_t qx = static_cast<int16_t>(Q11(p.c, l.s)), qy = static_cast<int16_t>(Q11(p.c, l.c)), qz = -p.s;
  const int16_t* E = sphereView.matrix;
  const int16_t d = static_cast<int16_t>(Q11(E[8], qx) + Q11(E[7], qy) + Q11(E[4], qz));
  if (d > 0) return 0;
  const int16_t u = static_cast<int16_t>(Q11(E[1], qx) + Q11(E[6], qy) + Q11(E[5], qz));
  const int16_t v = static_cast<int16_t>(Q11(E[2], qx) + Q11(E[3], qy) + Q11(E[0], qz));
  if (x) *x = cx + Q11(u, sphereView.scaleX);
  if (y) *y = cy + Q11(v, sphereView.scaleY);
  return 1;
}
