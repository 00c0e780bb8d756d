/*
 * Builds a table of every bitmap resource once and renders any entry of it into a new surface.
 * Each entry holds an id, a size, a colour key, a role text and a drawing function. Build fills
 * the table through a local helper and sorts it by id. Inventory keeps it in a function-local
 * static, so every caller sees the same vector, and FindResource searches it. Render makes a
 * surface of the entry's size, pre-fills white-keyed entries, then passes both surface and entry
 * to the entry's drawing function. The Earth picture path and texture folder are settable
 * process-wide strings that the table itself never reads.
 */
#include <algorithm>

#include "tools/mkres/mkres.h"

namespace mkres {

namespace {

// Default Earth picture path, kept until SetEarthPicturePath replaces it.
std::string g_earthPath = "/usr/share/xplanet/images/earth.jpg";
std::string g_textureDir = "/usr/share/stellarium/textures";

// The order of the add calls is free, because the vector is sorted by id before it is returned.
std::vector<Resource> Build() {
  std::vector<Resource> v;
  // The drawing function gets the entry itself, so one function such as DrawUiIcon can serve many
  // ids and tell them apart by id or size.
  auto add = [&](int id, int w, int h, Key key, const char* role, bool (*draw)(platform::Surface*, const Resource&)) {
    v.push_back(Resource{id, w, h, key, role, draw});
  };
  const Key B = Key::Black, W = Key::White, N = Key::None;

  // Small buttons and marks used on many forms (black key: the forms draw them keyed with 0).
  add(120, 10, 10, B, "clock: date and time, now", DrawUiIcon);
  add(124, 9, 9, W, "popup trigger arrow", DrawUiIcon);
  add(125, 16, 16, B, "chart object list", DrawUiIcon);
  add(126, 9, 9, B, "popup trigger arrow, night mode", DrawUiIcon);
  // Four consecutive ids, 1682 to 1685, share one role and size.
  for (int i = 0; i < 4; ++i) add(1682 + i, 11, 11, W, "view orientation diamond", DrawUiIcon);
  add(1686, 17, 17, B, "chart cursor, dark background", DrawUiIcon);
  add(1687, 17, 17, W, "chart cursor, white background", DrawUiIcon);
  add(1688, 17, 17, B, "telescope mark, dark background", DrawUiIcon);
  add(1689, 17, 17, W, "telescope mark, white background", DrawUiIcon);
  add(1916, 11, 11, W, "object drill-down", DrawUiIcon);
  add(1917, 11, 11, B, "object drill-down, dark", DrawUiIcon);
  add(1919, 10, 10, W, "toolbar on/off", DrawUiIcon);
  add(1920, 10, 10, B, "toolbar on/off, dark", DrawUiIcon);
  add(1921, 11, 11, W, "object names on/off", DrawUiIcon);
  add(1922, 11, 11, B, "object names on/off, dark", DrawUiIcon);
  add(1941, 16, 16, B, "camera: the object's picture", DrawUiIcon);
  add(1943, 16, 10, B, "red eye: object above the horizon", DrawUiIcon);
  add(1975, 16, 16, B, "trash: empty or delete", DrawUiIcon);
  for (int i = 0; i < 4; ++i) add(2008 + i, 11, 11, B, "view orientation diamond, night", DrawUiIcon);
  add(2252, 16, 16, B, "time view on/off", DrawUiIcon);
  add(2253, 16, 16, B, "new entry", DrawUiIcon);
  add(2254, 16, 16, W, "chart menu", DrawUiIcon);
  add(2255, 16, 16, B, "pencil: observer log entry", DrawUiIcon);
  add(2725, 16, 16, B, "golden globe: map page", DrawUiIcon);

  // Ids 3000 to 3109 follow the Messier number, so id minus 2999 gives it; M31, for example, is id
  // 3030.
  for (int m = 1; m <= 110; ++m) add(2999 + m, 40, 40, B, "Messier object picture", DrawMessierPicture);

  add(3993, 240, 240, B, "Moon, lit", DrawMoonPicture);
  add(3994, 240, 240, B, "Moon, unlit", DrawMoonPicture);
  add(3995, 15, 15, B, "satellite", DrawUiIcon);
  add(3996, 40, 40, B, "comet picture (object information)", DrawCometPicture);
  // 13 cells of 18 pixels make a strip 234 pixels wide.
  add(3999, 18 * 13, 18, B, "icon strip, 18-pixel cells: Sun, Moon, planets, Earth, comet, minor planet",
      DrawIconStrip);
  // Eleven pictures with ids 4000 to 4010.
  for (int b = 0; b <= 10; ++b) add(4000 + b, 40, 40, B, "planet picture", DrawPlanetPicture);
  add(4038, 3, 3, B, "moon dot", DrawSmallMark);
  add(4049, 16, 16, B, "Sun", DrawUiIcon);
  add(4062, 16, 16, W, "zoom", DrawUiIcon);
  // Nine icons with ids 4072 to 4080.
  for (int i = 0; i < 9; ++i) add(4072 + i, 16, 16, B, "eclipse type", DrawEclipseIcon);
  add(4103, 173, 91, W, "star sprites, colour, white background", DrawStarSprites);
  add(4104, 173, 91, B, "star sprites, colour, dark background", DrawStarSprites);
  add(4105, 173, 91, B, "star sprites, black and white / night, dark background", DrawStarSprites);
  add(4106, 173, 91, W, "star sprites, black and white, white background", DrawStarSprites);
  add(4107, 11, 11, B, "meteor radiant, dark background", DrawUiIcon);
  add(4108, 11, 11, W, "meteor radiant, white background", DrawUiIcon);
  // 8 columns by 3 rows of 21-pixel cells give 168 by 63 pixels.
  add(4109, 21 * 8, 21 * 3, W, "object symbols, white background", DrawSymbolStrip);
  add(4110, 21 * 8, 21 * 3, B, "object symbols, dark background", DrawSymbolStrip);
  add(4111, 29 * 13, 29, B, "icon strip, 29-pixel cells", DrawIconStrip);
  add(4998, 16, 16, B, "information (home)", DrawUiIcon);

  // Ids 5000 to 5004 are the day gauges and 5005 to 5009 the night ones. Key None means Render
  // leaves the surface unfilled before drawing.
  for (int i = 0; i < 10; ++i) add(5000 + i, 50, 30, N, i < 5 ? "visibility gauge" : "visibility gauge, night", DrawGauge);

  // Home form buttons (28 x 28) and its three menu triggers.
  const int home[] = {5019, 5031, 5033, 5035, 5037, 5062, 5065, 5066, 5078, 5082,
                      5101, 5102, 5104, 5105, 5106, 5110, 6096, 6097, 6098, 6105};
  for (int id : home) add(id, 28, 28, B, "home form button", DrawUiIcon);
  add(5029, 40, 40, B, "no object picture", DrawMessierPicture);
  add(5070, 16, 16, W, "telescope", DrawUiIcon);
  add(5074, 16, 16, B, "back / ok: a cross in a circle", DrawUiIcon);
  add(5076, 16, 16, B, "information", DrawUiIcon);
  add(5084, 64, 64, W, "telescope tracking mark", DrawUiIcon);
  add(5085, 32, 32, W, "scope pad west", DrawUiIcon);
  add(5086, 32, 32, W, "scope pad east", DrawUiIcon);
  add(5087, 32, 32, W, "scope pad north", DrawUiIcon);
  add(5088, 32, 32, W, "scope pad south", DrawUiIcon);
  add(5094, 16, 16, W, "show on the sky chart", DrawUiIcon);
  add(5096, 16, 16, W, "list category / selection criteria", DrawUiIcon);
  // Chart tool strip, white background by day and dark / night.
  const int dayStrip[] = {5097, 5116, 5117, 5118, 5119, 5121, 5122, 5123, 5140, 5143};
  // Both strips list ten ids and get the same 11 by 11 size, differing only in key and role.
  const int darkStrip[] = {5137, 5126, 5127, 5128, 5129, 5131, 5132, 5133, 5141, 5144};
  for (int id : dayStrip) add(id, 11, 11, W, "chart tool", DrawUiIcon);
  for (int id : darkStrip) add(id, 11, 11, B, "chart tool, dark", DrawUiIcon);
  add(5124, 16, 16, W, "finder: a database with a magnifier", DrawUiIcon);
  add(5125, 10, 10, B, "object information / ephemeris", DrawUiIcon);
  add(5134, 16, 16, B, "finder, night", DrawUiIcon);
  add(5135, 10, 10, B, "object information, dark", DrawUiIcon);
  add(5136, 16, 16, B, "telescope, night", DrawUiIcon);
  add(5138, 16, 16, B, "show on the sky chart, night", DrawUiIcon);
  add(5139, 16, 16, B, "zoom, night", DrawUiIcon);
  add(5147, 16, 16, B, "load", DrawUiIcon);
  add(5148, 16, 16, B, "save / list manager", DrawUiIcon);
  add(5150, 16, 16, B, "image slide show", DrawUiIcon);
  add(5152, 16, 16, B, "a planet", DrawUiIcon);

  add(6006, 5, 5, B, "moon shadow mark", DrawSmallMark);
  add(6008, 320, 30, B, "Saturn with its rings, ten openings, both sides", DrawSaturnRings);
  add(6010, 240, 120, N, "world map, small", DrawEarthMap);
  // Listed out of id order; the final sort puts it first among these.
  add(1221, 240, 120, N, "world map, small (scale 1)", DrawEarthMap);
  add(6012, 320, 320, N, "Mars map, west half", DrawMarsMap);
  add(6013, 320, 320, N, "Mars map, east half", DrawMarsMap);
  // 24 frames of 22 pixels make a strip 528 pixels wide.
  add(6014, 24 * 22, 20, B, "Mars turning, 24 frames", DrawMarsSprites);
  add(6015, 1207, 1207, B, "land mask, western hemisphere", DrawLandMask);
  add(6016, 1207, 1207, B, "land mask, eastern hemisphere", DrawLandMask);
  // Tiles 6025 to 6033.
  for (int i = 0; i < 9; ++i) add(6025 + i, 320, 320, B, "Moon map tile", DrawMoonTile);
  add(6036, 320, 320, B, "Moon, plain", DrawMoonTile);
  add(6042, 460, 460, N, "Earth map, western half", DrawEarthHalf);
  add(6043, 460, 460, N, "Earth map, eastern half", DrawEarthHalf);
  add(6044, 230, 230, N, "Earth map, western half, small", DrawEarthHalf);
  add(6045, 230, 230, N, "Earth map, eastern half, small", DrawEarthHalf);
  // Small icons use ids 6050 to 6065, and the calendar set that follows uses 6080 to 6095.
  for (int i = 0; i < 16; ++i) add(6050 + i, 14, 14, B, "Moon phase icon", DrawMoonIcon);
  for (int i = 0; i < 16; ++i) add(6080 + i, 28, 28, B, "Moon phase, calendar", DrawMoonIcon);
  add(6111, 28, 16, B, "home menu: tools", DrawUiIcon);
  add(6112, 28, 16, B, "home menu: telescope", DrawUiIcon);
  add(6113, 28, 16, B, "home menu: settings", DrawUiIcon);
  // Frame count and first id come from header constants, so the id range moves with them.
  for (int i = 0; i < kBusyFrameCount; ++i) add(kBusyFrameFirst + i, 32, 32, B, "busy indicator frame", DrawBusyFrame);

  // 29 frames of 12 pixels give the 348-pixel width; the next strip's 1392 is 29 times 48.
  add(1870, 348, 11, B, "Jupiter turning, 29 frames of 12 x 11", DrawJupiterStrip);
  add(1897, 1392, 44, B, "Jupiter turning, 29 frames of 48 x 44", DrawJupiterStrip);

  // Sorting by id gives Inventory's callers, such as the output loop, ascending id order.
  std::sort(v.begin(), v.end(), [](const Resource& a, const Resource& b) { return a.id < b.id; });
  return v;
}

}  // namespace

const std::vector<Resource>& Inventory() {
  // Built only on the first call, and the language guarantees a single build even if first calls
  // overlap. The vector lives until exit, so references and pointers into it stay valid.
  static const std::vector<Resource> inventory = Build();
  return inventory;
}

// A linear scan over the sorted table. It returns a pointer into the static vector, or nullptr
// when no entry has that id.
const Resource* FindResource(int id) {
  for (const Resource& r : Inventory())
    if (r.id == id) return &r;
  return nullptr;
}

// These setters only store the string; nothing here checks that the path or folder exists.
void SetEarthPicturePath(const std::string& path) { g_earthPath = path; }
const std::string& EarthPicturePath() { return g_earthPath; }
void SetTextureDir(const std::string& dir) { g_textureDir = dir; }
const std::string& TextureDir() { return g_textureDir; }

platform::Surface* Render(const Resource& res) {
  // The surface takes the entry's exact width and height.
  platform::Surface* s = platform::CreateSurface(res.width, res.height, true);
  if (!s) return nullptr;
  // Only white-keyed entries are pre-filled, with 0x7FFF; black and None entries start with
  // whatever CreateSurface provides.
  if (res.key == Key::White) platform::FillSurface(s, 0x7FFF);
  // If drawing fails, the surface is destroyed here and nullptr returned. On success the caller
  // owns the surface and must pass it to DestroySurface.
  if (!res.draw(s, res)) {
    platform::DestroySurface(s);
    return nullptr;
  }
  return s;
}

}  // namespace mkres
