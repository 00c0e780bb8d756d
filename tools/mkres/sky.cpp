// Sky pictures: star sprites, object symbols, the small body icons, the
// Messier and planet pictures, eclipse types and the Moon's phases.
#include <algorithm>
#include <cmath>

#include "tools/mkres/canvas.h"
#include "tools/mkres/mkres.h"

namespace mkres {

namespace {

constexpr float kPi = 3.14159265358979f;
const Rgb kWhite = MakeRgb(255, 255, 255);
const Rgb kBlack = MakeRgb(0, 0, 0);

void KeyTopLeft(platform::Surface* s, Key key) { platform::SetSurfacePixel(s, 0, 0, key == Key::White ? 0x7FFF : 0); }

// A lit sphere: the colour darkened toward the limb, lit from the upper left.
void Sphere(Canvas& c, float cx, float cy, float rx, float ry, Rgb color, float flatLight = 0.35f) {
  const int sw = c.width * c.ss;
  const float inv = 1.0f / static_cast<float>(c.ss);
  for (int sy = 0; sy < c.height * c.ss; ++sy) {
    const float y = (sy + 0.5f) * inv;
    for (int sx = 0; sx < sw; ++sx) {
      const float x = (sx + 0.5f) * inv;
      const float u = (x - cx) / rx, v = (y - cy) / ry, d2 = u * u + v * v;
      if (d2 > 1) continue;
      const float z = std::sqrt(1 - d2);
      const float lambert = std::max(0.0f, -0.35f * u - 0.35f * v + 0.87f * z);
      const float k = flatLight + (1 - flatLight) * lambert;
      c.px[static_cast<size_t>(sy) * sw + sx] = Rgb{color.r * k, color.g * k, color.b * k};
    }
  }
}

// Body colours by body number: Sun, Moon, Mercury .. Pluto, Earth.
const Rgb kBodyColour[11] = {MakeRgb(255, 215, 60),  MakeRgb(225, 225, 215), MakeRgb(180, 170, 160),
                             MakeRgb(245, 230, 185), MakeRgb(225, 110, 60),  MakeRgb(230, 195, 150),
                             MakeRgb(230, 205, 140), MakeRgb(160, 220, 230), MakeRgb(90, 130, 240),
                             MakeRgb(200, 180, 160), MakeRgb(70, 140, 230)};

void BodyIcon(Canvas& c, int index, float cx, float cy, float cell) {
  const float r = cell * 0.28f;
  switch (index) {
    case 0:  // Sun with rays
      for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4;
        DrawLine(c, cx + r * 1.15f * std::cos(a), cy + r * 1.15f * std::sin(a), cx + r * 1.6f * std::cos(a),
                 cy + r * 1.6f * std::sin(a), std::max(1.0f, cell / 14), MakeRgb(255, 190, 40));
      }
      FillDisc(c, cx, cy, r, kBodyColour[0]);
      break;
    case 5:  // Jupiter, banded
      Sphere(c, cx, cy, r * 1.2f, r * 1.12f, kBodyColour[5], 0.55f);
      FillRect(c, cx - r, cy - r * 0.35f, cx + r, cy - r * 0.15f, MakeRgb(160, 110, 70), 0.7f);
      FillRect(c, cx - r, cy + r * 0.15f, cx + r, cy + r * 0.35f, MakeRgb(160, 110, 70), 0.7f);
      break;
    case 6:  // Saturn with a ring
      FillEllipse(c, cx, cy, r * 1.7f, r * 0.5f, -15, MakeRgb(200, 180, 130));
      FillEllipse(c, cx, cy, r * 1.3f, r * 0.3f, -15, kBlack);
      Sphere(c, cx, cy, r * 0.85f, r * 0.8f, kBodyColour[6], 0.55f);
      DrawLine(c, cx - r * 1.3f, cy + r * 0.4f, cx + r * 1.3f, cy - r * 0.3f, std::max(1.0f, cell / 16),
               MakeRgb(200, 180, 130));
      break;
    case 11: {  // comet: head and tail
      FillPolygon(c, {cx + r * 0.6f, cy - r * 0.6f, cx - r * 1.7f, cy + r * 1.7f, cx + r * 0.2f, cy + r * 0.9f},
                  MakeRgb(130, 180, 255), 0.7f);
      FillDisc(c, cx + r * 0.5f, cy - r * 0.5f, r * 0.55f, MakeRgb(235, 245, 255));
      break;
    }
    case 12:  // minor planet: a small irregular rock
      FillPolygon(c, {cx - r * 0.7f, cy - r * 0.2f, cx - r * 0.2f, cy - r * 0.7f, cx + r * 0.6f, cy - r * 0.5f,
                      cx + r * 0.8f, cy + r * 0.3f, cx + r * 0.1f, cy + r * 0.75f, cx - r * 0.6f, cy + r * 0.5f},
                  MakeRgb(185, 175, 160));
      break;
    default: {
      const float rr = index == 1 ? r * 1.1f : (index == 2 || index == 9 ? r * 0.7f : r * 0.9f);
      Sphere(c, cx, cy, rr, rr, kBodyColour[index], 0.5f);
      if (index == 10) FillEllipse(c, cx - rr * 0.2f, cy - rr * 0.1f, rr * 0.4f, rr * 0.3f, 30, MakeRgb(60, 170, 80));
      break;
    }
  }
}

// Messier objects by kind, M1 .. M110: G globular, O open cluster, E emission
// nebula, R reflection nebula, P planetary nebula, S supernova remnant,
// D double star, A star cloud or asterism; galaxies e elliptical, s spiral
// seen face-on, i inclined spiral, n edge-on, b barred spiral.
const char kMessierKinds[] =
    "SGGGGOOEGG" "OGGGGEEOGE" "OGOAOOPGOG" "iesOOOOOOD" "OEEOROOOeO"
    "sOGGGGPbee" "sGiiniOGGG" "GGAsGPsRGG" "inbeeeeiei" "bGOsbiPnss" "snOneiGnbe";

void Spiral(Canvas& c, float cx, float cy, float r, float tilt, float angle, bool barred, Random& rnd) {
  const float ca = std::cos(angle), sa = std::sin(angle);
  auto put = [&](float u, float v, float size, Rgb col, float alpha) {
    v *= tilt;
    FillDisc(c, cx + u * ca - v * sa, cy + u * sa + v * ca, size, col, alpha);
  };
  for (int arm = 0; arm < 2; ++arm)
    for (int k = 0; k < 140; ++k) {
      const float t = k / 140.0f;
      const float th = arm * kPi + t * 3.6f + (barred ? 0.0f : 0.3f);
      const float rr = r * (barred ? 0.3f + 0.7f * t : 0.12f + 0.88f * t);
      put(rr * std::cos(th) + rnd.Range(-1, 1), rr * std::sin(th) + rnd.Range(-1, 1), r * 0.09f,
          MakeRgb(170, 190, 255), 0.25f);
    }
  if (barred) put(0, 0, 0, kBlack, 0);
  if (barred)
    for (int k = -10; k <= 10; ++k) put(r * 0.3f * k / 10.0f, 0, r * 0.09f, MakeRgb(255, 235, 200), 0.4f);
  for (int k = 0; k < 6; ++k) put(0, 0, r * (0.28f - 0.04f * k), MakeRgb(255, 240, 210), 0.35f);
}

void MessierPicture(Canvas& c, int m) {
  Random rnd(static_cast<uint64_t>(m) * 977 + 13);
  const float cx = 20, cy = 20;
  // A few field stars behind every object.
  for (int i = 0; i < 10; ++i) FillDisc(c, rnd.Range(1, 39), rnd.Range(1, 39), rnd.Range(0.3f, 0.6f), MakeRgb(200, 200, 210));
  const char kind = m >= 1 && m <= 110 ? kMessierKinds[m - 1] : '?';
  const float angle = rnd.Range(0, kPi);
  switch (kind) {
    case 'G':
      for (int i = 0; i < 260; ++i) {
        const float r = 14 * std::pow(rnd.Uniform(), 1.8f), a = rnd.Range(0, 2 * kPi);
        FillDisc(c, cx + r * std::cos(a), cy + r * std::sin(a), rnd.Range(0.3f, 0.7f), MakeRgb(255, 235, 190), 0.8f);
      }
      FillDisc(c, cx, cy, 3, MakeRgb(255, 240, 210), 0.6f);
      break;
    case 'O':
    case 'A': {
      const int n = kind == 'A' ? 160 : 40;
      for (int i = 0; i < n; ++i) {
        const bool blue = rnd.Uniform() < 0.6f;
        FillDisc(c, rnd.Range(3, 37), rnd.Range(3, 37), kind == 'A' ? rnd.Range(0.3f, 0.6f) : rnd.Range(0.4f, 1.4f),
                 blue ? MakeRgb(190, 215, 255) : MakeRgb(255, 220, 170));
      }
      break;
    }
    case 'E':
    case 'R':
    case 'S': {
      const Rgb col = kind == 'E' ? MakeRgb(235, 70, 110) : kind == 'R' ? MakeRgb(90, 140, 255) : MakeRgb(230, 140, 90);
      for (int i = 0; i < 70; ++i)
        FillDisc(c, cx + rnd.Range(-11, 11), cy + rnd.Range(-9, 9), rnd.Range(2, 6), col, 0.12f);
      if (kind == 'S')
        for (int i = 0; i < 25; ++i) {
          const float a = rnd.Range(0, 2 * kPi), r = rnd.Range(3, 10);
          DrawLine(c, cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), 0.5f, MakeRgb(140, 200, 255), 0.5f);
        }
      if (kind == 'R' || m == 45)
        for (int i = 0; i < 7; ++i) FillDisc(c, cx + rnd.Range(-10, 10), cy + rnd.Range(-8, 8), 1.2f, MakeRgb(210, 225, 255));
      if (kind == 'E')
        for (int i = 0; i < 6; ++i) FillDisc(c, cx + rnd.Range(-6, 6), cy + rnd.Range(-5, 5), 0.8f, kWhite);
      break;
    }
    case 'P':
      FillEllipse(c, cx, cy, 9, 7, angle * 57.3f, MakeRgb(80, 200, 170), 0.7f);
      FillEllipse(c, cx, cy, 5, 3.5f, angle * 57.3f, MakeRgb(20, 60, 70), 0.8f);
      FillDisc(c, cx, cy, 0.8f, kWhite);
      break;
    case 'D':
      FillDisc(c, cx - 3, cy + 1, 2.2f, MakeRgb(255, 220, 160));
      FillDisc(c, cx + 3, cy - 1, 1.6f, MakeRgb(190, 210, 255));
      break;
    case 'e':
      for (int k = 0; k < 8; ++k)
        FillEllipse(c, cx, cy, 13 - 1.5f * k, (13 - 1.5f * k) * rnd.Range(0.6f, 0.95f), angle * 57.3f,
                    MakeRgb(255, 230, 200), 0.18f);
      break;
    case 's':
      Spiral(c, cx, cy, 16, 1.0f, angle, false, rnd);
      break;
    case 'i':
      Spiral(c, cx, cy, 17, 0.45f, angle, false, rnd);
      break;
    case 'b':
      Spiral(c, cx, cy, 15, 0.85f, angle, true, rnd);
      break;
    case 'n':
      FillEllipse(c, cx, cy, 17, 3.5f, angle * 57.3f, MakeRgb(200, 205, 235), 0.6f);
      FillEllipse(c, cx, cy, 7, 4.5f, angle * 57.3f, MakeRgb(255, 235, 200), 0.6f);
      DrawLine(c, cx - 16 * std::cos(angle), cy - 16 * std::sin(angle), cx + 16 * std::cos(angle),
               cy + 16 * std::sin(angle), 0.9f, MakeRgb(40, 30, 30), 0.8f);
      break;
    default:  // no picture: a dashed frame with a question mark
      for (int i = 0; i < 8; ++i) {
        const float a0 = i * 45.0f, a1 = a0 + 25;
        DrawArc(c, cx, cy, 14, a0, a1, 1.2f, MakeRgb(150, 150, 160));
      }
      DrawLabel(c, "?", cx, cy, 18, MakeRgb(200, 200, 210), true);
      break;
  }
}

}  // namespace

