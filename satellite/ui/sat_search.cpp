#include "satellite/ui/sat_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/alert.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "astro/calendar.h"
#include "catalog/database.h"
#include "catalog/records.h"
#include "satellite/fasttrig.h"
#include "satellite/flare.h"
#include "satellite/satpos.h"

SatPassRecord* passList = nullptr;
int passCount = 0;
double searchedElementsAgeDays = 0.0;
int passSelection = -1;
int minElevationIndex = 0;
const int passElevationThresholds[10] = {2, 5, 10, 15, 20, 25, 30, 35, 40, 45};
SatSearchUi satSearchUi;

namespace {

constexpr double kDeg = 0.0174532925199433;
constexpr double kSecond = 1.0 / 86400.0;
// The rise to 0.1 ms, the set to 0.03 ms, the culmination to 1 ms.
constexpr double kRiseTolerance = 1.1574074074074074e-9;
constexpr double kSetTolerance = 3.4722222222222225e-10;
constexpr double kTopTolerance = 1e-3 * kSecond;

// Once the user asked to stop, the whole search ends: the satellites after
// the one searched then are not begun.
bool searchStopped = false;
bool KeyHeld() {
  if (!searchStopped) searchStopped = satSearchUi.keyHeld != nullptr && satSearchUi.keyHeld();
  return searchStopped;
}

}  // namespace

bool SatSearchStopped() { return searchStopped; }

