// A telescope set up and used from the screen alone, through the real
// program, against simulated LX200 and NexStar controllers on a
// pseudo-terminal: the drive and the port chosen on preference page 1/7, the
// chart following the telescope with its mark where the controller points,
// GoTo from the chart and from the object information, the hand paddle, and
// the two alignments whose model the next GoTo applies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "astro/calendar.h"
#include "astro/precnut.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/prefpages.h"
#include "chart/chartform.h"
#include "chart/draworder.h"
#include "chart/projection.h"
#include "chart/scopemark.h"
#include "chart/view.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "assist/ui/objinfo_form.h"
#include "state/observer.h"
#include "catalog/object.h"
#include "scope/align.h"
#include "scope/nstar.h"
#include "scope/ui/nstar_form.h"
#include "scope/ui/polar.h"
#include "scope/ui/two_star.h"
#include "scope/ui/scope_control.h"
#include "tests/scopeui/scope_fixture.h"

using namespace platform;
using namespace scopetest;

namespace {

// Where the simulated mount points and the gotos it was sent (hours, degrees).
struct Mount {
  std::mutex lock;
  double ra = 0, dec = 0;
  std::vector<std::pair<double, double>> gotos;
  void Set(double r, double d) {
    std::lock_guard<std::mutex> g(lock);
    ra = r, dec = d;
  }
  std::pair<double, double> Get() {
    std::lock_guard<std::mutex> g(lock);
    return {ra, dec};
  }
};

std::string Lx200Ra(double h) {
  const int s = static_cast<int>(std::lround(std::fmod(h + 24.0, 24.0) * 3600.0)) % 86400;
  char t[16];
  std::snprintf(t, sizeof t, "%02d:%02d:%02d#", s / 3600, s / 60 % 60, s % 60);
  return t;
}
std::string Lx200Dec(double d) {
  const int s = static_cast<int>(std::lround(std::fabs(d) * 3600.0));
  char t[16];
  std::snprintf(t, sizeof t, "%c%02d\xDF%02d:%02d#", d < 0 ? '-' : '+', s / 3600, s / 60 % 60, s % 60);
  return t;
}

// One protocol: its drive row, how the controller answers, and the bytes of
// the north move, its stop and the stop of everything.
struct Protocol {
  const char* name;
  int drive;
  std::function<void(ScopeSim&, Mount&)> answer;
  std::string north, northStop, stopAll;
};

void AnswerLx200(ScopeSim& sim, Mount& m) {
  // Moves, stops and rates have no answer (later rules take precedence).
  sim.OnTerminated("#:M", '#', "");
  sim.OnTerminated("#:Q", '#', "");
  sim.OnTerminated("#:R", '#', "");
  sim.OnFixed("#:GR#", 0, [&m](const std::string&) { return Lx200Ra(m.Get().first); });
  sim.OnFixed("#:GD#", 0, [&m](const std::string&) { return Lx200Dec(m.Get().second); });
  sim.OnFixed(":GD#", 0, [&m](const std::string&) { return Lx200Dec(m.Get().second); });
  // A goto: the position commands, then the slew, which lands at once.
  static double targetRa = 0, targetDec = 0;
  sim.OnTerminated("#:Sr", '#', [](const std::string& c) {
    int h = 0, mi = 0, s = 0;
    std::sscanf(c.c_str(), "#:Sr %d:%d:%d#", &h, &mi, &s);
    targetRa = h + mi / 60.0 + s / 3600.0;
    return std::string("1");
  });
  sim.OnTerminated(":Sd", '#', [](const std::string& c) {
    int d = 0, mi = 0, s = 0;
    std::sscanf(c.c_str() + 5, "%d\xDF%d:%d#", &d, &mi, &s);
    targetDec = (d + mi / 60.0 + s / 3600.0) * (c[4] == '-' ? -1 : 1);
    return std::string("1");
  });
  sim.OnFixed("#:MS#", 0, [&m](const std::string&) {
    m.Set(targetRa, targetDec);
    std::lock_guard<std::mutex> g(m.lock);
    m.gotos.push_back({targetRa, targetDec});
    return std::string("0");
  });
}

void AnswerNexstar(ScopeSim& sim, Mount& m) {
  auto units = [](double deg) { return static_cast<unsigned>(std::fmod(deg + 360.0, 360.0) / 360.0 * 65536.0) & 0xFFFF; };
  sim.On("Kx", "x#");
  sim.OnFixed("E", 0, [&m, units](const std::string&) {
    const auto p = m.Get();
    char t[16];
    std::snprintf(t, sizeof t, "%04X,%04X#", units(p.first * 15.0), units(p.second));
    return std::string(t);
  });
  sim.OnFixed("R", 9, [&m](const std::string& c) {
    unsigned ra = 0, dec = 0;
    std::sscanf(c.c_str(), "R%4X,%4X", &ra, &dec);
    double d = dec * 360.0 / 65536.0;
    if (d > 180.0) d -= 360.0;
    m.Set(ra * 360.0 / 65536.0 / 15.0, d);
    std::lock_guard<std::mutex> g(m.lock);
    m.gotos.push_back({ra * 360.0 / 65536.0 / 15.0, d});
    return std::string("#");
  });
  sim.OnFixed("S", 9, "#");
  sim.OnFixed("P", 7, "#");
  sim.On("M", "#");
}

const Protocol kProtocols[] = {
    {"LX200", 5, AnswerLx200, "#:Mn#", "#:Qn#", "#:Q#"},
    {"NexStar", 10, AnswerNexstar, std::string("P\x02\x11\x24\x09\0\0\0", 8), std::string("P\x02\x11\x24\0\0\0\0", 8),
     "M"},
};

void PrintTo(const Protocol& p, std::ostream* os) { *os << p.name; }

class ScopeEndToEnd : public ScopeProgramTest, public ::testing::WithParamInterface<Protocol> {
 protected:
  // The program of a user who has not set up a telescope yet; the port file
  // names the adapter ("COM3:" is the controller's pseudo-terminal).
  void StartUnset() {
    chartScopeTracking = 0;  // as in a new process
    scopeSpeed = 0;
    prefs.scopeDrive = 0;
    prefs.scopePort = 0;
    SetSerialTimeouts({60, 1, 60, 1, 400});
    std::ofstream(Path("home/serial_ports.conf")) << "COM3: " << sim.SlavePath() << "\n";
    StartProgram();
    sim.AnswerWithinPauses();
  }
  // Preference page 1/7: the drive and the telescope's port from their popups.
  void SetUpTheTelescope(int drive) {
    formtest::Open(kPref1FormId);
    formtest::Pick(kDriveTrigger, kDriveList, drive);
    formtest::Pick(kScopePortTrigger, kScopePortList, 3);
    SendMessage(currentFormWnd, WM_COMMAND, cmdTitleTap, 0);
    RunUntilIdle();
    ASSERT_EQ(prefs.scopeDrive, drive);
    ASSERT_EQ(prefs.scopePort, 3);
  }
  Mount mount;
};

// The mark's pixels (the telescope icon, dark green on the white chart)
// around a point: the centre of their box, false when none.
bool MarkCentre(int x, int y, double* cx, double* cy) {
  const Point p = ClientToScreen(currentFormWnd, Point{x, y});
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
  for (int j = p.y - 20; j <= p.y + 20; ++j)
    for (int i = p.x - 20; i <= p.x + 20; ++i) {
      const uint16_t v = ScreenPixel(i, j);
      const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      if (!(g >= 10 && g > r + 6 && g > b + 6)) continue;
      left = std::min(left, i), right = std::max(right, i);
      top = std::min(top, j), bottom = std::max(bottom, j);
    }
  if (right < 0) return false;
  *cx = (left + right) / 2.0 - (p.x - x);
  *cy = (top + bottom) / 2.0 - (p.y - y);
  return true;
}

// The sky place under a point of the Sky Map.
// The place of date under a screen point of the Sky Map (the chart hands back
// catalog places, J2000; the telescope speaks of the moment).
std::pair<double, double> SkyUnder(int x, int y) {
  float ra = 0, dec = 0;
  ScreenToEq(x, y, &ra, &dec);
  double raDate = ra, decDate = dec;
  PrecessNutateRADec(DateTimeToJD(curYear, curMonth, curDay, curHour, curMinute, curSecond, currentLocation.gmtOffset),
                     &raDate, &decDate);
  return {raDate, decDate};
}

// Degrees between two places (hours, degrees).
double Apart(std::pair<double, double> a, std::pair<double, double> b) {
  const double k = 0.017453292519943295;
  const double c = std::sin(a.second * k) * std::sin(b.second * k) +
                   std::cos(a.second * k) * std::cos(b.second * k) * std::cos((a.first - b.first) * 15.0 * k);
  return std::acos(std::clamp(c, -1.0, 1.0)) / k;
}

// A tap on a row of a list of the active form.
void TapListRow(int listId, int row) {
  HWND list = formtest::Control(listId);
  Rect r;
  ASSERT_TRUE(ListViewGetItemRect(list, row, &r));
  const Point p = ClientToScreen(list, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  InjectTap(p.x, p.y);
  RunUntilIdle();
}

std::vector<SelectionRecord> Stars() {
  return {StarAt("Vega", 1, 40, 60),     StarAt("Deneb", 2, 45, 150),  StarAt("Altair", 3, 30, 200),
          StarAt("Arcturus", 4, 35, 280), StarAt("Capella", 5, 50, 330), StarAt("Mizar", 6, 55, 15)};
}

std::pair<double, double> PlaceOf(const char* label) {
  for (const SelectionRecord& r : Stars())
    if (std::strcmp(r.label, label) == 0) return {r.ra, r.dec};
  return {0, 0};
}

// Set up on page 1/7, connected from the chart's menu: the chart follows the
// telescope (its mark where the controller points, the chart re-centred when
// it moves away), a GoTo from the chart, a GoTo from the object information,
// then the hand paddle: N held, Stop, Ok.
TEST_P(ScopeEndToEnd, SetUpFollowGotoAndThePaddle) {
  const Protocol& p = GetParam();
  p.answer(sim, mount);
  prefs.chartType = 0;  // the Sky Map
  StartUnset();
  ASSERT_NO_FATAL_FAILURE(SetUpTheTelescope(p.drive));
  FillSelection(Stars());
  const auto first = PlaceOf("Deneb");
  mount.Set(first.first, first.second);
  formtest::Open(kSkyChartFormId);
  formtest::Pick(chartScopeTrigger, chartScopeList, 5);  // "Sky Chart Control"
  ASSERT_EQ(chartScopeTracking, 1);
  for (const char* star : {"Deneb", "Arcturus"}) {
    SCOPED_TRACE(star);
    const auto place = PlaceOf(star);
    mount.Set(place.first, place.second);
    AdvanceTime(1000);
    EXPECT_LT(Apart(SkyUnder(scopeMarkX, scopeMarkY), place), 0.5);
    double cx = 0, cy = 0;
    ASSERT_TRUE(MarkCentre(scopeMarkX, scopeMarkY, &cx, &cy));
    EXPECT_NEAR(cx, scopeMarkX, 1.0);
    EXPECT_NEAR(cy, scopeMarkY, 1.0);
  }
  // GoTo Altair from the chart: the chart stays and follows.
  formtest::Pick(chartObjTrigger, chartObjList, PositionOf("Altair"));
  formtest::Pick(chartScopeTrigger, chartScopeList, 2);  // "Goto Object"
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  ASSERT_EQ(mount.gotos.size(), 1u);
  EXPECT_LT(Apart(mount.gotos.back(), PlaceOf("Altair")), 0.5);
  AdvanceTime(1000);
  EXPECT_LT(Apart(SkyUnder(scopeMarkX, scopeMarkY), PlaceOf("Altair")), 0.5);
  // Away to another form and back: the chart goes on following at once.
  formtest::Open(kHomeFormId);
  const auto moved = PlaceOf("Vega");
  mount.Set(moved.first, moved.second);
  formtest::Open(kSkyChartFormId);
  AdvanceTime(1000);
  EXPECT_LT(Apart(SkyUnder(scopeMarkX, scopeMarkY), moved), 0.5);
  formtest::Pick(chartScopeTrigger, chartScopeList, 5);  // following off
  EXPECT_EQ(chartScopeTracking, 0);

  // GoTo from the object information: Scope Control opens on the slew.
  ObjectRecord capella{};
  capella.catalog = kCatNgc;
  capella.number = 9999;
  capella.kind = 2;
  capella.ra = static_cast<float>(PlaceOf("Capella").first);
  capella.dec = static_cast<float>(PlaceOf("Capella").second);
  SetObjectName(&capella, "Capella");
  currentSelection = -1;
  SetSelectedObject(&capella, capella.number);
  formtest::Open(kObjectInfoFormId);
  formtest::Tap(kObjInfoGotoButton);
  ASSERT_EQ(mount.gotos.size(), 2u);
  EXPECT_LT(Apart(mount.gotos.back(), PlaceOf("Capella")), 0.5);
  ASSERT_EQ(GetActiveFormId(), kScopeControlFormId);
  // N held: the north move, then its stop when the pen is lifted.
  sim.WaitUntilAnswered();
  sim.ClearRecord();
  HoldControl(kScopeNorthButton, 600);
  std::vector<std::string> moves;
  for (const std::string& c : sim.Commands())
    if (c == p.north || c == p.northStop) moves.push_back(c);
  EXPECT_EQ(moves, (std::vector<std::string>{p.north, p.northStop}));
  // Stop, tapped at any moment: its bytes within 0.5 s.
  sim.WaitUntilAnswered();
  sim.ClearRecord();
  const uint32_t tapped = TickCountMs() + 290;
  InjectTapOn(formtest::Control(kScopeStopButton), 290);
  std::string received;
  while (TickCountMs() < tapped + 500 && received.find(p.stopAll) == std::string::npos) {
    AdvanceTime(10);
    received = sim.Received();
  }
  EXPECT_NE(received.find(p.stopAll), std::string::npos);
  // Ok: back to the object information.
  formtest::Tap(kScopeOkButton);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kObjectInfoFormId);
}

// The alignments from the screen, against a mount whose right-ascension axis
// reads 1 degree more than the sky: two stars, then the next GoTo is sent 1
// degree further; three stars of the N-star alignment (the controller's own
// alignment, the pointing model) do the same; the polar assistant opens.
TEST_P(ScopeEndToEnd, AlignmentsApplyTheirModelToTheNextGoto) {
  const Protocol& p = GetParam();
  p.answer(sim, mount);
  prefs.mountType = 0;
  prefs.alignMethod = 0;
  StartUnset();
  ASSERT_NO_FATAL_FAILURE(SetUpTheTelescope(p.drive));
  constexpr double kOffsetHours = 1.0 / 15.0;
  // The star's apparent place now, where the telescope then points, read
  // 1 degree further in right ascension.
  auto apparent = [](const char* star) {
    const auto place = PlaceOf(star);
    int y, mo, d, h, mi, s;
    GetLocalDateTime(&y, &mo, &d, &h, &mi, &s);
    double ra = 0, dec = 0, alt = 0, az = 0;
    ApparentAltAz(place.first, place.second, &ra, &dec, &alt, &az, 3, y, mo, d, h, mi, s);
    return std::pair<double, double>{ra + kOffsetHours, dec};
  };
  auto pointAt = [&](const char* star) {
    const auto place = apparent(star);
    mount.Set(place.first, place.second);
  };
  auto gotoCapella = [&]() {
    formtest::Open(kSkyChartFormId);
    formtest::Pick(chartObjTrigger, chartObjList, PositionOf("Capella"));
    formtest::Pick(chartScopeTrigger, chartScopeList, 2);  // "Goto Object"
    RunUntilIdle();
    EXPECT_EQ(GetActiveFormId(), kScopeControlFormId);
    formtest::Tap(kScopeOkButton);
    RunUntilIdle();
    return mount.gotos.empty() ? std::pair<double, double>{0, 0} : mount.gotos.back();
  };
  // Two stars.
  FillSelection(Stars());
  formtest::Pick(homeScopeTrigger, homeScopeList, 1);
  ASSERT_EQ(GetActiveFormId(), kTwoStarAlignFormId);
  const struct {
    int pick;
    const char* star;
  } twoStars[] = {{kTwoStarPick1, "Vega"}, {kTwoStarPick2, "Deneb"}};
  for (const auto& t : twoStars) {
    pointAt(t.star);
    formtest::Tap(t.pick);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    formtest::Pick(chartObjTrigger, chartObjList, PositionOf(t.star));
    SendMessage(currentFormWnd, WM_COMMAND, cmdTitleTap, 0);  // back
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kTwoStarAlignFormId);
    AdvanceTime(100);  // the telescope is read once the form is drawn
  }
  formtest::ClearAlerts();
  formtest::Tap(kTwoStarAlign);
  EXPECT_TRUE(formtest::Alerts().empty()) << formtest::Alerts().front();
  ASSERT_TRUE(IsAligned());
  FillSelection(Stars());
  auto sent = gotoCapella();
  EXPECT_LT(Apart(sent, apparent("Capella")), 0.05);