bool DrawIconStrip(platform::Surface* s, const Resource& res) {
  const int cell = res.height;
  Canvas c = MakeCanvas(res.width, res.height, kBlack, 4);
  for (int i = 0; i < res.width / cell; ++i) BodyIcon(c, i, cell * (i + 0.5f), cell * 0.5f, static_cast<float>(cell));
  Resolve(c, s, 0, 0);
  KeyTopLeft(s, res.key);
  return true;
}

bool DrawSymbolStrip(platform::Surface* s, const Resource& res) {
  const bool white = res.key == Key::White;
  const Rgb bg = white ? kWhite : kBlack;
  Canvas c = MakeCanvas(res.width, res.height, bg, 4);
  // Colours of the symbols on each background.
  const Rgb galaxy = white ? MakeRgb(200, 0, 0) : MakeRgb(255, 110, 110);
  const Rgb cluster = white ? MakeRgb(170, 120, 0) : MakeRgb(255, 220, 80);
  const Rgb nebula = white ? MakeRgb(0, 130, 0) : MakeRgb(110, 255, 110);
  const Rgb planetary = white ? MakeRgb(0, 110, 160) : MakeRgb(100, 220, 255);
  const Rgb star = white ? MakeRgb(30, 30, 30) : MakeRgb(235, 235, 235);
  for (int row = 0; row < 3; ++row) {
    // Row 0 small, row 1 for the 1x screen, row 2 for larger screens.
    const float r = row == 0 ? 4.5f : row == 1 ? 6.5f : 9.5f;
    const float w = row == 2 ? 1.6f : 1.0f;
    for (int col = 0; col < res.width / 21; ++col) {
      const float cx = col * 21 + 10.5f, cy = row * 21 + 10.5f;
      switch (col) {
        case 0:  // bright nebula: a square
          DrawPolyline(c, {cx - r, cy - r, cx + r, cy - r, cx + r, cy + r, cx - r, cy + r}, w, nebula, true);
          break;
        case 1:  // galaxy: an ellipse
          FillEllipse(c, cx, cy, r, r * 0.5f, -30, galaxy);
          FillEllipse(c, cx, cy, r - w, r * 0.5f - w, -30, bg);
          break;
        case 2:  // open cluster: a dashed circle
          for (int k = 0; k < 8; ++k) DrawArc(c, cx, cy, r, k * 45.0f, k * 45.0f + 25, w, cluster);
          break;
        case 3:  // globular cluster: a circle with a cross
          FillRing(c, cx, cy, r, w, cluster);
          DrawLine(c, cx - r, cy, cx + r, cy, w, cluster);
          DrawLine(c, cx, cy - r, cx, cy + r, w, cluster);
          break;
        case 4:  // any other object: a square turned by 45 degrees
          DrawPolyline(c, {cx, cy - r, cx + r, cy, cx, cy + r, cx - r, cy}, w, nebula, true);
          break;
        case 5:  // planetary nebula: a small circle with four spokes
          FillRing(c, cx, cy, r * 0.55f, w, planetary);
          DrawLine(c, cx - r, cy, cx - r * 0.55f, cy, w, planetary);
          DrawLine(c, cx + r * 0.55f, cy, cx + r, cy, w, planetary);
          DrawLine(c, cx, cy - r, cx, cy - r * 0.55f, w, planetary);
          DrawLine(c, cx, cy + r * 0.55f, cx, cy + r, w, planetary);
          break;
        case 6:  // dark nebula: a dotted square
          for (int k = 0; k < 4; ++k) {
            const float t = -r + 2 * r * k / 3;
            FillDisc(c, cx + t, cy - r, w * 0.8f, star);
            FillDisc(c, cx + t, cy + r, w * 0.8f, star);
            FillDisc(c, cx - r, cy + t, w * 0.8f, star);
            FillDisc(c, cx + r, cy + t, w * 0.8f, star);
          }
          break;
        default:  // multiple star: two dots with a bar
          FillDisc(c, cx - r * 0.4f, cy, r * 0.35f, star);
          FillDisc(c, cx + r * 0.5f, cy, r * 0.25f, star);
          DrawLine(c, cx - r, cy + r * 0.6f, cx + r, cy + r * 0.6f, w, star);
          break;
      }
    }
  }
  Resolve(c, s, 0, 0);
  KeyTopLeft(s, res.key);
  return true;
}

