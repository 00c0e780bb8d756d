// The resource generator: every bitmap the program loads by id, drawn by code
// (vector pictograms, DejaVu glyphs) or made from public pictures: the Earth
// picture of the xplanet-images package and the surface maps of
// stellarium-data.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/surface.h"

namespace mkres {

// How a picture is keyed when drawn transparently: its background (and its
// top-left pixel) is exactly this colour.
enum class Key { None, Black, White };

struct Resource {
  int id;
  int width;
  int height;
  Key key;
  const char* role;
  // Draws the picture into a surface of width x height (filled black).
  // False when a source it needs is missing.
  bool (*draw)(platform::Surface* surface, const Resource& res);
};

// Every bitmap resource, in id order.
const std::vector<Resource>& Inventory();
const Resource* FindResource(int id);

// Where the generator finds the Earth day picture (2048 x 1024, equirectangular,
// 180 W at the left edge). Default: the xplanet-images file.
void SetEarthPicturePath(const std::string& path);
const std::string& EarthPicturePath();

// The folder of the surface maps of the Moon, Mars, Jupiter and Saturn
// (equirectangular, 180 W at the left edge) and Saturn's ring profile.
// Default: the stellarium-data textures.
void SetTextureDir(const std::string& dir);
const std::string& TextureDir();

// Draws one resource into a new surface; null when its source is missing.
platform::Surface* Render(const Resource& res);

// The ids of the busy-indicator frames (ten frames).
constexpr int kBusyFrameFirst = 6120;
constexpr int kBusyFrameCount = 10;

// Drawers, by family.
bool DrawUiIcon(platform::Surface* s, const Resource& res);
bool DrawGauge(platform::Surface* s, const Resource& res);
bool DrawIconStrip(platform::Surface* s, const Resource& res);
bool DrawSymbolStrip(platform::Surface* s, const Resource& res);
bool DrawStarSprites(platform::Surface* s, const Resource& res);
bool DrawMessierPicture(platform::Surface* s, const Resource& res);
bool DrawPlanetPicture(platform::Surface* s, const Resource& res);
bool DrawCometPicture(platform::Surface* s, const Resource& res);
bool DrawEclipseIcon(platform::Surface* s, const Resource& res);
bool DrawMoonIcon(platform::Surface* s, const Resource& res);
bool DrawBusyFrame(platform::Surface* s, const Resource& res);
bool DrawMoonPicture(platform::Surface* s, const Resource& res);
bool DrawMoonTile(platform::Surface* s, const Resource& res);
bool DrawEarthMap(platform::Surface* s, const Resource& res);
bool DrawLandMask(platform::Surface* s, const Resource& res);
bool DrawEarthHalf(platform::Surface* s, const Resource& res);
bool DrawMarsMap(platform::Surface* s, const Resource& res);
bool DrawMarsSprites(platform::Surface* s, const Resource& res);
bool DrawJupiterStrip(platform::Surface* s, const Resource& res);
bool DrawSaturnRings(platform::Surface* s, const Resource& res);
bool DrawSmallMark(platform::Surface* s, const Resource& res);

}  // namespace mkres