namespace {

// What bounds how fast the satellite can come up or go down: its orbit's
// nearest and farthest distances from the Earth's centre, and its greatest
// speed and greatest turn about the centre (both at perigee), from the
// osculating orbit of the state last propagated.
struct ClimbBound {
  double perigeeKm = 0.0;  // at or below siteRadiusKm: no bound known (the shortest step only)
  double apogeeKm = 0.0;
  double sightKms = 0.0;   // the satellite's greatest speed seen from the site (in the frame
                           // that turns with the Earth: its own speed plus the frame's)
  double turnRads = 0.0;   // the satellite's greatest turn about the centre plus the Earth's
  double siteRadiusKm = 0.0;
  double horizonKm = 0.0;  // the distance of a point at perigee distance on the horizon
  double reachRad = 0.0;   // the widest angle about the centre from the site at which it can be up
  double planeRads = 0.0;  // the greatest turn of the site about the orbit's plane (the
                           // Earth's, the node's and the plane's own sway)
};

constexpr double kMuKm3s2 = 398600.8;  // WGS-72
constexpr double kEarthRotationRads = 7.292115e-5;
constexpr double kPolarRadiusKm = 6356.75;
// The osculating orbit wanders from the mean one by some kilometres, drag
// lowers it over the days of a search, and the site's vertical leans from
// the geocentric one by up to 0.2 degrees: the bounds are widened by these.
constexpr double kOrbitMarginKm = 30.0;
constexpr double kSpeedMargin = 1.02;
constexpr double kVerticalMarginDeg = 0.25;
// The osculating plane sways about the mean one by some hundredths of a
// degree (the Earth's flattening) and the Sun and the Moon turn a high
// orbit's slowly: the plane bound takes an angle and a turn for these.
constexpr double kPlaneMarginRad = 0.5 * 0.0174532925199433;
constexpr double kPlaneSwayRads = 1e-6;

ClimbBound ClimbBoundOfState(const Site& site, const SatElements& elements) {
  ClimbBound b;
  const SatVector& r = satPosition;
  const SatVector& v = satVelocity;
  const double rKm = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  const double vKms = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const double hx = r.y * v.z - r.z * v.y, hy = r.z * v.x - r.x * v.z, hz = r.x * v.y - r.y * v.x;
  const double h = std::sqrt(hx * hx + hy * hy + hz * hz);
  const double inverseA = 2.0 / rKm - vKms * vKms / kMuKm3s2;
  if (!(rKm > 0.0) || !(h > 0.0) || !(inverseA > 0.0)) return b;
  const double p = h * h / kMuKm3s2;
  const double e = std::sqrt(std::max(0.0, 1.0 - p * inverseA));
  if (!(e < 1.0)) return b;
  const double perigee = p / (1.0 + e);
  b.siteRadiusKm = 6378.135 + std::max(0.0, site.heightM / 1000.0);
  b.perigeeKm = perigee - kOrbitMarginKm;
  b.apogeeKm = p / (1.0 - e) + kOrbitMarginKm;
  if (!(b.perigeeKm > b.siteRadiusKm)) return b;
  b.sightKms = h / perigee * kSpeedMargin + kEarthRotationRads * b.apogeeKm;
  b.turnRads = h / (b.perigeeKm * b.perigeeKm) * kSpeedMargin + kEarthRotationRads;
  b.horizonKm = std::sqrt(b.perigeeKm * b.perigeeKm - b.siteRadiusKm * b.siteRadiusKm);
  b.reachRad = std::acos(std::min(1.0, kPolarRadiusKm / b.apogeeKm)) + kVerticalMarginDeg * kDeg;
  b.planeRads = kEarthRotationRads + std::fabs(elements.nodeRate) / 60.0 + kPlaneSwayRads;
  return b;
}

// A lower bound of the time (days) the satellite needs to reach the horizon
// (to come up from below, or to go down from above), from the sine of its
// elevation and its distance rKm from the Earth's centre; 0 near the
// horizon. The sine stands for the angle in radians (it is nearer the
// horizon: the bound only shortens).
//
// Along the line of sight: in the frame that turns with the Earth, where the
// site and its horizon stand still, the direction turns no faster than the
// satellite's speed there over its distance, and the distance is at least
// that of a point at perigee distance seen at that elevation. Below the
// horizon at a depression d that is R sin d + sqrt(R^2 sin^2 d + H^2) >=
// H + R (d - d^3 / 6) (H the distance on the horizon), above it at an
// elevation a at least H^2 / (P + R a) (P the perigee distance); both
// integrate over the angle to go in closed form.
//
// About the Earth's centre: the satellite is up only within the angle
// acos(R / r) of the site, at most that of its apogee; the angle between
// them closes no faster than the satellite turns about the centre plus the
// Earth. This one keeps the steps of a low orbit long far below.
double HorizonDays(double sine, double rKm, const ClimbBound& b) {
  if (!(b.perigeeKm > b.siteRadiusKm)) return 0.0;
  constexpr double kMargin = kVerticalMarginDeg * kDeg;
  const double radius = b.siteRadiusKm;
  if (sine > 0.0) {
    // Seen from the geocentric vertical the satellite may stand up to the
    // margin higher, and so nearer.
    const double nearest = b.perigeeKm + radius * kMargin;
    const double seconds = b.horizonKm * b.horizonKm / radius * std::log1p(radius * sine / nearest) / b.sightKms;
    return seconds / 86400.0;
  }
  const double top = sine + kMargin;
  if (!(top < 0.0)) return 0.0;
  const double d = -top, d2 = d * d;
  const double sight = (b.horizonKm * d + radius * d2 * (0.5 - d2 / 24.0)) / b.sightKms;
  double centre = 0.0;
  if (rKm > radius) {
    double sinTop, cosTop;
    sattrig::SinCos(top, &sinTop, &cosTop);
    const double apart = std::acos(std::min(1.0, radius * cosTop / rKm)) - top;
    if (apart > b.reachRad) centre = (apart - b.reachRad) / b.turnRads;
  }
  return std::max(sight, centre) / 86400.0;
}

// One evaluation of a pass search, t days after its base instant (a Julian
// date of today has no room for the tolerances above).
struct Probe {
  double t = 0.0;
  double sine = 0.0;     // of the elevation
  double rate = 0.0;     // of the sine, per day
  double rKm = 0.0;      // the satellite's distance from the Earth's centre
  SatVector r{}, v{};    // its position and velocity (km, km/s)
  double reach = -1.0;   // ReachDays from here, once asked
  bool Up() const { return sine > 0.0; }
  double ElevationDeg() const { return std::asin(std::clamp(sine, -1.0, 1.0)) / kDeg; }
};

struct PassSearch {
  SatElements* elements;
  SatSiteFrame frame;
  ClimbBound bound;
};

bool Evaluate(PassSearch& s, double t, Probe* p) {
  double sine = 0.0, rate = 0.0;
  if (ComputeSatelliteElevation(s.frame.baseJd + t, s.frame, s.elements, &sine, &rate) != kSatOk) return false;
  p->t = t;
  p->sine = sine;
  p->rate = rate;
  p->r = satPosition;
  p->v = satVelocity;
  p->rKm = std::sqrt(satPosition.x * satPosition.x + satPosition.y * satPosition.y + satPosition.z * satPosition.z);
  p->reach = -1.0;
  return true;
}

// A lower bound of the time (days) before a satellite below the horizon can
// come up, from its orbit's plane: it is up only within reachRad of the site
// about the Earth's centre, so never while the site stands further than that
// from the plane of its orbit; the site turns about that plane no faster
// than the Earth turns, plus the node's drift and the plane's sway.
double PlaneDays(const PassSearch& s, const Probe& p) {
  const SatVector& r = p.r;
  const SatVector& v = p.v;
  const double hx = r.y * v.z - r.z * v.y, hy = r.z * v.x - r.x * v.z, hz = r.x * v.y - r.y * v.x;
  const double h = std::sqrt(hx * hx + hy * hy + hz * hz);
  SatVector site;
  SiteFramePosition(s.frame, s.frame.baseJd + p.t, &site);
  if (!(h > 0.0) || !(site.magnitude > 0.0)) return 0.0;
  // The sine of the site's angle from the plane stands for the angle (it is
  // the smaller).
  const double off = std::fabs(site.x * hx + site.y * hy + site.z * hz) / (site.magnitude * h);
  const double gap = off - s.bound.reachRad - kPlaneMarginRad;
  return gap > 0.0 ? gap / s.bound.planeRads / 86400.0 : 0.0;
}

// How long the satellite surely stays on its side of the horizon from p,
// forward or back: the larger of the two bounds.
double Reach(const PassSearch& s, Probe& p) {
  if (p.reach < 0.0) {
    p.reach = HorizonDays(p.sine, p.rKm, s.bound);
    if (!p.Up() && s.bound.planeRads > 0.0) p.reach = std::max(p.reach, PlaneDays(s, p));
  }
  return p.reach;
}

// The step from p: as far as the satellite surely stays on its side of the
// horizon, and never less than kPassStepDays.
double StepFrom(const PassSearch& s, Probe& p) { return std::max(kPassStepDays, Reach(s, p)); }

// True when the satellite surely stays on its side of the horizon from a to
// b: a's reach forward and b's back cover the time between.
bool Covered(const PassSearch& s, Probe& a, Probe& b) { return Reach(s, a) + Reach(s, b) >= b.t - a.t; }

// The turn of the cubic that matches values s0, s1 and slopes d0, d1 at 0
// and 1, where the slope goes from d0 > 0 to d1 <= 0: the root of its
// derivative in [0, 1].
double CubicTurn(double s0, double d0, double s1, double d1) {
  const double a = 6.0 * (s0 - s1) + 3.0 * (d0 + d1);
  const double b = 6.0 * (s1 - s0) - 4.0 * d0 - 2.0 * d1;
  const double c = d0;
  const double falsi = d0 / (d0 - d1);
  if (std::fabs(a) <= 1e-12 * (std::fabs(b) + std::fabs(c))) {
    const double u = -c / b;
    return u >= 0.0 && u <= 1.0 ? u : falsi;
  }
  const double disc = std::max(0.0, b * b - 4.0 * a * c);
  const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
  for (double u : {q / a, q != 0.0 ? c / q : -1.0})
    if (u >= 0.0 && u <= 1.0) return u;
  return falsi;
}

// The velocity of the deep-space model is not the derivative of its
// position (the Sun's and the Moon's periodic terms are left out of it, some
// metres a second): on the slow, flat top of a high orbit's pass the rate's
// root can lie seconds from the highest point. There the top is moved to the
// vertex of the parabola through the sine 4 s either side of it, from the
// positions alone.
bool PolishTop(PassSearch& s, Probe* top) {
  constexpr double kSpan = 4.0 * kSecond;
  for (int i = 0; i < 4; ++i) {
    Probe l, r, m;
    if (!Evaluate(s, top->t - kSpan, &l) || !Evaluate(s, top->t + kSpan, &r)) return false;
    const double curve = l.sine - 2.0 * top->sine + r.sine;
    if (!(curve < 0.0)) return true;
    const double shift = std::clamp(0.5 * kSpan * (l.sine - r.sine) / curve, -2.0 * kSpan, 2.0 * kSpan);
    if (!Evaluate(s, top->t + shift, &m)) return false;
    if (m.sine > top->sine) *top = m;
    if (std::fabs(shift) < kSpan) return true;
  }
  return true;
}

// The highest point (sign 1) or the lowest (sign -1) between lo and hi,
// whose rates show the turn (rising at lo and no longer at hi for the
// highest): the root of the rate to kTopTolerance. The first guess is the
// turn of the cubic that matches the sine and its rate at the ends, the next
// ones the secant of the rate through the last two guesses (a bisection
// where they do not close in). *out is the probe nearest the turn.
bool FindTurn(PassSearch& s, Probe lo, Probe hi, double sign, Probe* out) {
  Probe best = sign * lo.sine >= sign * hi.sine ? lo : hi;
  Probe last = best, before;
  int guesses = 0;
  // How far the last two guesses moved: a guess that does not move less than
  // half as far as the one before the last gives way to a bisection.
  double moved[2] = {2.0 * (hi.t - lo.t), 2.0 * (hi.t - lo.t)};
  for (int i = 0; i < 100; ++i) {
    const double w = hi.t - lo.t;
    double x = lo.t - 1.0;
    if (guesses >= 2 && last.rate != before.rate)
      x = last.t - last.rate * (last.t - before.t) / (last.rate - before.rate);
    if (!(x > lo.t && x < hi.t))
      x = lo.t + w * CubicTurn(sign * lo.sine, sign * lo.rate * w, sign * hi.sine, sign * hi.rate * w);
    if (std::fabs(x - last.t) > 0.5 * moved[1]) x = lo.t + 0.5 * w;
    x = std::clamp(x, lo.t + 0.25 * kTopTolerance, hi.t - 0.25 * kTopTolerance);
    if (w <= kTopTolerance || std::fabs(x - last.t) <= kTopTolerance) break;
    Probe m;
    if (!Evaluate(s, x, &m)) return false;
    moved[1] = moved[0];
    moved[0] = std::fabs(x - last.t);
    before = last;
    last = m;
    ++guesses;
    if (sign * m.sine > sign * best.sine) best = m;
    if (sign * m.rate > 0.0)
      lo = m;
    else
      hi = m;
  }
  if (sign > 0.0 && s.elements->deepSpace && best.Up() && !PolishTop(s, &best)) return false;
  *out = best;
  return true;
}

// The instant between a and b (one up, the other not) where the elevation is
// 0, to tol days: Newton's method on the sine, kept within the bracket (a
// bisection where a step would leave it). It ends where Newton's next guess
// and the secant through the last two probes agree within tol: the secant
// takes the positions alone, so the deep-space model's velocity (not quite
// the derivative of its position) cannot end it early.
bool FindCrossing(PassSearch& s, Probe a, Probe b, double tol, double* t) {
  Probe lo = a.t < b.t ? a : b, hi = a.t < b.t ? b : a;
  Probe last = std::fabs(lo.sine) < std::fabs(hi.sine) ? lo : hi;
  double x = last.rate != 0.0 ? last.t - last.sine / last.rate : 0.5 * (lo.t + hi.t);
  for (int i = 0; i < 100; ++i) {
    if (!(x > lo.t && x < hi.t)) x = 0.5 * (lo.t + hi.t);
    Probe m;
    if (!Evaluate(s, x, &m)) return false;
    if (m.Up() == lo.Up())
      lo = m;
    else
      hi = m;
    const double newton = m.rate != 0.0 ? m.t - m.sine / m.rate : 0.5 * (lo.t + hi.t);
    const double secant =
        m.sine != last.sine ? m.t - m.sine * (m.t - last.t) / (m.sine - last.sine) : 0.5 * (lo.t + hi.t);
    last = m;
    x = newton;
    if (std::fabs(newton - secant) <= tol || std::fabs(newton - m.t) <= tol) {
      *t = std::clamp(newton, lo.t, hi.t);
      return true;
    }
    if (hi.t - lo.t <= tol) {
      *t = 0.5 * (lo.t + hi.t);
      return true;
    }
  }
  return false;
}

// How long a pass may last: an eccentric orbit seen near its apogee can
// stay up for more than a revolution; a satellite still up after this is
// not one whose passes can be listed.
double LongestPassDays(const SatElements* elements) {
  return std::max(2.0 / 24.0, 2.0 * elements->periodMin / 1440.0);
}

// The pass whose rise lies between below and above (one step apart): its
// highest point and its set, walking on from above. The walk keeps the
// highest of the turns it meets (a pass with two humps gives the higher) and
// ends at the first step below the horizon, or at a dip below it between two
// steps up. false when no set comes within LongestPassDays.
bool FollowPass(PassSearch& s, Probe below, Probe above, SatPass* pass) {
  Probe best = above;
  if (above.rate <= 0.0 && below.rate > 0.0 && !FindTurn(s, below, above, 1.0, &best)) return false;
  const double widest = LongestPassDays(s.elements);
  Probe cur = above;
  double set = 0.0;
  for (;;) {
    const double t = cur.t + StepFrom(s, cur);
    if (t - above.t > widest) return false;
    Probe next;
    if (!Evaluate(s, t, &next)) return false;
    Probe from = cur;
    if (cur.rate > 0.0 && next.rate <= 0.0) {
      Probe top;
      if (!FindTurn(s, cur, next, 1.0, &top)) return false;
      if (top.sine > best.sine) best = top;
      if (top.Up()) from = top;
    }
    if (!next.Up()) {
      if (!FindCrossing(s, from, next, kSetTolerance, &set)) return false;
      break;
    }
    if (cur.rate < 0.0 && next.rate >= 0.0 && !Covered(s, cur, next)) {
      Probe low;
      if (!FindTurn(s, cur, next, -1.0, &low)) return false;
      if (!low.Up()) {
        if (!FindCrossing(s, cur, low, kSetTolerance, &set)) return false;
        break;
      }
    }
    cur = next;
  }
  const double base = s.frame.baseJd;
  pass->topJd = base + best.t;
  pass->topElevDeg = best.ElevationDeg();
  pass->losJd = base + set;
  return true;
}

// Where a search is up at its start: the rise of the pass in progress, walking
// back. below and above receive the step that holds it.
bool RiseBefore(PassSearch& s, Probe start, Probe* below, Probe* above) {
  const double widest = LongestPassDays(s.elements);
  Probe cur = start;
  for (;;) {
    const double t = cur.t - StepFrom(s, cur);
    if (start.t - t > widest) return false;
    Probe prev;
    if (!Evaluate(s, t, &prev)) return false;
    if (!prev.Up()) {
      *below = prev;
      *above = cur;
      return true;
    }
    if (prev.rate < 0.0 && cur.rate >= 0.0 && !Covered(s, prev, cur)) {
      Probe low;
      if (!FindTurn(s, prev, cur, -1.0, &low)) return false;
      if (!low.Up()) {
        *below = low;
        *above = cur;
        return true;
      }
    }
    cur = prev;
  }
}

void CopyName(char* out, const SatelliteRecord& record) {
  std::memset(out, 0, sizeof(SatPassRecord::name));
  std::memcpy(out, record.nameLine, strnlen(record.nameLine, 20));
}

int Rounded(double v) { return static_cast<int>(v + 0.5); }

// "Visible" (the first entry of the minimum-elevation list) asks for passes
// that can be seen: the satellite sunlit in a dark sky.
bool VisibleChosen() { return minElevationIndex <= 0 || minElevationIndex > 9; }

// Every entry of the list asks for the satellite sunlit at the pass's rise
// or at its set (the entries say so); a pass in the Earth's shadow from end
// to end is not listed, by day or by night, whatever the satellite.
bool SunlitPass(double aosJd, double losJd, const Site& site) {
  return !(IsSatelliteEclipsed(aosJd, site, satelliteElements) && IsSatelliteEclipsed(losJd, site, satelliteElements));
}

void FillPassTimes(SatPassRecord* row, double aosJd, double losJd, int zoneMinutes) {
  row->aosLocal = aosJd + zoneMinutes / 1440.0;
  row->losLocal = losJd + zoneMinutes / 1440.0;
  row->durationSec = Rounded((losJd - aosJd) * 86400.0);
  row->eventLocal = row->aosLocal;
  row->angleDeg = 0.0;
  row->magnitude = 0;
}

// The row's highest elevation (shown rounded) and its instant; the minimum
// elevation is held to the elevation as computed (pass.topElevDeg).
void SetCulmination(SatPassRecord* row, const SatPass& pass, const Site& site) {
  row->topLocal = pass.topJd + site.zoneMinutes / 1440.0;
  row->maxElevDeg = static_cast<int>(std::floor(pass.topElevDeg + 0.5));
}

}  // namespace