bool DrawStarSprites(platform::Surface* s, const Resource& res) {
  const bool white = res.key == Key::White;
  const bool mono = res.id == 4105 || res.id == 4106;
  const Rgb bg = white ? kWhite : kBlack;
  // Colour rows from blue-white to red (B-V classes); printed darker on white.
  const Rgb rowColour[7] = {MakeRgb(155, 180, 255), MakeRgb(190, 210, 255), MakeRgb(250, 250, 255),
                            MakeRgb(255, 245, 200), MakeRgb(255, 225, 140), MakeRgb(255, 185, 100),
                            MakeRgb(255, 130, 90)};
  Canvas c = MakeCanvas(res.width, res.height, bg, 4);
  for (int row = 0; row < 7; ++row) {
    Rgb col = mono ? (white ? MakeRgb(0, 0, 0) : MakeRgb(255, 255, 255)) : rowColour[row];
    if (white && !mono) col = Mix(col, MakeRgb(0, 0, 0), 0.55f);
    for (int column = 0; column < 13; ++column) {
      const float cx = column * 13 + 6.5f, cy = row * 13 + 6.5f;
      const float r = 5.6f - 0.41f * column;  // column 0 the largest disc, clear of the cell border
      if (white) {
        FillDisc(c, cx, cy, std::max(r, 0.7f), col);
      } else {
        // A bright core with a soft rim.
        FillDisc(c, cx, cy, std::max(r, 0.7f), Mix(col, kBlack, 0.45f));
        FillDisc(c, cx, cy, std::max(r - 1.0f, 0.55f), col);
      }
    }
  }
  Resolve(c, s, 0, 0);
  // Pixels outside the cells (the last 4 columns) and the top-left: the key.
  const uint16_t key = white ? 0x7FFF : 0;
  for (int y = 0; y < res.height; ++y)
    for (int x = 13 * 13; x < res.width; ++x) platform::SetSurfacePixel(s, x, y, key);
  return true;
}

