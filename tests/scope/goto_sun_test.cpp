// The drive layer refuses a GoTo to the Sun for every drive, whoever asks:
// the refusal comes before the port is opened, so the controller hears
// nothing. Any other object, the Moon included, still slews.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "state/prefs.h"
#include "catalog/records.h"
#include "platform/hooks.h"
#include "scope/align.h"
#include "scope/dispatch.h"
#include "scope/encoder.h"
#include "scope/lx200.h"
#include "scope/pointmodel.h"
#include "scope/serial.h"
#include "scope/siderealtech.h"
#include "scope/takahashi.h"
#include "tests/support/scope_sim.h"

namespace {

const std::string kDegreeSign = "\xDF";
const std::string kRefusal = "Sorry, GoTo to Sun is disable.\n";

ObjectRecord Body(int catalog, int kind, int number) {
  ObjectRecord o;
  o.catalog = catalog;
  o.kind = kind;
  o.number = number;
  o.ra = 23.2f;
  o.dec = -5.8f;
  return o;
}

// The controller of each drive, answering what its GoTo needs.
void Meade(ScopeSim& sim) {
  sim.On("#:GD#", "+22" + kDegreeSign + "01:00#");
  sim.OnTerminated("#:Sr", '#', "1");
  sim.OnTerminated(":Sd", '#', "1");
  sim.On("#:MS#", "0");
}
void NexstarBinary(ScopeSim& sim) {
  sim.On("?", "#");
  sim.OnFixed("R", 4, "");
}
void NexstarText(ScopeSim& sim) {
  sim.On("Kx", "x#");
  sim.OnFixed("R", 9, "#");
}
void ServoCat(ScopeSim& sim) { sim.OnFixed("g", 14, ""); }
void Takahashi(ScopeSim& sim) {
  sim.OnTerminated("", '\n', "");
  sim.On("v\r\n", "vTakahashi 1.0\r\n");
  sim.On("E\r\n", "E053000-05300W\r\n");
  sim.OnTerminated("P", '\n', [](const std::string& c) { return c.size() > 6 ? "P1\r\n" : ""; });
}
void SiderealTech(ScopeSim& sim) {
  sim.OnTerminated("X", '\r', "");
  sim.OnTerminated("Y", '\r', "");
  sim.On("Q\r", "Q\r");
  sim.On("XXU<E>\r", "U2000000\r");
  sim.On("XXV<E>\r", "V3000000\r");
}
void SkyCommander(ScopeSim& sim) { sim.OnTerminated("L0", '\n', "A"); }
void Silent(ScopeSim&) {}

struct DriveCase {
  int drive;
  void (*controller)(ScopeSim&);
  // What a GoTo to another object leaves: the slew in the bytes the
  // controller received, else the start of the box shown, else (encoder
  // boxes, which have no motors) the target of the encoder page.
  const char* slew;
  const char* box;
};

const DriveCase kDrives[] = {
    {0, Silent, nullptr, "Sky position:"},
    {5, Meade, "#:Sr [^#]+#:Sd [+-][^#]+##:MS#", nullptr},
    {6, Silent, nullptr, "Sky position:"},
    {8, NexstarBinary, "R[\\s\\S]{4}$", nullptr},
    {10, NexstarText, "R[0-9A-F]{4},[0-9A-F]{4}", nullptr},
    {13, ServoCat, "g[0-9]{2}\\.[0-9]{3} [+-][0-9]{2}\\.[0-9]{3}", nullptr},
    {14, Takahashi, "P[0-9]{6}[ +-][0-9]{5}\r\n", nullptr},
    {18, SiderealTech, "Y-?[0-9]+S[0-9]+\rX-?[0-9]+S[0-9]+\r", nullptr},
    {19, SkyCommander, "L0 [0-9]{2}\\.[0-9]{3} [+-][0-9]{2}\\.[0-9]{3}\n", nullptr},
    {3, Silent, nullptr, nullptr},   // BBox: an encoder box
    {21, Silent, nullptr, nullptr},  // encoder box without a list row
};

std::vector<std::string> ShownBoxTexts() {
  std::vector<std::string> out;
  for (const auto& b : platform::RecordedBoxes()) out.push_back(b.text);
  return out;
}

// Each drive with its own simulated controller on COM3:, the program's own
// two-star alignment in place (an identity solution) so that no drive stops
// at the alignment, and the driver states cleared.
class GotoSun : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ClearAlignment();
    ClearPointingModel();
    EncoderReset();
    TakahashiReset();
    SiderealTechReset();
    ClearScopeFormRequest();
    meadeHighPrecision = 0;
    ResetScopeFrameServices();
  }
  static void Align() {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) alignMatrix[r][c] = r == c ? 1.0 : 0.0;
    alignValid = 1;
    alignRefTime = 0;
    prefs.alignMethod = 0;
  }
};

}  // namespace

