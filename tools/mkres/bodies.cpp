// Surfaces of the Moon, the Earth, Mars, Jupiter and Saturn.
//
// The Earth comes from the xplanet-images day picture (NASA, not copyrighted).
// The Moon, Mars, Jupiter and Saturn come from the stellarium-data surface
// maps that mkdata also turns into the globe maps maps/<name>_map.jpg, so the
// Moon map tiles line up with the features of the Moon database.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/gfx/image.h"
#include "tools/mkres/canvas.h"
#include "tools/mkres/mkres.h"

namespace mkres {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180;

uint16_t Pixel(float r, float g, float b) {
  auto ch = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
  return platform::ColorRefToPixel(platform::MakeColorRef(ch(r), ch(g), ch(b)));
}

// ---- the surface maps ----------------------------------------------------------

// The package's map files: equirectangular, 180 W at the left edge.
constexpr const char* kMoonMap = "moon_4k.jpg";
constexpr const char* kMarsMap = "mars.png";
constexpr const char* kJupiterMap = "jupiter.png";
constexpr const char* kSaturnMap = "saturn.png";
// Saturn's rings from the inner to the outer edge (one row, opacity in alpha),
// spanning 74510 to 140390 km, in Saturn's equatorial radii (60268 km).
constexpr const char* kSaturnRingProfile = "saturn_rings_radial.png";
constexpr float kRingInner = 74510.0f / 60268.0f, kRingOuter = 140390.0f / 60268.0f;
// Where the Great Red Spot lies on the Jupiter map (measured on the picture).
constexpr float kRedSpotLon = -48.1f, kRedSpotLat = -20.9f;

struct Rgbf {
  float r = 0, g = 0, b = 0;
};

struct MapStore {
  std::mutex lock;
  std::map<std::string, platform::Surface*> maps;
  ~MapStore() {
    for (auto& [name, surface] : maps) platform::DestroySurface(surface);
  }
};

// The map file of the texture folder, loaded once; null (said once) when it
// cannot be read.
const platform::Surface* SurfaceMap(const char* file) {
  static MapStore store;
  std::lock_guard<std::mutex> hold(store.lock);
  auto it = store.maps.find(file);
  if (it != store.maps.end()) return it->second;
  const std::string path = TextureDir() + "/" + file;
  platform::Surface* s = platform::LoadPicture(path);
  if (!s) std::fprintf(stderr, "mkres: cannot read the surface map %s (Debian package stellarium-data)\n", path.c_str());
  store.maps[file] = s;
  return s;
}

Rgbf MapPixel(const platform::Surface* m, int x, int y) {
  x = ((x % m->width) + m->width) % m->width;
  y = std::clamp(y, 0, m->height - 1);
  const platform::ColorRef c = platform::PixelToColorRef(platform::GetSurfacePixel(m, x, y));
  return {static_cast<float>(platform::ColorRefRed(c)), static_cast<float>(platform::ColorRefGreen(c)),
          static_cast<float>(platform::ColorRefBlue(c))};
}

// The map's colour at a latitude and east longitude (degrees), bilinear,
// wrapping in longitude.
Rgbf MapAt(const platform::Surface* m, float latDeg, float lonDeg) {
  const float x = (lonDeg + 180) / 360 * m->width - 0.5f, y = (90 - latDeg) / 180 * m->height - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const Rgbf a = MapPixel(m, x0, y0), b = MapPixel(m, x0 + 1, y0), c = MapPixel(m, x0, y0 + 1), d = MapPixel(m, x0 + 1, y0 + 1);
  auto mix = [&](float pa, float pb, float pc, float pd) {
    return (pa + (pb - pa) * fx) * (1 - fy) + (pc + (pd - pc) * fx) * fy;
  };
  return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b)};
}