bool DrawMessierPicture(platform::Surface* s, const Resource& res) {
  Canvas c = MakeCanvas(res.width, res.height, kBlack, 3);
  MessierPicture(c, res.id == 5029 ? 0 : res.id - 2999);
  Resolve(c, s, 0, 0);
  return true;
}

bool DrawPlanetPicture(platform::Surface* s, const Resource& res) {
  const int body = res.id - 4000;
  Canvas c = MakeCanvas(res.width, res.height, kBlack, 3);
  const float cx = 20, cy = 20;
  switch (body) {
    case 0:
      for (int k = 0; k < 6; ++k) FillDisc(c, cx, cy, 19 - k, MakeRgb(255, 200, 80), 0.12f);
      FillDisc(c, cx, cy, 14, MakeRgb(255, 225, 120));
      FillDisc(c, cx - 4, cy + 3, 1.2f, MakeRgb(170, 110, 40));
      break;
    case 1: {
      Sphere(c, cx, cy, 17, 17, MakeRgb(215, 215, 205), 0.6f);
      FillEllipse(c, cx - 4, cy - 5, 5, 4, 10, MakeRgb(120, 120, 115), 0.7f);
      FillEllipse(c, cx + 5, cy - 2, 4, 5, 0, MakeRgb(120, 120, 115), 0.7f);
      FillEllipse(c, cx - 8, cy + 2, 4, 7, 0, MakeRgb(130, 130, 125), 0.6f);
      break;
    }
    case 5: {
      Sphere(c, cx, cy, 18, 16.8f, MakeRgb(230, 205, 165), 0.55f);
      Canvas band = c;
      for (float v : {-6.0f, -3.0f, 4.0f, 8.0f})
        FillRect(c, 0, cy + v, 40, cy + v + 2.2f, MakeRgb(150, 100, 60), 0.55f);
      // Keep the bands on the disc only.
      for (size_t i = 0; i < c.px.size(); ++i)
        if (band.px[i].r == 0 && band.px[i].g == 0 && band.px[i].b == 0) c.px[i] = kBlack;
      FillEllipse(c, cx + 5, cy + 7, 3, 1.8f, 0, MakeRgb(200, 80, 50));
      break;
    }
    case 6: {
      FillEllipse(c, cx, cy, 19.5f, 5.5f, -12, MakeRgb(205, 185, 140));
      FillEllipse(c, cx, cy, 14, 3.6f, -12, kBlack);
      Sphere(c, cx, cy, 11, 10, MakeRgb(230, 205, 145), 0.55f);
      const float a = -12 * kPi / 180;
      std::vector<float> front;
      for (int i = 0; i <= 24; ++i) {
        const float t = kPi * i / 24;
        front.push_back(cx + 16.5f * std::cos(t) * std::cos(a) - 4.6f * std::sin(t) * std::sin(a));
        front.push_back(cy + 16.5f * std::cos(t) * std::sin(a) + 4.6f * std::sin(t) * std::cos(a));
      }
      DrawPolyline(c, front, 2.2f, MakeRgb(205, 185, 140));
      break;
    }
    default:
      Sphere(c, cx, cy, body == 2 || body == 9 ? 11.0f : 15.0f, body == 2 || body == 9 ? 11.0f : 15.0f,
             kBodyColour[body], 0.45f);
      if (body == 4) FillEllipse(c, cx, cy - 12, 5, 2, 0, kWhite);
      if (body == 10) {
        FillEllipse(c, cx - 4, cy - 3, 5, 6, 20, MakeRgb(60, 160, 70), 0.9f);
        FillEllipse(c, cx + 6, cy + 4, 4, 5, -10, MakeRgb(150, 140, 90), 0.9f);
      }
      break;
  }
  Resolve(c, s, 0, 0);
  return true;
}

