#include "astro/fixtrig.h"

#include <cmath>
#include <cstdlib>
#include <new>

const double radToFix = 16777216.0;
const double degToFix = 292817.65851827303;
const double hourToFix = 4392264.877774095;
const double fixToRad = 1.0 / 16777216.0;

int32_t cordicX = 0, cordicZ = 0, cordicY = 0;
int sinCosCacheOn = 1;

namespace {

// Angle tables in FixAngle units.
constexpr int32_t kRotateAngles[24] = {13176795, 7778716, 4110059, 2086331, 1047214, 524117,
                                       262123,   131069,  65536,   32768,   16384,   8192,
                                       4096,     2048,    1024,    512,     256,     128,
                                       64,       32,      16,      8,       4,       2};
constexpr int32_t kVectorAngles[25] = {13176794, 7778716, 4110059, 2086330, 1047213, 524117, 262122,
                                       131069,   65535,   32767,   16383,   8192,    4096,   2048,
                                       1024,     512,     256,     128,     64,      32,     16,
                                       8,        4,       2,       1};
// Index i - 1 holds step i.
constexpr int32_t kHyperbolicAngles[24] = {9215827, 4285115, 2108178, 1049944, 524458, 262165,
                                           131074,  65536,   32768,   16384,   8192,   4096,
                                           2048,    1024,    512,     256,     128,    64,
                                           32,      16,      8,       4,       2,      1};

// Start of a rotation: 2^24 divided by the circular gain.
constexpr int32_t kCordicStartX = 10188013;

constexpr int kCacheEntries = 44000;
int32_t* sinCosCache = nullptr;  // kCacheEntries x (angle key, cosine, sine)

// 32-bit wrap-around as the fixed-point words have it, without signed overflow.
inline int32_t Cut32(int64_t v) { return static_cast<int32_t>(v); }

inline int32_t Q24Mul(int32_t a, int32_t b) {
  return Cut32((static_cast<int64_t>(a) * b) >> 24);
}

inline FixAngle ReduceTurn(FixAngle angle) {
  int32_t a = angle % kFixFullTurn;
  if (a < 0) a += kFixFullTurn;
  return a;
}

// Quadrant folding onto the first quadrant, one CORDIC rotation.
void SinCosFolded(FixAngle a, int32_t* c, int32_t* s) {
  if (a < kFixHalfPi) {
    CordicRotate(kCordicStartX, 0, a);
    *c = cordicX;
    *s = cordicY;
  } else if (a < kFixPi) {
    CordicRotate(kCordicStartX, 0, kFixPi - a);
    *c = Cut32(-static_cast<int64_t>(cordicX));
    *s = cordicY;
  } else if (a < kFixThreeHalfPi) {
    CordicRotate(kCordicStartX, 0, kFixThreeHalfPi - a);
    *c = Cut32(-static_cast<int64_t>(cordicY));
    *s = Cut32(-static_cast<int64_t>(cordicX));
  } else {
    CordicRotate(kCordicStartX, 0, kFixFullTurn - a);
    *c = cordicX;
    *s = Cut32(-static_cast<int64_t>(cordicY));
  }
}

}  // namespace

int32_t CordicRotate(int32_t x, int32_t y, FixAngle z) {
  // Branch-free steps on 32-bit words (wrapping like the fixed-point words):
  // neg is all ones while the remaining angle is negative, and (v ^ neg) - neg
  // is then -v, else v.
  uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y), uz = static_cast<uint32_t>(z);
#pragma GCC unroll 24
  for (int i = 0; i < 24; i++) {
    const uint32_t neg = static_cast<uint32_t>(static_cast<int32_t>(uz) >> 31);
    const uint32_t dx = static_cast<uint32_t>(static_cast<int32_t>(uy) >> i);
    const uint32_t dy = static_cast<uint32_t>(static_cast<int32_t>(ux) >> i);
    ux -= (dx ^ neg) - neg;
    uy += (dy ^ neg) - neg;
    uz -= (static_cast<uint32_t>(kRotateAngles[i]) ^ neg) - neg;
  }
  // Step 24 follows the sign left by step 23 and leaves the angle alone.
  const uint32_t neg = static_cast<uint32_t>(static_cast<int32_t>(uz) >> 31);
  const uint32_t dx = static_cast<uint32_t>(static_cast<int32_t>(uy) >> 24);
  const uint32_t dy = static_cast<uint32_t>(static_cast<int32_t>(ux) >> 24);
  ux -= (dx ^ neg) - neg;
  uy += (dy ^ neg) - neg;
  cordicX = static_cast<int32_t>(ux);
  cordicY = static_cast<int32_t>(uy);
  return cordicY;
}

int32_t CordicVector(int32_t x, int32_t y, FixAngle z) {
  // Branch-free like CordicRotate: pos is all ones while y > 0, and
  // (v ^ pos) - pos is then -v, else v. The chart calls this for every
  // point it projects, and a branch on the sign of y mispredicts half the time.
  uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y), uz = static_cast<uint32_t>(z);
