// Minimisation, root finding and closest approach.
#include "astro/search.h"

#include <cmath>

#include "astro/interp.h"

namespace {
// Magnitude of a with the sign of b; a zero b counts as positive.
double WithSign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }
}  // namespace

// Keeps the bracket [a, b], the best point x, the second best w and the previous w in v; each step
// takes the vertex of the parabola through x, w and v, or a golden-section step into the larger
// side when the vertex leaves the bracket or the step would not fall below half the step before
// last.
double FindMinimum(double* xMinFound, double ax, double bx, double cx, double tol, SearchFunction f, int* status) {
  if (status) *status = 0;
  if (!xMinFound) {
    if (status) *status = -1;
    return 0.0;
  }
  double a = ax < cx ? ax : cx;
  double b = ax > cx ? ax : cx;
  double x = bx, w = bx, v = bx;
  double fx = f(bx), fw = fx, fv = fx;
  double d = 0.0, e = 0.0;
  for (int iter = 0; iter < 100; ++iter) {
    const double xm = 0.5 * (a + b);
    // The absolute 1e-10 keeps the tolerance above zero when the minimum lies at x = 0.
    const double tol1 = tol * std::fabs(x) + 1e-10;
    const double tol2 = 2.0 * tol1;
    // Met once x is within tol2 of the midpoint and the bracket is at most 4 * tol1 wide.
    if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
      *xMinFound = x;
      return fx;
    }
    bool golden = true;
    if (std::fabs(e) > tol1) {
      double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      const double etemp = e;
      e = d;
      if (!(std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x))) {
        d = p / q;
        const double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = WithSign(tol1, xm - x);
        golden = false;
      }
    }
    if (golden) {
      e = (x >= xm) ? a - x : b - x;
      // 0.381966 is the golden-section fraction (3 - sqrt 5) / 2 of the larger side.
      d = 0.381966 * e;
    }
    const double u = (std::fabs(d) >= tol1) ? x + d : x + WithSign(tol1, d);
    const double fu = f(u);
    if (fu <= fx) {
      if (u >= x)
        a = x;
      else
        b = x;
      v = w;
      w = x;
      x = u;
      fv = fw;
      fw = fx;
      fx = fu;
    } else {
      if (u < x)
        a = u;
      else
        b = u;
      if (fu <= fw || w == x) {
        v = w;
        fv = fw;
        w = u;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  *xMinFound = x;
  return fx;
}

// b is the current estimate, a the previous one and c a point where f has the opposite sign to b,
// so a root stays between b and c; each step tries inverse quadratic interpolation (a secant step
// when a equals c) or else bisects.
double FindRoot(SearchFunction f, double x1, double x2, double tol) {
  double a = x1, b = x2, c = x2;
  double fa = f(a), fb = f(b), fc = fb;
  double d = 0.0, e = 0.0;
  for (int iter = 0; iter < 100; ++iter) {
    // When b and c share a sign, c is reset to a so the bracket holds a sign change again.
    if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
      c = a;
      fc = fa;
      e = d = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol1 = 6e-11 * std::fabs(b) + 0.5 * tol;
    const double xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0.0) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p, q;
      if (a == c) {
        p = 2.0 * xm * s;
        q = 1.0 - s;
      } else {
        q = fa / fc;
        const double r = fb / fc;
        p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0));
        q = (q - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) q = -q;
      p = std::fabs(p);
      const double min1 = 3.0 * xm * q - std::fabs(tol1 * q);
      const double min2 = std::fabs(e * q);
      // Interpolation is kept only if it lands within three quarters of the way to c and shrinks
      // faster than half the step before last.
      if (2.0 * p < (min1 < min2 ? min1 : min2)) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    b += (std::fabs(d) > tol1) ? d : WithSign(tol1, xm);
    fb = f(b);
  }
  return 0.0;
}

// For small offsets u is about -K cos(dec1) da and v about K dd; e.g. dec1 = 0, da = 1e-5 rad and
// dd = 0 give u near -2.06 and v = 0.
void SeparationOffsets(double ra1, double dec1, double ra2, double dec2, double* u, double* v) {
  const double da = ra2 - ra1;
  const double dd = dec2 - dec1;
  const double sd1 = std::sin(dec1), cd1 = std::cos(dec1);
  const double tda = std::tan(da), tda2 = std::tan(da / 2.0);
  const double K = 206264.8062 / (1.0 + sd1 * sd1 * tda * tda2);
  *u = -K * (1.0 - std::tan(dec1) * std::sin(dd)) * cd1 * tda;
  *v = K * (std::sin(dd) + sd1 * cd1 * tda * tda2);
}

double MinimumSeparation(const double t[3], const double ra1[3], const double dec1[3], const double ra2[3],
                         const double dec2[3], double* sepArcsec, double* tMin) {
  double uu[3], vv[3];
  for (int i = 0; i < 3; ++i) SeparationOffsets(ra1[i], dec1[i], ra2[i], dec2[i], &uu[i], &vv[i]);
  // hu + n * cu and hv + n * cv are the slopes of the quadratics through the three offsets, with n
  // = 0 at the middle one.
  const double cu = uu[0] + uu[2] - 2.0 * uu[1], hu = (uu[2] - uu[0]) / 2.0;
  const double cv = vv[0] + vv[2] - 2.0 * vv[1], hv = (vv[2] - vv[0]) / 2.0;
  double n = 0.0, u = uu[1], v = vv[1];
  for (int iter = 0; iter < 10; ++iter) {
    u = Interpolate3(uu[0], uu[1], uu[2], n);
    v = Interpolate3(vv[0], vv[1], vv[2], n);
    const double du = hu + n * cu, dv = hv + n * cv;
    const double den = du * du + dv * dv;
    if (den == 0.0) break;  // no relative motion: the separation is stationary here
    // Gauss-Newton step toward the zero of d(u^2 + v^2)/dn, taking the relative motion as straight
    // at n.
    const double dn = -(u * du + v * dv) / den;
    n += dn;
    if (std::fabs(dn) <= 1e-6) break;
  }
  *sepArcsec = std::sqrt(u * u + v * v);
  *tMin = Interpolate3(t[0], t[1], t[2], n);
  return *tMin;
}