// A comet for the object information's symbol button: a few field stars, a
// broad dust tail curving away from the head and a narrow blue ion tail.
bool DrawCometPicture(platform::Surface* s, const Resource& res) {
  Canvas c = MakeCanvas(res.width, res.height, kBlack, 3);
  Random rnd(3996);
  for (int i = 0; i < 8; ++i) FillDisc(c, rnd.Range(1, 39), rnd.Range(1, 39), rnd.Range(0.3f, 0.6f), MakeRgb(200, 200, 210));
  const float hx = 29, hy = 11;  // the head, upper right; the tails point down to the left
  for (int k = 0; k < 24; ++k) {
    const float t = k / 23.0f;
    const float x = hx - 27 * t, y = hy + 25 * t + 4 * t * t;  // the dust tail bends
    FillDisc(c, x, y, 2.0f + 5.0f * t, MakeRgb(235, 225, 190), 0.16f * (1 - t) + 0.03f);
  }
  DrawLine(c, hx, hy, hx - 26, hy + 24, 1.2f, MakeRgb(120, 170, 255), 0.55f);
  for (int k = 0; k < 5; ++k) FillDisc(c, hx, hy, 4.5f - 0.8f * k, MakeRgb(215, 235, 255), 0.3f);
  FillDisc(c, hx, hy, 1.6f, kWhite);
  Resolve(c, s, 0, 0);
  return true;
}