#pragma GCC unroll 25
  for (int i = 0; i < 25; i++) {
    const uint32_t pos = static_cast<uint32_t>(-static_cast<int32_t>(static_cast<int32_t>(uy) > 0));
    const uint32_t dx = static_cast<uint32_t>(static_cast<int32_t>(uy) >> i);
    const uint32_t dy = static_cast<uint32_t>(static_cast<int32_t>(ux) >> i);
    ux -= (dx ^ pos) - pos;
    uy += (dy ^ pos) - pos;
    uz -= (static_cast<uint32_t>(kVectorAngles[i]) ^ pos) - pos;
  }
  cordicX = static_cast<int32_t>(ux);
  cordicZ = static_cast<int32_t>(uz);
  cordicY = static_cast<int32_t>(uy);
  return cordicX;
}

void CordicHyperbolic(int32_t x, int32_t y, int32_t z) {
  // Steps 1 to 24, with steps 4 and 13 run twice so that the iteration
  // converges; branch-free as CordicVector (pos all ones while y > 0).
  static constexpr int kShifts[26] = {1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13, 14, 15, 16, 17, 18, 19, 20,
                                      21, 22, 23, 24};
  uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y), uz = static_cast<uint32_t>(z);
#pragma GCC unroll 26
  for (int k = 0; k < 26; k++) {
    const int i = kShifts[k];
    const uint32_t pos = static_cast<uint32_t>(-static_cast<int32_t>(static_cast<int32_t>(uy) > 0));
    const uint32_t dx = static_cast<uint32_t>(static_cast<int32_t>(uy) >> i);
    const uint32_t dy = static_cast<uint32_t>(static_cast<int32_t>(ux) >> i);
    ux += (dx ^ pos) - pos;
    uy += (dy ^ pos) - pos;
    uz -= (static_cast<uint32_t>(kHyperbolicAngles[i - 1]) ^ pos) - pos;
  }
  cordicX = static_cast<int32_t>(ux);
  cordicZ = static_cast<int32_t>(uz);
  cordicY = static_cast<int32_t>(uy);
}

void FixSinCos(FixAngle angle, int32_t* cos, int32_t* sin) {
  if (sinCosCacheOn && !sinCosCache) {
    sinCosCache = new (std::nothrow) int32_t[3 * kCacheEntries]();
    if (sinCosCache) {
      sinCosCache[0] = -1;  // angle 0 must not match the fresh entry 0
    } else {
      sinCosCacheOn = 0;
    }
  }
  const FixAngle a = ReduceTurn(angle);
  int32_t* entry = nullptr;
  if (sinCosCacheOn && sinCosCache) {
    entry = sinCosCache + 3 * (a % kCacheEntries);
    if (entry[0] == a) {
      *cos = entry[1];
      *sin = entry[2];
      return;
    }
    entry[0] = a;
  }
  int32_t c, s;
  SinCosFolded(a, &c, &s);
  if (entry) {
    entry[1] = c;
    entry[2] = s;
  }
  *cos = c;
  *sin = s;
}

void FreeSinCosCache() {
  delete[] sinCosCache;
  sinCosCache = nullptr;
}

int32_t FixCos(FixAngle angle) {
  int32_t c, s;
  SinCosFolded(ReduceTurn(angle), &c, &s);
  return c;
}

FixAngle FixAtan2(int32_t y, int32_t x) {
  if (x == 0 && y == 0) return 0;
  // Scaling leaves the angle alone. The vectoring grows the length by its gain
  // of 1.65, so large vectors are halved until nothing can overflow; vectors
  // below a quarter in Q24 are doubled until the shifts keep enough bits for
  // the angle (a vector of a few units would be off by degrees).
  int64_t lx = x, ly = y;
  while (std::llabs(lx) > (int64_t{1} << 29) || std::llabs(ly) > (int64_t{1} << 29)) {
    lx >>= 1;
    ly >>= 1;
  }
  while (std::llabs(lx) < (int64_t{1} << 22) && std::llabs(ly) < (int64_t{1} << 22)) {
    lx *= 2;
    ly *= 2;
  }
  int64_t result;
  if (lx < 0) {
    CordicVector(static_cast<int32_t>(-lx), static_cast<int32_t>(ly), 0);
    result = (y > 0 ? int64_t{kFixPi} : -int64_t{kFixPi}) - cordicZ;
  } else {
    CordicVector(static_cast<int32_t>(lx), static_cast<int32_t>(ly), 0);
    result = cordicZ;
  }
  while (result < 0) result += kFixFullTurn;
  return static_cast<FixAngle>(result);
}