bool IsIridiumName(const char* name) {
  // Read within the 71-byte name slot; leading blanks do not count.
  constexpr size_t kSlot = sizeof(SatelliteRecord::nameLine);
  size_t i = 0;
  while (i < kSlot && name[i] == ' ') ++i;
  return i + 7 <= kSlot && std::memcmp(name + i, "IRIDIUM", 7) == 0;
}

int MinElevationThreshold() {
  const int index = minElevationIndex < 0 || minElevationIndex > 9 ? 0 : minElevationIndex;
  return passElevationThresholds[index];
}

int FindNextPass(double jdFrom, double jdTo, SatPass* pass, SatElements* elements, const Site& site, int x, int y) {
  *pass = SatPass{};
  if (!CanRiseAtLocation(elements, site.latitudeDeg * kDeg) || IsGeostationary(elements)) return 0;
  // The step grows with the height: take this satellite's own, not the one
  // a search of another satellite left in the block.
  if (ComputeSatelliteGroundPoint(jdFrom, elements) != kSatOk || !(elements->altKm > 0.0)) return 0;
  SatGeodetic observer;
  observer.latitude = site.latitudeDeg * kDeg;
  observer.longitude = -site.longitudeWestDeg * kDeg;
  observer.altitude = site.heightM / 1000.0;
  observer.theta = 0.0;
  PassSearch s{elements, MakeSiteFrame(observer, jdFrom), ClimbBound{}};
  Probe a;
  if (!Evaluate(s, 0.0, &a)) return 0;
  s.bound = ClimbBoundOfState(site, *elements);
  ResetIdleTimer();
  Probe below, above;
  bool within = false;  // a pass that rises and sets within one step
  if (a.Up()) {
    if (!RiseBefore(s, a, &below, &above)) return 0;
  } else {
    const double end = jdTo - jdFrom;
    const bool longSearch = jdTo - jdFrom > 1.0;
    for (int step = 1;; ++step) {
      if (a.t >= end || Reach(s, a) >= end - a.t) return 0;
      Probe b;
      if (!Evaluate(s, std::min(end, a.t + StepFrom(s, a)), &b)) return 0;
      if (longSearch && satSearchUi.progress != nullptr) {
        int yy, mo, d, h, mi, sec;
        JDToDateCarry(jdFrom + b.t, &yy, &mo, &d, &h, &mi, &sec);
        char text[32];
        std::snprintf(text, sizeof text, "%d %02d:%02d", d, h, mi);
        satSearchUi.progress(text, x + 70, y);
      }
      if (step % 5 == 0 || !longSearch) {
        if (KeyHeld()) return 0;
        ShowWaitCursor(1);
      }
      if (b.Up()) {
        below = a;
        above = b;
        break;
      }
      // Both ends below: a pass between them turns from rising to falling.
      if (a.rate > 0.0 && b.rate <= 0.0 && !Covered(s, a, b)) {
        Probe top;
        if (!FindTurn(s, a, b, 1.0, &top)) return 0;
        if (top.Up()) {
          below = a;
          above = top;
          within = true;
          double set = 0.0;
          if (!FindCrossing(s, top, b, kSetTolerance, &set)) return 0;
          pass->topJd = jdFrom + top.t;
          pass->topElevDeg = top.ElevationDeg();
          pass->losJd = jdFrom + set;
          break;
        }
      }
      a = b;
    }
  }
  double rise = 0.0;
  // A pass without its rise or its set is not one to list.
  if (!FindCrossing(s, below, above, kRiseTolerance, &rise) || (!within && !FollowPass(s, below, above, pass))) {
    *pass = SatPass{};
    return 0;
  }
  pass->aosJd = jdFrom + rise;
  ResetIdleTimer();
  elements->aosJd = pass->aosJd;
  elements->losJd = pass->losJd;
  return 1;
}

