// Element lines of the Minor Planet Center's two formats for the tests: the
// comet file's lines (name from column 103) and the bright minor planets'
// lines (the readable designation in columns 167-194).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace mpc {

// A line of blanks with texts placed at their columns (from 1).
struct Line {
  std::string s;
  explicit Line(size_t width) : s(width, ' ') {}
  Line& At(size_t column, const std::string& text) {
    if (s.size() < column - 1 + text.size()) s.resize(column - 1 + text.size(), ' ');
    s.replace(column - 1, text.size(), text);
    return *this;
  }
};

inline std::string Fixed(const char* format, double v) {
  char b[32];
  std::snprintf(b, sizeof b, format, v);
  return b;
}

struct Comet {
  std::string name = "2P/Encke";
  int year = 1990, month = 10;
  double day = 28.54502, q = 0.330893, e = 0.850116, peri = 186.23352, node = 334.04096, incl = 11.93911;
  double h = 11.5, n = 6.0;
};

inline std::string CometLine(const Comet& c) {
  Line l(170);
  l.At(1, "0002P").At(15, std::to_string(c.year)).At(20, Fixed("%02.0f", c.month)).At(23, Fixed("%7.4f", c.day));
  l.At(31, Fixed("%9.6f", c.q)).At(42, Fixed("%8.6f", c.e)).At(52, Fixed("%8.4f", c.peri));
  l.At(62, Fixed("%8.4f", c.node)).At(72, Fixed("%8.4f", c.incl)).At(82, "20240101");
  l.At(92, Fixed("%4.1f", c.h)).At(97, Fixed("%4.1f", c.n)).At(103, c.name).At(160, "MPC 12345");
  return l.s;
}

// A parabolic and a hyperbolic comet beside the periodic Encke.
inline Comet ParabolicComet() {
  Comet c;
  c.name = "C/2020 P1 (Parabola)";
  c.year = 2020, c.month = 5, c.day = 3.25, c.q = 0.9, c.e = 1.0, c.h = 9.0, c.n = 4.0;
  return c;
}
inline Comet HyperbolicComet() {
  Comet c;
  c.name = "C/2021 H1 (Hyperbola)";
  c.year = 2021, c.month = 7, c.day = 14.5, c.q = 1.4, c.e = 1.2, c.h = 8.0, c.n = 4.0;
  return c;
}

struct Asteroid {
  std::string name = "(1) Ceres";
  std::string number = "00001";
  std::string epoch = "K2555";  // 2025 May 5
  double h = 3.34, g = 0.12, m = 188.70269, peri = 73.27343, node = 80.25221, incl = 10.58780, e = 0.0789308;
  double a = 2.7660512;
};

inline std::string AsteroidLine(const Asteroid& a) {
  Line l(202);
  l.At(1, a.number).At(9, Fixed("%5.2f", a.h)).At(15, Fixed("%5.2f", a.g)).At(21, a.epoch);
  l.At(27, Fixed("%9.5f", a.m)).At(38, Fixed("%9.5f", a.peri)).At(49, Fixed("%9.5f", a.node));
  l.At(60, Fixed("%9.5f", a.incl)).At(71, Fixed("%9.7f", a.e)).At(81, " 0.21424651").At(93, Fixed("%11.7f", a.a));
  l.At(106, "0").At(108, "E2024-V47").At(118, " 7330").At(124, "125").At(128, "1801-2024").At(138, "0.80");
  l.At(143, "M-v").At(147, "30k").At(151, "MPCLINUX").At(162, "4000").At(167, a.name).At(195, "20241101");
  return l.s;
}

// A file of lines, each ended by a line feed.
template <typename T, typename F>
std::string File(const std::vector<T>& items, F line) {
  std::string s;
  for (const T& item : items) s += line(item) + "\n";
  return s;
}

}  // namespace mpc