TEST(SunObject, ByCatalogOrByPlanetKind) {
  EXPECT_EQ(IsSunObject(nullptr), 0);
  const struct {
    int catalog, kind, number, sun;
  } cases[] = {
      {45, 27, 0, 1},   // the Sun as the planet list resolves it
      {45, 1, 0, 1},    // the Sun entry of the solar-system catalog with another kind
      {0, 27, 0, 1},    // planet number 0 outside the catalog
      {45, 27, 1, 0},   // the Moon
      {45, 27, 5, 0},   // Jupiter
      {42, 1, 0, 0},    // number 0 of another catalog
      {28, 30, 0, 0},
  };
  for (const auto& c : cases) {
    const ObjectRecord o = Body(c.catalog, c.kind, c.number);
    EXPECT_EQ(IsSunObject(&o), c.sun) << c.catalog << "/" << c.kind << "/" << c.number;
  }
}

// Every drive id, with or without a controller behind the port: the Sun is
// refused with the chart's message and nothing reaches the port.
TEST_F(GotoSun, RefusedForEveryDriveBeforeThePortOpens) {
  ScopeSim sim;
  ScopePortSession session{sim};
  Align();
  std::vector<int> drives;
  for (int d = 0; d <= 22; ++d) drives.push_back(d);
  drives.push_back(100);
  drives.push_back(101);
  for (int drive : drives) {
    for (const ObjectRecord& sun : {Body(45, 27, 0), Body(45, 1, 0), Body(0, 27, 0)}) {
      for (int mode : {-1, 3}) {
        SCOPED_TRACE(::testing::Message() << "drive " << drive << " kind " << sun.kind << " mode " << mode);
        prefs.scopeDrive = drive;
        platform::ClearRecordedBoxes();
        GotoScope(sun.ra, sun.dec, mode, &sun);
        EXPECT_EQ(ShownBoxTexts(), std::vector<std::string>{kRefusal});
        EXPECT_EQ(IsSerialPortOpen(), 0);
        EXPECT_EQ(LastScopeFormRequest(), 0);
        EXPECT_EQ(encoderTargetDec, kEncoderNoTarget);
      }
    }
  }
  EXPECT_TRUE(sim.Received().empty());
  // Emulation does not get round it either.
  emulationMode = 1;
  prefs.scopeDrive = 5;
  meadeEmulated = MeadeEmulatedMount{};
  const double targetBefore = meadeEmulated.targetRa;
  const ObjectRecord sun = Body(45, 27, 0);
  GotoScope(sun.ra, sun.dec, -1, &sun);
  EXPECT_EQ(meadeEmulated.targetRa, targetBefore);
}

// Against each drive's controller: the Sun sends no byte, the Moon (the same
// catalog and kind, number 1) slews as before.
TEST_F(GotoSun, EachDriveRefusesTheSunAndSlewsToTheMoon) {
  const ObjectRecord sun = Body(45, 27, 0);
  const ObjectRecord moon = Body(45, 27, 1);
  for (const DriveCase& c : kDrives) {
    SCOPED_TRACE(::testing::Message() << "drive " << c.drive);
    Reset();
    ScopeSim sim;
    ScopePortSession session{sim};
    c.controller(sim);
    prefs.scopeDrive = c.drive;
    Align();

    GotoScope(sun.ra, sun.dec, -1, &sun);
    EXPECT_EQ(ShownBoxTexts(), std::vector<std::string>{kRefusal});
    EXPECT_TRUE(sim.Received().empty());
    EXPECT_EQ(encoderTargetDec, kEncoderNoTarget);

    platform::ClearRecordedBoxes();
    GotoScope(moon.ra, moon.dec, -1, &moon);
    const std::vector<std::string> boxes = ShownBoxTexts();
    for (const std::string& b : boxes) EXPECT_EQ(b.find("Sun"), std::string::npos) << b;
    if (c.slew) {
      // A drive that does not wait for its controller's answer may return
      // before the controller has read the command: wait for it (bounded).
      const std::regex slew(c.slew);
      std::string received = sim.Received();
      for (int i = 0; i < 500 && !std::regex_search(received, slew); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        received = sim.Received();
      }
      EXPECT_TRUE(std::regex_search(received, slew)) << ::testing::PrintToString(received);
    } else if (c.box) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.back().rfind(c.box, 0), 0u) << boxes.back();
    } else {
      EXPECT_NE(encoderTargetDec, kEncoderNoTarget);
    }
  }
}