bool DrawEclipseIcon(platform::Surface* s, const Resource& res) {
  const int type = res.id - 4072;  // 0..4 the Sun, 4..8 the Moon (4076 serves both tables)
  Canvas c = MakeCanvas(res.width, res.height, kBlack, 4);
  const float cx = 8, cy = 8;
  const Rgb sun = MakeRgb(255, 205, 50), moonDisc = MakeRgb(55, 55, 70);
  if (type <= 4) {
    if (type == 4) {  // total: corona around the dark Moon
      for (int k = 0; k < 4; ++k) FillDisc(c, cx, cy, 7.8f - k * 0.5f, MakeRgb(230, 235, 255), 0.3f);
      FillDisc(c, cx, cy, 5.6f, moonDisc);
    } else {
      FillDisc(c, cx, cy, 6.5f, sun);
      // 0 no central type, 1 hybrid, 2 partial, 3 annular
      const float off[4] = {9.0f, 0.6f, 3.2f, 0.0f};
      const float mr[4] = {0.0f, 6.3f, 6.0f, 5.0f};
      if (type > 0) FillDisc(c, cx + off[type], cy - off[type] * 0.5f, mr[type], moonDisc);
    }
  } else {
    const int m = type - 4;  // 1 penumbral, 2 partial, 3 deep partial, 4 total
    const Rgb moon = m == 4 ? MakeRgb(190, 70, 40) : MakeRgb(230, 230, 215);
    FillDisc(c, cx, cy, 6.5f, moon);
    if (m == 1) FillDisc(c, cx, cy, 6.5f, MakeRgb(60, 60, 60), 0.35f);
    if (m == 2 || m == 3) {
      Canvas shadow = MakeCanvas(16, 16, kBlack, 4);
      const float d = m == 2 ? 8.0f : 4.5f;
      for (int sy = 0; sy < 64; ++sy)
        for (int sx = 0; sx < 64; ++sx) {
          const float x = (sx + 0.5f) / 4, y = (sy + 0.5f) / 4;
          const bool onMoon = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 6.5f * 6.5f;
          const bool inShadow = (x - cx + d) * (x - cx + d) + (y - cy + d * 0.4f) * (y - cy + d * 0.4f) <= 7.5f * 7.5f;
          if (onMoon && inShadow) c.px[static_cast<size_t>(sy) * 64 + sx] = MakeRgb(120, 45, 30);
        }
    }
  }
  Resolve(c, s, 0, 0);
  platform::SetSurfacePixel(s, 0, 0, 0);
  return true;
}