// Latitude and longitude (degrees, east positive to the right) of an
// orthographic point X, Y in -1..1 of a globe seen with north up, its central
// meridian at longitude 0.
void GlobePoint(float X, float Y, float* lat, float* lon) {
  const float la = std::asin(std::clamp(Y, -1.0f, 1.0f));
  const float cl = std::cos(la);
  *lat = la / kDeg;
  *lon = cl > 1e-6f ? std::asin(std::clamp(X / cl, -1.0f, 1.0f)) / kDeg : 0.0f;
}

// ---- the Moon ------------------------------------------------------------------

// The Moon's near side, 2 x 2 samples a pixel, into the part (x0, y0) of a
// disc fullSize pixels across.
bool MoonDisc(platform::Surface* s, int x0, int y0, int fullSize, float dim) {
  const platform::Surface* map = SurfaceMap(kMoonMap);
  if (!map) return false;
  const float half = fullSize / 2.0f;
  for (int j = 0; j < s->height; ++j)
    for (int i = 0; i < s->width; ++i) {
      Rgbf sum;
      int hits = 0;
      for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 2; ++u) {
          const float X = (x0 + i + 0.25f + 0.5f * u - half) / half;
          const float Y = (half - (y0 + j + 0.25f + 0.5f * v)) / half;
          const float d2 = X * X + Y * Y;
          if (d2 > 1) continue;
          float lat, lon;
          GlobePoint(X, Y, &lat, &lon);
          const Rgbf c = MapAt(map, lat, lon);
          const float limb = 0.85f + 0.15f * std::sqrt(1 - d2);
          sum.r += c.r * limb;
          sum.g += c.g * limb;
          sum.b += c.b * limb;
          ++hits;
        }
      if (!hits) continue;
      // One step above black inside the disc: black is the key.
      platform::SetSurfacePixel(s, i, j, Pixel(sum.r / 4 * dim + 1, sum.g / 4 * dim + 1, sum.b / 4 * dim + 1));
    }
  return true;
}

// ---- the Earth picture -------------------------------------------------------

struct EarthPicture {
  platform::Surface* surface = nullptr;
  ~EarthPicture() { platform::DestroySurface(surface); }
};

const platform::Surface* Earth() {
  static EarthPicture picture;
  static bool tried = false;
  if (!tried) {
    tried = true;
    picture.surface = platform::LoadPicture(EarthPicturePath());
    if (!picture.surface)
      std::fprintf(stderr, "mkres: cannot read the Earth picture %s (Debian package xplanet-images)\n",
                   EarthPicturePath().c_str());
  }
  return picture.surface;
}

// Box-filters the part (sx0, sy0, sw, sh) of the picture into the surface.
void Downsample(const platform::Surface* src, float sx0, float sy0, float sw, float sh, platform::Surface* dst) {
  for (int j = 0; j < dst->height; ++j) {
    const int ya = static_cast<int>(sy0 + sh * j / dst->height), yb = std::max(ya + 1, static_cast<int>(sy0 + sh * (j + 1) / dst->height));
    for (int i = 0; i < dst->width; ++i) {
      const int xa = static_cast<int>(sx0 + sw * i / dst->width), xb = std::max(xa + 1, static_cast<int>(sx0 + sw * (i + 1) / dst->width));
      float r = 0, g = 0, b = 0;
      int n = 0;
      for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x) {
          const platform::ColorRef c = platform::PixelToColorRef(platform::GetSurfacePixel(src, x % src->width, std::min(y, src->height - 1)));
          r += platform::ColorRefRed(c);
          g += platform::ColorRefGreen(c);
          b += platform::ColorRefBlue(c);
          ++n;
        }
      platform::SetSurfacePixel(dst, i, j, Pixel(r / n, g / n, b / n));
    }
  }
}

// Sea score of a picture pixel: above 0 for water (the oceans are dark blue).
float WaterScore(platform::ColorRef c) {
  const float r = platform::ColorRefRed(c), g = platform::ColorRefGreen(c), b = platform::ColorRefBlue(c);
  return (b - std::max(r, g * 0.8f)) - 18 + (r + g + b < 120 && b > r ? 25.0f : 0.0f);
}