double NextPassSearchStart(double aosJd, double losJd, SatElements* elements, const Site& site) {
  // A high orbit can come up again well within a period of its set: the
  // search goes on from the set itself.
  if (elements->deepSpace) return losJd + 1.0 / 1440.0;
  const double lambda = std::acos(5740.3215 / (elements->altKm + 6378.135));
  ComputeSatelliteGroundPoint((aosJd + losJd) / 2.0 + elements->periodMin / 1440.0, elements);
  const double l = site.longitudeWestDeg;
  if (elements->lonDeg > lambda * 57.29577951308232 - l) {
    const double x = ((90.0 - elements->lonDeg) * kDeg + 1.570796326794897 - l * kDeg - lambda) * 0.5 *
                     (elements->meanMotion * 229.1831180523293) * (-0.31744076215618655);
    const int k = std::max(1, 1 - static_cast<int>(x));
    return losJd + (elements->periodMin * k - 5.0) / 1440.0;
  }
  return losJd + (elements->periodMin - 5.0) / 1440.0;
}

int FlareMagnitude(double angleDeg) {
  const double a = std::max(angleDeg, 0.047);
  return static_cast<int>(4.742 * std::log10(a) - 1.737 - 0.5);
}

int CompareEventRows(const void* a, const void* b) {
  const auto* ra = static_cast<const SatPassRecord*>(a);
  const auto* rb = static_cast<const SatPassRecord*>(b);
  if (flareMode) return ra->eventLocal < rb->eventLocal ? -1 : ra->eventLocal > rb->eventLocal ? 1 : 0;
  if (ra->aosLocal != rb->aosLocal) return ra->aosLocal < rb->aosLocal ? -1 : 1;
  return ra->maxElevDeg - rb->maxElevDeg;
}