bool DrawMoonIcon(platform::Surface* s, const Resource& res) {
  const int base = res.id >= 6080 ? 6080 : 6050;
  const int index = res.id - base;
  // 0 new .. 7 full .. 13 just before new; 14 full; 15 new.
  float e = index <= 13 ? index * 180.0f / 7.0f : (index == 14 ? 180.0f : 0.0f);
  const float size = static_cast<float>(res.width);
  Canvas c = MakeCanvas(res.width, res.height, kBlack, 6);
  const float cx = size / 2, cy = size / 2, r = size / 2 - 0.6f;
  const Rgb lit = MakeRgb(245, 240, 215), dark = MakeRgb(55, 55, 68);
  const float ce = std::cos(e * kPi / 180);
  const int sw = c.width * c.ss;
  for (int sy = 0; sy < c.height * c.ss; ++sy)
    for (int sx = 0; sx < sw; ++sx) {
      const float x = ((sx + 0.5f) / c.ss - cx) / r, y = ((sy + 0.5f) / c.ss - cy) / r;
      if (x * x + y * y > 1) continue;
      const float half = std::sqrt(1 - y * y);
      // Waxing: lit from the right; waning: from the left.
      const bool isLit = e <= 180 ? x > ce * half : -x > std::cos((360 - e) * kPi / 180) * half;
      Rgb col = isLit ? lit : dark;
      if (isLit) {
        // A few grey maria so the disc reads as the Moon at calendar size.
        const float mx = x + 0.25f, my = y + 0.3f, nx = x - 0.3f, ny = y + 0.05f;
        if (mx * mx + my * my < 0.09f || nx * nx + ny * ny < 0.05f) col = MakeRgb(200, 198, 185);
      }
      c.px[static_cast<size_t>(sy) * sw + sx] = col;
    }
  Resolve(c, s, 0, 0);
  platform::SetSurfacePixel(s, 0, 0, 0);
  return true;
}

}  // namespace mkres