// ---- Jupiter -----------------------------------------------------------------

// Draws one Jupiter frame into the cell (x0, w x h); the Great Red Spot stands
// at grsLon degrees from the central meridian (visible within +-90).
void JupiterFrame(const platform::Surface* map, platform::Surface* s, int x0, int w, int h, float grsLon) {
  const int ss = 3;
  const float cx = w / 2.0f, cy = h / 2.0f, rx = w / 2.0f - 0.3f, ry = h / 2.0f - 0.3f;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      float R = 0, G = 0, B = 0;
      int hits = 0;
      for (int v = 0; v < ss; ++v)
        for (int u = 0; u < ss; ++u) {
          const float X = (i + (u + 0.5f) / ss - cx) / rx, Y = (cy - (j + (v + 0.5f) / ss)) / ry;
          const float d2 = X * X + Y * Y;
          if (d2 > 1) continue;
          float lat, lon;
          GlobePoint(X, Y, &lat, &lon);
          Rgbf c = MapAt(map, lat, lon - grsLon + kRedSpotLon);
          // The map's spot is pale at these sizes: it is deepened to the red
          // the assistants show it in, and on the small strip marked larger so
          // that it still shows.
          const float grow = w < 20 ? 1.7f : 1.0f;
          const float dl = std::fmod(lon - grsLon + 540.0f, 360.0f) - 180;
          const float ex = dl / (11 * grow), ey = (lat - kRedSpotLat) / (5.5f * grow);
          const float e2 = ex * ex + ey * ey;
          if (e2 < 1) {
            const float t = w < 20 ? 1.0f : std::min(1.0f, 1.6f * (1 - e2));
            c = {c.r + (215 - c.r) * t, c.g + (75 - c.g) * t, c.b + (50 - c.b) * t};
          }
          const float limb = 0.6f + 0.4f * std::sqrt(1 - d2);
          R += c.r * limb;
          G += c.g * limb;
          B += c.b * limb;
          ++hits;
        }
      if (!hits) continue;
      const float n = static_cast<float>(ss * ss);
      platform::SetSurfacePixel(s, x0 + i, j, Pixel(R / n + 1, G / n + 1, B / n + 1));
    }
}

}  // namespace

bool DrawMoonPicture(platform::Surface* s, const Resource& res) {
  if (!MoonDisc(s, 0, 0, res.width, res.id == 3993 ? 1.0f : 0.22f)) return false;
  platform::SetSurfacePixel(s, 0, 0, 0);
  return true;
}

bool DrawMoonTile(platform::Surface* s, const Resource& res) {
  if (res.id == 6036) return MoonDisc(s, 0, 0, res.width, 1.0f);
  // Tiles 6025 .. 6033: rows of three of the 960-pixel near side.
  const int k = res.id - 6025, row = k / 3, col = k % 3;
  return MoonDisc(s, col * 320, row * 320, 960, 1.0f);
}

bool DrawEarthMap(platform::Surface* s, const Resource& res) {
  const platform::Surface* e = Earth();
  if (!e) return false;
  Downsample(e, 0, 0, static_cast<float>(e->width), static_cast<float>(e->height), s);
  return true;
}

bool DrawEarthHalf(platform::Surface* s, const Resource& res) {
  const platform::Surface* e = Earth();
  if (!e) return false;
  const bool east = res.id == 6043 || res.id == 6045;
  const float half = e->width / 2.0f;
  Downsample(e, east ? half : 0, 0, half, static_cast<float>(e->height), s);
  // The map's black pixels would be keyed out on the globe: lift them.
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x)
      if (platform::GetSurfacePixel(s, x, y) == 0) platform::SetSurfacePixel(s, x, y, 1);
  return true;
}