int SearchPasses(int satIndex, int year, int month, int day, int hour, int minute, int second) {
  const Site site = ProgramSite();
  const Options options = ProgramOptions();
  const double jdStart = DateTimeToJD(year, month, day, hour, minute, second, site.zoneMinutes);
  if (passList == nullptr || currentSatellite == nullptr || satelliteElements == nullptr) return 0;
  if (passCount > 0) return 1;
  searchStopped = false;
  if (satIndex < 0 || !GetSatelliteRecord(static_cast<uint16_t>(satIndex), currentSatellite)) return 0;
  ConvertTLEToElements(currentSatellite, satelliteElements);
  satelliteElements->aosJd = satelliteElements->losJd = 0.0;
  SetObserverFromSite(site, 0.0);
  ForgetSatelliteReports();
  const double ageDays = DateTimeToJD(year, month, day, hour, minute, second, 0) - satelliteElements->epochJd;
  if (std::abs(static_cast<int>(ageDays)) > kOldElementsDays)
    ShowAlert(currentSatellite->nameLine,
              "This TLE date is too far from selected date of simulation. Computation will be wrong. Other TLE "
              "data need to be synchronized.");
  if (!CanRiseAtLocation(satelliteElements, site.latitudeDeg * kDeg)) {
    ShowAlert("This satellite is not visible from your location.", "");
    return 1;
  }
  // A geostationary satellite has no passes: it stands still in the sky.
  if (IsGeostationary(satelliteElements)) {
    if (ComputeSatelliteLook(jdStart, site, satelliteElements) != kSatOk) return 1;
    char text[96];
    if (satelliteElements->elevDeg > 0.0)
      std::snprintf(text, sizeof text, "Geostationary: always above the horizon (Az %d\xB0, Alt %d\xB0).",
                    static_cast<int>(std::lround(satelliteElements->azDeg)) % 360,
                    static_cast<int>(std::lround(satelliteElements->elevDeg)));
    else
      std::snprintf(text, sizeof text, "Geostationary: never rises at your location (Alt %d\xB0).",
                    static_cast<int>(std::lround(satelliteElements->elevDeg)));
    ShowAlert(currentSatellite->nameLine, text);
    return 1;
  }
  passSelection = -1;
  double jd = jdStart;
  const double window = transitMode ? 35.0 : 5.0;
  while (passCount < kMaxPassRows) {
    if (jd - jdStart > 30.0) {
      if (transitMode) {
        int y, mo, d, h, mi, s;
        JDToDateCarry(jd, &y, &mo, &d, &h, &mi, &s);
        char date[32], line[64];
        FormatDate(date, sizeof date, d, mo, y);
        std::snprintf(line, sizeof line, "End of search: %s", date);
        ShowAlert(line, "");
      }
      break;
    }
    ShowWaitCursor(1);
    if (satSearchUi.progress != nullptr) satSearchUi.progress("Press any key to stop.", 10, 10);
    SatPass pass;
    if (!FindNextPass(jd, jd + window, &pass, satelliteElements, site, 0, 0)) break;
    const double aosJd = pass.aosJd, losJd = pass.losJd;
    SatPassRecord& row = passList[passCount];
    std::memset(&row, 0, sizeof row);
    row.satIndex = satIndex;
    FillPassTimes(&row, aosJd, losJd, site.zoneMinutes);
    jd = NextPassSearchStart(aosJd, losJd, satelliteElements, site);
    CopyName(row.name, *currentSatellite);
    SetCulmination(&row, pass, site);
    if (!transitMode && pass.topElevDeg < MinElevationThreshold()) continue;
    if (!SunlitPass(aosJd, losJd, site)) continue;
    if (transitMode) {
      double t = 0.0, angle = 0.0;
      transitBody = 0;
      if (!FindClosestApproach(site, options, aosJd, &t, &angle)) {
        transitBody = 1;
        if (!FindClosestApproach(site, options, aosJd, &t, &angle)) continue;
      }
      ComputeSatelliteLook(t, site, satelliteElements);
      if (satelliteElements->elevDeg < MinElevationThreshold()) continue;
      row.eventLocal = t + site.zoneMinutes / 1440.0;
      row.angleDeg = angle;
      row.body = transitBody;
      row.bodyRadiusDeg = TransitBodyRadiusDeg(transitBody, site, options, t);
    } else if (VisibleChosen() && !IsPassVisible(aosJd, losJd, site, satelliteElements)) {
      continue;
    }
    ++passCount;
    if (transitMode) break;
  }
  HideWaitCursor(0);
  return 1;
}