int32_t FixTan(FixAngle angle) {
  int32_t c, s;
  FixSinCos(angle, &c, &s);
  // Next to a right angle the quotient leaves 32 bits (or the cosine is 0):
  // the tangent is held at the limit with the sign it tends to.
  const int64_t num = static_cast<int64_t>(s) * 16777216;
  if (c == 0) return s >= 0 ? INT32_MAX : INT32_MIN;
  const int64_t q = num / c;
  if (q > INT32_MAX) return INT32_MAX;
  if (q < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(q);
}

int32_t FixTanPoly(int32_t x) {
  const int32_t x2 = Q24Mul(x, x);
  static constexpr int32_t kTerms[6] = {48663, 412134, 895468, 2237953, 5592373, 16777216};
  int32_t p = 159666;
  for (int32_t c : kTerms) p = Cut32(static_cast<int64_t>(Q24Mul(p, x2)) + c);
  return Q24Mul(p, x);
}

namespace {
// |x| held to [0, 1] in Q24.
inline int32_t AbsClampedQ24(int32_t x) {
  const int64_t ax = std::llabs(static_cast<int64_t>(x));
  return ax > kQ24One ? kQ24One : static_cast<int32_t>(ax);
}
}  // namespace

FixAngle FixAsin(int32_t x) {
  const int32_t ax = AbsClampedQ24(x);
  if (ax > 14529495) return FixAsinSlow(x);
  // The series runs on |x| so that the result is odd in x.
  const int32_t x2 = Q24Mul(ax, ax);
  static constexpr int32_t kTerms[4] = {748982, 1258291, 2796202, 16777216};
  int32_t p = 509724;
  for (int32_t c : kTerms) p = Q24Mul(p, x2) + c;
  const int32_t r = Q24Mul(p, ax);
  return x < 0 ? -r : r;
}

FixAngle FixAsinSlow(int32_t x) {
  const int32_t ax = AbsClampedQ24(x);
  FixAngle r;
  if (ax >= 16441672) {
    r = static_cast<FixAngle>(std::asin(ax * fixToRad) * radToFix);
  } else {
    const int32_t x2 = Q24Mul(ax, ax);
    CordicHyperbolic(kQ24One - x2 + 6115511, kQ24One - x2 - 6115511, 0);
    CordicVector(cordicX, ax, 0);
    r = cordicZ;
  }
  return x < 0 ? -r : r;
}

void FixMatVec(const int32_t* m, int32_t* v) {
  int32_t r[3];
  for (int i = 0; i < 3; i++) {
    r[i] = Cut32(static_cast<int64_t>(Q24Mul(m[3 * i], v[0])) + Q24Mul(m[3 * i + 1], v[1]) +
                 Q24Mul(m[3 * i + 2], v[2]));
  }
  v[0] = r[0];
  v[1] = r[1];
  v[2] = r[2];
}

void FixMatMul(const int32_t* a, const int32_t* b, int32_t* out) {
  int32_t r[9];
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++) {
      r[3 * i + j] = Cut32(static_cast<int64_t>(Q24Mul(a[3 * i], b[j])) + Q24Mul(a[3 * i + 1], b[3 + j]) +
                           Q24Mul(a[3 * i + 2], b[6 + j]));
    }
  }
  for (int k = 0; k < 9; k++) out[k] = r[k];
}

void FixRotationMatrix(int32_t* m, FixAngle a1, FixAngle a2, FixAngle a3) {
  int32_t c1, s1, c2, s2, c3, s3;
  FixSinCos(a1, &c1, &s1);
  FixSinCos(a2, &c2, &s2);
  FixSinCos(a3, &c3, &s3);
  const int32_t s2s1 = Q24Mul(s2, s1);
  const int32_t s2c1 = Q24Mul(s2, c1);
  m[0] = Q24Mul(c2, c3);
  m[1] = Q24Mul(c2, s3);
  m[2] = s2;
  m[3] = -(Q24Mul(s2s1, c3) + Q24Mul(c1, s3));
  m[4] = Q24Mul(c1, c3) - Q24Mul(s2s1, s3);
  m[5] = Q24Mul(c2, s1);
  m[6] = Q24Mul(s1, s3) - Q24Mul(s2c1, c3);
  m[7] = -(Q24Mul(s1, c3) + Q24Mul(s2c1, s3));
  m[8] = Q24Mul(c2, c1);
}

void FixRotationMatrix2(int32_t* m, FixAngle a1, FixAngle a2, FixAngle a3) {
  int32_t c1, s1, c2, s2, c3, s3;
  FixSinCos(a1, &c1, &s1);
  FixSinCos(a2, &c2, &s2);
  FixSinCos(a3, &c3, &s3);
  m[0] = Q24Mul(c1, c2) - Q24Mul(Q24Mul(s2, s1), c3);
  m[1] = -(Q24Mul(Q24Mul(s2, c1), c3) + Q24Mul(c2, s1));
  m[2] = 0;
  m[3] = Q24Mul(Q24Mul(c2, c3), s1) + Q24Mul(s2, c1);
  m[4] = Q24Mul(Q24Mul(c2, c1), c3) - Q24Mul(s1, s2);
  m[5] = 0;
  m[6] = Q24Mul(s1, s3);
  m[7] = Q24Mul(c1, s3);
  m[8] = 0;
}