bool DrawLandMask(platform::Surface* s, const Resource& res) {
  const platform::Surface* e = Earth();
  if (!e) return false;
  const bool east = res.id == 6016;
  const float half = e->width / 2.0f;
  // Bilinear water score, thresholded: land white, sea black.
  std::vector<float> score(static_cast<size_t>(e->width) * e->height);
  for (int y = 0; y < e->height; ++y)
    for (int x = 0; x < e->width; ++x)
      score[static_cast<size_t>(y) * e->width + x] = WaterScore(platform::PixelToColorRef(platform::GetSurfacePixel(e, x, y)));
  for (int j = 0; j < s->height; ++j) {
    const float fy = std::clamp((j + 0.5f) * e->height / s->height - 0.5f, 0.0f, e->height - 1.001f);
    const int y0 = static_cast<int>(fy);
    for (int i = 0; i < s->width; ++i) {
      const float fx = std::clamp((east ? half : 0) + (i + 0.5f) * half / s->width - 0.5f, 0.0f, e->width - 1.001f);
      const int x0 = static_cast<int>(fx);
      const float tx = fx - x0, ty = fy - y0;
      auto at = [&](int x, int y) { return score[static_cast<size_t>(y) * e->width + x]; };
      const float v = (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) + (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
      // North of Greenland's tip the white of the picture is sea ice.
      const bool arctic = 90 - (j + 0.5f) * 180 / s->height > 84;
      platform::SetSurfacePixel(s, i, j, v > 0 || arctic ? 0 : 0x7FFF);
    }
  }
  return true;
}

bool DrawMarsMap(platform::Surface* s, const Resource& res) {
  const platform::Surface* map = SurfaceMap(kMarsMap);
  if (!map) return false;
  const float lon0 = res.id == 6012 ? -180.0f : 0.0f;
  for (int j = 0; j < s->height; ++j)
    for (int i = 0; i < s->width; ++i) {
      const Rgbf c = MapAt(map, 90 - (j + 0.5f) * 180 / s->height, lon0 + (i + 0.5f) * 180 / s->width);
      platform::SetSurfacePixel(s, i, j, Pixel(c.r, c.g, c.b));
    }
  return true;
}

bool DrawMarsSprites(platform::Surface* s, const Resource& res) {
  const platform::Surface* map = SurfaceMap(kMarsMap);
  if (!map) return false;
  const int fw = 22, fh = 20, ss = 4;
  for (int f = 0; f < 24; ++f) {
    const float cm = 15.0f * f;  // central meridian, degrees
    const float cx = fw / 2.0f, cy = fh / 2.0f, r = fh / 2.0f - 0.5f;
    for (int j = 0; j < fh; ++j)
      for (int i = 0; i < fw; ++i) {
        float R = 0, G = 0, B = 0;
        int hits = 0;
        for (int v = 0; v < ss; ++v)
          for (int u = 0; u < ss; ++u) {
            const float X = (i + (u + 0.5f) / ss - cx) / r, Y = (cy - (j + (v + 0.5f) / ss)) / r;
            const float d2 = X * X + Y * Y;
            if (d2 > 1) continue;
            float lat, lon;
            GlobePoint(X, Y, &lat, &lon);
            const Rgbf c = MapAt(map, lat, lon + cm);
            const float limb = 0.65f + 0.35f * std::sqrt(1 - d2);
            R += c.r * limb;
            G += c.g * limb;
            B += c.b * limb;
            ++hits;
          }
        if (!hits) continue;
        const float n = static_cast<float>(ss * ss);
        platform::SetSurfacePixel(s, f * fw + i, j, Pixel(R / n + 1, G / n + 1, B / n + 1));
      }
  }
  platform::SetSurfacePixel(s, 0, 0, 0);
  (void)res;
  return true;
}

bool DrawJupiterStrip(platform::Surface* s, const Resource& res) {
  const platform::Surface* map = SurfaceMap(kJupiterMap);
  if (!map) return false;
  const int frames = 29, w = res.width / frames, h = res.height;
  for (int f = 0; f < frames; ++f) {
    // Frames 0 .. 22 carry the spot across the face from one limb to the other;
    // in the others it is on the far side.
    const float grs = f <= 22 ? -90.0f + 180.0f * (f + 0.5f) / 23.0f : 180.0f;
    JupiterFrame(map, s, f * w, w, h, grs);
  }
  return true;
}

bool DrawSaturnRings(platform::Surface* s, const Resource& res) {
  const platform::Surface* map = SurfaceMap(kSaturnMap);
  const platform::Surface* rings = SurfaceMap(kSaturnRingProfile);
  if (!map || !rings) return false;
  // The profile comes composed over black: its brightness is the rings'
  // opacity times their colour (about 130, 120, 110 where they are opaque).
  auto ringAt = [&](float rad, Rgbf* colour, float* opacity) {
    *opacity = 0;
    if (rad < kRingInner || rad >= kRingOuter) return;
    const float x = (rad - kRingInner) / (kRingOuter - kRingInner) * rings->width - 0.5f;
    const int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, rings->width - 1), x1 = std::min(x0 + 1, rings->width - 1);
    const float t = std::clamp(x - x0, 0.0f, 1.0f);
    const Rgbf a = MapPixel(rings, x0, 0), b = MapPixel(rings, x1, 0);
    const Rgbf c{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
    *opacity = std::clamp((c.r + c.g + c.b) / 360.0f, 0.0f, 1.0f);
    // Brighter and warmer than the profile's grey, as the rings look beside the globe.
    const float k = 1.7f / std::max(*opacity, 0.05f);
    *colour = {std::min(255.0f, c.r * k), std::min(255.0f, c.g * k * 0.97f), std::min(255.0f, c.b * k * 0.8f)};
  };
  const int cw = 32, ch = 15, ss = 4;
  const float R = 6.8f;  // globe's equatorial radius in pixels
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 10; ++col) {
      const float tilt = std::max(0.02f, std::sin((27.0f * col / 9.0f) * kDeg));
      // Row 0 shows the rings' north face (near half below the globe), row 1 the south face.
      const float nearSign = row == 0 ? 1.0f : -1.0f;
      const float cx = cw / 2.0f, cy = ch / 2.0f;
      for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) {
          float Rr = 0, G = 0, B = 0;
          for (int v = 0; v < ss; ++v)
            for (int u = 0; u < ss; ++u) {
              const float x = i + (u + 0.5f) / ss - cx, y = j + (v + 0.5f) / ss - cy;
              const float gx = x / R, gy = y / (R * 0.9f);
              const bool globe = gx * gx + gy * gy <= 1;
              const float rad = std::sqrt(x * x + (y / tilt) * (y / tilt)) / R;
              Rgbf ring;
              float opacity = 0;
              if (std::fabs(y) <= ch / 2.0f) ringAt(rad, &ring, &opacity);
              const bool nearHalf = y * nearSign > 0;
              Rgbf c;
              if (globe) {
                float lat, lon;
                GlobePoint(gx, -gy, &lat, &lon);
                const Rgbf g = MapAt(map, lat, lon);
                const float shade = 0.55f + 0.45f * std::sqrt(std::max(0.0f, 1 - gx * gx - gy * gy));
                c = {g.r * shade, g.g * shade, g.b * shade};
                if (!nearHalf) opacity = 0;  // the far half of the rings is behind the globe
              }
              Rr += c.r * (1 - opacity) + ring.r * opacity;
              G += c.g * (1 - opacity) + ring.g * opacity;
              B += c.b * (1 - opacity) + ring.b * opacity;
            }
          const float n = static_cast<float>(ss * ss);
          if (Rr + G + B > 0) platform::SetSurfacePixel(s, col * cw + i, row * ch + j, Pixel(Rr / n + 1, G / n + 1, B / n + 1));
        }
    }
  (void)res;
  return true;
}

}  // namespace mkres