void SearchFlares(int year, int month, int day, int hour, int minute, int second) {
  const Site site = ProgramSite();
  const Options options = ProgramOptions();
  const double jdStart = DateTimeToJD(year, month, day, hour, minute, second, site.zoneMinutes);
  if (passList == nullptr || currentSatellite == nullptr || satelliteElements == nullptr) return;
  if (passCount > 0) return;
  searchStopped = false;
  ForgetSatelliteReports();
  searchedElementsAgeDays = 0.0;
  const int perSatellite = flareMode ? 3 : 5;
  const int count = NumSatellites();
  // The list keeps the earliest events over all the satellites: once it is
  // full, a satellite is searched only up to the rise of its last row (a
  // flare comes after its pass's rise), and an earlier event takes that
  // row's place.
  const double zone = site.zoneMinutes / 1440.0;
  auto searchEnd = [&]() {
    if (passCount < kMaxPassRows) return jdStart + kEventSearchDays;
    const SatPassRecord& last = passList[kMaxPassRows - 1];
    return std::min(jdStart + kEventSearchDays, (flareMode ? last.eventLocal : last.aosLocal) - zone);
  };
  for (int s = 0; s < count && !searchStopped; ++s) {
    if (!GetSatelliteRecord(static_cast<uint16_t>(s), currentSatellite)) continue;
    const char* name = currentSatellite->nameLine;
    if (flareMode != (IsIridiumName(name) ? 1 : 0)) continue;
    ConvertTLEToElements(currentSatellite, satelliteElements);
    satelliteElements->aosJd = satelliteElements->losJd = 0.0;
    SetObserverFromSite(site, 0.0);
    if (!CanRiseAtLocation(satelliteElements, site.latitudeDeg * kDeg)) continue;
    searchedElementsAgeDays = std::max(searchedElementsAgeDays, std::abs(jdStart - satelliteElements->epochJd));
    passSelection = 0;
    int found = 0;
    double jd = jdStart;
    for (;;) {
      ShowWaitCursor(1);
      if (satSearchUi.progress != nullptr) satSearchUi.progress(name, 10, 0);
      SatPass pass;
      if (!FindNextPass(jd, searchEnd(), &pass, satelliteElements, site, 0, 0)) break;
      const double aosJd = pass.aosJd, losJd = pass.losJd;
      if (KeyHeld()) break;
      SatPassRecord row;
      std::memset(&row, 0, sizeof row);
      row.satIndex = s;
      FillPassTimes(&row, aosJd, losJd, site.zoneMinutes);
      CopyName(row.name, *currentSatellite);
      double next = NextPassSearchStart(aosJd, losJd, satelliteElements, site);
      bool keep = false;
      if (!flareMode) {
        // The next passes are those that rise from the start on: a satellite
        // already up then (a high orbit's pass lasts for hours) rose before.
        SetCulmination(&row, pass, site);
        keep = aosJd >= jdStart && pass.topElevDeg >= MinElevationThreshold() && SunlitPass(aosJd, losJd, site) &&
               (!VisibleChosen() || IsPassVisible(aosJd, losJd, site, satelliteElements));
      } else {
        int y, mo, d, h, mi, sec;
        JDToDateCarry(aosJd, &y, &mo, &d, &h, &mi, &sec);
        double rise[2], set[2];
        for (int k = 0; k < 2; ++k) {
          // The day after is taken through the Julian date, so a month end carries.
          int yk = y, mk = mo, dk = d;
          if (k == 1) {
            int hh, mm, ss;
            JDToDateCarry(DateTimeToJD(y, mo, d, 12, 0, 0, 0) + 1.0, &yk, &mk, &dk, &hh, &mm, &ss);
          }
          double r = 0, t = 0, st = 0, dusk = 0;
          SunRiseSet(yk, mk, dk, &r, &t, &st, &dusk);
          const double midnight = DateTimeToJD(yk, mk, dk, 0, 0, 0, site.zoneMinutes);
          rise[k] = midnight + r / 24.0;
          set[k] = midnight + st / 24.0;
        }
        bool daylight = false;
        for (int k = 0; k < 2 && !daylight; ++k)
          if (aosJd > rise[k] && losJd < set[k]) {
            next = set[k] + 0.003472222222222222;
            daylight = true;
          }
        double t = 0.0, angle = 0.0;
        if (!daylight && FindClosestApproach(site, options, aosJd, &t, &angle) &&
            !(t > rise[0] && t < set[0]) && !(t > rise[1] && t < set[1]) &&
            !IsSatelliteEclipsed(t, site, satelliteElements)) {
          ComputeSatelliteLook(t, site, satelliteElements);
          const double e = satelliteElements->elevDeg + 0.5;
          if (e >= MinElevationThreshold()) {
            row.maxElevDeg = static_cast<int>(e);
            row.eventLocal = t + site.zoneMinutes / 1440.0;
            row.angleDeg = angle;
            row.magnitude = FlareMagnitude(angle);
            keep = true;
          }
        }
      }
      if (keep && passCount == kMaxPassRows && CompareEventRows(&row, &passList[kMaxPassRows - 1]) >= 0) keep = false;
      if (keep) {
        ++found;
        passList[passCount < kMaxPassRows ? passCount++ : kMaxPassRows - 1] = row;
        if (passCount > 1) std::qsort(passList, passCount, sizeof(SatPassRecord), CompareEventRows);
      }
      if (found >= perSatellite || next - jdStart >= 8.0) break;
      jd = next;
    }
  }
  HideWaitCursor(0);
}