  // N stars with the controller's own alignment: three stars synced.
  ClearAlignment();
  prefs.alignMethod = 1;
  alignStarCount = 0;
  FillSelection(Stars());
  formtest::Open(kHomeFormId);
  formtest::Pick(homeScopeTrigger, homeScopeList, 2);
  ASSERT_EQ(GetActiveFormId(), kNStarAlignFormId);
  for (const char* star : {"Vega", "Arcturus", "Mizar"}) {
    SCOPED_TRACE(star);
    formtest::Tap(kNStarAdd);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    formtest::Pick(chartObjTrigger, chartObjList, PositionOf(star));
    SendMessage(currentFormWnd, WM_COMMAND, cmdTitleTap, 0);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kNStarAlignFormId);
    AdvanceTime(100);  // the telescope is read once the form is drawn
    pointAt(star);
    TapListRow(kNStarList, alignStarCount - 1);
    formtest::Tap(kNStarSync);
  }
  ASSERT_EQ(alignStarCount, 3);
  formtest::ClearAlerts();
  formtest::Tap(kNStarCalc);
  SendMessage(currentFormWnd, WM_COMMAND, cmdTitleTap, 0);
  RunUntilIdle();
  FillSelection(Stars());
  sent = gotoCapella();
  EXPECT_LT(Apart(sent, apparent("Capella")), 0.05);
  prefs.alignMethod = 0;

  // The polar assistant.
  formtest::Open(kHomeFormId);
  formtest::Pick(homeScopeTrigger, homeScopeList, 3);
  EXPECT_EQ(GetActiveFormId(), kPolarAssistantFormId);
}

INSTANTIATE_TEST_SUITE_P(Protocols, ScopeEndToEnd, ::testing::ValuesIn(kProtocols),
                         [](const ::testing::TestParamInfo<Protocol>& i) { return std::string(i.param.name); });

}  // namespace
