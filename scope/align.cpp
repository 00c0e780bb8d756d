// Two-star alignment by the matrix method, the three mount-error terms and
// their N-star fit, and the equatorial-platform mode.

#include "scope/align.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "astro/matrix3.h"
#include "catalog/bytes.h"
#include "scope/encoder.h"
#include "scope/pointmodel.h"

namespace {

// The inverse of m; a singular matrix is said in the alert the alignment
// has always shown.
bool InvertOrSay(const double* m, double* inv) {
  if (InvertMatrix3(m, inv)) return true;
  ShowAlert("Null determinant, cannot compute inverse matrix", "");
  return false;
}
constexpr double kDegToRad = 0.0174532925199433;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHoursPerDeg = 0.06666666666666667;

bool AltAzMount() { return prefs.mountType != 0; }

// The sky turns against the mount on alt-az mounts and with encoder boxes; an
// equatorial mount with a computerised drive reports right ascension itself.
bool SkyTurns() { return prefs.mountType != 0 || IsEncoderDrive() != 0; }

// Elapsed clock angle since the reference time, radians, never negative.
double ElapsedAngle(double timeDeg) {
  double e = timeDeg * kDegToRad - alignRefTime;
  if (e < 0.0) e += kTwoPi;
  return e;
}

// Sky direction cosines of a star (right ascension turned back by the clock).
void SkyVector(const AlignStar& star, double s[3]) {
  const double alpha = star.ra * kDegToRad;
  const double delta = star.dec * kDegToRad;
  double h = alpha;
  if (SkyTurns()) h = alpha - alignSiderealRate * ElapsedAngle(star.time) - platformOffset;
  s[0] = std::cos(h) * std::cos(delta);
  s[1] = std::sin(h) * std::cos(delta);
  s[2] = std::sin(delta);
}

// Telescope direction cosines of axis readings in degrees, mount errors included.
void ScopeVector(double axis1Deg, double axis2Deg, double t[3]) {
  const double a1 = (AltAzMount() ? 360.0 - axis1Deg : axis1Deg) * kDegToRad;
  const double a2 = axis2Deg * kDegToRad;
  t[0] = ScopeDirectionL(a2, a1);
  t[1] = ScopeDirectionM(a2, a1);
  t[2] = std::sin(a2 + mountErrors[2]);
}

void Cross(const double a[3], const double b[3], double c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void ShowErrorField(const char* text) {
  if (alignFieldSetter != nullptr) alignFieldSetter(kAlignErrorField, text);
}
}  // namespace

double alignMatrix[3][3] = {};
int32_t alignValid = 0;
double mountErrors[3] = {};
double axis2ZeroOffset = 0.0;
double axis1ZeroOffset = 0.0;
double alignRefTime = 0.0;
double alignSiderealRate = kAlignSiderealRate;
double platformOffset = 0.0;
int32_t platformMode = 0;

AlignStar* alignStarListPtr = nullptr;
int alignStarCount = 0;
AlignFieldSetter alignFieldSetter = nullptr;

// ---- record ----------------------------------------------------------------------

namespace {
void PutF64(uint8_t* p, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  PutU32(p, uint32_t(u));
  PutU32(p + 4, uint32_t(u >> 32));
}
double GetF64(const uint8_t* p) {
  const uint64_t u = uint64_t(GetU32(p)) | (uint64_t(GetU32(p + 4)) << 32);
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}
}  // namespace

void AlignStarToBytes(const AlignStar& star, uint8_t out[kAlignStarBytes]) {
  PutI32(out + 0, star.number);
  std::memcpy(out + 4, star.name, sizeof star.name);
  PutF64(out + 24, star.time);
  PutF64(out + 32, star.ra);
  PutF64(out + 40, star.dec);
  PutF64(out + 48, star.axis1);
  PutF64(out + 56, star.axis2);
  PutF64(out + 64, star.modelAxis1);
  PutF64(out + 72, star.modelAxis2);
  PutF64(out + 80, star.readAxis1);
  PutF64(out + 88, star.readAxis2);
  PutF64(out + 96, star.corrAxis1);
  PutF64(out + 104, star.corrAxis2);
  PutF64(out + 112, star.siderealTime);
  PutI32(out + 120, star.catalog);
  std::memcpy(out + 124, star.unused124, sizeof star.unused124);
}

AlignStar AlignStarFromBytes(const uint8_t in[kAlignStarBytes]) {
  AlignStar star;
  star.number = GetI32(in + 0);
  GetText(star.name, in + 4, sizeof star.name);
  star.time = GetF64(in + 24);
  star.ra = GetF64(in + 32);
  star.dec = GetF64(in + 40);
  star.axis1 = GetF64(in + 48);
  star.axis2 = GetF64(in + 56);
  star.modelAxis1 = GetF64(in + 64);
  star.modelAxis2 = GetF64(in + 72);
  star.readAxis1 = GetF64(in + 80);
  star.readAxis2 = GetF64(in + 88);
  star.corrAxis1 = GetF64(in + 96);
  star.corrAxis2 = GetF64(in + 104);
  star.siderealTime = GetF64(in + 112);
  star.catalog = GetI32(in + 120);
  std::memcpy(star.unused124, in + 124, sizeof star.unused124);
  return star;
}

// ---- direction cosines -----------------------------------------------------------

double ScopeDirectionL(double a2, double a1) {
  const double b = a2 + mountErrors[2];
  return std::cos(a1) * std::cos(b) - mountErrors[1] * std::sin(a1) + mountErrors[0] * std::sin(a1) * std::sin(b);
}

double ScopeDirectionM(double a2, double a1) {
  const double b = a2 + mountErrors[2];
  return std::sin(a1) * std::cos(b) + mountErrors[1] * std::cos(a1) - mountErrors[0] * std::cos(a1) * std::sin(b);
}

void NormalizeVector3(double v[3]) {
  const double len = Length(v);
  if (len > 1e-8) {
    v[0] /= len;
    v[1] /= len;
    v[2] /= len;
  }
}

// ---- two-star solution -----------------------------------------------------------

int TwoStarAlign(const char* timeText, AlignStar* star1, AlignStar* star2) {
  alignValid = 0;
  alignRefTime = HMSStrToDeg(timeText) * kDegToRad;
  if (star1 == nullptr || star2 == nullptr) return 0;

  double t1[3], t2[3], t3[3];
  ScopeVector(star1->axis1, star1->axis2, t1);
  ScopeVector(star2->axis1, star2->axis2, t2);
  Cross(t1, t2, t3);
  double len = Length(t3);
  if (len < 1e-7) {
    ShowAlert("Please, fill all values", "");
    return 0;
  }
  for (double& v : t3) v /= len;

  double s1[3], s2[3], s3[3];
  SkyVector(*star1, s1);
  SkyVector(*star2, s2);
  Cross(s1, s2, s3);
  len = Length(s3);
  if (len < 1e-7) return 0;
  for (double& v : s3) v /= len;

  double S[9], T[9], inverse[9];
  for (int r = 0; r < 3; r++) {
    S[r * 3 + 0] = s1[r];
    S[r * 3 + 1] = s2[r];
    S[r * 3 + 2] = s3[r];
    T[r * 3 + 0] = t1[r];
    T[r * 3 + 1] = t2[r];
    T[r * 3 + 2] = t3[r];
  }
  if (!InvertOrSay(S, inverse)) return 0;
  MatMul3(T, inverse, &alignMatrix[0][0]);
  alignValid = 1;
  return 1;
}

void SkyToScope(AlignStar* star) {
  if (alignValid == 0 || star == nullptr) return;
  double s[3], t[3];
  SkyVector(*star, s);
  MatVecMul3(&alignMatrix[0][0], s, t);
  if (std::fabs(t[2]) > 1.0) NormalizeVector3(t);
  double a1 = std::atan2(t[1], t[0]);
  if (a1 < 0.0) a1 += kTwoPi;
  if (AltAzMount()) a1 = kTwoPi - a1;
  star->modelAxis1 = a1;
  star->modelAxis2 = std::asin(t[2]);
}

int ScopeToSky(double timeDeg, double axis1Deg, double axis2Deg, double* raHours, double* decDeg) {
  if (alignValid == 0) return 0;
  double inverse[9];
  if (!InvertOrSay(&alignMatrix[0][0], inverse)) return 0;
  double t[3], s[3];
  ScopeVector(axis1Deg, axis2Deg, t);
  MatVecMul3(inverse, t, s);
  // Mount-error terms can leave the vector a little longer than 1.
  const double z = s[2] > 1.0 ? 1.0 : (s[2] < -1.0 ? -1.0 : s[2]);
  const double dec = std::asin(z) * kRadToDeg;
  double alpha = std::atan2(s[1], s[0]);
  if (SkyTurns()) alpha = alignSiderealRate * ElapsedAngle(timeDeg) + alpha + platformOffset;
  while (alpha < 0.0) alpha += kTwoPi;
  if (raHours != nullptr) *raHours = alpha * kRadToDeg * kHoursPerDeg;
  if (decDeg != nullptr) *decDeg = dec;
  return 1;
}

void CorrectMountErrors(double* axis2, double* axis1) {
  const double theta = *axis2;
  const double phi = *axis1;
  const double z1 = mountErrors[0], z2 = mountErrors[1], z3 = mountErrors[2];
  double a = std::atan2(std::sin(phi) * std::cos(theta) - z2 * std::cos(phi) + z1 * std::cos(phi) * std::sin(theta),
                        std::cos(phi) * std::cos(theta) + z2 * std::sin(phi) - z1 * std::sin(phi) * std::sin(theta));
  if (a < 0.0) a += kTwoPi;
  *axis1 = a - axis1ZeroOffset;
  *axis2 = theta - z3 - axis2ZeroOffset;
}

// ---- N-star fit ---------------------------------------------------------------------

double MeanAlignmentError(const AlignStar* stars, int n) {
  if (n < 1 || stars == nullptr) return 0.0;
  double sum = 0.0;
  for (int i = 0; i < n; i++) {
    const AlignStar& st = stars[i];
    const double c1 = (AltAzMount() ? 360.0 - st.modelAxis1 : st.modelAxis1) * kDegToRad;
    const double c2 = st.modelAxis2 * kDegToRad;
    const double r1 = (AltAzMount() ? 360.0 - st.readAxis1 : st.readAxis1) * kDegToRad;
    const double r2 = st.readAxis2 * kDegToRad;
    double a = std::atan2(ScopeDirectionM(r2, r1), ScopeDirectionL(r2, r1));
    if (a < 0.0) a += kTwoPi;
    const double d1 = c1 - a;
    const double d2 = c2 - std::asin(std::sin(mountErrors[2] + r2));
    sum += std::sqrt(d2 * d2 + d1 * d1);
  }
  return sum / n;
}

double EvaluateAlignment(const char* timeText, AlignStar* star1, AlignStar* star2, AlignStar* stars, int n) {
  TwoStarAlign(timeText, star1, star2);
  for (int i = 0; i < n && stars != nullptr; i++) {
    if (i % 5 == 0) ShowWaitCursor(1);
    // Without a solution the stars keep their last prediction (already degrees).
    if (alignValid == 0) continue;
    SkyToScope(&stars[i]);
    stars[i].modelAxis1 *= kRadToDeg;
    stars[i].modelAxis2 *= kRadToDeg;
  }
  return MeanAlignmentError(stars, n);
}

double ShowAlignmentError(const AlignStar* stars, int n) {
  const double value = prefs.alignMethod != 0 ? AlignmentRms(stars, n) : MeanAlignmentError(stars, n) * kRadToDeg;
  if (n >= 1 && stars != nullptr) {
    char text[kAngleTextSize];
    DegToStr(text, sizeof text, value);
    ShowErrorField(text);
  } else {
    ShowErrorField("No stars");
  }
  return value;
}

int NStarAlign(const char* timeText, AlignStar* star1, AlignStar* star2, AlignStar* stars, int n) {
  mountErrors[0] = mountErrors[1] = mountErrors[2] = 0.0;
  int counter = 5;
  const double e0 = EvaluateAlignment(timeText, star1, star2, stars, n);

  // Sensitivity of the error to each term, probed 1e-7 degree apart.
  double g[3];
  for (int i = 0; i < 3; i++) {
    mountErrors[i] += 1.7453292519943297e-9;
    g[i] = (EvaluateAlignment(timeText, star1, star2, stars, n) - e0) * 10000000.0;
  }
  int o[3] = {0, 1, 2};
  if (std::fabs(g[1]) > std::fabs(g[0])) {
    o[0] = 1;
    o[1] = 0;
  }
  if (std::fabs(g[2]) > std::fabs(g[o[0]])) {
    o[2] = o[0];
    o[0] = 2;
  }
  if (std::fabs(g[o[2]]) > std::fabs(g[o[1]])) {
    const int t = o[1];
    o[1] = o[2];
    o[2] = t;
  }

  // Coordinate search, the most sensitive term first, the step a tenth per pass.
  mountErrors[0] = mountErrors[1] = mountErrors[2] = 0.0;
  double step = 1.74532925199433;
  bool done = false;
  do {
    step *= 0.1;
    for (int k = 0; k < 3 && !done; k++) {
      const int j = o[k];
      ResetIdleTimer();
      double lo = mountErrors[j] - step;
      double hi = mountErrors[j] + step;
      mountErrors[j] = lo;
      double eLo = EvaluateAlignment(timeText, star1, star2, stars, n);
      mountErrors[j] = hi;
      double eHi = EvaluateAlignment(timeText, star1, star2, stars, n);
      counter += 2;
      ShowAlignmentError(stars, n);
      const double tol = 0.02 * step;
      for (;;) {
        const double d = hi - lo;
        if (std::fabs(d) < tol) break;
        if (std::fabs(std::fabs(eHi) - std::fabs(eLo)) < 1e-8) {
          done = true;
          break;
        }
        if (std::fabs(eHi) > std::fabs(eLo)) {
          hi = lo + d / 2;
          mountErrors[j] = hi;
          eHi = EvaluateAlignment(timeText, star1, star2, stars, n);
        } else {
          lo = hi - d / 2;
          mountErrors[j] = lo;
          eLo = EvaluateAlignment(timeText, star1, star2, stars, n);
        }
        counter++;
      }
    }
  } while (!(step < 1e-8 || done));

  // Zero-point offsets: the middle of each axis' residual range after the
  // mount-error correction, signed so that CorrectMountErrors moves the
  // corrected axes onto the readings.
  axis2ZeroOffset = axis1ZeroOffset = 0.0;
  ClearPointingModel();
  double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
  for (int i = 0; i < n && stars != nullptr; i++) {
    AlignStar copy = stars[i];
    SkyToScope(&copy);
    if (AltAzMount()) copy.modelAxis1 = kTwoPi - copy.modelAxis1;
    CorrectMountErrors(&copy.modelAxis2, &copy.modelAxis1);
    stars[i].corrAxis1 = copy.modelAxis1 * kRadToDeg;
    if (AltAzMount()) stars[i].corrAxis1 = 360.0 - stars[i].corrAxis1;
    stars[i].corrAxis2 = copy.modelAxis2 * kRadToDeg;
    const double d2 = stars[i].corrAxis2 - stars[i].readAxis2;
    const double d1 = stars[i].corrAxis1 - stars[i].readAxis1;
    if (i == 0 || d1 < min1) min1 = d1;
    if (i == 0 || d1 > max1) max1 = d1;
    if (i == 0 || d2 < min2) min2 = d2;
    if (i == 0 || d2 > max2) max2 = d2;
  }
  const double off2 = (min2 + max2) * 0.5;
  // The model's first axis is the mirrored azimuth on an alt-az mount, so its
  // offset enters with the opposite sign there.
  const double off1 = (min1 + max1) * (AltAzMount() ? -0.5 : 0.5);
  axis2ZeroOffset = off2 * kDegToRad;
  axis1ZeroOffset = off1 * kDegToRad;

  HideWaitCursor(0);
  std::snprintf(txtBuffer, sizeof txtBuffer, "Converge in %d iteration", counter);
  for (int i = 0; i < 3; i++) {
    char angle[kAngleTextSize];
    DegToStr(angle, sizeof angle, mountErrors[i] * kRadToDeg);
    const std::size_t used = std::strlen(txtBuffer);
    std::snprintf(txtBuffer + used, sizeof txtBuffer - used, "\nz%d :%s", i, angle);
  }
  ShowAlert(txtBuffer, "");
  return counter;
}

// ---- typed input and state -------------------------------------------------------

void AlignStarFromText(AlignStar* star, const char* timeText, const char* raText, const char* decText,
                       const char* axis1Text, const char* axis2Text, const char* nameText) {
  if (star == nullptr || timeText == nullptr || raText == nullptr || decText == nullptr || axis1Text == nullptr ||
      axis2Text == nullptr || nameText == nullptr)
    return;
  if (timeText[0] != '\0') star->time = HMSStrToDeg(timeText);
  if (raText[0] != '\0') star->ra = HMSStrToDeg(raText);
  if (decText[0] != '\0') star->dec = DMSStrToDeg(decText);
  if (axis1Text[0] != '\0') star->axis1 = DMSStrToDeg(axis1Text);
  if (axis2Text[0] != '\0') star->axis2 = DMSStrToDeg(axis2Text);
  if (nameText[0] != '\0') std::snprintf(star->name, sizeof star->name, "%s", nameText);
}

int IsAligned() { return alignValid != 0; }

void ClearAlignment() { alignValid = 0; }

void SetPlatformMode(int on) {
  if (on != 0) {
    alignSiderealRate = 0.0;
    platformMode = on;
  } else {
    alignSiderealRate = kAlignSiderealRate;
    platformOffset = 0.0;
    platformMode = 0;
  }
}

void ResetPlatform() {
  platformOffset = 0.0;
  if (platformMode == 0) {
    ShowAlert("ResetPlatform", "PlatFormMode is not activated.");
    return;
  }
  int h = 0, m = 0, s = 0;
  GetLocalDateTime(nullptr, nullptr, nullptr, &h, &m, &s);
  platformOffset = kAlignSiderealRate * ((s / 3600.0 + m / 60.0 + h) * 0.26179938779914946 - alignRefTime);
}

int GetPlatformMode() { return platformMode; }
